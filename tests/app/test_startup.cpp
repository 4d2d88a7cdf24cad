// The program's start as an operator sees it: the splash lists the heads,
// F5 chooses the simulator, the connect and the head's start-up run, the
// splash goes and the main window shows its menu page with the link
// indicator; closing on the menu page asks nothing and keeps the settings.

#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/connection.h"
#include "link/headlink.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/waits.h"
#include "ui/controls/display.h"
#include "tests/support/startupfixture.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>

using namespace zyl;

namespace {

// What happened to the main window and the simulator's window, in order.
class TWindowOrder final : public QObject {
public:
    TWindowOrder(QWidget& main, QWidget& simulator) : m_main(main), m_simulator(simulator)
    {
        main.installEventFilter(this);
        simulator.installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == &m_main && e->type() == QEvent::Show)
            seen << QStringLiteral("main shown");
        else if (o == &m_simulator && e->type() == QEvent::ZOrderChange)
            seen << QStringLiteral("simulator raised");
        else if (o == &m_simulator && e->type() == QEvent::Show)
            seen << QStringLiteral("simulator shown");
        return false;
    }

private:
    QWidget& m_main;
    QWidget& m_simulator;
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(testsupport::useShippedEnglish());
    }

    void simulatorStartReachesTheMenuPage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TStartupFixture start(dir.filePath(QStringLiteral("ZYL_Software.ini")), TMsgAnswer::Yes,
                                           std::make_shared<testsupport::TNoSplashDevices>());
        TScriptedMessenger& msg = start.msg;
        TSplashScreen* splash = start.splash;

        {
            TMainForm form;
            form.SettingsPath = dir.filePath(QStringLiteral("ZYL_Software.ini"));
            form.DocumentsFolder = dir.path();
            InstallProgramLinks(form);
            form.FormCreate();
            QVERIFY(!form.isVisible());
            QWidget* symulator = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("SymulatorForm"))
                    symulator = w;
            QVERIFY(symulator);
            TWindowOrder kolejnosc(form, *symulator);

            // F5 on the splash, then the start as the program's main does it.
            QTest::keyClick(splash, Qt::Key_F5);
            QVERIFY(Is_Symulacja.load());
            splash->StartConnection();

            QTRY_VERIFY_WITH_TIMEOUT(form.isVisible(), kTestWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(SplashScreen().isNull(), kTestWaitMs);
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
            QVERIFY(Is_Polaczenie.load());
            QVERIFY(LastLoadProgramThread());
            QTRY_VERIFY_WITH_TIMEOUT(!LastLoadProgramThread()->running(), kTestWaitMs);
            QCOMPARE(LastLoadProgramThread()->wynik(), TStartupResult::SystemOk);

            // The simulator's window came up with the simulator, and above
            // the main window once that showed (a new operator sees it).
            QTRY_VERIFY_WITH_TIMEOUT(symulator->isVisible(), kTestWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(kolejnosc.seen.lastIndexOf(QStringLiteral("simulator raised"))
                        > kolejnosc.seen.indexOf(QStringLiteral("main shown")), kTestWaitMs);
            QVERIFY(kolejnosc.seen.contains(QStringLiteral("main shown")));
            // It is shown again after the main window: a window manager that
            // met it first would not keep it above a main window it did not
            // know yet, and a click there would bury it.
            QVERIFY(kolejnosc.seen.indexOf(QStringLiteral("simulator shown"))
                    < kolejnosc.seen.indexOf(QStringLiteral("main shown")));
            QVERIFY(kolejnosc.seen.lastIndexOf(QStringLiteral("simulator shown"))
                    > kolejnosc.seen.indexOf(QStringLiteral("main shown")));
            QVERIFY(symulator->isWindow());
            QCOMPARE(symulator->parentWidget(), static_cast<QWidget*>(&form));

            // The link indicator names the simulator.
            auto* label = form.findChild<QLabel*>(QStringLiteral("TypPolaczeniaLabel"));
            QVERIFY(label);
            QTRY_COMPARE_WITH_TIMEOUT(label->text(), WyswietlString(QStringLiteral("SymulatorLabel")), kTestWaitMs);

            // The live display follows the simulated distance.
            auto* liniowe = form.page(TPage::Menu)->findChild<QAbstractButton*>(QStringLiteral("MenuLinioweBitBtn"));
            QVERIFY(liniowe);
            liniowe->click();
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Linear);
            auto* strona = form.pageOf<TLinearPage>();
            QVERIFY(strona);
            const TDisplay& odczyt = testsupport::child<TDisplay>(*strona, "LinioweWyswietlaczDisplay");
            // The page zeroes as it opens and as it restarts for the head
            // seen ready: the axis moves once no zeroing is to come, so the
            // move is read from the axis' start.
            QTRY_VERIFY_WITH_TIMEOUT(testsupport::NoZeroingToCome(), kTestWaitMs);
            Symulator().state().SymulowanyDystans = 400000;
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(odczyt.Value()) > 0.01, kTestWaitMs);
            const double pierwszy = odczyt.Value();
            Symulator().state().SymulowanyDystans = 800000;
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(odczyt.Value() - 2 * pierwszy) < 0.01 * std::abs(pierwszy), kTestWaitMs);
            form.ChangeMeasurementPage(TPage::Menu);

            // Closing on the menu page asks nothing; the link goes down.
            msg.asked.clear();
            QVERIFY(form.close());
            QVERIFY(msg.asked.isEmpty());
            QVERIFY(!Is_Polaczenie.load());

            LoadProgramOff();
            UninstallProgramLinks();
        }
        Symulator().stop();
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"

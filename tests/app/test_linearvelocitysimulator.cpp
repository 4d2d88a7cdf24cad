// The linear page's velocity reading with the simulator, as an operator
// meets it: the program started on the simulator (F5), the linear page
// opened with "Velocity" chosen, the simulated axis moved and the reading
// watched. Then the page is left for the menu and another page, and entered
// again with the quantity still chosen: the reading must follow the moving
// axis again, whatever page came in between. The program is closed at the end.

#include "app/mainform.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/startupfixture.h"
#include "ui/controls/display.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QSlider>

#include <cmath>
#include <functional>

using namespace zyl;

namespace {

TSymulatorForm* simulatorWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TSymulatorForm*>(w))
            return s;
    return nullptr;
}

// The simulated axis driven at a steady speed through the simulator
// window's distance track bar, as a drag of it would, from where it is.
class TAxisDrive {
public:
    explicit TAxisDrive(QSlider* suwak) : m_suwak(suwak)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double mm = m_mmPerS * double(m_clock.elapsed()) / 1000.0;
            m_suwak->setValue(m_start + TSymulatorForm::PositionForMm(mm));
        });
    }
    void run(double mmPerS)
    {
        m_mmPerS = mmPerS;
        m_start = m_suwak->value();
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

private:
    QSlider* m_suwak;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_mmPerS = 0.0;
    int m_start = 0;
};

// A modal window a page opens on entry (its parameters) is taken as it
// stands, as an operator who only passes through would; one that is no
// dialog is closed.
void closeModalWindows()
{
    for (int i = 0; i < 5; ++i) {
        QWidget* m = QApplication::activeModalWidget();
        if (!m)
            return;
        if (auto* d = qobject_cast<QDialog*>(m))
            d->accept();
        else
            m->close();
        QCoreApplication::processEvents();
    }
}

// The row that visits every page kind in one session.
constexpr int kEveryPage = -2;

// A button clicked from a call of its own, so a modal window it opens does
// not stop the test.
void clickLater(QAbstractButton* b)
{
    QTimer::singleShot(0, b, [b] { b->click(); });
}

} // namespace

class TestLinearVelocitySimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void velocityFollowsTheAxisAfterEveryOtherPage_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<int>("strona");
        QTest::addColumn<QString>("menuButton");
        QTest::newRow("menu only") << -1 << 1 << QString();
        // A longer session: every page kind below in turn, three times over.
        QTest::newRow("every page kind, three rounds") << kEveryPage << 1 << QString();
        QTest::newRow("positioning") << int(TMenuKlawisz::Pozycjonowanie) << 3
                                     << QStringLiteral("PozycjonowaniePomiarMenuButton");
        QTest::newRow("velocity") << int(TMenuKlawisz::Predkosc) << 6 << QStringLiteral("PredkoscPomiarMenuButton");
        QTest::newRow("flatness") << int(TMenuKlawisz::MapaPlaskosci) << 10
                                  << QStringLiteral("MapaPlaskosciMenuButton");
        QTest::newRow("vibration") << int(TMenuKlawisz::FFT) << 11 << QStringLiteral("FFTPomiarMenuButton");
        QTest::newRow("dynamic") << int(TMenuKlawisz::Dynamic) << 15 << QStringLiteral("DynamicPomiarMenuButton");
        QTest::newRow("diagonal") << int(TMenuKlawisz::DP) << 16 << QStringLiteral("DPMenuButton");
        QTest::newRow("diagonal 3D") << int(TMenuKlawisz::DP3D) << 18 << QStringLiteral("DP3DMenuButton");
        QTest::newRow("circular") << int(TMenuKlawisz::DC) << 17 << QStringLiteral("DCMenuButton");
    }

    void velocityFollowsTheAxisAfterEveryOtherPage()
    {
        QFETCH(int, klawisz);
        QFETCH(int, strona);
        QFETCH(QString, menuButton);

        // As a program that has just started: no head reported in order yet.
        old_stabilizacja = false;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TStartupFixture start(dir.filePath(QStringLiteral("ZYL_Software.ini")), TMsgAnswer::Yes,
                                           std::make_shared<testsupport::TNoSplashDevices>());
        // Nothing is measured here: a question about unsaved data is answered No.
        start.msg.answer = [](const TScriptedMessenger::Asked& a) {
            return a.text == WyswietlString(QStringLiteral("InfoPomNieZap")) ? TMsgAnswer::No : TMsgAnswer::Yes;
        };
        TSplashScreen* splash = start.splash;
        QString failure;
        {
            TMainForm form;
            form.SettingsPath = dir.filePath(QStringLiteral("ZYL_Software.ini"));
            form.DocumentsFolder = dir.path();
            InstallProgramLinks(form);
            form.FormCreate();
            QTest::keyClick(splash, Qt::Key_F5);
            splash->StartConnection();

            failure = session(form, klawisz, strona, menuButton);

            closeModalWindows();
            form.close();
            // What the program's main does after its loop.
            LoadProgramOff();
            OdczytSygnaluOff();
            WeatherReaderStop();
            UninstallProgramLinks();
        }
        Symulator().stop();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private:
    // The operator's steps; the first that fails is told.
    static QString session(TMainForm& form, int klawisz, int strona, const QString& menuButton)
    {
        auto waitFor = [](const std::function<bool()>& warunek, int ms = 15000) {
            QElapsedTimer t;
            t.start();
            while (!warunek()) {
                if (t.elapsed() > ms)
                    return false;
                QTest::qWait(10);
            }
            return true;
        };
        auto* menu = qobject_cast<TMenuPage*>(form.page(1));
        if (!menu)
            return QStringLiteral("no menu page");
        if (!waitFor([&] {
                return form.isVisible() && SplashScreen().isNull() && LastLoadProgramThread()
                       && !LastLoadProgramThread()->running() && simulatorWindow() && simulatorWindow()->isVisible()
                       && activePageMeasurementIndex.load() == 1;
            }, 30000))
            return QStringLiteral("the start-up did not reach the menu");
        Predkosc_Unit.store(_mm_s);

        TSymulatorForm* sym = simulatorWindow();
        TAxisDrive os(sym->DystansTrackBar1);
        QWidget* linear = form.page(2);
        auto* reading = linear->findChild<TDisplay*>(QStringLiteral("LinioweWyswietlaczDisplay"));
        auto* quantity = linear->findChild<QComboBox*>(QStringLiteral("LiniowePomiarTypComboBox"));
        auto* linearMenu = linear->findChild<QAbstractButton*>(QStringLiteral("LinioweMenuButton"));
        if (!reading || !quantity || !linearMenu)
            return QStringLiteral("the linear page lacks its reading, quantity list or Menu button");
        const TDisplay& display = *reading;

        auto openLinear = [&] {
            menu->Kliknij(TMenuKlawisz::Liniowe);
            return waitFor([&] { return activePageMeasurementIndex.load() == 2; });
        };
        // The axis moves at 10 mm/s: the reading shows about that speed
        // (either sign, as the display's sign is set), and about 0 once
        // the axis stands.
        auto readingFollows = [&](const QString& kiedy) -> QString {
            os.run(10.0);
            const bool moving = waitFor([&] { return std::abs(display.Value()) > 7.0 && std::abs(display.Value()) < 13.0; }, 5000);
            os.stop();
            const double widac = display.Value();
            if (!moving)
                return QStringLiteral("%1: the axis moves at 10 mm/s, the reading shows %2").arg(kiedy).arg(widac);
            if (!waitFor([&] { return std::abs(display.Value()) < 0.5; }, 5000))
                return QStringLiteral("%1: the axis stands, the reading shows %2").arg(kiedy).arg(display.Value());
            return {};
        };

        if (!openLinear())
            return QStringLiteral("the linear page did not open");
        quantity->setCurrentIndex(_lq_velocity);
        Q_EMIT quantity->activated(_lq_velocity);
        if (Typ_Pomiar.load() != _predkosc)
            return QStringLiteral("velocity was not chosen");
        if (QString f = readingFollows(QStringLiteral("first opening")); !f.isEmpty())
            return f;

        // Menu, another page, menu, and the linear page again.
        auto visit = [&](int klawisz, int strona, const QString& menuButton) -> QString {
            linearMenu->click();
            if (!waitFor([&] { return activePageMeasurementIndex.load() == 1; }))
                return QStringLiteral("the linear page's Menu did not lead to the menu");
            if (klawisz >= 0) {
                QTimer::singleShot(0, menu, [menu, klawisz] { menu->Kliknij(TMenuKlawisz(klawisz)); });
                if (!waitFor([&] {
                        closeModalWindows();
                        return activePageMeasurementIndex.load() == strona;
                    }))
                    return QStringLiteral("page %1 did not open").arg(strona);
                closeModalWindows();
                QWidget* strona_ = form.builtPage(strona);
                auto* back = strona_ ? strona_->findChild<QAbstractButton*>(menuButton) : nullptr;
                if (!back)
                    return QStringLiteral("page %1 has no %2").arg(strona).arg(menuButton);
                clickLater(back);
                if (!waitFor([&] {
                        closeModalWindows();
                        return activePageMeasurementIndex.load() == 1;
                    }))
                    return QStringLiteral("page %1's Menu did not lead to the menu").arg(strona);
            }
            if (!openLinear())
                return QStringLiteral("the linear page did not open again");
            if (quantity->currentIndex() != _lq_velocity || Typ_Pomiar.load() != _predkosc)
                return QStringLiteral("velocity is no longer chosen");
            return readingFollows(QStringLiteral("opened again after page %1").arg(strona));
        };
        if (klawisz != kEveryPage)
            return visit(klawisz, strona, menuButton);
        const struct {
            TMenuKlawisz k;
            int s;
            const char* b;
        } all[] = {
            {TMenuKlawisz::Pozycjonowanie, 3, "PozycjonowaniePomiarMenuButton"},
            {TMenuKlawisz::Predkosc, 6, "PredkoscPomiarMenuButton"},
            {TMenuKlawisz::MapaPlaskosci, 10, "MapaPlaskosciMenuButton"},
            {TMenuKlawisz::FFT, 11, "FFTPomiarMenuButton"},
            {TMenuKlawisz::Dynamic, 15, "DynamicPomiarMenuButton"},
            {TMenuKlawisz::DP, 16, "DPMenuButton"},
            {TMenuKlawisz::DC, 17, "DCMenuButton"},
        };
        for (int runda = 0; runda < 3; ++runda)
            for (const auto& a : all)
                if (QString f = visit(int(a.k), a.s, QString::fromLatin1(a.b)); !f.isEmpty())
                    return QStringLiteral("round %1: ").arg(runda) + f;
        return {};
    }
};

QTEST_MAIN(TestLinearVelocitySimulator)
#include "test_linearvelocitysimulator.moc"

// The simulator's window beside the main window on the screens operators
// use: whole on the screen and over no control or reading of any page,
// whether the simulator started before the main window opened (chosen at
// the splash, with or without a file to open) or while it was up; the
// main window gives it room where it left none, and the settings keep the
// operator's own layout meanwhile.

#include "app/mainform.h"
#include "app/screenfit.h"
#include "app/toolwindowroom.h"
#include "app/shellwiring.h"
#include "core/settings.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/offscreenscreens.h"
#include "tests/support/waits.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QtTest>

using namespace zyl;

namespace {

// Three screens side by side, one of each size.
const QRect kScreens[] = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1600, 1000), QRect(2880, 0, 1920, 1080)};

QString screenConfigPath()
{
    return QDir::temp().filePath(QStringLiteral("zyl-three-screens-%1.json").arg(QCoreApplication::applicationPid()));
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

enum class Order {
    SimulatorFirst,          // chosen at the splash: up before the main window
    SimulatorFirstWithFile,  // the same, the main window opening on a file's page
    MainWindowFirst,         // started later from the service page
};

} // namespace

class TestSimulatorRoom : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        testsupport::UseOffscreenScreens(screenConfigPath(), kScreens);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QFile::remove(screenConfigPath());
        QCOMPARE(QGuiApplication::screens().size(), 3);
    }

    void simulatorBesideTheMainWindow_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("order");
        const char* const nazwy[] = {"1280x800", "1600x1000", "1920x1080"};
        for (int s = 0; s < 3; ++s) {
            QTest::addRow("%s, simulator first", nazwy[s]) << s << int(Order::SimulatorFirst);
            QTest::addRow("%s, simulator first, a file opened", nazwy[s]) << s << int(Order::SimulatorFirstWithFile);
            QTest::addRow("%s, main window first", nazwy[s]) << s << int(Order::MainWindowFirst);
        }
    }
    void simulatorBesideTheMainWindow()
    {
        QFETCH(int, screen);
        QFETCH(int, order);
        const QRect ekran = kScreens[screen];
        TSettingsValues& u = ProgramSettings();
        const TSettingsValues zapisane = u;
        auto przywroc = qScopeGuard([&] { u = zapisane; });

        TMainForm form(testsupport::quietHooks());
        InstallProgramLinks(form);
        auto uninstall = qScopeGuard([] { UninstallProgramLinks(); });
        auto* sym = form.findChild<TSymulatorForm*>(QStringLiteral("SymulatorForm"));
        QVERIFY(sym);
        // The main window opens maximised on its screen, as the program's
        // fit to the screen leaves it.
        form.move(ekran.topLeft() + QPoint(40, 40));
        form.setWindowState(Qt::WindowMaximized);
        form.ChangeMeasurementPage(Order(order) == Order::SimulatorFirstWithFile ? TPage::Straightness : TPage::Menu);
        if (Order(order) != Order::MainWindowFirst) {
            sym->move(ekran.center());
            sym->show();
            QVERIFY(QTest::qWaitForWindowExposed(sym, kTestWaitMs));
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
        QCOMPARE(form.screen()->geometry(), ekran);
        if (Order(order) == Order::MainWindowFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(form.isMaximized(), kTestWaitMs);
            sym->show();
            QVERIFY(QTest::qWaitForWindowExposed(sym, kTestWaitMs));
        }

        auto opis = [&] {
            return QStringLiteral("simulator %1, main window %2").arg(describe(sym->frameGeometry()),
                                                                       describe(form.frameGeometry()));
        };
        // Settled: beside the main window, both whole on the screen.
        QTRY_VERIFY2_WITH_TIMEOUT(sym->isVisible() && !sym->frameGeometry().intersects(form.frameGeometry())
                         && ekran.contains(sym->frameGeometry()) && ekran.contains(form.frameGeometry()),
                     qPrintable(opis()), kTestWaitMs);
        QVERIFY2(sym->frameGeometry().left() == form.frameGeometry().right() + 1, qPrintable(opis()));
        QVERIFY(form.width() >= form.minimumWidth() && form.height() >= form.minimumHeight());
        // The main window keeps as much of the screen as the simulator leaves.
        QCOMPARE(form.frameGeometry().height(), ekran.height());
        QCOMPARE(form.frameGeometry().width() + sym->frameGeometry().width(), ekran.width());
        // The simulator's own controls are all on the screen.
        QVERIFY(sym->width() >= sym->minimumSizeHint().width() && sym->height() >= sym->minimumSizeHint().height());

        // No control or reading of any page under it, each page laid out
        // as the window has it now.
        for (int n = TPage::Menu; n < kPageCount; ++n) {
            QWidget* strona = form.page(TPage::Id(n));
            QVERIFY(strona);
            form.ChangeMeasurementPage(TPage::Id(n));
            QCoreApplication::processEvents();
            for (const QRect& c : OperatorControls(form, strona))
                QVERIFY2(!c.intersects(sym->frameGeometry()),
                         qPrintable(QStringLiteral("page %1: control %2 under the %3").arg(n).arg(describe(c), opis())));
        }

        // The settings keep the maximised window the operator had.
        u.Display_Auto_Rozdzielczosc = false;
        form.SaveWindowLayout();
        QVERIFY(u.Display_Auto_Rozdzielczosc);
        // Once the operator sizes the window, that is what is kept.
        form.resize(form.minimumSize());
        QTRY_COMPARE_WITH_TIMEOUT(form.size(), form.minimumSize(), kTestWaitMs);
        form.SaveWindowLayout();
        QVERIFY(!u.Display_Auto_Rozdzielczosc);
        QCOMPARE(QSize(u.Display_Width, u.Display_Height), form.minimumSize());
    }
};

QTEST_MAIN(TestSimulatorRoom)
#include "test_simulatorroom.moc"

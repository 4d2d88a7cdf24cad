// The program ends when its main window closes, also after a simulator
// session: the simulator's window is still up when the main window goes and
// is only hidden afterwards, so the last-window rule alone never fires and the
// event loop (with the single-instance lock) would live on.

#include "app/mainform.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/connection.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/startupfixture.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

using namespace zyl;

namespace {

QWidget* simulatorWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("SymulatorForm"))
            return w;
    return nullptr;
}

} // namespace

class TestProgramExit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(testsupport::useShippedEnglish());
    }

    void closingAfterASimulatorSessionEndsTheEventLoop_data()
    {
        QTest::addColumn<TPage::Id>("page");
        QTest::addColumn<bool>("exitButton");
        QTest::newRow("Exit button on the menu page") << TPage::Menu << true;
        QTest::newRow("window closed on the live display") << TPage::Linear << false;
    }

    void closingAfterASimulatorSessionEndsTheEventLoop()
    {
        QFETCH(TPage::Id, page);
        QFETCH(bool, exitButton);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TStartupFixture start(dir.filePath(QStringLiteral("ZYL_Software.ini")), TMsgAnswer::Yes,
                                           std::make_shared<testsupport::TNoSplashDevices>());
        TSplashScreen* splash = start.splash;

        int rc = -1;
        bool closed = false;
        bool simulatorWasUp = false;
        bool quitAfterClose = false;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);

            // The operator's session, run inside the program's own event loop.
            QTimer driver;
            driver.setInterval(20);
            int step = 0;
            auto entered = std::make_shared<bool>(false);
            connect(&driver, &QTimer::timeout, &form, [&] {
                QWidget* sim = simulatorWindow();
                switch (step) {
                case 0:  // start-up over: main window up, simulator window up
                    if (form.isVisible() && SplashScreen().isNull() && LastLoadProgramThread()
                        && !LastLoadProgramThread()->running() && sim && sim->isVisible())
                        step = 1;
                    break;
                case 1:
                    if (page == 2) {
                        form.page(TPage::Menu)->findChild<QAbstractButton*>(QStringLiteral("MenuLinioweBitBtn"))->click();
                        Symulator().state().SymulowanyDystans = 400000;
                    }
                    // The exit once what the page's entry queued has run.
                    testsupport::PostSentinel(entered);
                    step = 2;
                    break;
                default:
                    if (!*entered)
                        break;
                    if (closed)
                        break;
                    simulatorWasUp = sim && sim->isVisible();
                    closed = true;
                    if (exitButton)
                        form.page(TPage::Menu)->findChild<QAbstractButton*>(QStringLiteral("MenuKoniecBitBtn"))->click();
                    else
                        form.close();
                    break;
                }
            });
            connect(qApp, &QCoreApplication::aboutToQuit, &form, [&] {
                quitAfterClose = closed;
            });
            // Without an end the loop is stopped from here, with another code.
            QTimer::singleShot(180000, qApp, [] { QCoreApplication::exit(7); });
            driver.start();
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Intro);
            rc = QCoreApplication::exec();
            driver.stop();

            // What the program's main does after its loop.
            LoadProgramOff();
            OdczytSygnaluOff();
            WeatherReaderStop();
            UninstallProgramLinks();
            QVERIFY(!form.isVisible());
        }
        Symulator().stop();

        QVERIFY(closed);
        QVERIFY(simulatorWasUp);
        QCOMPARE(rc, 0);
        QVERIFY(quitAfterClose);  // the loop ended by the close
        QVERIFY(!Is_Polaczenie.load());
    }
};

QTEST_MAIN(TestProgramExit)
#include "test_programexit.moc"

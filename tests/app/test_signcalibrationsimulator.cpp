// The straightness sign calibration finished with the simulator, as an
// operator does it: the program started on the simulator (F5), the
// parameters dialog opened (on entering the straightness page, or from the
// optics button of a flatness map's line before it is measured), the sign
// calibration opened from it, the arrow "touched" by a drag on the
// simulator window while both dialogs are open, Apply, and the parameters
// dialog then shows the calibrated state. The program is closed at the end.

#include "app/dialogs/straightnessoptics.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/mainform.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/settings.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/startupfixture.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

using namespace zyl;

namespace {

// What the session saw, step by step.
struct TSession {
    QString failure;              // the step that could not be done
    bool parametersOpened = false;
    bool opticsAsked = false;     // the first angular entry's optics dialog
    bool firstReading = false;    // the dial had its first reading
    double dialAfterDrag = 0.0;   // arcseconds from the first reading
    TStraightnessCalibrationSign decided = _scs_undefined;
    QString tipAfterDrag;
    TTyp_Pomiar typeDuringCalibration = _dystans;
    QString pictureAfterApply;
    bool minusSignAfterApply = false;
    bool readingAfterApply = false;  // the signal thread runs
    bool startShownAfterApply = false;  // the straightness page's Start
};

} // namespace

class TestSignCalibrationSimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void theSimulatorFinishesTheCalibrationOfTheParametersDialog_data()
    {
        QTest::addColumn<bool>("flatnessLine");
        QTest::newRow("entering the straightness page") << false;
        QTest::newRow("a flatness map's line, before it is measured") << true;
    }

    void theSimulatorFinishesTheCalibrationOfTheParametersDialog()
    {
        QFETCH(bool, flatnessLine);
        // As a program that has just started: no head reported in order yet.
        old_stabilizacja = false;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TStartupFixture start(dir.filePath(QStringLiteral("ZYL_Software.ini")), TMsgAnswer::Yes,
                                           std::make_shared<testsupport::TNoSplashDevices>());
        TSplashScreen* splash = start.splash;
        TSession s;
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);

            // The operator, inside the program's own event loop and its
            // dialogs' loops. A button that opens a modal dialog is clicked
            // from a call of its own, so the driver keeps running meanwhile.
            auto later = [](QAbstractButton* b) { QTimer::singleShot(0, b, [b] { b->click(); }); };
            auto fail = [&](const QString& why) {
                if (s.failure.isEmpty())
                    s.failure = why;
            };
            QTimer driver;
            driver.setInterval(20);
            int step = 0;
            int waited = 0;
            connect(&driver, &QTimer::timeout, &form, [&] {
                ++waited;
                auto* parametry = qobject_cast<TStraightnessParametersForm*>(QApplication::activeModalWidget());
                TStraightnessSignCalibrationForm* kalibracja = StraightnessSignCalibrationWindow();
                switch (step) {
                case 0:  // start-up over, the simulator window up
                    if (form.isVisible() && SplashScreen().isNull() && LastLoadProgramThread()
                        && !LastLoadProgramThread()->running() && testsupport::SimulatorWindow()
                        && testsupport::SimulatorWindow()->isVisible()) {
                        later(form.page(TPage::Menu)->findChild<QAbstractButton*>(
                            flatnessLine ? QStringLiteral("MenuMapaPlaskosciBitBtn")
                                         : QStringLiteral("MenuProstoliniowoscBitBtn")));
                        step = flatnessLine ? 10 : 1;
                        waited = 0;
                    }
                    break;
                case 10:  // the flatness map: its first line is to be measured
                    if (activePageMeasurementIndex.load() == TPage::Flatness && !QApplication::activeModalWidget()) {
                        later(form.page(TPage::Flatness)->findChild<QAbstractButton*>(QStringLiteral("MapaPlaskosciPomiarButton")));
                        step = 11;
                        waited = 0;
                    }
                    break;
                case 11:  // the line on the straightness page: its optics button
                    if (activePageMeasurementIndex.load() == TPage::Straightness && !QApplication::activeModalWidget() && waited > 5) {
                        later(form.page(TPage::Straightness)->findChild<QAbstractButton*>(
                            QStringLiteral("ProstoliniowoscRightVX2SpeedButton")));
                        step = 1;
                        waited = 0;
                    }
                    break;
                case 1:  // the straightness page asks for its parameters
                    // Fresh settings: the first angular entry asks for the
                    // optics first; the operator picks the first one.
                    if (auto* optyka = qobject_cast<TProstoliniowoscWspolczynnikiForm*>(QApplication::activeModalWidget())) {
                        if (!s.opticsAsked && optyka->isVisible()) {
                            s.opticsAsked = true;
                            optyka->WspolczynnikRadioGroupClick(0);
                            later(optyka->ApplyImage);
                        }
                        break;
                    }
                    if (parametry && parametry->isVisible()) {
                        s.parametersOpened = true;
                        later(parametry->SignCalibrationPngBitBtn);
                        step = 2;
                        waited = 0;
                    }
                    break;
                case 2:  // the calibration waits for the arrow
                    if (kalibracja && kalibracja->isVisible() && kalibracja->Chart->HasValue()) {
                        s.firstReading = true;
                        s.typeDuringCalibration = Typ_Pomiar.load();
                        kalibracja->beep = [] {};
                        TSymulatorForm* sym = testsupport::SimulatorWindow();
                        auto* fine = sym->findChild<QSlider*>(QStringLiteral("DystansDokladnieTrackBar"));
                        if (!fine) {
                            fail(QStringLiteral("the simulator window has no control for a small move"));
                            break;
                        }
                        // A short drag on the simulator window, through the
                        // window system and its modal checks.
                        QWindow* okno = sym->windowHandle();
                        const QPoint p = fine->mapTo(sym, fine->rect().center());
                        QTest::mousePress(okno, Qt::LeftButton, {}, p);
                        for (int i = 1; i <= 20; ++i)
                            QTest::mouseMove(okno, p + QPoint(i, 0));
                        QTest::mouseRelease(okno, Qt::LeftButton, {}, p + QPoint(20, 0));
                        step = 3;
                        waited = 0;
                    }
                    break;
                case 3:  // the readings of the moved axis reach the dial
                    if (kalibracja && kalibracja->Sign() != _scs_undefined) {
                        // A few samples more: the dial shows where the axis stays.
                        if (waited < 10)
                            break;
                        s.decided = kalibracja->Sign();
                        s.dialAfterDrag = kalibracja->Chart->Value();
                        s.tipAfterDrag = kalibracja->TipLabel->text();
                        kalibracja->ApplyImage->click();
                        step = 4;
                        waited = 0;
                    }
                    break;
                case 4:  // Apply closed it; the parameters dialog shows the state
                    if (!kalibracja && parametry) {
                        s.pictureAfterApply = parametry->SignCalibrationPngBitBtn->property("picture").toString();
                        s.minusSignAfterApply = LinearMinusSign();
                        {
                            const auto t = OdczytSygnaluThread();
                            s.readingAfterApply = t && !t->stopRequested();
                        }
                        if (auto* start = form.page(TPage::Straightness)->findChild<QWidget*>(
                                QStringLiteral("ProstoliniowoscPomiarStartButton")))
                            s.startShownAfterApply = start->isVisibleTo(form.page(TPage::Straightness));
                        parametry->close();
                        step = 5;
                        waited = 0;
                    }
                    break;
                case 5:  // the operator ends the program
                    if (!QApplication::activeModalWidget() && waited > 5) {
                        form.close();
                        step = 99;
                    }
                    break;
                default:
                    break;
                }
                if (step < 99 && waited > 500)  // 10 s on one step
                    fail(QStringLiteral("stuck at step %1").arg(step));
                // After a failure the dialogs are closed one by one, then the program.
                if (!s.failure.isEmpty() && step < 99) {
                    if (QWidget* m = QApplication::activeModalWidget()) {
                        m->close();
                    } else {
                        step = 99;
                        form.close();
                    }
                }
            });
            // Without an end the loop is stopped after a while, with another code.
            rc = testsupport::RunProgramLoop(driver, 60000);
        }
        Symulator().stop();

        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(rc, 0);
        QVERIFY(s.parametersOpened);
        // Only the menu's entry is an entry into the angular method.
        QCOMPARE(s.opticsAsked, !flatnessLine);
        QVERIFY(s.firstReading);
        QCOMPARE(s.typeDuringCalibration, _kat);
        // The axis moved forward: the angle grew beyond the decision mark
        // and the dial shows it.
        QCOMPARE(s.decided, _scs_plus);
        QVERIFY2(s.dialAfterDrag > TStraightnessSignCalibrationForm::kDecisionAsec,
                 qPrintable(QString::number(s.dialAfterDrag)));
        QCOMPARE(s.tipAfterDrag, QStringLiteral("calibration completed"));
        QCOMPARE(s.pictureAfterApply, QStringLiteral("StatusOK"));
        // A "+" calibration selects the minus sign of the displays.
        QVERIFY(s.minusSignAfterApply);
        QCOMPARE(ProstoliniowoscCalibrationSign, _scs_plus);
        // A page that reads the head keeps reading; the line's browse view,
        // which does not, is left as it was.
        QCOMPARE(s.readingAfterApply, !flatnessLine);
        // The page under the dialogs was not restarted: the line stays in
        // its browse view, where Start does not show.
        QCOMPARE(s.startShownAfterApply, !flatnessLine);
    }
};

QTEST_MAIN(TestSignCalibrationSimulator)
#include "test_signcalibrationsimulator.moc"

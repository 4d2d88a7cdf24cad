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

#include <cmath>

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
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TSimulatorWalkStart start(dir.path());
        TSplashScreen* splash = start.splash;
        TSession s;
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);

            // The operator, inside the program's own event loop and its
            // dialogs' loops. A button that opens a modal dialog is clicked
            // from a call of its own, so the driver keeps running meanwhile;
            // the walk follows the click that opened the parameters dialog
            // until it has returned.
            using testsupport::ClickLater;
            enum Step { Starting, ToLine, LineShown, Parameters, Arrow, Moved, Applied, Closing, Done };
            testsupport::TWalk<Step> walk(Starting);
            // The last sample the main thread handled (and the dial showed)
            // found the axis where the drag left it.
            auto dialAtRest = [] {
                const auto t = OdczytSygnaluThread();
                return t && std::llround(t->stan().Sygnal_Pomiarowy.Wartosc) == Symulator().state().SymulowanyDystans.load();
            };
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                auto* parametry = qobject_cast<TStraightnessParametersForm*>(QApplication::activeModalWidget());
                TStraightnessSignCalibrationForm* kalibracja = StraightnessSignCalibrationWindow();
                switch (walk.step) {
                case Starting:  // start-up over, the simulator window up
                    if (testsupport::SimulatorStartOver(form)) {
                        walk.clickLater(form.page(TPage::Menu)->findChild<QAbstractButton*>(
                            flatnessLine ? QStringLiteral("MenuMapaPlaskosciBitBtn")
                                         : QStringLiteral("MenuProstoliniowoscBitBtn")));
                        walk.next(flatnessLine ? ToLine : Parameters);
                    }
                    break;
                case ToLine:  // the flatness map: its first line is to be measured
                    if (activePageMeasurementIndex.load() == TPage::Flatness && !QApplication::activeModalWidget()
                        && walk.clickHandled()) {
                        walk.clickLater(form.page(TPage::Flatness)->findChild<QAbstractButton*>(QStringLiteral("MapaPlaskosciPomiarButton")));
                        walk.next(LineShown);
                    }
                    break;
                case LineShown:  // the line on the straightness page: its optics button
                    if (activePageMeasurementIndex.load() == TPage::Straightness && !QApplication::activeModalWidget()
                        && walk.clickHandled()) {
                        walk.clickLater(form.page(TPage::Straightness)->findChild<QAbstractButton*>(
                            QStringLiteral("ProstoliniowoscRightVX2SpeedButton")));
                        walk.next(Parameters);
                    }
                    break;
                case Parameters:  // the straightness page asks for its parameters
                    // Fresh settings: the first angular entry asks for the
                    // optics first; the operator picks the first one.
                    if (auto* optyka = qobject_cast<TProstoliniowoscWspolczynnikiForm*>(QApplication::activeModalWidget())) {
                        if (!s.opticsAsked && optyka->isVisible()) {
                            s.opticsAsked = true;
                            optyka->WspolczynnikRadioGroupClick(0);
                            ClickLater(optyka->ApplyImage);
                        }
                        break;
                    }
                    if (parametry && parametry->isVisible()) {
                        s.parametersOpened = true;
                        ClickLater(parametry->SignCalibrationPngBitBtn);
                        walk.next(Arrow);
                    }
                    break;
                case Arrow:  // the calibration waits for the arrow
                    // No zeroing still on its way to land after the move.
                    if (kalibracja && kalibracja->isVisible() && kalibracja->Chart->HasValue()
                        && testsupport::NoZeroingToCome()) {
                        s.firstReading = true;
                        s.typeDuringCalibration = Typ_Pomiar.load();
                        kalibracja->beep = [] {};
                        TSymulatorForm* sym = testsupport::SimulatorWindow();
                        auto* fine = sym->findChild<QSlider*>(QStringLiteral("DystansDokladnieTrackBar"));
                        if (!fine) {
                            walk.fail(QStringLiteral("the simulator window has no control for a small move"));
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
                        walk.next(Moved);
                    }
                    break;
                case Moved:  // the readings of the moved axis reach the dial
                    // Decided, and the dial shows where the axis stays.
                    if (kalibracja && kalibracja->Sign() != _scs_undefined && dialAtRest()) {
                        s.decided = kalibracja->Sign();
                        s.dialAfterDrag = kalibracja->Chart->Value();
                        s.tipAfterDrag = kalibracja->TipLabel->text();
                        kalibracja->ApplyImage->click();
                        walk.next(Applied);
                    }
                    break;
                case Applied:  // Apply closed it; the parameters dialog shows the state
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
                        walk.next(Closing);
                    }
                    break;
                case Closing:  // the operator ends the program once the click that opened the dialog returned
                    if (!QApplication::activeModalWidget() && walk.clickHandled()) {
                        form.close();
                        walk.next(Done);
                    }
                    break;
                case Done:
                    break;
                }
                if (walk.step != Done)
                    walk.failIfOverdue(QStringLiteral("step %1").arg(int(walk.step)));
                // After a failure the dialogs are closed one by one, then the program.
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
            s.failure = walk.failure;
        }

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

// A 3D straightness run taken by hand on the simulator, as an operator takes
// it: the program started on the simulator (F5), the straightness page
// opened from the menu, its parameters dialog set to 3D, manual capture,
// 0 to 300 mm with a base length of 100, Start; the simulated axis set
// through the simulator window's distance field and the accept button
// pressed at once after each move, before the reading can have come.
//
// Each point stands where it was taken: held there until the point is
// taken, or moved on to the next position as soon as the point's dwell runs
// (the dwell bar counts), the run holds 0, 100, 200 and 300 mm.

#include "app/dialogs/straightnessparameters.h"
#include "app/config/radiogroup.h"
#include "app/mainform.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/global.h"
#include "core/settings.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "tests/support/globalstate.h"
#include "tests/support/startupfixture.h"
#include "tests/support/straightnesscharts.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>

#include <cmath>
#include <functional>
#include <vector>

using namespace zyl;

using testsupport::TMove;

namespace {

// The settings StartThe3DRun changes, kept from before the walk's start-up
// and given back after it.
struct TThe3DSettingsKept {
    testsupport::TGlobalState globals;
    TThe3DSettingsKept()
    {
        globals.keep(ProstoliniowoscCzasUsredeniania3D);
        globals.keep(measurement3DWithInterferometer);
        globals.keep(PierwszeUruchomienieProstoliniowosciKatowe);
        globals.keep(Prostoliniowosc_Liczba_Cykl);
    }
};

// A walk's start: those settings kept, then the walk's start-up in a folder
// of its own.
struct TThe3DWalkStart : TThe3DSettingsKept {
    QTemporaryDir dir;
    testsupport::TSimulatorWalkStart start{dir.path()};
};

// The operator's start of a run: the program up on the simulator, the
// straightness page opened from the menu with its parameters dialog set to
// 3D, manual capture, 0 to 300 mm, a base length of 100; then Start.
std::vector<TMove> StartThe3DRun(TMainForm& form, TStraightnessPage* page)
{
    auto button = [page](const char* name) { return testsupport::VisibleButton(*page, {QLatin1String(name)}); };
    auto setUp = [&form, page](int typ) {
        TStraightnessParametersHooks d;
        d.typeListChanged = [page](int item) { page->controller().ProstoliniowoscParmetryWyborComboBoxChange(item); };
        d.exec = [](TStraightnessParametersForm& f) {
            SetRadioGroupIndex(f.PointCaptureRadioGroup, _spcm_manual);
            f.PointCaptureRadioGroupClick(_spcm_manual);
            f.StartPositionRealSpinEdit->SetValue(0.0);
            f.EndPositionRealSpinEdit->SetValue(300.0);
            f.BaseLengthRealSpinEdit->SetValue(100.0);
            f.TimeIntervalOldRealSpinEdit->SetValue(1.0);
            f.ApplyImageClick();
            return f.result();
        };
        return AngularOpticsOn(form, typ, d);
    };
    return {
        {QStringLiteral("the program up on the simulator"),
         [&form] { return testsupport::SimulatorStartOver(form); },
         [&form, page, setUp] {
             ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
             measurement3DWithInterferometer.store(true);
             PierwszeUruchomienieProstoliniowosciKatowe = false;
             Prostoliniowosc_Liczba_Cykl = 1;
             // A short averaging keeps the run short.
             ProstoliniowoscCzasUsredeniania3D = 1;
             TStraightnessPageHooks h;
             h.parametersDialog = setUp;
             page->setHooks(h);
             testsupport::ClickLater(
                 form.page(TPage::Menu)->findChild<QAbstractButton*>(QStringLiteral("MenuProstoliniowoscBitBtn")));
         }},
        {QStringLiteral("the straightness page with Start"),
         [button] {
             return activePageMeasurementIndex.load() == TPage::Straightness && !QApplication::activeModalWidget()
                    && button("ProstoliniowoscPomiarStartButton") && testsupport::HeadTakenAsReady();
         },
         [button] { testsupport::ClickLater(button("ProstoliniowoscPomiarStartButton")); }},
    };
}

} // namespace

class TestStraightnessSimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void aPointTakenByHandStandsWhereItWasTaken_data()
    {
        QTest::addColumn<bool>("movesOn");  // to the next position while the point's dwell runs
        QTest::newRow("held at each position until its point is taken") << false;
        QTest::newRow("moved on as soon as the point's dwell runs") << true;
    }
    void aPointTakenByHandStandsWhereItWasTaken()
    {
        QFETCH(bool, movesOn);
        TThe3DWalkStart walkStart;
        QTemporaryDir& dir = walkStart.dir;
        QVERIFY(dir.isValid());
        testsupport::TStartupFixture& start = walkStart.start;
        TSplashScreen* splash = start.splash;

        enum Step { Walking, Done };
        testsupport::TWalk<Step> walk(Walking);
        QList<double> held;  // the positions of the run's points
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            auto* page = form.pageOf<TStraightnessPage>();
            QVERIFY(page);
            auto* dwell = page->findChild<QProgressBar*>(QStringLiteral("ProstoliniowoscPomiarCzasProgressBar"));
            QVERIFY(dwell);

            using testsupport::ClickLater;
            auto button = [&](const char* name) { return testsupport::VisibleButton(*page, {QLatin1String(name)}); };
            auto moveTo = [](double mm) { testsupport::SimulatorWindow()->DystansMmSpinBox->SetValue(mm); };
            auto points = [&] { return form.Cykl.Count() > 0 ? form.Cykl[0].Punkt.Count() : -1; };
            // The point's dwell counts: the bar has left its top.
            auto dwellRuns = [&] {
                return dwell->isVisible() && dwell->maximum() > 0 && dwell->value() < dwell->maximum();
            };
            std::vector<TMove> moves = StartThe3DRun(form, page);
            for (int i = 0; i < 4; ++i) {
                const double x = 100.0 * i;
                moves.push_back({QStringLiteral("ready for the point at %1 mm").arg(x),
                                 [&, i] {
                                     return Is_Pomiar_Start.load() && points() == i
                                            && button("ProstoliniowoscPomiarZaliczenieButton")
                                            && testsupport::NoZeroingToCome();
                                 },
                                 [&, x] {
                                     moveTo(x);
                                     ClickLater(button("ProstoliniowoscPomiarZaliczenieButton"));
                                 }});
                if (movesOn && i < 3)
                    moves.push_back({QStringLiteral("the dwell of the point at %1 mm").arg(x), dwellRuns,
                                     [&, x] { moveTo(x + 100.0); }});
            }
            moves.push_back({QStringLiteral("the run ended at its end position"),
                             [&] { return !Is_Pomiar_Start.load() && points() == 4; },
                             [&] {
                                 for (int p = 0; p < form.Cykl[0].Punkt.Count(); ++p)
                                     held << form.Cykl[0].Punkt[p].Dystans;
                             }});
            moves.push_back({QStringLiteral("closing"), [] { return true; }, [&] { form.close(); }});

            std::size_t at = 0;
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                walk.failOnError(start.msg);
                testsupport::PlayMoves(walk, moves, at, Done,
                                       [&]() -> QString { return QStringLiteral("; points ") + QString::number(points()); });
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }
        Symulator().stop();

        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure));
        QCOMPARE(rc, 0);
        QCOMPARE(held.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::abs(held[i] - 100.0 * i) < 1e-6,
                     qPrintable(QStringLiteral("point %1 at %2 mm").arg(i).arg(held[i], 0, 'f', 4)));
    }

    // The presses of an operator who does not wait: the accept pressed at
    // 0 mm, then the axis sent to 100, 200 and 300 mm with the accept
    // pressed right after each, so it never rests at 100 or 200; Stop once
    // the point at rest is taken. Each chart then shows what the deviation
    // table lists; also when Stop comes while that point still waits for
    // its dwell.
    void chartsShowTheTableAfterPressesWhileMoving_data()
    {
        QTest::addColumn<bool>("stopWhileWaiting");
        QTest::newRow("Stop once the point at rest is taken") << false;
        QTest::newRow("Stop while the point waits for its dwell") << true;
    }
    void chartsShowTheTableAfterPressesWhileMoving()
    {
        QFETCH(bool, stopWhileWaiting);
        TThe3DWalkStart walkStart;
        QTemporaryDir& dir = walkStart.dir;
        QVERIFY(dir.isValid());
        testsupport::TStartupFixture& start = walkStart.start;
        TSplashScreen* splash = start.splash;

        enum Step { Walking, Done };
        testsupport::TWalk<Step> walk(Walking);
        QStringList rozne;  // what differs, chart by chart
        int punkty = -1;
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            auto* page = form.pageOf<TStraightnessPage>();
            QVERIFY(page);
            auto* dwell = page->findChild<QProgressBar*>(QStringLiteral("ProstoliniowoscPomiarCzasProgressBar"));
            QVERIFY(dwell);

            using testsupport::ClickLater;
            auto button = [&](const char* name) { return testsupport::VisibleButton(*page, {QLatin1String(name)}); };
            auto moveTo = [](double mm) { testsupport::SimulatorWindow()->DystansMmSpinBox->SetValue(mm); };
            auto points = [&] { return form.Cykl.Count() > 0 ? form.Cykl[0].Punkt.Count() : -1; };
            // Alt+A: the accept button's shortcut, which does nothing while
            // the button is hidden.
            auto press = [&] {
                if (QAbstractButton* b = button("ProstoliniowoscPomiarZaliczenieButton"))
                    b->click();
            };
            std::vector<TMove> moves = StartThe3DRun(form, page);
            moves.insert(moves.end(), {
                {QStringLiteral("ready for the point at 0 mm"),
                 [&] {
                     return Is_Pomiar_Start.load() && points() == 0 && button("ProstoliniowoscPomiarZaliczenieButton")
                            && testsupport::NoZeroingToCome();
                 },
                 [&] { press(); }},
                {QStringLiteral("the point at 0 mm"),
                 [&] { return points() == 1 && button("ProstoliniowoscPomiarZaliczenieButton"); },
                 [&] {
                     for (double x : {100.0, 200.0, 300.0}) {
                         moveTo(x);
                         press();
                     }
                 }},
                {QStringLiteral("the point where the axis came to rest"),
                 [&] {
                     if (stopWhileWaiting)
                         return points() == 1 && dwell->isVisible();
                     return points() == 2 && button("ProstoliniowoscPomiarZaliczenieButton") && !dwell->isVisible();
                 },
                 [&] { ClickLater(button("ProstoliniowoscPomiarStartButton")); }},
                {QStringLiteral("the run stopped"),
                 [&] { return !Is_Pomiar_Start.load() && page->controller().browsing(); },
                 [&] {
                     punkty = points();
                     for (bool poziomy : {false, true}) {
                         const QString why = testsupport::chartDiffersFromTable(page->view(), poziomy, false);
                         if (!why.isEmpty())
                             rozne << why;
                     }
                 }},
                {QStringLiteral("closing"), [] { return true; }, [&] { form.close(); }},
            });

            std::size_t at = 0;
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                walk.failOnError(start.msg);
                testsupport::PlayMoves(walk, moves, at, Done,
                                       [&]() -> QString { return QStringLiteral("; points ") + QString::number(points()); });
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }
        Symulator().stop();

        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure));
        QCOMPARE(rc, 0);
        QCOMPARE(punkty, stopWhileWaiting ? 1 : 2);
        QVERIFY2(rozne.isEmpty(), qPrintable(rozne.join(u'\n')));
    }
};

QTEST_MAIN(TestStraightnessSimulator)
#include "test_straightnesssimulator.moc"

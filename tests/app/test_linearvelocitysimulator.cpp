// The linear page's velocity with the simulator, across the other pages: the
// program started on the simulator (F5), the linear page with "Velocity"
// chosen, then Menu, another page (its recording started and stopped where
// it has one), Menu and the linear page again, quickly, as an operator who
// knows the way clicks. The simulated axis travels all the while towards a
// distance ten metres away, at the feed limit of 3000 mm/min (50 mm/s); the
// simulator's samples carry its velocity once the head is in velocity mode
// (its distance before). Each time the display must show 50 mm/s again: the
// head must be left with its samples on and in velocity mode by the frames
// both pages queued. The program is closed at the end.

#include "app/mainform.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/startupfixture.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>


using namespace zyl;

namespace {

// One other page: the menu key that opens it, its recording's start button
// (none: it is only visited) and the buttons that lead back to the menu.
struct TOtherPage {
    const char* name;
    TPage::Id page;
    const char* menuKey;
    const char* start;
    QStringList back;
};

const TOtherPage kOtherPages[] = {
    {"positioning", TPage::Positioning, "MenuPozycjonowanieBitBtn", nullptr, {"PozycjonowaniePomiarMenuButton"}},
    {"velocity", TPage::Velocity, "MenuPredkoscBitBtn", nullptr, {"PredkoscPomiarMenuButton"}},
    {"dynamic, recorded", TPage::Dynamic, "DynamicBitBtn", "DynamicPomiarStartButton",
     {"DynamicPomiarMenuButton", "DynamicRaportMenuButton"}},
    {"vibration, recorded", TPage::Fft, "MenuFFTBitBtn", "FFTPomiarStartButton",
     {"FFTPomiarMenuButton", "FFTCyklMenuButton"}},
    {"continuous positioning", TPage::DP, "DPBitBtn", nullptr, {"DPMenuButton"}},
    {"dynamic again", TPage::Dynamic, "DynamicBitBtn", nullptr, {"DynamicPomiarMenuButton"}},
    {"circular test", TPage::DC, "DCBitBtn", nullptr, {"DCMenuButton"}},
};
constexpr int kOtherPageCount = int(std::size(kOtherPages));

// What the display showed on each entry of the linear page.
struct TEntry {
    QString after;         // the page visited before
    bool shown = false;    // a reading of the axis' velocity came
    double reading = 0.0;  // the last reading
    int readings = 0;
    std::uint8_t streams = 0;
};

} // namespace

class TestLinearVelocitySimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void theVelocityIsShownAgainAfterEveryOtherPage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TSimulatorWalkStart start(dir.path());
        TSplashScreen* splash = start.splash;

        enum Step { Starting, ChooseVelocity, Reading, OtherPage, Recording, Stopped, BackToMenu, Done };
        testsupport::TWalk<Step> walk(Starting);
        QList<TEntry> entries;
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);

            auto* liniowa = form.pageOf<TLinearPage>();
            QVERIFY(liniowa);
            double last = 0.0;
            int readings = 0;
            bool inBand = false;
            connect(&liniowa->controller(), &TLinearController::readingChanged, &form, [&](double v) {
                last = v;
                ++readings;
                if (v > 45.0 && v < 55.0)
                    inBand = true;
            });

            using testsupport::ClickLater;
            using testsupport::VisibleButton;
            auto menuKey = [&](const char* name) {
                return form.page(TPage::Menu)->findChild<QAbstractButton*>(QLatin1String(name));
            };
            auto active = [] { return activePageMeasurementIndex.load(); };

            int other = -1;  // the page visited last
            // What the display and the head show now, for an entry or a failure.
            auto entry = [&] {
                TEntry e;
                e.after = other < 0 ? QStringLiteral("start") : QLatin1String(kOtherPages[other].name);
                e.shown = inBand;
                e.reading = last;
                e.readings = readings;
                e.streams = Symulator().dataflag();
                return e;
            };
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                auto next = [&](Step s) { walk.next(s); };
                walk.failOnError(start.msg);
                switch (walk.step) {
                case Starting:  // start-up over, the simulator window up
                    if (testsupport::SimulatorStartOver(form)) {
                        // After the window's creation, which parks the axis at 0:
                        // ten metres away, a move that outlasts the test.
                        Symulator().state().SymulowanyDystans = 100000000000LL;
                        walk.clickLater(menuKey("MenuLinioweBitBtn"));
                        next(ChooseVelocity);
                    }
                    break;
                case ChooseVelocity:  // the operator chooses "Velocity"
                    if (active() == TPage::Linear && walk.clickHandled()) {
                        auto* rodzaj = liniowa->findChild<QComboBox*>(QStringLiteral("LiniowePomiarTypComboBox"));
                        rodzaj->setCurrentIndex(_lq_velocity);
                        Q_EMIT rodzaj->activated(_lq_velocity);
                        readings = 0;
                        inBand = false;
                        next(Reading);
                    }
                    break;
                case Reading:  // the display and the head's streams, then on to the next page
                    // The page's entry done, the axis' speed read, and the
                    // head's stream bits on.
                    if (walk.clickHandled() && inBand && (Symulator().dataflag() & 0x03) == 0x03) {
                        entries << entry();
                        if (++other == kOtherPageCount) {
                            form.close();
                            next(Done);
                            break;
                        }
                        walk.clickLater(VisibleButton(form, {QStringLiteral("LinioweMenuButton")}));
                        next(OtherPage);
                    } else if (walk.overdue()) {
                        // The entry tells what was shown instead.
                        entries << entry();
                        walk.fail(QStringLiteral("no velocity shown"));
                    }
                    break;
                case OtherPage:  // Menu, then the other page at once
                    if (active() == TPage::Menu && walk.clickHandled()) {
                        walk.clickLater(menuKey(kOtherPages[other].menuKey));
                        next(Recording);
                    }
                    break;
                case Recording:  // its recording started and stopped, or only a visit
                    if (active() != kOtherPages[other].page || !walk.clickHandled())
                        break;
                    if (!kOtherPages[other].start) {
                        next(Stopped);
                    } else if (QAbstractButton* b = VisibleButton(form, {QLatin1String(kOtherPages[other].start)})) {
                        // A run the page took is stopped; Start again while
                        // the page does not take it yet.
                        if (Is_Pomiar_Start.load()) {
                            b->click();
                            next(Stopped);
                        } else {
                            walk.clickLater(b);
                        }
                    }
                    walk.failIfOverdue(QStringLiteral("the %1 recording to start").arg(kOtherPages[other].name));
                    break;
                case Stopped:  // back to the menu, then the linear page at once
                    if (!Is_Pomiar_Start.load()) {
                        if (QAbstractButton* b = VisibleButton(form, kOtherPages[other].back)) {
                            walk.clickLater(b);
                            next(BackToMenu);
                        }
                    }
                    break;
                case BackToMenu:
                    if (active() == TPage::Menu && walk.clickHandled()) {
                        readings = 0;
                        inBand = false;
                        walk.clickLater(menuKey("MenuLinioweBitBtn"));
                        next(Reading);
                    }
                    break;
                case Done:
                    break;
                }
                if (walk.step != Done)
                    walk.failIfOverdue(QStringLiteral("step %1 of the %2 page").arg(int(walk.step)).arg(other));
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }

        for (const TEntry& e : entries) {
            const QString what = QStringLiteral("after %1: reading %2 mm/s of %3 readings, streams 0x%4")
                                     .arg(e.after)
                                     .arg(e.reading)
                                     .arg(e.readings)
                                     .arg(e.streams, 2, 16, QLatin1Char('0'));
            QVERIFY2(e.shown, qPrintable(what));
            QVERIFY2(e.streams & TSymulator::SampleStream, qPrintable(what));
            QVERIFY2(e.streams & 0x02, qPrintable(what));
        }
        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure));
        QCOMPARE(rc, 0);
        QCOMPARE(entries.size(), kOtherPageCount + 1);
    }
};

QTEST_MAIN(TestLinearVelocitySimulator)
#include "test_linearvelocitysimulator.moc"

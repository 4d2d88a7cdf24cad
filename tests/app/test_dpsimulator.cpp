// The continuous positioning pages on the simulator, as an operator tries
// them: the program started on the simulator (F5), the page opened from the
// menu, the end point 100, Start, the simulated axis moved.
//
// DP: the simulator's dynamic blocks carry its head's status word and the
// simulated distance, so the run waits for the machine to move, records the
// axis for as long as it runs (far past the few seconds a filler status word,
// read as an overheated head, once allowed) and ends by Stop or after the
// axis has stood still; the recording is the operator's to save.
//
// DP 3D: the simulator streams no transverse samples, so no run can record
// the axis: the page says so from Start on and, once the run has ended (by
// the link or by Stop), beside the empty result; it never says that it waits
// for the machine to move. Every tab the result leads to says it too, and a
// notice names only a button on screen (the head's restart brings the start
// panel back). Nothing is offered for saving, also when the program is
// closed at the end.

#include "app/mainform.h"
#include "app/pages/continuous/dpcontroller.h"
#include "app/pages/continuous/dppage.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/clock.h"
#include "link/crc8.h"
#include "measure/dynamic/dpspliter.h"
#include "link/startup.h"
#include "tests/support/startupfixture.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace zyl;

Q_DECLARE_METATYPE(zyl::TDPKind)

namespace {

// What the operator reads on the tab on screen: its visible labels.
QString shownText(QWidget* tab)
{
    QStringList t;
    for (QLabel* l : tab->findChildren<QLabel*>())
        if (l->isVisible())
            t << l->text();
    return t.join(u'\n');
}


// The packed run of each dynamic block in `q` (counts): a 38-bit start,
// then 39 steps of 22 bits, two's complement.
std::vector<std::int64_t> dynamicSamples(const std::vector<std::uint8_t>& q)
{
    std::vector<std::int64_t> out;
    for (std::size_t pos = 0; pos + 128 <= q.size();) {
        if (q[pos] != 0xAB) {
            pos += 16;
            continue;
        }
        int bit = 5 * 8;
        auto take = [&](int n) {
            std::uint64_t v = 0;
            for (int k = 0; k < n; ++k, ++bit)
                v = (v << 1) | ((q[pos + std::size_t(bit / 8)] >> (7 - bit % 8)) & 1u);
            if (v & (std::uint64_t(1) << (n - 1)))
                v |= ~((std::uint64_t(1) << n) - 1);
            return std::int64_t(v);
        };
        std::int64_t x = take(38);
        out.push_back(x);
        for (int i = 1; i < 40; ++i)
            out.push_back(x += take(22));
        pos += 128;
    }
    return out;
}

// Virtual time in which the simulated axis runs a program: every sleep of
// the data thread advances the clock and puts the axis where the program
// has it then.
class TAxisProgramClock final : public IClock {
public:
    TAxisProgramClock(TSymulator& s, std::function<double(double)> mmAt) : m_sim(s), m_mmAt(std::move(mmAt))
    {
        put();
    }
    std::int64_t nowMs() override { return m_now; }
    void sleepMs(std::int64_t ms) override
    {
        m_now += ms;
        put();
    }

private:
    void put() { m_sim.state().SymulowanyDystans = std::llround(m_mmAt(double(m_now)) * 1e7); }
    TSymulator& m_sim;
    std::function<double(double)> m_mmAt;
    std::int64_t m_now = 0;
};

} // namespace

class TestDPSimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // The simulator's jitter is seeded; seeds 41 and 85 make the return
    // differences at the two ends the same to the count, which is a run of
    // an axis without backlash like any other.
    void aDPRunOfTheSimulatedHeadIsAnalysed_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << quint32(1);
        QTest::newRow("seed 41, equal return differences") << quint32(41);
        QTest::newRow("seed 85, equal return differences") << quint32(85);
    }

    // A DP run of the simulated head, as a path program moves the axis: at
    // rest, to the end point at 3000 mm/min, a dwell, back, a dwell, twice.
    // Its samples (one a millisecond, with a head's jitter at rest) give the
    // passes, means and backlash the page shows, not the notice that the
    // overall error is too high.
    void aDPRunOfTheSimulatedHeadIsAnalysed()
    {
        QFETCH(quint32, seed);
        const double speed = 50.0;                // mm/s
        const double rest = 1500, dwell = 2500;   // ms
        const double travel = 100.0 / speed * 1000.0;
        const double cycle = 2 * (travel + dwell);
        auto mmAt = [=](double t) {
            if (t < rest)
                return 0.0;
            double u = t - rest;
            if (u >= 2 * cycle)
                return 0.0;
            u = std::fmod(u, cycle);
            if (u < travel)
                return speed * u / 1000.0;
            if (u < travel + dwell)
                return 100.0;
            if (u < 2 * travel + dwell)
                return 100.0 - speed * (u - travel - dwell) / 1000.0;
            return 0.0;
        };
        TSymulator s;
        s.seed(seed);
        s.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
        TAxisProgramClock clock(s, mmAt);
        std::uint8_t on[8] = {0xAA, 176, 174, 0, 0, 0, 0, 0};
        on[7] = crc8Update(on, 7);
        QCOMPARE(s.write(on, 8), std::int64_t(8));
        s.takeQueued();
        std::vector<double> mm;
        while (clock.nowMs() < rest + 2 * cycle + 1000) {
            s.DataPass(clock);
            for (std::int64_t v : dynamicSamples(s.takeQueued()))
                mm.push_back(double(v) * 1e-7);
        }
        QVERIFY(mm.size() > 20000);
        // One sample a millisecond: the recording spans the program's time.
        QVERIFY(std::abs(double(mm.size()) - clock.nowMs()) < 100.0);

        TDPConfig config;
        config.Axis1().StartPoint = 0.0;
        config.Axis1().EndPoint = 100.0;
        TDPSpliter spliter;
        QVERIFY(spliter.Init(std::span<const double>(mm), config));
        QCOMPARE(spliter.ResultList().size(), std::size_t(4));
        QVERIFY(DPSpreadPlausible(spliter.ErrorMinError(), spliter.ErrorMaxError()));
        // A straight axis without backlash: errors of nanometres.
        QVERIFY2(std::abs(spliter.ErrorMaxError() - spliter.ErrorMinError()) < 0.0005,
                 qPrintable(QStringLiteral("%1 .. %2 mm").arg(spliter.ErrorMinError()).arg(spliter.ErrorMaxError())));
        QVERIFY(std::abs(spliter.Backlash()) < 0.0005);
        QCOMPARE(spliter.GetFeedrate(), QStringLiteral("3000"));
        QVERIFY(std::abs(spliter.MeasuredDistance() - 100.0) < 0.001);
    }

    void theDPRunRecordsTheSimulatedAxis_data()
    {
        QTest::addColumn<bool>("pressStop");  // else the axis stands still at 100 mm and the run ends itself
        QTest::newRow("Stop while the axis goes to and fro") << true;
        QTest::newRow("the axis stands at the end") << false;
    }
    void theDPRunRecordsTheSimulatedAxis()
    {
        QFETCH(bool, pressStop);
        const QString prefix = QStringLiteral("DP");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TSimulatorWalkStart start(dir.path());
        const QString saveQuestion = L("InfoPomNieZap");
        TSplashScreen* splash = start.splash;

        // The simulated axis rests at 0 until the run has started (the
        // simulator's start finds it there), then travels
        // between 0 and 100 mm, turning where the recording shows it at an
        // end, or once to 100 mm where it stays. The path program goes
        // by what the page has recorded, never by a clock of its own: the
        // simulated distance leads the recorded axis by 5 mm at most, and the
        // simulator's axis follows it at its own 3000 mm/min, in its own
        // time. So the distance the single samples carry moves for as long
        // as the recorded axis does, however late either thread runs.
        Symulator().state().SymulowanyDystans = 0;
        Symulator().seed(7);   // the head's jitter at rest
        bool move = false;
        double goal = 100.0;
        const auto driveAxis = [&](const std::vector<double>& d) {
            if (!move || d.empty())
                return;
            const double at = d.back();
            constexpr double kAtEnd = 1e-4;   // mm; a head's jitter at rest is 2 nm
            if (pressStop && goal == 100.0 && at >= 100.0 - kAtEnd)
                goal = 0.0;
            else if (pressStop && goal == 0.0 && at <= kAtEnd)
                goal = 100.0;
            const double target = goal > at ? std::min(goal, at + 5.0) : std::max(goal, at - 5.0);
            Symulator().state().SymulowanyDystans = std::llround(target * 1e7);  // 1e-10 m a count
        };

        const auto reachedFarEnd = [](const std::vector<double>& d) {
            return std::any_of(d.begin(), d.end(), [](double mm) { return mm > 99.0; });
        };
        const QString waiting = L("InfoDPCzekaNaRuch", "Waiting for the machine to move: start the path program.");
        const QString inProgress = L("DPMeasurementInProgress", "Measurement in progress...");
        const QString overheat = WyswietlString(QStringLiteral("InfoLasPrzegrzanie"), QStringLiteral("laser head overheat"));
        // Four seconds of samples at 1000 a second: past where the run once
        // ended after three, when a filler status word read as an overheated
        // head.
        constexpr std::size_t kLongRun = 4000;
        enum Step { Starting, OpenPage, PressStart, Waiting, Recording, Result, Done };
        testsupport::TWalk<Step> walk(Starting);
        QStringList notices;
        TDPNotice atStart;
        TDPNotice atEnd;
        std::int32_t flagsRead = -1, flagsSimulated = -2;
        double lo = 0.0, hi = 0.0;
        std::size_t recorded = 0;
        int rc = -1;
        // The run starts once a single sample of this program (one after a
        // zeroing of its start-up) reads the axis at its distance, and no
        // zeroing is still on its way to the head.
        const std::uint32_t zeroingsBefore = headState().ZeroingSerial.load();
        const auto axisAtItsDistance = [&] {
            const TMeasurementReading r = headState().Read_Sygnal_Pomiarowy.get();
            return r.zeroingSerial != zeroingsBefore && !r.statusOnly && r.sygnal.Typ == 21
                   && std::llround(r.sygnal.Wartosc) == Symulator().state().SymulowanyDystans.load();
        };
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            TPage* page = form.page(TPage::DP);
            auto* strona = dynamic_cast<TDPPage*>(page);
            QVERIFY(strona);
            TDPController& c = strona->controller();
            connect(&c, &TDPController::noticeChanged, &form, [&](const TDPNotice& n) {
                if (!n.text.isEmpty())
                    notices << n.text + QLatin1Char('|') + n.detail;
                // What the run said as it started, taken as it is said: a
                // look at the page later may find the next notice.
                if (Is_Pomiar_Start.load() && atStart.text.isEmpty())
                    atStart = n;
                // The axis rests until the path program starts it.
                if (n.text == inProgress && !move)
                    walk.fail(QStringLiteral("the page said the axis moves while it stood still"));
            });
            using testsupport::ClickLater;
            auto startButton = [&] { return testsupport::VisibleButton(*page, {prefix + QStringLiteral("StartButton")}); };
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                auto next = [&](Step s) { walk.next(s); };
                walk.failOnError(start.msg);
                driveAxis(c.distances().values());
                if (walk.step >= PressStart && walk.step < Result
                    && (Typ_Komunikat.load() == _error_overheat || c.notice().text.contains(overheat)))
                    walk.fail(QStringLiteral("the simulated head read as overheated"));
                switch (walk.step) {
                case Starting:
                    if (testsupport::SimulatorStartOver(form)) {
                        ClickLater(form.page(TPage::Menu)->findChild<QAbstractButton*>(prefix + QStringLiteral("BitBtn")));
                        next(OpenPage);
                    }
                    break;
                case OpenPage:
                    if (activePageMeasurementIndex.load() == page->number() && startButton() && axisAtItsDistance()
                        && testsupport::NoZeroingToCome()) {
                        c.ShowPathPoints(0.0, 100.0);
                        ClickLater(startButton());
                        next(PressStart);
                    }
                    break;
                case PressStart:
                    // The path program starts once the page records, from
                    // the zero of the run's start.
                    if (Is_Pomiar_Start.load() && c.distances().values().size() >= 400
                        && testsupport::NoZeroingToCome()) {
                        move = true;
                        next(Waiting);
                    }
                    break;
                case Waiting:
                    // The velocity from the single samples says the axis moves.
                    if (c.notice().text == inProgress)
                        next(Recording);
                    else if (!Is_Pomiar_Start.load())
                        walk.fail(QStringLiteral("the run ended before the axis was seen to move"));
                    break;
                case Recording:
                    // Stop once the recording itself holds the far end: on a
                    // loaded machine samples from before the axis moved can
                    // fill the count first.
                    if (pressStop && c.running() && c.distances().values().size() >= kLongRun
                        && reachedFarEnd(c.distances().values())) {
                        flagsRead = headState().Read_Flaga.load();
                        flagsSimulated = Symulator().state().HeadFlags.load();
                        if (QAbstractButton* b = startButton())
                            ClickLater(b);
                        next(Result);
                    } else if (!Is_Pomiar_Start.load() && c.isShown(TDPControl::PreviewPanel)) {
                        if (pressStop)
                            walk.fail(QStringLiteral("the run ended by itself after %1 samples").arg(c.distances().values().size()));
                        next(Result);
                    }
                    break;
                case Result:
                    if (!Is_Pomiar_Start.load() && c.isShown(TDPControl::PreviewPanel)) {
                        atEnd = c.notice();
                        const std::vector<double>& d = c.distances().values();
                        recorded = d.size();
                        if (!d.empty()) {
                            lo = *std::min_element(d.begin(), d.end());
                            hi = *std::max_element(d.begin(), d.end());
                        }
                        form.close();
                        next(Done);
                    }
                    break;
                case Done:
                    break;
                }
                // Each step waits for its state however long a loaded
                // machine takes; one a minute late fails.
                if (walk.step != Done)
                    walk.failIfOverdue(QStringLiteral("step %1").arg(int(walk.step)));
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }

        const QString seen = notices.join(QStringLiteral(" / "));
        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure + QStringLiteral("; notices: ") + seen));
        QCOMPARE(rc, 0);
        // It waited for the machine, not for a laser head.
        QCOMPARE(atStart.text, waiting);
        QVERIFY2(atStart.detail.isEmpty(), qPrintable(atStart.detail));
        if (pressStop) {
            QVERIFY(recorded >= kLongRun);
            // The status word read is the simulated head's own.
            QCOMPARE(flagsRead, flagsSimulated);
        }
        // The recording is the axis, from its start at 0 to its end at 100 mm.
        QVERIFY2(lo < 1.0 && hi > 99.0 && hi < 100.001, qPrintable(QStringLiteral("%1 .. %2 mm").arg(lo).arg(hi)));
        QVERIFY2(atEnd.text != L("InfoDPBrakProbek") && !atEnd.detail.contains(QStringLiteral("simulator")),
                 qPrintable(atEnd.text + QLatin1Char('|') + atEnd.detail));
        // A real recording, unsaved: the operator is asked before it goes.
        bool asked = false;
        for (const TScriptedMessenger::Asked& a : start.msg.asked)
            asked = asked || a.text == saveQuestion;
        QVERIFY(asked);
    }

    void theSimulatorRunSaysWhyNothingIsRecorded_data()
    {
        QTest::addColumn<TDPKind>("kind");
        QTest::addColumn<bool>("pressStop");  // else leaves it running, then stops it
        QTest::newRow("DP 3D, Stop") << TDPKind::DP3D << true;
        QTest::newRow("DP 3D, left to run") << TDPKind::DP3D << false;
    }
    void theSimulatorRunSaysWhyNothingIsRecorded()
    {
        QFETCH(TDPKind, kind);
        QFETCH(bool, pressStop);
        const bool dp3d = kind == TDPKind::DP3D;
        const QString prefix = dp3d ? QStringLiteral("DP3D") : QStringLiteral("DP");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TSimulatorWalkStart start(dir.path());
        const QString saveQuestion = L("InfoPomNieZap");
        TSplashScreen* splash = start.splash;

        // The simulated axis moves all through the walk: 0.2 mm a tick of the
        // driver, from the program's start on.
        Symulator().state().SymulowanyDystans = 0;
        Symulator().seed(7);

        const QString waiting = L("InfoDPCzekaNaRuch", "Waiting for the machine to move: start the path program.");
        const QString simulatorReason =
            L("InfoSymulatorNieWysyla", "The simulator sends no samples for this measurement: it needs a laser head.");
        enum Step { Starting, OpenPage, PressStart, Running, Result, Tabs, Done };
        testsupport::TWalk<Step> walk(Starting);
        QStringList notices;       // every notice the page showed
        TDPNotice atStart;         // the notice once the run had started
        TDPNotice atEnd;           // the notice of the result
        QStringList resultTabs;    // what each tab the result leads to showed
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            TPage* page = form.page(dp3d ? TPage::DP3D : TPage::DP);
            auto* strona = dynamic_cast<TDPPage*>(page);
            QVERIFY(strona);
            TDPController& c = strona->controller();
            connect(&c, &TDPController::noticeChanged, &form, [&](const TDPNotice& n) {
                if (!n.text.isEmpty())
                    notices << n.text + QLatin1Char('|') + n.detail;
                // What the run said as it started, taken as it is said.
                if (Is_Pomiar_Start.load() && atStart.text.isEmpty())
                    atStart = n;
            });
            using testsupport::ClickLater;
            auto visibleButton = [](const QWidget& w, const QString& name) {
                return testsupport::VisibleButton(w, {name});
            };
            int tab = 0;
            bool tabAsked = false;    // the button of tab `tab` pressed
            bool stopPressed = false;
            // Left to run, the run lives through many of the head's readings
            // handled by the program (what could change what it says).
            auto batches = [] {
                const auto t = OdczytSygnaluThread();
                return t ? t->batches() : 0;
            };
            std::uint64_t batchesAtStart = 0;
            auto livedLong = [&] { return batches() >= batchesAtStart + 100; };
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                Symulator().state().SymulowanyDystans += 2000000;
                auto next = [&](Step s) { walk.next(s); };
                walk.failOnError(start.msg);
                // Whatever the page shows, its notice sends the operator to a button that is there.
                auto* sheets = page->findChild<QTabWidget*>(prefix + QStringLiteral("PageControl"));
                if (walk.step >= Result && walk.step < Done && sheets && sheets->currentIndex() == 0) {
                    const QString n = c.notice().text;
                    const bool newShown = visibleButton(*page, prefix + QStringLiteral("NewMeasurementButton"));
                    const bool startShown = visibleButton(*page, prefix + QStringLiteral("StartButton"));
                    if ((n.contains(QStringLiteral("Press New")) && !newShown)
                        || (n.contains(QStringLiteral("Press Start")) && !startShown))
                        walk.fail(QStringLiteral("the notice names a button not shown: ") + n);
                }
                switch (walk.step) {
                case Starting:
                    if (testsupport::SimulatorStartOver(form)) {
                        ClickLater(form.page(TPage::Menu)->findChild<QAbstractButton*>(prefix + QStringLiteral("BitBtn")));
                        next(OpenPage);
                    }
                    break;
                case OpenPage:
                    // Start once the page has restarted for the head seen ready.
                    if (activePageMeasurementIndex.load() == page->number()
                        && visibleButton(*page, prefix + QStringLiteral("StartButton")) && testsupport::NoZeroingToCome()) {
                        c.ShowPathPoints(0.0, 100.0);
                        ClickLater(visibleButton(*page, prefix + QStringLiteral("StartButton")));
                        next(PressStart);
                    }
                    break;
                case PressStart:
                    if (Is_Pomiar_Start.load()) {
                        batchesAtStart = batches();
                        next(Running);
                    }
                    break;
                case Running:
                    // The operator reads what the run says, then presses
                    // Stop; or leaves it until it ends by itself.
                    if (!Is_Pomiar_Start.load() && !c.isShown(TDPControl::MenuPanel)) {
                        next(Result);
                    } else if (!stopPressed && !atStart.text.isEmpty() && (pressStop || livedLong())) {
                        if (QAbstractButton* b = visibleButton(*page, prefix + QStringLiteral("StartButton"))) {
                            ClickLater(b);
                            stopPressed = true;
                        }
                    } else {
                        walk.failIfOverdue(QStringLiteral("the run to stop, %1 batches of the head's readings in it")
                                               .arg(batches() - batchesAtStart));
                    }
                    break;
                case Result:
                    atEnd = c.notice();
                    next(Tabs);
                    break;
                case Tabs: {
                    // Each tab the result leads to, as the operator opens it.
                    auto* pages = page->findChild<QTabWidget*>(prefix + QStringLiteral("PageControl"));
                    const char* buttons3D[] = {"DP3D3DButton", "DP3DVelocityButton"};
                    if (dp3d && tab < int(std::size(buttons3D))) {
                        if (!tabAsked) {
                            if (QAbstractButton* b = visibleButton(*page, QLatin1String(buttons3D[tab])))
                                walk.clickLater(b);
                            else
                                resultTabs << QStringLiteral("(%1 not offered)").arg(QLatin1String(buttons3D[tab]));
                            tabAsked = true;
                        } else if (walk.clickHandled()) {
                            // The tab the button leads to, once its click and what it queued are done.
                            resultTabs << shownText(pages->currentWidget());
                            pages->setCurrentIndex(0);
                            ++tab;
                            tabAsked = false;
                        }
                        break;
                    }
                    form.close();
                    next(Done);
                    break;
                }
                case Done:
                    break;
                }
                // Each step waits for its state however long a loaded
                // machine takes; one a minute late fails.
                if (walk.step != Done)
                    walk.failIfOverdue(QStringLiteral("step %1").arg(int(walk.step)));
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }

        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure + QStringLiteral("; notices: ") + notices.join(QStringLiteral(" / "))));
        QCOMPARE(rc, 0);
        for (const TScriptedMessenger::Asked& a : start.msg.asked)
            QVERIFY2(a.text != saveQuestion, "a run without the axis was offered for saving");
        const QString seen = notices.join(QStringLiteral(" / "));
        // No promise the run cannot keep.
        QVERIFY2(!seen.contains(waiting), qPrintable(seen));
        // Said from Start on, all through the run, and beside the result.
        QVERIFY2(QString(atStart.text + atStart.detail).contains(QStringLiteral("simulator")), qPrintable(seen));
        for (const QString& n : notices.mid(0, notices.size() - 1))
            QVERIFY2(n.contains(QStringLiteral("simulator")), qPrintable(seen));
        QVERIFY2(atEnd.error, qPrintable(seen));
        QVERIFY2(atEnd.detail == simulatorReason, qPrintable(atEnd.text + QLatin1Char('|') + atEnd.detail));
        // The tabs the result leads to say it as well, or are not offered.
        for (const QString& t : resultTabs)
            QVERIFY2(t.contains(simulatorReason) || t.contains(QStringLiteral("not offered")), qPrintable(t));
    }
};

QTEST_MAIN(TestDPSimulator)
#include "test_dpsimulator.moc"

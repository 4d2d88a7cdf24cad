// The detector and optics tabs of the service page: the frames each control
// sends (recorded at the page's send hook), the optics sequences through the
// acknowledged runner against a head in virtual time, the optics calibration
// rewritten only where edited, the EEPROM buttons, and the link's displays
// reaching the controls from another thread.

#include "app/mainform.h"
#include "app/pages/service/servicecontroller.h"
#include "app/pages/service/serviceoptics.h"
#include "app/pages/service/servicepage.h"
#include "app/servicewiring.h"
#include "app/shellwiring.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "link/linkcontext.h"
#include "link/sendtable.h"
#include "link/headstate.h"
#include "service/eeprom2d.h"
#include "tests/support/ackhead.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "platform/chart/chart.h"
#include "core/global.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <thread>
#include <tuple>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

using Frame = std::tuple<int, int, int, int>;
// Target, command, first data word, second data word, the order used for every tuple here. The
// flip 3D rows and the 3D rate row expect this frame directly before the write itself.
const Frame kProgramming{TargetADC, 100, 5, 0};

// A service page's controllers without its widgets, around a quiet main form. Member order
// matters: each controller takes a reference to what is declared above it, so `c` is destroyed
// first, then `service`, then the head and the form. The hooks capture `this`, so the fixture must
// stay where it was built.
struct TFixture {
    TMainForm form{testsupport::quietHooks()};
    QTemporaryDir dir;
    std::vector<Frame> frames;
    std::vector<QString> messages;
    bool confirmAnswer = false;
    std::vector<QString> confirms;
    std::shared_ptr<testsupport::TFakeFileDialogs> dialogs = std::make_shared<testsupport::TFakeFileDialogs>();
    testsupport::TAckHead head{testsupport::TAckHead::TMode::Late};
    std::shared_ptr<TEeprom2D> eeprom;
    std::unique_ptr<TServiceController> service;
    std::unique_ptr<TServiceOpticsController> c;

    // `ownAnswers`: the test answers the page's questions and records its
    // messages; otherwise the page keeps its own, the program's messenger.
    explicit TFixture(bool ownAnswers = true)
    {
        TServicePageHooks h;
        // The plain sender: it records the frame and reports it as sent. A test that needs a
        // missing link swaps this hook for one that returns false.
        h.sendFrame = [this](int a, int b, int d1, int d2) {
            frames.emplace_back(a, b, d1, d2);
            return true;
        };
        // Runs the delayed step inside the call, whatever the delay, so frames sent by such a step
        // are already recorded when the click returns. The price is that an answer time ends at
        // once; the test of the Get buttons puts a queue here instead.
        h.defer = [](int, std::function<void()> step) { step(); };
        service = std::make_unique<TServiceController>(form, h);
        // The EEPROM image gets the same link and clock as the optics runner below, so the frames
        // of both end up in the one list that headFrames() reads.
        eeprom = std::make_shared<TEeprom2D>(head.link(), head.clock);
        TServiceOpticsHooks o;
        o.dialogs = dialogs;
        // With `ownAnswers` false both functions stay empty, which is what makes the controller
        // fall back on the program's messenger.
        if (ownAnswers) {
            o.message = [this](const QString& t) { messages.push_back(t); };
            // Caption and text are kept as one string with a bar between them. `confirmAnswer`
            // starts false, so a test that sets nothing has cancelled every question.
            o.confirm = [this](const QString& caption, const QString& t) {
                confirms.push_back(caption + u'|' + t);
                return confirmAnswer;
            };
        }
        o.eeprom = eeprom;
        o.link = head.link();
        o.clock = head.clock;
        // A fixed day, so that nothing built from the date changes with the day of the run.
        o.today = [] { return QDate(2026, 12, 14); };
        c = std::make_unique<TServiceOpticsController>(*service, o);
    }
    void type(const char* name, const QString& text) { c->textEdited(QLatin1String(name), text); }
    void click(const char* name) { c->clicked(QLatin1String(name)); }
    void tick(const char* name, bool on) { c->checkClicked(QLatin1String(name), on); }
    // The frames the optics runner got through to the head, as tuples.
    std::vector<Frame> headFrames() const
    {
        // Byte 0 is left out; 1 is the target, 2 the command, and the two data words follow with
        // the high byte first. Unit 5 with address byte 1A arrives as f[3] = 5 and f[4] = 0x1A,
        // which gives 0x051A, the same as 5 * 256 + 0x1A in the expectations. The shift binds
        // tighter than the `|`, so no brackets are needed.
        std::vector<Frame> r;
        for (const auto& f : head.received())
            r.emplace_back(f[1], f[2], f[3] << 8 | f[4], f[5] << 8 | f[6]);
        return r;
    }
};

} // namespace

// Qt Test runs each private slot as a test and pairs it by name with a slot ending in `_data`,
// whose rows it goes through one at a time. Renaming one of a pair without the other leaves the
// test with no rows to fetch.
class TestServiceOptics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so that standard paths already point to Qt's test locations when
    // the first form is made and the user's own files stay out of it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row is an action on a fresh fixture and the exact list of frames it must leave at the
    // plain send hook. An empty list means the input was refused before anything went out.
    void singleFramesOfTheControls_data()
    {
        QTest::addColumn<std::function<void(TFixture&)>>("act");
        QTest::addColumn<std::vector<Frame>>("expected");
        using F = std::function<void(TFixture&)>;
        // The parameter types do real work: a braced list has no type of its own, and QTestData
        // accepts a value only if its type is that of the column. Passing the action on as a bare
        // lambda type would fail that check.
        auto row = [](const char* n, F f, std::vector<Frame> e) { QTest::newRow(n) << f << e; };
        row("auto cond only", F([](TFixture& x) { x.tick("SerwisNewXYAutoConditioningOnOffCheckBox", true); }),
            {{TargetDSP, 151, 1, 0}});
        row("gauss only", F([](TFixture& x) { x.tick("SerwisNewXYAutoConditioningGaussOnOffCheckBox", true); }),
            {{TargetDSP, 151, 2, 0}});
        // The two boxes share one word, 1 for auto conditioning and 2 for gauss, and each tick
        // sends the state of both. The second tick therefore sends 1 + 2 = 3, not 2.
        row("auto and gauss", F([](TFixture& x) {
                x.tick("SerwisNewXYAutoConditioningOnOffCheckBox", true);
                x.tick("SerwisNewXYAutoConditioningGaussOnOffCheckBox", true);
            }),
            {{TargetDSP, 151, 1, 0}, {TargetDSP, 151, 3, 0}});
        // The flag sits in the high byte of the first word: 1 * 256 = 256.
        row("auto status", F([](TFixture& x) { x.tick("SerwisXYAutoCommunicationOnOffCheckBox", true); }),
            {{TargetDSP, 152, 256, 0}});
        // The chosen axis picks the command. In these rows the offset write is 156 for axis 1 and
        // 158 for axis 2, the scale write 164 for axis 1 and 168 for axis 3: two commands per
        // axis, with the read one above its write.
        row("X2 offset read", F([](TFixture& x) {
                x.c->axisChosen(2);
                x.click("SerwisNewXYOffsetReadButton");
            }),
            {{TargetDSP, 159, 0, 0}});
        // 1.0 as a 32-bit float is 3F 80 00 00. Reversed it is 00 00 80 3F, so the first word is 0
        // and the second 0x803F = 32831.
        row("X2 offset write 1.0", F([](TFixture& x) {
                x.c->axisChosen(2);
                x.type("SerwisNewXYOffsetOldRealSpinEdit", QStringLiteral("1.000"));
                x.click("SerwisNewXYOffsetWriteButton");
            }),
            {{TargetDSP, 158, 0, 32831}});
        // Typed with a comma where the row above has a point: both are read as the decimal
        // separator.
        row("Y2 scale write -2,5", F([](TFixture& x) {
                x.c->axisChosen(3);
                x.type("SerwisNewXYScaleOldRealSpinEdit", QStringLiteral("-2,5"));
                x.click("SerwisNewXYScaleWriteButton");
            }),
            // -2.5 is C0 20 00 00; reversed 00 00 20 C0.
            {{TargetDSP, 168, 0, 0x20C0}});
        // A reset goes out as the axis's write command with all four bytes FF (65535, 65535) in
        // place of a number. Both resets follow the chosen axis, so the offset reset is 156 here.
        row("Y1 scale read and reset", F([](TFixture& x) {
                x.c->axisChosen(1);
                x.click("SerwisNewXYScaleReadButton");
                x.click("SerwisNewXYScaleResetButton");
                x.click("SerwisNewXYOffsetResetButton");
            }),
            {{TargetDSP, 165, 0, 0}, {TargetDSP, 164, 65535, 65535}, {TargetDSP, 156, 65535, 65535}});
        // Text that does not parse must not turn into 0, since a written 0 would replace the
        // offset in the head.
        row("offset not a number", F([](TFixture& x) {
                x.type("SerwisNewXYOffsetOldRealSpinEdit", QStringLiteral("1.2.3"));
                x.click("SerwisNewXYOffsetWriteButton");
            }),
            {});
        row("flip 3D on", F([](TFixture& x) {
                x.c->SetServiceNewXYFlip3D(true);
                x.click("SerwisNewXYFlip3DWriteButton");
            }),
            {kProgramming, {TargetDSP, 57, 17, 0}});
        // Nothing is set beforehand, so this also fixes the starting state of the box as off.
        row("flip 3D off", F([](TFixture& x) { x.click("SerwisNewXYFlip3DWriteButton"); }),
            {kProgramming, {TargetDSP, 57, 12, 0}});
        // Only the rate is typed; the 200 is the filtration coefficient the page starts with. The
        // write after the read still sends 500, so this read leaves the typed rate alone, unlike
        // the offset read, which clears its edit.
        row("3D rate", F([](TFixture& x) {
                x.type("SerwisXY3DFreqSpinEdit", QStringLiteral("500"));
                x.click("SerwisXY3DReadFreqButton");
                x.click("SerwisXY3DWriteFreqButton");
            }),
            {{TargetDSP, 33, 0, 0}, kProgramming, {TargetDSP, 34, 500, 200}});
        // 70000 does not fit a 16-bit data word (at most 65535). The check comes before the first
        // frame, so not even the programming frame is sent.
        row("3D rate out of range", F([](TFixture& x) {
                x.type("SerwisXY3DFiltrationCoeffSpinEdit", QStringLiteral("70000"));
                x.click("SerwisXY3DWriteFreqButton");
            }),
            {});
        row("auto read-out and rangefinder", F([](TFixture& x) {
                x.click("SerwisXYZAutoOnButton");
                x.click("SerwisXYAutoOffButton");
                x.tick("RangeFinderModeCheckBox", true);
                x.tick("RangeFinderModeCheckBox", false);
            }),
            {{TargetSYS, 95, 0, 0}, {TargetSYS, 96, 0, 0}, {TargetSYS, 187, 1, 0}, {TargetSYS, 187, 0, 0}});
        row("lock and check", F([](TFixture& x) {
                x.click("SerwisNewXYLockButton");
                x.click("SerwisNewXYCheckLockButton");
            }),
            {{TargetDSP, 147, 0, 0}, {TargetDSP, 149, 0, 0}});
        // The fixture's default answer is no, so the question alone must hold the frame back.
        row("unlock cancelled", F([](TFixture& x) { x.click("SerwisNewXYUnlockButton"); }), {});
        row("unlock confirmed", F([](TFixture& x) {
                x.confirmAnswer = true;
                x.click("SerwisNewXYUnlockButton");
            }),
            {{TargetDSP, 148, TServiceOpticsController::kUnlockCode, 0}});
        // The unit number travels in the high byte of the first word: 7 * 256 = 1792, with the low
        // byte 0.
        row("unit readings and calibration of unit 7", F([](TFixture& x) {
                x.type("SerwisXYZOptykaAdresEdit", QStringLiteral("7"));
                x.click("SerwisXYZOptykaPobierzAdresButton");
                x.click("SerwisXYZOptykaKalibracjaPobierzButton");
            }),
            {{TargetSYS, 68, 7 * 256, 0}, {TargetSYS, 123, 7 * 256, 0}});
        // A unit number that cannot be read sends nothing at all, rather than a request to unit 0.
        row("unit number not a number", F([](TFixture& x) {
                x.type("SerwisXYZOptykaAdresEdit", QStringLiteral("x"));
                x.click("SerwisXYZOptykaPobierzAdresButton");
            }),
            {});
        // One button does both: the controller remembers whether the test runs and sends the
        // opposite code on each click, with the same key in the second word.
        row("test on, off", F([](TFixture& x) {
                x.click("SerwisXYZOptykaKalibracjaTestButton");
                x.click("SerwisXYZOptykaKalibracjaTestButton");
            }),
            {{TargetSYS, 84, TServiceOpticsController::kOpticsTestOn, TServiceOpticsController::kOpticsTestKey},
             {TargetSYS, 84, TServiceOpticsController::kOpticsTestOff, TServiceOpticsController::kOpticsTestKey}});
        row("chart request", F([](TFixture& x) { x.click("SerwisNewXYGetChartButton"); }), {{TargetDSP, 153, 0, 0}});
    }

    // Builds a new fixture for each row, because the chosen axis, the ticked boxes and the running
    // optics test are remembered between clicks. The whole list is compared, so an extra frame or
    // a changed order fails as much as a missing one.
    void singleFramesOfTheControls()
    {
        QFETCH(std::function<void(TFixture&)>, act);
        QFETCH(std::vector<Frame>, expected);
        TFixture x;
        act(x);
        QCOMPARE(x.frames, expected);
    }

    // The two Get buttons of "Optyka" say what became of the request: the
    // unit's answer, none within the answer time (the simulator's case), a
    // late one, or no link to send it over.
    void opticsGetsSayWhetherTheUnitAnswered()
    {
        const QString status = QStringLiteral("SerwisXYZOptykaStatusLabel");
        // Looked up with a key and a fallback text, so the comparison holds in whichever language
        // is loaded.
        const QString jest = WyswietlString(QStringLiteral("SerwisOdpowiedzOtrzymana"), QStringLiteral("The head answered."));
        struct Get {
            const char* przycisk;
            int rozkaz;
            const char* pole;  // an edit the answer fills
        };
        // The same run for both buttons. `pole` has to be an edit that belongs to that button's
        // answer, because text put there is how the controller learns that the unit replied.
        for (const Get g : {Get{"SerwisXYZOptykaPobierzAdresButton", 68, "SerwisXYZOptykaAdres2Edit"},
                            Get{"SerwisXYZOptykaKalibracjaPobierzButton", 123, "SerwisXYZOptykaData1Edit"}}) {
            TFixture x;
            std::vector<std::function<void()>> kroki;
            // Swapped after the controller was built, which works because hooks() gives the live
            // hooks and they are read at each call. The steps are stored, so the test decides when
            // an answer time ends. A failed comparison in here leaves only the lambda, and the
            // size check further down then fails too.
            x.service->hooks().defer = [&kroki](int ms, std::function<void()> step) {
                QCOMPARE(ms, TServiceController::kAnswerMs);
                kroki.push_back(std::move(step));
            };
            x.type("SerwisXYZOptykaAdresEdit", QStringLiteral("7"));
            x.click(g.przycisk);
            QCOMPARE(x.frames, (std::vector<Frame>{{TargetSYS, g.rozkaz, 7 * 256, 0}}));
            // The controller is waiting from the moment the frame is accepted, and the status
            // names the request meanwhile, for instance 176/68 for the first button.
            QVERIFY(x.c->awaitsOpticsAnswer());
            QVERIFY(x.c->text(status).contains(QStringLiteral("176/%1").arg(g.rozkaz)));
            QCOMPARE(kroki.size(), std::size_t(1));
            // Running the stored step is the end of the answer time with no reply. The waiting
            // stops, and the status must name the unit and the command and differ from the text
            // for an answer.
            kroki.front()();
            QVERIFY(!x.c->awaitsOpticsAnswer());
            const QString brak = x.c->text(status);
            QVERIFY2(brak.contains(QLatin1String("7")) && brak.contains(QStringLiteral("176/%1").arg(g.rozkaz))
                         && brak != jest,
                     qPrintable(brak));
            // A late answer still says it came.
            x.c->PutText(QLatin1String(g.pole), QStringLiteral("1A"));
            QCOMPARE(x.c->text(status), jest);
            // Asked twice: the first request's time says nothing of the second.
            kroki.clear();
            // Two requests leave two stored steps. The first one expires while the second request
            // is still open, so a step has to know which request it belongs to; otherwise it would
            // end the wait of the newer one.
            x.click(g.przycisk);
            x.click(g.przycisk);
            QCOMPARE(kroki.size(), std::size_t(2));
            kroki[0]();
            QVERIFY(x.c->awaitsOpticsAnswer());
            x.c->PutText(QLatin1String(g.pole), QStringLiteral("1B"));
            QCOMPARE(x.c->text(status), jest);
            // The second step belongs to a request already answered by then, so it must not
            // replace the good news with a missing answer.
            kroki[1]();
            QCOMPARE(x.c->text(status), jest);
            // No link: said at once, nothing waits.
            kroki.clear();
            // A refused frame must start no answer time: otherwise the message about the missing
            // link would later be overwritten by one about a silent unit.
            x.service->hooks().sendFrame = [](int, int, int, int) { return false; };
            x.click(g.przycisk);
            QVERIFY(!x.c->awaitsOpticsAnswer());
            QVERIFY(kroki.empty());
            QCOMPARE(x.c->text(status), WyswietlString(QStringLiteral("InfoBrakInterf"), QStringLiteral("No connection with the laser head")));
        }
    }

    // A read empties what it is about to fetch, the edit to 0.000 and the label to XXX, so that an
    // old value cannot pass for the answer if none comes. The closing check shows that neither
    // button asks for confirmation.
    void readsClearTheEditAndTheLockLabel()
    {
        TFixture x;
        x.c->SetServiceNewXYOffset(3.25);
        x.c->SetSerwisNewXYCheckLockLabel(QStringLiteral("lock status: 1"));
        QCOMPARE(x.c->text(QStringLiteral("SerwisNewXYOffsetOldRealSpinEdit")), QStringLiteral("3.250"));
        x.click("SerwisNewXYOffsetReadButton");
        x.click("SerwisNewXYCheckLockButton");
        QCOMPARE(x.c->text(QStringLiteral("SerwisNewXYOffsetOldRealSpinEdit")), QStringLiteral("0.000"));
        QCOMPARE(x.c->text(QStringLiteral("SerwisNewXYCheckLockLabel")), QStringLiteral("lock status: XXX"));
        QCOMPARE(x.confirms.size(), std::size_t(0));
    }

    // Asks units 0 to 8 through the acknowledged runner. The button is disabled within the click
    // itself and comes back only when the sequence is over, which is what the wait below relies
    // on; the wait also keeps the event loop turning.
    void registeredUnitsGoOneByOneWithTheButtonDisabled()
    {
        TFixture x;
        const QString button = QStringLiteral("SerwisXYZOptykaKalibracjaZarejestrowaneButton");
        x.click("SerwisXYZOptykaKalibracjaZarejestrowaneButton");
        QVERIFY(!x.c->isEnabled(button));
        QVERIFY(x.c->isEnabled(QStringLiteral("CancelOptykaButton")));
        // A second click while it runs starts nothing.
        x.click("SerwisXYZOptykaKalibracjaZarejestrowaneButton");
        QTRY_VERIFY_WITH_TIMEOUT(x.c->isEnabled(button), kTestWaitMs);
        // Nine requests, one for each unit with its number in the high byte. Had the second click
        // started another run, the list would be longer.
        std::vector<Frame> expected;
        for (int i = 0; i <= 8; ++i)
            expected.emplace_back(TargetSYS, 68, i * 256, 0);
        QCOMPARE(x.headFrames(), expected);
        QVERIFY(x.frames.empty());  // nothing through the plain sender
        QVERIFY(x.c->text(QStringLiteral("SerwisXYZOptykaStatusLabel")).contains(QLatin1String("9")));
    }

    // Setting and registering use the same layout: unit and first address byte in the first word,
    // the other two bytes in the second. Unit 5 with 1A, ff, 07 gives 0x051A and 0xFF07, and the
    // case of the hexadecimal digits makes no difference.
    void addressFramesAndBadHex()
    {
        TFixture x;
        x.type("SerwisXYZOptykaAdresEdit", QStringLiteral("5"));
        x.type("SerwisXYZOptykaAdres1Edit", QStringLiteral("1A"));
        x.type("SerwisXYZOptykaAdres2Edit", QStringLiteral("ff"));
        x.type("SerwisXYZOptykaAdres3Edit", QStringLiteral("07"));
        x.click("SerwisXYZOptykaUstawAdresButton");
        // Both conditions are needed before the next button: the transfer must be over and its
        // button released, or the next click could fall into a sequence still running.
        QTRY_VERIFY_WITH_TIMEOUT(!x.c->opticsTransferRunning() &&
                    x.c->isEnabled(QStringLiteral("SerwisXYZOptykaUstawAdresButton")), kTestWaitMs);
        x.click("SerwisXYZOptykaRejestrujAdresButton");
        QTRY_VERIFY_WITH_TIMEOUT(x.c->isEnabled(QStringLiteral("SerwisXYZOptykaRejestrujAdresButton")), kTestWaitMs);
        // Hexadecimal 100 is 256, one more than a byte holds. Cutting it to 00 would address
        // another unit, so the page gives one message and the head still has just the two earlier
        // frames.
        x.type("SerwisXYZOptykaAdres2Edit", QStringLiteral("100"));  // three digits: not a byte
        x.click("SerwisXYZOptykaUstawAdresButton");
        QCOMPARE(x.messages.size(), std::size_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(!x.c->opticsTransferRunning(), kTestWaitMs);
        QCOMPARE(x.headFrames(), (std::vector<Frame>{{TargetSYS, 85, 5 * 256 + 0x1A, 0xFF07},
                                                     {TargetSYS, 125, 5 * 256 + 0x1A, 0xFF07}}));
    }

    // Checks that an axis nobody edited goes back with exactly the gain and offset that were read,
    // not with values worked out again from the rounded pair on the screen.
    void opticsCalibrationRewritesOnlyTheEditedAxes()
    {
        TFixture x;
        x.type("SerwisXYZOptykaAdresEdit", QStringLiteral("3"));
        // The unit's reply: gains 33553, 40000, 21000; raw offsets 0, 65000, 1234.
        const int g[3] = {33553, 40000, 21000};
        const int o[3] = {0, 65000, 1234};
        // The reply fills the six edits with raw values first, gains in 1 to 3 and offsets in 4 to
        // 6. ObliczOptykaData() then turns the same edits into three pairs of low and high, 1-2,
        // 3-4 and 5-6, so it may run only after all six have arrived.
        for (int k = 0; k < 3; ++k) {
            x.c->PutText(QStringLiteral("SerwisXYZOptykaData%1Edit").arg(k + 1), QString::number(g[k]));
            x.c->PutText(QStringLiteral("SerwisXYZOptykaData%1Edit").arg(k + 4), QString::number(o[k]));
        }
        x.c->PutText(QStringLiteral("SerwisOptykaKalibracjaTypEdit"), QStringLiteral("2"));
        x.c->PutText(QStringLiteral("SerwisOptykaKalibracjaWspolczynnikEdit"), QStringLiteral("77"));
        x.c->ObliczOptykaData();
        // Shown as pairs; the first is the Part's case -1000 .. 1000.
        QCOMPARE(x.c->text(QStringLiteral("SerwisXYZOptykaData1Edit")), QStringLiteral("-1000"));
        QCOMPARE(x.c->text(QStringLiteral("SerwisXYZOptykaData2Edit")), QStringLiteral("1000"));
        // Only the second axis edited.
        x.type("SerwisXYZOptykaData3Edit", QStringLiteral("-1000"));
        // The second axis now shows the pair that gain 33553 and offset 0 stand for, so those
        // replace the 40000 and 65000 that were read.
        x.type("SerwisXYZOptykaData4Edit", QStringLiteral("1000"));
        x.click("SerwisXYZOptykaKalibracjaUstawButton");
        QTRY_VERIFY_WITH_TIMEOUT(x.c->isEnabled(QStringLiteral("SerwisXYZOptykaKalibracjaUstawButton")) &&
                    !x.c->opticsTransferRunning(), kTestWaitMs);
        const auto got = x.headFrames();
        QCOMPARE(got.size(), std::size_t(16));
        // Three gains, three offsets, the type, the coefficient and eight zero words. The first
        // axis keeps 33553 and 0, the second gets 33553 and 0 from its typed pair, and the third
        // keeps 21000 and 1234. The low byte of the first word counts in bytes, two per word: the
        // offset 1234 is word 5 and goes to 3 * 256 + 10 = 778.
        const int words[16] = {33553, 33553, 21000, 0, 0, 1234, 2, 77, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int s = 0; s < 16; ++s)
            QCOMPARE(got[std::size_t(s)], (Frame{TargetSYS, 124, 3 * 256 + 2 * s, words[s]}));
        QVERIFY(x.messages.empty());
    }

    void invalidOpticsInputSendsNothing_data()
    {
        QTest::addColumn<QStringList>("pairs");  // low1, high1, ..., typ, wsp
        // Low and high are the same, so the span is 0 and no gain can be worked out from it.
        QTest::newRow("equal pair") << QStringList{"0", "0", "-1000", "1000", "-1000", "1000", "1", "1"};
        QTest::newRow("not a number") << QStringList{"-1000", "1000", "abc", "1000", "-1000", "1000", "1", "1"};
        // The gain grows as the span shrinks: a span of 2000 gives 33553, and a span of 10 is far
        // too narrow for the result to stay within 65535.
        QTest::newRow("gain beyond 16 bits") << QStringList{"0", "10", "-1000", "1000", "-1000", "1000", "1", "1"};
        // The span is 2000 as in a valid pair, so the gain is fine. The middle of the pair is
        // -39000, though, below the least signed 16-bit value of -32768.
        QTest::newRow("offset beyond 16 bits")
            << QStringList{"-40000", "-38000", "-1000", "1000", "-1000", "1000", "1", "1"};
        QTest::newRow("type beyond 16 bits") << QStringList{"-1000", "1000", "-1000", "1000", "-1000", "1000", "70000", "1"};
        // An empty field counts as an error, not as 0.
        QTest::newRow("empty coefficient") << QStringList{"-1000", "1000", "-1000", "1000", "-1000", "1000", "1", ""};
    }

    // One bad field out of eight refuses the whole write: exactly one message, no transfer
    // started, and the button still enabled so that the input can be corrected. The checks need no
    // waiting, because the refusal happens within the click.
    void invalidOpticsInputSendsNothing()
    {
        QFETCH(QStringList, pairs);
        TFixture x;
        x.type("SerwisXYZOptykaAdresEdit", QStringLiteral("3"));
        // The first six entries go to the three pairs in the order low, high; entries 6 and 7 are
        // the type and the coefficient.
        for (int k = 0; k < 6; ++k)
            x.c->textEdited(QStringLiteral("SerwisXYZOptykaData%1Edit").arg(k + 1), pairs[k]);
        x.c->textEdited(QStringLiteral("SerwisOptykaKalibracjaTypEdit"), pairs[6]);
        x.c->textEdited(QStringLiteral("SerwisOptykaKalibracjaWspolczynnikEdit"), pairs[7]);
        x.click("SerwisXYZOptykaKalibracjaUstawButton");
        QCOMPARE(x.messages, (std::vector<QString>{QStringLiteral("niepoprawne dane wejsciowe")}));
        QVERIFY(!x.c->opticsTransferRunning());
        QVERIFY(x.headFrames().empty());
        QVERIFY(x.c->isEnabled(QStringLiteral("SerwisXYZOptykaKalibracjaUstawButton")));
    }

    // Without answers of its own the page asks and tells through the
    // program's messenger: a warning with Ok and Cancel, Cancel sending
    // nothing; a message with no caption of its own.
    void ownQuestionsGoThroughTheMessenger()
    {
        // Declared outside the inner block so that it outlives the fixture. The global pointer is
        // cleared only after the form is gone, and before this object is.
        TScriptedMessenger msg;
        setMessenger(&msg);
        {
            TFixture x(false);
            // One answer for each expected question, Cancel and then Ok. takeFirst() needs a list
            // that is not empty, so a further unlock click would need a further answer here.
            QList<TMsgAnswer> answers{TMsgAnswer::Cancel, TMsgAnswer::Ok};
            msg.answer = [&answers](const TScriptedMessenger::Asked&) { return answers.takeFirst(); };
            x.click("SerwisNewXYUnlockButton");
            QVERIFY(x.frames.empty());
            x.click("SerwisNewXYUnlockButton");
            QCOMPARE(x.frames, (std::vector<Frame>{{TargetDSP, 148, TServiceOpticsController::kUnlockCode, 0}}));
            QCOMPARE(msg.asked.size(), 2);
            for (const TScriptedMessenger::Asked& a : msg.asked) {
                QCOMPARE(a.kind, TMsgKind::Warning);
                QCOMPARE(a.buttons, TMsgButtons::OkCancel);
                QCOMPARE(a.text, L("OptykaUnlockFlash", "Unlocking will erase flash!"));
            }
            msg.asked.clear();
            msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
            // Only the unit number is typed. The calibration fields hold no usable pairs, so the
            // write is refused and the page speaks up without asking anything.
            x.type("SerwisXYZOptykaAdresEdit", QStringLiteral("3"));
            x.click("SerwisXYZOptykaKalibracjaUstawButton");
            QCOMPARE(msg.asked.size(), 1);
            QCOMPARE(msg.asked[0].kind, TMsgKind::Information);
            QVERIFY(msg.asked[0].caption.isEmpty());
            QCOMPARE(msg.asked[0].text, QStringLiteral("niepoprawne dane wejsciowe"));
        }
        setMessenger(nullptr);
    }

    void eepromButtonsAskForTheFileAndRefuseABadOne()
    {
        TFixture x;
        // A number above 2^31 arrives as a negative int: the name shows it unsigned.
        headState().Nr_Systemu.store(std::int32_t(0xDEADC0DEu));
        x.dialogs->path = x.dir.filePath(QStringLiteral("img.dat2D"));
        // The click goes through the file dialog, starts the read and its timer, and disables the
        // write button, so the two transfers cannot overlap.
        x.click("ReadEeprom2DButton");
        QCOMPARE(x.dialogs->saves.size(), 1);
        const TFileRequest z = x.dialogs->saves.first();
        QCOMPARE(z.FileExtension, QStringLiteral("dat2D"));
        QVERIFY(z.FilterList.first().contains(QLatin1String("*.dat2D")));
        QVERIFY(z.Nazwa.startsWith(QLatin1String("3735929054_EE_")));
        // The suggested name must be a bare file name; a slash, such as one in a date, would turn
        // part of it into a folder.
        QVERIFY(!z.Nazwa.contains(u'/'));
        QVERIFY(x.c->eepromTimerActive());
        QVERIFY(!x.c->isEnabled(QStringLiteral("WriteEeprom2DButton")));
        // The head works in virtual time, so the request reaches its list only when it is pumped.
        x.head.pump();
        QCOMPARE(x.headFrames(), (std::vector<Frame>{{TargetDSP, 171, 0, 0}}));
        // Identifier 0xFFFF carries the size of the image, here 8 bytes. One block of eight then
        // completes it.
        x.eeprom->AddEepromValues(0xFFFF, {8, 0, 0, 0, 0, 0, 0, 0});
        x.eeprom->AddEepromValues(0, {1, 2, 3, 4, 5, 6, 7, 8});
        // Called directly instead of waiting for the timer. It finds the image complete, stops the
        // timer and enables the buttons again.
        x.c->Eeprom2DTimerTimer();
        QVERIFY(!x.c->eepromTimerActive());
        QVERIFY(x.c->isEnabled(QStringLiteral("WriteEeprom2DButton")));
        QVERIFY(QFile::exists(x.dialogs->path));
        // The head state is shared by the whole program, so the number is put back for the tests
        // that follow.
        headState().Nr_Systemu.store(0);

        // A file with a seven-field line before a full one: refused, nothing sent.
        QFile f(x.dir.filePath(QStringLiteral("bad.dat2D")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("16\r\n00,11,22,33,44,55,66\r\n00,11,22,33,44,55,66,77\r\n");
        f.close();
        x.dialogs->path = f.fileName();
        x.click("WriteEeprom2DButton");
        QCOMPARE(x.messages.size(), std::size_t(1));
        QVERIFY(x.messages[0].contains(QLatin1String("line 2")));
        QVERIFY(!x.c->eepromTimerActive());
        x.head.pump();
        // Still only the read request from the first half: the file is checked completely before
        // the first write frame.
        QCOMPARE(x.headFrames().size(), std::size_t(1));
    }

    void profilesFillAndSave()
    {
        TFixture x;
        x.c->AddServiceNewXYPoint(0, 0, 10);
        x.c->AddServiceNewXYPoint(0, 1, 11.5);
        x.c->AddServiceNewXYPoint(2, 0, -3);
        QSignalSpy changed(x.c.get(), &TServiceOpticsController::profilesChanged);
        // Adding points only asks for a redraw, which comes later from the event loop. That is why
        // a spy attached after the three calls still sees the signal, and sees it once.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kTestWaitMs);  // one redraw for the three points
        // One line for each point number, with a field for each of the four series, two decimals,
        // and a semicolon after every field. A series without that point leaves its field empty:
        // point 0 exists in series 0 and 2 only, hence 10.00;;-3.00;;.
        QCOMPARE(TServiceOpticsController::ProfileLines(x.c->profiles()),
                 (QStringList{"10.00;;-3.00;;", "11.50;;;;"}));
        {
            // The program's decimal separator, whichever it is.
            const QChar was = decimalSeparator();
            // The separator is global. It is put back before the comparison, because a failing
            // QCOMPARE returns at once and would leave the comma set for later tests.
            setDecimalSeparator(u',');
            const QStringList comma = TServiceOpticsController::ProfileLines(x.c->profiles());
            setDecimalSeparator(was);
            QCOMPARE(comma, (QStringList{"10,00;;-3,00;;", "11,50;;;;"}));
        }
        x.dialogs->path = x.dir.filePath(QStringLiteral("chart.txt"));
        x.click("SerwisNewXYSaveChartButton");
        QFile f(x.dialogs->path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("10.00;;-3.00;;\r\n11.50;;;;\r\n"));
        // "send" clears the series first.
        x.click("SerwisNewXYGetChartButton");
        // The old points go when the request is made, so a profile that arrives partly cannot mix
        // with the one before.
        QVERIFY(x.c->profiles()[0].empty());

        // The typed number is the timer's period in milliseconds, and ticking the box is what
        // starts the timer.
        x.type("SerwisNewXYAutoGetChartDataOldRealSpinEdit", QStringLiteral("750"));
        x.tick("SerwisNewXYAutoGetChartDataCheckBox", true);
        QVERIFY(x.c->chartTimerActive());
        QCOMPARE(x.c->chartTimerInterval(), 750);
        x.tick("SerwisNewXYAutoGetChartDataCheckBox", false);
        QVERIFY(!x.c->chartTimerActive());
    }

    // Numbers typed into the page's own fields: a button that takes no focus
    // acts on the number shown, brought into the field's range and said in a
    // note; the address fields read and show hexadecimal.
    void typedNumbersActAsShown_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // the edit's text once left
        QTest::addColumn<QString>("held");   // the controller's number
        // A number within range stays in the edit as typed; only the controller holds it worked
        // out, 1e2 as 100.
        QTest::newRow("unit, exponent") << "SerwisXYZOptykaAdresEdit" << "1e2" << "1e2" << "100";
        QTest::newRow("unit past a byte") << "SerwisXYZOptykaAdresEdit" << "1e9" << "255" << "255";
        QTest::newRow("unit below 0") << "SerwisXYZOptykaAdresEdit" << "-5" << "0" << "0";
        // Letter case is left alone in the edit, while the held text is in capitals and two digits
        // wide.
        QTest::newRow("address, hex digits") << "SerwisXYZOptykaAdres1Edit" << "aE" << "aE" << "AE";
        // 1FF is 511, so it is brought down to the largest byte, FF.
        QTest::newRow("address past a byte") << "SerwisXYZOptykaAdres2Edit" << "1FF" << "FF" << "FF";
        // The G is dropped and 1 remains, held as 01. The edit now differs from what was typed, so
        // this too calls for the note.
        QTest::newRow("address, no hex digit") << "SerwisXYZOptykaAdres3Edit" << "1G" << "1" << "01";
        QTest::newRow("optics type past a word") << "SerwisOptykaKalibracjaTypEdit" << "1e9" << "65535" << "65535";
        QTest::newRow("optics pair, exponent") << "SerwisXYZOptykaData2Edit" << "2e3" << "2e3" << "2000";
        QTest::newRow("sample rate below 0") << "SerwisXY3DFreqSpinEdit" << "-5" << "0" << "0";
        // This field has a lower limit of its own, 100, so the correction can go up as well as
        // down.
        QTest::newRow("chart period below its least") << "SerwisNewXYAutoGetChartDataOldRealSpinEdit" << "5" << "100" << "100";
    }

    // Uses the real page with its widgets, since the point is how an edit commits its text while
    // it keeps the focus.
    void typedNumbersActAsShown()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, held);
        TMainForm form{testsupport::quietHooks()};
        auto* s = form.pageOf<TServicePage>();
        QVERIFY(s);
        std::vector<Frame> frames;
        // Replaces only the send hook of the page's own controller, so the rest of the path from
        // click to frame is the real one.
        s->controller().hooks().sendFrame = [&frames](int a, int b, int c, int d) {
            frames.emplace_back(a, b, c, d);
            return true;
        };
        auto& edit = child<QLineEdit>(*s, qPrintable(field));
        edit.selectAll();
        QTest::keyClicks(&edit, typed);
        // No focus change means no editing-finished event from leaving the field, so the click
        // itself has to make the page take over the pending text before it acts.
        child<QPushButton>(*s, "SerwisXYZOptykaPobierzAdresButton").click();  // takes no focus from the edit
        QCOMPARE(edit.text(), shown);
        QCOMPARE(s->optics().text(field), held);
        // The note is looked for in the whole window and may not exist at all when nothing was
        // corrected, so a null pointer counts as not said.
        auto* note = s->window()->findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
        const bool said = note && note->isVisibleTo(s->window()) && !note->text().isEmpty();
        // Said exactly when the text was changed: a correction without a note fails, and so does a
        // note about a number that was accepted.
        QCOMPARE(said, typed != shown);
        // The unit asked for is the number held.
        const int nr = s->optics().text(QStringLiteral("SerwisXYZOptykaAdresEdit")).toInt();
        // The button always asks for the unit held, whichever field the row edits. For 1e9 that is
        // 255 * 256 = 65280; unclamped it would not fit the word.
        QCOMPARE(frames, (std::vector<Frame>{{TargetSYS, 68, nr * 256, 0}}));
        // The unit number is kept outside the form and outlives it, so it is set back to 4 for the
        // next row.
        serviceOpticsUnitNumber().store(4);
    }

    void linkDisplaysReachTheControlsOnThePage()
    {
        TMainForm form{testsupport::quietHooks()};
        auto* s = form.pageOf<TServicePage>();
        QVERIFY(s);
        // Wraps the plain displays so that calls from the link end up on this form's page. `inner`
        // is passed by address and therefore has to be declared before, and outlive, the wrapper
        // around it.
        std::shared_ptr<IAdcDspDisplay> d = WithServiceDisplays(std::make_shared<IAdcDspDisplay>(), form);
        ISysDisplay inner;
        std::unique_ptr<ISysDisplay> sys = WithServiceDisplays(&inner, form);
        auto& nr = child<QLineEdit>(*s, "SerwisXYZOptykaAdresEdit");
        nr.setText(QString());
        QTest::keyClicks(&nr, QStringLiteral("6"));
        QString asked;
        // join() blocks the GUI thread, so its event loop stands still while these calls run. The
        // setters must therefore queue their work, and Tekst() must answer without the GUI thread;
        // a call that waited for it would hang here for good.
        std::thread([&] {
            d->SetServiceNewXYOffset(1.5);
            d->SetServiceNewXYFlip3D(true);
            d->SetServiceXY3DFreq(321);
            d->SetSerwisNewXYCheckLockLabel(QStringLiteral("lock status: 2"));
            asked = sys->Tekst(QStringLiteral("SerwisXYZOptykaAdresEdit"));
            sys->PutText(QStringLiteral("SerwisXYZOptykaData1Edit"), QStringLiteral("33553"));
            sys->PutText(QStringLiteral("SerwisXYZOptykaData2Edit"), QStringLiteral("33553"));
            sys->PutText(QStringLiteral("SerwisXYZOptykaData3Edit"), QStringLiteral("33553"));
            sys->PutText(QStringLiteral("SerwisXYZOptykaData4Edit"), QStringLiteral("0"));
            sys->PutText(QStringLiteral("SerwisXYZOptykaData5Edit"), QStringLiteral("0"));
            sys->PutText(QStringLiteral("SerwisXYZOptykaData6Edit"), QStringLiteral("0"));
            sys->ObliczOptykaData();
        }).join();
        QCOMPARE(asked, QStringLiteral("6"));
        // The queued changes are carried out only once the event loop runs again, hence the
        // waiting comparisons.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(*s, "SerwisNewXYOffsetOldRealSpinEdit").text(), QStringLiteral("1.500"), kTestWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(child<QCheckBox>(*s, "SerwisNewXYFlip3DCheckBox").isChecked(), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(*s, "SerwisXY3DFreqSpinEdit").text(), QStringLiteral("321"), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*s, "SerwisNewXYCheckLockLabel").text(), QStringLiteral("lock status: 2"), kTestWaitMs);
        // The raw 33553 becomes -1000 only if ObliczOptykaData() is carried out after the six
        // texts, so this also shows that calls from the other thread keep their order.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(*s, "SerwisXYZOptykaData1Edit").text(), QStringLiteral("-1000"), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(*s, "SerwisXYZOptykaData6Edit").text(), QStringLiteral("1000"), kTestWaitMs);
        // The page's controls run their handlers.
        QVERIFY(child<QPushButton>(*s, "CancelEeprom2DButton").isEnabled() == false);
        for (const char* n : {"SerwisXYAutoOnButton", "SerwisXYZAutoOnButton", "ReadEeprom2DButton",
                              "SerwisXYZOptykaKalibracjaUstawButton", "SerwisNewXYUnlockButton"})
            QVERIFY2(child<QPushButton>(*s, n).isEnabled(), n);
        serviceOpticsUnitNumber().store(4);
    }

    // The XY tab's "auto axes" box: ticked, the four series start empty, the
    // decoder is told to add the calibrated points and both axes follow them;
    // cleared, the axes go back to the profiles' 256 samples of 12 bits.
    // "Absolute 3D" ticked takes the interferometer out of the 3D values.
    void xyTabBoxesDriveTheChartAndThe3DSource()
    {
        // The box at the end of this test writes a program-wide flag, so it is registered here
        // before anything can change it.
        testsupport::TGlobalState globals;
        globals.keep(measurement3DWithInterferometer);
        TMainForm form{testsupport::quietHooks()};
        auto* s = form.pageOf<TServicePage>();
        QVERIFY(s);
        std::shared_ptr<IAdcDspDisplay> d = WithServiceDisplays(std::make_shared<IAdcDspDisplay>(), form);
        auto& chart = child<TChart>(*s, "SerwisNewXYChart");
        auto& autoAxes = child<QCheckBox>(*s, "CheckBox2");
        // Counts the points of each series in chart order. The cast holds because this chart is
        // given line series only.
        const auto counts = [&chart] {
            std::vector<int> n;
            for (TChartSeries* x : chart.seriesList())
                n.push_back(static_cast<TLineSeries*>(x)->count());
            return n;
        };
        // Both axes have to be fixed, not merely happen to show these limits.
        const auto profileAxes = [&chart] {
            return !chart.bottomAxis()->automatic() && !chart.leftAxis()->automatic() &&
                   chart.bottomAxis()->minimum() == 0 && chart.bottomAxis()->maximum() == 255 &&
                   chart.leftAxis()->minimum() == 0 && chart.leftAxis()->maximum() == 4096;
        };
        QVERIFY(profileAxes());
        QVERIFY(!d->viewState().serviceNewXYChartRecording);
        s->optics().AddServiceNewXYPoint(0, 0, 100);
        s->optics().AddServiceNewXYPoint(2, 0, 200);
        QTRY_COMPARE_WITH_TIMEOUT(counts(), (std::vector<int>{1, 0, 1, 0}), kTestWaitMs);

        autoAxes.click();
        QVERIFY(autoAxes.isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(counts(), (std::vector<int>{0, 0, 0, 0}), kTestWaitMs);
        QVERIFY(chart.bottomAxis()->automatic());
        QVERIFY(chart.leftAxis()->automatic());
        // The decoder looks at this flag from the link's side, so the box has to reach the
        // display's view state and not just the chart.
        QVERIFY(d->viewState().serviceNewXYChartRecording);
        // The decoder's points, one x step each, from another thread.
        std::thread([&d] {
            d->AddServiceNewXYCalibratedPoint(1, 2, 3, 4);
            d->AddServiceNewXYCalibratedPoint(5, 6, 7, 8.5);
        }).join();
        // Each call adds one point to each of the four series, with x counting the calls from 0.
        // The fourth value of the second call is therefore the point (1, 8.5) in series 3.
        QTRY_COMPARE_WITH_TIMEOUT(counts(), (std::vector<int>{2, 2, 2, 2}), kTestWaitMs);
        auto* last = static_cast<TLineSeries*>(chart.seriesList().at(3));
        QCOMPARE(last->points().back(), QPointF(1, 8.5));
        // The upper bounds matter as much as the lower ones: they show that the axes really left
        // 4096 and 255 and closed in on the new points.
        QVERIFY(chart.leftAxis()->maximum() >= 8.5 && chart.leftAxis()->maximum() < 4096);
        QVERIFY(chart.bottomAxis()->maximum() >= 1 && chart.bottomAxis()->maximum() < 255);

        autoAxes.click();
        QVERIFY(!autoAxes.isChecked());
        QVERIFY(profileAxes());
        QVERIFY(!d->viewState().serviceNewXYChartRecording);
        QCOMPARE(counts(), (std::vector<int>{2, 2, 2, 2}));  // clearing the box keeps the points

        auto& absolute = child<QCheckBox>(*s, "Absolute3DCheckBox");
        // The box works the other way round from the flag: ticked means false. The flag is set
        // first so that the first click has something to change.
        measurement3DWithInterferometer.store(true);
        absolute.click();
        QVERIFY(!measurement3DWithInterferometer.load());
        absolute.click();
        QVERIFY(measurement3DWithInterferometer.load());
    }

    // The running program's wiring makes the image, the DSP decoder feeds it
    // and the wiring takes it back.
    void programInstallsTheImageTheDecoderFeeds()
    {
        // Declared first, so the link context is there before the wiring is installed and goes
        // away after everything that uses it.
        TLinkContextScope link;
        TScriptedMessenger msg;
        setMessenger(&msg);
        QTemporaryDir dir;
        {
            TMainForm form(testsupport::quietHooks());
            InstallProgramLinks(form);
            // This copy keeps the image alive past the uninstalling, so the pointer comparison at
            // the end cannot be fooled by a new object at the same address.
            const std::shared_ptr<TEeprom2D> e = Eeprom2D();
            QVERIFY(e);
            // Compared as the interface pointer, because a base class may lie at another address
            // than the whole object.
            QCOMPARE(adcDspLinks().eeprom2D().get(), static_cast<IEeprom2D*>(e.get()));
            QVERIFY(WysylanieRamkaOn());
            const QString path = dir.filePath(QStringLiteral("prog.dat2D"));
            QVERIFY(e->GetEeprom(path));
            // Asking for the image only enters the request in the send table; no head is needed
            // for the test to go on.
            QCOMPARE(StanRamki(TargetDSP, 171), TSendTable::TFrameState::Pending);
            // The head's answers as the reader hands them to the decoder.
            auto answer = [](int id, std::array<std::uint8_t, 8> v) {
                std::array<std::uint8_t, 16> d{};
                d[0] = 0xAA;
                d[1] = TargetDSP;
                d[2] = 168;
                d[3] = std::uint8_t(id >> 8);
                d[4] = std::uint8_t(id);
                std::copy(v.begin(), v.end(), d.begin() + 5);
                TDspDecoder().Decode(d.data());
            };
            answer(0xFFFF, {10, 0, 0, 0, 0, 0, 0, 0});
            // In order; the identifiers (here byte addresses) are not block numbers.
            answer(0, {1, 2, 3, 4, 5, 6, 7, 8});
            // Identifier 8 is where these bytes belong in the image. Only two of them are needed
            // to reach the size of 10, so the six zeros are dropped, and this block is the one
            // that finishes and saves the file.
            answer(8, {9, 10, 0, 0, 0, 0, 0, 0});
            // Reached inside the decoder's call, with no timer or event loop involved.
            QCOMPARE(e->status().state, TEepromState::Saved);
            QCOMPARE(e->image(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Eight bytes a line: the last group filled up, the size cuts it.
            QCOMPARE(f.readAll(), QByteArray("10\r\n01,02,03,04,05,06,07,08\r\n09,0A,FF,FF,FF,FF,FF,FF\r\n"));
            // Sending stops before the links are taken down, so nothing is sent through a wiring
            // that is already gone.
            WysylanieRamkaOff();
            UninstallProgramLinks();
            QVERIFY(!Eeprom2D());
            QVERIFY(adcDspLinks().eeprom2D().get() != static_cast<IEeprom2D*>(e.get()));
        }
        setMessenger(nullptr);
    }
};

// The forms are widgets, so the generated main() has to create a QApplication. The moc file is
// included below the class because Q_OBJECT stands in a source file, not in a header.
QTEST_MAIN(TestServiceOptics)
#include "test_serviceoptics.moc"

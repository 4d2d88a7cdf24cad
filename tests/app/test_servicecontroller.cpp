// The service page's controller over a quiet main window: the frames each
// command sends (recorded at the page's send hook and, byte for byte,
// through a send table), leaving the service mode, the timers, the
// converter, the lists and their caps, and the recordings' files.

#include "app/dialogs/straightnessparameters.h"
#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/service/servicecontroller.h"
#include "app/pages/service/servicepage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "link/decoder_adcdsp.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/refusingfolder.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

using namespace zyl;

namespace {

using Frame = std::tuple<int, int, int, int>;
using E = TServiceEdit;
using K = TServiceCheck;
using C = TServiceCommand;
// Command 100 puts the head into a state, here 5; the "state 2" row below sends the same command
// with 2. The expected lists of the parameter writes begin with this frame, and commandFrames
// compares against it to decide whether the 50 ms pause must have happened.
const Frame kProgramming{TargetADC, 100, 5, 0};

// A controller beside a quiet main window, every frame and every pause
// recorded. Pauses run at once unless `holdSteps` keeps them.
struct TFixture {
    // Declared first and so destroyed last: the controller is built on a reference to this form
    // and must never outlive it.
    TMainForm form{testsupport::quietHooks()};
    testsupport::TGlobalState globals;
    QTemporaryDir dir;
    std::vector<Frame> frames;
    std::vector<int> pauses;
    // Steps kept here belong to the test. It runs them by hand, in the order they were deferred,
    // which stands in for the time passing.
    std::vector<std::function<void()>> held;
    bool holdSteps = false;
    std::vector<int> started;
    QString chosen;  // what the save dialog answers
    std::vector<TFileRequest> requests;
    QStringList opened;  // folders handed to the file manager
    bool folderOpens = true;  // whether the file manager takes them
    // Built in the constructor body, once the hooks are filled in. The hooks capture this fixture
    // by address, so a fixture must stay where it was made and not be copied or moved.
    std::unique_ptr<TServiceController> c;

    TFixture()
    {
        // Settings and flags that live outside the fixture are registered before a controller
        // exists that could change them.
        globals.keep(ProgramSettings());
        globals.keep(SniffMonitor);
        globals.keep(SniffZapis);
        globals.keep(Nagrywaj);
        TServicePageHooks h;
        // Reports success, so the controller goes on as if the frame had left. A test that needs a
        // dead link replaces this hook through hooks().
        h.sendFrame = [this](int a, int b, int d1, int d2) {
            frames.emplace_back(a, b, d1, d2);
            return true;
        };
        // The pause is noted in both modes. Without holdSteps the step runs inside this call, so a
        // command and its delayed frames are finished when command() returns.
        h.defer = [this](int ms, std::function<void()> step) {
            pauses.push_back(ms);
            if (holdSteps)
                held.push_back(std::move(step));
            else
                step();
        };
        // An empty answer is a cancelled dialog. The request is kept either way, so a test can
        // check the folder, name and filters that were offered.
        h.chooseSavePath = [this](const TFileRequest& z) {
            requests.push_back(z);
            return chosen;
        };
        h.startPage = [this](int p) { started.push_back(p); };
        h.meteoOn = [] { return true; };
        h.meteoOff = [] { return true; };
        h.usbLibraryVersion = [] { return 3021; };
        // The folder is recorded even when the hook reports failure, so a refused attempt still
        // counts in `opened`.
        h.openFolder = [this](const QString& folder) {
            opened.push_back(folder);
            return folderOpens;
        };
        // Only a path inside the temporary folder; the folder itself is not made here.
        // choosersOpenInTheServiceFolder relies on it not existing at the start.
        h.serviceFolder = dir.filePath(QStringLiteral("service"));
        c = std::make_unique<TServiceController>(form, h);
    }
    ~TFixture()
    {
        // The controller goes first, while the members its hooks write to are still alive. The
        // three streams are reached through free functions and are not part of the fixture, so one
        // left open by a failed check would still be open in the next test.
        c.reset();
        sniffSentStream().close();
        sniffReceivedStream().close();
        signalCircleStream().close();
    }
    // Acts as the operator finishing an edit. For most fields this only stores a value for a later
    // button, but the AQB field sends a frame at once.
    void set(E e, double v) { c->editChanged(e, v); }
};

// The 8 bytes as the send table writes them.
std::vector<std::uint8_t> onTheLine(const Frame& f)
{
    // A table of its own for each call, so no other frame can be queued ahead of the one being
    // looked at.
    TSendTable table;
    TFakeClock clock;
    std::vector<std::uint8_t> out;
    // A frame the table refuses gives an empty result, which the caller sees as a wrong length.
    if (!table.TryQueue(std::get<0>(f), std::get<1>(f), std::get<2>(f), std::get<3>(f)))
        return out;
    // The bytes are copied inside the callback, as the pointer belongs to the table. assign()
    // replaces earlier content, so the last write of the pass is what is returned.
    table.ServicePass(clock, [&out](const std::uint8_t* d, int n) {
        out.assign(d, d + n);
        return true;
    });
    return out;
}

// A file that is missing and one that is empty both give an empty array. A test that must tell
// them apart has to check for the file as well.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

using FrameList = std::vector<Frame>;
using Setup = std::function<void(TFixture&)>;
// The columns below spell out std::vector<Frame> and std::function<void(TFixture&)>. The aliases
// name the same types, so these two registrations are what lets addColumn and QFETCH carry them.
Q_DECLARE_METATYPE(FrameList)
Q_DECLARE_METATYPE(Setup)

class TestServiceController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Moves the standard locations to Qt's test folders before any controller asks for one, so the
    // tests do not touch the user's own configuration.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ------------------------------------------------ head commands

    void commandFrames_data()
    {
        // Each row gives the edits to make, the button to press and the exact frames in order. A
        // row with F() as its setup presses the button on an untouched page.
        QTest::addColumn<std::function<void(TFixture&)>>("setup");
        QTest::addColumn<int>("command");
        QTest::addColumn<std::vector<Frame>>("expected");
        using F = std::function<void(TFixture&)>;
        // Hold time and fork share the second data word, the time in the high byte: 3 * 256 + 20 =
        // 788. The level travels alone in the first word.
        QTest::newRow("stabilisation 1000, 3 s, fork 20")
            << F([](TFixture& t) {
                   t.set(E::SerwisADCPoziomRealSpinEdit, 1000);
                   t.set(E::SerwisADCCzasTrzymaniaRealSpinEdit, 3);
                   t.set(E::SerwisADCWidlyRealSpinEdit, 20);
               })
            << int(C::SerwisADCParametryStabilizacjiButton)
            << std::vector<Frame>{kProgramming, {TargetADC, 9, 1000, 788}};
        // The coefficient goes out as its distance from 1 in hundredths: (0.7 - 1) * 100 = -30,
        // which as a 16-bit word is 65536 - 30 = 65506.
        QTest::newRow("PBS 0.7 as a signed word")
            << F([](TFixture& t) { t.set(E::SerwisADCPBSCoeffOldRealSpinEdit, 0.7); })
            << int(C::SerwisADCPBSCoeffWriteButton) << std::vector<Frame>{kProgramming, {TargetADC, 73, 65506, 0}};
        // The same rule above 1: (1.5 - 1) * 100 = 50, with no sign to wrap.
        QTest::newRow("PBS 1.5") << F([](TFixture& t) { t.set(E::SerwisADCPBSCoeffOldRealSpinEdit, 1.5); })
                                 << int(C::SerwisADCPBSCoeffWriteButton)
                                 << std::vector<Frame>{kProgramming, {TargetADC, 73, 50, 0}};
        // A serial too large for one word is split, high word first: 123456 = 1 * 65536 + 57920.
        // No programming state comes before it, but a second frame, 81, follows.
        QTest::newRow("system serial 123456")
            << F([](TFixture& t) { t.set(E::SerwisWersjaSNSystemRealSpinEdit, 123456); })
            << int(C::SerwisWersjaSNSystemZapiszButton)
            << std::vector<Frame>{{TargetSYS, 57, 1, 57920}, {TargetSYS, 81, 0, 0}};
        // Split the same way, 70000 = 1 * 65536 + 4464, but sent to the ADC target and with no
        // frame after it.
        QTest::newRow("head serial 70000")
            << F([](TFixture& t) { t.set(E::SerwisWersjaSNADCRealSpinEdit, 70000); })
            << int(C::SerwisWersjaSNADCZapiszButton) << std::vector<Frame>{{TargetADC, 45, 1, 4464}};
        // The phase is sent in tenths, so 2.5 becomes 25. The ticked flag travels in a frame of
        // its own, command 65, and command 69 follows with 0.
        QTest::newRow("phase 2.5 with the AD5620 flag")
            << F([](TFixture& t) {
                   t.set(E::SerwisZYLFazaRealSpinEdit, 2.5);
                   t.c->checkClicked(K::FlagaAD5620CheckBox, true);
               })
            << int(C::SerwisZYLZapisFazaButton)
            << std::vector<Frame>{kProgramming, {TargetSYS, 182, 25, 0}, {TargetADC, 65, 1, 0}, {TargetADC, 69, 0, 0}};
        // Negative tenths wrap to a 16-bit word: -15 becomes 65536 - 15 = 65521. With the flag box
        // untouched, command 65 carries 0.
        QTest::newRow("phase -1.5") << F([](TFixture& t) { t.set(E::SerwisZYLFazaRealSpinEdit, -1.5); })
                                    << int(C::SerwisZYLZapisFazaButton)
                                    << std::vector<Frame>{kProgramming, {TargetSYS, 182, 65521, 0},
                                                          {TargetADC, 65, 0, 0}, {TargetADC, 69, 0, 0}};
        // 0.7 has no exact binary form, so a conversion that cut off the fraction could end at 6
        // if the product fell just short. The row pins the result to 7.
        QTest::newRow("phase 0.7 is 7 tenths") << F([](TFixture& t) { t.set(E::SerwisZYLFazaRealSpinEdit, 0.7); })
                                               << int(C::SerwisZYLZapisFazaButton)
                                               << std::vector<Frame>{kProgramming, {TargetSYS, 182, 7, 0},
                                                                     {TargetADC, 65, 0, 0}, {TargetADC, 69, 0, 0}};
        // Both words round to the nearest whole number, one upwards and one downwards: 1200.6
        // gives 1201 and 800.4 gives 800.
        QTest::newRow("register write rounds")
            << F([](TFixture& t) {
                   t.set(E::SerwisADCRejestrLaserRealSpinEdit, 1200.6);
                   t.set(E::SerwisADCRejestrObudowaRealSpinEdit, 800.4);
               })
            << int(C::SerwisADCRejestrWpiszButton) << std::vector<Frame>{kProgramming, {TargetADC, 2, 1201, 800}};
        // Laid out like the register write, but under command 3 instead of 2; the number alone
        // tells the two apart on the line.
        QTest::newRow("eeprom write") << F([](TFixture& t) {
            t.set(E::SerwisADCEpromLaserRealSpinEdit, 5);
            t.set(E::SerwisADCEpromObudowaRealSpinEdit, 6);
        }) << int(C::SerwisADCEpromWpiszButton) << std::vector<Frame>{kProgramming, {TargetADC, 3, 5, 6}};
        QTest::newRow("PID write") << F([](TFixture& t) {
            t.set(E::SerwisLaserPRealSpinEdit, 12);
            t.set(E::SerwisLaserDRealSpinEdit, 34);
        }) << int(C::SerwisZapisParametryPIDButton) << std::vector<Frame>{kProgramming, {TargetSYS, 161, 12, 34}};
        // Unlike the register and ALR writes this one drops the fraction, so 12.9 gives 12 and not
        // 13. The value sits in the second word, with a 1 in the first.
        QTest::newRow("beam MIN truncates") << F([](TFixture& t) { t.set(E::SerwisBeamStrengthMinRealSpinEdit, 12.9); })
                                            << int(C::SerwisBeamStrengthMinSetButton)
                                            << std::vector<Frame>{kProgramming, {TargetADC, 120, 1, 12}};
        // Each channel is rounded on its own: 300.6 gives 301 and 12.4 gives 12.
        QTest::newRow("ALR write rounds") << F([](TFixture& t) {
            t.set(E::ALRCh1RealSpinEdit, 300.6);
            t.set(E::ALRCh2RealSpinEdit, 12.4);
        }) << int(C::ALRWriteButton) << std::vector<Frame>{kProgramming, {TargetSYS, 165, 301, 12}};
        // Goes out under the same command number, 165, as the ALR write, with the two ASR channels
        // as its data.
        QTest::newRow("ASR write") << F([](TFixture& t) {
            t.set(E::ASRCh1RealSpinEdit, 7);
            t.set(E::ASRCh2RealSpinEdit, 8);
        }) << int(C::ASRWriteButton) << std::vector<Frame>{kProgramming, {TargetSYS, 165, 7, 8}};
        // Reads change nothing in the head, so they go out without the programming state. The
        // value, the AD5620 flag and the third item written by the phase button each have a
        // request of their own.
        QTest::newRow("phase read") << F() << int(C::SerwisZYLOdczytFazaButton)
                                    << std::vector<Frame>{{TargetSYS, 181, 0, 0}, {TargetADC, 64, 0, 0}, {TargetADC, 68, 0, 0}};
        // Two requests for one button. The status line in readsSayWhetherTheHeadAnswered names the
        // second of them, 169.
        QTest::newRow("statistics") << F() << int(C::SerwisOdczytStatystykiButton)
                                    << std::vector<Frame>{{TargetSYS, 170, 0, 0}, {TargetSYS, 169, 0, 0}};
        QTest::newRow("laser reset") << F() << int(C::ZYLResetLaserButton) << std::vector<Frame>{{TargetDSP, 43, 1, 1}};
        // One button asks three targets in a fixed order; the comparison fails if a request is
        // missing, added or moved.
        QTest::newRow("versions and numbers")
            << F() << int(C::SerwisWersjaReadButton)
            << std::vector<Frame>{{TargetSYS, 56, 0, 0}, {TargetSYS, 83, 0, 0}, {TargetSYS, 103, 0, 0},
                                  {TargetADC, 44, 0, 0}, {TargetADC, 46, 0, 0}, {TargetDSP, 3, 0, 0},
                                  {TargetSYS, 79, 0, 0}};
        // The empty list is a real expectation: without a chosen state the button must stay silent
        // rather than send some default state.
        QTest::newRow("no state chosen sends nothing") << F() << int(C::SerwisADCUstawStanButton) << std::vector<Frame>{};
        // The chosen number goes straight into the first data word. This command is itself the
        // change of state, so no programming frame comes before it.
        QTest::newRow("state 2") << F([](TFixture& t) { t.c->stateChosen(2); }) << int(C::SerwisADCUstawStanButton)
                                 << std::vector<Frame>{{TargetADC, 100, 2, 0}};
        // Command and data leave as typed, with no programming state ahead of them. 258 does not
        // fit in a byte, which shows that the fields carry whole words.
        QTest::newRow("frame sender, DSP")
            << F([](TFixture& t) {
                   t.c->checkClicked(K::SerwisRamkaDSPRadioButton, true);
                   t.set(E::SerwisRamkaKomendaRealSpinEdit, 3);
                   t.set(E::SerwisRamkaDane1RealSpinEdit, 258);
                   t.set(E::SerwisRamkaDane2RealSpinEdit, 7);
               })
            << int(C::SerwisRamkaWyslijButton) << std::vector<Frame>{{TargetDSP, 3, 258, 7}};
        // Data fields that were never edited count as 0.
        QTest::newRow("frame sender, SYS") << F([](TFixture& t) {
            t.c->checkClicked(K::SerwisRamkaSYSRadioButton, true);
            t.set(E::SerwisRamkaKomendaRealSpinEdit, 60);
        }) << int(C::SerwisRamkaWyslijButton) << std::vector<Frame>{{TargetSYS, 60, 0, 0}};
        QTest::newRow("meteo on") << F() << int(C::SerwisMeteoOnButton)
                                  << std::vector<Frame>{{TargetSYS, 121, 0, 0}, {TargetSYS, 70, 0, 0}};
        QTest::newRow("xyz off") << F() << int(C::SerwisXYZOffButton) << std::vector<Frame>{{TargetSYS, 94, 0, 0}};
    }

    void commandFrames()
    {
        QFETCH(std::function<void(TFixture&)>, setup);
        QFETCH(int, command);
        QFETCH(std::vector<Frame>, expected);
        TFixture t;
        // Calling an empty std::function throws, so the rows with F() have to be skipped here.
        if (setup)
            setup(t);
        // An edit may send a frame by itself, so whatever the setup caused is dropped and the
        // comparison covers the command alone.
        t.frames.clear();
        t.c->command(TServiceCommand(command));
        QCOMPARE(t.frames, expected);
        // Every write waits 50 ms after the programming state, never blocking.
        if (!expected.empty() && expected.front() == kProgramming)
            QVERIFY(std::find(t.pauses.begin(), t.pauses.end(), 50) != t.pauses.end());
    }

    void writeWaitsForTheProgrammingState()
    {
        TFixture t;
        // With steps held, the moment between the two frames can be looked at; in the default mode
        // both would already be recorded when command() returns.
        t.holdSteps = true;
        t.set(E::SerwisLaserPRealSpinEdit, 1);
        t.c->command(C::SerwisZapisParametryPIDButton);
        // Only the programming state has left so far. If the write were here too, the head would
        // get it without the pause in between.
        QCOMPARE(t.frames, (std::vector<Frame>{kProgramming}));
        QCOMPARE(t.pauses, (std::vector<int>{50}));
        // Stands for the 50 ms running out. The write then goes out with P = 1, and with 0 for the
        // D field that was never edited.
        t.held.front()();
        QCOMPARE(t.frames, (std::vector<Frame>{kProgramming, {TargetSYS, 161, 1, 0}}));
    }

    // A read the simulator never answers says so once its time is out; an
    // answer in time, a late one and a repeated one each end it once; a
    // read that cannot go out says there is no link.
    void readsSayWhetherTheHeadAnswered()
    {
        // The expected texts come through the same lookup, with the same keys and fallbacks, so
        // the test holds whichever language texts are loaded.
        const QString czeka = WyswietlString(QStringLiteral("SerwisCzekaNaOdpowiedz"),
                                             QStringLiteral("Request %1 sent; waiting for the head's answer..."));
        const QString brak = WyswietlString(QStringLiteral("SerwisBrakOdpowiedzi"),
                                            QStringLiteral("The head did not answer request %1 within %2 s."));
        const QString jest = WyswietlString(QStringLiteral("SerwisOdpowiedzOtrzymana"), QStringLiteral("The head answered."));
        // One read button: the button, the kind of answer it waits for, the request number shown
        // to the operator, and a call that delivers such an answer to the controller.
        struct Odczyt {
            C przycisk;
            TServiceController::TAnswer a;
            int rozkaz;
            std::function<void(TServiceController&)> odpowiedz;
        };
        // Two buttons wait for the same kind, ZYLBeam, and the same request 164. The wait belongs
        // to the kind of answer, not to the button.
        const Odczyt odczyty[] = {
            {C::SerwisOdczytParametryPIDButton, TServiceController::TAnswer::PID, 161,
             [](TServiceController& c) { c.WyswietlUstawieniaPID(3, 4); }},
            {C::SerwisZYLReadButton, TServiceController::TAnswer::ZYLBeam, 164,
             [](TServiceController& c) { c.WyswietlUstawieniaZYLWiazka(1, 2, 3, 4); }},
            {C::ALRASRReadButton, TServiceController::TAnswer::ZYLBeam, 164,
             [](TServiceController& c) { c.WyswietlUstawieniaZYLWiazka(1, 2, 3, 4); }},
            {C::SerwisOdczytStatystykiButton, TServiceController::TAnswer::Statistics, 169,
             [](TServiceController& c) { c.WyswietlCzasPracySystemu(120); }},
            {C::SerwisZYLOdczytFazaButton, TServiceController::TAnswer::Phase, 181,
             [](TServiceController& c) { c.WyswietlFazaZYL(5); }},
        };
        for (const Odczyt& o : odczyty) {
            // The status line writes a request as target/command. 176 is the byte TargetSYS has on
            // the line, and all five reads here go there.
            const QString zadanie = QStringLiteral("176/%1").arg(o.rozkaz);
            TFixture t;
            // The time-out is a deferred step too. If steps ran at once, each read would have
            // given up before command() returned and awaitsAnswer could never be seen true.
            t.holdSteps = true;
            QSignalSpy status(t.c.get(), &TServiceController::statusShown);
            // Lost: the time runs out.
            t.c->command(o.przycisk);
            QVERIFY(t.c->awaitsAnswer(o.a));
            QCOMPARE(status.last().at(0).toString(), czeka.arg(zadanie));
            QVERIFY(std::find(t.pauses.begin(), t.pauses.end(), TServiceController::kAnswerMs) != t.pauses.end());
            // A read defers one step, its time-out; the phase read defers one more. The exact
            // count shows that no second time-out was set up.
            QCOMPARE(t.held.size(), std::size_t(1 + (o.przycisk == C::SerwisZYLOdczytFazaButton ? 1 : 0)));
            // Runs the deferred steps with no answer delivered, which is how a lost answer looks
            // to the controller.
            for (auto& krok : t.held)
                krok();
            t.held.clear();
            QVERIFY(!t.c->awaitsAnswer(o.a));
            QCOMPARE(status.last().at(0).toString(), brak.arg(zadanie, QStringLiteral("1.5")));
            // Late: the answer after the time still says it came; repeated: once.
            o.odpowiedz(*t.c);
            // The wait is already over, yet the late answer still replaces the message that the
            // head had not answered.
            QCOMPARE(status.last().at(0).toString(), jest);
            // Counting the signals is what shows the silence: the text would look the same if the
            // message were sent a second time.
            const int n = status.count();
            o.odpowiedz(*t.c);
            QCOMPARE(status.count(), n);
            // In time: answered, and the expired wait says nothing later.
            t.c->command(o.przycisk);
            o.odpowiedz(*t.c);
            QCOMPARE(status.last().at(0).toString(), jest);
            // The time-out step is still pending after the answer and runs now. It must find the
            // wait over and leave the status alone, or a good answer would be followed by a false
            // alarm.
            for (auto& krok : t.held)
                krok();
            QCOMPARE(status.last().at(0).toString(), jest);
        }
        // No link: nothing waits.
        TFixture t;
        t.holdSteps = true;
        QSignalSpy status(t.c.get(), &TServiceController::statusShown);
        // hooks() gives access to the hooks in use, so the replacement works on a controller that
        // is already built.
        t.c->hooks().sendFrame = [](int, int, int, int) { return false; };
        t.c->command(C::SerwisOdczytParametryPIDButton);
        QVERIFY(!t.c->awaitsAnswer(TServiceController::TAnswer::PID));
        QCOMPARE(status.last().at(0).toString(), WyswietlString(QStringLiteral("InfoBrakInterf"), QStringLiteral("No connection with the laser head")));
        // No time-out may be left behind when nothing was sent, or a second message would follow
        // the one about the missing connection.
        QVERIFY(t.held.empty());
    }

    void framesByteForByte()
    {
        // Each frame is 0xAA, the target (173 for ADC, 176 for SYS), the command, then the two
        // data words with the high byte first: 1000 = 0x03E8 gives 03 E8, and 788 = 0x0314 gives
        // 03 14. The wrapped negatives appear as FF E2 for -30 and FF F1 for -15.
        const std::vector<std::pair<Frame, std::vector<std::uint8_t>>> cases{
            {kProgramming, {0xAA, 173, 100, 0x00, 0x05, 0x00, 0x00}},
            {{TargetADC, 9, 1000, 788}, {0xAA, 173, 9, 0x03, 0xE8, 0x03, 0x14}},
            {{TargetADC, 73, 65506, 0}, {0xAA, 173, 73, 0xFF, 0xE2, 0x00, 0x00}},
            {{TargetSYS, 57, 1, 57920}, {0xAA, 176, 57, 0x00, 0x01, 0xE2, 0x40}},
            {{TargetSYS, 182, 65521, 0}, {0xAA, 176, 182, 0xFF, 0xF1, 0x00, 0x00}},
        };
        for (const auto& [f, bytes] : cases) {
            const std::vector<std::uint8_t> line = onTheLine(f);
            // Has to come before the slice: a refused frame gives an empty vector, and begin() + 7
            // would then point outside it. A failed QCOMPARE returns from the test.
            QCOMPARE(line.size(), std::size_t(8));
            // Covers the first seven bytes. Of the eighth only its presence is checked, by the
            // length above.
            QCOMPARE(std::vector<std::uint8_t>(line.begin(), line.begin() + 7), bytes);
        }
    }

    void aqbAndRefreshStep()
    {
        TFixture t;
        // This value must come back in the first data word, which shows that the frame repeats the
        // stored AQB state and changes only the signal.
        headState().OutputStdAQB.store(1234);
        t.set(E::AQBSignalSpinEdit, 2500.7);
        // The edit alone sends the frame; no button is pressed and no programming state goes
        // ahead. The fraction is cut, so 2500.7 gives 2500.
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 162, 1234, 2500}}));
        // Slider positions index a table, not a formula: the first five steps are 5 apart, but the
        // last jumps from 30 to 40.
        const int steps[] = {10, 15, 20, 25, 30, 40};
        for (int pos = 0; pos <= 5; ++pos) {
            t.c->sliderMoved(TServiceSlider::SerwisZYLOdswiezTrackBar, pos);
            QCOMPARE(headState().ZYLOdzwiezWykresStep.load(), steps[pos]);
        }
    }

    void ignoreLevelAndSignalFlags()
    {
        TFixture t;
        t.c->checkClicked(K::SerwisUstawieniaIgnorujPoziomCheckBox, true);
        t.c->checkClicked(K::SerwisPierwszePrzerwanieWiazkiCheckBox, true);
        // The flags are read from outside the controller. The third one was never ticked and
        // guards against a box setting its neighbour's flag.
        QVERIFY(serviceSignalFlags().ignoreLevel.load());
        QVERIFY(serviceSignalFlags().firstBeamBreak.load());
        QVERIFY(!serviceSignalFlags().ignoreExcessiveSpeed.load());
        t.c->checkClicked(K::SerwisUstawieniaIgnorujPoziomCheckBox, false);
        QVERIFY(!serviceSignalFlags().ignoreLevel.load());
        // Three clicks gave two frames, so one of them changes a flag without telling the head.
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 59, 0, 0}, {TargetSYS, 58, 0, 0}}));
        // The flags are shared by the whole program and are not among the values the fixture
        // keeps, so the test turns this one off again.
        t.c->checkClicked(K::SerwisPierwszePrzerwanieWiazkiCheckBox, false);
    }

    void indicatorRangeBarsCannotCross()
    {
        TFixture t;
        // These limits are not in the fixture's own list, so a test that moves the bars has to
        // register them before the first move.
        t.globals.keep(Zakres_Wskaznik_Max);
        t.globals.keep(Zakres_Wskaznik_Min);
        // Moving the upper bar also sets the highest position of the lower bar, so that each bar's
        // range ends where the other one stands.
        t.c->sliderMoved(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar, 200);
        QCOMPARE(Zakres_Wskaznik_Max.load(), 200);
        QCOMPARE(t.c->maximum(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar), 200);
        QCOMPARE(t.c->text(TServiceLabel::SerwisUstawieniaWskaznikMaxValueLabel), QStringLiteral("200"));
        // 250 lies above the upper limit of 200, so it is cut to 200 and stored as that. The lower
        // end of the upper bar follows to the same value.
        t.c->sliderMoved(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar, 250);
        QCOMPARE(Zakres_Wskaznik_Min.load(), 200);
        QCOMPARE(t.c->minimum(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar), 200);
    }

    // "dynamic 3d": ticked, a straightness point takes no stop time, no 3D
    // averaging and no statistics, and the parameters dialog opened after it
    // lets the time go down to 0; unticked, the settings stay as they are and
    // the dialog's time starts at 1 s again.
    void dynamic3DBoxPreparesTheStraightnessRun()
    {
        TFixture t;
        t.globals.keep(ProstoliniowoscCzasUsredeniania3D);
        t.globals.keep(ProstoliniowoscDynamiczne3D);
        // The three starting values (5.0, 0 and 3) all differ from what ticking the box has to
        // write (0.0, 2 and 0), so none of the checks can pass by chance.
        ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit = 5.0;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;
        ProstoliniowoscCzasUsredeniania3D = 3;
        // Makes a new dialog on each call, because the limit under test is the one a dialog has
        // when it is opened. If the control is not found the result is -1, which matches no
        // expected limit and so fails the check instead of using a null pointer.
        auto minimumCzasu = [&t] {
            TStraightnessParametersForm d(t.form);
            auto* czas = d.findChild<TOldRealSpinEdit*>(QStringLiteral("TimeIntervalOldRealSpinEdit"));
            return czas ? czas->MinValue() : -1.0;
        };
        QCOMPARE(minimumCzasu(), 1.0);
        t.c->checkClicked(K::CheckBox1, true);
        QVERIFY(ProstoliniowoscDynamiczne3D.load());
        QCOMPARE(ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit, 0.0);
        QCOMPARE(ProstoliniowoscCzasUsredeniania3D, 0);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 2);
        QCOMPARE(minimumCzasu(), 0.0);
        // Neither the 0 that the tick wrote nor the 5.0 from before it. After unticking, a 4.0
        // shows that the box neither restores nor clears the time.
        ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit = 4.0;
        t.c->checkClicked(K::CheckBox1, false);
        QVERIFY(!ProstoliniowoscDynamiczne3D.load());
        QCOMPARE(ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit, 4.0);
        QCOMPARE(minimumCzasu(), 1.0);
    }

    // ------------------------------------------------ entering and leaving

    void backReturnsToThePageEnteredFrom_data()
    {
        // The first five pages are returned to as they are. The last three are not taken up again
        // from service, and the way back from them ends at the menu.
        QTest::addColumn<TPage::Id>("from");
        QTest::addColumn<TPage::Id>("back");
        QTest::newRow("positioning") << TPage::Positioning << TPage::Positioning;
        QTest::newRow("linear") << TPage::Linear << TPage::Linear;
        QTest::newRow("report") << TPage::PositioningReport << TPage::PositioningReport;
        QTest::newRow("dynamic") << TPage::Dynamic << TPage::Dynamic;
        QTest::newRow("menu") << TPage::Menu << TPage::Menu;
        QTest::newRow("squareness by diagonals") << TPage::SquarenessDiagonal << TPage::Menu;
        QTest::newRow("straightness analysis") << TPage::StraightnessAnalysis << TPage::Menu;
        QTest::newRow("intro") << TPage::Intro << TPage::Menu;
    }
    void backReturnsToThePageEnteredFrom()
    {
        QFETCH(TPage::Id, from);
        QFETCH(TPage::Id, back);
        TFixture t;
        // The page change and the entry go through the form, which remembers where the operator
        // came from; the controller under test reads that when it leaves.
        t.form.ChangeMeasurementPage(from);
        t.form.WejdzTrybSerwisowy();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Service);
        // A second entry keeps the page of the first.
        t.form.WejdzTrybSerwisowy();
        QCOMPARE(t.form.Panel_Przed_Serwis, from);
        // Leaving goes through the startPage hook, which only records here. The form itself stays
        // on the service page, so the check looks at `started` and not at the active page.
        t.c->command(C::SerwisWrocButton);
        QCOMPARE(t.started, std::vector<int>{back});
    }

    void backRestartsThePositioningPage()
    {
        // No fixture here: the form's own service page and its real hooks are used, so leaving
        // really changes the page. Declared before the form, the saved state outlives it.
        testsupport::TGlobalState g;
        TMainForm form{testsupport::quietHooks()};
        form.ChangeMeasurementPage(TPage::Positioning);
        form.WejdzTrybSerwisowy();
        auto* s = form.pageOf<TServicePage>();
        QVERIFY(s);
        s->controller().SerwisWrocButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        // A second round on the same form shows that the remembered page is replaced on each new
        // entry and does not stick at Positioning.
        form.ChangeMeasurementPage(TPage::SquarenessDiagonal);
        form.WejdzTrybSerwisowy();
        s->controller().SerwisWrocButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
    }

    // "Program:" names the program folder and "data dir" opens it; the
    // folder settled after the page was made is the one shown with it.
    void programFolderNamedAndOpened()
    {
        TFixture t;
        t.globals.keep(Katalog_Glowny);
        // Set after the controller was made, so the label can show it only if the text is built
        // again when the page comes on screen. The closing slash is part of the value and must
        // survive in both the label and the opened path.
        Katalog_Glowny = t.dir.filePath(QStringLiteral("ZYL Software")) + QLatin1Char('/');
        t.c->pageShownChanged(true);
        const QString shown = t.c->text(TServiceLabel::SerwisNazwaKatalogLabel);
        // Only the end of the label is compared, since the wording in front of the path depends on
        // the language.
        QVERIFY2(shown.endsWith(QLatin1Char(' ') + QDir::toNativeSeparators(Katalog_Glowny)), qPrintable(shown));
        t.c->command(C::OpenDataFolderButton);
        QCOMPARE(t.opened, QStringList{Katalog_Glowny});
        t.c->command(C::OpenConfigFolderButton);
        QCOMPARE(t.opened.size(), 2);
        // The configuration folder depends on the machine, so the test asks only that it is a
        // different folder from the program's.
        QVERIFY(t.opened.last() != Katalog_Glowny);
    }

    void folderTheDesktopCannotOpenIsTold_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("data dir") << int(C::OpenDataFolderButton);
        QTest::newRow("config dir") << int(C::OpenConfigFolderButton);
    }

    void folderTheDesktopCannotOpenIsTold()
    {
        QFETCH(int, button);
        TFixture t;
        t.globals.keep(Katalog_Glowny);
        Katalog_Glowny = t.dir.filePath(QStringLiteral("ZYL Software")) + QLatin1Char('/');
        TScriptedMessenger m;
        setMessenger(&m);
        // The messenger is a local object behind a global pointer. The guard is declared after it
        // and so runs before it is destroyed, also when a check fails and the test returns early.
        const auto restore = qScopeGuard([] { setMessenger(nullptr); });
        t.c->command(C(button));
        QCOMPARE(t.opened.size(), 1);
        QVERIFY(m.asked.isEmpty());  // opened: nothing to say
        t.folderOpens = false;
        t.c->command(C(button));
        // The attempt is still made and recorded; only its result differs, and that result alone
        // is what brings up the warning.
        QCOMPARE(t.opened.size(), 2);
        QCOMPARE(m.asked.size(), 1);
        QCOMPARE(m.asked[0].kind, TMsgKind::Warning);
        // The warning names the folder, so the operator can go there himself.
        QVERIFY2(m.asked[0].text.contains(QDir::toNativeSeparators(t.opened.last())),
                 qPrintable(m.asked[0].text));
    }

    // Polling needs both conditions, the settings tab chosen and the page on screen. The steps
    // below change one at a time and look at the timer after each.
    void beamStrengthPollOnlyOnTheSettingsTab()
    {
        TFixture t;
        QVERIFY(!t.c->beamStrengthTimerActive());
        t.c->tabShown(TServiceTab::Settings);
        QVERIFY(!t.c->beamStrengthTimerActive());  // the page is not on screen
        t.c->pageShownChanged(true);
        QVERIFY(t.c->beamStrengthTimerActive());
        t.c->tabShown(TServiceTab::Meteo);
        QVERIFY(!t.c->beamStrengthTimerActive());
        t.c->tabShown(TServiceTab::Settings);
        QVERIFY(t.c->beamStrengthTimerActive());
        t.c->pageShownChanged(false);
        QVERIFY(!t.c->beamStrengthTimerActive());
        // Called by hand, so the request can be checked without waiting for a real tick; the
        // handler sends even though the timer is stopped by now.
        t.c->SerwisBeamStrengthTimerTimer();
        QCOMPARE(t.frames.back(), (Frame{TargetADC, 119, 0, 0}));
    }

    void tabFlagsReachTheDecodersAndTheWeather()
    {
        TFixture t;
        t.c->pageShownChanged(true);
        // Opening one tab has to clear the flags of the others, as code outside the page reads
        // them to decide what to deliver.
        t.c->tabShown(TServiceTab::XY);
        QVERIFY(serviceViewFlags().xyTab.load());
        QVERIFY(!serviceViewFlags().xyzTab.load());
        t.c->tabShown(TServiceTab::Meteo);
        QVERIFY(!serviceViewFlags().xyTab.load());
        QVERIFY(WeatherSwitchesSlot.get().SerwisMeteoTabSheet);
        // Hiding the page clears the flag although the chosen tab has not changed. Otherwise the
        // weather code would go on as if somebody were watching.
        t.c->pageShownChanged(false);
        QVERIFY(!WeatherSwitchesSlot.get().SerwisMeteoTabSheet);
        t.c->pageShownChanged(true);
        t.c->tabShown(TServiceTab::Calibration3D);
        QVERIFY(serviceViewFlags().calibration3DTab.load());
        t.c->pageShownChanged(false);
        QVERIFY(!serviceViewFlags().calibration3DTab.load());
    }

    // ------------------------------------------------ converter and lists

    void converter_data()
    {
        // Decimal to hexadecimal keeps the lowest byte as two digits: 300 = 0x12C gives 2C, 10
        // gives 0A and -1 gives FF. The other way reads a signed 32-bit number, so ffffffff is -1
        // while FF stays 255. Input that is no number, or needs more than 32 bits, gives a plain
        // 0.
        QTest::addColumn<bool>("fromDec");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("other");
        QTest::newRow("dec 300") << true << "300" << "2C";
        QTest::newRow("dec 10") << true << "10" << "0A";
        QTest::newRow("dec -1") << true << "-1" << "FF";
        QTest::newRow("dec with letters") << true << "12a" << "0";
        QTest::newRow("hex FF") << false << "FF" << "255";
        QTest::newRow("hex ffffffff") << false << "ffffffff" << "-1";
        QTest::newRow("hex not a number") << false << "zz" << "0";
        QTest::newRow("hex beyond 32 bits") << false << "1FFFFFFFF" << "0";
    }
    void converter()
    {
        QFETCH(bool, fromDec);
        QFETCH(QString, input);
        QFETCH(QString, other);
        TFixture t;
        if (fromDec) {
            t.c->SerwisDecEditExit(input);
            QCOMPARE(t.c->hexText(), other);
        } else {
            t.c->SerwisHexEditExit(input);
            QCOMPARE(t.c->decText(), other);
        }
    }

    void terminalAndFrameListCaps()
    {
        TFixture t;
        for (int i = 0; i < 201; ++i)
            t.c->WyswietlDaneTerminal(QString::number(i));
        QCOMPARE(t.c->lines(TServiceList::SerwisTerminalListBox).size(), 201);
        // One line more pushes out the oldest: the size stays 201 and the first line is now 1.
        t.c->WyswietlDaneTerminal(QStringLiteral("201"));
        const QStringList l = t.c->lines(TServiceList::SerwisTerminalListBox);
        QCOMPARE(l.size(), 201);
        QCOMPARE(l.first(), QStringLiteral("1"));
        QCOMPARE(l.last(), QStringLiteral("201"));

        // Received frames are listed only while "Show data" is ticked.
        t.c->WyswietlRamkaTerminal(QStringLiteral("x"));
        QVERIFY(t.c->lines(TServiceList::SerwisRamkaListBox).isEmpty());
        t.c->checkClicked(K::SerwisShowDataCheckBox, true);
        // The frame list has a smaller limit: of the 30 lines, 21 remain.
        for (int i = 0; i < 30; ++i)
            t.c->WyswietlRamkaTerminal(QString::number(i));
        QCOMPARE(t.c->lines(TServiceList::SerwisRamkaListBox).size(), 21);
        t.c->command(C::SerwisRamkaWyczyscButton);
        QVERIFY(t.c->lines(TServiceList::SerwisRamkaListBox).isEmpty());

        // The second number is shown in hexadecimal, padded to four digits: 0x1A becomes 001A.
        t.c->WyswietlPoziom(200, 0x1A);
        QCOMPARE(t.c->lines(TServiceList::SerwisTerminalPoziomListBox).last(), QStringLiteral("200 - 001A"));
        // One button empties both terminal lists, so both are checked, and both had content
        // before.
        t.c->command(C::SerwisTerminalWyczyscButton);
        QVERIFY(t.c->lines(TServiceList::SerwisTerminalListBox).isEmpty());
        QVERIFY(t.c->lines(TServiceList::SerwisTerminalPoziomListBox).isEmpty());
    }

    void chartTimerRequestsAndTrims()
    {
        TFixture t;
        // The chart handler is tried with the service page as the active one, as it would be in
        // use; the last line of the test sets the menu again.
        activePageMeasurementIndex = TPage::Service;
        t.c->pageShownChanged(true);
        t.c->SerwisWykresTimerTimer();
        QVERIFY(t.frames.empty());  // the chart box is not ticked
        t.c->checkClicked(K::SerwisWykresWyswietlajWykresCheckBox, true);
        for (int i = 0; i < 4; ++i)
            t.c->SerwisWykresTimerTimer();
        // Four ticks with the box ticked give two requests, so not every tick asks the head.
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetADC, 1, 0, 0}, {TargetADC, 1, 0, 0}}));
        // Sets how many points the chart keeps. Older points leave from the front of each series
        // as new ones arrive.
        t.set(E::SerwisWykresPunktyRealSpinEdit, 10);
        for (int i = 0; i < 15; ++i) {
            TLaserStateValues v;
            v.Blad_Temperatura_Obudowy = i;
            v.Sygnal_Referencyjny = -1;
            // Only the last of the 15 readings has state 9, so the label read at the end belongs
            // to that one.
            v.Stan = i == 14 ? 9 : 4;
            t.c->WyswietlStanLaser(v);
        }
        // Readings 0 to 14 with room for 10: the values 5 to 14 remain, so the first is 5. Series
        // 4 is checked too, as all series have to be cut together to stay in step.
        QCOMPARE(t.c->chartSeries()[0].size(), 10);
        QCOMPARE(t.c->chartSeries()[0].first(), 5);
        QCOMPARE(t.c->chartSeries()[4].size(), 10);
        // The reference signal of -1 is shown as an unsigned 16-bit word, 65535.
        QCOMPARE(t.c->text(TServiceLabel::SerwisWykresAdc4ValueLabel), QStringLiteral("65535"));
        // A state outside the list neither crashes nor borrows a text.
        QVERIFY(t.c->text(TServiceLabel::SerwisWykresStanValueLabel).contains(QLatin1String("9")));
        activePageMeasurementIndex = TPage::Menu;
    }

    // ------------------------------------------------ displays

    void versionTexts_data()
    {
        // The number is padded with zeros and read from the left as digits. With five digits 1203
        // becomes 01203 and 0.12.03; with four it stays 1203 and gives 1.2.03. Digits beyond the
        // pattern are dropped at the right, so 123456 gives 1.23.45 and 1.2.34. A 0 gives just
        // "0", without dots.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("five");
        QTest::addColumn<QString>("four");
        QTest::newRow("10203") << 10203 << "1.02.03" << "1.0.20";
        QTest::newRow("1203") << 1203 << "0.12.03" << "1.2.03";
        QTest::newRow("203 is padded") << 203 << "0.02.03" << "0.2.03";
        QTest::newRow("3") << 3 << "0.00.03" << "0.0.03";
        QTest::newRow("0") << 0 << "0" << "0";
        QTest::newRow("six digits") << 123456 << "1.23.45" << "1.2.34";
    }
    void versionTexts()
    {
        QFETCH(int, value);
        QFETCH(QString, five);
        QFETCH(QString, four);
        QCOMPARE(TServiceController::VersionText5(value), five);
        QCOMPARE(TServiceController::VersionText4(value), four);
    }

    void opticsCalibrationPairs()
    {
        // Offset -1024 (raw 64512) gives a low end of 0; gain 2048 a span of 32767.
        const auto d = TServiceController::ObliczOptykaData({2048, 2048, 1}, {64512, 0, 1024});
        QVERIFY(d.has_value());
        QCOMPARE((*d)[0], 0);
        QCOMPARE((*d)[1], 32767);
        // Second pair: offset 0 and gain 2048 give -32767 * 1024 / 2048 = -16383.5, which lround
        // takes away from zero to -16384. The span of 32767 then puts the upper end at 16383.
        QCOMPARE((*d)[2], TServiceController::U2WordDecode(int(std::lround(-32767.0 * 1024.0 / 2048.0))));
        QCOMPARE((*d)[3], (*d)[2] + 32767);
        // Gain 1 with offset 1024 gives -67106816, far outside a word, so this pair shows that the
        // result is folded to 16 bits and not cut off at a limit.
        QCOMPARE((*d)[4], TServiceController::U2WordDecode(int(std::lround(-32767.0 * 2048.0))));
        // A unit without a gain: not set, no division by zero.
        QVERIFY(!TServiceController::ObliczOptykaData({2048, 0, 2048}, {0, 0, 0}).has_value());
        QCOMPARE(TServiceController::U2WordDecode(65535), -1);
        QCOMPARE(TServiceController::U2WordDecode(32767), 32767);
        // Bits above the sixteenth are ignored: 0x18000 counts as 0x8000, the lowest signed word,
        // -32768.
        QCOMPARE(TServiceController::U2WordDecode(0x18000), -32768);
    }

    void readingsAndWarnings()
    {
        TFixture t;
        TXYZServiceValues head, optics;
        // The optics readings are 12 bits wide, and values above 2047 stand for v - 4095: 4095
        // shows 0 and 2048 shows -2047, while 2047 stays as it is.
        optics.G0 = 4095;
        optics.G1 = 2048;
        optics.G2 = 2047;
        optics.Obrot = -1.24;
        // Only the low byte of the battery value is shown, so 0x1AB appears as AB.
        optics.Bateria = 0x1AB;
        // The head's readings are shown as 16-bit words in hexadecimal, which makes -2 FFFE.
        head.G0 = -2;
        t.c->WyswietlXYZ_Serwis(head, optics);
        QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOptykaOdczytG0DecLabel), QStringLiteral("0"));
        QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOptykaOdczytG1DecLabel), QStringLiteral("-2047"));
        QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOptykaOdczytG2DecLabel), QStringLiteral("2047"));
        QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOdczytG0HexLabel), QStringLiteral("FFFE"));
        QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOptykaOdczytObrotValueLabel), QStringLiteral("-1.2"));
        QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOptykaOdczytBateriaValueLabel), QStringLiteral("AB"));

        // The two calls stand on either side of the limit: 0.05 brings up the warning, while 0.1
        // takes it away again and so is itself still accepted.
        t.c->WyswietlUstawieniaXY(0.05, 3.0, 1, 2);
        QVERIFY(t.c->isLabelShown(TServiceLabel::Wsp3DUwagaLabel));
        t.c->WyswietlUstawieniaXY(0.1, 3.0, 1, 2);
        QVERIFY(!t.c->isLabelShown(TServiceLabel::Wsp3DUwagaLabel));
        QCOMPARE(t.c->text(TServiceLabel::SerwisXYParametryWspYValueLabel), QStringLiteral("3.0"));

        // Every read-out with the program's decimal separator.
        const QChar was = decimalSeparator();
        for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
            setDecimalSeparator(sep);
            // Lets the expected texts below be written once with a dot and compared under either
            // separator.
            const auto d = [sep](const char* text) { return QString::fromLatin1(text).replace(u'.', sep); };
            t.c->WyswietlLambda(0.6329912, 0.6328194);
            QCOMPARE(t.c->text(TServiceLabel::SerwisUstawieniaLambdaValueLabel), d("0.632991"));
            QCOMPARE(t.c->text(TServiceLabel::SerwisUstawieniaLambda2ValueLabel), d("0.632819"));
            t.c->WyswietlUstawieniaXY(2.26, 3.0, 1, 2);
            QCOMPARE(t.c->text(TServiceLabel::SerwisXYParametryWspXValueLabel), d("2.3"));
            QCOMPARE(t.c->text(TServiceLabel::SerwisXYParametryWspYValueLabel), d("3.0"));
            // Chosen so that rounding shows: 12.34 goes down to 12.3, and -0.26 goes away from
            // zero to -0.3.
            head.Obrot = 12.34;
            head.Nachylenie = -0.26;
            t.c->WyswietlXYZ_Serwis(head, optics);
            QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOdczytObrotValueLabel), d("12.3"));
            QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOdczytNachylenieValueLabel), d("-0.3"));
            QCOMPARE(t.c->text(TServiceLabel::SerwisXYZOptykaOdczytObrotValueLabel), d("-1.2"));
        }
        setDecimalSeparator(was);

        // Whole hours only: 150 / 60 = 2.5 is shown as 2 h.
        t.c->WyswietlCzasPracySystemu(150);
        QCOMPARE(t.c->text(TServiceLabel::SerwisCzasPracySystemuLabel), QStringLiteral("Czas pracy: 2 h"));
        // The way back of the phase write: the head reports tenths, so -15 puts -1.5 into the same
        // edit field that the write button reads.
        t.c->WyswietlFazaZYL(-15);
        QCOMPARE(t.c->value(E::SerwisZYLFazaRealSpinEdit), -1.5);
        // The version button also fills a label that no head answer is needed for; 3021 comes from
        // the fixture's usbLibraryVersion hook.
        t.c->command(C::SerwisWersjaReadButton);
        QCOMPARE(t.c->text(TServiceLabel::SerwisFTDIDLLWersjaLabel1), QStringLiteral("3021"));
    }

    // ------------------------------------------------ recordings

    void terminalRecording()
    {
        TFixture t;
        TScriptedMessenger m;
        setMessenger(&m);
        // Cancelled: the box goes off quietly.
        t.chosen.clear();
        t.c->checkClicked(K::SerwisTerminalZapisDaneCheckBox, true);
        QVERIFY(!t.c->isChecked(K::SerwisTerminalZapisDaneCheckBox));
        QVERIFY(m.asked.isEmpty());
        QCOMPARE(t.requests.back().FileExtension, QStringLiteral("txt"));
        QVERIFY(t.requests.back().FilterList.size() >= 2);

        // A file that cannot be created: the box goes off with a message.
        t.chosen = t.dir.filePath(QStringLiteral("missing/folder/t.txt"));
        t.c->checkClicked(K::SerwisTerminalZapisDaneCheckBox, true);
        QVERIFY(!t.c->isChecked(K::SerwisTerminalZapisDaneCheckBox));
        // Exactly one message in all, so the cancelled attempt before it added none.
        QCOMPARE(m.asked.size(), 1);
        QVERIFY(!serviceTerminalFlags().storeData.load());

        t.chosen = t.dir.filePath(QStringLiteral("t.txt"));
        t.c->checkClicked(K::SerwisTerminalZapisDaneCheckBox, true);
        QVERIFY(t.c->isChecked(K::SerwisTerminalZapisDaneCheckBox));
        QVERIFY(serviceTerminalFlags().storeData.load());
        // Written while the box is ticked. Unticking closes the file, so the bytes can be read
        // right after it.
        t.c->ZapisDaneTerminal(QStringLiteral("AA,B0,"));
        t.c->checkClicked(K::SerwisTerminalZapisDaneCheckBox, false);
        QVERIFY(!serviceTerminalFlags().storeData.load());
        // The line ends with a backslash and the letter n as two ordinary characters, and only
        // then with the real CR LF.
        QCOMPARE(fileBytes(t.chosen), QByteArray("AA,B0,\\n\r\n"));
        setMessenger(nullptr);
    }

    // A recording into a file on a full device: the box goes off with the
    // save-failure message and the system's reason, whether the timer's
    // write or the end of the recording finds it, and the file keeps what
    // reached it (nothing here).
    void recordingOnAFullDevice_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("byTimer");
        QTest::newRow("terminal, the timer's write") << int(K::SerwisTerminalZapisDaneCheckBox) << true;
        QTest::newRow("terminal, turned off") << int(K::SerwisTerminalZapisDaneCheckBox) << false;
        QTest::newRow("chart, the timer's write") << int(K::SerwisWykresZapisWykresCheckBox) << true;
        QTest::newRow("chart, turned off") << int(K::SerwisWykresZapisWykresCheckBox) << false;
    }

    void recordingOnAFullDevice()
    {
        QFETCH(int, box);
        QFETCH(bool, byTimer);
        const K k = K(box);
        TFixture t;
        testsupport::TRefusingFolder folder(testsupport::TRefusingFolder::Kind::Full);
        // Not every system can provide a full device, so the test is skipped with the reason given
        // instead of failing there.
        if (!folder.available())
            QSKIP(qPrintable(folder.why()));
        QVERIFY(folder.refuse());
        TScriptedMessenger m;
        setMessenger(&m);
        const auto restore = qScopeGuard([] { setMessenger(nullptr); });

        t.chosen = folder.path(QStringLiteral("rec.txt"));
        t.c->checkClicked(k, true);
        // Creating the file works even on a full device, so the recording starts normally. The
        // failure can appear only when bytes are written.
        QVERIFY(t.c->isChecked(k));
        // One line is enough; it waits in the recording until one of the two calls below tries to
        // put it on the device.
        if (k == K::SerwisTerminalZapisDaneCheckBox)
            t.c->ZapisDaneTerminal(QStringLiteral("AA,B0,"));
        else
            t.c->ZapisDaneWykres();
        if (byTimer)
            t.c->FlushRecordings();
        else
            t.c->checkClicked(k, false);

        // Both ways must end the same: box off, no more data taken, and a single message rather
        // than one for the write and another for the closing.
        QVERIFY(!t.c->isChecked(k));
        QVERIFY(!serviceTerminalFlags().storeData.load());
        QCOMPARE(m.asked.size(), 1);
        QCOMPARE(m.asked[0].kind, TMsgKind::Error);
        QCOMPARE(m.asked[0].text,
                 WyswietlString(QStringLiteral("ErrBladZapPlikDane"), QStringLiteral("Error while saving the data file."))
                     + QStringLiteral("\nNo space left on device"));
        // An empty result could also mean a missing file, so the folder listing below confirms
        // that rec.txt is there.
        QCOMPARE(folder.contents(QStringLiteral("rec.txt")), QByteArray());
        QCOMPARE(folder.entries(), QStringList{QStringLiteral("rec.txt")});
    }

    // The circle and sniffer files on a full device: each failure is told
    // with its own file's reason, whether the timer's flush or the end of
    // the recording finds it.
    void serviceFilesOnAFullDevice_data()
    {
        QTest::addColumn<bool>("circle");
        QTest::addColumn<bool>("byTimer");
        QTest::newRow("circle, the timer's write") << true << true;
        QTest::newRow("circle, turned off") << true << false;
        QTest::newRow("sniffer, the timer's write") << false << true;
        QTest::newRow("sniffer, turned off") << false << false;
    }
    void serviceFilesOnAFullDevice()
    {
        QFETCH(bool, circle);
        QFETCH(bool, byTimer);
        TFixture t;
        testsupport::TRefusingFolder folder(testsupport::TRefusingFolder::Kind::Full);
        if (!folder.available())
            QSKIP(qPrintable(folder.why()));
        QVERIFY(folder.refuse());
        // Circle and sniffer files have fixed names in the service folder and no save dialog, so
        // the folder itself is replaced, before anything is opened.
        t.c->hooks().serviceFolder = folder.dir();
        TScriptedMessenger m;
        setMessenger(&m);
        const auto restore = qScopeGuard([] { setMessenger(nullptr); });

        TServiceStream& stream = circle ? signalCircleStream() : sniffSentStream();
        if (circle) {
            // This button works as a switch: the first press starts the recording and the press
            // further down ends it.
            t.c->command(C::DaneZKolkaButton);
        } else {
            // The storing box has to come first: the files are opened when monitoring starts, and
            // only if storing was asked for.
            t.c->checkClicked(K::SerwisZapiszSniffCheckBox, true);
            t.c->checkClicked(K::SerwisMonitorujCheckBox, true);
        }
        QVERIFY(stream.isOpen());
        // Starting must be silent, so the one message counted at the end can only come from the
        // failed write.
        QCOMPARE(m.asked.size(), 0);
        stream.append(QStringLiteral("2048 1800"));
        if (byTimer)
            t.c->FlushRecordings();
        else if (circle)
            t.c->command(C::DaneZKolkaButton);
        else
            t.c->checkClicked(K::SerwisMonitorujCheckBox, false);

        QVERIFY(!stream.isOpen());
        QCOMPARE(m.asked.size(), 1);
        QCOMPARE(m.asked[0].text,
                 WyswietlString(QStringLiteral("ErrBladZapPlikDane"), QStringLiteral("Error while saving the data file."))
                     + QStringLiteral("\nNo space left on device"));
    }

    // Every recording reaches its file while it runs, line by line, without
    // being stopped: a technician watching the file sees it grow, and a
    // program that ends abnormally leaves it there.
    void recordingsReachTheirFileWhileTheyRun()
    {
        TFixture t;
        t.chosen = t.dir.filePath(QStringLiteral("terminal.txt"));
        t.c->checkClicked(K::SerwisTerminalZapisDaneCheckBox, true);
        t.c->ZapisDaneTerminal(QStringLiteral("AA,B0,"));
        // QTRY keeps the event loop running, so the recordings' own timer does the writing;
        // nothing here flushes or stops them.
        QTRY_COMPARE_WITH_TIMEOUT(fileBytes(t.chosen), QByteArray("AA,B0,\\n\r\n"), kTestWaitMs);

        t.chosen = t.dir.filePath(QStringLiteral("chart.txt"));
        t.c->checkClicked(K::SerwisWykresZapisWykresCheckBox, true);
        t.c->ZapisDaneWykres();
        QTRY_VERIFY_WITH_TIMEOUT(fileBytes(t.chosen).endsWith("\r\n"), kTestWaitMs);
        // The chart recording wrote a single line so far, and it holds nine separators.
        QCOMPARE(fileBytes(t.chosen).count(';'), 9);

        t.c->checkClicked(K::SerwisZapiszSniffCheckBox, true);
        t.c->checkClicked(K::SerwisMonitorujCheckBox, true);
        sniffReceivedStream().append(QStringLiteral("12 AA,"));
        // The sniffer files take two bytes a character, low byte first: the six characters and CR
        // LF make 16 bytes. The length is given because the text contains zero bytes, and the
        // literal is split after "1\\0" because "\\02" would be read as one octal escape.
        QTRY_COMPARE_WITH_TIMEOUT(fileBytes(QDir(t.c->serviceFolder()).filePath(QStringLiteral("LaserRx.xor"))),
                     QByteArray("1\0" "2\0 \0A\0A\0,\0\r\0\n\0", 16), kTestWaitMs);

        t.c->command(C::DaneZKolkaButton);
        signalCircleStream().append(QStringLiteral("2048 1800"));
        QTRY_COMPARE_WITH_TIMEOUT(fileBytes(QDir(t.c->serviceFolder()).filePath(QStringLiteral("daneZkolka.txt"))),
                     QByteArray("2048 1800\r\n"), kTestWaitMs);

        // All still running; stopping them keeps what they wrote.
        QVERIFY(t.c->isChecked(K::SerwisTerminalZapisDaneCheckBox));
        QVERIFY(t.c->isChecked(K::SerwisWykresZapisWykresCheckBox));
        QVERIFY(Nagrywaj.load());
        t.c->checkClicked(K::SerwisTerminalZapisDaneCheckBox, false);
        t.c->checkClicked(K::SerwisWykresZapisWykresCheckBox, false);
        t.c->checkClicked(K::SerwisMonitorujCheckBox, false);
        t.c->command(C::DaneZKolkaButton);
        QCOMPARE(fileBytes(t.dir.filePath(QStringLiteral("terminal.txt"))), QByteArray("AA,B0,\\n\r\n"));
        QCOMPARE(fileBytes(QDir(t.c->serviceFolder()).filePath(QStringLiteral("daneZkolka.txt"))),
                 QByteArray("2048 1800\r\n"));
    }

    void stabilisationLog()
    {
        TFixture t;
        TScriptedMessenger m;
        setMessenger(&m);
        t.chosen.clear();
        t.c->checkClicked(K::SaveLogStabilizationAnd3DCheckBox, true);
        QVERIFY(!t.c->stabilisationLogTimerActive());
        QVERIFY(!t.c->isChecked(K::SaveLogStabilizationAnd3DCheckBox));
        // The chooser is offered a name to complete and no extension, which is why the typed name
        // is later used as it stands.
        QCOMPARE(t.requests.back().Nazwa, QStringLiteral("Log_"));
        QVERIFY(t.requests.back().FileExtension.isEmpty());

        t.chosen = t.dir.filePath(QStringLiteral("no/such/Log_1"));
        t.c->checkClicked(K::SaveLogStabilizationAnd3DCheckBox, true);
        QVERIFY(!t.c->stabilisationLogTimerActive());
        QVERIFY(!t.c->isChecked(K::SaveLogStabilizationAnd3DCheckBox));
        // The count covers both attempts: the cancelled one stayed silent and the folder that does
        // not exist gave one message.
        QCOMPARE(m.asked.size(), 1);

        // The name is kept as typed, without an extension added.
        t.chosen = t.dir.filePath(QStringLiteral("Log_2"));
        headState().XY_Kalibracja_X.store(0.0);  // not set: no division by zero
        t.c->checkClicked(K::SaveLogStabilizationAnd3DCheckBox, true);
        QVERIFY(t.c->stabilisationLogTimerActive());
        // Its numbers with the program's separator, whichever it is.
        const QChar was = decimalSeparator();
        const auto restore = qScopeGuard([was] { setDecimalSeparator(was); });
        // One row for each separator, written by calling the timer's handler by hand.
        for (const QChar sep : {u'.', u','}) {
            setDecimalSeparator(sep);
            t.c->SaveLogStabilizationAnd3DTimerTimer();
        }
        t.c->checkClicked(K::SaveLogStabilizationAnd3DCheckBox, false);
        QVERIFY(!t.c->stabilisationLogTimerActive());
        const QList<QByteArray> lines = fileBytes(t.chosen).split('\n');
        // Checked before indexing: the heading, one row for each separator, and at least an empty
        // piece after the last line end.
        QVERIFY(lines.size() >= 3);
        QVERIFY(lines[0].startsWith("X1;Y1;X2;Y2;"));
        QVERIFY(lines[1].startsWith("0.00;"));
        QVERIFY(lines[2].startsWith("0,00;"));
        // Ten semicolons in both rows: a decimal comma must not change the number of columns.
        QCOMPARE(lines[1].count(';'), 10);
        QCOMPARE(lines[2].count(';'), 10);
        // The head's state is shared by the whole program, so the calibration is put back to a
        // usable value for the tests that follow.
        headState().XY_Kalibracja_X.store(1.0);
        setMessenger(nullptr);
    }

    void choosersOpenInTheServiceFolder_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("terminal") << int(K::SerwisTerminalZapisDaneCheckBox);
        QTest::newRow("chart") << int(K::SerwisWykresZapisWykresCheckBox);
        QTest::newRow("stabilisation log") << int(K::SaveLogStabilizationAnd3DCheckBox);
    }
    void choosersOpenInTheServiceFolder()
    {
        // A folder that is not there yet would send the dialog somewhere else.
        QFETCH(int, box);
        TFixture t;
        // Makes sure the folder is really missing first; otherwise the check that it exists
        // afterwards would prove nothing.
        QVERIFY(!QDir(t.c->serviceFolder()).exists());
        t.chosen.clear();
        // The box asks for a file at once. The cancelled answer keeps the test short, but the
        // folder must have been made before the dialog opened.
        t.c->checkClicked(TServiceCheck(box), true);
        QCOMPARE(t.requests.size(), std::size_t(1));
        QCOMPARE(t.requests.back().StartFolder, t.c->serviceFolder());
        QVERIFY(QDir(t.c->serviceFolder()).exists());
        QVERIFY(!t.c->isChecked(TServiceCheck(box)));
    }

    void snifferFolderNotWritable()
    {
        TFixture t;
        TScriptedMessenger m;
        setMessenger(&m);
        // A file where the folder should be: nothing can be made under it.
        QFile plik(t.dir.filePath(QStringLiteral("plain")));
        QVERIFY(plik.open(QIODevice::WriteOnly));
        plik.close();
        t.c->hooks().serviceFolder = t.dir.filePath(QStringLiteral("plain/service"));
        t.c->checkClicked(K::SerwisZapiszSniffCheckBox, true);
        QVERIFY(!t.c->isChecked(K::SerwisZapiszSniffCheckBox));
        QVERIFY(!SniffZapis.load());
        QCOMPARE(m.asked.size(), 1);
        // Monitoring with files asked for cannot start either.
        SniffZapis = true;
        t.c->checkClicked(K::SerwisMonitorujCheckBox, true);
        QVERIFY(!SniffMonitor.load());
        QVERIFY(!t.c->isChecked(K::SerwisMonitorujCheckBox));
        setMessenger(nullptr);
    }

    void snifferFilesAndLineFormat()
    {
        TFixture t;
        // The box only records the wish to store; the two files are opened by the monitor box on
        // the next line.
        t.c->checkClicked(K::SerwisZapiszSniffCheckBox, true);
        t.c->checkClicked(K::SerwisMonitorujCheckBox, true);
        QVERIFY(SniffMonitor.load());
        QVERIFY(sniffSentStream().isOpen());
        sniffSentStream().append(QStringLiteral("0123456789"));
        // Turning the monitor off writes what is waiting and closes the file, so its full length
        // can be checked.
        t.c->checkClicked(K::SerwisMonitorujCheckBox, false);
        QVERIFY(!sniffSentStream().isOpen());
        const QByteArray b = fileBytes(QDir(t.c->serviceFolder()).filePath(QStringLiteral("LaserTx.xor")));
        QCOMPARE(b.size(), 24);  // ten characters and CR LF, two bytes each
        // Shows the byte order: each character's own byte comes first and a zero follows it.
        QCOMPARE(b.left(2), QByteArray("0\0", 2));
        QCOMPARE(b.right(4), QByteArray("\r\0\n\0", 4));
    }

    void snifferToggledWhileThreadsWrite()
    {
        // Two writers on threads of their own, as the reader and the sender
        // may; the monitor box goes on and off 1,000 times meanwhile. The
        // writers are paced by the toggles (a line each a toggle), not by a
        // clock: they run beside the toggles whatever the load.
        TFixture t;
        t.c->checkClicked(K::SerwisZapiszSniffCheckBox, true);
        std::atomic<bool> koniec{false};
        std::atomic<std::uint64_t> napisane{0};
        // Counts append() calls, not lines in the files: the writers go on while the monitor is
        // off, too.
        std::array<std::atomic<std::uint64_t>, 2> kazdy{};  // lines of each writer
        // A running total that each writer compares with its own count, so one credit allows one
        // line to each of the two.
        std::atomic<std::uint64_t> dozwolone{0};             // lines each writer may have written
        const auto pozwol = [&](std::uint64_t n) {
            // Waking needs both steps: the changed value lets wait() return, and the notification
            // makes the sleeping writers look at it.
            dozwolone.fetch_add(n);
            dozwolone.notify_all();
        };
        auto pisarz = [&](TServiceStream& s, QChar znak, std::atomic<std::uint64_t>& moje) {
            const QString linia = QString(40, znak);
            for (;;) {
                std::uint64_t d = dozwolone.load();
                // Sleeps while the credit is used up. wait(d) returns only once the total differs
                // from d, so a credit added between the load and the wait is not lost.
                while (!koniec.load() && moje.load() >= d) {
                    dozwolone.wait(d);
                    d = dozwolone.load();
                }
                // Checked again after the loop, as the wake-up may have been the call to end and
                // not a new credit.
                if (koniec.load())
                    return;
                s.append(linia);
                moje.fetch_add(1);
                napisane.fetch_add(1);
            }
        };
        // std::thread copies its arguments, so the shared stream and counter have to be passed
        // through std::ref.
        std::thread tx(pisarz, std::ref(sniffSentStream()), QLatin1Char('T'), std::ref(kazdy[0]));
        std::thread rx(pisarz, std::ref(sniffReceivedStream()), QLatin1Char('R'), std::ref(kazdy[1]));
        // The writers end on every way out of the test (a failed check too).
        const auto zakoncz = qScopeGuard([&] {
            koniec = true;
            // Setting the flag alone would not wake a writer asleep on the counter, so the counter
            // has to change as well.
            pozwol(1);
            for (std::thread* w : {&tx, &rx})
                if (w->joinable())
                    w->join();
        });
        for (int i = 0; i < 1000; ++i) {
            pozwol(1);
            // Even rounds turn the monitor on and odd ones off, so the files open and close
            // between the writers' lines. Round 999, the last, leaves it off.
            t.c->checkClicked(K::SerwisMonitorujCheckBox, i % 2 == 0);
            // Flushes fall on both on and off rounds, as 7 is odd, so flushing is also tried with
            // the files closed.
            if (i % 7 == 0)
                t.c->FlushRecordings();
        }
        // Last state on: each writer adds lines meanwhile, and they go out.
        t.c->checkClicked(K::SerwisMonitorujCheckBox, true);
        // Counts taken with the monitor on. 60 more credits follow, so the ten further lines
        // awaited from each writer are well within what it may write.
        const std::uint64_t przedTx = kazdy[0].load();
        const std::uint64_t przedRx = kazdy[1].load();
        pozwol(60);
        QTRY_VERIFY_WITH_TIMEOUT(kazdy[0].load() >= przedTx + 10 && kazdy[1].load() >= przedRx + 10
                                     && napisane.load() > 100,
                                 kTestWaitMs);
        t.c->FlushRecordings();
        // Turned off while the writers may still be running, so closing is tried once more against
        // live threads.
        t.c->checkClicked(K::SerwisMonitorujCheckBox, false);
        koniec = true;
        pozwol(1);
        tx.join();
        rx.join();
        QVERIFY(napisane.load() > 100);
        // Only whole lines reach the files.
        for (const char* nazwa : {"LaserTx.xor", "LaserRx.xor"}) {
            const QByteArray b = fileBytes(QDir(t.c->serviceFolder()).filePath(QLatin1String(nazwa)));
            QVERIFY(!b.isEmpty());
            // A line that was cut, or mixed with another, would break the multiple of (40 + 2) * 2
            // = 84 bytes.
            QCOMPARE(b.size() % 84, 0);  // 40 characters and CR LF, two bytes each
            QCOMPARE(b.right(4), QByteArray("\r\0\n\0", 4));
        }
    }

    void circleRecording()
    {
        TFixture t;
        t.c->command(C::DaneZKolkaButton);
        QVERIFY(Nagrywaj.load());
        // The caption names what the next press will do, so it changes together with the Nagrywaj
        // flag.
        QCOMPARE(t.c->circleCaption(), QStringLiteral("Wylacz"));
        signalCircleStream().append(QStringLiteral("2048 1800"));
        t.c->command(C::DaneZKolkaButton);
        QVERIFY(!Nagrywaj.load());
        QCOMPARE(t.c->circleCaption(), QStringLiteral("Wlacz"));
        // The circle file takes one byte a character, unlike the sniffer files, so the text can be
        // compared as it is.
        QCOMPARE(fileBytes(QDir(t.c->serviceFolder()).filePath(QStringLiteral("daneZkolka.txt"))),
                 QByteArray("2048 1800\r\n"));
    }
};

// Makes a main() with the application object that the forms need and runs the slots above. The
// class is declared in a .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(TestServiceController)
#include "test_servicecontroller.moc"

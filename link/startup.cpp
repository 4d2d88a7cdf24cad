/*
 * Runs the start-up of the measuring head on a worker thread and then opens the program's windows.
 * Execute resets the head, waits for its greeting, reads the parameters one request at a time and
 * finishes in Zakoncz, with window work handed to the main thread through the shell. Replies are
 * recognised by counters: the decorating decoders bump one per target and command in the reply
 * log, and PobierzDaneKalibracji compares the count before and after its request. The free
 * functions at the end keep the current start-up in the link context, start and stop it, and hook
 * it to the connection code.
 */
#include "link/startup.h"
#include "link/log.h"

#include "core/capturemode.h"
#include "core/filekind.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/clock.h"
#include "link/connection.h"
#include "link/headdecoders.h"
#include "link/headevents.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/signalthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <algorithm>
#include <chrono>

namespace zyl {

// ---------------------------------------------------------------- reply log

int TReplyLog::slot(int cel, int rozkaz)
{
    // Each target owns a block of 256 counters, indexed by command: ADC 44 is slot 44, SYS 56 is
    // 256 + 56 = 312 and DSP 3 is 512 + 3 = 515. An unknown target or a command that does not fit
    // a byte gives -1, which callers must test before indexing.
    int t = 0;
    switch (cel) {
    case TargetADC: t = 0; break;
    case TargetSYS: t = 1; break;
    case TargetDSP: t = 2; break;
    default: return -1;
    }
    if (rozkaz < 0 || rozkaz > 255)
        return -1;
    return t * 256 + rozkaz;
}

// A pair without a slot reads as 0 each time, so a waiter comparing before and after sees no
// change and runs into its timeout. The acquire load pairs with the increment in note(): whoever
// sees the new count also sees the values the decoder stored before it.
std::uint32_t TReplyLog::seq(int cel, int rozkaz) const
{
    const int i = slot(cel, rozkaz);
    return i < 0 ? 0 : m_seq[std::size_t(i)].load(std::memory_order_acquire);
}

// Counts replies instead of setting a flag, so waiters have nothing to clear and cannot wipe each
// other's mark. Pairs without a slot are ignored.
void TReplyLog::note(int cel, int rozkaz)
{
    const int i = slot(cel, rozkaz);
    if (i >= 0)
        m_seq[std::size_t(i)].fetch_add(1, std::memory_order_acq_rel);
}

TReplyLog& replyLog()
{
    // Built on the first call, which the language makes safe between threads; the feeding decoders
    // and the waiting start-up must share this one instance.
    static TReplyLog log;
    return log;
}

// Attached to the log for as long as this object lives. The log is held by reference and must
// outlive the decoders, since the destructor still calls it.
TReplyLogDecoders::TReplyLogDecoders(std::shared_ptr<IFrameDecoders> inner, TReplyLog& log)
    : m_inner(std::move(inner)), m_log(log)
{
    m_log.attach();
}

TReplyLogDecoders::~TReplyLogDecoders() { m_log.detach(); }

// The reply is noted only after the inner decoder has stored its values, so
// a waiter that sees the count rise reads them complete.
void TReplyLogDecoders::OdczytDanychSYS(const std::uint8_t* data, int len)
{
    if (m_inner)
        m_inner->OdczytDanychSYS(data, len);
    // Byte 2 is taken as the command number, so null and length are checked before it is read.
    // Frames with another start byte still reach the inner decoder but are not counted as replies.
    if (data && len >= FrameLengthAA && data[0] == FrameStartAA)
        m_log.note(TargetSYS, data[2]);
}

void TReplyLogDecoders::OdczytDanychADC(const std::uint8_t* data)
{
    if (m_inner)
        m_inner->OdczytDanychADC(data);
    // No length is passed for this target, so the caller must hand over at least three bytes.
    if (data)
        m_log.note(TargetADC, data[2]);
}

void TReplyLogDecoders::OdczytDanychDSP(const std::uint8_t* data)
{
    if (m_inner)
        m_inner->OdczytDanychDSP(data);
    if (data)
        m_log.note(TargetDSP, data[2]);
}

void InstallHeadDecodersWithReplyLog()
{
    setReceiverDecoders(std::make_shared<TReplyLogDecoders>(std::make_shared<THeadDecoders>()));
}

// ---------------------------------------------------------------- command-line file

TStartupFileKind StartupFileKindOf(const QString& plik)
{
    // The kinds are told in one place; the start-up opens those with a
    // menu page of their own.
    switch (MeasurementFileKindOf(plik)) {
    case TMeasurementFileKind::Positioning: return TStartupFileKind::Pozycjonowanie;
    case TMeasurementFileKind::Velocity: return TStartupFileKind::Predkosc;
    case TMeasurementFileKind::Straightness: return TStartupFileKind::Prostoliniowosc;
    case TMeasurementFileKind::Flatness: return TStartupFileKind::MapaPlaskosci;
    case TMeasurementFileKind::Squareness: return TStartupFileKind::Prostopadlosc;
    case TMeasurementFileKind::Vibration: return TStartupFileKind::FFT;
    case TMeasurementFileKind::Parallelism: return TStartupFileKind::Rownoleglosc;
    case TMeasurementFileKind::Dynamic: return TStartupFileKind::Dynamic;
    case TMeasurementFileKind::Rotary: return TStartupFileKind::Rotary;
    // Kinds without a case above end here, and Zakoncz then opens nothing for them.
    default: return TStartupFileKind::NoneSet;
    }
}

// Clears the mark that Zakoncz sets, so the next start-up that gets that far looks at the program
// arguments again.
void ForgetStartupFile() { linkContext().startupFileOpened.store(false); }

// ---------------------------------------------------------------- windows

void IStartupShell::WyswietlanieBlad(const QString& tytul, const QString& tekst)
{
    // Default for shells that do not override it. The plain IStartupShell used when no window is
    // given also comes through here, so a start-up error is still put to the user.
    messenger().ask(TMsgKind::Error, tytul, tekst, TMsgButtons::Ok);
}

// ---------------------------------------------------------------- the thread

namespace {

// Used when the environment brings no check of its own. The global flags are tested first so that
// the transport is left alone when no connection is set; an exception from the transport counts as
// not connected.
bool domyslniePolaczony()
{
    if (!Is_Polaczenie.load() || Typ_Polaczenie.load() == _brak_polaczenia)
        return false;
    try {
        const auto t = headTransport();
        if (!t || !t->isOpen())
            return false;
        // A read of nothing takes nothing from the reader; -1 tells a line
        // that failed while its port still counts as open (a pulled cable).
        std::uint8_t probe = 0;
        return t->read(&probe, 0) >= 0;
    } catch (const std::exception& e) {
        logCaught(zylLinkStartup(), "checking the connection", e);
        return false;
    } catch (...) {
        logCaught(zylLinkStartup(), "checking the connection");
        return false;
    }
}

} // namespace

// The spare shell stands in when the environment has no window, which lets the rest of the class
// call the shell without null checks.
TLoadProgramThread::TLoadProgramThread(TStartupEnvironment srodowisko)
    : m_env(std::move(srodowisko)), m_noShell(std::make_shared<IStartupShell>())
{
}

TLoadProgramThread::~TLoadProgramThread()
{
    // On the thread itself (its last owner let go there) this only asks; the
    // slot lets the thread run out.
    m_slot.stop();
}

// Does nothing while a run is in progress, and poKoncu of that second call is then dropped.
// Otherwise poKoncu runs on the worker thread after Execute, whether that finished, was stopped or
// threw.
void TLoadProgramThread::start(std::function<void()> poKoncu)
{
    if (m_slot.running())
        return;
    m_slot.start([this, poKoncu = std::move(poKoncu)](std::stop_token) {
        try {
            Execute();
        } catch (const std::exception& e) {
            logCaught(zylLinkStartup(), "the start-up", e);
            TStartupResult trwa = TStartupResult::StillRunning;
            // Swaps in Interrupted only while the result is still StillRunning; a final result
            // that Execute has already stored is kept.
            m_wynik.compare_exchange_strong(trwa, TStartupResult::Interrupted);
        } catch (...) {
            logCaught(zylLinkStartup(), "the start-up");
            TStartupResult trwa = TStartupResult::StillRunning;
            m_wynik.compare_exchange_strong(trwa, TStartupResult::Interrupted);
        }
        // Has its own handler because an exception leaving a thread's function would end the
        // program. A failure here leaves the start-up's result untouched.
        try {
            if (poKoncu)
                poKoncu();
        } catch (const std::exception& e) {
            logCaught(zylLinkStartup(), "after the start-up", e);
        } catch (...) {
            logCaught(zylLinkStartup(), "after the start-up");
        }
    });
}

void TLoadProgramThread::join()
{
    m_slot.join();
}

IStartupShell& TLoadProgramThread::okno() const { return *windowPtr(); }

// Hands out shared ownership, so a call queued for later can hold the window by itself and does
// not depend on this thread object.
std::shared_ptr<IStartupShell> TLoadProgramThread::windowPtr() const
{
    return m_env.okno ? m_env.okno : m_noShell;
}

IClock& TLoadProgramThread::zegar() const { return m_env.zegar ? *m_env.zegar : linkClock(); }

TReplyLog& TLoadProgramThread::log() const { return m_env.log ? *m_env.log : replyLog(); }

// The wrapper holds f by reference, and callers' lambdas refer to their local variables, so the
// environment's function must not return before the call has run or been dropped. When a stop is
// requested f is skipped silently; whatever it should have filled in keeps its initial value.
void TLoadProgramThread::onMainThread(const std::function<void()>& f) const
{
    // Checked where it runs: a main thread that stops this thread and waits
    // for it runs the call inside that wait, and no window work may happen
    // in the middle of a stop (a stopped start-up reports nothing anyway).
    const std::function<void()> unlessStopping = [this, &f] {
        if (!stopRequested())
            f();
    };
    if (m_env.onMainThread)
        m_env.onMainThread(unlessStopping);
    else
        unlessStopping();
}

// The call may run after this thread has moved on or ended, so f must own what it uses; callers
// capture the window pointer by value. Unlike onMainThread, it does not check for a stop.
void TLoadProgramThread::onMainThreadNoWait(std::function<void()> f) const
{
    if (m_env.onMainThreadNoWait)
        m_env.onMainThreadNoWait(std::move(f));
    else
        f();
}

// Turns exceptions into false. The callers in this class do not look at the result: a request that
// was not sent shows up as a missing reply.
bool TLoadProgramThread::wyslij(int cel, int rozkaz, int dane_h, int dane_l) const
{
    try {
        if (m_env.wyslij)
            return m_env.wyslij(cel, rozkaz, dane_h, dane_l);
        return WysylanieRamka(cel, rozkaz, dane_h, dane_l);
    } catch (const std::exception& e) {
        logCaught(zylLinkStartup(), "sending a frame", e);
        return false;
    } catch (...) {
        logCaught(zylLinkStartup(), "sending a frame");
        return false;
    }
}

// A check that throws counts as a closed connection, which ends the waits instead of letting them
// run to their limits.
bool TLoadProgramThread::connectionOpen() const
{
    try {
        return m_env.connectionOpen ? m_env.connectionOpen() : domyslniePolaczony();
    } catch (const std::exception& e) {
        logCaught(zylLinkStartup(), "checking the connection", e);
        return false;
    } catch (...) {
        logCaught(zylLinkStartup(), "checking the connection");
        return false;
    }
}

// True means that further waiting is pointless. The sender thread matters only when frames go
// through the default sender, so it is not asked about when the environment supplies wyslij.
bool TLoadProgramThread::waitEnd() const
{
    if (stopRequested() || !connectionOpen())
        return true;
    // Without a frame sender nothing can reach the head any more.
    return !m_env.wyslij && !WysylanieRamkaThread();
}

bool TLoadProgramThread::waitForGreeting(int ms) const
{
    // Counted in the start-up's own steps, as the replies are: a busy machine
    // that runs the steps late (the reader with them) stretches the wait
    // rather than ending it before the greeting could be read.
    IClock& z = zegar();
    // At least 1 ms, because a step of zero would not advance the count and the loop would not end
    // by time.
    const int krok = std::max(1, m_env.timings.lookStep);
    for (int czekano = 0; !Startup_Event.isSet() && czekano < ms && !waitEnd();) {
        // The last step is cut to what is left: with a limit of 250 and a step of 100 the sleeps
        // are 100, 100 and 50.
        const int teraz = std::min(krok, ms - czekano);
        z.sleepMs(teraz);
        czekano += teraz;
    }
    // Asked once more after the loop, so a greeting that came during the last sleep, or just
    // before a stop, still counts.
    return Startup_Event.isSet();
}

// Skipped when the environment has its own log or the shared one is already fed; repeated
// start-ups therefore do not restart the reader without need.
void TLoadProgramThread::ensureReplyLog() const
{
    if (m_env.log || log().fed())
        return;
    // The reader takes its decoders when it starts.
    InstallHeadDecodersWithReplyLog();
    // A running reader still holds the old decoders and must be restarted to use the new ones; one
    // that is not running picks them up at its next start.
    if (FrameReaderRunning()) {
        OdczytRamkaOff();
        OdczytRamkaOn();
    }
}

void TLoadProgramThread::SystemReset()
{
    const auto o = windowPtr();
    onMainThread([&] { o->WyswietlaniePostep(25); });
    // Both request streams are stopped before the pause, so that what they still have under way
    // can arrive and be dropped by the purge below.
    OdczytSygnaluOff();
    OdczytMeteoOff();
    zegar().sleepMs(m_env.timings.pauseBeforeReset);

    // Greeting mode only now, with the input of the stopped streams dropped:
    // a late sample frame must not be read as greeting text. The event is
    // reset here for the same reason.
    EnterGreetingMode();
    // A failed purge is logged and the reset goes on; leftover input is then the price, not an
    // abandoned start-up.
    try {
        if (const auto t = headTransport(); t && t->isOpen())
            t->purge(true, false);
    } catch (const std::exception& e) {
        logCaught(zylLinkStartup(), "purging the line", e);
    } catch (...) {
        logCaught(zylLinkStartup(), "purging the line");
    }
    Startup_Event.reset();
    WyswietlPolaczenieTerminalSL.Clear();
    onMainThreadNoWait([o] { o->WyswietlPolaczenieTerminal(); });
    // Must stay last. The greeting may follow at once, and clearing the event or purging the input
    // after this line could throw it away.
    IO_Reset();
}

// Sends one request and polls for its reply, repeating the request up to the configured number of
// attempts. With 3 attempts, a reply wait of 200 and a step of 50 there are four looks per attempt
// and 600 ms of sleeping at most. A stop or a lost connection ends it early with false.
bool TLoadProgramThread::PobierzDaneKalibracji(int cel, int rozkaz, const QString& blad,
                                               const QString& sukces)
{
    // Only a reply of this target and command counts: a late second answer
    // to the item before must not mark this one as read. Without a reply log
    // the decoders' shared mark is all there is.
    TReplyLog& l = log();
    const bool poKluczu = l.fed();
    // Read once, before the first request, and not again per attempt: an answer to the first
    // request that arrives during the second attempt is still accepted.
    const std::uint32_t przed = l.seq(cel, rozkaz);
    // Cleared before sending, so that a mark left by an earlier exchange is not taken for this
    // reply.
    headState().Dane_Odpowiedz_OK.store(false);
    const auto doszla = [&] {
        // Tests for a change, not for a larger number, so a counter that wraps round to 0 still
        // counts as a reply.
        return poKluczu ? l.seq(cel, rozkaz) != przed : headState().Dane_Odpowiedz_OK.load();
    };

    const TStartupTimings& c = m_env.timings;
    IClock& z = zegar();
    bool ok = false;
    for (int proba = 0; proba < c.attempts && !ok && !waitEnd(); ++proba) {
        // The result is ignored on purpose of the loop: a failed send uses up one reply wait and
        // is then retried like a lost reply.
        wyslij(cel, rozkaz, 0, 0);
        const int krok = std::max(1, c.lookStep);
        for (int czekano = 0; czekano < c.replyWait;) {
            const int teraz = std::min(krok, c.replyWait - czekano);
            z.sleepMs(teraz);
            czekano += teraz;
            // Looked at before waitEnd, so a reply that arrived in the same step as a stop or a
            // disconnect is not lost.
            if (doszla()) {
                ok = true;
                break;
            }
            if (waitEnd())
                break;
        }
    }
    // One line per call, after all attempts; retries do not show in the terminal text.
    WyswietlPolaczenieTerminalSL.Add(ok ? sukces : blad);
    return ok;
}

// Reads the items in a fixed order. Each "ok && ..." skips its request once an earlier one has
// failed, so a silent head costs the full set of retries for the first item and for the final head
// calibration, not for every item. Returns true only if all the required items were answered.
bool TLoadProgramThread::PobieranieParametryGlowicy()
{
    wyslij(TargetSYS, 237, StartupCode, 0);

    bool ok = PobierzDaneKalibracji(TargetSYS, 56,
                                    WyswietlString(QStringLiteral("InfoNumSerSysErr"),
                                                   QStringLiteral("System serial number: ERROR")),
                                    WyswietlString(QStringLiteral("InfoNumSerSysOk"),
                                                   QStringLiteral("System serial number: OK")));
    ok = ok && PobierzDaneKalibracji(TargetSYS, 83,
                                     WyswietlString(QStringLiteral("InfoNumWerProgSysErr"),
                                                    QStringLiteral("System firmware version: ERROR")),
                                     WyswietlString(QStringLiteral("InfoNumWerProgSysOk"),
                                                    QStringLiteral("System firmware version: OK")));
    ok = ok && PobierzDaneKalibracji(TargetADC, 44,
                                     WyswietlString(QStringLiteral("InfoNumSerADCErr"),
                                                    QStringLiteral("ADC serial number: ERROR")),
                                     WyswietlString(QStringLiteral("InfoNumSerADCOk"),
                                                    QStringLiteral("ADC serial number: OK")));
    ok = ok && PobierzDaneKalibracji(TargetADC, 46,
                                     WyswietlString(QStringLiteral("InfoNumWerADCErr"),
                                                    QStringLiteral("ADC firmware version: ERROR")),
                                     WyswietlString(QStringLiteral("InfoNumWerADCOk"),
                                                    QStringLiteral("ADC firmware version: OK")));
    ok = ok && PobierzDaneKalibracji(TargetDSP, 3,
                                     WyswietlString(QStringLiteral("InfoNumWerDSPErr"),
                                                    QStringLiteral("DSP firmware version: ERROR")),
                                     WyswietlString(QStringLiteral("InfoNumWerDSPOk"),
                                                    QStringLiteral("DSP firmware version: OK")));
    if (ok) {
        // Decoded whenever they come; nothing waits for them.
        wyslij(TargetADC, 53, 0, 0);  // material expansion coefficient
        wyslij(TargetADC, 54, 0, 0);  // reference temperature
        wyslij(TargetSYS, 200, 0, 0); // the operator's weather values
        wyslij(TargetSYS, 64, 1, 0);
        wyslij(TargetDSP, 59, 0, 0);  // high-speed mode
    }
    ok = ok && PobierzDaneKalibracji(TargetADC, 15,
                                     WyswietlString(QStringLiteral("InfoLambXYOffErr"),
                                                    QStringLiteral("Wavelength and XY offsets: ERROR")),
                                     WyswietlString(QStringLiteral("InfoLambXYOffOk"),
                                                    QStringLiteral("Wavelength and XY offsets: OK")));
    ok = ok && PobierzDaneKalibracji(TargetADC, 17,
                                     WyswietlString(QStringLiteral("InfoXYZKalErr"),
                                                    QStringLiteral("XYZ calibration: ERROR")),
                                     WyswietlString(QStringLiteral("InfoXYZKalOk"),
                                                    QStringLiteral("XYZ calibration: OK")));
    // Reached after a failed item too, so progress moves to 80 either way. Testing for a stop here
    // also avoids handing a call to a main thread that may be waiting for this one.
    if (!stopRequested()) {
        const auto o = windowPtr();
        onMainThread([&] { o->WyswietlaniePostep(80); });
    }
    ok = ok && PobierzDaneKalibracji(TargetADC, 18,
                                     WyswietlString(QStringLiteral("InfoZakrPozSygErr"),
                                                    QStringLiteral("Signal level range: ERROR")),
                                     WyswietlString(QStringLiteral("InfoZakrPozSygOk"),
                                                    QStringLiteral("Signal level range: OK")));
    ok = ok && PobierzDaneKalibracji(TargetADC, 21,
                                     WyswietlString(QStringLiteral("InfoXYKalErr"),
                                                    QStringLiteral("XY calibration: ERROR")),
                                     WyswietlString(QStringLiteral("InfoXYKalOk"),
                                                    QStringLiteral("XY calibration: OK")));
    // Always asked; its outcome does not count.
    PobierzDaneKalibracji(TargetSYS, 79,
                          WyswietlString(QStringLiteral("InfoKalGlowErr"),
                                         QStringLiteral("Head calibration: ERROR")),
                          WyswietlString(QStringLiteral("InfoKalGlowOk"),
                                         QStringLiteral("Head calibration: OK")));
    const auto o = windowPtr();
    onMainThreadNoWait([o] { o->WyswietlPolaczenieTerminal(); });
    return ok;
}

// Common ending of every run that was not interrupted, with or without a head. The menu page and
// the file from the command line come first, while the splash is still up; the main window is
// shown last.
void TLoadProgramThread::Zakoncz()
{
    const auto o = windowPtr();
    onMainThread([&] {
        // The menu replaces only the intro; if another mode has become active meanwhile, its page
        // is left alone.
        if (activeCaptureMode.load() == TCaptureMode::intro)
            o->ShowMenuPage();
    });

    // The exchange lets one start-up through, so a later reconnect does not open the file again.
    // The mark is set even when there are no arguments or the file's kind is not handled;
    // ForgetStartupFile clears it.
    if (!linkContext().startupFileOpened.exchange(true)) {
        QStringList argumenty;
        // The shell is asked on the main thread. If a stop came in, the call is skipped, the list
        // stays empty and no file is opened.
        onMainThread([&] { argumenty = o->ProgramArguments(); });
        if (!argumenty.isEmpty()) {
            const QString plik = argumenty.first();
            const TStartupFileKind rodzaj = StartupFileKindOf(plik);
            if (rodzaj != TStartupFileKind::NoneSet)
                onMainThread([&] { o->OpenStartupFile(rodzaj, plik); });
        }
    }

    // The reader starts from a clean state after the greeting.
    OdczytRamkaOff();
    OdczytRamkaOn();

    onMainThread([&] { o->RemoveSplash(); });
    onMainThread([&] { o->ShowMainWindow(); });
}

// The result stays StillRunning until one of the exits stores a final value. On the runs that
// reach Zakoncz this happens after it returns, so whoever sees such a result knows the window
// steps are over. Is_System is false throughout and becomes true only when greeting and required
// parameters have all arrived.
void TLoadProgramThread::Execute()
{
    m_wynik.store(TStartupResult::StillRunning);
    Is_System.store(false);
    const auto o = windowPtr();

    // Without a connection nothing is sent or reset, yet the program is still configured and its
    // main window shown.
    if (!connectionOpen()) {
        onMainThread([&] { o->ConfigureAfterStart(); });
        Zakoncz();
        m_wynik.store(TStartupResult::NoConnection);
        return;
    }
    if (stopRequested()) {
        m_wynik.store(TStartupResult::Interrupted);
        return;
    }

    Startup_Event.reset();
    // Done before the reset because it may restart the reader, which has to be running when the
    // greeting comes.
    ensureReplyLog();
    SystemReset();

    const int limit = Typ_Polaczenie.load() == _polacz_bt ? m_env.timings.greetingBt
                                                          : m_env.timings.greetingUsb;
    const bool powitanie = waitForGreeting(limit);
    if (!powitanie)
        EndGreetingMode();  // later bytes are frames again, not greeting text
    // Checked after greeting mode has been ended, so an interrupted start-up does not leave the
    // reader treating frames as text. It also comes before the error line below, as a stop is not
    // a missing greeting.
    if (stopRequested()) {
        m_wynik.store(TStartupResult::Interrupted);
        return;
    }
    if (!powitanie)
        WyswietlPolaczenieTerminalSL.Add(QStringLiteral("StartupEventOk -> ERROR"));

    WyswietlPolaczenieTerminalSL.Add(WyswietlString(QStringLiteral("InfoSysBezLadProg"),
                                                    QStringLiteral("System started without loading the program")));
    const QString trwa = WyswietlString(QStringLiteral("InfoTrwLad"), QStringLiteral("Loading..."));
    const QString odczyt = WyswietlString(QStringLiteral("InfoOdczParamKal"),
                                          QStringLiteral("Reading the system parameters..."));
    onMainThread([&] {
        o->UstawSerwisStatusBar(trwa);
        o->WyswietlaniePostep(50);
        o->WyswietlanieNapisWstep(odczyt);
    });

    // Without a greeting no parameter is requested, which spares the user the retries on a silent
    // head.
    const bool ok = powitanie && PobieranieParametryGlowicy();
    // A stop makes the remaining requests fail, so ok is false then as well; leaving here keeps
    // that from being reported as a calibration error.
    if (stopRequested()) {
        m_wynik.store(TStartupResult::Interrupted);
        return;
    }

    TStartupResult wynik = TStartupResult::SystemOk;
    if (ok) {
        const QString tekst = WyswietlString(QStringLiteral("InfoSysOk"), QStringLiteral("System ready"));
        onMainThread([&] {
            // Loading is over: nothing is awaited any more.
            o->UstawSerwisStatusBar(QString());
            o->WyswietlaniePostep(100);
            o->WyswietlanieNapisWstep(tekst);
            o->WyswietlPolaczenieTerminal();
        });
        // Set before ConfigureAfterStart and Zakoncz, so both run with the final state of the
        // system.
        Is_System.store(true);
    } else {
        // Both failures show the same text to the user; the result tells them apart. A greeting
        // followed by an unanswered required item gives BadParameters.
        wynik = powitanie ? TStartupResult::BadParameters : TStartupResult::NoGreeting;
        const QString blad = WyswietlString(QStringLiteral("ErrBladOdczDanKal"),
                                            QStringLiteral("Error reading the calibration data of the system."));
        const QString wstep = WyswietlString(QStringLiteral("InfoSysErr"), QStringLiteral("System error"));
        const QString tytul = WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("Error"));
        WyswietlPolaczenieTerminalSL.Add(blad);
        // Waits for the shell to return from the error message, so configuration and the main
        // window follow it.
        onMainThread([&] {
            o->UstawSerwisStatusBar(wstep);
            o->WyswietlanieNapisWstep(wstep);
            o->WyswietlanieBlad(tytul, blad);
            o->WyswietlPolaczenieTerminal();
        });
    }

    onMainThread([&] { o->ConfigureAfterStart(); });
    Zakoncz();
    m_wynik.store(wynik);
}

// ---------------------------------------------------------------- the program's start-up

void setStartupEnvironment(TStartupEnvironment srodowisko)
{
    // Takes effect at the next LoadProgramOn; a start-up already created works on its own copy.
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.startupMx);
    c.startupEnvironment = std::move(srodowisko);
}

// True means that a start-up is under way, whether begun by this call or already active; in the
// second case neither the splash nor a new thread is started. Exceptions are logged and give
// false.
bool LoadProgramOn()
{
    try {
        TLinkContext& c = linkContext();
        if (c.startup.active())
            return true;
        // Copied under the lock, which is released before the splash and the start: neither holds
        // up setStartupEnvironment, and a shell that calls it does not block itself.
        TStartupEnvironment env;
        {
            std::lock_guard lk(c.startupMx);
            env = c.startupEnvironment;
        }
        // Runs directly on the calling thread, not through onMainThread, so the caller must be on
        // a thread that may do window work.
        if (env.okno)
            env.okno->ShowSplash(WyswietlString(QStringLiteral("InfoOdczParamKal"),
                                                    QStringLiteral("Reading the system parameters...")));
        // A start-up that was asked to stop ends within one wait step and is
        // waited for first: the new connect must not go without its own.
        return c.startup.start([&env] { return std::make_shared<TLoadProgramThread>(std::move(env)); });
    } catch (const std::exception& e) {
        logCaught(zylLinkStartup(), "starting the start-up", e);
        return false;
    } catch (...) {
        logCaught(zylLinkStartup(), "starting the start-up");
        return false;
    }
}

// Asks for the stop without waiting for it; the thread may still be running when this returns.
void LoadProgramTerminate()
{
    linkContext().startup.requestStop();
}

void LoadProgramOff()
{
    linkContext().startup.stop(true);  // the last one stays for its result
}

// Null once the start-up has ended, even though its object is still kept. The returned pointer
// keeps the object alive for the caller, but the run may end at any moment after the check.
std::shared_ptr<TLoadProgramThread> LoadProgramThread()
{
    const auto t = linkContext().startup.current();
    return t && t->running() ? t : nullptr;
}

// Gives the ended start-up as well, so that its result can still be read.
std::shared_ptr<TLoadProgramThread> LastLoadProgramThread()
{
    return linkContext().startup.current();
}

void InstallLoadProgramHooks()
{
    setLoadProgramHook([] { LoadProgramOn(); });
    setLoadProgramTerminateHook([] {
        // Read before the stop is requested; afterwards the thread might already have ended, and
        // the hook would report that nothing had been running.
        const bool biegnie = LoadProgramThread() != nullptr;
        LoadProgramTerminate();
        return biegnie;
    });
}

} // namespace zyl

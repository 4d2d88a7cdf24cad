#pragma once
// The start-up after every connect: reset the head, wait for its greeting,
// read its identity, versions and parameters item by item, report the
// outcome, and finish the program's start (command-line file, frame reader
// restart, splash away, main window shown).
//
// One start-up thread at a time (LoadProgramOn). It never touches a window:
// everything on screen goes through IStartupShell, whose calls are handed to
// the main thread by the environment's invoker.
//
// Replies are matched to their request by target and command: the thread
// watches the reply log below, which the decoders installed by
// InstallHeadDecodersWithReplyLog feed. A late second answer to one item
// therefore never counts for the next one.

#include "core/workerslot.h"
#include "link/framedecoders.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace zyl {

class IClock;

// ---------------------------------------------------------------- reply log
// How many replies of each (target, command) the decoders have handled. Only
// the three head targets are counted; any other target reads 0.
class TReplyLog {
public:
    std::uint32_t seq(int cel, int rozkaz) const;
    void note(int cel, int rozkaz);
    // Whether decoders that feed this log are installed (alive).
    bool fed() const { return m_feeders.load() > 0; }

    // For the feeding decoders only.
    void attach() { m_feeders.fetch_add(1); }
    void detach() { m_feeders.fetch_sub(1); }

private:
    static int slot(int cel, int rozkaz);
    std::array<std::atomic<std::uint32_t>, 3 * 256> m_seq{};
    std::atomic<int> m_feeders{0};
};

TReplyLog& replyLog();

// Decoders that note every decoded 16-byte reply (0xAA frame) in the reply
// log after the inner decoders have stored its values.
class TReplyLogDecoders final : public IFrameDecoders {
public:
    explicit TReplyLogDecoders(std::shared_ptr<IFrameDecoders> inner, TReplyLog& log = replyLog());
    ~TReplyLogDecoders() override;
    TReplyLogDecoders(const TReplyLogDecoders&) = delete;
    TReplyLogDecoders& operator=(const TReplyLogDecoders&) = delete;

    void OdczytDanychSYS(const std::uint8_t* data, int len) override;
    void OdczytDanychADC(const std::uint8_t* data) override;
    void OdczytDanychDSP(const std::uint8_t* data) override;

private:
    std::shared_ptr<IFrameDecoders> m_inner;
    TReplyLog& m_log;
};

// The program's head decoders behind the reply log, installed into the frame
// reader (taken by the next OdczytRamkaOn). A start-up that finds no reply
// log fed installs them itself and restarts the reader before the reset.
void InstallHeadDecodersWithReplyLog();

// ---------------------------------------------------------------- command-line file
// Kind of measurement file named on the command line, by its extension.
enum class TStartupFileKind {
    NoneSet,             // any other extension: nothing is opened
    Pozycjonowanie,   // ".dt2"
    Predkosc,         // ".dt3"
    Prostoliniowosc,  // ".dt4"
    MapaPlaskosci,    // ".dt5"
    Prostopadlosc,    // ".dt6"
    FFT,              // ".dt7"
    Rownoleglosc,     // ".dt8"
    Dynamic,          // ".dt10"
    Rotary,           // ".dt11"
};

// The kind by the file's last extension, compared in lower case.
TStartupFileKind StartupFileKindOf(const QString& plik);

// The command-line file is opened by the first start-up that finishes only;
// a reconnect must not replace what the operator has on screen since.
// Forgets that it was opened (tests).
void ForgetStartupFile();

// ---------------------------------------------------------------- windows
// What the start-up shows and does on the program's windows. Every method is
// called on the main thread (through the environment's invoker); the
// defaults do nothing, except the error box, which goes to messenger().
class IStartupShell {
public:
    virtual ~IStartupShell() = default;

    // SplashWstepLabel, when the splash window exists.
    virtual void ShowSplash(const QString& /*tekst*/) {}
    // SerwisPolaczenieProgressBar and, when the configuration window exists,
    // its two connection progress bars (0..100).
    virtual void WyswietlaniePostep(int /*pozycja*/) {}
    // The intro page's text (TMainForm.WyswietlWstep).
    virtual void WyswietlanieNapisWstep(const QString& /*tekst*/) {}
    // A message box with the error icon.
    virtual void WyswietlanieBlad(const QString& tytul, const QString& tekst);
    // The connection terminal shows WyswietlPolaczenieTerminalSL again.
    virtual void WyswietlPolaczenieTerminal() {}
    // The service page's status bar text.
    virtual void UstawSerwisStatusBar(const QString& /*tekst*/) {}
    // When the configuration window exists: its connect ended, so Connect,
    // ApplyButton and CancelButton are enabled again.
    virtual void ConfigureAfterStart() {}
    // The menu page in place of the intro (TMainForm.ChangeMeasurementPage).
    virtual void ShowMenuPage() {}
    // The program's command-line arguments (without the program itself).
    virtual QStringList ProgramArguments() const { return {}; }
    // Sets the open dialog's file name, opens the kind's page and reads the
    // file with the page's own reader (which reports its own errors).
    virtual void OpenStartupFile(TStartupFileKind /*rodzaj*/, const QString& /*plik*/) {}
    // When the splash window exists: hide it, free it, clear SplashScreen.
    virtual void RemoveSplash() {}
    // When the main window is not visible: show it.
    virtual void ShowMainWindow() {}
};

// ---------------------------------------------------------------- the thread
// Runs f on the main thread; the synchronous one waits until f has run.
using TStartupInvoker = std::function<void(std::function<void()>)>;

// Waits of the start-up, in milliseconds.
struct TStartupTimings {
    // The greeting's waits, like the replies' counted in look steps.
    int greetingUsb = 1500;       // greeting over USB
    int greetingBt = 5000;        // greeting over Bluetooth
    int pauseBeforeReset = 100;   // after the threads were stopped
    int attempts = 10;                // sends of one item
    // How long one send waits for its reply (50 ms, then 110 looks 20 ms
    // apart), and how often it looks: the head answers within milliseconds,
    // so a reply ends the wait at once instead of at the next 20 ms step.
    int replyWait = 50 + 110 * 20;
    int lookStep = 5;
};

struct TStartupEnvironment {
    std::shared_ptr<IStartupShell> okno;  // null: does nothing
    TStartupInvoker onMainThread;            // synchronous; empty: runs directly
    TStartupInvoker onMainThreadNoWait; // queued; empty: runs directly
    IClock* zegar = nullptr;              // sleeps; null: linkClock()
    // Queues a frame to the head; empty: WysylanieRamka.
    std::function<bool(int cel, int rozkaz, int dane_h, int dane_l)> wyslij;
    // The head link is open; empty: Is_Polaczenie, a link type is set, and
    // the link's transport is open and has not failed.
    std::function<bool()> connectionOpen;
    TReplyLog* log = nullptr;             // null: replyLog()
    TStartupTimings timings;
};

// First data word of SYS 237, sent before the parameters are read: the
// host's start code the head's firmware expects.
inline constexpr int StartupCode = 0x5AA5;

// What one start-up came to.
enum class TStartupResult {
    StillRunning,            // not ended yet
    NoConnection,  // no link: finished without a head
    Interrupted,       // asked to stop: ended without reporting or finishing
    SystemOk,        // "InfoSysOk"
    NoGreeting,   // no greeting in time
    BadParameters,  // a parameter not read (also a link lost meanwhile)
};

class TLoadProgramThread {
public:
    explicit TLoadProgramThread(TStartupEnvironment srodowisko = {});
    ~TLoadProgramThread();  // asks to stop and joins
    TLoadProgramThread(const TLoadProgramThread&) = delete;
    TLoadProgramThread& operator=(const TLoadProgramThread&) = delete;

    // Runs Execute on a thread of its own; `poKoncu` runs on that thread
    // when Execute has ended.
    void start(std::function<void()> poKoncu = {});
    // The waits end early and nothing more is sent; the thread then ends
    // without reporting or finishing the start-up.
    void requestStop() { m_slot.requestStop(); }
    bool stopRequested() const { return m_slot.stopRequested(); }
    // Waits for the thread (never from the thread itself). A synchronous
    // main-thread call the thread makes still runs meanwhile, so it cannot
    // deadlock (core/workerslot.h).
    void join();
    bool running() const { return m_slot.running(); }
    bool onWorkerThread() const { return m_slot.onWorkerThread(); }
    TStartupResult wynik() const { return m_wynik.load(); }

    // --- the steps, public for tests; they run on the calling thread
    void Execute();
    bool PobieranieParametryGlowicy();
    // One item: clears its reply mark once, then up to `attempts` sends with
    // the waits between; the success or failure text goes to the terminal.
    bool PobierzDaneKalibracji(int cel, int rozkaz, const QString& blad, const QString& sukces);
    void Zakoncz();
    // The hardware reset: stops the signal and weather-station threads,
    // waits, enters greeting mode with the input dropped and sends the reset
    // frame.
    void SystemReset();

private:
    IStartupShell& okno() const;
    std::shared_ptr<IStartupShell> windowPtr() const;
    IClock& zegar() const;
    TReplyLog& log() const;
    void onMainThread(const std::function<void()>& f) const;
    void onMainThreadNoWait(std::function<void()> f) const;
    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l) const;
    bool connectionOpen() const;
    // A stop request or a lost link: nothing more to wait for.
    bool waitEnd() const;
    bool waitForGreeting(int ms) const;
    // Makes sure the frame reader's decoders feed the reply log.
    void ensureReplyLog() const;

    TStartupEnvironment m_env;
    std::shared_ptr<IStartupShell> m_noShell;
    std::atomic<TStartupResult> m_wynik{TStartupResult::StillRunning};
    WorkerSlot m_slot;  // last: the loop ends before the members above go
};

// ---------------------------------------------------------------- the program's start-up
// The environment every start-up started by LoadProgramOn gets.
void setStartupEnvironment(TStartupEnvironment srodowisko);

// Main thread: shows "InfoOdczParamKal" on the splash and starts a start-up
// thread unless one runs (one that was asked to stop is waited for first, so
// a connect always gets its start-up). False on an error.
bool LoadProgramOn();
// Asks the running start-up to stop; does not wait.
void LoadProgramTerminate();
// Asks the running start-up to stop and waits for it (shutdown).
void LoadProgramOff();
// The running start-up thread, or null (none, or it has ended).
std::shared_ptr<TLoadProgramThread> LoadProgramThread();
// The last start-up started by LoadProgramOn (running or ended), or null.
std::shared_ptr<TLoadProgramThread> LastLoadProgramThread();

// Installs LoadProgramOn and LoadProgramTerminate as the connect routine's
// start-up hooks (link/connection.h). The shell calls it once at start.
void InstallLoadProgramHooks();

} // namespace zyl

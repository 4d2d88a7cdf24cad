#pragma once
// The signal thread: turns each measurement sample of the head into the value
// of the page on screen, watches the head's status word, keeps the link alive
// while no samples come, and hands every sample to the capture step of the
// page on screen.
//
// Threads. The loop runs in its own worker slot and only takes the samples:
// each one (its reading, the status word and the time it came) goes into a
// queue (every sample the reader published since the last pass, not only
// the newest: the reader may decode several frames of one read at once), and the queue goes to the main thread as one batch at most once per
// screen frame (batchPeriodUs), never with a wait. The main thread handles a
// batch's samples one by one in the order they came, each the way the loop
// once did while it waited for the main thread: the conversion into the
// value, the value display, the capture step and the status check. So every
// step sees every sample in order, with what the main thread did in between
// (a zeroing, a restart, a start) already in force. A capture step's settle
// pause passes over the samples of its time (passOverSamplesFor), as the
// loop used to miss them while it waited. The batch goes through one invoker
// that posts a function to the main thread and returns at once (the app
// installs runOnMainThread with MainThreadCall::Post); without one each
// sample is handled at once on the calling thread (tests). Samples not yet
// handled when the thread is asked to stop are dropped, so the main thread
// may stop and restart the thread (and wait for the old one) at any time.
// Only a lost link waits for the main thread (the status check and the
// disconnect, after the samples still queued).
//
// The loop never touches a widget; the main window is seen through
// ISignalWindow, the captures through ICaptureStep, the rotary device through
// ISignalRotary. Each has a default that does nothing.

#include "core/capturemode.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/log.h"
#include "core/workerslot.h"
#include "link/clock.h"
#include "link/event.h"
#include "link/headstate.h"
#include "link/status.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace zyl {

// Zeroing of the display at the first point of a positioning test: off,
// pending, done.
enum TWlacz_Zerowanie_Start : int { _zerowanie_off, _zerowanie_on, _zerowanie_zdarzenie };

// Zero of the transverse X/Y readings: remove it or take the current reading.
enum TXY_Reset : int { _xy_reset_x_off, _xy_reset_x_on, _xy_reset_y_off, _xy_reset_y_on };

// ---------------------------------------------------------------- unit globals
// Start point and second point of the positioning page in base units, written
// by that page when a test starts.
extern Guarded<std::array<double, 2>> UstawWartoscResult;
// Start-point offset added to distance and rotary readings; written by the pages.
extern std::atomic<double> Dystans_Punkt_Startowy;
// The head has been reported stable; the previous status check found a
// problem. Main thread only (the status check).
extern bool old_stabilizacja;
extern bool mod_test;

// The opposite direction.
TKierunek_Pomiar ZmienZnak(TKierunek_Pomiar k);
// Mirrors a position about the start point when the positioning page's
// second point lies below its start point (or their difference is not a
// number): 2 x Dystans_Punkt_Startowy - v; otherwise v.
double PozKorygujWyswietlanie(double v);
// Under the same condition -v; otherwise v.
double PozKorygujZnak(double v);

// ---------------------------------------------------------------- capture steps
// The capture state of the thread. Written where the samples are handled
// (the value, the trigger; the main thread in the program) and by the
// capture steps, which run there too, so nothing but the trigger needs a
// lock.
struct TMeasurementState {
    TPomiar_Akcja Pomiar_Akcja = _pomiar_reset;
    bool Is_Punkty = false;                 // targets come from a target list
    std::int32_t Aktualny_Cykl = 0;         // run c
    std::int32_t Numer_Punktu = 0;          // point n
    std::int32_t Licznik_Punkt_Stop = 0;    // consecutive settled samples
    TKierunek_Pomiar Kierunek_Pomiar = _w_przod;
    TWlacz_Zerowanie_Start Wlacz_Zerowanie_Start = _zerowanie_off;
    double Wartosc_Real = 0.0;              // x: current reading in base units
    double Wartosc_Real_Stop = 0.0;         // xs: reference reading
    double Wartosc_X_Real = 0.0;            // zeroed transverse readings (mm)
    double Wartosc_Y_Real = 0.0;
    double Lambda_Real = 0.0;
    double DynamicMeasurementStopTimeout = 0.0;
    bool szybkieZaliczanieProstoliniowosc = false;
    // The thread's copy of the latest sample.
    TSygnal_Pomiarowy Sygnal_Pomiarowy;
    // The sample being handled brought a reading of its own: false for a
    // status reply, a sample of a kind that carries no value, or a wake-up
    // with nothing new published. A step that stores every sample as a
    // point of a series stores only these, and a settle counts only these.
    bool NowaWartosc = true;
    // The point trigger (remote input, Space/button, simulator). Set from the
    // frame reader's thread too.
    std::atomic<bool> Zdalne_Zaliczenie{false};
};

// One page's capture: one call per converted sample, in the order the
// samples came, on the main thread.
// Each measurement page registers its own under its page number, a key the
// link only looks up for the page on screen; a page with several methods
// picks the method inside its step. A step starts afresh
// when it finds Pomiar_Akcja at _pomiar_reset, which the dispatch sets at
// the first sample of every new measurement.
class ICaptureStep {
public:
    virtual ~ICaptureStep() = default;
    virtual void StepTick(TMeasurementState& s) = 0;
    // A step whose values do not hang on the distance's zero (a velocity)
    // records every sample that came after the run's zeroing; the others
    // wait until the head has settled on its new zero (the countdown).
    virtual bool ReadsZeroedDistance() const { return true; }
};

// The capture step of a page (in the linear and service capture modes it
// runs only on a trigger, in the others while a measurement runs). Null
// removes it. Any thread.
void setCaptureStep(int strona, std::shared_ptr<ICaptureStep> step);
std::shared_ptr<ICaptureStep> captureStep(int strona);

// A capture step has paused for `ms` (the settle pause) while it handled a
// sample of a batch: the samples the head sent in that time are passed over,
// as the loop did not see them while it waited for the step. Outside a
// batch's handling (a sample handled at once) it does nothing.
void passOverSamplesFor(int ms);

// ---------------------------------------------------------------- main window
// What the value display shows (one record per sample).
struct TMeasuredValue {
    int strona = 0;                      // page on screen (its key for the window)
    TTyp_Pomiar typ = _dystans;
    double Wartosc_Real = 0.0;           // base units
    double pozycjonowanie = 0.0;         // PozKorygujWyswietlanie(Wartosc_Real)
    double Wartosc_X = 0.0;              // transverse readings, micrometres
    double Wartosc_Y = 0.0;
    double Wartosc_X_Real = 0.0;         // zeroed, millimetres
    double Wartosc_Y_Real = 0.0;
    bool signalOk = false;
    std::int64_t Licznik_Serwis = 0;     // raw sample rounded (service page)
    double DPDistanceValue = 0.0;
    double DPOldDistanceValue = 0.0;
    // Milliseconds since the previous sample on the service page; none for
    // the first one there.
    std::optional<std::int64_t> sampleLagMs;
};

// The linear display's status label (posted when the message kind changes).
struct TLinearMessage {
    bool measurementTab = false;  // measurement tab, else the status tab
    bool showBar = false;      // the warm-up bar
    QString tekst;
};

// Direction sign and start point of the first axis of a continuous test.
struct TContinuousTestAxis {
    double motionSign = 1.0;
    double punktStartowy = 0.0;
};

class ICaptureServices;

// Every call comes while a sample is handled: on the main thread in the
// program.
class ISignalWindow {
public:
    virtual ~ISignalWindow() = default;

    // --- read for the conversion
    // The linear page's minus-sign button is down.
    virtual bool MinusSign() const { return false; }
    virtual double AngularOpticsFactor() const { return 30.0; }
    virtual double WollastonFactor() const { return 1.0; }
    // The axis set-up of the continuous test the mode names (diagonal or 3D).
    virtual TContinuousTestAxis DPOs(TCaptureMode tryb) const { return {}; }

    // --- displays
    virtual void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga) {}
    virtual void ShowLinearMessage(const TLinearMessage& k) {}
    virtual void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w) {}
    virtual void RefreshRotaryBatteryInfo() {}
    // Asked for by the status checks; once per batch.
    virtual void StatusBarRepaint() {}

    // --- the status check
    // The head's message kind (Typ_Komunikat) after every status check: the
    // page on screen may say it in words (an overheated head) as well.
    virtual void ShowHeadMessage(TTyp_Komunikat typ) {}
    virtual void RestartOknaPomiarowego() {}
    // The service page's disconnect button.
    virtual void SerwisPolaczenieRozlaczButtonClick() {}
    virtual bool IgnoreSignalLevel() const { return false; }
    virtual bool FirstBeamBreak() const { return false; }
    virtual bool IgnoreExcessiveSpeed() const { return false; }
    virtual bool IsThreeAxisChart() const { return false; }
    virtual TProstoliniowosc_Metoda ProstoliniowoscMetoda() const { return _prost_katowa; }
    virtual void StraightnessAcceptButtonEnabled(bool on) {}
    virtual void StopMicrosecondTimer() {}
};

// ---------------------------------------------------------------- rotary device
// What the signal thread and the captures use of the rotary device; the
// rotary layer installs it. All of it where the samples are handled (the
// main thread in the program).
class ISignalRotary {
public:
    virtual ~ISignalRotary() = default;
    virtual bool FLinkedWithLaser() const = 0;
    virtual void AutoRotate(double asec) = 0;
    virtual double GetCompensatedValue(double asec) = 0;
    virtual double RelativeAngle() const = 0;   // the device's relative angle
    virtual void UnlinkFromLaser() = 0;        // FLinkedWithLaser := False
    virtual void SendBreakLinkFrame() = 0;
    virtual void SetGyroscopeMode() = 0;
};
void setSignalRotary(ISignalRotary* rotary);
ISignalRotary* signalRotary();

// ---------------------------------------------------------------- the thread
// Posts a function to the main thread without waiting for it.
using TInvoker = std::function<void(std::function<void()>)>;

struct TSignalThreadEnvironment {
    TInvoker naGlowny;                     // empty: handle each sample at once
    ISignalWindow* okno = nullptr;           // null: does nothing
    ICaptureServices* uslugi = nullptr;      // the warning beep; null: silent
    IClock* zegar = nullptr;               // null: linkClock()
    // Queues a frame to the head; empty: WysylanieRamka.
    std::function<void(int cel, int rozkaz, int dane_h, int dane_l)> wyslij;
    TManualResetEvent* sampleEvent = nullptr;  // null: Measure_Event
    int czekanieMs = 500;                  // wait for a sample
    // The shortest time between two batches: at most one per screen frame
    // (60 a second). 0: a batch goes as soon as none is on its way.
    int batchPeriodUs = 16667;
};

// One sample as the loop took it.
struct TSignalSample {
    TSygnal_Pomiarowy odczyt;
    std::int32_t flaga = 0;      // the status word when it came
    std::int32_t zerowanie = 0;  // Zerowanie_Licznik when it came
    std::uint32_t zeroingSerial = 0;  // the zeroings asked for before it came
    std::int64_t czasMs = 0;     // when it came, on the thread's clock
    bool nowaWartosc = true;     // it brought a reading (TMeasurementState::NowaWartosc)
    // The pass of the loop that took it, from 1 (the samples a pass takes
    // before its newest count as the pass before: they may have come
    // before a trigger pressed since); 0 for one handed in from outside the
    // loop (handled as it comes).
    std::uint64_t nr = 0;
};

class TOdczytSygnaluThread {
public:
    static constexpr int StartBudget = 50;   // time-outs before the link is lost
    static constexpr int SampleBudget = 10;  // the same once samples came
    // Samples that wait for the main thread at most (seconds of samples);
    // beyond it the oldest are dropped.
    static constexpr std::size_t MaxQueuedSamples = 4096;

    explicit TOdczytSygnaluThread(TSignalThreadEnvironment srodowisko = {});
    ~TOdczytSygnaluThread();  // stops and joins
    TOdczytSygnaluThread(const TOdczytSygnaluThread&) = delete;
    TOdczytSygnaluThread& operator=(const TOdczytSygnaluThread&) = delete;

    void start();
    // Asks the loop to end; samples not yet handled are dropped.
    void requestStop();
    bool stopRequested() const { return m_slot.stopRequested(); }
    // Waits for the loop to end (never from the loop itself).
    void join();
    // Started and its loop has not ended.
    bool running() const { return m_slot.running(); }
    bool onWorkerThread() const { return m_slot.onWorkerThread(); }
    // False while the calling thread handles this thread's samples (the loop
    // waits for that at its end, so it cannot be waited for here).
    bool canBeJoinedHere() const { return !inCall(); }

    // --- from any thread
    void Reset() { m_resetFlag.store(true); }
    // The point trigger of the accept button and the Space key: taken by the
    // first sample the loop takes after it that brings a reading of its own,
    // never by one that waited in the queue from before (its reading is from
    // before the press) nor by a status reply or a wake-up that repeats it.
    void Zalicz();
    // The simulated remote input: taken as Zalicz is.
    void ZaliczZdalnieSymulacja() { Zalicz(); }
    // A trigger still waiting for its reading belongs to the page it was
    // given on: a page change drops it (main thread).
    void DropTrigger();
    void ResetXY(TXY_Reset r);

    // --- the loop's parts, public for tests (call them from one thread)
    // Step 1 of the loop: fields to their start values.
    void Initialise();
    // One pass after the wait: `probka` tells whether a sample came. A sample
    // is queued for the main thread, or handled at once without an invoker.
    void RunPass(bool probka);
    // Handles one sample the way a batch does on the main thread.
    void HandleSample(const TSignalSample& s);
    // The measured value of the current sample and the transverse readings.
    void WyliczanieWartoscPomiarowa();
    // The status check of the latest status word: message kind, blocking
    // errors (main thread).
    void OdczytywanieError();
    // Capture dispatch after each converted sample (the zeroing counter as
    // it is now).
    void WykonaniePomiar();

    TMeasurementState& stan() { return m_phase; }
    std::int32_t Transmisja_Licznik() const { return m_transmissionCounter; }
    bool Read_Wartosc() const { return m_readValue.load(); }
    bool Glowica_Stan() const { return m_headState; }
    bool Is_Pomiar_Start_Old() const { return m_wasMeasurementStarted; }
    std::int64_t Licznik_Serwis() const { return m_serviceCounter; }
    double Wartosc_X() const { return m_valueX.load(); }
    double Wartosc_Y() const { return m_valueY.load(); }
    // Exceptions caught by the loop and while its samples were handled.
    std::uint64_t bledy() const { return m_bledy.load(); }
    // Samples and main-thread calls dropped because the thread was stopping
    // (or more samples waited than MaxQueuedSamples).
    std::uint64_t dropped() const;
    // Batches handed to the main thread so far.
    std::uint64_t batches() const;

    // True when the calling thread is handling this thread's samples or
    // running one of its main-thread calls.
    bool inCall() const;

private:
    struct TMailbox;
    struct TBatchDisplay;

    void Execute(std::stop_token st);
    bool WaitForSample(const std::stop_token& st);
    // Runs f on the main thread and waits; false when it was dropped.
    bool OnMainThread(std::function<void()> f);
    // A display: its exceptions are logged, not counted.
    template <class F>
    void Show(F&& f);
    // A part of a sample's handling (display, capture step, status check):
    // not once the thread is stopping (false), its exceptions logged and
    // counted.
    template <class F>
    bool Call(F&& f);

    // --- the loop's side of the queue
    void HandOver(const TSignalSample& s);
    void PostIfDue();
    // The loop has ended: nothing queued is handled any more, and a batch
    // being handled is waited for.
    void CloseMailbox();
    // --- the main thread's side
    void HandleBatch(std::deque<TSignalSample>& paczka, const std::stop_token& st);
    // What is queued, at once (main thread, before a lost link's calls).
    void HandleQueuedNow();
    void Handle(const TSignalSample& s, TBatchDisplay* pokaz);
    void WyswietlanieWartoscPomiarowa(const TSignalSample& s);
    void StatusCheck(TBatchDisplay* pokaz);
    void Dispatch(std::int32_t zerowanie, std::uint32_t zeroingSerial);

    void Wyslij(int cel, int rozkaz, int dane_h, int dane_l);
    ISignalWindow& okno() const;
    IClock& zegar() const;

    TSignalThreadEnvironment m_env;
    std::shared_ptr<TMailbox> m_mailbox;
    TMeasurementState m_phase;
    TRemoteAccept m_remote;

    std::int32_t m_transmissionCounter = StartBudget;
    bool m_headState = false;
    std::atomic<bool> m_readValue{false};
    std::int64_t m_serviceCounter = 0;
    std::atomic<bool> m_resetFlag{true};
    double m_rotaryAvg = 0.0;
    std::atomic<double> m_valueX{0.0};  // micrometres; ResetXY reads them
    std::atomic<double> m_valueY{0.0};
    std::atomic<double> m_valueXZeroing{0.0};
    std::atomic<double> m_valueYZeroing{0.0};
    std::atomic<bool> m_manualAccept{false};
    std::atomic<std::uint64_t> m_samplesTaken{0};
    std::atomic<std::uint64_t> m_acceptAfter{0};  // samples taken when the trigger came
    // The head's remote input came with a sample that brought no reading:
    // the next one that does takes it.
    std::atomic<bool> m_remoteWaiting{false};
    bool m_wasMeasurementStarted = false;
    // The measurement type Wartosc_Real was converted for.
    TTyp_Pomiar m_valueType = _dystans;
    TTyp_Komunikat m_lastMessageType = _error_polaczenie;
    // When the service page's previous sample came; none off that page.
    std::optional<std::int64_t> m_readoutLagTest;
    // The status word of the sample being handled.
    std::int32_t m_flaga = 0;
    std::uint64_t m_lastSampleSeq = 0;  // publish number of the last sample taken
    bool m_anySampleTaken = false;
    // The records one pass takes (kept to reuse its storage).
    std::vector<TSnapshotCell<TMeasurementReading, THeadState::KeptSamples>::Snapshot> m_odczyty;
    // Samples that came before this time are passed over (a step's pause).
    std::int64_t m_passOverUntilMs = 0;

    std::atomic<std::uint64_t> m_bledy{0};
    std::atomic<std::uint64_t> m_porzucone{0};
    RepeatLimitedLog m_callFailures;  // display calls run on every pass
    WorkerSlot m_slot;  // last: the loop ends before the members above go
};

// ---------------------------------------------------------------- the program's thread
// The environment every thread started by OdczytSygnaluOn gets.
void setSignalThreadEnvironment(TSignalThreadEnvironment srodowisko);

// The running thread, or null (none, or its loop has ended).
std::shared_ptr<TOdczytSygnaluThread> OdczytSygnaluThread();

// Starts the thread unless one runs. A thread that was asked to stop is
// waited for first, so a quick Off/On always leaves one running. False when
// none could be started (also when called from inside the stopping thread's
// own main-thread call, which it cannot wait for).
bool OdczytSygnaluOn();
// Asks the thread to end; does not wait. True also when none runs.
bool OdczytSygnaluOff();
bool OdczytSygnaluReset();
// With no signal reading on (a page's browse view, a run the status check
// ended) no status check derives the head's message kind: the head's latest
// status word gives it here, the link being up. True when it gave it (the
// bar is to be painted again: the last check's paint may never have come).
// Main thread.
bool HeadStatusWithoutReading();
bool OdczytSygnaluZalicz();
bool OdczytSygnaluResetXY(TXY_Reset r);
// Stops the thread and waits for it (shutdown).
void SignalThreadFinish();

} // namespace zyl

#include "link/signalthread.h"
#include "link/captureserviceinterface.h"
#include "link/log.h"

#include "core/language.h"
#include "core/mathunit.h"
#include "core/units.h"
#include "link/decoder_sys.h"
#include "link/headevents.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "link/receiver.h"
#include "link/sendtable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include "link/headstate.h"

namespace zyl {

// ---------------------------------------------------------------- unit globals

Guarded<std::array<double, 2>> UstawWartoscResult;
std::atomic<double> Dystans_Punkt_Startowy{0.0};
bool old_stabilizacja = false;
bool mod_test = false;

TKierunek_Pomiar ZmienZnak(TKierunek_Pomiar k)
{
    return k == _w_przod ? _w_tyl : _w_przod;
}

namespace {

// The second point lies below the start point (a difference that is not a
// number counts as below).
bool punktyOdwrocone()
{
    const auto p = UstawWartoscResult.get();
    const double d = p[1] - p[0];
    return !(d >= 0.0);
}

} // namespace

double PozKorygujWyswietlanie(double v)
{
    return punktyOdwrocone() ? 2.0 * Dystans_Punkt_Startowy.load() - v : v;
}

double PozKorygujZnak(double v)
{
    return punktyOdwrocone() ? -v : v;
}

// ---------------------------------------------------------------- capture steps

namespace {

ISignalWindow g_brakOkna;

// Set while a thread runs one of the signal thread's main-thread calls.
thread_local const TOdczytSygnaluThread* t_wWywolaniu = nullptr;

class TWWywolaniu {
public:
    explicit TWWywolaniu(const TOdczytSygnaluThread* t) : m_poprzedni(t_wWywolaniu) { t_wWywolaniu = t; }
    ~TWWywolaniu() { t_wWywolaniu = m_poprzedni; }
    TWWywolaniu(const TWWywolaniu&) = delete;
    TWWywolaniu& operator=(const TWWywolaniu&) = delete;

private:
    const TOdczytSygnaluThread* m_poprzedni;
};

// Set while a thread handles a batch: where a capture step's pause marks the
// samples to pass over.
struct TBatchPass {
    std::int64_t sampleMs = 0;        // the sample being handled came then
    std::int64_t* passOverUntil = nullptr;
};
thread_local TBatchPass* t_batchPass = nullptr;

class TWPaczce {
public:
    explicit TWPaczce(TBatchPass* p) : m_poprzedni(t_batchPass) { t_batchPass = p; }
    ~TWPaczce() { t_batchPass = m_poprzedni; }
    TWPaczce(const TWPaczce&) = delete;
    TWPaczce& operator=(const TWPaczce&) = delete;

private:
    TBatchPass* m_poprzedni;
};

// One call posted to the main thread that the loop waits for.
struct TWywolanie {
    enum Stan { Czeka, StillRunning, Gotowe, Porzucone };
    std::mutex mx;
    std::condition_variable_any cv;
    Stan stan = Czeka;
};

bool singleSample(std::int32_t typ)
{
    return typ == 13 || typ == 21 || typ == 22 || typ == 24;
}

std::int64_t zaokraglij(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18)
        return 0;
    return std::llround(v);
}

// The head kind's inputs beside the status word, as the window and the
// rotary device give them now.
THeadKindInputs headKindInputs(const ISignalWindow& o, bool prost3D)
{
    THeadKindInputs w;
    w.ignoreSignalLevel = o.IgnoreSignalLevel();
    w.firstBeamBreak = o.FirstBeamBreak();
    w.ignoreExcessiveSpeed = o.IgnoreExcessiveSpeed();
    w.straightness3D = prost3D;
    w.interferometer3D = measurement3DWithInterferometer.load();
    w.rotaryPresent = Is_Rotary_Present();
    w.rotaryMeasuring = Is_Rotary_Pomiar.load();
    w.rotaryLinked = Is_Rotary_Link();
    return w;
}

} // namespace

void setCaptureStep(int strona, std::shared_ptr<ICaptureStep> step)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.captureStepsMx);
    if (step)
        c.captureSteps[strona] = std::move(step);
    else
        c.captureSteps.erase(strona);
}

std::shared_ptr<ICaptureStep> captureStep(int strona)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.captureStepsMx);
    auto it = c.captureSteps.find(strona);
    return it == c.captureSteps.end() ? nullptr : it->second;
}

void passOverSamplesFor(int ms)
{
    if (t_batchPass && t_batchPass->passOverUntil && ms > 0)
        *t_batchPass->passOverUntil = std::max(*t_batchPass->passOverUntil, t_batchPass->sampleMs + ms);
}

void setSignalRotary(ISignalRotary* rotary) { linkContext().signalRotary.store(rotary); }
ISignalRotary* signalRotary() { return linkContext().signalRotary.load(); }

// ---------------------------------------------------------------- the thread

// The samples on their way to the main thread. Shared with the posted
// batches, which may run after the thread object is gone: they touch the
// object only while `closed` is false, and the object waits for a batch
// being handled before it goes.
struct TOdczytSygnaluThread::TMailbox {
    std::mutex mx;
    std::condition_variable cv;  // a batch's handling ended
    std::deque<TSignalSample> samples;
    bool posted = false;      // a batch is on its way to the main thread
    bool handling = false;    // the main thread handles a batch
    bool closed = false;      // the loop has ended
    std::chrono::steady_clock::time_point nextPost{};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<std::uint64_t> batches{0};

    // Ends the handling of a batch when it goes, also by an exception.
    struct THandling {
        TMailbox& m;
        ~THandling()
        {
            {
                std::lock_guard lk(m.mx);
                m.handling = false;
            }
            m.cv.notify_all();
        }
    };
};

// What a batch shows once, after its samples.
struct TOdczytSygnaluThread::TBatchDisplay {
    bool statusBar = false;
};

TOdczytSygnaluThread::TOdczytSygnaluThread(TSignalThreadEnvironment srodowisko)
    : m_env(std::move(srodowisko)),
      m_mailbox(std::make_shared<TMailbox>()),
      m_remote(m_env.zegar, [this](int cel, int rozkaz, int h, int l) { Wyslij(cel, rozkaz, h, l); })
{
    Initialise();
}

TOdczytSygnaluThread::~TOdczytSygnaluThread()
{
    m_slot.stop();  // from the loop itself it only asks
    CloseMailbox();
}

std::uint64_t TOdczytSygnaluThread::dropped() const
{
    return m_porzucone.load() + m_mailbox->dropped.load();
}

std::uint64_t TOdczytSygnaluThread::batches() const
{
    return m_mailbox->batches.load();
}

ISignalWindow& TOdczytSygnaluThread::okno() const
{
    return m_env.okno ? *m_env.okno : g_brakOkna;
}

IClock& TOdczytSygnaluThread::zegar() const
{
    return m_env.zegar ? *m_env.zegar : linkClock();
}

void TOdczytSygnaluThread::Wyslij(int cel, int rozkaz, int dane_h, int dane_l)
{
    if (m_env.wyslij)
        m_env.wyslij(cel, rozkaz, dane_h, dane_l);
    else
        WysylanieRamka(cel, rozkaz, dane_h, dane_l);
}

void TOdczytSygnaluThread::start()
{
    m_slot.start([this](std::stop_token st) { Execute(st); });
}

void TOdczytSygnaluThread::requestStop()
{
    m_slot.requestStop();
}

void TOdczytSygnaluThread::join()
{
    m_slot.join();
}

bool TOdczytSygnaluThread::inCall() const
{
    return t_wWywolaniu == this;
}

void TOdczytSygnaluThread::ResetXY(TXY_Reset r)
{
    switch (r) {
    case _xy_reset_x_off:
        m_valueXZeroing.store(0.0);
        break;
    case _xy_reset_x_on:
        m_valueXZeroing.store(m_valueX.load());
        break;
    case _xy_reset_y_off:
        m_valueYZeroing.store(0.0);
        break;
    case _xy_reset_y_on:
        m_valueYZeroing.store(m_valueY.load());
        break;
    }
}

void TOdczytSygnaluThread::Initialise()
{
    m_lastMessageType = _error_polaczenie;
    m_phase.Sygnal_Pomiarowy.Wartosc = 0.0;
    m_phase.Sygnal_Pomiarowy.Typ = 0;
    m_phase.Sygnal_Pomiarowy.Poziom = 0;
    m_valueXZeroing.store(0.0);
    m_valueYZeroing.store(0.0);
    m_resetFlag.store(true);
    m_wasMeasurementStarted = false;
    m_transmissionCounter = StartBudget;
}

void TOdczytSygnaluThread::Execute(std::stop_token st)
{
    nameCurrentThread("zyl-signal");
    RepeatLimitedLog passFailures;
    while (!st.stop_requested()) {
        try {
            const bool probka = WaitForSample(st);
            if (st.stop_requested())
                break;
            RunPass(probka);
        } catch (const std::exception& e) {
            passFailures.caught(zylLinkSignal(), "a signal pass", e);
            ++m_bledy;
        } catch (...) {
            passFailures.caught(zylLinkSignal(), "a signal pass");
            ++m_bledy;
        }
    }
    CloseMailbox();
}

bool TOdczytSygnaluThread::WaitForSample(const std::stop_token& st)
{
    using Clock = std::chrono::steady_clock;
    TManualResetEvent& ev = m_env.sampleEvent ? *m_env.sampleEvent : Measure_Event;
    ev.reset();
    const auto koniec = Clock::now() + std::chrono::milliseconds(std::max(0, m_env.czekanieMs));
    for (;;) {
        // Samples left queued after the last one go when their frame is due.
        auto doKiedy = koniec;
        {
            std::lock_guard lk(m_mailbox->mx);
            if (!m_mailbox->posted && !m_mailbox->samples.empty())
                doKiedy = std::min(doKiedy, m_mailbox->nextPost);
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(doKiedy - Clock::now()).count();
        if (ev.waitFor(int(std::max<std::int64_t>(ms, 0)), st))
            return true;
        if (st.stop_requested())
            return false;
        PostIfDue();
        if (Clock::now() >= koniec)
            return false;
    }
}

bool TOdczytSygnaluThread::OnMainThread(std::function<void()> f)
{
    const std::stop_token st = m_slot.stopToken();
    if (st.stop_requested()) {
        ++m_porzucone;
        return false;
    }
    if (!m_env.naGlowny)
        return Call(f);
    auto w = std::make_shared<TWywolanie>();
    m_env.naGlowny([this, w, st, f = std::move(f)] {
        {
            std::lock_guard lk(w->mx);
            if (w->stan != TWywolanie::Czeka)
                return;
            if (st.stop_requested()) {
                // The loop may already be gone: touch nothing of it.
                w->stan = TWywolanie::Porzucone;
                w->cv.notify_all();
                return;
            }
            w->stan = TWywolanie::StillRunning;
        }
        {
            TWWywolaniu ww(this);
            try {
                f();
            } catch (const std::exception& e) {
                m_callFailures.caught(zylLinkSignal(), "a call from the signal thread", e);
                ++m_bledy;
            } catch (...) {
                m_callFailures.caught(zylLinkSignal(), "a call from the signal thread");
                ++m_bledy;
            }
        }
        std::lock_guard lk(w->mx);
        w->stan = TWywolanie::Gotowe;
        w->cv.notify_all();
    });
    std::unique_lock lk(w->mx);
    w->cv.wait(lk, st, [&] { return w->stan == TWywolanie::Gotowe || w->stan == TWywolanie::Porzucone; });
    if (w->stan == TWywolanie::Czeka) {
        w->stan = TWywolanie::Porzucone;
        ++m_porzucone;
        return false;
    }
    // Begun: the main thread finishes it whatever happens.
    w->cv.wait(lk, [&] { return w->stan == TWywolanie::Gotowe || w->stan == TWywolanie::Porzucone; });
    if (w->stan == TWywolanie::Porzucone)
        ++m_porzucone;
    return w->stan == TWywolanie::Gotowe;
}

template <class F>
void TOdczytSygnaluThread::Show(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        m_callFailures.caught(zylLinkSignal(), "a display of the signal thread", e);
    } catch (...) {
        m_callFailures.caught(zylLinkSignal(), "a display of the signal thread");
    }
}

template <class F>
bool TOdczytSygnaluThread::Call(F&& f)
{
    if (m_slot.stopRequested()) {
        ++m_porzucone;
        return false;
    }
    TWWywolaniu w(this);
    try {
        f();
    } catch (const std::exception& e) {
        m_callFailures.caught(zylLinkSignal(), "a call from the signal thread", e);
        ++m_bledy;
    } catch (...) {
        m_callFailures.caught(zylLinkSignal(), "a call from the signal thread");
        ++m_bledy;
    }
    return true;
}

void TOdczytSygnaluThread::Zalicz()
{
    m_acceptAfter.store(m_samplesTaken.load());
    m_manualAccept.store(true);
}

void TOdczytSygnaluThread::DropTrigger()
{
    m_manualAccept.store(false);
    m_remoteWaiting.store(false);
    m_phase.Zdalne_Zaliczenie.store(false);
}

void TOdczytSygnaluThread::RunPass(bool probka)
{
    if (!probka) {
        zegar().sleepMs(10);
        if (Analiza_Danych.load())
            return;  // the reader is busy with received bytes: not a silent head
        if (m_transmissionCounter > 0) {
            Wyslij(TargetSYS, 73, 0, 0);
            // The dynamic recording keeps the head quiet on purpose.
            if (activeCaptureMode.load() != TCaptureMode::dynamic)
                --m_transmissionCounter;
        }
        if (m_transmissionCounter <= 0) {
            // Read before the status check below ends the run. Only a link
            // that is open can be lost: without one (no head connected, or a
            // loss told already) a silent head is no news to the operator.
            const bool biegl = Is_Pomiar_Start.load();
            const bool polaczony = Is_Polaczenie.load();
            Is_System.store(false);
            // After the samples still queued, in their order.
            OnMainThread([this] {
                HandleQueuedNow();
                OdczytywanieError();
            });
            OnMainThread([this, biegl, polaczony] {
                okno().SerwisPolaczenieRozlaczButtonClick();
                if (polaczony)
                    TellLinkLost(QStringLiteral("the head fell silent (no sample, no reply to the keep-alive requests)"), biegl);
                else
                    qCInfo(zylLinkSignal) << "no samples and no head link open: the signal reading ends";
            });
            requestStop();
        }
        return;
    }

    m_transmissionCounter = SampleBudget;
    // Numbered before the reading is read: a trigger that came before this
    // number was given came before the reading.
    const std::uint64_t nr = m_samplesTaken.fetch_add(1) + 1;
    // Every record published since the last pass: the reader may decode
    // several frames of one read before this thread wakes, and a page that
    // records every sample (velocity, a continuous test) needs each one.
    auto& komorka = headState().Read_Sygnal_Pomiarowy;
    std::uint64_t utracone = komorka.since(m_lastSampleSeq, m_odczyty);
    if (!m_anySampleTaken && m_odczyty.size() > 1) {
        // What came before the thread started is not this run's.
        m_odczyty.erase(m_odczyty.begin(), m_odczyty.end() - 1);
        utracone = 0;
    }
    m_anySampleTaken = true;
    const bool nic = m_odczyty.empty();
    if (nic)
        m_odczyty.push_back(komorka.snapshot());  // a wake-up with nothing new
    if (utracone > 0) {
        m_porzucone += utracone;
        qCWarning(zylLinkSignal) << utracone << "samples came faster than the signal thread took them and were lost";
    }
    const std::int64_t teraz = zegar().nowMs();
    for (std::size_t i = 0; i < m_odczyty.size(); ++i) {
        const auto& odczyt = m_odczyty[i];
        const bool ostatni = i + 1 == m_odczyty.size();
        // Only a sample frame published since the last pass brings a reading.
        const bool wartosc = !nic && !odczyt.value.statusOnly && singleSample(odczyt.value.sygnal.Typ);
        // A status reply or a high-rate block before the newest record
        // brings nothing a page records (the blocks' samples have buffers
        // of their own): the newest one carries the status word on.
        if (!wartosc && !ostatni)
            continue;
        TSignalSample s;
        // Those before the newest may have come before a trigger pressed
        // since the last pass: only the newest takes it.
        s.nr = ostatni ? nr : nr - 1;
        s.odczyt = odczyt.value.sygnal;
        s.nowaWartosc = wartosc;
        // The newest with the status word and the zeroing as they are now
        // (a zeroing may have been asked for since it came).
        s.flaga = ostatni ? headState().Read_Flaga.load() : odczyt.value.flaga;
        s.zerowanie = ostatni ? headState().Zerowanie_Licznik.load() : odczyt.value.zerowanie;
        s.zeroingSerial = odczyt.value.zeroingSerial;
        s.czasMs = teraz;
        HandOver(s);
    }
    m_lastSampleSeq = m_odczyty.back().seq;
}

// ---------------------------------------------------------------- the queue

void TOdczytSygnaluThread::HandOver(const TSignalSample& s)
{
    if (!m_env.naGlowny) {
        HandleSample(s);
        return;
    }
    {
        std::lock_guard lk(m_mailbox->mx);
        if (m_mailbox->samples.size() >= MaxQueuedSamples) {
            // The main thread has not come for seconds: keep the newest.
            m_mailbox->samples.pop_front();
            ++m_mailbox->dropped;
        }
        m_mailbox->samples.push_back(s);
    }
    PostIfDue();
}

void TOdczytSygnaluThread::PostIfDue()
{
    TMailbox& m = *m_mailbox;
    {
        std::lock_guard lk(m.mx);
        if (m.posted || m.closed || m.samples.empty())
            return;
        const auto teraz = std::chrono::steady_clock::now();
        if (teraz < m.nextPost)
            return;
        m.posted = true;
        m.nextPost = teraz + std::chrono::microseconds(std::max(0, m_env.batchPeriodUs));
    }
    m_env.naGlowny([this, mb = m_mailbox, st = m_slot.stopToken()] {
        std::deque<TSignalSample> paczka;
        {
            std::lock_guard lk(mb->mx);
            mb->posted = false;
            // Gone: touch nothing of it. Handling a batch already (a step
            // turned the event loop): the queue waits for the next batch.
            if (mb->closed || mb->handling)
                return;
            if (st.stop_requested()) {
                mb->dropped += mb->samples.size();
                mb->samples.clear();
                return;
            }
            paczka.swap(mb->samples);
            mb->handling = true;
        }
        TMailbox::THandling koniec{*mb};
        HandleBatch(paczka, st);
    });
}

void TOdczytSygnaluThread::CloseMailbox()
{
    std::unique_lock lk(m_mailbox->mx);
    m_mailbox->closed = true;
    m_mailbox->dropped += m_mailbox->samples.size();
    m_mailbox->samples.clear();
    // Not from inside the handling itself (it cannot end while we wait).
    if (!inCall())
        m_mailbox->cv.wait(lk, [&] { return !m_mailbox->handling; });
}

void TOdczytSygnaluThread::HandleQueuedNow()
{
    std::deque<TSignalSample> paczka;
    {
        std::lock_guard lk(m_mailbox->mx);
        if (m_mailbox->handling)
            return;
        paczka.swap(m_mailbox->samples);
        m_mailbox->handling = true;
    }
    TMailbox::THandling koniec{*m_mailbox};
    HandleBatch(paczka, m_slot.stopToken());
}

void TOdczytSygnaluThread::HandleBatch(std::deque<TSignalSample>& paczka, const std::stop_token& st)
{
    if (paczka.empty())
        return;
    ++m_mailbox->batches;
    TWWywolaniu w(this);
    TBatchPass pass;
    pass.passOverUntil = &m_passOverUntilMs;
    TWPaczce wPaczce(&pass);
    TBatchDisplay pokaz;
    for (std::size_t i = 0; i < paczka.size(); ++i) {
        if (st.stop_requested()) {
            m_mailbox->dropped += paczka.size() - i;
            return;
        }
        const TSignalSample& s = paczka[i];
        // Came while a step paused: the loop would not have seen it.
        if (s.czasMs < m_passOverUntilMs)
            continue;
        pass.sampleMs = s.czasMs;
        try {
            Handle(s, &pokaz);
        } catch (const std::exception& e) {
            m_callFailures.caught(zylLinkSignal(), "handling a sample", e);
            ++m_bledy;
        } catch (...) {
            m_callFailures.caught(zylLinkSignal(), "handling a sample");
            ++m_bledy;
        }
    }
    if (pokaz.statusBar)
        Call([this] { okno().StatusBarRepaint(); });
}

// ---------------------------------------------------------------- one sample

void TOdczytSygnaluThread::HandleSample(const TSignalSample& s)
{
    Handle(s, nullptr);
}

void TOdczytSygnaluThread::Handle(const TSignalSample& s, TBatchDisplay* pokaz)
{
    m_flaga = s.flaga;
    if (m_resetFlag.exchange(false)) {
        m_headState = false;
        m_readValue.store(false);
        return;
    }
    if (Is_Glowica_Ok(s.flaga) && !m_headState) {
        m_headState = true;
        m_readValue.store(true);
        m_phase.Zdalne_Zaliczenie.store(false);
        m_manualAccept.store(false);
        m_remoteWaiting.store(false);
        m_phase.Wartosc_Real = 0.0;
        m_wasMeasurementStarted = false;
        return;
    }

    TSygnal_Pomiarowy& sp = m_phase.Sygnal_Pomiarowy;
    sp.Poziom = s.odczyt.Poziom;
    poziomSygnaluBrisk.store(double(sp.Poziom));
    {
        ISignalWindow* o = &okno();
        const std::int32_t poziom = sp.Poziom;
        const std::int32_t flaga = s.flaga;
        Show([o, poziom, flaga] { o->WyswietlanieSygnalPomiarowy(poziom, flaga); });
    }
    if (!m_readValue.load()) {
        Call([this, pokaz] { StatusCheck(pokaz); });
        return;
    }

    sp.Typ = s.odczyt.Typ;
    m_serviceCounter = zaokraglij(s.odczyt.Wartosc);
    if (singleSample(sp.Typ)) {
        sp.Wartosc = s.odczyt.Wartosc;
        sp.LaserSyncCounter = s.odczyt.LaserSyncCounter;
    }
    // The continuous tests' velocity reference is the decoder's latest,
    // whatever frame came last: a high-rate block leaves it as the single
    // samples before it set it, and the reader hands a head's frames over
    // in runs that end with a block as often as not.
    sp.DPDistanceValue = s.odczyt.DPDistanceValue;
    sp.DPOldDistanceValue = s.odczyt.DPOldDistanceValue;

    WyliczanieWartoscPomiarowa();
    if (!Call([this, &s] { WyswietlanieWartoscPomiarowa(s); }))
        return;

    // The head's input is acknowledged with the status word that carried
    // it; its point waits, as a press does, for a reading that came after it.
    if (m_remote.Is_Zdalne_Zaliczenie(s.flaga, s.czasMs))
        m_remoteWaiting.store(true);
    // A status reply or a wake-up repeats the reading from before the press.
    if (s.nowaWartosc) {
        const bool reczne = m_manualAccept.load() && (s.nr == 0 || s.nr > m_acceptAfter.load())
                            && m_manualAccept.exchange(false);
        if (m_remoteWaiting.exchange(false) || reczne)
            m_phase.Zdalne_Zaliczenie.store(true);
    }

    m_phase.NowaWartosc = s.nowaWartosc;
    Dispatch(s.zerowanie, s.zeroingSerial);
    if (m_slot.stopRequested())
        return;
    Call([this, pokaz] { StatusCheck(pokaz); });
}

void TOdczytSygnaluThread::WyliczanieWartoscPomiarowa()
{
    const double r = m_phase.Sygnal_Pomiarowy.Wartosc * 1e-10;
    // Read once: the display labels the value with the type it was scaled
    // for, even when a page switches the type meanwhile.
    const TTyp_Pomiar typ = Typ_Pomiar.load();
    m_valueType = typ;
    const TCaptureMode tryb = activeCaptureMode.load();
    double& x = m_phase.Wartosc_Real;

    switch (typ) {
    case _dystans:
        x = r * 1000.0;
        wartoscKata2.store(x * 1000.0);
        break;
    case _dystans3d:
        x = r * 1000.0;
        break;
    case _predkosc:
        x = r * 1e6;
        break;
    case _kat:
        if (IsTiltorMeasurement.load()) {
            x = TiltorAngleInSek.load();
        } else if (Is_Rotary_Present() && Is_Rotary_Pomiar.load()) {
            ISignalRotary* rot = signalRotary();
            if (Is_Rotary_Kalibracja.load()) {
                wartosc_kalibracja.store(r * 1000.0);
                wartoscKata2.store(rot ? rot->RelativeAngle() : 0.0);
                x = r;
            } else {
                const double b = wartosc_b.load();
                const double promien = wartosc_r.load();
                double v = Rad2Sek(ArcSinSafe((std::sin(b) * promien + r * 1000.0) / promien) - b);
                wartoscKata2.store(v);
                if (rot) {
                    if (rot->FLinkedWithLaser())
                        rot->AutoRotate(v);
                    v = rot->GetCompensatedValue(v);
                }
                x = 0.2 * v + 0.8 * m_rotaryAvg;
                m_rotaryAvg = x;
            }
        } else {
            x = Rad2Sek(ArcSinSafe(r * 1000.0 / okno().AngularOpticsFactor()));
        }
        break;
    case _wollaston:
        x = r * 1000.0 * okno().WollastonFactor();
        break;
    }

    if (isDiagonalTest(tryb)) {
        const TContinuousTestAxis os = okno().DPOs(tryb);
        const double znak = tryb == TCaptureMode::diagonal ? DPDisplaySign.load() : DP3DDisplaySign.load();
        x = znak * (os.motionSign * x) + os.punktStartowy;
    } else {
        if (okno().MinusSign())
            x = -x;
        if (typ == _dystans || typ == _dystans3d || (typ == _kat && Is_Rotary_Present()))
            x += Dystans_Punkt_Startowy.load();
    }

    const double kx = headState().XY_Kalibracja_X.load();
    const double ky = headState().XY_Kalibracja_Y.load();
    double wx = 0.0;
    double wy = 0.0;
    if (kx == 0.0 || ky == 0.0) {
        // An uncalibrated detector reads nothing.
    } else if (measurement3DWithInterferometer.load()) {
        wx = -double(XY_Delta_X.load()) / kx;
        wy = -double(XY_Delta_Y.load()) / ky;
    } else {
        wx = (2.0 * XY_X.load() + XY_Delta_X.load()) / kx / 2.0;
        wy = (2.0 * XY_Y.load() + XY_Delta_Y.load()) / ky / 2.0;
    }
    m_valueX.store(wx);
    m_valueY.store(wy);
    m_phase.Wartosc_X_Real = DystUnitToDyst(_um, wx - m_valueXZeroing.load());
    m_phase.Wartosc_Y_Real = DystUnitToDyst(_um, wy - m_valueYZeroing.load());
    usredniana_wartosc_x_3d.store(m_phase.Wartosc_X_Real);
    usredniana_wartosc_y_3d.store(m_phase.Wartosc_Y_Real);
    DP3DX.store(wx);
    DP3DY.store(wy);
}

void TOdczytSygnaluThread::WyswietlanieWartoscPomiarowa(const TSignalSample& s)
{
    const TCaptureMode tryb = activeCaptureMode.load();
    const bool signalOk = Is_Sygnal_Ok(s.flaga);
    const double x = m_phase.Wartosc_Real;

    TMeasuredValue w;
    w.strona = activePageMeasurementIndex.load();
    w.typ = m_valueType;
    w.Wartosc_Real = x;
    w.pozycjonowanie = PozKorygujWyswietlanie(x);
    w.Wartosc_X = m_valueX.load();
    w.Wartosc_Y = m_valueY.load();
    w.Wartosc_X_Real = m_phase.Wartosc_X_Real;
    w.Wartosc_Y_Real = m_phase.Wartosc_Y_Real;
    w.signalOk = signalOk;
    w.Licznik_Serwis = m_serviceCounter;
    w.DPDistanceValue = m_phase.Sygnal_Pomiarowy.DPDistanceValue;
    w.DPOldDistanceValue = m_phase.Sygnal_Pomiarowy.DPOldDistanceValue;

    if ((tryb == TCaptureMode::linear || tryb == TCaptureMode::positioning) && !signalOk
        && Is_Rotary_Present()) {
        // Without a signal the laser cannot carry the rotary device along.
        if (ISignalRotary* rot = signalRotary()) {
            rot->UnlinkFromLaser();
            if (tryb == TCaptureMode::linear)
                rot->SendBreakLinkFrame();
        }
    }
    if (tryb == TCaptureMode::service) {
        wartoscKata.store(x);
        // Between the samples as they came, not as they were handled; the
        // first one on the page has nothing to lag behind.
        if (m_readoutLagTest)
            w.sampleLagMs = s.czasMs - *m_readoutLagTest;
        m_readoutLagTest = s.czasMs;
    } else {
        m_readoutLagTest.reset();
    }
    okno().WyswietlanieWartoscPomiarowa(w);
    okno().RefreshRotaryBatteryInfo();
}

void TOdczytSygnaluThread::OdczytywanieError()
{
    m_flaga = headState().Read_Flaga.load();
    StatusCheck(nullptr);
}

void TOdczytSygnaluThread::StatusCheck(TBatchDisplay* pokaz)
{
    ISignalWindow& o = okno();
    bool problem = false;
    // A batch repaints the status bar once, after its samples.
    auto repaint = [&] {
        if (pokaz)
            pokaz->statusBar = true;
        else
            o.StatusBarRepaint();
    };
    // The status word of the sample being checked.
    const std::int32_t f = m_flaga;

    if (!Is_System.load()) {
        Is_Pomiar_Start.store(false);
        Is_Polaczenie.store(false);
        Typ_Komunikat.store(_error_polaczenie);
        repaint();
        // The warning beep of a lost link.
        (m_env.uslugi ? *m_env.uslugi : silentCaptureServices()).beep();
        m_readValue.store(false);
        return;
    }
    const TCaptureMode tryb = activeCaptureMode.load();
    if (tryb == TCaptureMode::service || (tryb == TCaptureMode::linear && o.IsThreeAxisChart())) {
        m_readValue.store(true);
        return;
    }

    m_readValue.store(true);
    Typ_Komunikat.store(_brakbledu);

    const bool prost3D = tryb == TCaptureMode::straightness && o.ProstoliniowoscMetoda() == _prost_3d;
    const THeadKindInputs wejscie = headKindInputs(o, prost3D);
    // The kind before a switched-off head outranks it (below, after a
    // restart the head's return may bring): the linear page's message
    // follows that one.
    TTyp_Komunikat typ = _brakbledu;
    HeadMessageKind(f, wejscie, &typ);
    problem = typ != _brakbledu && typ != _error_rotary_present;
    if (!wejscie.rotaryPresent)
        problem = true;

    // What the reading and the run do on each of the head's faults, in this
    // order (a later one may let the reading go on again).
    const bool bezSygnalu = !Is_Sygnal_Ok(f) && !wejscie.ignoreSignalLevel;
    const bool zaSzybko = !Is_Predkosc_Ok(f) && !wejscie.ignoreExcessiveSpeed;
    if (bezSygnalu) {
        if (prost3D && wejscie.interferometer3D) {
            if (m_phase.Sygnal_Pomiarowy.Poziom > 100) {
                o.StraightnessAcceptButtonEnabled(true);
            } else {
                o.StopMicrosecondTimer();
                m_phase.Pomiar_Akcja = _wjazd_w_okno;
                o.StraightnessAcceptButtonEnabled(false);
            }
            m_readValue.store(true);
        } else {
            Is_Pomiar_Start.store(false);
            m_readValue.store(false);
        }
    } else if (!Is_Polaryzacja_Ok(f) && !wejscie.firstBeamBreak) {
        Is_Pomiar_Start.store(false);
        m_readValue.store(true);
    }
    if (zaSzybko) {
        if (!prost3D)
            Is_Pomiar_Start.store(false);
        m_readValue.store(prost3D);
    }
    const bool sygnalLubPredkosc =
        (bezSygnalu && !(prost3D && wejscie.interferometer3D)) || (zaSzybko && !prost3D);
    if (Is_Glowica_Warning(f) && !sygnalLubPredkosc)
        m_readValue.store(true);
    if (wejscie.rotaryPresent && wejscie.rotaryMeasuring && !wejscie.rotaryLinked)
        m_readValue.store(true);
    if (!Is_Glowica_Ok(f) || Is_Overheat(f)) {
        Is_Pomiar_Start.store(false);
        m_readValue.store(false);
        old_stabilizacja = false;
    }
    Typ_Komunikat.store(typ);

    if (tryb == TCaptureMode::linear && typ != m_lastMessageType) {
        TLinearMessage k;
        const bool system = Is_System.load();
        k.measurementTab = system && Is_Glowica_Ok(f) && !Is_Overheat(f);
        if (Is_Glowica_On(f)) {
            if (Is_Overheat(f)) {
                k.tekst = WyswietlString(QStringLiteral("InfoLasPrzegrzanie"),
                                         QStringLiteral("laser head overheat"));
            } else {
                k.showBar = true;
                k.tekst = WyswietlString(QStringLiteral("InfoLasTrakWygrz"),
                                         QStringLiteral("Laser head is warming up..."));
            }
        } else if (system) {
            k.tekst = WyswietlString(QStringLiteral("InfoLaserOff"),
                                     QStringLiteral("Laser head is switched off"));
        } else {
            k.tekst = WyswietlString(QStringLiteral("InfoBrakInterf"),
                                     QStringLiteral("No connection with the laser head"));
        }
        Show([&o, &k] { o.ShowLinearMessage(k); });
        m_lastMessageType = typ;
    }
    // Overheated but ready would otherwise restart (and zero) the page on
    // every sample: the restart waits until the head is really usable.
    if (Is_Glowica_Ok(f) && !Is_Overheat(f) && !old_stabilizacja) {
        o.RestartOknaPomiarowego();
        old_stabilizacja = true;
    }
    if (!Is_Glowica_On(f)) {
        Is_Pomiar_Start.store(false);
        problem = true;
        Typ_Komunikat.store(_error_glowica_on);
        m_readValue.store(false);
    }
    if (mod_test)
        repaint();
    mod_test = problem;
    o.ShowHeadMessage(Typ_Komunikat.load());
}

void TOdczytSygnaluThread::WykonaniePomiar()
{
    Dispatch(headState().Zerowanie_Licznik.load(), headState().ZeroingSerial.load());
}

void TOdczytSygnaluThread::Dispatch(std::int32_t zerowanie, std::uint32_t zeroingSerial)
{
    // The step of the page on screen; the page number is only its key.
    const int strona = activePageMeasurementIndex.load();
    const TCaptureMode tryb = activeCaptureMode.load();
    if (tryb == TCaptureMode::linear || tryb == TCaptureMode::service) {
        if (!m_phase.Zdalne_Zaliczenie.load())
            return;
        if (auto krok = captureStep(strona))
            Call([this, &krok] { krok->StepTick(m_phase); });
        return;
    }
    if (!Is_Pomiar_Start.load()) {
        // A trigger with no run belongs to none: the next run's first
        // sample keeps only a press made after its start.
        m_phase.Zdalne_Zaliczenie.store(false);
        m_wasMeasurementStarted = false;
        return;
    }
    const auto krok = captureStep(strona);
    if (krok && !krok->ReadsZeroedDistance()) {
        // Only what came before the run's zeroing is not the run's: the
        // samples of the countdown are the first ones after its start.
        if (zeroingSerial != headState().ZeroingSerial.load())
            return;
    } else if (zerowanie != 0 || headState().Zerowanie_Licznik.load() != 0) {
        // Samples of a zeroing: those that came during it, and those handled
        // after it was asked for (they came before the head zeroed).
        return;
    }
    if (!m_wasMeasurementStarted) {
        m_phase.Pomiar_Akcja = _pomiar_reset;
        m_wasMeasurementStarted = true;
    }
    if (krok)
        Call([this, &krok] { krok->StepTick(m_phase); });
}

// ---------------------------------------------------------------- the program's thread

void setSignalThreadEnvironment(TSignalThreadEnvironment srodowisko)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.signalControlMx);
    c.signalEnvironment = std::move(srodowisko);
}

std::shared_ptr<TOdczytSygnaluThread> OdczytSygnaluThread()
{
    return linkContext().signal.active();
}

bool OdczytSygnaluOn()
{
    try {
        // The old loop must be gone before a new one reads the same samples;
        // one whose main-thread call runs here is joined later.
        TLinkContext& c = linkContext();
        const bool started = c.signal.start([&c] {
            std::lock_guard lk(c.signalControlMx);
            return std::make_shared<TOdczytSygnaluThread>(c.signalEnvironment);
        });
        if (!started)
            return false;
        setRemoteAcceptSimulation([] {
            if (auto b = OdczytSygnaluThread())
                b->ZaliczZdalnieSymulacja();
        });
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkSignal(), "starting the signal reading", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSignal(), "starting the signal reading");
        return false;
    }
}

bool OdczytSygnaluOff()
{
    try {
        linkContext().signal.requestStop();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkSignal(), "stopping the signal reading", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSignal(), "stopping the signal reading");
        return false;
    }
}

bool HeadStatusWithoutReading()
{
    if (OdczytSygnaluThread() || !Is_System.load() || !Is_Polaczenie.load())
        return false;
    ISignalWindow* okno = nullptr;
    {
        TLinkContext& c = linkContext();
        std::lock_guard lk(c.signalControlMx);
        okno = c.signalEnvironment.okno;
    }
    const ISignalWindow& o = okno ? *okno : g_brakOkna;
    const TCaptureMode tryb = activeCaptureMode.load();
    // Where the status check derives no kind, none is derived here either.
    if (tryb == TCaptureMode::service || (tryb == TCaptureMode::linear && o.IsThreeAxisChart()))
        return false;
    const bool prost3D = tryb == TCaptureMode::straightness && o.ProstoliniowoscMetoda() == _prost_3d;
    Typ_Komunikat.store(HeadMessageKind(headState().Read_Flaga.load(), headKindInputs(o, prost3D)));
    return true;
}

bool OdczytSygnaluReset()
{
    try {
        if (auto t = OdczytSygnaluThread())
            t->Reset();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkSignal(), "resetting the signal reading", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSignal(), "resetting the signal reading");
        return false;
    }
}

bool OdczytSygnaluZalicz()
{
    try {
        if (auto t = OdczytSygnaluThread())
            t->Zalicz();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkSignal(), "taking a point", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSignal(), "taking a point");
        return false;
    }
}

bool OdczytSygnaluResetXY(TXY_Reset r)
{
    try {
        if (auto t = OdczytSygnaluThread())
            t->ResetXY(r);
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkSignal(), "resetting XY", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSignal(), "resetting XY");
        return false;
    }
}

void SignalThreadFinish()
{
    linkContext().signal.stop();
}

} // namespace zyl

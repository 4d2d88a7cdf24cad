/*
 * Puts the service page into the stream of displayed values by wrapping the existing sinks. Each
 * wrapper posts a copy of the values to the page on the main thread and, for most calls, passes
 * the call on to the inner sink on the caller's thread. The page is looked up only when the posted
 * call runs, so a closed window simply drops it. Busy terminal lists and the CRC count are merged
 * into one pending call, and the sniffer streams are written directly. The install and uninstall
 * functions connect the settings hooks, log file chooser and EEPROM object, and take the links
 * down in order.
 */
#include "app/servicewiring.h"

#include "app/filedispatch.h"
#include "app/dialogs/offaxisform.h"
#include "app/mainform.h"
#include "app/pages/service/servicealignment.h"
#include "app/pages/service/serviceoptics.h"
#include "app/pages/service/servicepage.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/mainthread.h"
#include "core/settings.h"
#include "link/headstate.h"
#include "link/logfile.h"
#include "service/eeprom2d.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zyl {

// Gives null both for a destroyed form and for a form without the page, so callers need one test.
TServicePage* ServicePageOf(const QPointer<TMainForm>& form)
{
    return form ? form->pageOf<TServicePage>() : nullptr;
}

namespace {

// Runs `fn` with the service page on the main thread, without waiting.
template <class F>
void naSerwis(const QPointer<TMainForm>& f, F fn)
{
    // The lambda owns copies of the pointer and of fn, because the caller has usually moved on
    // when it runs. So fn must capture by value, and must be callable as const since the lambda is
    // not mutable.
    runOnMainThread([f, fn = std::move(fn)] {
        if (TServicePage* s = ServicePageOf(f))
            fn(*s);
    }, MainThreadCall::Post);
}

// Lines from the reader for one list of the page. A busy head sends
// thousands of frames a second: they wait here (only as many as the list
// keeps) and one queued call at a time hands them over, so the main thread
// is never flooded with a call per frame.
class TLinePipe {
public:
    using TShow = void (TServiceController::*)(const QString&);

    // `show` is the controller method that receives each line, and `keep` is how many lines may
    // wait before the oldest is dropped.
    TLinePipe(TShow show, int keep) : m_show(show), m_keep(keep) {}

    // `self` must be the shared pointer to this same object: the queued call holds it, so the pipe
    // survives even if its sink is destroyed before the main thread gets there.
    void push(const std::shared_ptr<TLinePipe>& self, const QPointer<TMainForm>& form, const QString& line)
    {
        {
            std::lock_guard lk(m_mx);
            m_pending.append(line);
            if (m_pending.size() > m_keep)
                m_pending.removeFirst();
            // A drain is already queued and will take this line along with the others.
            if (m_posted)
                return;
            m_posted = true;
        }
        // Posted after the lock is released, because drain() takes the same mutex and should not
        // have to wait for this thread.
        naSerwis(form, [self](TServicePage& s) { self->drain(s.controller()); });
        // A window already gone takes no call: the next line posts again.
        if (!form) {
            std::lock_guard lk(m_mx);
            m_posted = false;
        }
    }

private:
    void drain(TServiceController& c)
    {
        // The lines are taken and m_posted cleared under one lock, so a line arriving afterwards
        // queues a drain of its own and is not stranded. The list is filled outside the lock,
        // which keeps slow drawing from blocking the reader.
        QStringList lines;
        {
            std::lock_guard lk(m_mx);
            lines.swap(m_pending);
            m_posted = false;
        }
        for (const QString& l : lines)
            (c.*m_show)(l);
    }

    const TShow m_show;
    const int m_keep;
    // Guards m_pending and m_posted together; the two fields above it are const and need no lock.
    std::mutex m_mx;
    QStringList m_pending;
    // True from the moment a drain is queued until it has taken the lines.
    bool m_posted = false;
};

// ---------------------------------------------------------------- ADC and DSP

class TServiceAdcDspDisplay final : public IAdcDspDisplay {
public:
    // A null inner display is replaced by a plain IAdcDspDisplay, so the methods below forward
    // without testing for null.
    TServiceAdcDspDisplay(std::shared_ptr<IAdcDspDisplay> inner, TMainForm& form)
        : m_inner(inner ? std::move(inner) : std::make_shared<IAdcDspDisplay>()), m_form(&form)
    {
    }

    // Starts from the inner display's answer. The five service fields are overwritten from the
    // shared flags, while offaxisFormOpen is combined, so an off-axis form reported by either
    // source counts.
    TAdcDspViewState viewState() const override
    {
        TAdcDspViewState v = m_inner->viewState();
        const TServiceViewFlags& f = serviceViewFlags();
        v.serviceXYTab = f.xyTab.load();
        v.serviceCalibration3DTab = f.calibration3DTab.load();
        v.serviceXYZTab = f.xyzTab.load();
        v.serviceOpticsTab = f.opticsTab.load();
        v.serviceNewXYChartRecording = f.newXYChartRecording.load();
        v.offaxisFormOpen = v.offaxisFormOpen || OffaxisFormExists();
        return v;
    }

    // The usual pattern of this class: v is copied into the posted call, then the inner display is
    // called at once on the caller's thread. The inner display may therefore act before the page
    // does.
    void WyswietlStanLaser(const TLaserStateValues& v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.controller().WyswietlStanLaser(v); });
        m_inner->WyswietlStanLaser(v);
    }
    void WyswietlUstawieniaADCTemperatura(const TAdcTemperatureSettingsValues& v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.controller().WyswietlUstawieniaADCTemperatura(v); });
        m_inner->WyswietlUstawieniaADCTemperatura(v);
    }
    void WyswietlUstawieniaADC(const TAdcSettingsValues& v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.controller().WyswietlUstawieniaADC(v); });
        m_inner->WyswietlUstawieniaADC(v);
    }
    void WyswietlLambda() override
    {
        // Read now rather than in the posted call, so the page shows the values that belonged to
        // this notification even if the head state changes while the call waits.
        const double l1 = headState().Lambda.load(), l2 = headState().Lambda2.load();
        naSerwis(m_form, [l1, l2](TServicePage& s) { s.controller().WyswietlLambda(l1, l2); });
        m_inner->WyswietlLambda();
    }
    void WyswietlUstawieniaXY() override
    {
        const THeadState& h = headState();
        const double wx = h.XY_Kalibracja_X.load(), wy = h.XY_Kalibracja_Y.load();
        const int ox = h.XY_Offset_X.load(), oy = h.XY_Offset_Y.load();
        naSerwis(m_form, [=](TServicePage& s) { s.controller().WyswietlUstawieniaXY(wx, wy, ox, oy); });
        m_inner->WyswietlUstawieniaXY();
    }
    void WyswietlUstawieniaXYZ() override
    {
        const THeadState& h = headState();
        // The order is minimum then maximum for G0, G1 and G2, and must match the controller's
        // parameters. All six are plain ints, so the compiler would not notice a swapped pair.
        const int v[6] = {h.XYZ_G0_min.load(), h.XYZ_G0_max.load(), h.XYZ_G1_min.load(),
                          h.XYZ_G1_max.load(), h.XYZ_G2_min.load(), h.XYZ_G2_max.load()};
        naSerwis(m_form, [a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], g = v[5]](TServicePage& s) {
            s.controller().WyswietlUstawieniaXYZ(a, b, c, d, e, g);
        });
        m_inner->WyswietlUstawieniaXYZ();
    }
    void UstawienieWskaznikowSygnaluPomiarowegoSerwis() override
    {
        naSerwis(m_form, [](TServicePage& s) { s.controller().UstawienieWskaznikowSygnaluPomiarowegoSerwis(); });
        m_inner->UstawienieWskaznikowSygnaluPomiarowegoSerwis();
    }
    // Passed through untouched: nothing is posted to the service page for this value, nor for the
    // versions and the midlevel below.
    void WyswietlNumerADC() override { m_inner->WyswietlNumerADC(); }
    void WyswietlWersjaADC(int v) override { m_inner->WyswietlWersjaADC(v); }
    void WyswietlWersjaAVR(int v) override { m_inner->WyswietlWersjaAVR(v); }
    void ShowMidlevel() override { m_inner->ShowMidlevel(); }
    void SetSerwisTemporaryLabel(const QString& t) override
    {
        naSerwis(m_form, [t](TServicePage& s) { s.controller().SetSerwisTemporaryLabel(t); });
        m_inner->SetSerwisTemporaryLabel(t);
    }
    void SetServiceADCPBSCoeff(double v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.controller().SetServiceADCPBSCoeff(v); });
        m_inner->SetServiceADCPBSCoeff(v);
    }
    void SetServiceBeamStrength(const QString& value, const QString& zero, const QString& min,
                                const QString& max) override
    {
        naSerwis(m_form, [=](TServicePage& s) { s.controller().SetServiceBeamStrength(value, zero, min, max); });
        m_inner->SetServiceBeamStrength(value, zero, min, max);
    }
    void WyswietlWersjaDSP(int v) override { m_inner->WyswietlWersjaDSP(v); }
    void SetServiceXY3DFreq(int v) override
    {
        // The XY 3D and NewXY values go to the page's optics part; the laser, ADC and XYZ values
        // above go to its controller.
        naSerwis(m_form, [v](TServicePage& s) { s.optics().SetServiceXY3DFreq(v); });
        m_inner->SetServiceXY3DFreq(v);
    }
    void SetServiceXY3DFiltrationCoeff(int v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.optics().SetServiceXY3DFiltrationCoeff(v); });
        m_inner->SetServiceXY3DFiltrationCoeff(v);
    }
    void SetServiceNewXYFlip3D(bool v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.optics().SetServiceNewXYFlip3D(v); });
        m_inner->SetServiceNewXYFlip3D(v);
    }
    void ShowSuperSpeedMode() override { m_inner->ShowSuperSpeedMode(); }
    void SetSerwisNewXYCheckLockLabel(const QString& t) override
    {
        naSerwis(m_form, [t](TServicePage& s) { s.optics().SetSerwisNewXYCheckLockLabel(t); });
        m_inner->SetSerwisNewXYCheckLockLabel(t);
    }
    void SetSerwisNewXYProcessorInfoLabel(const QString& t) override
    {
        naSerwis(m_form, [t](TServicePage& s) { s.optics().SetSerwisNewXYProcessorInfoLabel(t); });
        m_inner->SetSerwisNewXYProcessorInfoLabel(t);
    }
    void AddServiceNewXYPoint(int series, double x, double y) override
    {
        naSerwis(m_form, [=](TServicePage& s) { s.optics().AddServiceNewXYPoint(series, x, y); });
        m_inner->AddServiceNewXYPoint(series, x, y);
    }
    void SetServiceNewXYOffset(double v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.optics().SetServiceNewXYOffset(v); });
        m_inner->SetServiceNewXYOffset(v);
    }
    void SetServiceNewXYScale(double v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.optics().SetServiceNewXYScale(v); });
        m_inner->SetServiceNewXYScale(v);
    }
    void SetSerwisNewXYDataLabel(const QString& t) override
    {
        naSerwis(m_form, [t](TServicePage& s) { s.optics().SetSerwisNewXYDataLabel(t); });
        m_inner->SetSerwisNewXYDataLabel(t);
    }
    void AddServiceNewXYCalibratedPoint(double a, double b, double c, double d) override
    {
        naSerwis(m_form, [=](TServicePage& s) { s.optics().AddServiceNewXYCalibratedPoint(a, b, c, d); });
        m_inner->AddServiceNewXYCalibratedPoint(a, b, c, d);
    }
    void RepaintSerwisNewXYChart() override
    {
        naSerwis(m_form, [](TServicePage& s) { s.optics().RepaintSerwisNewXYChart(); });
        m_inner->RepaintSerwisNewXYChart();
    }
    void WyswietlXY_Serwis(const TXYServiceValues& v) override
    {
        naSerwis(m_form, [v](TServicePage& s) { s.controller().WyswietlXY_Serwis(v); });
        m_inner->WyswietlXY_Serwis(v);
    }
    // The beams are posted before the mode is tested, so the service views are fed in every
    // capture mode, and only the inner display is skipped in the service mode.
    void WyswietlXY() override
    {
        // The service page's chart and the off-axis wizard.
        PostServiceBeams(m_form);
        // In the service mode the beam goes to the service page's own views;
        // the live display is not on screen and its charts need no redraw
        // at the beam's rate.
        if (activeCaptureMode.load() == TCaptureMode::service)
            return;
        m_inner->WyswietlXY();
    }
    void WyswietlXYZ_Serwis(const TXYZServiceValues& g, const TXYZServiceValues& o) override
    {
        naSerwis(m_form, [g, o](TServicePage& s) { s.controller().WyswietlXYZ_Serwis(g, o); });
        m_inner->WyswietlXYZ_Serwis(g, o);
    }
    void WyswietlXYZ() override { m_inner->WyswietlXYZ(); }

private:
    // Shared, so the wrapped display lives at least as long as this wrapper; the form is only
    // watched, never owned.
    std::shared_ptr<IAdcDspDisplay> m_inner;
    QPointer<TMainForm> m_form;
};

// ---------------------------------------------------------------- weather

class TServiceWeatherSink final : public IWeatherSink {
public:
    // As with the ADC display, a missing inner sink becomes a plain base object so that forwarding
    // needs no test.
    TServiceWeatherSink(std::shared_ptr<IWeatherSink> inner, TMainForm& form)
        : m_inner(inner ? std::move(inner) : std::make_shared<IWeatherSink>()), m_form(&form)
    {
    }
    void WyswietlMeteoIndicator(bool widoczny) override
    {
        naSerwis(m_form, [widoczny](TServicePage& s) { s.controller().WyswietlMeteoIndicator(widoczny); });
        m_inner->WyswietlMeteoIndicator(widoczny);
    }
    void WyswietlMeteoSerwis(const std::vector<TWeatherLabel>& e) override
    {
        naSerwis(m_form, [e](TServicePage& s) { s.WyswietlMeteoSerwis(e); });
        m_inner->WyswietlMeteoSerwis(e);
    }
    // The page shows these labels through the same method as the ones above, so whichever list is
    // posted last is applied last. The inner sink still gets the two calls apart.
    void WyswietlMeteoRzeczywisteSerwis(const std::vector<TWeatherLabel>& e) override
    {
        naSerwis(m_form, [e](TServicePage& s) { s.WyswietlMeteoSerwis(e); });
        m_inner->WyswietlMeteoRzeczywisteSerwis(e);
    }
    void WyswietlMeteoRzeczywiste(const TWeatherDisplay& w) override { m_inner->WyswietlMeteoRzeczywiste(w); }

private:
    std::shared_ptr<IWeatherSink> m_inner;
    QPointer<TMainForm> m_form;
};

// ---------------------------------------------------------------- frame reader

class TServiceReceiverSink final : public IReceiverSink {
public:
    TServiceReceiverSink(std::shared_ptr<IReceiverSink> inner, TMainForm& form)
        : m_inner(inner ? std::move(inner) : std::make_shared<IReceiverSink>()), m_form(&form)
    {
    }
    // Appended on the calling thread, with no trip through the window, so the stream keeps the
    // order of these calls.
    void ZapiszOdebraneDane(const QString& line) override
    {
        sniffReceivedStream().append(line);
        m_inner->ZapiszOdebraneDane(line);
    }
    void WyswietlPolaczenieTerminal() override { m_inner->WyswietlPolaczenieTerminal(); }
    void WyswietlNumerSystemu() override { m_inner->WyswietlNumerSystemu(); }
    void WyswietlRamkaTerminal(const QString& t) override
    {
        // Nothing crosses to the window while the list is not wanted.
        if (serviceTerminalFlags().showFrames.load())
            m_frames->push(m_frames, m_form, t);
        // The flag above limits only the service list; the inner sink gets the line in either
        // case.
        m_inner->WyswietlRamkaTerminal(t);
    }
    void WyswietlDaneTerminal(const QString& t) override
    {
        // No flag is tested here, unlike for the frames; the wish for this list is reported by
        // TerminalShowData instead.
        m_data->push(m_data, m_form, t);
        m_inner->WyswietlDaneTerminal(t);
    }
    void ZapisDaneTerminal(const QString& t) override
    {
        // Each line is posted on its own and not through a pipe, since a pipe would drop the
        // oldest lines of a long burst.
        naSerwis(m_form, [t](TServicePage& s) { s.controller().ZapisDaneTerminal(t); });
        m_inner->ZapisDaneTerminal(t);
    }
    void ShowCRCError(std::int32_t v) override
    {
        // Only the newest count matters: one post at a time.
        m_crc->value.store(v);
        // The value is stored before the flag is tested. If 5 is waiting and 6 arrives, no second
        // call is queued and the waiting one shows 6.
        if (!m_crc->posted.exchange(true)) {
            naSerwis(m_form, [crc = m_crc](TServicePage& s) {
                // Cleared before the value is read. A count stored after the read then finds the
                // flag down and queues a new call; in the other order that count could be left
                // unshown. At worst the same number is shown twice.
                crc->posted.store(false);
                s.controller().ShowCRCError(crc->value.load());
            });
        }
        m_inner->ShowCRCError(v);
    }
    void DynamicUstawCRC(bool ok) override { m_inner->DynamicUstawCRC(ok); }
    bool TerminalShowData() const override
    {
        // Either side can ask for the data, so switching the service list off does not silence a
        // terminal the inner sink serves.
        return serviceTerminalFlags().showData.load() || m_inner->TerminalShowData();
    }
    bool TerminalStoreData() const override
    {
        return serviceTerminalFlags().storeData.load() || m_inner->TerminalStoreData();
    }

private:
    std::shared_ptr<IReceiverSink> m_inner;
    QPointer<TMainForm> m_form;
    // Held by shared pointer and captured by the posted call, so the call can still run after this
    // sink has been destroyed.
    struct TCrc {
        std::atomic<std::int32_t> value{0};
        std::atomic<bool> posted{false};
    };
    std::shared_ptr<TCrc> m_crc = std::make_shared<TCrc>();
    // Frames and data have separate pipes, so a flood of frames cannot push waiting data lines
    // out. Each limit follows the length constant of its own list.
    std::shared_ptr<TLinePipe> m_frames =
        std::make_shared<TLinePipe>(&TServiceController::WyswietlRamkaTerminal, kServiceFrameListLines + 1);
    std::shared_ptr<TLinePipe> m_data =
        std::make_shared<TLinePipe>(&TServiceController::WyswietlDaneTerminal, kServiceTerminalLines + 1);
};

// ---------------------------------------------------------------- main processor

class TServiceSysDisplay final : public ISysDisplay {
public:
    // The inner display is not owned and must outlive this object. For null, calls go to m_none, a
    // member with the base behaviour.
    TServiceSysDisplay(ISysDisplay* inner, TMainForm& form) : m_inner(inner ? inner : &m_none), m_form(&form) {}

    void WyswietlNumerSystemu() override { m_inner->WyswietlNumerSystemu(); }
    void WyswietlSkyvaneSystemNumber() override { m_inner->WyswietlSkyvaneSystemNumber(); }
    void WyswietlWersjaSystemu() override { m_inner->WyswietlWersjaSystemu(); }
    void WyswietlWersjaBoard() override { m_inner->WyswietlWersjaBoard(); }
    void WyswietlUstawieniaPID() override
    {
        // Loaded on the calling thread and posted as numbers, as the other notifications without
        // arguments here do, so the page shows the state at the time of the call.
        const int p = headState().WyswietlLaserP.load(), d = headState().WyswietlLaserD.load();
        naSerwis(m_form, [p, d](TServicePage& s) { s.controller().WyswietlUstawieniaPID(p, d); });
        m_inner->WyswietlUstawieniaPID();
    }
    void WyswietlUstawieniaZYLWiazka() override
    {
        const THeadState& h = headState();
        const int o1 = h.WyswietlUstawieniaZYL_Offset1.load(), o2 = h.WyswietlUstawieniaZYL_Offset2.load();
        const int a1 = h.WyswietlUstawieniaZYL_Amplification1.load(), a2 = h.WyswietlUstawieniaZYL_Amplification2.load();
        naSerwis(m_form, [=](TServicePage& s) { s.controller().WyswietlUstawieniaZYLWiazka(o1, o2, a1, a2); });
        m_inner->WyswietlUstawieniaZYLWiazka();
    }
    void WyswietlCzasPracySystemu() override
    {
        const int v = headState().LifeTime.load();
        naSerwis(m_form, [v](TServicePage& s) { s.controller().WyswietlCzasPracySystemu(v); });
        m_inner->WyswietlCzasPracySystemu();
    }
    void WyswietlLiczbaUruchomienSystemu() override
    {
        const int v = headState().LiczbaUruchomienSystemu.load();
        naSerwis(m_form, [v](TServicePage& s) { s.controller().WyswietlLiczbaUruchomienSystemu(v); });
        m_inner->WyswietlLiczbaUruchomienSystemu();
    }
    void WyswietlFazaZYL() override
    {
        const int v = headState().Faza_ZYL.load();
        naSerwis(m_form, [v](TServicePage& s) { s.controller().WyswietlFazaZYL(v); });
        m_inner->WyswietlFazaZYL();
    }
    void ShowOutputStd() override { m_inner->ShowOutputStd(); }
    void ShowOutputStdHysteresis() override { m_inner->ShowOutputStdHysteresis(); }
    void ObliczOptykaData() override
    {
        // Posted after the edits' texts, so it converts what the reply put there.
        naSerwis(m_form, [](TServicePage& s) { s.optics().ObliczOptykaData(); });
        m_inner->ObliczOptykaData();
    }
    // The key travels with the text, and both are copied into the call because the caller's
    // strings may be gone when it runs.
    void PutText(const QString& k, const QString& t) override
    {
        naSerwis(m_form, [k, t](TServicePage& s) { s.optics().PutText(k, t); });
        m_inner->PutText(k, t);
    }
    QString Tekst(const QString& k) override
    {
        // The reader asks on its own thread: the number is kept where it can read it.
        if (k == QLatin1String("SerwisXYZOptykaAdresEdit"))
            return QString::number(serviceOpticsUnitNumber().load());
        return m_inner->Tekst(k);
    }

    // The circle's points: the count is kept here so the decoder can ask
    // for it without waiting for the window.
    void AddZYLSeriesPoint(double x, double y) override
    {
        // Counted at once, before the page has drawn the point, so a decoder asking right after
        // adding gets the new number. Points are not passed to the inner display.
        m_points.fetch_add(1);
        naSerwis(m_form, [x, y](TServicePage& s) { s.AddZYLSeriesPoint(x, y); });
    }
    int ZYLSeriesCount() override { return m_points.load(); }
    void RemoveOldestZYLSeriesPoint(int n) override
    {
        // A failed exchange reloads `was`, so the loop retries with the current count. Removing 4
        // from 10 gives 6, but if a point is added meanwhile the retry takes 11 to 7. The count
        // stops at 0 when n is larger than what is there.
        int was = m_points.load();
        while (!m_points.compare_exchange_weak(was, std::max(0, was - n))) {
        }
        naSerwis(m_form, [n](TServicePage& s) { s.RemoveOldestZYLSeriesPoint(n); });
    }
    void RefreshServiceZYLChart() override
    {
        naSerwis(m_form, [](TServicePage& s) { s.RefreshServiceZYLChart(); });
        m_inner->RefreshServiceZYLChart();
    }
    void StoreSignalQuality(const QString& linia) override
    {
        // Written directly on the calling thread; the page is not involved.
        signalCircleStream().append(linia);
        m_inner->StoreSignalQuality(linia);
    }
    void ZapiszOdebraneDane(const QString& bufor) override
    {
        sniffReceivedStream().append(bufor);
        m_inner->ZapiszOdebraneDane(bufor);
    }

private:
    // Stands in when no inner display is given; m_inner then points into this object, so the
    // object must not be copied or moved bytewise.
    ISysDisplay m_none;
    ISysDisplay* m_inner;
    QPointer<TMainForm> m_form;
    // The decoder's own tally, changed only by the add and remove calls above and never read back
    // from the chart.
    std::atomic<int> m_points{0};
};

// Holds no form and no state, so it can stay in use whether or not the service page exists.
class TServiceSentSink final : public ISentFrameSink {
public:
    void ZapiszWyslaneDane(const QString& line) override { sniffSentStream().append(line); }
};

} // namespace

// Takes over the caller's share of `inner`; the result is what should be handed to the decoder,
// since calls made directly on the inner display do not reach the page.
std::shared_ptr<IAdcDspDisplay> WithServiceDisplays(std::shared_ptr<IAdcDspDisplay> inner, TMainForm& form)
{
    return std::make_shared<TServiceAdcDspDisplay>(std::move(inner), form);
}

std::shared_ptr<IWeatherSink> WithServiceDisplays(std::shared_ptr<IWeatherSink> inner, TMainForm& form)
{
    return std::make_shared<TServiceWeatherSink>(std::move(inner), form);
}

std::shared_ptr<IReceiverSink> WithServiceDisplays(std::shared_ptr<IReceiverSink> inner, TMainForm& form)
{
    return std::make_shared<TServiceReceiverSink>(std::move(inner), form);
}

// Unlike the other overloads this one takes a plain pointer, so the caller must keep `inner` alive
// for as long as the returned display is used.
std::unique_ptr<ISysDisplay> WithServiceDisplays(ISysDisplay* inner, TMainForm& form)
{
    return std::make_unique<TServiceSysDisplay>(inner, form);
}

std::shared_ptr<ISentFrameSink> ServiceSentFrameSink()
{
    return std::make_shared<TServiceSentSink>();
}

TFileRequest LogFileSaveRequest()
{
    TFileRequest z;
    z.FilterList = {QLatin1String(TLogFile::kDialogFilter)};
    z.Nazwa = QLatin1String(TLogFile::kSuggestedName);
    // No default extension: the name stays as the operator typed it.
    return z;
}

// Meant to run once per form: BeforeSave and UstawJednostki wrap whatever hook is present, so a
// second call would make the page's part run twice. The hooks hold a guarded pointer and skip the
// page when the form is gone.
void InstallServiceSettingsHooks(TMainForm& form)
{
    QPointer<TMainForm> f = &form;
    TSettingsEvents& u = SettingsEvents();
    // This hook replaces any earlier one, while the two below keep and call theirs.
    u.WeatherAveragingChanged = [f](int) {
        if (TServicePage* s = ServicePageOf(f))
            s->controller().SettingsToControls();
    };
    // Copied before the assignment, otherwise the new hook would have nothing left to call. The
    // earlier hook runs first, then the page writes its controls into the settings, all before the
    // save.
    auto przed = u.BeforeSave;
    u.BeforeSave = [f, przed] {
        if (przed)
            przed();
        if (TServicePage* s = ServicePageOf(f))
            s->controller().ControlsToSettings();
    };
    // The opposite direction to BeforeSave: here the settings are written into the page's
    // controls, again after the earlier hook.
    auto jednostki = u.UstawJednostki;
    u.UstawJednostki = [f, jednostki] {
        if (jednostki)
            jednostki();
        // After the whole table: the service tabs' boxes and the sniffer.
        if (TServicePage* s = ServicePageOf(f))
            s->controller().SettingsToControls();
    };
    // An empty path is the answer when the form no longer exists, because the dialog needs it as
    // parent.
    LogFile.setPathChooser([f] {
        return f ? TQtFileDialogs(f.data()).Save(LogFileSaveRequest()) : QString();
    });
}

// The program-wide slot and the decoder's links share one object, so cancelling through the first
// also reaches a write the decoder is feeding.
void InstallEeprom2D()
{
    auto eeprom = std::make_shared<TEeprom2D>();
    setEeprom2D(eeprom);
    adcDspLinks().setEeprom2D(eeprom);
}

// Undoes InstallEeprom2D and clears the path chooser, the sent-frame sink and the streams. The
// settings hooks stay installed; their guarded pointer keeps them off the page once the form is
// gone.
void UninstallServiceLinks()
{
    // The decoder lets go first; a write under way ends with the image.
    adcDspLinks().setEeprom2D(nullptr);
    // The local copy keeps the object alive through Cancel(), which has to come before the slot is
    // emptied, as afterwards it could not be reached from here.
    if (auto eeprom = Eeprom2D())
        eeprom->Cancel();
    setEeprom2D(nullptr);
    LogFile.setPathChooser({});
    // The sink appends to the sent stream, so it is detached before that stream is closed.
    setSentFrameSink(nullptr);
    sniffSentStream().close();
    sniffReceivedStream().close();
    signalCircleStream().close();
}

} // namespace zyl

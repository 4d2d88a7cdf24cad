// The service page's head commands: the handlers that put together the
// frames of the ADC, ZYL, version and settings rows, and the signal-level
// range bars.

#include "app/pages/service/servicecontroller.h"

#include "app/mainform.h"
#include "app/page.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/sendtable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zyl {

namespace {

// The range of the signal-level bars of every page: each page with bars
// applies it to its own.
void UstawienieWskaznikowSygnaluPomiarowego(TMainForm& f)
{
    // Both limits are read once before the loop, so every page gets the same pair even if a limit
    // changes meanwhile.
    const int mn = Zakres_Wskaznik_Min.load();
    const int mx = Zakres_Wskaznik_Max.load();
    for (int n = 0; n < kPageCount; ++n) {
        // A page that is not built gives a null pointer and is passed over; this routine does not
        // build it.
        if (TPage* p = f.builtPage(TPage::Id(n)))
            p->ShowSignalLevelRange(mn, mx);
    }
}

} // namespace

// ---------------------------------------------------------------- head commands

void TServiceController::SerwisADCRejestrWpiszButtonClick()
{
    // The edits are read inside the action handed to programming(), so the frame carries the
    // values they hold when that action runs.
    programming([this] {
        send(TargetADC, 2, r(TServiceEdit::SerwisADCRejestrLaserRealSpinEdit),
             r(TServiceEdit::SerwisADCRejestrObudowaRealSpinEdit));
    });
}

void TServiceController::SerwisADCEpromWpiszButtonClick()
{
    programming([this] {
        send(TargetADC, 3, r(TServiceEdit::SerwisADCEpromLaserRealSpinEdit),
             r(TServiceEdit::SerwisADCEpromObudowaRealSpinEdit));
    });
}

void TServiceController::SerwisADCRejestrEpromCzytajButtonClick()
{
    // A read changes nothing in the head, so it is sent directly and not through programming()
    // like the writes around it.
    send(TargetADC, 4, 0, 0);
}

void TServiceController::SerwisADCParametryStabilizacjiButtonClick()
{
    programming([this] {
        // Two settings share the second argument, the hold time in the upper byte and Widly in the
        // lower: 3 and 20 give 3 * 256 + 20 = 788. Widly has to stay within 0 to 255, or it would
        // spill into the hold time.
        send(TargetADC, 9, r(TServiceEdit::SerwisADCPoziomRealSpinEdit),
             r(TServiceEdit::SerwisADCCzasTrzymaniaRealSpinEdit) * 256 + r(TServiceEdit::SerwisADCWidlyRealSpinEdit));
    });
}

void TServiceController::SerwisADCGrzanieWstepneButtonClick()
{
    programming([this] { send(TargetADC, 6, r(TServiceEdit::SerwisADCGrzanieWstepneRealSpinEdit), 0); });
}

void TServiceController::SerwisADCUstawStanButtonClick()
{
    // Only states 0 to 5 are passed on; with any other value in m_state the click does nothing.
    if (m_state >= 0 && m_state <= 5)
        ZmianaStanuLasera(m_state);
}

void TServiceController::SerwisZapisParametryPIDButtonClick()
{
    programming([this] {
        send(TargetSYS, 161, r(TServiceEdit::SerwisLaserPRealSpinEdit), r(TServiceEdit::SerwisLaserDRealSpinEdit));
    });
}

void TServiceController::SerwisADCPBSCoeffReadButtonClick()
{
    // The edit is set before the question is sent, so a later answer overwrites the 0.5. Without
    // an answer the 0.5 stays.
    setValue(TServiceEdit::SerwisADCPBSCoeffOldRealSpinEdit, 0.5);
    send(TargetSYS, 72, 0, 0);
}

void TServiceController::SerwisADCPBSCoeffWriteButtonClick()
{
    programming([this] {
        // The coefficient travels as hundredths counted from 1.00: 0.85 gives 85 - 100 = -15, and
        // 1.00 gives 0. Rounding matters, because 100 * 0.29 falls just below 29 in binary and a
        // plain cut would send one step too little.
        const int w = int(std::lround(100.0 * value(TServiceEdit::SerwisADCPBSCoeffOldRealSpinEdit))) - 100;
        send(TargetADC, 73, w, 0);
    });
}

void TServiceController::SerwisZYLOdczytFazaButtonClick()
{
    // The phase question is registered under TAnswer::Phase, which WyswietlFazaZYL marks as
    // answered when the value comes in.
    askFor(TAnswer::Phase, 181);
    send(TargetADC, 64, 0, 0);
    send(TargetADC, 68, 0, 0);
    // The two flags are loaded inside the deferred step and not at the click, so values stored in
    // the meantime reach the check boxes.
    defer(100, [this] {
        setCheck(TServiceCheck::FlagaAD5620CheckBox, Flaga_AD5620.load());
        setCheck(TServiceCheck::FlagaXC3S400CheckBox, Flaga_Xlinx_Version.load());
    });
}

void TServiceController::SerwisZYLZapisFazaButtonClick()
{
    programming([this] {
        // Tenths of a degree, cut towards zero; the nudge keeps 0.7 from
        // becoming 6 through its binary form.
        const double v = 10.0 * value(TServiceEdit::SerwisZYLFazaRealSpinEdit);
        // The nudge follows the sign, so negative phases are cut towards zero as well: -12.37
        // becomes -123.7 and then -123.
        const int p = int(std::trunc(v + (v >= 0 ? 1e-9 : -1e-9)));
        // The stored phase is the cut value in tenths, the same number that goes into the frame,
        // so the program's copy and the command agree.
        headState().Faza_ZYL.store(p);
        send(TargetSYS, 182, p, 0);
        send(TargetADC, 65, isChecked(TServiceCheck::FlagaAD5620CheckBox) ? 1 : 0, 0);
        send(TargetADC, 69, isChecked(TServiceCheck::FlagaXC3S400CheckBox) ? 1 : 0, 0);
    });
}

void TServiceController::AQBSignalSpinEditChange()
{
    // The frame carries two settings, so the current OutputStdAQB goes out unchanged beside the
    // newly edited value.
    send(TargetSYS, 162, headState().OutputStdAQB.load(), t(TServiceEdit::AQBSignalSpinEdit));
}

void TServiceController::SerwisZYLOdswiezTrackBarChange()
{
    static constexpr int kroki[] = {10, 15, 20, 25, 30, 40};
    // The clamp keeps the index inside the six-entry table. Position 3 selects 25, and anything
    // past the end selects 40.
    const int pos = std::clamp(position(TServiceSlider::SerwisZYLOdswiezTrackBar), 0, 5);
    headState().ZYLOdzwiezWykresStep.store(kroki[pos]);
}

void TServiceController::SerwisWersjaSNSystemZapiszButtonClick()
{
    const std::uint32_t n = std::uint32_t(r(TServiceEdit::SerwisWersjaSNSystemRealSpinEdit));
    // The 32-bit number is sent as two 16-bit halves, the high one first: 70000 goes out as 1 and
    // 4464.
    send(TargetSYS, 57, int(n >> 16), int(n & 0xFFFF));
    send(TargetSYS, 81, 0, 0);
}

void TServiceController::SerwisWersjaSNADCZapiszButtonClick()
{
    const std::uint32_t n = std::uint32_t(r(TServiceEdit::SerwisWersjaSNADCRealSpinEdit));
    // Split into halves as for the system number, but no second command follows here.
    send(TargetADC, 45, int(n >> 16), int(n & 0xFFFF));
}

void TServiceController::SerwisWersjaReadButtonClick()
{
    // 176/103 stands between the two of the main processor the shared
    // read-out starts with.
    send(TargetSYS, 56, 0, 0);
    send(TargetSYS, 83, 0, 0);
    send(TargetSYS, 103, 0, 0);
    send(TargetADC, 44, 0, 0);
    send(TargetADC, 46, 0, 0);
    send(TargetDSP, 3, 0, 0);
    send(TargetSYS, 79, 0, 0);
    // This version comes from the program's own hook and needs no frame, so it is filled in at
    // once, whatever the head answers.
    setText(TServiceLabel::SerwisFTDIDLLWersjaLabel1, QString::number(m_hooks.usbLibraryVersion()));
}

void TServiceController::SerwisUstawieniaIgnorujPoziomCheckBoxClick()
{
    const bool on = isChecked(TServiceCheck::SerwisUstawieniaIgnorujPoziomCheckBox);
    // The choice goes to three places that must agree: the running flags, the program settings and
    // the head, where 59 switches it on and 58 off.
    serviceSignalFlags().ignoreLevel = on;
    ProgramSettings().SerwisUstawieniaIgnorujPoziomCheckBox = on;
    send(TargetSYS, on ? 59 : 58, 0, 0);
}

void TServiceController::SerwisBeamStrengthTimerTimer()
{
    // A tick only asks; this handler does not wait for a reply or touch the labels.
    send(TargetADC, 119, 0, 0);
}

void TServiceController::SerwisUstawieniaWskaznikMaxScrollBarChange()
{
    const int v = position(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar);
    Zakres_Wskaznik_Max = v;
    setText(TServiceLabel::SerwisUstawieniaWskaznikMaxValueLabel, QString::number(v));
    Slider mn = m_sliders[std::size_t(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar)];
    // The maximum becomes the upper limit of the minimum slider, which is pulled down if it stands
    // higher: with the minimum at 100, moving the maximum to 80 puts it at 80.
    setSlider(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar, std::min(mn.pos, v), mn.min, v);
    Slider mx = m_sliders[std::size_t(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar)];
    setSlider(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar, mx.pos, mx.min, mx.max);
    UstawienieWskaznikowSygnaluPomiarowego(m_form);
}

void TServiceController::SerwisUstawieniaWskaznikMinScrollBarChange()
{
    const int v = position(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar);
    Zakres_Wskaznik_Min = v;
    setText(TServiceLabel::SerwisUstawieniaWskaznikMinValueLabel, QString::number(v));
    Slider mx = m_sliders[std::size_t(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar)];
    // The mirror case: the minimum becomes the lower limit of the maximum slider and pushes it up
    // when needed, so with the maximum at 90 a minimum of 120 moves it to 120.
    setSlider(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar, std::max(mx.pos, v), v, mx.max);
    Slider mn = m_sliders[std::size_t(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar)];
    setSlider(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar, mn.pos, mn.min, mn.max);
    UstawienieWskaznikowSygnaluPomiarowego(m_form);
}

void TServiceController::UstawienieWskaznikowSygnaluPomiarowegoSerwis()
{
    // The ranges are one step apart, 0 to 254 and 1 to 255, to match the full travel given to the
    // two sliders below.
    const int mn = std::clamp(int(Zakres_Wskaznik_Min.load()), 0, 254);
    const int mx = std::clamp(int(Zakres_Wskaznik_Max.load()), 1, 255);
    // The bars are unlimited first so the head's range always fits.
    setSlider(TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar, mn, 0, 254);
    setSlider(TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar, mx, 1, 255);
    // The handlers store the clamped values, set the labels and narrow the sliders again. The
    // minimum goes first, so it wins over a reversed pair: 200 and 100 first lift the maximum to
    // 200, and both end there.
    SerwisUstawieniaWskaznikMinScrollBarChange();
    SerwisUstawieniaWskaznikMaxScrollBarChange();
}

void TServiceController::SerwisMeteoUsrednianieScrollBarChange()
{
    const int pos = position(TServiceSlider::SerwisMeteoUsrednianieScrollBar);
    ProgramSettings().SerwisMeteoUsrednianieScrollBar = pos;
    // The lambda captures the position by value, so the update works with the number read above
    // and not with the slider.
    WeatherSwitchesSlot.update([pos](TWeatherSwitches& s) { s.SerwisMeteoUsrednianieScrollBar = pos; });
    // The position takes the place of %d, so a translated text has to keep that mark.
    setText(TServiceLabel::SerwisMeteoUsrednianieLabel,
            FormatText(L("InfoUsrJeslOdch", QStringLiteral("Averaging when the change is below %d")),
                       {pos}));
}

} // namespace zyl

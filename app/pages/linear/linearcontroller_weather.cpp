/*
 * Carries the operator's manual weather values and sensor choices into the settings and on to the
 * head. An edit is converted to hPa or degrees Celsius and stored, then weatherChanged refreshes
 * the shared switches and sends the frames. A check box stores its tick and runs its edit's
 * handler, so both take the same path. Which material sensors are excluded is kept by the main
 * window and repeated to the head after the weather frames.
 */
#include "app/pages/linear/linearcontroller.h"

#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/meteothread.h"
#include "link/sendtable.h"

// The linear page's manual weather values and sensors; the rest of the
// controller is in linearcontroller.cpp.

namespace zyl {

// ---------------------------------------------------------------- weather

bool TLinearController::czujnikWidoczny(int k) const
{
    // A number outside 1..3 has no exclusion flag and counts as visible, without asking the
    // window.
    return k < 1 || k > 3 || m_okno.sensorVisible(k);
}

void TLinearController::setSensor(int k, bool widoczny)
{
    if (k < 1 || k > 3)
        return;
    m_okno.setSensorVisible(k, widoczny);
    // The flag lives twice, in the window and in the shared switches, and both must change
    // together. The array counts from 0, so sensor 3 is element 2.
    WeatherSwitchesSlot.update([k, widoczny](TWeatherSwitches& s) { s.WiTemp_visible[std::size_t(k - 1)] = widoczny; });
}

// The manual values include every material sensor whenever the head
// measures the base temperature; a sensor the operator excluded stays
// excluded.
void TLinearController::wykluczCzujniki()
{
    // Sensors 1..3 have the commands 202..204; a first data value of 1 switches the sensor out, 0
    // takes it in.
    for (int k = 1; k <= 3; ++k)
        if (!czujnikWidoczny(k))
            wyslij(TargetSYS, 201 + k, 1, 0);
}

void TLinearController::sendWeather()
{
    // One snapshot serves both steps, so the exclusions follow the same base sensor flag that was
    // sent. They go last because the weather frames take the sensors in again.
    const TUnitsState st = UnitsStateFromGlobals();
    SendManualWeather(st.pogoda, [this](int c, int r, int dh, int dl) { return wyslij(c, r, dh, dl); });
    if (st.pogoda.BaseTemperatureSensor)
        wykluczCzujniki();
}

void TLinearController::weatherChanged()
{
    // Callers write the settings first; the switches are refreshed from them before the frames go
    // out.
    WeatherSwitchesFromSettings(ProgramSettings());
    sendWeather();
}

void TLinearController::LinioweWilgotnoscRealSpinEditChange()
{
    ProgramSettings().Def_Wilgotnosc = wejscia().weather(TWeatherField::Humidity);
    weatherChanged();
}

void TLinearController::LinioweCisnienieRealSpinEditChange()
{
    const double v = wejscia().weather(TWeatherField::Pressure);
    // Starts as the edit's own value, which is right for hPa; the other units replace it. For
    // example, 760 mmHg is stored as about 1013 hPa.
    double hPa = v;
    switch (Cisnienie_Unit.load()) {
    case _mmHg: hPa = Cis_mmHg_hPa(v); break;
    case _inHg: hPa = Cis_inHg_hPa(v); break;
    case _hPa: break;
    }
    ProgramSettings().Def_Cisnienie = hPa;
    weatherChanged();
}

void TLinearController::LinioweTemperaturaPowietrzaRealSpinEditChange()
{
    const double v = wejscia().weather(TWeatherField::AirTemperature);
    // The store holds degrees Celsius whatever the edit shows: 68 °F is stored as 20.
    ProgramSettings().Def_Temperatura_Powietrza = Temperatura_Unit.load() == _stF ? Temp_F_C(v) : v;
    weatherChanged();
}

void TLinearController::LinioweTemperaturaMaterialuRealSpinEditChange()
{
    const double v = wejscia().weather(TWeatherField::MaterialTemperature);
    ProgramSettings().Def_Temperatura_Materialu = Temperatura_Unit.load() == _stF ? Temp_F_C(v) : v;
    weatherChanged();
}

void TLinearController::LinioweWiWilgotnoscCheckBoxClick(bool on)
{
    ProgramSettings().LinioweWiWilgotnoscCheckBox = on;
    Q_EMIT weatherInputShown(TWeatherField::Humidity, on);
    // The edit's handler stores the manual value again and sends the weather, which also brings
    // the new tick to the head.
    LinioweWilgotnoscRealSpinEditChange();
}

void TLinearController::LinioweWiCisnienieCheckBoxClick(bool on)
{
    ProgramSettings().LinioweWiCisnienieCheckBox = on;
    Q_EMIT weatherInputShown(TWeatherField::Pressure, on);
    LinioweCisnienieRealSpinEditChange();
}

void TLinearController::LinioweWiTemperaturaPowietrzaCheckBoxClick(bool on)
{
    ProgramSettings().LinioweWiTemperaturaPowietrzaCheckBox = on;
    Q_EMIT weatherInputShown(TWeatherField::AirTemperature, on);
    Q_EMIT sensorStyled(0, on);
    LinioweTemperaturaPowietrzaRealSpinEditChange();
}

void TLinearController::LinioweWiTemperaturaBazyCheckBoxClick(bool on)
{
    ProgramSettings().LinioweWiTemperaturaBazyCheckBox = on;
    Q_EMIT weatherInputShown(TWeatherField::MaterialTemperature, on);
    for (int k = 1; k <= 3; ++k) {
        Q_EMIT sensorStyled(k, on);
        // Ticking brings excluded sensors back, and it must do so before the last call, which
        // would otherwise send their exclusion frames. Unticking leaves the flags alone.
        if (on)
            setSensor(k, true);
    }
    LinioweTemperaturaMaterialuRealSpinEditChange();
}

void TLinearController::LinioweWiTemperaturaValueLabelClick(int k)
{
    if (k == 0) {
        const bool on = !ProgramSettings().LinioweWiTemperaturaPowietrzaCheckBox;
        Q_EMIT weatherChecked(TWeatherField::AirTemperature, on);
        LinioweWiTemperaturaPowietrzaCheckBoxClick(on);
        return;
    }
    if (k < 1 || k > 3)
        return;
    if (czujnikWidoczny(k)) {
        setSensor(k, false);
        wyslij(TargetSYS, 201 + k, 1, 0);
        Q_EMIT sensorStyled(k, false);
    } else {
        setSensor(k, true);
        wyslij(TargetSYS, 201 + k, 0, 0);
        Q_EMIT sensorStyled(k, true);
        // With the base box unticked, one click brings back all three sensors, since the box's
        // handler makes them all visible. After sensors 1, 2 and 3 were excluded in turn, a click
        // on 2 shows 1 and 3 again too.
        if (!ProgramSettings().LinioweWiTemperaturaBazyCheckBox) {
            Q_EMIT weatherChecked(TWeatherField::MaterialTemperature, true);
            LinioweWiTemperaturaBazyCheckBoxClick(true);
        }
    }
    // Excluding the last sensor leaves nothing to measure the base with, so the box is unticked
    // and the manual edit takes over.
    if (!czujnikWidoczny(1) && !czujnikWidoczny(2) && !czujnikWidoczny(3)
        && ProgramSettings().LinioweWiTemperaturaBazyCheckBox) {
        Q_EMIT weatherChecked(TWeatherField::MaterialTemperature, false);
        LinioweWiTemperaturaBazyCheckBoxClick(false);
    }
}

void TLinearController::UstawCzujnikiBazy(bool wlacz)
{
    // Sends frames and nothing else: the visibility flags, the settings and the view stay as they
    // are.
    for (int rozkaz = 202; rozkaz <= 204; ++rozkaz)
        wyslij(TargetSYS, rozkaz, wlacz ? 0 : 1, 0);
}

void TLinearController::UstawJednostki(IUnitCaptions& ui)
{
    // Decimals of the pressure edit follow its unit, so showing a value and
    // reading it back does not move the operator's value.
    switch (Cisnienie_Unit.load()) {
    case _hPa: Q_EMIT pressureDecimals(1); break;
    case _mmHg: Q_EMIT pressureDecimals(2); break;
    case _inHg: Q_EMIT pressureDecimals(3); break;
    }
    // The page's own start point keeps its length in the new unit.
    punktStartowyWJednostce();
    // Captions of every page of the window, then the weather to the head.
    const TUnitsState st = UnitsStateFromGlobals();
    // The qualified name is needed: inside the class a plain UstawJednostki would find this method
    // and not the free function.
    zyl::UstawJednostki(st, ui, [this](int c, int r, int dh, int dl) { return wyslij(c, r, dh, dl); });
    if (st.pogoda.BaseTemperatureSensor)
        wykluczCzujniki();
    ustawCyfry(cyfryJednostki());
    // The page's read-outs show what they showed, in the new units.
    const TDystans_Unit du = Dystans_Unit.load();
    // Inches and mils both give mils here; any other distance unit gives micrometres.
    Q_EMIT transverseUnitChanged((du == _inch || du == _mils) ? QStringLiteral("mils") : QStringLiteral("\u00B5m"));
}

} // namespace zyl

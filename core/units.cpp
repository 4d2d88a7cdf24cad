/*
 * Converts base-unit values to display units and back, and builds the number texts shown to the
 * operator. A text routine rejects values that are not finite, converts the rest, picks the
 * decimals for the unit and hands the number to formatFixed with the program-wide separator.
 * Exceptions are logged and replaced by the routine's fallback text. The unit choices and display
 * flags are shared atomics; the conversions take their unit as a parameter, while TypDystansUnit
 * and the choice of decimals read the shared state.
 */
#include "core/units.h"
#include "core/log.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/mathunit.h"
#include "core/numberformat.h"

#include <cmath>

namespace zyl {

// Each choice is a separate atomic, and this code reads them with relaxed loads. A reader gets a
// whole value, but two loads may straddle a change, so no routine may assume that two settings
// belong to the same moment.
std::atomic<TDystans_Unit> Dystans_Unit{_mm};
std::atomic<TDystans_Unit> Predkosc_Unit{_mm_s};
std::atomic<TDystans_Unit> Przyspieszenie_Unit{_m_s};
std::atomic<TDystans_Unit> Kat_Unit{_asec};
std::atomic<TDystans_Unit> Wollaston_Unit{_um};
std::atomic<TTemperatura_Unit> Temperatura_Unit{_stC};
std::atomic<TCisnienie_Unit> Cisnienie_Unit{_hPa};
std::atomic<bool> Is_HR_Meteo{false};
std::atomic<int> PozycjonowanieWyswietlaczMierzonaCyfry{4};
std::atomic<bool> ProstoliniowoscMetoda3D{false};

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kHPaPerMmHg = 1.33322;
// Marks an extreme of a measurement that has not been set yet.
constexpr double kNotSetMark = 9999999.0;
// No exponent form for the printf-like range texts.
constexpr int kPlain = 400;

// Exact comparison works because 9999999 has an exact double representation. It must see the value
// before any unit conversion, and fabs covers the mark of either sign.
bool isMark(double v) { return std::fabs(v) == kNotSetMark; }

QString dash() { return QStringLiteral("--"); }
QString zero() { return QStringLiteral("0"); }

// Scaling can overflow a finite input: 1e306 mm times 1000 is infinite in µm and becomes 0 here. A
// returned 0 therefore does not tell a failure from a true zero.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// Decimals of DystToStr for units 0..7.
int dystDecimals(TDystans_Unit unit)
{
    const bool ext = Rozszerzona_Precyzja.load(std::memory_order_relaxed);
    switch (unit) {
    case _mm: {
        // On the positioning views the page's own digit setting wins, so extended precision
        // changes nothing there.
        if (isPositioningView(activeCaptureMode.load(std::memory_order_relaxed)))
            return PozycjonowanieWyswietlaczMierzonaCyfry.load(std::memory_order_relaxed);
        return ext ? 6 : 4;
    }
    case _um:
        // Extended precision gives 3 decimals unless the straightness mode and the 3D flag hold
        // together. The flag alone has no effect in other modes, even if it is still set.
        if (ext && !(activeCaptureMode.load(std::memory_order_relaxed) == TCaptureMode::straightness
                     && ProstoliniowoscMetoda3D.load(std::memory_order_relaxed)))
            return 3;
        return 1;
    case _inch:
        return 6;
    case _mils:
        return 2;
    case _asec:
    case _aurad:
        return ext ? 1 : 0;
    case _dyst_deg:
        return ext ? 5 : 3;
    case _dyst_mdeg:
        return ext ? 4 : 2;
    default:
        return 0;
    }
}

// A result of -1 marks a unit that is not a velocity, which PredToStr turns into "0". Units that
// make the number smaller get more decimals: 0.01 mm/s is 0.6 mm/min but only 0.0006 m/min.
int predDecimals(TDystans_Unit unit)
{
    switch (unit) {
    case _mm_s:
        return 3;
    case _mm_min:
        return 4;
    case _m_s:
    case _inch_s:
        return 5;
    case _m_min:
    case _inch_min:
        return 6;
    default:
        return -1;
    }
}

// The enum is a plain int underneath, so a value outside the list is possible. This test must pass
// before the unit is used as an index into CISNIENIE_UNIT_STRING.
bool isPressureUnit(TCisnienie_Unit u) { return u >= _hPa && u <= _inHg; }

// An unlisted unit returns the hPa value unchanged; the range form of CisToStr relies on this.
double toPressureUnit(TCisnienie_Unit unit, double hPa)
{
    switch (unit) {
    case _mmHg:
        return Cis_hPa_mmHg(hPa);
    case _inHg:
        return Cis_hPa_inHg(hPa);
    default:
        return hPa;
    }
}

int pressureDecimals(TCisnienie_Unit unit)
{
    switch (unit) {
    case _mmHg:
        return 2;
    case _inHg:
        return 3;
    default:
        return 1;
    }
}
} // namespace

// Multiplications and divisions run left to right, and regrouping them can change the last bits of
// a result. For example, 0.254 mm becomes 254, then 254 / 25.4 = 10 mils.
double Dyst_mm_um(double v) { return v * 1000.0; }
double Dyst_um_mm(double v) { return v / 1000.0; }
double Dyst_mm_inch(double v) { return v / kMmPerInch; }
double Dyst_inch_mm(double v) { return v * kMmPerInch; }
double Dyst_mm_mils(double v) { return v * 1000.0 / kMmPerInch; }
double Dyst_mils_mm(double v) { return v * kMmPerInch / 1000.0; }
double Pred_mm_s_mm_min(double v) { return v * 60.0; }
double Pred_mm_min_mm_s(double v) { return v / 60.0; }
double Pred_mm_s_m_s(double v) { return v / 1000.0; }
double Pred_m_s_mm_s(double v) { return v * 1000.0; }
double Pred_mm_s_m_min(double v) { return v * 60.0 / 1000.0; }
double Pred_m_min_mm_s(double v) { return v * 1000.0 / 60.0; }
double Pred_mm_s_inch_s(double v) { return v / kMmPerInch; }
double Pred_inch_s_mm_s(double v) { return v * kMmPerInch; }
double Pred_mm_s_inch_min(double v) { return v * 60.0 / kMmPerInch; }
double Pred_inch_min_mm_s(double v) { return v * kMmPerInch / 60.0; }

// The unit alone decides what base the value is taken to have: mm for lengths, arcseconds for
// angles, mm/s for velocities. Nothing checks that the caller's value matches, so a length passed
// with _asec comes back unchanged.
double DystToDystUnit(TDystans_Unit unit, double value)
{
    double r = 0.0;
    switch (unit) {
    case _mm:
    case _asec:
    case _mm_s:
        r = value;
        break;
    case _um: r = Dyst_mm_um(value); break;
    case _inch: r = Dyst_mm_inch(value); break;
    case _mils: r = Dyst_mm_mils(value); break;
    case _aurad: r = Sek2uRad(value); break;
    case _dyst_deg: r = Sec2Deg(value); break;
    case _dyst_mdeg: r = Sek2mDeg(value); break;
    case _mm_min: r = Pred_mm_s_mm_min(value); break;
    case _m_s: r = Pred_mm_s_m_s(value); break;
    case _m_min: r = Pred_mm_s_m_min(value); break;
    case _inch_s: r = Pred_mm_s_inch_s(value); break;
    case _inch_min: r = Pred_mm_s_inch_min(value); break;
    default: return 0.0;
    }
    return finiteOrZero(r);
}

// Mirrors DystToDystUnit case by case. A unit added to one switch needs its inverse in the other,
// or entered values will not return to what was displayed.
double DystUnitToDyst(TDystans_Unit unit, double value)
{
    double r = 0.0;
    switch (unit) {
    case _mm:
    case _asec:
    case _mm_s:
        r = value;
        break;
    case _um: r = Dyst_um_mm(value); break;
    case _inch: r = Dyst_inch_mm(value); break;
    case _mils: r = Dyst_mils_mm(value); break;
    case _aurad: r = uRad2Sek(value); break;
    case _dyst_deg: r = Deg2Sec(value); break;
    case _dyst_mdeg: r = mDeg2Sek(value); break;
    case _mm_min: r = Pred_mm_min_mm_s(value); break;
    case _m_s: r = Pred_m_s_mm_s(value); break;
    case _m_min: r = Pred_m_min_mm_s(value); break;
    case _inch_s: r = Pred_inch_s_mm_s(value); break;
    case _inch_min: r = Pred_inch_min_mm_s(value); break;
    default: return 0.0;
    }
    return finiteOrZero(r);
}

// The velocity unit stands for the matching acceleration here. 1 m/s^2 under _inch_s gives 1 *
// 1000 / 25.4, about 39.37 in/s^2.
double PrzyspToPrzyspUnit(TDystans_Unit unit, double value)
{
    switch (unit) {
    case _m_s:
        return finiteOrZero(value);
    case _inch_s:
        return finiteOrZero(value * 1000.0 / kMmPerInch);
    default:
        return 0.0;
    }
}

// Lengths keep only the metric or imperial side of Dystans_Unit, and `kind` picks the size. With
// _mils chosen, a position is shown in _inch and a deviation in _mils; with _um chosen, a position
// is still shown in _mm.
TDystans_Unit TypDystansUnit(TTyp_Dystans_Unit kind, bool rotaryOrAngular)
{
    const bool deviation = kind == _typ_odchylka;
    if (!rotaryOrAngular) {
        const TDystans_Unit d = Dystans_Unit.load(std::memory_order_relaxed);
        const bool imperial = d == _inch || d == _mils;
        if (deviation)
            return imperial ? _mils : _um;
        return imperial ? _inch : _mm;
    }
    switch (Kat_Unit.load(std::memory_order_relaxed)) {
    case _asec:
        return _asec;
    case _aurad:
        return _aurad;
    case _dyst_deg:
        // Degrees are the only angle choice with a finer unit for deviations; arcseconds and
        // microradians serve both kinds.
        return deviation ? _dyst_mdeg : _dyst_deg;
    default:
        return _mm;
    }
}

QString DystToStr(TDystans_Unit unit, double value)
{
    try {
        // Velocity units must be stopped here, because DystToDystUnit would convert them and
        // dystDecimals would then give them no decimals.
        if (unit < _mm || unit > _dyst_mdeg || !std::isfinite(value))
            return zero();
        const double v = DystToDystUnit(unit, value);
        // With _inch, 12.7 mm converts to 0.5 and is written with 6 decimals, as 0.500000.
        return formatFixed(v, dystDecimals(unit), 20, decimalSeparator());
    } catch (const std::exception& e) {
        logCaught(zylCore(), "DystToStr", e);
        return zero();
    } catch (...) {
        logCaught(zylCore(), "DystToStr");
        return zero();
    }
}

QString PredToStr(TDystans_Unit unit, double value)
{
    try {
        // The decimals double as the unit check, so a unit is accepted only if predDecimals lists
        // it. 25 mm/s in _m_min is 25 * 60 / 1000 = 1.5, written with 6 decimals.
        const int decimals = predDecimals(unit);
        if (decimals < 0 || !std::isfinite(value))
            return zero();
        return formatFixed(DystToDystUnit(unit, value), decimals, 20, decimalSeparator());
    } catch (const std::exception& e) {
        logCaught(zylCore(), "PredToStr", e);
        return zero();
    } catch (...) {
        logCaught(zylCore(), "PredToStr");
        return zero();
    }
}

// Takes no unit and converts nothing: the caller passes a value already in the display unit, for
// instance from PrzyspToPrzyspUnit.
QString PrzyspToStr(double value)
{
    try {
        if (!std::isfinite(value))
            return zero();
        return formatFixed(value, 2, 18, decimalSeparator());
    } catch (const std::exception& e) {
        logCaught(zylCore(), "PrzyspToStr", e);
        return zero();
    } catch (...) {
        logCaught(zylCore(), "PrzyspToStr");
        return zero();
    }
}

// Neither scales the value nor adds a unit text; `decimals` goes to formatFixed as given.
QString CzasToStr(int decimals, double value)
{
    try {
        if (!std::isfinite(value))
            return zero();
        return formatFixed(value, decimals, 18, decimalSeparator());
    } catch (const std::exception& e) {
        logCaught(zylCore(), "CzasToStr", e);
        return zero();
    } catch (...) {
        logCaught(zylCore(), "CzasToStr");
        return zero();
    }
}

// 21.5 °C gives 21.5 * 9 / 5 + 32 = 70.7 °F.
double Temp_C_F(double t) { return t * 9.0 / 5.0 + 32.0; }
double Temp_F_C(double t) { return (t - 32.0) * 5.0 / 9.0; }
double Cis_hPa_mmHg(double p) { return p / kHPaPerMmHg; }
double Cis_mmHg_hPa(double p) { return p * kHPaPerMmHg; }
// Goes through mmHg, then divides by 25.4 because an inch of mercury is 25.4 mm of it. 1013.25 hPa
// is about 760.00 mmHg, or 29.92 inHg.
double Cis_hPa_inHg(double p) { return p / kHPaPerMmHg / kMmPerInch; }
double Cis_inHg_hPa(double p) { return p * kHPaPerMmHg * kMmPerInch; }

QString TempToStr(TTemperatura_Unit unit, double celsius)
{
    try {
        if (!std::isfinite(celsius))
            return dash();
        double v = 0.0;
        // Both known units are matched by name and anything else leaves with the dash, so the
        // table lookup below stays within its two entries.
        if (unit == _stC)
            v = celsius;
        else if (unit == _stF)
            v = Temp_C_F(celsius);
        else
            return dash();
        const int decimals = Is_HR_Meteo.load(std::memory_order_relaxed) ? 3 : 2;
        return formatFixed(v, decimals, 6, decimalSeparator()) + QLatin1Char(' ')
            + TEMPERATURA_UNIT_STRING[static_cast<size_t>(unit)].toString();
    } catch (const std::exception& e) {
        logCaught(zylCore(), "TempToStr", e);
        return dash();
    } catch (...) {
        logCaught(zylCore(), "TempToStr");
        return dash();
    }
}

// The single value has its percent sign attached, while the range form puts a space before it;
// code that compares or parses these texts must allow for both.
QString WilgToStr(double humidity)
{
    try {
        if (!std::isfinite(humidity))
            return dash();
        const int decimals = Is_HR_Meteo.load(std::memory_order_relaxed) ? 1 : 0;
        return formatFixed(humidity, decimals, 4, decimalSeparator()) + QLatin1Char('%');
    } catch (const std::exception& e) {
        logCaught(zylCore(), "WilgToStr", e);
        return dash();
    } catch (...) {
        logCaught(zylCore(), "WilgToStr");
        return dash();
    }
}

QString CisToStr(TCisnienie_Unit unit, double hPa)
{
    try {
        if (!std::isfinite(hPa) || !isPressureUnit(unit))
            return dash();
        // High resolution adds two decimals to the unit's own count: hPa goes from 1 to 3, inHg
        // from 3 to 5.
        const int decimals =
            pressureDecimals(unit) + (Is_HR_Meteo.load(std::memory_order_relaxed) ? 2 : 0);
        return formatFixed(toPressureUnit(unit, hPa), decimals, 7, decimalSeparator())
            + QLatin1Char(' ') + CISNIENIE_UNIT_STRING[static_cast<size_t>(unit)].toString();
    } catch (const std::exception& e) {
        logCaught(zylCore(), "CisnToStr", e);
        return dash();
    } catch (...) {
        logCaught(zylCore(), "CisnToStr");
        return dash();
    }
}

QString TempToStr(TTemperatura_Unit unit, double max, double min)
{
    try {
        // The marks are tested while the values are still in Celsius. Converted to Fahrenheit,
        // 9999999 would become 18000030.2 and pass for a real extreme.
        if (isMark(min) || isMark(max) || !std::isfinite(min) || !std::isfinite(max))
            return dash();
        if (unit == _stF) {
            min = Temp_C_F(min);
            max = Temp_C_F(max);
        } else if (unit != _stC) {
            return dash();
        }
        const QChar sep = decimalSeparator();
        return formatFixed(min, 2, kPlain, sep) + QStringLiteral(" - ")
            + formatFixed(max, 2, kPlain, sep) + QLatin1Char(' ')
            + TEMPERATURA_UNIT_STRING[static_cast<size_t>(unit)].toString();
    } catch (const std::exception& e) {
        logCaught(zylCore(), "TempToStr (range)", e);
        return dash();
    } catch (...) {
        logCaught(zylCore(), "TempToStr (range)");
        return dash();
    }
}

// One unset or non-finite bound is enough to give the dash; half a range is never shown. The
// arguments arrive maximum first, and swapping them would print the range backwards without any
// error.
QString WilgToStr(double max, double min)
{
    try {
        if (isMark(min) || isMark(max) || !std::isfinite(min) || !std::isfinite(max))
            return dash();
        const QChar sep = decimalSeparator();
        return formatFixed(min, 0, kPlain, sep) + QStringLiteral(" - ")
            + formatFixed(max, 0, kPlain, sep) + QStringLiteral(" %");
    } catch (const std::exception& e) {
        logCaught(zylCore(), "WilgToStr (range)", e);
        return dash();
    } catch (...) {
        logCaught(zylCore(), "WilgToStr (range)");
        return dash();
    }
}

QString CisToStr(TCisnienie_Unit unit, double max, double min)
{
    try {
        if (isMark(min) || isMark(max) || !std::isfinite(min) || !std::isfinite(max))
            return dash();
        // Is_HR_Meteo is not consulted here, so a range keeps the unit's basic decimals even when
        // the single-value text shows two more.
        const int decimals = pressureDecimals(unit);
        const QChar sep = decimalSeparator();
        QString s = formatFixed(toPressureUnit(unit, min), decimals, 5, sep)
            + QStringLiteral(" - ") + formatFixed(toPressureUnit(unit, max), decimals, 5, sep);
        // A unit outside the list is written in hPa without a unit text.
        if (isPressureUnit(unit))
            s += QLatin1Char(' ') + CISNIENIE_UNIT_STRING[static_cast<size_t>(unit)].toString();
        return s;
    } catch (const std::exception& e) {
        logCaught(zylCore(), "CisnToStr (range)", e);
        return dash();
    } catch (...) {
        logCaught(zylCore(), "CisnToStr (range)");
        return dash();
    }
}

QString DystUnitText(int unit)
{
    // The bounds are tested on the signed int before the cast, since a negative number cast to
    // size_t would become a huge index.
    return unit >= 0 && unit < int(DYSTANS_UNIT_STRING.size()) ? DYSTANS_UNIT_STRING[std::size_t(unit)].toString()
                                                               : QString();
}

} // namespace zyl

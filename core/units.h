#pragma once
// Display units, conversions from and to base units, and value texts.
//
// Values are held in base units: lengths in mm, angles in arcseconds,
// velocities in mm/s, accelerations in m/s^2, temperatures in degrees C,
// humidity in %, pressure in hPa. The routines here convert for display and
// entry only. None of them throws: a failed conversion gives 0, a failed
// length, velocity or time text "0", a failed weather text "--". Number texts
// use the program-wide decimal separator (decimalSeparator()).

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <atomic>

namespace zyl {

enum TDystans_Unit : int {
    _mm = 0,
    _um = 1,
    _inch = 2,
    _mils = 3,
    _asec = 4,
    _aurad = 5,
    _dyst_deg = 6,
    _dyst_mdeg = 7,
    _mm_s = 8,
    _mm_min = 9,
    _m_s = 10,
    _m_min = 11,
    _inch_s = 12,
    _inch_min = 13,
};

enum TTemperatura_Unit : int { _stC = 0, _stF = 1 };
enum TCisnienie_Unit : int { _hPa = 0, _mmHg = 1, _inHg = 2 };

// Position or deviation, for TypDystansUnit.
enum TTyp_Dystans_Unit : int { _typ_dystans = 0, _typ_odchylka = 1 };

// Unit texts indexed by TDystans_Unit. "µm" carries the micro sign U+00B5,
// "μrad" the Greek mu U+03BC: both appear in files and exports as they are.
inline constexpr std::array<QStringView, 14> DYSTANS_UNIT_STRING = {
    u"mm",   u"\u00B5m", u"inch", u"mils",  u"asec", u"\u03BCrad", u"deg",
    u"mdeg", u"mm/s",    u"mm/min", u"m/s", u"m/min", u"in/s",     u"in/min",
};
// Length part of each velocity unit, indexed by TDystans_Unit (8 to 13 used).
// The text of a unit of DYSTANS_UNIT_STRING; empty outside the table.
QString DystUnitText(int unit);
inline constexpr std::array<QStringView, 14> PREDKOSC_DYSTANS_UNIT_STRING = {
    u"", u"", u"", u"", u"", u"", u"", u"", u"mm", u"mm", u"m", u"m", u"in", u"in",
};
// Acceleration text matching each velocity unit (8 to 13 used).
inline constexpr std::array<QStringView, 14> PREDKOSC_PRZYSPIESZENIE_UNIT_STRING = {
    u"",         u"",         u"",      u"",        u"",       u"",      u"",
    u"",         u"mm/s^2",   u"mm/min^2", u"m/s^2", u"m/min^2", u"in/s^2", u"in/min^2",
};
inline constexpr std::array<QStringView, 2> TEMPERATURA_UNIT_STRING = {u"\u00B0C", u"\u00B0F"};
inline constexpr std::array<QStringView, 3> CISNIENIE_UNIT_STRING = {u"hPa", u"mmHg", u"inHg"};

// Program-wide unit choices: written by the settings reader and the
// configuration window on the main thread, read by worker threads.
extern std::atomic<TDystans_Unit> Dystans_Unit;        // distances (_mm)
extern std::atomic<TDystans_Unit> Predkosc_Unit;       // velocities, 8..13 (_mm_s)
extern std::atomic<TDystans_Unit> Przyspieszenie_Unit; // accelerations, 8..13 (_m_s)
extern std::atomic<TDystans_Unit> Kat_Unit;            // angles, 4..6 (_asec)
extern std::atomic<TDystans_Unit> Wollaston_Unit;      // Wollaston readings (_um)
extern std::atomic<TTemperatura_Unit> Temperatura_Unit; // (_stC)
extern std::atomic<TCisnienie_Unit> Cisnienie_Unit;     // (_hPa)
// The weather station reports at high resolution: more decimals in its texts.
extern std::atomic<bool> Is_HR_Meteo;

// Decimals of millimetres on the positioning pages (3, 4, 5): the Tag of the
// positioning page's digit selector, which that page keeps up to date.
extern std::atomic<int> PozycjonowanieWyswietlaczMierzonaCyfry; // 4
// The straightness page measures with the 3D method; set by that page.
extern std::atomic<bool> ProstoliniowoscMetoda3D; // false

// Conversions with their factors applied in the order written.
double Dyst_mm_um(double v);         // v x 1000
double Dyst_um_mm(double v);         // v / 1000
double Dyst_mm_inch(double v);       // v / 25.4
double Dyst_inch_mm(double v);       // v x 25.4
double Dyst_mm_mils(double v);       // v x 1000 / 25.4
double Dyst_mils_mm(double v);       // v x 25.4 / 1000
double Pred_mm_s_mm_min(double v);   // v x 60
double Pred_mm_min_mm_s(double v);   // v / 60
double Pred_mm_s_m_s(double v);      // v / 1000
double Pred_m_s_mm_s(double v);      // v x 1000
double Pred_mm_s_m_min(double v);    // v x 60 / 1000
double Pred_m_min_mm_s(double v);    // v x 1000 / 60
double Pred_mm_s_inch_s(double v);   // v / 25.4
double Pred_inch_s_mm_s(double v);   // v x 25.4
double Pred_mm_s_inch_min(double v); // v x 60 / 25.4
double Pred_inch_min_mm_s(double v); // v x 25.4 / 60

// Base value (mm, arcseconds or mm/s) into `unit` and back. A unit outside
// 0..13 or a result that is not finite gives 0.
double DystToDystUnit(TDystans_Unit unit, double value);
double DystUnitToDyst(TDystans_Unit unit, double value);

// Acceleration in m/s^2 for the velocity unit: _m_s unchanged, _inch_s in
// in/s^2; any other unit gives 0.
double PrzyspToPrzyspUnit(TDystans_Unit unit, double value);

// The display unit of a position (_typ_dystans) or deviation (_typ_odchylka)
// under the current Dystans_Unit / Kat_Unit. `rotaryOrAngular` is the axis
// condition the calling page works out: a rotary axis, the dynamic page
// showing angles, or the straightness pitch/yaw method on pages 7 and 9.
TDystans_Unit TypDystansUnit(TTyp_Dystans_Unit kind, bool rotaryOrAngular);

// Length or angle text in `unit` (0..7) with the unit's decimals; millimetres
// on pages 3-5 use PozycjonowanieWyswietlaczMierzonaCyfry. Velocity units,
// units outside the list and values that are not finite give "0".
QString DystToStr(TDystans_Unit unit, double value);
// Velocity text (unit 8..13, value in mm/s); other units give "0".
QString PredToStr(TDystans_Unit unit, double value);
// Acceleration with 2 decimals.
QString PrzyspToStr(double value);
// Time with `decimals` decimals.
QString CzasToStr(int decimals, double value);

double Temp_C_F(double t); // t x 9 / 5 + 32
double Temp_F_C(double t); // (t - 32) x 5 / 9
double Cis_hPa_mmHg(double p);
double Cis_mmHg_hPa(double p);
double Cis_hPa_inHg(double p);
double Cis_inHg_hPa(double p);

// Weather texts ("--" when they cannot be made). The range forms take the
// maximum first and write the minimum first; a bound of +-9999999 (an extreme
// not yet set) gives "--".
QString TempToStr(TTemperatura_Unit unit, double celsius);        // "21.50 °C"
QString WilgToStr(double humidity);                               // "45%"
QString CisToStr(TCisnienie_Unit unit, double hPa);               // "1013.2 hPa"
QString TempToStr(TTemperatura_Unit unit, double max, double min); // "20.00 - 21.50 °C"
QString WilgToStr(double max, double min);                        // "45 - 50 %"
QString CisToStr(TCisnienie_Unit unit, double max, double min);    // "1012.0 - 1013.2 hPa"

} // namespace zyl

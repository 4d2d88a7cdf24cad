/*
 * Pins the conversion factors and the display texts of the unit routines to literal values.
 * Lengths go in and out in mm, angles in arc seconds, velocities in mm/s, temperatures in °C and
 * pressures in hPa, and the unit argument names the other side. The text routines also read
 * process-wide settings such as precision, capture mode and decimal separator, so a test that sets
 * these first builds a GlobalsGuard. Text tables are written once with a point and run for both
 * separators through withSep.
 */
#include "core/units.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zyl;

namespace {

// Saves every global these routines read and puts it back afterwards.
class GlobalsGuard {
public:
    // Copies are taken at construction, so a guard has to be declared before the first assignment
    // to a setting in a test.
    GlobalsGuard()
        : sep_(decimalSeparator()), mode_(activeCaptureMode.load()),
          ext_(Rozszerzona_Precyzja.load()), dyst_(Dystans_Unit.load()),
          pred_(Predkosc_Unit.load()), przysp_(Przyspieszenie_Unit.load()),
          kat_(Kat_Unit.load()), woll_(Wollaston_Unit.load()),
          temp_(Temperatura_Unit.load()), cis_(Cisnienie_Unit.load()),
          hr_(Is_HR_Meteo.load()), cyfry_(PozycjonowanieWyswietlaczMierzonaCyfry.load()),
          m3d_(ProstoliniowoscMetoda3D.load())
    {
    }
    // Runs on every normal way out of the test body, so one test's settings do not reach the next.
    ~GlobalsGuard()
    {
        setDecimalSeparator(sep_);
        activeCaptureMode = mode_;
        Rozszerzona_Precyzja = ext_;
        Dystans_Unit = dyst_;
        Predkosc_Unit = pred_;
        Przyspieszenie_Unit = przysp_;
        Kat_Unit = kat_;
        Wollaston_Unit = woll_;
        Temperatura_Unit = temp_;
        Cisnienie_Unit = cis_;
        Is_HR_Meteo = hr_;
        PozycjonowanieWyswietlaczMierzonaCyfry = cyfry_;
        ProstoliniowoscMetoda3D = m3d_;
    }
    // A copied guard would write the old values back a second time, at the end of its own life.
    GlobalsGuard(const GlobalsGuard&) = delete;
    GlobalsGuard& operator=(const GlobalsGuard&) = delete;

private:
    QChar sep_;
    TCaptureMode mode_;
    bool ext_;
    TDystans_Unit dyst_, pred_, przysp_, kat_, woll_;
    TTemperatura_Unit temp_;
    TCisnienie_Unit cis_;
    bool hr_;
    int cyfry_;
    bool m3d_;
};

// Expected texts are written with '.'; this puts in the separator under test.
QString withSep(const char* dotText, QChar sep)
{
    // Read as UTF-8 because the weather texts hold a degree sign. Every point is replaced, so an
    // expected text may use '.' for nothing but the decimal separator.
    QString s = QString::fromUtf8(dotText);
    s.replace(QLatin1Char('.'), sep);
    return s;
}

const QChar kSeparators[] = {QLatin1Char('.'), QLatin1Char(',')};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(Units, UnitTexts)
{
    // The tables are indexed by the enum value, so these checks also fail when the order of a
    // table and the order of its enum drift apart.
    EXPECT_EQ(DYSTANS_UNIT_STRING[_mm], u"mm");
    // The micro sign U+00B5 here and the Greek mu U+03BC in the next check look alike but do not
    // compare equal. They are given by code point so that an editor or a font cannot blur the
    // difference.
    EXPECT_EQ(DYSTANS_UNIT_STRING[_um].toString(), QString(QChar(0x00B5)) + QStringLiteral("m"));
    EXPECT_EQ(DYSTANS_UNIT_STRING[_aurad].toString(),
              QString(QChar(0x03BC)) + QStringLiteral("rad"));
    EXPECT_EQ(DYSTANS_UNIT_STRING[_mils], u"mils");
    EXPECT_EQ(DYSTANS_UNIT_STRING[_dyst_mdeg], u"mdeg");
    EXPECT_EQ(DYSTANS_UNIT_STRING[_inch_s], u"in/s");
    EXPECT_EQ(DYSTANS_UNIT_STRING[_inch_min], u"in/min");
    // Indexed by a velocity unit, this table gives just its length part: m/min gives "m".
    EXPECT_EQ(PREDKOSC_DYSTANS_UNIT_STRING[_m_min], u"m");
    EXPECT_EQ(PREDKOSC_DYSTANS_UNIT_STRING[_inch_s], u"in");
    // Also indexed by a velocity unit, but the time part is squared: mm/min gives "mm/min^2".
    EXPECT_EQ(PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[_mm_min], u"mm/min^2");
    EXPECT_EQ(PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[_inch_min], u"in/min^2");
    EXPECT_EQ(TEMPERATURA_UNIT_STRING[_stF].toString(), QString(QChar(0x00B0)) + QStringLiteral("F"));
    EXPECT_EQ(CISNIENIE_UNIT_STRING[_inHg], u"inHg");
}

TEST(Units, ConversionValues)
{
    // DystToDystUnit goes from the base unit to the named one and DystUnitToDyst goes back, so
    // 25.4 mm is 1 inch here and 1 inch is 25.4 mm below.
    EXPECT_DOUBLE_EQ(DystToDystUnit(_inch, 25.4), 1.0);
    EXPECT_NEAR(DystToDystUnit(_mils, 1.0), 39.37007874015748, 1e-12);
    // For angles the base is the arc second: one degree is 3600 of them, so a thousandth of a
    // degree is 3.6.
    EXPECT_DOUBLE_EQ(DystUnitToDyst(_dyst_mdeg, 1.0), 3.6);
    EXPECT_EQ(DystUnitToDyst(_inch, 1.0), 25.4);
    EXPECT_DOUBLE_EQ(DystToDystUnit(_um, 0.5), 500.0);
    EXPECT_DOUBLE_EQ(DystToDystUnit(_aurad, 1.0), 4.848136811);
    EXPECT_DOUBLE_EQ(DystToDystUnit(_dyst_deg, 5400.0), 1.5);
    // For velocities the base is mm/s: 1 mm/s is 60 mm/min, and 1000 mm/s is 1 m/s or 60 m/min.
    EXPECT_DOUBLE_EQ(DystToDystUnit(_mm_min, 1.0), 60.0);
    EXPECT_DOUBLE_EQ(DystToDystUnit(_m_s, 1500.0), 1.5);
    EXPECT_DOUBLE_EQ(DystToDystUnit(_m_min, 1000.0), 60.0);
    EXPECT_DOUBLE_EQ(DystToDystUnit(_inch_s, 25.4), 1.0);
    EXPECT_DOUBLE_EQ(DystToDystUnit(_inch_min, 25.4), 60.0);

    // The factors are applied in the written order (v x 1000 / 25.4, not
    // v / 0.0254): the results are bit-identical to that expression.
    for (double v : {0.1, 0.7, 1.3, 123.456, 1e-7}) {
        // EXPECT_EQ demands the same bits. EXPECT_DOUBLE_EQ tolerates a few units in the last
        // place and could let a merged or reordered factor pass.
        EXPECT_EQ(Dyst_mm_mils(v), v * 1000.0 / 25.4) << v;
        EXPECT_EQ(Dyst_mils_mm(v), v * 25.4 / 1000.0) << v;
        EXPECT_EQ(Pred_mm_s_inch_min(v), v * 60.0 / 25.4) << v;
        EXPECT_EQ(Pred_m_min_mm_s(v), v * 1000.0 / 60.0) << v;
    }

    // Outside the list, and results that are not numbers, give 0.
    for (int u : {14, 200, -1}) {
        // 14 is the first value past the last unit. The result is 0 and not the unconverted 5.0,
        // so an unknown unit cannot be mistaken for the base unit.
        EXPECT_EQ(DystToDystUnit(static_cast<TDystans_Unit>(u), 5.0), 0.0) << u;
        EXPECT_EQ(DystUnitToDyst(static_cast<TDystans_Unit>(u), 5.0), 0.0) << u;
    }
    // 1e308 x 1000 overflows to infinity, which is turned into 0 just as NaN is.
    EXPECT_EQ(DystToDystUnit(_um, 1e308), 0.0);
    EXPECT_EQ(DystToDystUnit(_mm, kNaN), 0.0);
    EXPECT_EQ(DystUnitToDyst(_aurad, kNaN), 0.0);
}

TEST(Units, RoundTripForEveryUnit)
{
    // The units run from 0 to 13. A new one needs this bound raised, and the 14 used elsewhere as
    // the first unknown unit moved up.
    for (int u = 0; u <= 13; ++u) {
        const auto unit = static_cast<TDystans_Unit>(u);
        // mm, arc second and mm/s are the bases with factor 1. For the others a factor of 1 would
        // mean a value passed through unconverted, and the round trip below could not notice that
        // because both directions would agree.
        if (u != _mm && u != _asec && u != _mm_s) {
            EXPECT_NE(DystToDystUnit(unit, 1.0), 1.0) << u;
        }
        for (double v : {0.0, 1.0, -123.456, 1e-6, 98765.4321}) {
            const double there = DystToDystUnit(unit, v);
            // The tolerance is relative above 1 and absolute below it: about 1e-7 for 98765.4321,
            // but 1e-12 for 0, where a purely relative one would allow nothing.
            EXPECT_NEAR(DystUnitToDyst(unit, there), v, 1e-12 * std::max(1.0, std::fabs(v)))
                << "unit " << u << " value " << v;
        }
    }
}

TEST(Units, AccelerationUnit)
{
    // Accelerations start from m/s^2, not from mm: 1 / 0.0254 is 39.37 in/s^2, and _m_s leaves the
    // number as it is.
    EXPECT_NEAR(PrzyspToPrzyspUnit(_inch_s, 1.0), 39.37007874015748, 1e-12);
    EXPECT_EQ(PrzyspToPrzyspUnit(_m_s, 2.5), 2.5);
    // Just the two per-second units above convert. Other velocity units give 0 although they are
    // valid elsewhere.
    for (auto u : {_mm_s, _mm_min, _m_min, _inch_min, _mm})
        EXPECT_EQ(PrzyspToPrzyspUnit(u, 1.0), 0.0) << u;
}

TEST(Units, TypDystansUnit)
{
    GlobalsGuard guard;
    // The angular flag decides which setting counts: Dystans_Unit for lengths, Kat_Unit for
    // angles. Positions take the larger unit of a family and deviations the smaller, so both _inch
    // and _mils give inches for a position and mils for a deviation. For angles the two differ for
    // degrees alone, and a Kat_Unit that is no angle falls back to mm.
    struct Case {
        TDystans_Unit dyst;
        TDystans_Unit kat;
        bool angular;
        TDystans_Unit position;
        TDystans_Unit deviation;
    };
    const Case cases[] = {
        {_mm, _asec, false, _mm, _um},
        {_um, _asec, false, _mm, _um},
        {_inch, _asec, false, _inch, _mils},
        {_mils, _asec, false, _inch, _mils},
        {_mm, _asec, true, _asec, _asec},
        {_inch, _aurad, true, _aurad, _aurad},
        {_mm, _dyst_deg, true, _dyst_deg, _dyst_mdeg},
        {_mm, _mm_s, true, _mm, _mm},
    };
    for (const auto& c : cases) {
        // TypDystansUnit takes the user's units from the globals and not from its arguments, so
        // both are set before each pair of calls.
        Dystans_Unit = c.dyst;
        Kat_Unit = c.kat;
        EXPECT_EQ(TypDystansUnit(_typ_dystans, c.angular), c.position) << c.dyst << " " << c.kat;
        EXPECT_EQ(TypDystansUnit(_typ_odchylka, c.angular), c.deviation) << c.dyst << " " << c.kat;
    }
}

// The number of decimals depends on the unit, on extended precision and, for some units, on the
// capture mode. Each row fixes all of these, together with the exact text they must give.
TEST(Units, DystToStrTable)
{
    GlobalsGuard guard;
    struct Case {
        TCaptureMode mode;
        bool extended;
        bool method3d;
        int digits; // positioning digit selector
        TDystans_Unit unit;
        // In mm for lengths and in arc seconds for angles, whatever the unit of the text.
        double value;
        const char* text;
    };
    // Follow 0.00123456 mm in µm: it becomes 1.23456, written "1.2" normally and "1.235" with
    // extended precision. In the two positioning modes the digit selector overrides extended
    // precision for mm, so 2 digits give "1.23" and 0 digits give "1" with no separator. A value
    // that rounds to zero loses its minus sign: -0.00001 gives "0.0000". Velocity units, unknown
    // units, NaN and infinity give a bare "0" without decimals.
    const Case cases[] = {
        {TCaptureMode::linear, false, false, 4, _mm, 1.23456789, "1.2346"},
        {TCaptureMode::linear, true, false, 4, _mm, 1.23456789, "1.234568"},
        {TCaptureMode::positioning, false, false, 2, _mm, 1.23456789, "1.23"},
        {TCaptureMode::positioningResults, true, false, 2, _mm, 1.23456789, "1.23"},
        {TCaptureMode::positioningResults, false, false, 0, _mm, 1.23456789, "1"},
        {TCaptureMode::none, false, false, 0, _mm, 1.23456789, "1.2346"},
        {TCaptureMode::positioning, false, false, 2, _um, 0.00123456, "1.2"}, // digit setting is for mm only
        {TCaptureMode::linear, false, false, 4, _um, 0.00123456, "1.2"},
        {TCaptureMode::linear, true, false, 4, _um, 0.00123456, "1.235"},
        {TCaptureMode::straightness, true, true, 4, _um, 0.00123456, "1.2"},
        {TCaptureMode::straightness, true, false, 4, _um, 0.00123456, "1.235"},
        {TCaptureMode::linear, true, true, 4, _um, 0.00123456, "1.235"}, // 3D counts on the straightness page only
        {TCaptureMode::linear, false, false, 4, _inch, 25.4, "1.000000"},
        {TCaptureMode::linear, true, false, 4, _mils, 0.0254, "1.00"},
        {TCaptureMode::linear, false, false, 4, _asec, 12.34, "12"},
        {TCaptureMode::linear, true, false, 4, _asec, 12.34, "12.3"},
        {TCaptureMode::linear, false, false, 4, _aurad, 1.0, "5"},
        {TCaptureMode::linear, true, false, 4, _aurad, 1.0, "4.8"},
        {TCaptureMode::linear, false, false, 4, _dyst_deg, 3600.0, "1.000"},
        {TCaptureMode::linear, true, false, 4, _dyst_deg, 3600.0, "1.00000"},
        {TCaptureMode::linear, false, false, 4, _dyst_mdeg, 3.6, "1.00"},
        {TCaptureMode::linear, true, false, 4, _dyst_mdeg, 3.6, "1.0000"},
        {TCaptureMode::linear, false, false, 4, _mm, -0.00001, "0.0000"},
        {TCaptureMode::linear, false, false, 4, _mm, -1234.5, "-1234.5000"},
        {TCaptureMode::linear, false, false, 4, _mm_s, 5.0, "0"},
        {TCaptureMode::linear, false, false, 4, _m_min, 5.0, "0"},
        {TCaptureMode::linear, false, false, 4, static_cast<TDystans_Unit>(14), 5.0, "0"},
        {TCaptureMode::linear, false, false, 4, _mm, kNaN, "0"},
        {TCaptureMode::linear, false, false, 4, _um, std::numeric_limits<double>::infinity(), "0"},
    };
    for (QChar sep : kSeparators) {
        setDecimalSeparator(sep);
        for (const auto& c : cases) {
            // All four settings are written for each row, so no row depends on the one before it
            // and rows can be added or moved freely.
            activeCaptureMode = c.mode;
            Rozszerzona_Precyzja = c.extended;
            ProstoliniowoscMetoda3D = c.method3d;
            PozycjonowanieWyswietlaczMierzonaCyfry = c.digits;
            EXPECT_EQ(DystToStr(c.unit, c.value), withSep(c.text, sep))
                << "mode " << int(c.mode) << " ext " << c.extended << " unit " << c.unit << " sep "
                << sep.toLatin1();
        }
    }
}

TEST(Units, VelocityAccelerationAndTimeTexts)
{
    GlobalsGuard guard;
    struct Case {
        TDystans_Unit unit;
        double value;
        const char* text;
    };
    // Decimals grow with the size of the unit: three for mm/s, but six for m/min and in/min. The
    // value is in mm/s, so 1000 is 1 m/s, "1.00000", and also 60 m/min, "60.000000". Length and
    // angle units are refused with "0".
    const Case cases[] = {
        {_mm_s, 1.5, "1.500"},     {_mm_min, 1.0, "60.0000"},   {_m_s, 1000.0, "1.00000"},
        {_m_min, 1000.0, "60.000000"}, {_inch_s, 25.4, "1.00000"}, {_inch_min, 25.4, "60.000000"},
        {_mm, 1.0, "0"},           {_asec, 1.0, "0"},           {_mm_s, kNaN, "0"},
    };
    for (QChar sep : kSeparators) {
        setDecimalSeparator(sep);
        for (const auto& c : cases)
            EXPECT_EQ(PredToStr(c.unit, c.value), withSep(c.text, sep)) << c.unit;
        // No unit is passed here and two decimals are fixed: 9.806 rounds to 9.81.
        EXPECT_EQ(PrzyspToStr(9.806), withSep("9.81", sep));
        EXPECT_EQ(PrzyspToStr(kNaN), QStringLiteral("0"));
        // The number of decimals comes first, the time second. With 0 decimals the value is
        // rounded, not cut, so 59.7 gives "60".
        EXPECT_EQ(CzasToStr(3, 1.23456), withSep("1.235", sep));
        EXPECT_EQ(CzasToStr(0, 59.7), QStringLiteral("60"));
        // NaN gives a bare "0", even though two decimals were asked for.
        EXPECT_EQ(CzasToStr(2, kNaN), QStringLiteral("0"));
    }
}

TEST(Units, WeatherConversions)
{
    EXPECT_DOUBLE_EQ(Temp_C_F(20.0), 68.0);
    // -40 is the point where both scales agree, so a wrong offset or a wrong factor shows up here.
    EXPECT_DOUBLE_EQ(Temp_C_F(-40.0), -40.0);
    EXPECT_DOUBLE_EQ(Temp_F_C(68.0), 20.0);
    // 1 mmHg is taken as 1.33322 hPa, and 1 inHg as 25.4 mmHg. The inch conversions build on the
    // mmHg factor, so changing it moves both units.
    EXPECT_DOUBLE_EQ(Cis_hPa_mmHg(1.33322), 1.0);
    EXPECT_DOUBLE_EQ(Cis_mmHg_hPa(760.0), 760.0 * 1.33322);
    EXPECT_DOUBLE_EQ(Cis_hPa_inHg(1.33322 * 25.4), 1.0);
    EXPECT_DOUBLE_EQ(Cis_inHg_hPa(1.0), 1.33322 * 25.4);
    // The same numbers serve as plain temperatures in the last check, where their size has no
    // meaning.
    for (double p : {700.0, 1013.25, 1150.0}) {
        EXPECT_NEAR(Cis_mmHg_hPa(Cis_hPa_mmHg(p)), p, 1e-9);
        EXPECT_NEAR(Cis_inHg_hPa(Cis_hPa_inHg(p)), p, 1e-9);
        EXPECT_NEAR(Temp_F_C(Temp_C_F(p)), p, 1e-9);
    }
}

TEST(Units, WeatherTexts)
{
    GlobalsGuard guard;
    for (QChar sep : kSeparators) {
        setDecimalSeparator(sep);
        for (bool hr : {false, true}) {
            Is_HR_Meteo = hr;
            // Selects the expected text for the current resolution. It refers to the loop
            // variables hr and sep, so it is created anew inside the loop.
            const auto pick = [&](const char* normal, const char* high) {
                return withSep(hr ? high : normal, sep);
            };
            // 1013.25 / 1.33322 is 760.0021, which normal resolution cuts to two decimals and high
            // resolution shows with four. Each pressure unit has its own pair: 1 and 3 decimals
            // for hPa, 3 and 5 for inHg.
            EXPECT_EQ(CisToStr(_mmHg, 1013.25), pick("760.00 mmHg", "760.0021 mmHg"));
            EXPECT_EQ(CisToStr(_hPa, 1013.2), pick("1013.2 hPa", "1013.200 hPa"));
            EXPECT_EQ(CisToStr(_inHg, 1013.25), pick("29.921 inHg", "29.92134 inHg"));
            EXPECT_EQ(TempToStr(_stF, 20.0), pick("68.00 °F", "68.000 °F"));
            EXPECT_EQ(TempToStr(_stC, 21.5), pick("21.50 °C", "21.500 °C"));
            // A single humidity has no space before the percent sign, unlike the range form.
            EXPECT_EQ(WilgToStr(45.4), pick("45%", "45.4%"));

            // Unknown units and values that are not numbers.
            EXPECT_EQ(CisToStr(static_cast<TCisnienie_Unit>(3), 1013.0), QStringLiteral("--"));
            EXPECT_EQ(TempToStr(static_cast<TTemperatura_Unit>(2), 20.0), QStringLiteral("--"));
            // A weather value that cannot be shown gives "--", not the "0" of the length and
            // velocity texts, because 0 could be a real reading.
            EXPECT_EQ(CisToStr(_hPa, kNaN), QStringLiteral("--"));
            EXPECT_EQ(TempToStr(_stC, kNaN), QStringLiteral("--"));
            EXPECT_EQ(WilgToStr(kNaN), QStringLiteral("--"));
        }
        // Past the significant digits the exponent form is used.
        Is_HR_Meteo = false;
        // The loop above ends with high resolution on, so it is switched off first. Six
        // significant digits remain, 1.23457, and the separator is replaced in the exponent form
        // too.
        EXPECT_EQ(TempToStr(_stC, 1234567.0), withSep("1.23457E+06 °C", sep));
    }
}

TEST(Units, WeatherRangeTexts)
{
    GlobalsGuard guard;
    // Larger than a real reading, it marks an extreme that has not been recorded.
    const double mark = 9999999.0;
    for (QChar sep : kSeparators) {
        setDecimalSeparator(sep);
        // High resolution does not change the range forms.
        for (bool hr : {false, true}) {
            Is_HR_Meteo = hr;
            // maximum first, minimum written first
            EXPECT_EQ(TempToStr(_stC, 21.5, 20.0), withSep("20.00 - 21.50 °C", sep));
            // Each end is converted by itself: 0 °C becomes 32 and 20 °C becomes 68.
            EXPECT_EQ(TempToStr(_stF, 20.0, 0.0), withSep("32.00 - 68.00 °F", sep));
            EXPECT_EQ(WilgToStr(50.0, 45.0), QStringLiteral("45 - 50 %"));
            EXPECT_EQ(CisToStr(_hPa, 1013.2, 1012.0), withSep("1012.0 - 1013.2 hPa", sep));
            // Equal ends are still written as a range and not folded into one value.
            EXPECT_EQ(CisToStr(_mmHg, 1013.25, 1013.25), withSep("760.00 - 760.00 mmHg", sep));
            EXPECT_EQ(CisToStr(_inHg, 1013.25, 1013.25), withSep("29.921 - 29.921 inHg", sep));
        }
        // five significant digits in the pressure range
        EXPECT_EQ(CisToStr(_hPa, 123456.0, 1.0), withSep("1.0 - 1.2346E+05 hPa", sep));
        // unknown pressure unit: hPa with one decimal and no unit text
        EXPECT_EQ(CisToStr(static_cast<TCisnienie_Unit>(5), 1013.2, 1012.0),
                  withSep("1012.0 - 1013.2", sep));

        // An extreme not yet set (+mark for a minimum, -mark for a maximum).
        EXPECT_EQ(TempToStr(_stC, 21.5, mark), QStringLiteral("--"));
        // The mark has to be caught although the unit changes the number: -9999999 °C would
        // otherwise be about -18 million °F.
        EXPECT_EQ(TempToStr(_stF, -mark, 20.0), QStringLiteral("--"));
        EXPECT_EQ(WilgToStr(50.0, mark), QStringLiteral("--"));
        EXPECT_EQ(WilgToStr(-mark, 45.0), QStringLiteral("--"));
        EXPECT_EQ(CisToStr(_hPa, 1013.2, mark), QStringLiteral("--"));
        EXPECT_EQ(CisToStr(_mmHg, -mark, 1000.0), QStringLiteral("--"));
        // One unset end is enough for "--". Here both are unset, as before the first reading.
        EXPECT_EQ(CisToStr(_inHg, -mark, mark), QStringLiteral("--"));
    }
}

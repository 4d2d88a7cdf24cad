// Rows of the positioning result table and the display helpers behind them.

#include "measure/positioning/positioningtext.h"
#include "measure/positioning/resulttable.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "tests/support/globalstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zyl;

namespace {

// Checks the rows that PozycjonowanieRaportWyswietlWyniki builds from measured runs: captions,
// value and limit texts, units, and which values are marked as over their limit. Runs turns small
// tables of micrometre readings into a TCykl, Options or TResultOptions::FromProgramState supplies
// the settings, and Lines, Captions and Marked reduce the rows to strings for comparison. Most
// expectations are worked out by hand from the three runs of ThreeRuns, so changing those readings
// changes the expected figures throughout. The unit and direction settings are program globals,
// which the fixture registers before each test and which must be assigned before FromProgramState
// reads them.
constexpr double X = kNotMeasuredYet;

// One pass over the targets in each direction, with index j meaning the same target in both lists.
// Runs loops over fwd and indexes rev alongside it, so rev needs at least as many entries.
struct Run {
    std::vector<double> fwd, rev;  // um (or arcseconds for a rotary test)
};

// Divides readings by scale to reach the base unit: 1000 turns micrometres into millimetres, while
// 1 leaves arcseconds as they are. Targets stand 10 apart, starting at 0.
TCykl Runs(const std::vector<Run>& runs, double scale = 1000.0)
{
    TCykl c;
    for (const Run& r : runs) {
        TC& tc = c.Add();
        for (std::size_t j = 0; j < r.fwd.size(); ++j) {
            // The marker X must go in undivided. X / 1000 would no longer equal kNotMeasuredYet
            // and could be taken for a reading.
            tc.Punkt.Add(TP{10.0 * double(j), r.fwd[j] / scale, r.rev[j] == X ? X : r.rev[j] / scale});
            // The two side lists get one default entry per target, which keeps all three lists of
            // a run the same length.
            tc.Punkt_X.Add();
            tc.Punkt_Y.Add();
        }
    }
    return c;
}

// Three runs, two targets, every s = 1 um:
//   target 0: forward -1, 0, 1 (mean 0), reverse 1, 2, 3 (mean 2), B = -2
//   target 1: forward 2, 3, 4 (mean 3), reverse 2, 3, 4 (mean 3), B = 0
// ISO 230-2:2014: A up 7, A down 5, A 7; R up 4, R down 4, R 6; B mean -1,
// B max 2; E up 3, E down 1, E 3; M 2.
// Three-sigma: A up 9, A down 7, Pa 2, P 9; R up 6, R down 6; Ps max 6,
// Ps mean 6, Ps + U 8, R 8; VDI B mean 1; half range 1.
TCykl ThreeRuns(double scale = 1000.0)
{
    // Each inner pair is one run, forward then reverse, so a target's readings are found by going
    // down the runs: target 0 forward is -1, 0, 1. A up is then (3 + 2) - (0 - 2) = 7, and R for
    // both directions at target 0 is 2 + 2 + |B| = 6.
    return Runs({{{-1, 2}, {1, 2}}, {{0, 3}, {2, 3}}, {{1, 4}, {3, 4}}}, scale);
}

std::vector<std::string> Lines(const std::vector<TResultRow>& rows)
{
    std::vector<std::string> out;
    for (const QString& l : RowsText(rows))
        out.push_back(l.toStdString());
    return out;
}

std::vector<std::string> Captions(const std::vector<TResultRow>& rows)
{
    std::vector<std::string> out;
    for (const TResultRow& w : rows)
        out.push_back(w.nazwa.toStdString());
    return out;
}

// Rows whose value cell is drawn red, by caption.
std::vector<std::string> Marked(const std::vector<TResultRow>& rows)
{
    // Captions can repeat within one table, for instance Forward under both accuracy and
    // repeatability in VDI. A result from here therefore needs the row texts or an index beside it
    // to say which row was meant.
    std::vector<std::string> out;
    for (const TResultRow& w : rows)
        if (w.exceeded)
            out.push_back(w.nazwa.toStdString());
    return out;
}

class ResultTable : public ::testing::Test {
protected:
    // Tests below assign these globals directly, so a test that starts to change another global
    // needs it registered here too.
    void SetUp() override
    {
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        // The expected texts are written with a point, whatever separator was set before. It is
        // registered first, so the earlier separator is the one that is kept.
        setDecimalSeparator(u'.');
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(Pozycjonowanie_Pomiar_Jednokierunkowy);
        globals.keep(activeCaptureMode);
        globals.keep(DynamicWyswietlanie);
        globals.keep(ProgramSettings().Prostoliniowosc_Metoda);
        globals.set(Rozszerzona_Precyzja, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(Kat_Unit, _asec);
    }

    // Fixes the unit to micrometres instead of taking it from the globals. Members not set here,
    // such as rotary and continuousBacklash, keep their defaults.
    static TResultOptions Options(TNorma norma, const TMachine* m = nullptr, bool oneWayTest = false)
    {
        TResultOptions o;
        o.norma = norma;
        o.maszyna = m;
        o.jednokierunkowy = oneWayTest;
        o.jednostka = _um;
        return o;
    }

    testsupport::TGlobalState globals;
};

} // namespace

// ---------------------------------------------------------------- helpers

TEST_F(ResultTable, AngularContextAndDisplayUnit)
{
    // The rotary flag alone is enough for an angular context. Otherwise the capture mode decides
    // which selector counts: dyn in the dynamic view, metoda in the two straightness views, and
    // neither on the positioning results page.
    struct {
        bool rotary;
        TCaptureMode mode;
        TTyp_Dynamic dyn;
        TProstoliniowosc_Metoda metoda;
        bool angular;
    } cases[] = {
        {true, TCaptureMode::positioningResults, _dynamic_dystans, _prost_katowa, true},
        {false, TCaptureMode::positioningResults, _dynamic_kat, _prost_pitch, false},    // those views belong to other pages
        {false, TCaptureMode::dynamic, _dynamic_kat, _prost_katowa, true},
        {false, TCaptureMode::dynamic, _dynamic_predkosc, _prost_katowa, false},
        {false, TCaptureMode::straightness, _dynamic_dystans, _prost_pitch, true},
        {false, TCaptureMode::straightnessResults, _dynamic_dystans, _prost_pitch, true},
        {false, TCaptureMode::straightness, _dynamic_dystans, _prost_3d, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(IsAngularContext(k.rotary, k.mode, k.dyn, k.metoda), k.angular)
            << k.rotary << " mode " << int(k.mode);
        // The same case is run again through the globals, because TypDystansUnit takes no context
        // argument. Degrees and inches are chosen since their deviation unit differs from the
        // distance unit: mdeg beside deg, mils beside inch.
        Is_Rotary_Pomiar = k.rotary;
        activeCaptureMode = k.mode;
        DynamicWyswietlanie = k.dyn;
        ProgramSettings().Prostoliniowosc_Metoda = k.metoda;
        Kat_Unit = _dyst_deg;
        Dystans_Unit = _inch;
        EXPECT_EQ(TypDystansUnit(_typ_odchylka), k.angular ? _dyst_mdeg : _mils);
        EXPECT_EQ(TypDystansUnit(_typ_dystans), k.angular ? _dyst_deg : _inch);
    }
}

TEST_F(ResultTable, RowTexts)
{
    EXPECT_EQ(NazwaToStr(QStringLiteral("Accuracy")), QStringLiteral("Accuracy:| | "));
    // Values come in the base unit, but linear limits come in micrometres. In mils, 0.0031 mm
    // gives 0.12 and a limit of 5 um, or 0.005 mm, gives 0.197, shown as 0.20. For a rotary test
    // both are arcseconds: 3.6 is 0.001 degree, so 1.00 mdeg. Limits of zero or less print as
    // dashes.
    struct {
        double value, limit;
        bool rotary;
        TDystans_Unit unit;
        const char* text;
    } cases[] = {
        {0.0031, 0, false, _um, "A|3.1|--"},
        {0.0031, -2, false, _um, "A|3.1|--"},
        {0.0031, 5, false, _um, "A|3.1|5.0"},       // limit in um
        {0.0031, 5, false, _mils, "A|0.12|0.20"},   // same limit shown in mils
        {3.4, 5, true, _asec, "A|3|5"},             // rotary: arcseconds, unconverted
        {3.6, 36, true, _dyst_mdeg, "A|1.00|10.00"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(WartToStr(QStringLiteral("A"), k.value, k.limit, k.rotary, k.unit).toStdString(),
                  k.text);

    // Program state: a rotary test in arcseconds.
    Is_Rotary_Pomiar = true;
    activeCaptureMode = TCaptureMode::positioningResults;
    Kat_Unit = _asec;
    // The shorter call passes neither the rotary flag nor the unit, so both follow from the
    // globals set just above.
    EXPECT_EQ(WartToStr(QStringLiteral("B"), 2.0, 3.0), QStringLiteral("B|2|3"));
}

TEST_F(ResultTable, StandardIndexOutsideTheListIsIso2014)
{
    // -1 and 12 lie just outside the twelve standards, numbered 0 to 11. Both fall back instead of
    // being used as an index.
    EXPECT_EQ(StandardFromIndex(-1), _ISO_2014);
    EXPECT_EQ(StandardFromIndex(12), _ISO_2014);
    EXPECT_EQ(StandardFromIndex(7), _PN81);
    // The names are indexed by the enum value, so their order has to follow TNorma.
    EXPECT_EQ(STANDARD_NAMES[_JIS].toString(), QStringLiteral("JIS B-6330-1980"));
}

// ---------------------------------------------------------------- row layout per standard

TEST_F(ResultTable, RowsPerStandardTwoWayAndOneWay)
{
    // Counts include the column header, headings and blank separators. ISO two-way is 1 + 4 + 1 +
    // 4 + 1 + 3 + 1 + 5 = 20. One-way PN81 keeps nothing but the column header, which is why its
    // last caption is a single space.
    struct {
        TNorma norma;
        int twoWay, oneWay;
        const char* last;     // caption of the last two-way row
        const char* lastOne;  // caption of the last one-way row
    } cases[] = {
        {_ISO_2014, 20, 9, "Bidirectional Mean M", "Forward E"},
        {_ISO_1997, 20, 9, "Bidirectional Mean M", "Forward E"},
        {_VDI, 17, 6, "Max U", "Forward"},
        {_VDI_2617, 17, 6, "Max U", "Forward"},
        {_Kestrova, 19, 9, "Bidirectional E", "Forward E"},
        {_NMTBA, 14, 6, "Max", "Forward"},
        {_BSI, 15, 6, "Max", "RU+"},
        {_PN81, 9, 1, "Nmax", " "},
        {_JIS, 10, 6, "Max", "Max"},
        {_JIS2, 19, 9, "Bidirectional E", "Forward E"},
        {_ASME, 19, 9, "Bidirectional E", "Forward E"},
        {_GB, 18, 9, "Bidirectional E", "Forward E"},
    };
    const TCykl c = ThreeRuns();
    for (const auto& k : cases) {
        const auto two = PozycjonowanieRaportWyswietlWyniki(c, Options(k.norma));
        // The runs still hold reverse readings here, so the flag alone has to remove the two-way
        // rows.
        const auto one = PozycjonowanieRaportWyswietlWyniki(c, Options(k.norma, nullptr, true));
        // A wrong count ends the test, so back() and front() below are not reached with an empty
        // table.
        ASSERT_EQ(int(two.size()), k.twoWay) << STANDARD_NAMES[k.norma].toString().toStdString();
        ASSERT_EQ(int(one.size()), k.oneWay) << STANDARD_NAMES[k.norma].toString().toStdString();
        EXPECT_EQ(two.back().nazwa.toStdString(), k.last);
        EXPECT_EQ(one.back().nazwa.toStdString(), k.lastOne);
        EXPECT_EQ(two.front().rodzaj, TResultRowKind::HeaderRow);
        // Every line has exactly three cells.
        for (const QString& l : RowsText(two))
            EXPECT_EQ(l.count(u'|'), 2) << l.toStdString();
    }
}

TEST_F(ResultTable, Iso2014WithLimitsShowsValuesLimitsAndMarks)
{
    TMachine m;
    TISOParams& l = m.FPositioningParameters.FISO2014;
    l.AccuracyForward = 5;           // 7 > 5: marked
    l.AccuracyReverse = 5;           // 5 = 5: not marked
    l.AccuracyBidirectional = 0;     // no limit
    l.RepeatabilityForward = 4.5;    // 4
    l.RepeatabilityReverse = -1;     // no limit
    l.RepeatabilityBidirectional = 5;  // 6: marked
    l.ReverseMean = 0.5;             // B mean -1: its size exceeds the limit
    l.ReverseMax = 2;
    l.PositioningErrorForward = 2;   // 3: marked
    l.PositioningErrorBidirectional = 3;
    l.PositioningErrorBidirectionalMean = 1.5;  // 2: marked
    // If the angular group were read for this linear test, Forward would show a limit of 100.0 and
    // lose its mark, since 7 is below 100.
    m.FAngularPositioningParameters.FISO2014.AccuracyForward = 100;  // not the linear group

    const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), Options(_ISO_2014, &m));
    const std::vector<std::string> want = {
        " |Value [\u00B5m]|Max [\u00B5m]",
        "Accuracy:| | ",
        "Forward|7.0|5.0",
        "Reverse|5.0|5.0",
        "Bidirectional A|7.0|--",
        " | | ",
        "Repeatability:| | ",
        "Forward R|4.0|4.5",
        "Reverse R|4.0|--",
        "Bidirectional R|6.0|5.0",
        " | | ",
        "Reversal error:| | ",
        "Mean B|-1.0|0.5",
        "Max B|2.0|2.0",
        " | | ",
        "Positional deviation:| | ",
        "Forward E|3.0|2.0",
        "Reverse E|1.0|--",
        "Bidirectional E|3.0|3.0",
        "Bidirectional Mean M|2.0|1.5",
    };
    EXPECT_EQ(Lines(rows), want);
    // The mark compares size, not sign, and needs a strictly greater value: -1.0 is over 0.5,
    // while 5.0 against 5.0 and 3.0 against 3.0 stay unmarked.
    EXPECT_EQ(Marked(rows), (std::vector<std::string>{"Forward", "Bidirectional R", "Mean B",
                                                      "Forward E", "Bidirectional Mean M"}));
    // Row 12 is Mean B. The row also carries its figures in millimetres with the sign kept: -1 um
    // is -0.001 and the 0.5 um limit is 0.0005.
    EXPECT_NEAR(*rows[12].baseValue, -0.001, 1e-15);
    EXPECT_NEAR(rows[12].baseLimit, 0.0005, 1e-15);
}

TEST_F(ResultTable, OneWayIsoLeavesOutTheTwoWayRows)
{
    const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), Options(_ISO_2014, nullptr, true));
    EXPECT_EQ(Captions(rows),
              (std::vector<std::string>{" ", "Accuracy:", "Forward", " ", "Repeatability:", "Forward R",
                                        " ", "Positional deviation:", "Forward E"}));
}

TEST_F(ResultTable, VdiWithLimits)
{
    TMachine m;
    TVDIParams& l = m.FPositioningParameters.FVDI2617;
    l.Vdi_dok_p = 8;    // 9: marked
    l.Vdi_p = 10;
    l.Vdi_psu = 7.5;    // 8: marked
    l.Vdi_lzs = 0.9;    // 1: marked
    l.Vdi_lzm = 0;
    // Reading this set for VDI 2617 would show 50.0 as the forward limit and drop the mark,
    // because 9 is below 50.
    m.FPositioningParameters.FVDI.Vdi_dok_p = 50;  // the other VDI set

    const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), Options(_VDI_2617, &m));
    const std::vector<std::string> want = {
        " |Value [\u00B5m]|Max [\u00B5m]",
        "Accuracy:| | ",
        "Forward|9.0|8.0",
        "Reverse|7.0|--",
        "Pa|2.0|--",
        "P|9.0|10.0",
        " | | ",
        "Repeatability:| | ",
        "Forward|6.0|--",
        "Reverse|6.0|--",
        "Ps max|6.0|--",
        "Ps mean|6.0|--",
        "Ps + U|8.0|7.5",
        " | | ",
        "Reversal error:| | ",
        "Mean|1.0|0.9",
        "Max U|2.0|--",
    };
    // The mean reversal appears here as 1.0, where the ISO table shows -1.0 for the same runs. Ps
    // + U is 6 + 2 = 8.
    EXPECT_EQ(Lines(rows), want);
    EXPECT_EQ(Marked(rows), (std::vector<std::string>{"Forward", "Ps + U", "Mean"}));
}

TEST_F(ResultTable, NmtbaRepeatabilityIsHalvedBeforeTheComparison)
{
    TMachine m;
    m.FPositioningParameters.FNTBA.RepeatabilityForward = 3.5;  // 6 um halved to 3: not marked
    m.FPositioningParameters.FNTBA.RepeatabilityReverse = 2.5;  // 3 > 2.5: marked
    const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), Options(_NMTBA, &m));
    ASSERT_EQ(rows.size(), 14u);
    // Without the halving, 6 would exceed 3.5 and Forward would be marked too. Halving has to
    // reach both the printed value and the comparison.
    EXPECT_EQ(rows[7].Tekst(), QStringLiteral("Forward|3.0|3.5"));
    EXPECT_EQ(rows[8].Tekst(), QStringLiteral("Reverse|3.0|2.5"));
    EXPECT_EQ(Marked(rows), std::vector<std::string>{"Reverse"});
    EXPECT_EQ(rows[11].nazwa, QStringLiteral("Backlash:"));
}

// One run: its reversal is no scatter. The bidirectional accuracy is the
// range of the bidirectional means and every repeatability has no result.
TEST_F(ResultTable, NmtbaOfOneRun)
{
    // Forward 0, 4, reverse 3, 3: bidirectional means 1.5 and 3.5.
    const auto rows = PozycjonowanieRaportWyswietlWyniki(Runs({{{0, 4}, {3, 3}}}), Options(_NMTBA));
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[2].Tekst(), QStringLiteral("Forward|4.0|--"));
    EXPECT_EQ(rows[3].Tekst(), QStringLiteral("Reverse|0.0|--"));
    EXPECT_EQ(rows[4].Tekst(), QStringLiteral("Bidirectional|2.0|--"));
    // Rows 7 to 9 are the three repeatabilities. One reading per target and direction gives no
    // standard deviation, so they hold no value at all instead of a zero.
    for (int r : {7, 8, 9}) {
        EXPECT_FALSE(rows[std::size_t(r)].baseValue.has_value()) << r;
        // The bar on both sides ties the match to the middle cell. An unset limit also reads as
        // dashes, but it ends the line.
        EXPECT_TRUE(rows[std::size_t(r)].Tekst().contains(QStringLiteral("|--|"))) << r;
    }
}

TEST_F(ResultTable, JisAndPnRows)
{
    TMachine m;
    // Target 0 forward runs from -1 to 1, so half its range is 1, which is over 0.5.
    m.FPositioningParameters.FJIS.JIS_Rep = 0.5;  // half range 1: marked
    m.FPositioningParameters.FJIS.JIS_LM = 3;
    EXPECT_EQ(Lines(PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), Options(_JIS, &m))),
              (std::vector<std::string>{" |Value [\u00B5m]|Max [\u00B5m]", "Accuracy:| | ",
                                        "Forward|3.0|--", "Reverse|1.0|--", " | | ",
                                        "Repeatability:| | ", "Max|1.0|0.5", " | | ",
                                        "Reversal error:| | ", "Max|2.0|3.0"}));
    EXPECT_EQ(Lines(PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), Options(_PN81))),
              (std::vector<std::string>{" |Value [\u00B5m]|Max [\u00B5m]", "Accuracy:| | ",
                                        "Mar|9.0|--", " | | ", "Repeatability:| | ", "Rpmax|8.0|--",
                                        " | | ", "Reversal error:| | ", "Nmax|2.0|--"}));
}

// ---------------------------------------------------------------- limits, units, no result

TEST_F(ResultTable, LinearLimitBoundaryInMicrometres)
{
    TMachine m;
    m.FPositioningParameters.FISO2014.AccuracyForward = 5;
    // With one run there is no scatter, so the forward accuracy is just the distance between the
    // two targets' readings. For a = -5.1 that is 0 - (-5.1) = 5.1, marked like its positive twin,
    // while exactly 5.0 is still within the limit.
    struct {
        double a;  // forward range in um from one run: 0 and a
        bool marked;
    } cases[] = {{5.1, true}, {4.9, false}, {5.0, false}, {-5.1, true}};
    for (const auto& k : cases) {
        const auto rows = PozycjonowanieRaportWyswietlWyniki(Runs({{{0, k.a}, {0, 0}}}),
                                                             Options(_ISO_2014, &m));
        EXPECT_EQ(rows[2].exceeded, k.marked) << k.a;
    }
}

TEST_F(ResultTable, RotaryTestUsesTheAngularGroupInArcseconds)
{
    TMachine m;
    m.FAngularPositioningParameters.FISO2014.AccuracyForward = 6;  // arcseconds: 7 > 6
    m.FAngularPositioningParameters.FISO2014.AccuracyReverse = 6;  // 5 < 6
    // If this limit were used, Reverse would be marked, since 5 is far above 0.001.
    m.FPositioningParameters.FISO2014.AccuracyReverse = 0.001;     // linear group: ignored

    Is_Rotary_Pomiar = true;
    Pozycjonowanie_Pomiar_Jednokierunkowy = false;
    activeCaptureMode = TCaptureMode::positioningResults;
    Kat_Unit = _asec;
    // The globals must be set before this call, because the returned options already carry the
    // rotary flag and the unit.
    const TResultOptions o = TResultOptions::FromProgramState(0, &m);
    EXPECT_TRUE(o.rotary);
    EXPECT_EQ(o.jednostka, _asec);
    const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(1.0), o);
    EXPECT_EQ(rows[0].Tekst(), QStringLiteral(" |Value [asec]|Max [asec]"));
    EXPECT_EQ(rows[2].Tekst(), QStringLiteral("Forward|7|6"));
    EXPECT_EQ(rows[3].Tekst(), QStringLiteral("Reverse|5|6"));
    EXPECT_EQ(Marked(rows), std::vector<std::string>{"Forward"});

    // Degrees: deviations and their limits in millidegrees.
    Kat_Unit = _dyst_deg;
    // The options are built again, since o still holds arcseconds. Dividing by 36 gives a forward
    // accuracy of 7 / 36 = 0.194 arcseconds, and one millidegree is 3.6 arcseconds, so the row
    // shows 0.05. The limit becomes 6 / 3.6 = 1.67.
    const auto deg = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(36.0), TResultOptions::FromProgramState(0, &m));
    EXPECT_EQ(deg[0].Tekst(), QStringLiteral(" |Value [mdeg]|Max [mdeg]"));
    EXPECT_EQ(deg[2].Tekst(), QStringLiteral("Forward|0.05|1.67"));
}

TEST_F(ResultTable, UnitCaptionFollowsTheDistanceUnit)
{
    Is_Rotary_Pomiar = false;
    activeCaptureMode = TCaptureMode::positioningResults;
    Dystans_Unit = _inch;
    Pozycjonowanie_Pomiar_Jednokierunkowy = true;
    // Index 2 selects VDI. With inches as the distance unit, deviations are captioned in mils, and
    // the one-way flag taken from the global cuts the table to the 6 rows expected of one-way VDI.
    const TResultOptions o = TResultOptions::FromProgramState(2, nullptr);
    EXPECT_EQ(o.norma, _VDI);
    EXPECT_TRUE(o.jednokierunkowy);
    const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), o);
    EXPECT_EQ(rows[0].Tekst(), QStringLiteral(" |Value [mils]|Max [mils]"));
    EXPECT_EQ(rows.size(), 6u);
}

TEST_F(ResultTable, WithoutMachineEveryLimitIsUnsetAndNothingMarked)
{
    TMachine zero;  // all limits 0
    // No machine and a machine with zero limits must give the same table.
    const TMachine* machines[] = {nullptr, &zero};
    for (const TMachine* m : machines) {
        for (int n = 0; n < 12; ++n) {
            const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), Options(TNorma(n), m));
            for (const TResultRow& w : rows) {
                // Headings, blanks and the column header have no limit of their own, so the dashes
                // are expected in value rows only.
                if (w.rodzaj != TResultRowKind::Wartosc)
                    continue;
                EXPECT_EQ(w.limit, QStringLiteral("--")) << n << " " << w.nazwa.toStdString();
                EXPECT_FALSE(w.exceeded);
            }
        }
    }
}

TEST_F(ResultTable, FigureWithoutResultShowsDashesAndIsNeverMarked)
{
    TMachine m;
    // The limit is so small that nearly any computed figure would exceed it, which makes the
    // missing mark meaningful. It prints as 0.0, not as dashes, because it is set, merely below
    // one decimal.
    m.FPositioningParameters.FISO2014.RepeatabilityForward = 0.001;
    m.FPositioningParameters.FJIS.JIS_Rep = 0.001;
    // One run: no standard deviation, so no repeatability.
    const TCykl one = Runs({{{1, 3}, {0, 2}}});
    const auto iso = PozycjonowanieRaportWyswietlWyniki(one, Options(_ISO_2014, &m));
    EXPECT_EQ(iso[7].Tekst(), QStringLiteral("Forward R|--|0.0"));
    EXPECT_FALSE(iso[7].baseValue.has_value());
    EXPECT_FALSE(iso[7].exceeded);
    const auto jis = PozycjonowanieRaportWyswietlWyniki(one, Options(_JIS, &m));
    EXPECT_EQ(jis[6].Tekst(), QStringLiteral("Max|--|0.0"));
}

// A two-way test whose reverse passes were never made (or were all left
// out): every row a one-way test leaves out has nothing to show, in every
// standard, and reads "--"; the forward rows keep their values.
TEST_F(ResultTable, TwoWayRowsWithoutReverseValuesShowDashes)
{
    // Runs passes X through unscaled, so these reverse readings remain recognisable as not
    // measured. Forward readings are complete, with three runs at three targets.
    const TCykl forwardOnly = Runs({{{-1, 2, 0}, {X, X, X}}, {{0, 3, 1}, {X, X, X}}, {{1, 4, 1}, {X, X, X}}});
    for (int n = int(_ISO_2014); n <= int(_GB); ++n) {
        const TNorma norma = TNorma(n);
        const std::string name = STANDARD_NAMES[std::size_t(n)].toString().toStdString();
        const auto two = PozycjonowanieRaportWyswietlWyniki(forwardOnly, Options(norma));
        const auto one = PozycjonowanieRaportWyswietlWyniki(forwardOnly, Options(norma, nullptr, true));
        // The one-way rows are a subsequence of the two-way ones.
        std::size_t next = 0;
        int dashes = 0;
        for (const TResultRow& w : two) {
            // Walks both tables together and moves on in the one-way list only when captions
            // agree. In JIS the first Max, the repeatability, uses up the last one-way row, so the
            // later Max for reversal counts as two-way and must show dashes.
            const bool forwardRow = next < one.size() && one[next].nazwa == w.nazwa;
            if (forwardRow)
                ++next;
            if (w.rodzaj != TResultRowKind::Wartosc)
                continue;
            if (forwardRow) {
                EXPECT_TRUE(w.baseValue.has_value()) << name << ": " << w.nazwa.toStdString();
            } else {
                EXPECT_EQ(w.wartosc, kNoValue.toString()) << name << ": " << w.nazwa.toStdString();
                EXPECT_FALSE(w.exceeded) << name << ": " << w.nazwa.toStdString();
                ++dashes;
            }
        }
        // A lower count means a one-way row was missing from the two-way table or stood in a
        // different order.
        EXPECT_EQ(next, one.size()) << name;
        // Guards against a pass in which no two-way row was found to check.
        EXPECT_GT(dashes, 0) << name;
    }
}

TEST_F(ResultTable, NoRowsWithoutRunsOrPoints)
{
    // Without data the table is empty altogether, with not even the column header, so callers
    // cannot count on a first row. The same holds for a run that has no targets.
    EXPECT_TRUE(PozycjonowanieRaportWyswietlWyniki(TCykl{}, Options(_ISO_2014)).empty());
    TCykl c;
    c.Add();
    EXPECT_TRUE(PozycjonowanieRaportWyswietlWyniki(c, Options(_ISO_2014)).empty());
}

TEST_F(ResultTable, ContinuousBacklashReplacesTheMeanReversal)
{
    TResultOptions o = Options(_ISO_2014);
    // Given in millimetres, so it shows as 4.2 um. It takes the place of the -1.0 computed from
    // the runs, while Max B still comes from them.
    o.continuousBacklash = 0.0042;
    const auto rows = PozycjonowanieRaportWyswietlWyniki(ThreeRuns(), o);
    EXPECT_EQ(rows[12].Tekst(), QStringLiteral("Mean B|4.2|--"));
    EXPECT_EQ(rows[13].Tekst(), QStringLiteral("Max B|2.0|--"));
}

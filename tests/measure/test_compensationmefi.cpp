// Mitsubishi, UCC2, WDT and Mefi tables. The expected lines are worked out by
// hand from small curves (positions and deviations in mm).

#include "measure/compensation/mefigroup.h"
#include "tests/measure/compensationcurves.h"

#include "core/machinedata.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zyl;

namespace {

using compcurves::Curve;
using compcurves::ExpectLines;

TCompensationInput Input(const TPunkt& curve)
{
    TCompensationInput in = compcurves::Input(curve);
    in.Dane_Maszyna.Nazwa = QStringLiteral("Mill 5");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("SN-1");
    in.Dane_Maszyna.Os = QStringLiteral("X");
    in.now = QDateTime(QDate(2026, 12, 14), QTime(17, 31, 39));
    return in;
}

const QString kUsualName = QStringLiteral("Compensation_table_Mill_5_SN_1_X");

using Options = std::function<void(TCompensationOptions&)>;

// ---- Mitsubishi -------------------------------------------------------------

// n targets `spacing` mm apart whose mean deviation rises by `rise` mm a target.
TPunkt Rising(int n, double spacing, double rise, double start = 0.0)
{
    TPunkt c;
    for (int i = 0; i < n; ++i)
        c.Add(TP{start + spacing * i, rise * i, rise * i});
    return c;
}

QStringList Tape(const char* parameters, const QStringList& points)
{
    QStringList l = {QStringLiteral("%"), QStringLiteral("P0-6/"), QLatin1String(parameters)};
    l << points << QStringLiteral("%");
    return l;
}

QStringList Points(int first, const std::vector<int>& values)
{
    QStringList l;
    for (std::size_t i = 0; i < values.size(); ++i)
        l << QStringLiteral("*%1#%2").arg(first + int(i)).arg(values[i]);
    return l;
}

TEST(CompMitsubishi, TapesByOption)
{
    struct Row {
        const char* name;
        TPunkt curve;
        Options set;
        QStringList want;
    };
    const std::vector<int> minusTen(10, -10);
    std::vector<int> rising = {0};
    rising.insert(rising.end(), minusTen.begin(), minusTen.end());
    std::vector<int> reversed = {0};
    reversed.insert(reversed.end(), 10, 10);
    const std::vector<Row> rows = {
        {"the Part's axis Y, 11 targets 10 mm apart, 1 µm a target", Rising(11, 10, 0.001),
         [](TCompensationOptions& o) { o.mitsubishi.Axis = 1; },
         Tape("P11Y/12Y/131/141/1511/161/17100000", Points(1, rising))},
        {"axis X, first point 5, base point 1, scale 3", Rising(11, 10, 0.001),
         [](TCompensationOptions& o) {
             o.mitsubishi.FirstCalibrationPointId = 5;
             o.mitsubishi.BasePoint = 1;
             o.mitsubishi.Scale = 3;
         },
         // Shifted to point 1: the first mean is -1 µm, written +10.
         Tape("P01X/02X/036/045/0515/063/07100000", Points(5, [&] {
                  std::vector<int> v = {10};
                  v.insert(v.end(), minusTen.begin(), minusTen.end());
                  return v;
              }()))},
        {"reversed: the interval keeps its measured sign, numbers count up", Rising(11, 10, 0.001),
         [](TCompensationOptions& o) {
             o.mitsubishi.Axis = 2;
             o.reverse = true;
         },
         Tape("P21Z/22Z/231/241/2511/261/27100000", Points(1, reversed))},
        {"descending targets: negative interval", Rising(3, -10, 0.001, 100),
         [](TCompensationOptions&) {}, Tape("P01X/02X/031/041/053/061/07-100000", Points(1, {0, -10, -10}))},
        // 0.7 - 0.4 mm is 2999.9999999999995 x 0.1 µm in doubles; it is 3000.
        {"spacing 0.3 mm", Curve({{0.4, 0, 0}, {0.7, 0, 0}, {1.0, 0, 0}}), [](TCompensationOptions&) {},
         Tape("P01X/02X/031/041/053/061/073000", Points(1, {0, 0, 0}))},
        // Machine unit 2: steps of 0.002 mm on -10 x 0.00013 mm a row; each
        // row carries its rest, so the written -3 steps stay within one step
        // of the total of -0.0065 mm.
        {"machine unit 2 with carried rests", Rising(6, 10, 0.00013),
         [](TCompensationOptions& o) { o.machineUnit = 2; },
         Tape("P01X/02X/031/041/056/061/07100000", Points(1, {0, -1, 0, -1, -1, 0}))},
        {"the general sign box does not apply", Rising(3, 10, 0.001), [](TCompensationOptions& o) { o.negative = true; },
         Tape("P01X/02X/031/041/053/061/07100000", Points(1, {0, -10, -10}))},
    };
    for (const Row& r : rows) {
        TCompensationOptions o;
        o.format = TFormat_Danych::_Mitsubishi;
        o.mitsubishi.FirstCalibrationPointId = 1;
        o.mitsubishi.Scale = 1;
        r.set(o);
        const TCompensationText t = TabelaKompensacjiMitsubishi(Input(r.curve), o);
        ExpectLines(t.lines, r.want, r.name);
        EXPECT_EQ(t.FileExt, QStringLiteral("p")) << r.name;
        EXPECT_EQ(t.FileName, kUsualName) << r.name;
    }
}

TEST(CompMitsubishi, RefusesWhatItCannotWrite)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_Mitsubishi;
    o.mitsubishi.FirstCalibrationPointId = 1;
    EXPECT_THROW(TabelaKompensacjiMitsubishi(Input(Curve({{0, 0.001, 0.001}})), o), CompensationError);
    o.mitsubishi.BasePoint = 3;
    EXPECT_THROW(TabelaKompensacjiMitsubishi(Input(Rising(3, 10, 0.001)), o), CompensationError);
    o.mitsubishi.BasePoint = 0;
    o.mitsubishi.Axis = 3;
    EXPECT_THROW(TabelaKompensacjiMitsubishi(Input(Rising(3, 10, 0.001)), o), CompensationError);
}

// ---- UCC2 -------------------------------------------------------------------

const TPunkt kUcc2 = Curve({{0, 0.001, -0.001}, {100, 0.005, 0.003}, {200, -0.002, -0.004}});

TEST(CompUCC2, HeaderAndNominalMinusMean)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_ucc2;
    o.ucc2.SensorOffsetX = 1.5;
    o.ucc2.SensorOffsetY = -2;
    o.ucc2.SensorOffsetZ = 0.25;
    o.ucc2.DatumX = 10;
    o.ucc2.DatumY = 20;
    o.ucc2.DatumZ = 30.125;
    o.ucc2.NiepewnoscA = 0.001;
    o.ucc2.NiepewnoscB = 0.002;
    o.ucc2.Direction = 2;
    const QStringList data = {"Data(Nominal,Measured): 0.000,0.000", "Data(Nominal,Measured): 100.000,99.996",
                              "Data(Nominal,Measured): 200.000,200.003"};
    const QStringList want = QStringList{"SensorOffset(X,Y,Z): 1.500, -2.000, 0.250",
                                         "Datum(X,Y,Z): 10.000, 20.000, 30.125",
                                         "Direction(i,j,k): 0,0,1",
                                         "Uncertainty(A): 0.001",
                                         "Uncertainty(B(mm/m)): 0.002",
                                         ""}
                             + data;
    const TCompensationText t = TabelaKompensacjiUCC2(Input(kUcc2), o);
    ExpectLines(t.lines, want, "direction Z");
    EXPECT_EQ(t.FileExt, QStringLiteral("eld"));
    EXPECT_EQ(t.FileName, kUsualName);

    // No sign, order, base-point or unit option applies.
    o.negative = o.reverse = o.absoluteValue = true;
    o.basePoint = 2;
    o.machineUnit = 5;
    ExpectLines(TabelaKompensacjiUCC2(Input(kUcc2), o).lines, want, "options ignored");

    o.ucc2.Direction = 0;
    EXPECT_EQ(TabelaKompensacjiUCC2(Input(kUcc2), o).lines[2], QStringLiteral("Direction(i,j,k): 1,0,0"));
    o.ucc2.Direction = 1;
    EXPECT_EQ(TabelaKompensacjiUCC2(Input(kUcc2), o).lines[2], QStringLiteral("Direction(i,j,k): 0,1,0"));
    o.ucc2.Direction = 3;
    EXPECT_THROW(TabelaKompensacjiUCC2(Input(kUcc2), o), CompensationError);
    o.ucc2.Direction = 0;
    EXPECT_THROW(TabelaKompensacjiUCC2(Input(TPunkt{}), o), CompensationError);
}

// ---- WDT --------------------------------------------------------------------

QStringList WdtText(const QDateTime& now, const char* start, const char* spacing, const QStringList& positive,
                    const QStringList& negative)
{
    const QStringList limits = {"mm", "-4000.0000", "4000.0000"};
    QStringList l = {"SERCOS-ASCII",
                     MachineDataDateTimeText(now),
                     "-Achse",
                     "FWA-INDRV*-MPB-20V14-D5-1-SRV-NN | HCS01.1E-W0018-A-03-B-ET-EC-NN-SB-NN-FW | LMSA32(1m) | "
                     "CSB02.1C-ET-EC-NN-SB-NN-FW",
                     "1"};
    l << "|" << "P-0-0408.0.0" << "Achs-Korr. Startposition" << "01000100001000100000000000000001" << limits
      << QLatin1String(start);
    l << "|" << "P-0-0410.0.0" << QStringLiteral("Achs-Korr. St\u00FCtzpunktabstand")
      << "01000100001000100000000000000001" << limits << QLatin1String(spacing);
    l << "|" << "P-0-0411.0.0" << "Achs-Korr. Korrekturtabelle Positiv" << "01000100001001100000000000000001"
      << limits << "40" << "2000" << positive;
    l << "|" << "P-0-0412.0.0" << "Achs-Korr. Korrekturtabelle Negativ" << "01000100001001100000000000000001"
      << limits << "40" << "2000" << negative;
    return l;
}

TEST(CompWDT, ParametersOfBothDirections)
{
    const TPunkt c = Curve({{0, 0.00123, -0.00045}, {25, 0.00456, 0.00078}, {50, -0.00011, 0.0002}});
    TCompensationOptions o;
    o.format = TFormat_Danych::_wdt;
    const TCompensationInput in = Input(c);
    const TCompensationText t = TabelaKompensacjiWDT(in, o);
    ExpectLines(t.lines,
                WdtText(in.now, "0.0000", "25.0000", {"0.0012", "0.0046", "-0.0001"}, {"-0.0004", "0.0008", "0.0002"}),
                "ascending");
    EXPECT_FALSE(t.lines.contains(QString()));
    EXPECT_EQ(t.FileExt, QStringLiteral("par"));
    EXPECT_EQ(t.FileName, kUsualName);

    // No sign, order or base-point option applies.
    o.negative = o.reverse = true;
    o.basePoint = 1;
    EXPECT_EQ(TabelaKompensacjiWDT(in, o).lines, t.lines);

    // Descending: negative support-point spacing.
    const TCompensationInput down = Input(Curve({{50, 0.001, 0.002}, {25, 0.0, 0.0}}));
    ExpectLines(TabelaKompensacjiWDT(down, o).lines,
                WdtText(down.now, "50.0000", "-25.0000", {"0.0010", "0.0000"}, {"0.0020", "0.0000"}), "descending");

    EXPECT_THROW(TabelaKompensacjiWDT(Input(Curve({{0, 0.001, 0.001}})), o), CompensationError);
}

// ---- Mefi -------------------------------------------------------------------

const TPunkt kMefi = Curve({{0, 0.001, 0.003}, {100, 0.004, 0.002}, {200, -0.0061, 0.0049}});
const TPunkt kVertical = Curve({{0, 0.010, 0.012}, {100, 0.014, 0.016}, {200, 0.020, 0.020}});
const TPunkt kHorizontal = Curve({{0, -0.001, -0.003}, {100, -0.005, -0.007}, {200, -0.002, -0.002}});

QStringList Numbered(const QStringList& values)
{
    QStringList l;
    for (qsizetype i = 0; i < values.size(); ++i)
        l << QString::number(i + 1) + QStringLiteral(": ") + values[i];
    return l;
}

TEST(CompMefi, ListsByOption)
{
    struct Row {
        const char* name;
        Options set;
        QStringList mean, forward, backward;
    };
    const std::vector<Row> rows = {
        {"plain", [](TCompensationOptions&) {}, {"0.000", "0.001", "-0.003"}, {"0.000", "0.003", "-0.007"},
         {"0.000", "-0.001", "0.002"}},
        {"sign", [](TCompensationOptions& o) { o.negative = true; }, {"0.000", "-0.001", "0.003"},
         {"0.000", "-0.003", "0.007"}, {"0.000", "0.001", "-0.002"}},
        {"machine unit 4", [](TCompensationOptions& o) { o.machineUnit = 4; }, {"0.000", "0.000", "-0.001"},
         {"0.000", "0.001", "-0.002"}, {"0.000", "0.000", "0.000"}},
        {"absolute value", [](TCompensationOptions& o) { o.absoluteValue = true; }, {"0.000", "100.001", "199.997"},
         {"0.000", "100.003", "199.993"}, {"0.000", "99.999", "200.002"}},
        {"reversed", [](TCompensationOptions& o) { o.reverse = true; }, {"0.000", "0.004", "0.003"},
         {"0.000", "0.010", "0.007"}, {"0.000", "-0.003", "-0.002"}},
        {"base point in the middle", [](TCompensationOptions& o) { o.basePoint = 1; }, {"-0.001", "0.000", "-0.004"},
         {"-0.003", "0.000", "-0.010"}, {"0.001", "0.000", "0.003"}},
    };
    for (const Row& r : rows) {
        TCompensationOptions o;
        o.format = TFormat_Danych::_mefi;
        r.set(o);
        const TCompensationText t = TabelaKompensacjiMefi(Input(kMefi), o);
        ASSERT_EQ(t.files.size(), 3u) << r.name;
        EXPECT_EQ(t.files[0].name, QStringLiteral("_mean"));
        EXPECT_EQ(t.files[1].name, QStringLiteral("_forward"));
        EXPECT_EQ(t.files[2].name, QStringLiteral("_backward"));
        ExpectLines(t.files[0].lines, Numbered(r.mean), r.name);
        ExpectLines(t.files[1].lines, Numbered(r.forward), r.name);
        ExpectLines(t.files[2].lines, Numbered(r.backward), r.name);
        EXPECT_EQ(t.lines, t.files[0].lines) << r.name;
        EXPECT_EQ(t.FileName, QStringLiteral("Compensation_table_mean_Mill_5_SN_1_X")) << r.name;
        EXPECT_EQ(t.FileExt, QStringLiteral("txt")) << r.name;
    }
    // Only the machine type given: no empty parts in the name.
    TCompensationInput in = Input(kMefi);
    in.Dane_Maszyna.Nr_Seryjny.clear();
    in.Dane_Maszyna.Os = QStringLiteral("--");
    TCompensationOptions o;
    o.format = TFormat_Danych::_mefi;
    EXPECT_EQ(TabelaKompensacjiMefi(in, o).FileName, QStringLiteral("Compensation_table_mean_Mill_5"));
}

TEST(CompMefi, TransverseFilesGetTheCurvesTheyAreNamedAfter)
{
    TCompensationInput in = Input(kMefi);
    in.SredniaYy.Assign(kVertical);
    in.SredniaXx.Assign(kHorizontal);
    TCompensationOptions o;
    o.format = TFormat_Danych::_mefi;

    // Without the three-axis flag the transverse curves are not written.
    EXPECT_EQ(TabelaKompensacjiMefi(in, o).files.size(), 3u);

    in.is3D = true;
    for (int tab = 0; tab < 5; ++tab) {
        o.tab = tab;
        const TCompensationText t = TabelaKompensacjiMefi(in, o);
        ASSERT_EQ(t.files.size(), 5u);
        EXPECT_EQ(t.files[3].name, QStringLiteral("_vertical"));
        EXPECT_EQ(t.files[4].name, QStringLiteral("_horizontal"));
        ExpectLines(t.files[3].lines, Numbered({"0.000", "0.004", "0.009"}), "vertical from SredniaYy");
        ExpectLines(t.files[4].lines, Numbered({"0.000", "-0.004", "0.000"}), "horizontal from SredniaXx");
        EXPECT_EQ(t.lines, t.files[std::size_t(tab)].lines) << tab;
    }

    // A three-axis measurement without one of its transverse curves: three files.
    in.SredniaXx.Clear();
    o.tab = 4;
    const TCompensationText t = TabelaKompensacjiMefi(in, o);
    EXPECT_EQ(t.files.size(), 3u);
    EXPECT_EQ(t.lines, t.files[0].lines);
}

TEST(CompMefi, OnePointAndRefusals)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_mefi;
    const TCompensationText t = TabelaKompensacjiMefi(Input(Curve({{40, 0.002, 0.004}})), o);
    ASSERT_EQ(t.files.size(), 3u);
    EXPECT_EQ(t.files[0].lines, QStringList{"1: 0.000"});

    EXPECT_THROW(TabelaKompensacjiMefi(Input(TPunkt{}), o), CompensationError);
    o.basePoint = 3;
    EXPECT_THROW(TabelaKompensacjiMefi(Input(kMefi), o), CompensationError);
    o.basePoint = 0;
    o.machineUnit = 0;
    EXPECT_THROW(TabelaKompensacjiMefi(Input(kMefi), o), CompensationError);
}

TEST(CompFormats2, TheSwitchReachesEveryWriterOfThisGroup)
{
    TCompensationInput in = Input(Rising(3, 10, 0.001));
    for (TFormat_Danych f : {TFormat_Danych::_fidia, TFormat_Danych::_Willtec, TFormat_Danych::_boschrexroth,
                             TFormat_Danych::_osai, TFormat_Danych::_fagor, TFormat_Danych::_HuoXingNo1,
                             TFormat_Danych::_deltaChinaAbsolute, TFormat_Danych::_deltaChinaIncrement,
                             TFormat_Danych::_Mitsubishi, TFormat_Danych::_ucc2, TFormat_Danych::_wdt,
                             TFormat_Danych::_mefi}) {
        TCompensationOptions o;
        o.format = f;
        o.mitsubishi.FirstCalibrationPointId = 1;
        const TCompensationText t = WriteCompensationTable(in, o);
        EXPECT_FALSE(t.lines.isEmpty()) << int(f);
        EXPECT_FALSE(t.FileName.isEmpty()) << int(f);
    }
}

} // namespace

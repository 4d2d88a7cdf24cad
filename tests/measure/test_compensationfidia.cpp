// Fidia, Willtec, Bosch Rexroth, OSAI and Fagor tables. The expected lines
// are worked out by hand from small curves (deviations in mm, positions in mm
// or, for the rotary cases, arcseconds).

#include "measure/compensation/fidiagroup.h"
#include "tests/measure/compensationcurves.h"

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
    return in;
}

const QString kUsualName = QStringLiteral("Compensation_table_Mill_5_SN_1_X");

using Options = std::function<void(TCompensationOptions&)>;

struct Case {
    const char* name;
    TPunkt curve;
    Options set;
    QStringList want;   // the lines that depend on the case
    bool rotary = false;
};

// 0, 250, 500 mm; the point at 250 mm is the Part's example.
const TPunkt kFidia = Curve({{0, 0, 0}, {250, 0.0032, -0.0011}, {500, 0.0050, 0.0020}});

QStringList FidiaFrame(const QStringList& head, const QStringList& points)
{
    QStringList l = head;
    l << QString() << QStringLiteral("G102") << QString();
    l << points;
    l << QString() << QString() << QStringLiteral("G100") << QString();
    return l;
}

// ---- Fidia and Willtec -----------------------------------------------------

TEST(CompFidia, PointLinesByOption)
{
    const std::vector<Case> cases = {
        {"axis Y, the Part's point at 250 mm", kFidia, [](TCompensationOptions& o) { o.axis = 1; },
         {"Y         0.000   E    0.0000   R    0.0000", "Y       250.000   E    0.0032   R   -0.0011",
          "Y       500.000   E    0.0050   R    0.0020"}},
        {"sign", kFidia,
         [](TCompensationOptions& o) {
             o.axis = 1;
             o.negative = true;
         },
         {"Y         0.000   E    0.0000   R    0.0000", "Y       250.000   E   -0.0032   R    0.0011",
          "Y       500.000   E   -0.0050   R   -0.0020"}},
        {"reversed: shifted to the first point written (500 mm)", kFidia,
         [](TCompensationOptions& o) { o.reverse = true; },
         {"X       500.000   E    0.0000   R    0.0000", "X       250.000   E   -0.0018   R   -0.0031",
          "X         0.000   E   -0.0050   R   -0.0020"}},
        {"base point in the middle", kFidia, [](TCompensationOptions& o) { o.basePoint = 1; },
         {"X         0.000   E   -0.0032   R    0.0011", "X       250.000   E    0.0000   R    0.0000",
          "X       500.000   E    0.0018   R    0.0031"}},
        {"descending targets as measured", Curve({{500, 0.001, 0.002}, {0, 0.003, -0.001}}),
         [](TCompensationOptions& o) { o.axis = 2; },
         {"Z       500.000   E    0.0000   R    0.0000", "Z         0.000   E    0.0020   R   -0.0030"}},
        {"one point", Curve({{75.5, 0.004, 0.002}}), [](TCompensationOptions& o) { o.axis = 3; },
         {"A        75.500   E    0.0000   R    0.0000"}},
        {"rotary axis C in arcseconds", Curve({{0, 0, 0}, {36000, 1.5, -2.25}, {72000, 3.125, 0.5}}),
         [](TCompensationOptions& o) { o.axis = 5; },
         {"C         0.000   E    0.0000   R    0.0000", "C     36000.000   E    1.5000   R   -2.2500",
          "C     72000.000   E    3.1250   R    0.5000"},
         true},
    };
    for (const Case& c : cases) {
        TCompensationInput in = Input(c.curve);
        in.rotary = c.rotary;
        TCompensationOptions o;
        o.format = TFormat_Danych::_fidia;
        c.set(o);
        const TCompensationText t = TabelaKompensacjiFidia(in, o);
        ExpectLines(t.lines, FidiaFrame({QStringLiteral("/ Generated with ZYL_Software program")}, c.want),
                    c.name);
        EXPECT_EQ(t.FileName, kUsualName) << c.name;
        EXPECT_EQ(t.FileExt, QStringLiteral("txt")) << c.name;
        EXPECT_FALSE(t.utf8Bom) << c.name;
    }
}

TEST(CompFidia, WilltecHeaderNamesAxisOneWhateverTheAxis)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_Willtec;
    o.axis = 2;   // Z
    const TCompensationText t = TabelaKompensacjiFidia(Input(kFidia), o);
    const QString rule = QStringLiteral("// -------------------------------------------------------------");
    const QStringList head = {
        rule,
        rule,
        QStringLiteral("// Kunde [Torvelin] wird im Display angezeigt"),
        QStringLiteral("// Achse [1] bedeutet Achse 1"),
        QStringLiteral("//"),
        QStringLiteral("// [INTERPOLATION] \t\tkennung dass es sich um eine"),
        QStringLiteral("// \t\t\t\t\tinterpolationsdatei handelt"),
        QStringLiteral("//"),
        QStringLiteral("// [Torvelin][AXIS1]\t\tAnzeige am Ger\u00E4t + kennung Achse"),
        QStringLiteral("//"),
        rule,
        rule,
        QString(),
        QString(),
        QStringLiteral("[INTERPOLATION] [AXIS1]"),
        QString(),
        QStringLiteral("[DESCRIPTION] [Torvelin]"),
        QString(),
        QString(),
    };
    ExpectLines(t.lines,
                FidiaFrame(head, {"Z         0.000   E    0.0000   R    0.0000",
                                  "Z       250.000   E    0.0032   R   -0.0011",
                                  "Z       500.000   E    0.0050   R    0.0020"}),
                "Willtec");
    EXPECT_EQ(t.FileExt, QStringLiteral("txt"));

    // The switch sends both formats to this writer.
    EXPECT_EQ(WriteCompensationTable(Input(kFidia), o).lines, t.lines);
    o.format = TFormat_Danych::_fidia;
    EXPECT_EQ(WriteCompensationTable(Input(kFidia), o).lines.first(),
              QStringLiteral("/ Generated with ZYL_Software program"));
}

// ---- Bosch Rexroth ----------------------------------------------------------

const TPunkt kBosch = Curve({{0, 0, 0}, {20, 0.0021, -0.0013}, {40, -0.0042, 0.0035}});

TEST(CompBoschRexroth, HeaderAndPointLinesByOption)
{
    const std::vector<Case> cases = {
        {"targets 0, 20, 40 mm", kBosch, [](TCompensationOptions&) {},
         {"",
          "           0.0       20000.0   (starting point         0mm; incremental dimmension        20mm; "
          "3measurements)",
          "       0.0          0.0   (position         0mm)", "       2.1         -1.3   (position        20mm)",
          "      -4.2          3.5   (position        40mm)", ""}},
        {"sign", kBosch, [](TCompensationOptions& o) { o.negative = true; },
         {"",
          "           0.0       20000.0   (starting point         0mm; incremental dimmension        20mm; "
          "3measurements)",
          "       0.0          0.0   (position         0mm)", "      -2.1          1.3   (position        20mm)",
          "       4.2         -3.5   (position        40mm)", ""}},
        {"reversed: start 40 mm, spacing -20 mm", kBosch, [](TCompensationOptions& o) { o.reverse = true; },
         {"",
          "       40000.0      -20000.0   (starting point        40mm; incremental dimmension       -20mm; "
          "3measurements)",
          "       0.0          0.0   (position        40mm)", "       6.3         -4.8   (position        20mm)",
          "       4.2         -3.5   (position         0mm)", ""}},
        {"base point in the middle", kBosch, [](TCompensationOptions& o) { o.basePoint = 1; },
         {"",
          "           0.0       20000.0   (starting point         0mm; incremental dimmension        20mm; "
          "3measurements)",
          "      -2.1          1.3   (position         0mm)", "       0.0          0.0   (position        20mm)",
          "      -6.3          4.8   (position        40mm)", ""}},
        {"rotary: arcseconds scaled like mm", Curve({{0, 0, 0}, {3600, 1.5, -0.5}}), [](TCompensationOptions&) {},
         {"",
          "           0.0     3600000.0   (starting point         0mm; incremental dimmension      3600mm; "
          "2measurements)",
          "       0.0          0.0   (position         0mm)", "    1500.0       -500.0   (position      3600mm)",
          ""},
         true},
    };
    for (const Case& c : cases) {
        TCompensationInput in = Input(c.curve);
        in.rotary = c.rotary;
        TCompensationOptions o;
        o.format = TFormat_Danych::_boschrexroth;
        o.axis = 2;
        c.set(o);
        const TCompensationText t = TabelaKompensacjiBoschRexroth(in, o);
        ExpectLines(t.lines, c.want, c.name);
        EXPECT_EQ(t.FileName, QStringLiteral("lsecc3")) << c.name;
        EXPECT_EQ(t.FileExt, QStringLiteral("tab")) << c.name;
    }
}

TEST(CompBoschRexroth, RefusesWhatItCannotWrite)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_boschrexroth;
    EXPECT_THROW(TabelaKompensacjiBoschRexroth(Input(Curve({{10, 0.001, 0.002}})), o), CompensationError);
    EXPECT_THROW(TabelaKompensacjiBoschRexroth(Input(TPunkt{}), o), CompensationError);
    o.basePoint = 3;
    EXPECT_THROW(TabelaKompensacjiBoschRexroth(Input(kBosch), o), CompensationError);
    o.basePoint = 0;
    o.axis = 64;
    EXPECT_THROW(TabelaKompensacjiBoschRexroth(Input(kBosch), o), CompensationError);
    o.axis = 63;
    EXPECT_EQ(TabelaKompensacjiBoschRexroth(Input(kBosch), o).FileName, QStringLiteral("lsecc64"));
}

// ---- OSAI -------------------------------------------------------------------

// Backlash Xa - Xr is -3, -2, -5 µm: the mean backlash written back into the
// reverse lines is +10/3 µm.
const TPunkt kOsai = Curve({{0, 0.0010, 0.0040}, {100, 0.0030, 0.0050}, {200, 0.0020, 0.0070}});

TEST(CompOSAI, LinesByUnitAndOption)
{
    const std::vector<Case> cases = {
        {"µm: forward up, reverse down with the backlash", kOsai, [](TCompensationOptions&) {},
         {"1", "2;2", "0;0", "100;2", "200;1", "200;6", "100;4", "0;3"}},
        {"mm", kOsai, [](TCompensationOptions& o) { o.errorUnit = _mm; },
         {"1", "2;2", "0;0.0000", "100;0.0020", "200;0.0010", "200;0.0063", "100;0.0043", "0;0.0033"}},
        {"inch", kOsai, [](TCompensationOptions& o) { o.errorUnit = _inch; },
         {"1", "2;2", "0;0.0000", "4;0.0001", "8;0.0000", "8;0.0002", "4;0.0002", "0;0.0001"}},
        {"mils: positions in inch", kOsai, [](TCompensationOptions& o) { o.errorUnit = _mils; },
         {"1", "2;2", "0;0.0000", "4;0.0787", "8;0.0394", "8;0.2493", "4;0.1706", "0;0.1312"}},
        {"sign", kOsai, [](TCompensationOptions& o) { o.negative = true; },
         {"1", "2;2", "0;0", "100;-2", "200;-1", "200;-6", "100;-4", "0;-3"}},
        {"absolute value", kOsai, [](TCompensationOptions& o) { o.absoluteValue = true; },
         {"1", "2;2", "0;0", "100;100002", "200;200001", "200;200006", "100;100004", "0;3"}},
        {"reversed", kOsai, [](TCompensationOptions& o) { o.reverse = true; },
         {"1", "2;2", "200;0", "100;1", "0;-1", "0;0", "100;1", "200;3"}},
        {"base point in the middle", kOsai, [](TCompensationOptions& o) { o.basePoint = 1; },
         {"1", "2;2", "0;-2", "100;0", "200;-1", "200;5", "100;3", "0;2"}},
        {"one point", Curve({{50, 0.001, 0.002}}), [](TCompensationOptions&) {},
         {"1", "2;2", "50;0", "50;1"}},
    };
    for (const Case& c : cases) {
        TCompensationOptions o;
        o.format = TFormat_Danych::_osai;
        o.axis = 1;
        o.errorUnit = _um;
        c.set(o);
        const TCompensationText t = TabelaKompensacjiOSAI(Input(c.curve), o);
        ExpectLines(t.lines, c.want, c.name);
        EXPECT_EQ(t.FileName, kUsualName) << c.name;
        EXPECT_EQ(t.FileExt, QStringLiteral("txt")) << c.name;
    }
}

TEST(CompOSAI, RefusesAngleUnitsInsteadOfWritingEmptyLines)
{
    TCompensationInput in = Input(Curve({{0, 0, 0}, {36000, 1.5, 2.5}}));
    in.rotary = true;
    TCompensationOptions o;
    o.format = TFormat_Danych::_osai;
    for (TDystans_Unit u : {_asec, _dyst_deg, _dyst_mdeg}) {
        o.errorUnit = u;
        EXPECT_THROW(TabelaKompensacjiOSAI(in, o), CompensationError) << u;
    }
    o.errorUnit = _um;
    o.axis = 8;
    EXPECT_THROW(TabelaKompensacjiOSAI(Input(kOsai), o), CompensationError);
}

// ---- Fagor ------------------------------------------------------------------

const TPunkt kFagor = Curve({{0, 0.0012, -0.0007}, {10, 0.0035, 0.0011}, {20, -0.0049, 0.0023}});

TEST(CompFagor, LinesByOption)
{
    const std::vector<Case> cases = {
        {"machine unit 1", kFagor, [](TCompensationOptions&) {},
         {"      P001          X     0.0000       EX     0.0000        EX     0.0000",
          "      P002          X    10.0000       EX     0.0020        EX     0.0020",
          "      P003          X    20.0000       EX    -0.0060        EX     0.0030"}},
        {"machine unit 2.5: each value on its own, no rest carried", kFagor,
         [](TCompensationOptions& o) { o.machineUnit = 2.5; },
         {"      P001          X     0.0000       EX     0.0000        EX     0.0000",
          "      P002          X    10.0000       EX     0.0010        EX     0.0010",
          "      P003          X    20.0000       EX    -0.0020        EX     0.0010"}},
        {"sign", kFagor, [](TCompensationOptions& o) { o.negative = true; },
         {"      P001          X     0.0000       EX     0.0000        EX     0.0000",
          "      P002          X    10.0000       EX    -0.0020        EX    -0.0020",
          "      P003          X    20.0000       EX     0.0060        EX    -0.0030"}},
        {"absolute value", kFagor, [](TCompensationOptions& o) { o.absoluteValue = true; },
         {"      P001          X     0.0000       EX     0.0000        EX     0.0000",
          "      P002          X    10.0000       EX    10.0020        EX    10.0020",
          "      P003          X    20.0000       EX    19.9940        EX    20.0030"}},
        {"reversed, axis B", kFagor,
         [](TCompensationOptions& o) {
             o.reverse = true;
             o.axis = 4;
         },
         {"      P001          B    20.0000       EB     0.0000        EB     0.0000",
          "      P002          B    10.0000       EB     0.0080        EB    -0.0010",
          "      P003          B     0.0000       EB     0.0060        EB    -0.0030"}},
        {"base point in the middle", kFagor, [](TCompensationOptions& o) { o.basePoint = 1; },
         {"      P001          X     0.0000       EX    -0.0020        EX    -0.0020",
          "      P002          X    10.0000       EX     0.0000        EX     0.0000",
          "      P003          X    20.0000       EX    -0.0080        EX     0.0010"}},
        {"one point", Curve({{5, 0.002, 0.001}}), [](TCompensationOptions&) {},
         {"      P001          X     5.0000       EX     0.0000        EX     0.0000"}},
    };
    for (const Case& c : cases) {
        TCompensationOptions o;
        o.format = TFormat_Danych::_fagor;
        c.set(o);
        const TCompensationText t = TabelaKompensacjiFagor(Input(c.curve), o);
        ExpectLines(t.lines, c.want, c.name);
        EXPECT_EQ(t.FileName, kUsualName) << c.name;
        EXPECT_TRUE(t.FileExt.isEmpty()) << c.name;
    }
}

TEST(CompFagor, PointNumbersWidenPastNineHundredNinetyNine)
{
    TPunkt c;
    for (int i = 0; i < 1001; ++i)
        c.Add(TP{double(i), 0, 0});
    TCompensationOptions o;
    o.format = TFormat_Danych::_fagor;
    const QStringList l = TabelaKompensacjiFagor(Input(c), o).lines;
    ASSERT_EQ(l.size(), 1001);
    EXPECT_TRUE(l[11].startsWith(QStringLiteral("      P012          X"))) << l[11].toStdString();
    EXPECT_TRUE(l[998].startsWith(QStringLiteral("      P999"))) << l[998].toStdString();
    EXPECT_TRUE(l[999].startsWith(QStringLiteral("     P1000          X"))) << l[999].toStdString();
}

TEST(CompFagor, RefusesAMachineUnitItCannotRoundTo)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_fagor;
    o.machineUnit = 0;
    EXPECT_THROW(TabelaKompensacjiFagor(Input(kFagor), o), CompensationError);
    o.machineUnit = 1;
    o.axis = 6;
    EXPECT_THROW(TabelaKompensacjiFagor(Input(kFagor), o), CompensationError);
}

} // namespace

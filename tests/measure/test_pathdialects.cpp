// Each controller's spelling of the same short test, line for line: start
// 0, end 2, step 1, one run measured both ways, no clearance, dwell 3 s,
// feed 1000, program 1000, comments on.

#include "measure/paths/pathdialects.h"
#include "measure/paths/pathprogram.h"

#include <gtest/gtest.h>

using namespace zyl;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TPathProgramInput shortTest(int cnc)
{
    TPathProgramInput in;
    in.CNCType = cnc;
    in.StartPoint = 0;
    in.EndPoint = 2;
    in.Step = 1;
    in.Clearance = 0;
    in.SeriesCount = 1;
    in.StopTime = 3;
    in.Feedrate = 1000;
    in.FileNumber = 1000;
    in.AddComments = true;
    return in;
}

// The data block of the short test from the move and dwell spellings: the
// moves +1 +1 -1 -1 to P2 P3 P2 P1.
QStringList shortData(const std::function<QStringList(const QString& move, const QString& point)>& spell)
{
    QStringList d;
    d << spell("1.000", "P2 - Cycle 1") << spell("1.000", "P3 - Cycle 1") << spell("-1.000", "P2 - Cycle 1")
      << spell("-1.000", "P1 - Cycle 1");
    return d;
}

} // namespace

TEST(PathDialects, ProgramsLineForLine)
{
    struct Case {
        const char* name;
        int cnc;
        long long file;
        QStringList header, data, footer;
    };
    const QString press = QStringLiteral("Press START in software!!!");
    QStringList sinumerikData;
    {
        int n = 40;
        for (const QString& l : shortData([](const QString& m, const QString& p) {
                 return QStringList{"SUPA X" + m, "G04 F3        ; " + p};
             })) {
            sinumerikData << QStringLiteral("N%1    ").arg(n) + l;
            n += 5;
        }
    }
    QStringList mefiData;
    for (const QString& l : shortData([](const QString& m, const QString& p) {
             return QStringList{"X" + m, "G4 F3        \" " + p};
         }))
        mefiData << "N " + l;

    const std::vector<Case> cases = {
        {"Fanuc", _cnc_fanuc, 1000,
         {"%", "O1000", "G49", "G01 G40", "G94 F1000", "G53 G90", "X0.000", "G91", "G04 P50",
          "M0 (Press START in software!!!)", "G04 P3000"},
         {"X1.000", "G04 P3000        (P2 - Cycle 1)", "X1.000", "G04 P3000        (P3 - Cycle 1)", "X-1.000",
          "G04 P3000        (P2 - Cycle 1)", "X-1.000", "G04 P3000        (P1 - Cycle 1)"},
         {"M2", "%"}},
        // Block numbers from N5 on the header's second line, running on
        // through the data; the footer has none.
        {"Sinumerik", _cnc_sinumerik, 1000,
         {"%MPF   1000", "N5    G94 G71", "N10    F1000", "N15    G90 G01", "N20    SUPA X0.000", "N25    G91",
          "N30    M0; " + press, "N35    G04 F3"},
         sinumerikData,
         {"M2"}},
        // The footer closes the program the header opened.
        {"Heidenhain", _cnc_heidenhein, 1000,
         {"BEGIN PGM 1000 MM", "L X0.000 F1000 M91 M31", "STOP M0; " + press, "CYCL DEF 9.0 TIME DELAY",
          "CYCL DEF 9.1 T.DELAY3"},
         shortData([](const QString& m, const QString& p) {
             return QStringList{"L IX" + m, "CYCL DEF 9.0 TIME DELAY", "CYCL DEF 9.1 T.DELAY3        ; " + p};
         }),
         {"END PGM 1000 MM"}},
        // The dwell is set once; each move is followed by a bare G04.
        {"OSAI", _cnc_osai, 1000,
         {"(UAO,1000)", "G01 G40", "G94 F1000", "G90", "X0.000", "G91", "DWT = 3", "M0 (" + press + ")", "G04"},
         shortData([](const QString& m, const QString& p) {
             return QStringList{"X" + m, "G04        (" + p + ")"};
         }),
         {"M30"}},
        {"Mefi", _cnc_mefi, 1000,
         {"N PROGRAM", "N INIT", "N G90 G1 X0.000 F1000", "N G91", "N M00 \"" + press, "N G4 F3"},
         mefiData,
         {"N DONE", "N ENDPROGRAM"}},
        {"Mazak Matrix 2", _cnc_mazak_matrix_2, 1000,
         {"<1000>()", "G01", "G94", "F1000", "G90", "G01 X0.000", "G91", "G04 P 50", "M00 (" + press + ")",
          "G04 P 3000"},
         shortData([](const QString& m, const QString& p) {
             return QStringList{"G01 X" + m, "G04 P 3000        (" + p + ")"};
         }),
         {"M02"}},
        // Program numbers padded to six digits; the dwell in hundredths.
        {"Fagor", _cnc_fagor, 42,
         {"%000042", "G49", "G01 G40", "G94 F1000", "G53 G90", "X0.000", "G91", "G04 K5", "M0 (" + press + ")",
          "G04 K300"},
         shortData([](const QString& m, const QString& p) {
             return QStringList{"X" + m, "G04 K300        (" + p + ")"};
         }),
         {"M2", "%"}},
    };
    ASSERT_EQ(cases.size(), std::size_t(kCNCTypeCount));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPathProgramInput in = shortTest(c.cnc);
        in.FileNumber = c.file;
        ASSERT_FALSE(CheckPathProgram(in));
        const TPathProgram p = GeneratePathProgram(in);
        EXPECT_EQ(p.Header, c.header);
        EXPECT_EQ(p.Data, c.data);
        EXPECT_EQ(p.Footer, c.footer);
    }
    // The long form of Mefi's start line is 33 characters.
    EXPECT_EQ(GeneratePathProgram(shortTest(_cnc_mefi)).Header[4].size(), 33);
}

TEST(PathDialects, CommentsOffLeaveTheBareDwell)
{
    struct Case {
        int cnc;
        const char* start;   // the header's program stop
        const char* dwell;   // every dwell line
    };
    const Case cases[] = {
        {_cnc_fanuc, "M0", "G04 P3000"},          {_cnc_sinumerik, "N30    M0", "G04 F3"},
        {_cnc_heidenhein, "STOP M0;", "CYCL DEF 9.1 T.DELAY3"}, {_cnc_osai, "M0", "G04"},
        {_cnc_mefi, "N M00", "G4 F3"},            {_cnc_mazak_matrix_2, "M00", "G04 P 3000"},
        {_cnc_fagor, "M0", "G04 K300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cnc);
        TPathProgramInput in = shortTest(c.cnc);
        in.AddComments = false;
        const TPathProgram p = GeneratePathProgram(in);
        EXPECT_TRUE(p.Header.contains(QString::fromLatin1(c.start)));
        int dwells = 0;
        for (const QString& line : p.Data) {
            EXPECT_FALSE(line.contains(QLatin1String("Cycle"))) << line.toStdString();
            dwells += line.endsWith(QString::fromLatin1(c.dwell)) ? 1 : 0;
        }
        EXPECT_EQ(dwells, 4);
    }
}

TEST(PathDialects, TwoAxisMoves)
{
    struct Case {
        int cnc;
        const char* position;  // the header's start line (without Mefi's and Heidenhain's feed)
        const char* move;      // the first move
    };
    const Case cases[] = {
        {_cnc_fanuc, "X0.000Y10.000", "X-1.200 Y-1.600"},
        {_cnc_sinumerik, "N20    SUPA X0.000Y10.000", "N40    SUPA X-1.200 Y-1.600"},
        {_cnc_heidenhein, "L X0.000 Y10.000 F1000 M91 M31", "L IX-1.200 IY-1.600"},
        {_cnc_osai, "X0.000Y10.000", "X-1.200 Y-1.600"},
        {_cnc_mefi, "N G90 G1 X0.000Y10.000 F1000", "N X-1.200 Y-1.600"},
        {_cnc_mazak_matrix_2, "G01 X0.000Y10.000", "G01 X-1.200 Y-1.600"},
        {_cnc_fagor, "X0.000Y10.000", "X-1.200 Y-1.600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cnc);
        TPathProgramInput in = shortTest(c.cnc);
        in.Method = _pm_linear_dynamic2D;
        in.Axis2Start = 10;
        in.Axis1End = 300;
        in.Axis2End = 410;
        const TPathProgram p = GeneratePathProgram(in);
        EXPECT_TRUE(p.Header.contains(QString::fromLatin1(c.position)));
        ASSERT_FALSE(p.Data.isEmpty());
        EXPECT_EQ(p.Data.first(), QString::fromLatin1(c.move));
    }

    // Axis names ending in a digit get "=", so X1 at 0 is not X10.
    TPathProgramInput in = shortTest(_cnc_fanuc);
    in.Method = _pm_linear_dynamic2D;
    in.Axis1Name = QStringLiteral("X1");
    in.Axis2Name = QStringLiteral("X2");
    in.Axis1End = 3;
    in.Axis2End = 4;
    const TPathProgram p = GeneratePathProgram(in);
    EXPECT_TRUE(p.Header.contains(QStringLiteral("X1=0.000X2=0.000")));
    EXPECT_EQ(p.Data.first(), QStringLiteral("X1=-1.200 X2=-1.600"));
}

TEST(PathDialects, OffAxisTexts)
{
    // Optics on the axis at Y 50: the base point is the reading, every
    // companion move nothing.
    struct Case {
        int cnc;
        const char* position;  // the header's start line
        const char* move;      // the first move
    };
    const Case cases[] = {
        {_cnc_fanuc, "A0.000 Y50.000", "A1.000 Y0.000"},
        {_cnc_sinumerik, "N20    SUPA A0.000 Y50.000", "N40    SUPA A1.000 Y0.000"},
        {_cnc_heidenhein, "L A0.000 Y50.000 F1000 M91 M31", "L IA1.000 IY0.000"},
        {_cnc_osai, "A0.000 Y50.000", "A1.000 Y0.000"},
        // Mefi: the companion moves but no base point; Mazak: neither.
        {_cnc_mefi, "N G90 G1 A0.000 F1000", "N A1.000 Y0.000"},
        {_cnc_mazak_matrix_2, "G01 A0.000", "G01 A1.000"},
        {_cnc_fagor, "A0.000 Y50.000", "A1.000 Y0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cnc);
        TPathProgramInput in = shortTest(c.cnc);
        in.AxisName = QStringLiteral("A");
        in.OffAxisMeasurement = true;
        in.OffAxis.OffAxisCompensationAxisName = QStringLiteral("Y");
        in.OffAxis.XMinusAlpha = in.OffAxis.X0 = in.OffAxis.XPlusAlpha = 50;
        const TPathProgram p = GeneratePathProgram(in);
        EXPECT_TRUE(p.Header.contains(QString::fromLatin1(c.position)));
        EXPECT_EQ(p.Data.first(), QString::fromLatin1(c.move));
    }
}

TEST(PathDialects, FagorNames)
{
    EXPECT_EQ(TFagorCNCPathGenerator::fillNameToMaxSize(QStringLiteral("42")), QStringLiteral("000042"));
    EXPECT_EQ(TFagorCNCPathGenerator::fillNameToMaxSize(QStringLiteral("123456")), QStringLiteral("123456"));
    EXPECT_EQ(TFagorCNCPathGenerator::fillNameToMaxSize(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(TFagorCNCPathGenerator::fillNameToMaxSize(QString()), QStringLiteral("000000"));
}

// The path generator's moves (written through the Fanuc dialect, whose move
// lines are the plain axis address and value), its facade, and the checks
// that keep a nonsense test from becoming a program.

#include "measure/paths/pathdialects.h"
#include "measure/paths/pathprogram.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zyl;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A move as written: the value after the axis address and the comment of
// its dwell line ("" when none).
struct Move {
    QString value;
    QString comment;
    bool operator==(const Move&) const = default;
};

void PrintTo(const Move& m, std::ostream* os) { *os << m.value.toStdString() << " (" << m.comment.toStdString() << ")"; }

// The Fanuc data block as moves: pairs of a move line and a dwell line.
std::vector<Move> movesOf(const QStringList& data, const QString& axis = QStringLiteral("X"))
{
    std::vector<Move> moves;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        Move m;
        m.value = data[i].startsWith(axis) ? data[i].mid(axis.size()) : QStringLiteral("?") + data[i];
        const qsizetype open = data[i + 1].indexOf(u'(');
        if (open >= 0)
            m.comment = data[i + 1].mid(open + 1).chopped(1);
        moves.push_back(m);
    }
    return moves;
}

TPathProgramInput linear(double start, double end, double step)
{
    TPathProgramInput in;
    in.StartPoint = start;
    in.EndPoint = end;
    in.Step = step;
    in.Clearance = 0.0;
    in.SeriesCount = 1;
    in.StopTime = 3;
    return in;
}

} // namespace

TEST(PathGenerator, LinearMovesOfTheStepTest)
{
    struct Case {
        const char* name;
        TPathProgramInput in;
        std::vector<Move> moves;
    };
    std::vector<Case> cases;
    {
        // A short last step forward, and back first.
        cases.push_back({"0 to 10 by 3", linear(0, 10, 3),
                         {{"3.000", "P2 - Cycle 1"}, {"3.000", "P3 - Cycle 1"}, {"3.000", "P4 - Cycle 1"},
                          {"1.000", "P5 - Cycle 1"}, {"-1.000", "P4 - Cycle 1"}, {"-3.000", "P3 - Cycle 1"},
                          {"-3.000", "P2 - Cycle 1"}, {"-3.000", "P1 - Cycle 1"}}});
    }
    {
        // Downwards: the clearance goes above the start first.
        TPathProgramInput in = linear(100, 0, 25);
        in.Clearance = 2;
        cases.push_back({"100 to 0 with clearance", in,
                         {{"2.000", "clearance"}, {"-2.000", "P1 - Cycle 1"}, {"-25.000", "P2 - Cycle 1"},
                          {"-25.000", "P3 - Cycle 1"}, {"-25.000", "P4 - Cycle 1"}, {"-25.000", "P5 - Cycle 1"},
                          {"-2.000", "clearance"}, {"2.000", "P5 - Cycle 1"}, {"25.000", "P4 - Cycle 1"},
                          {"25.000", "P3 - Cycle 1"}, {"25.000", "P2 - Cycle 1"}, {"25.000", "P1 - Cycle 1"}}});
    }
    {
        // A rest below a thousandth is no step of its own.
        TPathProgramInput in = linear(0, 10.0005, 1);
        in.Unidirectional = true;
        std::vector<Move> m;
        for (int k = 2; k <= 11; ++k)
            m.push_back({"1.000", QStringLiteral("P%1 - Cycle 1").arg(k)});
        m.push_back({"-10.000", "go to start position"});
        cases.push_back({"rest of 0.0005", in, m});
    }
    {
        TPathProgramInput in = linear(0, 10, 3);
        in.Unidirectional = true;
        in.SeriesCount = 2;
        in.Clearance = 1;
        std::vector<Move> m;
        for (int c = 1; c <= 2; ++c) {
            const QString cycle = QStringLiteral(" - Cycle %1").arg(c);
            m.push_back({"-1.000", "clearance"});
            m.push_back({"1.000", "P1" + cycle});
            m.push_back({"3.000", "P2" + cycle});
            m.push_back({"3.000", "P3" + cycle});
            m.push_back({"3.000", "P4" + cycle});
            m.push_back({"1.000", "P5" + cycle});
            m.push_back({"-10.000", "go to start position"});
        }
        cases.push_back({"unidirectional, two runs", in, m});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(CheckPathProgram(c.in));
        EXPECT_EQ(movesOf(GeneratePathProgram(c.in).Data), c.moves);
    }
}

TEST(PathGenerator, WorksOutStepsSignAndRest)
{
    struct Case {
        double start, end, step;
        int sign, steps;
        bool shortLast;
    };
    const Case cases[] = {
        {0, 10, 3, 1, 4, true},      {100, 0, 25, -1, 4, false}, {0, 10.0005, 1, 1, 10, false},
        {0, 10, -3, 1, 4, true},     {5, 5, 1, 1, 0, false},     {0, 0.3, 0.1, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " by " << c.step);
        TFanucCNCPathGenerator g;
        g.SetStartPoint(c.start);
        g.SetEndPoint(c.end);
        g.SetStep(c.step);
        g.Generate();
        EXPECT_EQ(g.Sign(), c.sign);
        EXPECT_EQ(g.StepCount(), c.steps);
        EXPECT_EQ(g.CorrectLastPoint(), c.shortLast);
        EXPECT_GT(g.Step(), 0.0);
    }
}

TEST(PathGenerator, PendulumAndPilgrimApproachEveryPointFromBothSides)
{
    TPathProgramInput in = linear(0, 10, 3);
    in.Clearance = 1;
    in.SeriesCount = 2;
    in.Method = _pm_pilgirm;
    const std::vector<Move> pilgrim = movesOf(GeneratePathProgram(in).Data);
    // P1 twice from below, then each neighbour pair back and forth twice.
    const std::vector<Move> head = {{"-1.000", "clearance"}, {"1.000", "P1 - Cycle 1"}, {"-1.000", ""},
                                    {"1.000", "P1 - Cycle 2"},  {"3.000", "P2 - Cycle 1"}, {"-3.000", "P1 - Cycle 1"},
                                    {"3.000", "P2 - Cycle 2"},  {"-3.000", "P1 - Cycle 2"}, {"3.000", ""}};
    ASSERT_GE(pilgrim.size(), head.size());
    EXPECT_EQ(std::vector<Move>(pilgrim.begin(), pilgrim.begin() + qsizetype(head.size())), head);
    // P5 is reached by the short step of 1.
    const std::vector<Move> p5 = {{"1.000", "P5 - Cycle 1"}, {"-1.000", "P4 - Cycle 1"},
                                  {"1.000", "P5 - Cycle 2"}, {"-1.000", "P4 - Cycle 2"}, {"1.000", ""}};
    EXPECT_NE(std::search(pilgrim.begin(), pilgrim.end(), p5.begin(), p5.end()), pilgrim.end());
    // The last point is left and reached again by the clearance.
    const std::vector<Move> tail = {{"1.000", ""}, {"-1.000", "P5 - Cycle 1"}, {"1.000", ""},
                                    {"-1.000", "P5 - Cycle 2"}, {"1.000", ""}};
    EXPECT_EQ(std::vector<Move>(pilgrim.end() - qsizetype(tail.size()), pilgrim.end()), tail);

    in.Method = _pm_pendulum;
    in.EndPoint = 3;
    const std::vector<Move> pendulum = {
        {"-1.000", "clearance"}, {"1.000", "P1 - Cycle 1"}, {"1.000", ""},  {"-1.000", "P1 - Cycle 1"},
        {"-1.000", ""},          {"1.000", "P1 - Cycle 2"}, {"1.000", ""},  {"-1.000", "P1 - Cycle 2"},
        {"3.000", "P2 - Cycle 1"}, {"1.000", ""},           {"-1.000", "P2 - Cycle 1"}, {"-1.000", ""},
        {"1.000", "P2 - Cycle 2"}, {"1.000", ""},           {"-1.000", "P2 - Cycle 2"}, {"1.000", "END"}};
    EXPECT_EQ(movesOf(GeneratePathProgram(in).Data), pendulum);
}

TEST(PathGenerator, ContinuousMoves)
{
    TPathProgramInput in = linear(50, 20, 30);
    in.Method = _pm_linear_dynamic;
    in.Clearance = 2;
    const std::vector<Move> oneD = {{"2.000", "clearance"}, {"-2.000", "P1 - Cycle 1"}, {"-30.000", "P2 - Cycle 1"},
                                    {"-2.000", "clearance"}, {"2.000", "P2 - Cycle 1"}, {"30.000", "P1 - Cycle 1"}};
    EXPECT_EQ(movesOf(GeneratePathProgram(in).Data), oneD);

    // Along the diagonal of (0, 0) - (300, 400): a clearance of 2 units
    // split 1.2 / 1.6 between the axes.
    in.Method = _pm_linear_dynamic2D;
    in.Axis1End = 300;
    in.Axis2End = 400;
    const TPathProgram p = GeneratePathProgram(in);
    const QStringList moves = {"X-1.200 Y-1.600", "X1.200 Y1.600", "X300.000 Y400.000",
                               "X1.200 Y1.600",   "X-1.200 Y-1.600", "X-300.000 Y-400.000"};
    QStringList written;
    for (qsizetype i = 0; i < p.Data.size(); i += 2)
        written << p.Data[i];
    EXPECT_EQ(written, moves);
    EXPECT_TRUE(p.Header.contains(QStringLiteral("X0.000Y0.000")));
}

TEST(PathGenerator, FacadeSettersAndTexts)
{
    struct Case {
        const char* typed;
        const char* written;
    };
    // A name ending in a digit must not run into its value (X2=5.000).
    const Case names[] = {{"", "X"}, {"A", "A"}, {"X2", "X2="}};
    for (const Case& c : names) {
        TCNCPathGenerator g;
        g.SetCNCType(_cnc_fanuc);
        g.SetAxisName(QString::fromLatin1(c.typed));
        EXPECT_EQ(g.BaseCNCPathGenerator()->AxisName(), QString::fromLatin1(c.written)) << c.typed;
    }

    TCNCPathGenerator g;
    g.SetStartPoint(1.0);  // nothing to set yet
    EXPECT_TRUE(g.GetHeader().isEmpty());
    g.SetCNCType(7);
    EXPECT_EQ(g.BaseCNCPathGenerator(), nullptr);
    g.Generate();
    EXPECT_TRUE(g.GetData().isEmpty());
    EXPECT_TRUE(g.GetTotalDistance().isEmpty());

    g.SetCNCType(_cnc_osai);
    g.SetStartPoint(0);
    g.SetEndPoint(500);
    g.SetStep(100);
    g.SetClearance(2);
    g.Generate();
    EXPECT_EQ(g.GetTotalDistance(), QStringLiteral("504.000 mm"));
    EXPECT_EQ(g.GetCNCTypes().size(), kCNCTypeCount);
    EXPECT_EQ(g.GetPositioningMethods().size(), kPositioningMethodCount);

    // Numbers are "." and thousandths whatever the locale; no "-0.000".
    const std::pair<double, const char*> numbers[] = {
        {0.0, "0.000"}, {-0.0004, "0.000"}, {-0.0005, "-0.001"}, {1234.5676, "1234.568"}, {-12.3456, "-12.346"}};
    for (const auto& [v, text] : numbers)
        EXPECT_EQ(PathLength(v), QString::fromLatin1(text)) << v;
}

TEST(PathGenerator, WrittenMovesCarryTheirRoundingRest)
{
    // A step that is no whole number of thousandths: written singly
    // (0.333 three times) the way back of -1.000 would leave the axis a
    // thousandth off its start after every run.
    TPathProgramInput in = linear(0, 1, 0.3333);
    in.Unidirectional = true;
    in.SeriesCount = 3;
    const std::vector<Move> moves = movesOf(GeneratePathProgram(in).Data);
    long long at = 0;
    std::vector<long long> positions;
    for (const Move& m : moves) {
        at += PathRound(m.value.toDouble());
        positions.push_back(at);
    }
    const std::vector<long long> run = {333, 667, 1000, 0};
    ASSERT_EQ(positions.size(), 3 * run.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(positions[i], run[i % run.size()]) << i;
}

TEST(PathGenerator, OffAxisCompanionMoves)
{
    TPathProgramInput in = linear(-10, 80, 30);
    in.AxisName = QStringLiteral("A");
    in.OffAxisMeasurement = true;
    in.OffAxis.OffAxisCompensationAxisName = QStringLiteral("Y");

    // Optics on the axis: three equal readings. The header keeps the
    // compensation axis at that reading (not at the machine's 0) and the
    // companion moves are nothing.
    in.OffAxis.XMinusAlpha = in.OffAxis.X0 = in.OffAxis.XPlusAlpha = 123.4;
    TPathProgram p = GeneratePathProgram(in);
    EXPECT_EQ(p.Header[6], QStringLiteral("A-10.000 Y123.400"));
    EXPECT_EQ(p.Data[0], QStringLiteral("A30.000 Y0.000"));

    // On a curve: the same generator gives the same program twice (the fit
    // must not take the start position for a reading).
    const double kDeg = 3.14159265358979323846 / 180.0;
    in.OffAxis.RotationAxisValue = 0;
    in.OffAxis.XMinusAlpha = 10 + 50 * std::sin(-15 * kDeg);
    in.OffAxis.X0 = 10 + 50 * std::sin(30 * kDeg);
    in.OffAxis.XPlusAlpha = 10 + 50 * std::sin(75 * kDeg);
    TCNCPathGenerator g;
    g.SetCNCType(_cnc_fanuc);
    g.SetAxisName(QStringLiteral("A"));
    g.SetStartPoint(-10);
    g.SetEndPoint(80);
    g.SetStep(30);
    g.SetSeriesCount(1);
    g.SetStopTime(1);
    g.SetOffAxisMeasurement(true);
    g.SetOffAxisCompensationAxisName(QStringLiteral("Y"));
    g.SetXMinusAlpha(in.OffAxis.XMinusAlpha);
    g.SetX0(in.OffAxis.X0);
    g.SetXPlusAlpha(in.OffAxis.XPlusAlpha);
    g.Generate();
    const QStringList first = g.GetHeader() + g.GetData();
    g.Generate();
    EXPECT_EQ(g.GetHeader() + g.GetData(), first);
    // The first reading lies on 10 + 50 sin(t - 15) at t = 0: the start,
    // 10 degrees before it, at 10 + 50 sin(-25).
    EXPECT_EQ(first[6], QStringLiteral("A-10.000 Y") + PathLength(10 + 50 * std::sin(-25 * kDeg)));
}

TEST(PathCheck, RefusesNonsense)
{
    struct Case {
        const char* name;
        std::function<void(TPathProgramInput&)> change;
        std::optional<TPathRefusal> refusal;
    };
    using F = TPathField;
    using W = TPathFault;
    const std::vector<Case> cases = {
        {"a sound test", [](TPathProgramInput&) {}, std::nullopt},
        {"step zero", [](TPathProgramInput& i) { i.Step = 0; }, TPathRefusal{F::Step, W::Zero}},
        {"step below a thousandth", [](TPathProgramInput& i) { i.Step = 0.0004; }, TPathRefusal{F::Step, W::Zero}},
        {"step beyond the distance", [](TPathProgramInput& i) { i.Step = 100.001; },
         TPathRefusal{F::Step, W::LargerThanDistance}},
        {"step of the whole distance", [](TPathProgramInput& i) { i.Step = -100; }, std::nullopt},
        {"pendulum step zero", [](TPathProgramInput& i) { i.Method = _pm_pendulum; i.Step = 0; },
         TPathRefusal{F::Step, W::Zero}},
        {"continuous needs no step", [](TPathProgramInput& i) { i.Method = _pm_linear_dynamic; i.Step = 0; },
         std::nullopt},
        {"no runs", [](TPathProgramInput& i) { i.SeriesCount = 0; }, TPathRefusal{F::SeriesCount, W::BelowOne}},
        {"feed zero", [](TPathProgramInput& i) { i.Feedrate = 0; }, TPathRefusal{F::Feedrate, W::NotPositive}},
        {"dwell negative", [](TPathProgramInput& i) { i.StopTime = -1; }, TPathRefusal{F::StopTime, W::NotPositive}},
        {"start is the end", [](TPathProgramInput& i) { i.EndPoint = 0.0004; }, TPathRefusal{F::Points, W::Equal}},
        {"empty axis", [](TPathProgramInput& i) { i.AxisName.clear(); }, TPathRefusal{F::AxisName, W::Empty}},
        {"axis with a blank", [](TPathProgramInput& i) { i.AxisName = "X 1"; },
         TPathRefusal{F::AxisName, W::NotAlphanumeric}},
        {"axis beyond ASCII", [](TPathProgramInput& i) { i.AxisName = QString::fromUtf8("Ś"); },
         TPathRefusal{F::AxisName, W::NotAlphanumeric}},
        {"axis with a digit", [](TPathProgramInput& i) { i.AxisName = "X1"; }, std::nullopt},
        {"file number 0", [](TPathProgramInput& i) { i.FileNumber = 0; }, TPathRefusal{F::FileNumber, W::OutOfRange}},
        {"file number 10000", [](TPathProgramInput& i) { i.FileNumber = 10000; },
         TPathRefusal{F::FileNumber, W::OutOfRange}},
        {"Fagor takes six digits", [](TPathProgramInput& i) { i.CNCType = _cnc_fagor; i.FileNumber = 999999; },
         std::nullopt},
        {"Fagor not seven", [](TPathProgramInput& i) { i.CNCType = _cnc_fagor; i.FileNumber = 1000000; },
         TPathRefusal{F::FileNumber, W::OutOfRange}},
        {"off-axis without a compensation axis", [](TPathProgramInput& i) { i.OffAxisMeasurement = true; },
         TPathRefusal{F::CompensationAxisName, W::Empty}},
        {"off-axis compensated on the measured axis", [](TPathProgramInput& i) {
             i.AxisName = "A";
             i.OffAxisMeasurement = true;
             i.OffAxis.OffAxisCompensationAxisName = "a";
         },
         TPathRefusal{F::CompensationAxisName, W::Equal}},
        {"off-axis compensated on another axis", [](TPathProgramInput& i) {
             i.AxisName = "A";
             i.OffAxisMeasurement = true;
             i.OffAxis.OffAxisCompensationAxisName = "Y";
         },
         std::nullopt},
        {"a program too long", [](TPathProgramInput& i) { i.Step = 0.001; i.SeriesCount = 10; },
         TPathRefusal{F::Program, W::TooLong}},
        {"2D same names", [](TPathProgramInput& i) { i.Method = _pm_linear_dynamic2D; i.Axis1End = 3; i.Axis2Name = "x"; },
         TPathRefusal{F::Axis2Name, W::Equal}},
        {"2D nowhere to go", [](TPathProgramInput& i) { i.Method = _pm_linear_dynamic2D; },
         TPathRefusal{F::Points, W::Equal}},
        {"2D one axis moves", [](TPathProgramInput& i) { i.Method = _pm_linear_dynamic2D; i.Axis2End = 1; },
         std::nullopt},
        {"2D axis name with a sign", [](TPathProgramInput& i) { i.Method = _pm_linear_dynamic2D; i.Axis1Name = "X-"; },
         TPathRefusal{F::Axis1Name, W::NotAlphanumeric}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPathProgramInput in = linear(0, 100, 10);
        c.change(in);
        const std::optional<TPathRefusal> r = CheckPathProgram(in);
        ASSERT_EQ(r.has_value(), c.refusal.has_value());
        if (r) {
            EXPECT_EQ(int(r->Field), int(c.refusal->Field));
            EXPECT_EQ(int(r->Fault), int(c.refusal->Fault));
        }
    }
}

TEST(PathCheck, CountsMovesAsGenerated)
{
    for (int method : {_pm_linear, _pm_pendulum, _pm_pilgirm, _pm_linear_dynamic, _pm_linear_dynamic2D}) {
        for (bool uni : {false, true}) {
            for (double clearance : {0.0, 1.5}) {
                TPathProgramInput in = linear(3, -7.5, 2);
                in.Method = TPositionigMethod(method);
                in.Unidirectional = uni;
                in.Clearance = clearance;
                in.SeriesCount = 3;
                in.Axis2End = 4;
                SCOPED_TRACE(testing::Message() << method << " " << uni << " " << clearance);
                EXPECT_EQ(PathMoveCount(in), GeneratePathProgram(in).Data.size() / 2);
            }
        }
    }
}

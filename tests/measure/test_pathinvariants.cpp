// What every path program must do, read back from the written text of every
// dialect: the moves of each run add up to where the run began, each target
// is reached exactly (to the written thousandth) the stated number of times
// and from the stated side, the dwell follows every move, and the off-axis
// companion axis stays on its curve.

#include "measure/paths/pathprogram.h"

#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

using namespace zyl;

namespace {

struct Move {
    long long a = 0;  // the measured axis (or axis 1), thousandths
    long long b = 0;  // axis 2, or the compensation axis
    bool hasB = false;
    int point = 0;    // k of the "Pk - Cycle j" comment, 0: none
    int cycle = 0;
};

const char* kNames[] = {"Fanuc", "Sinumerik", "Heidenhain", "OSAI", "Mefi", "Mazak Matrix 2", "Fagor"};

// Lines each move takes: the move and its dwell (Heidenhain: two lines).
int linesPerMove(int cnc)
{
    return cnc == _cnc_heidenhein ? 3 : 2;
}

long long thousandths(const QString& text)
{
    return PathRound(text.toDouble());
}

// The moves as the controller would read them.
std::vector<Move> parse(const QStringList& data, const TPathProgramInput& in, int* otherLines)
{
    const bool twoD = in.Method == _pm_linear_dynamic2D;
    const QString number = QStringLiteral("(-?\\d+\\.\\d{3})");
    const QString lead = QStringLiteral("^(?:SUPA |L I|G01 )?");
    QRegularExpression move;
    if (twoD) {
        move.setPattern(lead + QRegularExpression::escape(PathAxisAddress(in.Axis1Name)) + number + " I?"
                        + QRegularExpression::escape(PathAxisAddress(in.Axis2Name)) + number + "$");
    } else {
        move.setPattern(lead + QRegularExpression::escape(PathAxisAddress(in.AxisName)) + number + "(?: I?"
                        + QRegularExpression::escape(in.OffAxis.OffAxisCompensationAxisName) + number + ")?$");
    }
    const QRegularExpression blockNumber(QStringLiteral("^N\\d*\\s+"));
    const QRegularExpression comment(QStringLiteral("P(\\d+) - Cycle (\\d+)"));
    std::vector<Move> moves;
    *otherLines = 0;
    for (QString line : data) {
        line.remove(blockNumber);
        const QRegularExpressionMatch m = move.match(line);
        if (m.hasMatch()) {
            Move mv;
            mv.a = thousandths(m.captured(1));
            mv.hasB = m.lastCapturedIndex() >= 2 && !m.captured(2).isEmpty();
            mv.b = mv.hasB ? thousandths(m.captured(2)) : 0;
            moves.push_back(mv);
            continue;
        }
        ++*otherLines;
        const QRegularExpressionMatch c = comment.match(line);
        if (c.hasMatch() && !moves.empty()) {
            moves.back().point = c.captured(1).toInt();
            moves.back().cycle = c.captured(2).toInt();
        }
    }
    return moves;
}

// Positions of the targets P1..P(n+1) from the start, thousandths.
std::vector<long long> targets(const TPathProgramInput& in, int* sign)
{
    const double D = std::fabs(in.EndPoint - in.StartPoint);
    const double h = std::fabs(in.Step);
    int n = int(std::trunc(D / h));
    const double rest = D - n * h;
    const bool shortLast = std::fabs(rest) > 0.001;
    if (shortLast)
        ++n;
    *sign = in.StartPoint > in.EndPoint ? -1 : 1;
    std::vector<long long> t;
    for (int k = 1; k <= n + 1; ++k) {
        const double at = k == n + 1 && shortLast ? (n - 1) * h + rest : (k - 1) * h;
        t.push_back(PathRound(*sign * at));
    }
    return t;
}

struct Visits {
    int fromStart = 0;  // arrived moving from the start towards the end
    int fromEnd = 0;
};

void checkStepProgram(const TPathProgramInput& in, const std::vector<Move>& moves)
{
    int S = 1;
    const std::vector<long long> t = targets(in, &S);
    const int N = in.SeriesCount;
    const int last = int(t.size());
    std::map<int, Visits> visits;
    long long at = 0;
    for (const Move& m : moves) {
        at += m.a;
        if (m.point == 0)
            continue;
        ASSERT_GE(m.point, 1);
        ASSERT_LE(m.point, last);
        EXPECT_EQ(at, t[m.point - 1]) << "P" << m.point << " cycle " << m.cycle;
        Visits& v = visits[m.point];
        (m.a * S > 0 ? v.fromStart : v.fromEnd) += 1;
    }
    const bool clearance = in.Clearance != 0.0;
    for (int k = 1; k <= last; ++k) {
        SCOPED_TRACE(testing::Message() << "P" << k);
        Visits want{N, N};
        if (in.Method == _pm_linear) {
            if (in.Unidirectional)
                want = {k == 1 && !clearance ? 0 : N, 0};
            else if (!clearance)
                want = {k == 1 ? 0 : N, k == last ? 0 : N};
        }
        EXPECT_EQ(visits[k].fromStart, want.fromStart);
        EXPECT_EQ(visits[k].fromEnd, want.fromEnd);
    }
    if (in.Method == _pm_linear) {
        // Each run ends where it began.
        ASSERT_EQ(moves.size() % N, 0u);
        const std::size_t perRun = moves.size() / N;
        long long pos = 0;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            pos += moves[i].a;
            if ((i + 1) % perRun == 0) {
                EXPECT_EQ(pos, 0) << "after run " << (i + 1) / perRun;
            }
        }
    } else {
        // Pendulum and pilgrim finish a clearance past the last target.
        EXPECT_EQ(at, t.back() + S * PathRound(in.Clearance));
    }
}

void checkContinuous(const TPathProgramInput& in, const std::vector<Move>& moves)
{
    const bool twoD = in.Method == _pm_linear_dynamic2D;
    const long long endA = twoD ? PathRound(in.Axis1End - in.Axis1Start) : PathRound(in.EndPoint - in.StartPoint);
    const long long endB = twoD ? PathRound(in.Axis2End - in.Axis2Start) : 0;
    ASSERT_EQ(moves.size(), std::size_t(6 * in.SeriesCount));
    long long a = 0, b = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        a += moves[i].a;
        b += twoD ? moves[i].b : 0;
        if (moves[i].point == 1) {
            EXPECT_EQ(a, 0);
            EXPECT_EQ(b, 0);
        } else if (moves[i].point == 2) {
            EXPECT_EQ(a, endA);
            EXPECT_EQ(b, endB);
        }
        if ((i + 1) % 6 == 0) {
            EXPECT_EQ(a, 0);
            EXPECT_EQ(b, 0);
            EXPECT_EQ(moves[i].point, 1);
            EXPECT_EQ(moves[i - 3].point, 2);
        }
    }
}

TPathProgramInput test(double start, double end, double step, double clearance, int runs)
{
    TPathProgramInput in;
    in.StartPoint = start;
    in.EndPoint = end;
    in.Step = step;
    in.Clearance = clearance;
    in.SeriesCount = runs;
    in.StopTime = 2;
    in.AddComments = true;
    return in;
}

} // namespace

TEST(PathInvariants, EveryMethodInEveryDialect)
{
    // Up and down, steps that are no whole number of thousandths (none of
    // whose multiples falls on half a thousandth here), a short
    // last step, a rest small enough to be ignored, with and without
    // clearance, one and several runs.
    const std::vector<TPathProgramInput> tests = {
        test(0, 10, 3, 0, 1),          test(0, 10, 3, 1, 2),         test(100, 0, 25, 2, 3),
        test(-5, 1, 0.33331, 0.5, 2),   test(12.5, -7.75, 2.54, 0, 3), test(0, 10.0005, 1, 1, 1),
        test(0, 1, 0.33331, 0.25, 4),   test(350, -10, 12.7, 3, 2),
    };
    for (int cnc = 0; cnc < kCNCTypeCount; ++cnc) {
        for (int method = _pm_linear; method <= _pm_linear_dynamic2D; ++method) {
            for (bool uni : {false, true}) {
                if (uni && method != _pm_linear)
                    continue;
                for (TPathProgramInput in : tests) {
                    in.CNCType = cnc;
                    in.Method = TPositionigMethod(method);
                    in.Unidirectional = uni;
                    if (method == _pm_linear_dynamic) {
                        in.Step = std::fabs(in.EndPoint - in.StartPoint);
                        in.Clearance = 2;
                    }
                    if ((method == _pm_pendulum || method == _pm_pilgirm) && in.Clearance == 0)
                        in.Clearance = 1;  // a side to come from
                    if (method == _pm_linear_dynamic2D) {
                        in.Axis1Start = in.StartPoint;
                        in.Axis1End = in.EndPoint;
                        in.Axis2Start = 3.3333;
                        in.Axis2End = in.StartPoint - in.EndPoint / 3;
                    }
                    SCOPED_TRACE(testing::Message() << kNames[cnc] << " method " << method << " uni " << uni
                                                    << " " << in.StartPoint << ".." << in.EndPoint << " by "
                                                    << in.Step << " c " << in.Clearance << " N "
                                                    << in.SeriesCount);
                    ASSERT_FALSE(CheckPathProgram(in));
                    const TPathProgram p = GeneratePathProgram(in);
                    int other = 0;
                    const std::vector<Move> moves = parse(p.Data, in, &other);
                    ASSERT_EQ(qsizetype(moves.size()), PathMoveCount(in));
                    // The dwell (and nothing else) after every move.
                    EXPECT_EQ(other, int(moves.size()) * (linesPerMove(cnc) - 1));
                    EXPECT_EQ(p.Data.size(), qsizetype(moves.size()) * linesPerMove(cnc));
                    if (method == _pm_linear_dynamic || method == _pm_linear_dynamic2D)
                        checkContinuous(in, moves);
                    else
                        checkStepProgram(in, moves);
                }
            }
        }
    }
}

TEST(PathInvariants, CompanionAxisFollowsItsCurve)
{
    // Optics 50 mm off the rotary axis: readings at 20, 65 and 110 degrees
    // of the curve 10 + 50 sin(t - 15 - 20), t the rotary angle.
    const double kDeg = std::numbers::pi / 180.0;
    const double alpha = 20.0;
    auto curve = [&](double angle) { return 10.0 + 50.0 * std::sin((angle - alpha - 15.0) * kDeg); };
    for (int cnc = 0; cnc < kCNCTypeCount; ++cnc) {
        if (cnc == _cnc_mazak_matrix_2)
            continue;  // writes no companion moves
        for (int method : {_pm_linear, _pm_pendulum, _pm_pilgirm}) {
            TPathProgramInput in = test(-30, 320, 45.5, 4, 2);
            in.CNCType = cnc;
            in.Method = TPositionigMethod(method);
            in.AxisName = QStringLiteral("B");
            in.OffAxisMeasurement = true;
            in.OffAxis.OffAxisCompensationAxisName = QStringLiteral("Z");
            in.OffAxis.RotationAxisValue = alpha;
            in.OffAxis.XMinusAlpha = curve(alpha);
            in.OffAxis.X0 = curve(alpha + 45);
            in.OffAxis.XPlusAlpha = curve(alpha + 90);
            SCOPED_TRACE(testing::Message() << kNames[cnc] << " method " << method);
            ASSERT_FALSE(CheckPathProgram(in));
            const TPathProgram p = GeneratePathProgram(in);
            int other = 0;
            const std::vector<Move> moves = parse(p.Data, in, &other);
            ASSERT_EQ(qsizetype(moves.size()), PathMoveCount(in));
            // Where the header puts the axis (Mefi writes no base point).
            const double base = cnc == _cnc_mefi ? curve(in.StartPoint) : [&] {
                const QRegularExpression b(QStringLiteral(" Z(-?\\d+\\.\\d{3})"));
                for (const QString& line : p.Header)
                    if (const QRegularExpressionMatch m = b.match(line); m.hasMatch())
                        return m.captured(1).toDouble();
                ADD_FAILURE() << "no base point";
                return 0.0;
            }();
            EXPECT_NEAR(base, curve(in.StartPoint), 0.0005);
            long long rotary = 0, companion = 0;
            for (std::size_t i = 0; i < moves.size(); ++i) {
                ASSERT_TRUE(moves[i].hasB);
                rotary += moves[i].a;
                companion += moves[i].b;
                const double angle = in.StartPoint + double(rotary) / 1000.0;
                EXPECT_NEAR(base + double(companion) / 1000.0, curve(angle), 0.0011) << "move " << i;
            }
        }
    }
}

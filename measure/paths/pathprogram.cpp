/*
 * Turns a dialog's values into a controller program in two separate stages. The check functions
 * return the first refusal they meet, or nothing. The generate functions copy the input into a
 * generator created for that call, run it and return its text, without checking anything
 * themselves, so callers have to run the matching check first. Points, steps and radii are
 * compared after rounding to thousandths, the resolution in which moves are written. The move
 * count is estimated arithmetically, so an oversized program is refused before any line is built.
 */
#include "measure/paths/pathprogram.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Tests ASCII ranges rather than Unicode letter classes, so "X1" passes and "Ä" fails. An empty
// name passes too, since all_of is true for an empty range; checkAxisName therefore tests for
// emptiness first.
bool alphanumeric(const QString& name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    });
}

std::optional<TPathRefusal> checkAxisName(const QString& name, TPathField field)
{
    if (name.isEmpty())
        return TPathRefusal{field, TPathFault::Empty};
    if (!alphanumeric(name))
        return TPathRefusal{field, TPathFault::NotAlphanumeric};
    return std::nullopt;
}

// Compares in written thousandths: 1.0001 and 1.0004 are the same point, 1.0004 and 1.0006 are
// not.
bool samePoint(double a, double b)
{
    return PathRound(a) == PathRound(b);
}

// The continuous methods are left out, so a step of 0 is no reason to refuse them.
bool usesSteps(TPositionigMethod m)
{
    return m == _pm_linear || m == _pm_pendulum || m == _pm_pilgirm;
}

std::optional<TPathRefusal> checkCommon(const TPathProgramInput& in)
{
    if (in.SeriesCount < 1)
        return TPathRefusal{TPathField::SeriesCount, TPathFault::BelowOne};
    if (in.StopTime <= 0)
        return TPathRefusal{TPathField::StopTime, TPathFault::NotPositive};
    if (in.Feedrate <= 0)
        return TPathRefusal{TPathField::Feedrate, TPathFault::NotPositive};
    if (in.FileNumber < 1 || in.FileNumber > MaxFileNumber(in.CNCType))
        return TPathRefusal{TPathField::FileNumber, TPathFault::OutOfRange};
    return std::nullopt;
}

} // namespace

long long MaxFileNumber(int CNCType)
{
    return CNCType == _cnc_fagor ? 999999 : 9999;
}

// Works from the raw input and must cope with values the checks would refuse: a negative number of
// runs counts as 0, and the step's sign is dropped.
long long PathMoveCount(const TPathProgramInput& in)
{
    // Counted in doubles: a nonsense input must not overflow the count.
    const double N = std::max(in.SeriesCount, 0);
    // A flat six moves per run, whatever the step. Even the largest int times six fits in long
    // long, so no cap is needed here.
    if (in.Method == _pm_linear_dynamic || in.Method == _pm_linear_dynamic2D)
        return (long long)(6.0 * N);
    const double h = std::fabs(in.Step);
    const double D = std::fabs(in.EndPoint - in.StartPoint);
    // A zero step would divide by zero, so it counts as no whole steps.
    double n = h == 0.0 ? 0.0 : std::trunc(D / h);
    // A NaN or infinite quotient cannot be converted to an integer; returning one above the limit
    // makes CheckPathProgram answer TooLong.
    if (!std::isfinite(n))
        return kMaxPathMoves + 1;
    // A rest above 0.001 takes one more, shorter step: distance 10 with step 3 gives 3 + 1 = 4.
    // This also repairs a quotient that falls just short of a whole number: 0.3 / 0.1 truncates to
    // 2, leaves about 0.1 and becomes 3.
    if (std::fabs(D - n * h) > 0.001)
        n += 1.0;
    const double clearance = in.Clearance != 0.0 ? 2.0 : 0.0;
    double moves = 0.0;
    // With n = 4, two runs and no clearance: linear gives 2 * (4 + 4) = 16, or 2 * (4 + 1) = 10
    // when unidirectional, as the way back is then a single move; pendulum gives 2 + 5 * 7 = 37
    // and pilgrim 6 * 4 + 5 = 29.
    switch (in.Method) {
    case _pm_linear:
        moves = N * (clearance + n + (in.Unidirectional ? 1.0 : clearance + n));
        break;
    case _pm_pendulum:
        moves = 2.0 + (n + 1.0) * (1.0 + 2.0 * N + 2.0 * std::max(N - 1.0, 0.0));
        break;
    case _pm_pilgirm:
        moves = (n + 2.0) * 2.0 * N + n + 1.0;
        break;
    default:
        break;
    }
    // Capped before the cast, because converting a double beyond the range of long long is
    // undefined. The cap still lies above kMaxPathMoves, so the refusal stands.
    return moves > 4.0 * kMaxPathMoves ? 4 * kMaxPathMoves : (long long)moves;
}

std::optional<TPathRefusal> CheckPathProgram(const TPathProgramInput& in)
{
    if (in.Method == _pm_linear_dynamic2D) {
        if (auto r = checkAxisName(in.Axis1Name, TPathField::Axis1Name))
            return r;
        if (auto r = checkAxisName(in.Axis2Name, TPathField::Axis2Name))
            return r;
        // Ignores case, so "x" and "X" count as one axis.
        if (in.Axis1Name.compare(in.Axis2Name, Qt::CaseInsensitive) == 0)
            return TPathRefusal{TPathField::Axis2Name, TPathFault::Equal};
        if (samePoint(in.Axis1Start, in.Axis1End) && samePoint(in.Axis2Start, in.Axis2End))
            return TPathRefusal{TPathField::Points, TPathFault::Equal};
    } else {
        if (auto r = checkAxisName(in.AxisName, TPathField::AxisName))
            return r;
        if (samePoint(in.StartPoint, in.EndPoint))
            return TPathRefusal{TPathField::Points, TPathFault::Equal};
        if (usesSteps(in.Method)) {
            const long long step = PathRound(std::fabs(in.Step));
            if (step == 0)
                return TPathRefusal{TPathField::Step, TPathFault::Zero};
            // Both sides are rounded first, so a step of 10.0004 over a distance of 10 is still
            // accepted as equal.
            if (step > PathRound(std::fabs(in.EndPoint - in.StartPoint)))
                return TPathRefusal{TPathField::Step, TPathFault::LargerThanDistance};
        }
    }
    if (auto r = checkCommon(in))
        return r;
    // The compensation name is examined only when it matters; with the option off, or for a 2D
    // move, it may be blank.
    if (in.OffAxisMeasurement && in.Method != _pm_linear_dynamic2D) {
        if (auto r = checkAxisName(in.OffAxis.OffAxisCompensationAxisName, TPathField::CompensationAxisName))
            return r;
        // Its values go into the same block as the measured axis's: one
        // address twice in a block is no program.
        if (in.OffAxis.OffAxisCompensationAxisName.compare(in.AxisName, Qt::CaseInsensitive) == 0)
            return TPathRefusal{TPathField::CompensationAxisName, TPathFault::Equal};
    }
    // Comes last, once the runs and any needed step are known to be usable. Linear both ways over
    // 1000 with step 0.01 and no clearance makes 200000 moves a run: five runs just pass, six are
    // refused.
    if (PathMoveCount(in) > kMaxPathMoves)
        return TPathRefusal{TPathField::Program, TPathFault::TooLong};
    return std::nullopt;
}

TPathProgram GeneratePathProgram(const TPathProgramInput& in)
{
    TCNCPathGenerator g;
    // Has to precede the other setters, which act on the dialect generator created here.
    g.SetCNCType(in.CNCType);
    g.SetPositionigMethod(in.Method);
    g.SetStartPoint(in.StartPoint);
    g.SetEndPoint(in.EndPoint);
    g.SetStep(in.Step);
    g.SetClearance(in.Clearance);
    g.SetSeriesCount(in.SeriesCount);
    g.SetStopTime(in.StopTime);
    g.SetFeedrate(in.Feedrate);
    g.SetFileNumber(in.FileNumber);
    g.SetAxisName(in.AxisName);
    g.SetUnidirectional(in.Unidirectional);
    g.SetAddComments(in.AddComments);
    g.SetOffAxisMeasurement(in.OffAxisMeasurement);
    g.SetOffAxisRotAxisX0Value(in.OffAxis.RotationAxisValue);
    g.SetOffAxisCompensationAxisName(in.OffAxis.OffAxisCompensationAxisName);
    g.SetX0(in.OffAxis.X0);
    g.SetXPlusAlpha(in.OffAxis.XPlusAlpha);
    g.SetXMinusAlpha(in.OffAxis.XMinusAlpha);
    g.SetSmallAngleRotationMode(in.OffAxis.SmallAngleRotationMode);
    g.SetFirstPointValueOfPerpendicularAxis(in.OffAxis.FirstPointValueOfPerpendicularAxis);
    // The facade has no setters for the 2D axes, so they are written straight into the generator
    // it owns. The pointer is null for an unknown control type.
    if (TBaseCNCPathGenerator* b = g.BaseCNCPathGenerator()) {
        TCNCDynamicAxisConfig& a1 = b->DynamicAxis1();
        a1.Name = in.Axis1Name;
        a1.StartPoint = in.Axis1Start;
        a1.EndPoint = in.Axis1End;
        TCNCDynamicAxisConfig& a2 = b->DynamicAxis2();
        a2.Name = in.Axis2Name;
        a2.StartPoint = in.Axis2Start;
        a2.EndPoint = in.Axis2End;
    }
    g.Generate();
    // Positional initialisation: the order must match the fields of TPathProgram, three of which
    // share a type, so the compiler would not notice a swap.
    return {g.GetHeader(), g.GetData(), g.GetFooter(), g.GetTotalDistance()};
}

std::optional<TPathRefusal> CheckDCRadius(double radius)
{
    // Tested before the sign, so -0.0004 is reported as Zero and -5 as NotPositive.
    if (PathRound(radius) == 0)
        return TPathRefusal{TPathField::Radius, TPathFault::Zero};
    if (radius < 0.0 || !std::isfinite(radius))
        return TPathRefusal{TPathField::Radius, TPathFault::NotPositive};
    return std::nullopt;
}

std::optional<TPathRefusal> CheckDCProgram(const TDCProgramInput& in)
{
    if (auto r = checkAxisName(in.Axis1Name, TPathField::Axis1Name))
        return r;
    if (auto r = checkAxisName(in.Axis2Name, TPathField::Axis2Name))
        return r;
    if (in.Axis1Name.compare(in.Axis2Name, Qt::CaseInsensitive) == 0)
        return TPathRefusal{TPathField::Axis2Name, TPathFault::Equal};
    if (auto r = CheckDCRadius(in.Radius))
        return r;
    if (in.Feedrate <= 0)
        return TPathRefusal{TPathField::Feedrate, TPathFault::NotPositive};
    // The Fanuc limit of 9999 applies here whichever control type is chosen.
    if (in.FileNumber < 1 || in.FileNumber > MaxFileNumber(_cnc_fanuc))
        return TPathRefusal{TPathField::FileNumber, TPathFault::OutOfRange};
    return std::nullopt;
}

QStringList GenerateDCProgram(const TDCProgramInput& in)
{
    TDCGcodeGenerator g;
    g.SetRadius(in.Radius);
    g.SetFeedrate(in.Feedrate);
    g.SetAxis1Name(in.Axis1Name);
    g.SetAxis2Name(in.Axis2Name);
    g.SetFileName(QString::number(in.FileNumber));
    g.SetCNCType(TCNCType(in.CNCType));
    return g.Generate();
}

} // namespace zyl

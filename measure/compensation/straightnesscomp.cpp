/*
 * Turns the runs of a straightness measurement into the text of a controller table. The data
 * passes through in stages: the measured runs are picked out, reduced to one profile, laid on an
 * even grid if wanted, and given as Srednia to WriteStraightnessTable, which hands them to the
 * writer of the chosen format. The writers check their options before any line is built and work
 * on copies, so the caller's profile keeps its order and values. Nothing is kept between calls,
 * and a refusal is a CompensationError thrown in place of a result.
 */
#include "measure/compensation/straightnesscomp.h"

#include "measure/compensation/heidenhain.h"
#include "measure/compensation/siemens.h"
#include "measure/compensation/writertext.h"
#include "measure/straightness/straightstore.h"

#include "core/global.h"
#include "core/machinedata.h"
#include "core/units.h"
#include "core/utils.h"

#include <algorithm>
#include <cmath>

namespace zyl {

using comptext::Left;
using comptext::Right;

namespace {

bool Compare(double a, double b, TDoubleRelationship r) { return TUtils::CompareDoubleValues(a, b, r); }

// Shared by the Absolute and SIEMENS-CEC writers. The resolution becomes a rounding step in both
// and a divisor in the Absolute one, so zero must not get past here.
void RequireResolution(int resolution)
{
    if (resolution < 1 || resolution > kProstResolutionCount)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompRozdzielczosc"), QStringLiteral("The resolution lies outside 1 to 20.")));
}

QString FileNameOf(const TProstCompensationInput& in)
{
    return JoinFileNameParts({in.fileTabKomp, MachineFileNamePart(in.Dane_Maszyna)});
}

// Takes over the caller's list, which must not be used afterwards. The extension is given without
// its dot.
TCompensationText Finish(QStringList&& lines, QString fileName, const char* ext)
{
    TCompensationText t;
    t.lines = std::move(lines);
    t.FileName = std::move(fileName);
    t.FileExt = QLatin1String(ext);
    return t;
}

// "+" before a value that is not negative, four decimals, left-aligned.
comptext::TLine& HeidenhainValue(comptext::TLine& l, double x)
{
    // The plus sign is asked for only here, as a negative number brings its own minus: 0 becomes
    // "+0.0000" followed by blanks up to 15 characters.
    return l.fixed(x, 4, 15, true, Compare(x, 0.0, TDoubleRelationship::GreaterOrEqual));
}

} // namespace

// ---- The profile ---------------------------------------------------------

TPunkt PrepareAvg(const TCykl& runs)
{
    if (runs.Count() == 0)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompProstBrakPrzebiegow"), QStringLiteral("The measurement holds no straightness run.")));
    // A run stopped early still counts: the mean covers the points every
    // run has.
    int n = runs[0].Punkt.Count();
    // After this loop n is a valid bound for the points of every run: runs of 11, 11 and 7 points
    // give a mean of 7 points.
    for (int r = 1; r < runs.Count(); ++r)
        n = std::min(n, runs[r].Punkt.Count());
    // The minimum is also zero when just one of several runs is empty, so a single empty run
    // refuses the whole mean.
    if (n == 0)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompProstPustyPrzebieg"), QStringLiteral("A straightness run holds no point.")));
    const double count = runs.Count();
    TPunkt mean;
    mean.Reserve(n);
    for (int j = 0; j < n; ++j) {
        double xa = 0, xr = 0;
        for (int r = 0; r < runs.Count(); ++r) {
            xa += runs[r].Punkt[j].Xa;
            xr += runs[r].Punkt[j].Xr;
        }
        // Points are paired by their index and not by position, so the runs must list the targets
        // in the same order. The position comes from the first run unaveraged; Xa values of 0.002
        // and 0.004 give 0.003.
        mean.Add(TP{runs[0].Punkt[j].Dystans, xa / count, xr / count});
    }
    return mean;
}

TCykl MeasuredRuns(const TCykl& runs)
{
    TCykl out;
    // StraightnessMeasuredRuns yields indexes into runs, and only the points of each chosen run
    // are copied. If it chooses none, the result is empty and PrepareAvg later refuses it.
    for (int r : StraightnessMeasuredRuns(runs))
        out.Add().Punkt.Assign(runs[r].Punkt);
    return out;
}

TPunkt ResampleSource(const TCykl& runs)
{
    // A single run bypasses PrepareAvg and its checks, so an empty one comes back as an empty
    // profile instead of throwing. No run at all still reaches PrepareAvg, which throws.
    if (runs.Count() == 1) {
        TPunkt copy;
        copy.Assign(runs[0].Punkt);
        return copy;
    }
    return PrepareAvg(runs);
}

std::optional<TPunkt> PrepareSrednia(const TPunkt& source, const TProstResampleRange& range)
{
    return PrepareExtSrednia(source, range);
}

bool ProstProfileDescends(const TPunkt& profile)
{
    // Only the first two points decide. A profile of fewer points, or one whose first two
    // positions are equal, counts as not descending.
    return profile.Count() >= 2 && profile[1].Dystans < profile[0].Dystans;
}

std::optional<TProstResampleRange> InitialResampleRange(const TCykl& runs)
{
    if (runs.Count() == 0 || runs[0].Punkt.Count() < 2)
        return std::nullopt;
    const TPunkt& p = runs[0].Punkt;
    TProstResampleRange r;
    r.start = p[0].Dystans;
    r.end = p[p.Count() - 1].Dystans;
    r.pointCount = p.Count();
    // The step is a size without direction, which start and end carry: a run from 500 down to 0 in
    // 11 even points gives start 500, end 0 and step 50.
    r.step = std::fabs(p[1].Dystans - p[0].Dystans);
    r.byStep = false;
    return r;
}

// ---- The tables ----------------------------------------------------------

TCompensationText TabelaKompensacjiAbsolutna(const TProstCompensationInput& in,
                                            const TProstCompensationOptions& o)
{
    // One point is enough, as this table lists each position and states no step.
    comptext::RequirePoints(in.Srednia, 1);
    RequireResolution(o.resolution);
    TPunkt copy;
    copy.Assign(in.Srednia);
    // Reversing must come before the base point is set, because basePoint counts in the order
    // written: after a reversal, index 0 is the last point of the profile.
    if (o.reverse)
        ReverseOrder(copy);
    UstawPunktBazowy(copy, copy, o.basePoint);

    const TDane_Maszyna& d = in.Dane_Maszyna;
    const int n = copy.Count();
    const double res = o.resolution;
    const double s = o.negative ? -1.0 : 1.0;
    // The deviations are machine units of `res` micrometres.
    const QString unit = DystUnitText(_um);
    const QString devUnit = o.resolution == 1 ? unit : QString::number(o.resolution) + QLatin1Char(' ') + unit;

    QStringList l;
    l.reserve(n + 10);
    l << QStringLiteral("ZYL-3D Linear Error Plot - ") + d.Os + QStringLiteral("-Axis")
      << QStringLiteral("Filename: ") + MeasurementNameText(in.measurementName)
      << QStringLiteral("Acquisition date: ") + d.Data
      << QStringLiteral("Current date: ") + MachineDataDateTimeText(in.now)
      << QStringLiteral("Machine units - 1 micrometer")
      << QStringLiteral("Number of Target Positions: ") + QString::number(n) << QString()
      << Right(QStringLiteral("Pos. #"), 6)
             + Right(QStringLiteral("Pos.Value [") + DystUnitText(_mm) + QLatin1Char(']'), 20)
             + Right(QStringLiteral("H. [") + devUnit + QLatin1Char(']'), 12)
             + Right(QStringLiteral("V. [") + devUnit + QLatin1Char(']'), 12)
      << QString();

    // Turns millimetres into a count of machine units. The value is first rounded to a multiple of
    // res micrometres, then divided by that unit: at resolution 5, a deviation of 0.010 mm is
    // written as 2.
    auto units = [&](double v) { return RoundToStep(v, res / 1000.0, 3).value / res * 1000.0; };
    for (int k = 0; k < n; ++k) {
        const TP& p = copy[k];
        double h = s * p.Xr;   // horizontal
        double v = s * p.Xa;   // vertical
        // The position is added after the sign, so `negative` turns only the deviation. At
        // position 100 with Xr 0.01 and `negative` set, h is 99.99, written as 99990 at resolution
        // 1.
        if (o.absoluteValue) {
            h += p.Dystans;
            v += p.Dystans;
        }
        l << comptext::TLine().integer(k + 1, 6).fixed(p.Dystans, 4, 20).fixed(units(h), 0, 12).fixed(units(v), 0, 12).str();
    }
    return Finish(std::move(l), FileNameOf(in), "txt");
}

TCompensationText TabelaKompensacjiHeidenhainCross(const TProstCompensationInput& in,
                                                  const TProstCompensationOptions& o)
{
    comptext::RequirePoints(in.Srednia, 2);
    const THeidenhainCrossOptions& x = o.hhCross;
    // These numbers index the three-element column array below, so this check is what keeps the
    // writes inside it.
    for (int axis : {x.MainAxis, x.Aux1Axis, x.Aux2Axis})
        if (axis < 0 || axis > 2)
            throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompHeidenhainKolumna"), QStringLiteral("Unknown Heidenhain 3D column.")));
    TPunkt copy;
    copy.Assign(in.Srednia);
    const int n = copy.Count();
    int b = x.MainBasePoint;
    if (b < 0 || b >= n)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompPunktBazowy"), QStringLiteral("The base point lies outside the list of targets.")));
    // The rows must ascend, and the base point has to follow its target through the reversal. In a
    // profile 400, 300, 200, 100, 0 index 1 means 300; reversed, 300 sits at 5 - 1 - 1 = 3. An
    // index already checked against n stays in range.
    if (copy[1].Dystans < copy[0].Dystans) {
        ReverseOrder(copy);
        // The base-point list shows the profile's order.
        b = n - 1 - b;
    }
    UstawPunktBazowy(copy, copy, b);

    const double s1 = x.Aux1AxisNegative ? -1.0 : 1.0;
    const double s2 = x.Aux2AxisNegative ? -1.0 : 1.0;

    QStringList l;
    l.reserve(n + 3);
    l << QStringLiteral("BEGIN ") + QLatin1String(kHeidenhainFileName) + QStringLiteral(" MM");
    l << Left(QStringLiteral("NR"), 10) + Left(QStringLiteral("AXISPOS"), 15) + Left(QStringLiteral("BACKLASH"), 15)
             + Left(QStringLiteral("X"), 15) + Left(QStringLiteral("Y"), 15) + Left(QStringLiteral("Z"), 15);
    for (int k = 0; k < n; ++k) {
        // A later column choice overwrites an earlier one; a column no axis
        // chooses stays empty.
        std::optional<double> column[3];
        // With main axis 0 and auxiliary axes 1 and 2, X holds zeros, Y the horizontal and Z the
        // vertical deviation.
        column[x.MainAxis] = 0.0;
        column[x.Aux1Axis] = s1 * copy[k].Xr;   // horizontal
        column[x.Aux2Axis] = s2 * copy[k].Xa;   // vertical
        comptext::TLine row;
        row.integer(k, 10, true);
        HeidenhainValue(row, copy[k].Dystans);
        // The BACKLASH column is zero throughout: Xa and Xr hold two transverse deviations here,
        // not two directions of travel.
        HeidenhainValue(row, 0.0);
        // A column without a value is filled with blanks as wide as a number, so the columns after
        // it stay in place.
        for (const std::optional<double>& c : column) {
            if (c)
                HeidenhainValue(row, *c);
            else
                row.blanks(15);
        }
        l << row.str();
    }
    l << QStringLiteral("[END]");
    // The file name is fixed and the same as in the BEGIN line; fileTabKomp and the machine data
    // do not enter it.
    return Finish(std::move(l), QLatin1String(kHeidenhainFileName), "com");
}

TCompensationText TabelaKompensacjiSiemensCEC(const TProstCompensationInput& in,
                                             const TProstCompensationOptions& o)
{
    // With own tables Srednia is not read at all, and either line may be unmeasured, so no point
    // count is demanded.
    if (!in.ownCecTables)
        comptext::RequirePoints(in.Srednia, 2);
    RequireResolution(o.resolution);
    for (int axis : {o.cecAxis, o.cecAxisHorizontal, o.cecAxisVertical})
        if (axis < 0 || axis >= kProstCecAxisCount)
            throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompCECOs"), QStringLiteral("The CEC axis lies outside AX1 to AX40.")));
    // Unlike the axes, which are item indexes written one higher (0 is AX1), these are the table
    // numbers as they appear in the program.
    for (int table : {o.cecTableHorizontal, o.cecTableVertical})
        if (table < 0 || table >= kProstCecTableCount)
            throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompCECTabela"), QStringLiteral("The CEC table number lies outside 0 to 12.")));

    CheckCecTables(o.cecAxis, {{o.cecTableVertical, true, true, o.cecAxisVertical},
                               {o.cecTableHorizontal, true, false, o.cecAxisHorizontal}});

    auto axisText = [](int i) -> QString { return QStringLiteral("AX") + QString::number(i + 1); };
    const QString a = axisText(o.cecAxis);
    const QString t3 = QString::number(o.cecTableHorizontal);
    const QString t4 = QString::number(o.cecTableVertical);
    // The rounding step counts in the fourth decimal, the last one the entries are written with:
    // resolution 5 makes it 0.0005.
    const double step = o.resolution / 10000.0;

    QStringList l;
    l.reserve(2 * (in.ownCecTables ? std::max(in.cecTable1.Count(), in.cecTable2.Count()) : in.Srednia.Count()) + 40);
    // The compensation and both tables are switched off before their entries are overwritten; the
    // closing lines switch them on again once both blocks are complete.
    l << QStringLiteral("%_N_") + a + QStringLiteral("_CEC_INI") << QString() << QStringLiteral("METRIC") << QString()
      << QStringLiteral("CHANDATA(1)") << QString() << QStringLiteral("$MA_CEC_ENABLE[") + a + QStringLiteral("]=0")
      << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t3 + QStringLiteral("]=0")
      << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t4 + QStringLiteral("]=0") << QStringLiteral("NEWCONF")
      << QStringLiteral("STOPRE") << QString();

    // Writes one complete table. The member pointer selects Xa or Xr, so both tables share this
    // code. The values go out without a base point shift or sign change, as basePoint and
    // `negative` are not consulted.
    auto block = [&](const QString& t, const TPunkt& points, double TP::*value, const QString& out) {
        // The controller puts entry 0 at MIN: the points go from the smallest
        // position up whatever the direction measured.
        TPunkt copy;
        copy.Assign(points);
        const int n = copy.Count();
        if (n > 1 && copy[0].Dystans > copy[n - 1].Dystans)
            ReverseOrder(copy);
        const QString stepText = comptext::Fixed(n > 1 ? std::fabs(copy[1].Dystans - copy[0].Dystans) : 0.0, 4);
        // The step is read back from its text so that the check uses the number the controller
        // will see. Targets 33.33333 apart are written as 33.3333; the third then lies about
        // 0.00007 off, more than the 0.00005 allowed, and the table is refused.
        comptext::RequireWrittenStep(copy, stepText.toDouble(), 1e-4);
        const QString minText = comptext::Fixed(n > 0 ? copy[0].Dystans : 0.0, 4);
        const QString maxText = comptext::Fixed(n > 0 ? copy[n - 1].Dystans : 0.0, 4);
        const QByteArray tl = t.toLatin1();
        // Entry i belongs to the position MIN + i * STEP, hence the count from zero in ascending
        // order.
        for (int i = 0; i < n; ++i)
            l << comptext::TLine()
                     .text("$AN_CEC[")
                     .text(tl)
                     .text(",")
                     .integer(i)
                     .text("]=")
                     .fixed(RoundToStep(copy[i].*value, step, 4).value, 4)
                     .str();
        l << QStringLiteral("$AN_CEC_INPUT_AXIS[") + t + QStringLiteral("]=(") + a + QLatin1Char(')')
          << QStringLiteral("$AN_CEC_OUTPUT_AXIS[") + t + QStringLiteral("]=(") + out + QLatin1Char(')')
          << QStringLiteral("$AN_CEC_STEP[") + t + QStringLiteral("]=") + stepText
          << QStringLiteral("$AN_CEC_MIN[") + t + QStringLiteral("]=") + minText
          << QStringLiteral("$AN_CEC_MAX[") + t + QStringLiteral("]=") + maxText
          << QStringLiteral("$AN_CEC_DIRECTION[") + t + QStringLiteral("]=0")
          << QStringLiteral("$AN_CEC_MULT_BY_TABLE[") + t + QStringLiteral("]=0")
          << QStringLiteral("$AN_CEC_IS_MODULO[") + t + QStringLiteral("]=0") << QStringLiteral("STOPRE") << QString();
    };
    block(t4, in.ownCecTables ? in.cecTable1 : in.Srednia, &TP::Xa, axisText(o.cecAxisVertical));
    block(t3, in.ownCecTables ? in.cecTable2 : in.Srednia, &TP::Xr, axisText(o.cecAxisHorizontal));

    l << QStringLiteral("$MA_CEC_ENABLE[") + a + QStringLiteral("]=1")
      << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t3 + QStringLiteral("]=1")
      << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t4 + QStringLiteral("]=1") << QStringLiteral("STOPRE")
      << QStringLiteral("NEWCONF") << QString() << QStringLiteral("M17");
    return Finish(std::move(l), FileNameOf(in), "arc");
}

TCompensationText WriteStraightnessTable(const TProstCompensationInput& in,
                                         const TProstCompensationOptions& o)
{
    switch (o.format) {
    case TProstFormat_Danych::_absolute: return TabelaKompensacjiAbsolutna(in, o);
    case TProstFormat_Danych::_heidenhain_3D: return TabelaKompensacjiHeidenhainCross(in, o);
    case TProstFormat_Danych::_siemens_cec: return TabelaKompensacjiSiemensCEC(in, o);
    }
    // Reached only when the format holds a number outside the enumeration, for example one cast
    // from a list index.
    throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompProstFormat"), QStringLiteral("Unknown straightness table format.")));
}

} // namespace zyl

/*
 * Turns a measured mean curve into the lines of a Siemens compensation program, in three forms:
 * encoder tables (810, 828, 840d), tables acting between axes (CEC), and the 840c table of two-bit
 * steps. Each builder checks its input, works on a private copy of the curve put into written
 * order, appends lines to a local list and hands that list to Finish. Input that cannot be written
 * throws CompensationError before any text is returned, except an oversized 840c step, which comes
 * back as a one-line text. The 840c error diffusion is one walk shared by the table writer and by
 * the search for its best quantum, so both judge the same steps. Nothing is kept between calls.
 */
#include "measure/compensation/siemens.h"

#include "measure/compensation/writertext.h"

#include "core/language.h"
#include "core/textformat.h"
#include "core/utils.h"

#include <cmath>

namespace zyl {

using comptext::Int;
using comptext::TruncWhole;

namespace {

QString F4(double v) { return comptext::Fixed(v, 4); }

// The index counts from zero and the name from one: index 0 gives AX1.
QString AxisText(int index) { return QStringLiteral("AX") + QString::number(index + 1); }

// A table number of the CEC lists: item 0 is the empty entry (no table),
// then "0" .. "12".
QString TableText(int index) { return index <= 0 ? QString() : QString::number(index - 1); }

// The copy as written: reversed when asked, shifted to the base point.
TPunkt WrittenCopy(const TPunkt& curve, const TCompensationOptions& o, int basePoint)
{
    // The caller's curve stays as it was. The reversal must come before the shift, because
    // basePoint is applied to the order that will be written, and swapping the two would pick the
    // point from the other end.
    TPunkt copy;
    copy.Assign(curve);
    if (o.reverse)
        ReverseOrder(copy);
    UstawPunktBazowy(copy, copy, basePoint);
    return copy;
}

struct TRange {
    double min = 0, max = 0, step = 0;
};

// MIN, MAX and STEP of the copy as written, in mm or degrees. The
// controller puts entry 0 at MIN, so the points must be written in
// ascending order; sorting the two ends alone would mirror the table.
TRange RangeOf(const TPunkt& copy, double k)
{
    // Reads entries 0 and 1, so callers must have required two points first.
    const double p0 = copy[0].Dystans;
    const double pn = copy[copy.Count() - 1].Dystans;
    // Written as a negation so that a NaN position is refused too.
    if (!(p0 <= pn))
        throw CompensationError(
            WyswietlString(QStringLiteral("ErrTabKompSiemensKolejnosc"),
                           QStringLiteral("The Siemens table must be written from the smallest position up: tick or "
                                          "clear the reverse order so that the points ascend.")));
    // The step comes from the first two points alone. The check then gets the step as the text
    // will hold it, rounded to four decimals and scaled back to the curve's unit. On a rotary axis
    // a spacing of 1000 arcseconds is 0.27778 degrees, is written 0.2778, and stands for 1000.08
    // arcseconds.
    const double step = std::fabs(copy[1].Dystans - p0) / k;
    comptext::RequireWrittenStep(copy, F4(step).toDouble() * k, 1e-4 * k);
    return {p0 / k, pn / k, step};
}

// A value rounded to MU tenths of a micrometre (of an arcsecond on a rotary
// axis), written in mm or degrees.
QString Value(double v, double mu, double k)
{
    // The rounding happens in the curve's own unit, before the division by k. With mu = 10 and k =
    // 1 the step is 0.001, so 0.0124 is written as 0.0120.
    return F4(RoundToStep(v, mu / 10000.0, 4).value / k);
}

// The average of the two directions, for tables that hold a single value per position.
double Mean(const TP& p) { return (p.Xr + p.Xa) / 2.0; }

TCompensationText Finish(QStringList&& l, const TCompensationInput& in, const char* ext)
{
    TCompensationText t;
    t.lines = std::move(l);
    t.FileName = UsualFileName(in);
    t.FileExt = QLatin1String(ext);
    return t;
}

// ---- 840c ---------------------------------------------------------------

struct T840c {
    double ms;    // the MS unit in the curve's unit
    double q;     // the quantum
};

// The factor c is passed separately from the options, so that the search can try values other than
// the one the panel holds. An MS of 10 gives ms = 0.01, and with c = 5 a quantum of 0.05. The
// negated range test refuses a NaN as well.
T840c Params840c(const TSiemens840cOptions& p, double c)
{
    if (!(p.MS >= 1.0 && p.MS <= 100.0))
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompMS"), QStringLiteral("The MS unit lies outside 1 to 100 \u00B5m.")));
    const double ms = p.MS / 1000.0;
    return {ms, c * ms};
}

// Runs the error diffusion over the copy as written: each point's increment
// of the mean plus the carried error makes a step of one quantum when it
// reaches the quantum, and the rest is carried on. `onPoint` gets the bit
// pair and the carry after the point.
template <class F>
void Walk840c(const TPunkt& copy, double s, double q, F&& onPoint)
{
    // With s = 1 and q = 0.01, means of 0.004, 0.012 and 0.013 give "00" with carry 0.004, then
    // 0.004 + 0.008 = 0.012 gives "10" with carry 0.002, then "00" with carry 0.003.
    double carry = 0.0;
    double previous = 0.0;
    for (int i = 0; i < copy.Count(); ++i) {
        const double mean = Mean(copy[i]);
        // The first point has no predecessor, so its whole mean counts as its increment.
        const double w = i == 0 ? mean : mean - previous;
        previous = mean;
        const double x = carry + s * w;
        // The rounded value only decides whether a step is due: 0.0099996 counts as 0.010 and
        // reaches a quantum of 0.01. The carry is formed from the unrounded x, so this rounding
        // does not add up along the curve.
        const double v = RoundToStep(x, 0.001, 3).value;
        const char* bits;
        if (!TUtils::CompareDoubleValues(std::fabs(v), q, TDoubleRelationship::GreaterOrEqual)) {
            bits = "00";
            carry = x;
        } else if (v < 0) {
            bits = "11";
            // A point can take one quantum at most. What is left of a larger increment waits in
            // the carry: 0.025 with q = 0.01 leaves 0.015, which the next point starts from. The
            // same holds with the sign turned.
            carry = x + q;
        } else {
            bits = "10";
            carry = x - q;
        }
        onPoint(i, bits, carry);
    }
}

} // namespace

// Sends 840c to its own builder and writes the other three types here. They share the table itself
// and differ in the header, the use of the axis alias and the closing lines.
TCompensationText TabelaKompensacjiSiemens(const TCompensationInput& in, const TCompensationOptions& o)
{
    const QString type = o.siemensType;
    if (type == QLatin1String("840c"))
        return TabelaKompensacjiSiemens840c(in, o);
    const bool t810 = type == QLatin1String("810");
    const bool t828 = type == QLatin1String("828");
    const bool t840d = type == QLatin1String("840d");
    if (!t810 && !t828 && !t840d)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompSiemensTyp"), QStringLiteral("Unknown Siemens controller type.")));
    comptext::RequirePoints(in.Srednia, 2);

    const double s = o.negative ? -1.0 : 1.0;
    // Rotary curves are in arcseconds. Dividing by 3600 gives the degrees the table is written in,
    // and linear values stay in millimetres.
    const double k = in.rotary ? 3600.0 : 1.0;
    const double mu = o.machineUnit;
    const double backlash = MeanBacklash(in, in.Srednia);
    const QString sigma = QString::number(o.system);
    const QString a = o.axisText.isEmpty() ? AxisText(o.axis) : o.axisText;
    // The alias replaces the axis name inside the bracketed addresses, but the %_N_ header line
    // keeps the axis text. The 828 type ignores the alias.
    const QString name = !o.axisAlias.isEmpty() && !t828 ? o.axisAlias : a;
    const QString at = QLatin1Char('[') + sigma + QLatin1Char(',') + name + QStringLiteral("]=");

    QStringList l;
    l.reserve(in.Srednia.Count() + 16);
    if (t828) {
        l << QStringLiteral("N32700 $MA_ENC_COMP_ENABLE[") + sigma + QLatin1Char(',') + a + QStringLiteral("]=0")
          << QStringLiteral("N32450 $MA_BACKLASH[") + sigma + QLatin1Char(',') + a + QStringLiteral("]=")
                 + F4(backlash / k);
    } else {
        // Compensation is switched off ahead of the data and on again only after the last value,
        // so the table is not filled while it is in force.
        l << QStringLiteral("%_N_") + a + QStringLiteral("_EEC_INI") << QString() << QStringLiteral("METRIC")
          << QString() << QStringLiteral("CHANDATA(1)")
          << QStringLiteral("N32700 $MA_ENC_COMP_ENABLE") + at + QLatin1Char('0')
          << QStringLiteral("N32450 $MA_BACKLASH") + at + F4(backlash / k);
        if (t840d)
            l << QStringLiteral("NEWCONF");
    }

    const TPunkt copy = WrittenCopy(in.Srednia, o, o.basePoint);
    // The order and spacing checks run here. A throw discards the header lines already collected,
    // since the list is local.
    const TRange range = RangeOf(copy, k);
    const QString sigmaComma = QLatin1Char('[') + sigma + QLatin1Char(',');
    l << QStringLiteral("$AA_ENC_COMP_MIN") + at + F4(range.min)
      << QStringLiteral("$AA_ENC_COMP_MAX") + at + F4(range.max)
      << QStringLiteral("$AA_ENC_COMP_STEP") + at + F4(range.step);
    // Entry i belongs to the position MIN + i * STEP, so no point may be skipped. With the
    // negative option, Xa = 0.004 and Xr = 0.008 have the mean 0.006 and are written as -0.0060
    // for mu = 10 on a linear axis. The difference between the directions goes into the backlash
    // line instead.
    for (int i = 0; i < copy.Count(); ++i)
        l << QStringLiteral("$AA_ENC_COMP") + sigmaComma + Int(i) + QLatin1Char(',') + name
                 + QStringLiteral("]=") + Value(s * Mean(copy[i]), mu, k);
    l << QStringLiteral("N32700 $MA_ENC_COMP_ENABLE") + at + QLatin1Char('1');
    if (t810)
        l << QStringLiteral("M17");
    else if (t828)
        l << QStringLiteral("M00;Data Loaded") << QStringLiteral("M30");
    else
        l << QStringLiteral("NEWCONF") << QStringLiteral("M17");
    return Finish(std::move(l), in, "arc");
}

// Compares each pair of tables once, then looks at the output axes. The first fault found is the
// one thrown, so a shared number is reported ahead of a wrong axis.
void CheckCecTables(int inputAxis, const std::vector<TCecTable>& tables)
{
    for (std::size_t i = 0; i < tables.size(); ++i) {
        for (std::size_t j = i + 1; j < tables.size(); ++j) {
            if (tables[i].number == tables[j].number)
                throw CompensationError(
                    FormatTextV(WyswietlString(QStringLiteral("ErrCECTenSamNumer"),
                                               QStringLiteral("Two tables of the program have the number %s: the "
                                                              "controller would keep only the second. Give each "
                                                              "table its own number.")),
                                QString::number(tables[i].number))
                        .toStdString());
        }
    }
    for (const TCecTable& t : tables) {
        // Only straightness tables are held to this rule. The position tables correct the very
        // axis they are measured along.
        if (!t.straightness || t.outputAxis != inputAxis)
            continue;
        const QString which = t.vertical ? WyswietlString(QStringLiteral("InfoCECPionowa"), QStringLiteral("vertical"))
                                         : WyswietlString(QStringLiteral("InfoCECPozioma"), QStringLiteral("horizontal"));
        throw CompensationError(
            FormatTextV(WyswietlString(QStringLiteral("ErrCECOsWyjsciowa"),
                                       QStringLiteral("The output axis of the %s table (table %s) is its input "
                                                      "axis %s: a straightness table corrects another axis than "
                                                      "the one it is measured along. Choose another output axis.")),
                        which, QString::number(t.number), AxisText(inputAxis))
                .toStdString());
    }
}

// Writes up to four tables: the position tables 1 and 2, then vertical and horizontal
// straightness. Table 2 takes part only in bidirectional mode, where table 1 holds the forward
// values and table 2 the reverse ones.
TCompensationText TabelaKompensacjiSiemensCEC(const TCompensationInput& in, const TCompensationOptions& o)
{
    comptext::RequirePoints(in.Srednia, 2);
    const TSiemensCECOptions& c = o.cec;
    const double k = in.rotary ? 3600.0 : 1.0;
    const double mu = o.machineUnit;
    const double backlash = MeanBacklash(in, in.Srednia);
    const bool bidirectional = !c.Unidirectional;
    const QString x = AxisText(c.Axis);
    const QString t1 = TableText(c.Table1);
    const QString t2 = TableText(c.Table2);
    const QString t3 = TableText(c.TableHorizontal);
    const QString t4 = TableText(c.TableVertical);
    {
        // Gathers just the tables that will be written, so a number left in the unused second list
        // cannot cause a clash. The list item less one is the number as printed: item 3 is table
        // 2, matching TableText.
        std::vector<TCecTable> tables;
        if (!t1.isEmpty())
            tables.push_back({c.Table1 - 1, false, false, c.Axis});
        if (bidirectional && !t2.isEmpty())
            tables.push_back({c.Table2 - 1, false, false, c.Axis});
        if (!t4.isEmpty())
            tables.push_back({c.TableVertical - 1, true, true, c.AxisVertical});
        if (!t3.isEmpty())
            tables.push_back({c.TableHorizontal - 1, true, false, c.AxisHorizontal});
        CheckCecTables(c.Axis, tables);
    }

    QStringList l;
    l.reserve(4 * (in.Srednia.Count() + 10) + 30);
    l << QStringLiteral("%_N_") + x + QStringLiteral("_CEC_INI") << QString() << QStringLiteral("METRIC")
      << QString() << QStringLiteral("CHANDATA(1)") << QString()
      << QStringLiteral("$MA_CEC_ENABLE[") + x + QStringLiteral("]=0")
      << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t1 + QStringLiteral("]=0");
    if (bidirectional)
        l << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t2 + QStringLiteral("]=0");
    l << QStringLiteral("N32450 $MA_BACKLASH[0,") + x + QStringLiteral("]=") + F4(backlash / k)
      << QStringLiteral("NEWCONF") << QStringLiteral("STOPRE") << QString();

    // With no table chosen the curve is neither copied nor checked for order, and the program
    // holds only the switching and backlash lines.
    const bool anyTable = !t1.isEmpty() || (bidirectional && !t2.isEmpty()) || !t3.isEmpty()
                          || !t4.isEmpty();
    if (anyTable) {
        const TPunkt main = WrittenCopy(in.Srednia, o, o.basePoint);
        const TRange range = RangeOf(main, k);
        // Table 1 holds the forward run's values and applies in the
        // direction that run travelled: the measured order of the curve.
        const bool forwardDescends = in.Srednia[1].Dystans < in.Srednia[0].Dystans;
        // The direction is read from the measured curve, not from the written copy, which may be
        // reversed. A run measured at 300, 200, 100 is written as 100, 200, 300, yet table 1 still
        // gets -1 and table 2 gets 1. A unidirectional table gets 0.
        const QString d1 = !bidirectional ? QStringLiteral("0")
                           : forwardDescends ? QStringLiteral("-1")
                                             : QStringLiteral("1");
        const QString d2 = d1 == QLatin1String("1") ? QStringLiteral("-1") : QStringLiteral("1");

        // Appends one complete table: the values picked by `value`, then the settings that place
        // them. It takes MIN, MAX and STEP from the main curve's range, so a copy passed in must
        // have its points on the same targets in the same order.
        auto block = [&](const QString& t, const TPunkt& copy, auto value, const QString& out,
                         const QString& d) {
            const QByteArray tl = t.toLatin1();
            for (int i = 0; i < copy.Count(); ++i)
                l << comptext::TLine()
                         .text("$AN_CEC[")
                         .text(tl)
                         .text(",")
                         .integer(i)
                         .text("]=")
                         .fixed(RoundToStep(value(copy[i]), mu / 10000.0, 4).value / k, 4)
                         .str();
            l << QStringLiteral("$AN_CEC_INPUT_AXIS[") + t + QStringLiteral("]=(") + x + QLatin1Char(')')
              << QStringLiteral("$AN_CEC_OUTPUT_AXIS[") + t + QStringLiteral("]=(") + out + QLatin1Char(')')
              << QStringLiteral("$AN_CEC_STEP[") + t + QStringLiteral("]=") + F4(range.step)
              << QStringLiteral("$AN_CEC_MIN[") + t + QStringLiteral("]=") + F4(range.min)
              << QStringLiteral("$AN_CEC_MAX[") + t + QStringLiteral("]=") + F4(range.max)
              << QStringLiteral("$AN_CEC_DIRECTION[") + t + QStringLiteral("]=") + d
              << QStringLiteral("$AN_CEC_MULT_BY_TABLE[") + t + QStringLiteral("]=0")
              << QStringLiteral("$AN_CEC_IS_MODULO[") + t + QStringLiteral("]=0") << QStringLiteral("STOPRE")
              << QString();
        };
        // In unidirectional mode one table serves both directions and therefore holds their mean.
        // The straightness blocks use this same choice.
        auto forward = [bidirectional](const TP& p) { return bidirectional ? p.Xa : Mean(p); };
        auto reverse = [](const TP& p) { return p.Xr; };
        // The straightness curves lie on the main curve's targets: MIN, MAX
        // and STEP are the main curve's.
        auto transverse = [&](const TPunkt& curve, const QString& what) {
            if (curve.Count() != in.Srednia.Count())
                throw CompensationError(
                    FormatTextV(WyswietlString(QStringLiteral("ErrTabKompCECProstoliniowosc"),
                                               QStringLiteral("The %s straightness curve does not hold a value at "
                                                              "every target of the main curve.")),
                                what));
            // Reversed and shifted with the same options as the main curve, so entry i stays
            // paired with entry i there.
            return WrittenCopy(curve, o, o.basePoint);
        };

        if (!t1.isEmpty())
            block(t1, main, forward, x, d1);
        if (bidirectional && !t2.isEmpty())
            block(t2, main, reverse, x, d2);
        if (!t4.isEmpty())
            block(t4, transverse(in.SredniaYy, WyswietlString(QStringLiteral("InfoCECPionowa"), QStringLiteral("vertical"))), forward, AxisText(c.AxisVertical),
                  QStringLiteral("0"));
        if (!t3.isEmpty())
            block(t3, transverse(in.SredniaXx, WyswietlString(QStringLiteral("InfoCECPozioma"), QStringLiteral("horizontal"))), forward, AxisText(c.AxisHorizontal),
                  QStringLiteral("0"));
    }

    l << QStringLiteral("$MA_CEC_ENABLE[") + x + QStringLiteral("]=1")
      << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t1 + QStringLiteral("]=1");
    if (bidirectional)
        l << QStringLiteral("$SN_CEC_TABLE_ENABLE[") + t2 + QStringLiteral("]=1");
    l << QStringLiteral("STOPRE") << QStringLiteral("NEWCONF") << QString() << QStringLiteral("M17");
    return Finish(std::move(l), in, "arc");
}

// Writes the settings in whole MS units, followed by one bit pair per point, four points to a
// line.
TCompensationText TabelaKompensacjiSiemens840c(const TCompensationInput& in, const TCompensationOptions& o)
{
    comptext::RequirePoints(in.Srednia, 2);
    const TSiemens840cOptions& p = o.s840c;
    const QString a = Int(TruncWhole(p.Axis));
    const double c = p.CompensationValue;
    const T840c par = Params840c(p, c);
    const std::int64_t r = TruncWhole(p.ReferenceOffset);
    const double backlash = MeanBacklash(in, in.Srednia);

    // The spacing is rounded to three decimals before it is cut to a whole number. A spacing of 10
    // with ms = 0.01 should count 1000 units, and a floating-point result just below that would
    // otherwise be cut to 999.
    const double distance = std::fabs(in.Srednia[1].Dystans - in.Srednia[0].Dystans) / par.ms;
    const std::int64_t step = TruncWhole(RoundToStep(distance, 0.001, 3).value);
    // This case does not throw. The caller receives a text whose only line is the message, so a
    // returned text is not always a table.
    if (step > 32000)
        return Finish(QStringList{QString::fromLatin1(kSiemens840cStepTooHigh)}, in, "txt");
    // N324 counts whole MS units.
    comptext::RequireWrittenStep(in.Srednia, double(step) * par.ms, par.ms);

    QStringList l;
    l.reserve(in.Srednia.Count() / 4 + 8);
    // The backlash is cut, not rounded, to whole units: 0.037 with ms = 0.01 is 3.7 units and is
    // written as 3.
    l << QStringLiteral("N220") + a + QLatin1Char('=') + Int(TruncWhole(backlash / par.ms))
      << QStringLiteral("N316") + a + QLatin1Char('=') + Int(r)
      << QStringLiteral("N320") + a + QLatin1Char('=') + Int(r)
      << QStringLiteral("N324") + a + QLatin1Char('=') + Int(step)
      << QStringLiteral("N328") + a + QLatin1Char('=') + Int(TruncWhole(c)) << QString();

    // The shift uses the first point of the written order, whatever o.basePoint holds.
    // CalcOverallErrorSiemens840c must do the same, or the search would rate a different table.
    const TPunkt copy = WrittenCopy(in.Srednia, o, 0);
    const double s = o.negative ? -1.0 : 1.0;
    // The data lines are numbered upwards from the reference offset plus 6000: an offset of 100
    // starts at N6100.
    std::int64_t number = r + 6000;
    QString bits;
    Walk840c(copy, s, par.q, [&](int i, const char* pair, double) {
        // Each pair goes in front, so the first point of a line stands at its right end. The pairs
        // 00, 10, 00, 11 become 11001000.
        bits.prepend(QLatin1String(pair));
        if ((i + 1) % 4 == 0) {
            l << QLatin1Char('N') + Int(number++) + QLatin1Char('=') + bits;
            bits.clear();
        }
    });
    // A last line of fewer than four points is filled with zeros on the left, where the later
    // points would stand; a zero pair means no step. A single pair 10 becomes 00000010.
    if (!bits.isEmpty())
        l << QLatin1Char('N') + Int(number) + QLatin1Char('=') + bits.rightJustified(8, QLatin1Char('0'));
    return Finish(std::move(l), in, "txt");
}

// Adds up the carry left after each point, in the walk the table itself would take with the
// quantum factor c. The sum is signed, so errors to either side cancel. The factor stored in the
// options is not used.
double CalcOverallErrorSiemens840c(const TCompensationInput& in, const TCompensationOptions& o,
                                   double c)
{
    comptext::RequirePoints(in.Srednia, 1);
    const T840c par = Params840c(o.s840c, c);
    const TPunkt copy = WrittenCopy(in.Srednia, o, 0);
    double e = 0.0;
    Walk840c(copy, o.negative ? -1.0 : 1.0, par.q, [&](int, const char*, double carry) { e += carry; });
    return e;
}

// Tries each whole factor from 1 to 100, copying and walking the curve anew each time. An empty
// curve or an MS out of range throws on the first try.
int Siemens840cBestCompensationValue(const TCompensationInput& in, const TCompensationOptions& o)
{
    double best = 2147483647.0;
    int chosen = 1;
    for (int c = 1; c <= 100; ++c) {
        const double e = std::fabs(1000.0 * CalcOverallErrorSiemens840c(in, o, c));
        // An equal error does not replace the earlier choice, so the smallest factor wins a tie:
        // if 3 and 7 both leave the lowest error, 3 is returned.
        if (!(e >= best)) {
            best = e;
            chosen = c;
        }
    }
    return chosen;
}

} // namespace zyl

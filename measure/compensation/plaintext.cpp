#include "measure/compensation/plaintext.h"

#include "core/units.h"
#include "measure/compensation/writertext.h"

#include <QtCore/QLocale>

#include <cmath>

namespace zyl {

namespace {

enum class TKind { Absolute, Incremental, SimpleAbsolute, SimpleIncremental };

bool isSimple(TKind k) { return k == TKind::SimpleAbsolute || k == TKind::SimpleIncremental; }
bool isIncremental(TKind k) { return k == TKind::Incremental || k == TKind::SimpleIncremental; }

QString title(TKind k)
{
    switch (k) {
    case TKind::Absolute: return QStringLiteral("ZYL-3D Linear Error Plot - ");
    case TKind::Incremental: return QStringLiteral("ZYL-3D Incremental Error Plot - ");
    case TKind::SimpleAbsolute: return QStringLiteral("ZYL-3D Linear Error - ");
    case TKind::SimpleIncremental: break;
    }
    return QStringLiteral("ZYL-3D Incremental Error - ");
}

// Decimals of the written values (the backlash line included): whole machine
// units in micrometres, except the simple absolute table's tenths.
int valueDecimals(TKind k, TDystans_Unit u)
{
    if (u == _um)
        return k == TKind::SimpleAbsolute ? 1 : 0;
    return 4;
}

// Decimals of the backlash line: whole micrometres; in the coarser units
// (mm, inch, mils, degrees) whole numbers would read 0 for any backlash a
// machine has, so those keep the decimals of their value columns.
int backlashDecimals(TDystans_Unit u)
{
    return u == _um ? 0 : 4;
}

// The position column of the full tables: millimetres beside micrometre
// values, inches beside mils.
double fullPosition(double p, TDystans_Unit u)
{
    switch (u) {
    case _mm:
    case _um: return p;
    case _inch:
    case _mils: return Dyst_mm_inch(p);
    default: return ToErrorUnit(p, u);
    }
}

QString fullPositionUnit(TDystans_Unit u, bool rotary)
{
    switch (u) {
    case _mm:
    case _um: return QStringLiteral("mm");
    case _inch:
    case _mils: return QStringLiteral("inch");
    default: return ErrorUnitText(u, rotary);
    }
}

QString right(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

// "#0.#": at most one decimal.
QString machineUnitText(double mu)
{
    QString t = FixedText(mu, 1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return t;
}

QString dateTimeText(const QDateTime& now)
{
    const QLocale locale;
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(now.time(), QLocale::LongFormat);
}

void reverseAndShift(TPunkt& copy, const TCompensationOptions& o)
{
    if (o.reverse)
        ReverseOrder(copy);
    if (!copy.isEmpty())
        UstawPunktBazowy(copy, copy, o.basePoint);
}

TCompensationText write(const TCompensationInput& in, const TCompensationOptions& o, TKind k)
{
    const bool simple = isSimple(k);
    const bool incremental = isIncremental(k);
    const double mu = o.machineUnit;
    const double s = o.negative ? -1.0 : 1.0;
    const TDystans_Unit u = o.errorUnit;
    const int decimals = valueDecimals(k, u);
    const QString U = ErrorUnitText(u, in.rotary);
    const TDane_Maszyna& d = in.Dane_Maszyna;

    TPunkt copy;
    copy.Assign(in.curve(o.curve));
    if (simple && copy.Count() < 2)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompProstaDwaPunkty"),
                                               QStringLiteral("A simple table needs at least two target positions: "
                                                              "its interval is the spacing of the first two.")));

    // Before reversal and base point: the shift would move the backlash. The
    // full tables write it as a deviation in machine units, signed like one.
    double B = MeanBacklash(in, copy);
    if (!simple)
        B = RoundToStep(s * B, mu / 1000.0, 6).value / mu;

    TCompensationText t;
    QStringList& lines = t.lines;
    if (simple)
        reverseAndShift(copy, o);
    const int n = copy.Count();

    lines << title(k) + d.Os + QStringLiteral("-Axis");
    lines << QStringLiteral("Filename: ") + MeasurementNameText(in.measurementName);
    lines << QStringLiteral("Acquisition date: ") + d.Data;
    lines << QStringLiteral("Current date: ") + dateTimeText(in.now);
    QString header = right(QStringLiteral("Pos. #"), 6);
    if (simple) {
        const TDystans_Unit P = in.positionUnit;
        const QString p = QLatin1Char(' ') + DystUnitText(P);
        auto position = [P](double v) { return FixedText(DystToDystUnit(P, v), 4); };
        lines << QStringLiteral("Axis: ") + d.Os;
        lines << QStringLiteral("Operator: ") + d.Operator;
        lines << QStringLiteral("Reference position: ") + o.basePointText;
        lines << QStringLiteral("Start position: ") + position(copy[0].Dystans) + p;
        lines << QStringLiteral("End position: ") + position(copy[n - 1].Dystans) + p;
        lines << QStringLiteral("Interval: ") + position(std::fabs(copy[1].Dystans - copy[0].Dystans)) + p;
        lines << QStringLiteral("Number of Target Positions: ") + QString::number(n);
        lines << QStringLiteral("Mean Backlash: ") + FixedText(ToErrorUnit(B, u), backlashDecimals(u)) + QLatin1Char(' ') + U;
        header += right(QStringLiteral("Pos.Value [") + U + QLatin1Char(']'), 20)
                  + right(QStringLiteral("Average compensating value [") + U + QLatin1Char(']'), 12);
    } else {
        lines << QStringLiteral("Machine unit [MU] - ") + machineUnitText(mu) + QLatin1Char(' ') + U;
        lines << QStringLiteral("Number of Target Positions: ") + QString::number(n);
        lines << QStringLiteral("Mean Backlash: ") + FixedText(ToErrorUnit(B, u), backlashDecimals(u))
                     + QStringLiteral(" Machine Units");
        header += right(QStringLiteral("Pos.Value [") + fullPositionUnit(u, in.rotary) + QLatin1Char(']'), 20)
                  + right(QStringLiteral("Fwd. [MU]"), 12) + right(QStringLiteral("Rev. [MU]"), 12)
                  + right(QStringLiteral("Mean [MU]"), 12);
    }
    lines << QString() << header << QString();
    if (!simple)
        reverseAndShift(copy, o);

    TCarriedRounding carryFwd(mu / 1000.0, 3), carryRev(mu / 1000.0, 3), carryMean(mu / 1000.0, 3);
    auto quantise = [&](double x, TCarriedRounding& carry) {
        switch (k) {
        case TKind::Absolute: return RoundToStep(x, mu / 1000.0, 6).value;
        case TKind::SimpleAbsolute: return RoundToStep(x, mu / 10000.0, 4).value;
        case TKind::Incremental:
        case TKind::SimpleIncremental: break;
        }
        return carry.next(x);
    };
    auto value = [&](double rounded) { return right(FixedText(ToErrorUnit(rounded / mu, u), decimals), 12); };

    for (int i = 0; i < n; ++i) {
        const TP& p = copy[i];
        double fwd = p.Xa;
        double rev = p.Xr;
        double mean = (p.Xa + p.Xr) / 2.0;
        if (incremental && i > 0) {
            const TP& q = copy[i - 1];
            fwd = p.Xa - q.Xa;
            rev = p.Xr - q.Xr;
            mean = (p.Xa + p.Xr) / 2.0 - (q.Xa + q.Xr) / 2.0;
        }
        fwd *= s;
        rev *= s;
        mean *= s;
        if (o.absoluteValue) {
            fwd += p.Dystans;
            rev += p.Dystans;
            mean += p.Dystans;
        }
        QString line = right(QString::number(i + 1), 6);
        if (simple) {
            line += right(FixedText(ToErrorUnit(p.Dystans, u), 4), 20) + value(quantise(mean, carryMean));
        } else {
            line += right(FixedText(fullPosition(p.Dystans, u), 4), 20) + value(quantise(fwd, carryFwd))
                    + value(quantise(rev, carryRev)) + value(quantise(mean, carryMean));
        }
        lines << line;
    }

    t.FileName = UsualFileName(in);
    t.FileExt = QStringLiteral("txt");
    return t;
}

} // namespace

TCompensationText TabelaKompensacjiLinear(const TCompensationInput& in, const TCompensationOptions& o)
{
    return write(in, o, TKind::Absolute);
}

TCompensationText TabelaKompensacjiIncremental(const TCompensationInput& in, const TCompensationOptions& o)
{
    return write(in, o, TKind::Incremental);
}

TCompensationText TabelaKompensacjiSimpleLinear(const TCompensationInput& in, const TCompensationOptions& o)
{
    return write(in, o, TKind::SimpleAbsolute);
}

TCompensationText TabelaKompensacjiSimpleIncremental(const TCompensationInput& in,
                                                     const TCompensationOptions& o)
{
    return write(in, o, TKind::SimpleIncremental);
}

} // namespace zyl

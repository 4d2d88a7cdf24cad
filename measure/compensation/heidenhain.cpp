#include "measure/compensation/heidenhain.h"

#include "measure/compensation/writertext.h"

#include "core/utils.h"

#include <initializer_list>
#include <optional>

namespace zyl {

using comptext::Left;

namespace {

bool NotNegative(double x) { return TUtils::CompareDoubleValues(x, 0.0, TDoubleRelationship::GreaterOrEqual); }

// ConvertValueToString(x) left-aligned in `width`.
comptext::TLine& Value(comptext::TLine& l, double x, int width)
{
    return l.fixed(x, 4, width, true, NotNegative(x));
}

} // namespace

QString ConvertValueToString(double x)
{
    comptext::TLine l;
    return Value(l, x, 0).str();
}

void HeidenhainNameFile(QStringList& lines, const QString& fileName)
{
    if (!lines.isEmpty())
        lines[0].replace(QLatin1String(kHeidenhainFileName), fileName);
}

namespace {

double Mean(const TP& p) { return (p.Xa + p.Xr) / 2.0; }

// The working copies in ascending order of the main curve's positions,
// the main copy shifted to the selected target. `extra` are reversed with
// the main copy and not shifted.
TPunkt AscendingCopy(const TPunkt& srednia, int basePoint, std::initializer_list<TPunkt*> extra = {})
{
    TPunkt copy;
    copy.Assign(srednia);
    const int n = copy.Count();
    if (basePoint < 0 || basePoint >= n)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompPunktBazowy"), QStringLiteral("The base point lies outside the list of targets.")));
    if (n > 1 && copy[1].Dystans < copy[0].Dystans) {
        ReverseOrder(copy);
        for (TPunkt* e : extra)
            ReverseOrder(*e);
        // The list of base points shows the measured order.
        basePoint = n - 1 - basePoint;
    }
    UstawPunktBazowy(copy, copy, basePoint);
    return copy;
}

TCompensationText Finish(QStringList&& l)
{
    TCompensationText t;
    t.lines = std::move(l);
    t.FileName = QLatin1String(kHeidenhainFileName);
    t.FileExt = QStringLiteral("com");
    return t;
}

} // namespace

TCompensationText TabelaKompensacjiHeidenhain(const TCompensationInput& in, const TCompensationOptions& o)
{
    comptext::RequirePoints(in.Srednia, 1);
    const int k = o.axis;
    if (k < 0 || k >= static_cast<int>(OS_HEIDENHAIN_STRING.size()))
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompHeidenhainOs"), QStringLiteral("Unknown Heidenhain axis.")));
    if (o.heidenhainType != 0 && o.heidenhainType != 1)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompHeidenhainTyp"), QStringLiteral("Unknown Heidenhain control type.")));
    const bool tnc640 = o.heidenhainType == 1;
    if (!tnc640)
        comptext::RequirePoints(in.Srednia, 2);

    const TPunkt copy = AscendingCopy(in.Srednia, o.basePoint);
    // Degrees on a rotary axis, the header's DATUM and DISTANCE too.
    const double r = in.rotary ? 3600.0 : 1.0;
    const double s = o.negative ? -1.0 : 1.0;
    const int n = copy.Count();

    QStringList l;
    l.reserve(n + 3);
    if (!tnc640) {
        // DISTANCE is written in whole units.
        const QString distance = comptext::Fixed((copy[1].Dystans - copy[0].Dystans) / r, 0);
        comptext::RequireWrittenStep(copy, distance.toDouble() * r, r);
        const double datum = copy[0].Dystans / r;
        const QString datumText =
            (TUtils::CompareDoubleValues(datum, 0.0, TDoubleRelationship::GreaterOrEqual)
                 ? QStringLiteral("+")
                 : QString())
            + comptext::Fixed(datum, 0);
        l << QStringLiteral("BEGIN ") + QLatin1String(kHeidenhainFileName) + QStringLiteral(" DATUM:")
                 + datumText + QStringLiteral(" DISTANCE:")
                 + distance;
        QString head = Left(QStringLiteral("NR"), 20) + Left(QString::number(k + 1) + QStringLiteral("=F()"), 10);
        for (int c = 1; c <= 6; ++c)
            head += Left(QStringLiteral("C") + QString::number(c), 10);
        l << head;
        for (int i = 0; i < n; ++i) {
            comptext::TLine row;
            row.integer(i, 10, true);
            Value(row, copy[i].Dystans / r, 10);
            Value(row, s * Mean(copy[i]) / r, 10);
            l << row.str();
        }
    } else {
        l << QStringLiteral("BEGIN ") + QLatin1String(kHeidenhainFileName) + QStringLiteral(" MM");
        QString head = Left(QStringLiteral("NR"), 10) + Left(QStringLiteral("AXISPOS"), 15)
                       + Left(QStringLiteral("BACKLASH"), 15);
        for (const char* axis : OS_HEIDENHAIN_STRING)
            head += Left(QLatin1String(axis), 15);
        l << head;
        for (int i = 0; i < n; ++i) {
            comptext::TLine row;
            row.integer(i, 10, true);
            Value(row, copy[i].Dystans / r, 15);
            Value(row, s * copy[i].Xr / r, 15);
            // under the column of the chosen axis
            row.blanks(k * 15);
            Value(row, s * Mean(copy[i]) / r, 15);
            l << row.str();
        }
    }
    l << QStringLiteral("[END]");
    return Finish(std::move(l));
}

TCompensationText TabelaKompensacjiHeidenhainCross(const TCompensationInput& in, const TCompensationOptions& o)
{
    comptext::RequirePoints(in.Srednia, 1);
    const THeidenhainCrossOptions& x = o.hhCross;
    for (int axis : {x.MainAxis, x.Aux1Axis, x.Aux2Axis})
        if (axis < 0 || axis > 2)
            throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompHeidenhainKolumna"), QStringLiteral("Unknown Heidenhain 3D column.")));
    const int n = in.Srednia.Count();
    if (in.SredniaXx.Count() != n || in.SredniaYy.Count() != n)
        throw CompensationError(WyswietlString(
            QStringLiteral("ErrTabKompHeidenhainPoprzeczne"),
            QStringLiteral("The Heidenhain 3D table needs both transverse curves with a value at every target.")));

    TPunkt horizontal;
    horizontal.Assign(in.SredniaXx);
    TPunkt vertical;
    vertical.Assign(in.SredniaYy);
    const TPunkt main = AscendingCopy(in.Srednia, x.MainBasePoint, {&horizontal, &vertical});

    const double se = x.MainAxisNegative ? -1.0 : 1.0;
    const double sm = x.Aux1AxisNegative ? -1.0 : 1.0;
    const double sv = x.Aux2AxisNegative ? -1.0 : 1.0;

    auto line = [](const QString& a, const QString& b, const QString& c, const QString& d,
                   const QString& e, const QString& f) -> QString {
        return Left(a, 10) + Left(b, 15) + Left(c, 15) + Left(d, 15) + Left(e, 15) + Left(f, 15);
    };

    QStringList l;
    l.reserve(n + 3);
    l << QStringLiteral("BEGIN ") + QLatin1String(kHeidenhainFileName) + QStringLiteral(" MM");
    l << line(QStringLiteral("NR"), QStringLiteral("AXISPOS"), QStringLiteral("BACKLASH"),
              QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"));
    for (int i = 0; i < n; ++i) {
        // A column no curve is assigned to stays empty; a later assignment
        // to the same column wins.
        std::optional<double> column[3];
        column[x.MainAxis] = se * Mean(main[i]);
        column[x.Aux1Axis] = sm * Mean(horizontal[i]);
        column[x.Aux2Axis] = sv * Mean(vertical[i]);
        comptext::TLine row;
        row.integer(i, 10, true);
        Value(row, main[i].Dystans, 15);
        Value(row, main[i].Xr, 15);
        for (const std::optional<double>& c : column) {
            if (c)
                Value(row, *c, 15);
            else
                row.blanks(15);
        }
        l << row.str();
    }
    l << QStringLiteral("[END]");
    return Finish(std::move(l));
}

} // namespace zyl

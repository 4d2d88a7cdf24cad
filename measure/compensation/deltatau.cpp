#include "measure/compensation/deltatau.h"

#include "measure/compensation/writertext.h"

#include <cmath>

namespace zyl {

namespace {

using comptext::Int;
using comptext::TruncWhole;

const QString kRule = QStringLiteral("//--------------------------------------------------------------");

QStringList DeltaTauGenerujGlownyPlikKonfiguracyjny(const QString& n)
{
    return {
        kRule,
        QStringLiteral("// CompensationInput.PMC"),
        QStringLiteral("// Compensation File to Download"),
        kRule,
        QStringLiteral("I51 = 0"),
        QStringLiteral("Del Gat"),
        QStringLiteral("Del Trace"),
        QStringLiteral("&1 Del Look"),
        QStringLiteral("&1 Del Rot"),
        QStringLiteral("//---------------Remove LeadScrew Comp table-----------------------"),
        QLatin1Char('#') + n + QStringLiteral(" DEL BLCOMP"),
        QLatin1Char('#') + n + QStringLiteral(" DEL COMP"),
        QStringLiteral("//---------------Add LeadScrew Comp table-----------------------"),
        QStringLiteral("#include \"motor") + n + QStringLiteral("CompTable.PMC\""),
        QStringLiteral("#include \"motor") + n + QStringLiteral("BacklashTable.PMC\""),
        kRule,
    };
}

// "#n DEF COMP entries, span": the span is the length the table covers in
// counts, the entries times their spacing.
QString Definition(const QString& n, const TPunkt& curve, double counts)
{
    const double spacing = std::fabs(curve[1].Dystans - curve[0].Dystans);
    const std::int64_t span = TruncWhole(curve.Count() * spacing * counts);
    return QLatin1Char('#') + n + QStringLiteral(" DEF COMP ") + Int(curve.Count())
           + QStringLiteral(", ") + Int(span);
}

// Sixteenths of a count, truncated towards zero.
QString Entry(double mm, double counts)
{
    return Int(TruncWhole(counts * mm * 16.0));
}

QStringList DeltaTauGenerujTabeleKompensacji(const QString& n, const TPunkt& curve, double counts)
{
    QStringList l;
    l.reserve(curve.Count() + 8);
    l << kRule << QStringLiteral("// LeadScrew Compensation Table") << kRule
      << QStringLiteral("//---------- Leadscrew Table Definition-------------")
      << Definition(n, curve, counts) << QStringLiteral("//---------- Leadscrew Table ------------");
    for (const TP& p : curve)
        l << Entry(p.Xa, counts);
    l << QStringLiteral("//---------- Leadscrew Table Ends ------------");
    return l;
}

QStringList DeltaTauGenerujTabeleZLuzemZwrotnym(const QString& n, const TPunkt& curve, double counts)
{
    QStringList l;
    l.reserve(curve.Count() + 11);
    l << kRule << QStringLiteral("// Backlash Compensation Table") << kRule
      << QStringLiteral("//---------- BackLash Table Definition-------------")
      << Definition(n, curve, counts) << QStringLiteral("//---------- Backlash Table ------------");
    for (const TP& p : curve)
        l << Entry(p.Xa - p.Xr, counts);
    l << QStringLiteral("//--Motor BackLash Size Ixx86 Variable and Take Up Rate Ixx85 --")
      << QLatin1Char('I') + n + QStringLiteral("86 = 0")
      << QLatin1Char('I') + n + QStringLiteral("85 = 100000")
      << QStringLiteral("//---------- Backlash Table Ends ------------");
    return l;
}

} // namespace

TCompensationText WriteDeltaTau(const TCompensationInput& in, const TCompensationOptions& o)
{
    const TPunkt& curve = in.Srednia;
    comptext::RequirePoints(curve, 2);
    const double counts = std::trunc(o.deltaTau.CtsPerUnits);
    if (!(counts >= 1.0 && counts <= 999999.0))
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompDeltaTauImpulsy"), QStringLiteral("The counts per millimetre lie outside 1 to 999999.")));
    const QString n = o.deltaTau.AxisNumberText.isEmpty() ? QString::number(o.deltaTau.AxisNumber + 1)
                                                          : o.deltaTau.AxisNumberText;

    TCompensationText t;
    t.files.push_back({QStringLiteral("CompensationInput.PMC"), DeltaTauGenerujGlownyPlikKonfiguracyjny(n)});
    t.files.push_back({QStringLiteral("motor") + n + QStringLiteral("CompTable.PMC"),
                       DeltaTauGenerujTabeleKompensacji(n, curve, counts)});
    t.files.push_back({QStringLiteral("motor") + n + QStringLiteral("BacklashTable.PMC"),
                       DeltaTauGenerujTabeleZLuzemZwrotnym(n, curve, counts)});
    const int tab = o.tab >= 0 && o.tab < 3 ? o.tab : 0;
    t.lines = t.files[static_cast<std::size_t>(tab)].lines;
    return t;
}

} // namespace zyl

/*
 * Computes the parallelism or squareness of two axes from their straightness profiles and presents
 * it as text and as a sketch. A caller can first average runs into one profile and cut it to a
 * band of positions. The evaluation fits a line to each profile and turns the difference of the
 * two slopes into arcseconds, µm/m and an angle. The text needs the whole result with its ok flag,
 * the sketch just the µm/m figure.
 */
#include "measure/straightness/squareness.h"

#include "core/numberformat.h"
#include "measure/geometry/straightfits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

TPunkt ProstoliniowoscSredniaOdchylka(const TCykl& runs)
{
    TPunkt srednia;
    if (runs.Count() == 0)
        return srednia;
    const TPunkt& pierwszy = runs[0].Punkt;
    const int n = pierwszy.Count();
    srednia.Reserve(n);
    for (int j = 0; j < n; ++j)
        srednia.Add({pierwszy[j].Dystans, 0.0, 0.0});
    // Each point is divided by the runs that reached it, so a short run does
    // not pull the end of the mean toward zero.
    std::vector<int> ile(std::size_t(n), 0);
    // One unmeasured Xr marks the point for good, so its mean is 0 whatever the other runs hold
    // and whatever their order.
    std::vector<bool> bezXr(std::size_t(n), false);
    for (int c = 0; c < runs.Count(); ++c) {
        const TPunkt& p = runs[c].Punkt;
        const int m = std::min(n, p.Count());
        for (int j = 0; j < m; ++j) {
            srednia[j].Xa += p[j].Xa;
            if (std::fabs(p[j].Xr) >= kNotMeasuredYet)
                bezXr[std::size_t(j)] = true;
            else
                srednia[j].Xr += p[j].Xr;
            ++ile[std::size_t(j)];
        }
    }
    for (int j = 0; j < n; ++j) {
        // The divisor 1 avoids a division by zero.
        const double k = ile[std::size_t(j)] > 0 ? double(ile[std::size_t(j)]) : 1.0;
        srednia[j].Xa /= k;
        srednia[j].Xr = bezXr[std::size_t(j)] ? 0.0 : srednia[j].Xr / k;
    }
    return srednia;
}

TPunkt PointsInBand(const TPunkt& profil, double od, double do_)
{
    const double lo = std::min(od, do_);
    const double hi = std::max(od, do_);
    TPunkt out;
    for (const TP& p : profil)
        if (p.Dystans >= lo && p.Dystans <= hi)
            out.Add(p);
    return out;
}

namespace {

TSquarenessAxisResult evaluateAxis(const TPunkt& profil, const TSquarenessOptions& o)
{
    TSquarenessAxisResult r;
    r.hasPoints = profil.Count() > 0;
    if (!r.hasPoints)
        return r;
    // The fit works on a copy, which keeps the values as measured when no true-value options are
    // given.
    TPunkt prawdziwe;
    prawdziwe.Assign(profil);
    if (o.trueValues)
        WyliczPrawdziweWartosciProstoliniowosci(profil, prawdziwe, *o.trueValues);
    // Both slopes come out of one fit; the plane is chosen later through slope().
    r.fitted = o.fit == TSquarenessFit::LeastSquares
                   ? ProstoliniowoscMNK(prawdziwe, r.residual, r.slopeVertical, r.slopeHorizontal)
                   : ProstoliniowoscMPK(prawdziwe, r.residual, r.slopeVertical, r.slopeHorizontal);
    return r;
}

} // namespace

TSquarenessResult EvaluateSquareness(const TPunkt& first, const TPunkt& second, const TSquarenessOptions& o)
{
    TSquarenessResult r;
    r.axes[0] = evaluateAxis(first, o);
    r.axes[1] = evaluateAxis(second, o);
    // A profile no line fits has no slope: a zero would read as a result.
    r.ok = r.axes[0].fitted && r.axes[1].fitted;
    if (!r.ok)
        return r;
    r.s1 = r.axes[0].slope(o.firstVertical);
    r.s2 = r.axes[1].slope(o.secondVertical);
    // Example for squareness: slopes 2 and 5 with a square error of 1 give d = 2, about 9.70 µm/m
    // and an angle of 324002 arcseconds.
    r.d = r.s2 - r.s1;
    if (o.kind == TSquarenessKind::Squareness)
        r.d -= o.bladWzorca;
    r.umPerM = r.d * kUmPerMPerArcsec;
    r.angle = o.kind == TSquarenessKind::Squareness ? kRightAngleArcsec + r.d : r.d;
    return r;
}

TDms ArcsecToDms(double a)
{
    TDms w;
    // Each part is cut from what the larger ones leave: 323990 gives 89 degrees, a rest of 3590,
    // 59 minutes and 50 seconds.
    w.D = int(std::trunc(a / 3600.0));
    w.M = int(std::trunc((a - 3600.0 * w.D) / 60.0));
    w.S = int(std::trunc(a - 3600.0 * w.D - 60.0 * w.M));
    return w;
}

QString SquarenessResultText(const TSquarenessResult& r, TSquarenessKind kind, const QString& sekundy, QChar sep)
{
    if (!r.ok)
        return QStringLiteral("---");
    const QString um = formatFixed(r.umPerM, 2, 8, sep) + QStringLiteral(" \u00B5m/m");
    if (kind == TSquarenessKind::Squareness) {
        const TDms k = ArcsecToDms(r.angle);
        return QString::number(k.D) + QStringLiteral("\u00B0 ") + QString::number(k.M) + QStringLiteral("' ")
               + QString::number(k.S) + QStringLiteral("\" = ") + um;
    }
    return formatFixed(r.d, 2, 8, sep) + QStringLiteral(" ") + sekundy + QStringLiteral(" = ") + um;
}

TSquarenessSketch SquarenessSketch(TSquarenessKind kind, double u)
{
    TSquarenessSketch s;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Tens of µm/m, the rounded value cut toward zero.
    const double q = std::trunc(std::round(u) / 10.0);
    if (kind == TSquarenessKind::Squareness) {
        s.reference = {QPointF(-60, 100), QPointF(-60, 0), QPointF(100, 0)};
        double x = -60.0 - q;
        // The limits join the unlimited range without a jump: u = 200 gives q = 20 and x = -80 as
        // well.
        if (u > 200.0)
            x = -80.0;
        else if (u < -200.0)
            x = -40.0;
        s.measured = {QPointF(-60, 0), QPointF(x, 100)};
    } else {
        // The NaN point breaks the polyline between the two parallel reference lines.
        s.reference = {QPointF(-100, 80), QPointF(100, 80), QPointF(nan, nan), QPointF(-100, 0), QPointF(100, 0)};
        double y = 80.0 + q;
        if (u > 200.0)
            y = 100.0;
        else if (u < -200.0)
            y = 60.0;
        s.measured = {QPointF(-100, 80), QPointF(100, y)};
    }
    return s;
}

} // namespace zyl

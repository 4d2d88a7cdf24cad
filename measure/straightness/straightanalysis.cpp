/*
 * Reads straightness files into series of position and error and computes their straightness by
 * three reference lines. The reader checks the file, converts angular profiles to true values and
 * builds one or two series per run. The fit helpers rewrite the series they are given, so the
 * public functions hand them copies and the source series stays as read. A helper that finds no
 * reference line reports it, which leaves a fitted copy unchanged and a figure empty.
 */
#include "measure/straightness/straightanalysis.h"

#include "core/filelist.h"
#include "core/log.h"
#include "core/readrefusal.h"
#include "measure/log.h"
#include "measure/geometry/hull2d.h"
#include "measure/straightness/straightfile.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

using StraightnessUniversalSeriesUnit::TListOfSeries;
using StraightnessUniversalSeriesUnit::TSeries;

namespace {

// An absolute tolerance for the divisors of the two line fits; NaN does not count as zero, so
// callers test for finite values too.
bool sameAsZero(double v)
{
    return std::fabs(v) <= 1e-12;
}

std::optional<double> spread(const TSeries& s)
{
    if (s.Count() < 2)
        return std::nullopt;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const auto& p : s) {
        if (!std::isfinite(p.Error()))
            return std::nullopt;
        lo = std::min(lo, p.Error());
        hi = std::max(hi, p.Error());
    }
    const double r = hi - lo;
    // Two finite errors can still differ by more than a double holds, hence the second test.
    return std::isfinite(r) ? std::optional<double>(r) : std::nullopt;
}

// The series with its end-point line removed; false when the ends share a
// position (the series is left as read).
bool endPointFit(TSeries& s)
{
    const int n = s.Count();
    if (n < 2)
        return false;
    // Start position and error are saved first, because the loop below overwrites the error of
    // point 0 in its first pass.
    const double d0 = s.Items(0).Distance();
    const double e0 = s.Items(0).Error();
    const double l = s.Items(n - 1).Distance() - d0;
    if (sameAsZero(l) || !std::isfinite(l))
        return false;
    const double a = (s.Items(n - 1).Error() - e0) / l;
    for (int i = 0; i < n; ++i) {
        auto& p = s.Items(i);
        // Both ends become 0. Example: ends (0, 1) and (10, 3) give a slope of 0.2, so a point (5,
        // 4) becomes 4 - (1 + 1) = 2.
        p.SetError(p.Error() - (e0 + a * (p.Distance() - d0)));
    }
    return true;
}

bool leastSquareFit(TSeries& s)
{
    const int n = s.Count();
    if (n < 2)
        return false;
    // The sums are taken relative to the first point, which keeps them small when a profile lies
    // far from zero; e0 is added back when the line is removed.
    const double d0 = s.Items(0).Distance();
    const double e0 = s.Items(0).Error();
    double sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (const auto& p : s) {
        const double x = p.Distance() - d0;
        const double y = p.Error() - e0;
        sx += x;
        sxx += x * x;
        sy += y;
        sxy += x * y;
    }
    // This is zero when every position is the same, where no slope exists. Example: points (0, 0),
    // (1, 1), (2, 5) give q = 9 - 15 = -6, a = 2.5 and b = -0.5, leaving errors 0.5, -1 and 0.5.
    const double q = sx * sx - n * sxx;
    if (sameAsZero(q) || !std::isfinite(q))
        return false;
    const double a = (sx * sy - n * sxy) / q;
    const double b = (sx * sxy - sy * sxx) / q;
    for (int i = 0; i < n; ++i) {
        auto& p = s.Items(i);
        const double x = p.Distance() - d0;
        p.SetError(p.Error() - (a * x + e0 + b));
    }
    return true;
}

// Replaces the points by their translation from the minimum zone's mean
// line; returns the zone's width. Collinear points give a width of 0 and
// errors of 0 at their own positions.
std::optional<double> minimumZoneFit(TSeries& s)
{
    const int n = s.Count();
    if (n < 2)
        return std::nullopt;
    std::vector<TDoubleCoord> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (const auto& p : s) {
        // The test runs before anything is written, so a refused series is still as read.
        if (!std::isfinite(p.Distance()) || !std::isfinite(p.Error()))
            return std::nullopt;
        pts.push_back({p.Distance(), p.Error()});
    }
    TMinZone2D zone(pts);
    zone.Calculate();
    if (!zone.Found()) {
        for (int i = 0; i < n; ++i)
            s.Items(i).SetError(0.0);
        return 0.0;
    }
    const TStraightLine& mean = zone.MeanLine();
    for (int i = 0; i < n; ++i) {
        const TDoubleCoord t = mean.GetTranslation(pts[static_cast<std::size_t>(i)]);
        // Position and error are both replaced, so positions after this fit are measured along the
        // mean line and can differ from those read.
        s.Items(i).SetData(t.x, t.y);
    }
    return zone.MaxDistance();
}

} // namespace

std::optional<double> TAnalysisFigures::of(TAnalysisStatistics statistics) const
{
    switch (statistics) {
    case _as_end_point: return endPoint;
    case _as_least_square: return leastSquare;
    case _as_minimum_zone: return minimumZone;
    // Raw values have no reference line and therefore no figure.
    case _as_raw: break;
    }
    return std::nullopt;
}

TSeries FitAnalysisSeries(const TSeries& s, TAnalysisStatistics statistics)
{
    TSeries r;
    r.Assign(s);
    switch (statistics) {
    case _as_end_point: endPointFit(r); break;
    case _as_least_square: leastSquareFit(r); break;
    case _as_minimum_zone:
        if (!minimumZoneFit(r)) {
            r.Clear();
            r.Assign(s);
        }
        break;
    case _as_raw: break;
    }
    return r;
}

TListOfSeries FitAnalysisSeriesList(const TListOfSeries& source, TAnalysisStatistics statistics)
{
    TListOfSeries r;
    // One series comes out for each one in, even where a fit fails, so per-series lists such as
    // TAnalysisFile::run still match by index.
    for (int i = 0; i < source.Count(); ++i)
        r.AddSeries() = FitAnalysisSeries(source.Items(i), statistics);
    return r;
}

TAnalysisFigures AnalysisSeriesFigures(const TSeries& s)
{
    TAnalysisFigures f;
    if (s.Count() < 2)
        return f;
    TSeries w;
    w.Assign(s);
    if (endPointFit(w))
        f.endPoint = spread(w);
    // Each fit changes the working copy, so it is refilled from the source before the next one.
    w.Clear();
    w.Assign(s);
    if (leastSquareFit(w))
        f.leastSquare = spread(w);
    w.Clear();
    w.Assign(s);
    // The figure is the zone's own width, not the spread of the errors.
    f.minimumZone = minimumZoneFit(w);
    return f;
}

TAnalysisFile ReadStraightnessAnalysisFile(const QString& path)
{
    TAnalysisFile r;
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists()) {
        r.status = TAnalysisReadStatus::missing;
        return r;
    }
    if (!TFileList::HasExtension(path, {QStringLiteral("dt4")})) {
        r.status = TAnalysisReadStatus::unsupported;
        return r;
    }
    TStraightnessFileContent content;
    try {
        if (!ProstoliniowoscOdczytPlik(path, kDefaultOpticsCoefficient, content)) {
            r.status = TAnalysisReadStatus::unreadable;
            return r;
        }
        if (!content.dane.metoda) {
            r.status = TAnalysisReadStatus::unknownMethod;
            return r;
        }
        const TProstoliniowosc_Metoda metoda = *content.dane.metoda;
        // The other methods keep their profiles as read.
        const bool trueValues = metoda == _prost_katowa || metoda == _prost_pitch;
        TTrueValueOptions o;
        o.metoda = metoda;
        // Settings the file lacks fall back to type 0 (automatic) and the plus sign; a missing
        // dlugoscPodstawki keeps the default of the options.
        o.typKorekty = content.dane.typKorekty.value_or(0);
        o.znakKorekty = content.dane.znakKorekty.value_or(1);
        o.wspOptyki = content.dane.wspOptyki;
        if (content.dlugoscPodstawki)
            o.dlugoscPodstawki = *content.dlugoscPodstawki;
        r.angles = metoda == _prost_pitch;
        r.machine = content.header;

        for (int c = 0; c < content.runs.Count(); ++c) {
            const TPunkt& measured = content.runs[c].Punkt;
            TPunkt converted;
            converted.Assign(measured);
            if (trueValues)
                WyliczPrawdziweWartosciProstoliniowosci(measured, converted, o);
            // Appends a series and its run and horizontal entries together, since the three lists
            // share one index. Two runs of a 3D file give run 0, 0, 1, 1 and horizontal false,
            // true, false, true.
            auto add = [&](bool horizontal) {
                TSeries& s = r.series.AddSeries();
                for (const TP& p : converted)
                    s.AddPoint().SetData(p.Dystans, horizontal ? p.Xr : p.Xa);
                r.run.push_back(c);
                r.horizontal.push_back(horizontal);
            };
            add(false);
            if (metoda == _prost_3d)
                add(true);
        }
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "reading a straightness file for the analysis", e);
        RefuseFileRead(path, e);
        // Drops the series gathered before the failure, so the caller never sees part of a file.
        r = TAnalysisFile();
        r.status = TAnalysisReadStatus::unreadable;
        return r;
    }
    r.status = TAnalysisReadStatus::ok;
    return r;
}

} // namespace zyl

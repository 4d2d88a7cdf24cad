/*
 * Turns measured line runs into one levelled surface and derives the map's figures and report
 * table from it. Control enters at LevelFlatnessMap, which checks the layout and hands the lines
 * to the method for that pattern. The grid is levelled here: border lines first, then the inner
 * lines hung between them, then the plot. Elevation, minimum zone and table read the plot, while
 * the centre closure reads the levelled lines. Levelling works on a copy, so the caller's lines
 * stay as measured, and a failure travels back as a result whose ok is still false.
 */
#include "measure/straightness/flatnessmap.h"

#include "measure/geometry/minzone3d.h"
#include "measure/geometry/straightfits.h"
#include "measure/log.h"
#include "measure/straightness/flatnessmap_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zyl {

// ---------------------------------------------------------------- store

bool PomiarMapaPlaskosciKasuj(TStraightnessStores& stores, int numer_cyklu)
{
    // One run number addresses the same line in the three lists, so they are cleared and refilled
    // together.
    TCykl* lists[] = {&stores.Cykl, &stores.Prostoliniowosc, &stores.ProstoliniowoscNrPunktu};
    if (numer_cyklu < 0) {
        for (TCykl* c : lists) {
            c->Clear();
            for (int i = 0; i < kFlatnessStoreLines; ++i)
                c->Add();
        }
        return true;
    }
    // A separate pass ahead of the clearing, so that a list that is too short is found before
    // another list has lost its points.
    for (TCykl* c : lists)
        if (numer_cyklu >= c->Count())
            return false;
    // The run itself stays in its list, so the numbers of the lines after it do not shift.
    for (TCykl* c : lists)
        (*c)[numer_cyklu].Punkt.Clear();
    return true;
}

bool Is_PomiarMapaPlaskosci_OK(const TCykl& Cykl)
{
    for (int i = 0; i < Cykl.Count(); ++i)
        if (!Cykl[i].Punkt.isEmpty())
            return true;
    return false;
}

// ---------------------------------------------------------------- pattern

int FlatnessMapLineCount(const TFlatnessMapLayout& uklad)
{
    // The envelope leaves the switch and shares the last return with any value outside the three
    // methods, so an unknown method also counts 8 lines.
    switch (uklad.metoda) {
    case _mapa_siatka:
        return uklad.H + uklad.V;
    case _mapa_koperta_rozszerzona:
        return uklad.H + uklad.V + 2;
    case _mapa_koperta:
        break;
    }
    return 8;
}

std::string FlatnessMapLayoutError(const TFlatnessMapLayout& uklad)
{
    if (uklad.metoda != _mapa_koperta && uklad.metoda != _mapa_siatka && uklad.metoda != _mapa_koperta_rozszerzona)
        return "unknown method";
    // The envelope has a fixed set of lines, so H and V are ignored here even when they are out of
    // range.
    if (uklad.metoda == _mapa_koperta)
        return {};
    if (uklad.H < 3 || uklad.H > 50 || uklad.V < 3 || uklad.V > 50)
        return "line counts must lie between 3 and 50";
    // A grid within the range needs at most 50 + 50 = 100 lines and fits. An extended envelope can
    // still fail: 50 + 49 + 2 = 101 is refused, 49 + 49 + 2 = 100 passes.
    if (FlatnessMapLineCount(uklad) > kFlatnessStoreLines)
        return "the pattern needs " + std::to_string(FlatnessMapLineCount(uklad)) + " lines, the store holds "
               + std::to_string(kFlatnessStoreLines);
    return {};
}

// ---------------------------------------------------------------- helpers

namespace flatness_detail {

// A run from 500 down to 100 gives 400. A single point gives 0, as does a run that ends at the
// position where it began.
double LineLength(const TPunkt& linia)
{
    if (linia.Count() < 1)
        return 0.0;
    return std::abs(linia[linia.Count() - 1].Dystans - linia[0].Dystans);
}

double Along(const TPunkt& linia, int i)
{
    return std::abs(linia[i].Dystans - linia[0].Dystans);
}

// The map and the plot stay empty, so nothing half levelled reaches the caller.
TFlatnessMapLevelling Failed(TFlatnessMapFailure f)
{
    TFlatnessMapLevelling r;
    r.why = std::move(f.why);
    r.fault = f.fault;
    return r;
}

// The fit also hands back two values through v and h; levelling has no use for them and passes on
// only whether the fit succeeded.
bool LevelBetween(const TPunkt& zrodlo, TPunkt& cel, double start, double end)
{
    double v = 0.0;
    double h = 0.0;
    return ProstoliniowoscMPK_3(zrodlo, cel, start, end, v, h);
}

// The four border lines must already be levelled in `mapa`: the end heights are read there, while
// the points to level come from `zrodlo`. On failure some inner lines may already be rewritten, so
// the callers drop the map.
bool HangInnerLines(const TCykl& zrodlo, TCykl& mapa, int firstH, int H, int firstV, int V, TFlatnessMapFailure& why)
{
    // These references stay usable through both loops because only inner lines are rewritten and
    // no line is added to `mapa`.
    const TPunkt& h0 = mapa[firstH].Punkt;
    const TPunkt& hLast = mapa[firstH + H - 1].Punkt;
    const TPunkt& v0 = mapa[firstV].Punkt;
    const TPunkt& vLast = mapa[firstV + V - 1].Punkt;
    const double lx = LineLength(h0);
    const double lz = LineLength(v0);
    // The negated comparison also catches a NaN length, and it keeps the divisions by lx and lz
    // below from dividing by zero. If both lines are bad, the horizontal one is reported.
    if (!(lx > 0.0) || !(lz > 0.0)) {
        why = Failure("a border line has no length", TFlatnessMapFault::NoLength, lx > 0.0 ? firstV : firstH);
        return false;
    }
    // Each inner vertical line hangs between the first and the last
    // horizontal line where it crosses them, each inner horizontal line
    // between the first and the last vertical line.
    for (int k = 1; k < V - 1; ++k) {
        // Evenly spaced by index: with V = 5 and lx = 400, line k = 1 crosses at 100. If the last
        // horizontal line is 404 long, its height is taken at 101, the same fraction of its own
        // length, so the far end of a slightly shorter or longer line is still matched.
        const double s = lx * k / (V - 1);
        const auto a = FlatnessHeightAt(h0, s);
        const auto b = FlatnessHeightAt(hLast, s * LineLength(hLast) / lx);
        if (!a || !b || !LevelBetween(zrodlo[firstV + k].Punkt, mapa[firstV + k].Punkt, *a, *b)) {
            why = Failure("vertical line " + std::to_string(k + 1) + " cannot be placed", TFlatnessMapFault::NotPlaced,
                          firstV + k);
            return false;
        }
    }
    for (int m = 1; m < H - 1; ++m) {
        // With H = 3 and lz = 300, line m = 1 crosses at 150. The heights come from the border
        // verticals and not from the inner verticals placed above, so the two loops do not depend
        // on each other.
        const double s = lz * m / (H - 1);
        const auto a = FlatnessHeightAt(v0, s);
        const auto b = FlatnessHeightAt(vLast, s * LineLength(vLast) / lz);
        if (!a || !b || !LevelBetween(zrodlo[firstH + m].Punkt, mapa[firstH + m].Punkt, *a, *b)) {
            why = Failure("horizontal line " + std::to_string(m + 1) + " cannot be placed", TFlatnessMapFault::NotPlaced,
                          firstH + m);
            return false;
        }
    }
    return true;
}

// A line's place across the grid comes from its index, evenly spaced over the first line of the
// other direction; only the place along it comes from its points. H and V must be at least 2, or
// the spacing divides by zero.
void PlotGrid(const TCykl& mapa, int firstH, int H, int firstV, int V, std::vector<TFlatnessMapPlotLine>& plot)
{
    const double lx = LineLength(mapa[firstH].Punkt);
    const double lz = LineLength(mapa[firstV].Punkt);
    for (int m = 0; m < H; ++m) {
        const TPunkt& l = mapa[firstH + m].Punkt;
        TFlatnessMapPlotLine out{firstH + m, {}};
        out.points.reserve(static_cast<std::size_t>(l.Count()));
        const double z = lz * m / (H - 1);
        for (int i = 0; i < l.Count(); ++i)
            out.points.push_back({Along(l, i), l[i].Xa, z});
        plot.push_back(std::move(out));
    }
    for (int k = 0; k < V; ++k) {
        const TPunkt& l = mapa[firstV + k].Punkt;
        TFlatnessMapPlotLine out{firstV + k, {}};
        out.points.reserve(static_cast<std::size_t>(l.Count()));
        const double x = lx * k / (V - 1);
        for (int i = 0; i < l.Count(); ++i)
            out.points.push_back({x, l[i].Xa, Along(l, i)});
        plot.push_back(std::move(out));
    }
}

// Testing the end of the vertical lines covers the whole pattern only because they are stored
// after the horizontal ones; a caller must keep that order.
bool GridLinesComplete(const TCykl& Cykl, int firstH, int H, int firstV, int V, TFlatnessMapFailure& why)
{
    if (Cykl.Count() < firstV + V) {
        why = Failure("the store lacks lines of the pattern", TFlatnessMapFault::Other);
        return false;
    }
    // The first line of each direction sets the count that the others must match, so these two are
    // tested for the minimum of 2 points first. Positions are not compared, only counts.
    const int nh = Cykl[firstH].Punkt.Count();
    const int nv = Cykl[firstV].Punkt.Count();
    if (nh < 2 || nv < 2) {
        const int l = nh < 2 ? firstH : firstV;
        why = Failure("a first line has fewer than 2 points", TFlatnessMapFault::FewPoints, l, Cykl[l].Punkt.Count(), 2);
        return false;
    }
    for (int m = 0; m < H; ++m)
        if (Cykl[firstH + m].Punkt.Count() != nh) {
            why = Failure("horizontal line " + std::to_string(m + 1) + " has another number of points",
                          TFlatnessMapFault::PointCount, firstH + m, Cykl[firstH + m].Punkt.Count(), nh, firstH);
            return false;
        }
    for (int k = 0; k < V; ++k)
        if (Cykl[firstV + k].Punkt.Count() != nv) {
            why = Failure("vertical line " + std::to_string(k + 1) + " has another number of points",
                          TFlatnessMapFault::PointCount, firstV + k, Cykl[firstV + k].Punkt.Count(), nv, firstV);
            return false;
        }
    return true;
}

} // namespace flatness_detail

using namespace flatness_detail;

// The centre is picked by index, not by half the length: positions 0, 10, 50 give 10. x is the raw
// position, not the distance from the first point, and z is left untouched.
bool WyznaczSrodekPomiaru(TPunkt& zrodlo, TPoint3d& srodek, bool dodaj_punkt_srodka)
{
    const int n = zrodlo.Count();
    if (n == 0)
        return false;
    if (n % 2 == 1) {
        srodek.x = zrodlo[n / 2].Dystans;
        srodek.y = zrodlo[n / 2].Xa;
        return true;
    }
    const double d = (zrodlo[n / 2 - 1].Dystans + zrodlo[n / 2].Dystans) / 2.0;
    const double h = (zrodlo[n / 2 - 1].Xa + zrodlo[n / 2].Xa) / 2.0;
    srodek.x = d;
    srodek.y = h;
    // Positions 0, 10, 20, 30 gain a point at 15 before old index 2. The run then has 5 points and
    // index 2 is the new one, so a later search for the centre finds exactly this point.
    if (dodaj_punkt_srodka) {
        TPunkt z;
        z.Reserve(n + 1);
        for (int i = 0; i < n; ++i) {
            if (i == n / 2)
                z.Add({d, h, 0.0});
            z.Add(zrodlo[i]);
        }
        zrodlo = std::move(z);
    }
    return true;
}

// Follows the same index rule as WyznaczSrodekPomiaru but leaves the line unchanged.
double ObliczSrodek(const TPunkt& tmp)
{
    const int n = tmp.Count();
    if (n == 0)
        return 0.0;
    if (n % 2 == 0)
        return (tmp[n / 2 - 1].Xa + tmp[n / 2].Xa) / 2.0;
    return tmp[n / 2].Xa;
}

std::optional<double> FlatnessHeightAt(const TPunkt& linia, double s)
{
    const int n = linia.Count();
    if (n == 0 || !std::isfinite(s))
        return std::nullopt;
    // Positions measured to the nanometre count as a hit.
    constexpr double kTol = 1e-6;
    // Hits are sought over the whole run first. A position that rounding pushes just past the last
    // point therefore still gets that point's height, where the strict intervals below would find
    // nothing.
    for (int i = 0; i < n; ++i)
        if (std::abs(Along(linia, i) - s) <= kTol)
            return linia[i].Xa;
    for (int i = 0; i + 1 < n; ++i) {
        const double s0 = Along(linia, i);
        const double s1 = Along(linia, i + 1);
        // Strict limits on both sides mean s0 and s1 differ, so the division is defined. The
        // second half serves segments that turn back. From 100 to 200 with heights 0.002 and
        // 0.006, s = 125 gives 0.003.
        if ((s0 < s && s < s1) || (s1 < s && s < s0))
            return linia[i].Xa + (linia[i + 1].Xa - linia[i].Xa) * (s - s0) / (s1 - s0);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- grid

TFlatnessMapLevelling LevelFlatnessGrid(const TCykl& Cykl, int H, int V)
{
    // Checked here as well because the method can be called without LevelFlatnessMap; the spacing
    // further on relies on H and V being at least 3.
    const std::string err = FlatnessMapLayoutError({_mapa_siatka, H, V});
    if (!err.empty())
        return Failed(Failure(err, TFlatnessMapFault::Layout));
    TFlatnessMapFailure why;
    // Horizontal lines take indexes 0 to H - 1, vertical lines H to H + V - 1.
    if (!GridLinesComplete(Cykl, 0, H, H, V, why))
        return Failed(why);

    TFlatnessMapLevelling r;
    // The whole store is copied first, so lines beyond the pattern are kept as they were and
    // pattern lines are overwritten in place.
    r.mapa.Assign(Cykl);
    // The border lines start and end at height 0.
    for (int l : {0, H - 1, H, H + V - 1})
        if (!LevelBetween(Cykl[l].Punkt, r.mapa[l].Punkt, 0.0, 0.0))
            return Failed(Failure("border line " + std::to_string(l + 1) + " has no length", TFlatnessMapFault::NoLength, l));
    if (!HangInnerLines(Cykl, r.mapa, 0, H, H, V, why))
        return Failed(why);
    PlotGrid(r.mapa, 0, H, H, V, r.plot);
    r.ok = true;
    return r;
}

TFlatnessMapLevelling LevelFlatnessMap(const TCykl& Cykl, const TFlatnessMapInput& input)
{
    const std::string err = FlatnessMapLayoutError(input.uklad);
    if (!err.empty())
        return Failed(Failure(err, TFlatnessMapFault::Layout));
    // An exception derived from std::exception becomes an ordinary failed result, so callers have
    // one way of failing to handle.
    try {
        switch (input.uklad.metoda) {
        case _mapa_siatka:
            return LevelFlatnessGrid(Cykl, input.uklad.H, input.uklad.V);
        case _mapa_koperta_rozszerzona:
            return LevelFlatnessExtendedEnvelope(Cykl, input.uklad.H, input.uklad.V);
        case _mapa_koperta:
            break;
        }
        return LevelFlatnessEnvelope(Cykl, input.trueValues);
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "LevelFlatnessMap", e);
        return Failed(Failure(e.what(), TFlatnessMapFault::Other));
    }
}

// ---------------------------------------------------------------- figures

double Elewacja(const TFlatnessMapLevelling& mapa)
{
    // The limits start reversed, so a plot without points leaves hi below lo and yields 0 instead
    // of an infinite spread.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const TFlatnessMapPlotLine& l : mapa.plot)
        for (const TPoint3d& p : l.points) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
    return hi >= lo ? hi - lo : 0.0;
}

std::optional<double> MapaPlaskosciSigma(const TCykl& mapa)
{
    if (mapa.Count() < 8)
        return std::nullopt;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (int l : {1, 3, 6, 7}) {
        if (mapa[l].Punkt.isEmpty())
            return std::nullopt;
        const double c = ObliczSrodek(mapa[l].Punkt);
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    return hi - lo;
}

std::optional<double> FlatnessMinimumZone(const TFlatnessMapLevelling& mapa)
{
    std::vector<TPoint3d> pts;
    for (const TFlatnessMapPlotLine& l : mapa.plot)
        for (const TPoint3d& p : l.points)
            pts.push_back({p.x, p.z, p.y});  // the zone wants the elevation in z
    const TMinZone3D zone = MinimumZone3D(pts);
    if (!zone.found()) {
        // A missing zone without an error text is returned quietly; only a text is worth a
        // warning.
        if (!zone.error.empty())
            qCWarning(zylMeasure) << "flatness minimum zone:" << QString::fromStdString(zone.error);
        return std::nullopt;
    }
    return zone.MaxDistance;
}

std::optional<TFlatnessFigures> FlatnessMapFigures(const TFlatnessMapLevelling& mapa, TMapa_Plaskosci_Metoda metoda)
{
    if (!mapa.ok)
        return std::nullopt;
    TFlatnessFigures f;
    f.elewacja = Elewacja(mapa);
    // In the other patterns indexes 1, 3, 6 and 7 are different lines, so the closure would have
    // no meaning there.
    if (metoda == _mapa_koperta)
        f.sigma = MapaPlaskosciSigma(mapa.mapa);
    f.minimumZone = FlatnessMinimumZone(mapa);
    return f;
}

// ---------------------------------------------------------------- report table

namespace {

// Distinct values within `tol` of the first of their group; idx[i] gets the
// group of values[i].
std::vector<double> Distinct(const std::vector<double>& values, double tol, std::vector<int>& idx)
{
    // Indexes are sorted instead of the values, so each group number can be written back at the
    // place its value had in the input.
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)]; });
    std::vector<double> out;
    idx.assign(values.size(), 0);
    for (int o : order) {
        const double v = values[static_cast<std::size_t>(o)];
        // Compared with the first value of the group, not with the previous value, so close values
        // cannot chain into one wide group: with a tolerance of 1, the values 0, 0.8 and 1.6 form
        // the groups 0 and 1.6.
        if (out.empty() || v - out.back() > tol)
            out.push_back(v);
        idx[static_cast<std::size_t>(o)] = static_cast<int>(out.size()) - 1;
    }
    return out;
}

} // namespace

TFlatnessReportTable PrepareFlatnessTable(const TFlatnessMapLevelling& mapa, int selectedLine)
{
    // The pointers lead into `mapa.plot` and are used only within this call. Two passes put the
    // points of the marked line at the end of the list.
    std::vector<const TPoint3d*> pts;
    for (const TFlatnessMapPlotLine& l : mapa.plot)
        if (!FlatnessLineMarked(l, selectedLine))
            for (const TPoint3d& p : l.points)
                pts.push_back(&p);
    for (const TFlatnessMapPlotLine& l : mapa.plot)
        if (FlatnessLineMarked(l, selectedLine))
            for (const TPoint3d& p : l.points)
                pts.push_back(&p);

    std::vector<double> xs(pts.size());
    std::vector<double> zs(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        xs[i] = pts[i]->x;
        zs[i] = pts[i]->z;
    }
    constexpr double kSamePosition = 1e-6;  // 1 nm
    std::vector<int> xi;
    std::vector<int> zi;
    TFlatnessReportTable t;
    t.xs = Distinct(xs, kSamePosition, xi);
    t.zs = Distinct(zs, kSamePosition, zi);
    t.cells.assign(t.xs.size() * t.zs.size(), kFlatnessTableNoPoint);
    // Runs in the order of collection, so a later point overwrites an earlier one in its cell.
    // With 4 z positions, x group 2 and z group 1 land in cell 2 * 4 + 1 = 9, the layout that at()
    // reads.
    for (std::size_t i = 0; i < pts.size(); ++i)
        t.cells[static_cast<std::size_t>(xi[i]) * t.zs.size() + static_cast<std::size_t>(zi[i])] = pts[i]->y;
    return t;
}

} // namespace zyl

// The two methods that start from the diagonals: the envelope (four sides,
// two diagonals, two centre lines) and the extended envelope (two diagonals
// and a grid).

#include "measure/geometry/straightfits.h"
#include "measure/straightness/flatnessmap.h"
#include "measure/straightness/flatnessmap_internal.h"

#include <cmath>

namespace zyl {

using namespace flatness_detail;

namespace {

// Distance of a line's middle from its first point.
double MiddleAlong(const TPunkt& linia)
{
    // Uses the index rule of WyznaczSrodekPomiaru but measures from the first point, so a run need
    // not start at 0: positions 100, 110, 130, 140 give (10 + 30) / 2 = 20.
    const int n = linia.Count();
    if (n == 0)
        return 0.0;
    if (n % 2 == 1)
        return Along(linia, n / 2);
    return (Along(linia, n / 2 - 1) + Along(linia, n / 2)) / 2.0;
}

// The diagonal levelled so that both ends lie at 0 and then lowered so that
// it passes through 0 at its centre (a line with an even count gains the
// centre point). A last point that does not end on the corner, `nominal` mm
// from the first, is moved there with the line's height at the corner
// (beyond the last point: along the last segment).
bool LevelDiagonal(const TPunkt& zrodlo, TPunkt& cel, int linia, double nominal, TFlatnessMapFailure& why)
{
    double v = 0.0;
    double h = 0.0;
    if (!ProstoliniowoscMPK_2(zrodlo, cel, -1, -1, v, h)) {
        why = Failure("a diagonal has no length", TFlatnessMapFault::NoLength, linia);
        return false;
    }
    TPoint3d srodek;
    WyznaczSrodekPomiaru(cel, srodek, true);
    // Done after the centre point is in, so that point is lowered too and lands on 0. A centre at
    // 0.008 leaves both ends at -0.008.
    for (TP& p : cel)
        p.Xa -= srodek.y;

    // Taken after the insertion, which may have lengthened the run. A diagonal of 2 points has 3
    // by now, so e - 1 is a valid index.
    const int e = cel.Count() - 1;
    const double se = Along(cel, e);
    // Lengths with the same whole millimetres count as equal and leave the last point alone, for
    // example 500.2 and 500.9; 499.9 and 500.1 do not.
    if (std::trunc(se) == std::trunc(nominal))
        return true;
    double at = 0.0;
    if (nominal < se) {
        // The height is read before the last point is moved, since the interpolation may need that
        // point at its measured place.
        const auto hAt = FlatnessHeightAt(cel, nominal);
        if (!hAt) {
            why = Failure("a diagonal does not reach its corner", TFlatnessMapFault::Diagonal, linia);
            return false;
        }
        at = *hAt;
    } else {
        const double sp = Along(cel, e - 1);
        if (!(std::abs(se - sp) > 0.0)) {
            why = Failure("a diagonal ends with two points at one position", TFlatnessMapFault::Diagonal, linia);
            return false;
        }
        // With heights 0.010 at 400 and 0.020 at 500, a corner at 520 gets 0.010 + 120 * 0.010 /
        // 100 = 0.022.
        at = cel[e - 1].Xa + (nominal - sp) * (cel[e].Xa - cel[e - 1].Xa) / (se - sp);
    }
    // Keeps the direction of the run: one that goes from 500 down to 0 with a nominal length of
    // 510 ends at -10.
    const double kierunek = cel[e].Dystans >= cel[0].Dystans ? 1.0 : -1.0;
    cel[e].Dystans = cel[0].Dystans + kierunek * nominal;
    cel[e].Xa = at;
    return true;
}

// Splits the distance along the diagonal into x and z. For sides of 400 and 300, a point at 100
// lies at x = 80 and z = 60; a falling diagonal starts at the far z side, which puts it at z =
// 240.
TFlatnessMapPlotLine PlotDiagonal(const TPunkt& l, int linia, double theta, bool falling, double lz)
{
    TFlatnessMapPlotLine out{linia, {}};
    out.points.reserve(static_cast<std::size_t>(l.Count()));
    for (int i = 0; i < l.Count(); ++i) {
        const double s = Along(l, i);
        const double z = s * std::sin(theta);
        out.points.push_back({s * std::cos(theta), l[i].Xa, falling ? lz - z : z});
    }
    return out;
}

TFlatnessMapPlotLine PlotAlongX(const TPunkt& l, int linia, double z)
{
    TFlatnessMapPlotLine out{linia, {}};
    for (int i = 0; i < l.Count(); ++i)
        out.points.push_back({Along(l, i), l[i].Xa, z});
    return out;
}

TFlatnessMapPlotLine PlotAlongZ(const TPunkt& l, int linia, double x)
{
    TFlatnessMapPlotLine out{linia, {}};
    for (int i = 0; i < l.Count(); ++i)
        out.points.push_back({x, l[i].Xa, Along(l, i)});
    return out;
}

// First and Last read a point without a test, so the line must not be empty.
double First(const TPunkt& l) { return l[0].Xa; }
double Last(const TPunkt& l) { return l[l.Count() - 1].Xa; }

} // namespace

TFlatnessMapLevelling LevelFlatnessEnvelope(const TCykl& Cykl, const std::optional<TTrueValueOptions>& trueValues)
{
    if (Cykl.Count() < 8)
        return Failed(Failure("the envelope needs 8 lines", TFlatnessMapFault::Other));
    for (int l = 0; l < 8; ++l)
        if (Cykl[l].Punkt.Count() < 3)
            return Failed(Failure("line " + std::to_string(l + 1) + " has fewer than 3 points", TFlatnessMapFault::FewPoints,
                                  l, Cykl[l].Punkt.Count(), 3));

    // The lines are levelled from their true values.
    TCykl zrodlo;
    // The true values go into this copy, and `Cykl` keeps the measured ones. Without options the
    // copy simply holds the lines as measured.
    zrodlo.Assign(Cykl);
    if (trueValues)
        for (int l = 0; l < 8; ++l)
            WyliczPrawdziweWartosciProstoliniowosci(Cykl[l].Punkt, zrodlo[l].Punkt, *trueValues);

    const double a = LineLength(zrodlo[0].Punkt);
    const double b = LineLength(zrodlo[2].Punkt);
    const double przekatna = std::hypot(a, b);
    if (!(a > 0.0) || !(b > 0.0))
        return Failed(Failure("a side has no length", TFlatnessMapFault::NoLength, a > 0.0 ? 2 : 0));

    TFlatnessMapLevelling r;
    r.mapa.Assign(Cykl);
    TFlatnessMapFailure why;
    // The diagonals come first because their end heights fix the four corners that the sides hang
    // from.
    if (!LevelDiagonal(zrodlo[1].Punkt, r.mapa[1].Punkt, 1, przekatna, why)
        || !LevelDiagonal(zrodlo[3].Punkt, r.mapa[3].Punkt, 3, przekatna, why))
        return Failed(why);

    // Each side hangs between the diagonals' ends at its corners.
    const TPunkt& d1 = r.mapa[1].Punkt;
    const TPunkt& d3 = r.mapa[3].Punkt;
    struct Side {
        int linia;
        double start;
        double end;
    };
    // Diagonal 1 runs from x = 0, z = 0 to the opposite corner, diagonal 3 from x = 0 at the far z
    // side to z = 0 at the far x side. Two sides that meet at a corner take the same diagonal end,
    // so the outline closes there.
    const Side sides[] = {{0, First(d1), Last(d3)}, {4, First(d3), Last(d1)}, {2, First(d1), First(d3)},
                          {5, Last(d3), Last(d1)}};
    for (const Side& s : sides)
        if (!LevelBetween(zrodlo[s.linia].Punkt, r.mapa[s.linia].Punkt, s.start, s.end))
            return Failed(Failure("line " + std::to_string(s.linia + 1) + " has no length", TFlatnessMapFault::NoLength,
                                  s.linia));
    // The centre lines hang between the middles of the sides they join.
    if (!LevelBetween(zrodlo[6].Punkt, r.mapa[6].Punkt, ObliczSrodek(r.mapa[2].Punkt), ObliczSrodek(r.mapa[5].Punkt)))
        return Failed(Failure("a centre line has no length", TFlatnessMapFault::NoLength, 6));
    if (!LevelBetween(zrodlo[7].Punkt, r.mapa[7].Punkt, ObliczSrodek(r.mapa[0].Punkt), ObliczSrodek(r.mapa[4].Punkt)))
        return Failed(Failure("a centre line has no length", TFlatnessMapFault::NoLength, 7));

    const TPunkt& m0 = r.mapa[0].Punkt;
    const TPunkt& m2 = r.mapa[2].Punkt;
    const double lx = LineLength(m0);
    const double lz = LineLength(r.mapa[5].Punkt);
    const double theta = std::atan2(lz, lx);
    // Lines are added by rising index, which the report table depends on: where lines cross, the
    // later one keeps its height.
    r.plot.push_back(PlotAlongX(m0, 0, 0.0));
    r.plot.push_back(PlotDiagonal(d1, 1, theta, false, lz));
    r.plot.push_back(PlotAlongZ(m2, 2, 0.0));
    r.plot.push_back(PlotDiagonal(d3, 3, theta, true, lz));
    r.plot.push_back(PlotAlongX(r.mapa[4].Punkt, 4, LineLength(m2)));
    r.plot.push_back(PlotAlongZ(r.mapa[5].Punkt, 5, lx));
    // The centre lines are drawn at the middle point of the side they start from, which need not
    // be half its length.
    r.plot.push_back(PlotAlongX(r.mapa[6].Punkt, 6, MiddleAlong(m2)));
    r.plot.push_back(PlotAlongZ(r.mapa[7].Punkt, 7, MiddleAlong(m0)));
    r.ok = true;
    return r;
}

TFlatnessMapLevelling LevelFlatnessExtendedEnvelope(const TCykl& Cykl, int H, int V)
{
    const std::string err = FlatnessMapLayoutError({_mapa_koperta_rozszerzona, H, V});
    if (!err.empty())
        return Failed(Failure(err, TFlatnessMapFault::Layout));
    TFlatnessMapFailure why;
    if (!GridLinesComplete(Cykl, 2, H, H + 2, V, why))
        return Failed(why);
    for (int d = 0; d < 2; ++d)
        if (Cykl[d].Punkt.Count() < 2)
            return Failed(Failure("a diagonal has fewer than 2 points", TFlatnessMapFault::FewPoints, d,
                                  Cykl[d].Punkt.Count(), 2));

    const int firstV = H + 2;
    // The sides are measured on the first line of each direction as stored; this method takes no
    // true values.
    const double przekatna = std::hypot(LineLength(Cykl[2].Punkt), LineLength(Cykl[firstV].Punkt));

    TFlatnessMapLevelling r;
    r.mapa.Assign(Cykl);
    if (!LevelDiagonal(Cykl[0].Punkt, r.mapa[0].Punkt, 0, przekatna, why)
        || !LevelDiagonal(Cykl[1].Punkt, r.mapa[1].Punkt, 1, przekatna, why))
        return Failed(why);

    const TPunkt& d0 = r.mapa[0].Punkt;
    const TPunkt& d1 = r.mapa[1].Punkt;
    struct Border {
        int linia;
        double start;
        double end;
    };
    // The same corner scheme as in the envelope, with diagonal 0 rising and diagonal 1 falling.
    // The border lines are the first and last of each direction, so H + 1 is the last horizontal
    // line.
    const Border borders[] = {{2, First(d0), Last(d1)},
                              {H + 1, First(d1), Last(d0)},
                              {firstV, First(d0), First(d1)},
                              {firstV + V - 1, Last(d1), Last(d0)}};
    for (const Border& b : borders)
        if (!LevelBetween(Cykl[b.linia].Punkt, r.mapa[b.linia].Punkt, b.start, b.end))
            return Failed(Failure("border line " + std::to_string(b.linia + 1) + " has no length",
                                  TFlatnessMapFault::NoLength, b.linia));
    // Needs the borders just levelled, since it reads the crossing heights from them. The
    // diagonals do not touch the inner lines directly, only through the corners.
    if (!HangInnerLines(Cykl, r.mapa, 2, H, firstV, V, why))
        return Failed(why);

    const double lx = LineLength(r.mapa[2].Punkt);
    const double lz = LineLength(r.mapa[firstV].Punkt);
    const double theta = std::atan2(lz, lx);
    r.plot.push_back(PlotDiagonal(d0, 0, theta, false, lz));
    r.plot.push_back(PlotDiagonal(d1, 1, theta, true, lz));
    // Appended after the diagonals to keep index order, so the grid's heights replace a diagonal's
    // wherever both fall into one table cell.
    PlotGrid(r.mapa, 2, H, firstV, V, r.plot);
    // Only a vertical line shows that it is the one selected.
    for (TFlatnessMapPlotLine& l : r.plot)
        l.marksSelection = l.linia >= firstV;
    r.ok = true;
    return r;
}

} // namespace zyl

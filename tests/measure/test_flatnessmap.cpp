/*
 * Exercises the levelling of a flatness map on made-up surfaces whose levelled shape is known in
 * closed form. A surface function is sampled along lines into a store, the store is levelled as a
 * grid, an envelope or an extended envelope, and the result carries both the levelled lines (mapa)
 * and their points placed in x and z (plot). Figures, report table and line marking are then
 * derived from that result. Store indexes decide the role of a line, and the store has to be given
 * its lines before they are filled by index. Lengths and heights are in millimetres, so 0.012 is
 * 12 µm.
 */
#include "measure/straightness/flatnessmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace zyl;

namespace {

using Surface = std::function<double(double x, double z)>;

// A line of n points `step` apart; the position runs from `start` in
// direction `dir`, the height is h(distance from the start).
TPunkt line(double start, double step, int n, const std::function<double(double)>& h, int dir = 1)
{
    TPunkt p;
    // The height is taken at step * i and not at the stored position. Start and direction
    // therefore change only Dystans: start 900, step 10, dir -1 stores 900, 890, 880 with the
    // heights h(0), h(10), h(20).
    for (int i = 0; i < n; ++i)
        p.Add({start + dir * step * i, h(step * i), 0.0});
    return p;
}

// Counts both ends: 100 in steps of 50 gives 3 points. The 1e-9 keeps the last point when the
// quotient comes out a hair below a whole number. A length that is no multiple of the step stops
// short of its end: 447.21 in steps of 100 gives 5 points, the last at 400.
int pointsOver(double length, double step)
{
    return static_cast<int>(std::floor(length / step + 1e-9)) + 1;
}

// The fill helpers below assign by index and add no lines themselves, so the full number of empty
// lines must exist first.
TCykl emptyStore()
{
    TCykl c;
    for (int i = 0; i < kFlatnessStoreLines; ++i)
        c.Add();
    return c;
}

// H horizontal lines (along x, at z = B m / (H-1)) from index firstH, then V
// vertical lines (along z, at x = A k / (V-1)) from index firstV.
struct GridShape {
    // The defaults give 3 points on each line (0, 50, 100), which the fault cases rely on when
    // they expect a count of 3.
    double A = 100.0;
    double B = 100.0;
    double stepX = 50.0;
    double stepZ = 50.0;
    double start = 0.0;  // first position of every line
    int dir = 1;
};

// H and V must be at least 2, since the spacing divides by H - 1 and V - 1. Both kinds of line
// sample the same surface, so their raw heights agree wherever they cross.
void fillGrid(TCykl& c, int firstH, int H, int firstV, int V, const GridShape& g, const Surface& f)
{
    for (int m = 0; m < H; ++m) {
        // The first and last lines lie on the borders: H = 5 over B = 100 gives z = 0, 25, 50, 75,
        // 100.
        const double z = g.B * m / (H - 1);
        c[firstH + m].Punkt = line(g.start, g.stepX, pointsOver(g.A, g.stepX), [&](double x) { return f(x, z); }, g.dir);
    }
    for (int k = 0; k < V; ++k) {
        const double x = g.A * k / (V - 1);
        c[firstV + k].Punkt = line(g.start, g.stepZ, pointsOver(g.B, g.stepZ), [&](double z) { return f(x, z); }, g.dir);
    }
}

// The eight envelope lines over an A x B surface.
void fillEnvelope(TCykl& c, double A, double B, double step, double diagStep, const Surface& f)
{
    // s / D is the share of the diagonal covered, which turns a distance along it into x and z.
    // For 400 x 300, D is 500 and s = 250 falls on (200, 150), the middle of the surface.
    const double D = std::hypot(A, B);
    c[0].Punkt = line(0, step, pointsOver(A, step), [&](double x) { return f(x, 0); });
    c[1].Punkt = line(0, diagStep, pointsOver(D, diagStep), [&](double s) { return f(s * A / D, s * B / D); });
    c[2].Punkt = line(0, step, pointsOver(B, step), [&](double z) { return f(0, z); });
    c[3].Punkt = line(0, diagStep, pointsOver(D, diagStep), [&](double s) { return f(s * A / D, B - s * B / D); });
    c[4].Punkt = line(0, step, pointsOver(A, step), [&](double x) { return f(x, B); });
    c[5].Punkt = line(0, step, pointsOver(B, step), [&](double z) { return f(A, z); });
    c[6].Punkt = line(0, step, pointsOver(A, step), [&](double x) { return f(x, B / 2); });
    c[7].Punkt = line(0, step, pointsOver(B, step), [&](double z) { return f(A / 2, z); });
}

// Every plotted point lies on `expected` (heights in mm).
void expectPlotOn(const TFlatnessMapLevelling& r, const Surface& expected, const char* what, double tol = 1e-12)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(r.ok) << what << ": " << r.why;
    ASSERT_FALSE(r.plot.empty()) << what;
    // The expected height is worked out at the plotted x and z, so a line put in the wrong place
    // fails here as well as a wrong height, unless the surface is the same at both places.
    for (const auto& l : r.plot)
        for (const auto& p : l.points)
            EXPECT_NEAR(p.y, expected(p.x, p.z), tol) << what << " line " << l.linia << " at " << p.x << ", " << p.z;
}

std::vector<double> heights(const TPunkt& p)
{
    std::vector<double> h;
    for (const TP& q : p)
        h.push_back(q.Xa);
    return h;
}

void expectHeights(const TPunkt& p, const std::vector<double>& want, const char* what)
{
    const auto got = heights(p);
    // The sizes must agree before the loop, which reads both vectors by the same index.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12) << what << " point " << i;
}

// Pairs positions with heights by index; the loop runs over d, so a needs at least as many
// entries.
TPunkt pts(const std::vector<double>& d, const std::vector<double>& a)
{
    TPunkt p;
    for (std::size_t i = 0; i < d.size(); ++i)
        p.Add({d[i], a[i], 0.0});
    return p;
}

} // namespace

// ---------------------------------------------------------------- store and layout

TEST(FlatnessMapStore, ResetGivesHundredEmptyLinesAndClearsOneLineInAllLists)
{
    TCykl c, p, n;
    TStraightnessStores s{c, p, n};
    // One list starts with a single filled line, so the reset has to empty existing data as well
    // as bring the three lists to the same length.
    c.Add().Punkt.Add({1, 2, 3});
    ASSERT_TRUE(PomiarMapaPlaskosciKasuj(s, -1));
    for (TCykl* l : {&c, &p, &n}) {
        ASSERT_EQ(l->Count(), kFlatnessStoreLines);
        EXPECT_TRUE((*l)[0].Punkt.isEmpty());
    }
    EXPECT_FALSE(Is_PomiarMapaPlaskosci_OK(c));

    for (TCykl* l : {&c, &p, &n}) {
        (*l)[4].Punkt.Add({1, 1, 0});
        (*l)[5].Punkt.Add({1, 1, 0});
    }
    EXPECT_TRUE(Is_PomiarMapaPlaskosci_OK(c));
    ASSERT_TRUE(PomiarMapaPlaskosciKasuj(s, 4));
    for (TCykl* l : {&c, &p, &n}) {
        EXPECT_TRUE((*l)[4].Punkt.isEmpty());
        EXPECT_EQ((*l)[5].Punkt.Count(), 1);
    }

    // A line beyond one of the lists changes nothing.
    n.Delete(99);
    c[99].Punkt.Add({1, 1, 0});
    EXPECT_FALSE(PomiarMapaPlaskosciKasuj(s, 99));
    EXPECT_EQ(c[99].Punkt.Count(), 1);
}

TEST(FlatnessMapLayout, PatternsLargerThanTheStoreAreRefused)
{
    struct Case {
        TMapa_Plaskosci_Metoda metoda;
        int H, V;
        bool usable;
    };
    // A grid takes H + V lines, the extended envelope two more for its diagonals: 49 + 49 + 2 =
    // 100 fits, 49 + 50 + 2 = 101 does not. The count itself is limited too: 3 x 51 is refused
    // although it needs only 54 lines, and so is a grid with 2 horizontal lines.
    const Case cases[] = {
        {_mapa_koperta, 0, 0, true},                // the envelope ignores the counts
        {_mapa_siatka, 50, 50, true},               // 100 lines
        {_mapa_siatka, 2, 5, false},
        {_mapa_siatka, 3, 51, false},
        {_mapa_koperta_rozszerzona, 49, 49, true},  // 100 lines
        {_mapa_koperta_rozszerzona, 49, 50, false},
        {_mapa_koperta_rozszerzona, 50, 50, false},
    };
    for (const Case& k : cases) {
        const TFlatnessMapLayout u{k.metoda, k.H, k.V};
        EXPECT_EQ(FlatnessMapLayoutError(u).empty(), k.usable) << k.metoda << " " << k.H << " x " << k.V;
    }

    // Levelling refuses it too, without touching lines beyond the store.
    TCykl c = emptyStore();
    // This pattern would need 102 lines, with indexes up to 101, while the store ends at 99.
    const auto r = LevelFlatnessMap(c, {{_mapa_koperta_rozszerzona, 50, 50}, std::nullopt});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.why.empty());
}

// ---------------------------------------------------------------- centres

TEST(FlatnessMapCentre, CentreHeightOfALine)
{
    // An even count has no middle point, so the two middle heights are averaged: (2 + 4) / 2 = 3.
    // An odd count takes its middle point, here 4. One point is its own centre and an empty line
    // gives 0.
    EXPECT_DOUBLE_EQ(ObliczSrodek(pts({0, 10, 20, 30}, {1, 2, 4, 8})), 3.0);
    EXPECT_DOUBLE_EQ(ObliczSrodek(pts({0, 10, 20, 30, 40}, {1, 2, 4, 8, 16})), 4.0);
    EXPECT_DOUBLE_EQ(ObliczSrodek(pts({5}, {7})), 7.0);
    EXPECT_DOUBLE_EQ(ObliczSrodek(TPunkt{}), 0.0);

    TPunkt even = pts({0, 10, 20, 30}, {1, 2, 4, 8});
    TPoint3d c;
    // With the last argument false the centre is only worked out and the line keeps its 4 points;
    // with true it is also inserted into an even line.
    ASSERT_TRUE(WyznaczSrodekPomiaru(even, c, false));
    EXPECT_EQ(even.Count(), 4);
    ASSERT_TRUE(WyznaczSrodekPomiaru(even, c, true));
    EXPECT_DOUBLE_EQ(c.x, 15.0);
    EXPECT_DOUBLE_EQ(c.y, 3.0);
    ASSERT_EQ(even.Count(), 5);
    // The new point lies halfway between its neighbours in position and height, (10 + 20) / 2 and
    // (2 + 4) / 2. The points behind it move up by one, so the one at 20 is now at index 3.
    EXPECT_EQ(even[2], (TP{15.0, 3.0, 0.0}));
    EXPECT_EQ(even[3].Dystans, 20.0);

    TPunkt empty;
    EXPECT_FALSE(WyznaczSrodekPomiaru(empty, c, true));
}

// ---------------------------------------------------------------- grid

TEST(FlatnessMapGrid, ThreeByThreeHangsInnerLinesBetweenTheBorders)
{
    TCykl c = emptyStore();
    const std::vector<double> d{0, 50, 100};
    c[0].Punkt = pts(d, {0, 3, 2});   // first horizontal: residuals 0 2 0
    c[1].Punkt = pts(d, {1, 5, 1});   // inner horizontal: 0 4 0
    c[2].Punkt = pts(d, {0, -1, 4});  // last horizontal: 0 -3 0
    c[3].Punkt = pts(d, {0, 6, 0});   // first vertical: 0 6 0
    c[4].Punkt = pts(d, {2, 2, 8});   // inner vertical: 0 -3 0
    c[5].Punkt = pts(d, {1, 1, 1});   // last vertical: 0 0 0

    const auto r = LevelFlatnessGrid(c, 3, 3);
    ASSERT_TRUE(r.ok) << r.why;
    expectHeights(r.mapa[0].Punkt, {0, 2, 0}, "first horizontal");
    expectHeights(r.mapa[2].Punkt, {0, -3, 0}, "last horizontal");
    expectHeights(r.mapa[3].Punkt, {0, 6, 0}, "first vertical");
    expectHeights(r.mapa[5].Punkt, {0, 0, 0}, "last vertical");
    // Between 2 and -3 (the horizontal borders' middles), between 6 and 0.
    expectHeights(r.mapa[4].Punkt, {2, -3.5, -3}, "inner vertical");
    // The first and last vertical lines are 6 and 0 at their middles. The straight line between
    // them, 6, 3, 0, plus this line's residuals 0, 4, 0 gives 6, 7, 0.
    expectHeights(r.mapa[1].Punkt, {6, 7, 0}, "inner horizontal");
    EXPECT_EQ(r.mapa[1].Punkt[1].Dystans, 50.0);

    ASSERT_EQ(r.plot.size(), 6u);
    EXPECT_EQ(r.plot[1].linia, 1);
    EXPECT_DOUBLE_EQ(r.plot[1].points[2].x, 100.0);
    EXPECT_DOUBLE_EQ(r.plot[1].points[2].z, 50.0);
    EXPECT_DOUBLE_EQ(r.plot[4].points[1].x, 50.0);
    EXPECT_DOUBLE_EQ(r.plot[4].points[1].z, 50.0);
    // From the lowest point to the highest: 7 on the inner horizontal line down to -3.5 on the
    // inner vertical one.
    EXPECT_DOUBLE_EQ(Elewacja(r), 10.5);

    // Every cell is a crossing; the line taken last wins at (50, 50).
    for (int selected : {-1, 1}) {
        const auto t = PrepareFlatnessTable(r, selected);
        ASSERT_EQ(t.xs, (std::vector<double>{0, 50, 100}));
        ASSERT_EQ(t.zs, (std::vector<double>{0, 50, 100}));
        for (double cell : t.cells)
            EXPECT_NE(cell, kFlatnessTableNoPoint);
        EXPECT_DOUBLE_EQ(t.at(1, 1), selected == 1 ? 7.0 : -3.5);
        // The inner and border lines share this height, as the inner horizontal line was hung on
        // it. The selection therefore makes no difference here.
        EXPECT_DOUBLE_EQ(t.at(0, 1), 6.0);
        EXPECT_DOUBLE_EQ(t.at(1, 2), -3.0);
    }
}

TEST(FlatnessMapGrid, PlacesFallOnPointsOrBetweenThem)
{
    // Horizontal lines of 5 points: the inner vertical line's place 50 is
    // point 2 of each horizontal border.
    {
        TCykl c = emptyStore();
        const std::vector<double> h5{0, 25, 50, 75, 100};
        const std::vector<double> v3{0, 50, 100};
        c[0].Punkt = pts(h5, {0, 1, 2, 1, 0});
        c[1].Punkt = pts(h5, {0, 0, 0, 0, 0});
        c[2].Punkt = pts(h5, {0, 0, -1, 0, 0});
        c[3].Punkt = pts(v3, {0, 0, 0});
        c[4].Punkt = pts(v3, {0, 0, 0});
        c[5].Punkt = pts(v3, {0, 0, 0});
        const auto r = LevelFlatnessGrid(c, 3, 3);
        ASSERT_TRUE(r.ok) << r.why;
        // The borders are 2 and -1 at place 50 and the line itself is straight, so its middle is
        // their mean, 0.5.
        expectHeights(r.mapa[4].Punkt, {2, 0.5, -1}, "inner vertical on 5-point borders");
    }
    // Five vertical lines over horizontal lines of 3 points: the places 25
    // and 75 lie between points and take the heights there.
    {
        TCykl c = emptyStore();
        const std::vector<double> d{0, 50, 100};
        c[0].Punkt = pts(d, {0, 4, 0});
        c[1].Punkt = pts(d, {0, 0, 0});
        c[2].Punkt = pts(d, {0, -8, 0});
        for (int k = 3; k < 8; ++k)
            c[k].Punkt = pts(d, {0, 0, 0});
        const auto r = LevelFlatnessGrid(c, 3, 5);
        ASSERT_TRUE(r.ok) << r.why;
        // Place 25 is halfway between the points at 0 and 50. The borders give (0 + 4) / 2 = 2 and
        // (0 - 8) / 2 = -4 there, and the middle of the line is their mean, -1.
        expectHeights(r.mapa[4].Punkt, {2, -1, -4}, "second vertical at 25");
        expectHeights(r.mapa[5].Punkt, {4, -2, -8}, "middle vertical at 50");
        expectHeights(r.mapa[6].Punkt, {2, -1, -4}, "fourth vertical at 75");
        EXPECT_DOUBLE_EQ(r.plot[4].points[0].x, 25.0);
    }
}

TEST(FlatnessMapGrid, BowlTiltAndStartPositionGiveExactMaps)
{
    const double c0 = 1e-6;  // mm per mm squared
    const double A = 200.0;
    const double B = 100.0;
    const Surface bowl = [&](double x, double z) { return c0 * (x * x + z * z); };
    // Taking the straight line through its ends from x * x over 0 to A leaves x * x - A * x, and
    // the same holds along z. The corners stay at 0 and the centre is lowest: 1e-6 * (-10000 -
    // 2500) = -0.0125 mm.
    const Surface levelledBowl = [&](double x, double z) { return c0 * (x * x - A * x + z * z - B * z); };

    struct Case {
        const char* what;
        double start;
        int dir;
    };
    const Case cases[] = {{"from 0", 0.0, 1}, {"from 100", 100.0, 1}, {"backwards from 900", 900.0, -1}};
    for (const Case& k : cases) {
        TCykl c = emptyStore();
        // The steps of 10 and 5 put each crossing on a measured point (x every 50, z every 25). No
        // height has to be interpolated on the curved surface, which is why the tight tolerance
        // holds.
        fillGrid(c, 0, 5, 5, 5, {A, B, 10.0, 5.0, k.start, k.dir}, bowl);
        const auto r = LevelFlatnessGrid(c, 5, 5);
        expectPlotOn(r, levelledBowl, k.what);
        // The map keeps the measured positions.
        EXPECT_DOUBLE_EQ(r.mapa[0].Punkt[1].Dystans, k.start + k.dir * 10.0) << k.what;
        const auto f = FlatnessMapFigures(r, _mapa_siatka);
        ASSERT_TRUE(f) << k.what;
        // The span runs from 0 at the corners to the centre: 1e-6 * (40000 + 10000) / 4 = 0.0125
        // mm. The minimum zone has the same width.
        EXPECT_NEAR(f->elewacja, c0 * (A * A + B * B) / 4.0, 1e-15) << k.what;
        EXPECT_FALSE(f->sigma) << k.what;
        ASSERT_TRUE(f->minimumZone) << k.what;
        EXPECT_NEAR(*f->minimumZone, c0 * (A * A + B * B) / 4.0, 1e-12) << k.what;
    }

    // Any plane levels to 0; its zone is 0.
    TCykl c = emptyStore();
    fillGrid(c, 0, 4, 4, 3, {300.0, 150.0, 10.0, 10.0, 50.0, 1},
             [](double x, double z) { return 0.02 + 0.001 * x - 0.0005 * z; });
    const auto r = LevelFlatnessGrid(c, 4, 3);
    expectPlotOn(r, [](double, double) { return 0.0; }, "tilted plane");
    const auto f = FlatnessMapFigures(r, _mapa_siatka);
    ASSERT_TRUE(f && f->minimumZone);
    EXPECT_NEAR(*f->minimumZone, 0.0, 1e-12);
    EXPECT_NEAR(f->elewacja, 0.0, 1e-12);
}

TEST(FlatnessMapGrid, ZoneIsTheWidthInMillimetres)
{
    // A tilted 3 x 3 grid whose centre stands 12 µm above the rest.
    TCykl c = emptyStore();
    const Surface tilt = [](double x, double z) { return 0.3 + 0.002 * x + 0.001 * z; };
    fillGrid(c, 0, 3, 3, 3, {100.0, 100.0, 50.0, 50.0, 0.0, 1}, tilt);
    c[1].Punkt[1].Xa += 0.012;
    c[4].Punkt[1].Xa += 0.012;
    const auto f = FlatnessMapFigures(LevelFlatnessGrid(c, 3, 3), _mapa_siatka);
    ASSERT_TRUE(f && f->minimumZone);
    // The tilt of the surface must not add to the zone: eight places level to 0 and only the
    // centre stands 0.012 above them.
    EXPECT_NEAR(*f->minimumZone, 0.012, 1e-12);
    EXPECT_NEAR(f->elewacja, 0.012, 1e-12);
}

TEST(FlatnessMapFigures, NewOrIncompleteMapsHaveNoFigures)
{
    for (auto metoda : {_mapa_koperta, _mapa_siatka, _mapa_koperta_rozszerzona}) {
        const TCykl fresh = emptyStore();
        const auto r = LevelFlatnessMap(fresh, {{metoda, 3, 3}, std::nullopt});
        EXPECT_FALSE(r.ok) << metoda;
        EXPECT_FALSE(FlatnessMapFigures(r, metoda)) << metoda;
        EXPECT_TRUE(r.plot.empty()) << metoda;
    }

    // A full 3 x 3 grid, then one horizontal line a point short.
    TCykl c = emptyStore();
    // The complete map is levelled first, so that the refusal further down can only come from the
    // deleted point.
    fillGrid(c, 0, 3, 3, 3, {100.0, 100.0, 50.0, 50.0, 0.0, 1}, [](double x, double) { return 0.001 * x; });
    ASSERT_TRUE(LevelFlatnessGrid(c, 3, 3).ok);
    c[1].Punkt.Delete(2);
    EXPECT_FALSE(FlatnessMapFigures(LevelFlatnessGrid(c, 3, 3), _mapa_siatka));

    // An envelope with a side of 2 points.
    TCykl e = emptyStore();
    fillEnvelope(e, 400, 300, 100, 100, [](double, double) { return 0.0; });
    ASSERT_TRUE(LevelFlatnessEnvelope(e, std::nullopt).ok);
    e[5].Punkt.Delete(1);
    e[5].Punkt.Delete(1);
    EXPECT_FALSE(FlatnessMapFigures(LevelFlatnessEnvelope(e, std::nullopt), _mapa_koperta));
}

// A map that cannot be levelled says which line keeps it from the map and
// how, for the operator (lines as indexes of the store).
TEST(FlatnessMapFigures, AMapNotLevelledNamesTheLineThatDoesNotFit)
{
    const Surface plane = [](double x, double z) { return 0.001 * x + 0.002 * z; };
    using F = TFlatnessMapFault;
    struct Case {
        const char* what;
        TMapa_Plaskosci_Metoda metoda;
        std::function<void(TCykl&)> psuj;  // spoils a complete map
        // The values stand for the kind, the line at fault, the line it is compared with (-1 for
        // none), the points it has and the points it needs.
        TFlatnessMapFaultInfo fault;
    };
    const auto grid = [&](TCykl& c) { fillGrid(c, 0, 3, 3, 3, {}, plane); };
    const auto extended = [&](TCykl& c) {
        fillGrid(c, 2, 3, 5, 3, {}, plane);
        const double D = std::hypot(100.0, 100.0);
        c[0].Punkt = line(0, D / 4, 5, [](double) { return 0.0; });
        c[1].Punkt = line(0, D / 4, 5, [](double) { return 0.0; });
    };
    const auto envelope = [&](TCykl& c) { fillEnvelope(c, 400, 300, 100, 100, plane); };
    // A flat line with a free step and count: step 0 puts its points at one position, n = 1 leaves
    // a single point.
    const auto fine = [](double step, int n) { return line(0, step, n, [](double) { return 0.0; }); };
    const std::vector<Case> cases = {
        {"grid: a horizontal line of another count", _mapa_siatka,
         [&](TCykl& c) { grid(c); c[1].Punkt = fine(10.0, 11); }, {F::PointCount, 1, 0, 11, 3}},
        {"grid: the first vertical line longer than the others", _mapa_siatka,
         [&](TCykl& c) { grid(c); c[3].Punkt = fine(25.0, 5); }, {F::PointCount, 4, 3, 3, 5}},
        {"grid: a first line of one point", _mapa_siatka,
         [&](TCykl& c) { grid(c); for (int l = 0; l < 3; ++l) c[l].Punkt = fine(50.0, 1); }, {F::FewPoints, 0, -1, 1, 2}},
        {"grid: a border line at one position", _mapa_siatka,
         [&](TCykl& c) { grid(c); c[5].Punkt = fine(0.0, 3); }, {F::NoLength, 5}},
        {"grid: an inner line at one position", _mapa_siatka,
         [&](TCykl& c) { grid(c); c[4].Punkt = fine(0.0, 3); }, {F::NotPlaced, 4}},
        {"envelope: a line of two points", _mapa_koperta,
         [&](TCykl& c) { envelope(c); c[6].Punkt = fine(400.0, 2); }, {F::FewPoints, 6, -1, 2, 3}},
        {"envelope: a centre line at one position", _mapa_koperta,
         [&](TCykl& c) { envelope(c); c[7].Punkt = fine(0.0, 4); }, {F::NoLength, 7}},
        {"extended envelope: a diagonal of one point", _mapa_koperta_rozszerzona,
         [&](TCykl& c) { extended(c); c[1].Punkt = fine(10.0, 1); }, {F::FewPoints, 1, -1, 1, 2}},
        {"extended envelope: a vertical line of another count", _mapa_koperta_rozszerzona,
         [&](TCykl& c) { extended(c); c[6].Punkt = fine(10.0, 11); }, {F::PointCount, 6, 5, 11, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TCykl c = emptyStore();
        k.psuj(c);
        const TFlatnessMapLevelling r = LevelFlatnessMap(c, {{k.metoda, 3, 3}, std::nullopt});
        ASSERT_FALSE(r.ok);
        EXPECT_FALSE(r.why.empty());
        EXPECT_EQ(r.fault.kind, k.fault.kind) << r.why;
        EXPECT_EQ(r.fault.linia, k.fault.linia) << r.why;
        // The cases of the other kinds state only kind and line, so the counts and the compared
        // line are not checked for them.
        if (k.fault.kind == F::PointCount || k.fault.kind == F::FewPoints) {
            EXPECT_EQ(r.fault.punkty, k.fault.punkty) << r.why;
            EXPECT_EQ(r.fault.wymagane, k.fault.wymagane) << r.why;
            EXPECT_EQ(r.fault.wzorzec, k.fault.wzorzec) << r.why;
        }
    }
    TCykl c = emptyStore();
    grid(c);
    const TFlatnessMapLevelling r = LevelFlatnessMap(c, {{_mapa_siatka, 3, 3}, std::nullopt});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.fault.kind, F::None);
    // The store holds a complete 3 x 3 map here, but a layout with 2 horizontal lines is refused
    // as such, with no single line to blame.
    EXPECT_EQ(LevelFlatnessMap(c, {{_mapa_siatka, 2, 3}, std::nullopt}).fault.kind, F::Layout);
}

// ---------------------------------------------------------------- envelope

TEST(FlatnessMapEnvelope, PlanesBowlsAndStrayLines)
{
    const double c0 = 1e-6;
    struct Case {
        const char* what;
        Surface measured;
        Surface levelled;
    };
    // The expected shapes are the measured ones less a plane, and 0 at the centre (200, 150). For
    // the bowl that plane is 1e-6 * (400 x + 300 z - 62500).
    const Case cases[] = {
        {"level", [](double, double) { return 0.0; }, [](double, double) { return 0.0; }},
        {"tilted", [](double x, double z) { return 0.1 - 0.001 * x + 0.0003 * z; },
         [](double, double) { return 0.0; }},
        // Levelled through the diagonals' common centre.
        {"bowl", [&](double x, double z) { return c0 * (x * x + z * z); },
         [&](double x, double z) { return c0 * ((x - 200) * (x - 200) + (z - 150) * (z - 150)); }},
        {"saddle", [&](double x, double z) { return c0 * (x - 200) * (z - 150); },
         [&](double x, double z) { return c0 * (x - 200) * (z - 150); }},
    };
    for (const Case& k : cases) {
        TCykl c = emptyStore();
        // Steps of 50 give 9, 7 and 11 points on the 400 side, the 300 side and the diagonal.
        // These counts are odd, so each line has a measured point at its middle and needs none
        // inserted.
        fillEnvelope(c, 400, 300, 50, 50, k.measured);
        // A stale line outside the pattern takes no part in the figures.
        c[20].Punkt = pts({0, 10}, {5, -5});
        const auto r = LevelFlatnessMap(c, {{_mapa_koperta, 3, 3}, std::nullopt});
        expectPlotOn(r, k.levelled, k.what, 1e-9);
        ASSERT_EQ(r.plot.size(), 8u) << k.what;
        const auto f = FlatnessMapFigures(r, _mapa_koperta);
        ASSERT_TRUE(f && f->sigma) << k.what;
        EXPECT_NEAR(*f->sigma, 0.0, 1e-12) << k.what;
        // std::string makes this a comparison of text and not of pointers. The bowl rises from 0
        // at the centre to 1e-6 * 62500 = 0.0625 mm at the corners; the saddle runs between -0.03
        // and 0.03 mm, a span of 0.06 mm.
        const double elev = k.what == std::string("bowl") ? c0 * 62500 : k.what == std::string("saddle") ? c0 * 60000 : 0.0;
        EXPECT_NEAR(f->elewacja, elev, 1e-12) << k.what;
        ASSERT_TRUE(f->minimumZone) << k.what;
        if (elev == 0.0)
            EXPECT_NEAR(*f->minimumZone, 0.0, 1e-12) << k.what;  // not a placeholder of 999999.999
        else
            EXPECT_GT(*f->minimumZone, 0.0) << k.what;
    }
}

TEST(FlatnessMapEnvelope, CentreClosureAndCorners)
{
    // A flat surface whose centre line 7 has a 5 µm bump at its middle.
    TCykl c = emptyStore();
    fillEnvelope(c, 400, 300, 50, 50, [](double, double) { return 0.0; });
    c[7].Punkt[3].Xa = 0.005;
    const auto r = LevelFlatnessEnvelope(c, std::nullopt);
    const auto f = FlatnessMapFigures(r, _mapa_koperta);
    ASSERT_TRUE(f && f->sigma);
    EXPECT_NEAR(*f->sigma, 0.005, 1e-15);
    EXPECT_NEAR(*f->minimumZone, 0.005, 1e-12);

    // The diagonals end on the corners: line 1 at Q, line 3 at S.
    const auto& d1 = r.plot[1].points.back();
    const auto& d3 = r.plot[3].points.back();
    EXPECT_NEAR(d1.x, 400, 1e-9);
    EXPECT_NEAR(d1.z, 300, 1e-9);
    EXPECT_NEAR(d3.x, 400, 1e-9);
    EXPECT_NEAR(d3.z, 0, 1e-9);
    EXPECT_NEAR(r.plot[3].points.front().z, 300, 1e-9);
    EXPECT_DOUBLE_EQ(r.plot[6].points[0].z, 150.0);
    EXPECT_DOUBLE_EQ(r.plot[7].points[0].x, 200.0);
}

TEST(FlatnessMapEnvelope, DiagonalsGainACentreAndEndOnTheCorner)
{
    const double c0 = 1e-6;
    const Surface bowl = [&](double x, double z) { return c0 * (x * x + z * z); };

    // 400 x 300 in steps of 100: the diagonal is 500; 6 diagonal points gain
    // a centre point at 250.
    TCykl c = emptyStore();
    fillEnvelope(c, 400, 300, 100, 100, bowl);
    auto r = LevelFlatnessEnvelope(c, std::nullopt);
    ASSERT_TRUE(r.ok) << r.why;
    const TPunkt& d = r.mapa[1].Punkt;
    // The 6 measured points at 0 to 500 are an even count, so a point is inserted between 200 and
    // 300.
    ASSERT_EQ(d.Count(), 7);
    EXPECT_DOUBLE_EQ(d[3].Dystans, 250.0);
    // The diagonal is shifted to make its centre point 0. That point took the mean height of its
    // neighbours, each 50 away from the true centre, hence the 2500 c.
    EXPECT_NEAR(d[3].Xa, 0.0, 1e-15);
    // Along the diagonal the bowl levels to c (s - 250)^2, less the centre
    // point's mean of 2500 c.
    EXPECT_NEAR(d[0].Xa, c0 * (62500 - 2500), 1e-15);
    EXPECT_DOUBLE_EQ(d[6].Dystans, 500.0);

    // A diagonal measured on to 600 has its last point moved to 500 with the
    // height at 500.
    c[1].Punkt = line(0, 100, 7, [&](double s) { return bowl(s * 0.8, s * 0.6); });
    r = LevelFlatnessEnvelope(c, std::nullopt);
    ASSERT_TRUE(r.ok) << r.why;
    const TPunkt& d6 = r.mapa[1].Punkt;
    ASSERT_EQ(d6.Count(), 7);
    EXPECT_DOUBLE_EQ(d6[6].Dystans, 500.0);
    // Points 5 and 6 now share position 500, so they must have the same height.
    EXPECT_DOUBLE_EQ(d6[6].Xa, d6[5].Xa);

    // 400 x 200: the diagonal is 447.21; a diagonal measured every 100 up to
    // 500 ends at 447.21 with the height on its last segment there.
    TCykl n = emptyStore();
    fillEnvelope(n, 400, 200, 100, 100, [](double, double) { return 0.0; });
    // The bump at 400 makes the last segment fall from 0.004 to 0, so a wrongly placed corner
    // point shows in its height.
    n[1].Punkt = line(0, 100, 6, [](double s) { return s == 400 ? 0.004 : 0.0; });
    r = LevelFlatnessEnvelope(n, std::nullopt);
    ASSERT_TRUE(r.ok) << r.why;
    const TPunkt& dn = r.mapa[1].Punkt;
    ASSERT_EQ(dn.Count(), 7);  // with the centre point
    const double D = std::hypot(400.0, 200.0);
    EXPECT_DOUBLE_EQ(dn[6].Dystans, D);
    EXPECT_NEAR(dn[5].Xa, 0.004, 1e-15);
    // The straight line through the measured ends, both 0, is taken off before the last point is
    // moved, so the bump keeps its 0.004. The corner is 47.21 along the falling segment: 0.004 -
    // 47.21 * 0.00004 = 0.00211.
    EXPECT_NEAR(dn[6].Xa, 0.004 + (D - 400) * (0.0 - 0.004) / 100, 1e-15);

    // Measured only up to 400: the last point is carried on along the last
    // segment's slope to the corner.
    n[1].Punkt = line(0, 100, 5, [](double s) { return s == 400 ? 0.004 : 0.0; });
    r = LevelFlatnessEnvelope(n, std::nullopt);
    ASSERT_TRUE(r.ok) << r.why;
    const TPunkt& ds = r.mapa[1].Punkt;
    // Five points are an odd count, so no centre point is added and index 4 is still the last.
    ASSERT_EQ(ds.Count(), 5);
    EXPECT_DOUBLE_EQ(ds[4].Dystans, D);
    // Levelled: 0, -0.001, -0.002, -0.003, 0 less the centre's -0.002.
    EXPECT_NEAR(ds[3].Xa, -0.001, 1e-15);
    // The last segment climbs 0.003 over 100. Carried on to 447.21, which is 147.21 beyond the
    // point at 300, it gives -0.001 + 0.00442 = 0.00342.
    EXPECT_NEAR(ds[4].Xa, -0.001 + (D - 300) * 0.003 / 100, 1e-15);

    // Two last points at one position give no slope to carry on: no map.
    n[1].Punkt = pts({0, 100, 200, 300, 300}, {0, 0, 0, 0, 0.001});
    r = LevelFlatnessEnvelope(n, std::nullopt);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(FlatnessMapFigures(r, _mapa_koperta));
}

TEST(FlatnessMapEnvelope, TrueValuesAreLevelledWhenGiven)
{
    // The true values undo the optics' linear term: with them the map of a
    // flat surface is no longer a copy of the measured lines' levelling.
    TCykl c = emptyStore();
    // A twisted surface: along each side it is straight, so any curvature that the correction
    // brings into a line comes from the options.
    fillEnvelope(c, 400, 300, 50, 50, [](double x, double z) { return 1e-6 * x * z; });
    TTrueValueOptions o;
    o.metoda = _prost_katowa;
    o.typKorekty = 3;
    // The same store is levelled twice. Without options the measured heights are used, with them
    // the corrected ones, so a difference between the maps can only come from the options.
    const auto plain = LevelFlatnessEnvelope(c, std::nullopt);
    const auto corrected = LevelFlatnessEnvelope(c, o);
    ASSERT_TRUE(plain.ok && corrected.ok);
    TPunkt tv = c[0].Punkt;
    ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(c[0].Punkt, tv, o));
    bool differs = false;
    for (int i = 0; i < tv.Count(); ++i)
        differs = differs || std::abs(tv[i].Xa - c[0].Punkt[i].Xa) > 1e-12;
    ASSERT_TRUE(differs) << "the options must change the profile for this test to mean anything";
    bool mapDiffers = false;
    for (int i = 0; i < plain.mapa[7].Punkt.Count(); ++i)
        mapDiffers = mapDiffers || std::abs(plain.mapa[7].Punkt[i].Xa - corrected.mapa[7].Punkt[i].Xa) > 1e-12;
    EXPECT_TRUE(mapDiffers);
}

// ---------------------------------------------------------------- extended envelope

TEST(FlatnessMapExtendedEnvelope, BowlAndPlaneLevelThroughTheCentre)
{
    const double c0 = 1e-6;
    struct Case {
        const char* what;
        Surface measured;
        Surface levelled;
        double start;
        int dir;
    };
    const Case cases[] = {
        {"bowl", [&](double x, double z) { return c0 * (x * x + z * z); },
         [&](double x, double z) { return c0 * ((x - 200) * (x - 200) + (z - 150) * (z - 150)); }, 0.0, 1},
        {"bowl from 100", [&](double x, double z) { return c0 * (x * x + z * z); },
         [&](double x, double z) { return c0 * ((x - 200) * (x - 200) + (z - 150) * (z - 150)); }, 100.0, 1},
        {"tilted", [](double x, double z) { return 0.01 * x - 0.02 * z; }, [](double, double) { return 0.0; },
         1000.0, -1},
    };
    for (const Case& k : cases) {
        TCykl c = emptyStore();
        const double D = 500.0;
        c[0].Punkt = line(k.start, 50, 11, [&](double s) { return k.measured(s * 0.8, s * 0.6); }, k.dir);
        c[1].Punkt = line(k.start, 50, 11, [&](double s) { return k.measured(s * 0.8, 300 - s * 0.6); }, k.dir);
        // Horizontal lines take indexes 2 to 5 and vertical ones 6 to 10, at x and z every 100.
        // Steps of 50 put the crossings on measured points.
        fillGrid(c, 2, 4, 6, 5, {400.0, 300.0, 50.0, 50.0, k.start, k.dir}, k.measured);
        const auto r = LevelFlatnessMap(c, {{_mapa_koperta_rozszerzona, 4, 5}, std::nullopt});
        expectPlotOn(r, k.levelled, k.what, 1e-12);
        ASSERT_EQ(r.plot.size(), 11u) << k.what;
        EXPECT_NEAR(r.plot[1].points.back().x, 400, 1e-9) << k.what;
        EXPECT_NEAR(r.plot[1].points.back().z, 0, 1e-9) << k.what;
        EXPECT_NEAR(std::hypot(r.plot[0].points.back().x, r.plot[0].points.back().z), D, 1e-9) << k.what;
        const auto f = FlatnessMapFigures(r, _mapa_koperta_rozszerzona);
        ASSERT_TRUE(f) << k.what;
        EXPECT_FALSE(f->sigma) << k.what;
    }
}

// The extended envelope marks the selected line only when it is a vertical
// one: a selected diagonal or horizontal line keeps its own place in the
// report table, where the vertical lines cross it. The other methods mark
// whatever line is selected.
TEST(FlatnessMapExtendedEnvelope, OnlyASelectedVerticalLineStandsOut)
{
    // Behind the two diagonals the horizontal lines are 2 to 4 and the vertical ones 5 to 7, so
    // index 5 is the first that may be marked.
    TCykl c = emptyStore();
    const std::vector<double> d{0, 50, 100};
    // The 3 x 3 grid of FlatnessMapGrid.ThreeByThree... behind two level
    // diagonals: the inner lines cross at (50, 50) at 7 (horizontal) and
    // -3.5 (vertical).
    c[0].Punkt = pts({0, 50, 100, 150}, {0, 0, 0, 0});
    c[1].Punkt = pts({0, 50, 100, 150}, {0, 0, 0, 0});
    c[2].Punkt = pts(d, {0, 3, 2});
    c[3].Punkt = pts(d, {1, 5, 1});
    c[4].Punkt = pts(d, {0, -1, 4});
    c[5].Punkt = pts(d, {0, 6, 0});
    c[6].Punkt = pts(d, {2, 2, 8});
    c[7].Punkt = pts(d, {1, 1, 1});
    const auto r = LevelFlatnessExtendedEnvelope(c, 3, 3);
    ASSERT_TRUE(r.ok) << r.why;
    ASSERT_EQ(r.plot.size(), 8u);
    // The range goes from -1, no selection, to 8, one past the last line of the pattern; neither
    // of these marks a line.
    for (int selected = -1; selected < 9; ++selected) {
        for (const TFlatnessMapPlotLine& l : r.plot)
            EXPECT_EQ(FlatnessLineMarked(l, selected), l.linia == selected && selected >= 5)
                << "line " << l.linia << " with line " << selected << " selected";
        const auto t = PrepareFlatnessTable(r, selected);
        // The diagonals add places of their own to the table, so the index of 50 has to be
        // searched for. A missing place gives the size of the vector, which the checks below catch
        // before the cell is read.
        const auto at50 = [](const std::vector<double>& v) {
            return int(std::find_if(v.begin(), v.end(), [](double x) { return std::abs(x - 50.0) < 1e-9; }) - v.begin());
        };
        const int xi = at50(t.xs);
        const int zi = at50(t.zs);
        ASSERT_LT(xi, int(t.xs.size())) << selected;
        ASSERT_LT(zi, int(t.zs.size())) << selected;
        EXPECT_DOUBLE_EQ(t.at(xi, zi), -3.5) << "the inner vertical line at the centre, line " << selected << " selected";
    }

    // The grid and the envelope mark any selected line.
    const auto grid = LevelFlatnessGrid([&] {
        TCykl g = emptyStore();
        // Drops the two diagonals, because a plain grid starts at index 0.
        for (int i = 0; i < 6; ++i)
            g[i].Punkt = c[i + 2].Punkt;
        return g;
    }(), 3, 3);
    ASSERT_TRUE(grid.ok) << grid.why;
    for (const TFlatnessMapPlotLine& l : grid.plot)
        EXPECT_TRUE(FlatnessLineMarked(l, l.linia)) << "grid line " << l.linia;
    TCykl e = emptyStore();
    fillEnvelope(e, 400, 300, 100, 100, [](double x, double z) { return 1e-6 * x * z; });
    const auto koperta = LevelFlatnessEnvelope(e, std::nullopt);
    ASSERT_TRUE(koperta.ok) << koperta.why;
    for (const TFlatnessMapPlotLine& l : koperta.plot)
        EXPECT_TRUE(FlatnessLineMarked(l, l.linia)) << "envelope line " << l.linia;
}

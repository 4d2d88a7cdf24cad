/*
 * Checks how a flatness map pattern becomes a drawing, and how a point in that drawing finds its
 * line. A pattern (method, counts, mode) is first turned into lines in the unit square, which are
 * then scaled to pixels inside a margin and given names, arrows and a selection mark. The line's
 * index ties these steps together: names, arrows, selection and the nearest-line search all refer
 * to it, so the order of the lines is part of what is tested. Coordinates have y pointing upwards.
 * The last test reads the pattern from global settings and restores them afterwards.
 */
#include "measure/geometry/flatnesspattern.h"

#include "core/global.h"
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace zyl;

namespace {

TFlatnessMapPattern MapPattern(TMapa_Plaskosci_Metoda m, int nh = 3, int nv = 3,
                     TTyp_Pomiar_Rownoleglosc typ = _plaskosc)
{
    TFlatnessMapPattern w;
    w.Method = m;
    w.HorizontalCount = nh;
    w.VerticalCount = nv;
    w.Typ = typ;
    return w;
}

std::vector<QString> Nazwy(const TFlatnessMapDrawing& r)
{
    std::vector<QString> v;
    for (const auto& e : r.linie)
        v.push_back(e.nazwa);
    return v;
}

// Returns the stored indeks of the lines with an arrow, not their positions in the vector; the
// envelope pixel test checks that the two agree.
std::vector<int> Strzalki(const TFlatnessMapDrawing& r)
{
    std::vector<int> v;
    for (const auto& e : r.linie)
        if (e.strzalka)
            v.push_back(e.indeks);
    return v;
}

std::vector<int> Zaznaczone(const TFlatnessMapDrawing& r)
{
    std::vector<int> v;
    for (const auto& e : r.linie)
        if (e.zaznaczona)
            v.push_back(e.indeks);
    return v;
}

// With a margin of 20 px on each side this leaves 200 x 160 px for the unit square: x runs from 20
// to 220 and y from 20 to 180.
const QSize k240x200(240, 200);

} // namespace

// ---------------------------------------------------------------- patterns in unit coordinates

struct WzorzecCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nazwa;
    TFlatnessMapPattern wzorzec;
    std::vector<TFlatnessMapLine> linie;
};

class FlatnessPatternUnit : public ::testing::TestWithParam<WzorzecCase> {};

TEST_P(FlatnessPatternUnit, LinesInOrder)
{
    const auto& c = GetParam();
    const auto linie = FlatnessMapBuildLines(c.wzorzec);
    // Both vectors are indexed together below, so a difference in length has to end the test here.
    ASSERT_EQ(linie.size(), c.linie.size());
    for (std::size_t i = 0; i < linie.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(linie[i].x1, c.linie[i].x1);
        EXPECT_DOUBLE_EQ(linie[i].y1, c.linie[i].y1);
        EXPECT_DOUBLE_EQ(linie[i].x2, c.linie[i].x2);
        EXPECT_DOUBLE_EQ(linie[i].y2, c.linie[i].y2);
    }
}

// Order: bottom edge, rising diagonal, left edge, falling diagonal, top edge, right edge, then the
// horizontal and the vertical middle line. Expected indices further down, such as 4 for the top
// edge, depend on it.
const std::vector<TFlatnessMapLine> kKoperta = {
    {0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}, {0, 1, 1, 0},
    {0, 1, 1, 1}, {1, 0, 1, 1}, {0, 0.5, 1, 0.5}, {0.5, 0, 0.5, 1},
};
// Ten lines: the two diagonals, four horizontals from the bottom up and four verticals from the
// left, spaced by thirds.
const std::vector<TFlatnessMapLine> kKopertaRozszerzona = {
    {0, 0, 1, 1}, {0, 1, 1, 0},
    {0, 0, 1, 0}, {0, 1 / 3.0, 1, 1 / 3.0}, {0, 2 / 3.0, 1, 2 / 3.0}, {0, 1, 1, 1},
    {0, 0, 0, 1}, {1 / 3.0, 0, 1 / 3.0, 1}, {2 / 3.0, 0, 2 / 3.0, 1}, {1, 0, 1, 1},
};

// For the grid and the plain envelope the mode outranks the method: parallelism leaves the bottom
// and top edges even of a 5 x 5 grid, while squareness and _brak leave the bottom and left edges.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FlatnessPatternUnit,
    ::testing::Values(
        WzorzecCase{"envelope", MapPattern(_mapa_koperta), kKoperta},
        WzorzecCase{"grid3x4", MapPattern(_mapa_siatka, 3, 4),
                    {{0, 0, 1, 0}, {0, 0.5, 1, 0.5}, {0, 1, 1, 1},
                     {0, 0, 0, 1}, {1 / 3.0, 0, 1 / 3.0, 1}, {2 / 3.0, 0, 2 / 3.0, 1}, {1, 0, 1, 1}}},
        // Counts do not matter to the extended envelope, nor does the mode.
        WzorzecCase{"extended", MapPattern(_mapa_koperta_rozszerzona, 7, 9), kKopertaRozszerzona},
        WzorzecCase{"extendedParallel",
                    MapPattern(_mapa_koperta_rozszerzona, 3, 3, _rownoleglosc), kKopertaRozszerzona},
        WzorzecCase{"parallelism", MapPattern(_mapa_siatka, 5, 5, _rownoleglosc),
                    {{0, 0, 1, 0}, {0, 1, 1, 1}}},
        WzorzecCase{"squareness", MapPattern(_mapa_koperta, 3, 3, _prostopadlosc),
                    {{0, 0, 1, 0}, {0, 0, 0, 1}}},
        WzorzecCase{"none", MapPattern(_mapa_koperta, 3, 3, _brak), {{0, 0, 1, 0}, {0, 0, 0, 1}}},
        // An unknown method value draws the envelope.
        WzorzecCase{"unknownMethod", MapPattern(static_cast<TMapa_Plaskosci_Metoda>(7)), kKoperta}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(FlatnessPattern, GridCountsAreKeptInRange)
{
    struct C {
        int nh, nv;
        std::size_t linie;
        int pierwszaPionowa;  // index of the first vertical line
    };
    // Both counts are clamped to 3 to 50. So 60 x 70 gives 50 + 50 = 100 lines, and 1 x 2 gives 3
    // + 3 = 6 with the first vertical at index 3.
    for (const C& c : {C{50, 50, 100, 50}, C{60, 70, 100, 50}, C{1, 2, 6, 3},
                       C{0, -5, 6, 3}, C{3, 50, 53, 3}}) {
        SCOPED_TRACE(testing::Message() << c.nh << "x" << c.nv);
        const auto w = MapPattern(_mapa_siatka, c.nh, c.nv);
        const auto linie = FlatnessMapBuildLines(w);
        ASSERT_EQ(linie.size(), c.linie);
        // Every line spans the square and the two families meet at the corners.
        EXPECT_EQ(linie[c.pierwszaPionowa - 1], (TFlatnessMapLine{0, 1, 1, 1}));
        EXPECT_EQ(linie[c.pierwszaPionowa], (TFlatnessMapLine{0, 0, 0, 1}));
        EXPECT_EQ(linie.back(), (TFlatnessMapLine{1, 0, 1, 1}));
        const auto r = FlatnessMapDrawingOf(w, k240x200, -1);
        EXPECT_EQ(r.linie.size(), c.linie);
        // The last name follows the clamped count: for 60 x 70 it is V50, from 100 - 50, not V70.
        EXPECT_EQ(r.linie.back().nazwa,
                  QStringLiteral("V") + QString::number(int(c.linie) - c.pierwszaPionowa));
    }
}

// ---------------------------------------------------------------- pixels

TEST(FlatnessPattern, PixelsOfTheEnvelopeIn240x200)
{
    const auto r = FlatnessMapDrawingOf(MapPattern(_mapa_koperta), k240x200, -1);
    ASSERT_EQ(r.linie.size(), 8u);
    EXPECT_EQ(r.rozmiar, k240x200);
    // The middle lines show the scaling: 0.5 of the 160 px height plus the margin gives y = 100,
    // and 0.5 of the 200 px width gives x = 120.
    const std::vector<std::pair<QPoint, QPoint>> oczekiwane = {
        {{20, 20}, {220, 20}},   {{20, 20}, {220, 180}},  {{20, 20}, {20, 180}},
        {{20, 180}, {220, 20}},  {{20, 180}, {220, 180}}, {{220, 20}, {220, 180}},
        {{20, 100}, {220, 100}}, {{120, 20}, {120, 180}},
    };
    for (std::size_t i = 0; i < oczekiwane.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.linie[i].indeks, int(i));
        EXPECT_EQ(r.linie[i].p1, oczekiwane[i].first);
        EXPECT_EQ(r.linie[i].p2, oczekiwane[i].second);
    }
}

TEST(FlatnessPattern, PixelRoundingHalvesToEven)
{
    struct C {
        double u;
        int rozmiar;
        int piksel;
    };
    // The pixel is 20 + u * (size - 40), rounded. Halves go to the even neighbour: size 81 gives
    // 40.5 and so 40, 83 gives 41.5 and so 42, 85 gives 42.5 and so 42 again.
    for (const C& c : {C{0.0, 240, 20}, C{1.0, 240, 220}, C{0.5, 81, 40}, C{0.5, 83, 42},
                       C{0.5, 85, 42}, C{1 / 3.0, 200, 73}, C{2 / 3.0, 200, 127}}) {
        SCOPED_TRACE(testing::Message() << c.u << " of " << c.rozmiar);
        EXPECT_EQ(FlatnessMapPixel(c.u, c.rozmiar), c.piksel);
    }
}

TEST(FlatnessPattern, DegenerateSizesDrawNoLine)
{
    struct C {
        QSize rozmiar;
        std::size_t linie;
    };
    // Width and height must each exceed the two margins, 40 px together. At 40 the whole drawing
    // is empty, even if the other side is large; at 41 all eight lines are there.
    for (const C& c : {C{{0, 0}, 0}, C{{40, 200}, 0}, C{{240, 40}, 0}, C{{10, 10}, 0},
                       C{{-5, 300}, 0}, C{{41, 41}, 8}}) {
        SCOPED_TRACE(testing::Message() << c.rozmiar.width() << "x" << c.rozmiar.height());
        const auto r = FlatnessMapDrawingOf(MapPattern(_mapa_koperta), c.rozmiar, 0);
        EXPECT_EQ(r.linie.size(), c.linie);
        EXPECT_EQ(MapaNajblizszaOs(r, 20, 20), 0);
    }
    // The smallest picture still has lines of length 1 and no line of length 0.
    const auto r = FlatnessMapDrawingOf(MapPattern(_mapa_koperta), QSize(41, 41), -1);
    EXPECT_EQ(r.linie[0].p1, QPoint(20, 20));
    EXPECT_EQ(r.linie[0].p2, QPoint(21, 20));
    EXPECT_EQ(r.linie[5].p1, QPoint(21, 20));
}

// ---------------------------------------------------------------- names, arrows, selection

TEST(FlatnessPattern, NamesArrowsAndSelectionPerKind)
{
    struct C {
        const char* nazwa;
        TFlatnessMapPattern wzorzec;
        // The index passed in as the selection; zaznaczone below holds the indices that end up
        // marked.
        int zaznaczona;
        std::vector<QString> nazwy;
        std::vector<int> strzalki;
        std::vector<int> zaznaczone;
    };
    // The envelope and the extended envelope have an arrow on each line, the grid only on the
    // first line of each family. The extended names shorten the third of four lines to dots and
    // number the last by the count, H7 and V9 here. Its selection of 2 is dropped on this path,
    // and index 8 is past the envelope's last line, so neither marks anything.
    const std::vector<C> przypadki = {
        {"envelope", MapPattern(_mapa_koperta), 3,
         {"1", "2", "3", "4", "5", "6", "7", "8"}, {0, 1, 2, 3, 4, 5, 6, 7}, {3}},
        {"grid3x4", MapPattern(_mapa_siatka, 3, 4), 6,
         {"H1", "H2", "H3", "V1", "V2", "V3", "V4"}, {0, 3}, {6}},
        {"grid5x3", MapPattern(_mapa_siatka, 5, 3), -1,
         {"H1", "H2", "H3", "H4", "H5", "V1", "V2", "V3"}, {0, 5}, {}},
        {"extended", MapPattern(_mapa_koperta_rozszerzona, 7, 9), 2,
         {"1", "2", "H1", "H2", "...", "H7", "V1", "V2", "...", "V9"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        {"parallelEnvelope", MapPattern(_mapa_koperta, 3, 3, _rownoleglosc), 1, {"1", "2"}, {0, 1}, {1}},
        // The grid's rules hold for the two-line patterns too.
        {"squarenessGrid", MapPattern(_mapa_siatka, 4, 3, _prostopadlosc), 0, {"H1", "H2"}, {0}, {0}},
        {"selectionBeyondLines", MapPattern(_mapa_koperta), 8,
         {"1", "2", "3", "4", "5", "6", "7", "8"}, {0, 1, 2, 3, 4, 5, 6, 7}, {}},
    };
    for (const C& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const auto r = FlatnessMapDrawingOf(c.wzorzec, k240x200, c.zaznaczona);
        EXPECT_EQ(Nazwy(r), c.nazwy);
        EXPECT_EQ(Strzalki(r), c.strzalki);
        EXPECT_EQ(Zaznaczone(r), c.zaznaczone);
    }
}

TEST(FlatnessPattern, ExtendedEnvelopeDrawnDirectlyKeepsItsSelection)
{
    // The grid method is ignored by the direct call, which draws the ten extended lines anyway;
    // only the counts 4 and 6 are used, for the names of the last lines.
    const auto w = MapPattern(_mapa_siatka, 4, 6);
    const auto r = FlatnessMapExtendedEnvelopeDrawing(w, k240x200, 3);
    ASSERT_EQ(r.linie.size(), 10u);
    EXPECT_EQ(Zaznaczone(r), std::vector<int>{3});
    EXPECT_EQ(r.linie[5].nazwa, QStringLiteral("H4"));
    EXPECT_EQ(r.linie[9].nazwa, QStringLiteral("V6"));
    EXPECT_EQ(Strzalki(r).size(), 10u);
    // Line 3 is the horizontal line at a third of the height.
    EXPECT_EQ(r.linie[3].p1, QPoint(20, 73));
    // A third of 160 px plus the margin is 73.33, which rounds to 73.
    EXPECT_EQ(r.linie[3].p2, QPoint(220, 73));
}

// ---------------------------------------------------------------- arrows

TEST(FlatnessPattern, ArrowPolygonsOfKnownLines)
{
    struct C {
        const char* nazwa;
        QPoint p1, p2;
        // The point one sixth along the line from p1, from which the arrow is placed.
        QPoint kotwica;
        double kat;
        // Outline in order: shaft start, two points at the head's base, the tip at index 3, two
        // more at the base, and the shaft's other start corner. In the horizontal case the axis
        // runs at y = 10, 10 px beside the line, with 20 px of shaft and a 10 px head.
        std::array<QPoint, 7> polygon;
    };
    const double pi = std::numbers::pi;
    // The angle comes from the truncated sixths, not from the exact slope. The falling line has
    // sixths 33 and -26, so the anchor is (20 + 33, 180 - 26) = (53, 154) and the slope -26 / 33
    // rather than -0.8.
    const std::vector<C> przypadki = {
        // Along +x: the arrow lies below the line, the tip 30 px along.
        {"horizontal", {20, 20}, {220, 20}, {53, 20}, 0.0,
         {QPoint(53, 11), {73, 11}, {73, 14}, {83, 10}, {73, 6}, {73, 9}, {53, 9}}},
        // Upwards: the arrow lies to the right.
        {"vertical", {120, 20}, {120, 180}, {120, 46}, pi / 2,
         {QPoint(129, 46), {129, 66}, {126, 66}, {130, 76}, {134, 66}, {131, 66}, {131, 46}}},
        // Sixths truncate toward zero, also downwards (-160 / 6 = -26).
        {"falling", {20, 180}, {220, 20}, {53, 154}, std::atan(-26.0 / 33.0), {}},
        // A line shorter than 6 px has no horizontal sixth: the arrow points up.
        {"short", {20, 20}, {25, 20}, {20, 20}, pi / 2, {}},
    };
    for (const C& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const auto s = FlatnessMapArrowOf(c.p1, c.p2);
        EXPECT_EQ(s.kotwica, c.kotwica);
        EXPECT_NEAR(s.kat, c.kat, 1e-12);
        // An omitted polygon is filled with null points, so a tip at (0, 0) means that only the
        // anchor and the angle are compared. A real expected tip must therefore not be at the
        // origin.
        if (c.polygon[3] != QPoint()) {
            EXPECT_EQ(s.polygon, c.polygon);
        }
    }
}

TEST(FlatnessPattern, EveryArrowPointsAlongItsLineOnTheRight)
{
    const std::vector<TFlatnessMapPattern> wzorce = {
        MapPattern(_mapa_koperta), MapPattern(_mapa_siatka, 4, 5), MapPattern(_mapa_koperta_rozszerzona),
        MapPattern(_mapa_koperta, 3, 3, _rownoleglosc), MapPattern(_mapa_koperta, 3, 3, _prostopadlosc)};
    for (const QSize rozmiar : {QSize(240, 200), QSize(150, 400), QSize(500, 90)}) {
        for (const auto& w : wzorce) {
            const auto r = FlatnessMapDrawingOf(w, rozmiar, -1);
            // Without this an empty drawing would pass, since the loop below would check nothing.
            ASSERT_FALSE(r.linie.empty());
            for (const auto& e : r.linie) {
                SCOPED_TRACE(testing::Message() << rozmiar.width() << "x" << rozmiar.height()
                                                << " method " << int(w.Method) << " line "
                                                << e.indeks);
                const auto& s = e.arrowGeometry;
                // Unit vector along the line, so the products below are lengths in pixels.
                const QPointF kierunek = QPointF(e.p2 - e.p1) / std::hypot(e.p2.x() - e.p1.x(),
                                                                          e.p2.y() - e.p1.y());
                // Shaft start (midway between points 0 and 6) to tip.
                const QPointF start = QPointF(s.polygon[0] + s.polygon[6]) / 2.0;
                const QPointF wzdluz = QPointF(s.polygon[3]) - start;
                // The dot product is the arrow's length along the line, and the cross product is
                // how far its tip strays sideways from being parallel.
                const double dot = wzdluz.x() * kierunek.x() + wzdluz.y() * kierunek.y();
                const double cross = kierunek.x() * wzdluz.y() - kierunek.y() * wzdluz.x();
                // The tolerances allow for corners on whole pixels and for an angle taken from
                // whole-pixel sixths; 4 px sideways over 30 px is under 8 degrees.
                EXPECT_NEAR(dot, 30.0, 2.5);
                EXPECT_NEAR(cross, 0.0, 4.0);
                // The tip is on the right of the line: negative cross product
                // of the direction and the offset from the anchor (y upwards).
                const QPointF bok = QPointF(s.polygon[3] - s.kotwica);
                // For the horizontal line above, the offset to the tip is (30, -10) and the
                // product -10, so -8 leaves 2 px for rounding.
                EXPECT_LT(kierunek.x() * bok.y() - kierunek.y() * bok.x(), -8.0);
                // The anchor is one sixth along the line.
                EXPECT_NEAR(s.kotwica.x(), e.p1.x() + (e.p2.x() - e.p1.x()) / 6.0, 1.0);
                // Truncating the sixth moves the anchor by less than one pixel.
                EXPECT_NEAR(s.kotwica.y(), e.p1.y() + (e.p2.y() - e.p1.y()) / 6.0, 1.0);
            }
        }
    }
}

// ---------------------------------------------------------------- nearest line

TEST(FlatnessPattern, NearestLine)
{
    // Grid 3 x 3 in 240 x 200: H at y 20, 100, 180; V at x 20, 120, 220.
    const auto siatka = FlatnessMapDrawingOf(MapPattern(_mapa_siatka), k240x200, -1);
    const auto koperta = FlatnessMapDrawingOf(MapPattern(_mapa_koperta), k240x200, -1);
    struct C {
        const char* nazwa;
        const TFlatnessMapDrawing* r;
        double x, y;
        int os;
    };
    // Ties go to the lower index. At (70, 60) H1 and H2 are both 40 away and V1 and V2 both 50, so
    // 0 wins; one pixel higher H2 is nearer. At (170, 140) H2 and H3 tie at 40, which gives 1.
    for (const C& c : {
             C{"between H1 and H2: lower index", &siatka, 70, 60, 0},
             C{"just above the middle", &siatka, 70, 61, 1},
             C{"between H2 and H3", &siatka, 70, 140, 1},
             C{"on V3", &siatka, 219, 150, 5},
             C{"between V2 and V3 and H2 and H3, equal distance", &siatka, 170, 140, 1},
             C{"top edge", &koperta, 60, 178, 4},
             C{"bottom edge", &koperta, 60, 22, 0},
             C{"rising diagonal near the top right", &koperta, 200, 165, 1},
             C{"falling diagonal", &koperta, 70, 140, 3},
             C{"middle vertical", &koperta, 121, 60, 7},
             C{"left margin", &koperta, 5, 60, 2},
             // Beyond the corner the rising diagonal's extension is nearest,
             // though its end is no nearer than the two edges' ends.
             C{"beyond the bottom left corner", &koperta, 5, 5, 1},
         }) {
        SCOPED_TRACE(c.nazwa);
        EXPECT_EQ(MapaNajblizszaOs(*c.r, c.x, c.y), c.os);
    }
}

TEST(FlatnessPattern, NearestLineMeasuresToTheInfiniteLine)
{
    // Point (9, 1.1): 1.1 from the long line, 0.9 from the line through the
    // short one although its end is 8 away.
    const std::vector<TFlatnessMapLine> linie = {{0, 0, 10, 0}, {0, 2, 1, 2}};
    EXPECT_EQ(MapaNajblizszaOs(linie, 9, 1.1), 1);
    // Lower down the distances swap, 0.9 to the long line against 1.1, and the answer changes to
    // 0.
    EXPECT_EQ(MapaNajblizszaOs(linie, 9, 0.9), 0);
    EXPECT_EQ(MapaNajblizszaOs(std::vector<TFlatnessMapLine>{}, 5, 5), 0);
    // A line of no length is passed over; a table of only such lines gives 0.
    EXPECT_EQ(MapaNajblizszaOs(std::vector<TFlatnessMapLine>{{5, 5, 5, 5}, {0, 9, 10, 9}, {0, 0, 10, 0}},
                               5, 5.2),
              1);
    EXPECT_EQ(MapaNajblizszaOs(std::vector<TFlatnessMapLine>{{0, 9, 10, 9}, {5, 5, 5, 5}}, 5, 5), 0);
    EXPECT_EQ(MapaNajblizszaOs(std::vector<TFlatnessMapLine>{{5, 5, 5, 5}, {3, 3, 3, 3}}, 5, 5), 0);
    // Not a number: no line is nearer than another.
    EXPECT_EQ(MapaNajblizszaOs(linie, std::nan(""), 1), 0);
}

TEST(FlatnessPattern, PatternOfTheProgramState)
{
    TSettingsValues& u = ProgramSettings();
    // A copy by value, while u is a reference to the shared settings; without the copy the
    // assignment at the end would have nothing old to restore.
    const TSettingsValues zapas = u;
    const auto typ = typ_pomiaru_rownoleglosc;
    u.Mapa_Plaskosci_Metoda = _mapa_siatka;
    u.Mapa_Plaskosci_Liczba_Poziomych = 4;
    u.Mapa_Plaskosci_Liczba_Pionowych = 6;
    typ_pomiaru_rownoleglosc = _plaskosc;
    auto w = FlatnessMapPatternFromProgramState();
    // The 4 horizontals and 6 verticals of the grid.
    EXPECT_EQ(FlatnessMapBuildLines(w).size(), 10u);
    typ_pomiaru_rownoleglosc = _rownoleglosc;
    // The pattern has to be fetched again, because w holds the values read before the mode
    // changed.
    w = FlatnessMapPatternFromProgramState();
    EXPECT_EQ(w.Typ, _rownoleglosc);
    EXPECT_EQ(FlatnessMapBuildLines(w).size(), 2u);
    // Reached even when a check above fails, since EXPECT macros do not leave the function; an
    // ASSERT there would skip the restore.
    u = zapas;
    typ_pomiaru_rownoleglosc = typ;
}

/*
 * Follows a three-axis measurement from stored runs to picture and files. The tests fill TCykl
 * stores for X, Y and Z from points whose means are known, then check clearing and completeness,
 * the picture MpsBuildPicture makes of them, and the index with its three axis files, written by
 * MpsZapisz and read by MpsOdczytaj. A mark text such as "3,0,5" ties a drawn vertex to the face
 * store: TextToWsp parses it and the result is the lookup key. Units and the straightness flag are
 * process-wide settings, so the fixtures set the ones they depend on before each test.
 */
#include "measure/positioning/mpstest.h"

#include "measure/positioning/stepfiles.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/poskonfig.h"
#include "core/units.h"
#include "tests/support/globalstate.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace zyl;

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Marker for a reverse deviation that was not taken. The tests compare it exactly, so it has to
// come through scaling and averaging unchanged or stay out of them.
constexpr double kUnmeasured = 1e12;
constexpr double kSekPerRad = 206264.8;

// One point of an axis: target, main forward / reverse deviation, and the
// horizontal (Punkt_X) and vertical (Punkt_Y) transverse ones (mm).
struct AxisPoint {
    // The zero defaults make a plain AxisPoint{} a measured two-way point at the origin; a one-way
    // point needs r set to the marker.
    double d = 0.0;
    double a = 0.0, r = 0.0;
    double ha = 0.0, hr = 0.0;
    double va = 0.0, vr = 0.0;
};

// Two runs whose means are exactly the given points: the runs scatter by
// +-spread around them. A reverse value of kUnmeasured stays the marker.
void fillAxis(TCykl& c, const std::vector<AxisPoint>& pts, double spread = 0.0005)
{
    // Old runs are dropped first, so a test may refill the same axis. The runs at +spread and
    // -spread average to the point: 0.002 is stored as 0.0025 and 0.0015.
    c.Clear();
    for (double s : {spread, -spread}) {
        TC& run = c.Add();
        for (const AxisPoint& p : pts) {
            // The spread is left off the marker, because 1e12 + 0.0005 would no longer compare
            // equal to it. The transverse reverse values of a one-way point are plain zeros, not
            // markers.
            const bool oneWay = p.r == kUnmeasured;
            run.Punkt.Add({p.d, p.a + s, oneWay ? kUnmeasured : p.r + s});
            run.Punkt_X.Add({p.d, p.ha + s, oneWay ? 0.0 : p.hr + s});
            run.Punkt_Y.Add({p.d, p.va + s, oneWay ? 0.0 : p.vr + s});
        }
    }
}

// An axis of n targets `step` apart with flat deviations and linear
// transverse components (slope per mm).
std::vector<AxisPoint> line(int n, double step, bool twoWay, double hSlope = 0.0, double vSlope = 0.0)
{
    // The forward main deviation cycles through 0, 0.001 and 0.002 with the index. Forward and
    // reverse transverse values are given equal, so in two-way data only the main list differs
    // between directions. With hSlope 1e-5 the target at 300 gets 0.1 + 0.003 = 0.103.
    std::vector<AxisPoint> v;
    for (int j = 0; j < n; ++j) {
        const double d = step * j;
        v.push_back({d, 0.001 * (j % 3), twoWay ? -0.001 : kUnmeasured, 0.1 + hSlope * d,
                     0.1 + hSlope * d, -0.2 + vSlope * d, -0.2 + vSlope * d});
    }
    return v;
}

struct Stores {
    TCykl x, y, z;
    // The bundle handed to PomiarMPSKasuj has to reach these same three stores, since the test
    // counts the runs here after the call.
    TMpsStores s() { return {x, y, z}; }
};

QString str(const char* s) { return QString::fromUtf8(s); }

// ---------------------------------------------------------------- stores

TEST(MpsStores, ClearOneAllOrNothing)
{
    // A negative number clears the three stores, 0 to 2 clear one axis, and 3 or 5 clear nothing.
    // Starting with 1, 2 and 3 runs makes a wrongly cleared axis visible in the counts.
    struct Case {
        int nr;
        int nx, ny, nz;
    };
    const Case cases[] = {{-1, 0, 0, 0}, {-7, 0, 0, 0}, {0, 0, 2, 3}, {1, 1, 0, 3},
                          {2, 1, 2, 0},  {3, 1, 2, 3},  {5, 1, 2, 3}};
    for (const Case& c : cases) {
        Stores st;
        st.x.Add();
        for (int n = 0; n < 2; ++n)
            st.y.Add();
        for (int n = 0; n < 3; ++n)
            st.z.Add().Punkt.Add({1, 2, 3});
        PomiarMPSKasuj(st.s(), c.nr);
        EXPECT_EQ(st.x.Count(), c.nx) << "nr_osi " << c.nr;
        EXPECT_EQ(st.y.Count(), c.ny) << "nr_osi " << c.nr;
        EXPECT_EQ(st.z.Count(), c.nz) << "nr_osi " << c.nr;
    }
}

TEST(MpsStores, MeasuredOneAxisOrAllAtOneRunIndex)
{
    // Each store given as its runs' main-list sizes.
    struct Case {
        const char* what;
        std::vector<int> x, y, z;
        bool all, ox, oy, oz;
    };
    // A negative axis number asks for one run index at which the three axes hold targets together.
    // In the third row X has targets at run 0 only and Y and Z at run 1 only, so each axis passes
    // alone but the whole fails.
    const Case cases[] = {
        {"nothing", {}, {}, {}, false, false, false, false},
        {"one run each", {3}, {4}, {5}, true, true, true, true},
        {"x at run 0, y and z only at run 1", {3}, {0, 4}, {0, 5}, false, true, true, true},
        {"all three at run 1", {0, 3}, {0, 4}, {0, 5}, true, true, true, true},
        {"z empty store", {3}, {4}, {}, false, true, true, false},
        {"z holds only an empty run", {3}, {4}, {0}, false, true, true, false},
        {"index 1 lacks in x", {0}, {0, 4}, {0, 5}, false, false, true, true},
    };
    for (const Case& c : cases) {
        Stores st;
        // A size of 0 still adds a run, which gives a store that has runs but no targets. The
        // targets carry the reverse marker, so a one-way run has to count as measured.
        auto fill = [](TCykl& cykl, const std::vector<int>& sizes) {
            for (int n : sizes) {
                TC& run = cykl.Add();
                for (int j = 0; j < n; ++j)
                    run.Punkt.Add({double(j), 0, kUnmeasured});
            }
        };
        fill(st.x, c.x);
        fill(st.y, c.y);
        fill(st.z, c.z);
        EXPECT_EQ(Is_PomiarMPS_OK(st.x, st.y, st.z, -1), c.all) << c.what;
        EXPECT_EQ(Is_PomiarMPS_OK(st.x, st.y, st.z, -3), c.all) << c.what;
        EXPECT_EQ(Is_PomiarMPS_OK(st.x, st.y, st.z, 0), c.ox) << c.what;
        EXPECT_EQ(Is_PomiarMPS_OK(st.x, st.y, st.z, 1), c.oy) << c.what;
        EXPECT_EQ(Is_PomiarMPS_OK(st.x, st.y, st.z, 2), c.oz) << c.what;
        // An axis number past 2 is answered with false even when the three axes are complete.
        EXPECT_FALSE(Is_PomiarMPS_OK(st.x, st.y, st.z, 3)) << c.what;
    }
}

// ---------------------------------------------------------------- read-out

TEST(MpsReadOut, MarkTextParsesStrictly)
{
    struct Good {
        const char* text;
        TIntPoint3d want;
    };
    const Good good[] = {
        {"3,0,5", {3, 0, 5}},
        {"0,0,0", {0, 0, 0}},
        {"12,345,6789", {12, 345, 6789}},
        {"007,1,2", {7, 1, 2}},
        {"999999999,0,1", {999999999, 0, 1}},
    };
    for (const Good& g : good) {
        const auto p = TextToWsp(str(g.text));
        ASSERT_TRUE(p.has_value()) << g.text;
        EXPECT_EQ(*p, g.want) << g.text;
    }
    // Signs, blanks, empty parts and a trailing line break are refused, not trimmed. 1000000000
    // would fit a 32-bit int and is still refused, while 999999999 passes above, so the accepted
    // range ends well below the int range.
    const char* bad[] = {
        "",          "1,2",       "1,2,3,4",        "-1,2,3",         "+1,2,3",
        " 1,2,3",    "1, 2,3",    "1,2,3 ",         "1,,3",           ",1,2",
        "1,2,",      "a,b,c",     "1.5,2,3",        "1;2;3",          "1,2,3\n",
        "2147483648,0,0",         "99999999999999999999,0,0",          "0,0,1000000000",
        "١,٢,٣", // digits, but not ASCII ones
    };
    for (const char* b : bad)
        EXPECT_FALSE(TextToWsp(str(b)).has_value()) << b;
    EXPECT_FALSE(TextToWsp(QString(100000, u'1')).has_value());
}

TEST(MpsReadOut, FaceStoreKeepsOnePointPerTriple)
{
    TMpsFaceCoordinates c;
    EXPECT_EQ(c.size(), 0u);
    EXPECT_FALSE(c.at({0, 0, 0}).has_value());
    c.put({1, 2, 3}, {1.0, 2.0, 3.0});
    c.put({3, 2, 1}, {4.0, 5.0, 6.0});
    c.put({1, 2, 3}, {7.0, 8.0, 9.0}); // the same point again replaces it
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c.at({1, 2, 3}), (MpsPoint3{7.0, 8.0, 9.0}));
    EXPECT_EQ(c.at({3, 2, 1}), (MpsPoint3{4.0, 5.0, 6.0}));
    // Triples that cannot be keys are simply absent, never aliases.
    const TIntPoint3d outside[] = {{-1, 2, 3}, {1, -2, 3}, {1, 2, -3},
                                   {std::numeric_limits<int>::max(), 2, 3},
                                   {1, 2 + (1 << 21), 3}, {1 + (1 << 21), 2, 3}};
    // 2 + 2^21 equals 2 in its low 21 bits, so a key that cut the index there would find the point
    // stored under {1,2,3}. Lookup answers with no value, while storing throws and leaves the size
    // at 2.
    for (const TIntPoint3d& o : outside) {
        EXPECT_FALSE(c.at(o).has_value()) << o.x << "," << o.y << "," << o.z;
        EXPECT_THROW(c.put(o, {}), std::out_of_range);
    }
    EXPECT_EQ(c.size(), 2u);
    c.clear();
    EXPECT_EQ(c.size(), 0u);
    EXPECT_FALSE(c.at({1, 2, 3}).has_value());
}

// ---------------------------------------------------------------- picture

class MpsPictureTest : public ::testing::Test {
protected:
    // Coordinates are produced in the display unit, so it is fixed to millimetres here, and a test
    // that needs another one sets it before building its picture.
    void SetUp() override
    {
        globals.set(Dystans_Unit, _mm);
        globals.set(Kat_Unit, _asec);
        globals.keep(Pozycjonowanie_Pomiar_Jednokierunkowy);
    }
    testsupport::TGlobalState globals;
    Stores st;
};

TEST_F(MpsPictureTest, FaceStoreHoldsOnlyTheFacePoints)
{
    const int n = 50;
    fillAxis(st.x, line(n, 10, false));
    fillAxis(st.y, line(n, 20, false));
    fillAxis(st.z, line(n, 30, false));
    const TMpsPicture pic = MpsBuildPicture(st.x, st.y, st.z);

    EXPECT_FALSE(pic.bidirectional);
    // The full box of 50 x 50 x 50 points less its inner 48 x 48 x 48 leaves 125000 - 110592 =
    // 14408 face points.
    EXPECT_EQ(pic.forward.size(), std::size_t(n * n * n - (n - 2) * (n - 2) * (n - 2)));
    EXPECT_EQ(pic.reverse.size(), 0u);
    std::size_t found = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const bool face = i == 0 || j == 0 || k == 0 || i == n - 1 || j == n - 1 || k == n - 1;
                // Lookup of an inner triple must fail even though its indices lie within the axes.
                // The number of hits then has to match size(), which shows that nothing is stored
                // outside the grid.
                const bool has = pic.forward.at({i, j, k}).has_value();
                EXPECT_EQ(has, face) << i << "," << j << "," << k;
                found += has;
            }
    EXPECT_EQ(found, pic.forward.size());
    EXPECT_FALSE(pic.forward.at({25, 25, 25}).has_value());
    EXPECT_FALSE(pic.forward.at({n, 0, 0}).has_value());
    // Series 2 and 3 are the reverse faces, which one-way runs leave empty.
    for (const auto& s : {pic.series[2], pic.series[3]})
        EXPECT_TRUE(s.empty());
}

TEST_F(MpsPictureTest, TooManyTargetsToDrawIsAnErrorNotAnAllocation)
{
    // 2 x (1800 x 1800 + 1800 + 1800) face points: over the limit.
    fillAxis(st.x, line(1800, 1, false));
    // With a single Z target the three kinds of face have 1800 x 1800, 1800 x 1 and 1800 x 1
    // points; drawn twice, that makes 6487200.
    fillAxis(st.y, line(1800, 1, false));
    fillAxis(st.z, line(1, 1, false));
    EXPECT_THROW(MpsBuildPicture(st.x, st.y, st.z), std::length_error);
    // 2 x (1000 x 1 + 1000 x 1 + 1) is far below it.
    fillAxis(st.y, line(1, 1, false));
    fillAxis(st.x, line(1000, 1, false));
    // Y and Z have one target each, so their first and last indices coincide and the faces along X
    // fall on the same triples. The store keeps one entry for a triple, which leaves 1000 however
    // often they are drawn.
    EXPECT_EQ(MpsBuildPicture(st.x, st.y, st.z).forward.size(), 1000u);
}

TEST_F(MpsPictureTest, FacesComeInTheirOrderAndTheXYFaceWalksItsRows)
{
    fillAxis(st.x, line(3, 100, false));
    fillAxis(st.y, line(4, 100, false));
    fillAxis(st.z, line(5, 100, false));
    const TMpsPicture pic = MpsBuildPicture(st.x, st.y, st.z);

    // The walk lengths mark where one face ends within a series: X-Z has 30 points, X-Y 27 with
    // one column repeated and Y-Z 45 with one row repeated, together 102.
    const std::size_t xz = MpsFaceWalk(3, 5, true).size();
    const std::size_t xy = MpsFaceWalk(3, 4, true).size();
    const std::size_t yz = MpsFaceWalk(4, 5, true).size();
    const auto& first = pic.series[0];
    ASSERT_EQ(first.size(), xz + xy + yz);
    ASSERT_EQ(pic.series[1].size(), xz + xy + yz);

    // X-Z face at Y index 0, then X-Y at Z index 0, then Y-Z at X index 0.
    for (std::size_t n = 0; n < first.size(); ++n) {
        const auto t = TextToWsp(first[n].mark);
        ASSERT_TRUE(t.has_value()) << first[n].mark.toStdString();
        // The position n tells which face the vertex belongs to, and with it which index of the
        // mark has to stay at 0: Y, then Z, then X.
        const int fixed = n < xz ? t->y : n < xz + xy ? t->z : t->x;
        EXPECT_EQ(fixed, 0) << "point " << n << " " << first[n].mark.toStdString();
    }
    // The second faces lie at the last index of their fixed axis.
    for (std::size_t n = 0; n < pic.series[1].size(); ++n) {
        const auto t = TextToWsp(pic.series[1][n].mark);
        ASSERT_TRUE(t.has_value());
        // The last indices are 3, 4 and 2 for the 4, 5 and 3 targets of Y, Z and X; subtracting
        // them allows the same check against zero.
        const int fixed = n < xz ? t->y - 3 : n < xz + xy ? t->z - 4 : t->x - 2;
        EXPECT_EQ(fixed, 0) << "point " << n << " " << pic.series[1][n].mark.toStdString();
    }

    // The X-Y face through the first Z point, in drawing order: rows along Y,
    // then columns along X from (2,3), then the line k = 0 again, 4 being even.
    QStringList want;
    auto add = [&](int i, int k) { want << QStringLiteral("%1,%2,0").arg(i).arg(k); };
    for (int k = 0; k <= 3; ++k) add(0, k);
    for (int k = 3; k >= 0; --k) add(1, k);
    for (int k = 0; k <= 3; ++k) add(2, k);
    for (int i = 2; i >= 0; --i) add(i, 3);
    for (int i = 0; i <= 2; ++i) add(i, 2);
    for (int i = 2; i >= 0; --i) add(i, 1);
    for (int i = 0; i <= 2; ++i) add(i, 0);
    for (int i = 2; i >= 0; --i) add(i, 0);
    ASSERT_EQ(std::size_t(want.size()), xy);
    // The X-Y face starts after the xz points of the X-Z face, hence the offset into the series.
    for (std::size_t n = 0; n < xy; ++n)
        EXPECT_EQ(first[xz + n].mark, want[int(n)]) << "X-Y point " << n;
}

// Two targets per axis with every value distinct, so each coordinate names
// the terms it is made of.
std::vector<AxisPoint> corner(double d, double a, double r, double ha, double hr, double va, double vr)
{
    // The first target is zero throughout, so the (0,0,0) corner stays at the origin and only
    // index 1 carries deviations. A reverse value of 0 counts as measured, which makes the axis
    // two-way.
    return {AxisPoint{}, AxisPoint{d, a, r, ha, hr, va, vr}};
}

TEST_F(MpsPictureTest, PointsAreMeansInDisplayUnitsWithScaledDeviations)
{
    fillAxis(st.x, corner(100, 0.002, -0.002, 0.001, 0.003, 0.005, 0.007));
    fillAxis(st.y, corner(200, 0.004, 0.006, 0.010, 0.020, 0.030, 0.040));
    fillAxis(st.z, corner(300, 0.008, 0.009, 0.050, 0.060, 0.070, 0.080));

    // Far corner (1,1,1); a micrometre moves a point by 0.1 mm.
    // x = dX + oX + oH(Y) + oV(Z), y = dZ + oZ + oV(X) + oV(Y), z = dY + oY + oH(X) + oH(Z).
    const MpsPoint3 fwd{100 + 100 * (0.002 + 0.010 + 0.070), 300 + 100 * (0.008 + 0.005 + 0.030),
                        200 + 100 * (0.004 + 0.001 + 0.050)};
    // Reverse values take the place of the forward ones in each term, the transverse ones
    // included: x = 100 + 100 * 0.098 = 109.8, against 108.2 forward.
    const MpsPoint3 rev{100 + 100 * (-0.002 + 0.020 + 0.080), 300 + 100 * (0.009 + 0.007 + 0.040),
                        200 + 100 * (0.006 + 0.003 + 0.060)};
    struct Case {
        TDystans_Unit unit;
        double factor; // display value of one millimetre of the mm picture
    };
    // Micrometres share the millimetre picture and mils share the inch picture. The far corner's
    // forward x is 108.2 for the first two units and 108.2 / 25.4, about 4.26, for the other two.
    for (const Case& c : {Case{_mm, 1.0}, Case{_um, 1.0}, Case{_inch, 1 / 25.4}, Case{_mils, 1 / 25.4}}) {
        // The unit has to be set before the picture is built, because the stored coordinates are
        // already converted.
        globals.set(Dystans_Unit, c.unit);
        const TMpsPicture pic = MpsBuildPicture(st.x, st.y, st.z);
        ASSERT_TRUE(pic.bidirectional);
        const auto f = pic.forward.at({1, 1, 1});
        const auto r = pic.reverse.at({1, 1, 1});
        ASSERT_TRUE(f && r);
        EXPECT_NEAR(f->x, fwd.x * c.factor, 1e-9) << c.unit;
        EXPECT_NEAR(f->y, fwd.y * c.factor, 1e-9) << c.unit;
        EXPECT_NEAR(f->z, fwd.z * c.factor, 1e-9) << c.unit;
        EXPECT_NEAR(r->x, rev.x * c.factor, 1e-9) << c.unit;
        EXPECT_NEAR(r->y, rev.y * c.factor, 1e-9) << c.unit;
        EXPECT_NEAR(r->z, rev.z * c.factor, 1e-9) << c.unit;
        // The means of the two runs, in base units, are what the angles see.
        EXPECT_NEAR(pic.means[1][0][1].Xa, 0.004, 1e-12);
        // The indices are axis, component (0 main, 1 horizontal, 2 vertical) and target, so this
        // is the reverse horizontal mean of Z. The means stay in millimetres for the four display
        // units.
        EXPECT_NEAR(pic.means[2][1][1].Xr, 0.060, 1e-12);
        EXPECT_NEAR(pic.means[0][2][1].Xa, 0.005, 1e-12);
    }
}

TEST_F(MpsPictureTest, EveryDrawnPointReadsBackItsOwnCoordinates)
{
    fillAxis(st.x, line(3, 100, true, 1e-5, 2e-5));
    fillAxis(st.y, line(4, 100, true, -1e-5, 3e-5));
    fillAxis(st.z, line(5, 100, true, 4e-5, -2e-5));
    const TMpsPicture pic = MpsBuildPicture(st.x, st.y, st.z);
    ASSERT_TRUE(pic.bidirectional);
    // The inner box holds (3 - 2) x (4 - 2) x (5 - 2) = 6 of the 60 points, which leaves 54 on the
    // faces.
    EXPECT_EQ(pic.forward.size(), std::size_t(3 * 4 * 5 - 1 * 2 * 3));
    EXPECT_EQ(pic.reverse.size(), pic.forward.size());
    for (int s = 0; s < 4; ++s) {
        // Series 0 and 1 hold the forward faces, 2 and 3 the reverse ones, and each pair has its
        // own coordinate store.
        const TMpsFaceCoordinates& store = s < 2 ? pic.forward : pic.reverse;
        ASSERT_FALSE(pic.series[std::size_t(s)].empty()) << "series " << s;
        for (const MpsFaceVertex& v : pic.series[std::size_t(s)]) {
            const auto t = TextToWsp(v.mark);
            ASSERT_TRUE(t.has_value());
            const auto p = store.at(*t);
            ASSERT_TRUE(p.has_value()) << v.mark.toStdString();
            // Compared without tolerance: the read-out has to return the very coordinate that was
            // drawn, not one recalculated close to it.
            EXPECT_EQ(*p, v.p) << "series " << s << " " << v.mark.toStdString();
        }
    }
    // Reverse series follow the forward ones point by point, with other values.
    ASSERT_EQ(pic.series[2].size(), pic.series[0].size());
    ASSERT_EQ(pic.series[3].size(), pic.series[1].size());
    for (std::size_t n = 0; n < pic.series[0].size(); ++n)
        EXPECT_EQ(pic.series[2][n].mark, pic.series[0][n].mark);
    // Equal marks with different coordinates tell the directions apart, since line() gives 0.001 *
    // (j % 3) forward but -0.001 in reverse.
    EXPECT_NE(pic.series[3].front().p, pic.series[1].front().p);
}

TEST_F(MpsPictureTest, DirectionsComeFromTheRunsNotTheSetting)
{
    // Two-way runs while the setting says one-way: reverse faces drawn.
    globals.set(Pozycjonowanie_Pomiar_Jednokierunkowy, true);
    fillAxis(st.x, line(2, 100, true));
    fillAxis(st.y, line(2, 100, true));
    fillAxis(st.z, line(2, 100, true));
    TMpsPicture pic = MpsBuildPicture(st.x, st.y, st.z);
    EXPECT_TRUE(pic.bidirectional);
    EXPECT_FALSE(pic.series[2].empty());

    // One-way runs while the setting says two-way: no reverse faces, and the
    // markers never reach a coordinate.
    globals.set(Pozycjonowanie_Pomiar_Jednokierunkowy, false);
    fillAxis(st.x, line(2, 100, false));
    fillAxis(st.y, line(2, 100, false));
    fillAxis(st.z, line(2, 100, false));
    pic = MpsBuildPicture(st.x, st.y, st.z);
    EXPECT_FALSE(pic.bidirectional);
    EXPECT_TRUE(pic.series[2].empty() && pic.series[3].empty());
    EXPECT_EQ(pic.reverse.size(), 0u);
    // A marker of 1e12 that slipped into a mean or a sum would lie far above 1e6, while real
    // coordinates on these 100 mm axes stay within a few hundred.
    for (const auto& s : {pic.series[0], pic.series[1]})
        for (const MpsFaceVertex& v : s)
            EXPECT_TRUE(std::fabs(v.p.x) < 1e6 && std::fabs(v.p.y) < 1e6 && std::fabs(v.p.z) < 1e6);

    // A single reverse value in one run of one axis makes the test two-way.
    st.z[1].Punkt[1].Xr = 0.001;
    EXPECT_TRUE(MpsBuildPicture(st.x, st.y, st.z).bidirectional);
}

TEST_F(MpsPictureTest, AnglesComeFromTheTransverseMeans)
{
    // X: horizontal 1e-5, vertical 3e-5; Y: -2e-5, 4e-5; Z: 5e-5, -6e-5.
    fillAxis(st.x, line(4, 100, true, 1e-5, 3e-5));
    // Target counts and steps differ between the axes, so the angles must follow the slopes and
    // not the axis lengths. Z is one-way and its reverse transverse values are zero; its expected
    // tilt therefore has to come from the forward means.
    fillAxis(st.y, line(5, 50, true, -2e-5, 4e-5));
    fillAxis(st.z, line(3, 150, false, 5e-5, -6e-5));
    const MpsAngles k = MpsBuildPicture(st.x, st.y, st.z).angles;
    EXPECT_NEAR(k.kat_xy, 324000.0 + (std::atan(1e-5) - std::atan(-2e-5)) * kSekPerRad, 1e-6);
    EXPECT_NEAR(k.kat_xz, 324000.0 + (std::asin(3e-5) - std::asin(-6e-5)) * kSekPerRad, 1e-6);
    EXPECT_NEAR(k.kat_yz, 324000.0 + (std::asin(4e-5) - std::atan(5e-5)) * kSekPerRad, 1e-6);

    // Equal first and last targets: exactly 90 degrees, whatever the tilt.
    auto sameEnds = [](double hSlope, double vSlope) {
        std::vector<AxisPoint> v = line(3, 100, true, hSlope, vSlope);
        // Moving the last target onto the first leaves the transverse values tilted (0.1 to 0.12
        // for slope 1e-4) but makes the distance between the ends zero. Such an axis has to count
        // as untilted instead of leading to a division by zero.
        v.back().d = v.front().d;
        return v;
    };
    fillAxis(st.x, sameEnds(1e-4, 2e-4));
    fillAxis(st.y, sameEnds(-3e-4, 1e-4));
    fillAxis(st.z, sameEnds(2e-4, -1e-4));
    const MpsAngles flat = MpsBuildPicture(st.x, st.y, st.z).angles;
    EXPECT_EQ(flat.kat_xy, 324000.0);
    EXPECT_EQ(flat.kat_xz, 324000.0);
    EXPECT_EQ(flat.kat_yz, 324000.0);
}

// ---------------------------------------------------------------- files

class MpsFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The straightness flag starts false, so a test can see whether a read has set it.
        globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, false);
        globals.keep(Kat_Unit);
        globals.keep(activeCaptureMode);
        header.Nazwa = QStringLiteral("Frezarka ł");
        header.Operator = QStringLiteral("Op");
        header.Dane = QStringLiteral("0");
        // Axis 1 two-way with one reverse value never taken, axis 2 one-way,
        // axis 3 two-way.
        fillAxis(st.x, line(4, 100, true, 1e-5, 2e-5));
        st.x[1].Punkt[2].Xr = kUnmeasured;
        fillAxis(st.y, line(3, 50, false, -1e-5, 3e-5));
        std::vector<AxisPoint> z = line(5, 30, true, 2e-5, -1e-5);
        // Axis 3 starts at 12.5 while the other two start at 0, so the start point a read returns
        // shows which axis it was taken from.
        for (AxisPoint& p : z)
            p.d += 12.5;
        fillAxis(st.z, z);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    bool save(const QString& index) { return MpsZapisz(st.x, st.y, st.z, index, header); }
    // A file that cannot be opened gives an empty array, the same as an empty file, so the tests
    // ask QFile::exists where absence matters.
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& data)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(data), data.size());
    }
    static void expectNear(const TPunkt& got, const TPunkt& want)
    {
        ASSERT_EQ(got.Count(), want.Count());
        for (int j = 0; j < want.Count(); ++j) {
            EXPECT_EQ(got[j].Dystans, want[j].Dystans);
            EXPECT_NEAR(got[j].Xa, want[j].Xa, 1e-15);
            // Points without a reverse value are compared by target and forward deviation only;
            // expectSame checks the marker itself.
            if (IsMeasured(want[j].Xr)) {
                EXPECT_NEAR(got[j].Xr, want[j].Xr, 1e-15);
            }
        }
    }
    static void expectSame(const TCykl& got, const TCykl& want, const char* what)
    {
        ASSERT_EQ(got.Count(), want.Count()) << what;
        for (int r = 0; r < want.Count(); ++r) {
            // The transverse lists must match exactly because they are stored unscaled. The main
            // deviations go to micrometres and back and may pick up a rounding error, which the
            // 1e-15 mm tolerance below allows for.
            EXPECT_EQ(got[r].Punkt_X, want[r].Punkt_X) << what << " run " << r;
            EXPECT_EQ(got[r].Punkt_Y, want[r].Punkt_Y) << what << " run " << r;
            ASSERT_EQ(got[r].Punkt.Count(), want[r].Punkt.Count()) << what;
            for (int j = 0; j < want[r].Punkt.Count(); ++j) {
                const TP& g = got[r].Punkt[j];
                const TP& w = want[r].Punkt[j];
                EXPECT_EQ(g.Dystans, w.Dystans) << what;
                EXPECT_NEAR(g.Xa, w.Xa, 1e-15) << what << " run " << r << " point " << j;
                if (IsMeasured(w.Xr)) {
                    EXPECT_NEAR(g.Xr, w.Xr, 1e-15) << what << " run " << r << " point " << j;
                } else {
                    // A marker has to come back as exactly 1e12 in spite of the scaling applied to
                    // its neighbours.
                    EXPECT_EQ(g.Xr, kUnmeasured) << what << " run " << r << " point " << j;
                }
            }
        }
    }

    QTemporaryDir dir;
    testsupport::TGlobalState globals;
    Stores st;
    TDane_Maszyna header;
};

TEST_F(MpsFilesTest, AxisPathsSitBesideTheIndex)
{
    struct Case {
        const char* index;
        const char* stem;
    };
    // Only the last suffix is cut, so m.2024.dt9 gives m.2024_os1.dt2. A name that is nothing but
    // .dt9 is kept whole as the stem, because cutting it would leave no name.
    const Case cases[] = {{"m1.dt9", "m1"}, {"m1", "m1"}, {"m.2024.dt9", "m.2024"}, {".dt9", ".dt9"}};
    for (const Case& c : cases) {
        const auto p = MpsAxisPaths(path(str(c.index)));
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(p[std::size_t(a)], path(str(c.stem) + QStringLiteral("_os%1.dt2").arg(a + 1)))
                << c.index;
    }
    // A relative name gets the full path of the folder it is in.
    const auto rel = MpsAxisPaths(QStringLiteral("m1.dt9"));
    EXPECT_EQ(rel[0], QDir::current().absoluteFilePath(QStringLiteral("m1_os1.dt2")));
}

TEST_F(MpsFilesTest, SaveAndReadRoundTripWithMarkers)
{
    QDir(dir.path()).mkdir(QStringLiteral("Pomiary ł"));
    const QString index = path(QStringLiteral("Pomiary ł/m1.dt9"));
    ASSERT_TRUE(save(index));

    // The index: three full paths, CR LF, Windows-1250.
    const auto paths = MpsAxisPaths(index);
    EXPECT_EQ(bytes(index),
              EncodeWindows1250(paths[0] + u"\r\n" + paths[1] + u"\r\n" + paths[2] + u"\r\n"));
    EXPECT_TRUE(bytes(index).contains('\xb3')); // "ł" as one byte

    // Each axis file holds micrometres and the transverse lists under "1".
    TCykl raw;
    QString comment;
    // The axis file is read directly here with a local state. Its straightness starts false and
    // must come back true, in step with the "1" stored in the file's Dane field.
    TStepFileState rawState{TCaptureMode::multiAxisPositioning, false, false, _asec};
    TDane_Maszyna rawHeader;
    ASSERT_TRUE(OdczytDaneCykl(raw, paths[0], &rawHeader, comment, rawState));
    EXPECT_TRUE(rawState.straightness);
    EXPECT_EQ(rawHeader.Dane, QStringLiteral("1"));
    EXPECT_EQ(header.Dane, QStringLiteral("0")); // the caller's record is left alone
    // Main deviations are multiplied by 1000 on saving: 0.0015 mm in this run becomes 1.5 in the
    // file.
    EXPECT_NEAR(raw[0].Punkt[1].Xa, st.x[0].Punkt[1].Xa * 1000.0, 1e-9);
    EXPECT_EQ(raw[0].Punkt_X, st.x[0].Punkt_X);
    // Neither saving nor reading a single axis file touches the global flag; it is MpsOdczytaj
    // that sets it further down.
    EXPECT_FALSE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());

    const auto res = MpsOdczytaj(index);
    ASSERT_TRUE(res.has_value());
    expectSame(res->axes[0], st.x, "axis 1");
    expectSame(res->axes[1], st.y, "axis 2");
    expectSame(res->axes[2], st.z, "axis 3");
    EXPECT_EQ(res->axes[1][0].Punkt[0].Xr, kUnmeasured);
    EXPECT_EQ(res->axes[0][1].Punkt[2].Xr, kUnmeasured);
    EXPECT_EQ(res->daneMaszyna.Nazwa, header.Nazwa);
    EXPECT_EQ(res->daneMaszyna.Dane, QStringLiteral("1"));
    expectNear(res->Punkty, st.z[0].Punkt);
    // The start point is the first target in the first run of axis 3.
    EXPECT_EQ(res->punktStartowy, 12.5);
    EXPECT_TRUE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());

    // The picture of what was read is the picture of what was saved.
    const TMpsPicture before = MpsBuildPicture(st.x, st.y, st.z);
    const TMpsPicture after = MpsBuildPicture(res->axes[0], res->axes[1], res->axes[2]);
    EXPECT_EQ(after.bidirectional, before.bidirectional);
    EXPECT_NEAR(after.angles.kat_xy, before.angles.kat_xy, 1e-9);
}

TEST_F(MpsFilesTest, MachineDataTargetsAndStartComeFromAxisThree)
{
    const QString index = path(QStringLiteral("m.dt9"));
    ASSERT_TRUE(save(index));
    TDane_Maszyna other = header;
    other.Nazwa = QStringLiteral("Inna");
    other.Dane = QStringLiteral("1");
    TCykl copy;
    // A copy is scaled so that st.x keeps its millimetres for the later comparison. The factor is
    // needed because axis files hold micrometres; the marker in run 1 is multiplied too and
    // becomes 1e15, which a read still has to recognise.
    copy.Assign(st.x);
    for (int r = 0; r < copy.Count(); ++r)
        for (TP& p : copy[r].Punkt) {
            p.Xa *= 1000.0;
            p.Xr *= 1000.0;
        }
    const RunLayout transverse{TCaptureMode::multiAxisPositioning, true};
    // Only the file of axis 1 is replaced, and the machine name read back must still be the one
    // saved with axis 3.
    ASSERT_TRUE(ZapisDaneCykl(copy, MpsAxisPaths(index)[0], QString(), other, transverse));
    auto res = MpsOdczytaj(index);
    ASSERT_TRUE(res.has_value());
    EXPECT_EQ(res->daneMaszyna.Nazwa, header.Nazwa);

    // With axis 3 replaced, the name, the targets and the start change together: Inna, the targets
    // of X, and 0.0 instead of 12.5.
    ASSERT_TRUE(ZapisDaneCykl(copy, MpsAxisPaths(index)[2], QString(), other, transverse));
    res = MpsOdczytaj(index);
    ASSERT_TRUE(res.has_value());
    EXPECT_EQ(res->daneMaszyna.Nazwa, QStringLiteral("Inna"));
    expectNear(res->Punkty, st.x[0].Punkt);
    EXPECT_EQ(res->punktStartowy, 0.0);
}

TEST_F(MpsFilesTest, ReadIsAllOrNothing)
{
    const QString index = path(QStringLiteral("m.dt9"));
    ASSERT_TRUE(save(index));
    const auto paths = MpsAxisPaths(index);
    // The valid index is kept in memory, because the loop overwrites the file on each pass while
    // the axis files stay in place.
    const QByteArray good = bytes(index);
    auto lines = [&](std::initializer_list<QString> ls) {
        QByteArray b;
        for (const QString& l : ls)
            b += EncodeWindows1250(l) + "\r\n";
        return b;
    };
    // An empty first run, and a file without runs.
    TCykl emptyFirst;
    emptyFirst.Add();
    emptyFirst.Add().Punkt.Add({0, 0, 0});
    const RunLayout transverse{TCaptureMode::multiAxisPositioning, true};
    TDane_Maszyna one = header;
    one.Dane = QStringLiteral("1");
    ASSERT_TRUE(ZapisDaneCykl(emptyFirst, path(QStringLiteral("empty_first.dt2")), QString(), one, transverse));
    // No writer stores a file without runs: its bytes come from the stream form.
    QBuffer noRuns;
    ASSERT_TRUE(noRuns.open(QIODevice::WriteOnly));
    WriteCycleStream(noRuns, TCykl(), one, QString(), transverse);
    write(path(QStringLiteral("no_runs.dt2")), noRuns.data());
    write(path(QStringLiteral("garbage.dt2")), QByteArray("not a cycle file"));

    struct Case {
        const char* what;
        QByteArray index;
    };
    // The folder entry ends in a backslash and so yields no file name. The last entry begins with
    // the three valid lines, so it is the length of the index that makes it fail; a short extra
    // line is accepted further down.
    const Case cases[] = {
        {"two lines", lines({paths[0], paths[1]})},
        {"third line empty", lines({paths[0], paths[1], QString()})},
        {"second file missing", lines({paths[0], path(QStringLiteral("gone.dt2")), paths[2]})},
        {"third unreadable", lines({paths[0], paths[1], path(QStringLiteral("garbage.dt2"))})},
        {"empty first run", lines({paths[0], path(QStringLiteral("empty_first.dt2")), paths[2]})},
        {"no runs", lines({path(QStringLiteral("no_runs.dt2")), paths[1], paths[2]})},
        {"a folder's name only", lines({paths[0], paths[1], QStringLiteral("C:\\Pomiary\\")})},
        {"empty index", QByteArray()},
        {"far too long", good + QByteArray(70000, 'x')},
    };
    for (const Case& c : cases) {
        write(index, c.index);
        EXPECT_FALSE(MpsOdczytaj(index).has_value()) << c.what;
        // A failed read must leave the global flag as it was, even when the first axis files were
        // readable.
        EXPECT_FALSE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load()) << c.what;
    }
    EXPECT_FALSE(MpsOdczytaj(path(QStringLiteral("none.dt9"))).has_value());

    // Bare LF line ends and lines after the third are accepted.
    write(index, good + "extra line\r\n");
    EXPECT_TRUE(MpsOdczytaj(index).has_value());
    QByteArray lf = good;
    lf.replace("\r\n", "\n");
    write(index, lf);
    EXPECT_TRUE(MpsOdczytaj(index).has_value());
}

TEST_F(MpsFilesTest, PathsOfAnotherSystemResolveBesideTheIndex)
{
    const QString index = path(QStringLiteral("test.dt9"));
    ASSERT_TRUE(save(index));
    // A drive path, a path from the root and a bare name. The folders of the first two need not
    // exist here; the part after the last slash or backslash is looked up in the folder of the
    // index.
    write(index, QByteArray("C:\\Pomiary\\test_os1.dt2\r\n"
                            "/home/inny/pomiary/test_os2.dt2\r\n"
                            "test_os3.dt2\r\n"));
    const auto res = MpsOdczytaj(index);
    ASSERT_TRUE(res.has_value());
    expectSame(res->axes[0], st.x, "axis 1");
    expectSame(res->axes[1], st.y, "axis 2");
    expectSame(res->axes[2], st.z, "axis 3");
}

TEST_F(MpsFilesTest, AnAxisFileWithoutTransverseListsReadsFlat)
{
    const QString index = path(QStringLiteral("m.dt9"));
    ASSERT_TRUE(save(index));
    TCykl copy;
    copy.Assign(st.y);
    TDane_Maszyna zero = header;
    zero.Dane = QStringLiteral("0");
    // Axis 2 is rewritten with Dane "0" and a layout without transverse lists. Its main values are
    // not converted to micrometres first, which does not matter here, since only targets and
    // transverse values are checked.
    ASSERT_TRUE(ZapisDaneCykl(copy, MpsAxisPaths(index)[1], QString(),
                              zero, RunLayout{TCaptureMode::multiAxisPositioning, false}));
    const auto res = MpsOdczytaj(index);
    ASSERT_TRUE(res.has_value());
    const TC& run = res->axes[1][0];
    // The absent lists have to be filled in with zero deviations at the same targets, so that the
    // three lists of a run can be indexed alike.
    ASSERT_EQ(run.Punkt_X.Count(), run.Punkt.Count());
    for (int j = 0; j < run.Punkt.Count(); ++j) {
        EXPECT_EQ(run.Punkt_X[j].Dystans, run.Punkt[j].Dystans);
        EXPECT_EQ(run.Punkt_X[j].Xa, 0.0);
        EXPECT_EQ(run.Punkt_Y[j].Xa, 0.0);
    }
    // Axis 3 says "1": the flag and the 1D/3D choice follow the last file.
    EXPECT_TRUE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
    EXPECT_TRUE(res->transverse);

    // Axis 3 says "0": both read 1D.
    copy.Assign(st.z);
    ASSERT_TRUE(ZapisDaneCykl(copy, MpsAxisPaths(index)[2], QString(),
                              zero, RunLayout{TCaptureMode::multiAxisPositioning, false}));
    const auto flat = MpsOdczytaj(index);
    ASSERT_TRUE(flat.has_value());
    EXPECT_FALSE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
    EXPECT_FALSE(flat->transverse);
}

TEST_F(MpsFilesTest, MarkersReadAsMarkersWhateverTheirScale)
{
    const QString index = path(QStringLiteral("m.dt9"));
    ASSERT_TRUE(save(index));
    // An axis file whose writer left the markers unscaled, of either sign.
    TCykl raw;
    TC& run = raw.Add();
    // Plain division by 1000 would turn 1e12 into 1e9, which no longer equals the marker. The read
    // therefore has to recognise markers by their size, whatever the sign, and return 1e12 for
    // each of these three values.
    run.Punkt.Add({0, 0, kUnmeasured});
    run.Punkt.Add({100, 2.0, -kUnmeasured});
    run.Punkt.Add({200, 3.0, 1e15});
    run.Punkt_X.Assign(run.Punkt);
    run.Punkt_Y.Assign(run.Punkt);
    TDane_Maszyna one = header;
    one.Dane = QStringLiteral("1");
    ASSERT_TRUE(ZapisDaneCykl(raw, MpsAxisPaths(index)[1], QString(), one,
                              RunLayout{TCaptureMode::multiAxisPositioning, true}));
    const auto res = MpsOdczytaj(index);
    ASSERT_TRUE(res.has_value());
    const TPunkt& p = res->axes[1][0].Punkt;
    EXPECT_EQ(p[0].Xr, kUnmeasured);
    EXPECT_EQ(p[1].Xr, kUnmeasured);
    EXPECT_EQ(p[2].Xr, kUnmeasured);
    // Measured values next to a marker are still converted: 2.0 micrometres read as 0.002 mm.
    EXPECT_DOUBLE_EQ(p[1].Xa, 0.002);
}

TEST_F(MpsFilesTest, FailedSaveLeavesNoIndexAndNoHalfMeasurement)
{
    // A folder that does not exist.
    EXPECT_FALSE(save(path(QStringLiteral("nie/ma/m.dt9"))));
    // The save must not create the absent folder on its own.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nie"))));

    // An older measurement under the name; the new one fails at axis 2.
    const QString index = path(QStringLiteral("m.dt9"));
    ASSERT_TRUE(save(index));
    const auto paths = MpsAxisPaths(index);
    const QByteArray oldIndex = bytes(index);
    const QByteArray oldAxis1 = bytes(paths[0]);
    const QByteArray oldAxis3 = bytes(paths[2]);
    ASSERT_TRUE(QFile::remove(paths[1]));
    // A folder now holds the name of the axis 2 file, so that file cannot be written and the save
    // fails partway through the set.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("m_os2.dt2")));
    // The changed value would alter the axis 1 file, so equal bytes below show that the old file
    // stayed or was put back.
    st.x[0].Punkt[0].Xa = 0.5;
    EXPECT_FALSE(save(index));
    EXPECT_EQ(bytes(index), oldIndex);
    EXPECT_EQ(bytes(paths[0]), oldAxis1);
    EXPECT_EQ(bytes(paths[2]), oldAxis3);

    // Fresh name failing at axis 3: neither index nor axis files appear.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("n_os3.dt2")));
    EXPECT_FALSE(save(path(QStringLiteral("n.dt9"))));
    // Nothing blocks the files of axes 1 and 2 here; their absence afterwards shows that a failure
    // at axis 3 leaves no partial set.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("n.dt9"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("n_os1.dt2"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("n_os2.dt2"))));

    // A path the index cannot hold in its code page.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("测量")));
    // These characters do not exist in Windows-1250, so the index could not name its axis files.
    // The folder must stay empty, which rules out leftover axis files as well.
    EXPECT_FALSE(save(path(QStringLiteral("测量/m.dt9"))));
    EXPECT_TRUE(QDir(path(QStringLiteral("测量"))).isEmpty());

    // No file name at all.
    EXPECT_FALSE(save(QString()));
    // A path that ends in a slash names only a folder and is refused like the empty name.
    EXPECT_FALSE(save(dir.path() + u'/'));
}

TEST_F(MpsFilesTest, FreeNameCountsTheAxisFiles)
{
    const QString m = path(QStringLiteral("m.dt9"));
    EXPECT_EQ(MpsFreeIndexName(m), m);
    // Only an axis file of an older measurement lies there.
    write(path(QStringLiteral("m_os2.dt2")), "x");
    EXPECT_EQ(MpsFreeIndexName(m), path(QStringLiteral("m_1.dt9")));
    write(path(QStringLiteral("m_1.dt9")), "x");
    write(path(QStringLiteral("m_2_os3.dt2")), "x");
    // m_1 is taken by its index and m_2 by an axis file alone, so the first free number is 3.
    EXPECT_EQ(MpsFreeIndexName(m), path(QStringLiteral("m_3.dt9")));
    // A free name without a suffix is returned unchanged; none is added.
    EXPECT_EQ(MpsFreeIndexName(path(QStringLiteral("bez"))), path(QStringLiteral("bez")));
    // Without a file name there is nothing to number, and the answer is an empty text.
    EXPECT_TRUE(MpsFreeIndexName(QString()).isEmpty());
    EXPECT_TRUE(MpsFreeIndexName(dir.path() + u'/').isEmpty());
}

} // namespace

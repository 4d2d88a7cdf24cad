/*
 * Checks how one face of a box of measured points becomes a drawable line, and how axis tilts
 * become squareness angles. The walk tests compare the index path of MpsFaceWalk with hand-written
 * paths, and the point tests then check the coordinate and mark that MpsFacePoints puts at the
 * steps of such a path. The angle tests feed ObliczKaty with mean lists built by axis() and follow
 * the result, in arc seconds, into the degree, minute and second text.
 */
#include "measure/geometry/mpsfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace zyl;

namespace {

using Walk = std::vector<MpsGridIndex>;

// A line of constant i from k0 to k1, or of constant k from i0 to i1.
void row(Walk& w, int i, int k0, int k1)
{
    // The end test sits after the push, so k1 itself is included and k0 == k1 yields one point
    // instead of none. The direction follows from the order of the ends: row(w, 1, 2, 0) gives
    // (1,2), (1,1), (1,0).
    for (int k = k0;; k += k0 <= k1 ? 1 : -1) {
        w.push_back({i, k});
        if (k == k1)
            break;
    }
}
void col(Walk& w, int k, int i0, int i1)
{
    for (int i = i0;; i += i0 <= i1 ? 1 : -1) {
        w.push_back({i, k});
        if (i == i1)
            break;
    }
}

void expectWalk(const Walk& got, const Walk& want, const char* what)
{
    // The size check has to stop the comparison, since the loop indexes got by the length of want.
    // ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t n = 0; n < want.size(); ++n)
        EXPECT_EQ(got[n], want[n]) << what << " step " << n << ": (" << got[n].i << "," << got[n].k
                                   << ") want (" << want[n].i << "," << want[n].k << ")";
}

TEST(MpsFaceWalk, ThreeByFourBothDirections)
{
    // Three rows bring the path from (0,0) to (2,3), and the columns then run from k = 3 down to
    // 0. Four columns are an even number, so the last one ends at (2,0) and is run again to reach
    // (0,0): 12 + 12 + 3 = 27 points.
    const Walk forward = {
        {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3},
        {2, 3}, {1, 3}, {0, 3}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 0},
        {2, 0}, {1, 0}, {0, 0}};
    expectWalk(MpsFaceWalk(3, 4, true), forward, "3x4 przod");

    // The reverse path starts at the far corner, takes rows 2 to 0 and then columns 0 to 3.
    // Repeating column 3 brings it back to (2,3).
    const Walk reverse = {
        {2, 3}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 3}, {0, 2}, {0, 1}, {0, 0},
        {0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}, {1, 3}, {0, 3},
        {0, 3}, {1, 3}, {2, 3}};
    expectWalk(MpsFaceWalk(3, 4, false), reverse, "3x4 tyl");
}

TEST(MpsFaceWalk, EvenFirstCountRunsLastLineAgain)
{
    Walk forward;
    row(forward, 0, 0, 2);
    row(forward, 1, 2, 0);
    row(forward, 2, 0, 2);
    row(forward, 3, 2, 0);
    row(forward, 3, 0, 2); // four lines: back to the far corner
    col(forward, 2, 3, 0);
    col(forward, 1, 0, 3);
    col(forward, 0, 3, 0);
    expectWalk(MpsFaceWalk(4, 3, true), forward, "4x3 przod");

    Walk reverse;
    row(reverse, 3, 2, 0);
    row(reverse, 2, 0, 2);
    row(reverse, 1, 2, 0);
    row(reverse, 0, 0, 2);
    row(reverse, 0, 2, 0);
    col(reverse, 0, 0, 3);
    col(reverse, 1, 3, 0);
    col(reverse, 2, 0, 3);
    expectWalk(MpsFaceWalk(4, 3, false), reverse, "4x3 tyl");
}

TEST(MpsFaceWalk, FiveByFiveAndCorners)
{
    // Both counts are odd, so no line is repeated and the walk has 25 + 25 = 50 points.
    Walk forward;
    row(forward, 0, 0, 4);
    row(forward, 1, 4, 0);
    row(forward, 2, 0, 4);
    row(forward, 3, 4, 0);
    row(forward, 4, 0, 4);
    col(forward, 4, 4, 0);
    col(forward, 3, 0, 4);
    col(forward, 2, 4, 0);
    col(forward, 1, 0, 4);
    col(forward, 0, 4, 0);
    expectWalk(MpsFaceWalk(5, 5, true), forward, "5x5 przod");

    Walk reverse;
    row(reverse, 4, 4, 0);
    row(reverse, 3, 0, 4);
    row(reverse, 2, 4, 0);
    row(reverse, 1, 0, 4);
    row(reverse, 0, 4, 0);
    col(reverse, 0, 0, 4);
    col(reverse, 1, 4, 0);
    col(reverse, 2, 0, 4);
    col(reverse, 3, 4, 0);
    col(reverse, 4, 0, 4);
    expectWalk(MpsFaceWalk(5, 5, false), reverse, "5x5 tyl");

    // Every pair of counts: continuous path, every grid point visited, the
    // right end corner.
    for (int n1 = 1; n1 <= 6; ++n1) {
        for (int n2 = 1; n2 <= 6; ++n2) {
            for (bool przod : {true, false}) {
                const Walk w = MpsFaceWalk(n1, n2, przod);
                ASSERT_FALSE(w.empty());
                std::vector<int> seen(static_cast<std::size_t>(n1 * n2), 0);
                for (std::size_t n = 0; n < w.size(); ++n) {
                    ASSERT_TRUE(w[n].i >= 0 && w[n].i < n1 && w[n].k >= 0 && w[n].k < n2);
                    ++seen[static_cast<std::size_t>(w[n].i * n2 + w[n].k)];
                    // A distance of 0 is allowed because the turn from rows to columns writes the
                    // corner twice; a diagonal step would give 2 and fail.
                    if (n > 0) {
                        EXPECT_LE(std::abs(w[n].i - w[n - 1].i) + std::abs(w[n].k - w[n - 1].k), 1)
                            << n1 << "x" << n2 << " przod " << przod << " step " << n;
                    }
                }
                for (int c : seen)
                    EXPECT_GE(c, 1) << n1 << "x" << n2;
                const MpsGridIndex end = przod ? MpsGridIndex{0, 0} : MpsGridIndex{n1 - 1, n2 - 1};
                EXPECT_EQ(w.back(), end) << n1 << "x" << n2 << " przod " << przod;
            }
        }
    }
    // A zero or negative count yields an empty path, not an exception.
    EXPECT_TRUE(MpsFaceWalk(0, 3, true).empty());
    EXPECT_TRUE(MpsFaceWalk(3, -1, false).empty());
}

// Powers of two, so every sum names the terms it is made of.
const MpsAxisValue kV1{1000, 1, 2, 4};
// Here 8, 16 and 32 are the main, horizontal and vertical terms. For kind 0 this value belongs to
// Z, and x = 1161 splits into 1000 + 1 + 32 + 128: target and own deviation of X, vertical of Z,
// horizontal of Y.
const MpsAxisValue kV2{20000, 8, 16, 32};
const MpsAxisValue kV3{300000, 64, 128, 256};

TEST(MpsFacePoint, EachFaceKindAddsComponentsInTheirDirection)
{
    // Values are passed in the order the face names them, with the fixed axis last, while the mark
    // is written in X, Y, Z order. So kind 0 with 3, 5, 7 (X, Z, Y) gives "3,7,5". In the point, y
    // carries the Z axis and z the Y axis.
    struct Case {
        int kind;
        MpsPoint3 want;
        const char* mark;
    };
    const Case cases[] = {
        {0, {1161, 20268, 300082}, "3,7,5"}, // X, Z at fixed Y
        {1, {1273, 300100, 20138}, "3,5,7"}, // X, Y at fixed Z
        {2, {300098, 20268, 1145}, "7,3,5"}, // Y, Z at fixed X
    };
    for (const Case& c : cases) {
        const MpsPoint3 p = MpsFacePoint(c.kind, kV1, kV2, kV3);
        EXPECT_DOUBLE_EQ(p.x, c.want.x) << "kind " << c.kind;
        EXPECT_DOUBLE_EQ(p.y, c.want.y) << "kind " << c.kind;
        EXPECT_DOUBLE_EQ(p.z, c.want.z) << "kind " << c.kind;
        EXPECT_EQ(MpsMarkText(c.kind, 3, 5, 7), QString::fromLatin1(c.mark)) << "kind " << c.kind;
    }
    // Every digit count and sign writes the same text as a formatted join.
    const int values[] = {0, 7, 10, 99, 100, 12345, 2147483647, -1, -2147483647 - 1};
    // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int literal.
    // Kind 0 takes its fixed Y value last, so swapping the last two arguments must give the text
    // of kind 1.
    for (int a : values)
        for (int b : values) {
            const QString want = QStringLiteral("%1,%2,%3").arg(a).arg(b).arg(a);
            EXPECT_EQ(MpsMarkText(1, a, b, a), want);
            EXPECT_EQ(MpsMarkText(0, a, a, b), want);
        }
    EXPECT_THROW(MpsFacePoint(3, kV1, kV2, kV3), std::invalid_argument);
    EXPECT_THROW(MpsMarkText(-1, 0, 0, 0), std::invalid_argument);
}

TEST(MpsFacePoint, FacePointsFollowTheWalkAtTheFixedEnd)
{
    const std::vector<MpsAxisValue> a1{{0, 0, 0, 0}, {100, 1, 0, 0}};
    const std::vector<MpsAxisValue> a2{{0, 0, 0, 0}, {200, 2, 0, 0}, {400, 3, 0, 0}};
    const std::vector<MpsAxisValue> a3{{0, 0, 0, 0}, {50, 0, 0, 0}, {90, 5, 0, 0}};

    const auto back = MpsFacePoints(1, a1, a2, a3, false);
    const Walk walk = MpsFaceWalk(2, 3, false);
    ASSERT_EQ(back.size(), walk.size());
    // Fixed Z at its last index (2): the first point is the far corner.
    EXPECT_EQ(back.front().mark, QStringLiteral("1,2,2"));
    // x = 100 + 1 from the X list, y = 90 + 5 from the Z list and z = 400 + 3 from the Y list.
    EXPECT_EQ(back.front().p, (MpsPoint3{101, 95, 403}));
    EXPECT_EQ(back.back().mark, QStringLiteral("1,2,2"));

    const auto front = MpsFacePoints(1, a1, a2, a3, true);
    EXPECT_EQ(front.front().mark, QStringLiteral("0,0,0"));
    EXPECT_EQ(front.front().p, (MpsPoint3{0, 0, 0}));
    EXPECT_EQ(front.back().mark, QStringLiteral("0,0,0"));

    // One axis without targets is enough to leave the face without points.
    EXPECT_TRUE(MpsFacePoints(1, a1, {}, a3, true).empty());
}

// The mean lists of one axis at the given targets: the main component, and
// the forward means of the horizontal and vertical ones.
TDaneOs axis(const std::vector<double>& d, const std::vector<double>& main, const std::vector<double>& h,
             const std::vector<double>& v)
{
    TDaneOs os;
    for (std::size_t n = 0; n < d.size(); ++n) {
        // The reverse values differ from the forward ones: negated on the main list, zero on the
        // transverse ones. A calculation that read the reverse side would therefore lose the tilt.
        os[0].Add({d[n], main[n], -main[n]});
        os[1].Add({d[n], h[n], 0.0});
        os[2].Add({d[n], v[n], 0.0});
    }
    return os;
}

constexpr double kSekPerRad = 206264.8;

TEST(MpsAngles, FlatOrDegenerateAxesGiveExactRightAngles)
{
    const std::vector<double> d{0, 100, 200, 300};
    const std::vector<double> zero(4, 0.0);
    // A steep main component must not count: it is along the axis.
    const std::vector<double> ramp{0, 5, 10, 15};
    const TDaneOs flat = axis(d, ramp, zero, zero);
    // Equal first and last targets: no slope can be taken.
    const TDaneOs sameEnds = axis({50, 60, 70, 50}, ramp, ramp, ramp);

    for (const TDaneOs* a : {&flat, &sameEnds}) {
        const MpsAngles k = ObliczKaty(*a, *a, *a);
        EXPECT_EQ(k.kat_xy, 324000.0);
        EXPECT_EQ(k.kat_xz, 324000.0);
        EXPECT_EQ(k.kat_yz, 324000.0);
        EXPECT_EQ(MpsAngleText(k.kat_xy), QStringLiteral("90° 0' 0\""));
    }
    // No transverse lists at all (a run without them).
    TDaneOs bare;
    bare[0] = flat[0];
    EXPECT_EQ(ObliczKaty(bare, bare, bare).kat_yz, 324000.0);
}

TEST(MpsAngles, TiltedTransverseComponentsGiveKnownAngles)
{
    const std::vector<double> d{0, 100, 200, 300};
    // The offset 0.25 drops out of a slope taken between two targets, so it must not show in the
    // angles.
    auto line = [&](double slope) {
        std::vector<double> v;
        for (double x : d)
            v.push_back(0.25 + slope * x);
        return v;
    };
    const std::vector<double> mainRamp{0, 1, 2, 3};
    // X: horizontal 1e-5, vertical 3e-5; Y: horizontal -2e-5, vertical 4e-5;
    // Z: horizontal 5e-5, vertical -6e-5.
    const TDaneOs x = axis(d, mainRamp, line(1e-5), line(3e-5));
    const TDaneOs y = axis(d, mainRamp, line(-2e-5), line(4e-5));
    const TDaneOs z = axis(d, mainRamp, line(5e-5), line(-6e-5));

    const MpsAngles k = ObliczKaty(x, y, z);
    EXPECT_NEAR(k.kat_xy, 324000.0 + (std::atan(1e-5) - std::atan(-2e-5)) * kSekPerRad, 1e-6);
    EXPECT_NEAR(k.kat_xz, 324000.0 + (std::asin(3e-5) - std::asin(-6e-5)) * kSekPerRad, 1e-6);
    // This pair sets the vertical tilt of Y against the horizontal tilt of Z: 4e-5 - 5e-5 = -1e-5
    // rad, about -2.06", which rounds to 89° 59' 58".
    EXPECT_NEAR(k.kat_yz, 324000.0 + (std::asin(4e-5) - std::atan(5e-5)) * kSekPerRad, 1e-6);
    // About 6.19" over 90 degrees for the first pair.
    EXPECT_NEAR(k.kat_xy - 324000.0, 6.1879, 1e-3);
    EXPECT_EQ(MpsAngleText(k.kat_xy), QStringLiteral("90° 0' 6\""));
    EXPECT_EQ(MpsAngleText(k.kat_yz), QStringLiteral("89° 59' 58\""));
}

TEST(MpsAngles, SecondsAreRoundedBeforeTheSplit)
{
    // Rounding comes first so that a carry can pass upward: 1799.6 becomes 1800 and gives 30' 0",
    // where splitting first would leave 29' 60".
    struct Case {
        double sek;
        long long st, mi, se;
        const char* text;
    };
    const Case cases[] = {
        {324000.0 + 1799.6, 90, 30, 0, "90° 30' 0\""},
        {324000.0 + 1799.4, 90, 29, 59, "90° 29' 59\""},
        {324000.0 - 0.4, 90, 0, 0, "90° 0' 0\""},
        {324000.0 - 0.6, 89, 59, 59, "89° 59' 59\""},
        {324000.5, 90, 0, 0, "90° 0' 0\""}, // halves to even
        {324001.5, 90, 0, 2, "90° 0' 2\""},
        {323999.5 + 60.0, 90, 1, 0, "90° 1' 0\""},
    };
    for (const Case& c : cases) {
        const MpsDms d = MpsSplitAngle(c.sek);
        EXPECT_EQ(d.stopnie, c.st) << c.sek;
        EXPECT_EQ(d.minuty, c.mi) << c.sek;
        EXPECT_EQ(d.sekundy, c.se) << c.sek;
        EXPECT_EQ(MpsAngleText(c.sek), QString::fromUtf8(c.text)) << c.sek;
    }
    // The text up to the equals sign is kept and only the angle after it is replaced.
    EXPECT_EQ(MpsAngleLabel(QStringLiteral("∢(2,3) = 89° 1' 1\""), 324000.0 + 1799.6),
              QStringLiteral("∢(2,3) = 90° 30' 0\""));
    EXPECT_THROW(MpsSplitAngle(std::nan("")), std::invalid_argument);
}

} // namespace

#include "measure/geometry/straightfits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace zyl;

namespace {

TPunkt profile(const std::vector<double>& d, const std::vector<double>& a, const std::vector<double>& r = {})
{
    TPunkt p;
    for (std::size_t i = 0; i < d.size(); ++i)
        p.Add({d[i], a[i], r.empty() ? 0.0 : r[i]});
    return p;
}

void expectResiduals(const TPunkt& cel, const TPunkt& src, const std::vector<double>& xa,
                     const std::vector<double>& xr, const char* what)
{
    ASSERT_EQ(cel.Count(), static_cast<int>(xa.size())) << what;
    for (int i = 0; i < cel.Count(); ++i) {
        EXPECT_DOUBLE_EQ(cel[i].Dystans, src[i].Dystans) << what << " point " << i;
        EXPECT_NEAR(cel[i].Xa, xa[static_cast<std::size_t>(i)], 1e-9) << what << " Xa " << i;
        EXPECT_NEAR(cel[i].Xr, xr[static_cast<std::size_t>(i)], 1e-9) << what << " Xr " << i;
    }
}

using Fit = std::function<bool(const TPunkt&, TPunkt&, double&, double&)>;

struct NamedFit {
    const char* name;
    Fit fit;
};

std::vector<NamedFit> allFits()
{
    return {
        {"MPK", [](const TPunkt& s, TPunkt& c, double& v, double& h) { return ProstoliniowoscMPK(s, c, v, h); }},
        {"MPK_2 ends",
         [](const TPunkt& s, TPunkt& c, double& v, double& h) { return ProstoliniowoscMPK_2(s, c, -1, -1, v, h); }},
        {"MPK_3 flat ramp",
         [](const TPunkt& s, TPunkt& c, double& v, double& h) {
             return ProstoliniowoscMPK_3(s, c, 0.0, 0.0, v, h);
         }},
        {"MNK", [](const TPunkt& s, TPunkt& c, double& v, double& h) { return ProstoliniowoscMNK(s, c, v, h); }},
    };
}

} // namespace

TEST(StraightFits, StraightLineLeavesNoResidualAndGivesTheTilt)
{
    // Tilted line, not starting at position 0: vertical slope 0.001 (1 µm/mm),
    // horizontal slope -0.002, with offsets on both ordinates.
    std::vector<double> d, a, r;
    for (int i = 0; i < 9; ++i) {
        d.push_back(-50.0 + 25.0 * i);
        a.push_back(0.5 + 0.001 * d.back());
        r.push_back(-0.3 - 0.002 * d.back());
    }
    const TPunkt src = profile(d, a, r);
    const std::vector<double> zeros(d.size(), 0.0);
    for (const NamedFit& f : allFits()) {
        TPunkt cel;
        double v = -1.0, h = -1.0;
        ASSERT_TRUE(f.fit(src, cel, v, h)) << f.name;
        expectResiduals(cel, src, zeros, zeros, f.name);
        // 0.001 rad is 206.2648 arcseconds; arcsine and arctangent differ
        // from it by only 3e-5 at this slope (5e-4 at 0.002).
        EXPECT_NEAR(v, 206.2648, 1e-3) << f.name;
        EXPECT_NEAR(h, -412.5291, 1e-3) << f.name;
    }
}

TEST(StraightFits, EndPointAndLeastSquaresOnBowedProfile)
{
    // Bow 0, 3, 4, 3, 0 on a rising slope of 0.5 per mm, positions 10..14.
    // End points (10, 0) and (14, 2): slope 0.5, the bow stays as it is.
    // Least squares: the bow is symmetric, so the slope is 0.5 too and the
    // residuals are the bow minus its mean 2.
    const TPunkt src = profile({10, 11, 12, 13, 14}, {0, 3.5, 5, 4.5, 2}, {0, -3, -4, -3, 0});
    TPunkt cel;
    double v = 0, h = 0;

    ASSERT_TRUE(ProstoliniowoscMPK(src, cel, v, h));
    expectResiduals(cel, src, {0, 3, 4, 3, 0}, {0, -3, -4, -3, 0}, "MPK");
    EXPECT_NEAR(v, 107999.9967, 1e-3); // arcsin 0.5 = 30 degrees
    EXPECT_EQ(h, 0.0);

    ASSERT_TRUE(ProstoliniowoscMNK(src, cel, v, h));
    expectResiduals(cel, src, {-2, 1, 2, 1, -2}, {2, -1, -2, -1, 2}, "MNK");
    EXPECT_NEAR(v, 95634.1813, 1e-3); // arctan 0.5 = 0.4636476 rad
    EXPECT_NEAR(h, 0.0, 1e-9);

    // The end-point line through the inner points (11, 3.5) and (13, 4.5):
    // slope 0.5, the outer points lie 3 below it.
    ASSERT_TRUE(ProstoliniowoscMPK_2(src, cel, 1, 3, v, h));
    expectResiduals(cel, src, {-3, 0, 1, 0, -3}, {3, 0, -1, 0, 3}, "MPK_2 inner");
    EXPECT_NEAR(v, 107999.9967, 1e-3);
}

TEST(StraightFits, EndPointFitsOnThreePoints)
{
    const TPunkt src = profile({0, 100, 200}, {0, 1, 4});
    TPunkt cel;
    double v = 0, h = 0;

    ASSERT_TRUE(ProstoliniowoscMPK(src, cel, v, h));
    expectResiduals(cel, src, {0, -1, 0}, {0, 0, 0}, "MPK");
    EXPECT_NEAR(v, 4125.5711, 1e-3); // arcsin 0.02

    // Through points 1 and the last: slope 0.03; point 0 lies off the ends.
    ASSERT_TRUE(ProstoliniowoscMPK_2(src, cel, 1, -1, v, h));
    expectResiduals(cel, src, {2, 0, 0}, {0, 0, 0}, "MPK_2");

    // A straight profile hung on a ramp from 1 to 3 by point index.
    const TPunkt line = profile({0, 10, 30}, {5, 6, 8}, {1, 1, 1});
    ASSERT_TRUE(ProstoliniowoscMPK_3(line, cel, 1.0, 3.0, v, h));
    expectResiduals(cel, line, {1, 2, 3}, {1, 2, 3}, "MPK_3");
}

TEST(StraightFits, SteepSlopesAndTheWrappedAngle)
{
    // Slope 1.5: the plain end-point fit has no arcsine for it; the fits with
    // wrap-around fold it by half a turn.
    const TPunkt steep = profile({0, 2}, {0, 3});
    TPunkt cel;
    double v = 0, h = 0;
    ASSERT_TRUE(ProstoliniowoscMPK(steep, cel, v, h));
    EXPECT_EQ(v, 0.0);
    ASSERT_TRUE(ProstoliniowoscMPK_2(steep, cel, 0, 1, v, h));
    EXPECT_NEAR(v, 540000.0033, 1e-3); // -30 degrees + 180 degrees

    struct Case {
        double slope;
        double angle;
    };
    const Case cases[] = {
        {0.5, 107999.9967},   {-0.5, -107999.9967}, {1.0, 323999.9902},
        {-1.5, -540000.0033}, {2.5, 755999.9967},   {3.5, 1188000.0033},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VerticalAngleWrapped(c.slope), c.angle, 2e-2) << c.slope;
}

TEST(StraightFits, DegenerateProfilesGiveNoResult)
{
    struct Case {
        const char* name;
        TPunkt src;
        std::function<bool(const TPunkt&, TPunkt&, double&, double&)> fit;
        bool keepsProfile; // cel is a copy (true) or empty (false)
    };
    const TPunkt empty;
    const TPunkt one = profile({5}, {1}, {2});
    const TPunkt samePair = profile({5, 5}, {1, 3}, {0, 1});
    const TPunkt allAtOne = profile({7, 7, 7, 7}, {1, 2, 3, 4});
    // Equal within the tolerance of the position comparison.
    const TPunkt nearlySame = profile({1000.0, 1000.0 + 1e-13, 1000.0 - 1e-13}, {0, 1, 2});
    const TPunkt three = profile({0, 100, 200}, {0, 1, 4});

    auto mpk = [](const TPunkt& s, TPunkt& c, double& v, double& h) { return ProstoliniowoscMPK(s, c, v, h); };
    auto mnk = [](const TPunkt& s, TPunkt& c, double& v, double& h) { return ProstoliniowoscMNK(s, c, v, h); };
    auto mpk2 = [](int p0, int p1) {
        return [=](const TPunkt& s, TPunkt& c, double& v, double& h) {
            return ProstoliniowoscMPK_2(s, c, p0, p1, v, h);
        };
    };
    auto mpk3 = [](const TPunkt& s, TPunkt& c, double& v, double& h) {
        return ProstoliniowoscMPK_3(s, c, 1.0, 3.0, v, h);
    };

    const std::vector<Case> cases = {
        {"MPK empty", empty, mpk, false},
        {"MPK_2 empty", empty, mpk2(-1, -1), false},
        {"MPK_3 empty", empty, mpk3, false},
        {"MNK empty", empty, mnk, false},
        {"MPK one point", one, mpk, true},
        {"MPK_2 one point", one, mpk2(-1, -1), true},
        {"MPK_3 one point", one, mpk3, false},
        {"MNK one point", one, mnk, true},
        {"MPK ends at one position", samePair, mpk, true},
        {"MPK_3 ends at one position", samePair, mpk3, true},
        {"MNK all at one position", allAtOne, mnk, true},
        {"MPK ends within tolerance", nearlySame, mpk, true},
        {"MNK all within tolerance", nearlySame, mnk, true},
        {"MPK_2 same point twice", three, mpk2(1, 1), true},
        {"MPK_2 first index beyond", three, mpk2(3, -1), false},
        {"MPK_2 last index beyond", three, mpk2(0, 7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPunkt cel = profile({1, 2}, {9, 9}); // stale content must go
        double v = 123.0, h = 456.0;
        EXPECT_FALSE(c.fit(c.src, cel, v, h));
        EXPECT_EQ(v, 0.0);
        EXPECT_EQ(h, 0.0);
        if (c.keepsProfile)
            EXPECT_EQ(cel, c.src);
        else
            EXPECT_TRUE(cel.isEmpty());
    }

    // Some points share a position but the profile has spread: the least
    // squares line exists.
    const TPunkt repeated = profile({0, 0, 10, 10}, {0, 2, 1, 3});
    TPunkt cel;
    double v = 0, h = 0;
    ASSERT_TRUE(ProstoliniowoscMNK(repeated, cel, v, h));
    expectResiduals(cel, repeated, {-1, 1, -1, 1}, {0, 0, 0, 0}, "repeated positions");
}

TEST(StraightFits, TargetMayBeTheSourceList)
{
    for (const NamedFit& f : allFits()) {
        TPunkt p = profile({10, 11, 12, 13, 14}, {0, 3.5, 5, 4.5, 2});
        double v = 0, h = 0;
        ASSERT_TRUE(f.fit(p, p, v, h)) << f.name;
        ASSERT_EQ(p.Count(), 5) << f.name;
        // Both line kinds keep the symmetric bow's shape: the differences
        // between neighbours are those of the bow alone.
        EXPECT_NEAR(p[2].Xa - p[1].Xa, 1.0, 1e-9) << f.name;
        EXPECT_NEAR(p[4].Xa - p[3].Xa, -3.0, 1e-9) << f.name;
    }
    TPunkt one = profile({5}, {1});
    double v = 0, h = 0;
    EXPECT_FALSE(ProstoliniowoscMNK(one, one, v, h));
    EXPECT_EQ(one.Count(), 1);
    EXPECT_EQ(one[0].Xa, 1.0);
}

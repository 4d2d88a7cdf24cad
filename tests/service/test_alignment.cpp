/*
 * Checks how a beam position becomes the marks on an alignment chart: a point with a cross while
 * the beam is within the range, an arrow towards it when it is not. Marks not in use are parked at
 * minus twice the range on both axes, off the chart. One table of cases runs through BeamMarks for
 * two chart ranges; further tests cover values that are not finite, the cross span along one axis,
 * and the points a signal reader holds for its two beams.
 */
#include "service/alignment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

// One beam position and the marks it should give. The field that does not apply to the case stays
// empty and is not compared.
struct MarksCase {
    const char* name;
    double range;
    double x, y;
    bool inside;
    TCrossRect cross;  // when inside
    QPointF arrowEnd;  // when outside
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const MarksCase& c, std::ostream* os) { *os << c.name; }

class BeamMarksTable : public ::testing::TestWithParam<MarksCase> {};

TEST_P(BeamMarksTable, PointCrossAndArrow)
{
    const MarksCase& c = GetParam();
    const TAlignmentRange r{c.range};
    // Where hidden marks are parked: -4000 for a range of 2000, -2000 for 1000.
    const double h = -2.0 * c.range;
    const TBeamMarks m = BeamMarks(c.x, c.y, r);
    EXPECT_EQ(m.inside, c.inside);
    if (c.inside) {
        EXPECT_EQ(m.point, QPointF(c.x, c.y));
        EXPECT_EQ(m.cross, c.cross);
        // The cross is centred on the beam and reaches past both edges.
        EXPECT_EQ(m.cross.centre(), QPointF(c.x, c.y));
        EXPECT_LE(m.cross.x0, -c.range);
        EXPECT_GE(m.cross.x1, c.range);
        EXPECT_LE(m.cross.y0, -c.range);
        EXPECT_GE(m.cross.y1, c.range);
        EXPECT_EQ(m.arrow, (TArrowLine{QPointF(h, h), QPointF(h, h)}));
    } else {
        EXPECT_EQ(m.point, QPointF(h, h));
        EXPECT_EQ(m.cross, (TCrossRect{h, h, h, h}));
        EXPECT_EQ(m.arrow.from, QPointF(0, 0));
        // An axis that is out of range is pulled back to 0.8 of the range, and one within it is
        // kept: with range 1000, (-999, -1000.01) gives (-999, -800).
        EXPECT_EQ(m.arrow.to, c.arrowEnd);
        // The arrow's end stays on the chart.
        EXPECT_TRUE(BeamInside(m.arrow.to.x(), m.arrow.to.y(), r));
    }
}

constexpr double A = kAlignmentViewRange;
constexpr double O = kOffaxisViewRange;

// The cross keeps one edge at the range and puts the other where the beam becomes its middle: x =
// 750 gives -2000 to 2 * 750 + 2000 = 3500.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeamMarksTable,
    ::testing::Values(
        // The service page's chart.
        MarksCase{"centre", A, 0, 0, true, {-2000, 2000, -2000, 2000}, {}},
        MarksCase{"top left corner on the edge", A, -2000, 2000, true, {-6000, 2000, -2000, 6000}, {}},
        MarksCase{"bottom right corner on the edge", A, 2000, -2000, true, {-2000, 6000, -6000, 2000}, {}},
        MarksCase{"inside off centre", A, 750, -100.5, true, {-2000, 3500, -2201, 2000}, {}},
        MarksCase{"right of the chart", A, 2500, -300, false, {}, {1600, -300}},
        MarksCase{"left of the chart", A, -2000.5, 1200, false, {}, {-1600, 1200}},
        MarksCase{"above the chart", A, 100, 2001, false, {}, {100, 1600}},
        MarksCase{"below the chart", A, 0, -3000, false, {}, {0, -1600}},
        MarksCase{"beyond the top right corner", A, 3000, 9000, false, {}, {1600, 1600}},
        MarksCase{"beyond the bottom left corner", A, -2500, -40000, false, {}, {-1600, -1600}},
        MarksCase{"beyond the bottom right corner", A, 2100, -2100, false, {}, {1600, -1600}},
        MarksCase{"beyond the top left corner", A, -5000, 2500, false, {}, {-1600, 1600}},
        // The off-axis wizard's chart: half the range.
        MarksCase{"wizard centre", O, 0, 0, true, {-1000, 1000, -1000, 1000}, {}},
        MarksCase{"wizard left edge", O, -1000, 500, true, {-3000, 1000, -1000, 2000}, {}},
        MarksCase{"inside the page's chart, outside the wizard's", O, 1500, 1500, false, {}, {800, 800}},
        MarksCase{"wizard right", O, 1200, -300, false, {}, {800, -300}},
        MarksCase{"wizard below", O, -999, -1000.01, false, {}, {-999, -800}}),
    [](const ::testing::TestParamInfo<MarksCase>& i) {
        // Test names may hold only letters, digits and underscores, and must stay distinct after
        // the replacement. The cast is needed because isalnum is undefined for negative char
        // values.
        std::string s = i.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST(BeamMarks, NotANumberHidesEverything)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad coordinate is enough. An infinite one counts as bad too, so it gets no arrow, unlike
    // a finite position off the chart.
    for (auto [x, y] : std::vector<std::pair<double, double>>{{nan, 0}, {0, nan}, {inf, 0}, {0, -inf}}) {
        const TBeamMarks m = BeamMarks(x, y, TAlignmentRange{A});
        EXPECT_FALSE(m.inside);
        EXPECT_EQ(m.point, QPointF(-4000, -4000));
        EXPECT_EQ(m.cross, (TCrossRect{-4000, -4000, -4000, -4000}));
        EXPECT_EQ(m.arrow, (TArrowLine{QPointF(-4000, -4000), QPointF(-4000, -4000)}));
    }
}

TEST(BeamMarks, CrossSpanPerSide)
{
    // Zero counts as the positive side; the span is always 2R wide plus
    // twice the distance from the centre.
    for (double c : {0.0, 1.0, -1.0, 1999.0, -1999.0, -0.25}) {
        // For c = -0.25 the span is -2000.5 to 2000: the edge on the positive side stays at the
        // range and the other moves out by twice the distance.
        const TCrossSpan s = CalculateCrossCoordinate(c, TAlignmentRange{A});
        EXPECT_DOUBLE_EQ((s.from + s.to) / 2.0, c) << c;
        EXPECT_DOUBLE_EQ(s.to - s.from, 2.0 * A + 2.0 * std::abs(c)) << c;
        EXPECT_EQ(c >= 0.0 ? s.from : s.to, c >= 0.0 ? -A : A) << c;
    }
}

TEST(AlignmentPoint, DefaultAssignAndReader)
{
    const TAlignmentPoint zero;
    EXPECT_EQ(zero, TAlignmentPoint(0, 0, 0, 0));

    const TAlignmentPoint p(-12.5, 300.25, 77, 0x0000FF);
    TAlignmentPoint q;
    q.Assign(p);
    EXPECT_EQ(q.X(), -12.5);
    EXPECT_EQ(q.Y(), 300.25);
    EXPECT_EQ(q.SignalStrength(), 77);
    EXPECT_EQ(q.Color(), 0x0000FF);

    TSignalReader r;
    r.MeasurementBeamCoordinates().Assign(p);
    // Setting x through the accessor changes the reader's own point, and the measurement beam
    // keeps what it was assigned.
    r.ReferenceBeamCoordinates().setX(5);
    EXPECT_EQ(r.MeasurementBeamCoordinates(), p);
    EXPECT_EQ(r.ReferenceBeamCoordinates(), TAlignmentPoint(5, 0, 0, 0));
}

} // namespace

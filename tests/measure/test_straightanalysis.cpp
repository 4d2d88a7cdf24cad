// The off-line straightness analysis: files read into series, the fits of
// the statistics choice and the straightness figures of each series.

#include "measure/straightness/straightanalysis.h"
#include "measure/straightness/straightfile.h"
#include "tests/support/straightnessinfo.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zyl;
using StraightnessUniversalSeriesUnit::TListOfSeries;
using StraightnessUniversalSeriesUnit::TSeries;

namespace {

// Turns (distance, error) pairs into a series in the order given. The order matters: the end-point
// fit takes its line from the first and last pair, wherever they lie.
TSeries series(const std::vector<std::pair<double, double>>& pts)
{
    TSeries s;
    for (const auto& [d, e] : pts)
        s.AddPoint().SetData(d, e);
    return s;
}

// Compares a series with its expected pairs. The count is asserted first, so the loop never
// indexes beyond the expected points; a failed assertion leaves only this helper, and the calling
// test goes on.
void expectPoints(const TSeries& s, const std::vector<std::pair<double, double>>& want, double tol = 1e-12)
{
    ASSERT_EQ(s.Count(), int(want.size()));
    for (int i = 0; i < s.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(s.Items(i).Distance(), want[size_t(i)].first, tol);
        EXPECT_NEAR(s.Items(i).Error(), want[size_t(i)].second, tol);
    }
}

// Runs in mm (the file stores thousandths).
void writeDt4(const QString& path, const QString& dane, const std::vector<std::vector<TP>>& runs)
{
    TCykl cykl;
    for (const auto& r : runs) {
        // The reference is taken afresh for each run, because adding the next run may move the
        // list's elements.
        TPunkt& p = cykl.Add().Punkt;
        for (const TP& t : r)
            p.Add(t);
    }
    TDane_Maszyna m;
    TStraightnessFileInfo info;
    // The text is used only to choose the method here: "3" gives a 3D file, anything else a
    // Wollaston one. The Dane text in the file is then composed by the writer from this method.
    info.metoda = dane == QLatin1String("3") ? _prost_3d : _prost_wollaston;
    ASSERT_TRUE(ProstoliniowoscZapiszPlik(path, cykl, m, info));
}

} // namespace

TEST(StraightAnalysisFit, EachStatisticRemovesItsLine)
{
    // A tilted profile with a bump: error = 0.002·x + bump at x = 5.
    const TSeries s = series({{0, 1.0}, {5, 1.0 + 0.01 + 1.0}, {10, 1.02}});
    // The line through the ends rises from 1.0 to 1.02, a slope of 0.002, so it stands at 1.01 in
    // the middle and leaves 2.01 - 1.01 = 1.0 there.
    expectPoints(FitAnalysisSeries(s, _as_end_point), {{0, 0}, {5, 1.0}, {10, 0}});
    expectPoints(FitAnalysisSeries(s, _as_raw), {{0, 1.0}, {5, 2.01}, {10, 1.02}});
    // Least squares: the residuals sum to zero and carry no slope.
    const TSeries lsq = FitAnalysisSeries(s, _as_least_square);
    // The slope is again 0.002, but the line passes through the mean error 4.03 / 3 at x = 5. The
    // middle keeps 2.01 - 1.3433 = 2/3 and both ends -1/3.
    expectPoints(lsq, {{0, -1.0 / 3}, {5, 2.0 / 3}, {10, -1.0 / 3}}, 1e-12);
}

TEST(StraightAnalysisFit, MinimumZoneOfThreePoints)
{
    const TSeries s = series({{0, 0}, {5, 1}, {10, 0}});
    // The narrowest pair of parallel lines holding the points lies at 0 and 1. Residuals are taken
    // from the line midway between them, at 0.5, hence the equal values of opposite sign.
    expectPoints(FitAnalysisSeries(s, _as_minimum_zone), {{0, -0.5}, {5, 0.5}, {10, -0.5}});
    // Each figure is the span from the lowest to the highest residual. For this symmetric bump the
    // end-point residuals 0, 1, 0 and the least-square ones -1/3, 2/3, -1/3 both span 1.0, the
    // same as the zone.
    const TAnalysisFigures f = AnalysisSeriesFigures(s);
    ASSERT_TRUE(f.minimumZone);
    EXPECT_NEAR(*f.minimumZone, 1.0, 1e-12);
    ASSERT_TRUE(f.endPoint);
    EXPECT_NEAR(*f.endPoint, 1.0, 1e-12);
    ASSERT_TRUE(f.leastSquare);
    EXPECT_NEAR(*f.leastSquare, 1.0, 1e-12);
}

// The zone's width is what it is: errors spanning more than the zone search
// starts from are a zone, not collinear points flattened to 0.
TEST(StraightAnalysisFit, MinimumZoneOfAnyWidth)
{
    for (double h : {1e9, 5e12}) {
        SCOPED_TRACE(h);
        // Distances and errors grow by the same factor, so the shape is that of the three-point
        // test and the zone's width is simply h.
        const TSeries s = series({{0, 0}, {5 * h, h}, {10 * h, 0}});
        // The tolerance grows with h as well, since the rounding of a double is relative to its
        // size: 5e12 allows a difference of 5, which an absolute 1e-12 could not.
        expectPoints(FitAnalysisSeries(s, _as_minimum_zone), {{0, -h / 2}, {5 * h, h / 2}, {10 * h, -h / 2}},
                     1e-12 * h);
        const TAnalysisFigures f = AnalysisSeriesFigures(s);
        ASSERT_TRUE(f.minimumZone);
        EXPECT_NEAR(*f.minimumZone, h, 1e-12 * h);
    }
}

TEST(StraightAnalysisFit, EndPointSubtractsTheOffsetOfLevelEnds)
{
    // Equal first and last errors: the offset of the first point still goes.
    const TSeries s = series({{0, 0.5}, {5, 0.7}, {10, 0.5}});
    // The line is level at 0.5, so 0.7 becomes 0.2. Treating a slope of zero as nothing to
    // subtract would leave all three points 0.5 too high.
    expectPoints(FitAnalysisSeries(s, _as_end_point), {{0, 0}, {5, 0.2}, {10, 0}});
    // Ends at one position: no line, the series stays as read, no figure.
    const TSeries loop = series({{0, 0.5}, {5, 0.7}, {0, 0.4}});
    // The first and last point both lie at distance 0, so a slope between them would divide by
    // zero.
    expectPoints(FitAnalysisSeries(loop, _as_end_point), {{0, 0.5}, {5, 0.7}, {0, 0.4}});
    EXPECT_FALSE(AnalysisSeriesFigures(loop).endPoint);
}

TEST(StraightAnalysisFit, ShortAndDegenerateSeriesHaveNoFigure)
{
    struct Case {
        const char* name;
        TSeries s;
        bool endPoint, leastSquare, minimumZone;
    };
    // A line fit needs two different distances, the zone does not: 0.1 and 0.4 both measured at
    // distance 3 give a zone figure but neither of the line figures. One value that is not a
    // number withholds all three.
    const std::vector<Case> cases = {
        {"empty", TSeries(), false, false, false},
        {"one point", series({{3, 0.1}}), false, false, false},
        {"one position", series({{3, 0.1}, {3, 0.4}}), false, false, true},
        {"two points", series({{0, 0.1}, {10, 0.4}}), true, true, true},
        {"not finite", series({{0, 0.1}, {5, std::nan("")}, {10, 0.4}}), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TAnalysisFigures f = AnalysisSeriesFigures(c.s);
        EXPECT_EQ(bool(f.endPoint), c.endPoint);
        EXPECT_EQ(bool(f.leastSquare), c.leastSquare);
        EXPECT_EQ(bool(f.minimumZone), c.minimumZone);
        // A series without a figure still comes back with all its points, whichever statistic is
        // chosen, so points can be matched by index before and after the fit.
        for (TAnalysisStatistics st : {_as_end_point, _as_least_square, _as_minimum_zone, _as_raw})
            EXPECT_EQ(FitAnalysisSeries(c.s, st).Count(), c.s.Count());
    }
    // Two points on a line: every fit lies flat, the zone has no width.
    const TAnalysisFigures two = AnalysisSeriesFigures(series({{0, 0.1}, {10, 0.4}}));
    EXPECT_NEAR(*two.endPoint, 0.0, 1e-15);
    EXPECT_NEAR(*two.leastSquare, 0.0, 1e-15);
    // Compared exactly, unlike the two line fits: those leave rounding from their slope, while the
    // zone of collinear points is set to 0.
    EXPECT_EQ(*two.minimumZone, 0.0);
}

TEST(StraightAnalysisFit, ListFitsEverySeriesFromTheReadCopy)
{
    TListOfSeries read;
    read.AddSeries() = series({{0, 1}, {5, 3}, {10, 1}});
    read.AddSeries() = series({{0, 0}, {5, 1}, {10, 0}});
    // The same source is fitted twice. Had the first call changed it, the check of the source at
    // the end would show the residuals 0, 2, 0 instead of 1, 3, 1.
    const TListOfSeries once = FitAnalysisSeriesList(read, _as_end_point);
    const TListOfSeries twice = FitAnalysisSeriesList(read, _as_end_point);
    ASSERT_EQ(once.Count(), 2);
    EXPECT_TRUE(once.Items(0) == twice.Items(0));
    // The first series has level ends at 1, so only the offset goes: 3 - 1 = 2.
    expectPoints(once.Items(0), {{0, 0}, {5, 2}, {10, 0}});
    expectPoints(read.Items(0), {{0, 1}, {5, 3}, {10, 1}});
}

TEST(StraightAnalysisRead, SeriesPerRunAndTwoPerRunOf3D)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each point is distance, Xa and Xr in millimetres. Xr differs from Xa so that a reader mixing
    // up the two columns is noticed.
    const std::vector<TP> r1 = {{0, 0.010, -0.005}, {50, 0.020, 0}, {100, 0, 0.005}};
    const std::vector<TP> r2 = {{0, 0, 0.001}, {50, 0.040, 0.002}, {100, 0, 0.003}};
    const std::vector<TP> shortRun = {{0, 0, 0}};

    const QString wollaston = dir.filePath(QStringLiteral("w.dt4"));
    // The short run stands between the two good ones, so dropping it has to move r2 from place 2
    // in the file to number 1 in the result.
    writeDt4(wollaston, QStringLiteral("2"), {r1, shortRun, r2});
    const TAnalysisFile w = ReadStraightnessAnalysisFile(wollaston);
    ASSERT_EQ(w.status, TAnalysisReadStatus::ok);
    ASSERT_EQ(w.series.Count(), 2);  // the one-point run is dropped
    expectPoints(w.series.Items(0), {{0, 0.010}, {50, 0.020}, {100, 0.0}});
    EXPECT_EQ(w.run, (std::vector<int>{0, 1}));  // numbered among the runs kept
    EXPECT_FALSE(w.angles);

    // The extension in capitals is accepted like the lower-case one.
    const QString d3 = dir.filePath(QStringLiteral("B.DT4"));
    writeDt4(d3, QStringLiteral("3"), {r1, r2});
    const TAnalysisFile t = ReadStraightnessAnalysisFile(d3);
    ASSERT_EQ(t.status, TAnalysisReadStatus::ok);
    // A 3D run gives its Xa series and then its Xr series, so the order is r1 Xa, r1 Xr, r2 Xa, r2
    // Xr. Index 3 is therefore the Xr of r2, and the odd places are the ones marked horizontal.
    ASSERT_EQ(t.series.Count(), 4);
    expectPoints(t.series.Items(0), {{0, 0.010}, {50, 0.020}, {100, 0.0}});
    expectPoints(t.series.Items(1), {{0, -0.005}, {50, 0.0}, {100, 0.005}});
    expectPoints(t.series.Items(3), {{0, 0.001}, {50, 0.002}, {100, 0.003}});
    EXPECT_EQ(t.horizontal, (std::vector<bool>{false, true, false, true}));
}

TEST(StraightAnalysisRead, FailuresAddNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.dt4"));
    writeDt4(good, QStringLiteral("2"), {{{0, 10, 0}, {50, 20, 0}, {100, 0, 0}}, {{0, 0, 0}, {100, 1, 0}}});
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    const QString text = dir.filePath(QStringLiteral("c.txt"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(bytes);
    t.close();
    // The bytes are those of a good file, so it is the name's extension that decides here, not the
    // content.
    EXPECT_EQ(ReadStraightnessAnalysisFile(text).status, TAnalysisReadStatus::unsupported);
    EXPECT_EQ(ReadStraightnessAnalysisFile(dir.filePath(QStringLiteral("none.dt4"))).status,
              TAnalysisReadStatus::missing);

    // A truncated file: a clean failure, never a crash or part of a file.
    // The runs end before the 256-byte comment block, which is optional.
    const qsizetype runsEnd = bytes.size() - 256;
    // The last cut takes 10 of the 24 bytes of the final point. The first run is then still
    // complete, yet no series may be returned.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), runsEnd / 3, runsEnd / 2, runsEnd - 10}) {
        SCOPED_TRACE(cut);
        const QString p = dir.filePath(QStringLiteral("cut.dt4"));
        // The same name serves every cut, so the file is truncated on opening; otherwise bytes of
        // a longer cut could remain behind a shorter one.
        QFile c(p);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
        c.write(bytes.left(cut));
        c.close();
        const TAnalysisFile r = ReadStraightnessAnalysisFile(p);
        EXPECT_NE(r.status, TAnalysisReadStatus::ok);
        EXPECT_EQ(r.series.Count(), 0);
    }
}

TEST(StraightAnalysisRead, AngularAndPitchFilesUseTheirOwnCorrection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<TP> run = {{0, 0.0, 0}, {25, 0.002, 0}, {50, 0.001, 0}, {75, 0.004, 0}, {100, 0.003, 0}};
    auto write = [&](const char* name, TProstoliniowosc_Metoda m, int typ, int znak, double w) {
        TCykl cykl;
        TPunkt& p = cykl.Add().Punkt;
        for (const TP& t : run)
            p.Add(t);
        const QString path = dir.filePath(QString::fromLatin1(name));
        // A lambda that returns a value cannot use ASSERT_TRUE, which returns without one;
        // EXPECT_TRUE records the failure and goes on.
        EXPECT_TRUE(
            ProstoliniowoscZapiszPlik(path, cykl, TDane_Maszyna(), testsupport::StraightnessInfo(m, typ, znak, w)));
        return path;
    };
    struct Case {
        const char* name;
        TProstoliniowosc_Metoda metoda;
        int typ, znak;
        double w;
    };
    const Case cases[] = {{"angular.dt4", _prost_katowa, 1, 1, 30.0},
                          {"angular50.dt4", _prost_katowa, 2, -1, 50.0},
                          {"angularRight.dt4", _prost_katowa, 3, 1, 30.0},
                          {"pitch.dt4", _prost_pitch, 2, -1, 50.0},
                          {"pitchQV1.dt4", _prost_pitch, 1, -1, 30.0}};
    std::vector<TSeries> got;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TAnalysisFile f = ReadStraightnessAnalysisFile(write(c.name, c.metoda, c.typ, c.znak, c.w));
        ASSERT_EQ(f.status, TAnalysisReadStatus::ok);
        ASSERT_EQ(f.series.Count(), 1);
        EXPECT_EQ(f.angles, c.metoda == _prost_pitch);
        // The true values with the file's settings, not the program's.
        TPunkt measured, expected;
        for (const TP& t : run)
            measured.Add(t);
        TTrueValueOptions o;
        o.metoda = c.metoda;
        o.typKorekty = c.typ;
        o.znakKorekty = c.znak;
        o.wspOptyki = c.w;
        // The base length is the spacing of the run's points, 25.
        o.dlugoscPodstawki = 25.0;
        // The target starts as a copy of the measured run, so it has values to compare even where
        // the conversion reports that it did nothing, as it does for type 1.
        expected.Assign(measured);
        EXPECT_EQ(WyliczPrawdziweWartosciProstoliniowosci(measured, expected, o), c.typ != 1);
        std::vector<std::pair<double, double>> want;
        for (const TP& t : expected)
            want.emplace_back(t.Dystans, t.Xa);
        expectPoints(f.series.Items(0), want, 1e-9);
        got.push_back(f.series.Items(0));
        // A QV1 run reads as it was measured, as on the straightness page.
        if (c.typ == 1) {
            std::vector<std::pair<double, double>> measuredPoints;
            for (const TP& t : run)
                measuredPoints.emplace_back(t.Dystans, t.Xa);
            expectPoints(f.series.Items(0), measuredPoints, 1e-12);
        }
    }
    // The coefficient and correction of the file change the profile.
    EXPECT_FALSE(got[0] == got[1]);
}

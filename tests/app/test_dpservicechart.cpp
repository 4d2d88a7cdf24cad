// The continuous test's service chart: the speed of every step of the
// recording in mm/min against the step's index, and the rest threshold drawn
// across all steps.
#include "app/pages/continuous/dpcontroller.h"
#include "measure/dynamic/dpspliter.h"

#include <QtTest/QTest>

#include <cmath>
#include <limits>
#include <vector>

using namespace zyl;

Q_DECLARE_METATYPE(std::vector<double>)

class TestDPServiceChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speedOfEveryStep_data();
    void speedOfEveryStep();
    void refillLeavesNothingOfTheLastChart();
};

void TestDPServiceChart::speedOfEveryStep_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<std::vector<double>>("recording");
    QTest::newRow("empty") << std::vector<double>{};
    QTest::newRow("one sample") << std::vector<double>{5.0};
    QTest::newRow("two samples") << std::vector<double>{1.0, 1.002};
    QTest::newRow("forward and back") << std::vector<double>{0.0, 0.001, 0.003, 0.002, -0.004, -0.004};
    QTest::newRow("a lost sample") << std::vector<double>{0.0, nan, 0.002, 0.003};
}

void TestDPServiceChart::speedOfEveryStep()
{
    QFETCH(std::vector<double>, recording);
    const TDPSpliter spliter;
    const TDPServiceChart c = DPServiceChart(recording, spliter);
    // The steps the splitter works on, one millisecond each, in mm.
    const std::vector<double> v = TDPSpliter::Derivative(recording);
    QCOMPARE(c.speed.size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        QCOMPARE(c.speed[i].x(), double(i));
        const double expected = std::abs(v[i]) * 60000.0;
        if (std::isnan(expected))
            QVERIFY(std::isnan(c.speed[i].y()));
        else
            QVERIFY2(std::abs(c.speed[i].y() - expected) <= 1e-9 * std::max(1.0, expected),
                     qPrintable(QStringLiteral("step %1: %2, not %3").arg(i).arg(c.speed[i].y()).arg(expected)));
    }
    if (v.empty()) {
        QVERIFY(c.threshold.isEmpty());
        return;
    }
    QCOMPARE(c.threshold.size(), 2);
    QCOMPARE(c.threshold[0].x(), 0.0);
    QCOMPARE(c.threshold[1].x(), double(v.size()));
}

// The page refills the chart of its last showing: every part must be that
// of a fresh chart, with nothing left of a longer recording or of the marks
// of an earlier analysis.
void TestDPServiceChart::refillLeavesNothingOfTheLastChart()
{
    std::vector<double> dluga(300);
    for (std::size_t i = 0; i < dluga.size(); ++i)
        dluga[i] = 0.01 * std::sin(0.05 * double(i)) + 0.002 * double(i);
    TDPSpliter znaczniki;
    znaczniki.FDBGSplitIdList = {10, 200};
    znaczniki.FDBGCalcIdList = {12, 190};
    znaczniki.FDBGViewIdList = {50};
    const TDPSpliter spliter;
    const std::vector<std::vector<double>> nagrania{
        {}, {5.0}, {1.0, 1.002}, {0.0, 0.001, 0.003, 0.002, -0.004, -0.004}};
    for (const std::vector<double>& rec : nagrania) {
        TDPServiceChart c;
        DPServiceChartInto(dluga, znaczniki, c);
        QCOMPARE(c.splitIds.size(), std::size_t(2));
        DPServiceChartInto(rec, spliter, c);
        const TDPServiceChart fresh = DPServiceChart(rec, spliter);
        QCOMPARE(c.speed.size(), fresh.speed.size());
        for (std::size_t i = 0; i < c.speed.size(); ++i) {
            QCOMPARE(c.speed[i].x(), fresh.speed[i].x());
            QCOMPARE(c.speed[i].y(), fresh.speed[i].y());
        }
        QCOMPARE(c.threshold, fresh.threshold);
        QVERIFY(c.splitIds.empty() && c.calcIds.empty() && c.viewIds.empty());
    }
}

QTEST_MAIN(TestDPServiceChart)
#include "test_dpservicechart.moc"

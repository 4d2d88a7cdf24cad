// The series groups of a chart and their legend: a check box per group
// along the chart's bottom edge switches every series of its group and no
// other; the first series of each group carries the group's entry on the
// pictures' legend, under the group's name; a series joining a switched-off
// group is hidden at once, and when a group's first series goes the next
// carries the entry.
#include "platform/chart/chart.h"
#include "platform/chart/chartlegend.h"
#include "platform/chart/seriesgrouplegend.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>

#include <vector>

using namespace zyl;

namespace {

QString entryOf(TChart& chart, TChartSeries* s)
{
    const auto markers = chart.chart()->legend()->markers(s->legendSeries());
    return markers.isEmpty() ? QString() : markers.front()->label();
}

struct Fixture {
    TChart chart;
    TSeriesGroupLegend* legend = nullptr;
    std::vector<TChartSeries*> passes; // forward, backward, forward, backward
    TChartSeries* average = nullptr;

    Fixture()
    {
        chart.setObjectName(QStringLiteral("Chart"));
        chart.resize(500, 300);
        legend = new TSeriesGroupLegend(&chart);
        legend->setGroups({{QStringLiteral("Forward"), {QPen(Qt::blue, 2)}},
                           {QStringLiteral("Backward"), {QPen(Qt::red, 2)}},
                           {QStringLiteral("Average"), {QPen(Qt::blue, 2), QPen(Qt::red, 2)}}});
        for (int i = 0; i < 4; ++i) {
            TLineSeries* s = chart.addLineSeries(QStringLiteral("Pass%1").arg(i + 1));
            s->setTitle(QStringLiteral("Pass %1").arg(i + 1));
            s->add(0, i);
            s->add(10, i + 1);
            legend->addToGroup(s, i % 2);
            passes.push_back(s);
        }
        TLineSeries* a = chart.addLineSeries(QStringLiteral("Avg"));
        a->add(0, 0.5);
        a->add(10, 1.5);
        legend->addToGroup(a, 2);
        average = a;
    }
};

} // namespace

class TestSeriesGroupLegend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkBoxSwitchesItsGroupOnly()
    {
        Fixture f;
        QCOMPARE(f.legend->groupCount(), 3);
        QCheckBox* backward = f.legend->checkBox(1);
        QVERIFY(backward);
        QCOMPARE(backward->text(), QStringLiteral("Backward"));
        QVERIFY(backward->isChecked());
        backward->click();
        QVERIFY(!f.legend->groupShown(1));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.passes[size_t(i)]->active(), i % 2 == 0);
        QVERIFY(f.average->active());
        backward->click();
        for (TChartSeries* s : f.passes)
            QVERIFY(s->active());
        // The same from code, and the box follows.
        QSignalSpy toggled(f.legend, &TSeriesGroupLegend::groupToggled);
        f.legend->setGroupShown(2, false);
        QVERIFY(!f.average->active());
        QVERIFY(!f.legend->checkBox(2)->isChecked());
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toInt(), 2);
    }

    void firstSeriesOfAGroupCarriesItsEntry()
    {
        Fixture f;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ShownOnLegend(f.chart, *f.passes[size_t(i)]), i < 2);
            QCOMPARE(entryOf(f.chart, f.passes[size_t(i)]), i % 2 == 0 ? QStringLiteral("Forward")
                                                                       : QStringLiteral("Backward"));
            // The series keeps its own title.
            QCOMPARE(f.passes[size_t(i)]->title(), QStringLiteral("Pass %1").arg(i + 1));
        }
        QVERIFY(ShownOnLegend(f.chart, *f.average));
        QCOMPARE(entryOf(f.chart, f.average), QStringLiteral("Average"));
        QVERIFY(f.chart.legendVisible());
        // The first forward pass goes: the second carries the entry.
        f.chart.removeSeries(f.passes[0]);
        QTRY_VERIFY(ShownOnLegend(f.chart, *f.passes[2]));
        QCOMPARE(entryOf(f.chart, f.passes[2]), QStringLiteral("Forward"));
    }

    void seriesJoiningASwitchedOffGroupIsHidden()
    {
        Fixture f;
        f.legend->checkBox(0)->click();
        TLineSeries* s = f.chart.addLineSeries(QStringLiteral("Pass5"));
        s->add(0, 1);
        QVERIFY(s->active());
        f.legend->addToGroup(s, 0);
        QVERIFY(!s->active());
        QCOMPARE(f.legend->groupOf(s), 0);
        f.legend->addToGroup(s, -1);
        QCOMPARE(f.legend->groupOf(s), -1);
    }

    // On screen the legend lies along the chart's bottom, the plot above it,
    // every entry whole; Qt's own legend stays hidden there.
    void legendLiesBelowThePlotWhole()
    {
        Fixture f;
        f.chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.chart));
        f.chart.refresh();
        QTRY_VERIFY(f.legend->isVisible());
        QVERIFY(!f.chart.chart()->legend()->isVisible());
        const QRect box = f.legend->geometry();
        QCOMPARE(box.bottom(), f.chart.viewport()->rect().bottom());
        QVERIFY2(f.chart.plotArea().bottom() < box.top(),
                 qPrintable(QStringLiteral("%1 %2").arg(f.chart.plotArea().bottom()).arg(box.top())));
        for (int g = 0; g < 3; ++g) {
            QCheckBox* b = f.legend->checkBox(g);
            QVERIFY(b->isVisible());
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        }
        // Without the legend the plot reaches down again.
        const double withLegend = f.chart.plotArea().bottom();
        f.chart.setLegendVisible(false);
        f.chart.refresh();
        QTRY_VERIFY(f.chart.plotArea().bottom() > withLegend);
        QVERIFY(!f.legend->isVisible());
    }

    // A picture of the chart is the one Qt's legend would give: one entry
    // per group, and no room for a strip the picture does not show.
    void pictureIsTheOneOfQtsLegend()
    {
        Fixture f;
        f.legend->checkBox(1)->click(); // a group switched off is off the picture
        const QImage grouped = f.chart.renderToImage(QSize(600, 400));
        const QMargins margins = f.chart.chart()->margins();
        f.chart.setScreenLegend(nullptr);
        QVERIFY(f.chart.chart()->margins().bottom() < margins.bottom());
        const QImage plain = f.chart.renderToImage(QSize(600, 400));
        QVERIFY(!grouped.isNull());
        QCOMPARE(grouped, plain);
    }
};

QTEST_MAIN(TestSeriesGroupLegend)
#include "test_seriesgrouplegend.moc"

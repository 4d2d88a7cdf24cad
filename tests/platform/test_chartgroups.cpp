// Series groups of a chart and their legend: a check box per group along
// the chart's bottom edge (or beside the plot) switches every series of its
// group and no other; the first series of each group carries the group's
// entry on the pictures' legend, under the group's name and with the
// group's symbol, the other members off it; a series joining a switched-off
// group is hidden at once, when a group's first series goes the next
// carries the entry, and the names outlive the series.

#include "platform/chart/chart.h"
#include "platform/chart/chartgroups.h"
#include "platform/chart/chartlegend.h"
#include "tests/support/waits.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>
#include <QtTest/QSignalSpy>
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

TFastLineSeries* line(TChart& chart, const QString& title, QColor colour = Qt::darkGray)
{
    TFastLineSeries* s = chart.addFastLineSeries(title);
    s->setTitle(title);
    s->setColor(colour);
    s->setPoints(std::vector<QPointF>{{0, 0}, {10, 1}});
    return s;
}

// Passes forward and backward, the two means; groups named as a pass chart's.
struct Fixture {
    TChart chart;
    TChartSeriesGroups* groups = nullptr;
    std::vector<TChartSeries*> passes; // forward, backward, forward, backward
    std::vector<TChartSeries*> means;

    explicit Fixture(Qt::Edge edge = Qt::BottomEdge)
    {
        chart.setObjectName(QStringLiteral("Chart"));
        chart.resize(500, 300);
        chart.setLegendVisible(true);
        groups = new TChartSeriesGroups(chart, edge);
        groups->setGroupName(0, QStringLiteral("Forward"));
        groups->setGroupName(1, QStringLiteral("Backward"));
        groups->setGroupName(2, QStringLiteral("Average"));
        groups->setGroupSymbol(2, {QPen(Qt::blue, 2), QPen(Qt::red, 2)});
        for (int i = 0; i < 4; ++i) {
            TFastLineSeries* s = line(chart, QStringLiteral("Pass %1").arg(i + 1));
            groups->add(i % 2, s);
            passes.push_back(s);
        }
        for (const char* name : {"Forward mean", "Backward mean"}) {
            TFastLineSeries* s = line(chart, QLatin1String(name));
            groups->add(2, s);
            means.push_back(s);
        }
    }
    std::vector<TChartSeries*> all() const
    {
        std::vector<TChartSeries*> out = passes;
        out.insert(out.end(), means.begin(), means.end());
        return out;
    }
};

} // namespace

class TestChartGroups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkBoxSwitchesItsGroupOnly();
    void firstSeriesOfAGroupCarriesItsEntry();
    void seriesJoiningASwitchedOffGroupIsHidden();
    void namesAndSwitchesOutliveTheSeries();
    void aMouseClickOnTheEntrySwitchesTheGroup();
    void legendLiesAlongItsEdgeWhole_data();
    void legendLiesAlongItsEdgeWhole();
    void pictureIsTheOneOfQtsLegend_data();
    void pictureIsTheOneOfQtsLegend();
    void pictureDrawsTheGroupsSymbol();
    void legendGoesWithItsChart_data();
    void legendGoesWithItsChart();
};

void TestChartGroups::checkBoxSwitchesItsGroupOnly()
{
    Fixture f;
    QCOMPARE(f.groups->entryGroups(), (QList<int>{0, 1, 2}));
    QCheckBox* backward = f.groups->checkBox(1);
    QVERIFY(backward);
    QCOMPARE(backward->text(), QStringLiteral("Backward"));
    QCOMPARE(backward->objectName(), QStringLiteral("ChartLegendGroup1"));
    QVERIFY(backward->isChecked());
    QSignalSpy switched(f.groups, &TChartSeriesGroups::groupSwitched);
    backward->click();
    QVERIFY(!f.groups->groupActive(1));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.passes[size_t(i)]->active(), i % 2 == 0);
    for (TChartSeries* m : f.means)
        QVERIFY(m->active());
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.at(0).at(0).toInt(), 1);
    QCOMPARE(switched.at(0).at(1).toBool(), false);
    // The entry stays to switch it back.
    QCOMPARE(f.groups->checkBox(1), backward);
    QVERIFY(!backward->isChecked());
    backward->click();
    for (TChartSeries* s : f.all())
        QVERIFY(s->active());
    // The same from code, and the box follows.
    f.groups->setGroupActive(2, false);
    for (TChartSeries* m : f.means)
        QVERIFY(!m->active());
    QVERIFY(!f.groups->checkBox(2)->isChecked());
    QCOMPARE(switched.count(), 3);
    QCOMPARE(switched.at(2).at(0).toInt(), 2);
    // Switching a group to what it is says nothing.
    f.groups->setGroupActive(2, false);
    QCOMPARE(switched.count(), 3);
}

void TestChartGroups::firstSeriesOfAGroupCarriesItsEntry()
{
    Fixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.chart.legendVisible(), kTestWaitMs);
    TFastLineSeries* alone = line(f.chart, QStringLiteral("alone"));
    QCOMPARE(f.groups->members(0), (QList<TChartSeries*>{f.passes[0], f.passes[2]}));
    QCOMPARE(f.groups->groupOf(f.passes[1]), 1);
    QCOMPARE(f.groups->groupOf(alone), -1);
    QCOMPARE(f.groups->entry(0), f.passes[0]);
    // The entry carries the group's name, the other members stay off the
    // legend, every series keeps its own title; a series of no group stays
    // as it is.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(ShownOnLegend(f.chart, *f.passes[size_t(i)]), i < 2);
        QCOMPARE(entryOf(f.chart, f.passes[size_t(i)]),
                 i < 2 ? f.groups->groupName(i) : QStringLiteral("Pass %1").arg(i + 1));
        QCOMPARE(f.passes[size_t(i)]->title(), QStringLiteral("Pass %1").arg(i + 1));
    }
    QVERIFY(ShownOnLegend(f.chart, *f.means[0]));
    QCOMPARE(entryOf(f.chart, f.means[0]), QStringLiteral("Average"));
    QVERIFY(!ShownOnLegend(f.chart, *f.means[1]));
    QVERIFY(ShownOnLegend(f.chart, *alone));
    // The first forward pass goes: the second carries the entry.
    f.chart.removeSeries(f.passes[0]);
    QTRY_VERIFY_WITH_TIMEOUT(ShownOnLegend(f.chart, *f.passes[2]), kTestWaitMs);
    QCOMPARE(entryOf(f.chart, f.passes[2]), QStringLiteral("Forward"));
    QCOMPARE(f.groups->entry(0), f.passes[2]);
    QVERIFY(f.groups->checkBox(0));
    // The last one goes: the group leaves the legend, the others stay.
    f.chart.removeSeries(f.passes[2]);
    QTRY_VERIFY_WITH_TIMEOUT(!f.groups->checkBox(0), kTestWaitMs);
    QCOMPARE(f.groups->entryGroups(), (QList<int>{1, 2}));
    // An entry taken out of its group reads its own title again.
    f.groups->add(-1, f.passes[1]);
    QCOMPARE(entryOf(f.chart, f.passes[1]), QStringLiteral("Pass 2"));
    QCOMPARE(f.groups->entry(1), f.passes[3]);
    QCOMPARE(entryOf(f.chart, f.passes[3]), QStringLiteral("Backward"));
    QVERIFY(ShownOnLegend(f.chart, *f.passes[3]));
}

void TestChartGroups::seriesJoiningASwitchedOffGroupIsHidden()
{
    Fixture f;
    f.groups->checkBox(0)->click();
    TFastLineSeries* s = line(f.chart, QStringLiteral("Pass 5"));
    QVERIFY(s->active());
    f.groups->add(0, s);
    QVERIFY(!s->active());
    QCOMPARE(f.groups->groupOf(s), 0);
    QVERIFY(!ShownOnLegend(f.chart, *s));
    // Into a group that is on, and out of every group.
    f.groups->add(1, s);
    QVERIFY(s->active());
    QCOMPARE(f.groups->members(0).size(), 2);
    f.groups->add(-1, s);
    QCOMPARE(f.groups->groupOf(s), -1);
}

void TestChartGroups::namesAndSwitchesOutliveTheSeries()
{
    Fixture f;
    f.groups->setGroupActive(0, false);
    // The chart's series replaced without clear(): the group keeps its switch.
    f.chart.removeSeries(f.passes[0]);
    f.chart.removeSeries(f.passes[2]);
    QVERIFY(f.groups->members(0).isEmpty());
    QVERIFY(!f.groups->entry(0));
    TFastLineSeries* again = line(f.chart, QStringLiteral("again"));
    f.groups->add(0, again);
    QVERIFY(!again->active());
    QVERIFY(!f.groups->checkBox(0)->isChecked());
    QCOMPARE(entryOf(f.chart, again), QStringLiteral("Forward"));
    // clear() forgets the members and switches every group on again.
    f.groups->clear();
    QVERIFY(f.groups->entryGroups().isEmpty());
    QCOMPARE(f.groups->groupName(2), QStringLiteral("Average"));
    QVERIFY(f.groups->groupActive(0));
    TFastLineSeries* b = line(f.chart, QStringLiteral("mean again"));
    f.groups->add(2, b);
    QCOMPARE(entryOf(f.chart, b), QStringLiteral("Average"));
    QVERIFY(b->active());
    // Renaming follows on the entry and its box.
    f.groups->setGroupName(2, QStringLiteral("Mean"));
    QCOMPARE(entryOf(f.chart, b), QStringLiteral("Mean"));
    QCOMPARE(b->title(), QStringLiteral("mean again"));
    QCOMPARE(f.groups->checkBox(2)->text(), QStringLiteral("Mean"));
    // A group never named nor filled is no group.
    f.groups->setGroupActive(7, false);
    QVERIFY(!f.groups->groupActive(7));
    QVERIFY(b->active());
}

// The operator's click on an entry switches its group; a click on the
// legend between the entries is not the chart's (no zoom starts there).
void TestChartGroups::aMouseClickOnTheEntrySwitchesTheGroup()
{
    Fixture f;
    f.chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.chart, kTestWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(f.groups->isVisible(), kTestWaitMs);
    QCheckBox* forward = f.groups->checkBox(0);
    QTest::mouseClick(forward, Qt::LeftButton, {}, forward->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(!f.passes[0]->active(), kTestWaitMs);
    QVERIFY(!f.passes[2]->active());
    QVERIFY(f.passes[1]->active());
    QTest::mouseClick(forward, Qt::LeftButton, {}, forward->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(f.passes[0]->active(), kTestWaitMs);
    QVERIFY(f.passes[2]->active());
    // A click or a drag on the legend's free room is no click on the chart
    // and zooms nothing.
    QSignalSpy chartClicks(&f.chart, &TChart::clicked);
    const QRect free = f.groups->rect();
    const QPoint from(free.left() + 2, free.top() + 1);
    const QPoint to(f.groups->checkBox(0)->geometry().left() - 2, free.bottom());
    QVERIFY(to.x() - from.x() > 20 && to.y() - from.y() >= 16);
    QTest::mouseClick(f.groups, Qt::LeftButton, {}, from);
    QTest::mousePress(f.groups, Qt::LeftButton, {}, from);
    QTest::mouseMove(f.groups, to);
    QTest::mouseRelease(f.groups, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    QCOMPARE(chartClicks.count(), 0);
    QVERIFY(!f.chart.isZoomed());
    for (TChartSeries* s : f.all())
        QVERIFY(s->active());
}

// On screen the legend lies along its edge, the plot clear of it, every
// entry whole; Qt's own legend stays hidden there; without entries, or with
// the legend off, the plot takes the room again.
void TestChartGroups::legendLiesAlongItsEdgeWhole_data()
{
    QTest::addColumn<int>("edge");
    QTest::newRow("bottom") << int(Qt::BottomEdge);
    QTest::newRow("right") << int(Qt::RightEdge);
}

void TestChartGroups::legendLiesAlongItsEdgeWhole()
{
    QFETCH(int, edge);
    const bool right = edge == Qt::RightEdge;
    Fixture f{Qt::Edge(edge)};
    f.groups->setGroupName(1, QStringLiteral("Backward mean +/- 2*sigma"));
    f.chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.chart, kTestWaitMs));
    f.chart.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(f.groups->isVisible(), kTestWaitMs);
    QVERIFY(!f.chart.chart()->legend()->isVisible());
    QCOMPARE(f.chart.screenLegendEdge(), Qt::Edge(edge));
    const QRect box = f.groups->geometry();
    const QRect view = f.chart.viewport()->rect();
    const QRectF plot = f.chart.plotArea();
    if (right) {
        QCOMPARE(box.right(), view.right());
        QVERIFY2(plot.right() < box.left(), qPrintable(QStringLiteral("%1 %2").arg(plot.right()).arg(box.left())));
        QVERIFY(box.top() >= view.top() && box.bottom() <= view.bottom());
    } else {
        QCOMPARE(box.bottom(), view.bottom());
        QVERIFY2(plot.bottom() < box.top(), qPrintable(QStringLiteral("%1 %2").arg(plot.bottom()).arg(box.top())));
    }
    int previous = -1;
    for (int g = 0; g < 3; ++g) {
        QCheckBox* b = f.groups->checkBox(g);
        QVERIFY(b->isVisible());
        QVERIFY2(b->width() >= b->sizeHint().width() && f.groups->rect().contains(b->geometry()),
                 qPrintable(b->text()));
        // In the groups' order: along a row, or one under the other.
        const int at = right ? b->geometry().top() : b->geometry().left();
        QVERIFY(at > previous);
        previous = right ? b->geometry().bottom() : b->geometry().right();
    }
    // Without the legend the plot takes the room again.
    const double withLegend = right ? plot.right() : plot.bottom();
    auto reach = [&] { return right ? f.chart.plotArea().right() : f.chart.plotArea().bottom(); };
    f.chart.setLegendVisible(false);
    f.chart.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(reach() > withLegend, kTestWaitMs);
    QVERIFY(!f.groups->isVisible());
    // So it does while no group has a series.
    f.chart.setLegendVisible(true);
    f.chart.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(reach(), withLegend, kTestWaitMs);
    f.groups->clear();
    f.chart.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(reach() > withLegend, kTestWaitMs);
    QVERIFY(!f.groups->isVisible());
}

// A picture of the chart is the one Qt's legend would give: one entry per
// group shown, and no room for a strip the picture does not show.
void TestChartGroups::pictureIsTheOneOfQtsLegend_data()
{
    legendLiesAlongItsEdgeWhole_data();
}

void TestChartGroups::pictureIsTheOneOfQtsLegend()
{
    QFETCH(int, edge);
    Fixture f{Qt::Edge(edge)};
    f.groups->checkBox(1)->click(); // a group switched off is off the picture
    const QImage grouped = f.chart.renderToImage(QSize(600, 400));
    const QMargins margins = f.chart.chart()->margins();
    f.chart.setScreenLegend(nullptr);
    QVERIFY(f.chart.chart()->margins() != margins);
    const QImage plain = f.chart.renderToImage(QSize(600, 400));
    QVERIFY(!grouped.isNull());
    QCOMPARE(grouped, plain);
}

// The group's symbol stands on the picture's legend as on the screen's:
// the means' blue and red lines, not the first mean's own grey.
void TestChartGroups::pictureDrawsTheGroupsSymbol()
{
    Fixture f;
    // Every series grey: blue and red come from the symbol alone.
    auto count = [](const QImage& image, int& blue, int& red) {
        blue = red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                blue += c.alpha() > 200 && c.blue() > 200 && c.red() < 80 && c.green() < 80;
                red += c.alpha() > 200 && c.red() > 200 && c.blue() < 80 && c.green() < 80;
            }
    };
    int blue = 0, red = 0;
    count(f.chart.renderToImage(QSize(600, 400)), blue, red);
    QVERIFY2(blue > 5 && red > 5, qPrintable(QStringLiteral("%1 %2").arg(blue).arg(red)));
    // The screen's entry shows the same symbol.
    QCheckBox* average = f.groups->checkBox(2);
    count(average->icon().pixmap(average->iconSize()).toImage(), blue, red);
    QVERIFY2(blue > 3 && red > 3, qPrintable(QStringLiteral("%1 %2").arg(blue).arg(red)));
    // Without a symbol of its own the group shows its first series' line.
    f.groups->setGroupSymbol(2, {});
    count(f.chart.renderToImage(QSize(600, 400)), blue, red);
    QCOMPARE(blue + red, 0);
    count(average->icon().pixmap(average->iconSize()).toImage(), blue, red);
    QCOMPARE(blue + red, 0);
}

void TestChartGroups::legendGoesWithItsChart_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("shown") << QString();
    QTest::newRow("taken off the chart") << QStringLiteral("off");
    QTest::newRow("replaced by another") << QStringLiteral("replaced");
    QTest::newRow("a series just gone") << QStringLiteral("series gone");
}

// However the legend stands when its chart goes, it goes with it without
// touching the chart once the chart's destruction began (the sanitizer
// build reports a legend that does). A legend that goes first gives the
// chart Qt's own legend back.
void TestChartGroups::legendGoesWithItsChart()
{
    QFETCH(QString, before);
    auto* f = new Fixture;
    f->chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->chart, kTestWaitMs));
    QPointer<TChartSeriesGroups> groups = f->groups;
    QPointer<TChartSeriesGroups> other;
    if (before == QLatin1String("off")) {
        f->chart.setScreenLegend(nullptr);
    } else if (before == QLatin1String("replaced")) {
        other = new TChartSeriesGroups(f->chart, Qt::RightEdge);
        other->setGroupName(0, QStringLiteral("Alone"));
        other->add(0, line(f->chart, QStringLiteral("alone")));
        QCOMPARE(f->chart.screenLegend(), other.data());
    } else if (before == QLatin1String("series gone")) {
        // The entry moves on once the event loop runs, which it does not
        // before the chart goes.
        f->chart.removeSeries(f->passes[0]);
    }
    delete f;
    QVERIFY(!groups);
    QVERIFY(!other);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The legend first: the chart shows Qt's legend again, its plot no
    // longer kept clear of the legend that went.
    Fixture g;
    g.chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.chart, kTestWaitMs));
    QVERIFY(g.chart.chart()->margins() != TChart().chart()->margins());
    delete g.groups;
    g.groups = nullptr;
    QCOMPARE(g.chart.screenLegend(), nullptr);
    QVERIFY(g.chart.chart()->legend()->isVisible());
    QCOMPARE(g.chart.chart()->margins(), TChart().chart()->margins());
}

QTEST_MAIN(TestChartGroups)
#include "test_chartgroups.moc"

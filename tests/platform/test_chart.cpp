#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "platform/chart/chartlegend.h"
#include "tests/support/pdftext.h"
#include "tests/support/pixels.h"
#include "tests/support/waits.h"

#include <QtCharts/QAbstractSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QtTest>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <memory>

using namespace zyl;

using testsupport::colourNear;

class TestChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void automaticAndManualRanges();
    void seriesKeepAscendingXAndDeleteByIndex();
    void readoutTextForMousePosition();
    void helperToolsAndCursorSwitching();
    void readoutBoxHoldsItsWholeText_data();
    void readoutBoxHoldsItsWholeText();
    void crosshairGoesWithTheMouseAndTheData();
    void zoomAndUndoByCodeAndByDragging();
    void seriesClickFindsThePoint();
    void renderingDrawsSeriesAndTools();
    void fastLineIsReducedAndKeepsSpikes();
    void fullScreenReturnsIntoItsPlace();
    void removedAndOwnedSeriesAreFreedWithTheirQtSeries();
    void rangeJumpNeverMeetsTheOldStep();
    void zeroTickNeverReadsMinusZero();
    void printedLegendIsNeverCut();
    void hiddenChartCatchesUpWhenShown();
    void largeLabelsKeepRoomBetweenThem();
    void labelsAreNeverCut_data();
    void labelsAreNeverCut();
    void anEmptyOrNarrowAxisNeverRepeatsALabel_data();
    void anEmptyOrNarrowAxisNeverRepeatsALabel();
    void labelsCarryTheDigitsTheirStepNeeds_data();
    void labelsCarryTheDigitsTheirStepNeeds();
};

// A chart's legend on paper: every entry in full, however many and however
// long, wrapped into rows below the plot; entries kept off the legend and
// hidden series stay off; the chart on screen is as before afterwards.
void TestChart::printedLegendIsNeverCut()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QStringList titles{"Forward measurements", "Backward measurements", "Forward mean", "Backward mean",
                             "Forward mean +/- 2*sigma", "Backward mean +/- 2*sigma", "Backlash"};
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QSizeF size; // points
        int entries;
    };
    const Case cases[] = {{"report picture", {765, 408}, 7}, {"narrow", {300, 300}, 7}, {"two", {500, 300}, 2}};
    for (const Case& c : cases) {
        TChart chart;
        chart.resize(400, 300);
        chart.setLegendVisible(true);
        QList<TLineSeries*> all;
        for (int i = 0; i < c.entries; ++i) {
            TLineSeries* s = chart.addLineSeries(QStringLiteral("S%1").arg(i));
            s->setTitle(titles[i]);
            s->add(0, i);
            s->add(10, i + 1);
            all << s;
        }
        TLineSeries* off = chart.addLineSeries(QStringLiteral("Off"));
        off->setTitle(QStringLiteral("Kept off the legend"));
        off->add(0, 0);
        chart.refresh();
        SetShownOnLegend(chart, *off, false);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(c.size, QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            writer.setResolution(72);
            QPainter p(&writer);
            chart.renderInto(p, QRectF(0, 0, c.size.width(), c.size.height()));
        }
        const QString text = testsupport::pdfText(pdf);
        const QString where = QStringLiteral("%1: %2").arg(QLatin1String(c.name), text);
        for (int i = 0; i < c.entries; ++i)
            QVERIFY2(text.simplified().contains(titles[i]), qPrintable(where));
        QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains(QStringLiteral("...")), qPrintable(where));
        QVERIFY2(!text.contains(QStringLiteral("Kept off")), qPrintable(where));
        QVERIFY(chart.chart()->legend()->isVisible());
        QVERIFY(!ShownOnLegend(chart, *off));
    }
}

// Axes that cross zero in steps Qt adds up with a rounding error: the tick
// at zero prints as zero, on the picture and in the read-out, and the other
// negative ticks keep their sign.
void TestChart::zeroTickNeverReadsMinusZero()
{
    struct Case {
        const char* name;
        double lo, hi, step;
        QString format;
        QString zero;
    };
    const Case cases[] = {
        {"tenths", -0.4, 0.4, 0.1, QString(), QStringLiteral("0.0")},
        {"hundredths, two decimals", -0.04, 0.04, 0.01, QStringLiteral("%.2f"), QStringLiteral("0.00")},
        {"thousandths, three decimals", -0.012, 0.012, 0.002, QStringLiteral("%.3f"), QStringLiteral("0.000")},
    };
    for (const Case& c : cases) {
        TChart chart;
        chart.resize(700, 400);
        TLineSeries* s = chart.addLineSeries(QStringLiteral("S"));
        s->add(c.lo, c.lo);
        s->add(c.hi, c.hi);
        for (TChartAxis* a : {chart.bottomAxis(), chart.leftAxis()}) {
            a->setMinMax(c.lo, c.hi);
            a->setIncrement(c.step);
            a->setLabelFormat(c.format);
        }
        const QImage img = chart.renderToImage(QSize(700, 400));
        QVERIFY(!img.isNull());
        QStringList labels;
        for (QGraphicsItem* item : chart.scene()->items())
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
                labels << t->toPlainText();
        const QString all = QStringLiteral("%1: %2").arg(QLatin1String(c.name), labels.join(QLatin1Char('|')));
        QVERIFY2(labels.count(c.zero) == 2, qPrintable(all));
        QVERIFY2(!labels.contains(QLatin1Char('-') + c.zero), qPrintable(all));
        QVERIFY2(labels.contains(QLatin1Char('-') + QString::number(c.step * 2, 'f', c.zero.size() - 2)),
                 qPrintable(all));
        QCOMPARE(chart.bottomAxis()->labelText(-1e-17), c.zero);
        QCOMPARE(chart.leftAxis()->labelText(-0.0), c.zero);
    }
}

void TestChart::automaticAndManualRanges()
{
    TChart chart;
    chart.resize(400, 300);
    // Empty: a usable default range, never inverted.
    QVERIFY(chart.bottomAxis()->minimum() < chart.bottomAxis()->maximum());

    TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
    s->add(2, -5);
    s->add(10, 7);
    s->add(4, 1);
    QCOMPARE(chart.bottomAxis()->minimum(), 2.0);
    QCOMPARE(chart.bottomAxis()->maximum(), 10.0);
    QCOMPARE(chart.leftAxis()->minimum(), -5.0);
    QCOMPARE(chart.leftAxis()->maximum(), 7.0);

    // A series on the right axis scales only that one; inactive series none.
    TPointSeries* r = chart.addPointSeries(QStringLiteral("Right"));
    r->setVerticalAxis(TAxisKind::Right);
    r->add(20, 100);
    r->add(3, 50);
    QCOMPARE(chart.leftAxis()->maximum(), 7.0);
    QCOMPARE(chart.rightAxis()->minimum(), 50.0);
    QCOMPARE(chart.rightAxis()->maximum(), 100.0);
    QCOMPARE(chart.bottomAxis()->maximum(), 20.0);
    r->setActive(false);
    QCOMPARE(chart.bottomAxis()->maximum(), 10.0);

    // Manual range sticks whatever the data does.
    chart.leftAxis()->setMinMax(-1, 1);
    s->add(5, 1000);
    QCOMPARE(chart.leftAxis()->minimum(), -1.0);
    QCOMPARE(chart.leftAxis()->maximum(), 1.0);
    chart.leftAxis()->setAutomatic(true);
    QCOMPARE(chart.leftAxis()->maximum(), 1000.0);

    // One end manual: the other still follows the data.
    chart.leftAxis()->setAutomaticMinimum(false);
    chart.leftAxis()->setMinimum(0);
    QCOMPARE(chart.leftAxis()->minimum(), 0.0);
    QCOMPARE(chart.leftAxis()->maximum(), 1000.0);
    // A manual minimum above the data's maximum does not invert the axis.
    chart.leftAxis()->setMinimum(5000);
    QVERIFY(chart.leftAxis()->minimum() < chart.leftAxis()->maximum());
    QCOMPARE(chart.leftAxis()->minimum(), 5000.0);

    // Setting the minimum above the maximum moves the maximum along.
    chart.bottomAxis()->setMinMax(0, 10);
    chart.bottomAxis()->setMinimum(20);
    QCOMPARE(chart.bottomAxis()->minimum(), 20.0);
    QVERIFY(chart.bottomAxis()->maximum() > 20.0);

    // A single value is widened so the axis still has a span.
    TChart one;
    one.addLineSeries(QStringLiteral("One"))->add(3, 3);
    QVERIFY(one.leftAxis()->minimum() <= 3.0 && one.leftAxis()->maximum() > 3.0);

    // Increment and label format reach the Qt axis.
    chart.bottomAxis()->setIncrement(2.5);
    chart.bottomAxis()->setLabelFormat(QStringLiteral("%.2f"));
    chart.refresh();
    QCOMPARE(chart.bottomAxis()->qtAxis()->tickInterval(), 2.5);
    QCOMPARE(chart.bottomAxis()->qtAxis()->labelFormat(), QStringLiteral("%.2f"));
    QCOMPARE(chart.bottomAxis()->labelText(1.005), QStringLiteral("1.00"));
    // An unusable format falls back instead of reaching printf.
    chart.bottomAxis()->setLabelFormat(QStringLiteral("%s%n"));
    QCOMPARE(chart.bottomAxis()->labelText(2.5), QStringLiteral("2.5")); // one decimal for steps of 2.5
}

void TestChart::seriesKeepAscendingXAndDeleteByIndex()
{
    TChart chart;
    TLineSeries* s = chart.addLineSeries(QStringLiteral("PozycjonowanieLineSeries"));
    QCOMPARE(s->objectName(), QStringLiteral("PozycjonowanieLineSeries"));
    QCOMPARE(s->add(5, 50), 0);
    QCOMPARE(s->add(1, 10), 0);
    QCOMPARE(s->add(3, 30), 1);
    QCOMPARE(s->add(3, 31), 2); // equal x goes after the existing one
    QCOMPARE(s->add(9, 90), 4);
    QCOMPARE(s->add(qQNaN(), 1), -1);
    const std::vector<QPointF> want{{1, 10}, {3, 30}, {3, 31}, {5, 50}, {9, 90}};
    QCOMPARE(s->points(), want);

    s->deletePoint(1); // the first of the two at x = 3
    QCOMPARE(s->count(), 4);
    QCOMPARE(s->point(1), QPointF(3, 31));
    s->deletePoint(-1);
    s->deletePoint(4);
    QCOMPARE(s->count(), 4);

    // Moving a point keeps the order and tells where it went.
    QCOMPARE(s->setPoint(0, 7, 70), 2);
    QCOMPARE(s->points(), (std::vector<QPointF>{{3, 31}, {5, 50}, {7, 70}, {9, 90}}));

    s->addPoints({{8, 80}, {0, 0}, {6, 60}});
    QCOMPARE(s->points(),
             (std::vector<QPointF>{{0, 0}, {3, 31}, {5, 50}, {6, 60}, {7, 70}, {8, 80}, {9, 90}}));

    // Without ordering, points stay as added.
    TPointSeries* p = chart.addPointSeries(QStringLiteral("Free"));
    p->setXOrder(TValueOrder::None);
    p->add(5, 0);
    p->add(1, 0);
    QCOMPARE(p->x(0), 5.0);
    QCOMPARE(p->x(1), 1.0);
    p->setXOrder(TValueOrder::Ascending);
    QCOMPARE(p->x(0), 1.0);

    s->clear();
    QCOMPARE(s->count(), 0);
    QCOMPARE(chart.seriesList().size(), 2);
    chart.removeSeries(p);
    QCOMPARE(chart.seriesList().size(), 1);
}

void TestChart::readoutTextForMousePosition()
{
    TChart chart;
    chart.setObjectName(QStringLiteral("DPChart"));
    chart.resize(500, 360);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    TChartHelper::DefaultConfig(&chart);
    chart.bottomAxis()->setMinMax(0, 100);
    chart.bottomAxis()->setLabelFormat(QStringLiteral("%.1f"));
    chart.leftAxis()->setMinMax(-1, 1);
    chart.leftAxis()->setLabelFormat(QStringLiteral("%.3f"));
    chart.refresh();

    const QRectF pa = chart.plotArea();
    QVERIFY(pa.width() > 100 && pa.height() > 100);
    const int x = int(std::lround(pa.left() + 0.25 * pa.width()));
    const int y = int(std::lround(pa.top() + 0.25 * pa.height()));
    const QStringList want{
        QStringLiteral("X = ") + QString::asprintf("%.1f", chart.bottomAxis()->valueAtPixel(x)),
        QStringLiteral("Y = ") + QString::asprintf("%.3f", chart.leftAxis()->valueAtPixel(y))};
    QCOMPARE(TChartHelper::ReadoutText(&chart, x, y), want);
    // The pixel maps to the right value (within one pixel's worth).
    QVERIFY(std::abs(chart.bottomAxis()->valueAtPixel(x) - 25.0) < 100.0 / pa.width());
    QVERIFY(std::abs(chart.leftAxis()->valueAtPixel(y) - 0.5) < 2.0 / pa.height());

    // A real mouse move goes through the chart's handler into the box.
    QTest::mouseMove(&chart, QPoint(x, y));
    QCOMPARE(TChartHelper::X, x);
    QCOMPARE(TChartHelper::Y, y);
    TAnnotationTool* box = TChartHelper::GetReadoutTool(&chart);
    QVERIFY(box);
    QVERIFY(box->active());
    QCOMPARE(box->text(), want.join(QLatin1Char('\n')));
    const QRect r = box->boxRect();
    QCOMPARE(r.size(), QSize(TChartHelper::ReadoutWidth, TChartHelper::ReadoutHeight));
    QCOMPARE(r.right() + 1, int(std::lround(pa.right())));
    QCOMPARE(r.top(), int(std::lround(pa.top())));

    // Automatic decimals follow the label step.
    chart.bottomAxis()->setLabelFormat(QString());
    chart.bottomAxis()->setMinMax(0, 2);
    chart.bottomAxis()->setIncrement(0.25);
    chart.refresh();
    QCOMPARE(chart.bottomAxis()->qtAxis()->tickInterval(), 0.25);
    QCOMPARE(chart.bottomAxis()->labelText(1.5), QStringLiteral("1.50"));
    QCOMPARE(chart.bottomAxis()->readoutText(1.5), QStringLiteral("1.500"));
    // An increment too fine for the axis length: every n-th label only.
    chart.bottomAxis()->setMinMax(0, 1000);
    chart.refresh();
    const double step = chart.bottomAxis()->qtAxis()->tickInterval();
    const double gapPx = step / 1000.0 * chart.plotArea().width();
    QVERIFY2(gapPx >= 16 && gapPx < 90, qPrintable(QString::number(gapPx)));
    QCOMPARE(std::fmod(step, 0.25), 0.0);

    // Senders that are not charts only update X and Y.
    QObject other;
    TChartHelper::ChartMouseMove(&other, Qt::NoModifier, 3, 4);
    QCOMPARE(TChartHelper::X, 3);
    QCOMPARE(box->text(), want.join(QLatin1Char('\n')));
}

void TestChart::helperToolsAndCursorSwitching()
{
    QVERIFY(!TChartHelper::GetCursorTool(nullptr));
    TChartHelper::EnableCursor(nullptr, true); // nothing happens

    TChart plain;
    plain.addCursorTool(QStringLiteral("Untagged"));
    QVERIFY(!TChartHelper::GetCursorTool(&plain));
    TChartHelper::EnableCursor(&plain, false);
    QVERIFY(qobject_cast<TChartCursorTool*>(plain.tools().first())->active());

    TChart chart;
    TChartHelper::DefaultConfig(&chart);
    TChartCursorTool* cur = TChartHelper::GetCursorTool(&chart);
    QVERIFY(cur);
    QCOMPARE(cur->tag(), TChartHelper::Tag);
    QCOMPARE(cur->pen().color(), QColor(Qt::red));
    QCOMPARE(cur->pen().style(), Qt::DashLine);
    QVERIFY(cur->followMouse());
    QVERIFY(chart.zoomAllowed());
    QCOMPARE(chart.zoomPen().color(), QColor(Qt::red));
    QCOMPARE(chart.zoomPen().style(), Qt::DashLine);
    QCOMPARE(chart.zoomPen().width(), 1);

    // Visible only while the mouse is over the chart.
    QVERIFY(!cur->active());
    QVERIFY(chart.OnMouseEnter && chart.OnMouseLeave && chart.OnMouseMove);
    chart.OnMouseEnter();
    QVERIFY(cur->active());
    chart.OnMouseMove(Qt::NoModifier, 10, 10);
    QVERIFY(TChartHelper::GetReadoutTool(&chart)->active());
    chart.OnMouseLeave();
    QVERIFY(!cur->active());
    QVERIFY(!TChartHelper::GetReadoutTool(&chart)->active());
    TChartHelper::EnableCursor(&chart, true);
    QVERIFY(cur->active());
    TChartHelper::EnableCursor(&chart, false);
    QVERIFY(!cur->active());

    // A page may replace the move handler (the straightness chart does).
    int own = 0;
    chart.OnMouseMove = [&own](Qt::KeyboardModifiers, int, int) { ++own; };
    chart.resize(300, 200);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    QTest::mouseMove(&chart, QPoint(100, 100));
    QCOMPARE(own, 1);
}

void TestChart::readoutBoxHoldsItsWholeText_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<bool>("widerThanLeast"); // the text outgrows the 85-pixel box
    QTest::newRow("record at 300 mm") << 299.999998 << 300.000002 << true;
    QTest::newRow("wide negative range") << -987654.321 << -987654.320 << true;
    QTest::newRow("unit range") << 0.0 << 1.0 << false;
}

// Every read-out along both edges of the plot: the box holds the widest
// text whole, keeps its top right corner at the plot area's and stays in
// the chart.
void TestChart::readoutBoxHoldsItsWholeText()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(bool, widerThanLeast);
    TChart chart;
    chart.resize(500, 360);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    TChartHelper::DefaultConfig(&chart);
    chart.bottomAxis()->setMinMax(0, 1);
    chart.leftAxis()->setMinMax(lo, hi);
    chart.refresh();
    TAnnotationTool* box = TChartHelper::GetReadoutTool(&chart);
    QVERIFY(box);
    const QFontMetrics fm(box->font());
    const QPoint off = box->textOffset();
    const QRectF pa = chart.plotArea();
    int widest = 0;
    for (int y = int(pa.top()); y < int(pa.bottom()); ++y)
        for (const int x : {int(pa.left()), int(pa.right()) - 1}) {
            TChartHelper::ChartMouseMove(&chart, Qt::NoModifier, x, y);
            const QRect r = box->boxRect();
            const QStringList lines = box->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            for (const QString& line : lines) {
                widest = std::max(widest, fm.horizontalAdvance(line));
                QVERIFY2(fm.horizontalAdvance(line) + 2 * off.x() <= r.width(),
                         qPrintable(line + QStringLiteral(" in ") + QString::number(r.width())));
            }
            QVERIFY(int(lines.size()) * fm.height() + off.y() <= r.height());
            QVERIFY(r.width() >= TChartHelper::ReadoutWidth && r.height() >= TChartHelper::ReadoutHeight);
            QCOMPARE(r.right() + 1, int(std::lround(pa.right())));
            QCOMPARE(r.top(), int(std::lround(pa.top())));
            QVERIFY(chart.rect().contains(r));
            QCOMPARE(TChartHelper::ReadoutRect(&chart), r);
        }
    QCOMPARE(widest + 2 * off.x() > TChartHelper::ReadoutWidth, widerThanLeast);
}

// The cross belongs to the mouse: gone once it leaves, not back at an enter
// with no move (a closing menu or dialog sends one), and gone with the data
// the chart showed.
void TestChart::crosshairGoesWithTheMouseAndTheData()
{
    TChart chart;
    chart.resize(500, 360);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    TChartHelper::DefaultConfig(&chart);
    TLineSeries* line = chart.addLineSeries(QStringLiteral("L"));
    line->setColor(QColor(0, 0, 255));
    line->add(0, 0);
    line->add(100, 1);
    chart.refresh();
    TChartCursorTool* cur = TChartHelper::GetCursorTool(&chart);
    TAnnotationTool* box = TChartHelper::GetReadoutTool(&chart);
    QVERIFY(cur && box);
    const QRectF pa = chart.plotArea();
    const QPoint at = pa.center().toPoint();
    // Red pixels anywhere in the plot area (the line is blue).
    auto crossDrawn = [&] {
        const QImage img = chart.renderToImage();
        const QRect area = chart.plotArea().toRect();
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                red += colourNear(img, QPointF(x, y), QColor(255, 0, 0), 0, 60);
        return red > 20;
    };
    auto enter = [&] {
        QEnterEvent e(QPointF(at), QPointF(chart.mapToGlobal(at)), QPointF(chart.mapToGlobal(at)));
        QCoreApplication::sendEvent(&chart, &e);
    };
    auto leave = [&] {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&chart, &e);
    };

    enter();
    QTest::mouseMove(&chart, at);
    QVERIFY(cur->active() && cur->hasPosition() && box->active());
    QVERIFY(crossDrawn());

    leave();
    QVERIFY(!box->active());
    QVERIFY(!crossDrawn());
    enter(); // no move follows
    QVERIFY(!crossDrawn());
    QVERIFY(!cur->hasPosition());
    QVERIFY(!box->active());

    // Back over the chart: back again.
    QTest::mouseMove(&chart, at + QPoint(1, 1));
    QVERIFY(cur->hasPosition() && box->active());
    QVERIFY(crossDrawn());

    // A new measurement empties the chart under the mouse: the cross and the
    // read-out of the old values go; the next move brings them back.
    QSignalSpy emptied(&chart, &TChart::emptied);
    line->clear();
    QCOMPARE(emptied.size(), 1);
    QVERIFY(!crossDrawn());
    QVERIFY(!cur->hasPosition());
    QVERIFY(!box->active());
    line->add(0, 0);
    line->add(100, 1);
    chart.refresh();
    QVERIFY(!crossDrawn());
    QTest::mouseMove(&chart, at);
    QVERIFY(cur->hasPosition() && box->active());
    QVERIFY(crossDrawn());

    // Clearing one series while another still holds data is no new start.
    TLineSeries* other = chart.addLineSeries(QStringLiteral("M"));
    other->setColor(QColor(0, 0, 255));
    other->add(10, 0.5);
    line->clear();
    QCOMPARE(emptied.size(), 1);
    QVERIFY(cur->hasPosition() && box->active());
}

void TestChart::zoomAndUndoByCodeAndByDragging()
{
    TChart chart;
    chart.resize(500, 400);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    TChartHelper::DefaultConfig(&chart);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("L"));
    for (int i = 0; i <= 100; ++i)
        s->add(i, i);
    chart.rightAxis()->setMinMax(0, 1000);
    int zooms = 0, undos = 0;
    chart.OnZoom = [&] { ++zooms; };
    chart.OnUndoZoom = [&] { ++undos; };

    chart.zoomToValues(QRectF(QPointF(20, 60), QPointF(40, 30)));
    QVERIFY(chart.isZoomed());
    QCOMPARE(zooms, 1);
    const double tol = 1.0; // the rectangle goes through whole pixels
    QVERIFY(std::abs(chart.bottomAxis()->minimum() - 20) < tol);
    QVERIFY(std::abs(chart.bottomAxis()->maximum() - 40) < tol);
    QVERIFY(std::abs(chart.leftAxis()->minimum() - 30) < tol);
    QVERIFY(std::abs(chart.leftAxis()->maximum() - 60) < tol);
    // The right axis zooms to the same pixel rows.
    QVERIFY(std::abs(chart.rightAxis()->minimum() - 300) < 10 * tol);
    // New data does not move a zoomed view.
    s->add(500, 500);
    QVERIFY(chart.bottomAxis()->maximum() < 41);

    chart.undoZoom();
    QVERIFY(!chart.isZoomed());
    QCOMPARE(undos, 1);
    QCOMPARE(chart.bottomAxis()->maximum(), 500.0); // automatic again, with the new point
    QCOMPARE(chart.rightAxis()->minimum(), 0.0);    // manual range back
    QCOMPARE(chart.rightAxis()->maximum(), 1000.0);
    QVERIFY(!chart.rightAxis()->automatic());

    // Dragging down-right zooms, dragging back left undoes.
    const QRectF pa = chart.plotArea();
    const QPoint from = pa.topLeft().toPoint() + QPoint(20, 20);
    const QPoint to = from + QPoint(120, 90);
    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(chart.viewport(), from + QPoint(60, 40));
    QCOMPARE(chart.dragRect(), QRect(from, from + QPoint(60, 40)).normalized());
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, to);
    QVERIFY(chart.isZoomed());
    QVERIFY(std::abs(chart.bottomAxis()->minimum() - chart.bottomAxis()->valueAtPixel(from.x())) < 1e-9 ||
            chart.bottomAxis()->minimum() > 0);
    QCOMPARE(zooms, 2);
    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, to);
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, from);
    QVERIFY(!chart.isZoomed());
    QCOMPARE(undos, 2);

    // A tiny drag is a click, not a zoom; zoom can be forbidden.
    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, from + QPoint(2, 2));
    QVERIFY(!chart.isZoomed());
    chart.setZoomAllowed(false);
    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, to);
    QVERIFY(!chart.isZoomed());
}

void TestChart::seriesClickFindsThePoint()
{
    TChart chart;
    chart.resize(400, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    TPointSeries* p = chart.addPointSeries(QStringLiteral("P"));
    for (int i = 0; i <= 10; ++i)
        p->add(i * 10, (i % 3) * 10);
    chart.refresh();
    TChartSeries* hit = nullptr;
    int index = -1, clicks = 0;
    chart.OnClickSeries = [&](TChartSeries* s, int i, QPoint) { hit = s, index = i; };
    chart.OnClick = [&](QPoint) { ++clicks; };
    const QPoint at = chart.pixelOf(QPointF(40, 10)).toPoint() + QPoint(1, -1);
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(hit, p);
    QCOMPARE(index, 4);
    QCOMPARE(clicks, 1);
    hit = nullptr;
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, chart.pixelOf(QPointF(45, 25)).toPoint());
    QVERIFY(!hit);
    QCOMPARE(clicks, 2);
}

void TestChart::renderingDrawsSeriesAndTools()
{
    TChart chart; // never shown
    chart.resize(400, 300);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("L"));
    s->setColor(QColor(255, 0, 0));
    s->setPen(QPen(Qt::red, 3));
    s->add(0, 0);
    s->add(100, 100);
    TColorLineTool* cl = chart.addColorLine(QStringLiteral("Marker"));
    cl->setAxis(TAxisKind::Bottom);
    cl->setValue(75);
    cl->setPen(QPen(QColor(0, 0, 255), 3));
    TColorBandTool* band = chart.addColorBand(QStringLiteral("Band"));
    band->setAxis(TAxisKind::Left);
    band->setRange(80, 95);
    band->setColor(QColor(0, 200, 0));
    TArrowSeries* arrows = chart.addArrowSeries(QStringLiteral("Arrow"));
    arrows->setColor(QColor(255, 0, 255));
    arrows->setPenWidth(3);
    arrows->addArrow(10, 60, 40, 60);

    QImage img = chart.renderToImage();
    QCOMPARE(img.size(), QSize(400, 300));
    const QColor white(255, 255, 255);
    QVERIFY(colourNear(img, chart.pixelOf(QPointF(25, 25)), QColor(255, 0, 0)));
    QVERIFY(colourNear(img, chart.pixelOf(QPointF(50, 50)), QColor(255, 0, 0)));
    QVERIFY(!colourNear(img, chart.pixelOf(QPointF(25, 50)), QColor(255, 0, 0), 3));
    QVERIFY(colourNear(img, chart.pixelOf(QPointF(75, 40)), QColor(0, 0, 255), 1, 40));
    QVERIFY(colourNear(img, chart.pixelOf(QPointF(20, 88)), QColor(0, 200, 0), 1, 40));
    QVERIFY(colourNear(img, chart.pixelOf(QPointF(25, 60)), QColor(255, 0, 255), 1, 60));
    QVERIFY(!colourNear(img, chart.pixelOf(QPointF(25, 70)), QColor(255, 0, 255), 2, 60));

    // The tagged cursor shows while active and goes when switched off.
    TChartHelper::AddCursor(&chart);
    TChartCursorTool* cur = TChartHelper::GetCursorTool(&chart);
    cur->setPosition(QPointF(30, 10));
    TChartHelper::EnableCursor(&chart, true);
    img = chart.renderToImage();
    const QPointF onCursor = chart.pixelOf(QPointF(30, 40)); // on its vertical line
    bool red = false;
    for (int dy = -6; dy <= 6 && !red; ++dy) // dashed: look along the line, either side of a pixel edge
        red = colourNear(img, onCursor + QPointF(0, dy), QColor(255, 0, 0), 1, 60);
    QVERIFY(red);
    TChartHelper::EnableCursor(&chart, false);
    img = chart.renderToImage();
    for (int dy = -6; dy <= 6; ++dy)
        QVERIFY(!colourNear(img, onCursor + QPointF(0, dy), QColor(255, 0, 0), 1, 60));

    // Another size draws at that size and leaves the widget's layout alone.
    const QRectF before = chart.plotArea();
    img = chart.renderToImage(QSize(800, 600));
    QCOMPARE(img.size(), QSize(800, 600));
    int redCount = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            redCount += colourNear(img, QPointF(x, y), QColor(255, 0, 0), 0, 40);
    QVERIFY(redCount > 100);
    QCOMPARE(chart.plotArea(), before);
    QVERIFY(img.pixelColor(2, 2) == white);

    chart.copyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(400, 300));
    QVERIFY(colourNear(copied, chart.pixelOf(QPointF(50, 50)), QColor(255, 0, 0)));
}

void TestChart::fastLineIsReducedAndKeepsSpikes()
{
    TChart chart;
    chart.resize(600, 300);
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("DynamicFastLineSeries"));
    s->setColor(QColor(255, 0, 0));
    std::vector<QPointF> pts;
    pts.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        pts.emplace_back(i, std::sin(i * 0.001) * 0.1);
    pts[654321].setY(5.0);
    s->setPoints(std::move(pts));
    chart.leftAxis()->setMinMax(-6, 6);
    chart.refresh();
    const int w = int(std::ceil(chart.plotArea().width()));
    QVERIFY(s->drawnPointCount() > 0);
    QVERIFY(s->drawnPointCount() <= 4 * w + 2);
    QImage img = chart.renderToImage();
    QVERIFY(colourNear(img, chart.pixelOf(QPointF(654321, 4.5)), QColor(255, 0, 0), 2));

    // Zoom recomputes the reduction from the visible part.
    chart.zoomToValues(QRectF(QPointF(654000, 6), QPointF(654600, -6)));
    QVERIFY(s->drawnPointCount() >= 500); // ~600 raw points visible: fewer than 4 per column
    img = chart.renderToImage();
    QVERIFY(colourNear(img, chart.pixelOf(QPointF(654321, 2.5)), QColor(255, 0, 0), 2));
}

void TestChart::fullScreenReturnsIntoItsPlace()
{
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    lay->addWidget(new QLabel(QStringLiteral("above")));
    auto* chart = new TChart;
    chart->setObjectName(QStringLiteral("LiniowePomiarXYChart"));
    lay->addWidget(chart, 3);
    lay->addWidget(new QLabel(QStringLiteral("below")));
    host.resize(400, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host, kTestWaitMs));
    TFullScreenTool* fs = chart->addFullScreenTool(QStringLiteral("FullScreenChartTool"));
    int resets = 0;
    fs->OnReset = [&] { ++resets; };

    fs->setActive(true);
    QVERIFY(chart->fullScreenMode());
    QVERIFY(chart->window() != &host);
    QVERIFY(chart->window()->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(lay->indexOf(chart), -1);
    QVERIFY(chart->isVisible());

    fs->setActive(false);
    QVERIFY(!chart->fullScreenMode());
    QCOMPARE(chart->parentWidget(), &host);
    QCOMPARE(lay->indexOf(chart), 1);
    QCOMPARE(lay->stretch(1), 3);
    QVERIFY(chart->isVisible());
    QCOMPARE(resets, 0);

    // Escape leaves full screen and calls the reset handler.
    chart->setFullScreenMode(true);
    QVERIFY(fs->active());
    QTest::keyClick(chart, Qt::Key_Escape);
    QVERIFY(!chart->fullScreenMode());
    QVERIFY(!fs->active());
    QCOMPARE(resets, 1);
    QCOMPARE(lay->indexOf(chart), 1);
    QCOMPARE(chart->window(), &host);

    // Closing the full-screen window counts as leaving it.
    chart->setFullScreenMode(true);
    chart->window()->close();
    QVERIFY(!chart->fullScreenMode());
    QCOMPARE(resets, 2);
    QCOMPARE(chart->parentWidget(), &host);

    // The frameless window shows its own way back, which tidies up as
    // Escape does.
    chart->setFullScreenMode(true);
    auto* close = chart->window()->findChild<QPushButton*>(QStringLiteral("LiniowePomiarXYChartFullScreenCloseButton"));
    QVERIFY(close);
    QVERIFY(close->isVisible());
    QVERIFY(!close->text().isEmpty());
    close->click();
    QVERIFY(!chart->fullScreenMode());
    QCOMPARE(resets, 3);
    QCOMPARE(chart->window(), &host);

    // A chart placed without a layout gets its geometry back, under the
    // button laid over its corner.
    QWidget bare;
    bare.resize(300, 300);
    auto* c2 = new TChart(&bare);
    c2->setGeometry(10, 20, 200, 150);
    auto* zoom = new QPushButton(QStringLiteral("+"), &bare);
    zoom->setGeometry(180, 20, 30, 30);
    bare.show();
    c2->setFullScreenMode(true);
    c2->setFullScreenMode(false);
    QCOMPARE(c2->parentWidget(), &bare);
    QCOMPARE(c2->geometry(), QRect(10, 20, 200, 150));
    QCOMPARE(bare.childAt(zoom->geometry().center()), zoom);
}

// Larger label fonts (the full-screen beam chart doubles them) get labels
// far enough apart that Qt has no reason to cut them to "...": the step
// between labels, in pixels, exceeds the widest label across and one and a
// half label heights up the chart.
// An axis before any data, or over data narrower than its label format
// tells apart, labels fewer ticks, never one text twice ("0 0 0 1 1").
void TestChart::anEmptyOrNarrowAxisNeverRepeatsALabel_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("increment");
    QTest::addColumn<QList<double>>("values"); // none: the empty chart
    QTest::addColumn<int>("fewest");           // labels at least shown

    QTest::newRow("empty, whole numbers") << QStringLiteral("%.0f") << 0.0 << QList<double>() << 1;
    QTest::newRow("empty, one decimal") << QStringLiteral("%.1f") << 0.0 << QList<double>() << 2;
    QTest::newRow("empty, own decimals") << QString() << 0.0 << QList<double>() << 2;
    QTest::newRow("narrow, whole numbers") << QStringLiteral("%.0f") << 0.0 << QList<double>{1000.1, 1000.4} << 0;
    QTest::newRow("narrow, two decimals") << QStringLiteral("%.2f") << 0.0 << QList<double>{0.001, 0.004} << 0;
    QTest::newRow("flat, whole numbers") << QStringLiteral("%.0f") << 0.0 << QList<double>{12.0, 12.0} << 0;
    QTest::newRow("increment finer than the format") << QStringLiteral("%.0f") << 0.25 << QList<double>{0.0, 3.0} << 3;
    QTest::newRow("wide, three decimals") << QStringLiteral("%.3f") << 0.0 << QList<double>{-40.0, 40.0} << 3;
    QTest::newRow("with text around") << QStringLiteral("%.0f mm") << 0.0 << QList<double>() << 1;
}

void TestChart::anEmptyOrNarrowAxisNeverRepeatsALabel()
{
    QFETCH(QString, format);
    QFETCH(double, increment);
    QFETCH(QList<double>, values);
    QFETCH(int, fewest);

    TChart chart;
    chart.resize(640, 400);
    if (!values.isEmpty()) {
        TLineSeries* s = chart.addLineSeries(QStringLiteral("Values"));
        for (qsizetype i = 0; i < values.size(); ++i)
            s->add(double(i), values[i]);
    }
    for (TChartAxis* a : {chart.leftAxis(), chart.bottomAxis()}) {
        a->setLabelFormat(format);
        if (increment > 0)
            a->setIncrement(increment);
    }
    chart.refresh();

    for (TChartAxis* a : {chart.leftAxis(), chart.bottomAxis()}) {
        // The ticks Qt draws: whole multiples of the interval inside the range.
        const QValueAxis* q = a->qtAxis();
        const double step = q->tickInterval();
        QVERIFY(step > 0);
        QStringList labels;
        for (double k = std::ceil(q->min() / step - 1e-9); k * step <= q->max() + step * 1e-9; k += 1.0)
            labels << QString::asprintf(q->labelFormat().toLatin1().constData(), k * step);
        QStringList once = labels;
        once.removeDuplicates();
        QVERIFY2(once.size() == labels.size(), qPrintable(a->objectName() + QStringLiteral(": ") + labels.join(" | ")));
        if (a == chart.leftAxis())
            QVERIFY2(labels.size() >= fewest, qPrintable(labels.join(QStringLiteral(" | "))));
        if (increment > 0)
            QCOMPARE(std::fmod(step, increment), 0.0); // still a whole multiple of the increment
    }
}

void TestChart::labelsCarryTheDigitsTheirStepNeeds_data()
{
    QTest::addColumn<double>("top");       // the axis runs from 0 to here
    QTest::addColumn<double>("increment"); // the step the labels take
    QTest::addColumn<QString>("label");    // the first label past 0
    QTest::addColumn<QString>("readout");  // the read-out at the same value
    QTest::newRow("2e-7 (a dynamic run at rest)") << 1e-6 << 2e-7 << "0.0000002" << "0.00000020";
    QTest::newRow("5e-6") << 2.5e-5 << 5e-6 << "0.000005" << "0.0000050";
    QTest::newRow("0.5") << 2.5 << 0.5 << "0.5" << "0.50";
    QTest::newRow("0.25") << 1.25 << 0.25 << "0.25" << "0.250";
    QTest::newRow("2.5") << 12.5 << 2.5 << "2.5" << "2.50";
    QTest::newRow("2") << 10.0 << 2.0 << "2" << "2.0";
    QTest::newRow("500") << 2500.0 << 500.0 << "500" << "500.0";
}

// Every label one step apart is written with the fewest decimals that tell
// the steps apart: a step of 2e-7 mm reads 0.0000002, not 0.00000020.
void TestChart::labelsCarryTheDigitsTheirStepNeeds()
{
    QFETCH(double, top);
    QFETCH(double, increment);
    QFETCH(QString, label);
    QFETCH(QString, readout);
    TChart chart;
    chart.resize(800, 500);
    chart.bottomAxis()->setMinMax(0, top);
    chart.bottomAxis()->setIncrement(increment);
    chart.refresh();
    QCOMPARE(chart.bottomAxis()->qtAxis()->tickInterval(), increment);
    QCOMPARE(chart.bottomAxis()->labelText(increment), label);
    // What Qt is told to write agrees.
    QCOMPARE(QString::asprintf(chart.bottomAxis()->qtAxis()->labelFormat().toLatin1().constData(), increment), label);
    QCOMPARE(chart.bottomAxis()->readoutText(increment), readout);
}

void TestChart::largeLabelsKeepRoomBetweenThem()
{
    TChart chart;
    chart.resize(1280, 760);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    for (TChartAxis* a : {chart.bottomAxis(), chart.leftAxis()})
        a->setMinMax(-2000.0, 2000.0);
    for (int px : {0, 11, 22, 33}) {
        for (TChartAxis* a : {chart.bottomAxis(), chart.leftAxis()})
            a->setLabelFontPixelHeight(px);
        chart.refresh();
        QCoreApplication::processEvents();
        const QRectF plot = chart.plotArea();
        for (TChartAxis* a : {chart.bottomAxis(), chart.leftAxis()}) {
            const bool across = a == chart.bottomAxis();
            const double step = a->qtAxis()->tickInterval();
            const double gap = step / 4000.0 * (across ? plot.width() : plot.height());
            const QFontMetricsF fm(a->qtAxis()->labelsFont());
            const double label = across ? std::max(fm.horizontalAdvance(a->labelText(-2000.0)),
                                                   fm.horizontalAdvance(a->labelText(-1500.0)))
                                        : 1.5 * fm.height();
            QVERIFY2(gap > label, qPrintable(QStringLiteral("%1 px, %2 axis: %3 px between labels of %4 px")
                                                 .arg(px)
                                                 .arg(across ? QStringLiteral("bottom") : QStringLiteral("left"))
                                                 .arg(gap)
                                                 .arg(label)));
        }
    }
}

void TestChart::labelsAreNeverCut_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("increment"); // 0: the axis's own step
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("labelPx");      // 0: the theme's size

    // The vibration page's time chart: -8 .. 8 counts by 1, samples up to
    // 65536 across; the empty chart; long labels; a larger font.
    QTest::newRow("-8 .. 8 by 1") << -8.0 << 8.0 << 1.0 << QStringLiteral("%.0f") << 0;
    QTest::newRow("-8 .. 8 by 2") << -8.0 << 8.0 << 2.0 << QStringLiteral("%.0f") << 0;
    QTest::newRow("0 .. 65536 by 1") << 0.0 << 65536.0 << 1.0 << QStringLiteral("%.0f") << 0;
    QTest::newRow("0 .. 1, empty") << 0.0 << 1.0 << 1.0 << QString() << 0;
    QTest::newRow("micrometres, own step") << -0.001234 << 0.004321 << 0.0 << QStringLiteral("%.6f") << 0;
    QTest::newRow("own decimals") << -1234.5 << 98765.4 << 0.0 << QString() << 0;
    QTest::newRow("large font") << -8.0 << 8.0 << 1.0 << QStringLiteral("%.1f") << 22;
}

// Qt cuts a label larger than its share of the axis to "...": on no chart
// size the program shows, the smallest included, is any label cut.
void TestChart::labelsAreNeverCut()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, increment);
    QFETCH(QString, format);
    QFETCH(int, labelPx);
    TChart chart;
    chart.setTitle(QStringLiteral("Time"));
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    for (TChartAxis* a : {chart.bottomAxis(), chart.leftAxis()}) {
        a->setMinMax(lo, hi);
        a->setLabelFormat(format);
        a->setIncrement(increment);
        a->setLabelFontPixelHeight(labelPx);
    }
    int checked = 0;
    for (const QSize size : {QSize(1240, 560), QSize(900, 300), QSize(600, 200), QSize(420, 150), QSize(360, 140)}) {
        chart.resize(size);
        for (int pass = 0; pass < 2; ++pass) { // the plot follows the labels' width, the step the plot
            chart.refresh();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QStringList cut, shown;
        for (QGraphicsItem* item : chart.chart()->scene()->items()) {
            auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible())
                continue;
            const QString t = text->toPlainText();
            shown << t;
            if (t.contains(QChar(0x2026)) || t.contains(QLatin1String("...")))
                cut << t;
        }
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 x %2: %3 of %4")
                                               .arg(size.width()).arg(size.height())
                                               .arg(cut.join(QStringLiteral(" | ")), shown.join(QStringLiteral(" | ")))));
        // Labels there are: at least the two ends' of each axis on the larger sizes.
        if (size.height() >= 300)
            QVERIFY2(shown.size() >= 5, qPrintable(shown.join(QStringLiteral(" | "))));
        ++checked;
    }
    QCOMPARE(checked, 5);
}

void TestChart::removedAndOwnedSeriesAreFreedWithTheirQtSeries()
{
    QList<QPointer<QObject>> wrappers;
    QList<QPointer<QAbstractSeries>> qtSeries;
    int destroyed = 0;
    auto watch = [&](TChart& chart, TChartSeries* s) {
        wrappers.append(s);
        const QList<QAbstractSeries*> all = chart.chart()->series();
        if (!all.isEmpty() && (qtSeries.isEmpty() || all.last() != qtSeries.last())) {
            qtSeries.append(all.last());
            connect(all.last(), &QObject::destroyed, [&destroyed] { ++destroyed; });
        }
    };
    {
        TChart chart;
        chart.resize(300, 200);
        TLineSeries* line = chart.addLineSeries(QStringLiteral("Line"));
        watch(chart, line);
        watch(chart, chart.addFastLineSeries(QStringLiteral("Fast")));
        TPointSeries* points = chart.addPointSeries(QStringLiteral("Points"));
        watch(chart, points);
        watch(chart, chart.addArrowSeries(QStringLiteral("Arrows")));
        QCOMPARE(qtSeries.size(), 3); // arrows are drawn without a Qt series
        line->add(1, 2);
        points->add(3, 4);

        chart.removeSeries(line);
        chart.removeSeries(points);
        QVERIFY(wrappers[0].isNull());
        QVERIFY(qtSeries[0].isNull());
        QVERIFY(qtSeries[2].isNull());
        QCOMPARE(destroyed, 2);
        QCOMPARE(chart.chart()->series().size(), 1);
        QVERIFY(!qtSeries[1].isNull());
    }
    for (const auto& w : wrappers)
        QVERIFY(w.isNull());
    for (const auto& q : qtSeries)
        QVERIFY(q.isNull());
    QCOMPARE(destroyed, 3);
}

// A chart of micrometres that next shows a pass of hundreds of millimetres:
// every range Qt is given comes with a step that keeps the ticks few (the
// old step on the new range would lay out hundreds of thousands of labels).
void TestChart::rangeJumpNeverMeetsTheOldStep()
{
    TChart chart;
    chart.resize(400, 300);
    QValueAxis* left = chart.leftAxis()->qtAxis();
    double worst = 0;
    connect(left, &QValueAxis::rangeChanged, this, [&](double lo, double hi) {
        worst = std::max(worst, (hi - lo) / left->tickInterval());
    });
    TFastLineSeries* tiny = chart.addFastLineSeries(QStringLiteral("Tiny"));
    tiny->addPoints({{0, 0.0}, {1, 0.002}});
    chart.refresh();
    chart.removeSeries(tiny);
    TFastLineSeries* huge = chart.addFastLineSeries(QStringLiteral("Huge"));
    huge->addPoints({{0, 0.0}, {1, 2e5}});
    chart.refresh();
    QVERIFY(chart.leftAxis()->maximum() >= 2e5);
    QVERIFY2(worst < 1000, qPrintable(QString::number(worst)));
}

// A chart not on screen leaves its drawing to the moment it is shown (the
// hidden pages' charts cost the start-up nothing), reads right meanwhile, and
// once shown follows every change.
void TestChart::hiddenChartCatchesUpWhenShown()
{
    TChart chart;
    chart.resize(400, 300);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
    s->add(0, 0);
    s->add(50, 5);
    QCoreApplication::processEvents();
    auto* qx = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(qx);
    QCOMPARE(chart.bottomAxis()->maximum(), 50.0);
    QVERIFY(qx->max() != 50.0);

    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(qx->max(), 50.0, kTestWaitMs);
    s->add(80, 1);
    QTRY_COMPARE_WITH_TIMEOUT(qx->max(), 80.0, kTestWaitMs);

    // Drawn into a picture while hidden, it shows what it holds.
    chart.hide();
    s->add(120, 2);
    QCoreApplication::processEvents();
    const QPixmap p = chart.grab();
    QVERIFY(!p.isNull());
    QCOMPARE(qx->max(), 120.0);
}

QTEST_MAIN(TestChart)
#include "test_chart.moc"

// How a chart draws what it is handed: the range of flat data and the
// decimals of its labels, the legend's swatches, whole markers at the plot's
// edges; on screen and in a printed picture alike.
#include "platform/chart/chart.h"

#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace zyl;

namespace {

// Decimals of a label ("-0.20" has 2).
int decimalsOf(const QString& label)
{
    const qsizetype dot = label.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(label.size() - dot - 1);
}

// How far a pixel is from white or grey: 0 for the grid, the axes and the
// text, 1 for a fully saturated colour.
double colourOf(QRgb p)
{
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)}), lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    return (hi - lo) / 255.0;
}

// What one legend swatch looks like: the box of its coloured pixels, its
// thickness across the middle column (coloured coverage summed, so a line
// twice as wide counts twice) and how often the middle row breaks (dashes).
struct Swatch {
    QRect box;
    double thickness = 0.0;
    int breaks = 0;
};

Swatch swatchOf(const QImage& img, double saturation)
{
    Swatch s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (colourOf(img.pixel(x, y)) > 0.25 * saturation)
                s.box |= QRect(x, y, 1, 1);
    if (s.box.isEmpty())
        return s;
    const int mx = s.box.center().x(), my = s.box.center().y();
    for (int y = s.box.top(); y <= s.box.bottom(); ++y)
        s.thickness += colourOf(img.pixel(mx, y)) / saturation;
    bool on = true;
    for (int x = s.box.left(); x <= s.box.right(); ++x) {
        double best = 0.0; // the strongest of the rows about the middle
        for (int y = my - 1; y <= my + 1; ++y)
            if (y >= 0 && y < img.height())
                best = std::max(best, colourOf(img.pixel(x, y)));
        const bool now = best > 0.25 * saturation;
        if (now != on)
            ++s.breaks;
        on = now;
    }
    return s;
}

// Coloured pixels of the picture near `c`.
int pixelsOf(const QImage& img, QColor c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor q = img.pixelColor(x, y);
            if (std::abs(q.red() - c.red()) < 90 && std::abs(q.green() - c.green()) < 90
                && std::abs(q.blue() - c.blue()) < 90 && colourOf(q.rgb()) > 0.3)
                ++n;
        }
    return n;
}

} // namespace

class TestChartLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flatDataKeepsTheLeastSpan();
    void legendShowsEachSeriesOwnLineAndMark();
    void markersAtThePlotsEdgesAreWhole();
};

// Values that differ only by rounding noise are drawn in a range of the
// axis's least span about them (a millionth without one of its own), under
// labels with the decimals of that range's step (those of ordinary data of
// that span), never the noise's 14 decimals; data wider than the least span,
// and a single value on an axis without a least span, keep their ranges.
void TestChartLooks::flatDataKeepsTheLeastSpan()
{
    struct Case {
        const char* name;
        std::vector<double> ys;
        double least; // 0: the default
        bool autoMin;
        double lo, hi; // the range expected; NaN: about the data, least wide
    };
    const double free = std::nan("");
    const Case cases[] = {
        {"noise about zero, default least span", {3.4e-12, -2.1e-12, 0.0, 1.7e-12}, 0.0, true, free, free},
        {"noise about zero, one micrometre", {3.4e-12, -2.1e-12, 0.0, 1.7e-12}, 1.0, true, -0.5, 0.5},
        {"noise about a value", {5.0 + 1e-13, 5.0 - 2e-13, 5.0}, 1.0, true, 4.5, 5.5},
        {"noise over a fixed minimum", {1e-12, 3e-12}, 0.001, false, 0.0, 0.001},
        {"a flat line", {0.0, 0.0, 0.0}, 1.0, true, -0.5, 0.5},
        {"a single value, no least span of its own", {3.0}, 0.0, true, 3.0, 4.0},
        {"ordinary data", {0.0, 0.37, -0.21}, 1e-3, true, -0.21, 0.37},
    };
    for (const Case& c : cases) {
        TChart chart;
        chart.resize(500, 400);
        if (c.least > 0)
            chart.leftAxis()->setLeastSpan(c.least);
        if (!c.autoMin) {
            chart.leftAxis()->setAutomaticMinimum(false);
            chart.leftAxis()->setMinimum(0.0);
        }
        TLineSeries* s = chart.addLineSeries(QStringLiteral("S"));
        for (size_t i = 0; i < c.ys.size(); ++i)
            s->add(double(i), c.ys[i]);
        chart.refresh();
        const TChartAxis* a = chart.leftAxis();
        const double least = a->leastSpan() > 0 ? a->leastSpan() : 1e-6;
        QCOMPARE(a->leastSpan(), c.least);
        const QString tag = QStringLiteral("%1: %2 .. %3").arg(QLatin1String(c.name)).arg(a->minimum()).arg(a->maximum());
        if (std::isnan(c.lo)) {
            QVERIFY2(a->maximum() - a->minimum() >= least * (1 - 1e-9), qPrintable(tag));
            QVERIFY2(a->maximum() - a->minimum() < 2 * least, qPrintable(tag));
        } else {
            QVERIFY2(std::fabs(a->minimum() - c.lo) < 1e-9 * least, qPrintable(tag));
            QVERIFY2(std::fabs(a->maximum() - c.hi) < 1e-9 * least, qPrintable(tag));
        }
        for (double y : c.ys)
            QVERIFY2(a->minimum() <= y && y <= a->maximum(), qPrintable(tag));

        // Labelled as ordinary data spanning the same range is labelled.
        TChart same;
        same.resize(500, 400);
        same.leftAxis()->setLeastSpan(least);
        TLineSeries* o = same.addLineSeries(QStringLiteral("O"));
        o->add(0.0, a->minimum());
        o->add(1.0, a->maximum());
        same.refresh();
        QCOMPARE(a->qtAxis()->labelFormat(), same.leftAxis()->qtAxis()->labelFormat());
        const double step = a->qtAxis()->tickInterval();
        QVERIFY2(step >= least / 20, qPrintable(tag + QStringLiteral(" step %1").arg(step)));
        // Never more decimals than the step's own and one more.
        const int stepDecimals = std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
        for (double t = std::ceil(a->minimum() / step) * step; t <= a->maximum(); t += step) {
            const QString label = a->labelText(t);
            QVERIFY2(decimalsOf(label) <= stepDecimals + 1, qPrintable(tag + QStringLiteral(": ") + label));
            QVERIFY2(std::fabs(label.toDouble() - t) <= step / 2, qPrintable(tag + QStringLiteral(": ") + label));
        }
    }
}

// Each legend entry shows its own series: its colour, its line's width and
// dashes, a dot for a series drawn as dots; the runs' thin light line, the
// means' thick dark one. On screen (Qt's legend above the plot) and in the
// printed picture (the legend below it) alike.
void TestChartLooks::legendShowsEachSeriesOwnLineAndMark()
{
    enum Kind { Run, Mean, Dots, Dashes };
    struct Entry {
        Kind kind;
        QColor colour;
    };
    const Entry entries[] = {
        {Run, QColor(130, 130, 255)}, {Mean, QColor(0, 0, 255)}, {Dots, QColor(255, 130, 130)}, {Dashes, QColor(0, 150, 0)}};
    // One chart a series, whose points lie beyond the plot: the coloured
    // pixels of a picture are its legend swatch alone.
    auto picture = [](const Entry& e, bool printed) {
        TChart chart;
        chart.resize(500, 400);
        chart.bottomAxis()->setMinMax(0, 10);
        chart.leftAxis()->setMinMax(0, 10);
        TXYSeries* s = nullptr;
        switch (e.kind) {
        case Run:
        case Mean: {
            TFastLineSeries* l = chart.addFastLineSeries(QStringLiteral("Line"));
            l->setPen(QPen(e.colour, e.kind == Mean ? 2 : 1));
            s = l;
            break;
        }
        case Dots: {
            TPointSeries* p = chart.addPointSeries(QStringLiteral("Dots"));
            p->setPointerSize(8);
            s = p;
            break;
        }
        case Dashes: {
            TLineSeries* l = chart.addLineSeries(QStringLiteral("Dashes"));
            l->setPen(QPen(e.colour, 1, Qt::DashLine));
            s = l;
            break;
        }
        }
        s->setColor(e.colour);
        s->setTitle(QStringLiteral("Entry"));
        s->add(1, 100);
        s->add(9, 101);
        chart.setLegendVisible(true);
        chart.refresh();
        return printed ? chart.renderToImage(QSize(500, 400)) : chart.grab().toImage();
    };
    for (bool printed : {false, true}) {
        const QString where = printed ? QStringLiteral("printed") : QStringLiteral("on screen");
        Swatch swatch[4];
        for (const Entry& e : entries) {
            const double saturation = colourOf(e.colour.rgb());
            const QImage img = picture(e, printed);
            Swatch& s = swatch[e.kind];
            s = swatchOf(img, saturation);
            const QString tag = QStringLiteral("%1, entry %2: %3x%4 thick %5 breaks %6")
                                    .arg(where)
                                    .arg(int(e.kind))
                                    .arg(s.box.width())
                                    .arg(s.box.height())
                                    .arg(s.thickness)
                                    .arg(s.breaks);
            QVERIFY2(!s.box.isEmpty(), qPrintable(tag));
            // In the series' own colour: its strongest pixel.
            QColor strongest = Qt::white;
            for (int y = s.box.top(); y <= s.box.bottom(); ++y)
                for (int x = s.box.left(); x <= s.box.right(); ++x)
                    if (colourOf(img.pixel(x, y)) > colourOf(strongest.rgb()))
                        strongest = img.pixelColor(x, y);
            QVERIFY2(std::abs(strongest.red() - e.colour.red()) < 70 && std::abs(strongest.green() - e.colour.green()) < 70
                         && std::abs(strongest.blue() - e.colour.blue()) < 70,
                     qPrintable(tag + QStringLiteral(" colour ") + strongest.name()));
            if (e.kind == Dots) {
                QVERIFY2(std::abs(s.box.width() - s.box.height()) <= 2, qPrintable(tag));
                QVERIFY2(s.box.width() >= 6 && s.box.width() <= 12, qPrintable(tag));
            } else {
                QVERIFY2(s.box.width() >= 3 * s.box.height(), qPrintable(tag));
            }
            if (e.kind == Dashes)
                QVERIFY2(s.breaks >= 2, qPrintable(tag));
            if (e.kind == Run || e.kind == Mean)
                QVERIFY2(s.breaks == 0, qPrintable(tag));
        }
        // The mean's line is as much wider than the runs' as its pen.
        QVERIFY2(swatch[Mean].thickness > 1.5 * swatch[Run].thickness,
                 qPrintable(where + QStringLiteral(": run %1, mean %2").arg(swatch[Run].thickness).arg(swatch[Mean].thickness)));
        QVERIFY2(swatch[Run].thickness < 1.6, qPrintable(where + QString::number(swatch[Run].thickness)));
    }
}

// The markers of the first and the last point, and of the highest and the
// lowest, stand whole inside the plot: on screen, in a picture of another
// size, with the axes following the data or set by hand. The ranges in
// effect stay the data's own; only the drawing leaves room.
void TestChartLooks::markersAtThePlotsEdgesAreWhole()
{
    const QColor red(255, 0, 0), blue(0, 0, 255);
    auto make = [&](TChart& chart, bool manual, bool lonely) {
        chart.resize(400, 300);
        TPointSeries* p = chart.addPointSeries(QStringLiteral("Points"));
        p->setColor(red);
        p->setPointerSize(10);
        TLineSeries* l = chart.addLineSeries(QStringLiteral("Line"));
        l->setColor(blue);
        l->setPen(QPen(blue, 2));
        l->setPointerVisible(true);
        if (lonely) {
            // One marker of each in the middle of a wide plot: a whole one.
            chart.bottomAxis()->setMinMax(-10, 20);
            chart.leftAxis()->setMinMax(-10, 20);
            p->add(5, 5);
            l->add(5, 8);
            l->add(5.0001, 8);
            return;
        }
        p->add(0, 0);
        p->add(10, 5);
        p->add(5, 10);
        l->add(0, 3);
        l->add(10, 7);
        if (manual) {
            chart.bottomAxis()->setMinMax(0, 10);
            chart.leftAxis()->setMinMax(0, 10);
        }
    };
    auto pictures = [](TChart& chart) {
        chart.refresh();
        return std::pair<QImage, QImage>{chart.grab().toImage(), chart.renderToImage(QSize(600, 450))};
    };
    TChart whole;
    make(whole, false, true);
    const auto [oneOnScreen, onePrinted] = pictures(whole);
    const int disc[2] = {pixelsOf(oneOnScreen, red), pixelsOf(onePrinted, red)};
    QVERIFY(disc[0] > 50 && disc[1] > 50);

    for (bool manual : {false, true}) {
        TChart chart;
        make(chart, manual, false);
        const auto [onScreen, printed] = pictures(chart);
        const QString tag = manual ? QStringLiteral("set by hand") : QStringLiteral("following the data");
        int i = 0;
        for (const QImage& img : {onScreen, printed}) {
            const int n = pixelsOf(img, red);
            QVERIFY2(n >= 3 * disc[i] * 0.9, qPrintable(tag + QStringLiteral(": %1 of 3 x %2").arg(n).arg(disc[i])));
            ++i;
        }
        // The ranges in effect are the data's (or the hand's); the plot's
        // edges lie half a marker and more beyond them.
        QCOMPARE(chart.bottomAxis()->minimum(), 0.0);
        QCOMPARE(chart.bottomAxis()->maximum(), 10.0);
        QCOMPARE(chart.leftAxis()->minimum(), 0.0);
        QCOMPARE(chart.leftAxis()->maximum(), 10.0);
        const QRectF pa = chart.plotArea();
        const QPointF first = chart.pixelOf(QPointF(0, 0)), last = chart.pixelOf(QPointF(10, 5));
        QVERIFY2(first.x() - 5 >= pa.left() && first.y() + 5 <= pa.bottom(), qPrintable(tag));
        QVERIFY2(last.x() + 5 <= pa.right(), qPrintable(tag));
        QVERIFY2(chart.pixelOf(QPointF(5, 10)).y() - 5 >= pa.top(), qPrintable(tag));
    }
}

QTEST_MAIN(TestChartLooks)
#include "test_chartlooks.moc"

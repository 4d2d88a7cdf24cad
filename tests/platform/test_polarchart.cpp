#include "platform/chart/polarchart.h"

#include "tests/support/paintrecorder.h"
#include "tests/support/pdftext.h"
#include "tests/support/pixels.h"
#include "tests/support/waits.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QtTest>

#include <cmath>
#include <limits>
#include <tuple>

using namespace zyl;

using testsupport::colourNear;

namespace {

const QColor kRed(230, 0, 0);
const QColor kGreen(0, 170, 0);

} // namespace

class TestPolarChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ringsCloserThanTheFormatAreNotLabelledAlike();
    void automaticAndManualRadialRange();
    void anglesRunCounterClockwiseFromTheRight();
    void negativeMinimumPutsZeroOnARing();
    void ringsStandAtRoundValues_data();
    void ringsStandAtRoundValues();
    void ringLabelsThatPrintAsZeroHaveNoSign();
    void closedAndOpenSeriesAndBrokenLines();
    void hiddenSeriesIsNeitherDrawnNorScaled();
    void afterDrawHookGetsTheTarget();
    void largeImageKeepsTheProportions();
    void ringLabelsNameTheirUnit();
    void ringLabelsStandClearOfTheLines_data();
    void ringLabelsStandClearOfTheLines();
    void ringValuesStandClearOfTheAnglesEachOtherAndTheData_data();
    void ringValuesStandClearOfTheAnglesEachOtherAndTheData();
};

void TestPolarChart::ringLabelsStandClearOfTheLines_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("side");
    // The circular test's chart: the reference circle at 0 on a ring half
    // way out or nearer the centre, on screen and on paper.
    QTest::addRow("zero half way, screen") << -0.05 << 0.05 << 500;
    QTest::addRow("zero half way, paper") << -0.05 << 0.05 << 2400;
    QTest::addRow("zero near the centre") << -0.5 << 2.0 << 600;
    QTest::addRow("wide range") << -1.0 << 9.0 << 800;
}

// A ring's value stands clear of its ring and of the reference circle: a
// ring curving down across the words (the reference circle over "0.00 µm")
// is kept clear of them. A spoke or another ring passing over a value goes
// behind its white ground, never through its words; a series never passes
// under one.
void TestPolarChart::ringLabelsStandClearOfTheLines()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, side);
    TPolarChart chart;
    chart.setLegendVisible(false);
    chart.setLabelFormat(QStringLiteral("%.2f"));
    chart.setRadialUnit(QString::fromUtf8("\u00B5m"));
    chart.setRadialLimits(minimum, maximum);
    TPolarSeries* zero = chart.addSeries(QStringLiteral("reference"), kGreen);
    zero->setClosed(true);
    TPolarSeries* data = chart.addSeries(QStringLiteral("run"), kRed);
    for (int i = 0; i <= 3600; ++i) {
        zero->add(i / 10.0, 0.0);
        // A wavy run about zero, across every ring's value near 90 degrees.
        data->add(i / 10.0, maximum * 0.9 * std::sin(i / 10.0 * M_PI / 30.0));
    }
    const QSize size(side, side);
    testsupport::TPaintRecorder rec(size);
    {
        QPainter p(&rec);
        chart.paintChart(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QList<testsupport::TPaintedItem>& items = rec.items();
    const QRectF target(QPointF(0, 0), QSizeF(size));
    const QPointF c = chart.centreIn(target);
    int values = 0;
    for (const testsupport::TPaintedItem& i : items) {
        const auto* t = std::get_if<testsupport::TPaintedText>(&i);
        if (!t || !t->text.endsWith(QString::fromUtf8("\u00B5m")))
            continue;
        ++values;
        // The value's own ring: a line piece whose ends both lie on it.
        const double r = QLineF(c, chart.pointIn(target, 90.0, t->text.section(QLatin1Char(' '), 0, 0).toDouble()))
                             .length();
        const auto onRing = [&](const QLineF& l) {
            return std::abs(QLineF(c, l.p1()).length() - r) < 1.0 && std::abs(QLineF(c, l.p2()).length() - r) < 1.0;
        };
        const QRectF box = t->box.adjusted(0.5, 0.5, -0.5, -0.5);
        for (const testsupport::TPaintedItem& j : items)
            if (const auto* l = std::get_if<testsupport::TPaintedLine>(&j);
                l && l->colour != kRed && onRing(l->line))
                QVERIFY2(!testsupport::lineCrosses(l->line, box),
                         qPrintable(QStringLiteral("%1 crossed by a line of %2 from %3,%4 to %5,%6")
                                        .arg(t->text, l->colour.name())
                                        .arg(l->line.x1()).arg(l->line.y1()).arg(l->line.x2()).arg(l->line.y2())));
    }
    // The run comes near the centre from six sides: a value it leaves no
    // room for stays out (no value is printed over the run), the others print.
    QVERIFY2(values >= int(chart.ringValues().size()) - 1,
             qPrintable(QStringLiteral("%1 of %2").arg(values).arg(chart.ringValues().size())));
    QVERIFY(values >= 3);
    // Nothing runs through the values' words.
    const QStringList crossed = testsupport::textsCrossed(items);
    QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(QStringLiteral("; "))));
}

void TestPolarChart::ringValuesStandClearOfTheAnglesEachOtherAndTheData_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("side");
    // The top ring just inside the outer circle, on it, and half a step in;
    // ranges about zero, as the circular test has them.
    for (int side : {500, 2400}) {
        for (double top : {5.02, 5.1, 5.2, 5.3, 5.5, 6.0})
            QTest::addRow("0 to %.2f, %d px", top, side) << 0.0 << top << side;
        QTest::addRow("-2 to 5.1, %d px", side) << -2.0 << 5.1 << side;
        QTest::addRow("-0.05 to 0.052, %d px", side) << -0.05 << 0.052 << side;
        QTest::addRow("-1 to 9.3, %d px", side) << -1.0 << 9.3 << side;
    }
}

// No text over another: a ring value just inside the outer circle stays
// clear of the angle at 90 degrees. The values stand clear of the data: no
// series passes under one, so their white ground hides none of it.
void TestPolarChart::ringValuesStandClearOfTheAnglesEachOtherAndTheData()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, side);
    TPolarChart chart;
    chart.setLegendVisible(false);
    chart.setLabelFormat(QStringLiteral("%.2f"));
    chart.setRadialUnit(QString::fromUtf8("\u00B5m"));
    chart.setRadialLimits(minimum, maximum);
    TPolarSeries* data = chart.addSeries(QStringLiteral("run"), kRed);
    const double middle = (minimum + maximum) / 2.0, swing = (maximum - minimum) * 0.45;
    for (int i = 0; i <= 3600; ++i)
        // Out and in across the rings, twice round the circle.
        data->add(i / 10.0, middle + swing * std::sin(i / 10.0 * M_PI / 90.0));
    if (minimum < 0.0) {
        TPolarSeries* zero = chart.addSeries(QStringLiteral("reference"), kGreen);
        zero->setClosed(true);
        for (int i = 0; i < 360; ++i)
            zero->add(i, 0.0);
    }
    const QSize size(side, side);
    testsupport::TPaintRecorder rec(size);
    {
        QPainter p(&rec);
        chart.paintChart(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QList<testsupport::TPaintedText> texts;
    QList<QLineF> series;
    for (const testsupport::TPaintedItem& i : rec.items()) {
        if (const auto* t = std::get_if<testsupport::TPaintedText>(&i); t && !t->text.trimmed().isEmpty())
            texts << *t;
        if (const auto* l = std::get_if<testsupport::TPaintedLine>(&i); l && (l->colour == kRed || l->colour == kGreen))
            series << l->line;
    }
    int values = 0;
    for (qsizetype a = 0; a < texts.size(); ++a) {
        for (qsizetype b = a + 1; b < texts.size(); ++b)
            QVERIFY2(!texts[a].box.intersects(texts[b].box),
                     qPrintable(QStringLiteral("\"%1\" over \"%2\"").arg(texts[a].text, texts[b].text)));
        if (!texts[a].text.endsWith(QString::fromUtf8("\u00B5m")))
            continue;
        ++values;
        for (const QLineF& l : series)
            QVERIFY2(!testsupport::lineCrosses(l, texts[a].box),
                     qPrintable(QStringLiteral("\"%1\" over the data at %2,%3").arg(texts[a].text).arg(l.x1()).arg(l.y1())));
    }
    // The angles all print, and most rings have their value.
    int angles = 0;
    for (const testsupport::TPaintedText& t : texts)
        angles += t.text.endsWith(QChar(0x00B0)) ? 1 : 0;
    QCOMPARE(angles, 12);
    QVERIFY2(values * 2 >= int(chart.ringValues().size()),
             qPrintable(QStringLiteral("%1 of %2").arg(values).arg(chart.ringValues().size())));
}

// The ring values print with the unit they are in, as text on paper; with
// no unit set they stay bare numbers.
void TestPolarChart::ringLabelsNameTheirUnit()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString unit;
        bool shown;
    };
    const Case cases[] = {{"micrometres", QString::fromUtf8("\u00B5m"), true}, {"none", QString(), false}};
    for (const Case& c : cases) {
        TPolarChart chart;
        chart.setLabelFormat(QStringLiteral("%.2f"));
        chart.setRadialUnit(c.unit);
        chart.setRadialLimits(-0.5, 1.5);
        chart.addSeries(QStringLiteral("one"), kRed)->add(45, 1.2);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(pdf);
            QPainter p(&writer);
            chart.paintChart(p, QRectF(0, 0, writer.width(), writer.width()));
        }
        const QString text = testsupport::pdfText(pdf);
        const QString ring = chart.labelText(chart.ringValues().back());
        QVERIFY2(text.contains(ring), qPrintable(text));
        QVERIFY2(text.contains(ring + QStringLiteral(" ") + QString::fromUtf8("\u00B5m")) == c.shown,
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), text)));
    }
}

void TestPolarChart::automaticAndManualRadialRange()
{
    TPolarChart chart;
    QCOMPARE(chart.radialMinimum(), 0.0); // nothing to scale to
    QVERIFY(chart.radialMaximum() > chart.radialMinimum());

    TPolarSeries* s = chart.addSeries("a", kRed);
    s->add(0, -2.0);
    s->add(90, 3.0);
    s->add(180, std::numeric_limits<double>::quiet_NaN()); // ignored by the scaling
    QCOMPARE(chart.radialMinimum(), -2.0);
    QCOMPARE(chart.radialMaximum(), 3.0);

    chart.setRadialMinimum(-5.0);
    QVERIFY(!chart.automaticMinimum());
    QVERIFY(chart.automaticMaximum());
    QCOMPARE(chart.radialMinimum(), -5.0);
    QCOMPARE(chart.radialMaximum(), 3.0);

    // A manual minimum above all data never gives an empty or inverted range.
    chart.setRadialMinimum(10.0);
    QCOMPARE(chart.radialMinimum(), 10.0);
    QVERIFY(chart.radialMaximum() > 10.0);

    chart.setRadialLimits(1.0, 1.0);
    QVERIFY(chart.radialMaximum() > chart.radialMinimum());

    chart.setAutomaticMinimum(true);
    chart.setAutomaticMaximum(true);
    QCOMPARE(chart.radialMinimum(), -2.0);
    QCOMPARE(chart.radialMaximum(), 3.0);

    // One value only: still a usable range.
    TPolarChart one;
    one.addSeries("b", kRed)->add(0, 4.0);
    QVERIFY(one.radialMaximum() > one.radialMinimum());
}

void TestPolarChart::anglesRunCounterClockwiseFromTheRight()
{
    TPolarChart chart;
    chart.resize(400, 400);
    chart.setRadialLimits(0.0, 10.0);
    const QPointF c = chart.centre();
    const double R = chart.plotRadius();
    QVERIFY(R > 100.0);

    const struct {
        double angle, value, dx, dy;
    } cases[] = {
        {0, 10, 1, 0}, {90, 10, 0, -1}, {180, 10, -1, 0}, {270, 10, 0, 1}, {45, 5, 0.5 * M_SQRT1_2, -0.5 * M_SQRT1_2},
        {-90, 10, 0, 1}, {450, 10, 0, -1}, {123, 0, 0, 0}, {10, -3, 0, 0}, // below the minimum: the centre
    };
    for (const auto& k : cases) {
        const QPointF p = chart.pixelOf(k.angle, k.value);
        QVERIFY2(std::abs(p.x() - (c.x() + k.dx * R)) < 1e-9 && std::abs(p.y() - (c.y() + k.dy * R)) < 1e-9,
                 qPrintable(QString("angle %1 value %2").arg(k.angle).arg(k.value)));
    }
}

void TestPolarChart::negativeMinimumPutsZeroOnARing()
{
    TPolarChart chart;
    chart.setLegendVisible(false);
    TPolarSeries* zero = chart.addSeries("zero", kGreen);
    zero->setClosed(true);
    for (int i = 0; i <= 360; ++i)
        zero->add(i, 0.0);
    TPolarSeries* data = chart.addSeries("data", kRed);
    data->setLineWidth(3);
    data->add(0, 1.0);
    data->add(180, 1.0);
    chart.setRadialMinimum(-1.0); // maximum follows the data: 1

    const QSize size(500, 500);
    const QRectF target(QPointF(0, 0), QSizeF(size));
    const QImage img = chart.renderImage(size);
    const QPointF c = chart.centreIn(target);
    const double R = chart.plotRadiusIn(target);
    // Zero lies half way out; the ring is drawn there at every angle.
    for (double a : {30.0, 135.0, 250.0, 300.0}) {
        const QPointF at(c.x() + R / 2 * std::cos(a * M_PI / 180), c.y() - R / 2 * std::sin(a * M_PI / 180));
        QVERIFY2(colourNear(img, at, kGreen), qPrintable(QString::number(a)));
        QVERIFY(at == chart.pointIn(target, a, 0.0) || QLineF(at, chart.pointIn(target, a, 0.0)).length() < 1e-9);
    }
    QVERIFY(!colourNear(img, c, kGreen));
    // The data line runs from 0 deg to 180 deg on the outer ring: a diameter.
    QVERIFY(colourNear(img, c, kRed));
}

// A ring label that prints as zero at its format's decimals has no minus,
// as every printed number; a label with a value keeps its sign.
void TestPolarChart::ringLabelsThatPrintAsZeroHaveNoSign()
{
    TPolarChart chart;
    chart.setLabelFormat(QStringLiteral("%.2f"));
    QCOMPARE(chart.labelText(-0.002), QStringLiteral("0.00"));
    QCOMPARE(chart.labelText(-0.0), QStringLiteral("0.00"));
    QCOMPARE(chart.labelText(-0.006), QStringLiteral("-0.01"));
    chart.setLabelFormat(QString());
    QCOMPARE(chart.labelText(-0.0), QStringLiteral("0"));
    QCOMPARE(chart.labelText(-1e-13), QStringLiteral("-1e-13"));
    // Rings 0.005 apart under one decimal: those below zero read 0.0 too.
    chart.setLabelFormat(QStringLiteral("%.1f"));
    chart.setRingCount(4);
    chart.setRadialLimits(-0.012, 0.004);
    QStringList shown;
    for (double v : chart.ringValues())
        shown << chart.labelText(v);
    QCOMPARE(shown, (QStringList{QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.0")}));
}

void TestPolarChart::ringsStandAtRoundValues_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("circular test, no deviation above zero")
        << -0.05 << 0.0 << "%.2f" << QStringList{"-0.05", "-0.04", "-0.03", "-0.02", "-0.01", "0.00"};
    QTest::newRow("circular test, deviations above zero")
        << -0.05 << 0.0123 << "%.2f" << QStringList{"-0.04", "-0.02", "0.00"};
    QTest::newRow("vibration circularity") << 0.0 << 0.25 << "%.3f"
                                           << QStringList{"0.000", "0.050", "0.100", "0.150", "0.200", "0.250"};
    QTest::newRow("large scale") << -3.2 << 1.3 << "" << QStringList{"-3", "-2", "-1", "0", "1"};
    QTest::newRow("from zero") << 0.0 << 10.0 << "" << QStringList{"0", "2", "4", "6", "8", "10"};
}

// Every ring label reads its ring's value: no label is skipped or repeated
// by rounding an uneven step.
void TestPolarChart::ringsStandAtRoundValues()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QString, format);
    QFETCH(QStringList, labels);
    TPolarChart chart;
    chart.setRingCount(4);
    chart.setRadialLimits(lo, hi);
    chart.setLabelFormat(format);
    const std::vector<double> values = chart.ringValues();
    QStringList shown;
    for (double v : values) {
        QVERIFY(v >= lo - 1e-12 && v <= hi + 1e-12);
        shown << chart.labelText(v);
        QVERIFY2(std::abs(shown.back().toDouble() - v) < 1e-12, qPrintable(shown.back()));
    }
    QCOMPARE(shown, labels);
    // The rings and their labels are drawn where the values lie.
    const QSize size(400, 400);
    const QRectF target(QPointF(0, 0), QSizeF(size));
    const QImage img = chart.renderImage(size);
    const QPointF c = chart.centreIn(target);
    const double R = chart.plotRadiusIn(target);
    for (double v : values) {
        const double r = (v - lo) / (hi - lo) * R;
        if (r < 5.0)
            continue;
        const QPointF at(c.x() - r * M_SQRT1_2, c.y() + r * M_SQRT1_2);  // 225 deg: no spoke, no label
        QVERIFY2(colourNear(img, at, QColor(190, 190, 190), 2, 50), qPrintable(QString::number(v)));
    }
}

void TestPolarChart::closedAndOpenSeriesAndBrokenLines()
{
    const QSize size(400, 400);
    const QRectF target(QPointF(0, 0), QSizeF(size));
    const auto draw = [&](bool closed, bool nanInside) {
        TPolarChart chart;
        chart.setLegendVisible(false);
        chart.setRadialLimits(0.0, 1.0);
        TPolarSeries* s = chart.addSeries("s", kRed);
        s->setLineWidth(3);
        s->setClosed(closed);
        s->add(0, 1.0);
        s->add(90, 1.0);
        if (nanInside)
            s->add(135, std::numeric_limits<double>::quiet_NaN());
        s->add(180, 1.0);
        const QImage img = chart.renderImage(size);
        const QPointF c = chart.centreIn(target);
        const double R = chart.plotRadiusIn(target);
        struct {
            bool firstChord, secondChord, closingChord;
        } seen{colourNear(img, QPointF(c.x() + R / 2, c.y() - R / 2), kRed),
               colourNear(img, QPointF(c.x() - R / 2, c.y() - R / 2), kRed), colourNear(img, c, kRed)};
        return seen;
    };
    const auto open = draw(false, false);
    QVERIFY(open.firstChord && open.secondChord && !open.closingChord);
    const auto closed = draw(true, false);
    QVERIFY(closed.firstChord && closed.secondChord && closed.closingChord);
    // A non-finite point breaks the line: 90 -> 180 is not joined, nor closed.
    const auto broken = draw(true, true);
    QVERIFY(broken.firstChord && !broken.secondChord && !broken.closingChord);
}

void TestPolarChart::hiddenSeriesIsNeitherDrawnNorScaled()
{
    TPolarChart chart;
    chart.setLegendVisible(false);
    TPolarSeries* shown = chart.addSeries("shown", kGreen);
    shown->setLineWidth(3);
    shown->add(0, 0.0);
    shown->add(180, 2.0);
    TPolarSeries* hidden = chart.addSeries("hidden", kRed);
    hidden->setLineWidth(3);
    hidden->add(90, 100.0);
    hidden->add(270, 100.0);
    QCOMPARE(chart.radialMaximum(), 100.0);
    hidden->setActive(false);
    QCOMPARE(chart.radialMaximum(), 2.0);
    const QImage img = chart.renderImage(QSize(300, 300));
    const QRectF target(0, 0, 300, 300);
    const QPointF c = chart.centreIn(target);
    QVERIFY(!colourNear(img, QPointF(c.x(), c.y() - chart.plotRadiusIn(target) / 2), kRed));
    QVERIFY(colourNear(img, chart.pointIn(target, 180, 1.0), kGreen));
}

void TestPolarChart::afterDrawHookGetsTheTarget()
{
    TPolarChart chart;
    chart.setRadialLimits(0, 1);
    QRectF seen;
    int calls = 0;
    chart.setAfterDraw([&](QPainter& p, const QRectF& target) {
        ++calls;
        seen = target;
        const QPointF c = chart.centreIn(target);
        p.fillRect(QRectF(c.x() - 5, c.y() - 5, 10, 10), kRed);
    });
    const QImage img = chart.renderImage(QSize(320, 240));
    QCOMPARE(calls, 1);
    QCOMPARE(seen, QRectF(0, 0, 320, 240));
    QVERIFY(colourNear(img, chart.centreIn(seen), kRed, 0, 10));

    // Also on screen.
    chart.resize(200, 200);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
    const QImage grabbed = chart.grab().toImage();
    QVERIFY(calls >= 2);
    QVERIFY(colourNear(grabbed, chart.centre() * grabbed.devicePixelRatio(), kRed, 1, 10));
}

void TestPolarChart::largeImageKeepsTheProportions()
{
    TPolarChart chart;
    chart.setTitle("Title");
    chart.addSeries("one", kRed)->add(0, 1);
    const QRectF small(0, 0, 400, 400), large(0, 0, 2000, 2000);
    QVERIFY(std::abs(chart.plotRadiusIn(large) / chart.plotRadiusIn(small) - 5.0) < 0.05);
    const QPointF cs = chart.centreIn(small), cl = chart.centreIn(large);
    QVERIFY(std::abs(cl.x() / cs.x() - 5.0) < 0.05);
    QVERIFY(std::abs(cl.y() / cs.y() - 5.0) < 0.05);
    // An offset target is drawn inside itself.
    const QRectF shifted(100, 50, 400, 400);
    QCOMPARE(chart.centreIn(shifted), chart.centreIn(small) + QPointF(100, 50));
}

QTEST_MAIN(TestPolarChart)
// A run narrower than the format's last decimal keeps its rings, but each
// value is written once, not "0.00" beside every ring near zero.
void TestPolarChart::ringsCloserThanTheFormatAreNotLabelledAlike()
{
    for (const auto& [lo, hi, format] : {std::tuple{0.0, 0.004, "%.2f"}, std::tuple{10.0, 10.6, "%.0f"},
                                         std::tuple{0.0, 1.0, "%.0f"}, std::tuple{-0.02, 0.02, "%.2f"}}) {
        TPolarChart chart;
        chart.setLegendVisible(false);
        chart.setLabelFormat(QString::fromLatin1(format));
        chart.setRadialUnit(QStringLiteral("mm"));
        chart.setRingCount(5);
        chart.setRadialLimits(lo, hi);
        QVERIFY(chart.ringValues().size() >= 3); // the circles stay
        const QSize size(600, 600);
        testsupport::TPaintRecorder rec(size);
        {
            QPainter p(&rec);
            chart.paintChart(p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        QStringList labels;
        for (const testsupport::TPaintedItem& i : rec.items())
            if (const auto* t = std::get_if<testsupport::TPaintedText>(&i); t && t->text.endsWith(QLatin1String(" mm")))
                labels << t->text;
        QVERIFY2(!labels.isEmpty(), format);
        QStringList once = labels;
        once.removeDuplicates();
        QVERIFY2(once.size() == labels.size(), qPrintable(QString::fromLatin1(format) + QStringLiteral(": ")
                                                          + labels.join(QStringLiteral(" | "))));
    }
}

#include "test_polarchart.moc"

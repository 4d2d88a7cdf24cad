// Charts write their numbers with the program's decimal separator: the tick
// labels Qt draws on linear and logarithmic axes (on screen and in a
// printed picture), the axes' read-out texts and the polar chart's rings and
// spokes. A chart follows a change of the separator at its next drawing.

#include "core/numberformat.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "platform/chart/polarchart.h"
#include "tests/support/globalstate.h"
#include "tests/support/paintrecorder.h"

#include <QtTest/QtTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsTextItem>

#include <algorithm>

using namespace zyl;

namespace {

constexpr QSize kSize(600, 400);

QStringList inPlaceOrder(QList<std::pair<QPointF, QString>> placed)
{
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList out;
    for (const auto& p : placed)
        out << p.second;
    return out;
}

// The words a chart's picture prints, as a document draws its charts.
QStringList printedTexts(TChart& chart)
{
    testsupport::TPaintRecorder rec(kSize);
    {
        QPainter p(&rec);
        chart.renderInto(p, QRectF(QPointF(0, 0), QSizeF(kSize)));
    }
    QList<std::pair<QPointF, QString>> placed;
    for (const testsupport::TPaintedText& t : rec.texts())
        if (!t.text.trimmed().isEmpty())
            placed.append({t.box.topLeft(), t.text});
    return inPlaceOrder(placed);
}

// The texts the chart shows on screen once it has painted itself.
QStringList shownTexts(TChart& chart)
{
    chart.grab(); // paints: the chart catches up with what changed
    QList<std::pair<QPointF, QString>> placed;
    for (QGraphicsItem* it : chart.scene()->items()) {
        auto* t = dynamic_cast<QGraphicsTextItem*>(it);
        if (t && t->isVisible() && !t->toPlainText().trimmed().isEmpty())
            placed.append({t->scenePos(), t->toPlainText()});
    }
    return inPlaceOrder(placed);
}

QStringList withComma(QStringList texts)
{
    for (QString& t : texts)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    return texts;
}

bool anyHas(const QStringList& texts, QChar c)
{
    return std::any_of(texts.cbegin(), texts.cend(), [c](const QString& t) { return t.contains(c); });
}

} // namespace

class TestChartSeparator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { globals_.keepThrough(decimalSeparator, setDecimalSeparator); }
    void cleanup() { globals_.restore(); }
    void tickLabelsFollowTheSeparator_data();
    void tickLabelsFollowTheSeparator();
    void readOutsTakeTheSeparator();
    void polarRingsAndSpokesTakeTheSeparator();

private:
    testsupport::TGlobalState globals_;
};

void TestChartSeparator::tickLabelsFollowTheSeparator_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("top"); // the highest value on the left axis

    QTest::newRow("the axis's own step") << QString() << false << 2.5;
    QTest::newRow("two decimals") << QStringLiteral("%.2f") << false << 2.5;
    QTest::newRow("one decimal, up to thousands") << QStringLiteral("%.1f") << false << 25000.0;
    QTest::newRow("shortest form") << QStringLiteral("%g") << false << 2.5;
    QTest::newRow("text around the number") << QStringLiteral("at %.3f mm") << false << 2.5;
    QTest::newRow("logarithmic, its own format") << QString() << true << 2000.0;
    QTest::newRow("logarithmic, two decimals") << QStringLiteral("%.2f") << true << 2000.0;
}

// What a chart prints and shows with ',' is what it prints and shows with
// '.', each '.' a ',': no label empty, no group separators, the same ticks.
// A chart made before the change follows it, and follows it back.
void TestChartSeparator::tickLabelsFollowTheSeparator()
{
    QFETCH(QString, format);
    QFETCH(bool, log);
    QFETCH(double, top);
    const auto make = [&](TChart& chart) {
        chart.resize(kSize);
        TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
        s->setPoints({{0.05, 0.02}, {0.35, top / 3}, {0.95, top}});
        for (TChartAxis* a : {chart.bottomAxis(), chart.leftAxis()}) {
            a->setLabelFormat(format);
            a->setLogarithmic(log);
        }
        chart.refresh();
        // Qt deletes the linear axes a logarithmic one took the place of
        // later: they go first, with their labels.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    setDecimalSeparator(u'.');
    TChart chart;
    make(chart);
    const QStringList printed = printedTexts(chart), shown = shownTexts(chart);
    QVERIFY2(printed.size() >= 4 && anyHas(printed, u'.'), qPrintable(printed.join(u' ')));
    QVERIFY2(!anyHas(printed, u','), qPrintable(printed.join(u' ')));
    QVERIFY2(anyHas(shown, u'.'), qPrintable(shown.join(u' ')));

    setDecimalSeparator(u',');
    QCOMPARE(shownTexts(chart), withComma(shown));
    QCOMPARE(printedTexts(chart), withComma(printed));
    TChart madeWithComma;
    make(madeWithComma);
    QCOMPARE(printedTexts(madeWithComma), withComma(printed));
    QCOMPARE(shownTexts(madeWithComma), withComma(shown));

    setDecimalSeparator(u'.');
    QCOMPARE(printedTexts(chart), printed);
    QCOMPARE(shownTexts(chart), shown);
}

// The read-outs under the mouse write as the axes do.
void TestChartSeparator::readOutsTakeTheSeparator()
{
    struct Row
    {
        QChar sep;
        const char* own;       // the bottom axis's own step (0.2 apart)
        const char* formatted; // the left axis's "%.2f"
        const char* log;       // a logarithmic axis
    };
    for (const Row& r : {Row{u'.', "0.5", "-1.25", "0.025"}, Row{u',', "0,5", "-1,25", "0,025"}}) {
        setDecimalSeparator(r.sep);
        TChart chart;
        chart.resize(kSize);
        chart.addLineSeries(QStringLiteral("Line"))->setPoints({{0.0, -2.0}, {1.0, 2.0}});
        chart.leftAxis()->setLabelFormat(QStringLiteral("%.2f"));
        chart.refresh();
        QCOMPARE(chart.bottomAxis()->labelText(0.5), QString::fromLatin1(r.own));
        QCOMPARE(chart.leftAxis()->labelText(-1.25), QString::fromLatin1(r.formatted));
        const QPoint at = chart.pixelOf(QPointF(0.5, -1.25)).toPoint();
        const QStringList readout = TChartHelper::ReadoutText(&chart, at.x(), at.y());
        QCOMPARE(readout.size(), 2);
        QVERIFY2(readout[0].contains(r.sep) && readout[1].contains(r.sep), qPrintable(readout.join(u' ')));
        chart.rightAxis()->setLogarithmic(true);
        QCOMPARE(chart.rightAxis()->labelText(0.025), QString::fromLatin1(r.log));
    }
}

// The rings' values and the spokes' angles the polar chart paints itself.
void TestChartSeparator::polarRingsAndSpokesTakeTheSeparator()
{
    const auto painted = [](QChar sep) {
        setDecimalSeparator(sep);
        TPolarChart chart;
        chart.resize(kSize);
        chart.setSpokeStep(22.5);
        chart.setLabelFormat(QStringLiteral("%.2f"));
        chart.addSeries(QString(), Qt::blue)->setPoints({{0.0, 0.25}, {90.0, 0.75}, {180.0, 1.25}});
        testsupport::TPaintRecorder rec(kSize);
        {
            QPainter p(&rec);
            chart.paintChart(p, QRectF(QPointF(0, 0), QSizeF(kSize)));
        }
        QList<std::pair<QPointF, QString>> placed;
        for (const testsupport::TPaintedText& t : rec.texts())
            placed.append({t.box.topLeft(), t.text});
        return inPlaceOrder(placed);
    };
    const QStringList point = painted(u'.');
    QVERIFY2(point.contains(QStringLiteral("22.5\u00B0")) && anyHas(point, u'.'), qPrintable(point.join(u' ')));
    QCOMPARE(painted(u','), withComma(point));

    setDecimalSeparator(u',');
    TPolarChart chart;
    QCOMPARE(chart.labelText(0.25), QStringLiteral("0,25"));
    chart.setLabelFormat(QStringLiteral("%.3f"));
    QCOMPARE(chart.labelText(-0.5), QStringLiteral("-0,500"));
    chart.setLabelFormat(QStringLiteral("%s")); // not a number's format: as the default
    QCOMPARE(chart.labelText(0.5), QStringLiteral("0,5"));
}

QTEST_MAIN(TestChartSeparator)
#include "test_chartseparator.moc"

// Chart tick labels are written with the program's decimal separator: the
// labels Qt draws on linear and logarithmic axes, the axes' own label texts
// and the polar chart's rings and spokes.

#include "core/numberformat.h"
#include "platform/chart/chart.h"
#include "platform/chart/polarchart.h"
#include "tests/support/globalstate.h"

#include <QtCharts/QChart>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsTextItem>

using namespace zyl;

namespace {

// The number texts the chart's scene draws (tick labels; no titles are set).
QStringList drawnNumbers(TChart& chart)
{
    chart.refresh();
    // Qt lays its axis labels out when the scene is drawn; a picture is drawn
    // the way a printed document draws its charts.
    QCoreApplication::processEvents();
    const QImage img = chart.renderToImage();
    if (img.isNull())
        return {};
    static const QRegularExpression number(QStringLiteral("^-?\\d+([.,]\\d+)?(e[-+]?\\d+)?$"));
    QStringList out;
    for (QGraphicsItem* it : chart.scene()->items()) {
        auto* t = dynamic_cast<QGraphicsTextItem*>(it);
        if (t && t->isVisible() && number.match(t->toPlainText()).hasMatch())
            out << t->toPlainText();
    }
    return out;
}

} // namespace

class TestChartSeparator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void axisLabelsUseTheProgramSeparator_data();
    void axisLabelsUseTheProgramSeparator();
    void polarLabelsUseTheProgramSeparator();

private:
    testsupport::TGlobalState globals_;
};

void TestChartSeparator::axisLabelsUseTheProgramSeparator_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<bool>("log");
    QTest::addRow("comma, linear") << QChar(u',') << false;
    QTest::addRow("point, linear") << QChar(u'.') << false;
    QTest::addRow("comma, log") << QChar(u',') << true;
    QTest::addRow("point, log") << QChar(u'.') << true;
}

void TestChartSeparator::axisLabelsUseTheProgramSeparator()
{
    QFETCH(QChar, sep);
    QFETCH(bool, log);
    globals_.keepThrough(decimalSeparator, setDecimalSeparator);
    setDecimalSeparator(sep);
    const QChar other = sep == u',' ? u'.' : u',';

    TChart chart;
    chart.resize(600, 400);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
    // Fractions on both axes: 0.1 .. 0.9 linear, 0.01 .. 100 on log axes.
    s->setPoints({{0.01, 0.01}, {0.35, 0.6}, {0.9, 100}});
    if (log) {
        chart.bottomAxis()->setLogarithmic(true);
        chart.leftAxis()->setLogarithmic(true);
    } else {
        s->setPoints({{0.1, 0.1}, {0.35, 0.6}, {0.9, 0.9}});
    }
    const QStringList texts = drawnNumbers(chart);
    QVERIFY2(!texts.isEmpty(), "no tick labels drawn");
    bool withSep = false;
    for (const QString& t : texts) {
        QVERIFY2(!t.contains(other), qPrintable(t));
        withSep = withSep || t.contains(sep);
    }
    QVERIFY2(withSep, qPrintable(texts.join(u' ')));

    // The read-out text follows the same separator.
    QVERIFY2(chart.bottomAxis()->labelText(0.5).startsWith(QStringLiteral("0") + sep + QStringLiteral("5")),
             qPrintable(chart.bottomAxis()->labelText(0.5)));
    chart.leftAxis()->setLabelFormat(QStringLiteral("%.2f"));
    QCOMPARE(chart.leftAxis()->labelText(-1.25), QStringLiteral("-1") + sep + QStringLiteral("25"));
    const QStringList formatted = drawnNumbers(chart);
    QVERIFY2(formatted.contains(QStringLiteral("0") + sep + QStringLiteral("10"))
                 || formatted.contains(QStringLiteral("1") + sep + QStringLiteral("00")),
             qPrintable(formatted.join(u' ')));

    // A chart made before the separator changed follows it at its next refresh.
    if (!log) {
        setDecimalSeparator(other);
        for (const QString& t : drawnNumbers(chart))
            QVERIFY2(!t.contains(sep), qPrintable(t));
    }
}

void TestChartSeparator::polarLabelsUseTheProgramSeparator()
{
    globals_.keepThrough(decimalSeparator, setDecimalSeparator);
    for (QChar sep : {QChar(u','), QChar(u'.')}) {
        setDecimalSeparator(sep);
        TPolarChart chart;
        QCOMPARE(chart.labelText(0.25), QStringLiteral("0") + sep + QStringLiteral("25"));
        chart.setLabelFormat(QStringLiteral("%.3f"));
        QCOMPARE(chart.labelText(-0.5), QStringLiteral("-0") + sep + QStringLiteral("500"));
    }
}

QTEST_MAIN(TestChartSeparator)
#include "test_chartseparator.moc"

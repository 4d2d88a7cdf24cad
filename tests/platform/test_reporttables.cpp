// The report engine's tables as they are painted: every heading and value in
// the one font its cell names, never shrunk to fit, and clear of its frame,
// whatever the headings' digits (positions from tens to thousands, in mm or
// inches, negative ones).

#include "platform/report/reportlayout.h"
#include "platform/report/reportpaint.h"
#include "platform/report/reporttemplate.h"
#include "tests/support/reportcells.h"

#include <QtTest/QtTest>

#include <cmath>

using namespace zyl;

namespace {

// The flatness table's cross table under a repeated header, landscape.
const char* kCross = R"({"name": "t", "orientation": "landscape", "pages": [{"bands": [
    {"kind": "pageHeader", "height": 5},
    {"kind": "header", "height": 14, "repeat": true, "objects": [
        {"type": "text", "at": [0, 0, 277, 12], "text": "TABLE", "size": 20, "bold": true, "frame": "all", "fill": "grey"}]},
    {"kind": "masterData", "height": 36, "split": true, "objects": [
        {"type": "crossTable", "name": "TableCross", "at": [0, 0], "cell": [17.2, 5.8], "rowHeader": 11.6, "headerSize": 10}]},
    {"kind": "pageFooter", "height": 5, "objects": [{"type": "text", "at": [219, 0, 58, 5], "text": "[Page#]"}]}
]}]})";

} // namespace

class TestReportTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crossTableHeadingsReadWhole_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("value");
        QTest::addRow("0 to 50 mm") << 0.0 << 10.0 << 6 << 4 << QStringLiteral("-3");
        QTest::addRow("0 to 950 mm") << 0.0 << 50.0 << 20 << 4 << QStringLiteral("12");
        QTest::addRow("100 to 2900 mm") << 100.0 << 200.0 << 15 << 4 << QStringLiteral("-1234");
        QTest::addRow("-1500 to 1500 mm") << -1500.0 << 250.0 << 13 << 4 << QStringLiteral("7");
        QTest::addRow("0 to 120 inch") << 0.0 << 10.0 << 13 << 6 << QStringLiteral("-45");
    }
    void crossTableHeadingsReadWhole()
    {
        QFETCH(double, first);
        QFETCH(double, step);
        QFETCH(int, count);
        QFETCH(int, decimals);
        QFETCH(QString, value);
        TReportTemplate t;
        QString error;
        QVERIFY2(LoadReportTemplate(QByteArray(kCross), {}, t, &error), qPrintable(error));
        TReportContext ctx;
        ctx.fillCrossTable = [&](const QString&, TReportCrossTable& table) {
            table.setHeaderFormat([decimals](double v) { return QString::number(v, 'f', decimals); });
            for (int i = 0; i < count; ++i)
                for (int j = 0; j < count; ++j)
                    table.add(first + step * i, first + step * j, value);
        };
        TReportDocument doc;
        QVERIFY(LayoutReport(t, ctx, doc));
        QVERIFY(doc.pageCount() >= 1);
        const QStringList bad = testsupport::cellsShrunkOrTouching(doc);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 8).join(QLatin1Char('\n'))));

        // One width for every column of values, every heading in one font,
        // and every column on the paper.
        double width = -1;
        int headings = 0;
        for (const TReportPage& page : doc.pages)
            for (const TReportItem& it : page.items) {
                if (it.kind != TReportItemKind::Text || it.frame != FrameAll || !(it.align & Qt::AlignHCenter))
                    continue;
                QVERIFY(it.rect.right() <= page.paper.width() - 10 + 1e-6);
                if (it.fill.isValid()) {
                    ++headings;
                    QCOMPARE(it.font.size, 10.0);
                    QVERIFY(it.font.bold);
                } else {
                    if (width < 0)
                        width = it.rect.width();
                    QCOMPARE(it.rect.width(), width);
                }
            }
        QVERIFY(headings >= 2 * count);
    }
};

QTEST_MAIN(TestReportTables)
#include "test_reporttables.moc"

// Column fitting and scrolling of the measurement grids.

#include "tests/support/waits.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/gridhelpers.h"

#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <memory>

using namespace zyl;

namespace {

constexpr int kRowHeight = 24;
constexpr int kHeight = 240;
// Rows the helpers count on for that height: 240 div 24 - 1.
constexpr int kV = kHeight / kRowHeight - 1;

// A shown grid of 3 columns and `rows` rows, `fixed` of them fixed.
std::unique_ptr<TExtStringGrid> shownGrid(int rows, int fixed = 1)
{
    auto g = std::make_unique<TExtStringGrid>();
    g->SetColCount(3);
    g->SetFixedRows(fixed);
    g->SetDefaultRowHeight(kRowHeight);
    g->resize(300, kHeight);
    g->show();
    g->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
        g->SetCells(1, r, QString::number(r));
    return g;
}

int fixedHeight(const TExtStringGrid& g)
{
    int h = 0;
    for (int r = 0; r < g.FixedRows(); ++r)
        h += g.RowHeights(r);
    return h;
}

QRect rowRect(const TExtStringGrid& g, int row) { return g.visualRect(g.model()->index(row, 1)); }

// The row shows whole, below the fixed rows.
bool wholeInView(const TExtStringGrid& g, int row)
{
    const QRect r = rowRect(g, row);
    return r.top() >= fixedHeight(g) && r.bottom() < g.viewport()->height();
}

int maxTopRow(const TExtStringGrid& g) { return g.verticalScrollBar()->maximum() + g.FixedRows(); }

} // namespace

class TestGridHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void autoSizeFitsWidestTextOfEachColumn();
    void topRowIsTheFirstRowBelowTheFixedRows_data();
    void topRowIsTheFirstRowBelowTheFixedRows();
    void autoScrollShowsTheLastRow_data();
    void autoScrollShowsTheLastRow();
    void autoScrollFollowsRowsAddedOneByOne();
    void autoScrollBackwards_data();
    void autoScrollBackwards();
};

void TestGridHelpers::autoSizeFitsWidestTextOfEachColumn()
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(3);
    g.SetCells(0, 0, QStringLiteral("Heading of column zero")); // fixed cells count too
    g.SetCells(0, 2, QStringLiteral("x"));
    g.SetCells(1, 1, QStringLiteral("short"));
    g.SetCells(1, 2, QStringLiteral("a much longer text"));
    g.SetCells(2, 1, QStringLiteral("i"));                   // narrower than the minimum
    // column 3 stays empty

    QFont f = g.font();
    f.setPointSize(11);
    g.setFont(f);
    AutoSizeGrid(g);
    const QFontMetrics fm(f);
    QCOMPARE(g.ColWidths(0), fm.horizontalAdvance(QStringLiteral("Heading of column zero")) + 12);
    QCOMPARE(g.ColWidths(1), fm.horizontalAdvance(QStringLiteral("a much longer text")) + 12);
    QCOMPARE(g.ColWidths(2), std::max(10, fm.horizontalAdvance(QStringLiteral("i"))) + 12);
    QCOMPARE(g.ColWidths(3), 22);

    // The grid's own font decides: a larger one widens the text columns.
    const int before = g.ColWidths(1);
    f.setPointSize(22);
    g.setFont(f);
    AutoSizeGrid(g);
    QVERIFY(g.ColWidths(1) > before);
    QCOMPARE(g.ColWidths(1), QFontMetrics(f).horizontalAdvance(QStringLiteral("a much longer text")) + 12);
    QCOMPARE(g.ColWidths(3), 22);
}

void TestGridHelpers::topRowIsTheFirstRowBelowTheFixedRows_data()
{
    QTest::addColumn<int>("fixed");
    QTest::newRow("no fixed row") << 0;
    QTest::newRow("one fixed row") << 1;
    QTest::newRow("two fixed rows") << 2;
}

void TestGridHelpers::topRowIsTheFirstRowBelowTheFixedRows()
{
    QFETCH(int, fixed);
    auto g = shownGrid(40, fixed);
    QVERIFY(QTest::qWaitForWindowExposed(g.get(), kTestWaitMs));
    QCOMPARE(TopRow(*g), fixed);
    SetTopRow(*g, 12);
    QCOMPARE(TopRow(*g), 12);
    QCOMPARE(rowRect(*g, 12).top(), fixedHeight(*g));
    // Out of range: as far as the grid goes.
    SetTopRow(*g, 0);
    QCOMPARE(TopRow(*g), fixed);
    SetTopRow(*g, 1000);
    QCOMPARE(TopRow(*g), maxTopRow(*g));
    QVERIFY(wholeInView(*g, 39));
}

void TestGridHelpers::autoScrollShowsTheLastRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("few rows") << 5;
    QTest::newRow("just fits") << kV - 1;
    QTest::newRow("one more") << kV;
    QTest::newRow("many") << 30;
    QTest::newRow("very many") << 500;
}

void TestGridHelpers::autoScrollShowsTheLastRow()
{
    QFETCH(int, rows);
    auto g = shownGrid(rows);
    QVERIFY(QTest::qWaitForWindowExposed(g.get(), kTestWaitMs));
    // Called right after the rows were added, before the view laid them out.
    g->SetRowCount(rows + 1);
    AutoScrollGrid(*g);
    const int count = rows + 1;
    const int expected = count + 1 > kV ? std::min(count + 1 - kV, maxTopRow(*g)) : 1;
    QCOMPARE(TopRow(*g), std::max(1, expected));
    QVERIFY(wholeInView(*g, count - 1));
}

void TestGridHelpers::autoScrollFollowsRowsAddedOneByOne()
{
    // As the capture adds points: one row, then the scroll, each time.
    auto g = shownGrid(1);
    QVERIFY(QTest::qWaitForWindowExposed(g.get(), kTestWaitMs));
    for (int n = 2; n <= 60; ++n) {
        g->SetRowCount(n);
        g->SetCells(1, n - 1, QString::number(n - 1));
        AutoScrollGrid(*g);
        QVERIFY2(wholeInView(*g, n - 1), qPrintable(QStringLiteral("row %1").arg(n - 1)));
    }
}

void TestGridHelpers::autoScrollBackwards_data()
{
    QTest::addColumn<int>("startTop");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("expectedTop");
    // Below v the first rows show, wherever the grid was.
    QTest::newRow("first rows") << 20 << 3 << 1;
    QTest::newRow("just below v") << 20 << kV - 1 << 1;
    QTest::newRow("already at the top") << 1 << 2 << 1;
    // From v on the row is brought to the bottom of the view.
    QTest::newRow("v") << 20 << kV << 1;
    QTest::newRow("middle") << 30 << 17 << 17 - kV + 1;
    QTest::newRow("from the top") << 1 << 25 << 25 - kV + 1;
}

void TestGridHelpers::autoScrollBackwards()
{
    QFETCH(int, startTop);
    QFETCH(int, row);
    QFETCH(int, expectedTop);
    auto g = shownGrid(40);
    QVERIFY(QTest::qWaitForWindowExposed(g.get(), kTestWaitMs));
    SetTopRow(*g, startTop);
    QCOMPARE(TopRow(*g), startTop);
    AutoScrollGridWTyl(*g, row);
    QCOMPARE(TopRow(*g), expectedTop);
    QVERIFY(rowRect(*g, row).intersects(g->viewport()->rect()));
}

QTEST_MAIN(TestGridHelpers)
#include "test_gridhelpers.moc"

/*
 * Drives a string grid through its own calls and through simulated mouse and key events, and
 * compares cells, sizes, clipboard text and painted pixels with the expected values. Tests that
 * need geometry or input build a Shown grid, whose cells spell their own column and row, so a
 * moved cell gives itself away. Those that send input wait for the window to be exposed first. The
 * clipboard belongs to the whole application, so the tests that read it first copy or set a known
 * text. Automatic sizing takes two calls in order, InitAutoResize and then AutoResize.
 */
#include "tests/support/waits.h"
#include "ui/controls/extstringgrid.h"

#include <QtGui/QClipboard>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

using namespace zyl;

namespace {

// A shown grid of `cols` x `rows` whose cells read "c<col>r<row>".
struct Shown {
    TExtStringGrid grid;
    Shown(int cols, int rows, int fixedCols, int fixedRows)
    {
        // A fresh grid is 5 x 5, so the counts come before the loop: rows 5 to 59 of a 3 x 60 grid
        // are there when their text is written.
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        grid.SetFixedCols(fixedCols);
        grid.SetFixedRows(fixedRows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        // Four columns of the default 64 pixels take 256 and fit across, while 60 rows overflow
        // the height and give the scrolling test something to scroll.
        grid.resize(420, 240);
        grid.show();
    }
    // The model's index takes the row first, hence the swap. The point is in viewport coordinates:
    // click() can use it as it is, but a picture of the whole grid needs it mapped.
    QPoint centre(int c, int r) const { return grid.visualRect(grid.model()->index(r, c)).center(); }
    void click(int c, int r, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Item views receive mouse events on their viewport, so the click is sent there and not to
        // the grid itself.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, m, centre(c, r));
    }
};

QString clip() { return QGuiApplication::clipboard()->text(); }

// Tells whether columns holding these texts fit at `points`: the text widths, 6 pixels for each
// column and 20 more must stay below the client width. Three texts of 100 pixels need 300 + 18 +
// 20 = 338, so a client width of 338 is still too narrow and 339 is enough.
bool fits(const TExtStringGrid& g, const QStringList& widest, int points)
{
    // The size is set on a copy of the font, so trying out sizes leaves the grid's own font alone.
    QFont f = g.font();
    f.setPointSize(points);
    const QFontMetrics fm(f);
    int sum = 0;
    for (const QString& t : widest)
        sum += fm.horizontalAdvance(t);
    return sum + 6 * static_cast<int>(widest.size()) + 20 < g.ClientWidth();
}

} // namespace

// QTest runs the private slots in the order declared. A slot ending in _data fills the table for
// the test of the same name, which then runs once for each row.
class TestExtStringGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitDelimited_data();
    void splitDelimited();
    void loadFillsRowsAndGrowsColumns();
    void loadNullListChangesNothing();
    void saveJoinsRows();
    void copySelectedCellsByMouseAndKeys();
    void copyWithClearAndWithoutSelection();
    void pasteFromTopLeftWithoutGrowing();
    void pasteNeedsEditing();
    void clearRowFromIndex();
    void deleteRow();
    void autoResizeBeforeInitChangesNothing();
    void autoResizeFitsFontAndColumns_data();
    void autoResizeFitsFontAndColumns();
    void fixedRowsStayWhileScrolling();
    void ownerDrawPaintsOverCells();
    void operatorSizesColumnsInFixedRows_data();
    void operatorSizesColumnsInFixedRows();
};

void TestExtStringGrid::splitDelimited_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "a;b;c" << QStringList{"a", "b", "c"};
    QTest::newRow("blanks stay") << " a b ; c" << QStringList{" a b ", " c"};
    QTest::newRow("empty fields") << ";a;;b" << QStringList{"", "a", "", "b"};
    // A delimiter opens a further field even when nothing follows it, so "a;" has two fields.
    QTest::newRow("delimiter at end") << "a;" << QStringList{"a", ""};
    // An empty line has no fields at all, not one empty field.
    QTest::newRow("empty line") << "" << QStringList{};
    QTest::newRow("quoted delimiter") << "\"a;b\";c" << QStringList{"a;b", "c"};
    // Inside a quoted field two quotes in a row stand for one, and a single quote ends the field.
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\";x" << QStringList{"say \"hi\"", "x"};
    // A quote is special only as the first character of a field; later on it is plain text.
    QTest::newRow("quote inside field") << "ab\"c;d" << QStringList{"ab\"c", "d"};
    // Without a closing quote the field runs to the end of the line and takes the delimiter in as
    // text.
    QTest::newRow("unterminated quote") << "\"abc;d" << QStringList{"abc;d"};
}

void TestExtStringGrid::splitDelimited()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(TExtStringGrid::SplitDelimited(line, QLatin1Char(';')), fields);
}

void TestExtStringGrid::loadFillsRowsAndGrowsColumns()
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(4);
    g.SetCells(2, 0, QStringLiteral("keep"));
    // The load cuts the grid from 4 rows to 2, which leaves this cell outside; its text must not
    // show up again later.
    g.SetCells(0, 3, QStringLiteral("gone"));
    const QStringList sl{QStringLiteral("a;b"), QStringLiteral("c d;e;f")};
    g.LoadFromStringList(sl, QLatin1Char(';'));
    QCOMPARE(g.RowCount(), 2);
    QCOMPARE(g.ColCount(), 3);
    QCOMPARE(g.Rows(0), (QStringList{"a", "b", "keep"}));
    QCOMPARE(g.Rows(1), (QStringList{"c d", "e", "f"}));

    // more fields grow the grid; fewer never shrink it
    g.LoadFromStringList(QStringList{QStringLiteral("1,2,3,4,5")}, QLatin1Char(','));
    QCOMPARE(g.ColCount(), 5);
    QCOMPARE(g.RowCount(), 1);
    // One field each: the column count stays 5, and in row 0 only the "1" is replaced, so 2 to 5
    // are left from the load before.
    g.LoadFromStringList(QStringList{QStringLiteral("x"), QStringLiteral("y")}, QLatin1Char(','));
    QCOMPARE(g.ColCount(), 5);
    QCOMPARE(g.Rows(0), (QStringList{"x", "2", "3", "4", "5"}));
    // the row count came back from 1 to 2: the new row is empty
    QCOMPARE(g.Rows(1), (QStringList{"y", "", "", "", ""}));
    // Row 3 is past the last row here; reading there gives an empty string.
    QCOMPARE(g.Cells(0, 3), QString());

    // An empty list is a real load of no lines and takes the row count to 0.
    g.LoadFromStringList(QStringList{}, QLatin1Char(';'));
    QCOMPARE(g.RowCount(), 0);
}

void TestExtStringGrid::loadNullListChangesNothing()
{
    TExtStringGrid g;
    g.SetCells(1, 1, QStringLiteral("v"));
    // A null pointer differs from an empty list: the 5 x 5 cells of the fresh grid and the text in
    // one of them stay.
    g.LoadFromStringList(nullptr, QLatin1Char(';'));
    QCOMPARE(g.RowCount(), 5);
    QCOMPARE(g.ColCount(), 5);
    QCOMPARE(g.Cells(1, 1), QStringLiteral("v"));
}

void TestExtStringGrid::saveJoinsRows()
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(2);
    g.SetCells(0, 0, QStringLiteral("x"));
    g.SetCells(1, 0, QStringLiteral("y"));
    g.SetCells(2, 0, QStringLiteral("z"));
    g.SetCells(1, 1, QStringLiteral("m n"));
    // Empty cells still get their delimiters, so a row with text only in the middle column is
    // saved as ";m n;" and keeps its three fields.
    QCOMPARE(g.SaveToStringList(QLatin1Char(';')), (QStringList{"x;y;z", ";m n;"}));

    // what is saved loads back the same
    TExtStringGrid h;
    // Starting from one column, the load must widen the grid to 3 and cut its 5 rows to 2 for the
    // comparison to hold.
    h.SetColCount(1);
    const QStringList saved = g.SaveToStringList(QLatin1Char(';'));
    h.LoadFromStringList(saved, QLatin1Char(';'));
    QCOMPARE(h.SaveToStringList(QLatin1Char(';')), saved);
}

void TestExtStringGrid::copySelectedCellsByMouseAndKeys()
{
    Shown s(4, 4, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    s.grid.SetCells(1, 1, QStringLiteral("a"));
    s.grid.SetCells(2, 1, QStringLiteral("b"));
    s.grid.SetCells(1, 2, QStringLiteral("c"));
    s.grid.SetCells(2, 2, QStringLiteral("d"));
    s.click(1, 1);
    // The plain click before this one set the anchor; the shift click stretches the selection from
    // there to the cell clicked.
    s.click(2, 2, Qt::ShiftModifier);
    // The four numbers are left, top, right and bottom, with the last column and row included.
    QCOMPARE(s.grid.Selection(), (TGridRect{1, 1, 2, 2}));
    // A known older text shows that the key press really replaced the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::keyClick(&s.grid, Qt::Key_C, Qt::ControlModifier);
    // Tabs part the columns and CR LF parts the rows, with no line break after the last row.
    QCOMPARE(clip(), QStringLiteral("a\tb\r\nc\td"));

    // a click on a fixed cell selects nothing of it
    s.click(0, 0);
    QCOMPARE(s.grid.Selection(), (TGridRect{1, 1, 2, 2}));
    // shift+arrows extend from the current cell
    s.click(2, 1);
    QTest::keyClick(&s.grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&s.grid, Qt::Key_Down, Qt::ShiftModifier);
    // From column 2, row 1 the two shifted arrows reach column 3, row 2, so four cells are copied;
    // false leaves them filled.
    s.grid.CopyGridSelectionToClipBoard(false);
    QCOMPARE(clip(), QStringLiteral("b\tc3r1\r\nd\tc3r2"));
    // moving up from the first data row stays there
    s.click(3, 1);
    QTest::keyClick(&s.grid, Qt::Key_Up);
    QCOMPARE(s.grid.Row(), 1);
}

void TestExtStringGrid::copyWithClearAndWithoutSelection()
{
    Shown s(4, 4, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    s.grid.SetSelection(TGridRect{2, 1, 3, 1});
    // With true the cells are emptied once their text is taken: the clipboard has the old text
    // while both cells read empty.
    s.grid.CopyGridSelectionToClipBoard(true);
    QCOMPARE(clip(), QStringLiteral("c2r1\tc3r1"));
    QCOMPARE(s.grid.Cells(2, 1), QString());
    QCOMPARE(s.grid.Cells(3, 1), QString());
    QCOMPARE(s.grid.Cells(1, 1), QStringLiteral("c1r1"));

    // a selection reaching into the fixed cells loses them
    s.grid.SetSelection(TGridRect{0, 0, 1, 2});
    QCOMPARE(s.grid.Selection(), (TGridRect{1, 1, 1, 2}));

    s.grid.ClearSelection();
    // No selection reads as a default TGridRect, and the current row as -1.
    QCOMPARE(s.grid.Selection(), TGridRect{});
    QCOMPARE(s.grid.Row(), -1);
    // Copying without a selection puts an empty text on the clipboard; the text copied above must
    // not survive.
    s.grid.CopyGridSelectionToClipBoard(false);
    QCOMPARE(clip(), QString());
}

void TestExtStringGrid::pasteFromTopLeftWithoutGrowing()
{
    Shown s(2, 3, 0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    s.grid.SetSelection(TGridRect{0, 0, 0, 0});
    // Three fields meet two columns, so "d" and "g" fall off the right edge. Only tabs part
    // fields; the blank in "a b" stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("a b\tc\td\r\ne\tf\tg\r\n"));
    s.grid.PasteFromClipBoardToGridSelection();
    QCOMPARE(s.grid.ColCount(), 2);
    QCOMPARE(s.grid.RowCount(), 3);
    QCOMPARE(s.grid.Rows(0), (QStringList{"a b", "c"}));
    QCOMPARE(s.grid.Rows(1), (QStringList{"e", "f"}));
    QCOMPARE(s.grid.Rows(2), (QStringList{"c0r2", "c1r2"})); // the closing line break pastes nothing

    // from the last row: the rest is dropped; short lines leave cells alone
    s.grid.SetSelection(TGridRect{1, 2, 1, 2});
    // A bare line feed ends a row too. Starting at column 1 of the last row, "p" lands there, "q"
    // is past the last column and "r" past the last row.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\tq\nr"));
    s.grid.PasteFromClipBoardToGridSelection();
    QCOMPARE(s.grid.Rows(2), (QStringList{"c0r2", "p"}));
    QCOMPARE(s.grid.RowCount(), 3);

    // an empty clipboard or no selection changes nothing
    QGuiApplication::clipboard()->setText(QString());
    s.grid.PasteFromClipBoardToGridSelection();
    QCOMPARE(s.grid.Rows(2), (QStringList{"c0r2", "p"}));
    s.grid.ClearSelection();
    // If a paste without a selection fell back to the first cell, this "z" would replace "a b"
    // there.
    QGuiApplication::clipboard()->setText(QStringLiteral("z"));
    s.grid.PasteFromClipBoardToGridSelection();
    QCOMPARE(s.grid.Cells(0, 0), QStringLiteral("a b"));
}

void TestExtStringGrid::pasteNeedsEditing()
{
    Shown s(3, 3, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    s.click(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("new"));
    // Editing is off in a new grid, so the key must leave the cell alone; the same key works after
    // SetEditing(true).
    QTest::keyClick(&s.grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(s.grid.Cells(1, 1), QStringLiteral("c1r1"));
    s.grid.SetEditing(true);
    QTest::keyClick(&s.grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(s.grid.Cells(1, 1), QStringLiteral("new"));
    QTest::keyClick(&s.grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(s.grid.Cells(1, 1), QString());
    QCOMPARE(clip(), QStringLiteral("new"));
}

void TestExtStringGrid::clearRowFromIndex()
{
    Shown s(3, 4, 1, 1);
    const QStringList before = s.grid.SaveToStringList(QLatin1Char(';'));
    // Row 4 is just past the last of the four rows and -1 lies before the first; neither call may
    // clear anything.
    s.grid.ClearRowFromIndex(4);
    s.grid.ClearRowFromIndex(-1);
    QCOMPARE(s.grid.SaveToStringList(QLatin1Char(';')), before);
    // A cell holds an object beside its text, and clearing the row must drop both.
    s.grid.SetObjects(1, 3, 7);
    // Clears from row 2 to the end without removing rows. The fixed column is emptied as well: a
    // row of three empty cells saves as ";;".
    s.grid.ClearRowFromIndex(2);
    QCOMPARE(s.grid.SaveToStringList(QLatin1Char(';')),
             (QStringList{before.at(0), before.at(1), ";;", ";;"}));
    QCOMPARE(s.grid.Objects(1, 3), QVariant());
    QCOMPARE(s.grid.RowCount(), 4);
}

void TestExtStringGrid::deleteRow()
{
    Shown s(2, 4, 0, 1);
    // Later rows move up by one, so column 0 then reads r0, r2, r3. The two calls that follow name
    // rows outside the grid and must not lower the count further.
    s.grid.DeleteRow(1);
    s.grid.DeleteRow(7);
    s.grid.DeleteRow(-1);
    QCOMPARE(s.grid.RowCount(), 3);
    QCOMPARE(s.grid.Cols(0), (QStringList{"c0r0", "c0r2", "c0r3"}));
}

void TestExtStringGrid::autoResizeBeforeInitChangesNothing()
{
    Shown s(3, 3, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    const int w = s.grid.width();
    const QFont f = s.grid.font();
    const int c1 = s.grid.ColWidths(1);
    // Without InitAutoResize before it, even a factor of 2.0 must leave width, font and column
    // widths as they were.
    s.grid.AutoResize(2.0);
    QCOMPARE(s.grid.width(), w);
    QCOMPARE(s.grid.font(), f);
    QCOMPARE(s.grid.ColWidths(1), c1);
}

void TestExtStringGrid::autoResizeFitsFontAndColumns_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("text"); // widest text of each column
    QTest::addColumn<int>("points");   // 0: the first size that fits
    QTest::newRow("short texts") << 4 << "12.5" << 13;
    // Too wide even at the smallest size: 7 points is still chosen, and the columns then grow
    // beyond the grid's width.
    QTest::newRow("too wide for every size") << 3 << QString(200, QLatin1Char('W')) << 7;
    QTest::newRow("one column") << 1 << "Nr" << 13;
    // An empty text makes the test build one that just misses 13 points, and 0 points means that
    // the size is checked by fitting alone.
    QTest::newRow("medium texts") << 3 << "" << 0;
}

void TestExtStringGrid::autoResizeFitsFontAndColumns()
{
    QFETCH(int, cols);
    QFETCH(QString, text);
    QFETCH(int, points);

    Shown s(cols, 3, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    s.grid.resize(333, 200);
    // Takes the present width of 333 as the base for later factors. The medium case resizes to 499
    // after this, yet a factor of 1.5 must still give 499 and not 748.
    s.grid.InitAutoResize();

    QStringList widest;
    if (text.isEmpty()) {
        // longest text that does not fit at 13 points in the scaled width
        s.grid.resize(499, 200);
        QString t;
        // Adds one M at a time to all columns and stops at the first length that is too wide for
        // 13 points.
        do {
            t += QLatin1Char('M');
            widest = QStringList();
            for (int c = 0; c < cols; ++c)
                widest << t;
        } while (fits(s.grid, widest, 13));
        // The text must still fit at 7 points; otherwise the smallest size would be taken
        // regardless and the case would not test the choice.
        QVERIFY(fits(s.grid, widest, 7));
        text = t;
    }
    for (int c = 0; c < cols; ++c) {
        s.grid.SetCells(c, 0, text.left(1)); // narrower texts do not count
        s.grid.SetCells(c, 1, text);
        s.grid.SetCells(c, 2, text.left(1));
    }
    widest = QStringList();
    for (int c = 0; c < cols; ++c)
        widest << text;

    s.grid.AutoResize(1.5);
    QCOMPARE(s.grid.width(), 499); // 333 x 1.5 truncated
    const int chosen = s.grid.font().pointSize();
    if (points)
        QCOMPARE(chosen, points);
    // 7 points is the floor and is taken whether or not the texts fit; a larger size must fit.
    QVERIFY(chosen == 7 || fits(s.grid, widest, chosen));
    // The choice must be the largest size that fits, so the larger ones must fail: with 9 chosen,
    // both 13 and 11 are tried.
    for (int larger : {13, 11, 9})
        if (larger > chosen)
            QVERIFY2(!fits(s.grid, widest, larger), "a larger size would have fitted");

    // Measured after AutoResize, since the column widths follow the font it has just set.
    const QFontMetrics fm(s.grid.font());
    const int tw = fm.horizontalAdvance(text);
    QCOMPARE(s.grid.ColWidths(0), tw + 28);
    for (int c = 1; c < cols; ++c) {
        // The other columns share what column 0 leaves, less 3 pixels, but none is narrower than
        // its text plus 6. With a client width of 495, a text of 67 and 4 columns, column 0 takes
        // 95 and the others (495 - 95 - 3) / 3 = 132 each. With one column the loop does not run,
        // so nothing is divided by 0.
        const int available = (s.grid.ClientWidth() - s.grid.ColWidths(0) - 3) / (cols - 1);
        QCOMPARE(s.grid.ColWidths(c), std::max(available, tw + 6));
        QVERIFY(s.grid.ColWidths(c) >= tw + 6);
    }
}

void TestExtStringGrid::fixedRowsStayWhileScrolling()
{
    Shown s(3, 60, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    s.click(1, 1);
    QTest::keyClick(&s.grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(s.grid.Row(), 59);
    QVERIFY(s.grid.verticalScrollBar()->value() > 0);

    // the heading row still shows at the top over the scrolled rows
    const QPoint top(s.grid.viewport()->x() + s.grid.ColWidths(0) + 5, s.grid.viewport()->y() + 3);
    auto* over = qobject_cast<QTableView*>(s.grid.childAt(top));
    if (!over)
        over = qobject_cast<QTableView*>(s.grid.childAt(top)->parentWidget());
    // The heading must come from a second table laid over the grid. childAt may return that table
    // or its viewport, hence the step to the parent above.
    QVERIFY(over && over != &s.grid);
    const QModelIndex shown = over->indexAt(over->viewport()->mapFrom(&s.grid, top));
    QCOMPARE(shown.row(), 0);
    QCOMPARE(shown.column(), 1);

    // back at the first data row it shows below the heading, not under it
    QTest::keyClick(&s.grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(s.grid.Row(), 1);
    QVERIFY(s.grid.visualRect(s.grid.model()->index(1, 1)).top() >= s.grid.RowHeights(0));
    QTest::keyClick(&s.grid, Qt::Key_PageDown);
    QTest::keyClick(&s.grid, Qt::Key_PageUp);
    QTest::keyClick(&s.grid, Qt::Key_Up);
    QCOMPARE(s.grid.Row(), 1);
    QVERIFY(s.grid.visualRect(s.grid.model()->index(1, 1)).top() >= s.grid.RowHeights(0));
}

void TestExtStringGrid::ownerDrawPaintsOverCells()
{
    Shown s(3, 3, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    QList<QPair<QPoint, bool>> seen;
    // The handler runs for fixed and body cells alike; it notes each cell with its Fixed flag and
    // fills one body cell in red.
    s.grid.SetOnDrawCell([&](QPainter* p, int c, int r, const QRect& rect, TGridDrawState st) {
        seen.append({QPoint(c, r), st.Fixed});
        if (c == 2 && r == 2)
            p->fillRect(rect, Qt::red);
    });
    // grab() paints the grid and its children at once, so `seen` is filled when it returns.
    const QImage img = s.grid.grab().toImage();
    const QPoint at = s.grid.viewport()->mapTo(&s.grid, s.centre(2, 2));
    QCOMPARE(QColor(img.pixel(at)), QColor(Qt::red));
    QVERIFY(seen.contains(qMakePair(QPoint(0, 0), true)));
    QVERIFY(seen.contains(qMakePair(QPoint(1, 0), true)));
    QVERIFY(seen.contains(qMakePair(QPoint(1, 1), false)));
}


namespace {

// Drags with the left button from `from` to `to`, both in the grid's
// coordinates, on whatever widget lies under `from`.
void drag(TExtStringGrid& g, QPoint from, QPoint to)
{
    // The fixed rows may be covered by another widget, so the one under the point gets the events,
    // as with a real mouse.
    QWidget* w = g.childAt(from);
    QVERIFY(w);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFrom(&g, from));
    // The event is built by hand to carry the left button as held down while no button changes,
    // which is what makes a move a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFrom(&g, to)), QPointF(w->mapToGlobal(w->mapFrom(&g, to))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    // The release goes to the widget that was pressed, even if the pointer has left it.
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFrom(&g, to));
}

} // namespace

void TestExtStringGrid::operatorSizesColumnsInFixedRows_data()
{
    QTest::addColumn<bool>("sizing");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("expected"); // change of the column's width, or none
    QTest::newRow("fixed corner, wider") << true << 0 << 0 << 30 << 30;
    QTest::newRow("fixed row, narrower") << true << 1 << 0 << -20 << -20;
    // A column stops at 4 pixels; from the default 64 that is a change of 4 - 64 = -60, however
    // far the drag goes.
    QTest::newRow("never below a sliver") << true << 2 << 0 << -500 << 4 - 64;
    QTest::newRow("not in a body row") << true << 1 << 2 << 30 << 0;
    QTest::newRow("not when off") << false << 1 << 0 << 30 << 0;
}

void TestExtStringGrid::operatorSizesColumnsInFixedRows()
{
    QFETCH(bool, sizing);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, dx);
    QFETCH(int, expected);
    Shown s(4, 6, 1, 1);
    s.grid.SetColSizing(sizing);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid, kTestWaitMs));
    QList<QPair<int, int>> sized;
    connect(&s.grid, &TExtStringGrid::ColumnSized, this, [&](int c, int w) { sized.append({c, w}); });
    const int before = s.grid.ColWidths(column);
    QCOMPARE(before, 64);
    // Width of the cell one row below the dragged one. For a drag in the heading this is a body
    // cell, so it shows that the body follows.
    const int cellBefore = s.grid.visualRect(s.grid.model()->index(row + 1, column)).width();
    const QRect cell = s.grid.visualRect(s.grid.model()->index(row, column));
    // QRect::right() is the last pixel inside, so one more is the border itself. The point is then
    // mapped from the viewport to the grid, as drag() expects.
    const QPoint edge = s.grid.viewport()->mapTo(&s.grid, QPoint(cell.right() + 1, cell.center().y()));
    drag(s.grid, edge, edge + QPoint(dx, 0));
    QCOMPARE(s.grid.ColWidths(column), before + expected);
    // The other columns keep theirs; the fixed rows follow the body.
    for (int c = 0; c < s.grid.ColCount(); ++c)
        if (c != column)
            QCOMPARE(s.grid.ColWidths(c), 64);
    const QRect after = s.grid.visualRect(s.grid.model()->index(row + 1, column));
    QCOMPARE(after.width(), cellBefore + expected);
    // A drag that sizes reports once, with the final width, such as {0, 94} for the corner; one
    // that changes nothing reports nothing.
    if (expected != 0)
        QCOMPARE(sized, (QList<QPair<int, int>>{{column, before + expected}}));
    else
        QVERIFY(sized.isEmpty());
}

QTEST_MAIN(TestExtStringGrid)
#include "test_extstringgrid.moc"

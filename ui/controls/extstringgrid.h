#pragma once
// The program's text grid.
//
// A grid of texts addressed as (column, row), both from 0, like the string
// grids the measurement tables were designed on: the first FixedRows rows and
// FixedCols columns are fixed cells (headings), drawn like a header, never
// selected or edited, and stay in place while the rest scrolls. Everything
// else of a table (load, save, copy, paste, fitting to the window) is here so
// that the windows only fill in texts.
//
// Cells exist only inside ColCount x RowCount: reading outside gives an empty
// text, writing outside is ignored, and shrinking the grid drops the cells
// that fall outside.

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QTableView>

#include <functional>

namespace zyl {

class ExtStringGridModel;
class ExtStringGridDelegate;

// A rectangle of cells; all -1 when nothing is selected.
struct TGridRect {
    int Left = -1;
    int Top = -1;
    int Right = -1;
    int Bottom = -1;

    bool IsEmpty() const { return Left < 0 || Top < 0 || Right < Left || Bottom < Top; }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// What an owner-draw handler is told about the cell it paints.
struct TGridDrawState {
    bool Selected = false;
    bool Focused = false; // the current cell
    bool Fixed = false;
};

class TExtStringGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)

public:
    // Paints over a cell after the default drawing (when DefaultDrawing).
    using DrawCellHandler =
        std::function<void(QPainter* painter, int ACol, int ARow, const QRect& rect, TGridDrawState state)>;

    // 5 x 5 cells, one fixed row and one fixed column, not editable.
    explicit TExtStringGrid(QWidget* parent = nullptr);
    ~TExtStringGrid() override;

    int ColCount() const;
    void SetColCount(int n);
    int RowCount() const;
    void SetRowCount(int n);
    int FixedCols() const;
    void SetFixedCols(int n);
    int FixedRows() const;
    void SetFixedRows(int n);

    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& text);
    // Any value a window ties to a cell (e.g. a mark for its own drawing).
    QVariant Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, const QVariant& v);
    // All texts of one row / one column.
    QStringList Rows(int ARow) const;
    QStringList Cols(int ACol) const;

    int ColWidths(int ACol) const { return columnWidth(ACol); }
    void SetColWidths(int ACol, int w) { setColumnWidth(ACol, w); }
    int RowHeights(int ARow) const { return rowHeight(ARow); }
    int DefaultColWidth() const;
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int h);

    // The operator may edit the texts of the non-fixed cells.
    bool Editing() const;
    void SetEditing(bool on);

    // The current cell (-1 when there is none).
    int Col() const;
    int Row() const;
    void SetCol(int ACol);
    void SetRow(int ARow);

    // The selected rectangle without fixed cells; when nothing is selected,
    // the current cell; all -1 when there is neither.
    TGridRect Selection() const;
    void SetSelection(const TGridRect& r);

    // Remembers the current width as the width that AutoResize scales.
    void InitAutoResize();
    // Width := the remembered width x formScaler; font size (13, 11, 9 or 7
    // points) and column widths fitted to the widest texts. Nothing happens
    // before InitAutoResize.
    void AutoResize(double formScaler);
    // Empties every cell of the rows from `index` to the last.
    void ClearRowFromIndex(int index);
    // No cell selected and no current cell.
    void ClearSelection();
    // The selection as lines of tab-separated cells (CR LF between lines, none
    // after the last) on the clipboard; with ClearCells the cells are emptied.
    void CopyGridSelectionToClipBoard(bool ClearCells);
    // The clipboard's lines of tab-separated texts into the grid from the
    // selection's top-left cell; the grid does not grow.
    void PasteFromClipBoardToGridSelection();
    void DeleteRow(int ARow);
    // Row count := number of lines; each line split at Delimiter (quoted
    // fields allowed); the column count grows to the most fields, never
    // shrinks. Nothing happens for a null list.
    void LoadFromStringList(const QStringList* sl, QChar Delimiter);
    void LoadFromStringList(const QStringList& sl, QChar Delimiter) { LoadFromStringList(&sl, Delimiter); }
    // One line per row: the row's texts joined by Delimiter.
    QStringList SaveToStringList(QChar Delimiter) const;

    // Splits one line at `delimiter`: blanks stay in the fields, a field that
    // starts with '"' runs to the closing quote ("" inside stands for ").
    static QStringList SplitDelimited(const QString& line, QChar delimiter);

    void SetOnDrawCell(DrawCellHandler handler);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on);

    // Width inside the frame and the vertical scroll bar.
    int ClientWidth() const;

    // The operator may drag the line between two columns in the fixed rows
    // to widen or narrow the column on its left. Off by default.
    void SetColSizing(bool on);

Q_SIGNALS:
    // The operator dragged a column to a new width (not sent for widths the
    // program sets).
    void ColumnSized(int ACol, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    friend class ExtStringGridDelegate;
    QTableView* MakeFrozenView();
    void LayoutFrozen();
    void SyncFrozenSections();
    int FixedHeight() const;
    int FixedWidth() const;
    QModelIndex Index(int ACol, int ARow) const;
    // The column whose right edge lies within a few pixels of x in one of the
    // fixed views, or -1.
    int SizingColumnAt(const QTableView* view, int x) const;

    int FInitSGWidth = 0;
    ExtStringGridModel* m_model = nullptr;
    ExtStringGridDelegate* m_delegate = nullptr;
    DrawCellHandler m_onDrawCell;
    bool m_defaultDrawing = true;
    // Views over the fixed rows, the fixed columns and their corner, laid
    // over the grid so that they stay while it scrolls.
    QTableView* m_top = nullptr;
    QTableView* m_left = nullptr;
    QTableView* m_corner = nullptr;
    bool m_colSizing = false;
    // The column being dragged, the press position and its width then.
    int m_sizingCol = -1;
    int m_sizingStartX = 0;
    int m_sizingStartWidth = 0;
};

} // namespace zyl

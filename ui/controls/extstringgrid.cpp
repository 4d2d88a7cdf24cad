/*
 * Implements a string table with fixed header cells on top of QTableView. The cells live in one
 * model; the grid and three overlay views (top rows, left columns, corner) show that model and
 * share one selection model. Section sizes and scroll positions flow from the grid to the overlays
 * through signals, and LayoutFrozen places the overlays again when the geometry or the fixed
 * counts change. Cell methods take the column before the row, whereas Qt's own index takes the row
 * first. Text enters through per-cell setters that signal each change, or through direct row
 * access followed by one announcement.
 */
#include "ui/controls/extstringgrid.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zyl {

// ---------------------------------------------------------------------------
// Cell storage: rows of cells, exactly ColCount x RowCount.

class ExtStringGridModel : public QAbstractTableModel {
public:
    struct Cell {
        QString text;
        // Extra data kept beside the text; data() does not return it, so the views do not see it.
        QVariant object;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        // Other roles give an empty variant, which leaves font, colour and alignment at the view's
        // defaults.
        if (!idx.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return cell(idx.column(), idx.row())->text;
    }

    bool setData(const QModelIndex& idx, const QVariant& v, int role) override
    {
        if (!idx.isValid() || role != Qt::EditRole)
            return false;
        setText(idx.column(), idx.row(), v.toString());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        // Without flags a fixed cell cannot be selected or edited by mouse or keys. The view then
        // treats it as disabled, which the delegate has to undo when painting.
        if (!idx.isValid() || isFixed(idx.column(), idx.row()))
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_editing)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool isFixed(int c, int r) const { return r < m_fixedRows || c < m_fixedCols; }
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < m_cols && r < rowCount(); }

    const Cell* cell(int c, int r) const
    {
        // One shared blank cell answers reads outside the grid, so callers need no null check.
        // cellRef gives null instead, because a write to the shared blank would show up in later
        // outside reads.
        static const Cell empty;
        return inside(c, r) ? &m_rows[static_cast<size_t>(r)][static_cast<size_t>(c)] : &empty;
    }
    Cell* cellRef(int c, int r) { return inside(c, r) ? &m_rows[static_cast<size_t>(r)][static_cast<size_t>(c)] : nullptr; }

    void setText(int c, int r, const QString& t)
    {
        Cell* x = cellRef(c, r);
        // Writing the same text again raises no signal and so costs no repaint; positions outside
        // the grid are ignored.
        if (!x || x->text == t)
            return;
        x->text = t;
        const QModelIndex i = index(r, c);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }

    void setObject(int c, int r, const QVariant& v)
    {
        if (Cell* x = cellRef(c, r)) {
            x->object = v;
            const QModelIndex i = index(r, c);
            Q_EMIT dataChanged(i, i);
        }
    }

    void setColCount(int n)
    {
        // Negative counts become 0. Columns come and go at the right edge, so the remaining cells
        // keep their contents: going from 5 to 3 removes columns 3 to 4.
        n = std::max(0, n);
        if (n > m_cols) {
            beginInsertColumns({}, m_cols, n - 1);
            // Rows and m_cols must agree before endInsertColumns, as views may read the new cells
            // as soon as it signals.
            for (auto& row : m_rows)
                row.resize(static_cast<size_t>(n));
            m_cols = n;
            endInsertColumns();
        } else if (n < m_cols) {
            beginRemoveColumns({}, n, m_cols - 1);
            for (auto& row : m_rows)
                row.resize(static_cast<size_t>(n));
            m_cols = n;
            endRemoveColumns();
        }
    }

    void setRowCount(int n)
    {
        n = std::max(0, n);
        const int old = rowCount();
        if (n > old) {
            beginInsertRows({}, old, n - 1);
            // New rows get m_cols blank cells at once; cell() checks the column against m_cols,
            // not against the length of the row.
            m_rows.resize(static_cast<size_t>(n), std::vector<Cell>(static_cast<size_t>(m_cols)));
            endInsertRows();
        } else if (n < old) {
            beginRemoveRows({}, n, old - 1);
            m_rows.resize(static_cast<size_t>(n));
            endRemoveRows();
        }
    }

    void deleteRow(int r)
    {
        if (r < 0 || r >= rowCount())
            return;
        beginRemoveRows({}, r, r);
        m_rows.erase(m_rows.begin() + r);
        endRemoveRows();
    }

    // Bulk writes without a signal per cell; the caller announces them.
    std::vector<Cell>& rowRef(int r) { return m_rows[static_cast<size_t>(r)]; }
    void announceRows(int from)
    {
        // With no such row or no columns there is no valid index to send, so nothing is emitted.
        if (from < rowCount() && m_cols > 0)
            Q_EMIT dataChanged(index(from, 0), index(rowCount() - 1, m_cols - 1));
    }

    int fixedCols() const { return m_fixedCols; }
    int fixedRows() const { return m_fixedRows; }
    void setFixed(int cols, int rows)
    {
        // Flags change with these: views re-read them on a layout change.
        Q_EMIT layoutAboutToBeChanged();
        // Negative counts become 0. A count above the grid's size is kept as given, and
        // FixedHeight and FixedWidth limit it when they add up sections.
        m_fixedCols = std::max(0, cols);
        m_fixedRows = std::max(0, rows);
        // The grid also listens to this signal to call LayoutFrozen, so the overlays take the new
        // fixed extent.
        Q_EMIT layoutChanged();
    }
    bool editing() const { return m_editing; }
    void setEditing(bool on)
    {
        Q_EMIT layoutAboutToBeChanged();
        m_editing = on;
        Q_EMIT layoutChanged();
    }

private:
    std::vector<std::vector<Cell>> m_rows;
    int m_cols = 0;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    bool m_editing = false;
};

// ---------------------------------------------------------------------------
// Fixed cells look like a header; a window's own drawing goes on top.

class ExtStringGridDelegate : public QStyledItemDelegate {
public:
    ExtStringGridDelegate(TExtStringGrid* grid, ExtStringGridModel* model)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
        , m_model(model)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        const bool fixed = m_model->isFixed(idx.column(), idx.row());
        if (fixed) {
            // Changes go into a copy, because the state and rectangle of the given option are
            // still read below.
            QStyleOptionViewItem o(opt);
            initStyleOption(&o, idx);
            if (m_grid->isEnabled())
                o.state |= QStyle::State_Enabled;
            // A header cell must not light up with the selection, the focus or the mouse.
            o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
            // The view hands disabled colours to cells without flags.
            const QPalette::ColorGroup cg = m_grid->isEnabled() ? QPalette::Active : QPalette::Disabled;
            o.palette.setCurrentColorGroup(cg);
            o.backgroundBrush = o.palette.brush(cg, QPalette::Button);
            o.palette.setBrush(QPalette::Text, o.palette.brush(cg, QPalette::ButtonText));
            const QWidget* w = o.widget;
            QStyle* st = w ? w->style() : QApplication::style();
            st->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        } else if (m_grid->m_defaultDrawing) {
            QStyledItemDelegate::paint(p, opt, idx);
        }
        // Runs for fixed cells too, and also with default drawing off, when the handler alone
        // paints the ordinary cells. The save and restore pair keeps its pen, font and clip
        // changes from reaching the next cell.
        if (m_grid->m_onDrawCell) {
            TGridDrawState s;
            s.Fixed = fixed;
            s.Selected = !fixed && (opt.state & QStyle::State_Selected);
            // The overlays show the same model, so an index from any of the views compares
            // correctly with the grid's current one.
            s.Focused = idx == m_grid->currentIndex();
            p->save();
            m_grid->m_onDrawCell(p, idx.column(), idx.row(), opt.rect, s);
            p->restore();
        }
    }

private:
    TExtStringGrid* m_grid;
    ExtStringGridModel* m_model;
};

// ---------------------------------------------------------------------------
// A view of the fixed cells laid over the grid; it never scrolls by itself.

namespace {

class FrozenView : public QTableView {
public:
    explicit FrozenView(QTableView* grid)
        : QTableView(grid)
        , m_grid(grid)
    {
        // A click on a fixed cell does not take the keyboard focus away from the grid.
        setFocusPolicy(Qt::NoFocus);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        // With a larger minimum an overlay section could not follow a narrow grid section, and the
        // cells would no longer line up.
        horizontalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setMinimumSectionSize(0);
        setFrameStyle(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both scroll modes must equal the grid's, because scroll bar values are copied as plain
        // numbers: pixels across, rows down.
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerItem);
        setAutoScroll(false);
        setSelectionMode(NoSelection);
        setEditTriggers(NoEditTriggers);
        setWordWrap(false);
        setTextElideMode(Qt::ElideNone);
    }

    // Views scroll to the current cell when it changes. As the selection model is shared, an
    // overlay would otherwise move away from the grid's position.
    void scrollTo(const QModelIndex&, ScrollHint) override {}

protected:
    // The wheel over a fixed cell scrolls the grid, whose scroll bars then move the overlays.
    void wheelEvent(QWheelEvent* e) override { QCoreApplication::sendEvent(m_grid->viewport(), e); }

private:
    QTableView* m_grid;
};

} // namespace

// ---------------------------------------------------------------------------

TExtStringGrid::TExtStringGrid(QWidget* parent)
    : QTableView(parent)
{
    m_model = new ExtStringGridModel(this);
    m_model->setColCount(5);
    m_model->setRowCount(5);
    // Must come before MakeFrozenView, which hands on both this model and the selection model that
    // setModel creates.
    setModel(m_model);
    m_delegate = new ExtStringGridDelegate(this, m_model);
    setItemDelegate(m_delegate);

    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // The default sizes are set before the overlays are made, since MakeFrozenView copies them.
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);

    m_top = MakeFrozenView();
    m_left = MakeFrozenView();
    m_corner = MakeFrozenView();

    // The top overlay follows the grid sideways and the left one follows it down; the corner
    // follows neither.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    // Changes made in code, such as those of AutoResize or a column drag, arrive here too. New
    // default sizes go through SyncFrozenSections instead.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
        for (QTableView* v : {m_top, m_left, m_corner})
            v->setColumnWidth(i, size);
        LayoutFrozen();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
        for (QTableView* v : {m_top, m_left, m_corner})
            v->setRowHeight(i, size);
        LayoutFrozen();
    });
    // New rows and columns start at the default size in every view; only the
    // fixed area can change its extent.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TExtStringGrid::LayoutFrozen);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TExtStringGrid::LayoutFrozen);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &TExtStringGrid::LayoutFrozen);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &TExtStringGrid::LayoutFrozen);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TExtStringGrid::LayoutFrozen);
    // The first rows and columns were inserted before these connections existed, so the first
    // placement is made by hand.
    LayoutFrozen();
}

// The model, the delegates and the overlays are children of the grid, so Qt deletes them with it.
TExtStringGrid::~TExtStringGrid() = default;

QTableView* TExtStringGrid::MakeFrozenView()
{
    auto* v = new FrozenView(this);
    v->setModel(m_model);
    // Sharing this makes the current cell and the selection one state for the grid and its
    // overlays.
    v->setSelectionModel(selectionModel());
    // Each view needs its own delegate: a shared one routes editor signals
    // to every view and Qt complains that the editor is not theirs.
    v->setItemDelegate(new ExtStringGridDelegate(this, m_model));
    v->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
    v->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Mouse events on the overlay pass through the grid's eventFilter, where column sizing is
    // done.
    v->viewport()->installEventFilter(this);
    v->hide();
    return v;
}

int TExtStringGrid::FixedHeight() const
{
    int h = 0;
    // The smaller count keeps the loop inside the existing rows when more rows are fixed than
    // there are. One fixed row at the initial height gives 24.
    for (int r = 0; r < std::min(FixedRows(), RowCount()); ++r)
        h += rowHeight(r);
    return h;
}

int TExtStringGrid::FixedWidth() const
{
    int w = 0;
    for (int c = 0; c < std::min(FixedCols(), ColCount()); ++c)
        w += columnWidth(c);
    return w;
}

void TExtStringGrid::LayoutFrozen()
{
    // The base class can ask for a layout while the constructor is still making the overlays, so
    // nothing is placed until all three exist.
    if (!m_top || !m_left || !m_corner)
        return;
    // The overlays are children of the grid, not of its viewport, so they are placed in the grid's
    // coordinates.
    const QRect vp = viewport()->geometry();
    // Limited to the viewport so that fixed cells do not cover the scroll bars: three fixed rows
    // of 24 in a viewport 60 high give 60, not 72.
    const int fh = std::min(FixedHeight(), vp.height());
    const int fw = std::min(FixedWidth(), vp.width());
    m_top->setGeometry(vp.x(), vp.y(), vp.width(), fh);
    m_left->setGeometry(vp.x(), vp.y(), fw, vp.height());
    m_corner->setGeometry(vp.x(), vp.y(), fw, fh);
    m_top->setVisible(fh > 0);
    m_left->setVisible(fw > 0);
    m_corner->setVisible(fh > 0 && fw > 0);
    // The top and left overlays overlap in the corner, so the corner view has to be raised last.
    m_top->raise();
    m_left->raise();
    m_corner->raise();
    // A new size can change an overlay's scroll range and with it the value. The fixed direction
    // is therefore put back to 0 and the other one copied from the grid again.
    m_top->verticalScrollBar()->setValue(0);
    m_left->horizontalScrollBar()->setValue(0);
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TExtStringGrid::SyncFrozenSections()
{
    for (QTableView* v : {m_top, m_left, m_corner}) {
        // The defaults go first, because setting one can resize existing sections; the actual
        // sizes are copied over the result.
        v->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
        v->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        for (int c = 0; c < ColCount(); ++c)
            v->setColumnWidth(c, columnWidth(c));
        for (int r = 0; r < RowCount(); ++r)
            v->setRowHeight(r, rowHeight(r));
    }
    LayoutFrozen();
}

void TExtStringGrid::resizeEvent(QResizeEvent* e)
{
    // The base class goes first, so that the overlays are fitted to the new viewport and not the
    // old one.
    QTableView::resizeEvent(e);
    LayoutFrozen();
}

void TExtStringGrid::updateGeometries()
{
    // Qt calls this when headers, scroll bars or contents change the layout, including cases
    // without a resize event.
    QTableView::updateGeometries();
    LayoutFrozen();
}

void TExtStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The base class takes a cell inside the viewport as visible even when an overlay covers it,
    // hence the corrections below.
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A cell under the fixed rows or columns is scrolled out from under them.
    if (index.row() >= FixedRows()) {
        QScrollBar* vb = verticalScrollBar();
        // Vertical scrolling goes by rows whose heights may differ, so it steps back one row at a
        // time until the cell is clear or the bar reaches its minimum.
        while (visualRect(index).top() < FixedHeight() && vb->value() > vb->minimum())
            vb->setValue(vb->value() - 1);
    }
    if (index.column() >= FixedCols()) {
        const int left = visualRect(index).left();
        // Horizontal scrolling goes by pixels, so one jump is enough: a left edge at 40 under 64
        // fixed pixels moves the bar back by 24.
        if (left < FixedWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (FixedWidth() - left));
    }
}

// --- cells -----------------------------------------------------------------

int TExtStringGrid::ColCount() const { return m_model->columnCount(); }
void TExtStringGrid::SetColCount(int n) { m_model->setColCount(n); }
int TExtStringGrid::RowCount() const { return m_model->rowCount(); }
void TExtStringGrid::SetRowCount(int n) { m_model->setRowCount(n); }
int TExtStringGrid::FixedCols() const { return m_model->fixedCols(); }
// The model takes both counts together, so the other one is passed back unchanged.
void TExtStringGrid::SetFixedCols(int n) { m_model->setFixed(n, FixedRows()); }
int TExtStringGrid::FixedRows() const { return m_model->fixedRows(); }
void TExtStringGrid::SetFixedRows(int n) { m_model->setFixed(FixedCols(), n); }

// Outside the grid this gives an empty string, and SetCells does nothing.
QString TExtStringGrid::Cells(int ACol, int ARow) const { return m_model->cell(ACol, ARow)->text; }
void TExtStringGrid::SetCells(int ACol, int ARow, const QString& text) { m_model->setText(ACol, ARow, text); }
QVariant TExtStringGrid::Objects(int ACol, int ARow) const { return m_model->cell(ACol, ARow)->object; }
void TExtStringGrid::SetObjects(int ACol, int ARow, const QVariant& v) { m_model->setObject(ACol, ARow, v); }

QStringList TExtStringGrid::Rows(int ARow) const
{
    QStringList l;
    if (ARow < 0 || ARow >= RowCount())
        return l;
    for (int c = 0; c < ColCount(); ++c)
        l.append(Cells(c, ARow));
    return l;
}

QStringList TExtStringGrid::Cols(int ACol) const
{
    QStringList l;
    if (ACol < 0 || ACol >= ColCount())
        return l;
    for (int r = 0; r < RowCount(); ++r)
        l.append(Cells(ACol, r));
    return l;
}

int TExtStringGrid::DefaultColWidth() const { return horizontalHeader()->defaultSectionSize(); }
void TExtStringGrid::SetDefaultColWidth(int w)
{
    horizontalHeader()->setDefaultSectionSize(w);
    // The overlays have sections of their own, so the new default and the resulting widths are
    // copied to them.
    SyncFrozenSections();
}
int TExtStringGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }
void TExtStringGrid::SetDefaultRowHeight(int h)
{
    verticalHeader()->setDefaultSectionSize(h);
    SyncFrozenSections();
}

void TExtStringGrid::SetColSizing(bool on)
{
    m_colSizing = on;
    // A drag under way is dropped, so later mouse moves do not resize the column.
    m_sizingCol = -1;
    // Only the overlays that show the fixed rows take part in sizing. Mouse tracking makes move
    // events arrive with no button held, which the change of cursor needs.
    for (QTableView* v : {m_top, m_corner}) {
        v->viewport()->setMouseTracking(on);
        v->viewport()->unsetCursor();
    }
}

// Gives the column whose right edge lies within 3 pixels of x, or -1. With unscrolled columns 64
// wide, x from 61 to 67 gives column 0 and x = 60 gives -1.
int TExtStringGrid::SizingColumnAt(const QTableView* view, int x) const
{
    constexpr int kGrip = 3;
    // From the right, so that a zero-width column still lets its left
    // neighbour's edge be taken.
    for (int c = ColCount() - 1; c >= 0; --c) {
        if (view->isColumnHidden(c))
            continue;
        const int edge = view->columnViewportPosition(c) + view->columnWidth(c);
        if (std::abs(x - edge) <= kGrip)
            return c;
    }
    return -1;
}

bool TExtStringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_colSizing)
        return QTableView::eventFilter(watched, event);
    QTableView* view = nullptr;
    // The overlay under the mouse must be known, because the same x can mean different columns
    // once the top one has scrolled.
    for (QTableView* v : {m_corner, m_top})
        if (v && watched == v->viewport())
            view = v;
    if (!view)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const int x = me->position().toPoint().x();
        // A press with another button, or away from an edge, goes on to the normal handling.
        const int c = me->button() == Qt::LeftButton ? SizingColumnAt(view, x) : -1;
        if (c < 0)
            break;
        m_sizingCol = c;
        m_sizingStartX = x;
        // The width at the press is kept so that each move starts from it; adding up single moves
        // would drift once the minimum width is reached.
        m_sizingStartWidth = columnWidth(c);
        // Swallowing the press keeps the overlay from treating it as a click on a cell.
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const int x = me->position().toPoint().x();
        // The width follows the distance from the press: 64 wide, pressed at x = 128 and now at
        // 140, gives 76. The sectionResized signal then brings the overlays along.
        if (m_sizingCol >= 0) {
            // A column never goes below a sliver the operator can still grab.
            setColumnWidth(m_sizingCol, std::max(4, m_sizingStartWidth + x - m_sizingStartX));
            return true;
        }
        if (SizingColumnAt(view, x) >= 0)
            view->viewport()->setCursor(Qt::SplitHCursor);
        else
            view->viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_sizingCol >= 0) {
            // The drag is over before the signal goes out, so a handler that causes further events
            // finds no sizing in progress.
            const int c = std::exchange(m_sizingCol, -1);
            Q_EMIT ColumnSized(c, columnWidth(c));
            return true;
        }
        break;
    case QEvent::Leave:
        // During a drag the pointer may leave the header strip, so the sizing cursor stays until
        // the button is released.
        if (m_sizingCol < 0)
            view->viewport()->unsetCursor();
        break;
    default:
        break;
    }
    return QTableView::eventFilter(watched, event);
}

bool TExtStringGrid::Editing() const { return m_model->editing(); }
void TExtStringGrid::SetEditing(bool on)
{
    m_model->setEditing(on);
    // Both settings are needed: the model's flag permits editing, and the triggers decide which
    // actions open an editor.
    setEditTriggers(on ? (DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
}

// Swaps the order to Qt's row first; a position outside the grid gives an invalid index, which
// callers test for.
QModelIndex TExtStringGrid::Index(int ACol, int ARow) const { return m_model->index(ARow, ACol); }

int TExtStringGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : -1; }
int TExtStringGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TExtStringGrid::SetCol(int ACol)
{
    // Keeps the current row, or takes the first row below the fixed ones when no cell is current.
    // A column outside the grid changes nothing.
    const int r = Row() >= 0 ? Row() : FixedRows();
    const QModelIndex i = Index(ACol, r);
    if (i.isValid())
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

void TExtStringGrid::SetRow(int ARow)
{
    // The counterpart of SetCol: keeps the current column, or starts at the first one that is not
    // fixed.
    const int c = Col() >= 0 ? Col() : FixedCols();
    const QModelIndex i = Index(c, ARow);
    if (i.isValid())
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

TGridRect TExtStringGrid::Selection() const
{
    TGridRect r;
    const QItemSelection sel = selectionModel()->selection();
    if (!sel.isEmpty()) {
        // Starting values that any real range replaces. Several ranges merge into their bounding
        // box: columns 1 to 2 and column 4 give 1 to 4.
        r.Left = r.Top = INT_MAX;
        r.Right = r.Bottom = -1;
        for (const QItemSelectionRange& range : sel) {
            r.Left = std::min(r.Left, range.left());
            r.Top = std::min(r.Top, range.top());
            r.Right = std::max(r.Right, range.right());
            r.Bottom = std::max(r.Bottom, range.bottom());
        }
    } else if (currentIndex().isValid()) {
        // With nothing selected, the current cell counts as a selection of one.
        r.Left = r.Right = currentIndex().column();
        r.Top = r.Bottom = currentIndex().row();
    } else {
        return {};
    }
    // Fixed cells are cut away, so copying and pasting through this rectangle leave the headers
    // alone.
    r.Left = std::max(r.Left, FixedCols());
    r.Top = std::max(r.Top, FixedRows());
    r.Right = std::min(r.Right, ColCount() - 1);
    r.Bottom = std::min(r.Bottom, RowCount() - 1);
    return r.IsEmpty() ? TGridRect{} : r;
}

void TExtStringGrid::SetSelection(const TGridRect& r)
{
    if (r.IsEmpty()) {
        ClearSelection();
        return;
    }
    const QModelIndex tl = Index(r.Left, r.Top);
    // The right and bottom sides may lie beyond the grid and are cut to its last column and row. A
    // left or top side outside it gives an invalid index, and the old selection stays.
    const QModelIndex br = Index(std::min(r.Right, ColCount() - 1), std::min(r.Bottom, RowCount() - 1));
    if (!tl.isValid() || !br.isValid())
        return;
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces as a whole.
    selectionModel()->setCurrentIndex(tl, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

// --- operations ------------------------------------------------------------

int TExtStringGrid::ClientWidth() const
{
    // A hidden grid may not have its final viewport size yet, so the width is worked out from the
    // outside: 300 wide with a frame of 1 and a scroll bar of 16 gives 282.
    if (isVisible())
        return viewport()->width();
    int w = width() - 2 * frameWidth();
    const QScrollBar* vb = verticalScrollBar();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        || (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && vb->maximum() > vb->minimum()))
        w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vb);
    return w;
}

// Has to run before AutoResize, which does nothing while this width is 0. Scaling from the stored
// width keeps repeated calls from compounding.
void TExtStringGrid::InitAutoResize() { FInitSGWidth = width(); }

void TExtStringGrid::AutoResize(double formScaler)
{
    if (FInitSGWidth == 0)
        return;
    resize(static_cast<int>(FInitSGWidth * formScaler), height());

    const int cols = ColCount();
    QFont f = font();
    // The widest text of each column is picked once with the present font, so the trial of sizes
    // below measures one text per column instead of the whole grid.
    const QFontMetrics current(f);
    QStringList widest;
    for (int c = 0; c < cols; ++c) {
        QString best;
        // Starts below 0 so that an empty text of width 0 is also taken; among equal widths the
        // topmost stays.
        int bestW = -1;
        for (int r = 0; r < RowCount(); ++r) {
            const QString& t = m_model->cell(c, r)->text;
            const int w = current.horizontalAdvance(t);
            if (w > bestW) {
                bestW = w;
                best = t;
            }
        }
        widest.append(best);
    }

    const int client = ClientWidth();
    int size = 7;
    // Takes the largest size that leaves 6 pixels per column and 20 more: with 5 columns and a
    // client width of 400 the texts must add up to less than 350. When none fits, 7 remains.
    for (int candidate : {13, 11, 9, 7}) {
        f.setPointSize(candidate);
        const QFontMetrics fm(f);
        int sum = 0;
        for (const QString& t : widest)
            sum += fm.horizontalAdvance(t);
        if (sum + 6 * cols + 20 < client) {
            size = candidate;
            break;
        }
    }
    f.setPointSize(size);
    const QFontMetrics fm(f);
    if (cols > 0) {
        const int w0 = fm.horizontalAdvance(widest.at(0)) + 28;
        setColumnWidth(0, w0);
        for (int c = 1; c < cols; ++c) {
            // The other columns share the rest evenly: client 403, first column 100 and 4 columns
            // give 300 / 3 = 100 each. A column whose text needs more gets that, so the total can
            // exceed the client width. The loop does not run for a single column, so the divisor
            // is not 0.
            const int available = (client - w0 - 3) / (cols - 1);
            const int need = fm.horizontalAdvance(widest.at(c)) + 6;
            setColumnWidth(c, need < available ? available : need);
        }
    }
    setFont(f);
}

void TExtStringGrid::ClearRowFromIndex(int index)
{
    if (index < 0 || index >= RowCount())
        return;
    // Clears texts and objects but keeps the rows. The cells are written directly, so one
    // announcement follows for the whole range.
    for (int r = index; r < RowCount(); ++r)
        for (auto& cell : m_model->rowRef(r))
            cell = {};
    m_model->announceRows(index);
}

void TExtStringGrid::ClearSelection()
{
    selectionModel()->clearSelection();
    // The current cell has to go as well, because Selection() falls back to it when nothing is
    // selected.
    selectionModel()->clearCurrentIndex();
}

void TExtStringGrid::CopyGridSelectionToClipBoard(bool ClearCells)
{
    const TGridRect s = Selection();
    QString text;
    if (!s.IsEmpty()) {
        // Tabs separate cells and CR LF separates rows, with neither at the end, so the text can
        // be pasted back as a block of the same shape.
        for (int r = s.Top; r <= s.Bottom; ++r) {
            for (int c = s.Left; c <= s.Right; ++c) {
                text += Cells(c, r);
                // The text has already been added above, so clearing loses nothing; the cell's
                // object stays.
                if (ClearCells)
                    SetCells(c, r, QString());
                if (c < s.Right)
                    text += QLatin1Char('\t');
            }
            if (r < s.Bottom)
                text += QLatin1String("\r\n");
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

void TExtStringGrid::PasteFromClipBoardToGridSelection()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const TGridRect s = Selection();
    if (s.IsEmpty())
        return;
    // The pair is tried first, so that CR LF counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A line break at the end (as spreadsheets copy) ends the last line; it
    // does not start an empty one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Only the top left cell of the selection matters: the block keeps its own size and is cut
        // at the grid's last row and column.
        const int r = s.Top + static_cast<int>(k);
        if (r >= RowCount())
            break;
        // An empty line leaves its row untouched but still uses up one row. An empty field between
        // tabs does clear its cell.
        if (lines.at(k).isEmpty())
            continue;
        const QStringList fields = lines.at(k).split(QLatin1Char('\t'));
        for (qsizetype m = 0; m < fields.size(); ++m) {
            const int c = s.Left + static_cast<int>(m);
            if (c >= ColCount())
                break;
            SetCells(c, r, fields.at(m));
        }
    }
}

void TExtStringGrid::DeleteRow(int ARow) { m_model->deleteRow(ARow); }

// Splits one line into fields, where quotes let a field contain the delimiter. With a semicolon as
// delimiter, "x;y";z gives x;y and z. An empty line gives an empty list.
QStringList TExtStringGrid::SplitDelimited(const QString& line, QChar delimiter)
{
    const QChar quote = QLatin1Char('"');
    QStringList out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        QString field;
        // A quote has this meaning only as the first character of a field; further on in an
        // unquoted field it is ordinary text.
        if (line.at(i) == quote) {
            ++i;
            while (i < n) {
                if (line.at(i) == quote) {
                    // A doubled quote stands for one quote and the field goes on: "a""b" reads as
                    // a"b.
                    if (i + 1 < n && line.at(i + 1) == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i; // closing quote
                    break;
                }
                field += line.at(i++);
            }
        } else {
            // Two delimiters in a row give an empty field here: a;;b yields a, an empty text and
            // b.
            const qsizetype start = i;
            while (i < n && line.at(i) != delimiter)
                ++i;
            field = line.mid(start, i - start);
        }
        out.append(field);
        if (i < n && line.at(i) == delimiter) {
            ++i;
            if (i == n)
                out.append(QString()); // a delimiter at the end opens an empty field
        }
    }
    return out;
}

void TExtStringGrid::LoadFromStringList(const QStringList* sl, QChar Delimiter)
{
    if (!sl)
        return;
    std::vector<QStringList> fields;
    fields.reserve(static_cast<size_t>(sl->size()));
    // All lines are split before the grid is touched, because the longest one decides how many
    // columns are needed.
    int most = 0;
    for (const QString& line : *sl) {
        fields.push_back(SplitDelimited(line, Delimiter));
        most = std::max(most, static_cast<int>(fields.back().size()));
    }
    // The row count becomes that of the list, while columns are added when needed but not removed.
    SetRowCount(static_cast<int>(sl->size()));
    if (most > ColCount())
        SetColCount(most);
    // There are now as many rows as lines, each at least as wide as the longest line, so the
    // direct writes stay in range.
    for (int r = 0; r < RowCount(); ++r) {
        auto& row = m_model->rowRef(r);
        const QStringList& f = fields[static_cast<size_t>(r)];
        for (qsizetype j = 0; j < f.size(); ++j)
            row[static_cast<size_t>(j)].text = f.at(j);
    }
    // The direct writes raised no signals; this one tells the views to repaint.
    m_model->announceRows(0);
}

QStringList TExtStringGrid::SaveToStringList(QChar Delimiter) const
{
    QStringList out;
    out.reserve(RowCount());
    // Fixed rows and columns are included, just as loading fills the grid from cell 0, 0.
    for (int r = 0; r < RowCount(); ++r)
        out.append(Rows(r).join(Delimiter));
    return out;
}

void TExtStringGrid::SetOnDrawCell(DrawCellHandler handler)
{
    m_onDrawCell = std::move(handler);
    viewport()->update();
}

void TExtStringGrid::SetDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    viewport()->update();
}

void TExtStringGrid::keyPressEvent(QKeyEvent* e)
{
    // Copying changes nothing and so works with editing off as well; cut and paste further down
    // require editing.
    if (e->matches(QKeySequence::Copy)) {
        CopyGridSelectionToClipBoard(false);
        e->accept();
        return;
    }
    // While a cell editor is open, cut and paste are left to it and do not act on the grid's
    // selection.
    if (Editing() && state() != EditingState) {
        if (e->matches(QKeySequence::Cut)) {
            CopyGridSelectionToClipBoard(true);
            e->accept();
            return;
        }
        if (e->matches(QKeySequence::Paste)) {
            PasteFromClipBoardToGridSelection();
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

} // namespace zyl

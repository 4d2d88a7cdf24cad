#include "ui/controls/gridhelpers.h"

#include "ui/controls/extstringgrid.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace zyl {

namespace {

// Rows the grid shows, less one (the fixed row of the designed tables).
int widoczneWiersze(const TExtStringGrid& grid)
{
    const int h = grid.DefaultRowHeight();
    return (h > 0 ? grid.height() / h : 0) - 1;
}

} // namespace

void AutoSizeGrid(TExtStringGrid& grid)
{
    const QFontMetrics fm(grid.font());
    for (int c = 0; c < grid.ColCount(); ++c) {
        int najszersza = 10;
        for (int r = 0; r < grid.RowCount(); ++r)
            najszersza = std::max(najszersza, fm.horizontalAdvance(grid.Cells(c, r)));
        grid.SetColWidths(c, najszersza + 12);
    }
}

int TopRow(const TExtStringGrid& grid)
{
    // Rows scroll one at a time: the scroll value is the row at the top of
    // the viewport, which the fixed rows cover.
    return grid.verticalScrollBar()->value() + grid.FixedRows();
}

void SetTopRow(TExtStringGrid& grid, int row)
{
    // Rows just added are not yet in the scroll range until the view lays
    // itself out.
    grid.doItemsLayout();
    QScrollBar* sb = grid.verticalScrollBar();
    sb->setValue(std::clamp(row - grid.FixedRows(), sb->minimum(), sb->maximum()));
}

void AutoScrollGrid(TExtStringGrid& grid)
{
    const int v = widoczneWiersze(grid);
    if (grid.RowCount() + 1 > v)
        SetTopRow(grid, grid.RowCount() + 1 - v);
}

void AutoScrollGridWTyl(TExtStringGrid& grid, int row)
{
    // Below v the same formula gives the first rows: a grid scrolled further
    // down would otherwise keep the row out of sight.
    SetTopRow(grid, row - widoczneWiersze(grid) + 1);
}

} // namespace zyl

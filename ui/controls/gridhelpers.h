#pragma once
// Fitting and scrolling helpers for the measurement grids of the main
// window's pages.
//
// "Top row" is the first scrollable row shown under the fixed rows (never
// less than FixedRows); the number of rows a grid shows is taken from its
// height and its default row height, as the tables were designed.

namespace zyl {

class TExtStringGrid;

// Each column's width := the widest cell text of that column in the grid's
// font (at least 10 pixels) + 12.
void AutoSizeGrid(TExtStringGrid& grid);

// Brings the last row into view: with v = height div default row height - 1,
// when RowCount + 1 exceeds v the top row becomes RowCount + 1 - v (as far
// as the grid can scroll).
void AutoScrollGrid(TExtStringGrid& grid);

// For stepping back through the rows: with v as above, the top row becomes
// row - v + 1, so the row shows at the bottom of the view; a row below v
// brings the first rows into view.
void AutoScrollGridWTyl(TExtStringGrid& grid, int row);

// The first scrollable row shown, and setting it (clamped to the rows the
// grid can scroll to).
int TopRow(const TExtStringGrid& grid);
void SetTopRow(TExtStringGrid& grid, int row);

} // namespace zyl

#pragma once
// What the positioning pages share of their deviation grids and charts:
// the grids' column widths and cell colours (header row and first column
// black bold on light grey, forward values blue, reverse values red, all
// centred), the degrees-and-minutes text of a rotary target, and the small
// chart helpers of the live and report charts (axis label format and
// increment, axis range with a margin, zero line, copy to the clipboard).
//
// Main thread only.

#include "app/page.h"
#include "core/units.h"
#include "ui/dialogs/skalowanieosi.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <vector>

class QPainter;

namespace zyl {

class TChart;
class TChartAxis;
class TExtStringGrid;
class TXYSeries;

// ---------------------------------------------------------------- deviation grids

// Columns of a deviation grid: target, forward and (bidirectional test) reverse.
int DeviationColumnCount(bool jednokierunkowy);
// Width of each column: (grid width - width kept for the scroll bar) div the
// column count; never below 0.
int DeviationColumnWidth(int szerokoscSiatki, int szerokoscScrollbar, bool jednokierunkowy);
// Equal shares of `klient` pixels, but none narrower than its `potrzeba`
// (the width its widest text needs): the columns with room to spare give it
// up. When even that is not enough every column gets what it needs.
std::vector<int> DeviationColumnWidths(int klient, const std::vector<int>& potrzeba);
// Sets the column count and every column's width from the room inside the
// grid's frame, less a vertical scroll bar's (at least `szerokoscScrollbar`),
// no column cutting its text (the headers carry the units): the columns never
// need a horizontal scroll bar while the layout gives the grid its minimum.
void SetDeviationGridWidths(TExtStringGrid& grid, int szerokoscScrollbar, bool jednokierunkowy);

// Light grey of the header cells (RGB 221, 221, 221).
QColor DeviationHeaderColour();

struct TDeviationCellStyle {
    bool pogrubiona = false;
    QColor tlo;
    QColor tekst;
    friend bool operator==(const TDeviationCellStyle&, const TDeviationCellStyle&) = default;
};

// Row 0 and column 0: black bold on light grey; column 1: blue on white;
// columns 2 and up: red on white.
TDeviationCellStyle DeviationCellStyle(int kolumna, int wiersz);
// Paints one cell in that style with its text centred.
void DrawDeviationCell(TExtStringGrid& grid, QPainter* painter, int kolumna, int wiersz, const QRect& rect);
// Installs that painting on `grid` (the grid's own drawing is switched off).
void SetDeviationGridDrawing(TExtStringGrid* grid);

// ---------------------------------------------------------------- result grid

// The report's result grid draws its header row and caption column bold,
// while the grid's own fit measures every cell in the regular font: a bold
// header could be wider than its column and be cut. Fits the columns again
// to the texts as drawn (bold in row 0 and column 0) in the grid's font; when
// they need more than the client width the grid's minimum width grows to
// hold them. The columns after the first share what is left.
void FitResultColumns(TExtStringGrid& grid);

// ---------------------------------------------------------------- texts

// Whole arcseconds as "-" (negative), degrees, "° ", minutes and "'"; the
// seconds are dropped: -5430 gives "-1° 30'".
QString ArcsecToDegStr(long long sekundy);

// ---------------------------------------------------------------- chart helpers

// Label format and increment of an axis spanning a..b. `format` is the
// label pattern in picture notation ("#####" or "#####0." followed by n "#"),
// `chartFormat` the same for our chart axis (printf style, n decimals).
struct TAxisFormat {
    QString format = QStringLiteral("#####");
    QString chartFormat = QStringLiteral("%.0f");
    double przyrost = 1.0;
    int cyfry = 0;
};
// d = |b - a| / 100; when d > 0: n is the smallest whole number from 1 with
// 10^-n below d, the increment |b - a| / 10 put up on a round step
// (AxisStep), the chart labels with that step's decimals. A span that is not
// a finite number gives "0" and increment 1.
TAxisFormat PrzygotujFormat(double a, double b);
// The smallest of 1, 2, 5 times a power of ten not below `surowy` (1 for a
// value that is not positive or not finite).
double AxisStep(double surowy);
// Applies PrzygotujFormat over the axis's current range.
void SetAxisFormat(TChartAxis* os, bool pointNumber);

// The least span of a deviation chart in `unit`: 0.1 µm (a digit of the
// tables in micrometres), or 0.1 arcsecond for an angle. Deviations that
// stay within it are rounding noise or below what the tables show, and are
// drawn in a range that high.
double DeviationLeastSpan(TDystans_Unit unit);

// The data range min..max widened by 5 % of its span on each side, given to
// the ends asked for; an end is first moved out of the way when the new
// value would cross it. The range keeps the axis's least span
// (TChartAxis::keepLeastSpan). Nothing for min >= 1e12 or max <= -1e12 (no data).
void UstawZakresOsi(TChartAxis* os, bool ustawMin, bool ustawMax, double min, double max);

// The ends of an axis the operator fixed in the axis dialog. A live chart
// lets the axis follow its samples; the next redraw puts the fixed ends
// back before it sets the automatic ones.
struct TFixedAxisEnds {
    double minimum = 0.0, maksimum = 0.0;
    bool taken = false;
    // After the dialog: the axis's range now.
    void take(const TChartAxis* os);
    // The ends whose automatic flag is off get their fixed value again.
    void restore(TChartAxis* os, bool minAuto, bool maxAuto) const;
};

// The zero line: emptied, then from the bottom axis's minimum to its maximum
// at 0 when the left axis spans 0.
void WykresLiniaZeraWyswietl(TChart* chart, TXYSeries* seria);

// The chart on a white background to the clipboard; its colours are put
// back afterwards. False when it failed.
bool WykresKopiujDoSchowka(TChart* chart);

// A chart axis as the axis-range dialog sees it.
class TPositioningChartAxis : public IChartAxisView {
public:
    explicit TPositioningChartAxis(TChartAxis* os) : m_os(os) {}
    double Minimum() const override;
    double Maximum() const override;
    void SetMinimum(double v) override;
    void SetMaximum(double v) override;
    bool AutomaticMinimum() const override;
    bool AutomaticMaximum() const override;
    void SetAutomaticMinimum(bool on) override;
    void SetAutomaticMaximum(bool on) override;

private:
    TChartAxis* m_os;
};

// The axis-range dialog over a chart axis (`nazwa` 0 X, 1 Y, 2 Z) with the
// caller's two automatic flags; true when the operator applied a range.
bool ChartAxisScaling(TChartAxis* os, int nazwa, bool& autoMax, bool& autoMin);

class TMainForm;
class TRecentFileList;

// The menu of the positioning pages (3 measurement, 4 report, 5 table):
// what a running test leaves, what needs stored runs, printing where the
// page can print. `lista`: the recent files of the axis kind.
// `printHere`: File > Print prints from this view (the report's browse view
// shows one run, not the report: there only the preview makes the document).
void SetPositioningMenu(TMainForm& f, TPage::Id strona, const TRecentFileList* lista, bool printTable,
                        bool printHere = true);

} // namespace zyl

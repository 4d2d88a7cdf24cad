#pragma once
// Preview and print of the straightness analysis page's own report, which
// no report template describes: one routine shows the preview or the print
// dialog and paints the pages the page hands it; the layout helpers draw its
// title band, chart area and the table that goes on over pages.

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace zyl {

// Paints the whole document on `printer` (already begun by the caller's
// QPainter is not required: the routine opens its own painter).
using TReportPainter = std::function<void(QPrinter& printer, QPainter& painter)>;

// print = false: the preview dialog (always true afterwards: a preview that
// shows nothing is not an error). print = true: the print dialog, then the
// pages; false only when printing failed. A cancelled dialog is not a failure.
bool RunReport(bool print, const QString& title, QWidget* parent, const TReportPainter& paint);

// The printable area of the current page in device pixels, at (0, 0).
QRectF ReportPageArea(const QPagedPaintDevice& device);

// Draws `title` centred in a band at the top of `area`; returns what is
// left below it.
QRectF PaintReportTitle(QPainter& p, const QRectF& area, const QString& title);

// A title band and a picture area of 60 % of the page below it; `draw`
// paints the picture into the rectangle it is given.
void PaintReportChartPage(QPainter& p, const QRectF& area, const QString& title,
                          const std::function<void(QPainter&, const QRectF&)>& draw);

// Rows of a table over as many pages as needed; the first row is the
// header and is repeated on each new page. Columns share the width by
// `widths` (relative; empty: equal). Starts at `y` on the current page;
// returns the y below the table on the last page.
// `firstColumnFixed` shades the first column like the header (a row number).
// `pages` (optional) counts the pages the table began.
qreal PaintReportTable(QPagedPaintDevice& device, QPainter& p, qreal y, const QString& heading,
                       const QList<QStringList>& rows, const QList<qreal>& widths = {},
                       bool firstColumnFixed = false, int* pages = nullptr);

} // namespace zyl

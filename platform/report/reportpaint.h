#pragma once
// Painting the page model: one page with any painter, a whole document on
// any paged device (each page in its own orientation), and a PDF file.

#include "platform/report/reportmodel.h"

#include <QtGui/QPageLayout>

#include <functional>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace zyl {

// Size of a report pixel (pictures made for a report, the natural size of
// a picture shown in it): 96 to the inch.
inline constexpr double kReportPixelsPerMm = 96.0 / 25.4;

// Room a table cell keeps clear on each side of its text, so that no word
// touches the frame.
inline constexpr double kReportCellPaddingMm = 1.5;

// The width in mm of one line of `text` in `font` as a report paints it:
// the widest it comes out at the resolutions a report is painted at
// (preview, PDF, printer), whose hinting differs.
double ReportTextWidthMm(const QString& text, const TReportFont& font);

// Draws page `index` with the painter's origin at the paper's top left
// corner, `dotsPerMm` device units to the millimetre (fonts follow the
// device's own resolution, so pass its logical DPI / 25.4).
void PaintReportPage(QPainter& p, const TReportDocument& doc, int index, double dotsPerMm);
// The same in the units of the painter's device.
void PaintReportPage(QPainter& p, const TReportDocument& doc, int index);

// The resolution a device paints a report at so that the texts of its
// drawings keep their size: a drawing replays its fonts in points of the
// device, recorded at this resolution (PDF coordinates are real numbers, so
// nothing is lost by it).
int ReportDrawingDpi();

// A drawing of `size` report pixels on white: what `paint` draws into the
// rectangle it is given, kept as commands (null for an empty size). A
// widget's own paint routine makes the picture of it that prints sharp.
TReportVector RecordReportDrawing(QSize size, const std::function<void(QPainter&, const QRectF&)>& paint);

// A4 (or the page's paper) in the page's orientation, the whole sheet
// paintable with the origin at its corner.
QPageLayout ReportPageLayout(const TReportPage& page);

// Every page on `device`, which must not be painted on yet. False (logged,
// reason in `error`) when the device refuses to start or to add a page, or
// when the document has no page.
bool PaintReport(QPagedPaintDevice& device, const TReportDocument& doc, QString* error = nullptr);

// The document as a PDF file, written whole or not at all.
bool WriteReportPdf(const QString& path, const TReportDocument& doc, QString* error = nullptr);

} // namespace zyl

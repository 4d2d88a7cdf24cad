#pragma once
// The straightness table report drawn on a paged device (a printer, a PDF
// writer, the preview's printer): the title, the table of the run on screen
// and, when there is one, the table of the mean of the runs. A table that
// does not fit goes on over further pages, each starting with the header
// row again.

#include "app/pages/straightness/straightnesstablecontroller.h"

class QPagedPaintDevice;
class QPainter;

namespace zyl {

// Draws the report; the number of pages drawn (0 when the device could not
// be painted on).
int RenderStraightnessTableReport(QPagedPaintDevice& urzadzenie, const TStraightnessTableReport& raport);
// The same with a painter already open on the device (the report runner's).
int RenderStraightnessTableReport(QPagedPaintDevice& urzadzenie, QPainter& p, const TStraightnessTableReport& raport);

} // namespace zyl

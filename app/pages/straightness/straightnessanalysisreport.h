#pragma once
// The report of the straightness analysis page: the chart of the fitted
// series on the first page, then the table of every series' figures.

#include <QtGui/QImage>

#include <functional>

class QPainter;
class QPrinter;

namespace zyl {

struct TStraightnessAnalysisReport;

// `chart` renders the page's chart at a size; empty: no chart page.
void PaintStraightnessAnalysisReport(QPrinter& printer, QPainter& painter, const TStraightnessAnalysisReport& r,
                                     const std::function<QImage(QSize)>& chart = {});

} // namespace zyl

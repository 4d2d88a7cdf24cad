#include "app/pages/straightness/straightnessanalysisreport.h"

#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "app/pages/straightness/analysisprint.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>

namespace zyl {

void PaintStraightnessAnalysisReport(QPrinter& printer, QPainter& painter, const TStraightnessAnalysisReport& r,
                                     const std::function<QImage(QSize)>& chart)
{
    const QRectF area = ReportPageArea(printer);
    const QString title = r.title + QStringLiteral(" - ") + r.statistics;
    qreal y = 0;
    if (chart) {
        PaintReportChartPage(painter, area, title, [&chart](QPainter& p, const QRectF& rect) {
            p.drawImage(rect, chart(rect.size().toSize()));
        });
        y = area.height() * 0.72;
    } else {
        y = PaintReportTitle(painter, area, title).top();
    }
    QList<QStringList> rows;
    rows << (QStringList{r.seriesCaption} + r.figureNames);
    for (const TAnalysisSeriesView& v : r.views) {
        QStringList row = QStringList{v.header} + v.figures;
        while (row.size() < rows.first().size())
            row << QString();
        rows << row;
    }
    PaintReportTable(printer, painter, y, r.statistics, rows, {3, 2, 2, 2});
}

} // namespace zyl

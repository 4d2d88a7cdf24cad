#include "app/pages/straightness/straightnesstablereport.h"

#include "app/report/reportrun.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>


namespace zyl {

int RenderStraightnessTableReport(QPagedPaintDevice& urzadzenie, const TStraightnessTableReport& raport)
{
    QPainter p;
    if (!p.begin(&urzadzenie))
        return 0;
    const int strony = RenderStraightnessTableReport(urzadzenie, p, raport);
    p.end();
    return strony;
}

int RenderStraightnessTableReport(QPagedPaintDevice& urzadzenie, QPainter& p, const TStraightnessTableReport& raport)
{
    if (!p.isActive())
        return 0;
    QFont tytul(QStringLiteral("Sans Serif"), 13);
    tytul.setBold(true);
    p.setFont(tytul);
    const qreal wysokosc = QFontMetricsF(tytul, &urzadzenie).height() * 1.8;
    p.drawText(QRectF(0, 0, ReportPageArea(urzadzenie).width(), wysokosc), Qt::AlignLeft | Qt::AlignVCenter,
               raport.title);
    // The number column is narrow, the five value columns share the rest.
    QList<qreal> szerokosci{1};
    for (int c = 1; c < kStraightnessTableColumns; ++c)
        szerokosci.append(2);
    int strony = 1;
    qreal y = PaintReportTable(urzadzenie, p, wysokosc, raport.runTitle, raport.run, szerokosci, true, &strony);
    if (!raport.meanTitle.isEmpty())
        PaintReportTable(urzadzenie, p, y, raport.meanTitle, raport.mean, szerokosci, true, &strony);
    return strony;
}

} // namespace zyl

#include "app/pages/straightness/analysisprint.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

#include <numeric>

namespace zyl {

namespace {

void paintAll(QPrinter& printer, const TReportPainter& paint)
{
    QPainter p(&printer);
    if (!p.isActive())
        return;
    paint(printer, p);
}

} // namespace

bool RunReport(bool print, const QString& title, QWidget* parent, const TReportPainter& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (!print) {
        QPrintPreviewDialog podglad(&printer, parent);
        podglad.setWindowTitle(title);
        QObject::connect(&podglad, &QPrintPreviewDialog::paintRequested, &podglad,
                         [&paint](QPrinter* pr) { paintAll(*pr, paint); });
        podglad.exec();
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    paintAll(printer, paint);
    return printer.printerState() != QPrinter::Error;
}

QRectF ReportPageArea(const QPagedPaintDevice& device)
{
    const QRectF r = device.pageLayout().paintRectPixels(device.logicalDpiX());
    return QRectF(0, 0, r.width(), r.height());
}

QRectF PaintReportTitle(QPainter& p, const QRectF& area, const QString& title)
{
    const QFont stary = p.font();
    QFont f = stary;
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    const QRectF naglowek(area.left(), area.top(), area.width(), area.height() * 0.06);
    p.drawText(naglowek, Qt::AlignHCenter | Qt::AlignVCenter, title);
    p.setFont(stary);
    return QRectF(area.left(), naglowek.bottom() + area.height() * 0.02, area.width(),
                  area.bottom() - naglowek.bottom() - area.height() * 0.02);
}

void PaintReportChartPage(QPainter& p, const QRectF& area, const QString& title,
                          const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const QRectF reszta = PaintReportTitle(p, area, title);
    const QRectF rysunek(reszta.left(), reszta.top(), reszta.width(), area.height() * 0.6);
    if (draw)
        draw(p, rysunek);
}

qreal PaintReportTable(QPagedPaintDevice& device, QPainter& p, qreal y, const QString& heading,
                       const QList<QStringList>& rows, const QList<qreal>& widths, bool firstColumnFixed,
                       int* pages)
{
    if (rows.isEmpty())
        return y;
    const QRectF strona = ReportPageArea(device);
    const QFont stary = p.font();
    QFont regular(QStringLiteral("Sans Serif"), 9);
    QFont bold = regular;
    bold.setBold(true);
    // Fonts are sized in points of the device, whatever its resolution.
    const qreal wiersz = QFontMetricsF(regular, &device).height() * 1.5;
    qsizetype kolumny = 0;
    for (const QStringList& r : rows)
        kolumny = std::max(kolumny, r.size());
    QList<qreal> szer = widths;
    while (szer.size() < kolumny)
        szer.append(1.0);
    const qreal suma = std::accumulate(szer.begin(), szer.begin() + kolumny, 0.0);
    const QColor szary(221, 221, 221);

    auto rysujWiersz = [&](const QStringList& komorki, bool naglowek) {
        qreal x = 0;
        for (qsizetype c = 0; c < kolumny; ++c) {
            const qreal w = suma > 0 ? strona.width() * szer[c] / suma : 0;
            const QRectF r(x, y, w, wiersz);
            const bool staly = naglowek || (firstColumnFixed && c == 0);
            p.fillRect(r, staly ? szary : QColor(Qt::white));
            p.setPen(Qt::black);
            p.drawRect(r);
            p.setFont(staly ? bold : regular);
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, komorki.value(c));
            x += w;
        }
        y += wiersz;
    };
    auto nowaStrona = [&] {
        device.newPage();
        y = 0;
        if (pages)
            ++*pages;
    };

    // The heading, the header row and one row stay together.
    if (y + 3 * wiersz > strona.height())
        nowaStrona();
    if (!heading.isEmpty()) {
        p.setFont(bold);
        p.drawText(QRectF(0, y, strona.width(), wiersz), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += wiersz;
    }
    rysujWiersz(rows.first(), true);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (y + wiersz > strona.height()) {
            nowaStrona();
            rysujWiersz(rows.first(), true);
        }
        rysujWiersz(rows[i], false);
    }
    p.setFont(stary);
    return y + wiersz;
}

} // namespace zyl

#include "platform/report/reportpaint.h"

#include "platform/report/reportlog.h"

#include <QtCore/QSaveFile>
#include <QtGui/QFont>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace zyl {

namespace {

constexpr double kLineMm = 0.2;  // frames and lines
constexpr double kGapXMm = 0.5;  // text inset from the object's sides
constexpr double kGapYMm = 0.25; // and from its top and bottom

bool failed(QString* error, const QString& why)
{
    qCWarning(zylPlatformReport).noquote() << why;
    if (error)
        *error = why;
    return false;
}

QFont toQFont(const TReportFont& f)
{
    QFont q(f.family);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    return q;
}

} // namespace

void PaintReportPage(QPainter& p, const TReportDocument& doc, int index, double k)
{
    if (index < 0 || index >= doc.pages.size())
        return;
    const TReportPage& page = doc.pages[index];
    auto px = [k](const QRectF& r) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); };
    QPen pen(Qt::black);
    pen.setWidthF(kLineMm * k);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const TReportFont* current = nullptr;
    for (const TReportItem& it : page.items) {
        const QRectF r = px(it.rect);
        switch (it.kind) {
        case TReportItemKind::Text: {
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            const QString text = doc.text(index, it);
            if (!text.isEmpty()) {
                if (!current || !(*current == it.font)) {
                    p.setFont(toQFont(it.font));
                    current = &it.font;
                }
                p.setPen(Qt::black);
                const QRectF inner = r.adjusted(kGapXMm * k, kGapYMm * k, -kGapXMm * k, -kGapYMm * k);
                p.drawText(inner, int(it.align) | (it.wordWrap ? Qt::TextWordWrap : 0), text);
            }
            if (it.frame != FrameNone) {
                p.setPen(pen);
                if (it.frame == FrameAll)
                    p.drawRect(r);
                else {
                    if (it.frame & FrameLeft)
                        p.drawLine(r.topLeft(), r.bottomLeft());
                    if (it.frame & FrameTop)
                        p.drawLine(r.topLeft(), r.topRight());
                    if (it.frame & FrameRight)
                        p.drawLine(r.topRight(), r.bottomRight());
                    if (it.frame & FrameBottom)
                        p.drawLine(r.bottomLeft(), r.bottomRight());
                }
            }
            break;
        }
        case TReportItemKind::Line:
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TReportItemKind::Picture: {
            if (it.picture.isNull())
                break;
            // Natural size in report pixels, shrunk to the object when larger,
            // centred.
            QSizeF s(it.picture.width() / kReportPixelsPerMm, it.picture.height() / kReportPixelsPerMm);
            if (s.width() > it.rect.width() || s.height() > it.rect.height())
                s.scale(it.rect.size(), Qt::KeepAspectRatio);
            const QRectF target(it.rect.center().x() - s.width() / 2, it.rect.center().y() - s.height() / 2,
                                s.width(), s.height());
            p.drawImage(px(target), it.picture);
            break;
        }
        }
    }
}

void PaintReportPage(QPainter& p, const TReportDocument& doc, int index)
{
    const double dpi = p.device() ? p.device()->logicalDpiX() : 96;
    PaintReportPage(p, doc, index, dpi / 25.4);
}

QPageLayout ReportPageLayout(const TReportPage& page)
{
    const QSizeF portrait = page.orientation == QPageLayout::Landscape ? page.paper.transposed() : page.paper;
    QPageLayout l(QPageSize(portrait, QPageSize::Millimeter), page.orientation, QMarginsF(0, 0, 0, 0),
                  QPageLayout::Millimeter);
    l.setMode(QPageLayout::FullPageMode);
    return l;
}

bool PaintReport(QPagedPaintDevice& device, const TReportDocument& doc, QString* error)
{
    if (doc.pages.isEmpty())
        return failed(error, QStringLiteral("report \"%1\" has no page").arg(doc.name));
    if (!device.setPageLayout(ReportPageLayout(doc.pages.front())))
        return failed(error, QStringLiteral("the device refuses the page layout"));
    QPainter p;
    if (!p.begin(&device))
        return failed(error, QStringLiteral("cannot start painting report \"%1\"").arg(doc.name));
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            device.setPageLayout(ReportPageLayout(doc.pages[i]));
            if (!device.newPage()) {
                p.end();
                return failed(error, QStringLiteral("cannot add page %1 of report \"%2\"").arg(i + 1).arg(doc.name));
            }
        }
        PaintReportPage(p, doc, i);
    }
    if (!p.end())
        return failed(error, QStringLiteral("cannot finish report \"%1\"").arg(doc.name));
    return true;
}

bool WriteReportPdf(const QString& path, const TReportDocument& doc, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(doc.name);
        if (!PaintReport(writer, doc, error)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit())
        return failed(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace zyl

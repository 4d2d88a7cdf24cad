#include "platform/report/reportpaint.h"

#include "platform/report/reportlog.h"
#include "core/savefile.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <array>
#include <cmath>
#include <mutex>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zyl {

namespace {

constexpr double kLineMm = 0.2;  // frames and lines
constexpr double kGapXMm = 0.5;  // text inset from the object's sides
constexpr double kGapYMm = 0.25; // and from its top and bottom
constexpr double kSmallestPt = 4;    // text shrunk to fit its object
constexpr double kShrinkStepPt = 0.25;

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

// The painter's font and pen follow the items; a device records every change
// (a PDF writes each one), so they change only when an item needs another.
class PainterState {
public:
    PainterState(QPainter& p, double k) : m_p(p)
    {
        m_line.setWidthF(kLineMm * k);
        m_line.setCapStyle(Qt::FlatCap);
        m_line.setJoinStyle(Qt::MiterJoin);
    }

    void textPen()
    {
        if (m_pen != Pen::Text)
            m_p.setPen(Qt::black);
        m_pen = Pen::Text;
    }
    void linePen()
    {
        if (m_pen != Pen::Line)
            m_p.setPen(m_line);
        m_pen = Pen::Line;
    }
    // The painter's font was set by someone else.
    void forgetFont() { m_metrics.reset(); }
    const QFontMetricsF& font(const TReportFont& f)
    {
        if (!m_metrics || !(m_font == f)) {
            m_font = f;
            const QFont q = toQFont(f);
            m_p.setFont(q);
            m_metrics.emplace(q, m_p.device());
        }
        return *m_metrics;
    }

private:
    enum class Pen { None, Text, Line };
    QPainter& m_p;
    QPen m_line{Qt::black};
    Pen m_pen = Pen::None;
    TReportFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};

// One line that fits: placed by the font's metrics, which is much cheaper
// than laying out a paragraph; anything else goes through the full layout
// (wrapping, several lines, clipping what does not fit).
void drawText(QPainter& p, PainterState& state, const QRectF& box, const TReportItem& it, const QString& text)
{
    const QFontMetricsF& fm = state.font(it.font);
    state.textPen();
    if (!text.contains(QLatin1Char('\n'))) {
        const qreal width = fm.horizontalAdvance(text);
        const qreal height = fm.ascent() + fm.descent();
        if (width <= box.width() && height <= box.height()) {
            qreal x = box.left();
            if (it.align & Qt::AlignRight)
                x = box.right() - width;
            else if (it.align & Qt::AlignHCenter)
                x = box.left() + (box.width() - width) / 2;
            qreal y = box.top() + fm.ascent();
            if (it.align & Qt::AlignBottom)
                y = box.bottom() - fm.descent();
            else if (it.align & Qt::AlignVCenter)
                y = box.top() + (box.height() - height) / 2 + fm.ascent();
            p.drawText(QPointF(x, y), text);
            return;
        }
    }
    const int flags = int(it.align) | (it.wordWrap ? Qt::TextWordWrap : 0);
    // Lines that pair with another column's keep their size; any other text
    // that does not fit is made smaller until all of it shows (an operator's
    // comment, a long machine name).
    if (it.wordWrap || !text.contains(QLatin1Char('\n'))) {
        auto fits = [&] {
            const QRectF need = p.boundingRect(box, flags, text);
            return need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5;
        };
        if (!fits()) {
            TReportFont smaller = it.font;
            while (smaller.size - kShrinkStepPt >= kSmallestPt) {
                smaller.size -= kShrinkStepPt;
                p.setFont(toQFont(smaller));
                if (fits())
                    break;
            }
            state.forgetFont();
        }
    }
    p.drawText(box, flags, text);
}

// The PDF writer takes and frees two buffers of a megabyte for every page it
// finishes. With glibc's default thresholds each free hands the top of the
// heap back to the kernel and the next page maps it in again: 1.5 ms a page,
// most of the time of a long table. Keeping up to 64 MB of free heap (and
// blocks below 4 MB in the heap) makes that a few microseconds. Once per
// process; it only changes when memory goes back to the system.
void keepLargeBuffersInHeap()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    });
#endif
}

} // namespace

double ReportTextWidthMm(const QString& text, const TReportFont& font)
{
    // One small image per resolution, kept: a table measures every header.
    static const std::array<QImage, 3> devices = [] {
        std::array<QImage, 3> d;
        const int dpis[3] = {72, 96, 600};
        for (std::size_t i = 0; i < d.size(); ++i) {
            d[i] = QImage(1, 1, QImage::Format_RGB32);
            d[i].setDotsPerMeterX(int(std::lround(dpis[i] / 0.0254)));
            d[i].setDotsPerMeterY(int(std::lround(dpis[i] / 0.0254)));
        }
        return d;
    }();
    // Without a GUI application there are no fonts to measure (a headless
    // layout): the template's own sizes stand.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0.0;
    const QFont q = toQFont(font);
    double mm = 0.0;
    for (const QImage& d : devices) {
        const QFontMetricsF fm(q, &d);
        mm = std::max(mm, fm.horizontalAdvance(text) / d.logicalDpiX() * 25.4);
    }
    return mm;
}

void PaintReportPage(QPainter& p, const TReportDocument& doc, int index, double k)
{
    if (index < 0 || index >= doc.pages.size())
        return;
    const TReportPage& page = doc.pages[index];
    auto px = [k](const QRectF& r) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); };
    PainterState state(p, k);
    // Three layers, each in one go (a device pays for every switch of pen and
    // font): backgrounds and pictures, then the texts, then frames and lines
    // on top.
    for (const TReportItem& it : page.items) {
        if (it.kind == TReportItemKind::Text && it.fill.isValid())
            p.fillRect(px(it.rect), it.fill);
        if (it.kind != TReportItemKind::Picture || !it.hasPicture())
            continue;
        // Natural size in report pixels, shrunk to the object when larger,
        // centred.
        const QSizeF natural = it.drawing.isNull() ? QSizeF(it.picture.size()) : it.drawing.size;
        QSizeF s(natural.width() / kReportPixelsPerMm, natural.height() / kReportPixelsPerMm);
        if (s.width() > it.rect.width() || s.height() > it.rect.height())
            s.scale(it.rect.size(), Qt::KeepAspectRatio);
        const QRectF target(it.rect.center().x() - s.width() / 2, it.rect.center().y() - s.height() / 2, s.width(),
                            s.height());
        if (it.drawing.isNull()) {
            p.drawImage(px(target), it.picture);
            continue;
        }
        // The drawing's own pixels scaled onto the target; drawPicture keeps
        // the painter's state as it was.
        const QRectF t = px(target);
        p.save();
        p.translate(t.topLeft());
        p.scale(t.width() / natural.width(), t.height() / natural.height());
        p.drawPicture(QPointF(0, 0), it.drawing.commands);
        p.restore();
    }
    for (const TReportItem& it : page.items) {
        if (it.kind != TReportItemKind::Text)
            continue;
        const QString text = doc.text(index, it);
        if (!text.isEmpty())
            drawText(p, state, px(it.rect).adjusted(kGapXMm * k, kGapYMm * k, -kGapXMm * k, -kGapYMm * k), it, text);
    }
    QList<QRectF> boxes;
    QList<QLineF> lines;
    for (const TReportItem& it : page.items) {
        const QRectF r = px(it.rect);
        if (it.kind == TReportItemKind::Line) {
            lines.append(QLineF(r.topLeft(), r.bottomRight()));
            continue;
        }
        if (it.kind != TReportItemKind::Text || it.frame == FrameNone)
            continue;
        if (it.frame == FrameAll) {
            boxes.append(r);
            continue;
        }
        if (it.frame & FrameLeft)
            lines.append(QLineF(r.topLeft(), r.bottomLeft()));
        if (it.frame & FrameTop)
            lines.append(QLineF(r.topLeft(), r.topRight()));
        if (it.frame & FrameRight)
            lines.append(QLineF(r.topRight(), r.bottomRight()));
        if (it.frame & FrameBottom)
            lines.append(QLineF(r.bottomLeft(), r.bottomRight()));
    }
    if (boxes.isEmpty() && lines.isEmpty())
        return;
    state.linePen();
    p.setBrush(Qt::NoBrush);
    if (!boxes.isEmpty())
        p.drawRects(boxes.constData(), int(boxes.size()));
    if (!lines.isEmpty())
        p.drawLines(lines.constData(), int(lines.size()));
}

void PaintReportPage(QPainter& p, const TReportDocument& doc, int index)
{
    const double dpi = p.device() ? p.device()->logicalDpiX() : 96;
    PaintReportPage(p, doc, index, dpi / 25.4);
}

int ReportDrawingDpi()
{
    return QPicture().logicalDpiY();
}

TReportVector RecordReportDrawing(QSize size, const std::function<void(QPainter&, const QRectF&)>& paint)
{
    if (size.isEmpty() || !paint)
        return TReportVector();
    TReportVector d;
    const QRectF all(QPointF(0, 0), QSizeF(size));
    {
        QPainter p(&d.commands);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.fillRect(all, Qt::white);
        paint(p, all);
    }
    d.size = all.size();
    return d;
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
    keepLargeBuffersInHeap();
    if (doc.pages.isEmpty())
        return failed(error, QStringLiteral("report \"%1\" has no page").arg(doc.name));
    if (!device.setPageLayout(ReportPageLayout(doc.pages.front())))
        return failed(error, QStringLiteral("the device refuses the page layout"));
    QPainter p;
    if (!p.begin(&device))
        return failed(error, QStringLiteral("cannot start painting report \"%1\"").arg(doc.name));
    // A bitmap goes out as it is (a PDF would store it as JPEG otherwise).
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            // Only a change of paper or orientation: setting a layout costs.
            const TReportPage& prev = doc.pages[i - 1];
            if (doc.pages[i].orientation != prev.orientation || doc.pages[i].paper != prev.paper)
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
    QString paintError;
    const TSaveResult saved = SaveFileWhole(path, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setResolution(ReportDrawingDpi());
        writer.setTitle(doc.name);
        return PaintReport(writer, doc, &paintError);
    });
    if (saved)
        return true;
    if (!paintError.isEmpty()) {  // already logged where it failed
        if (error)
            *error = paintError;
        return false;
    }
    return failed(error, QStringLiteral("%1: %2").arg(path, saved.reason));
}

} // namespace zyl

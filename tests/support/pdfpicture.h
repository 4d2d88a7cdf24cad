#pragma once
// Pictures in a printed document: the images poppler's pdfimages finds on a
// page, a picture item of the page model as pixels, and whether the words of
// a drawing stand on the printed page where the drawing puts them (so the
// drawing went onto the paper as text and lines, not as a bitmap).

#include "platform/report/reportmodel.h"
#include "tests/support/pdftext.h"

#include <QtCore/QMarginsF>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <functional>

namespace zyl::testsupport {

// One entry per image on page `page` (1-based): its size in pixels and its
// encoding ("485x163 image", "1047x582 jpeg"). Empty also when the tool
// fails; `ok` says which.
inline QStringList pdfImagesOnPage(const QString& path, int page, bool* ok = nullptr)
{
    QProcess p;
    const QString n = QString::number(page);
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, path});
    const bool ran = p.waitForFinished(30000) && p.exitCode() == 0;
    if (ok)
        *ok = ran;
    if (!ran)
        return {};
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString& l : lines.mid(2)) // two heading lines
    {
        const QStringList f = l.simplified().split(QLatin1Char(' '));
        out << f.value(3) + QLatin1Char('x') + f.value(4) + QLatin1Char(' ') + f.value(8);
    }
    return out;
}

// A picture item as it looks at its natural size on white.
inline QImage itemImage(const TReportItem& item)
{
    if (item.drawing.isNull())
        return item.picture.convertToFormat(QImage::Format_RGB32);
    QImage out(item.drawing.size.toSize(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawPicture(QPointF(0, 0), item.drawing.commands);
    return out;
}

// `paint` drawing into (0, 0, size) at 96 pixels to the inch, alone on a
// PDF page of that size: where its words stand, in mm from its corner.
inline QList<PdfWord> drawingWords(const QString& path, QSize size,
                                   const std::function<void(QPainter&, const QRectF&)>& paint)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(size.width() * 25.4 / 96, size.height() * 25.4 / 96), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pdfWords(path);
}

// The words of `drawn` (drawingWords of a picture's drawing) that page
// `page` (0-based) of `printed` lacks where the picture, drawn at its
// natural size centred in `pictureMm`, puts them (within `slackMm`).
inline QStringList drawnWordsMissing(const QList<PdfWord>& printed, int page, const QRectF& pictureMm,
                                     QSize naturalPx, const QList<PdfWord>& drawn, double slackMm = 1.0)
{
    const QSizeF natural(naturalPx.width() * 25.4 / 96, naturalPx.height() * 25.4 / 96);
    const QPointF origin = pictureMm.center() - QPointF(natural.width() / 2, natural.height() / 2);
    QStringList missing;
    for (const PdfWord& d : drawn) {
        const QPointF at = origin + d.mm.center();
        bool found = false;
        for (const PdfWord& w : printed)
            found = found
                    || (w.page == page && w.text == d.text && std::abs(w.mm.center().x() - at.x()) < slackMm
                        && std::abs(w.mm.center().y() - at.y()) < slackMm);
        if (!found)
            missing << QStringLiteral("%1 at (%2, %3) mm").arg(d.text).arg(at.x(), 0, 'f', 1).arg(at.y(), 0, 'f', 1);
    }
    return missing;
}

} // namespace zyl::testsupport

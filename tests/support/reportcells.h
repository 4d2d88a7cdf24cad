#pragma once
// The table cells of a laid-out document as they are painted: a heading or
// value that comes out smaller than its cell's font, or whose words reach
// nearer the frame than a millimetre, does not read as a table should.

#include "platform/report/reportmodel.h"
#include "platform/report/reportpaint.h"
#include "tests/support/paintrecorder.h"

#include <QtCore/QStringList>
#include <QtGui/QPainter>

namespace zyl::testsupport {

// Every centred, framed text of the document's pages (the cells of its
// tables) painted smaller than its font or within `clearMm` of a side of
// its frame, each with the page, its text and what is wrong.
inline QStringList cellsShrunkOrTouching(const TReportDocument& doc, double clearMm = 1.0)
{
    QStringList out;
    const double k = ReportDrawingDpi() / 25.4; // device pixels per mm
    for (int page = 0; page < doc.pageCount(); ++page) {
        const QSizeF paper = doc.pages[page].paper;
        TPaintRecorder rec(QSize(int(paper.width() * k) + 1, int(paper.height() * k) + 1));
        {
            QPainter p(&rec);
            PaintReportPage(p, doc, page, k);
        }
        const QList<TPaintedText> painted = rec.texts();
        for (const TReportItem& it : doc.pages[page].items) {
            if (it.kind != TReportItemKind::Text || it.frame != FrameAll || !(it.align & Qt::AlignHCenter))
                continue;
            const QString text = doc.text(page, it);
            if (text.trimmed().isEmpty())
                continue;
            const QRectF cell(it.rect.left() * k, it.rect.top() * k, it.rect.width() * k, it.rect.height() * k);
            bool seen = false;
            for (const TPaintedText& t : painted) {
                if (!cell.contains(t.box.center()) || t.text.trimmed().isEmpty())
                    continue;
                seen = true;
                const QString where = QStringLiteral("page %1, \"%2\" in %3 x %4 mm")
                                          .arg(page + 1)
                                          .arg(text)
                                          .arg(it.rect.width(), 0, 'f', 1)
                                          .arg(it.rect.height(), 0, 'f', 1);
                if (t.pointSize < it.font.size - 0.01)
                    out << where + QStringLiteral(": painted at %1 pt, not %2").arg(t.pointSize).arg(it.font.size);
                const double left = (t.box.left() - cell.left()) / k, right = (cell.right() - t.box.right()) / k;
                if (left < clearMm || right < clearMm)
                    out << where + QStringLiteral(": %1 mm and %2 mm from the frame").arg(left, 0, 'f', 2).arg(right, 0, 'f', 2);
                if (t.box.top() < cell.top() - 0.5 || t.box.bottom() > cell.bottom() + 0.5)
                    out << where + QStringLiteral(": higher than its cell");
            }
            if (!seen)
                out << QStringLiteral("page %1, \"%2\": not painted in its cell").arg(page + 1).arg(text);
        }
    }
    return out;
}

} // namespace zyl::testsupport

#include "app/pages/straightnesstablereport.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>

#include <algorithm>

namespace zyl {

namespace {

const QColor kLightGray(221, 221, 221);

class TReportPainter {
public:
    TReportPainter(QPagedPaintDevice& d, QPainter& p)
        : m_device(d), m_p(p)
    {
        const QRect r = d.pageLayout().paintRectPixels(d.logicalDpiX());
        m_width = r.width();
        m_height = r.height();
        m_regular = QFont(QStringLiteral("Sans Serif"), 9);
        m_bold = m_regular;
        m_bold.setBold(true);
        m_title = m_regular;
        m_title.setPointSize(13);
        m_title.setBold(true);
        // Fonts are sized in points of the device, whatever its resolution.
        p.setFont(m_regular);
        m_rowHeight = int(QFontMetrics(m_regular, &d).height() * 1.5);
    }

    int pages() const { return m_pages; }

    void title(const QString& text)
    {
        m_p.setFont(m_title);
        const int h = int(QFontMetrics(m_title, &m_device).height() * 1.8);
        m_p.setPen(Qt::black);
        m_p.drawText(QRect(0, m_y, m_width, h), Qt::AlignLeft | Qt::AlignVCenter, text);
        m_y += h;
    }

    void table(const QString& heading, const QList<QStringList>& rows)
    {
        if (rows.isEmpty())
            return;
        // The heading, the header row and one point stay together.
        if (m_y + 3 * m_rowHeight > m_height)
            newPage();
        m_p.setFont(m_bold);
        m_p.drawText(QRect(0, m_y, m_width, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter, heading);
        m_y += m_rowHeight;
        row(rows.first(), true);
        for (qsizetype i = 1; i < rows.size(); ++i) {
            if (m_y + m_rowHeight > m_height) {
                newPage();
                row(rows.first(), true);
            }
            row(rows[i], false);
        }
        m_y += m_rowHeight;
    }

private:
    void newPage()
    {
        m_device.newPage();
        ++m_pages;
        m_y = 0;
    }

    void row(const QStringList& cells, bool header)
    {
        // The number column is narrow, the five value columns share the rest.
        const int first = m_width / 11;
        const int other = (m_width - first) / (kStraightnessTableColumns - 1);
        int x = 0;
        for (int c = 0; c < kStraightnessTableColumns; ++c) {
            const int w = c == 0 ? first : other;
            const QRect r(x, m_y, w, m_rowHeight);
            const bool fixed = header || c == 0;
            m_p.fillRect(r, fixed ? kLightGray : QColor(Qt::white));
            m_p.setPen(Qt::black);
            m_p.drawRect(r);
            m_p.setFont(fixed ? m_bold : m_regular);
            m_p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, c < cells.size() ? cells[c] : QString());
            x += w;
        }
        m_y += m_rowHeight;
    }

    QPagedPaintDevice& m_device;
    QPainter& m_p;
    QFont m_regular, m_bold, m_title;
    int m_width = 0;
    int m_height = 0;
    int m_rowHeight = 1;
    int m_y = 0;
    int m_pages = 1;
};

} // namespace

int RenderStraightnessTableReport(QPagedPaintDevice& urzadzenie, const TStraightnessTableReport& raport)
{
    QPainter p;
    if (!p.begin(&urzadzenie))
        return 0;
    TReportPainter r(urzadzenie, p);
    r.title(raport.title);
    r.table(raport.runTitle, raport.run);
    if (!raport.meanTitle.isEmpty())
        r.table(raport.meanTitle, raport.mean);
    p.end();
    return r.pages();
}

} // namespace zyl

#include "app/reports/reporthelpers.h"

#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "platform/report/reportpaint.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>

namespace zyl {

namespace {

TMyMessageDlgHandler& handler()
{
    static TMyMessageDlgHandler h;
    return h;
}

// Puts the chart back as it was, also when drawing throws.
class ChartLooksKeeper {
public:
    explicit ChartLooksKeeper(TChart* chart)
        : m_chart(chart), m_background(chart->chart()->backgroundBrush()),
          m_legend(chart->chart()->legend()->brush()), m_title(chart->title()),
          m_cursor(TChartHelper::GetCursorTool(chart)), m_cursorActive(m_cursor && m_cursor->active())
    {
    }
    ~ChartLooksKeeper()
    {
        m_chart->chart()->setBackgroundBrush(m_background);
        m_chart->chart()->legend()->setBrush(m_legend);
        m_chart->setTitle(m_title);
        if (m_cursor)
            m_cursor->setActive(m_cursorActive);
    }
    ChartLooksKeeper(const ChartLooksKeeper&) = delete;
    ChartLooksKeeper& operator=(const ChartLooksKeeper&) = delete;
    TChartCursorTool* cursor() const { return m_cursor; }

private:
    TChart* m_chart;
    QBrush m_background;
    QBrush m_legend;
    QString m_title;
    TChartCursorTool* m_cursor;
    bool m_cursorActive;
};

// Runs `draw` with the picture's size in pixels while the chart wears its
// print looks (white, no title, no cursor); an empty result without a chart
// or a picture.
template <typename Draw>
auto withPrintLooks(TChart* chart, const TReportObject* picture, Draw draw) -> decltype(draw(QSize()))
{
    // Made explicitly: QPicture's default constructor is explicit.
    using Result = decltype(draw(QSize()));
    if (!picture || !chart)
        return Result();
    const QSize size(int(picture->rect.width() * kReportPixelsPerMm), int(picture->rect.height() * kReportPixelsPerMm));
    if (size.isEmpty())
        return Result();
    ChartLooksKeeper keep(chart);
    if (keep.cursor())
        keep.cursor()->setActive(false);
    chart->chart()->setBackgroundBrush(Qt::white);
    chart->chart()->legend()->setBrush(Qt::white);
    chart->setTitle(QString());
    return draw(size);
}

} // namespace

QImage TeeChartToBMP(TChart* chart, const TReportObject* picture)
{
    return withPrintLooks(chart, picture, [chart](QSize size) {
        return chart->renderToImage(size).convertToFormat(QImage::Format_RGB32);
    });
}

TReportVector TeeChartToDrawing(TChart* chart, const TReportObject* picture)
{
    return withPrintLooks(chart, picture, [chart](QSize size) {
        // The chart lays itself out at the picture's size (its ranges, the
        // full legend below the plot, no "-0" labels) and goes back after.
        return RecordReportDrawing(size, [chart](QPainter& p, const QRectF& r) { chart->renderInto(p, r); });
    });
}

int MyMessageDlg(const QString& message, QMessageBox::Icon type, QMessageBox::StandardButtons buttons,
                 const QStringList& captions, const QString& title, QWidget* parent)
{
    if (const TMyMessageDlgHandler& h = handler())
        return h(message, type, buttons, captions, title);
    QMessageBox box(type, title, message, buttons, parent);
    // The buttons in this order, whatever the style's own order.
    static constexpr QMessageBox::StandardButton kOrder[] = {
        QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Abort,
        QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::NoToAll, QMessageBox::YesToAll,
        QMessageBox::Help, QMessageBox::Close,
    };
    qsizetype k = 0;
    for (QMessageBox::StandardButton b : kOrder) {
        if (!(buttons & b))
            continue;
        if (k < captions.size())
            if (QAbstractButton* button = box.button(b)) {
                button->setText(captions[k]);
                // The stock icon belongs to the stock meaning: a captioned
                // button is a choice, not a yes, a no or a cancel.
                button->setIcon(QIcon());
            }
        ++k;
    }
    return box.exec();
}

void SetMyMessageDlgHandler(TMyMessageDlgHandler h)
{
    handler() = std::move(h);
}

} // namespace zyl

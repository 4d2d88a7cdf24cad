#include "app/pages/straightness/analysisprint.h"

#include "app/page.h"
#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportform.h"
#include "app/reports/reportslog.h"
#include "app/reports/reportsource.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <iterator>

namespace zyl {

namespace {

constexpr double kRowMm = 6;
constexpr double kWidths[] = {3, 2, 2, 2}; // series, then each figure

QString cellName(int column)
{
    return QStringLiteral("analysiscell%1").arg(column);
}

TReportObject cell(const QRectF& at, const QString& text, bool header)
{
    TReportObject o;
    o.kind = TObjectKind::Text;
    o.rect = at;
    o.text = text;
    o.font.size = 10;
    o.font.bold = header;
    o.align = Qt::AlignCenter;
    o.frame = FrameAll;
    o.wordWrap = false;
    if (header)
        o.fill = QColor(204, 204, 204);
    return o;
}

// The chart template with its chart band printed once and the table's
// header and rows between it and the footer.
bool analysisTemplate(const TReport& chartPage, const TStraightnessAnalysisReport& r, const QString& dataset,
                      TReportTemplate& out)
{
    if (!chartPage.isLoaded() || chartPage.templ().pages.isEmpty())
        return false;
    out = chartPage.templ();
    out.name = QStringLiteral("StraightnessAnalysis");
    TReportTemplatePage& page = out.pages.first();
    qsizetype footer = page.bands.size();
    // The machine, serial number, axis and date lines under the chart; the
    // table's pages carry them too, above the table.
    QList<TReportObject> machine;
    double machineHeight = 0;
    for (qsizetype i = 0; i < page.bands.size(); ++i) {
        TReportBand& b = page.bands[i];
        // The chart follows the page header in the template: here it prints
        // on the first page only.
        if (b.kind == TBandKind::Child) {
            b.kind = TBandKind::MasterData;
            double top = 1e9;
            for (const TReportObject& o : b.objects)
                if (o.kind == TObjectKind::Text)
                    top = std::min(top, o.rect.top());
            for (TReportObject o : b.objects) {
                if (o.kind != TObjectKind::Text)
                    continue;
                o.rect.moveTop(o.rect.top() - top);
                machineHeight = std::max(machineHeight, o.rect.bottom());
                machine.append(o);
            }
        }
        if (b.kind == TBandKind::PageFooter)
            footer = i;
    }
    const double width = page.printableWidth();
    double sum = 0;
    for (double w : kWidths)
        sum += w;
    const int columns = int(std::size(kWidths));
    TReportBand header;
    header.kind = TBandKind::Header;
    header.repeatOnEveryPage = true;
    header.height = machineHeight + 3 * kRowMm;
    header.objects = machine;
    TReportObject heading;
    heading.kind = TObjectKind::Text;
    heading.rect = QRectF(0, machineHeight + 0.5 * kRowMm, width, kRowMm);
    heading.text = r.statistics;
    heading.font.size = 12;
    heading.font.bold = true;
    heading.align = Qt::AlignLeft | Qt::AlignVCenter;
    header.objects.append(heading);
    TReportBand row;
    row.kind = TBandKind::MasterData;
    row.dataset = dataset;
    row.height = kRowMm;
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        const double w = width * kWidths[c] / sum;
        const QString caption = c == 0 ? r.seriesCaption : r.figureNames.value(c - 1);
        header.objects.append(cell(QRectF(x, machineHeight + 2 * kRowMm, w, kRowMm), caption, true));
        row.objects.append(cell(QRectF(x, 0, w, kRowMm), QLatin1Char('[') + cellName(c) + QLatin1Char(']'), c == 0));
        x += w;
    }
    page.bands.insert(footer, row);
    page.bands.insert(footer, header);
    return true;
}

// Busy while the document is made; back before it is shown.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { done(); }
    void done()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_on = true;
};

} // namespace

bool BindStraightnessAnalysisReport(TReportForm& form, TReport& report, TReportDataset& rows,
                                    const TStraightnessAnalysisReport& r, TChart* chart)
{
    TReportTemplate t;
    if (!analysisTemplate(form.ChartPagefrxReport, r, rows.name(), t)) {
        qCWarning(zylAppReports) << "the straightness analysis report needs the chart template";
        return false;
    }
    report.setTemplate(std::move(t));
    report.setDatasets({&rows});
    rows.setCount(int(r.views.size()));
    // The chart page's own variables (title, date, machine data, footer),
    // then the table's cells of the current row.
    report.addValueHandler([&form](const QString& n, QVariant& v) { form.ChartPagefrxReport.values().ask(n, v); });
    report.addValueHandler([&r, &rows](const QString& n, QVariant& v) {
        if (!n.startsWith(QLatin1String("analysiscell"), Qt::CaseInsensitive) || rows.recNo() >= r.views.size())
            return;
        const TAnalysisSeriesView& view = r.views[rows.recNo()];
        const int column = n.mid(12).toInt();
        v = column == 0 ? view.header : view.figures.value(column - 1);
    });
    report.setPicture(QStringLiteral("ChartPicture"),
                      TeeChartToDrawing(chart, report.findObject(QStringLiteral("ChartPicture"))));
    report.fileName = r.title;
    return true;
}

bool RunStraightnessAnalysisReport(bool print, const TStraightnessAnalysisReport& r, TChart* chart, QWidget* parent)
{
    if (!ReportForm) {
        qCWarning(zylAppReports) << "no report holder: the straightness analysis is not printed";
        return false;
    }
    BusyCursor busy;
    TReportForm& f = *ReportForm;
    TReportSource source;
    source.page = TPage::StraightnessAnalysis;
    source.machine = r.machine;
    const TReportSourceScope current(source);
    const TReportDocumentScope scope(f);
    f.RepeatPageCounter = 1;
    f.Title = r.title + QStringLiteral(" - ") + r.statistics;
    TReport report(QStringLiteral("StraightnessAnalysisReport"));
    TReportDataset rows(QStringLiteral("StraightnessAnalysisRows"));
    if (!BindStraightnessAnalysisReport(f, report, rows, r, chart) || !report.PrepareReport(true))
        return false;
    busy.done();
    return print ? f.Print(report, parent) : f.ShowPreparedReport(report, parent);
}

} // namespace zyl

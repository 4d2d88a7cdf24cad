#include "app/pages/straightness/analysisprint.h"

#include "app/page.h"
#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportform.h"
#include "app/reports/reportslog.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "core/language.h"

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

// The machine row of a file that differs from the others: its name, then
// its date, machine, serial number and axis.
constexpr double kFileRowMm = 6;
constexpr double kFileWidths[] = {50, 80, 60, 55, 32};
const char* const kFileCells[] = {"analysisfilename", "analysisfiledate", "analysisfilemachine",
                                  "analysisfileserial", "analysisfileaxis"};

// Whether every file names the same machine, serial number, axis and date:
// then the chart page's machine row prints them once.
bool filesAgree(const QList<TAnalysisFileMachine>& files)
{
    for (const TAnalysisFileMachine& f : files) {
        const TDane_Maszyna& a = f.machine;
        const TDane_Maszyna& b = files.first().machine;
        if (a.Nazwa != b.Nazwa || a.Nr_Seryjny != b.Nr_Seryjny || a.Os != b.Os || a.Data != b.Data)
            return false;
    }
    return true;
}

// A field of the files: the one value they share, else each distinct value
// once, in the order the files came.
QString sharedField(const QList<TAnalysisFileMachine>& files, QString TDane_Maszyna::*field)
{
    QStringList values;
    for (const TAnalysisFileMachine& f : files)
        if (!values.contains(f.machine.*field))
            values << f.machine.*field;
    return values.join(QStringLiteral(", "));
}

// The record the template's machine variables print: the files' own.
TDane_Maszyna filesRecord(const QList<TAnalysisFileMachine>& files)
{
    TDane_Maszyna m = files.isEmpty() ? TDane_Maszyna() : files.first().machine;
    for (QString TDane_Maszyna::*field : {&TDane_Maszyna::Nazwa, &TDane_Maszyna::Nr_Seryjny, &TDane_Maszyna::Os,
                                          &TDane_Maszyna::Data, &TDane_Maszyna::Operator, &TDane_Maszyna::Firma})
        m.*field = sharedField(files, field);
    return m;
}

QString fileCell(const TAnalysisFileMachine& f, int column)
{
    const auto pair = [](const char* key, const char* def, const QString& value) -> QString {
        return L(key, def) + QStringLiteral(": ") + value;
    };
    switch (column) {
    case 0: return f.file;
    case 1: return pair("RaportDataPomiaru", "Measurement date", ReportMeasurementDateText(f.machine.Data));
    case 2: return pair("RaportMaszyna", "Machine", f.machine.Nazwa);
    case 3: return pair("RaportNrSeryjny", "Serial number", f.machine.Nr_Seryjny);
    default: return pair("RaportOs", "Axis", f.machine.Os);
    }
}

// One row per file under the chart, for files that name different machines,
// axes or dates.
TReportBand filesBand(const QString& dataset, double width)
{
    TReportBand b;
    b.kind = TBandKind::MasterData;
    b.dataset = dataset;
    b.height = kFileRowMm;
    double sum = 0;
    for (double w : kFileWidths)
        sum += w;
    double x = 0;
    for (int c = 0; c < int(std::size(kFileWidths)); ++c) {
        TReportObject o;
        o.kind = TObjectKind::Text;
        o.rect = QRectF(x + 1, 0.5, width * kFileWidths[c] / sum - 2, kFileRowMm - 1);
        o.text = QLatin1Char('[') + QLatin1String(kFileCells[c]) + QLatin1Char(']');
        o.font.size = 10;
        o.font.bold = c == 0;
        o.align = Qt::AlignLeft | Qt::AlignVCenter;
        o.wordWrap = false;
        b.objects.append(o);
        x += width * kFileWidths[c] / sum;
    }
    return b;
}

// The chart template with its chart band printed once and the table's
// header and rows between it and the footer. Files that differ in their
// machine data get a row each under the chart in place of the machine row.
bool analysisTemplate(const TReport& chartPage, const TStraightnessAnalysisReport& r, const QString& dataset,
                      const QString& filesDataset, TReportTemplate& out)
{
    const bool agree = filesAgree(r.files);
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
    qsizetype chart = -1;
    for (qsizetype i = 0; i < page.bands.size(); ++i) {
        TReportBand& b = page.bands[i];
        // The chart follows the page header in the template: here it prints
        // on the first page only.
        if (b.kind == TBandKind::Child) {
            b.kind = TBandKind::MasterData;
            chart = i;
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
            if (!agree) {
                // The rows of the files follow the chart instead; the
                // table's pages name the files' machines, axes and dates
                // together.
                double bottom = 0;
                b.objects.removeIf([](const TReportObject& o) { return o.kind == TObjectKind::Text; });
                for (const TReportObject& o : b.objects)
                    bottom = std::max(bottom, o.rect.bottom());
                b.height = bottom + 1;
            }
        }
        if (b.kind == TBandKind::PageFooter)
            footer = i;
    }
    const double width = page.printableWidth();
    if (!agree && chart >= 0) {
        page.bands.insert(chart + 1, filesBand(filesDataset, width));
        if (footer > chart)
            ++footer;
    }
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

bool BindStraightnessAnalysisReport(TReportForm& form, TReport& report, TReportDataset& rows, TReportDataset& files,
                                    const TStraightnessAnalysisReport& r, TChart* chart)
{
    TReportTemplate t;
    if (!analysisTemplate(form.ChartPagefrxReport, r, rows.name(), files.name(), t)) {
        qCWarning(zylAppReports) << "the straightness analysis report needs the chart template";
        return false;
    }
    report.setTemplate(std::move(t));
    report.setDatasets({&rows, &files});
    rows.setCount(int(r.views.size()));
    files.setCount(filesAgree(r.files) ? 0 : int(r.files.size()));
    // The machine data are the files', never the main window's: the
    // variables of the chart page read them through the report source.
    report.addValueHandler([&r, &files](const QString& n, QVariant& v) {
        for (int c = 0; c < int(std::size(kFileCells)); ++c)
            if (n.compare(QLatin1String(kFileCells[c]), Qt::CaseInsensitive) == 0 && files.recNo() < r.files.size())
                v = fileCell(r.files[files.recNo()], c);
    });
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
    source.machine = filesRecord(r.files);
    const TReportSourceScope current(source);
    const TReportDocumentScope scope(f);
    f.RepeatPageCounter = 1;
    f.Title = r.title + QStringLiteral(" - ") + r.statistics;
    TReport report(QStringLiteral("StraightnessAnalysisReport"));
    TReportDataset rows(QStringLiteral("StraightnessAnalysisRows"));
    TReportDataset files(QStringLiteral("StraightnessAnalysisFiles"));
    if (!BindStraightnessAnalysisReport(f, report, rows, files, r, chart) || !report.PrepareReport(true))
        return false;
    busy.done();
    return print ? f.Print(report, parent) : f.ShowPreparedReport(report, parent);
}

} // namespace zyl

#include "app/reports/reportform.h"

#include "app/mainform.h"
#include "app/reports/reportslog.h"
#include "core/global.h"
#include "core/language.h"
#include "ui/dialogs/logo.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>

// The resource initialiser is a global symbol, named outside the namespace;
// calling it also keeps the linker from dropping the templates out of the
// static library.
static void loadReportTemplateResources()
{
    Q_INIT_RESOURCE(reporttemplates);
}

namespace zyl {

TReportForm* ReportForm = nullptr;

namespace {

constexpr char kTemplateFolder[] = ":/reports";

struct TemplateFile {
    TReport TReportForm::*report;
    const char* file;
};

constexpr TemplateFile kTemplateFiles[] = {
    {&TReportForm::GCodefrxReport, "GCode.json"},
    {&TReportForm::CompensationTablefrxReport, "CompensationTable.json"},
    {&TReportForm::TitlePagefrxReport, "TitlePage.json"},
    {&TReportForm::ParametersPagefrxReport, "ParametersPage.json"},
    {&TReportForm::ChartPagefrxReport, "ChartPage.json"},
    {&TReportForm::TablePagefrxReport, "TablePage.json"},
    {&TReportForm::MainfrxReport, "Main.json"},
    {&TReportForm::SimplePagefrxReport, "SimplePage.json"},
    {&TReportForm::DPGCodefrxReport, "DPGCode.json"},
    {&TReportForm::FlatnessTablefrxReport, "FlatnessTable.json"},
    {&TReportForm::Simple3DPagefrxReport, "Simple3DPage.json"},
    {&TReportForm::DiagonalfrxReport, "Diagonal.json"},
};

} // namespace

TReportForm::TReportForm(QObject* parent, const QString& folder) : QObject(parent)
{
    setObjectName(QStringLiteral("ReportForm"));
    const QList<TReportDataset*> datasets = {&GCodefrxUserDataSet, &CompensationTablefrxUserDataSet,
                                             &PointCountfrxUserDataSet, &SeriesCountfrxUserDataSet,
                                             &DPGCodefrxUserDataSet};
    for (TReport* r : templates())
        r->setDatasets(datasets);
    MainfrxReport.setDatasets(datasets);
    if (folder.isEmpty())
        loadReportTemplateResources();
    loadTemplates(folder.isEmpty() ? QLatin1String(kTemplateFolder) : folder);
    bindEvents();
    if (!ReportForm)
        ReportForm = this;
}

TReportForm::~TReportForm()
{
    if (ReportForm == this)
        ReportForm = nullptr;
}

QList<TReport*> TReportForm::templates()
{
    QList<TReport*> out;
    for (const TemplateFile& f : kTemplateFiles)
        out.append(&(this->*f.report));
    return out;
}

QStringList TReportForm::loadErrors() const
{
    QStringList out;
    for (const TemplateFile& f : kTemplateFiles) {
        const TReport& r = this->*f.report;
        if (!r.isLoaded())
            out.append(r.name() + QStringLiteral(": ") + r.loadError());
    }
    return out;
}

void TReportForm::loadTemplates(const QString& folder)
{
    const QStringList names = {GCodefrxUserDataSet.name(), CompensationTablefrxUserDataSet.name(),
                               PointCountfrxUserDataSet.name(), SeriesCountfrxUserDataSet.name(),
                               DPGCodefrxUserDataSet.name()};
    const QImage logo = BuiltInLogo();
    for (const TemplateFile& f : kTemplateFiles) {
        TReport& r = this->*f.report;
        // The failure is logged by the report; the holder says where it looked.
        if (!r.loadTemplate(folder + QLatin1Char('/') + QLatin1String(f.file), names)) {
            qCWarning(zylAppReports).noquote() << "the documents of" << r.name() << "cannot be made";
            continue;
        }
        r.templ().setKeyedPicture(QStringLiteral("logo"), logo);
    }
}

void TReportForm::bindEvents()
{
    TitlePagefrxReport.OnProgressStart = [this](TReport& r) { TitlePagefrxReportProgressStart(r); };
    ChartPagefrxReport.OnProgressStart = [this](TReport& r) { ChartPagefrxReportProgressStart(r); };
    TablePagefrxReport.OnProgressStart = [this](TReport& r) { TablePagefrxReportProgressStart(r); };
    SimplePagefrxReport.OnProgressStart = [this](TReport& r) { SimplePagefrxReportProgressStart(r); };
    Simple3DPagefrxReport.OnProgressStart = [this](TReport& r) { Simple3DPagefrxReportProgressStart(r); };
    DiagonalfrxReport.OnProgressStart = [this](TReport& r) { DiagonalfrxReportProgressStart(r); };
    bindListing(CompensationTablefrxReport, CompensationTablefrxUserDataSet, CompensationTableLines,
                QLatin1StringView("compensationtableline"), "RaportTytulTabelaKompensacji", "Compensation table");
    bindListing(GCodefrxReport, GCodefrxUserDataSet, GCodeLines, QLatin1StringView("gcodeline"), "RaportTytulGCode",
                "Measurement path program");
    bindListing(DPGCodefrxReport, DPGCodefrxUserDataSet, DPGCodeLines, QLatin1StringView("gcodeline"),
                "RaportTytulGCode", "Measurement path program");

    // The composite passes every request on to the templates' own handlers:
    // a template loaded into it does not bring its event bindings along.
    MainfrxReport.addValueHandler([this](const QString& name, QVariant& value) {
        TitlePagefrxReport.values().ask(name, value);
        ParametersPagefrxReport.values().ask(name, value);
        ChartPagefrxReport.values().ask(name, value);
        TablePagefrxReport.values().ask(name, value);
        FlatnessTablefrxReport.values().ask(name, value);
    });
    MainfrxReport.OnProgressStart = [this](TReport& r) {
        TitlePagefrxReportProgressStart(r);
        ChartPagefrxReportProgressStart(r);
        TablePagefrxReportProgressStart(r);
    };
    MainfrxReport.OnBeforePrint = [this](const QString& object, TReportCrossTable& table) {
        if (FlatnessTablefrxReport.OnBeforePrint)
            FlatnessTablefrxReport.OnBeforePrint(object, table);
    };
}

QImage TReportForm::UserLogo()
{
    if (SciezkaDoLogo.isEmpty() || !QFileInfo(SciezkaDoLogo).isFile())
        return QImage();
    QImageReader reader(SciezkaDoLogo);
    QImage img = reader.read();
    if (img.isNull())
        qCWarning(zylAppReports).noquote() << "logo" << SciezkaDoLogo << "not read:" << reader.errorString();
    return img;
}

QImage TReportForm::BuiltInLogo()
{
    return DrawZylLogo(QSize(485, 163));
}

void TReportForm::TitlePagefrxReportProgressStart(TReport& report)
{
    if (!report.hasObject(QStringLiteral("LogoPicture")))
        return;
    const QImage logo = UserLogo();
    if (!logo.isNull())
        report.setPicture(QStringLiteral("LogoPicture"), logo);
}

void TReportForm::ChartPagefrxReportProgressStart(TReport& report)
{
    // Every chart page sets its picture, also a null one: a chart handed
    // over as none prints an empty picture, not the page before's.
    if (!report.hasObject(QStringLiteral("ChartPicture")))
        return;
    TReportPicture picture;
    switch (RepeatPageCounter) {
    case 1:
        picture = ChartPicture;
        break;
    case 2:
        picture = ChartPicture2;
        break;
    case 3:
        picture = ChartPicture3;
        break;
    default:
        break; // no picture
    }
    report.setPicture(QStringLiteral("ChartPicture"), picture);
}

void TReportForm::TablePagefrxReportProgressStart(TReport&)
{
    int runs = 0;
    if (AddStraightnessMean)
        runs = 1;
    else if (RunCount)
        runs = RunCount();
    else if (MainForm)
        runs = int(MainForm->Cykl.Count());
    SeriesCountfrxUserDataSet.setCount(runs);
}

void TReportForm::SimplePagefrxReportProgressStart(TReport& report)
{
    if (ChartPicture.isNull() || !report.hasObject(QStringLiteral("ChartPicture")))
        return;
    report.setPicture(QStringLiteral("ChartPicture"), ChartPicture);
    const QImage logo = UserLogo();
    if (!logo.isNull())
        report.setPicture(QStringLiteral("LogoPicture"), logo);
}

void TReportForm::Simple3DPagefrxReportProgressStart(TReport& report)
{
    if (ChartPicture.isNull() || !report.hasObject(QStringLiteral("ChartPicture")))
        return;
    report.setPicture(QStringLiteral("ChartPicture"), ChartPicture);
    report.setPicture(QStringLiteral("ChartPicture2"), ChartPicture2);
    report.setPicture(QStringLiteral("ChartPicture3"), ChartPicture3);
    const QImage logo = UserLogo();
    if (logo.isNull())
        return;
    for (const char* name : {"LogoPicture", "LogoPicture2", "LogoPicture3"})
        report.setPicture(QLatin1String(name), logo);
}

void TReportForm::DiagonalfrxReportProgressStart(TReport& report)
{
    if (ChartPicture.isNull() || !report.hasObject(QStringLiteral("ChartPicture")))
        return;
    report.setPicture(QStringLiteral("ChartPicture"), ChartPicture);
    report.setPicture(QStringLiteral("ChartPicture1"), ChartPicture1);
    report.setPicture(QStringLiteral("ChartPicture2"), ChartPicture2);
    report.setPicture(QStringLiteral("ChartPicture3"), ChartPicture3);
    const QImage logo = UserLogo();
    if (logo.isNull())
        return;
    for (const char* name : {"LogoPicture", "LogoPicture1", "LogoPicture2", "LogoPicture3"})
        report.setPicture(QLatin1String(name), logo);
}

void TReportForm::listingStart(TReportDataset& dataset, const QStringList& lines)
{
    dataset.setCount(int(lines.size()));
    dataset.first();
}

// The listing's start and its variables; the line is read at the dataset's
// current row.
void TReportForm::bindListing(TReport& report, TReportDataset& dataset, const QStringList& lines,
                              QLatin1StringView lineName, const char* titleKey, const char* titleText)
{
    report.OnProgressStart = [this, &dataset, &lines](TReport&) { listingStart(dataset, lines); };
    report.addValueHandler([&dataset, &lines, lineName, titleKey, titleText](const QString& n, QVariant& v) {
        if (ReportNameIs(n, lineName))
            v = lines.value(dataset.recNo());
        else if (ReportNameIs(n, QLatin1StringView("title")))
            v = L(titleKey, titleText);
        else if (ReportNameIs(n, QLatin1StringView("softwarename")))
            v = WyswietlString(QStringLiteral("RaportSystemNazwa"), QStringLiteral("ZYL Software"));
        else if (ReportNameIs(n, QLatin1StringView("softversion")))
            v = QStringLiteral("v.2022.10.1");
    });
}

bool TReportForm::PrintListing(TListing listing, const QStringList& lines, bool print, QWidget* parent)
{
    const TReportDocumentScope scope(*this);
    TReport* report = &CompensationTablefrxReport;
    switch (listing) {
    case TListing::CompensationTable:
        CompensationTableLines = lines;
        break;
    case TListing::GCode:
        GCodeLines = lines;
        report = &GCodefrxReport;
        break;
    case TListing::DPGCode:
        DPGCodeLines = lines;
        report = &DPGCodefrxReport;
        break;
    }
    // Named by its title, as the page header prints it.
    report->fileName = report->values().value(QStringLiteral("title")).toString();
    const bool ok = print ? report->PrepareReport(true) && Print(*report, parent) : ShowReport(*report, parent);
    if (!ok)
        qCWarning(zylAppReports).noquote() << report->name() << (print ? "not printed" : "not previewed");
    return ok;
}

bool TReportForm::AddToMainReport(TReport& report, bool newReport)
{
    MainfrxReport.loadFrom(report);
    if (!MainfrxReport.PrepareReport(newReport)) {
        qCWarning(zylAppReports).noquote() << "the composite report could not take" << report.name();
        return false;
    }
    return true;
}

namespace {

// The name the document goes out under: the report's, when it was named
// after preparing; and the folder a saved copy starts in.
const TReportDocument& named(TReport& report, const QString& title = QString(),
                             const std::function<QString()>& folder = {})
{
    if (!report.fileName.isEmpty())
        report.prepared().name = report.fileName;
    if (folder)
        report.prepared().folder = folder();
    if (!title.isEmpty())
        report.prepared().title = title;
    return report.prepared();
}

} // namespace

bool TReportForm::ShowPreparedReport(TReport& report, QWidget* parent)
{
    // The preview is titled by what the document shows.
    const TReportDocument& doc = named(report, Title, saveFolder);
    if (doc.pages.isEmpty()) {
        qCWarning(zylAppReports).noquote() << report.name() << "has no prepared page to show";
        return false;
    }
    const bool ok = previewRunner ? previewRunner(doc, parent) : PreviewReportDocument(doc, parent, printDialog);
    if (!ok)
        qCWarning(zylAppReports).noquote() << "printing from the preview of" << report.name() << "failed";
    return ok;
}

bool TReportForm::ShowReport(TReport& report, QWidget* parent)
{
    return report.PrepareReport(true) && ShowPreparedReport(report, parent);
}

bool TReportForm::Print(TReport& report, QWidget* parent)
{
    const TReportDocument& doc = named(report);
    if (doc.pages.isEmpty()) {
        qCWarning(zylAppReports).noquote() << report.name() << "has no prepared page to print";
        return false;
    }
    return PrintReportDocument(doc, parent, printDialog);
}

bool TReportForm::ExportPdf(TReport& report, const QString& path)
{
    QString error;
    named(report);
    if (!report.ExportPdf(path, &error)) {
        qCWarning(zylAppReports).noquote() << report.name() << "not written as PDF:" << error;
        return false;
    }
    return true;
}

void TReportForm::FinishDocument()
{
    Title.clear();
    Title2.clear();
    Title3.clear();
    ChartPicture = ChartPicture1 = ChartPicture2 = ChartPicture3 = TReportPicture();
    AddStraightnessMean = false;
    for (TReport* r : templates())
        r->clearPictures();
}

bool PrintListingLines(TListing listing, const QStringList& lines, bool print, QWidget* parent)
{
    if (!ReportForm) {
        qCWarning(zylAppReports) << "no report holder: the listing cannot be made";
        return false;
    }
    return ReportForm->PrintListing(listing, lines, print, parent ? parent : QApplication::activeModalWidget());
}

} // namespace zyl

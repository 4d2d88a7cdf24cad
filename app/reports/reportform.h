#pragma once
// The holder of the report templates: every printed, previewed or exported
// document of the program goes through the one instance made at start-up
// (ReportForm), a plain object that is never shown.
//
// A document is made in three steps (the entry routines do this):
//   1. set RepeatPageCounter, the titles, the machine-data records, the
//      pictures (TeeChartToDrawing) and the document's name (fileName);
//   2. prepare: AddToMainReport(template, first) for each part of the
//      composite report, or PrepareReport() of a single template;
//   3. ShowPreparedReport / Print / ExportPdf of MainfrxReport or of that
//      template; then FinishDocument() (TReportDocumentScope does it on
//      every way out), which clears the titles and frees the pictures.
// Variables come from the value handlers each template is given
// (addValueHandler); the composite asks the title, parameters, chart,
// table and flatness handlers in that order, so a name keeps the value of
// the last handler that knows it.

#include "core/machinedata.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <functional>

class QWidget;

namespace zyl {

// The three line listings and the lines each prints.
enum class TListing {
    CompensationTable, // CompensationTablefrxReport, CompensationTableLines
    GCode,             // GCodefrxReport, GCodeLines
    DPGCode,           // DPGCodefrxReport, DPGCodeLines
};

class TReportForm : public QObject {
    Q_OBJECT
public:
    // Loads the twelve templates from `folder` (empty: the program's own,
    // ":/reports"). A template that does not load is logged; its documents
    // fail, everything else works.
    explicit TReportForm(QObject* parent = nullptr, const QString& folder = QString());
    ~TReportForm() override;

    // ---- templates and datasets
    TReport GCodefrxReport{QStringLiteral("GCodefrxReport")};
    TReportDataset GCodefrxUserDataSet{QStringLiteral("GCodefrxUserDataSet")};
    TReport CompensationTablefrxReport{QStringLiteral("CompensationTablefrxReport")};
    TReportDataset CompensationTablefrxUserDataSet{QStringLiteral("CompensationTablefrxUserDataSet")};
    TReport TitlePagefrxReport{QStringLiteral("TitlePagefrxReport")};
    TReport ParametersPagefrxReport{QStringLiteral("ParametersPagefrxReport")};
    TReport ChartPagefrxReport{QStringLiteral("ChartPagefrxReport")};
    TReport TablePagefrxReport{QStringLiteral("TablePagefrxReport")};
    TReportDataset PointCountfrxUserDataSet{QStringLiteral("PointCountfrxUserDataSet")};
    TReportDataset SeriesCountfrxUserDataSet{QStringLiteral("SeriesCountfrxUserDataSet")};
    TReport MainfrxReport{QStringLiteral("MainfrxReport")};
    TReport SimplePagefrxReport{QStringLiteral("SimplePagefrxReport")};
    TReport DPGCodefrxReport{QStringLiteral("DPGCodefrxReport")};
    TReportDataset DPGCodefrxUserDataSet{QStringLiteral("DPGCodefrxUserDataSet")};
    TReport FlatnessTablefrxReport{QStringLiteral("FlatnessTablefrxReport")};
    TReport Simple3DPagefrxReport{QStringLiteral("Simple3DPagefrxReport")};
    TReport DiagonalfrxReport{QStringLiteral("DiagonalfrxReport")};

    // ---- the document being made
    // Chart pictures: drawings of the charts (TeeChartToDrawing) or
    // bitmaps of what no chart draws; a null one is no picture.
    TReportPicture ChartPicture, ChartPicture1, ChartPicture2, ChartPicture3;
    QString Title, Title2, Title3;
    TDane_Maszyna MachineData1, MachineData2, MachineData3;
    // 1 the main (or only) part, 2 the second chart or horizontal
    // component, 3 the third chart or vertical component.
    int RepeatPageCounter = 1;
    // The table being prepared is that of the mean straightness profile.
    bool AddStraightnessMean = false;
    // The lines the listings print, one row each; the window that prints
    // sets them (row n of the dataset prints line n).
    QStringList CompensationTableLines, GCodeLines, DPGCodeLines;
    // Number of runs the measurement table prints; empty: the runs of the
    // main window's Cykl.
    std::function<int()> RunCount;

    // ---- composite report
    // Loads `report`'s template into MainfrxReport and prepares it: the
    // pages prepared before are cleared when newReport is set, otherwise
    // the new pages go behind them. False (logged) when the template did
    // not load or layout failed.
    bool AddToMainReport(TReport& report, bool newReport);

    // ---- line listings
    // `lines` through a listing, one row a line: prepared anew and printed
    // (print) or prepared and previewed. False when the document could not
    // be made, shown or printed (logged); a cancelled print dialog is not a
    // failure.
    bool PrintListing(TListing listing, const QStringList& lines, bool print, QWidget* parent = nullptr);

    // ---- output of prepared pages
    // The modal preview; false when printing from it failed.
    bool ShowPreparedReport(TReport& report, QWidget* parent = nullptr);
    // Prepares (clearing) and previews in one step.
    bool ShowReport(TReport& report, QWidget* parent = nullptr);
    // The print dialog, then the pages; a cancelled dialog is not a failure.
    bool Print(TReport& report, QWidget* parent = nullptr);
    // The prepared pages as a PDF file.
    bool ExportPdf(TReport& report, const QString& path);

    // After every document, also a failed one: titles cleared, pictures
    // freed, also those loaded into the templates.
    void FinishDocument();

    // The twelve templates, in the order above.
    QList<TReport*> templates();
    // "name: reason" of every template that did not load.
    QStringList loadErrors() const;

    // Stand-ins for the print dialog and the preview window (tests). The
    // preview stand-in gets the document and returns what the preview would.
    TPrintDialogRunner printDialog;
    std::function<bool(const TReportDocument& doc, QWidget* parent)> previewRunner;
    // The folder a document saved from the preview starts in: that of the
    // measurement on screen. Empty: the dialog's choice.
    std::function<QString()> saveFolder;

    // The picture of the logo objects: the user's logo file (SciezkaDoLogo)
    // when it exists and reads, else a null image.
    static QImage UserLogo();
    // The program's own logo, 485 x 163 pixels.
    static QImage BuiltInLogo();

    // The start-of-report handlers bound to the templates; public so the
    // composite's forwarding and tests reach them.
    void TitlePagefrxReportProgressStart(TReport& report);
    void ChartPagefrxReportProgressStart(TReport& report);
    void TablePagefrxReportProgressStart(TReport& report);
    void SimplePagefrxReportProgressStart(TReport& report);
    void Simple3DPagefrxReportProgressStart(TReport& report);
    void DiagonalfrxReportProgressStart(TReport& report);

private:
    void bindEvents();
    void loadTemplates(const QString& folder);
    void listingStart(TReportDataset& dataset, const QStringList& lines);
    void bindListing(TReport& report, TReportDataset& dataset, const QStringList& lines, QLatin1StringView lineName,
                     const char* titleKey, const char* titleText);
};

// Calls FinishDocument when it goes, whichever way the document ends.
class TReportDocumentScope {
public:
    explicit TReportDocumentScope(TReportForm& form) : m_form(form) {}
    ~TReportDocumentScope() { m_form.FinishDocument(); }
    TReportDocumentScope(const TReportDocumentScope&) = delete;
    TReportDocumentScope& operator=(const TReportDocumentScope&) = delete;

private:
    TReportForm& m_form;
};

// The program's holder, made at start-up (null before and after).
extern TReportForm* ReportForm;

// PrintListing of the program's holder, over the modal window on screen
// when no parent is given; false without a holder.
bool PrintListingLines(TListing listing, const QStringList& lines, bool print, QWidget* parent = nullptr);

} // namespace zyl

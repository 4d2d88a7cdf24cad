/*
 * Builds reports from a page's charts, titles and TReportSource, then prints or previews them. The
 * entries share ReportForm: each checks that it exists, makes its source current, opens a document
 * scope and sets the fields a page reads (titles, pictures, RepeatPageCounter) before adding or
 * preparing that page. Reports of several pages are gathered in MainfrxReport through
 * AddToMainReport; one-page reports prepare their own template. The finished report goes through
 * output, which turns the result into a TReportOutcome.
 */
#include "app/reports/reportentry.h"

#include "app/page.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportslog.h"
#include "app/reports/reportsource.h"
#include "app/reports/reportvalues.h"
#include "core/language.h"
#include "measure/geometry/flatnesspattern.h"
#include "platform/report/reportpaint.h"

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

namespace zyl {

namespace {

// Prints (with the print dialog) or previews the prepared `report`.
TReportOutcome output(TReport& report, bool drukuj, QWidget* parent)
{
    if (!drukuj)
        return ReportForm->ShowPreparedReport(report, parent) ? TReportOutcome::Previewed : TReportOutcome::Failed;
    // The holder counts a cancelled dialog as done; the caller wants to know.
    bool accepted = false;
    // The dialog runner is wrapped for this one call so that the operator's answer is seen here.
    // The wrapper refers to local variables, so the former runner is put back before returning;
    // left in place, it would point at a dead stack frame.
    const TPrintDialogRunner inner = ReportForm->printDialog;
    ReportForm->printDialog = [&](QPrinter& printer, QWidget* w) {
        if (inner)
            accepted = inner(printer, w);
        else {
            QPrintDialog dialog(&printer, w);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        return accepted;
    };
    const bool ok = ReportForm->Print(report, parent);
    ReportForm->printDialog = inner;
    if (!ok)
        return TReportOutcome::Failed;
    return accepted ? TReportOutcome::Printed : TReportOutcome::Cancelled;
}


// The values column of the parameters page: bold only in the parallelism
// and squareness report, which leaves it so in the template.
void valuesBold(bool bold)
{
    // The change stays in the template after the report, so the callers set it either way, true or
    // false, before adding the parameters page. A template without this object is left as it is.
    if (TReportObject* o = ReportForm->ParametersPagefrxReport.templ().findObject(QStringLiteral("NormResultsDataMemo")))
        o->font.bold = bold;
}

bool parallelismOrSquareness(const TReportSource& s)
{
    return s.page == TPage::Flatness && IsFrameMode(s.parallelismKind);
}

// The record of the one file chart `index` shows, or null for a chart of
// the source's own record.
const TDane_Maszyna* chartRecord(const TReportSource& s, std::size_t index)
{
    // The pointer leads into the source and must not outlive it. With two records stored, index 2
    // is past the end and gives null, as does an empty entry.
    return index < s.chartMachines.size() && s.chartMachines[index] ? &*s.chartMachines[index] : nullptr;
}

// The mean straightness profile's table follows the runs of a straightness
// page with more than one run.
bool wantsMeanTable(const TReportSource& s)
{
    return !s.straightnessOfFlatness && (s.page == TPage::Straightness || s.page == TPage::StraightnessTable)
           && s.runs && s.runs->Count() > 1 && s.straightnessMean;
}

// The horizontal and vertical components' tables of the combined
// positioning-and-straightness report.
bool addComponentTables(TReportForm& f)
{
    bool ok = true;
    // Leaves RepeatPageCounter at 3, so callers add these tables last. After a failed page the &&
    // adds no more, though the counter still runs on.
    for (int component = 2; component <= 3; ++component) {
        f.RepeatPageCounter = component;
        ok = ok && f.AddToMainReport(f.TablePagefrxReport, false);
    }
    return ok;
}

bool addMeanTable(TReportForm& f)
{
    // The same table template serves the runs and the mean, told apart by this flag. It is cleared
    // right after, or the tables added next would be taken for the mean's.
    f.AddStraightnessMean = true;
    const bool ok = f.AddToMainReport(f.TablePagefrxReport, false);
    f.AddStraightnessMean = false;
    return ok;
}

bool mainReportReady()
{
    if (ReportForm)
        return true;
    qCWarning(zylAppReports) << "no report holder: nothing is printed";
    return false;
}

// Chart `index` as a picture the size of `report`'s picture object
// `object`. A chart the page hands over as null because another widget
// draws it (a 3D map, a sketch, the polar chart) is drawn by the source's
// chartPicture; without that the picture is empty.
TReportPicture pictureOf(TChart* chart, TReport& report, const TReportSource& source, int index,
                         const char* object = "ChartPicture")
{
    const TReportObject* o = report.findObject(QLatin1String(object));
    if (chart)
        return TeeChartToDrawing(chart, o);
    if (!source.chartPicture || !o)
        return {};
    // Millimetres to whole pixels, the fraction cut off: at 8 pixels per mm, say, a width of 100.2
    // gives 801. A side that comes to 0 makes the size empty, and the source is then not asked to
    // draw.
    const QSize size(int(o->rect.width() * kReportPixelsPerMm), int(o->rect.height() * kReportPixelsPerMm));
    return size.isEmpty() ? TReportPicture() : source.chartPicture(index, size);
}

} // namespace

TReportOutcome RaportDrukowanieWykresOn2(bool drukuj, TChart* wykres_in, const QString& tytul, const QString&,
                                         const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    // Locals die in reverse order, so the document scope ends while the source is still current.
    // The other entries declare the two in the same order.
    TReportSourceScope current(source);
    TReportDocumentScope scope(*ReportForm);
    TReportForm& f = *ReportForm;
    f.RepeatPageCounter = 1;
    f.ChartPicture = pictureOf(wykres_in, f.SimplePagefrxReport, source, 0);
    f.Title = tytul;
    f.SimplePagefrxReport.fileName = QStringLiteral("Report");
    if (!f.SimplePagefrxReport.PrepareReport(true))
        return TReportOutcome::Failed;
    return output(f.SimplePagefrxReport, drukuj, parent);
}

// The full report of one chart: title page, parameters, chart, then the table and the mean table
// where wanted. The questions come before the scopes are opened, since the simple answer hands
// over to RaportDrukowanieWykresOn2, which opens its own.
TReportOutcome RaportDrukowanieWykresOn(bool drukuj, TChart* wykres_in, const QString& tytul,
                                        const QString& parametr, const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportForm& f = *ReportForm;
    f.RepeatPageCounter = 1;
    bool table = false;
    if (source.page == TPage::DP || source.page == TPage::DC)
        return RaportDrukowanieWykresOn2(drukuj, wykres_in, tytul, parametr, source, parent);
    if (source.page == TPage::PositioningReport) {
        // The three buttons stand for kinds of report, not for consent: Yes is Simple, No is
        // Standard without the table, Cancel is Extended with it. Cancel therefore does not call
        // the report off.
        const int answer = MyMessageDlg(
            L("ReportTypeSSE", "Which report?"), QMessageBox::Information,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            {L("ReportSimple", "Simple"), L("ReportStandard", "Standard"), L("ReportExtended", "Extended")},
            QStringLiteral("ZYL Software"), parent);
        if (answer == QMessageBox::Yes)
            return RaportDrukowanieWykresOn2(drukuj, wykres_in, tytul, parametr, source, parent);
        table = answer == QMessageBox::Cancel;
    } else if (source.page != TPage::Velocity && source.page != TPage::Mps && source.page != TPage::Dynamic) {
        table = MyMessageDlg(L("ExtRaport", "Add the measurement table to the report?"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No, {}, QStringLiteral("ZYL Software"), parent)
                == QMessageBox::Yes;
    }

    TReportSourceScope current(source);
    TReportDocumentScope scope(f);
    valuesBold(false);
    f.MainfrxReport.fileName = QStringLiteral("Report");
    // true goes with the first page only, here and in the other entries that fill MainfrxReport.
    // After a failure the && skips the remaining pages, and it is reported once at the end.
    bool ok = f.AddToMainReport(f.TitlePagefrxReport, true) && f.AddToMainReport(f.ParametersPagefrxReport, false);
    f.Title = tytul;
    f.ChartPicture = pictureOf(wykres_in, f.ChartPagefrxReport, source, 0);
    ok = ok && f.AddToMainReport(f.ChartPagefrxReport, false);
    if (table) {
        // A map not levelled has no heights: its measured lines print.
        TReport& t =
            source.page == TPage::Flatness && source.parallelismKind == _plaskosc && source.flatnessLines.isEmpty()
                ? f.FlatnessTablefrxReport
                : f.TablePagefrxReport;
        ok = ok && f.AddToMainReport(t, false);
    }
    if (wantsMeanTable(source))
        ok = ok && addMeanTable(f);
    if (!ok)
        return TReportOutcome::Failed;
    return output(f.MainfrxReport, drukuj, parent);
}

// The tables alone, with no question, title or parameters page. RepeatPageCounter stays 1 for the
// first table and the mean table; the component tables move it on and so come last.
TReportOutcome RaportTabelaPomiarowPozycjonowanieOn(bool drukuj, const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportForm& f = *ReportForm;
    TReportSourceScope current(source);
    TReportDocumentScope scope(f);
    const bool threeComponents = source.threeComponents && source.page == TPage::PositioningTable;
    f.RepeatPageCounter = 1;
    f.MainfrxReport.fileName = QStringLiteral("Report");
    bool ok = f.AddToMainReport(f.TablePagefrxReport, true);
    if (wantsMeanTable(source))
        ok = ok && addMeanTable(f);
    if (threeComponents)
        ok = ok && addComponentTables(f);
    if (!ok)
        return TReportOutcome::Failed;
    return output(f.MainfrxReport, drukuj, parent);
}

// Puts two or three charts in one report. With three components and the table: title, parameters
// 1, chart 1, parameters 2, chart 2, parameters 3, chart 3, tables 1 to 3. For parallelism or
// squareness the parameters page comes once, before three charts; otherwise two charts follow it
// and wykresy[2] is not read.
TReportOutcome RaportDrukowanieWykresMultiOn(bool drukuj, const std::array<TChart*, 3>& wykresy,
                                             const std::array<QString, 3>& tytuly, const std::array<QString, 3>&,
                                             const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportForm& f = *ReportForm;
    const bool threeComponents = source.threeComponents && source.page == TPage::PositioningReport;
    const bool parallelism = parallelismOrSquareness(source);
    bool table = false;
    if (source.page != TPage::Fft && source.page != TPage::Dynamic)
        table = MyMessageDlg(L("ExtRaport", "Add the measurement table to the report?"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No, {}, QStringLiteral("ZYL Software"), parent)
                == QMessageBox::Yes;

    TReportSourceScope current(source);
    TReportDocumentScope scope(f);
    valuesBold(parallelism);
    f.MainfrxReport.fileName = QStringLiteral("Report");
    bool ok = f.AddToMainReport(f.TitlePagefrxReport, true);
    f.RepeatPageCounter = 1;
    ok = ok && f.AddToMainReport(f.ParametersPagefrxReport, false);
    // The record scope covers just this chart page, so a chart's own record does not carry over to
    // the parameters and table pages. The index counts from 0, RepeatPageCounter from 1: chart 1
    // is added with the counter at 2.
    const auto addChart = [&](std::size_t index) {
        const TReportPageRecordScope own(chartRecord(source, index));
        return f.AddToMainReport(f.ChartPagefrxReport, false);
    };
    f.Title = tytuly[0];
    f.ChartPicture = pictureOf(wykresy[0], f.ChartPagefrxReport, source, 0);
    ok = ok && addChart(0);

    f.RepeatPageCounter = 2;
    if (threeComponents)
        ok = ok && f.AddToMainReport(f.ParametersPagefrxReport, false);
    f.Title2 = tytuly[1];
    f.ChartPicture2 = pictureOf(wykresy[1], f.ChartPagefrxReport, source, 1);
    ok = ok && addChart(1);

    if (threeComponents || parallelism) {
        f.RepeatPageCounter = 3;
        if (threeComponents)
            ok = ok && f.AddToMainReport(f.ParametersPagefrxReport, false);
        f.Title3 = tytuly[2];
        f.ChartPicture3 = pictureOf(wykresy[2], f.ChartPagefrxReport, source, 2);
        ok = ok && addChart(2);
    }

    if (table) {
        // Back to 1, since the charts left it at 2 or 3; addComponentTables then supplies 2 and 3.
        f.RepeatPageCounter = 1;
        ok = ok && f.AddToMainReport(f.TablePagefrxReport, false);
        if (threeComponents)
            ok = ok && addComponentTables(f);
    }
    if (!ok)
        return TReportOutcome::Failed;
    return output(f.MainfrxReport, drukuj, parent);
}

// Three charts on one page. Each picture is measured against its own object of the template, so
// the three may differ in size. Only the first title is passed on.
TReportOutcome RaportDrukowanieDP3D(bool drukuj, const std::array<TChart*, 3>& wykresy,
                                    const std::array<QString, 3>& tytuly, const std::array<QString, 3>&,
                                    const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportSourceScope current(source);
    TReportForm& f = *ReportForm;
    TReportDocumentScope scope(f);
    TReport& r = f.Simple3DPagefrxReport;
    f.RepeatPageCounter = 1;
    f.ChartPicture = pictureOf(wykresy[0], r, source, 0, "ChartPicture");
    f.ChartPicture2 = pictureOf(wykresy[1], r, source, 1, "ChartPicture2");
    f.ChartPicture3 = pictureOf(wykresy[2], r, source, 2, "ChartPicture3");
    f.Title = tytuly[0];
    r.fileName = QStringLiteral("Report");
    if (!r.PrepareReport(true))
        return TReportOutcome::Failed;
    return output(r, drukuj, parent);
}

TReportOutcome RaportDrukowanieSqrDiagonal(bool drukuj, const std::array<TChart*, 4>& wykresy,
                                           const std::array<QString, 4>& tytuly,
                                           const std::array<TDane_Maszyna, 4>& dane, const TReportSource& source,
                                           QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportSourceScope current(source);
    TReportForm& f = *ReportForm;
    TReportDocumentScope scope(f);
    TReport& r = f.DiagonalfrxReport;
    f.RepeatPageCounter = 1;
    // Records 1 to 3 go into the fields of the same number, as do charts 1 to 3, while chart 0
    // fills the plain ChartPicture. In RaportDrukowanieWykresMultiOn the second chart fills
    // ChartPicture2 instead, so the numbering must not be carried over from there.
    f.MachineData1 = dane[1];
    f.MachineData2 = dane[2];
    f.MachineData3 = dane[3];
    f.ChartPicture = pictureOf(wykresy[0], r, source, 0, "ChartPicture");
    f.ChartPicture1 = pictureOf(wykresy[1], r, source, 1, "ChartPicture1");
    f.ChartPicture2 = pictureOf(wykresy[2], r, source, 2, "ChartPicture2");
    f.ChartPicture3 = pictureOf(wykresy[3], r, source, 3, "ChartPicture3");
    f.Title = tytuly[0];
    r.fileName = QStringLiteral("Report");
    if (!r.PrepareReport(true))
        return TReportOutcome::Failed;
    return output(r, drukuj, parent);
}

} // namespace zyl

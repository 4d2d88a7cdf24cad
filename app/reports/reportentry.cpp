#include "app/reports/reportentry.h"

#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportslog.h"
#include "app/reports/reportsource.h"
#include "core/language.h"
#include "platform/report/reportpaint.h"

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

namespace zyl {

namespace {

QString L(const char* key, const char* def)
{
    return WyswietlString(QLatin1String(key), QString::fromUtf8(def));
}

// Prints (with the print dialog) or previews the prepared `report`.
TReportOutcome output(TReport& report, bool drukuj, QWidget* parent)
{
    if (!drukuj)
        return ReportForm->ShowPreparedReport(report, parent) ? TReportOutcome::Previewed : TReportOutcome::Failed;
    // The holder counts a cancelled dialog as done; the caller wants to know.
    bool accepted = false;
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

// The values column of the parameters page in normal style (the
// parallelism and squareness report alone sets it bold).
void normalValues()
{
    if (TReportObject* o = ReportForm->ParametersPagefrxReport.templ().findObject(QStringLiteral("NormResultsDataMemo")))
        o->font.bold = false;
}

bool mainReportReady()
{
    if (ReportForm)
        return true;
    qCWarning(zylAppReports) << "no report holder: nothing is printed";
    return false;
}

QImage pictureOf(TChart* chart, TReport& report)
{
    if (chart)
        return TeeChartToBMP(chart, report.findObject(QStringLiteral("ChartPicture")));
    // A chart of another kind draws itself, sized as TeeChartToBMP sizes.
    const TReportSource* s = CurrentReportSource();
    const TReportObject* o = report.findObject(QStringLiteral("ChartPicture"));
    if (!s || !s->chartPicture || !o)
        return QImage();
    const QSize size(int(o->rect.width() * kReportPixelsPerMm), int(o->rect.height() * kReportPixelsPerMm));
    return size.isEmpty() ? QImage() : s->chartPicture(size);
}

} // namespace

TReportOutcome RaportDrukowanieWykresOn2(bool drukuj, TChart* wykres_in, const QString& tytul, const QString&,
                                         const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportSourceScope current(source);
    TReportDocumentScope scope(*ReportForm);
    TReportForm& f = *ReportForm;
    f.RepeatPageCounter = 1;
    f.ChartPicture = pictureOf(wykres_in, f.SimplePagefrxReport);
    f.Title = tytul;
    f.SimplePagefrxReport.fileName = QStringLiteral("Report");
    if (!f.SimplePagefrxReport.PrepareReport(true))
        return TReportOutcome::Failed;
    return output(f.SimplePagefrxReport, drukuj, parent);
}

TReportOutcome RaportDrukowanieWykresOn(bool drukuj, TChart* wykres_in, const QString& tytul,
                                        const QString& parametr, const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportForm& f = *ReportForm;
    f.RepeatPageCounter = 1;
    bool table = false;
    if (source.page == 16 || source.page == 17)
        return RaportDrukowanieWykresOn2(drukuj, wykres_in, tytul, parametr, source, parent);
    if (source.page == 4) {
        const int answer = MyMessageDlg(
            L("ReportTypeSSE", "Which report?"), QMessageBox::Information,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            {L("ReportSimple", "Simple"), L("ReportStandard", "Standard"), L("ReportExtended", "Extended")},
            QStringLiteral("ZYL Software"), parent);
        if (answer == QMessageBox::Yes)
            return RaportDrukowanieWykresOn2(drukuj, wykres_in, tytul, parametr, source, parent);
        table = answer == QMessageBox::Cancel;
    } else if (source.page != 6 && source.page != 14 && source.page != 15) {
        table = MyMessageDlg(L("ExtRaport", "Add the measurement table to the report?"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No, {}, QStringLiteral("ZYL Software"), parent)
                == QMessageBox::Yes;
    }

    TReportSourceScope current(source);
    TReportDocumentScope scope(f);
    normalValues();
    f.MainfrxReport.fileName = QStringLiteral("Report");
    bool ok = f.AddToMainReport(f.TitlePagefrxReport, true) && f.AddToMainReport(f.ParametersPagefrxReport, false);
    f.Title = tytul;
    f.ChartPicture = pictureOf(wykres_in, f.ChartPagefrxReport);
    ok = ok && f.AddToMainReport(f.ChartPagefrxReport, false);
    if (table)
        ok = ok && f.AddToMainReport(f.TablePagefrxReport, false);
    if (!ok)
        return TReportOutcome::Failed;
    return output(f.MainfrxReport, drukuj, parent);
}

TReportOutcome RaportTabelaPomiarowPozycjonowanieOn(bool drukuj, const TReportSource& source, QWidget* parent)
{
    if (!mainReportReady())
        return TReportOutcome::Failed;
    TReportForm& f = *ReportForm;
    TReportSourceScope current(source);
    TReportDocumentScope scope(f);
    f.RepeatPageCounter = 1;
    f.MainfrxReport.fileName = QStringLiteral("Report");
    if (!f.AddToMainReport(f.TablePagefrxReport, true))
        return TReportOutcome::Failed;
    return output(f.MainfrxReport, drukuj, parent);
}

} // namespace zyl

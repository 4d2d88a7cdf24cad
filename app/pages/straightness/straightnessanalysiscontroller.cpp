/*
 * Turns straightness files into series, fits them by the chosen statistics and passes the result
 * to the page through signals. Reading a file appends to two parallel lists, the series as read
 * and an entry with its name, run, unit and figures; a refit then rebuilds two more, the fitted
 * series and their views. Index i means the same series in all four, so additions and removals
 * must keep them in step. Hooks can replace the reader, dialogs, report and menu. Most operator
 * actions run through one wrapper that logs and reports what they throw.
 */
#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "core/savefile.h"
#include "core/numberformat.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/pagereport.h"
#include "app/pages/straightness/analysisprint.h"
#include "core/language.h"
#include "platform/filedialog/filedialog.h"
#include "platform/filedialog/folderdialog.h"
#include "core/messenger.h"
#include "core/readrefusal.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zyl {

using StraightnessUniversalSeriesUnit::TListOfSeries;

namespace {

QString readError()
{
    return L("ErrBladOdczPlikDane", "Error reading the data file");
}

// The read error and, on a line of its own, the file with why it was not
// taken: the reason its reader gave, else what the analysis found.
QString readErrorOf(const QString& path, const TAnalysisFile* f)
{
    // Taking the refusal comes first: the status texts below fill in only when the reader left no
    // reason of its own.
    TReadRefusal r = TakeReadRefusal();
    r.path = path;
    if (r.reason.isEmpty() && f) {
        switch (f->status) {
        case TAnalysisReadStatus::missing: r.reason = QStringLiteral("the file does not exist"); break;
        case TAnalysisReadStatus::unsupported: r.reason = QStringLiteral("not a straightness file (.dt4)"); break;
        case TAnalysisReadStatus::unknownMethod: r.reason = QStringLiteral("the file names no straightness method"); break;
        case TAnalysisReadStatus::unreadable: break;
        // A file read as ok still lands here when it gave no series, because ProcessFile refuses
        // that too.
        case TAnalysisReadStatus::ok: r.reason = QStringLiteral("the file holds no run of two points or more"); break;
        }
    }
    const QString line = ReadRefusalLine(r);
    // With no refusal line to show, the second line is the bare path, so the operator still sees
    // which file failed.
    return readError() + QStringLiteral("\n") + (line.isEmpty() ? QDir::toNativeSeparators(path) : line);
}

} // namespace

// The form is held by reference and must outlive the controller.
TStraightnessAnalysisController::TStraightnessAnalysisController(TMainForm& form, QObject* parent)
    : QObject(parent), m_form(form), m_files({QStringLiteral("dt4")})
{
}

// Runs the action inside the catch-all. A throw marks the load as failed whatever the action was,
// so the result line changes to "---" if a file has been named. The template can live in this
// source file because its callers are all here.
template <class F> void TStraightnessAnalysisController::guarded(const char* place, F&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        logCaught(zylApp(), place, e);
        m_loadFailed = true;
        showResult();
        ShowError(readError());
    } catch (...) {
        logCaught(zylApp(), place);
        m_loadFailed = true;
        showResult();
        ShowError(readError());
    }
}

void TStraightnessAnalysisController::Enter()
{
    // A page entered anew starts as it was made: end-point fit, files by name.
    m_statistics = _as_end_point;
    m_files.ResetSort();
    // Release clears m_entered and emits the statistics, so it runs after the end-point fit is set
    // and before the page is marked as entered.
    Release();
    m_entered = true;
    // The page already counts as entered here, so a folder that fails to open does not make the
    // next showing start over.
    guarded("entering the straightness analysis",
            [this] { SetFolder(FileManagerStartFolder(m_form.Pliki().OpenDialog.FileName, m_form.Katalog_Prostoliniowosc)); });
}

void TStraightnessAnalysisController::Release()
{
    m_entered = false;
    FListOfSeries.Clear();
    FFinalListOfSeries.Clear();
    m_entries.clear();
    m_views.clear();
    m_lastFile.clear();
    m_loadFailed = false;
    // Sent with both lists empty, which is how the view learns to drop its chart curves and
    // panels.
    Q_EMIT seriesShown(FFinalListOfSeries, m_views, m_statistics);
    showResult();
}

// ---------------------------------------------------------------- files

void TStraightnessAnalysisController::SetFolder(const QString& folder)
{
    m_files.SetFolder(folder);
    // The folder is read back from the file manager, so the panel shows what is held and not what
    // was asked for.
    Q_EMIT folderShown(m_files.Folder());
    showFiles();
}

void TStraightnessAnalysisController::showFiles()
{
    Q_EMIT headersShown(m_files.Headers());
    Q_EMIT filesShown(m_files.Paths(), m_files.Names(), m_files.Dates());
}

void TStraightnessAnalysisController::FileMgrSelectFolderButtonClick()
{
    guarded("choosing the analysis folder", [this] {
        const QString start = m_files.Folder().isEmpty()
                                  ? FileManagerStartFolder(m_form.Pliki().OpenDialog.FileName, m_form.Katalog_Prostoliniowosc)
                                  : m_files.Folder();
        const QString chosen = m_hooks.chooseFolder
                                   ? m_hooks.chooseFolder(start)
                                   : AskFolder(&m_form, L("InfoWybKat", "Select folder"), start);
        // An empty answer is a cancelled dialog; that, or a path that is no directory, leaves the
        // current folder in place.
        if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
            SetFolder(chosen);
    });
}

void TStraightnessAnalysisController::FileMgrListViewColumnClick(int column)
{
    guarded("sorting the analysis files", [this, column] {
        m_files.ColumnClick(column);
        showFiles();
    });
}

void TStraightnessAnalysisController::OpenFilesClick()
{
    guarded("opening analysis files", [this] {
        const QString start = m_files.Folder();
        QStringList paths;
        if (m_hooks.chooseFiles)
            paths = m_hooks.chooseFiles(start);
        else
            paths = AskOpenFiles(&m_form, L("anOpenFiles", "Open straightness files"), start,
                                 {QStringLiteral("*.dt4 *.DT4")});
        // A cancelled dialog stops here. DropFiles with an empty list would still refit and send
        // out every series again.
        if (!paths.isEmpty())
            DropFiles(paths);
    });
}

bool TStraightnessAnalysisController::ProcessFile(const QString& path)
{
    // Set before the read so that a failure, thrown or returned, appears in the result line under
    // this file's name.
    m_lastFile = QFileInfo(path).fileName();
    BeginFileRead();
    const TAnalysisFile f = m_hooks.readFile ? m_hooks.readFile(path) : ReadStraightnessAnalysisFile(path);
    if (f.status != TAnalysisReadStatus::ok || f.series.Count() == 0) {
        m_loadFailed = true;
        showResult();
        ShowError(readErrorOf(path, &f));
        return false;
    }
    // One horizontal flag is enough to call the file two-profile. Flags {false, true} give parts 0
    // and 1, so the headers name the axis; {false, false} leaves part at -1 and no axis is named.
    const bool twoProfiles = std::find(f.horizontal.begin(), f.horizontal.end(), true) != f.horizontal.end();
    for (int i = 0; i < f.series.Count(); ++i) {
        FListOfSeries.AddSeries() = f.series.Items(i);
        Entry e;
        e.file = m_lastFile;
        // Runs count from 0 and fall back to the position in the file when the reader gave no
        // number; viewOf adds the one.
        e.run = i < int(f.run.size()) ? f.run[size_t(i)] : i;
        if (twoProfiles && i < int(f.horizontal.size()))
            e.part = f.horizontal[size_t(i)] ? 1 : 0;
        e.angles = f.angles;
        // The figures come from the series as read, so all three stay the same whichever fit is on
        // the chart.
        e.figures = AnalysisSeriesFigures(f.series.Items(i));
        DaneMaszynaDodaj(e.machine, f.machine);
        m_entries.push_back(e);
    }
    m_loadFailed = false;
    return true;
}

void TStraightnessAnalysisController::DropFiles(const QStringList& paths)
{
    for (const QString& p : paths) {
        // Each file has its own try, so a bad one is reported and the rest are still read.
        try {
            ProcessFile(p);
        } catch (const std::exception& e) {
            logCaught(zylApp(), "reading an analysis file", e);
            m_loadFailed = true;
            // Recorded before readErrorOf runs, since that function takes the refusal up for its
            // message.
            RefuseFileRead(p, e);
            ShowError(readErrorOf(p, nullptr));
        } catch (...) {
            logCaught(zylApp(), "reading an analysis file");
            m_loadFailed = true;
            ShowError(readErrorOf(p, nullptr));
        }
    }
    // One refit serves the whole batch. It runs even if every file failed, and brings the result
    // line up to date after the catches above.
    guarded("showing the analysis series", [this] { ChangeStatistics(); });
}

// ---------------------------------------------------------------- series

TAnalysisSeriesView TStraightnessAnalysisController::viewOf(int index, int number) const
{
    // The index picks the entry and the number goes into the title. Index 1 with run 0 and no axis
    // gives "Final 2 - a.dt4, Cycle 1" in the default texts.
    const Entry& e = m_entries[size_t(index)];
    TAnalysisSeriesView v;
    v.title = QStringLiteral("Final %1").arg(number);
    v.angles = e.angles;
    QString part;
    if (e.part == 0)
        part = QStringLiteral(" ") + L("InfoOsPion", "Vertical axis");
    else if (e.part == 1)
        part = QStringLiteral(" ") + L("InfoOsPoziom", "Horizontal axis");
    v.header = v.title + QStringLiteral(" - ") + e.file + QStringLiteral(", ") + L("InfoCykl", "Cycle")
               + QStringLiteral(" %1").arg(e.run + 1) + part;
    // Same order as FigureNames, which supplies the captions for these values.
    v.figures = {FigureText(e.figures.endPoint, e.angles), FigureText(e.figures.leastSquare, e.angles),
                 FigureText(e.figures.minimumZone, e.angles)};
    return v;
}

QStringList TStraightnessAnalysisController::FigureNames()
{
    return {L("anEndPoint", "End point"), L("anLeastSquare", "Least square"), L("anMinimumZone", "Minimum zone")};
}

QString TStraightnessAnalysisController::FigureText(const std::optional<double>& v, bool angles)
{
    // Infinite and NaN values count as no figure. Otherwise 0.001234 is shown as "0.00123 mm".
    if (!v || !std::isfinite(*v))
        return QStringLiteral("---");
    return formatFixed(*v, 5) + (angles ? QStringLiteral(" \u2033") : QStringLiteral(" mm"));
}

void TStraightnessAnalysisController::ChangeStatistics()
{
    FFinalListOfSeries = FitAnalysisSeriesList(FListOfSeries, m_statistics);
    // Views are rebuilt from scratch, which renumbers the titles: "Final 1" and "Final 3", left
    // after a removal, become "Final 1" and "Final 2".
    m_views.clear();
    for (int i = 0; i < FFinalListOfSeries.Count(); ++i)
        m_views << viewOf(i, i + 1);
    Q_EMIT seriesShown(FFinalListOfSeries, m_views, m_statistics);
    showResult();
}

void TStraightnessAnalysisController::StatisticsRadioGroupClick(int item)
{
    // The radio item is cast straight to the enum below, so anything outside its range has to stop
    // here.
    if (item < _as_end_point || item > _as_raw)
        return;
    guarded("changing the analysis statistics", [this, item] {
        m_statistics = TAnalysisStatistics(item);
        ChangeStatistics();
    });
}

void TStraightnessAnalysisController::RemoveSeries(int index)
{
    if (index < 0 || index >= FListOfSeries.Count())
        return;
    // The loop below reads both lists at the same i, so a fitted list of another length is rebuilt
    // first.
    guarded("removing an analysis series", [this, index] {
        if (FFinalListOfSeries.Count() != FListOfSeries.Count())
            FFinalListOfSeries = FitAnalysisSeriesList(FListOfSeries, m_statistics);
        // The lists are rebuilt without it; the titles stay until the next fit.
        TListOfSeries read, fitted;
        for (int i = 0; i < FListOfSeries.Count(); ++i) {
            if (i == index)
                continue;
            read.AddSeries() = FListOfSeries.Items(i);
            fitted.AddSeries() = FFinalListOfSeries.Items(i);
        }
        FListOfSeries = read;
        FFinalListOfSeries = fitted;
        // Entries and views lose the same index as the two series lists, before the signal lets
        // the view remove its panel.
        m_entries.erase(m_entries.begin() + index);
        m_views.removeAt(index);
        Q_EMIT seriesRemoved(index);
        showResult();
    });
}

// ---------------------------------------------------------------- result and report

QString TStraightnessAnalysisController::ResultText() const
{
    if (m_lastFile.isEmpty())
        return QString();
    if (m_loadFailed)
        return m_lastFile + QStringLiteral(": ---");
    // The count covers all series held, not just those of the last file.
    return m_lastFile + QStringLiteral(": ") + L("anSeriesCount", "series") + QStringLiteral(" %1").arg(SeriesCount());
}

void TStraightnessAnalysisController::showResult()
{
    Q_EMIT resultShown(ResultText());
}

TStraightnessAnalysisReport TStraightnessAnalysisController::Report() const
{
    TStraightnessAnalysisReport r;
    r.title = L("CapStrAnalysis", "Straightness analysis");
    // Only a pointer to the fitted list, while the views are copied: use the report before the
    // series change and while the controller lives.
    r.series = &FFinalListOfSeries;
    r.views = m_views;
    static const char* const keys[] = {"anEndPoint", "anLeastSquare", "anMinimumZone", "anRaw"};
    static const char* const defs[] = {"End point", "Least square", "Minimum zone", "Raw"};
    // The statistics value indexes both tables, so their order must follow TAnalysisStatistics.
    r.statistics = L(keys[m_statistics], defs[m_statistics]);
    r.seriesCaption = L("anSeries", "Series");
    r.figureNames = FigureNames();
    // The report names what the files say, never the machine on the main
    // window: a file taken twice is listed once.
    for (const Entry& e : m_entries) {
        // Name and machine data must both match. Two files of the same name with different machine
        // data are both listed.
        const bool listed = std::any_of(r.files.begin(), r.files.end(), [&e](const TAnalysisFileMachine& f) {
            return f.file == e.file && f.machine == e.machine;
        });
        if (!listed)
            r.files.append({e.file, e.machine});
    }
    return r;
}

bool TStraightnessAnalysisController::systemReport(bool print, const TStraightnessAnalysisReport& r)
{
    // The null stands where the page's own hook passes its on-screen chart.
    return RunStraightnessAnalysisReport(print, r, nullptr, &m_form);
}

void TStraightnessAnalysisController::printReport(bool print)
{
    // Without a series there is nothing to print: said, as on every page.
    if (!canPrint()) {
        NothingToPrint();
        return;
    }
    Q_EMIT printBusy(print, true);
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    // Starts false so that an exception counts as a failed print. Both catches swallow it, which
    // lets the closing printBusy signal run.
    bool ok = false;
    try {
        const TStraightnessAnalysisReport r = Report();
        ok = m_hooks.report ? m_hooks.report(print, r) : systemReport(print, r);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "the straightness analysis report", e);
    } catch (...) {
        logCaught(zylApp(), "the straightness analysis report");
    }
    if (print && !ok)
        ShowError(WithSaveReason(L("ErrDrukWykr", "Error while printing the chart.")));
    Q_EMIT printBusy(print, false);
}

void TStraightnessAnalysisController::MenuButtonClick()
{
    // Caught here and not through the wrapper: a failure on leaving is logged, with no message and
    // no change to the result line.
    try {
        if (m_hooks.menu) {
            m_hooks.menu();
        } else if (TMenuCommands* k = m_form.polecenia()) {
            k->StraightnessAnalysisMenuButtonClick();
        } else {
            // Without a menu command the page is switched first and the series are freed
            // afterwards.
            m_form.ChangeMeasurementPage(TPage::Menu);
            Release();
        }
    } catch (const std::exception& e) {
        logCaught(zylApp(), "leaving the straightness analysis", e);
    } catch (...) {
        logCaught(zylApp(), "leaving the straightness analysis");
    }
}

} // namespace zyl

#pragma once
// Page 19: the off-line straightness analysis. Files from the file manager
// (dropped, double-clicked or opened) become series, every series is shown
// fitted by the statistics choice, on one chart and in its own data panel
// with its three straightness figures; panels remove their series.
//
// The series as read stay untouched: every statistics change refits copies,
// so fits never accumulate. A file that fails to load is reported
// ("ErrBladOdczPlikDane"); the result line then shows "---" under its name
// and preview and print stay off until a file loads again. No handler lets
// an exception out.
//
// Main thread only.

#include "app/pages/straightness/filemanager.h"
#include "core/machinedata.h"
#include "measure/straightness/straightanalysis.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace zyl {

class TMainForm;

// One series as shown: its chart title, its panel's header and figures.
struct TAnalysisSeriesView {
    QString title;    // "Final 2"
    QString header;   // "Final 2 - a.dt4, run 1" (3D: "vertical" / "horizontal")
    QStringList figures;  // end point, least square, minimum zone: "0.00123 mm" or "---"
    bool angles = false;  // errors in arcseconds
};

// The machine data a file of the analysis was written with.
struct TAnalysisFileMachine {
    QString file;           // its name, as the series headers name it
    TDane_Maszyna machine;  // empty fields "--"
};

// What preview and print draw.
struct TStraightnessAnalysisReport {
    QString title;
    const StraightnessUniversalSeriesUnit::TListOfSeries* series = nullptr;
    QList<TAnalysisSeriesView> views;
    QString statistics;  // the statistics choice's caption
    QString seriesCaption;
    QStringList figureNames;
    // The files of the series shown, each once, in the order they came.
    QList<TAnalysisFileMachine> files;
};

struct TStraightnessAnalysisHooks {
    // Reads one file. Empty: ReadStraightnessAnalysisFile.
    std::function<TAnalysisFile(const QString& path)> readFile;
    // The folder dialog from `start`; empty answer: cancelled. Empty hook:
    // the system's folder dialog.
    std::function<QString(const QString& start)> chooseFolder;
    // The open dialog for several .dt4 files. Empty hook: the system's.
    std::function<QStringList(const QString& start)> chooseFiles;
    // Preview (print false) or print; false when printing failed. Empty:
    // RunReport.
    std::function<bool(bool print, const TStraightnessAnalysisReport&)> report;
    // Leaving to the menu page. Empty: the menu command, which frees the
    // analysis after the switch.
    std::function<void()> menu;
};

class TStraightnessAnalysisController : public QObject {
    Q_OBJECT
public:
    TStraightnessAnalysisController(TMainForm& form, QObject* parent = nullptr);

    void setHooks(TStraightnessAnalysisHooks hooks) { m_hooks = std::move(hooks); }

    // Entering the page from the menu: no series, the end-point fit, the
    // file manager by name, ascending, on the folder of the last opened file. A page shown again (a language
    // reload, a return from service) keeps what it holds.
    void Enter();
    bool entered() const { return m_entered; }
    // Leaving: every series and panel goes.
    void Release();

    // ------------------------------------------------ operator handlers
    // Each reads the files in order, reports each failure and refits once.
    void DropFiles(const QStringList& paths);
    void OpenFilesClick();
    void FileMgrSelectFolderButtonClick();
    void FileMgrListViewColumnClick(int column);
    void StatisticsRadioGroupClick(int item);
    void RemoveSeries(int index);
    void PreviewClick() { printReport(false); }
    void PrintClick() { printReport(true); }
    void MenuButtonClick();

    // ------------------------------------------------ the routines
    // Reads one file and appends its series (no refit). False, reported,
    // when it failed.
    bool ProcessFile(const QString& path);
    // Refits every series by the statistics choice and shows them.
    void ChangeStatistics();
    void SetFolder(const QString& folder);

    // ------------------------------------------------ state
    TAnalysisStatistics statistics() const { return m_statistics; }
    int SeriesCount() const { return FListOfSeries.Count(); }
    const StraightnessUniversalSeriesUnit::TListOfSeries& ReadSeries() const { return FListOfSeries; }
    const StraightnessUniversalSeriesUnit::TListOfSeries& FinalSeries() const { return FFinalListOfSeries; }
    const QList<TAnalysisSeriesView>& Views() const { return m_views; }
    const TFileManager& FileManager() const { return m_files; }
    bool loadFailed() const { return m_loadFailed; }
    // A refused file leaves the series loaded before, printable as they were.
    bool canPrint() const { return SeriesCount() > 0; }
    QString ResultText() const;
    TStraightnessAnalysisReport Report() const;

    // The names of the three figures, in the order of the views' figures.
    static QStringList FigureNames();
    // A figure as shown: "%.5f" and the unit, "---" when there is none.
    static QString FigureText(const std::optional<double>& v, bool angles);

Q_SIGNALS:
    void folderShown(const QString& folder);
    void filesShown(const QStringList& paths, const QStringList& names, const QStringList& dates);
    void headersShown(const QStringList& headers);
    // Everything again: the fitted series, their views, the statistics.
    void seriesShown(const StraightnessUniversalSeriesUnit::TListOfSeries& series,
                     const QList<TAnalysisSeriesView>& views, int statistics);
    void seriesRemoved(int index);
    void resultShown(const QString& text);
    void printBusy(bool print, bool busy);

private:
    struct Entry {
        QString file;
        int run = 0;
        int part = -1;  // 3D: 0 vertical, 1 horizontal; -1 otherwise
        bool angles = false;
        TAnalysisFigures figures;
        TDane_Maszyna machine;  // of the file
    };

    void showFiles();
    void showResult();
    TAnalysisSeriesView viewOf(int index, int number) const;
    void printReport(bool print);
    bool systemReport(bool print, const TStraightnessAnalysisReport& r);
    // Runs an operator action; what it throws is logged and reported.
    template <class F> void guarded(const char* place, F&& action);

    TMainForm& m_form;
    TStraightnessAnalysisHooks m_hooks;
    TFileManager m_files;
    bool m_entered = false;
    TAnalysisStatistics m_statistics = _as_end_point;
    // The series as read, and the same after the chosen fit (the chart and
    // the data panels show these); series i of both belong together.
    StraightnessUniversalSeriesUnit::TListOfSeries FListOfSeries;
    StraightnessUniversalSeriesUnit::TListOfSeries FFinalListOfSeries;
    std::vector<Entry> m_entries;
    QList<TAnalysisSeriesView> m_views;
    QString m_lastFile;
    bool m_loadFailed = false;
};

} // namespace zyl

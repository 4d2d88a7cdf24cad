#pragma once
// Page 20: squareness by diagonals. Three entries (reference axis, second
// axis, diagonal; or two diagonals) each take a continuous-test file (DP
// .dt12 or DP3D .dt14) from its browse button or a drop from the file
// manager; every load evaluates again and the result shows as an angle with
// its deviation from 90° in µm/m and on a sketch.
//
// A file that does not load is reported ("ErrBladOdczPlikDane") and leaves
// its entry empty, so the result shows "---" rather than an answer from the
// file that was there. No handler lets an exception out.
//
// Main thread only.

#include "app/pages/straightness/filemanager.h"
#include "app/reports/reportsource.h"
#include "measure/dynamic/squarenessdiagonal.h"
#include "measure/straightness/squareness.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>

namespace zyl {

class TMainForm;

// The result as shown.
struct TSquarenessDiagonalResult {
    bool valid = false;
    QString angleText;  // "89° 59' 57" = -11.18 µm/m", "---" without a result
    // The sketch: the reference right angle and the measured line (empty
    // without a result).
    std::vector<QPointF> reference;
    std::vector<QPointF> measured;
};

// The result text of an angle in arcseconds: 89° 59' 57" = -11.18 µm/m.
QString SquarenessDiagonalAngleText(double angleArcsec);
TSquarenessDiagonalResult SquarenessResultOf(const TSDController& sd);

struct TSquarenessDiagonalHooks {
    // Loads `path` into `entry` of `sd`. Empty: TSDController::LoadFile.
    std::function<bool(TSDController& sd, const QString& path, int entry)> load;
    // The open dialog for `entry`; empty answer: cancelled.
    std::function<QString(int entry, const QString& start)> chooseFile;
    std::function<QString(const QString& start)> chooseFolder;
    // Leaving to the menu page. Empty: the page switch, then Release.
    std::function<void()> menu;
};

class TSquarenessDiagonalController : public QObject {
    Q_OBJECT
public:
    TSquarenessDiagonalController(TMainForm& form, QObject* parent = nullptr);

    void setHooks(TSquarenessDiagonalHooks hooks) { m_hooks = std::move(hooks); }

    void Enter();
    bool entered() const { return m_entered; }
    void Release();

    // ------------------------------------------------ operator handlers
    void BrowseClick(int entry);
    // Files dropped on an entry's edit: the first one loads.
    void DropOnEntry(int entry, const QStringList& paths);
    void MethodChosen(int method);
    void FileMgrSelectFolderButtonClick();
    void FileMgrListViewColumnClick(int column);
    void SquarenessDiagonalMenuButtonClick();

    // ------------------------------------------------ the routines
    // Loads `path` into the entry and evaluates; an empty path (a cancelled
    // dialog) only evaluates. False when a file was given and did not load.
    bool LoadFileEvent(int entry, const QString& path);
    void CalcButtonClick();
    void SetFolder(const QString& folder);

    const TSDController& sd() const { return m_sd; }
    const TSquarenessDiagonalResult& result() const { return m_result; }
    QStringList EntryCaptions() const;
    const TFileManager& FileManager() const { return m_fileManager; }
    bool canPrint() const { return m_result.valid; }
    // What the report prints: the window's record for page `strona`, and the
    // machine data of the three measurements at positions 1 to 3 (0 unused).
    TReportSource ReportSource(int strona) const;
    std::array<TDane_Maszyna, 4> ReportMachineData() const;

Q_SIGNALS:
    void folderShown(const QString& folder);
    void filesShown(const QStringList& paths, const QStringList& names, const QStringList& dates);
    void headersShown(const QStringList& headers);
    void entryCaptionsShown(const QStringList& captions);
    void entryFileShown(int entry, const QString& name);
    // The passes of an entry's analysis; null: the entry is empty.
    void entryChartShown(int entry, const TDPSpliter* analysis);
    void resultShown(const TSquarenessDiagonalResult& result);
    void methodShown(int method);

private:
    template <class F> void guarded(const char* place, F&& action);
    void showFiles();

    TMainForm& m_form;
    TSquarenessDiagonalHooks m_hooks;
    TFileManager m_fileManager;
    TSDController m_sd;
    std::array<QString, TSDController::kEntries> m_files;
    TSquarenessDiagonalResult m_result;
    bool m_entered = false;
};

} // namespace zyl

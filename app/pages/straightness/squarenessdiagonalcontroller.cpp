#include "app/pages/straightness/squarenessdiagonalcontroller.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/filekind.h"
#include "core/readrefusal.h"
#include "platform/filedialog/filedialog.h"
#include "platform/filedialog/folderdialog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cmath>
#include <exception>

namespace zyl {

namespace {

QString readError()
{
    return L("ErrBladOdczPlikDane", "Error while reading the data file.");
}

// The read error and, on a line of its own, the file with the reason its
// reader gave.
QString readErrorOf(const QString& path)
{
    TReadRefusal r = TakeReadRefusal();
    if (r.path.isEmpty())
        r.path = path;
    const QString line = ReadRefusalLine(r);
    return readError() + QStringLiteral("\n") + (line.isEmpty() ? QDir::toNativeSeparators(path) : line);
}

// The hourglass while a file loads.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString SquarenessDiagonalAngleText(double angleArcsec)
{
    const TSquarenessDisplay d = SquarenessDisplay(angleArcsec);
    // Fixed notation as the other squareness texts: no thousands grouping,
    // the program's separator, no minus on a value that prints as zero.
    return QStringLiteral("%1\u00B0 %2' %3\" = %4 \u00B5m/m")
        .arg(d.degrees)
        .arg(d.minutes)
        .arg(d.seconds)
        .arg(formatFixed(d.deviationUmPerM, 2, 8, decimalSeparator()));
}

TSquarenessDiagonalResult SquarenessResultOf(const TSDController& sd)
{
    TSquarenessDiagonalResult r;
    r.angleText = QStringLiteral("---");
    if (!sd.HasResult())
        return r;
    const TSquarenessDisplay d = SquarenessDisplay(sd.SquarenessAngle());
    r.valid = true;
    r.angleText = SquarenessDiagonalAngleText(sd.SquarenessAngle());
    // The squareness sketch of the parallelism and squareness page: the
    // right angle of the reference and the measured second axis.
    const TSquarenessSketch sketch = SquarenessSketch(TSquarenessKind::Squareness, d.deviationUmPerM);
    r.reference = sketch.reference;
    r.measured = {sketch.measured[0], sketch.measured[1]};
    return r;
}

TSquarenessDiagonalController::TSquarenessDiagonalController(TMainForm& form, QObject* parent)
    : QObject(parent), m_form(form), m_fileManager({QStringLiteral("dt12"), QStringLiteral("dt14")})
{
    m_result.angleText = QStringLiteral("---");
}

template <class F> void TSquarenessDiagonalController::guarded(const char* place, F&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        logCaught(zylApp(), place, e);
        ShowError(readError());
    } catch (...) {
        logCaught(zylApp(), place);
        ShowError(readError());
    }
}

void TSquarenessDiagonalController::Enter()
{
    m_fileManager.ResetSort();
    Release();
    m_entered = true;
    guarded("entering the squareness by diagonals",
            [this] { SetFolder(FileManagerStartFolder(m_form.Pliki().OpenDialog.FileName, m_form.Katalog_DP)); });
}

void TSquarenessDiagonalController::Release()
{
    m_entered = false;
    m_sd = TSDController();
    for (int e = 0; e < TSDController::kEntries; ++e) {
        m_files[size_t(e)].clear();
        Q_EMIT entryFileShown(e, QString());
        Q_EMIT entryChartShown(e, nullptr);
    }
    m_result = TSquarenessDiagonalResult();
    m_result.angleText.clear();  // a fresh page shows no text at all
    Q_EMIT methodShown(m_sd.SDMethod());
    Q_EMIT entryCaptionsShown(EntryCaptions());
    Q_EMIT resultShown(m_result);
}

QStringList TSquarenessDiagonalController::EntryCaptions() const
{
    const QString os = L("InfoOs", "Axis") + QStringLiteral(" - ");
    if (m_sd.SDMethod() == _sdm_2_diagonal)
        return {os + L("sqrDiagonal1", "first diagonal"), os + L("sqrDiagonal2", "second diagonal"),
                os + L("sqrDiagonal", "diagonal")};
    return {os + L("sqrReferenceAxis", "reference axis"), os + L("sqrSecondAxis", "second axis"),
            os + L("sqrDiagonal", "diagonal")};
}

// ---------------------------------------------------------------- file manager

void TSquarenessDiagonalController::SetFolder(const QString& folder)
{
    m_fileManager.SetFolder(folder);
    Q_EMIT folderShown(m_fileManager.Folder());
    showFiles();
}

void TSquarenessDiagonalController::showFiles()
{
    Q_EMIT headersShown(m_fileManager.Headers());
    Q_EMIT filesShown(m_fileManager.Paths(), m_fileManager.Names(), m_fileManager.Dates());
}

void TSquarenessDiagonalController::FileMgrSelectFolderButtonClick()
{
    guarded("choosing the squareness folder", [this] {
        const QString start = m_fileManager.Folder().isEmpty()
                                  ? FileManagerStartFolder(m_form.Pliki().OpenDialog.FileName, m_form.Katalog_DP)
                                  : m_fileManager.Folder();
        const QString chosen = m_hooks.chooseFolder ? m_hooks.chooseFolder(start)
                                                    : AskFolder(&m_form, L("InfoWybKat", "Select folder"), start);
        if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
            SetFolder(chosen);
    });
}

void TSquarenessDiagonalController::FileMgrListViewColumnClick(int column)
{
    guarded("sorting the squareness files", [this, column] {
        m_fileManager.ColumnClick(column);
        showFiles();
    });
}

// ---------------------------------------------------------------- entries

bool TSquarenessDiagonalController::LoadFileEvent(int entry, const QString& path)
{
    if (entry < 0 || entry >= TSDController::kEntries)
        return false;
    bool ok = true;
    if (!path.isEmpty()) {
        // A file of another kind than a DP or DP3D record is refused before
        // the entry changes: it keeps the record it holds.
        BeginFileRead();
        if (!FileOfAcceptedKind(path, {TMeasurementFileKind::DP, TMeasurementFileKind::DP3D})) {
            ShowError(readErrorOf(path));
            return false;
        }
        const TBusyCursor busy;
        m_files[size_t(entry)] = QFileInfo(path).fileName();
        Q_EMIT entryFileShown(entry, m_files[size_t(entry)]);
        bool loaded = false;
        BeginFileRead();
        try {
            loaded = QFileInfo(path).isFile()
                     && (m_hooks.load ? m_hooks.load(m_sd, path, entry) : m_sd.LoadFile(path, entry));
        } catch (const std::exception& e) {
            logCaught(zylApp(), "loading a squareness entry", e);
            m_sd.ClearEntry(entry);
        } catch (...) {
            logCaught(zylApp(), "loading a squareness entry");
            m_sd.ClearEntry(entry);
        }
        if (!loaded) {
            // Never a result from the file that was there before, nor its
            // name: the entry holds no file.
            m_sd.ClearEntry(entry);
            m_files[size_t(entry)].clear();
            Q_EMIT entryFileShown(entry, m_files[size_t(entry)]);
            ok = false;
        }
        Q_EMIT entryChartShown(entry, m_sd.GetAxisDPSplitter(entry));
        if (!ok)
            ShowError(readErrorOf(path));
    }
    CalcButtonClick();
    return ok;
}

void TSquarenessDiagonalController::BrowseClick(int entry)
{
    guarded("choosing a squareness file", [this, entry] {
        const QString start = m_fileManager.Folder();
        QString path;
        if (m_hooks.chooseFile) {
            path = m_hooks.chooseFile(entry, start);
        } else {
            QString f1 = L("FileDPDane", "DP data (*.%s)|*.%s");
            QString f2 = L("FileDP3DDane", "DP3D data (*.%s)|*.%s");
            f1.replace(QStringLiteral("%s"), QStringLiteral("dt12"));
            f2.replace(QStringLiteral("%s"), QStringLiteral("dt14"));
            path = AskOpenFile(&m_form, QString(), start, {f1.section(u'|', 0, 0), f2.section(u'|', 0, 0)});
        }
        LoadFileEvent(entry, path);
    });
}

void TSquarenessDiagonalController::DropOnEntry(int entry, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    guarded("a file dropped on a squareness entry", [this, entry, &paths] { LoadFileEvent(entry, paths.first()); });
}

void TSquarenessDiagonalController::MethodChosen(int method)
{
    if (method != _sdm_triangle && method != _sdm_2_diagonal)
        return;
    guarded("changing the squareness method", [this, method] {
        m_sd.SetSDMethod(TSDMethod(method));
        Q_EMIT entryCaptionsShown(EntryCaptions());
        CalcButtonClick();
    });
}

void TSquarenessDiagonalController::CalcButtonClick()
{
    m_sd.CalcSquareness();
    m_result = SquarenessResultOf(m_sd);
    Q_EMIT resultShown(m_result);
}

// ---------------------------------------------------------------- report and leaving

TReportSource TSquarenessDiagonalController::ReportSource(int strona) const
{
    TReportSource s;
    s.page = strona;
    s.machine = m_form.Dane_Maszyna;
    return s;
}

std::array<TDane_Maszyna, 4> TSquarenessDiagonalController::ReportMachineData() const
{
    std::array<TDane_Maszyna, 4> dane;
    for (int e = 0; e < TSDController::kEntries; ++e)
        m_sd.GetAxisMachineData(e, dane[size_t(e + 1)]);
    return dane;
}

void TSquarenessDiagonalController::SquarenessDiagonalMenuButtonClick()
{
    try {
        if (m_hooks.menu) {
            m_hooks.menu();
        } else {
            m_form.ChangeMeasurementPage(TPage::Menu);
            Release();
        }
    } catch (const std::exception& e) {
        logCaught(zylApp(), "leaving the squareness by diagonals", e);
    } catch (...) {
        logCaught(zylApp(), "leaving the squareness by diagonals");
    }
}

} // namespace zyl

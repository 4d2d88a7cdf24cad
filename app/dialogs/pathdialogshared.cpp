#include "app/dialogs/pathdialogshared.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "core/savefile.h"
#include "measure/paths/pathfile.h"

#include <QtWidgets/QDialog>

#include <cmath>
#include <limits>
#include <memory>

namespace zyl {

namespace {

// The save dialog's request for the control.
TFileRequest request(int CNCType, long long fileNumber, const QString& folder)
{
    const QString pattern = L("FileGcodesDane", "G-code programs (*.%s)|*.%s");
    TFileRequest z;
    const qsizetype bracket = pattern.indexOf(u'(');
    z.DialogTitle = (bracket >= 0 ? pattern.left(bracket) : pattern).trimmed();
    QString filter;
    for (const QString& ext : PathFileExtensions(CNCType)) {
        if (!filter.isEmpty())
            filter += u'|';
        filter += FormatTextV(pattern, ext, ext);
    }
    filter += L("FileAll", "|All files (*.*)|*.*");
    z.FilterList = QtFilters(filter);
    z.StartFolder = folder;
    z.Nazwa = DefaultPathFileName(CNCType, fileNumber, L("FileGcodes", "Gcode"));
    z.FileExtension = QStringLiteral("txt");
    z.ConfirmOverwrite = true;
    return z;
}

TPathSaveResult write(const QString& path, const QStringList& lines)
{
    QString error;
    if (WritePathFile(path, lines, &error))
        return TPathSaveResult::Saved;
    qCWarning(zylAppFiles) << "path program not saved:" << path << error;
    ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error while saving the data file."), error));
    return TPathSaveResult::Failed;
}

} // namespace

TPathSaveResult SavePathProgram(const TPathDialogHooks& hooks, QWidget* parent, int CNCType, long long fileNumber,
                                const QString& folder, QStringList& header, QStringList& data, QStringList& footer)
{
    const QString path = SaveThroughDialogs(hooks.dialogs, parent, request(CNCType, fileNumber, folder));
    if (path.isEmpty())
        return TPathSaveResult::Cancelled;
    PreparePathProgramForSave(CNCType, path, header, footer);
    return write(path, header + data + footer);
}

TPathSaveResult SavePathProgram(const TPathDialogHooks& hooks, QWidget* parent, int CNCType, long long fileNumber,
                                const QString& folder, QStringList& lines)
{
    const QString path = SaveThroughDialogs(hooks.dialogs, parent, request(CNCType, fileNumber, folder));
    if (path.isEmpty())
        return TPathSaveResult::Cancelled;
    PreparePathProgramForSave(CNCType, path, lines, lines);
    return write(path, lines);
}

void SetPathReportRoutine(TPathDialogHooks& hooks, TListing listing)
{
    if (hooks.report || !ReportForm)
        return;
    hooks.report = [listing](const QStringList& lines, bool print) {
        return PrintListingLines(listing, lines, print);
    };
}

bool RunPathReport(const TPathDialogHooks& hooks, const QStringList& lines, bool print)
{
    if (!hooks.report)
        return false;
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    if (hooks.report(lines, print))
        return true;
    ShowError(WithSaveReason(L("ErrDrukProgram", "Error while printing the program.")));
    return false;
}

void ShowPathFailure(const char* place, const std::exception* e)
{
    if (e)
        logCaught(zylApp(), place, *e);
    else
        logCaught(zylApp(), place);
    QString text = L("ErrGcodeGeneruj", "The path program could not be made.");
    if (e && *e->what())
        text += u'\n' + QString::fromLocal8Bit(e->what());
    ShowError(text);
}

int RunPathDialog(QDialog& dialog, const TPathDialogHooks& hooks)
{
    return hooks.exec ? hooks.exec(dialog) : dialog.exec();
}

int WholePart(double v)
{
    if (!(v > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(v < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(std::trunc(v));
}

long long WholePartLong(double v)
{
    if (!(v > -9e18))
        return std::numeric_limits<long long>::min();
    if (!(v < 9e18))
        return std::numeric_limits<long long>::max();
    return (long long)std::trunc(v);
}

QString PathRefusalText(const TPathRefusal& r, long long maxFileNumber)
{
    using F = TPathField;
    using W = TPathFault;
    auto axis = [&](F f) {
        switch (f) {
        case F::Axis1Name:
            return L("InfoGcodeOs1", "Axis 1");
        case F::Axis2Name:
            return L("InfoGcodeOs2", "Axis 2");
        case F::CompensationAxisName:
            return L("InfoGcodeOsKompensacji", "Off-axis compensation axis");
        default:
            return L("InfoGcodeOs", "Axis");
        }
    };
    switch (r.Field) {
    case F::Step:
        return r.Fault == W::Zero ? L("ErrOdstWiekZero", "The step must be greater than zero.")
                                  : L("ErrGcodeKrokDystans",
                                      "The step must not be larger than the distance from the start point to the end point.");
    case F::SeriesCount:
        return L("ErrGcodeIloscCykli", "The number of cycles must be at least 1.");
    case F::Feedrate:
        return L("ErrGcodePrzesuw", "The feed rate must be greater than zero.");
    case F::StopTime:
        return L("ErrGcodeCzasPostoju", "The dwell time must be at least 1 s.");
    case F::Points:
        return L("ErrEndEqStartPoint", "The end point must differ from the start point.");
    case F::AxisName:
    case F::Axis1Name:
    case F::Axis2Name:
    case F::CompensationAxisName:
        if (r.Fault == W::Equal)
            return L("DCNameOfAxisErr", "Name of axis shouldn't be the same");
        if (r.Fault == W::Empty)
            return FormatTextV(L("ErrGcodeOsPusta", "%s: enter the name of the axis."), axis(r.Field));
        return FormatTextV(L("ErrGcodeOsZnaki", "%s: the name of the axis may hold only the letters A-Z and the digits 0-9."),
                           axis(r.Field));
    case F::Radius:
        return L("DCRadiusErr", "Set circle radius");
    case F::FileNumber:
        return FormatTextV(L("ErrGcodeNumerPliku", "The file number must be from 1 to %d."), maxFileNumber);
    case F::Program:
        return FormatTextV(L("ErrGcodeZaDlugi",
                             "The program would have more than %d moves. Choose a larger step or fewer cycles."),
                           kMaxPathMoves);
    }
    return {};
}

QString CNCTypeCaption(int CNCType, bool withGcodeWord)
{
    switch (CNCType) {
    case _cnc_fanuc:
        return withGcodeWord ? QStringLiteral("g code (Fanuc)") : QStringLiteral("Fanuc");
    case _cnc_sinumerik:
        return withGcodeWord ? QStringLiteral("g code (Siemens)") : QStringLiteral("Siemens");
    case _cnc_heidenhein:
        return QStringLiteral("Heidenhain");
    case _cnc_osai:
        return QStringLiteral("OSAI");
    case _cnc_mefi:
        return QStringLiteral("Mefi");
    case _cnc_mazak_matrix_2:
        return QStringLiteral("Mazak Matrix 2");
    case _cnc_fagor:
        return QStringLiteral("Fagor");
    }
    return {};
}

} // namespace zyl

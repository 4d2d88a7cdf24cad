#pragma once
// What the three path dialogs share: saving the program, the report
// buttons' wait for the report engine, and showing a failure.
//
// Main thread only.

#include "app/dialogs/pathdialogs.h"
#include "app/reports/reportform.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>

class QDialog;
class QWidget;

namespace zyl {

enum class TPathSaveResult { Cancelled, Saved, Failed };

// Asks for the file (the control's types, the proposed name, the folder),
// applies what saving as that file changes (pathfile.h) and writes the
// program. A failed write shows "ErrBladZapPlikDane"; the lines keep what the
// save changed either way, so the window can show them.
TPathSaveResult SavePathProgram(const TPathDialogHooks& hooks, QWidget* parent, int CNCType, long long fileNumber,
                                const QString& folder, QStringList& header, QStringList& data, QStringList& footer);
// The same for a program in one block.
TPathSaveResult SavePathProgram(const TPathDialogHooks& hooks, QWidget* parent, int CNCType, long long fileNumber,
                                const QString& folder, QStringList& lines);

// The report hook of a dialog whose own is empty: the holder's `listing`
// when the program's report holder exists; else it stays empty.
void SetPathReportRoutine(TPathDialogHooks& hooks, TListing listing);
// The program lines through the report hook, printed or previewed; a
// failure is told to the operator. False when it failed.
bool RunPathReport(const TPathDialogHooks& hooks, const QStringList& lines, bool print);

// Logs a failure of the window at `place` and tells the operator.
void ShowPathFailure(const char* place, const std::exception* e);

// Runs `f`; a throw is logged and told as the failure of `place`. False
// when it threw.
template <class F>
bool RunPathStep(const char* place, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ShowPathFailure(place, &e);
    } catch (...) {
        ShowPathFailure(place, nullptr);
    }
    return false;
}

// The window shown modally (the hooks' exec, else exec()).
int RunPathDialog(QDialog& dialog, const TPathDialogHooks& hooks);

// A whole number from an edit's value (its whole part; beyond int: the
// nearest int), as the generator takes counts, times, feeds and numbers.
int WholePart(double v);
long long WholePartLong(double v);

// The caption of a control in the dialogs' lists ("g code (Fanuc)" with the
// word, "Fanuc" without; the others alike either way).
QString CNCTypeCaption(int CNCType, bool withGcodeWord);

} // namespace zyl

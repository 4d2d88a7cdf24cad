#pragma once
// The measurement path dialogs the CNC menu's path command opens, by the page
// on screen: the path dialog of the step tests (TGcodesForm), the path
// dialog of the continuous tests DP and DP3D (TDPGcodesForm), and the
// circular-test program window (TDCGcodeForm). Each is made for one opening,
// shown modally and freed; on closing it hands the start and end (or the
// radius) back to the measurement page.
//
// Main thread only.

#include "measure/paths/pathprogram.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace zyl {

class IFileDialogs;
class TMainForm;
struct TOffaxisParameters;

// What the dialogs use outside themselves; an empty member gets the
// program's own routine.
struct TPathDialogHooks {
    // The save dialog; null: Qt's.
    IFileDialogs* dialogs = nullptr;
    // The off-axis wizard run modally over `parent` on `p`; `p` then holds
    // what its fields held, however it was closed; true when it ended with
    // OK. Empty: OpenOffaxisWizard.
    std::function<bool(TOffaxisParameters& p, QWidget* parent)> offAxisWizard;
    // The report engine's listing of the program lines, printed (true) or
    // previewed; false when it failed. Empty: the report holder's listing
    // when the holder exists, else the two buttons wait with the pending
    // hint.
    std::function<bool(const QStringList& lines, bool print)> report;
    // The rotary device runs the old firmware (a longer dwell at a point).
    // Empty: the main window's rotary device.
    std::function<bool()> rotaryOldFirmware;
    // Makes the program; empty: GeneratePathProgram, GenerateDCProgram.
    std::function<TPathProgram(const TPathProgramInput&)> generate;
    std::function<QStringList(const TDCProgramInput&)> generateDC;
    // Shows the window modally and returns its result; empty: exec.
    std::function<int(QDialog&)> exec;
};

// Page 17: the circular-test program window, whose radius then goes to the
// circular-test page. Any other page: the path dialog, whose start point
// and the point one step further on the way to the end then go to the
// positioning page. False when the window failed (the failure is shown).
bool GcodesOn(TMainForm& form, TPathDialogHooks hooks = {});
// The continuous-test path dialog; its start and end then go to the DP and
// DP3D pages and their axis. False when the window failed.
bool DPGcodesOn(TMainForm& form, TPathDialogHooks hooks = {});

// The message that says what is wrong with a refused input.
QString PathRefusalText(const TPathRefusal& refusal, long long maxFileNumber);

} // namespace zyl

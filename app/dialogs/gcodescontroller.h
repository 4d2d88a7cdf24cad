#pragma once
// The logic of the path dialog of the step tests: the ranges and units at
// the opening (by the axis, the display unit and the page), the controller's
// file-number limit, the dwell's minimum, generating the program from the
// parameters after checking them, the off-axis wizard, saving, and what goes
// back to the positioning page. It holds no widget: the view shows what the
// signals say, and the values in the edits and the boxes come from sources
// the window installs.
//
// Main thread only.

#include "app/dialogs/pathdialogs.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <utility>

namespace zyl {

class TMainForm;

// The parameter edits as the operator left them.
struct TGcodesValues {
    int method = 0;  // item of the method list: 0 linear, 1 pendulum, 2 pilgrim
    QString axis = QStringLiteral("X");
    double start = 0.0;
    double end = 0.0;
    double step = 10.0;
    double cycles = 2.0;
    double clearance = 1.0;
    double dwell = 3.0;
    double feed = 1000.0;
    double fileNumber = 1000.0;
    int control = _cnc_fanuc;
    bool comments = true;
    bool offAxis = false;
    bool measurement3D = false;
};

// What the window shows at its opening.
struct TGcodesSetup {
    QString axis;        // the axis box's text
    QString lengthUnit;  // "mm", "inch" or "deg"
    QString feedUnit;    // "mm/min", "inch/min" or "deg/min"
    double clearance = 1.0;
    double feedMinimum = 100.0;
    double feedMaximum = 420000.0;
    double feed = 1000.0;
    double dwellMinimum = 1.0;
    double dwellMaximum = 20.0;
    double dwell = 3.0;
    double end = 0.0;
    int fileNumberMaximum = 9999;
    bool positioning = false;     // the method list enabled, the cycles shown
    bool offAxisShown = false;
    bool offAxisEnabled = false;  // a rotary axis
    double cycles = 2.0;
};

class TGcodesController : public QObject {
    Q_OBJECT
public:
    TGcodesController(TMainForm& form, TPathDialogHooks hooks, QObject* parent = nullptr);

    void setValueSource(std::function<TGcodesValues()> source) { m_values = std::move(source); }
    void setProgramSource(std::function<TPathProgram()> source) { m_program = std::move(source); }

    // ------------------------------------------------ the operator's actions
    void FormCreate();
    void ParametryTypRadioGroupClick(int CNCType);
    void ParametryPomiar3DCheckBoxClick(bool checked);
    void GenerujButtonClick();
    void OffAxisCheckBoxClick(bool checked);
    void DrukujButtonClick() { RunReport(true); }
    void PodgladButtonClick() { RunReport(false); }
    void ZapisButtonClick();
    void ZamknijButtonClick();

    // ------------------------------------------------ state
    bool rotary() const { return m_rotary; }
    // Generation failed: the window closes and hands nothing back.
    bool failed() const { return m_failed; }
    // The three boxes joined (what the report lists).
    void PrepareAllCodeLines();
    const QStringList& AllCodeLines() const { return m_allCodeLines; }
    // The start point and the point one step from it towards the end, in
    // the dialog's unit.
    std::pair<double, double> handBack() const;
    // The input the edits give (whole parts where the generator counts).
    TPathProgramInput input() const;

Q_SIGNALS:
    void setupShown(const TGcodesSetup& setup);
    void fileNumberMaximumShown(int maximum);
    void dwellMinimumShown(double minimum);
    void programShown(const TPathProgram& program);
    void totalDistanceShown(const QString& text);
    void offAxisSummaryShown(bool shown, const QString& text);
    void reportAvailable(bool available);
    // The print button while a print or preview is under way (false) and
    // after it (true).
    void printEnabled(bool enabled);
    void closeRequested(int result);

private:
    TGcodesValues values() const;
    void RunReport(bool print);
    void setUpRotaryOffAxisGenerator(double start) const;
    QWidget* window() const;

    TMainForm& m_form;
    TPathDialogHooks m_hooks;
    std::function<TGcodesValues()> m_values;
    std::function<TPathProgram()> m_program;
    TPathProgram m_shown;  // what the boxes show without a source
    QStringList m_allCodeLines;
    QString m_summary;
    bool m_positioning = false;
    bool m_rotary = false;
    bool m_inches = false;
    bool m_failed = false;
};

} // namespace zyl

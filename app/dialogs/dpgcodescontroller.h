#pragma once
// The logic of the continuous-test path dialog (DP and DP3D): one
// continuous move along one axis (the 1D sheet) or along the diagonal of two
// axes (the 2D sheet), run back and forth the given number of times; the
// ranges and units at the opening, the controller's file-number limit,
// generating after checking, saving, and the start and end that go back to
// the DP pages. No widget: the view shows what the signals say.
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

struct TDPGcodesValues {
    int control = _cnc_fanuc;
    double cycles = 2.0;
    double feed = 1000.0;
    double fileNumber = 1000.0;
    bool twoD = false;  // the 2D sheet is shown
    QString axis = QStringLiteral("X");
    double start = 0.0;
    double stop = 0.0;
    QString axis1Name = QStringLiteral("X");
    QString axis2Name = QStringLiteral("Y");
    double axis1Start = 0.0;
    double axis2Start = 0.0;
    double axis1End = 0.0;
    double axis2End = 0.0;
};

struct TDPGcodesSetup {
    QString lengthUnit;  // "mm" or "inch"
    QString feedUnit;
    double feedMinimum = 100.0;
    double feedMaximum = 420000.0;
    double feed = 1000.0;
};

class TDPGcodesController : public QObject {
    Q_OBJECT
public:
    TDPGcodesController(TMainForm& form, TPathDialogHooks hooks, QObject* parent = nullptr);

    void setValueSource(std::function<TDPGcodesValues()> source) { m_values = std::move(source); }
    void setProgramSource(std::function<TPathProgram()> source) { m_program = std::move(source); }

    void FormCreate();
    void CNCTypeRadioGroupClick(int CNCType);
    void GenerateButtonClick();
    void PrintButtonClick() { RunReport(true); }
    void ShowReportButtonClick() { RunReport(false); }
    void SaveButtonClick();
    void CloseButtonClick();

    bool failed() const { return m_failed; }
    void PrepareAllCodeLines();
    const QStringList& AllCodeLines() const { return m_allCodeLines; }
    // Start and end of the path: of the 1D move, or 0 and the length of
    // the diagonal.
    std::pair<double, double> handBack() const;
    TPathProgramInput input() const;

Q_SIGNALS:
    void setupShown(const TDPGcodesSetup& setup);
    void fileNumberMaximumShown(int maximum);
    void programShown(const TPathProgram& program);
    void reportAvailable(bool available);
    // The print button while a print or preview is under way (false) and
    // after it (true).
    void printEnabled(bool enabled);
    void closeRequested(int result);

private:
    TDPGcodesValues values() const;
    void RunReport(bool print);

    TMainForm& m_form;
    TPathDialogHooks m_hooks;
    std::function<TDPGcodesValues()> m_values;
    std::function<TPathProgram()> m_program;
    TPathProgram m_shown;
    QStringList m_allCodeLines;
    bool m_failed = false;
};

} // namespace zyl

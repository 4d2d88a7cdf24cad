#pragma once
// The logic of the circular-test program window: generating the program
// after checking the radius and the axes, saving it, and the radius that
// goes back to the circular-test page. No widget: the view shows what the
// signals say.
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

struct TDCGcodeValues {
    double radius = 0.0;
    double feed = 800.0;
    QString axis1 = QStringLiteral("X");
    QString axis2 = QStringLiteral("X");
    double fileNumber = 1000.0;
    int control = _cnc_fanuc;  // 0 Fanuc, 1 Sinumerik
};

class TDCGcodeController : public QObject {
    Q_OBJECT
public:
    TDCGcodeController(TMainForm& form, TPathDialogHooks hooks, QObject* parent = nullptr);

    void setValueSource(std::function<TDCGcodeValues()> source) { m_values = std::move(source); }
    void setProgramSource(std::function<QStringList()> source) { m_program = std::move(source); }

    // The radius the window opens with (the circular-test page's).
    void FormCreate(double radius = 0.0);
    void DCGenerateButtonClick();
    void DCPrintButtonClick() { RunReport(true); }
    void DCPreviewButtonClick() { RunReport(false); }
    void DCSaveButtonClick();
    void DCCloseButtonClick();

    bool failed() const { return m_failed; }
    void PrepareAllCodeLines();
    const QStringList& AllCodeLines() const { return m_allCodeLines; }
    double radius() const { return values().radius; }
    TDCProgramInput input() const;

Q_SIGNALS:
    void radiusShown(double mm);
    void programShown(const QStringList& lines);
    void reportAvailable(bool available);
    // The print button while a print or preview is under way (false) and
    // after it (true).
    void printEnabled(bool enabled);
    void closeRequested(int result);

private:
    TDCGcodeValues values() const;
    void RunReport(bool print);

    TMainForm& m_form;
    TPathDialogHooks m_hooks;
    std::function<TDCGcodeValues()> m_values;
    std::function<QStringList()> m_program;
    QStringList m_shown;
    QStringList m_allCodeLines;
    bool m_failed = false;
};

} // namespace zyl

#pragma once
// The widgets of the path dialog of the step tests: the parameter group
// "Parametry programu" (method, axis, start, end, step, cycles, clearance,
// dwell, feed, file number, control, comments, off-axis measurement, the
// total distance and the off-axis summary, Generate) and the group "Tabela
// programu" with the header, program and footer boxes, which scroll on a
// low screen, and below them the print, preview, save and close buttons.
// Shows what the controller says; reports what the operator does. The
// objectNames are the names the language files use.

#include "app/dialogs/gcodescontroller.h"

#include <QtWidgets/QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;

namespace zyl {

class TOldRealSpinEdit;

class TGcodesView : public QWidget {
    Q_OBJECT
public:
    explicit TGcodesView(QWidget* parent = nullptr);

    // What the edits hold now.
    TGcodesValues values() const;
    // The three boxes as they stand (the operator may have edited them).
    TPathProgram program() const;

public Q_SLOTS:
    void showSetup(const TGcodesSetup& s);
    void showFileNumberMaximum(int maximum);
    void showDwellMinimum(double minimum);
    void showProgram(const TPathProgram& p);
    void showTotalDistance(const QString& text);
    void showOffAxisSummary(bool shown, const QString& text);
    void showReportAvailable(bool available);
    void enablePrint(bool enabled);

Q_SIGNALS:
    void generateClicked();
    void printClicked();
    void previewClicked();
    void saveClicked();
    void closeClicked();
    void controlChosen(int CNCType);
    void offAxisClicked(bool checked);
    void measurement3DClicked(bool checked);

private:
    QWidget* buildParameters();
    QWidget* buildProgram();
    QLayout* buildButtons();

    QComboBox* m_method = nullptr;
    QComboBox* m_axis = nullptr;
    TOldRealSpinEdit* m_start = nullptr;
    TOldRealSpinEdit* m_end = nullptr;
    TOldRealSpinEdit* m_step = nullptr;
    QLabel* m_cyclesLabel = nullptr;
    TOldRealSpinEdit* m_cycles = nullptr;
    TOldRealSpinEdit* m_clearance = nullptr;
    TOldRealSpinEdit* m_dwell = nullptr;
    TOldRealSpinEdit* m_feed = nullptr;
    TOldRealSpinEdit* m_fileNumber = nullptr;
    QLabel* m_startUnit = nullptr;
    QLabel* m_endUnit = nullptr;
    QLabel* m_stepUnit = nullptr;
    QLabel* m_clearanceUnit = nullptr;
    QLabel* m_feedUnit = nullptr;
    QButtonGroup* m_control = nullptr;
    QCheckBox* m_comments = nullptr;
    QCheckBox* m_offAxis = nullptr;
    QCheckBox* m_measurement3D = nullptr;
    QLabel* m_totalDistance = nullptr;
    QLabel* m_offAxisSummary = nullptr;
    QPlainTextEdit* m_header = nullptr;
    QPlainTextEdit* m_program = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
};

// The pieces the three path dialogs' views share.
namespace pathview {
TOldRealSpinEdit* edit(QWidget* parent, const char* name, int precision, double lo, double hi, double value);
QPlainTextEdit* memo(QWidget* parent, const char* name);
// The lines of a box; the lines a box shows.
QStringList lines(const QPlainTextEdit* m);
void setLines(QPlainTextEdit* m, const QStringList& l);
// A group of radio buttons, one per caption, ids from 0.
QButtonGroup* radioGroup(QWidget* box, const QStringList& captions);
} // namespace pathview

} // namespace zyl

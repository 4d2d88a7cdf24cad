#pragma once
// The widgets of the continuous-test path dialog: the control, cycles, feed
// and file number; the sheets "linear - 1D" (axis, start, stop) and
// "diagonal - 2D" (two axis names with their start and end); Generate; the
// header, program and footer boxes; print, preview, save and close. The
// objectNames are the names the language files use.

#include "app/dialogs/dpgcodescontroller.h"

#include <QtWidgets/QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zyl {

class TOldRealSpinEdit;

class TDPGcodesView : public QWidget {
    Q_OBJECT
public:
    explicit TDPGcodesView(QWidget* parent = nullptr);

    TDPGcodesValues values() const;
    TPathProgram program() const;

public Q_SLOTS:
    void showSetup(const TDPGcodesSetup& s);
    void showFileNumberMaximum(int maximum);
    void showProgram(const TPathProgram& p);
    void showReportAvailable(bool available);
    void enablePrint(bool enabled);

Q_SIGNALS:
    void generateClicked();
    void printClicked();
    void previewClicked();
    void saveClicked();
    void closeClicked();
    void controlChosen(int CNCType);

private:
    QButtonGroup* m_control = nullptr;
    TOldRealSpinEdit* m_cycles = nullptr;
    TOldRealSpinEdit* m_feed = nullptr;
    TOldRealSpinEdit* m_fileNumber = nullptr;
    QLabel* m_feedUnit = nullptr;
    QList<QLabel*> m_lengthUnits;
    QTabWidget* m_sheets = nullptr;
    QComboBox* m_axis = nullptr;
    TOldRealSpinEdit* m_start = nullptr;
    TOldRealSpinEdit* m_stop = nullptr;
    QLineEdit* m_axis1Name = nullptr;
    QLineEdit* m_axis2Name = nullptr;
    TOldRealSpinEdit* m_axis1Start = nullptr;
    TOldRealSpinEdit* m_axis2Start = nullptr;
    TOldRealSpinEdit* m_axis1End = nullptr;
    TOldRealSpinEdit* m_axis2End = nullptr;
    QPlainTextEdit* m_header = nullptr;
    QPlainTextEdit* m_program = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
};

} // namespace zyl

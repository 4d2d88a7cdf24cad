#pragma once
// The widgets of the circular-test program window: radius, feed rate, the
// two axes, the file number, the control (Fanuc or Siemens), the program
// box and the generate, print, preview, save and close buttons. The
// objectNames are the names the language files use.

#include "app/dialogs/dcgcodecontroller.h"

#include <QtWidgets/QWidget>

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace zyl {

class TOldRealSpinEdit;

class TDCGcodeView : public QWidget {
    Q_OBJECT
public:
    explicit TDCGcodeView(QWidget* parent = nullptr);

    TDCGcodeValues values() const;
    QStringList program() const;

public Q_SLOTS:
    void showRadius(double mm);
    void showProgram(const QStringList& lines);
    void showReportAvailable(bool available);
    void enablePrint(bool enabled);

Q_SIGNALS:
    void generateClicked();
    void printClicked();
    void previewClicked();
    void saveClicked();
    void closeClicked();

private:
    TOldRealSpinEdit* m_radius = nullptr;
    TOldRealSpinEdit* m_feed = nullptr;
    QComboBox* m_axis1 = nullptr;
    QComboBox* m_axis2 = nullptr;
    TOldRealSpinEdit* m_fileNumber = nullptr;
    QButtonGroup* m_control = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
};

} // namespace zyl

#pragma once
// The widgets of the straightness compensation window: the re-sampling grid,
// the format and its settings sheet, the table text and the buttons. It shows
// what the controller says and reports what the operator does; no file, no
// message box. The objectNames are the component names the language files
// and tests find.

#include "app/compensation/straightnesscompensationcontroller.h"

#include <QtWidgets/QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace zyl {

class TOldRealSpinEdit;

class TStraightnessCompensationView : public QWidget {
    Q_OBJECT
public:
    explicit TStraightnessCompensationView(QWidget* parent = nullptr);

    // The grid as typed (read when Update runs).
    TProstResampleRange rangeValues() const;
    // The table as the operator left it.
    QStringList tableText() const;

public Q_SLOTS:
    void showFormats(const QStringList& items, int selected);
    void showSheet(zyl::TProstCompSheet sheet);
    void showTabs(const QStringList& tabs);
    void showItems(zyl::TProstCompChoice k, const QStringList& items, int selected);
    void showChoice(zyl::TProstCompChoice k, int index);
    void showCheck(zyl::TProstCompCheck k, bool on);
    void showRange(const zyl::TProstResampleRange& range);
    void showResampleFields(const zyl::TProstResampleRange& range, const zyl::TResamplingRanges& limits);
    void showRangePanel(bool shown);
    void showTable(const QStringList& lines);
    void showPrint(bool available);
    void showSave(bool available);
    void enablePrint(bool enabled);

Q_SIGNALS:
    void choiceChanged(zyl::TProstCompChoice k, int index);
    void checkChanged(zyl::TProstCompCheck k, bool on);
    void updateClicked();
    // A field of the grid left or stepped, or the step / count choice made.
    void rangeEdited();
    void saveClicked();
    void printClicked();
    void previewClicked();
    void closeClicked();

private:
    QWidget* buildGrid();
    QWidget* buildGeneral();
    QWidget* buildHeidenhain();
    QWidget* buildSiemens();
    QComboBox* combo(TProstCompChoice k, const char* name, const QStringList& items, int selected);
    QCheckBox* box(TProstCompCheck k, const char* name, const QString& text);

    QWidget* m_panel = nullptr;
    TOldRealSpinEdit* m_start = nullptr;
    TOldRealSpinEdit* m_end = nullptr;
    TOldRealSpinEdit* m_step = nullptr;
    TOldRealSpinEdit* m_count = nullptr;
    QRadioButton* m_byStep = nullptr;
    QRadioButton* m_byCount = nullptr;
    QStackedWidget* m_sheets = nullptr;
    QTabBar* m_tabs = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_save = nullptr;
    std::array<QComboBox*, std::size_t(TProstCompChoice::Count)> m_combos{};
    std::array<QCheckBox*, std::size_t(TProstCompCheck::Count)> m_boxes{};
};

} // namespace zyl

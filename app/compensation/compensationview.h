#pragma once
// The widgets of the compensation-table window: the format list, the
// General page and one parameter page per format family, the error units,
// the controller types, the re-sampling panel, the tabs over the editable
// text and the buttons. Every objectName is the component's name
// (compensationcontrols.h); the pointers stay private. The view says what
// the operator did through its signals and shows what the controller tells
// it; it holds no logic.
//
// Main thread only.

#include "app/compensation/compensationcontrols.h"

#include <QtWidgets/QWidget>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace zyl {

class TCustomRealSpinEdit;

class TTabelaKompensacjiView : public QWidget {
    Q_OBJECT
public:
    explicit TTabelaKompensacjiView(QWidget* parent = nullptr);
    ~TTabelaKompensacjiView() override;

public Q_SLOTS:
    void showItems(zyl::TKomp k, const QStringList& items, int current);
    void showIndex(zyl::TKomp k, int current);
    void showChecked(zyl::TKomp k, bool on);
    void showValue(zyl::TKomp k, double value);
    void showBounds(zyl::TKomp k, double lo, double hi);
    void showText(zyl::TKomp k, const QString& text);
    void showControl(zyl::TKomp k, bool on);
    void enableControl(zyl::TKomp k, bool on);
    void showHint(zyl::TKomp k, const QString& hint);
    void showFormats(const QStringList& items, const QList<bool>& enabled, const QString& hint, int current);
    void showErrorUnits(const QStringList& items, int current);
    void showPage(zyl::TKompPage page);
    void showTabs(const QStringList& tabs, int current);
    void showMemo(const QString& text);
    void showFanucNumbers(bool on);

Q_SIGNALS:
    void chosen(zyl::TKomp k, int index);
    void checked(zyl::TKomp k, bool on);
    void confirmed(zyl::TKomp k, double value);
    void textEdited(zyl::TKomp k, const QString& text);
    void clicked(zyl::TKomp k);
    void errorUnitChosen(int item);
    void tabChosen(int tab);
    void memoEdited(const QString& text);

private:
    QWidget* buildGeneral();
    QWidget* buildSiemensCEC();
    QWidget* buildDeltaTau();
    QWidget* buildUCC2();
    QWidget* buildMitsubishi(QWidget* parent);
    QWidget* buildHHCross();
    QWidget* buildDPPanel();
    QComboBox* combo(TKomp k, QWidget* parent);
    QAbstractButton* check(TKomp k, const QString& caption, QWidget* parent, bool radio = false);
    TCustomRealSpinEdit* number(TKomp k, QWidget* parent);
    QLabel* label(TKomp k, const QString& caption, QWidget* parent);
    QLabel* caption(const QString& name, const QString& text, QWidget* parent);
    QPushButton* button(TKomp k, const QString& caption, QWidget* parent);
    // A row of the grid: the caption and the control.
    void row(QGridLayout* g, QWidget* c, QWidget* w);
    QWidget* at(TKomp k) const { return m_w[std::size_t(k)]; }

    std::array<QWidget*, kKompCount> m_w{};
    QStackedWidget* ParametryPageControl = nullptr;
    std::array<QWidget*, 8> m_pages{};
    QGroupBox* ErrorUnitRadioGroup = nullptr;
    QButtonGroup* m_errorUnits = nullptr;
    QTabBar* TabelaKompensacjiTabControl = nullptr;
    QPlainTextEdit* TabelaKompensacjiMemo = nullptr;
    bool m_setting = false;   // the program sets a control: no operator signal
};

} // namespace zyl

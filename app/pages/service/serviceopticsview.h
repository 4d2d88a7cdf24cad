#pragma once
// The controls of the detector and optics tabs of the service page
// (app/pages/service/serviceoptics.h holds their logic). The parts of
// serviceview_optics.cpp call the builders while the tabs are made; the page
// connects this object to the controller with ConnectServiceOptics. Controls
// are known by their objectNames, which never change.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace zyl {

class TChart;
class TLineSeries;
class TOldRealSpinEdit;
class TServiceOpticsController;

class TServiceOpticsWidgets : public QObject {
    Q_OBJECT
public:
    explicit TServiceOpticsWidgets(QObject* parent);

    // What a number edit holds: whole numbers in lo..hi, `hexDigits`
    // hexadecimal digits, or `decimals` decimals (no bounds when lo equals hi).
    struct TNumber {
        double lo = 0, hi = 0;
        int hexDigits = 0;
        int decimals = 0;
    };

    // "XY": auto read-out, the 3D sample rate, the rangefinder mode.
    void buildXY(QWidget* tab, QVBoxLayout* col);
    // "XYZ": auto read-out.
    void buildXYZ(QWidget* tab, QVBoxLayout* col);
    // "new XY": the whole tab's content.
    void buildNewXY(QWidget* tab);
    // "Optyka": addresses, registration and calibration of the units.
    void buildOptics(QWidget* tab, QVBoxLayout* col);

public Q_SLOTS:
    void showText(const QString& name, const QString& text);
    void showCheck(const QString& name, bool on);
    void showEnabled(const QString& name, bool on);
    void showAxis(int index);
    void showProgress(const QString& name, int value, int maximum);
    void showProfiles(const std::array<std::vector<QPointF>, 4>& series);
    void showNewXYChartAxes(bool automatic);
    // Gives the controller the number each edit shows where it has none.
    void tellShownNumbers(TServiceOpticsController& c);

Q_SIGNALS:
    void clicked(const QString& name);
    void textEdited(const QString& name, const QString& text);
    void checkClicked(const QString& name, bool on);
    void axisChosen(int index);

private:
    QPushButton* button(QWidget* parent, const char* name, const QString& caption);
    TOldRealSpinEdit* edit(QWidget* parent, const char* name, TNumber kind, int width = 80);
    // Every edit brought to the value in force, as leaving it does, before a
    // button acts: a button that takes no focus reads no text as typed.
    void settleEdits();
    QCheckBox* check(QWidget* parent, const char* name, const QString& caption);
    QLabel* label(QWidget* parent, const char* name, const QString& text = QString());
    QProgressBar* progress(QWidget* parent, const char* name);

    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, TOldRealSpinEdit*> m_edits;
    QHash<QString, QCheckBox*> m_checks;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, QProgressBar*> m_bars;
    QButtonGroup* m_axis = nullptr;     // SerwisNewXYAxisRadioGroup
    TChart* m_chart = nullptr;          // SerwisNewXYChart
    std::array<TLineSeries*, 4> m_series{};
};

// Both ways between the controls and their controller; shows the
// controller's current values at once.
void ConnectServiceOptics(TServiceOpticsWidgets& view, TServiceOpticsController& controller);

} // namespace zyl

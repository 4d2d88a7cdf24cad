#pragma once
// The Rotary tab's sheets for the reference table: its connection
// ("Reference table") and the rotary device's calibration against it
// ("Calibration": progress chart and 72-row table). Both follow one
// TReferenceTableController.

#include "app/pages/service/rotaryrefcontroller.h"

#include <QtWidgets/QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zyl {

class TChart;
class TLineSeries;
class TRealSpinEdit;

class TReferenceTableView : public QWidget {
    Q_OBJECT
public:
    explicit TReferenceTableView(QWidget* parent);

    void showStatus(const QString& text);
    void showDevices(const QStringList& names, int selected);
    void showConnectEnabled(bool on);
    void showDisconnectEnabled(bool on);
    void showLinkNewRotaryEnabled(bool on);
    void showPosition(int step);
    int selectedDevice() const;
    double stepValue() const;

Q_SIGNALS:
    void searchClicked();
    void connectClicked();
    void disconnectClicked();
    void goHomeClicked();
    void rotateClicked();
    void linkNewRotaryClicked();

private:
    QPushButton* m_search = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_disconnect = nullptr;
    QPushButton* m_linkNewRotary = nullptr;
    QListWidget* m_devices = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_position = nullptr;
    TRealSpinEdit* m_step = nullptr;
};

class TRotaryCalibrationView : public QWidget {
    Q_OBJECT
public:
    explicit TRotaryCalibrationView(QWidget* parent);

    void clearResults();
    void showCalibration(const TCalibrationSnapshot& s);
    int waitMs() const;

Q_SIGNALS:
    void startClicked();
    void stopClicked();

private:
    QLabel* m_state = nullptr;
    TRealSpinEdit* m_wait = nullptr;
    TChart* m_chart = nullptr;
    std::vector<TLineSeries*> m_series;
    QTableWidget* m_grid = nullptr;
};

// Adds both sheets to the Rotary tab's notebook; the controller is a child
// of the notebook. Returns it; `calibration`, when given, gets the
// calibration sheet (its wait edit serves the device's tests too).
TReferenceTableController* BuildRotaryReferenceSheets(QTabWidget* rotaryPages, TReferenceTableHooks hooks = {},
                                                      TRotaryCalibrationView** calibration = nullptr);

} // namespace zyl

#pragma once
// The detector calibration tab of the service page: the frame's controls
// (TCalibrationFrame) and the logic between them and the program's
// calibration controller (TCalibrationView).

#include "app/filedispatch.h"
#include "link/observer.h"
#include "service/calibrationcontroller.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zyl {

enum class TMeasuringState { _stop, _measuring, _loadingFile, _savingFile, _readingData, _sendingData };

// What the page asks the operator; tests put recorders in.
struct TCalibrationViewHooks {
    IFileDialogs* dialogs = nullptr;               // null: Qt's own over the frame
    std::function<bool(const QString&)> confirm;   // empty: a question box
    std::function<std::shared_ptr<TCalibrationController>()> controller;  // empty: the program's
};

class TOldRealSpinEdit;

class TCalibrationView : public QObject, public TObserver {
    Q_OBJECT
public:
    explicit TCalibrationView(TCalibrationViewHooks hooks, QObject* parent = nullptr);
    ~TCalibrationView() override;

    // Observes the controller and its transfer manager (the tab came on screen).
    void enter();
    // Stops observing.
    void leave();

    TMeasuringState MeasuringState() const { return m_state; }
    bool busy() const;
    QString status() const { return m_status; }
    const QList<QStringList>& rows() const { return m_rows; }

    // Operator actions.
    void start();
    void stop();
    void readCalibrationData();
    void sendCalibrationData();
    void loadFromFile(QWidget* parent);
    void saveToFile(QWidget* parent);
    void saveGrid(QWidget* parent);
    void ClearTable();
    void switchErrorAndRealData();
    void switchCalibrationTables(bool showTable1);
    void pointsInRowEdited(int n);
    void pitchEdited(double pitch);

    void Notify(TSubjectBase& subject) override;

Q_SIGNALS:
    void statusChanged(const QString& text);
    void tableChanged(const QList<QStringList>& rows);
    void settingsShown(int pointsInRow, double pitch);
    void lockChanged(bool busy);
    void errorButtonText(const QString& text);
    void progressShown(int done, int total);
    void blinking(bool on);

private:
    std::shared_ptr<TCalibrationController> controller();
    void setStatus(const QString& text);
    void setState(TMeasuringState s);
    void showData();
    void showSettings();
    void updateFromController();
    void updateFromManager();
    void tick();
    // The save-failure message when the capture's log could not be kept.
    void tellLogFailure();
    QString pickFile(QWidget* parent, bool save, const QString& title);

    TCalibrationViewHooks m_hooks;
    std::shared_ptr<TCalibrationController> m_controller;
    bool m_attached = false;
    TMeasuringState m_state = TMeasuringState::_stop;
    bool FIsErrorShown = false;
    bool FShowTable1 = true;
    QString m_status;
    QList<QStringList> m_rows;
    QTimer m_tick;
    std::atomic<bool> m_posted{false};
};

// The status label's blink while a capture runs: every second the label
// reads "Calibration in progress" and turns red or back to black.
class TCalibrationTimer : public QObject {
    Q_OBJECT
public:
    explicit TCalibrationTimer(QLabel* label, QObject* parent = nullptr);
    void setEnabled(bool on);
    bool Enabled() const { return FTimer.isActive(); }

private:
    QTimer FTimer;
    QLabel* FTimerLabel;
    bool m_red = false;
};

class TCalibrationFrame : public QWidget {
    Q_OBJECT
public:
    explicit TCalibrationFrame(TCalibrationViewHooks hooks = {}, QWidget* parent = nullptr);

    TCalibrationView& view() { return *m_view; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showTable(const QList<QStringList>& rows);
    void lock(bool busy);

    TCalibrationView* m_view;
    TOldRealSpinEdit* edtNumPoint;
    TOldRealSpinEdit* edtPitch;
    QLabel* lblMeasurementState;
    QTableWidget* FPointGrid;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_save;
    QPushButton* m_load;
    QPushButton* m_send;
    QPushButton* m_read;
    QPushButton* m_showError;
    QPushButton* m_clear;
    QPushButton* m_saveGrid;
    QRadioButton* m_detector1;
    QRadioButton* m_detector2;
    QProgressBar* m_progress;
    TCalibrationTimer* m_blink = nullptr;
};

// Fills the service page's calibration tab.
void BuildCalibration3DTab(QWidget* tab);

} // namespace zyl

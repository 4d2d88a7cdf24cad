#pragma once
// The interval recorder window: copies what the live linear display shows
// into a table at the interval the operator chooses and saves the table as a
// semicolon-separated file. The rules live in core/recorder.h; this is the
// window around them.

#include "core/recorder.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QTableView;
class QTimer;

namespace zyl {

class IFileDialogs;
class TOldRealSpinEdit;

// What the window reads outside itself; an empty member gets the program's
// own (tests put fakes in).
struct TRejestracjaHooks {
    std::function<TRecorderReadings()> readings;  // the live display (empty: zeros)
    // The display's units, for the header while the table is empty (the
    // first record fixes them); empty: none named.
    std::function<TRecorderUnits()> units;
    std::function<QString()> recordingFolder;     // the folder before the first save
    IFileDialogs* dialogs = nullptr;              // null: Qt's save dialog
    IRecorderClock* clock = nullptr;              // null: the system's
    // The stamp's time format; empty: the user's long format.
    QString timeFormat;
};

class TRejestracjaForm : public QWidget {
    Q_OBJECT
public:
    explicit TRejestracjaForm(TRejestracjaHooks hooks, QWidget* owner = nullptr);
    ~TRejestracjaForm() override;

    // The timer's tick (every 200 ms): a record when one is due, then the
    // buttons' state.
    void InterwalTimerTimer();
    void StartButtonClick();
    void StopButtonClick();
    void WyczyscButtonClick();
    // True when the table was written.
    bool ZapisButtonClick();

    const TRecorderTable& table() const { return m_rec->table(); }
    bool isSaved() const { return m_rec->saved(); }
    bool isRunning() const { return m_rec->schedule().running(); }
    int64_t intervalMs() const { return m_rec->schedule().intervalMs(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Rejestracja();
    void intervalEdited();
    void secondsEntered();
    void buttonsState();

    TRejestracjaHooks m_hooks;
    std::unique_ptr<IFileDialogs> m_ownDialogs;
    std::unique_ptr<TRecorder> m_rec;
    QString m_lastFolder;  // of the file saved last
    bool m_scrollPending = false;

    TOldRealSpinEdit* GodzinaSpinEdit = nullptr;
    TOldRealSpinEdit* MinutaSpinEdit = nullptr;
    TOldRealSpinEdit* SekundaSpinEdit = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* WyczyscButton = nullptr;
    QPushButton* ZapisButton = nullptr;
    QPushButton* ZamknijButton = nullptr;
    QTableView* ListaPomiarowStringGrid = nullptr;
    QCheckBox* IgnorujBledyCheckBox = nullptr;
    QTimer* InterwalTimer = nullptr;
};

// Creates the window when there is none (a top-level window of `owner`),
// shows it, restores it when minimised. False (and no window) on a failure.
bool RejestracjaOn(TRejestracjaHooks hooks, QWidget* owner);
// The window while it exists.
TRejestracjaForm* RejestracjaForm();

} // namespace zyl

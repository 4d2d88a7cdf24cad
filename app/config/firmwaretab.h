#pragma once
// The "Firmware update" page: the operator chooses a firmware file, the page
// recognises its kind from its suffix and first byte, and Start checks the
// whole file, takes the USB device from the head link and runs the upload on
// the engine's worker thread. The window stays disabled (Apply, Cancel, the
// categories) until the upload ends; the head is connected again when the
// engine says it may be.

#include "app/config/configtab.h"
#include "link/firmwareupdate.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zyl {

class TFirmwareUpdateTab : public TConfigTab, private IFirmwareObserver {
    Q_OBJECT
public:
    explicit TFirmwareUpdateTab(TMainConfigForm& window);
    // Stops a running upload and waits for it (the device is closed).
    ~TFirmwareUpdateTab() override;

    // The normal head connection's state (FirmwareUpdateConnectionStateGroupBox),
    // written by the connection routines; the progress runs 0 to 100.
    void ShowConnectionState(const QString& tekst);
    void SetConnectionProgress(int pozycja);

    // "...": chooses the file and recognises its kind.
    void FirmwareUpdateOpenButtonClick();
    // Checks the file, disconnects the head link and starts the upload.
    void FirmwareUpdateStartButtonClick();

    // The chosen file's kind (None: not recognised).
    TFirmwareKind FileTypeFlag() const { return m_kind; }
    bool Running() const;

    // The USB port the engine makes for each upload (the D2XX port when
    // empty) and the head's reconnect (the connection tab's Connect when
    // empty). Not while an upload runs.
    void setPortFactory(TFirmwareUpdate::PortFactory factory);
    void setReconnectHead(std::function<void()> reconnect) { m_reconnect = std::move(reconnect); }

private:
    // Enables or disables the window's buttons, its categories and the
    // page's own buttons.
    void FirmwareUpdatePrepareWindow(bool enabled);
    void makeEngine(TFirmwareUpdate::PortFactory factory);
    void disconnectHead();
    void reconnectHead();
    // Runs fn on the main thread (at once when already there) unless the
    // page is gone by then.
    void onMainThread(std::function<void()> fn);
    void showStatus(const QString& text);

    // The engine's reports; from its worker thread during an upload.
    void FirmwareStatus(TFirmwareText id, const QString& text) override;
    void FirmwareError(TFirmwareText id, const QString& text) override;
    void FirmwareDevice(const QString& description) override;
    void FirmwareErase(int step) override;
    void FirmwareProgress(int done, int total) override;
    void FirmwareFinished(TFirmwareOutcome outcome, bool reconnect) override;
    void Finished(bool reconnect);

    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_startButton = nullptr;
    QLineEdit* m_deviceEdit = nullptr;
    QProgressBar* m_eraseBar = nullptr;
    QProgressBar* m_programBar = nullptr;
    QLabel* m_statusEdit = nullptr;  // wraps: the whole text stays in view
    QLineEdit* m_connectionEdit = nullptr;
    QProgressBar* m_connectionBar = nullptr;

    QString m_path;
    TFirmwareKind m_kind = TFirmwareKind::None;
    std::function<void()> m_reconnect;
    // Last member: destroyed (stopped and joined) before the rest.
    std::unique_ptr<TFirmwareUpdate> m_update;
};

} // namespace zyl

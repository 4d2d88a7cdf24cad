#pragma once
// The Tiltor page: finds the electronic levels in reach and links one. The
// level's own link (app/accessories.h, link/rotary/levellink.h) does the
// connect's work: the reader thread, the poll, IsTiltorConnected and the
// level's 150 mm base length. The page adds the status texts, hides the
// simulator window in simulation mode and sets the straightness parameter
// choice to the angular method, which the level's angle feeds.
//
// The search runs in the background (the level reports its end); the
// progress bar turns while a search or a connect runs, and Search is
// ignored meanwhile. Without accessories (tests) Search finds nothing and
// Connect fails.

#include "app/config/configtab.h"

#include <QtCore/QStringList>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace zyl {

namespace tiltor {
class TLevelLink;
}

class TTiltorTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TTiltorTab(TMainConfigForm& window);

    void Prepare() override;

    void TiltorSearchButtonClick();
    void TiltorConnectButtonClick();
    void TiltorDisconnectButtonClick();

    // The progress bar turns: a search or a connect runs.
    bool busy() const;
    QString statusText() const;

private:
    tiltor::TLevelLink* level() const;
    void setBusy(bool busy);
    void setStatus(const QString& text);
    void SearchFinished(const QStringList& names);
    void LevelConnectedChanged(bool connected);

    QLineEdit* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QListWidget* m_devices = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_disconnect = nullptr;
    bool m_searching = false;
};

} // namespace zyl

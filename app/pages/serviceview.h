#pragma once
// The widgets of the service page (app/pages/servicepage.h): its notebook
// with the connection tab and the version tab, and its own status bar. The
// view only shows what it is told and reports the operator's clicks; the
// page runs the connection routines.

#include "link/linkevents.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace zyl {

// The read-outs of the version tab.
enum class TServiceVersionField {
    SystemSerial,   // SerwisWersjaSNSystemRealSpinEdit
    AdcSerial,      // SerwisWersjaSNADCRealSpinEdit
    System,         // SerwisWersjaSystemValueLabel
    Adc,            // SerwisWersjaADCValueLabel
    Avr,            // SerwisWersjaAVRValueLabel
    Dsp,            // SerwisWersjaDSPValueLabel
    Board,          // SerwisWersjaBoardValueLabel
    Wireless,       // SerwisWersjaSkyvaneValueLabel
};

class TServiceView : public QWidget {
    Q_OBJECT
public:
    explicit TServiceView(QWidget* parent);

    // ---- connection tab
    // The device list's lines, `selected` its selected line (-1: none);
    // reports no selection change.
    void showDevices(const QStringList& lines, int selected);
    TLinkRadio checkedLink() const;
    // Checks `link` (the other two go off); reports no click.
    void checkLink(TLinkRadio link);
    // Connected: connect, search and the link radio buttons off, disconnect
    // on, `link` checked.
    void showConnected(TLinkRadio link);
    // Disconnected: disconnect off, connect and the link radio buttons on.
    void showDisconnected();
    void setSearchEnabled(bool enabled);
    // The connection log, its last line selected.
    void showConnectionLog(const QStringList& lines);
    // Start-up progress, 0..100.
    void showProgress(int position);

    // ---- status bar
    void showStatus(const QString& text);
    QString status() const;

    // ---- version tab
    void showVersion(TServiceVersionField field, const QString& text);
    QString version(TServiceVersionField field) const;

Q_SIGNALS:
    void connectClicked();
    void disconnectClicked();
    void resetClicked();
    void loadClicked();
    void searchClicked();
    void usbResetClicked();
    void linkClicked();
    // The operator selected a line of the device list (-1: none).
    void deviceSelected(int row);

private:
    void buildConnectionTab();
    void buildVersionTab();
    QLabel* versionLabel(TServiceVersionField field) const;

    QTabWidget* SerwisPageControl = nullptr;
    QStatusBar* SerwisStatusBar = nullptr;

    QWidget* SerwisPolaczenieTabSheet = nullptr;
    QListWidget* SerwisPolaczenieListBox = nullptr;
    QListWidget* SerwisPolaczenieUrzadzeniaListBox = nullptr;
    QPushButton* SerwisPolaczeniePolaczButton = nullptr;
    QPushButton* SerwisPolaczenieRozlaczButton = nullptr;
    QPushButton* SerwisPolaczenieResetButton = nullptr;
    QPushButton* SerwisPolaczenieLoadButton = nullptr;
    QPushButton* SerwisPolaczenieSzukajButton = nullptr;
    QPushButton* SerwisUSBResetButton = nullptr;
    QRadioButton* SerwisPolaczenieUSBRadioButton = nullptr;
    QRadioButton* SerwisPolaczenieRSRadioButton = nullptr;
    QRadioButton* SerwisPolaczenieSymulatorRadioButton = nullptr;
    QProgressBar* SerwisPolaczenieProgressBar = nullptr;

    QWidget* SerwisWersjaTabSheet = nullptr;
    QLabel* SerwisWersjaSNSystemRealSpinEdit = nullptr;
    QLabel* SerwisWersjaSNADCRealSpinEdit = nullptr;
    QLabel* SerwisWersjaSystemValueLabel = nullptr;
    QLabel* SerwisWersjaADCValueLabel = nullptr;
    QLabel* SerwisWersjaAVRValueLabel = nullptr;
    QLabel* SerwisWersjaDSPValueLabel = nullptr;
    QLabel* SerwisWersjaBoardValueLabel = nullptr;
    QLabel* SerwisWersjaSkyvaneValueLabel = nullptr;
};

} // namespace zyl

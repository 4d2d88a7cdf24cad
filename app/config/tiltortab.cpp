/*
 * Lets the user search for an electronic level, link it and unlink it. A search is asynchronous
 * and ends in SearchFinished, while connecting blocks this thread until the level answers. The
 * progress bar doubles as the busy flag that keeps actions apart, and m_searching marks a search
 * in particular. The level object belongs to the main window's accessories and may be missing, so
 * it is fetched for each action. A successful connect also switches the straightness method to the
 * angular one.
 */
#include "app/config/tiltortab.h"

#include "app/accessories.h"
#include "app/config/configwindow.h"
#include "app/mainform.h"
#include "app/simulatorplacement.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "link/rotary/levellink.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TTiltorTab::TTiltorTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("TiltorTabSheet"), QStringLiteral("Tiltor"))
{
    QWidget* b = body();

    auto* statusGroup = new QGroupBox(QStringLiteral("Status"), b);
    statusGroup->setObjectName(QStringLiteral("TiltorStatusGroupBox"));
    auto* sl = new QVBoxLayout(statusGroup);
    m_status = new QLineEdit(statusGroup);
    m_status->setObjectName(QStringLiteral("TiltorStatusEdit"));
    m_status->setReadOnly(true);
    m_bar = new QProgressBar(statusGroup);
    m_bar->setObjectName(QStringLiteral("TiltorStatusProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    sl->addWidget(m_status);
    sl->addWidget(m_bar);
    bodyLayout()->addWidget(statusGroup);

    auto* devicesGroup = new QGroupBox(QStringLiteral("Devices"), b);
    devicesGroup->setObjectName(QStringLiteral("TiltorDevicesGroupBox"));
    auto* dl = new QHBoxLayout(devicesGroup);
    m_devices = new QListWidget(devicesGroup);
    m_devices->setObjectName(QStringLiteral("DeviceListListBox"));
    // Connect reads one selected line, so more than one must not be selectable.
    m_devices->setSelectionMode(QAbstractItemView::SingleSelection);
    m_devices->setMinimumHeight(160);
    m_devices->setMaximumHeight(240);
    dl->addWidget(m_devices, 1);
    auto* buttons = new QVBoxLayout;
    m_search = new QPushButton(QStringLiteral("Search"), devicesGroup);
    m_search->setObjectName(QStringLiteral("TiltorSearchButton"));
    m_connect = new QPushButton(QStringLiteral("Connect"), devicesGroup);
    m_connect->setObjectName(QStringLiteral("TiltorConnectButton"));
    m_disconnect = new QPushButton(QStringLiteral("Disconnect"), devicesGroup);
    m_disconnect->setObjectName(QStringLiteral("TiltorDisconnectButton"));
    buttons->addWidget(m_search);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_disconnect);
    buttons->addStretch(1);
    dl->addLayout(buttons);
    bodyLayout()->addWidget(devicesGroup);

    connect(m_search, &QPushButton::clicked, this, [this] { TiltorSearchButtonClick(); });
    connect(m_connect, &QPushButton::clicked, this, [this] { TiltorConnectButtonClick(); });
    connect(m_disconnect, &QPushButton::clicked, this, [this] { TiltorDisconnectButtonClick(); });
}

// Null when the main window has no accessories; each caller handles that case.
tiltor::TLevelLink* TTiltorTab::level() const
{
    TAccessories* a = form().akcesoria();
    return a ? &a->level() : nullptr;
}

void TTiltorTab::Prepare()
{
    // Stays off until a search has put at least one level in the list.
    m_connect->setEnabled(false);
    // A level linked during an earlier opening can be unlinked here.
    tiltor::TLevelLink* l = level();
    const bool polaczony = l && l->isConnected();
    m_disconnect->setEnabled(polaczony);
    if (polaczony)
        setStatus(WyswietlString(QStringLiteral("TiltorConnected"), QStringLiteral("Level connected.")));
    // Follows link changes made outside this page too. With `this` as context, the connection ends
    // when the page is destroyed.
    if (l)
        connect(l, &tiltor::TLevelLink::connectedChanged, this,
                [this](bool c) { LevelConnectedChanged(c); });
}

bool TTiltorTab::busy() const
{
    // Read from the bar itself: its maximum is 0 only in the marquee range that setBusy(true)
    // sets. Giving the bar a 0..0 range elsewhere would block the search and disconnect buttons.
    return m_bar->maximum() == 0;
}

QString TTiltorTab::statusText() const
{
    return m_status->text();
}

void TTiltorTab::setBusy(bool busy)
{
    // Range 0..0 is the bar's turning (marquee) style.
    if (busy) {
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
    }
}

void TTiltorTab::setStatus(const QString& text)
{
    m_status->setText(text);
}

void TTiltorTab::TiltorSearchButtonClick()
{
    // Covers a running search as well as a connect, whose message processing can deliver this
    // click.
    if (busy())
        return;
    setBusy(true);
    setStatus(WyswietlString(QStringLiteral("TiltorSearching"), QStringLiteral("Searching for levels...")));
    tiltor::TLevelLink* l = level();
    if (!l) {
        // Without a level the search ends at once as one that found nothing, which also stops the
        // bar.
        SearchFinished({});
        return;
    }
    // Set before the search starts, so Connect is refused until SearchFinished clears it.
    m_searching = true;
    // Connected before StartSearch, so a result emitted during that call is not missed. The
    // connection serves one result only; otherwise repeated searches would pile up handlers.
    const QMetaObject::Connection c = connect(
        l, &tiltor::TLevelLink::searchFinished, this,
        [this](const QStringList& names) { SearchFinished(names); }, Qt::SingleShotConnection);
    // A search already running (started elsewhere) reports to us as well.
    if (l->searching())
        return;
    if (!l->StartSearch()) {
        // No result will come from a search that did not start. The waiting connection is removed,
        // or a later search would be reported twice, and the page is finished here instead.
        disconnect(c);
        SearchFinished({});
    }
}

// The common end of a search, whether it gave results, could not start or had no level. It must
// always run after setBusy(true), as it is what frees the page again.
void TTiltorTab::SearchFinished(const QStringList& names)
{
    m_searching = false;
    m_devices->clear();
    m_devices->addItems(names);
    m_connect->setEnabled(!names.isEmpty());
    setStatus(
        WyswietlString(QStringLiteral("TiltorSearchingCompleted"), QStringLiteral("Search completed.")));
    setBusy(false);
}

void TTiltorTab::TiltorConnectButtonClick()
{
    // Linking while the radios search would fail on most stacks, and the
    // search's end would stop the bar of the connect.
    if (m_searching)
        return;
    setBusy(true);
    QListWidgetItem* wybrany = m_devices->currentItem();
    // The current line may have lost its selection, so being current is not enough.
    if (!wybrany || !wybrany->isSelected()) {
        setStatus(WyswietlString(QStringLiteral("TiltorSelectDevice"),
                                 QStringLiteral("Select a level in the list.")));
        setBusy(false);
        return;
    }
    const QString nazwa = wybrany->text();
    // This function does not test busy(), so the disabled button is what keeps a second click out
    // while messages are processed below.
    m_connect->setEnabled(false);
    // The link is awaited on this thread: show the state before.
    window().ProcessMessages();

    tiltor::TLevelLink* l = level();
    if (l && l->Connect(nazwa)) {
        setStatus(WyswietlString(QStringLiteral("TiltorConnected"), QStringLiteral("Level connected.")));
        m_disconnect->setEnabled(true);
        // The simulator window (a tool window of the main window) would
        // cover the straightness page the level serves.
        if (Is_Symulacja.load()) {
            if (QWidget* okno = SimulatorWindowOf(form()))
                okno->hide();
        }
        // The straightness parameter choice: the angular method.
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
    } else {
        // The list is kept, so the same level can be tried again without a new search.
        m_connect->setEnabled(true);
        setStatus(WyswietlString(QStringLiteral("TiltorConnctionError"),
                                 QStringLiteral("The level could not be connected.")));
    }
    // Last on purpose: until here, LevelConnectedChanged sees a busy page and leaves the Connect
    // button alone.
    setBusy(false);
}

void TTiltorTab::TiltorDisconnectButtonClick()
{
    if (busy())
        return;
    tiltor::TLevelLink* l = level();
    if (!l)
        return;
    // The level gives back the base length its connect replaced.
    l->Disconnect();
    m_disconnect->setEnabled(false);
    // A level linked during an earlier opening can be unlinked while the list is still empty;
    // Connect then stays off until a search fills it.
    m_connect->setEnabled(m_devices->count() > 0);
    setStatus(WyswietlString(QStringLiteral("TiltorDisconnected"), QStringLiteral("Level disconnected.")));
}

// Also runs when the link changes without a click here, and adjusts only the buttons; the status
// text is left to the click handlers.
void TTiltorTab::LevelConnectedChanged(bool connected)
{
    m_disconnect->setEnabled(connected);
    // While the page is busy, the running search or connect decides about the Connect button at
    // its own end, so a lost link must not enable it early.
    if (!connected && !busy())
        m_connect->setEnabled(m_devices->count() > 0);
}

} // namespace zyl

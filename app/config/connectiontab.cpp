/*
 * Lets the operator pick a link, search for devices and connect either the measuring head or the
 * rotary device. One list widget serves both kinds of device, and m_listOfRotary records which
 * kind its lines belong to, so that a line of one kind is not used to connect the other. A head
 * connect passes through the service page's link choice, a disconnect and a pause, then leaves the
 * rest to a timer; Apply, Cancel and Connect stay off until ReconnectEnded. Rotary work is handed
 * to a view object that exists from Shown to Hidden.
 */
#include "app/config/connectiontab.h"

#include "app/accessories.h"
#include "app/config/configwindow.h"
#include "app/config/firmwaretab.h"
#include "app/config/radiogroup.h"
#include "app/config/rotaryconnectionview.h"
#include "app/linkindicator.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/service/servicepage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/connection.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/rotary/rotary.h"

#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// The disconnect settles before the reconnect timer is armed.
constexpr int kPauseBeforeReconnectMs = 500;

// Anything other than Bluetooth or Simulator gives USB, including Brisk and the -1 of an empty
// choice.
TLinkRadio radioOf(int interfejs)
{
    switch (interfejs) {
    case TConnectionTab::Bluetooth: return TLinkRadio::Bluetooth;
    case TConnectionTab::Simulator: return TLinkRadio::Symulator;
    default: return TLinkRadio::USB;
    }
}

// The item of a link of the service page's radio buttons.
TConnectionTab::TInterface interfaceOf(TLinkRadio r)
{
    // Brisk is never the result, because the link types have no counterpart for it. USB leaves the
    // switch and reaches the return below.
    switch (r) {
    case TLinkRadio::Bluetooth: return TConnectionTab::Bluetooth;
    case TLinkRadio::Symulator: return TConnectionTab::Simulator;
    case TLinkRadio::USB: break;
    }
    return TConnectionTab::Usb;
}

// The head and the rotary device cannot both use the radio link.
void warnRadioShared()
{
    ShowWarning(WyswietlString(QStringLiteral("BriskConnWarning"),
                               QStringLiteral("If Brisk is connected laser has to be connected via USB.")));
}

} // namespace

// The pages' widgets are built once here, while their contents come from Prepare. The order of the
// captions fixes the button positions, which have to agree with the TInterface values used as ids.
TConnectionTab::TConnectionTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("ConnectionTabSheet"), QStringLiteral("Connection"))
{
    // Two columns, each filled before the next.
    ConnectionInterfaceRadioGroup =
        MakeRadioGroup(body(), QStringLiteral("ConnectionInterfaceRadioGroup"), QStringLiteral("Interface"),
                       {QStringLiteral("USB"), QStringLiteral("Bluetooth"), QStringLiteral("Simulator"),
                        QStringLiteral("Brisk")},
                       {.columns = 2,
                        .downColumns = true,
                        .buttonName = QStringLiteral("ConnectionInterfaceRadioButton%1")});
    m_interfaces = RadioGroupIds(ConnectionInterfaceRadioGroup);
    // idClicked comes from a user's click or from click(), not from setChecked(). Prepare and
    // SelectInterface rely on this to move the mark without running the click step.
    connect(m_interfaces, &QButtonGroup::idClicked, this, [this] { ConnectionInterfaceRadioGroupClick(); });
    bodyLayout()->addWidget(ConnectionInterfaceRadioGroup);

    auto* stan = new QHBoxLayout;
    ConnectionStatusEdit = new QLineEdit(body());
    ConnectionStatusEdit->setObjectName(QStringLiteral("ConnectionStatusEdit"));
    ConnectionStatusEdit->setReadOnly(true);
    stan->addWidget(ConnectionStatusEdit, 1);
    ConnectionStatusProgressBar = new QProgressBar(body());
    ConnectionStatusProgressBar->setObjectName(QStringLiteral("ConnectionStatusProgressBar"));
    ConnectionStatusProgressBar->setRange(0, 100);
    ConnectionStatusProgressBar->setValue(0);
    ConnectionStatusProgressBar->setTextVisible(false);
    ConnectionStatusProgressBar->setFixedWidth(150);
    stan->addWidget(ConnectionStatusProgressBar);
    bodyLayout()->addLayout(stan);

    auto* urzadzenia = new QHBoxLayout;
    ConnectionDeviceListListBox = new QListWidget(body());
    ConnectionDeviceListListBox->setObjectName(QStringLiteral("ConnectionDeviceListListBox"));
    ConnectionDeviceListListBox->setMinimumHeight(200);
    urzadzenia->addWidget(ConnectionDeviceListListBox, 1);
    auto* przyciski = new QVBoxLayout;
    ConnectionSearchButton = new QPushButton(QStringLiteral("Search"), body());
    ConnectionSearchButton->setObjectName(QStringLiteral("ConnectionSearchButton"));
    ConnectionConnectButton = new QPushButton(QStringLiteral("Connect"), body());
    ConnectionConnectButton->setObjectName(QStringLiteral("ConnectionConnectButton"));
    przyciski->addWidget(ConnectionSearchButton);
    przyciski->addWidget(ConnectionConnectButton);
    przyciski->addStretch(1);
    urzadzenia->addLayout(przyciski);
    bodyLayout()->addLayout(urzadzenia);
    connect(ConnectionSearchButton, &QPushButton::clicked, this, [this] { ConnectionSearchButtonClick(); });
    connect(ConnectionConnectButton, &QPushButton::clicked, this, [this] { ConnectionConnectButtonClick(); });

    BriskBatteryPanel = new QFrame(body());
    BriskBatteryPanel->setObjectName(QStringLiteral("BriskBatteryPanel"));
    BriskBatteryPanel->setFrameShape(QFrame::StyledPanel);
    auto* bateria = new QHBoxLayout(BriskBatteryPanel);
    BriskBatteryImage = new QLabel(BriskBatteryPanel);
    BriskBatteryImage->setObjectName(QStringLiteral("BriskBatteryImage"));
    BriskBatteryImage->setFixedSize(48, 24);
    // The label keeps its 48 by 24 size and stretches whatever picture the view puts in it.
    BriskBatteryImage->setScaledContents(true);
    BriskBatteryLevelLabel = new QLabel(BriskBatteryPanel);
    BriskBatteryLevelLabel->setObjectName(QStringLiteral("BriskBatteryLevelLabel"));
    bateria->addWidget(BriskBatteryImage);
    bateria->addWidget(BriskBatteryLevelLabel);
    bateria->addStretch(1);
    bodyLayout()->addWidget(BriskBatteryPanel);
}

// Defined here, where the rotary view's header is included, because destroying the owned view
// needs its complete type.
TConnectionTab::~TConnectionTab() = default;

TLinkRadio TConnectionTab::LinkInUse() const
{
    // The service page's radio buttons show the link in use once connected
    // (the simulator's in simulation), else the one the next connect takes.
    if (const auto* serwis = form().pageOf<TServicePage>())
        return serwis->CheckedRadio();
    // Without a service page the simulator flag is tested before the connection type, so
    // simulation wins whatever Typ_Polaczenie holds. Any type but _polacz_bt counts as USB.
    if (Is_Symulacja.load())
        return TLinkRadio::Symulator;
    return Typ_Polaczenie.load() == _polacz_bt ? TLinkRadio::Bluetooth : TLinkRadio::USB;
}

// Brings the page back to the link in use, with an empty device list. Brisk cannot come out of
// interfaceOf, so the list is marked as one for heads.
void TConnectionTab::Prepare()
{
    const TLinkRadio lacze = LinkInUse();
    const auto* wstep = form().pageOf<TIntroPage>();
    // Connected: the link in use, as the menu's link indicator names it (the
    // tries' caption says "usb" in simulation too). Otherwise the last try.
    QString stan;
    if (Is_Polaczenie.load()) {
        switch (lacze) {
        case TLinkRadio::Symulator:
            stan = WyswietlString(QStringLiteral("SymulatorLabel"), QStringLiteral("Simulator"));
            break;
        case TLinkRadio::Bluetooth:
            stan = WyswietlString(QStringLiteral("BTLabel"), QStringLiteral("Bluetooth"));
            break;
        case TLinkRadio::USB: stan = WyswietlString(QStringLiteral("USBLabel"), QStringLiteral("USB")); break;
        }
    } else if (wstep) {
        stan = wstep->Proba();
    }
    // The intro page's text comes first, then four spaces and the link or last try. With no intro
    // page and no connection the field is left empty.
    ConnectionStatusEdit->setText(wstep ? wstep->Wstep() + QStringLiteral("    ") + stan : stan);
    ConnectionDeviceListListBox->clear();
    m_listOfRotary = false;
    const TInterface interfejs = interfaceOf(lacze);
    // setChecked does not run the click step, so the state of the Connect button and the battery
    // panel is set by hand below.
    m_interfaces->button(interfejs)->setChecked(true);
    ConnectionSearchButton->setEnabled(true);
    // The simulator needs no device from the list.
    ConnectionConnectButton->setEnabled(interfejs == Simulator);
    BriskBatteryPanel->hide();
}

// ---------------------------------------------------------------- the page on screen

void TConnectionTab::Shown()
{
    // The view gets pointers to this page's own widgets and writes to them directly, so they must
    // outlive it. A new view is made each time the page comes on screen, replacing any earlier
    // one.
    TRotaryConnectionControls c;
    c.status = ConnectionStatusEdit;
    c.progress = ConnectionStatusProgressBar;
    c.devices = ConnectionDeviceListListBox;
    c.connect = ConnectionConnectButton;
    c.batteryLevel = BriskBatteryLevelLabel;
    c.batteryImage = BriskBatteryImage;
    NewConfigRotaryConnectionView = std::make_unique<TNewConfigRotaryConnectionView>(form(), c);
    connect(NewConfigRotaryConnectionView.get(), &TNewConfigRotaryConnectionView::stateChanged, this,
            [this] { refreshBatteryPanel(); });
    // Brisk may still be chosen from an earlier visit. No click will come in that case, so the
    // view is initialised here.
    if (ChosenInterface() == Brisk)
        NewConfigRotaryConnectionView->Init();
    refreshBatteryPanel();
}

void TConnectionTab::Hidden()
{
    // The view has to go before the refresh: the panel is hidden because the pointer is null,
    // whereas a connected view would keep it visible.
    NewConfigRotaryConnectionView.reset();
    refreshBatteryPanel();
}

void TConnectionTab::refreshBatteryPanel()
{
    // The panel needs all three: Brisk chosen, a view present and that view connected. The order
    // of the tests keeps State() from being called on a null view, and a true result lets the call
    // below use the pointer unchecked.
    const bool widoczny = ChosenInterface() == Brisk && NewConfigRotaryConnectionView
                          && NewConfigRotaryConnectionView->State() == TConfigConnectionState::_connected;
    BriskBatteryPanel->setVisible(widoczny);
    if (widoczny)
        NewConfigRotaryConnectionView->OnBatteryTimer();
}

// ---------------------------------------------------------------- interface

int TConnectionTab::ChosenInterface() const
{
    // The result is -1 when no button is checked, which is why callers test for a negative value.
    return m_interfaces->checkedId();
}

void TConnectionTab::ChooseInterface(TInterface interfejs)
{
    // click() also runs ConnectionInterfaceRadioGroupClick, so the list and the Connect button
    // follow the choice. The id must belong to an existing button, as it is not checked here.
    m_interfaces->button(interfejs)->click();
}

void TConnectionTab::ConnectionInterfaceRadioGroupClick()
{
    // The list holds either heads or rotary devices: a line of the other
    // kind must never reach a connect.
    const bool brisk = ChosenInterface() == Brisk;
    // Only a change of kind empties the list. From USB to Brisk, true differs from false, so the
    // lines go and Connect is turned off; from USB to Bluetooth both are false, and the lines
    // stay.
    if (brisk != m_listOfRotary) {
        ConnectionDeviceListListBox->clear();
        m_listOfRotary = brisk;
        ConnectionConnectButton->setEnabled(false);
    }
    // Runs on every click on Brisk, even a repeated one. Connect is then enabled only if the list
    // has a current row after Init; currentRow is -1 when there is none.
    if (brisk && NewConfigRotaryConnectionView) {
        NewConfigRotaryConnectionView->Init();
        ConnectionConnectButton->setEnabled(ConnectionDeviceListListBox->currentRow() >= 0);
    }
    // The simulator needs no device from the list.
    if (ChosenInterface() == Simulator)
        ConnectionConnectButton->setEnabled(true);
    refreshBatteryPanel();
}

// Moves the mark only. The click step does not run, so the list, m_listOfRotary and the Connect
// button stay as they were; a position without a button is ignored.
void TConnectionTab::SelectInterface(int pozycja)
{
    if (QAbstractButton* b = m_interfaces->button(pozycja))
        b->setChecked(true);
}

// ---------------------------------------------------------------- search

void TConnectionTab::ConnectionSearchButtonClick()
{
    const int interfejs = ChosenInterface();
    if (interfejs < 0)
        return;
    // The rotary view runs its own search on the shared list, so the list is marked as rotary
    // before it starts. Search is off meanwhile, to keep a second one from starting inside the
    // first.
    if (interfejs == Brisk) {
        ConnectionConnectButton->setEnabled(true);
        m_listOfRotary = true;
        if (NewConfigRotaryConnectionView) {
            ConnectionSearchButton->setEnabled(false);
            NewConfigRotaryConnectionView->Search();
            ConnectionSearchButton->setEnabled(true);
        }
        return;
    }
    ConnectionSearchButton->setEnabled(false);
    // The present lines and selection are handed to EnumDevices, and the widget is refilled from
    // what the structure holds afterwards.
    TDeviceList lista;
    for (int i = 0; i < ConnectionDeviceListListBox->count(); ++i)
        lista.pozycje << ConnectionDeviceListListBox->item(i)->text();
    const QListWidgetItem* wybrany = ConnectionDeviceListListBox->currentItem();
    // A current item need not be selected, so both are tested; -1 stands for no selection.
    lista.wybrany = wybrany && wybrany->isSelected() ? ConnectionDeviceListListBox->currentRow() : -1;
    // The simulator shares the USB search, since only Bluetooth is singled out.
    EnumDevices(lista, Nazwa_Urzadzenia, interfejs == Bluetooth ? _sc_bt : _sc_usb);

    m_listOfRotary = false;
    ConnectionDeviceListListBox->clear();
    ConnectionDeviceListListBox->addItems(lista.pozycje);
    // The row is set after the lines are added, because clearing the list dropped the old one. A
    // value of -1 leaves no current row.
    ConnectionDeviceListListBox->setCurrentRow(lista.wybrany);
    ConnectionConnectButton->setEnabled(!lista.pozycje.isEmpty() || interfejs == Simulator);
    ConnectionSearchButton->setEnabled(true);
}

// Gives the chosen head's line and row. The result stays as default-constructed when nothing is
// selected or the list holds rotary devices, so a rotary line cannot pass for a head.
TSelectedDevice TConnectionTab::WybraneUrzadzenie() const
{
    TSelectedDevice w;
    if (m_listOfRotary)
        return w;
    const QListWidgetItem* item = ConnectionDeviceListListBox->currentItem();
    if (item && item->isSelected()) {
        w.tekst = item->text();
        w.indeks = ConnectionDeviceListListBox->currentRow();
    }
    return w;
}

// ---------------------------------------------------------------- connect

bool TConnectionTab::rotaryConnected() const
{
    // Missing accessories count as not connected.
    TAccessories* a = form().akcesoria();
    return a && a->rotary().FConnected();
}

void TConnectionTab::ConnectionConnectButtonClick()
{
    const int interfejs = ChosenInterface();
    if (interfejs < 0)
        return;
    if (interfejs == Brisk)
        connectRotary();
    else
        connectHead();
}

// Connects the head without a press of Connect. Brisk or no choice at all is first turned into USB
// through a click, which also empties a list of rotary devices before connectHead runs.
void TConnectionTab::ReconnectHead()
{
    const int interfejs = ChosenInterface();
    if (interfejs < 0 || interfejs == Brisk)
        ChooseInterface(Usb);
    connectHead();
}

// Only starts the reconnect and returns before the head is connected. Apply and Cancel go off
// first, and each path out must end in ReconnectEnded, at once or later, or the window stays
// locked.
void TConnectionTab::connectHead()
{
    const int interfejs = ChosenInterface();
    window().setApplyCancelEnabled(false);
    // The rotary device's radio link and the head's cannot share the radio.
    if (interfejs == Bluetooth && rotaryConnected())
        warnRadioShared();

    // The service page's radio buttons choose the link type of the connect.
    if (auto* serwis = form().pageOf<TServicePage>()) {
        serwis->CheckRadio(radioOf(interfejs));
        serwis->SerwisPolaczenieUSBRadioButtonClick();
    } else {
        SerwisPolaczenieUSBRadioButtonClick();
    }

    // Turned off before the disconnect and the pause, so that another press cannot start a second
    // reconnect on top of this one.
    ConnectionConnectButton->setEnabled(false);
    form().hooks().disconnectHead();
    ShowConnectionProgress(0);
    window().Czekaj(kPauseBeforeReconnectMs);

    // Once the timer is started the buttons are left off on purpose; ReconnectEnded turns them on
    // again when the attempt is over.
    if (auto* wskaznik = form().findChild<TLinkIndicator*>()) {
        wskaznik->StartPolaczenieTimer();
        return;
    }
    // Without the main window's timers the connect would never come, and
    // the window would keep its buttons off for good.
    qCWarning(zylApp) << "configuration window: no reconnect timer, the head is not connected again";
    ReconnectEnded();
}

void TConnectionTab::connectRotary()
{
    // The mirror of the test in connectHead: here the head already holds the radio link. In both
    // places the operator is only warned and the connect goes on.
    if (Is_Polaczenie.load() && Typ_Polaczenie.load() == _polacz_bt)
        warnRadioShared();
    // Without a view, that is while the page is not on screen, nothing is connected.
    if (NewConfigRotaryConnectionView)
        NewConfigRotaryConnectionView->Connect();
}

// ---------------------------------------------------------------- the connection routines' displays

void TConnectionTab::ShowConnectionStatus(const QString& tekst)
{
    // The firmware page shows the same text, so the state can be followed from either page.
    ConnectionStatusEdit->setText(tekst);
    window().firmwareUpdateTab().ShowConnectionState(tekst);
}

void TConnectionTab::ShowConnectionProgress(int pozycja)
{
    // The bar runs from 0 to 100, and Qt ignores a value outside that range, leaving the bar where
    // it was.
    ConnectionStatusProgressBar->setValue(pozycja);
    window().firmwareUpdateTab().SetConnectionProgress(pozycja);
}

// Undoes the locking done by connectHead. Connect comes back on whatever the interface or the
// selection in the list.
void TConnectionTab::ReconnectEnded()
{
    ConnectionConnectButton->setEnabled(true);
    window().setApplyCancelEnabled(true);
}

} // namespace zyl

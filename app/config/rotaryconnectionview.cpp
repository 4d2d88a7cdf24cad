/*
 * Carries out the link actions of a rotary device and mirrors their outcome in the page's
 * controls. Each action fetches the device anew through device(), records the outcome with
 * setState, which notifies listeners, and then writes the text with SetStateToForm. The device
 * name last chosen is kept in FDeviceId, so a later search can select it again. Apart from this, a
 * timer keeps refreshing the battery text and picture. Controls may be null, and each is tested
 * before use.
 */
#include "app/config/rotaryconnectionview.h"

#include "app/accessories.h"
#include "app/mainform.h"
#include "app/pages/rotarybattery.h"
#include "app/picturelibrary.h"
#include "link/rotary/rotary.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace zyl {

namespace {

constexpr int kProgressMax = 100;

} // namespace

QString ConfigConnectionStateText(TConfigConnectionState state)
{
    switch (state) {
    case TConfigConnectionState::_disconnected: return QStringLiteral("Disconnected");
    case TConfigConnectionState::_connected: return QStringLiteral("Connected");
    case TConfigConnectionState::_searching: return QStringLiteral("Searching...");
    case TConfigConnectionState::_searching_completed: return QStringLiteral("Searching completed");
    case TConfigConnectionState::_error: break;
    }
    // Reached by the error state and by a value outside the enumeration.
    return QStringLiteral("Device is connected via USB or is not responding!");
}

TNewConfigRotaryConnectionView::TNewConfigRotaryConnectionView(TMainForm& form,
                                                               const TRotaryConnectionControls& controls,
                                                               QObject* parent)
    : QObject(parent), m_form(&form), m_controls(controls)
{
    setObjectName(QStringLiteral("NewConfigRotaryConnectionView"));
    FBatteryTimer.setObjectName(QStringLiteral("BatteryTimer"));
    FBatteryTimer.setInterval(BatteryTimerMs);
    connect(&FBatteryTimer, &QTimer::timeout, this, &TNewConfigRotaryConnectionView::OnBatteryTimer);
    FBatteryTimer.start();
}

TNewConfigRotaryConnectionView::~TNewConfigRotaryConnectionView() = default;

// Null when the main window is already destroyed, which the QPointer reports, or when it has no
// accessories. Callers must test the result each time and not keep it.
rotary::TRotary* TNewConfigRotaryConnectionView::device() const
{
    TAccessories* a = m_form ? m_form->akcesoria() : nullptr;
    return a ? &a->rotary() : nullptr;
}

// Emits even when the state is unchanged, and leaves the status edit alone: callers follow with
// SetStateToForm, or Connect's listeners would see a state the edit does not show yet.
void TNewConfigRotaryConnectionView::setState(TConfigConnectionState state)
{
    FState = state;
    Q_EMIT stateChanged(state);
}

void TNewConfigRotaryConnectionView::setMarquee(bool on)
{
    // A range of 0..0 makes the bar show endless movement; 0..100 brings back the ordinary bar.
    if (m_controls.progress)
        m_controls.progress->setRange(0, on ? 0 : kProgressMax);
}

void TNewConfigRotaryConnectionView::SetStateToForm()
{
    if (m_controls.status)
        m_controls.status->setText(ConfigConnectionStateText(FState));
}

void TNewConfigRotaryConnectionView::Init()
{
    CheckConnection();
    QListWidget* lista = m_controls.devices;
    if (!lista)
        return;
    rotary::TRotary* r = device();
    const QString wybrany = r ? r->Connection().SelectedDevice().Ffull_name : QString();
    if (wybrany.isEmpty()) {
        // Without a selected device the lines stay in the list but none is chosen, so Connect
        // finds nothing to link until the user picks one.
        lista->setCurrentRow(-1);
        lista->clearSelection();
        return;
    }
    FDeviceId = wybrany;
    lista->clear();
    lista->addItem(wybrany);
    lista->setCurrentRow(0);
}

void TNewConfigRotaryConnectionView::Search()
{
    // Listeners of stateChanged run inside this function, so one that asks for a search again is
    // turned away here.
    if (FState == TConfigConnectionState::_searching)
        return;
    setState(TConfigConnectionState::_searching);
    SetStateToForm();
    setMarquee(true);

    QStringList znalezione;
    if (rotary::TRotary* r = device())
        r->Connection().GetAvailableDevices(znalezione);
    QListWidget* lista = m_controls.devices;
    if (lista) {
        lista->clear();
        lista->addItems(znalezione);
        // The first line is the fallback; the remembered device then takes over if it was found.
        // With A, B, C listed and C remembered, the row goes from 0 to 2.
        lista->setCurrentRow(znalezione.isEmpty() ? -1 : 0);
        const int i = int(znalezione.indexOf(FDeviceId));
        if (!FDeviceId.isEmpty() && i >= 0)
            lista->setCurrentRow(i);
    }
    setMarquee(false);
    setState(TConfigConnectionState::_searching_completed);
    SetStateToForm();
    if (m_controls.connect)
        m_controls.connect->setEnabled(lista && lista->currentRow() >= 0);
}

void TNewConfigRotaryConnectionView::Connect()
{
    // Listeners see the disconnect's own state first, then the error state set next, which stands
    // unless the link succeeds. Every early way out thus already has its state.
    Disconnect();
    setState(TConfigConnectionState::_error);
    QListWidget* lista = m_controls.devices;
    const QListWidgetItem* pozycja = lista ? lista->currentItem() : nullptr;
    // A list can have a current line that is not selected, so both are checked.
    if (!pozycja || !pozycja->isSelected()) {
        SetStateToForm();
        return;
    }
    FDeviceId = pozycja->text();
    setMarquee(true);
    rotary::TRotary* r = device();
    if (r)
        r->Connection().SetDeviceID(FDeviceId);
    if (m_controls.status)
        m_controls.status->setText(QStringLiteral("Connection with system..."));
    // Connected only when the device answers for the very name chosen: a
    // name the search no longer lists leaves an older selection in place.
    if (r && r->Connection().SelectedDevice().Ffull_name == FDeviceId && r->Connect())
        setState(TConfigConnectionState::_connected);
    SetStateToForm();
    setMarquee(false);
}

void TNewConfigRotaryConnectionView::Disconnect()
{
    rotary::TRotary* r = device();
    // With no device there is nothing to unlink, which counts as disconnected; only a device that
    // refuses gives the error state.
    setState(!r || r->Disconnect() ? TConfigConnectionState::_disconnected : TConfigConnectionState::_error);
    SetStateToForm();
}

void TNewConfigRotaryConnectionView::Reconnect()
{
    rotary::TRotary* r = device();
    // A failed reconnect is an error, whereas CheckConnection reports the same lack of a link as
    // plain disconnected.
    setState(r && r->Connection().Reconnect() ? TConfigConnectionState::_connected
                                              : TConfigConnectionState::_error);
    SetStateToForm();
}

void TNewConfigRotaryConnectionView::CheckConnection()
{
    rotary::TRotary* r = device();
    setState(r && r->Connection().CheckConnection() ? TConfigConnectionState::_connected
                                                    : TConfigConnectionState::_disconnected);
    SetStateToForm();
}

void TNewConfigRotaryConnectionView::OnBatteryTimer()
{
    rotary::TRotary* r = device();
    // A missing device reads as 0 %.
    const int poziom = r ? r->BatteryLevel() : 0;
    if (m_controls.batteryLevel)
        m_controls.batteryLevel->setText(QString::number(poziom) + QStringLiteral(" %"));
    RefreshBatteryImage();
}

void TNewConfigRotaryConnectionView::RefreshBatteryImage()
{
    rotary::TRotary* r = device();
    const int indeks = RotaryBatteryIndex(r ? r->BatteryLevel() : 0);
    // The picture is reloaded only when its index changes, not at each tick. The stored index
    // starts at -1, outside the rows of pictures already drawn.
    if (indeks == FOldBatteryImageIndex)
        return;
    FOldBatteryImageIndex = indeks;
    if (m_controls.batteryImage) {
        const QString nazwa = RotaryBatteryPicture(indeks);
        // The name is also left on the label as a property, so the picture shown can be told from
        // the widget.
        m_controls.batteryImage->setProperty("Obrazek", nazwa);
        WyswietlPNG(m_controls.batteryImage, nazwa);
    }
}

} // namespace zyl

#pragma once
// The program's two Bluetooth accessories, the rotary device and the
// electronic level, and everything in the program that uses them: made with
// the main window's Bluetooth manager on the main thread (their timers run
// on its event loop), they install on construction what the signal thread,
// the status, the zeroing, the settings, the pages and the status bar call,
// and take it all back when they go.
//
// The main window owns the one instance (TMainForm::setAkcesoria); the link
// context keeps only the interfaces the link layer reads (the rotary link
// state and the signal thread's rotary), so no global holds the devices.

#include "link/rotary/levelconnection.h"
#include "link/rotary/rotaryconnection.h"

#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace zyl {

class IBtManager;
class TMainForm;

namespace rotary {
class TRotary;
}
namespace tiltor {
class TLevelLink;
}

// How the accessories reach their devices; an empty member: Bluetooth over
// the manager with the system's RFCOMM client. Tests put fakes in.
struct TAccessoryLinks {
    rotary::TConnection::TLayerFactory rotaryLayers;
    tiltor::TConnection::ChannelFactory levelChannels;
};

class TAccessories {
public:
    TAccessories(TMainForm& form, IBtManager* manager, TAccessoryLinks links = {});
    // Takes every hook back, waits for a running signal thread (it reads the
    // rotary device without a lock), disconnects the rotary device, then
    // frees the level and the rotary device (their threads are joined).
    ~TAccessories();
    TAccessories(const TAccessories&) = delete;
    TAccessories& operator=(const TAccessories&) = delete;

    rotary::TRotary& rotary() { return *m_rotary; }
    tiltor::TLevelLink& level() { return *m_level; }

    // At close, before the settings are written: the level is disconnected,
    // which gives back the base length its connect replaced.
    void Disconnect();

    // The signal thread after every displayed sample (main thread): the
    // battery level on the linear and positioning pages while the rotary
    // device is connected.
    void RefreshRotaryBatteryInfo();

    // The rotary link button (also the status bar's rotary field): breaks the
    // device's link with the laser when linked; otherwise links it after a
    // successful self-calibration. The caller restarts the page.
    void RotaryLinkSpeedButtonClick();
    // The rotary self-calibration (true: r and beta found). Empty until the
    // calibration is built: a link is then refused and the operator told so.
    void setCalibration(std::function<bool()> calibrationBlock) { m_kalibracja = std::move(calibrationBlock); }
    // Runs first when the accessories go, before any hook is taken back:
    // whatever still uses the devices stops there.
    void whenGone(std::function<void()> f) { m_whenGone.push_back(std::move(f)); }

private:
    void installPageHooks(bool install);

    QPointer<TMainForm> m_form;
    // The rotary device before the level: the level goes first.
    std::unique_ptr<rotary::TRotary> m_rotary;
    std::unique_ptr<tiltor::TLevelLink> m_level;
    std::function<bool()> m_kalibracja;
    std::vector<std::function<void()>> m_whenGone;
};

} // namespace zyl

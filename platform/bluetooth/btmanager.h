#pragma once
// The local Bluetooth radios, classic discovery of devices around them, their
// remote names, and pairing. Addresses are 48-bit Bluetooth addresses in the
// low bits of a 64-bit number, as the device lists keep them.
//
// IBtManager is what the connect logic and the accessory links use, so they
// can be tested with a scripted manager; TBtManager is the real one over Qt
// Bluetooth (BlueZ). Everything runs on the thread that owns the manager, and
// its signals need that thread's event loop.
//
// Pairing confirmations (numeric comparison, PIN) are not ours to answer:
// Qt 6 registers no pairing agent with BlueZ, so the system's agent (the
// desktop's Bluetooth settings, or bluetoothctl) confirms them; without one,
// BlueZ can pair only devices that need no confirmation. docs/bluetooth.md
// tells what the system must provide.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace zyl {

struct TBtRadio {
    std::uint64_t address = 0;
    QString name;
    bool available = false;  // the stack knows it and it is powered on
};

class IBtManager : public QObject {
    Q_OBJECT
public:
    explicit IBtManager(QObject* parent = nullptr) : QObject(parent) {}
    ~IBtManager() override = default;

    // The local radios in the system's order (their index is the radio
    // number). Empty when there is no adapter or no Bluetooth stack.
    virtual QList<TBtRadio> radios() = 0;
    // The available radio whose address equals `address` (all 48 bits).
    virtual std::optional<TBtRadio> findRadioByAddress(std::uint64_t address) = 0;

    // Classic discovery on one radio, ended after timeLimitMs. Devices the
    // radio already knows (the paired ones among them) are reported as well.
    // True: deviceFound signals follow and one discoveryCompleted ends it.
    // False (no such available radio, a discovery already running on it, a
    // time limit below 1 ms, or the stack refused): no signal follows.
    virtual bool startDiscovery(std::uint64_t radio, int timeLimitMs) = 0;
    // Ends every running discovery now; each still sends discoveryCompleted.
    virtual void stopDiscovery() = 0;
    virtual bool isDiscovering() const = 0;
    // The name a device reported to that radio in a discovery; empty when
    // none did.
    virtual QString remoteName(std::uint64_t radio, std::uint64_t device) const = 0;

    // Asks the stack to pair the device through that radio. True: one
    // pairingFinished follows (from the event loop, never from inside this
    // call). False: no such available radio or a pairing already running on
    // it; no signal follows.
    virtual bool requestPairing(std::uint64_t radio, std::uint64_t device) = 0;
    virtual bool isPaired(std::uint64_t radio, std::uint64_t device) = 0;

Q_SIGNALS:
    // Once per device and discovery.
    void deviceFound(quint64 radio, quint64 device);
    // ok is false when the stack reported an error.
    void discoveryCompleted(quint64 radio, bool ok);
    // After the discoveryCompleted of the last discovery still running.
    void allDiscoveriesCompleted();
    void pairingFinished(quint64 radio, quint64 device, bool paired);
};

class TBtManager final : public IBtManager {
    Q_OBJECT
public:
    explicit TBtManager(QObject* parent = nullptr);
    ~TBtManager() override;  // drops running discoveries without signals

    QList<TBtRadio> radios() override;
    std::optional<TBtRadio> findRadioByAddress(std::uint64_t address) override;
    bool startDiscovery(std::uint64_t radio, int timeLimitMs) override;
    void stopDiscovery() override;
    bool isDiscovering() const override;
    QString remoteName(std::uint64_t radio, std::uint64_t device) const override;
    bool requestPairing(std::uint64_t radio, std::uint64_t device) override;
    bool isPaired(std::uint64_t radio, std::uint64_t device) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zyl

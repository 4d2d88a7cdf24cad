#pragma once
// A Bluetooth manager for tests: the radios and the devices around them as a
// test sets them. It keeps the manager's contract: a discovery starts only
// on an available radio that is not searching already, with a time limit of
// at least 1 ms, and reports its devices and its end later from the event
// loop, as the system's stack does.

#include "platform/bluetooth/btmanager.h"

#include <QtCore/QList>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zyl::testsupport {

class TFakeBtManager final : public IBtManager {
public:
    struct Device {
        std::uint64_t address = 0;
        QString name;
        std::uint64_t radio = 0;  // the radio that sees it; 0: every radio
    };

    QList<TBtRadio> radia;
    QList<Device> devices;
    // A discovery reports its end (false: it runs until stopped).
    bool finishes = true;
    // Delay of a discovery's reports after its start.
    int reportAfterMs = 0;
    bool paired = false;
    // Every accepted start: radio and time limit.
    std::vector<std::pair<std::uint64_t, int>> starts;

    QList<TBtRadio> radios() override { return radia; }
    std::optional<TBtRadio> findRadioByAddress(std::uint64_t address) override
    {
        for (const TBtRadio& r : radia)
            if (r.available && r.address == address)
                return r;
        return std::nullopt;
    }
    bool startDiscovery(std::uint64_t radio, int timeLimitMs) override
    {
        if (timeLimitMs < 1 || !findRadioByAddress(radio) || searching(radio))
            return false;
        starts.push_back({radio, timeLimitMs});
        m_running.push_back(radio);
        QTimer::singleShot(reportAfterMs, this, [this, radio] {
            for (const Device& d : std::as_const(devices))
                if (sees(d, radio))
                    Q_EMIT deviceFound(radio, d.address);
            if (!finishes)
                return;
            m_running.erase(std::find(m_running.begin(), m_running.end(), radio));
            Q_EMIT discoveryCompleted(radio, true);
            if (m_running.empty())
                Q_EMIT allDiscoveriesCompleted();
        });
        return true;
    }
    void stopDiscovery() override {}
    bool isDiscovering() const override { return !m_running.empty(); }
    QString remoteName(std::uint64_t radio, std::uint64_t device) const override
    {
        for (const Device& d : devices)
            if (d.address == device && sees(d, radio))
                return d.name;
        return {};
    }
    bool requestPairing(std::uint64_t, std::uint64_t) override { return false; }
    bool isPaired(std::uint64_t, std::uint64_t) override { return paired; }

private:
    static bool sees(const Device& d, std::uint64_t radio) { return d.radio == 0 || d.radio == radio; }
    bool searching(std::uint64_t radio) const
    {
        return std::find(m_running.begin(), m_running.end(), radio) != m_running.end();
    }

    std::vector<std::uint64_t> m_running;
};

} // namespace zyl::testsupport

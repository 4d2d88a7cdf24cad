#pragma once
// A head behind a real send table, in virtual time: every time the sender is
// asked for a frame's state, the table is serviced once (frames written to
// the "wire", resends, drops) and the head's due acknowledgements are
// delivered. The head acknowledges each frame it receives at once, after a
// delay, or never; `onFrame` sees every frame that arrives
// (a head that acts on commands), resends included.

#include "link/acksender.h"
#include "link/clock.h"
#include "link/sendtable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zyl::testsupport {

class TAckHead {
public:
    enum class TMode { Immediate, Late, Never };

    explicit TAckHead(TMode mode = TMode::Immediate, std::int64_t lateMs = 40)
        : m_mode(mode), m_lateMs(lateMs)
    {
    }

    std::shared_ptr<TFakeClock> clock = std::make_shared<TFakeClock>();
    // Called for each frame received, with the head's lock held; it must not
    // call back into the link.
    std::function<void(const TWysylanie_Ramka&)> onFrame;
    // The first `ignoreWrites` frames written are lost on the way.
    int ignoreWrites = 0;
    // The frames the head acknowledges (empty: all, as the mode says).
    std::function<bool(const TWysylanie_Ramka&)> acknowledges;
    // Frames the sender refuses to queue (index of the queue call, from 0).
    std::function<bool(int call)> refuseQueue;

    TAckLink link()
    {
        TAckLink l;
        l.send = [this](const TAckFrame& f) {
            std::lock_guard lk(m_mx);
            const int call = m_queueCalls++;
            if (refuseQueue && refuseQueue(call))
                return false;
            return m_table.TryQueue(f.cel, f.rozkaz, f.dane_h, f.dane_l);
        };
        l.state = [this](int cel, int rozkaz) {
            std::lock_guard lk(m_mx);
            serviceLocked();
            return m_table.state(cel, rozkaz);
        };
        return l;
    }

    // One pass of the sender and the due acknowledgements, as a state query does.
    void pump()
    {
        std::lock_guard lk(m_mx);
        serviceLocked();
    }

    // Every frame that reached the wire, resends included.
    std::vector<TWysylanie_Ramka> wire() const
    {
        std::lock_guard lk(m_mx);
        return m_wire;
    }
    // The frames the head received, each once, in order.
    std::vector<TWysylanie_Ramka> received() const
    {
        std::lock_guard lk(m_mx);
        return m_received;
    }

private:
    struct TDue {
        std::int64_t at;
        int cel, rozkaz;
    };

    void serviceLocked()
    {
        m_table.ServicePass(*clock, [this](const std::uint8_t* d, int n) {
            TWysylanie_Ramka r{};
            std::copy(d, d + std::min<int>(n, int(r.size())), r.begin());
            m_wire.push_back(r);
            if (m_ignored < ignoreWrites) {
                ++m_ignored;
                return true;
            }
            m_received.push_back(r);
            if (onFrame)
                onFrame(r);
            if (m_mode != TMode::Never && (!acknowledges || acknowledges(r)))
                m_due.push_back({clock->nowMs() + (m_mode == TMode::Late ? m_lateMs : 0), r[1], r[2]});
            return true;
        });
        const std::int64_t now = clock->nowMs();
        for (auto it = m_due.begin(); it != m_due.end();) {
            if (it->at <= now) {
                m_table.Acknowledge(it->cel, it->rozkaz);
                it = m_due.erase(it);
            } else {
                ++it;
            }
        }
    }

    const TMode m_mode;
    const std::int64_t m_lateMs;
    mutable std::mutex m_mx;
    TSendTable m_table;
    std::vector<TWysylanie_Ramka> m_wire;
    std::vector<TWysylanie_Ramka> m_received;
    std::vector<TDue> m_due;
    int m_ignored = 0;
    int m_queueCalls = 0;
};

} // namespace zyl::testsupport

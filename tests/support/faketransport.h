#pragma once
// A byte transport for link tests: records what is written (and when, on a
// given clock), counts opens, closes, writes and writes after close, and can
// be told to refuse opening, fail its set-up, fail writes or fail a purge.
// Reads never bring anything.

#include "link/clock.h"
#include "link/transport.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zyl::testsupport {

class TFakeTransport final : public IByteTransport {
public:
    using Bytes = std::vector<std::uint8_t>;

    enum class OpenResult {
        Opens,
        Refuses,        // stays closed
        SetUpFails,     // the device is left open, but open() reports failure
    };

    // Starts open, as a link already made; name and handle only label it for
    // the fakes that hand it out.
    TFakeTransport() = default;
    TFakeTransport(QString n, std::uint32_t h, bool startsOpen = false)
        : name(std::move(n)), handle(h), opened(startsOpen)
    {
    }

    bool open() override
    {
        std::lock_guard lk(mx);
        ++opens;
        if (openResult == OpenResult::Refuses) {
            opened = false;
            return false;
        }
        opened = true;
        return openResult == OpenResult::Opens;
    }
    void close() override
    {
        std::lock_guard lk(mx);
        ++closes;
        opened = false;
    }
    bool isOpen() const override
    {
        std::lock_guard lk(mx);
        return opened;
    }
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        std::unique_lock lk(mx);
        ++writeCalls;
        if (!opened) {
            ++writesWhileClosed;
            if (closedWritesFail)
                return -1;
        }
        if (writeResult.has_value())
            return *writeResult;
        writes.emplace_back(data, data + n);
        if (stampClock)
            times.push_back(stampClock->nowMs());
        if (answer) {
            // The far end answers within the write (its reply read on
            // another thread can be that quick).
            const Bytes written(data, data + n);
            const auto reply = answer;
            lk.unlock();
            reply(written);
        }
        return n;
    }
    std::int64_t bytesAvailable() override { return 0; }
    std::int64_t read(std::uint8_t*, std::int64_t) override { return 0; }
    bool purge(bool rx, bool tx) override
    {
        std::lock_guard lk(mx);
        purges.push_back({rx, tx});
        return purgeResult;
    }

    std::vector<Bytes> writtenFrames() const
    {
        std::lock_guard lk(mx);
        return writes;
    }
    void setOpen(bool o)
    {
        std::lock_guard lk(mx);
        opened = o;
    }

    const QString name;
    const std::uint32_t handle = 0;

    // Behaviour; set before the code under test runs.
    OpenResult openResult = OpenResult::Opens;
    bool closedWritesFail = false;            // false: a closed link still takes writes
    std::optional<std::int64_t> writeResult;  // set: every write returns this, records nothing
    bool purgeResult = true;
    IClock* stampClock = nullptr;             // set: each write's time lands in times
    std::function<void(const Bytes&)> answer;  // set: called with each write it takes

    // What happened.
    mutable std::mutex mx;
    bool opened = true;
    int opens = 0;
    int closes = 0;
    int writeCalls = 0;
    int writesWhileClosed = 0;
    std::vector<Bytes> writes;
    std::vector<std::int64_t> times;
    std::vector<std::pair<bool, bool>> purges;
};

} // namespace zyl::testsupport

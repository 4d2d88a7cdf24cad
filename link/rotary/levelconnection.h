#pragma once
// The electronic level's connection (the selected level and the link to it)
// and its reader thread, which decodes the level's lines and keeps the
// latest angle in TiltorAngleInSek.

#include "core/log.h"
#include "core/workerslot.h"
#include "link/rotary/levelchannel.h"
#include "link/rotary/leveldecoder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace zyl::tiltor {

// Results are success flags. Connect, Disconnect and Reconnect belong on one
// thread (the main thread); the reader thread may count, read and wait at
// the same time.
class TConnection {
public:
    using ChannelFactory = std::function<std::unique_ptr<ILevelChannel>()>;

    // The channel is made on the first connect and kept until destruction.
    explicit TConnection(ChannelFactory factory);
    ~TConnection();  // ends an open link
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // The levels of the last search.
    void SetDevices(TDevices_ID_List list);
    TDevices_ID_List Devices_List() const;
    // Selects the listed level of that name (the last of equal names).
    // False, and the selection unchanged, when none is listed.
    bool SetDeviceID(const QString& name);
    TDevice_ID SelectedDevice() const;

    // Links the selected level. A link that is up to that level is kept;
    // one to another level is ended first.
    bool Connect();
    bool Connect(const TDevice_ID& device);
    bool Disconnect();
    // The link is up.
    bool CheckConnection();
    // Drops the link, pauses and links the selected level again; true only
    // when it is linked afterwards.
    bool Reconnect();
    bool IsConnected() const { return m_connected.load(); }

    bool Send(const std::uint8_t* data, std::int64_t n);
    bool GetReadDataCount(std::int64_t& size);
    bool Read(std::uint8_t* buf, std::int64_t size, std::int64_t& got);
    // Sleeps until data, a change of the link, stop or the time limit.
    void WaitForData(std::stop_token stop, int timeoutMs);

    static constexpr int ReconnectPauseMs = 4780;

private:
    ILevelChannel* channel() const { return m_channel.load(); }

    ChannelFactory m_factory;
    std::unique_ptr<ILevelChannel> m_owned;
    std::atomic<ILevelChannel*> m_channel{nullptr};
    std::atomic<bool> m_connected{false};
    mutable std::mutex m_listMx;
    TDevices_ID_List m_devices;
    TDevice_ID m_selected;
};

// The reader: wakes when bytes arrive (or once every IdleWaitMs), decodes
// whole lines and publishes the latest angle. A failed count or read sets
// Error and TiltorError and the loop goes on; so does an exception, which is
// counted and logged. Start() stops and joins a running reader first.
class TReadTiltorFrameThread {
public:
    static constexpr int IdleWaitMs = 1000;

    explicit TReadTiltorFrameThread(TConnection& connection);
    ~TReadTiltorFrameThread();  // stops and joins
    TReadTiltorFrameThread(const TReadTiltorFrameThread&) = delete;
    TReadTiltorFrameThread& operator=(const TReadTiltorFrameThread&) = delete;

    bool Start();
    // Asks the loop to end and joins it.
    void Stop();
    bool Running() const { return m_slot.running(); }

    // The last count or read failed.
    bool Error() const { return m_error.load(); }
    // The latest angle of this reader's runs, arcseconds.
    std::optional<double> Angle() const;
    TLevelLineCounts Counts() const;
    std::uint64_t Exceptions() const { return m_exceptions.count(); }
    // Passes of the loop (each after a wake).
    std::uint64_t Passes() const { return m_passes.load(); }
    // Runs started.
    std::uint64_t Starts() const { return m_starts.load(); }

    // Tests only: runs at the top of every pass, on the reader thread.
    void setPassHook(std::function<void()> hook) { m_passHook = std::move(hook); }

private:
    void Execute(std::stop_token stop);
    void fail();

    TConnection& m_conn;
    std::atomic<bool> m_error{false};
    std::atomic<std::uint64_t> m_passes{0};
    std::atomic<std::uint64_t> m_starts{0};
    RepeatLimitedLog m_exceptions;
    TLevelLineBuffer m_buffer;  // the reader thread's own
    mutable std::mutex m_mx;
    TLevelLineCounts m_counts;
    std::optional<double> m_angle;
    std::function<void()> m_passHook;
    WorkerSlot m_slot;  // last: joined before the members above go
};

} // namespace zyl::tiltor

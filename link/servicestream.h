#pragma once
// A text file that frame threads write lines into without waiting for the
// disk: the sniffer's sent and received frames, the signal-circle points and
// the service page's recordings.
//
// The lines go into the file the operator chose (created, or emptied when it
// was there) as they come: any thread appends a line to a memory buffer under
// a short lock, and the stream's own writer thread hands the buffer to the
// system kWriteInterval after the first line it holds came, or at once when
// kWakeBytes wait (woken for every line it cost more than the writing), so
// someone watching the file sees the recording grow, and a program that ends
// abnormally (killed, crashed) leaves every line but those of its last
// kWriteInterval.
// The appending thread never waits for the disk: a full buffer (a disk that
// stalls) drops lines and counts them rather than hold the link up.
//
// Only the main thread opens, flushes and closes. flush() (the page's timer)
// writes what is buffered and says whether the recording is still well;
// close() writes the rest and syncs the file to the disk. A failed write
// gives the recording up (the file keeps the lines written before); the
// owner learns it from flush() or close() and lastError(), and tells it: a
// recording fails from a timer as often as from a press, so its reason
// belongs to no press's route.

#include "core/workerslot.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zyl {

class TGrowingFile;

enum class TStreamEncoding {
    Utf16Le,      // two bytes a character, no byte-order mark (the sniffer files)
    Windows1250,  // 8-bit
};

class TServiceStream {
public:
    static constexpr std::size_t kDefaultCap = std::size_t(8) << 20;
    // The writer's pace: a line waits about this long at most, and what
    // waits goes at once when it is this much.
    static constexpr std::chrono::milliseconds kWriteInterval{100};
    static constexpr std::size_t kWakeBytes = std::size_t(64) << 10;

    explicit TServiceStream(TStreamEncoding encoding = TStreamEncoding::Windows1250,
                            std::size_t capBytes = kDefaultCap);
    ~TServiceStream();
    TServiceStream(const TServiceStream&) = delete;
    TServiceStream& operator=(const TServiceStream&) = delete;

    // Main thread. Starts a recording into `path`, which is created or
    // emptied (an open recording is closed first); false with lastError()
    // when the file cannot be made, and then a file that was there stays.
    bool open(const QString& path);
    // Main thread. Writes what is buffered, syncs and closes the file; false
    // when any of the recording failed to reach it. Nothing when closed.
    bool close();
    // Main thread. Writes what is buffered; false when a write of the
    // recording failed, and then the recording is given up.
    bool flush();

    // Any thread. The line and CR LF, when the file is open.
    void append(const QString& line);

    bool isOpen() const { return m_open.load(); }
    QString fileName() const;
    QString lastError() const;
    // Lines dropped because the buffer was full.
    std::uint64_t dropped() const { return m_dropped.load(); }
    // Lines taken into the buffer since the file was opened.
    std::uint64_t lines() const { return m_lines.load(); }

private:
    QByteArray encode(const QString& line) const;
    // Hands what is buffered to the system; false once a write failed.
    bool writePending();
    void writerLoop(std::stop_token st);
    // Main thread: ends the writer and closes the file; `sync` puts it on
    // the disk first. False (with m_error) when the recording failed.
    bool finish(bool sync);
    void giveUp();

    const TStreamEncoding m_encoding;
    const std::size_t m_cap;
    mutable std::mutex m_mx;  // the buffer, the open flag's changes, the failure
    std::condition_variable_any m_wake;
    QByteArray m_buffer;
    std::atomic<bool> m_open{false};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_lines{0};
    bool m_failed = false;   // under m_mx
    QString m_failure;       // under m_mx: the system's reason
    // The file: written under m_writeMx, by the writer or by the main thread.
    std::mutex m_writeMx;
    std::unique_ptr<TGrowingFile> m_file;
    // Touched by the main thread only.
    QString m_name;
    QString m_error;
    WorkerSlot m_writer;  // last: its loop ends before the members above go
};

} // namespace zyl

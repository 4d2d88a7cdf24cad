#pragma once
// A text file that frame threads write lines into without waiting for the
// disk: the sniffer's sent and received frames, the signal-circle points and
// the service page's recordings.
//
// Any thread appends a line; it only goes into a memory buffer under a short
// lock. The main thread opens, flushes (on a timer) and closes the file, so
// a close never meets a write in progress. A full buffer drops lines and
// counts them rather than hold the link up. A failed write closes the file;
// the owner learns it from flush() and lastError().

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zyl {

enum class TStreamEncoding {
    Utf16Le,      // two bytes a character, no byte-order mark (the sniffer files)
    Windows1250,  // 8-bit
};

class TServiceStream {
public:
    static constexpr std::size_t kDefaultCap = std::size_t(8) << 20;

    explicit TServiceStream(TStreamEncoding encoding = TStreamEncoding::Windows1250,
                            std::size_t capBytes = kDefaultCap);
    ~TServiceStream();
    TServiceStream(const TServiceStream&) = delete;
    TServiceStream& operator=(const TServiceStream&) = delete;

    // Main thread. Creates or truncates `path` (an open file is closed first);
    // false with lastError() when it cannot be created.
    bool open(const QString& path);
    // Main thread. Writes what is buffered and closes; false when that last
    // write failed. Nothing when closed.
    bool close();
    // Main thread. Writes what is buffered; false when the write failed, and
    // then the file is closed.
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
    bool writeOut(const QByteArray& bytes);

    const TStreamEncoding m_encoding;
    const std::size_t m_cap;
    mutable std::mutex m_mx;  // the buffer and the open flag's changes
    QByteArray m_buffer;
    std::atomic<bool> m_open{false};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_lines{0};
    // Touched by the main thread only.
    std::unique_ptr<QFile> m_file;
    QString m_name;
    QString m_error;
};

} // namespace zyl

#pragma once
// A text file that frame threads write lines into without waiting for the
// disk: the sniffer's sent and received frames, the signal-circle points and
// the service page's recordings.
//
// Any thread appends a line; it only goes into a memory buffer under a short
// lock. The main thread opens, flushes (on a timer) and closes the file, so
// a close never meets a write in progress. A full buffer drops lines and
// counts them rather than hold the link up.
//
// The lines go to a temporary file beside the target, which replaces the
// target only at close, when all of it is on the disk: a file that was there
// keeps its content until then, and for good when the recording fails. A
// failed write gives the recording up; the owner learns it from flush() or
// close() and lastError() (and, on the main thread, LastSaveError()).

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zyl {

class TWholeFile;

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

    // Main thread. Starts a recording that will replace `path` (an open one
    // is closed first); false with lastError() when its file cannot be made.
    bool open(const QString& path);
    // Main thread. Writes what is buffered and puts the file in place; false
    // when that failed (the target keeps what it had). Nothing when closed.
    bool close();
    // Main thread. Writes what is buffered; false when the write failed, and
    // then the recording is given up (the target keeps what it had).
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
    void giveUp();

    const TStreamEncoding m_encoding;
    const std::size_t m_cap;
    mutable std::mutex m_mx;  // the buffer and the open flag's changes
    QByteArray m_buffer;
    std::atomic<bool> m_open{false};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_lines{0};
    // Touched by the main thread only.
    std::unique_ptr<TWholeFile> m_file;
    QString m_name;
    QString m_error;
};

} // namespace zyl

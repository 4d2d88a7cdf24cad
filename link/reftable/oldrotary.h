#pragma once
// The reference rotary table on a serial port: 3,000,000 baud, 8 data bits,
// no parity, one stop bit. Commands are ASCII ending in CR ("H" home, "Axx"
// a step 00..71), at least 100 ms apart whichever thread sends them; the
// table answers with lines that report the step it reached.
//
// The reader thread runs only while the port is linked; it is joined before
// the port closes. A failed read or write ends the link (LinkLost) until
// the next Connect opens the port again.

#include "link/reftable/referencetable.h"
#include "link/reftable/reftableline.h"
#include "link/transport.h"
#include "core/workerslot.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace zyl {

class IClock;

struct TReferenceTableLinks {
    // The ports a search finds (device paths). Empty: the serial ports the
    // system lists, and those named in ZYL_REFTABLE_PORTS (':'-separated).
    std::function<QStringList()> listPorts;
    // The transport for a port, not opened yet. Empty: the tty back end.
    std::function<std::unique_ptr<IByteTransport>(const QString& path)> makePort;
    // Empty: the link's clock.
    IClock* clock = nullptr;
};

class TOldRotary final : public IReferenceTable {
public:
    static constexpr int BaudRate = 3000000;
    static constexpr int CommandGapMs = 100;
    static constexpr int ReadPassMs = 20;
    static constexpr int WriteTimeoutMs = 100;

    explicit TOldRotary(TReferenceTableLinks links = {});
    ~TOldRotary() override;  // ends the reader, closes the port
    TOldRotary(const TOldRotary&) = delete;
    TOldRotary& operator=(const TOldRotary&) = delete;

    // ---- connection (main thread)
    // Lists the ports into Devices() and appends their names to `names`.
    bool GetAvailableDevices(QStringList& names);
    QStringList Devices() const;
    // Selects the listed port of that name; unchanged when none is listed.
    void SetDeviceID(const QString& name);
    QString SelectedDevice() const;
    // Opens the selected port and starts the reader. A port that cannot be
    // opened or refuses the line settings is an error (false).
    bool Connect();
    bool Disconnect();
    // A port error ended the link; Connect opens it again.
    bool LinkLost() const { return m_lost.load(); }
    QString LastError() const;

    // ---- any thread
    bool GoToHomePosition() override;
    bool SetRotaryPosition(int step) override;
    int GetActualRotaryPosition() const override { return m_position.load(); }
    bool isConnected() const override { return m_connected.load(); }
    // Sends text + CR and keeps the port to itself for the command gap.
    // False when not connected or the port did not take every byte.
    bool SendFrame(const QByteArray& text);

    // Queue a command for the link's thread; returns at once. False when
    // not connected.
    bool PostFrame(const QByteArray& text);
    bool PostHome() { return PostFrame(QByteArrayLiteral("H")); }
    bool PostStep(int step) { return PostFrame(StepCommand(step)); }

    // "A" and the step reduced into 0..71 as two digits.
    static QByteArray StepCommand(int step);

private:
    void readLoop(std::stop_token stop);
    void lose(const QString& why);
    // Writes text + CR once the gap since the last command has passed
    // (caller holds m_writeMx). False when the port did not take it.
    bool writeLocked(const QByteArray& text);
    // The link's thread: the next posted command when the gap allows.
    void writePosted();
    // Joins the reader and closes the port (caller holds m_linkMx).
    void closeLocked();
    IClock& clock() const;

    TReferenceTableLinks m_links;
    mutable std::mutex m_linkMx;   // port, device list, selection
    std::mutex m_writeMx;          // one command at a time
    std::unique_ptr<IByteTransport> m_port;
    QStringList m_devices;
    QString m_selected;
    QString m_error;
    std::int64_t m_lastWriteMs = -1;  // under m_writeMx
    std::mutex m_postMx;
    std::deque<QByteArray> m_posted;  // under m_postMx
    TReferenceLineBuffer m_lines;  // reader thread only
    std::atomic<int> m_position{0};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_lost{false};
    WorkerSlot m_reader;
};

} // namespace zyl

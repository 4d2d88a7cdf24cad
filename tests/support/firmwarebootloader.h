#pragma once
// A USB device with a scripted boot loader for the firmware upload tests, and
// the Tektronix record writer of the DSP files it takes.

#include "link/clock.h"
#include "link/firmwareport.h"
#include "link/sendtable.h"
#include "tests/support/firmwarerecords.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace zyl::testsupport {

using Bytes = std::vector<std::uint8_t>;

// One Tektronix record, its checksum left as "00".
inline std::string tek(char type, unsigned address, const Bytes& data)
{
    std::string body = std::string(1, type) + "00" + "8";
    for (int s = 24; s >= 0; s -= 8)
        body += hex2((address >> s) & 0xFF);
    for (std::uint8_t b : data)
        body += hex2(b);
    return "%" + hex2(unsigned(body.size() + 2)) + body;
}

inline Bytes bytesOf(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

inline Bytes frameBytes(const TWysylanie_Ramka& f)
{
    return Bytes(f.begin(), f.end());
}

// A device with a boot loader that answers what it is sent. Reads with
// nothing to hand over wait the read time-out on the virtual clock.
class TScriptedBootLoader final : public IFirmwarePort {
public:
    explicit TScriptedBootLoader(TFakeClock& clock) : m_clock(&clock) {}

    // Script.
    QStringList devices{"ZYL Laser Head"};
    bool listFails = false;
    std::set<QString> openFails;
    bool configureFails = false;
    bool silent = false;
    char dspAnswer = 'H';
    Bytes erase;            // sent after the boot-loader start; the kind's sequence when empty
    Bytes ack = bytesOf("OK");
    int refuseRecord = 0;   // answers "OL" to this data record (1-based)
    int vanishAfterRecords = -1;  // reads fail after this many data records

    // Record.
    std::vector<Bytes> writes;
    QString opened;
    TFirmwarePortSettings settings;
    std::vector<int> latency;
    int closes = 0;
    bool closedAfterLatencyRestore = false;
    bool open = false;

    bool ListDevices(QStringList& d) override
    {
        d = devices;
        return !listFails;
    }
    bool Open(const QString& description) override
    {
        if (openFails.count(description))
            return false;
        opened = description;
        open = true;
        return true;
    }
    bool Configure(const TFirmwarePortSettings& s) override
    {
        settings = s;
        return !configureFails;
    }
    bool SetLatencyTimer(std::uint8_t ms) override
    {
        latency.push_back(ms);
        return true;
    }
    std::int64_t Write(const std::uint8_t* data, std::int64_t n) override
    {
        if (!open)
            return -1;
        writes.emplace_back(data, data + n);
        if (!silent)
            react(writes.back());
        return n;
    }
    std::int64_t Read(std::uint8_t* buf, std::int64_t n) override
    {
        if (!open || n < 1)
            return -1;
        if (vanishAfterRecords >= 0 && m_records >= vanishAfterRecords)
            return -1;
        if (m_out.empty()) {
            m_clock->sleepMs(settings.readTimeoutMs);
            return 0;
        }
        buf[0] = m_out.front();
        m_out.pop_front();
        return 1;
    }
    void Close() override
    {
        ++closes;
        closedAfterLatencyRestore = latency.size() >= 2;
        open = false;
    }
    bool IsOpen() const override { return open; }

    // Record frames written, the closing one not counted.
    int dataFramesWritten() const
    {
        int n = 0;
        for (const Bytes& w : writes)
            if (w.size() >= 6 && w[0] == 0xDF && !closing(w))
                ++n;
        return n;
    }

private:
    static bool closing(const Bytes& w)
    {
        const bool tekClosing = w[2] == 0 && w[3] == 0 && w[4] == 0x11 && w[5] == 0x11;
        const bool intelEnd = w == Bytes{0xDF, 0x00, 0x2F, 0xFF, 0xFF, 0xFF};
        return tekClosing || intelEnd;
    }

    void queue(const Bytes& b) { m_out.insert(m_out.end(), b.begin(), b.end()); }

    void react(const Bytes& w)
    {
        if (w == frameBytes(BuildFrame(TargetDSP, 43, 2, 2))) {
            queue({0x00, 0x55});  // line noise before the answer
            queue({std::uint8_t(dspAnswer)});
        } else if (w == bytesOf("Fgh") || w == bytesOf("F")) {
            queue(erase.empty() ? Bytes{0x13, 0xA8, 0x11, 0x7E, 0xA8, 0x11, 0x22, 'H', '.', 'G', 'F', 'H', 'G',
                                        'F', 'E', 'D', 'C', 'B', 'A'}
                                : erase);
        } else if (w == frameBytes(BuildFrame(209, 112, 0, 0)) || w == Bytes{0xD1, 0x70}) {
            queue(erase.empty() ? Bytes{0xA8, '3', 'D', 'E', 'R'} : erase);
        } else if (w == frameBytes(BuildFrame(209, 128, 0, 0)) || w == Bytes{0xD1, 0x80}) {
            queue(erase.empty() ? Bytes{0xA8, 'U', 'f', 'M', 'N'} : erase);
        } else if (w == frameBytes(BuildFrame(209, 144, 0, 0))) {
            queue(erase.empty() ? Bytes{0xA8, 'w', 0x88, 'M', 'N'} : erase);
        } else if (w.size() >= 6 && w[0] == 0xDF) {
            if (closing(w)) {
                queue(bytesOf("xDODONE"));
            } else {
                ++m_records;
                queue(m_records == refuseRecord ? bytesOf("OL") : ack);
            }
        }
    }

    TFakeClock* m_clock;
    std::deque<std::uint8_t> m_out;
    int m_records = 0;
};

// Hands the update a port the fixture keeps, so its record outlives the run.
class TPortProxy final : public IFirmwarePort {
public:
    explicit TPortProxy(IFirmwarePort& p) : m_p(p) {}
    bool ListDevices(QStringList& d) override { return m_p.ListDevices(d); }
    bool Open(const QString& d) override { return m_p.Open(d); }
    bool Configure(const TFirmwarePortSettings& s) override { return m_p.Configure(s); }
    bool SetLatencyTimer(std::uint8_t ms) override { return m_p.SetLatencyTimer(ms); }
    std::int64_t Write(const std::uint8_t* d, std::int64_t n) override { return m_p.Write(d, n); }
    std::int64_t Read(std::uint8_t* b, std::int64_t n) override { return m_p.Read(b, n); }
    void Close() override { m_p.Close(); }
    bool IsOpen() const override { return m_p.IsOpen(); }

private:
    IFirmwarePort& m_p;
};

} // namespace zyl::testsupport

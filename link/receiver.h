#pragma once
// The head's frame receiver: a thread-free assembler that turns received
// bytes into the head's greeting and frames, and a reader loop that feeds it
// from the current link every few milliseconds.
//
// The assembler checks each frame (CRC-8 or byte sum), counts the bad ones,
// writes the sniffer and service-terminal lines through a sink, and hands each
// complete frame to its decoder. Everything it calls runs on the reader thread.

#include "core/log.h"
#include "core/workerslot.h"
#include "link/btring.h"
#include "link/framedecoders.h"
#include "link/transport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zyl {

// ---------------------------------------------------------------- greeting mode
// While set, what arrives is read as the head's greeting after a reset and no
// frame is decoded. Cleared by the assembler once the system number is
// complete, or by EndGreetingMode when the start-up wait gives up.
extern std::atomic<bool> Reset_Bios;

// Enters greeting mode and makes the assembler start afresh at its next byte.
// The reset path calls it before the reset frame leaves, so no part of the
// greeting can be taken for the tail of an earlier frame.
void EnterGreetingMode();
// Leaves greeting mode (the greeting did not come in time); the assembler
// starts afresh in frame mode, so later binary data is not read as text.
void EndGreetingMode();

// True while the reader assembles one block of received bytes.
extern std::atomic<bool> Analiza_Danych;

// ---------------------------------------------------------------- connection log
// Lines of the head's greeting and the start-up report; filled by the reader
// and the start-up thread, shown by the service page's connection list.
class TConnectionLog {
public:
    static constexpr int MaxLines = 500;

    void Add(const QString& line);  // drops the oldest line beyond MaxLines
    void Clear();
    QStringList Lines() const;       // a snapshot
    int Count() const;

private:
    mutable std::mutex m_mx;
    QStringList m_lines;
};
extern TConnectionLog WyswietlPolaczenieTerminalSL;

// A greeting line as the log shows it: printable ASCII as it stands, every
// run of other bytes as hexadecimal digits in angle brackets ("<00 CA C9>"),
// so binary parts of the greeting stay readable.
QString GreetingText(const QByteArray& bytes);

// ---------------------------------------------------------------- displays
// What the receiver shows or logs. Called on the reader thread: an
// implementation queues display work to the main thread and never waits for
// it, because the main thread stops the reader and waits for it. The defaults
// do nothing.
class IReceiverSink {
public:
    virtual ~IReceiverSink() = default;

    // One line for the received-frame sniffer file.
    virtual void ZapiszOdebraneDane(const QString& line) {}
    // The connection log changed (WyswietlPolaczenieTerminalSL).
    virtual void WyswietlPolaczenieTerminal() {}
    // Nr_Systemu is new.
    virtual void WyswietlNumerSystemu() {}
    // Service terminal: frame list, data list, data file.
    virtual void WyswietlRamkaTerminal(const QString& text) {}
    virtual void WyswietlDaneTerminal(const QString& text) {}
    virtual void ZapisDaneTerminal(const QString& text) {}
    // CRC counter label of the sniffer tab (the value before any wrap).
    virtual void ShowCRCError(std::int32_t value) {}
    // The dynamic page's CRC indicator during a measurement.
    virtual void DynamicUstawCRC(bool ok) {}

    // The service terminal's show-data and save-data boxes.
    virtual bool TerminalShowData() const { return false; }
    virtual bool TerminalStoreData() const { return false; }
};

// A sink that does nothing (the default until the shell installs one).
IReceiverSink& noReceiverSink();

// ---------------------------------------------------------------- checks
// 0xAC frame: sum of bytes 0..23 equals bytes 24..25 (big-endian).
bool SprawdzSume(const std::uint8_t* data_in);
// 0xAD frame: sum of bytes 0..27 equals bytes 28..29 (big-endian).
bool SprawdzSumeDynamiczne3D(const std::uint8_t* data_in);

// One more bad frame: shows the new count (and, for a 16-byte frame during a
// dynamic measurement, the dynamic page's CRC indicator), then restarts the
// count at 0 once it has passed 1,000,000. Returns the value shown.
std::int32_t CountCRCError(IReceiverSink& sink, bool dynamicCRC = false);

// The FFT and dynamic sample buffers start again.
void OdczytRamkaFFTReset();
void OdczytRamkaDynamicReset();

// ---------------------------------------------------------------- assembler
class TFrameAssembler {
public:
    // Largest block one read hands over.
    static constexpr std::int64_t MaxBlock = 65000;
    // Longest greeting line (and marker text) kept; the rest of it is dropped.
    static constexpr int MaxGreetingText = 256;

    // Null decoders or sink: frames are checked and counted, nothing else.
    explicit TFrameAssembler(IFrameDecoders* decoders = nullptr, IReceiverSink* sink = nullptr);

    // Assembles a block of received bytes, every one of them. The state carries
    // over, so a frame may be split across any number of blocks.
    void OdczytDanych(const std::uint8_t* bufor_danych, std::int64_t liczba_danych);

    // Back to waiting for a start byte (or the first greeting line).
    void Restart();

    // 0 waiting; 1-15 in a 0xAA frame; 50-165 in a 0xAB block; 210-234 in a
    // 0xAC frame; 240-268 in a 0xAD frame. Greeting mode: 0-4 lines, 5-8 the
    // four bytes, 9 waiting for the marker, 10-13 the system number.
    int Licznik_Danych() const { return m_phase; }
    const std::uint8_t* data() const { return m_data.data(); }

    // Exceptions thrown by a decoder or the sink, caught and counted.
    std::uint64_t bledy() const { return m_bledy; }

private:
    void syncMode();
    void greetingByte(std::uint8_t b);
    void greetingLineEnd();
    void greetingMarker();
    void greetingNumber();
    void finish(int len);
    void finishAA();
    void finishAB();
    void finishSum(int len, bool ok);
    QString hexText(int len) const;

    IFrameDecoders* m_dec = nullptr;
    IReceiverSink* m_sink = nullptr;
    int m_phase = 0;
    std::array<std::uint8_t, FrameBufferSize> m_data{};
    QByteArray m_tekst;       // greeting line or marker text so far
    bool m_cr = false;        // the last greeting byte was a CR
    bool m_greeting = false;  // mode of the last byte handled
    std::uint32_t m_gen = 0;  // mode generation of the last byte handled
    std::uint64_t m_bledy = 0;
    RepeatLimitedLog m_decodeFailures;  // a broken decoder fails on every frame
};

// ---------------------------------------------------------------- reader loop
// Where the reader takes the head's bytes from.
struct TFrameReaderSources {
    // The link's transport (USB, simulator); null or closed: nothing to read.
    std::function<std::shared_ptr<IByteTransport>()> transport;
    // A bare receive ring, read instead of the transport while fromRing() is
    // true; the reader's cursor starts at the write position.
    TBtRing* ring = nullptr;
    std::function<bool()> fromRing;
    // Runs once when the loop ends (the status word goes back to 0).
    std::function<void()> naKoniec;
    // The transport failed (a read error, or it closed under the reader);
    // called on every cycle that finds it so. Empty: the reader just waits.
    std::function<void(const IByteTransport*)> utrata;

    // The program's head link: headTransport() whatever carries it (the
    // Bluetooth transport keeps its own receive ring behind read()).
    static TFrameReaderSources headLink();
};

// One reader thread: every cycle reads what the link has (65,000 bytes at
// most), sleeps 3 ms (6 ms when nothing came) on linkClock() and assembles
// the block. On the wall clock a transport that can tell when its bytes come
// (the simulator) is waited on instead (WaitMs at most, so a closed or
// changed link is still found), and what it then hands over is assembled at
// once. Errors of one cycle are counted and the loop goes on.
class TOdczytRamkaThread {
public:
    static constexpr int WaitMs = 50;

    TOdczytRamkaThread(TFrameReaderSources zrodla, std::shared_ptr<IFrameDecoders> decoders,
                       std::shared_ptr<IReceiverSink> sink);
    ~TOdczytRamkaThread();  // stops and joins
    TOdczytRamkaThread(const TOdczytRamkaThread&) = delete;
    TOdczytRamkaThread& operator=(const TOdczytRamkaThread&) = delete;

    void start();
    // Asks the loop to end and waits for it (from the reader itself it only
    // asks). A waiting main-thread call the reader makes still runs meanwhile
    // (core/workerslot.h).
    void stop();
    void requestStop() { m_slot.requestStop(); }
    void join() { m_slot.join(); }
    bool running() const { return m_slot.running(); }
    bool stopRequested() const { return m_slot.stopRequested(); }
    bool onWorkerThread() const { return m_slot.onWorkerThread(); }

    std::uint64_t exceptions() const { return m_wyjatki.load(); }  // exceptions caught
    std::uint64_t blocks() const { return m_blocks.load(); }      // blocks assembled
    std::uint64_t bajty() const { return m_bajty.load(); }      // bytes assembled

private:
    void Execute(std::stop_token st);

    TFrameReaderSources m_sources;
    std::shared_ptr<IFrameDecoders> m_decoders;
    std::shared_ptr<IReceiverSink> m_sink;
    TFrameAssembler m_asm;
    std::vector<std::uint8_t> m_bufor;
    std::atomic<std::uint64_t> m_wyjatki{0};
    std::atomic<std::uint64_t> m_blocks{0};
    std::atomic<std::uint64_t> m_bajty{0};
    WorkerSlot m_slot;  // last: the loop ends before the members above go
};

// The program's reader. The decoders, sink and sources are taken by the next
// OdczytRamkaOn; until they are installed frames are checked and dropped.
void setReceiverDecoders(std::shared_ptr<IFrameDecoders> decoders);
void setReceiverSink(std::shared_ptr<IReceiverSink> sink);
void setReceiverSources(TFrameReaderSources zrodla);  // default: headLink()

// Starts the reader when none runs; false on an error.
bool OdczytRamkaOn();
// Stops the reader when one runs and waits for it; false on an error (also
// when called from the reader thread itself, which only asks it to stop).
bool OdczytRamkaOff();
bool FrameReaderRunning();

} // namespace zyl

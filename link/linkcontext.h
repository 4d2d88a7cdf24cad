#pragma once
// Everything the head link keeps between calls, in one object: the clock, the
// open transport and its kind, the connect paths' devices, the frame sender
// and reader, the signal, weather and start-up threads, and the sinks, windows
// and hooks later layers install.
//
// The link's free functions keep their names and work on the current context.
// The program has one; a test makes a fresh one current for its lifetime
// (TLinkContextScope) instead of saving and restoring the link's state.
//
// Each slot keeps the guard it had as a file-level variable: a slot under a
// mutex is read and written only under that mutex, an atomic slot on its own.
// Outside link/ only tests include this header (for the scope).

#include "core/enums.h"
#include "core/workerslot.h"
#include "link/clock.h"
#include "link/connection.h"
#include "link/decoder_sys.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/meteothread.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/startup.h"
#include "link/status.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zyl {

class TLinkContext {
public:
    TLinkContext() = default;
    // The threads are held last: they end before the slots they read go.
    // Every thread is held by a shared pointer, so this header and the
    // context's own file need none of the link's code (the fuzz targets
    // build the frame assembler alone).
    ~TLinkContext();
    TLinkContext(const TLinkContext&) = delete;
    TLinkContext& operator=(const TLinkContext&) = delete;

    // ---- time (clock.cpp); null: the system clock
    std::atomic<IClock*> clock{nullptr};

    // ---- the open link (headio.cpp)
    std::atomic<TTyp_Polaczenie> linkType{_brak_polaczenia};  // Typ_Polaczenie
    std::mutex linkMx;  // guards transport .. rotaryZeroHook (not the writes)
    std::shared_ptr<IByteTransport> transport;
    std::shared_ptr<ISentFrameSink> sentFrameSink;
    std::function<void()> resetSimulationHook;
    std::function<void()> rotaryZeroHook;
    // The sender thread and the main thread (reset, detector table) both
    // write: one frame at a time, never interleaved on the wire.
    std::mutex writeMx;

    // ---- connect paths (headlink.cpp)
    std::atomic<TTyp_Polaczenie> lastLinkType{_brak_polaczenia};  // LastConnection
    // The head's first answer came while send_message was set.
    std::atomic<bool> headAnswered{false};
    std::mutex ttyMx;
    QString tty;  // the serial device named on the command line
    std::mutex linkLossMx;
    std::function<void()> linkLossHook;
    TLinkLossReport lastLinkLoss;  // with linkLossMx
    // A connect is running: its own checks decide about the devices it tries.
    std::atomic<int> connectsRunning{0};
    std::atomic<IHeadUsbBus*> usbBus{nullptr};  // null: the USB routines
    std::mutex btMx;  // guards btManager and btTransport
    QPointer<IBtManager> btManager;
    std::shared_ptr<TBtTransport> btTransport;
    std::vector<TFoundDevice> foundDevices;  // main thread

    // ---- the connection routine (connection.cpp)
    std::mutex connectionMx;  // guards the host and the two hooks
    std::shared_ptr<IConnectionHost> connectionHost;
    std::function<void()> loadProgramHook;
    std::function<bool()> loadProgramTerminateHook;
    std::atomic<bool> connecting{false};
    bool indicatorBlink = false;  // main thread
    std::once_flag replyLogDecodersInstalled;

    // ---- the receiver (receiver.cpp, receiver_loop.cpp)
    std::mutex modeMx;  // greeting-mode changes against the assembler's end of greeting
    std::atomic<std::uint32_t> modeGeneration{0};
    std::mutex readerMx;  // guards decoders .. readerSources
    std::shared_ptr<IFrameDecoders> decoders;
    std::shared_ptr<IReceiverSink> receiverSink;
    bool readerSourcesSet = false;
    TFrameReaderSources readerSources;

    // ---- the system decoder's display and remote-take hook (decoder_sys.cpp)
    std::atomic<ISysDisplay*> sysDisplay{nullptr};
    std::mutex remoteTakeMx;
    std::function<void()> remoteTakeHook;

    // ---- the rotary device as the status checks and the signal thread see it
    std::atomic<IRotaryLinkState*> rotaryLinkState{nullptr};  // status.cpp
    std::atomic<ISignalRotary*> signalRotary{nullptr};         // signalthread.cpp

    // ---- capture steps by page (signalthread.cpp)
    std::mutex captureStepsMx;
    std::map<int, std::shared_ptr<ICaptureStep>> captureSteps;

    // ---- weather (meteothread.cpp)
    std::mutex meteoMx;  // guards meteoSink
    std::shared_ptr<IWeatherSink> meteoSink;

    // ---- signal thread (signalthread.cpp)
    std::mutex signalControlMx;  // guards signalEnvironment
    TSignalThreadEnvironment signalEnvironment;

    // ---- start-up (startup.cpp)
    std::atomic<bool> startupFileOpened{false};
    std::mutex startupMx;  // guards startupEnvironment
    TStartupEnvironment startupEnvironment;

    // ---- the worker threads, each with its own lock: last, so they end
    // (start-up first, frame sender last) before the slots above go
    RestartableWorker<TWysylanieRamkaThread> sender;
    RestartableWorker<TOdczytRamkaThread> reader;
    RestartableWorker<TOdczytMeteoThread> weatherFrame;
    RestartableWorker<TOdczytSygnaluThread> signal;
    RestartableWorker<TLoadProgramThread> startup;  // stays current after it ended
};

// The current context: the program's own unless a test made another current.
TLinkContext& linkContext();
// The context made current in place of the program's (null: none); the
// scope below uses these.
void installLinkContext(TLinkContext* context);
TLinkContext* installedLinkContext();

// Makes a fresh context current for its lifetime. On leaving, the fresh
// context's threads are stopped while it is still current, then the previous
// one is current again. Main thread; scopes nest.
class TLinkContextScope {
public:
    TLinkContextScope();
    ~TLinkContextScope();
    TLinkContextScope(const TLinkContextScope&) = delete;
    TLinkContextScope& operator=(const TLinkContextScope&) = delete;

    TLinkContext& context() { return *m_context; }

private:
    std::unique_ptr<TLinkContext> m_context;
    TLinkContext* m_previous;
};

} // namespace zyl

#pragma once
// What a capture step (and the signal thread's status check) asks of the
// program besides measurement events: a beep, a turn of the main thread's
// event loop, a pause on the main thread. The capture interfaces carry the
// measurement events only; app/ installs the one real implementation and
// tests a recording fake. Kept apart from the capture steps' shared part
// (captureservices.h), which reaches into the signal thread: the signal
// thread needs only this.

namespace zyl {

class ICaptureServices {
public:
    virtual ~ICaptureServices() = default;
    virtual void beep() = 0;
    // Handles the main thread's pending events (never the operator's input).
    virtual void processEvents() = 0;
    // Sleeps on the calling (main) thread; paces the automatic settle.
    virtual void sleepMs(int ms) = 0;
};

// Does nothing: what a step without installed services gets.
ICaptureServices& silentCaptureServices();

} // namespace zyl

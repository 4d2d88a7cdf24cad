#pragma once
// The program's capture services: the system beep, the main thread's
// pending events (without the operator's input) and a pause of the calling
// thread. The capture steps run on the main thread, so the pause and the
// event processing happen there.

#include "link/captureservices.h"

namespace zyl {

class TAppCaptureServices final : public ICaptureServices {
public:
    void beep() override;
    void processEvents() override;
    void sleepMs(int ms) override;
};

// The one instance the pages and the signal thread are given.
ICaptureServices& appCaptureServices();

} // namespace zyl

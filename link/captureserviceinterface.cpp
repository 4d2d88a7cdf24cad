#include "link/captureserviceinterface.h"

namespace zyl {

namespace {

class TSilentCaptureServices final : public ICaptureServices {
public:
    void beep() override {}
    void processEvents() override {}
    void sleepMs(int) override {}
};

} // namespace

ICaptureServices& silentCaptureServices()
{
    static TSilentCaptureServices s;
    return s;
}

} // namespace zyl

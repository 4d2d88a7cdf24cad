#include "link/captureservices.h"

#include "core/messenger.h"
#include "link/clock.h"
#include "link/meteothread.h"
#include "link/signalthread.h"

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

void TCaptureCommon::ZakonczPomiarMeteoMinMax() const
{
    if (finishWeatherMinMax)
        finishWeatherMinMax();
    else
        zyl::ZakonczPomiarMeteoMinMax();
}

void TCaptureCommon::Blad(const QString& tekst) const
{
    if (showError)
        showError(tekst);
    else
        ShowError(tekst);
}

IClock& TCaptureCommon::CaptureClock() const
{
    return zegar ? *zegar : linkClock();
}

ICaptureServices& TCaptureCommon::Uslugi() const
{
    return uslugi ? *uslugi : silentCaptureServices();
}

void TCaptureCommon::SettlePause(int ms) const
{
    Uslugi().sleepMs(ms);
    passOverSamplesFor(ms);
}

} // namespace zyl

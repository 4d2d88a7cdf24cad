#include "link/captureservices.h"

#include "core/messenger.h"
#include "link/clock.h"
#include "link/meteothread.h"
#include "link/signalthread.h"

namespace zyl {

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

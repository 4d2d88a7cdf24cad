#include "link/captureservices.h"

#include "core/messenger.h"
#include "link/clock.h"
#include "link/meteothread.h"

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
    if (zakonczMeteoMinMax)
        zakonczMeteoMinMax();
    else
        zyl::ZakonczPomiarMeteoMinMax();
}

void TCaptureCommon::Blad(const QString& tekst) const
{
    if (pokazBlad)
        pokazBlad(tekst);
    else
        ShowError(tekst);
}

IClock& TCaptureCommon::Zegar() const
{
    return zegar ? *zegar : linkClock();
}

ICaptureServices& TCaptureCommon::Uslugi() const
{
    return uslugi ? *uslugi : silentCaptureServices();
}

} // namespace zyl

#pragma once
// What every capture step shares besides its measurement events.

#include "link/captureserviceinterface.h"

#include <QtCore/QString>

#include <functional>

namespace zyl {

class IClock;

// What every capture step shares: the end of a measurement's weather
// extremes (ZakonczPomiarMeteoMinMax), the operator's error box, the clock
// and the services above.
struct TCaptureCommon {
    std::function<void()> finishWeatherMinMax;       // empty: ZakonczPomiarMeteoMinMax()
    std::function<void(const QString&)> showError;  // empty: ShowError
    IClock* zegar = nullptr;                        // empty: linkClock()
    ICaptureServices* uslugi = nullptr;             // empty: silentCaptureServices()

    void ZakonczPomiarMeteoMinMax() const;
    void Blad(const QString& tekst) const;
    IClock& CaptureClock() const;
    ICaptureServices& Uslugi() const;
    // The automatic settle's pause: the services' sleep, and the signal
    // thread's samples of that time are passed over (passOverSamplesFor).
    void SettlePause(int ms) const;

    // Everything by default but the services.
    static TCaptureCommon withServices(ICaptureServices& uslugi)
    {
        TCaptureCommon w;
        w.uslugi = &uslugi;
        return w;
    }
};

} // namespace zyl

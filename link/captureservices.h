#pragma once
// What a capture step (and the signal thread's status check) asks of the
// program besides measurement events: a beep, a turn of the main thread's
// event loop, a pause on the main thread. The capture interfaces carry the
// measurement events only; app/ installs the one real implementation and
// tests a recording fake.

#include <QtCore/QString>

#include <functional>

namespace zyl {

class IClock;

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

#pragma once
// What every capture step shares besides its measurement events.

#include "link/captureserviceinterface.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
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

// Whether the machine stands, the rule every press follows: a point taken
// by a press stands where the machine rests, so a press made while it moves
// waits until the reading has stayed within a band for a number of readings
// of its own in a row. A reading outside the band moves the place and starts
// the count again.
class TStandstill {
public:
    // Nothing seen yet: the next sample is the place.
    void Restart() { m_known = false; m_count = 0; }
    // One sample; `own`: it brought a reading of its own (a status reply
    // repeats the last reading while the machine may move on). A reading
    // that is not a number is no move.
    void Sample(double x, bool own, double band)
    {
        if (!m_known || std::fabs(x - m_place) > band) {
            m_place = x;
            m_count = 0;
            m_known = true;
        }
        if (own)
            ++m_count;
    }
    bool Stands(int readings) const { return m_known && m_count >= std::max(1, readings); }
    double Place() const { return m_place; }

private:
    double m_place = 0.0;
    int m_count = 0;
    bool m_known = false;
};

} // namespace zyl

/*
 * Turns the rotary device 5 degrees to either side, reads the head's displacement at both ends and
 * solves the two readings for the optics' radius and angle. The run drives the device and the
 * globals it shares with the signal thread; the evaluation is plain arithmetic on the readings and
 * touches no shared state. Each reading is taken only after a wait, because another thread writes
 * it while the calibration flag is on.
 */
#include "service/rotaryselfcalibration.h"

#include "core/global.h"

#include <cmath>

namespace zyl {

namespace {

// These three describe the same turn as step5, so all four have to change together.
constexpr double sin5 = 0.0871557427476;
constexpr double oneMinusCos5 = 0.0038053019082;
constexpr double rad5 = 0.0872664626;
constexpr double step5 = 18000.0;  // 5 degrees in arcseconds

// Clears the calibration flag on every way out, an exception included, so
// the signal thread goes back to angles.
struct TCalibrationFlag {
    TCalibrationFlag() { Is_Rotary_Kalibracja.store(true); }
    ~TCalibrationFlag() { Is_Rotary_Kalibracja.store(false); }
    TCalibrationFlag(const TCalibrationFlag&) = delete;
    TCalibrationFlag& operator=(const TCalibrationFlag&) = delete;
};

} // namespace

TRotarySelfCalibrationResult EvaluateRotarySelfCalibration(double a, double b, double wsp)
{
    TRotarySelfCalibrationResult w;
    w.a = a;
    w.b = b;
    w.autoRotateSign = b > 0.0 ? 1 : -1;
    const double low = 4.0 * wsp / 50.85;
    const double high = 5.0 * wsp / 50.85;
    const auto inWindow = [&](double v) { return std::abs(v) >= low && std::abs(v) <= high; };
    // A coefficient of 50.85 accepts magnitudes from 4 to 5. A rejected result still carries a, b
    // and the sign.
    if (!(inWindow(a) && inWindow(b) && a * b < 0.0))
        return w;
    const double p = b > 0.0 ? b : a;
    const double n = b > 0.0 ? a : b;
    // With p = r(sin(beta+5°) - sin beta) and n = r(sin(beta-5°) - sin beta), the quotient
    // (n+p)/(p-n) drops r and leaves tan beta. Readings of -4.5 and 4.5 give beta 0 and r = 4.5 /
    // 0.08716, about 51.63.
    const double beta = std::atan((n + p) * sin5 / ((p - n) * -oneMinusCos5));
    const double mianownik = std::sin(beta + rad5) - std::sin(beta);
    if (!std::isfinite(beta) || mianownik == 0.0)
        return w;
    // Symmetric readings give atan(-0): shown as "-0.00000" without the + 0.0.
    w.beta = beta + 0.0;
    w.r = p / mianownik;
    w.accepted = std::isfinite(w.r);
    return w;
}

TRotarySelfCalibrationRun RunRotarySelfCalibration(const TRotaryTestDevice& device,
                                                   const TRotarySelfCalibrationSteps& steps,
                                                   double wsp)
{
    TRotarySelfCalibrationRun run;
    const int scaler = device.IsOldFirmwareVersion && device.IsOldFirmwareVersion() ? 2 : 1;
    // The waits below add up to this many seconds: 1 + 2 + 2 + 1, doubled for old firmware.
    run.progressSteps = 6 * scaler;
    const auto wait = [&](int s) {
        if (steps.wait)
            steps.wait(s);
    };
    const auto ping = [&] {
        // Until the answer comes the counter holds the send time, not a
        // round trip.
        const std::int64_t lag = device.LagCounter ? device.LagCounter() : -1;
        run.ping += QLatin1Char(' ') + (lag >= 0 && lag < 10000 ? QString::number(lag) : QStringLiteral("--")) +
                    QStringLiteral("ms");
    };

    double a = 0.0;
    double b = 0.0;
    {
        TCalibrationFlag flaga;
        Is_Pomiar_Start.store(false);
        if (steps.resetErrorFlags)
            steps.resetErrorFlags();
        device.SetPositionMode();
        if (steps.zero)
            steps.zero();
        wait(scaler);
        device.RotateByAngle(-step5);
        wait(2 * scaler);
        ping();
        a = wartosc_kalibracja.load();
        // Goes from -5 to +5 degrees; the last turn of -5 brings the device back to its start.
        device.RotateByAngle(2.0 * step5);
        wait(2 * scaler);
        ping();
        b = wartosc_kalibracja.load();
        device.RotateByAngle(-step5);
        wait(scaler);
        ping();

        run.result = EvaluateRotarySelfCalibration(a, b, wsp);
        // The sign follows the reading at +5 degrees, accepted or not.
        device.SetAutoRotateSign(run.result.autoRotateSign);
        if (run.result.accepted) {
            wartosc_b.store(run.result.beta);
            wartosc_r.store(run.result.r);
            if (steps.zero)
                steps.zero();
            Is_Pomiar_Start.store(true);
        }
    }
    return run;
}

} // namespace zyl

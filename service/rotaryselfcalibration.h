#pragma once
// The angular optics' self-calibration: the rotary device turns the optics
// 5 degrees either way, and the two displacements the head measures give the
// optics' radius r and angle beta, which the signal thread uses to turn each
// displacement into an angle.

#include "service/rotarytestdevice.h"

#include <QtCore/QString>

#include <functional>

namespace zyl {

struct TRotarySelfCalibrationResult {
    bool accepted = false;
    double a = 0.0;     // displacement at -5 degrees, micrometres
    double b = 0.0;     // displacement at +5 degrees, micrometres
    double r = 0.0;     // micrometres (accepted only)
    double beta = 0.0;  // radians (accepted only)
    int autoRotateSign = 1;
};

// Checks the two displacements against the window of the optics'
// coefficient (4 and 5 times coefficient / 50.85, opposite signs) and, when
// accepted, computes r and beta.
TRotarySelfCalibrationResult EvaluateRotarySelfCalibration(double a, double b, double wspOptykiKatowej);

// What the calibration needs besides the device.
struct TRotarySelfCalibrationSteps {
    std::function<void()> resetErrorFlags;  // ResetFlagiBledowSystem
    std::function<void()> zero;             // IO_Zerowanie
    // Waits whole seconds while the signal thread goes on writing the
    // displacement; the program keeps its windows responsive meanwhile.
    std::function<void(int seconds)> wait;
};

struct TRotarySelfCalibrationRun {
    TRotarySelfCalibrationResult result;
    QString ping;  // the three round trips of the rotations: " 12ms 15ms 11ms"
    int progressSteps = 0;
};

// RotaryKalibracja without its windows: turns -5, +10, -5 degrees, reads the
// raw displacement the signal thread writes while the calibration flag is
// on, and stores r, beta and the automatic rotation sign only when the
// readings are accepted. The flag is cleared whatever happens.
TRotarySelfCalibrationRun RunRotarySelfCalibration(const TRotaryTestDevice& device,
                                                   const TRotarySelfCalibrationSteps& steps,
                                                   double wspOptykiKatowej);

} // namespace zyl

#pragma once
// Logging category of the rotary device's calibration and test runs.

#include <QtCore/QLoggingCategory>

namespace zyl {
Q_DECLARE_LOGGING_CATEGORY(zylServiceRotaryTests)  // zyl.service.rotarytests
}

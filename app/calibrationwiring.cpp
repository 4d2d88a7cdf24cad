/*
 * Creates the shared calibration controller, registers it for the measurement beam and with the
 * DSP decoder's links, and undoes both when it is uninstalled.
 */
#include "app/calibrationwiring.h"

#include "link/decoder_adcdsp.h"
#include "service/calibrationcontroller.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace zyl {

void InstallDetectorCalibration()
{
    auto c = std::make_shared<TCalibrationController>();
    // The capture's reading log goes beside the program's other data.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // With no folder the log path stays unset and the controller is installed all the same.
    if (!folder.isEmpty() && QDir().mkpath(folder))
        c->setLogPath(QDir(folder).filePath(QStringLiteral("CalibrationDataLogger.txt")));
    setMeasurementBeamCalibrationController(c);
    adcDspLinks().setBeamCalibration(c);
    adcDspLinks().setCalibrationManager(c->managerShared());
}

void UninstallDetectorCalibration()
{
    // The decoder's links are cleared first, so they no longer lead to the controller when it is
    // stopped.
    adcDspLinks().setBeamCalibration(nullptr);
    adcDspLinks().setCalibrationManager(nullptr);
    if (auto c = MeasurementBeamCalibrationController())
        c->stop();
    setMeasurementBeamCalibrationController(nullptr);
}

} // namespace zyl

#include "app/config/calibrationtab.h"

#include "app/config/configwindow.h"

namespace zyl {

TCalibrationTab::TCalibrationTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("CalibrationTabSheet"), QStringLiteral("Calibration"))
{
}

} // namespace zyl

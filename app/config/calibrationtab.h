#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TCalibrationTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TCalibrationTab(TMainConfigForm& window);
};

} // namespace zyl

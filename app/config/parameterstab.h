#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TParametersTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TParametersTab(TMainConfigForm& window);
    void ShowSuperSpeedMode() {}
};

} // namespace zyl

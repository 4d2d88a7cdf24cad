#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TStraightnessTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TStraightnessTab(TMainConfigForm& window);
};

} // namespace zyl

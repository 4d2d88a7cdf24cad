#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TFlatnessTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TFlatnessTab(TMainConfigForm& window);
};

} // namespace zyl

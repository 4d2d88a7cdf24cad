#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TPositioningTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TPositioningTab(TMainConfigForm& window);
};

class TAngularPositioningTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TAngularPositioningTab(TMainConfigForm& window);
};

} // namespace zyl

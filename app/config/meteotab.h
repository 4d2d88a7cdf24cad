#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TMeteoTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TMeteoTab(TMainConfigForm& window);
};

} // namespace zyl

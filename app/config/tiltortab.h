#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TTiltorTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TTiltorTab(TMainConfigForm& window);
};

} // namespace zyl

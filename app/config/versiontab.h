#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TVersionTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TVersionTab(TMainConfigForm& window);
    void WyswietlLambda() {}
};

} // namespace zyl

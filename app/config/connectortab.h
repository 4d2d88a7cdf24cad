#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TExternalConnectorTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TExternalConnectorTab(TMainConfigForm& window);
    void ShowMidlevel() {}
    void ShowOutputStd() {}
    void ShowOutputStdHysteresis() {}
};

} // namespace zyl

#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"
#include "app/connectionwindow.h"

namespace zyl {

// The connection routines show their progress here while the window is open
// (IConnectionFields, reached through MainConfigForm).
class TConnectionTab : public TConfigTab, public IConnectionFields {
    Q_OBJECT
public:
    explicit TConnectionTab(TMainConfigForm& window);

    TSelectedDevice WybraneUrzadzenie() const override { return {}; }
    void ShowConnectionStatus(const QString& tekst) override { Q_UNUSED(tekst); }
    void SelectInterface(int pozycja) override { Q_UNUSED(pozycja); }

    // Connect with the interface chosen (the firmware page reconnects so).
    void ConnectionConnectButtonClick() {}
};

} // namespace zyl

#pragma once
// A page of the configuration window (not built yet).

#include "app/config/configtab.h"

namespace zyl {

class TFirmwareUpdateTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TFirmwareUpdateTab(TMainConfigForm& window);
    // The normal head connection's state (FirmwareUpdateConnectionStateGroupBox).
    void ShowConnectionState(const QString& tekst) { Q_UNUSED(tekst); }
    void SetConnectionProgress(int pozycja) { Q_UNUSED(pozycja); }
};

} // namespace zyl

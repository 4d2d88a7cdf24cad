#include "app/config/firmwaretab.h"

#include "app/config/configwindow.h"

namespace zyl {

TFirmwareUpdateTab::TFirmwareUpdateTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("FirmwareUpdateTabSheet"), QStringLiteral("Firmware update"))
{
}

} // namespace zyl

/*
 * Switches the measurement to the rotary device, and on request to angles: as loans to the service
 * page, or as plain global writes when no main form exists.
 */
#include "app/pages/service/serviceangle.h"

#include "app/borrowedsettings.h"
#include "app/mainform.h"
#include "core/global.h"

namespace zyl {

void ServiceAngleMeasurement(bool angle)
{
    if (!MainForm) {
        if (angle)
            Typ_Pomiar.store(_kat);
        Is_Rotary_Pomiar.store(true);
        return;
    }
    TBorrowedSettings& b = BorrowedSettings(*MainForm);
    if (angle)
        b.lend({TPage::Service}, Typ_Pomiar, _kat);
    b.lend({TPage::Service}, Is_Rotary_Pomiar, true);
}

} // namespace zyl

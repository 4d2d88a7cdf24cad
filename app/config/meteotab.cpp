#include "app/config/meteotab.h"

#include "app/config/configwindow.h"

namespace zyl {

TMeteoTab::TMeteoTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("MeteoTabSheet"), QStringLiteral("Meteo"))
{
}

} // namespace zyl

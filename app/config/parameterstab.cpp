#include "app/config/parameterstab.h"

#include "app/config/configwindow.h"

namespace zyl {

TParametersTab::TParametersTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("ParametersTabSheet"), QStringLiteral("Parameters"))
{
}

} // namespace zyl

#include "app/config/connectortab.h"

#include "app/config/configwindow.h"

namespace zyl {

TExternalConnectorTab::TExternalConnectorTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("ExternalConnectorTabSheet"), QStringLiteral("External connector"))
{
}

} // namespace zyl

#include "app/config/connectiontab.h"

#include "app/config/configwindow.h"

namespace zyl {

TConnectionTab::TConnectionTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("ConnectionTabSheet"), QStringLiteral("Connection"))
{
}

} // namespace zyl

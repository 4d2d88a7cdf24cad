#include "app/config/versiontab.h"

#include "app/config/configwindow.h"

namespace zyl {

TVersionTab::TVersionTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("VersionTabSheet"), QStringLiteral("Info"))
{
}

} // namespace zyl

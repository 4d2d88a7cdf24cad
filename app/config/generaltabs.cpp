#include "app/config/generaltabs.h"

#include "app/config/configwindow.h"

namespace zyl {

TUnitsTab::TUnitsTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("UnitsTabSheet"), QStringLiteral("Units"))
{
}

TLanguagesTab::TLanguagesTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("LanguagesTabSheet"), QStringLiteral("Languages"))
{
}

TMiscTab::TMiscTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("MiscTabSheet"), QStringLiteral("Misc"))
{
}

} // namespace zyl

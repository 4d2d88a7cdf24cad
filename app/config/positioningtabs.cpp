#include "app/config/positioningtabs.h"

#include "app/config/configwindow.h"

namespace zyl {

TPositioningTab::TPositioningTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("PositioningTabSheet"), QStringLiteral("Positioning"))
{
}

TAngularPositioningTab::TAngularPositioningTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("AngularPositioningTabSheet"), QStringLiteral("Rotary encoder - Brisk"))
{
}

} // namespace zyl

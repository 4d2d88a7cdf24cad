#include "app/config/tiltortab.h"

#include "app/config/configwindow.h"

namespace zyl {

TTiltorTab::TTiltorTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("TiltorTabSheet"), QStringLiteral("Tiltor"))
{
}

} // namespace zyl

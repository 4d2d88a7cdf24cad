#include "app/config/straightnesstab.h"

#include "app/config/configwindow.h"

namespace zyl {

TStraightnessTab::TStraightnessTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("StraightnessTabSheet"), QStringLiteral("Straightness"))
{
}

} // namespace zyl

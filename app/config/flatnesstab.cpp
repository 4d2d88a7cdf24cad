#include "app/config/flatnesstab.h"

#include "app/config/configwindow.h"

namespace zyl {

TFlatnessTab::TFlatnessTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("FlatnessTabSheet"), QStringLiteral("Flatness"))
{
}

} // namespace zyl

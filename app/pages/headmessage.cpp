/*
 * Turns the head's status flags into the translated text of the message label, or into no value
 * once the head is ready.
 */
#include "app/pages/headmessage.h"

#include "core/language.h"
#include "link/status.h"

namespace zyl {

QString HeadNotReadyText()
{
    return Is_Glowica_On() ? WyswietlString(QStringLiteral("InfoLasTrakWygrz"), QStringLiteral("Laser head is warming up..."))
                           : WyswietlString(QStringLiteral("InfoLaserOff"), QStringLiteral("Laser head is switched off"));
}

std::optional<QString> HeadStatusMessage(bool overheat)
{
    // Tested first, so overheat wins even over a head that reports itself ready.
    if (overheat)
        return WyswietlString(QStringLiteral("InfoLasPrzegrzanie"), QStringLiteral("laser head overheat"));
    if (Is_Glowica_Ok())
        return std::nullopt;
    return HeadNotReadyText();
}

} // namespace zyl

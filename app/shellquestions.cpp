#include "app/shellquestions.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"

namespace zyl {

bool Is_Pomiar_OK(IMessenger& m)
{
    if (!Is_Pomiar_Start.load())
        return true;
    const TMsgAnswer a = m.ask(
        TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
        WyswietlString(QStringLiteral("InfoAplTrakPom"),
                       QStringLiteral("A measurement is in progress. Do you want to leave it?")),
        TMsgButtons::YesNo);
    // A box closed without an answer keeps the measurement as surely as No.
    return a == TMsgAnswer::Yes;
}

bool Is_Pomiar_OK()
{
    return Is_Pomiar_OK(messenger());
}

} // namespace zyl

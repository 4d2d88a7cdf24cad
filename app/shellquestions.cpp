/*
 * Each question comes down to a bool, true to go on; the shorter overloads only supply the
 * installed messenger or File > Save.
 */
#include "app/shellquestions.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"

namespace zyl {

bool Is_Pomiar_OK(IMessenger& m)
{
    // Read once, before the box opens: a measurement that ends meanwhile still needs a Yes.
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

bool AskToSaveBeforeLeaving(const std::function<bool()>& save)
{
    const TMsgAnswer a = messenger().ask(
        TMsgKind::Warning, L("ErrUwag", "Warning"),
        L("InfoPomNieZap", "The measurement has not been saved. Do you want to save it?"), TMsgButtons::YesNoCancel);
    switch (a) {
    case TMsgAnswer::Yes:
        return save();
    case TMsgAnswer::No:
        return true;
    // Whatever is neither Yes nor No lands here, so an unexpected answer keeps the data.
    default:
        return false;
    }
}

bool AskToSaveBeforeLeaving(TMainForm& f)
{
    // Capturing f by reference is enough: the lambda runs, if at all, before this call returns.
    return AskToSaveBeforeLeaving([&f] { return f.Pliki().ZapiszMenuItemClick(nullptr); });
}

} // namespace zyl

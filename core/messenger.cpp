#include "core/messenger.h"

#include <QtCore/QCoreApplication>

namespace zyl {

namespace {

TMsgAnswer safestAnswer(TMsgButtons b)
{
    switch (b) {
    case TMsgButtons::YesNoCancel:
    case TMsgButtons::OkCancel:
        return TMsgAnswer::Cancel;
    case TMsgButtons::YesNo:
        return TMsgAnswer::No;
    case TMsgButtons::Ok:
        break;
    }
    return TMsgAnswer::Ok;
}

class SilentMessenger final : public IMessenger {
public:
    TMsgAnswer ask(TMsgKind, const QString&, const QString&, TMsgButtons b) override
    {
        return safestAnswer(b);
    }
};

SilentMessenger g_silent;
IMessenger* g_messenger = &g_silent;
// Windows live on the main thread; a question from another thread has no
// owner.
thread_local QPointer<QObject> g_owner;

} // namespace

TMessengerOwner::TMessengerOwner(QObject* window) : m_previous(g_owner)
{
    g_owner = window;
}

TMessengerOwner::~TMessengerOwner()
{
    g_owner = m_previous;
}

QObject* TMessengerOwner::current()
{
    return g_owner.data();
}

IMessenger& messenger() { return *g_messenger; }

void setMessenger(IMessenger* m) { g_messenger = m ? m : &g_silent; }

TMsgAnswer TScriptedMessenger::ask(TMsgKind kind, const QString& caption, const QString& text,
                                   TMsgButtons buttons)
{
    Asked a{kind, caption, text, buttons, TMessengerOwner::current()};
    asked.append(a);
    return answer ? answer(a) : safestAnswer(buttons);
}

} // namespace zyl

#include "core/language.h"
#include "core/savefile.h"
#include "core/readrefusal.h"

namespace zyl {

void ShowError(const QString& text)
{
    messenger().ask(TMsgKind::Error, WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("Error")),
                    text, TMsgButtons::Ok);
}

void ShowWarning(const QString& text)
{
    messenger().ask(TMsgKind::Warning,
                    WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")), text,
                    TMsgButtons::Ok);
}

void ShowInfo(const QString& text)
{
    messenger().ask(TMsgKind::Information,
                    WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("Information")), text,
                    TMsgButtons::Ok);
}

void ShowSaveError(const QString& reason)
{
    const QString message =
        WyswietlString(QStringLiteral("ErrBladZapPlikDane"), QStringLiteral("Error while saving the data file."));
    // A reason handed in (a capture's log, another thread's) is told as it is.
    ShowError(reason.isEmpty() ? WithSaveReason(message) : message + QLatin1Char('\n') + reason);
}

void ShowReadError()
{
    ShowError(WithReadReason(
        WyswietlString(QStringLiteral("ErrBladOdczPlikDane"), QStringLiteral("Error while reading the data file."))));
}

} // namespace zyl

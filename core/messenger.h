#pragma once
// Questions and messages to the operator, seen from code that must not
// depend on widgets. The ui layer installs a message-box implementation;
// tests install a scripted one.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

namespace zyl {

enum class TMsgKind { Information, Warning, Error, Question };

enum class TMsgButtons { Ok, YesNo, YesNoCancel, OkCancel };

enum class TMsgAnswer { Ok, Yes, No, Cancel };

class IMessenger {
public:
    virtual ~IMessenger() = default;
    // Shows `text` under `caption` and returns the button pressed.
    virtual TMsgAnswer ask(TMsgKind kind, const QString& caption, const QString& text,
                           TMsgButtons buttons) = 0;
};

// The window the questions asked while it lives belong to: a window that
// stays on top of the others asks its questions above itself, not under it
// from the main window. Scopes nest; the innermost one counts.
class TMessengerOwner {
public:
    explicit TMessengerOwner(QObject* window);
    ~TMessengerOwner();
    TMessengerOwner(const TMessengerOwner&) = delete;
    TMessengerOwner& operator=(const TMessengerOwner&) = delete;
    // The owner of a question asked now; null: the messenger's own window.
    static QObject* current();

private:
    QPointer<QObject> m_previous;
};

// The messenger in use; never null (until one is installed, every question
// gets its safest answer: Cancel where offered, else No, else Ok).
IMessenger& messenger();
void setMessenger(IMessenger* m);

// Shorthands: the caption is the language text of "ErrInfo" (errors) or
// "ErrUwag" (warnings).
void ShowError(const QString& text);
void ShowWarning(const QString& text);
void ShowInfo(const QString& text);
// The message of a save that failed, the same for every writer: the
// language text of "ErrBladZapPlikDane" and, on a second line, `reason`, or
// when it is empty the reason of this thread's last failed save
// (core/savefile.h).
void ShowSaveError(const QString& reason = QString());
// The message of a data file that was refused, the same for every reader:
// the language text of "ErrBladOdczPlikDane" and, on a second line, the file
// and the reason its reader recorded (core/readrefusal.h), when there is one.
void ShowReadError();

// A messenger that answers from a script and records what was asked.
class TScriptedMessenger : public IMessenger {
public:
    struct Asked {
        TMsgKind kind;
        QString caption;
        QString text;
        TMsgButtons buttons;
        QPointer<QObject> owner = {};  // TMessengerOwner::current() when asked
    };
    std::function<TMsgAnswer(const Asked&)> answer;
    QList<Asked> asked;

    TMsgAnswer ask(TMsgKind kind, const QString& caption, const QString& text,
                   TMsgButtons buttons) override;
};

} // namespace zyl

#pragma once
// Buttons and menu items whose page or window is not built yet. Each line of
// the table in pendingcommands.cpp names a control and what it needs (a page
// that is no longer a TEmptyPage, or the hook that opens its window); while
// that is missing the control stays disabled and its hint says why, whatever
// the page code enables. Building the page or installing the hook enables
// it: the line can then go.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class QAction;
class QWidget;

namespace zyl {

class TMainForm;

// The hint of a command whose window is not built yet; a window's own
// not-yet-built button shows it too.
QString PendingCommandHint();

class TPendingCommands : public QObject {
    Q_OBJECT
public:
    // A child of `form`.
    explicit TPendingCommands(TMainForm& form);

    // Disables (with the hint) every control whose target is missing and
    // gives back those whose target has come since.
    void Apply();
    // The control named `name` is in the table and its target is missing.
    bool IsPending(const QString& name) const;
    // Names of the table's controls whose target is missing.
    QStringList PendingNames() const;
    // The hint a pending control shows.
    QString HintOf(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        int entry = 0;
        QPointer<QObject> control;
        QMetaObject::Connection guard;  // an action's enabledChanged
    };
    bool pending(int entry) const;
    QObject* control(int entry) const;
    void hold(int entry, QObject* c);
    void release(Held& h);

    TMainForm& m_form;
    std::vector<Held> m_held;  // controls disabled here
};

} // namespace zyl

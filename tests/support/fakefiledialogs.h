#pragma once
// File dialogs for page and dispatch tests: every request is recorded, and
// the answer is `path` (empty: the operator cancelled) unless a script for
// that kind of dialog is set.

#include "app/filedispatch.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace zyl::testsupport {

class TFakeFileDialogs final : public IFileDialogs {
public:
    using Script = std::function<QString(const TZapytaniePliku&)>;

    QString path;
    Script onOpen;
    Script onSave;
    QList<TZapytaniePliku> opens, saves;

    QString Otworz(const TZapytaniePliku& z) override
    {
        opens << z;
        return onOpen ? onOpen(z) : path;
    }
    QString Zapisz(const TZapytaniePliku& z) override
    {
        saves << z;
        return onSave ? onSave(z) : path;
    }

    // What the real dialog returns when accepted as proposed: folder, name
    // and the default suffix.
    static QString acceptedAsProposed(const TZapytaniePliku& z)
    {
        return QDir::cleanPath(z.Katalog + u'/' + z.Nazwa
                               + (z.Rozszerzenie.isEmpty() ? QString() : u'.' + z.Rozszerzenie));
    }
};

} // namespace zyl::testsupport

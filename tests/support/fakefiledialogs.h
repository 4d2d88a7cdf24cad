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
    using Script = std::function<QString(const TFileRequest&)>;

    QString path;
    Script onOpen;
    Script onSave;
    QList<TFileRequest> opens, saves;

    QString AskOpenPath(const TFileRequest& z) override
    {
        opens << z;
        return onOpen ? onOpen(z) : path;
    }
    QString Save(const TFileRequest& z) override
    {
        saves << z;
        return onSave ? onSave(z) : path;
    }

    // What the real dialog returns when accepted as proposed: folder, name
    // and the default suffix.
    static QString acceptedAsProposed(const TFileRequest& z)
    {
        return QDir::cleanPath(z.StartFolder + u'/' + z.Nazwa
                               + (z.FileExtension.isEmpty() ? QString() : u'.' + z.FileExtension));
    }
};

} // namespace zyl::testsupport

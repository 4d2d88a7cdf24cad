#pragma once
// File dialogs for page and dispatch tests: every request is recorded, and
// the answer is `path` (empty: the operator cancelled) unless a script for
// that kind of dialog is set.

#include "app/filedispatch.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtTest/QTest>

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
    // and the default suffix. A request without a folder of its own fails
    // the test and is cancelled: joined as it is, the file would land in the
    // file system's root or the working folder, outside the test's own.
    static QString acceptedAsProposed(const TFileRequest& z)
    {
        if (!QDir::isAbsolutePath(z.StartFolder)) {
            QTest::qFail(qPrintable(QStringLiteral("a save dialog proposes no folder of its own (\"%1\") for %2")
                                        .arg(z.StartFolder, z.Nazwa)),
                         __FILE__, __LINE__);
            return {};
        }
        return QDir::cleanPath(z.StartFolder + u'/' + z.Nazwa
                               + (z.FileExtension.isEmpty() ? QString() : u'.' + z.FileExtension));
    }
};

} // namespace zyl::testsupport

#pragma once
// Two byte strings or files compared whole: empty when they hold the same
// bytes, else both sizes and the first offset where they part, for the
// failure message.
//
//   const QString differs = fileBytesDiffer(opened, savedAgain);
//   QVERIFY2(differs.isEmpty(), qPrintable(differs));

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <algorithm>

namespace zyl::testsupport {

inline QString bytesDiffer(const QByteArray& was, const QByteArray& is)
{
    if (was == is)
        return QString();
    qsizetype at = 0;
    while (at < std::min(was.size(), is.size()) && was[at] == is[at])
        ++at;
    return QStringLiteral("%1 bytes, saved again %2, first difference at %3").arg(was.size()).arg(is.size()).arg(at);
}

// A file that does not open differs, with its name and the reason.
inline QString fileBytesDiffer(const QString& was, const QString& is)
{
    QFile a(was);
    QFile b(is);
    if (!a.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(was, a.errorString());
    if (!b.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(is, b.errorString());
    const QString differs = bytesDiffer(a.readAll(), b.readAll());
    return differs.isEmpty() ? differs : was + QStringLiteral(": ") + differs;
}

} // namespace zyl::testsupport

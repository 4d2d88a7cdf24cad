#pragma once
// Bytes this process has read so far, from any file (the kernel's count in
// /proc/self/io): a test tells a file refused by its size, or read only at
// its head, from one read whole, however fast or slow the machine.
//
//   const qint64 before = BytesReadByProcess();
//   EXPECT_FALSE(load(hugePath));
//   EXPECT_LT(BytesReadByProcess() - before, 1 << 20);  // not its 100 MB

#include <QtCore/QByteArray>
#include <QtCore/QFile>

namespace zyl::testsupport {

// -1 when the count cannot be read.
inline qint64 BytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            bool ok = false;
            const qint64 n = line.mid(6).trimmed().toLongLong(&ok);
            return ok ? n : -1;
        }
    }
    return -1;
}

} // namespace zyl::testsupport

#include "core/readrefusal.h"

#include <QtCore/QDir>

#include <utility>

namespace zyl {

namespace {

thread_local TReadRefusal t_refusal;

} // namespace

void BeginFileRead()
{
    t_refusal = TReadRefusal{};
}

bool RefuseFileRead(const QString& path, const QString& reason)
{
    if (t_refusal.reason.isEmpty())
        t_refusal.reason = reason.trimmed().isEmpty() ? QStringLiteral("the file could not be read") : reason.trimmed();
    if (t_refusal.path.isEmpty())
        t_refusal.path = path;
    return false;
}

bool RefuseFileRead(const QString& path, const std::exception& e)
{
    return RefuseFileRead(path, QString::fromUtf8(e.what()));
}

TReadRefusal TakeReadRefusal()
{
    return std::exchange(t_refusal, TReadRefusal{});
}

void PutReadRefusal(const TReadRefusal& refusal)
{
    t_refusal = refusal;
}

QString ReadRefusalLine(const TReadRefusal& refusal)
{
    if (refusal.reason.isEmpty())
        return {};
    if (refusal.path.isEmpty())
        return refusal.reason;
    return QDir::toNativeSeparators(refusal.path) + QStringLiteral(": ") + refusal.reason;
}

QString WithReadReason(const QString& message)
{
    const QString line = ReadRefusalLine(TakeReadRefusal());
    return line.isEmpty() ? message : message + QLatin1Char('\n') + line;
}

} // namespace zyl

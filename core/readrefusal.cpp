#include "core/readrefusal.h"

#include <QtCore/QDir>

#include <algorithm>
#include <utility>

namespace zyl {

namespace {

thread_local TReadRefusal t_refusal;

// A reason may quote what the file holds (a line that is no number, a
// value of a document): it is shown on one line of its own, so a line
// break is a blank and any other control character, which would show as
// nothing or garble the message, the replacement character. A quote of a
// whole binary file is cut.
constexpr qsizetype kReasonLength = 300;

QString printable(const QString& reason)
{
    QString r;
    r.reserve(std::min(reason.size(), kReasonLength + 1));
    for (const QChar c : reason) {
        if (r.size() >= kReasonLength) {
            r += QChar(0x2026);
            break;
        }
        if (c == u'\n' || c == u'\r' || c == u'\t')
            r += u' ';
        else if (c.category() == QChar::Other_Control)
            r += QChar(QChar::ReplacementCharacter);
        else
            r += c;
    }
    return r.trimmed();
}

} // namespace

void BeginFileRead()
{
    t_refusal = TReadRefusal{};
}

bool RefuseFileRead(const QString& path, const QString& reason)
{
    if (t_refusal.reason.isEmpty()) {
        const QString text = printable(reason);
        t_refusal.reason = text.isEmpty() ? QStringLiteral("the file could not be read") : text;
    }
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

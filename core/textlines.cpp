/*
 * Checks, splits and encodes text whose lines carry line ends, so that typed lines become bytes in
 * the form a file needs.
 */
#include "core/textlines.h"

#include "core/inidoc.h"
#include "core/log.h"

namespace zyl {

bool EndsWithLineEnd(QStringView text)
{
    return text.isEmpty() || text.back() == u'\n' || text.back() == u'\r';
}

bool EndsWithLineEnd(QByteArrayView text)
{
    return text.isEmpty() || text.back() == '\n' || text.back() == '\r';
}

QString CutLastLineReason()
{
    return QStringLiteral("the last line has no line end: the file was cut short");
}

QStringList TypedLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // "a\nb\n" splits into "a", "b" and "", and the empty tail goes. Only one is removed, so
    // "a\n\n" keeps a blank line.
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray CrLfFileBytes(const QStringList& lines, bool utf8Bom)
{
    QString text;
    qsizetype size = 0;
    // The extra 2 is the CR LF that follows every line.
    for (const QString& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    if (utf8Bom)
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    bool lossless = true;
    // `lossless` reports whether every character fitted; the caller gets a whole file in one
    // encoding, never a mix.
    QByteArray bytes = EncodeWindows1250(text, &lossless);
    if (!lossless) {
        qCWarning(zylCore) << "text outside Windows-1250, written as UTF-8";
        return text.toUtf8();
    }
    return bytes;
}

} // namespace zyl

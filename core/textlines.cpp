#include "core/textlines.h"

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
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace zyl

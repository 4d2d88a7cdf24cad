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

} // namespace zyl

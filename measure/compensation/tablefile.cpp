#include "measure/compensation/tablefile.h"

#include "core/inidoc.h"
#include "core/language.h"
#include "core/savefile.h"
#include "measure/log.h"

#include <algorithm>


namespace zyl {

bool TableTextBlank(const QStringList& lines)
{
    return std::all_of(lines.cbegin(), lines.cend(), [](const QString& l) { return l.trimmed().isEmpty(); });
}

QString BlankTableReason()
{
    return WyswietlString(QStringLiteral("ErrTabKompPusta"), QStringLiteral("There is nothing to save: the text is empty."));
}

QByteArray TableFileBytes(const QStringList& lines, bool utf8Bom)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    if (utf8Bom)
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    bool lossless = true;
    QByteArray bytes = EncodeWindows1250(text, &lossless);
    if (!lossless) {
        qCWarning(zylMeasure) << "table text outside Windows-1250, written as UTF-8";
        return text.toUtf8();
    }
    return bytes;
}

bool SaveTableLines(const QString& path, const QStringList& lines)
{
    // No controller reads an empty file as a table.
    if (TableTextBlank(lines))
        return RefuseSave(path, BlankTableReason());
    return SaveFileWhole(path, TableFileBytes(lines)).ok;
}

} // namespace zyl

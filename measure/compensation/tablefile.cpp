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

bool SaveTableLines(const QString& path, const QStringList& lines)
{
    // No controller reads an empty file as a table.
    if (TableTextBlank(lines))
        return RefuseSave(path, BlankTableReason());
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes.append(EncodeWindows1250(line));
        bytes.append("\r\n", 2);
    }
    return SaveFileWhole(path, bytes).ok;
}

} // namespace zyl

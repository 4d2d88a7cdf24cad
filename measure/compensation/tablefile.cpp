/*
 * Saves the lines of a table: blank text is refused before the disk is touched, and the rest is
 * encoded with CR LF line ends and handed to SaveFileWhole.
 */
#include "measure/compensation/tablefile.h"

#include "core/inidoc.h"
#include "core/language.h"
#include "core/savefile.h"
#include "core/textlines.h"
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
    return CrLfFileBytes(lines, utf8Bom);
}

TSaveResult SaveTableLines(const QString& path, const QStringList& lines, bool utf8Bom)
{
    // No controller reads an empty file as a table.
    if (TableTextBlank(lines)) {
        // The text is fetched once, so the reason passed to RefuseSave and the one returned to the
        // caller are the same.
        const QString reason = BlankTableReason();
        RefuseSave(path, reason);
        return {false, reason};
    }
    return SaveFileWhole(path, TableFileBytes(lines, utf8Bom));
}

} // namespace zyl

#include "measure/compensation/tablefile.h"

#include "core/inidoc.h"
#include "core/savefile.h"
#include "measure/log.h"


namespace zyl {

bool SaveTableLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes.append(EncodeWindows1250(line));
        bytes.append("\r\n", 2);
    }
    return SaveFileWhole(path, bytes).ok;
}

} // namespace zyl

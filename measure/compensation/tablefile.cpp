#include "measure/compensation/tablefile.h"

#include "core/inidoc.h"
#include "measure/log.h"

#include <QtCore/QSaveFile>

namespace zyl {

bool SaveTableLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes.append(EncodeWindows1250(line));
        bytes.append("\r\n", 2);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(zylMeasure).noquote() << "Saving" << path << "failed:" << file.errorString();
        return false;
    }
    return true;
}

} // namespace zyl

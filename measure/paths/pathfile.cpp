#include "measure/paths/pathfile.h"

#include "measure/paths/pathdialects.h"

#include "core/inidoc.h"
#include "core/savefile.h"
#include "core/textlines.h"
#include "measure/log.h"

#include <QtCore/QFileInfo>

namespace zyl {

QStringList PathFileExtensions(int CNCType)
{
    switch (CNCType) {
    case _cnc_sinumerik:
        return {QStringLiteral("arc"), QStringLiteral("mpf")};
    case _cnc_heidenhein:
        return {QStringLiteral("h")};
    case _cnc_mefi:
        return {QStringLiteral("ncp")};
    case _cnc_mazak_matrix_2:
        return {QStringLiteral("EIA")};
    case _cnc_fagor:
        return {QStringLiteral("PIT")};
    default:
        return {QStringLiteral("nc")};
    }
}

QString DefaultPathFileName(int CNCType, long long fileNumber, const QString& fileGcodes)
{
    if (CNCType == _cnc_fanuc)
        return fileGcodes + u'_';
    if (CNCType == _cnc_fagor)
        return u'P' + TFagorCNCPathGenerator::fillNameToMaxSize(QString::number(fileNumber));
    return QStringLiteral("CODE");
}

void PreparePathProgramForSave(int CNCType, const QString& path, QStringList& header, QStringList& footer)
{
    const QFileInfo file(path);
    if (CNCType == _cnc_sinumerik && file.suffix().compare(QLatin1String("mpf"), Qt::CaseInsensitive) == 0) {
        if (!header.isEmpty() && header.first().startsWith(u'%'))
            header.removeFirst();
    }
    if (CNCType == _cnc_heidenhein) {
        // Only the lines that are still the program's frame: a hand-edited
        // program keeps whatever else stands there.
        const QString name = file.completeBaseName();
        if (!header.isEmpty() && header.first().startsWith(QLatin1String("BEGIN PGM ")))
            header.first() = QStringLiteral("BEGIN PGM ") + name + QStringLiteral(" MM");
        if (!footer.isEmpty() && footer.last().startsWith(QLatin1String("END PGM ")))
            footer.last() = QStringLiteral("END PGM ") + name + QStringLiteral(" MM");
    }
}

QByteArray PathFileBytes(const QStringList& lines)
{
    return CrLfFileBytes(lines);
}

bool WritePathFile(const QString& path, const QStringList& lines, QString* error)
{
    const TSaveResult saved = SaveFileWhole(path, PathFileBytes(lines));
    if (!saved && error)
        *error = saved.reason;
    return saved.ok;
}

} // namespace zyl

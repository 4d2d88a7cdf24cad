#include "core/keepaside.h"

#include "core/language.h"
#include "core/log.h"
#include "core/textformat.h"
#include "core/utils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace zyl {

namespace {

QString asideName(const QString& path)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    // Keeps the extension, so that the file still opens as what it was.
    const QString name = fi.completeBaseName() + QStringLiteral("-unreadable")
                         + (suffix.isEmpty() || fi.completeBaseName().isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return TUtils::GetIncrementedFileName(fi.dir().filePath(name));
}

} // namespace

void KeepUnreadableAside(TUnreadFile& file)
{
    file.keptAs.clear();
    file.notMoved.clear();
    const QFileInfo fi(file.path);
    if (!fi.isFile()) {
        file.notMoved = QStringLiteral("it is no plain file");
        return;
    }
    const QString target = asideName(file.path);
    if (target.isEmpty()) {
        file.notMoved = QStringLiteral("no free name beside it");
        return;
    }
    QFile f(file.path);
    if (!f.rename(target)) {
        file.notMoved = f.errorString();
        qCWarning(zylCoreFiles).noquote() << QStringLiteral("%1 could not be read (%2) nor moved aside (%3)")
                                                 .arg(file.path, file.reason, file.notMoved);
        return;
    }
    file.keptAs = target;
    qCWarning(zylCoreFiles).noquote() << QStringLiteral("%1 could not be read (%2); kept as %3")
                                             .arg(file.path, file.reason, target);
}

QString UnreadFileLines(const TUnreadFile& file)
{
    if (!file.failed())
        return {};
    QString lines = file.reason;
    if (!file.keptAs.isEmpty())
        lines += QLatin1Char('\n')
                 + FormatTextV(WyswietlString(QStringLiteral("InfoPlikOdlozony"),
                                              QStringLiteral("The file was kept as %s.")),
                               QDir::toNativeSeparators(file.keptAs));
    else if (!file.notMoved.isEmpty())
        lines += QLatin1Char('\n')
                 + FormatTextV(WyswietlString(QStringLiteral("InfoPlikNieOdlozony"),
                                              QStringLiteral("The file is left as it is (%s) and is not written over.")),
                               file.notMoved);
    return lines;
}

QString UnreadFileMessage(const char* key, const QString& def, const TUnreadFile& file)
{
    return FormatTextV(WyswietlString(QString::fromLatin1(key), def), QDir::toNativeSeparators(file.path))
           + QLatin1Char('\n') + UnreadFileLines(file);
}

} // namespace zyl

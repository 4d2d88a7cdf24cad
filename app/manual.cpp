/*
 * Finds the manual's PDF and hands it to the desktop, telling the operator when either step fails.
 * OpenManual takes the path from ManualPath, checks that it names a file and then calls the given
 * opener or the desktop service. A missing file, a refusal and an exception all end in a warning
 * and a false result.
 */
#include "app/manual.h"
#include "app/log.h"

#include "core/language.h"
#include "core/messenger.h"
#include "core/textformat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>

namespace zyl {

namespace {

void ostrzez(IMessenger& m, const QString& tekst)
{
    m.ask(TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
          tekst, TMsgButtons::Ok);
}

} // namespace

QString ManualPath(const QString& folderProgramu)
{
    const QString folder =
        folderProgramu.isEmpty() ? QCoreApplication::applicationDirPath() : folderProgramu;
    return QDir(folder).filePath(QStringLiteral("Documents/Instruction_ZYL_3D.pdf"));
}

bool OpenManual(IMessenger& m, const TUrlOpenerFn& otworz, const QString& folderProgramu)
{
    // Made absolute and cleaned, so that a relative folder still gives a complete file: URL and
    // the warning names the full path.
    const QString sciezka = QDir::cleanPath(QFileInfo(ManualPath(folderProgramu)).absoluteFilePath());
    const QString pokazana = QDir::toNativeSeparators(sciezka);
    if (!QFileInfo(sciezka).isFile()) {
        ostrzez(m, FormatTextV(WyswietlString(QStringLiteral("ErrBrakInstrukcji"),
                                              QStringLiteral("The manual file was not found: %s")),
                               pokazana));
        return false;
    }

    const QUrl url = QUrl::fromLocalFile(sciezka);
    bool otwarta = false;
    try {
        // An empty std::function tests false, which selects the desktop service.
        otwarta = otworz ? otworz(url) : QDesktopServices::openUrl(url);
    } catch (const std::exception& e) {
        // A viewer that cannot be started is reported like a refusal.
        logCaught(zylApp(), "opening the manual", e);
        otwarta = false;
    } catch (...) {
        logCaught(zylApp(), "opening the manual");
        otwarta = false;
    }
    if (!otwarta)
        ostrzez(m, FormatTextV(WyswietlString(QStringLiteral("ErrOtwarcieInstrukcji"),
                                              QStringLiteral("The manual could not be opened: %s")),
                               pokazana));
    return otwarta;
}

} // namespace zyl

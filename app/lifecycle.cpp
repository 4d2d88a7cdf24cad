/*
 * Prepares the folders, machine lists and log message the main window starts with, and hands the
 * folders back to the settings. Folder data runs in a circle: SetFolders() fills the stores from
 * ProgramSettings(), with a base path such as CreateMainFolder() returns for the gaps, and
 * SaveFolders() copies the stores back into the same settings object. CreateMachineLists() works
 * on the shared MachineList and turns load failures into a false result, so no exception leaves
 * it.
 */
#include "app/lifecycle.h"
#include "app/log.h"

#include "app/mainstores.h"
#include "core/language.h"
#include "core/machinelimits.h"
#include "core/oldmachines.h"
#include "core/settings.h"
#include "core/textformat.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <memory>

namespace zyl {

QString CreateMainFolder(const QString& documents, const QString& programFile)
{
    // Only the last suffix is dropped: "Tool.v2.exe" gives the folder name "Tool.v2".
    const QString name = QFileInfo(programFile).completeBaseName();
    QString folder = QDir(documents).filePath(name);
    // mkpath() creates missing parents too, so this one call makes both folders.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Measurement results")));
    // SetFolders() appends its subfolder by plain concatenation and relies on this slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString DocumentsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool CreateMachineLists(QStringList* told)
{
    try {
        // An existing list object is kept and loaded again, so its address does not change between
        // calls.
        if (!MachineList)
            MachineList = std::make_unique<TMachineList>();
        const TMachineListsStart start = LoadMachineLists(*MachineList);
        if (told && start.LimitFile.failed())
            told->append(UnreadFileMessage("ErrBladOdczBledowMaszyn",
                                           QStringLiteral("The machine tolerance limits file %s could not be read."),
                                           start.LimitFile));
        if (told && start.OldList.failed())
            told->append(UnreadFileMessage(
                "ErrBladOdczStarejListyMaszyn",
                QStringLiteral("The old machine list %s could not be read; its machines were not taken over."),
                start.OldList));
        // An unreadable file arrives here as a status, not as an exception; the result is false
        // even when `told` is null.
        return start.Sound();
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "loading the machine lists", e);
        // Clearing leaves no half-loaded machines behind; the pointer is still null if creating
        // the list was what threw.
        if (MachineList)
            MachineList->Clear();
        return false;
    } catch (...) {
        logCaught(zylAppFiles(), "loading the machine lists");
        if (MachineList)
            MachineList->Clear();
        return false;
    }
}

QString ErrorLogFailureText(const QString& path, const QString& reason)
{
    // The reason is joined after formatting, so a '%' in it is not taken for a placeholder.
    return FormatTextV(WyswietlString(QStringLiteral("ErrBladPlikuLogu"),
                                      QStringLiteral("The log file %s cannot be written: warnings and errors are not kept in it.")),
                       QDir::toNativeSeparators(path))
           + QLatin1Char('\n') + reason;
}

void FollowMeasurementDirectory(TMainStores& s)
{
    for (QString* k : {&s.Katalog_Pozycjonowanie, &s.Katalog_Predkosc, &s.Katalog_Prostoliniowosc,
                       &s.Katalog_Mapa_Plaskosci, &s.Katalog_FFT, &s.Katalog_Dynamic,
                       &s.Katalog_Rotary, &s.Katalog_DP})
        *k = s.UserMeasurementDirectory;
}

void SetFolders(TMainStores& s, const QString& katalogGlowny)
{
    const TSettingsValues& u = ProgramSettings();
    const QString wyniki = katalogGlowny + QStringLiteral("Measurement results/");
    auto pick = [&](const QString& read) { return read.isEmpty() ? wyniki : read; };

    // This must be set before FollowMeasurementDirectory() below, which copies it into the other
    // fields.
    s.UserMeasurementDirectory = pick(u.UserMeasurementDirectory);
    s.Katalog_MPS = pick(u.Katalog_MPS);
    s.Katalog_Punkty_Pozycjonowania = pick(u.Katalog_Punkty_Pozycjonowania);
    s.Katalog_Rejestracja = pick(u.Katalog_Rejestracja);
    // The measurement kinds always start in the user's measurement folder.
    FollowMeasurementDirectory(s);
    // Not remembered here: while empty, their dialogs start in the
    // measurement folder.
    s.Katalog_DC = u.Katalog_DC;
    s.Katalog_DP3D = u.Katalog_DP3D;
}

void SaveFolders(const TMainStores& s)
{
    // Changes the settings in memory only; an empty DC or DP3D folder stays empty, so KindFolder()
    // keeps falling back to the measurement folder.
    TSettingsValues& u = ProgramSettings();
    u.UserMeasurementDirectory = s.UserMeasurementDirectory;
    u.Katalog_Pozycjonowanie = s.Katalog_Pozycjonowanie;
    u.Katalog_Predkosc = s.Katalog_Predkosc;
    u.Katalog_Prostoliniowosc = s.Katalog_Prostoliniowosc;
    u.Katalog_Mapa_Plaskosci = s.Katalog_Mapa_Plaskosci;
    u.Katalog_MPS = s.Katalog_MPS;
    u.Katalog_FFT = s.Katalog_FFT;
    u.Katalog_Dynamic = s.Katalog_Dynamic;
    u.Katalog_Rotary = s.Katalog_Rotary;
    u.Katalog_DP = s.Katalog_DP;
    u.Katalog_DP3D = s.Katalog_DP3D;
    u.Katalog_Punkty_Pozycjonowania = s.Katalog_Punkty_Pozycjonowania;
    u.Katalog_Rejestracja = s.Katalog_Rejestracja;
    u.Katalog_DC = s.Katalog_DC;
}

} // namespace zyl

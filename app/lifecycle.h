#pragma once
// Creation and closing steps of the main window that live apart from the
// widgets: the working folder, the machine lists, the settings and the
// measurement folders.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

struct TMainStores;

// The working folder: a folder named like the program file (its name without
// the extension) inside `documents`, with "Measurement results" beneath; both
// are created when missing. Returns the folder with a trailing '/'.
QString CreateMainFolder(const QString& documents, const QString& programFile);

// The user's documents folder of this platform.
QString DocumentsDir();

// Creates MachineList and loads it (converting the old list while the limit
// file is missing). False when that failed, or when the limit file or the
// old list was there but could not be read; `told` (when given) then gets
// one message per such file, naming it, saying why and where it was kept.
bool CreateMachineLists(QStringList* told = nullptr);

// The message for an error log that cannot be written: the file, the
// system's reason on a line of its own.
QString ErrorLogFailureText(const QString& path, const QString& reason);

// Copies the folders read from the settings into the stores and fills the
// ones left empty with the working folder's "Measurement results"; the
// folders of the measurement kinds then follow UserMeasurementDirectory.
void SetFolders(TMainStores& stores, const QString& katalogGlowny);

// The folders of the measurement kinds (positioning, velocity, straightness,
// flatness, FFT, dynamic, rotary, DP) take UserMeasurementDirectory.
void FollowMeasurementDirectory(TMainStores& stores);

// Copies the stores' folders back into the settings before they are written.
void SaveFolders(const TMainStores& stores);

} // namespace zyl

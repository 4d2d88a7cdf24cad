#pragma once
// The name a save dialog gives the file when the operator types one without
// an extension: the extension of the file type selected in the dialog, as
// the operator sees it in the list, and the program's default extension only
// when the selected type is every file.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// The extensions a dialog filter names, in order and without their dots:
// "G-code (*.nc)" gives "nc", "Text (*.txt *.csv)" and "*.txt;*.csv" give
// "txt", "csv". Patterns that name no one extension ("*", "*.*", "*.t?t")
// add nothing, so "All files (*)" gives none.
QStringList FilterExtensions(const QString& filter);

// The extension for a name typed without one while `filter` is selected:
// `defaultExtension` when the filter names it or names none, else the
// filter's first extension.
QString SaveExtension(const QString& filter, const QString& defaultExtension);

// Whether the file name (the part after the last '/') has an extension: a
// dot after its first character. Dots in folder names do not count.
bool HasFileExtension(const QString& path);

// `path` as it is saved: unchanged when its file name has an extension,
// else with SaveExtension appended (unchanged when that is empty).
QString SavePathWithExtension(const QString& path, const QString& filter, const QString& defaultExtension);

} // namespace zyl

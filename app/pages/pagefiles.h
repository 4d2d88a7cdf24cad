#pragma once
// What every measurement page does after it opened or saved its data file.

#include <QtCore/QString>

namespace zyl {

class TMainForm;
class TRecentFileList;

enum class TDataFileStep { Read, Write };

// A file that went through joins the page's recent list and the data count
// as saved; a failure is shown to the operator and changes neither. Returns ok.
bool FinishDataFile(TMainForm& f, bool ok, TRecentFileList& list, const QString& path, TDataFileStep step);

} // namespace zyl

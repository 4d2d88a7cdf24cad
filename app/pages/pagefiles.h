#pragma once
// What every measurement page does after it opened or saved its data file,
// and the menu items all of them show.

#include <QtCore/QString>

namespace zyl {

class TMainForm;
class TRecentFileList;

enum class TDataFileStep { Read, Write };

// A file that went through joins the page's recent list and the data count
// as saved; a failure is shown to the operator and changes neither. Returns ok.
bool FinishDataFile(TMainForm& f, bool ok, TRecentFileList& list, const QString& path, TDataFileStep step);

// The menu items every measurement page shows: File (open while idle; save,
// save as and export with data; preview and print when `print`; exit), Edit
// (machine data and configuration while idle) and Help. The page adds its
// own items; MenuItemsOff and MenuBelkaOn stay with the page.
void ShowMeasurementMenuItems(TMainForm& f, bool idle, bool data, bool print);

} // namespace zyl

#pragma once
// The program's folder dialog: the file managers of the analysis pages ask
// their folder here, with the accept button the caller names.

#include <QtCore/QString>

class QFileDialog;
class QWidget;

namespace zyl {

// Sets `dialog` up to pick an existing folder, starting in `start`, its
// title and accept button reading `caption` (Qt's own dialog: a native one
// would keep its own button text).
void PrepareFolderDialog(QFileDialog& dialog, const QString& caption, const QString& start);

// The chosen folder, or empty when the operator cancelled.
QString AskFolder(QWidget* parent, const QString& caption, const QString& start);

} // namespace zyl

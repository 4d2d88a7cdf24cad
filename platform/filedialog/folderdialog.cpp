/*
 * Sets up a dialog that picks one existing folder, runs it and returns the path; the setup is
 * separate from the call that shows the dialog.
 */
#include "platform/filedialog/folderdialog.h"

#include "platform/filedialog/filedialog.h"

namespace zyl {

void PrepareFolderDialog(QFileDialog& d, const QString& caption, const QString& start)
{
    GuardFileDialog(d);
    // As the save dialog: no caption keeps the dialog's own title.
    if (!caption.isEmpty())
        d.setWindowTitle(caption);
    d.setDirectory(DialogStartFolder(start));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly, true);
    if (!caption.isEmpty())
        d.setLabelText(QFileDialog::Accept, caption);
}

QString AskFolder(QWidget* parent, const QString& caption, const QString& start)
{
    TFileDialog d(parent, caption, start);
    PrepareFolderDialog(d, caption, start);
    if (d.exec() != QDialog::Accepted)
        return {};
    // Should the selection be empty, value(0) gives an empty string where at(0) would be out of
    // range.
    return d.selectedFiles().value(0);
}

} // namespace zyl

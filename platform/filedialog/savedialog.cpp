#include "platform/filedialog/savedialog.h"

#include "platform/filedialog/filedialog.h"
#include "platform/filedialog/savefilename.h"

#include <QtWidgets/QFileDialog>

namespace zyl {

void PrepareSaveDialog(QFileDialog& d, const TSaveDialogRequest& z)
{
    // No title given: the dialog keeps its own ("Save As"); an empty one
    // would show the program's file name instead.
    if (!z.title.isEmpty())
        d.setWindowTitle(z.title);
    GuardFileDialog(d);
    d.setDirectory(DialogStartFolder(z.folder));
    OfferNameFilters(d, z.filters);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setOption(QFileDialog::DontConfirmOverwrite, !z.confirmOverwrite);
    // Qt appends the default suffix before it checks for a file to replace:
    // keep it the selected type's.
    const QString fallback = z.defaultExtension;
    d.setDefaultSuffix(SaveExtension(d.selectedNameFilter(), fallback));
    QObject::connect(&d, &QFileDialog::filterSelected, &d,
                     [&d, fallback](const QString& filter) { d.setDefaultSuffix(SaveExtension(filter, fallback)); });
    if (!z.name.isEmpty())
        d.selectFile(z.name);
}

QString AskSavePath(QWidget* parent, const TSaveDialogRequest& z)
{
    TFileDialog d(parent, z.title, z.folder);
    PrepareSaveDialog(d, z);
    if (d.exec() != QDialog::Accepted)
        return {};
    return SavePathWithExtension(d.selectedFiles().value(0), d.selectedNameFilter(), z.defaultExtension);
}

} // namespace zyl

#pragma once
// The program's save dialog: every Save, Save as, Export and program file of
// the program asks its path here.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QFileDialog;
class QWidget;

namespace zyl {

struct TSaveDialogRequest {
    QString title;
    QString folder;              // initial folder; empty: the dialog's choice
    QStringList filters;         // Qt entries "Text (*.txt)"; the first is selected
    QString name;                // proposed file name
    QString defaultExtension;    // without its dot; for a type that names none
    bool confirmOverwrite = true;  // ask before replacing a file
};

// Sets `dialog` up as a save dialog for `z`. A name typed without an
// extension gets the selected type's (SaveExtension, platform/filedialog/savefilename.h),
// also when the operator picks another type, and Qt asks before replacing
// the file of that full name.
void PrepareSaveDialog(QFileDialog& dialog, const TSaveDialogRequest& z);

// Qt's own (non-native) save dialog, modal over `parent`: the chosen path
// with its extension, or empty when the operator cancelled.
QString AskSavePath(QWidget* parent, const TSaveDialogRequest& z);

} // namespace zyl

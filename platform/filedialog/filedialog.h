#pragma once
// The one file dialog of the program: every open, save and folder dialog is
// this one. It starts in a folder it can show without harm and names file
// types by their extension only: Qt's own dialog opens every file it lists
// to tell its type, and a file of the system's special folders (/proc/kmsg)
// blocks the reader for ever, and with it the whole program.

#include <QtCore/QString>
#include <QtWidgets/QFileDialog>

namespace zyl {

// A folder of the kernel's own (/proc, /sys, /dev and the like): its files
// are no measurement and reading one may never end.
bool IsSystemFolder(const QString& path);

// The folder a dialog starts in: `wanted` when it is an existing folder that
// is not a system one, else `fallback` on the same terms, else the folder a
// dialog of the program last closed in, else the home folder.
QString DialogStartFolder(const QString& wanted, const QString& fallback = QString());

// Makes `dialog` Qt's own (non-native) one, naming types by extension.
void GuardFileDialog(QFileDialog& dialog);
// The dialog's name filters with the first one chosen; none: every file.
void OfferNameFilters(QFileDialog& dialog, const QStringList& filters);

// Qt's own dialog, set up as above. An accepted dialog
// remembers its folder for the next one that is given none.
class TFileDialog : public QFileDialog {
    Q_OBJECT
public:
    TFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter = QString());

    void accept() override;
};

// An existing file chosen in the program's open dialog; empty when the
// operator cancelled. `filters` in Qt's form ("Data (*.dt2)"), the first
// one selected.
QString AskOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QStringList& filters,
                    const QString& name = QString());
// An existing folder; the dialog keeps its own button texts.
QString AskExistingFolder(QWidget* parent, const QString& caption, const QString& folder);
QStringList AskOpenFiles(QWidget* parent, const QString& caption, const QString& folder, const QStringList& filters);

} // namespace zyl

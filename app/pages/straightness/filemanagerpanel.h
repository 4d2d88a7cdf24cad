#pragma once
// The file manager's widgets, shared by the analysis pages: the read-only
// folder edit, the folder button and the list of files (name and
// last-modified time). A row is dragged as its file's URL, so any widget
// that takes dropped files takes it; a double click asks for it at once.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QLineEdit;
class QMimeData;
class QPushButton;
class QTreeWidget;

namespace zyl {

class TFileManagerPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFileManagerPanel(QWidget* parent = nullptr);

    // The full path of the selected row; empty without a selection.
    QString selectedPath() const;

public Q_SLOTS:
    void showFolder(const QString& folder);
    void showFiles(const QStringList& paths, const QStringList& names, const QStringList& dates);
    void showHeaders(const QStringList& headers);
    void showFolderButtonText(const QString& text);

Q_SIGNALS:
    void selectFolderClicked();
    void columnClicked(int column);
    void fileActivated(const QString& path);

private:
    QLineEdit* FileMgrEdit = nullptr;
    QPushButton* FileMgrSelectFolderButton = nullptr;
    QTreeWidget* FileMgrListView = nullptr;
};

// The local files of a drop (URLs), in their order.
QStringList DroppedFiles(const QMimeData* mime);

} // namespace zyl

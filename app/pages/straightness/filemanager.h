#pragma once
// The file manager beside the analysis pages' charts: one folder's files of
// the page's extensions, sorted by name or by last-modified time, with the
// column captions that mark the sort. The pages' views show what it holds.

#include "core/filelist.h"

#include <QtCore/QStringList>

namespace zyl {

class TFileManager {
public:
    explicit TFileManager(QStringList extensions) : m_extensions(std::move(extensions)) {}

    // Lists `folder` (the current folder when empty) and sorts as set.
    void SetFolder(const QString& folder);
    // The folder again: files written or removed since show up.
    void Refresh() { SetFolder(m_list.Folder()); }
    // A click on the sort column flips the direction; on the other column it
    // makes that the sort column and keeps the direction.
    void ColumnClick(int column);
    // Back to by name, ascending, as a page entered anew starts.
    void ResetSort();

    const TFileList& List() const { return m_list; }
    QString Folder() const { return m_list.Folder(); }
    int SortColumn() const { return m_sortColId; }
    bool SortDescending() const { return m_sortDescending; }
    // "Filename" and "Last modified", the sort column's followed by " ▲"
    // (ascending) or " ▼" (descending).
    QStringList Headers() const;
    QStringList Names() const;
    QStringList Dates() const;
    QStringList Paths() const;

private:
    QStringList m_extensions;
    TFileList m_list;
    int m_sortColId = TFileList::byName;
    bool m_sortDescending = false;
};

// The folder a page's file manager starts in: that of the open dialog's
// last file, else the page's measurement folder, else the current folder.
QString FileManagerStartFolder(const QString& lastOpenedFile, const QString& measurementFolder);

} // namespace zyl

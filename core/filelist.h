#pragma once
// The files of one folder that the off-line analysis pages list beside their
// charts: full paths with their last-modified times, sortable by name or by
// time. Only the folder itself is read, never its subfolders.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace zyl {

class TFileList {
public:
    enum TSortColumn : int { byName = 0, byDate = 1 };

    // Empties the list, then takes the files of `folder` whose extension
    // (from the last "." on) is one of `extensions` ("dt4", without the dot),
    // whatever its case. A folder that does not exist gives an empty list.
    void Init(const QString& folder, const QStringList& extensions);

    // Names compare without case, times as times (not as the text the
    // locale writes). Stable: equal keys keep the order they had.
    void Sort(TSortColumn column, bool descending);

    int GetCount() const { return static_cast<int>(FEntries.size()); }
    // Empty texts for an index outside the list.
    QString GetFilePath(int index) const;
    QString GetFileName(int index) const;
    // Short date and long time of the current locale.
    QString GetFileLastModifiedDateTime(int index) const;
    QDateTime GetFileLastModified(int index) const;

    const QString& Folder() const { return FFolder; }

    // Whether `path` ends in ".<one of extensions>", case ignored.
    static bool HasExtension(const QString& path, const QStringList& extensions);

private:
    struct Entry {
        QString path;
        QString name;
        QDateTime modified;
    };
    bool valid(int index) const { return index >= 0 && index < GetCount(); }

    QString FFolder;
    std::vector<Entry> FEntries;
};

} // namespace zyl

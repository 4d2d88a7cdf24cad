/*
 * Takes a snapshot of one folder's files, filtered by extension, and orders it in place. Init
 * fills the list in no set order, so Sort has to follow where order matters. The getters take
 * positions in the current order, so an index kept across Init or Sort may name another file.
 */
#include "core/filelist.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

#include <algorithm>

namespace zyl {

bool TFileList::HasExtension(const QString& path, const QStringList& extensions)
{
    // Cut to the name first: in "/a.dt4/readme" the folder's dot must not pass for an extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView ext = QStringView(name).mid(dot + 1);
    for (const QString& e : extensions) {
        QStringView want(e);
        if (want.startsWith(u'.'))
            want = want.mid(1);
        if (ext.compare(want, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TFileList::Init(const QString& folder, const QStringList& extensions)
{
    FEntries.clear();
    FFolder = folder;
    QDir dir(folder);
    // An empty path makes QDir stand for the working directory, which exists, so it is ruled out
    // separately.
    if (folder.isEmpty() || !dir.exists())
        return;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& fi : files) {
        if (!HasExtension(fi.fileName(), extensions))
            continue;
        FEntries.push_back({fi.absoluteFilePath(), fi.fileName(), fi.lastModified()});
    }
}

void TFileList::Sort(TSortColumn column, bool descending)
{
    auto less = [column](const Entry& a, const Entry& b) {
        if (column == byDate)
            return a.modified < b.modified;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    };
    // Descending swaps the arguments instead of negating less: a negated test would be true for
    // equal keys, which std::stable_sort does not allow, and reversing the result would turn ties
    // round.
    if (descending)
        std::stable_sort(FEntries.begin(), FEntries.end(), [&less](const Entry& a, const Entry& b) { return less(b, a); });
    else
        std::stable_sort(FEntries.begin(), FEntries.end(), less);
}

QString TFileList::GetFilePath(int index) const
{
    return valid(index) ? FEntries[static_cast<std::size_t>(index)].path : QString();
}

QString TFileList::GetFileName(int index) const
{
    return valid(index) ? FEntries[static_cast<std::size_t>(index)].name : QString();
}

QDateTime TFileList::GetFileLastModified(int index) const
{
    return valid(index) ? FEntries[static_cast<std::size_t>(index)].modified : QDateTime();
}

QString TFileList::GetFileLastModifiedDateTime(int index) const
{
    if (!valid(index))
        return {};
    const QLocale locale;
    const QDateTime& t = FEntries[static_cast<std::size_t>(index)].modified;
    return locale.toString(t.date(), QLocale::ShortFormat) + u' ' + locale.toString(t.time(), QLocale::LongFormat);
}

} // namespace zyl

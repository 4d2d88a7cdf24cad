/*
 * Keeps one folder's files together with a sort column and direction, and hands them out as
 * parallel lists of names, dates and paths. A change of folder or of sort ends in a Sort with the
 * current pair. The three lists walk the same indices, so row i of each means the same file as
 * long as neither changes between the calls.
 */
#include "app/pages/straightness/filemanager.h"

#include "core/language.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace zyl {

void TFileManager::SetFolder(const QString& folder)
{
    m_list.Init(folder.isEmpty() ? QDir::currentPath() : folder, m_extensions);
    m_list.Sort(TFileList::TSortColumn(m_sortColId), m_sortDescending);
}

void TFileManager::ColumnClick(int column)
{
    // Headers uses the sort column as an index into its two captions, so a click elsewhere must
    // not reach m_sortColId.
    if (column != TFileList::byName && column != TFileList::byDate)
        return;
    if (column == m_sortColId)
        m_sortDescending = !m_sortDescending;
    else
        m_sortColId = column;
    m_list.Sort(TFileList::TSortColumn(m_sortColId), m_sortDescending);
}

void TFileManager::ResetSort()
{
    m_sortColId = TFileList::byName;
    m_sortDescending = false;
    m_list.Sort(TFileList::TSortColumn(m_sortColId), m_sortDescending);
}

QStringList TFileManager::Headers() const
{
    QStringList h{WyswietlString(QStringLiteral("sqrFilename"), QStringLiteral("Filename")),
                  WyswietlString(QStringLiteral("sqrLastModified"), QStringLiteral("Last modified"))};
    h[m_sortColId] += m_sortDescending ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2");
    return h;
}

QStringList TFileManager::Names() const
{
    QStringList r;
    for (int i = 0; i < m_list.GetCount(); ++i)
        r << m_list.GetFileName(i);
    return r;
}

QStringList TFileManager::Dates() const
{
    QStringList r;
    for (int i = 0; i < m_list.GetCount(); ++i)
        r << m_list.GetFileLastModifiedDateTime(i);
    return r;
}

QStringList TFileManager::Paths() const
{
    QStringList r;
    for (int i = 0; i < m_list.GetCount(); ++i)
        r << m_list.GetFilePath(i);
    return r;
}

QString FileManagerStartFolder(const QString& lastOpenedFile, const QString& measurementFolder)
{
    // The folder counts, not the file: a deleted file still leads to its folder, while a removed
    // folder falls through to the next choice.
    if (!lastOpenedFile.isEmpty()) {
        const QString folder = QFileInfo(lastOpenedFile).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    if (!measurementFolder.isEmpty() && QFileInfo(measurementFolder).isDir())
        return QFileInfo(measurementFolder).absoluteFilePath();
    return QDir::currentPath();
}

} // namespace zyl

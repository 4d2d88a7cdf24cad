/*
 * Keeps a short list of paths per kind, newest first, and moves all lists between memory and the
 * settings document. Add and Remove rebuild a list without gaps and pad it to Size again, which is
 * why At and Set need no more than a range test. Load goes through Set, so gaps and duplicates in
 * the document are taken over as they are.
 */
#include "core/recentfiles.h"

#include "core/inidoc.h"

#include <QtCore/QDir>

namespace zyl {

namespace {

// Indexed by the value of TRecentKind, so the order must follow the enum. A word changed here no
// longer matches the keys in existing settings files.
const char* const kKindWords[kRecentKindCount] = {
    "Positioning", "Velocity", "Straighness", "Flatness", "MPS",    "Parallelism", "Squarness",
    "FFT",         "Dynamic",  "Rotary",      "DP",       "DC",     "DP3D",
};

// An empty path equals nothing, so unused entries never count as a match; a/./b and a/b are equal.
bool samePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString section() { return QString::fromLatin1(kRecentFilesSection); }

} // namespace

QString RecentKindWord(TRecentKind kind)
{
    const int i = static_cast<int>(kind);
    return i >= 0 && i < kRecentKindCount ? QString::fromLatin1(kKindWords[i]) : QString();
}

QString RecentFileKey(TRecentKind kind, int entry)
{
    return QStringLiteral("File_") + RecentKindWord(kind) + QLatin1Char('_')
           + QString::number(entry);
}

// ---------------------------------------------------------------- one list

TRecentFileList::TRecentFileList() { Clear(); }

void TRecentFileList::Clear()
{
    m_entries = QStringList(Size, QString());
}

QStringList TRecentFileList::Files() const
{
    QStringList r;
    for (const QString& e : m_entries)
        if (!e.isEmpty())
            r.append(e);
    return r;
}

QString TRecentFileList::At(int entry) const
{
    return entry >= 0 && entry < Size ? m_entries[entry] : QString();
}

void TRecentFileList::Set(int entry, const QString& path)
{
    if (entry >= 0 && entry < Size)
        m_entries[entry] = path;
}

void TRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    // With a, b, c, d in the list, adding c gives c, a, b, d, and adding e gives e, a, b, c.
    QStringList next{path};
    for (const QString& e : m_entries)
        if (!e.isEmpty() && !samePath(e, path))
            next.append(e);
    while (next.size() < Size)
        next.append(QString());
    m_entries = next.mid(0, Size);
}

bool TRecentFileList::Remove(const QString& path)
{
    QStringList next;
    bool found = false;
    for (const QString& e : m_entries) {
        if (samePath(e, path))
            found = true;
        else if (!e.isEmpty())
            next.append(e);
    }
    // Without a match the list stays untouched, gaps included.
    if (!found)
        return false;
    while (next.size() < Size)
        next.append(QString());
    m_entries = next;
    return true;
}

bool TRecentFileList::Contains(const QString& path) const
{
    for (const QString& e : m_entries)
        if (samePath(e, path))
            return true;
    return false;
}

// ---------------------------------------------------------------- all lists

void TRecentFiles::Clear()
{
    for (TRecentFileList& l : m_lists)
        l.Clear();
}

void TRecentFiles::Load(const TIniDocument& doc)
{
    for (int entry = 0; entry < TRecentFileList::Size; ++entry)
        for (int k = 0; k < kRecentKindCount; ++k) {
            const auto kind = static_cast<TRecentKind>(k);
            // Set keeps the stored positions; Add would put each entry read in front and so
            // reverse the list.
            List(kind).Set(entry, doc.ReadString(section(), RecentFileKey(kind, entry)));
        }
}

void TRecentFiles::Save(TIniDocument& doc) const
{
    for (int entry = 0; entry < TRecentFileList::Size; ++entry)
        for (int k = 0; k < kRecentKindCount; ++k) {
            const auto kind = static_cast<TRecentKind>(k);
            doc.WriteString(section(), RecentFileKey(kind, entry), List(kind).At(entry));
        }
}

} // namespace zyl

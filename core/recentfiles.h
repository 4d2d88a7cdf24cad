#pragma once
// Recent-file lists: the four files opened or saved last, per kind of
// measurement file, kept in section "Files" of the settings file as
// File_<kind word>_<0..3> (0 the newest; an unused entry is empty).
//
// Paths are compared exactly (after QDir::cleanPath): on Linux two names that
// differ in case are two files. Paths are stored as they were given.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace zyl {

class TIniDocument;

// The kinds, in the order the lists are read and written.
enum class TRecentKind {
    Positioning,  // Lista_Pliki_Pozycjonowanie
    Velocity,     // Lista_Pliki_Predkosc
    Straighness,  // Lista_Pliki_Prostoliniowosc
    Flatness,     // Lista_Pliki_Mapa_Plaskosci
    MPS,          // Lista_Pliki_MPS
    Parallelism,  // Lista_Pliki_Rownoleglosc
    Squarness,    // Lista_Pliki_Prostopadlosc
    FFT,          // Lista_Pliki_FFT
    Dynamic,      // Lista_Pliki_Dynamic
    Rotary,       // Lista_Pliki_Rotary
    DP,           // Lista_Pliki_DP
    DC,           // Lista_Pliki_DC
    DP3D,         // Lista_Pliki_DP3D
};
inline constexpr int kRecentKindCount = 13;
inline constexpr char kRecentFilesSection[] = "Files";

// The word of the kind in the keys, spelt as the files have it
// ("Straighness", "Squarness").
QString RecentKindWord(TRecentKind kind);
// "File_<word>_<entry>".
QString RecentFileKey(TRecentKind kind, int entry);

// One list: always exactly Size entries, newest first.
class TRecentFileList {
public:
    static constexpr int Size = 4;

    TRecentFileList();

    // The four entries; unused ones are empty.
    QStringList Entries() const { return m_entries; }
    // The entries in use, in order (what a menu shows).
    QStringList Files() const;
    QString At(int entry) const;
    // Sets one entry as it is (reading the settings); out of range: nothing.
    void Set(int entry, const QString& path);

    // Puts `path` first; an equal path elsewhere in the list is removed, and
    // the oldest entry drops off. An empty path changes nothing.
    void Add(const QString& path);
    // Removes every entry equal to `path`; the rest move up. True if found.
    bool Remove(const QString& path);
    bool Contains(const QString& path) const;
    void Clear();

private:
    QStringList m_entries;
};

// The thirteen lists together.
class TRecentFiles {
public:
    TRecentFileList& List(TRecentKind kind) { return m_lists[static_cast<int>(kind)]; }
    const TRecentFileList& List(TRecentKind kind) const
    {
        return m_lists[static_cast<int>(kind)];
    }

    // Reads entries 0..3 of every kind (missing keys read as empty).
    void Load(const TIniDocument& doc);
    // Writes entries 0..3 of every kind (52 keys); other keys are untouched.
    void Save(TIniDocument& doc) const;

    // The file itself is read and written with the settings, in one read at
    // the start and one write at the close (LoadSettingsFileAtStart,
    // SaveSettingsFile in core/settings.h).

    void Clear();

private:
    std::array<TRecentFileList, kRecentKindCount> m_lists;
};

} // namespace zyl

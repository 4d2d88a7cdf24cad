#pragma once
// Language files and the program-wide table of message texts.
//
// Language files are "ZYL_Software_*.lng" ini documents (UTF-16LE with BOM)
// in a "Languages" folder beside the program; an installed program also
// finds them in <prefix>/share/zylsoftware/Languages. Section "ID" holds
// "Id_Jezyk" (the language id, e.g. "en"; a file with an empty id is not a
// language) and "Nazwa_Jezyk" (the name shown to the user). Section
// "Strings" holds the message texts by key; one section per window holds its
// captions (applied by ui/localize.h).
//
// Convention for callers: a message key is always passed to WyswietlString
// as a plain string literal, "ErrInfo", QStringLiteral("ErrInfo") or
// u"ErrInfo"_s, never built at run time. A test scans the sources for these
// literals and fails when the English file lacks one of them. A text that
// holds placeholders is filled with FormatText (core/textformat.h), never
// with printf or QString::arg.
//
// Threads: the message table is written on the main thread only (while a
// language loads) and read from any thread. Readers take an immutable
// snapshot under a mutex held for a pointer copy; a merge builds a new
// snapshot and swaps it in, so a reader never sees a half-merged table.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <mutex>

namespace zyl {

class TIniDocument;

// File names and sections of the language files.
inline constexpr char kLanguageFilePattern[] = "ZYL_Software_*.lng";
inline constexpr char kLanguageSectionId[] = "ID";
inline constexpr char kLanguageKeyId[] = "Id_Jezyk";
inline constexpr char kLanguageKeyName[] = "Nazwa_Jezyk";
inline constexpr char kLanguageSectionStrings[] = "Strings";
// The language every install has; used when the chosen one is missing.
inline constexpr char kFallbackLanguageId[] = "en";

struct TLista_Jezyk_Item {
    QString Nazwa;    // a name: a language's name, or a message key
    QString Wartosc;  // a value: a language's id, or a message text
};

// An ordered list of name/value pairs: the installed languages (name = the
// language's name, value = its id) or a set of message texts.
class TLista_Jezyk {
public:
    // Appends an empty item and returns it (valid until the list changes).
    TLista_Jezyk_Item& Add();
    void Add(const QString& nazwa, const QString& wartosc);
    TLista_Jezyk_Item& Items(int index) { return m_items[index]; }
    const TLista_Jezyk_Item& Items(int index) const { return m_items[index]; }
    // Removes the item at the index; an index out of range does nothing.
    void Delete(int index);
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    // Index of the first item whose value equals `wartosc` exactly, or -1.
    int IndexOfWartosc(const QString& wartosc) const;

private:
    QList<TLista_Jezyk_Item> m_items;
};

// The program-wide message table: key (exact, case-sensitive) -> text.
// It only grows: merging a language overwrites the keys it has and adds new
// ones; keys it lacks keep their earlier text.
class TMessageTable {
public:
    using Snapshot = QHash<QString, QString>;

    // The text of the key, or `def` when there is none. Any thread.
    QString Lookup(const QString& key, const QString& def = QString()) const;
    bool Contains(const QString& key) const;
    int Count() const;
    // The whole table at this moment. Any thread.
    std::shared_ptr<const Snapshot> Current() const;

    // Main thread (or one writer at a time).
    void Merge(const TLista_Jezyk& texts);
    void Clear();

private:
    mutable std::mutex m_mutex;  // guards the pointer only
    std::shared_ptr<const Snapshot> m_table = std::make_shared<const Snapshot>();
};

// The one table of the program; lives for the whole run.
TMessageTable& Lista_Jezyk();

// The text for a message key (exact match, case included), or `def`; the
// result passes through Rebranding. Never throws; any thread.
QString WyswietlString(const QString& key, const QString& def = QString());

// WyswietlString for a literal key (Latin-1) and a literal default (UTF-8),
// the form the pages use. Without a default a missing key gives a null text.
QString L(const char* key);
QString L(const char* key, const char* def);
// The same with a default made at run time.
QString L(const char* key, const QString& def);

// The reason shown for a file refused for its size ("ErrPlikZaDuzy" with the
// size and the limit in bytes).
QString FileTooLargeText(qint64 size, qint64 limit);

// Why the last load of `doc` failed, to be shown after the message that names
// the file: the program's words for a file refused for its size, the
// system's otherwise; empty when the load did not fail.
QString LoadFailureText(const TIniDocument& doc);

// Puts the product words into their one written form (see the .cpp).
QString Rebranding(const QString& text);

// Folders searched for language files, in order: beside the program, then
// the installed share folder. Tests point this elsewhere; an empty list
// restores the default.
QStringList LanguageFolders();
void SetLanguageFolders(const QStringList& folders);

// Appends the installed languages to `lista` (name, id) and, when given,
// their file paths to `pliki`, index for index. Files are taken in name
// order per folder; a file name already found in an earlier folder is
// skipped; an unreadable file or one with an empty id is skipped.
void SzukajListaJezykow(TLista_Jezyk& lista, QStringList* pliki = nullptr);

// Path of the file of the language `id` (exact match), or empty.
QString LanguageFilePath(const QString& id);

// An empty id becomes the user's two-letter language code (of `userLocale`),
// or "en" when there is none; a non-empty id is left as it is.
void SprawdzJezykDomyslny(QString& id, const QLocale& userLocale = QLocale::system());

// Merges the "Strings" section of the language `id` into Lista_Jezyk().
// False when there is no file for that id or it cannot be read.
bool WczytajJezykKomunikat(const QString& id);

// The message texts of a loaded document (section "Strings"), in file order.
TLista_Jezyk ReadMessageTexts(const TIniDocument& doc);

} // namespace zyl

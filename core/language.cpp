/*
 * Finds the installed language files, merges the message texts of a chosen one into one shared
 * table, and answers text lookups from it. A load goes from WczytajJezykKomunikat through
 * LanguageFilePath, which scans the folders, to ReadMessageTexts and then Merge. A lookup goes
 * from L or WyswietlString to a snapshot of the table and then through Rebranding. The table and
 * the folder list each have a mutex, held just while a pointer or a list is copied or replaced;
 * file work and the building of a new table happen outside it.
 */
#include "core/language.h"
#include "core/log.h"

#include "core/inidoc.h"
#include "core/textformat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <exception>

namespace zyl {

// ---------------------------------------------------------------- TLista_Jezyk

TLista_Jezyk_Item& TLista_Jezyk::Add()
{
    m_items.append(TLista_Jezyk_Item{});
    return m_items.last();
}

void TLista_Jezyk::Add(const QString& nazwa, const QString& wartosc)
{
    m_items.append(TLista_Jezyk_Item{nazwa, wartosc});
}

void TLista_Jezyk::Delete(int index)
{
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
}

int TLista_Jezyk::IndexOfWartosc(const QString& wartosc) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Wartosc == wartosc)
            return i;
    return -1;
}

// ---------------------------------------------------------------- TMessageTable

std::shared_ptr<const TMessageTable::Snapshot> TMessageTable::Current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The returned copy shares ownership, so the snapshot stays alive for the caller even if a
    // merge swaps the table right after the lock is released.
    return m_table;
}

QString TMessageTable::Lookup(const QString& key, const QString& def) const
{
    // One snapshot serves the whole lookup: the local pointer keeps it alive while the iterator
    // points into it, and calling Current() twice could compare iterators of two different tables.
    const auto table = Current();
    const auto it = table->constFind(key);
    return it == table->constEnd() ? def : it.value();
}

bool TMessageTable::Contains(const QString& key) const { return Current()->contains(key); }

int TMessageTable::Count() const { return int(Current()->size()); }

// Copies the table, overlays the new texts and publishes the result with one swap. No lock is held
// between the copy and the swap, so two merges at once would start from the same table and the
// later swap would drop the other's texts; hence the rule of one writer at a time.
void TMessageTable::Merge(const TLista_Jezyk& texts)
{
    // Built outside the lock: readers keep the old table meanwhile.
    auto next = std::make_shared<Snapshot>(*Current());
    // insert replaces, so a key that occurs twice in `texts` ends with its last text.
    for (int i = 0; i < texts.Count(); ++i)
        next->insert(texts.Items(i).Nazwa, texts.Items(i).Wartosc);
    std::shared_ptr<const Snapshot> done = std::move(next);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_table.swap(done);
    // The old table is released after the lock, by `done` going out of scope.
}

void TMessageTable::Clear()
{
    // Declared before the lock and so destroyed after it: the old table it receives in the swap is
    // released with the mutex already free.
    std::shared_ptr<const Snapshot> empty = std::make_shared<const Snapshot>();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_table.swap(empty);
}

TMessageTable& Lista_Jezyk()
{
    // Built on the first call, which the language makes thread-safe, so the table exists whenever
    // the first lookup comes.
    static TMessageTable table;
    return table;
}

// ---------------------------------------------------------------- lookups

QString Rebranding(const QString& text)
{
    // Each rule is tried on the input; the first that changes it wins. The
    // second and fourth only fix the capitals of the product words.
    static const std::pair<const char*, const char*> rules[] = {
        {"ZYL 3D Software", "ZYL Software"},
        {"ZYL 3D", "ZYL 3D"},
        {"ZYL-3D", "ZYL 3D"},
        {"ZYL Software", "ZYL Software"},
    };
    // The order matters: "zyl 3d software" must meet the first rule, since the second would change
    // it to "ZYL 3D software" and end the search. "zyl-3d Viewer" passes the first two rules
    // unchanged and becomes "ZYL 3D Viewer" by the third.
    for (const auto& [from, to] : rules) {
        QString r = text;
        r.replace(QLatin1String(from), QLatin1String(to), Qt::CaseInsensitive);
        if (r != text)
            return r;
    }
    return text;
}

QString WyswietlString(const QString& key, const QString& def)
{
    // Set first so that an exception still leaves something to return: the default when the lookup
    // throws, the unbranded text when Rebranding does.
    QString result = def;
    try {
        result = Lista_Jezyk().Lookup(key, def);
        result = Rebranding(result);
    } catch (const std::exception& e) {
        logCaught(zylCore(), "reading a language text", e);
        // The text obtained so far.
    }
    return result;
}

QString L(const char* key)
{
    return WyswietlString(QString::fromLatin1(key));
}

QString L(const char* key, const char* def)
{
    return WyswietlString(QString::fromLatin1(key), QString::fromUtf8(def));
}

QString L(const char* key, const QString& def)
{
    return WyswietlString(QString::fromLatin1(key), def);
}

QString FileTooLargeText(qint64 size, qint64 limit)
{
    // QString::number writes plain digits without group separators, so 1048576 appears as
    // "1048576" in each language.
    return FormatTextV(WyswietlString(QStringLiteral("ErrPlikZaDuzy"),
                                      QStringLiteral("The file is too large (%s bytes; at most %s).")),
                       QString::number(size), QString::number(limit));
}

QString LoadFailureText(const TIniDocument& doc)
{
    if (doc.LoadResult() != TIniLoadResult::Failed)
        return {};
    if (doc.RefusedSize() > 0)
        return FileTooLargeText(doc.RefusedSize(), TIniDocument::MaxFileSize);
    return doc.LoadError();
}

// ---------------------------------------------------------------- files

namespace {

std::mutex g_foldersMutex;
QStringList g_folders;  // empty: the default folders

QStringList defaultFolders()
{
    // Needs the QCoreApplication object to exist. For a program in /opt/zyl/bin the second folder
    // is cleaned from /opt/zyl/bin/../share/zylsoftware/Languages to
    // /opt/zyl/share/zylsoftware/Languages.
    const QString app = QCoreApplication::applicationDirPath();
    return {QDir(app).filePath(QStringLiteral("Languages")),
            QDir::cleanPath(app + QStringLiteral("/../share/zylsoftware/Languages"))};
}

} // namespace

QStringList LanguageFolders()
{
    {
        // The list is copied under the lock, so a caller can go on iterating over its copy while
        // SetLanguageFolders replaces the original.
        std::lock_guard<std::mutex> lock(g_foldersMutex);
        if (!g_folders.isEmpty())
            return g_folders;
    }
    return defaultFolders();
}

void SetLanguageFolders(const QStringList& folders)
{
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    g_folders = folders;
}

void SzukajListaJezykow(TLista_Jezyk& lista, QStringList* pliki)
{
    try {
        // File names decide what counts as the same language file, not ids: two differently named
        // files with one id are both listed, and LanguageFilePath then takes the first.
        QStringList seenNames;
        for (const QString& folder : LanguageFolders()) {
            const QDir dir(folder);
            if (!dir.exists())
                continue;
            const QStringList names =
                dir.entryList({QString::fromLatin1(kLanguageFilePattern)},
                              QDir::Files | QDir::Readable, QDir::Name);
            for (const QString& name : names) {
                // The copy beside the program overrides an installed one.
                if (seenNames.contains(name))
                    continue;
                const QString path = dir.filePath(name);
                // The list needs the [ID] section only: read from the
                // file's head, and from the whole file where the head
                // does not hold it (a file whose strings come first).
                TIniDocument doc;
                if (doc.LoadHeaderFromFile(path) != TIniLoadResult::Loaded)
                    continue;
                // Evaluated left to right: the whole file is read when the head lacks the section
                // and the file is longer than the head. A shorter file gains nothing from a second
                // read and falls to the empty-id test below.
                if (!doc.SectionExists(QString::fromLatin1(kLanguageSectionId))
                    && QFileInfo(path).size() > TIniDocument::HeaderBytes
                    && doc.LoadFromFile(path) != TIniLoadResult::Loaded)
                    continue;
                const QString id = doc.ReadString(QString::fromLatin1(kLanguageSectionId),
                                                  QString::fromLatin1(kLanguageKeyId));
                const QString nazwa = doc.ReadString(QString::fromLatin1(kLanguageSectionId),
                                                     QString::fromLatin1(kLanguageKeyName));
                if (id.isEmpty())
                    continue;
                // Recorded after the file has proved to be a language, so an unreadable or id-less
                // copy in an earlier folder does not hide a good one of the same name in a later
                // folder.
                seenNames.append(name);
                // Both lists grow by one here. Their indexes match only if they had the same
                // length on entry.
                lista.Add(nazwa, id);
                if (pliki)
                    pliki->append(path);
            }
        }
    } catch (const std::exception& e) {
        logCaught(zylCore(), "listing the languages", e);
        // What was found so far stands.
    }
}

QString LanguageFilePath(const QString& id)
{
    // Both lists start empty, so an index in `lista` is also an index in `pliki`.
    TLista_Jezyk lista;
    QStringList pliki;
    SzukajListaJezykow(lista, &pliki);
    const int i = lista.IndexOfWartosc(id);
    // The upper bound covers a scan that an exception ended after a language was added but before
    // its path was.
    return i >= 0 && i < pliki.size() ? pliki[i] : QString();
}

void SprawdzJezykDomyslny(QString& id, const QLocale& userLocale)
{
    if (!id.isEmpty())
        return;
    QString code;
    // C and AnyLanguage stand for no real language and leave the code empty, as does a language
    // without a two-letter code. A Polish locale gives "pl", the C locale "en". The code is not
    // compared with the installed files, so loading it can still return false.
    if (userLocale.language() != QLocale::C && userLocale.language() != QLocale::AnyLanguage)
        code = QLocale::languageToCode(userLocale.language(), QLocale::ISO639Part1);
    if (code.isEmpty())
        id = QString::fromLatin1(kFallbackLanguageId);
    else
        id = code.left(2);
}

TLista_Jezyk ReadMessageTexts(const TIniDocument& doc)
{
    TLista_Jezyk texts;
    for (const TIniEntry& e : doc.ReadSectionValues(QString::fromLatin1(kLanguageSectionStrings)))
        texts.Add(e.key, e.value);
    return texts;
}

bool WczytajJezykKomunikat(const QString& id)
{
    try {
        const QString path = LanguageFilePath(id);
        if (path.isEmpty())
            return false;
        TIniDocument doc;
        if (doc.LoadFromFile(path) != TIniLoadResult::Loaded)
            return false;
        // Reached after the whole file has loaded, so an unknown id, a failed load or an exception
        // leaves the table as it was.
        Lista_Jezyk().Merge(ReadMessageTexts(doc));
        return true;
    } catch (const std::exception& e) {
        logCaught(zylCore(), "loading a language", e);
        return false;
    }
}

} // namespace zyl

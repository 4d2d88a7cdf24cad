#pragma once
// In-memory ini document for the settings file and the language files.
//
// Differences from QSettings that the stored files rely on:
//  - section and key names are matched without regard to case, but every
//    name stays spelt as it was written (the settings hold misspelt keys such
//    as "Directory_Straighness"; a lookup must match that exact text modulo
//    case, never a "corrected" spelling);
//  - the order of sections and keys is kept, and so are comments, blank
//    lines, lines that are not "key=value" and keys nobody reads: a rewrite
//    changes only the values that were written;
//  - the text encoding is taken from the byte-order mark (UTF-16LE, UTF-16BE,
//    UTF-8), else the file is 8-bit Windows-1250; a save writes the encoding
//    the document was read in. A new document is UTF-16LE with a BOM.
//
// Parsing: a line is trimmed; "[name]" opens a section (name trimmed); a line
// starting with ';' or '#' is a comment; "key=value" is split at the first
// '=', key and value trimmed. A key line before the first section, or a line
// with an empty key, is kept as text but is not a key.
// Duplicates: when a key occurs twice in one section the first one wins for
// reading and writing, and DeleteKey removes every occurrence. A section
// that occurs twice is merged into its first occurrence when loading.
//
// Not thread-safe: one document belongs to one thread at a time.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>

namespace zyl {

enum class TIniEncoding {
    Utf16LE,      // with BOM (also used for a BOM-less UTF-16LE text)
    Utf16BE,      // with BOM
    Utf8,         // with BOM
    Windows1250,  // 8-bit, no BOM
};

enum class TIniLoadResult {
    Loaded,   // the file was read
    Missing,  // no such file: the document is empty
    Failed,   // the file exists but could not be read: the document is empty
};

struct TIniEntry {
    QString key;
    QString value;
};

class TIniDocument {
public:
    // An empty document, UTF-16LE, no file name.
    TIniDocument();
    // Loads `fileName` (see LoadFromFile); the name is kept for UpdateFile.
    explicit TIniDocument(const QString& fileName);

    // Settings and language files are a few hundred kilobytes. A file beyond
    // this size is refused unread: reading it would take seconds and
    // gigabytes, and it is no settings or language file anyway.
    static constexpr qint64 MaxFileSize = qint64(8) * 1024 * 1024;
    // LoadHeaderFromFile reads no more than this from the file's start.
    static constexpr qint64 HeaderBytes = qint64(64) * 1024;

    // Replaces the content with the file's. A missing or unreadable file
    // leaves an empty document (UTF-16LE). Remembers the file name. A file
    // larger than MaxFileSize is Failed, and LoadError() says why.
    TIniLoadResult LoadFromFile(const QString& fileName);
    // The same for the file's first HeaderBytes only, cut at the last whole
    // line: enough for a section at the file's head (a language file's
    // [ID]) without reading the rest, whatever its size. Never saved back.
    TIniLoadResult LoadHeaderFromFile(const QString& fileName);
    // As LoadFromFile, for a file the program writes itself (the settings):
    // a text that is no ini text (see TextDamage) is Failed too, with the
    // document left empty and LoadError() saying why.
    TIniLoadResult LoadCheckedFromFile(const QString& fileName);
    // Why the last load failed; empty when it did not.
    QString LoadError() const { return m_loadError; }
    // Why the text read last is no ini text; empty when it is one. A text
    // whose bytes do not decode in the encoding its start gives, that holds
    // NUL characters, or whose first line that is no comment is not a
    // section header is damaged: a damaged first byte or byte-order mark
    // shows so, and every key read from it would take its default. So is a
    // text whose last line (not blank) has no line end: the program ends
    // every line it writes, so the file was cut there, and the keys after
    // the cut would take their defaults and be written back over it.
    QString TextDamage() const;
    // The size of the file the last load refused for being larger than
    // MaxFileSize; 0 when it refused none.
    qint64 RefusedSize() const { return m_refusedSize; }
    // Replaces the content with the bytes; the encoding comes from the BOM.
    void LoadFromBytes(const QByteArray& bytes);
    // Replaces the content with already decoded text; the encoding is kept.
    void LoadFromText(const QString& text);

    // The whole document as it would be saved (BOM included).
    QByteArray ToBytes() const;
    // The whole document as text, lines ended by "\r\n".
    QString ToText() const;

    // Writes the document atomically (QSaveFile: the old file survives any
    // failure); creates missing parent folders. False on any failure.
    bool SaveToFile(const QString& fileName) const;
    // SaveToFile(FileName()); false when there is no file name.
    bool UpdateFile() const;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    TIniLoadResult LoadResult() const { return m_loadResult; }

    // Encoding used by ToBytes/SaveToFile. When a Windows-1250 document gets a
    // text that the code page cannot hold, it is saved as UTF-16LE instead
    // so no character is lost.
    TIniEncoding Encoding() const { return m_encoding; }

    // Reading. A missing key gives the default.
    QString ReadString(const QString& section, const QString& key,
                       const QString& def = QString()) const;
    // Decimal, or hex with "$" or "0x" (optional sign); a text that is not an
    // integer or does not fit gives the default. Hex of up to 8 digits is the
    // 32-bit pattern ("$FFFFFFFF" is -1).
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // As ReadInteger for 64-bit values (hex of up to 16 digits).
    std::int64_t ReadInt64(const QString& section, const QString& key,
                           std::int64_t def) const;
    // ReadInteger(..., def ? 1 : 0) != 0: "1" true, "0" false, any other
    // integer true, a text that is not an integer the default.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // A number with '.' as decimal separator (optional exponent); anything
    // else gives the default.
    double ReadFloat(const QString& section, const QString& key, double def) const;

    // Writing: the first existing occurrence of the key is updated in place;
    // a new key goes to the end of its section, a new section to the end of
    // the document. Line breaks in a value are replaced by spaces (they
    // would split the line); the value is stored trimmed. A key that could
    // not be read back as written (empty, holding '=' or a line break, or
    // starting with '[', ';' or '#') is not written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteInt64(const QString& section, const QString& key, std::int64_t value);
    void WriteBool(const QString& section, const QString& key, bool value);  // "1"/"0"
    void WriteFloat(const QString& section, const QString& key, double value);  // '.'

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Names of the sections in file order.
    QStringList ReadSections() const;
    // Keys of a section in file order, each name once (first spelling).
    QStringList ReadSection(const QString& section) const;
    // Keys and values of a section in file order, each key once (first value).
    QList<TIniEntry> ReadSectionValues(const QString& section) const;

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

private:
    struct Line {
        QString raw;    // the line as read (for text lines); rebuilt for keys
        QString key;    // empty: not a key line
        QString value;
    };
    struct Section {
        QString name;
        QString header;  // the header line as read
        QList<Line> lines;
        QHash<QString, int> index;  // folded key -> first line
        void reindex();
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionForWrite(const QString& name);
    const QString* findValue(const QString& section, const QString& key) const;
    void rebuildSectionIndex();

    QList<Line> m_preamble;  // lines before the first section
    QList<Section> m_sections;
    QHash<QString, int> m_sectionIndex;  // folded name -> m_sections index
    TIniEncoding m_encoding = TIniEncoding::Utf16LE;
    QString m_fileName;
    TIniLoadResult m_loadResult = TIniLoadResult::Missing;
    QString m_loadError;
    qint64 m_refusedSize = 0;
    QString m_decodeDamage;  // set by LoadFromBytes
    bool m_lastLineUnended = false;  // the text's last line has no line end
};

// Windows-1250 text through Qt's codec (ICU); a table of our own stands in
// when the codec is not available. Bytes the code page leaves undefined map
// to the C1 control of the same value, so decoding never loses a byte.
QString DecodeWindows1250(const QByteArray& bytes);
// `lossless` (optional) is false when a character had no Windows-1250 byte
// and was written as '?'. A caller that does not ask writes the '?': the
// characters are then noted for the TCodePageLosses alive on this thread.
QByteArray EncodeWindows1250(const QString& text, bool* lossless = nullptr);

// While it lives, notes the characters that EncodeWindows1250 wrote as '?'
// on the calling thread for a writer that did not ask (a text export keeps
// its code page), so that the save can say what it could not write. One
// made inside another takes the notes of its time and hands them on to the
// outer one when it ends.
class TCodePageLosses {
public:
    TCodePageLosses();
    ~TCodePageLosses();
    TCodePageLosses(const TCodePageLosses&) = delete;
    TCodePageLosses& operator=(const TCodePageLosses&) = delete;

    // Each character lost, once, in the order first met ("ø€").
    QString characters() const { return m_characters; }
    // The same one by one (a character beyond the BMP is one entry).
    QStringList each() const;
    bool isEmpty() const { return m_characters.isEmpty(); }

    // Notes the characters of `text` that the code page has no byte for.
    static void noteLost(const QString& text);

private:
    void add(const QString& characters);

    QString m_characters;
    TCodePageLosses* m_outer = nullptr;
};

// Writes `lines`, each ended by CR LF, as Windows-1250 text through
// QSaveFile: false on any failure, and then the file that was there stays.
bool SaveWindows1250Lines(const QString& fileName, const QStringList& lines);
// The lines with the Greek mu (U+03BC, no Windows-1250 byte) as the micro
// sign (U+00B5, which has one).
QStringList MicroSignForMu(QStringList lines);

namespace detail {
// The table-based codec on its own, so tests compare it with Qt's.
QString DecodeWindows1250Table(const QByteArray& bytes);
QByteArray EncodeWindows1250Table(const QString& text, bool* lossless);
} // namespace detail

} // namespace zyl

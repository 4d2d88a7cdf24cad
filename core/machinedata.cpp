/*
 * Converts a machine data record to and from binary streams and XML, and prepares its text fields
 * for storing, display and file names. Writing to a stream produces version 3; reading tries
 * version 3, then 2, then 1, going back to the starting position between tries, and
 * DaneMaszynaDostosuj turns the old fixed-size blocks into the current record. forEachField gives
 * binary version 3 and XML the same field list. Values not given are stored as "--", which
 * notGiven recognises when file names and dates are taken from a record.
 */
#include "core/machinedata.h"
#include "core/global.h"
#include "core/machinedatav1.h"

#include "core/inidoc.h"
#include "core/lestream.h"
#include "core/units.h"
#include "core/xmlhelper.h"

#include <QtCore/QList>
#include <QtCore/QtEndian>

#include <cstring>

namespace zyl {

namespace {

const QString kTagV3 = QString::fromLatin1(kMachineDataTagV3);

// The 18 fields in stored order (binary version 3 and XML alike).
template <class R, class F>
void forEachField(R& r, F&& f)
{
    // In the binary form this order is the format itself: the strings are stored without names, so
    // swapping two lines would exchange those fields in existing records. XML looks its values up
    // by the names given here. R may be const, which lets one list serve both writing and reading.
    f(r.Wersja, u"HeaderVersion");
    f(r.Dane, u"Data");
    f(r.Nazwa, u"Name");
    f(r.Nr_Seryjny, u"SerialNumber");
    f(r.Operator, u"Operator");
    f(r.Firma, u"Company");
    f(r.Data, u"AcquisitionData");
    f(r.Os, u"Axis");
    f(r.Temperatura_Powietrza, u"AirTemp");
    f(r.Temperatura_Materialu, u"MaterialTemp");
    f(r.Wilgotnosc, u"Humidity");
    f(r.Cisnienie, u"Pressure");
    f(r.Temperatura_Odniesienia, u"RefTemp");
    f(r.Informacje[0], u"Data0");
    f(r.Informacje[1], u"Data1");
    f(r.Informacje[2], u"Data2");
    f(r.Informacje[3], u"Data3");
    f(r.Informacje[4], u"Data4");
}

// A fixed short string: length byte, then `capacity` bytes of Windows-1250.
template <std::size_t N>
QString shortString(const std::array<std::uint8_t, N>& block, int offset, int capacity)
{
    // A length byte above the capacity is cut to it, which keeps the read inside the field: with
    // capacity 20, a stored 255 gives 20 bytes.
    const int len = qMin<int>(block[std::size_t(offset)], capacity);
    return DecodeWindows1250(
        QByteArray(reinterpret_cast<const char*>(block.data()) + offset + 1, len));
}

// Old blocks: the notes follow the other fields, 101 bytes apart.
constexpr int kNoteCapacity = 100;
// One length byte plus the 100 bytes of kNoteCapacity.
constexpr int kNoteStride = 101;
// The fifth note starts at 141 + 4 * 101 = 545 and ends just before 646, the value the
// static_assert below compares with the block size.
constexpr int kV1NotesOffset = 141;
constexpr int kV2NotesOffset = 682;

// `offset` is that of the length byte and the text follows it, so a field takes capacity + 1
// bytes: {84, 17} ends just before 102, where the next one starts.
struct TShortField {
    int offset;
    int capacity;
};

// Every short string of a version-1 block, in stored order.
constexpr TShortField kV1Fields[] = {
    {0, 20},   {21, 20},  {42, 20},  {63, 20},  {84, 17},  {102, 3},
    {106, 7},  {114, 7},  {122, 4},  {127, 8},  {136, 4},
    {kV1NotesOffset + 0 * kNoteStride, kNoteCapacity},
    {kV1NotesOffset + 1 * kNoteStride, kNoteCapacity},
    {kV1NotesOffset + 2 * kNoteStride, kNoteCapacity},
    {kV1NotesOffset + 3 * kNoteStride, kNoteCapacity},
    {kV1NotesOffset + 4 * kNoteStride, kNoteCapacity},
};
static_assert(kV1NotesOffset + 5 * kNoteStride == TDane_Maszyna_V1::Size);

// Reads exactly n bytes into dst; false when the stream has fewer.
bool readBlock(QIODevice& stream, std::uint8_t* dst, qint64 n)
{
    // A stream too short for one version is no error yet, just a reason to try the next, so the
    // exception becomes a plain false.
    try {
        LEReader(stream).readRaw(dst, n);
        return true;
    } catch (const StreamError&) {
        return false;
    }
}

void seekOrThrow(QIODevice& stream, qint64 pos)
{
    // Continuing after a failed seek would test the next version at the wrong position.
    if (!stream.seek(pos))
        throw StreamError("machine data: stream cannot go back");
}

// The text of a version-3 string whose byte count has been read.
QString readStringBody(QIODevice& stream, int32_t bytes)
{
    // readUtf16 would take a negative count for an empty text, so it is refused here; 0 remains a
    // valid empty string. An odd count passes, unlike in LEReader::readString.
    if (bytes < 0)
        throw StreamError("machine data: negative string length");
    return LEReader(stream).readUtf16(bytes);
}

// The version-3 tag at the stream's position? Consumes it when it is; a
// tag of another length is rejected without reading its bytes.
bool readTagV3(QIODevice& stream)
{
    // A stream that ends early merely means "not version 3". On false the position is wherever the
    // reading stopped, so the caller has to seek back.
    try {
        LEReader r(stream);
        const int32_t bytes = r.readI32();
        // size() counts UTF-16 units, and the stored count is in bytes, hence the factor 2.
        if (bytes != 2 * kTagV3.size())
            return false;
        return readStringBody(stream, bytes) == kTagV3;
    } catch (const StreamError&) {
        return false;
    }
}

} // namespace

void WriteString(QIODevice& stream, const QString& text) { LEWriter(stream).writeString(text); }

QString ReadString(QIODevice& stream)
{
    const int32_t bytes = LEReader(stream).readI32();
    return readStringBody(stream, bytes);
}

void ZapiszDaneMaszyny(QIODevice& stream, const TDane_Maszyna& record)
{
    TDane_Maszyna out = record;
    // The copy lets the tag replace whatever Wersja holds without touching the caller's record. It
    // is the first field written, which is where readTagV3 looks for it.
    out.Wersja = kTagV3;
    forEachField(out, [&](const QString& field, const char16_t*) { WriteString(stream, field); });
}

void DaneMaszynaDostosuj(TDane_Maszyna& out, const TDane_Maszyna_V1& block)
{
    const auto& b = block.Bytes;
    TDane_Maszyna r;
    r.Wersja = kTagV3;
    // The version-1 fields fill the block completely and none of them holds this value, so it gets
    // a fixed "0".
    r.Dane = QStringLiteral("0");
    r.Nazwa = shortString(b, 0, 20);
    r.Nr_Seryjny = shortString(b, 21, 20);
    r.Operator = shortString(b, 42, 20);
    r.Firma = shortString(b, 63, 20);
    r.Data = shortString(b, 84, 17);
    r.Os = shortString(b, 102, 3);
    r.Temperatura_Powietrza = shortString(b, 106, 7);
    r.Temperatura_Materialu = shortString(b, 114, 7);
    r.Wilgotnosc = shortString(b, 122, 4);
    r.Cisnienie = shortString(b, 127, 8);
    r.Temperatura_Odniesienia = shortString(b, 136, 4);
    for (int k = 0; k < kMachineDataNotes; ++k)
        r.Informacje[std::size_t(k)] = shortString(b, kV1NotesOffset + kNoteStride * k, kNoteCapacity);
    out = r;
}

// Without a tag, plausibility is all there is to go by: each length must fit its field, and the
// text may hold no character below 0x20 except a tab. Bytes behind the stated length are not
// looked at, since shortString does not use them either. A block of zeros passes as a record of
// empty strings.
bool IsMachineDataV1Text(const TDane_Maszyna_V1& block)
{
    const auto& b = block.Bytes;
    for (const TShortField& f : kV1Fields) {
        const int len = b[std::size_t(f.offset)];
        if (len > f.capacity)
            return false;
        for (int i = 1; i <= len; ++i) {
            const std::uint8_t c = b[std::size_t(f.offset + i)];
            if (c < 0x20 && c != '\t')
                return false;
        }
    }
    return true;
}

void DaneMaszynaDostosuj(TDane_Maszyna& out, const TDane_Maszyna_V2& block)
{
    const auto& b = block.Bytes;
    TDane_Maszyna r;
    r.Wersja = kTagV3;
    // The part before offset 91 is not copied: the block begins with its own tag, and Wersja has
    // been given the current one. The offsets follow from the capacities as in version 1, for
    // example 505 + 50 + 1 = 556.
    r.Dane = shortString(b, 91, 9);
    r.Nazwa = shortString(b, 101, 100);
    r.Nr_Seryjny = shortString(b, 202, 100);
    r.Operator = shortString(b, 303, 100);
    r.Firma = shortString(b, 404, 100);
    r.Data = shortString(b, 505, 50);
    r.Os = shortString(b, 556, 20);
    r.Temperatura_Powietrza = shortString(b, 577, 20);
    r.Temperatura_Materialu = shortString(b, 598, 20);
    r.Wilgotnosc = shortString(b, 619, 20);
    r.Cisnienie = shortString(b, 640, 20);
    r.Temperatura_Odniesienia = shortString(b, 661, 20);
    for (int k = 0; k < kMachineDataNotes; ++k)
        r.Informacje[std::size_t(k)] = shortString(b, kV2NotesOffset + kNoteStride * k, kNoteCapacity);
    out = r;
}

TDane_Maszyna WczytajDaneMaszyny(QIODevice& stream)
{
    int version = 0;
    return WczytajDaneMaszyny(stream, version);
}

// On success the stream stands just behind the record and `version` holds 3, 2 or 1. When no
// version fits, or a version-3 record turns out damaged, the stream is sent back to where it began
// before StreamError leaves; `version` is then unchanged.
TDane_Maszyna WczytajDaneMaszyny(QIODevice& stream, int& version)
{
    if (stream.isSequential())
        throw StreamError("machine data: the stream must be seekable");
    const qint64 start = stream.pos();
    // Said as it is: a file of no bytes holds no record of any version.
    if (start == 0 && stream.size() == 0)
        throw StreamError("the file is empty");

    // Version 3. After the tag the record is known to be version 3: a later
    // error means a damaged record, never an older one.
    if (readTagV3(stream)) {
        try {
            TDane_Maszyna r;
            forEachField(r, [&](QString& field, const char16_t*) {
                // readTagV3 has already consumed the tag, so Wersja is filled without reading;
                // comparing addresses tells it from the other 17 fields. Reading it again would
                // shift each later field by one string.
                field = &field == &r.Wersja ? kTagV3 : ReadString(stream);
            });
            version = 3;
            return r;
        } catch (const StreamError&) {
            // The result of this seek is ignored so that the caller gets the original reading
            // error and not one about seeking.
            stream.seek(start);
            throw;
        }
    }

    // Version 2.
    seekOrThrow(stream, start);
    {
        TDane_Maszyna_V2 v2;
        if (readBlock(stream, v2.Bytes.data(), TDane_Maszyna_V2::Size)) {
            // sizeof includes the literal's closing zero, hence the - 1. The tag is stored as a
            // short string: its length in byte 0, its characters from byte 1.
            constexpr int tagLen = int(sizeof(kMachineDataTagV2)) - 1;
            if (v2.Bytes[0] == tagLen
                && std::memcmp(v2.Bytes.data() + 1, kMachineDataTagV2, tagLen) == 0) {
                TDane_Maszyna r;
                DaneMaszynaDostosuj(r, v2);
                version = 2;
                return r;
            }
        }
    }

    // Version 1: untagged, so only a block of short strings is one.
    seekOrThrow(stream, start);
    TDane_Maszyna_V1 v1;
    // The text test runs only on a block that was read in full.
    if (!readBlock(stream, v1.Bytes.data(), TDane_Maszyna_V1::Size)
        || !IsMachineDataV1Text(v1)) {
        stream.seek(start);
        throw StreamError("machine data: no record of any known version");
    }
    TDane_Maszyna r;
    DaneMaszynaDostosuj(r, v1);
    version = 1;
    return r;
}

void WczytajDaneMaszyny(QIODevice& stream, TDane_Maszyna& record)
{
    record = WczytajDaneMaszyny(stream);
}

void SaveMachineDataToXML(QDomElement parent, const TDane_Maszyna& record)
{
    QDomElement el = parent.ownerDocument().createElement(QStringLiteral("MachineData"));
    // QDomElement is a handle to a shared node, so values added after appendChild still land in
    // the document. Unlike the binary form, Wersja is written here as the record holds it.
    parent.appendChild(el);
    forEachField(record, [&](const QString& field, const char16_t* name) {
        TXMLHelper::AddNewStringValue(el, QString::fromUtf16(name), field);
    });
}

TDane_Maszyna LoadMachineDataFromXML(const QDomElement& parent)
{
    TDane_Maszyna r;
    const QDomElement el = parent.firstChildElement(QStringLiteral("MachineData"));
    // A missing element is not an error: the caller gets a default record.
    if (el.isNull())
        return r;
    forEachField(r, [&](QString& field, const char16_t* name) {
        field = TXMLHelper::ReadStringValue(el, QString::fromUtf16(name));
    });
    return r;
}

void DaneMaszynaDodaj(TDane_Maszyna& target, const TDane_Maszyna& record)
{
    TDane_Maszyna r = record;
    r.Wersja = kTagV3;
    const QString dash = QStringLiteral("--");
    // Dane and the notes are not in this list and may stay empty. The reference temperature is
    // handled below, where an empty one becomes 20.0 formatted with the current unit instead of a
    // dash.
    for (QString* f : {&r.Nazwa, &r.Nr_Seryjny, &r.Operator, &r.Firma, &r.Os, &r.Data,
                       &r.Wilgotnosc, &r.Cisnienie, &r.Temperatura_Powietrza,
                       &r.Temperatura_Materialu}) {
        if (f->isEmpty())
            *f = dash;
    }
    if (r.Temperatura_Odniesienia.isEmpty())
        r.Temperatura_Odniesienia = TempToStr(Temperatura_Unit.load(), 20.0);
    target = r;
}

namespace {

// A date or time format of the locale with its fields joined by `sep`.
// Literal text and other separators are dropped; a time zone ('t') and
// milliseconds ('z') are left out; an AM/PM marker keeps a blank before or
// after it.
QString joinFields(const QString& format, QStringView fieldLetters, QChar sep)
{
    struct Token {
        QString text;
        bool ampm;
    };
    // With "dMy" and '/', the format "dd.MM.yyyy" gives the tokens dd, MM and yyyy and so
    // "dd/MM/yyyy". With "Hhms" and ':', "h:mm:ss AP t" gives "h:mm:ss AP".
    QList<Token> tokens;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        // Quoted text is jumped over whole so that its letters are not taken for fields: in "d
        // 'de' MMMM" just d and MMMM count. A quote that is never closed ends the scan.
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (fieldLetters.contains(c)) {
            qsizetype j = i;
            while (j < n && format.at(j) == c)
                ++j;
            tokens.append({format.mid(i, j - i), false});
            i = j;
            continue;
        }
        // The ':' separator marks a time format, the one kind in which an AM/PM marker is looked
        // for. Both the one-letter and the two-letter form are kept as written.
        if (sep == u':' && (c == u'A' || c == u'a')) {
            qsizetype j = i + 1;
            if (j < n && (format.at(j) == u'P' || format.at(j) == u'p'))
                ++j;
            tokens.append({format.mid(i, j - i), true});
            i = j;
            continue;
        }
        ++i;
    }
    QString out;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        if (k > 0)
            out += (tokens[k].ampm || tokens[k - 1].ampm) ? QChar(u' ') : sep;
        out += tokens[k].text;
    }
    return out;
}

} // namespace

QString MachineDataDateTimeText(const QDateTime& when, const QLocale& locale)
{
    // MachineDataDateTime derives its formats in the same way; the two must change together, or
    // texts written here would no longer be read back under the same locale.
    const QString dateFormat = joinFields(locale.dateFormat(QLocale::ShortFormat), u"dMy", u'/');
    const QString timeFormat = joinFields(locale.timeFormat(QLocale::LongFormat), u"Hhms", u':');
    return locale.toString(when.date(), dateFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), timeFormat);
}

QDateTime MachineDataDateTime(const QString& text, const QLocale& locale)
{
    // Runs of white space shrink to the single blank that the format has between date and time.
    const QString t = text.simplified();
    const QString dateFormat = joinFields(locale.dateFormat(QLocale::ShortFormat), u"dMy", u'/');
    const QString timeFormat = joinFields(locale.timeFormat(QLocale::LongFormat), u"Hhms", u':');
    // With "dd/MM/yy" a date written 05/03/24 comes back as 1924 and is moved to 2024 below; a
    // format with a four-digit year is left alone.
    QDateTime when = locale.toDateTime(t, dateFormat + QLatin1Char(' ') + timeFormat);
    // A two-digit year reads as 19xx; the records are of this century.
    if (when.isValid() && !dateFormat.contains(QLatin1String("yyyy")) && when.date().year() < 2000)
        when = when.addYears(100);
    // A text that does not fit the locale gets one more try in a fixed form. If that fails too,
    // the result is an invalid QDateTime, which the caller has to test for.
    if (!when.isValid())
        when = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return when;
}

void DaneMaszynaUstawWarunki(TDane_Maszyna& target, const TMeasurementConditions& w,
                             const QDateTime& now, const QLocale& locale)
{
    // Loaded once for all three temperatures, so a change of the unit meanwhile cannot mix units
    // within one record.
    const TTemperatura_Unit tu = Temperatura_Unit.load();
    // The fields not assigned below, such as Nazwa, Nr_Seryjny and the notes, keep what `target`
    // already holds.
    target.Wersja = kTagV3;
    target.Data = MachineDataDateTimeText(now, locale);
    const QString notMeasured = QStringLiteral("--");
    target.Wilgotnosc = w.HumidityMeasured ? WilgToStr(w.Wilgotnosc_max, w.Wilgotnosc_min) : notMeasured;
    target.Cisnienie = w.PressureMeasured
                           ? CisToStr(Cisnienie_Unit.load(), w.Cisnienie_max, w.Cisnienie_min)
                           : notMeasured;
    target.Temperatura_Powietrza =
        w.AirMeasured ? TempToStr(tu, w.Temperatura_Powietrza_max, w.Temperatura_Powietrza_min)
                      : notMeasured;
    target.Temperatura_Materialu =
        w.MaterialMeasured ? TempToStr(tu, w.Temperatura_Materialu_max, w.Temperatura_Materialu_min)
                           : notMeasured;
    // This value has no "measured" flag, so it is written in every case.
    target.Temperatura_Odniesienia = TempToStr(tu, w.Temperatura_Odniesienia);
}

namespace {

// "--" is what a record read from a file holds for a field never given.
bool notGiven(const QString& field)
{
    const QString t = field.trimmed();
    return t.isEmpty() || t == QLatin1String("--");
}

} // namespace

QString JoinFileNameParts(std::initializer_list<QString> parts)
{
    QString out;
    for (const QString& p : parts) {
        if (p.isEmpty())
            continue;
        // The separator goes in only when something precedes it, so skipped parts leave no leading
        // or double underscore: "A", "" and "X" give "A_X".
        if (!out.isEmpty())
            out += QLatin1Char('_');
        out += p;
    }
    return out;
}

QString MachineFileNamePart(const TDane_Maszyna& record)
{
    // The dash is tested for before RemoveSpecChar runs, and a field not given becomes an empty
    // part that JoinFileNameParts skips. If all three are missing, the result is empty.
    const auto part = [](const QString& f) { return notGiven(f) ? QString() : RemoveSpecChar(f.trimmed()); };
    return JoinFileNameParts({part(record.Nazwa), part(record.Nr_Seryjny), part(record.Os)});
}

QString MachineDataDateText(const TDane_Maszyna& record)
{
    if (notGiven(record.Data))
        return {};
    const QString t = record.Data.simplified();
    // The date is what stands before the first blank: "5/3/2024 14:05:00" gives "5/3/2024". A text
    // without a blank is returned whole.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

} // namespace zyl

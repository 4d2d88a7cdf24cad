#pragma once
// The machine identification record at the head of every measurement file:
// which machine and axis, who measured, when, and under which conditions.
//
// Binary forms (little-endian):
//   version 3 (written and read): 18 strings, each a signed 32-bit byte count
//     followed by that many bytes of UTF-16LE text, in the order of the
//     fields below (Informacje[0..4] last).
//   version 2 (read only): a 1187-byte block of fixed short strings, tag
//     "MACHINE_DATA_NEW_VERSION".
//   version 1 (read only): a 646-byte block of fixed short strings, no tag.
// Short strings are a length byte and a fixed number of Windows-1250 bytes.
//
// XML form: an element "MachineData" with one text child per field.

#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtXml/QDomElement>

#include <array>
#include <initializer_list>
#include <cstdint>

namespace zyl {

// Tag of every record this program writes.
inline constexpr char kMachineDataTagV3[] = "MACHINE_DATA_NEW_VERSION_V3";
// Tag of the version-2 block.
inline constexpr char kMachineDataTagV2[] = "MACHINE_DATA_NEW_VERSION";

inline constexpr int kMachineDataNotes = 5;

struct TDane_Maszyna {
    QString Wersja;
    QString Dane;  // measurement-kind text; "0" for a record converted from version 1
    QString Nazwa;
    QString Nr_Seryjny;
    QString Operator;
    QString Firma;
    QString Data;  // date and time of the measurement, as text
    QString Os;
    QString Temperatura_Powietrza;
    QString Temperatura_Materialu;
    QString Wilgotnosc;
    QString Cisnienie;
    QString Temperatura_Odniesienia;
    std::array<QString, kMachineDataNotes> Informacje;

    void Assign(const TDane_Maszyna& other) { *this = other; }
    // Every field empty.
    void Clear() { *this = TDane_Maszyna(); }
    bool operator==(const TDane_Maszyna&) const = default;
};

// Raw old blocks as they lie in a file.
struct TDane_Maszyna_V1 {
    static constexpr int Size = 646;
    std::array<std::uint8_t, Size> Bytes{};
};

struct TDane_Maszyna_V2 {
    static constexpr int Size = 1187;
    std::array<std::uint8_t, Size> Bytes{};
};

// Converts an old block into the record: text from Windows-1250, Wersja set
// to the version-3 tag; a version-1 block gives Dane = "0". A length byte
// larger than its field's capacity is taken as the capacity.
void DaneMaszynaDostosuj(TDane_Maszyna& out, const TDane_Maszyna_V1& block);
void DaneMaszynaDostosuj(TDane_Maszyna& out, const TDane_Maszyna_V2& block);

// One version-3 string. The reader throws StreamError for a negative count or
// one larger than what remains; an odd count is read whole and its last byte
// dropped (older writers produced such counts).
void WriteString(QIODevice& stream, const QString& text);
QString ReadString(QIODevice& stream);

// Writes the record as version 3 at the stream's position. The first string
// is always the version-3 tag, whatever Wersja holds, so that the record
// reads back as what it is. Throws StreamError on a write error.
void ZapiszDaneMaszyny(QIODevice& stream, const TDane_Maszyna& record);

// Reads a record of version 3, 2 or 1 at the stream's position (the stream
// must be seekable) and leaves the stream after it. Versions 2 and 1 come
// back with Wersja = the version-3 tag.
//
// Once the version-3 tag has been read, any later error fails the read; only
// a stream whose first string is not the tag is tried as version 2, and
// then as version 1. Throws StreamError on failure; the stream is then put
// back where it was.
TDane_Maszyna WczytajDaneMaszyny(QIODevice& stream);
// The same, telling which version was read (3, 2 or 1): a version-1 block
// has no code of its own, its "0" comes from the conversion.
TDane_Maszyna WczytajDaneMaszyny(QIODevice& stream, int& version);
// The same into `record`, which is replaced only when the read succeeds.
void WczytajDaneMaszyny(QIODevice& stream, TDane_Maszyna& record);

// Appends the element "MachineData" to `parent`.
void SaveMachineDataToXML(QDomElement parent, const TDane_Maszyna& record);
// Reads the "MachineData" child of `parent`; missing elements read as empty
// text, a parent without the element gives an empty record.
TDane_Maszyna LoadMachineDataFromXML(const QDomElement& parent);

// Takes over the record of a file just read into `target` (the machine data
// of the measurement on screen): the version-3 tag, every other field copied;
// empty fields other than Dane, the notes and the reference temperature
// become "--"; an empty reference temperature becomes 20 degrees C in the
// current temperature unit.
void DaneMaszynaDodaj(TDane_Maszyna& target, const TDane_Maszyna& record);

// Weather extremes of the run just finished, as the weather-station thread
// keeps them (degrees C, %, hPa), and the reference temperature.
struct TMeasurementConditions {
    double Temperatura_Powietrza_min = 20.0;
    double Temperatura_Powietrza_max = 20.0;
    double Temperatura_Materialu_min = 20.0;
    double Temperatura_Materialu_max = 20.0;
    double Wilgotnosc_min = 50.0;
    double Wilgotnosc_max = 50.0;
    double Cisnienie_min = 1013.2;
    double Cisnienie_max = 1013.2;
    double Temperatura_Odniesienia = 20.0;
    // False when no sensor measured the quantity during the run and the
    // operator gave no value for it: the extremes are then only stand-ins
    // and the record says "--", as the live display did.
    bool AirMeasured = true;
    bool MaterialMeasured = true;
    bool HumidityMeasured = true;
    bool PressureMeasured = true;
};

// Stamps the end of a measurement into `target`: the version-3 tag, the date
// and time `now`, and the conditions as texts in the current units. Machine,
// operator, notes and Dane are left alone.
void DaneMaszynaUstawWarunki(TDane_Maszyna& target, const TMeasurementConditions& warunki,
                             const QDateTime& now, const QLocale& locale = QLocale::system());
inline void DaneMaszynaUstawWarunki(TDane_Maszyna& target, const TMeasurementConditions& warunki)
{
    DaneMaszynaUstawWarunki(target, warunki, QDateTime::currentDateTime());
}

// The date and time as the record writes them: the locale's short date with
// '/' between its fields, a blank, the locale's long time with ':' between
// its fields (no time zone). Only this text uses those separators.
QString MachineDataDateTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());
// The date and time of a record's text: as MachineDataDateTimeText writes
// it in `locale`, or "yyyy-MM-dd HH:mm:ss"; invalid for any other text.
QDateTime MachineDataDateTime(const QString& text, const QLocale& locale = QLocale::system());

// A proposed file name: the non-empty `parts` joined by '_', so a part not
// given leaves no "__" and no trailing '_' behind.
QString JoinFileNameParts(std::initializer_list<QString> parts);
// The machine's part of a proposed file name: name, serial number and axis,
// each made file-safe (RemoveSpecChar), joined by '_'. A field not given
// (blank, or "--" as a record read from a file says it) is left out.
QString MachineFileNamePart(const TDane_Maszyna& record);

// The date of the measurement as the record holds it (the text before the
// time), for a title naming the measurement; empty when the record gives no
// date. Shown as stored: no rule tells "13/4/26" from "26/4/13" once read in
// another locale.
QString MachineDataDateText(const TDane_Maszyna& record);

} // namespace zyl

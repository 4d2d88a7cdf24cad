/*
 * Checks how the machine record TDane_Maszyna is stored in binary and XML, filled from measurement
 * conditions or another record, and turned into date and file name texts. Binary input is packed
 * by hand with V3Packer and OldBlock, so offsets and encodings are tested independently of the
 * writer. The reader looks for the version-3 tag and otherwise tries the older fixed-size blocks;
 * success yields a record tagged version 3 and a device just past it. A failed read throws
 * StreamError and must leave the target equal to marker(). Tests that change units or the decimal
 * separator hold a UnitsGuard.
 */
#include "core/machinedata.h"

#include "core/lestream.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "core/xmlhelper.h"
#include "tests/support/globalstate.h"

#include <QtCore/QBuffer>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

// The tag is 27 characters, so a version-3 record starts with the count 54 (0x36). A binary read
// also leaves this text in Wersja when the bytes came from an older layout.
const QString kV3 = QStringLiteral("MACHINE_DATA_NEW_VERSION_V3");

// Builds version-3 bytes field by field: int32 LE byte count, UTF-16LE text.
struct V3Packer {
    QByteArray b;
    void i32(int32_t v)
    {
        // Shifting the unsigned value keeps negative counts well defined: -2 becomes FE FF FF FF.
        for (int k = 0; k < 4; ++k)
            b.append(char((uint32_t(v) >> (8 * k)) & 0xFF));
    }
    void str(const QString& s)
    {
        // The count is in bytes, two per UTF-16 unit: "12" is stored as 04 00 00 00 31 00 32 00.
        i32(int32_t(s.size() * 2));
        for (QChar c : s) {
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
    }
};

// A fixed-size old block with short strings put at their table offsets.
struct OldBlock {
    QByteArray b;
    // The zero fill gives each field that is not put a length byte of 0, which reads as an empty
    // text.
    explicit OldBlock(int size) : b(size, '\0') {}
    // Length byte then the raw 8-bit text (already in the code page).
    void put(int offset, int capacity, const QByteArray& text, int lengthByte = -1)
    {
        // ASSERT_LE returns from the function on failure, so put has to stay void. A text that is
        // too long leaves the block unchanged.
        ASSERT_LE(text.size(), capacity);
        // The length byte is not part of the capacity, so a field takes capacity + 1 bytes: offset
        // 0 with capacity 90 is followed by a field at 91. A lengthByte of 0 or more is stored as
        // given, which lets a test state a length that does not fit the text.
        b[offset] = char(lengthByte < 0 ? text.size() : lengthByte);
        for (int i = 0; i < text.size(); ++i)
            b[offset + 1 + i] = text[i];
    }
};

// Windows-1250 bytes: "Zakład Łódź" and "Świętość żółć ŻŹŃ".
const QByteArray kCpFirma("Zak\xB3" "ad \xA3\xF3" "d\x9F");
// kCpFirma is written in pieces because a hex escape takes in all hex digits that follow it: \xB3
// directly before "ad" would become one oversized escape.
const QString kFirma = QStringLiteral("Zakład Łódź");
const QByteArray kCpNote("\x8Cwi\xEAto\x9C\xE6 \xBF\xF3\xB3\xE6 \xAF\x8F\xD1");
const QString kNote = QStringLiteral("Świętość żółć ŻŹŃ");

TDane_Maszyna sampleRecord()
{
    TDane_Maszyna r;
    r.Wersja = kV3;
    r.Dane = QStringLiteral("12");
    r.Nazwa = QStringLiteral("Frezarka FV-580");
    r.Nr_Seryjny = QStringLiteral("SN 0042");
    r.Operator = QStringLiteral("Józef Łęcki");
    r.Firma = kFirma;
    r.Data = QStringLiteral("05/03/2024 14:07:09");
    r.Os = QStringLiteral("X");
    r.Temperatura_Powietrza = QStringLiteral("20.10 - 20.40 \u00B0C");
    r.Temperatura_Materialu = QStringLiteral("19.90 - 20.00 \u00B0C");
    r.Wilgotnosc = QStringLiteral("45 - 47 %");
    r.Cisnienie = QStringLiteral("1012.9 - 1013.2 hPa");
    r.Temperatura_Odniesienia = QStringLiteral("20.00 \u00B0C");
    // The notes cover an empty text, letters outside ASCII, XML markup characters and outer
    // spaces, each of which a round trip could alter.
    r.Informacje = {kNote, QString(), QStringLiteral("<&> \"q\""), QStringLiteral("line 4"),
                    QStringLiteral("  padded  ")};
    return r;
}

// The record's 18 fields, hand-packed in their stored order.
QByteArray packV3(const TDane_Maszyna& r, const QString& tag)
{
    V3Packer p;
    // The tag comes from the argument, not from r.Wersja, so a caller chooses what the header
    // says.
    p.str(tag);
    // The strings carry no names, so their order is the format. Two of them swapped would still
    // parse but end up in each other's fields.
    for (const QString* f : {&r.Dane, &r.Nazwa, &r.Nr_Seryjny, &r.Operator, &r.Firma, &r.Data,
                             &r.Os, &r.Temperatura_Powietrza, &r.Temperatura_Materialu,
                             &r.Wilgotnosc, &r.Cisnienie, &r.Temperatura_Odniesienia})
        p.str(*f);
    for (const QString& n : r.Informacje)
        p.str(n);
    return p.b;
}

TDane_Maszyna marker()
{
    // Tests that expect a failed read fill the target with this and compare it with a second
    // marker() afterwards. Informacje[4] is the last string of the layout and Nazwa an early one,
    // so a record filled halfway shows up as a difference.
    TDane_Maszyna m;
    m.Nazwa = QStringLiteral("untouched");
    m.Informacje[4] = QStringLiteral("still here");
    return m;
}

} // namespace

TEST(MachineDataBinary, WriterProducesTheTabledVersion3Layout)
{
    const TDane_Maszyna r = sampleRecord();
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ZapiszDaneMaszyny(buf, r);
    EXPECT_EQ(buf.data(), packV3(r, kV3));

    // An empty string is four zero bytes.
    QBuffer one;
    one.open(QIODevice::ReadWrite);
    WriteString(one, QString());
    EXPECT_EQ(one.data(), QByteArray(4, '\0'));
}

TEST(MachineDataBinary, WriterAlwaysTagsTheRecordSoItReadsBackAsVersion3)
{
    // A record never stamped (empty Wersja) must not come back through the
    // version-1 conversion, swallowing the data that follows it.
    TDane_Maszyna empty;
    empty.Nazwa = QStringLiteral("M1");
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ZapiszDaneMaszyny(buf, empty);
    const qint64 recordEnd = buf.pos();
    // 700 bytes are more than the 646 of a version-1 block, so a reader that took the old path
    // would not fail for want of data but run on into this part.
    buf.write(QByteArray(700, '\x55'));  // the measurement data behind it
    buf.seek(0);
    const TDane_Maszyna back = WczytajDaneMaszyny(buf);
    EXPECT_EQ(back.Wersja, kV3);
    EXPECT_EQ(back.Nazwa, QStringLiteral("M1"));
    EXPECT_EQ(back.Dane, QString());
    EXPECT_EQ(buf.pos(), recordEnd);
}

TEST(MachineDataBinary, ReadsHandPackedVersion3AndStopsAfterIt)
{
    const TDane_Maszyna r = sampleRecord();
    // The four bytes in front make the reader start from the device's current position instead of
    // from 0, and the three behind must be left unread for whoever reads next.
    QByteArray bytes = QByteArray("HEAD") + packV3(r, kV3);
    const qint64 end = bytes.size();
    bytes += QByteArray("\x01\x02\x03", 3);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    buf.seek(4);
    TDane_Maszyna got;
    WczytajDaneMaszyny(buf, got);
    EXPECT_EQ(got, r);
    EXPECT_EQ(buf.pos(), end);
}

TEST(MachineDataBinary, ReadsHandPackedVersion2FromWindows1250)
{
    // The version-2 block is a table of fixed offsets, each field starting capacity + 1 bytes
    // after the one before it. Unlike version 1 it has a tag and a field of its own for Dane, at
    // 91.
    OldBlock v2(TDane_Maszyna_V2::Size);
    // Tag followed by leftovers in the unused bytes of its field: only the
    // length byte and the 24 characters count.
    v2.put(0, 90, QByteArray("MACHINE_DATA_NEW_VERSIONxyz junk"), 24);
    v2.put(91, 9, "1000");
    v2.put(101, 100, "Tokarka");
    v2.put(202, 100, "S/N 7");
    v2.put(303, 100, "Jan");
    v2.put(404, 100, kCpFirma);
    v2.put(505, 50, "2009-11-02 10:11:12");
    v2.put(556, 20, "Z");
    v2.put(577, 20, "20.1 C");
    v2.put(598, 20, "19.8 C");
    v2.put(619, 20, "40 %");
    v2.put(640, 20, "1001 hPa");
    v2.put(661, 20, "20 C");
    v2.put(682, 100, kCpNote);
    // The notes are 101 bytes apart, so the last starts at 682 + 404 = 1086 and its 100 characters
    // end exactly at 1187, the end of the block.
    v2.put(682 + 101 * 4, 100, QByteArray(100, 'n'));  // last note, full capacity
    ASSERT_EQ(v2.b.size(), 1187);

    // The tail shows that exactly one block is consumed: the position must end at 1187, not at the
    // end of the data.
    QByteArray bytes = v2.b + QByteArray("tail");
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    const TDane_Maszyna got = WczytajDaneMaszyny(buf);
    // The converted record carries the current tag, not the 24-character one found in the block.
    EXPECT_EQ(got.Wersja, kV3);
    EXPECT_EQ(got.Dane, QStringLiteral("1000"));
    EXPECT_EQ(got.Nazwa, QStringLiteral("Tokarka"));
    EXPECT_EQ(got.Nr_Seryjny, QStringLiteral("S/N 7"));
    EXPECT_EQ(got.Operator, QStringLiteral("Jan"));
    EXPECT_EQ(got.Firma, kFirma);
    EXPECT_EQ(got.Data, QStringLiteral("2009-11-02 10:11:12"));
    EXPECT_EQ(got.Os, QStringLiteral("Z"));
    EXPECT_EQ(got.Temperatura_Powietrza, QStringLiteral("20.1 C"));
    EXPECT_EQ(got.Temperatura_Materialu, QStringLiteral("19.8 C"));
    EXPECT_EQ(got.Wilgotnosc, QStringLiteral("40 %"));
    EXPECT_EQ(got.Cisnienie, QStringLiteral("1001 hPa"));
    EXPECT_EQ(got.Temperatura_Odniesienia, QStringLiteral("20 C"));
    EXPECT_EQ(got.Informacje[0], kNote);
    EXPECT_EQ(got.Informacje[1], QString());
    EXPECT_EQ(got.Informacje[4], QString(100, u'n'));
    EXPECT_EQ(buf.pos(), 1187);
}

TEST(MachineDataBinary, ReadsHandPackedVersion1)
{
    // Version 1 has no tag. The machine name sits at offset 0, so the block can be recognised just
    // by whether its fields hold plausible text.
    OldBlock v1(TDane_Maszyna_V1::Size);
    v1.put(0, 20, "Centrum VMC");
    v1.put(21, 20, "123");
    v1.put(42, 20, "Ewa");
    v1.put(63, 20, kCpFirma);
    v1.put(84, 17, "01-02-98 10:00:00");
    v1.put(102, 3, "Y");
    v1.put(106, 7, "20.5");
    v1.put(114, 7, "20.2");
    v1.put(122, 4, "55");
    v1.put(127, 8, "1013.25");
    v1.put(136, 4, "20");
    // The notes start at 141, 242, 343, 444 and 545, and the last one ends at 545 + 101 = 646.
    for (int k = 0; k < 5; ++k)
        v1.put(141 + 101 * k, 100, QByteArray("note ") + char('0' + k));
    // This replaces "note 2". The new text has 17 bytes against 6, so nothing of the old one is
    // left behind it.
    v1.put(141 + 101 * 2, 100, kCpNote);
    ASSERT_EQ(v1.b.size(), 646);

    QByteArray bytes = v1.b + QByteArray(10, '\x7F');
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    const TDane_Maszyna got = WczytajDaneMaszyny(buf);
    EXPECT_EQ(got.Wersja, kV3);
    // The version-1 block has no field for Dane, so the conversion supplies "0". The tests below
    // use this value as the sign that a block was taken as version 1.
    EXPECT_EQ(got.Dane, QStringLiteral("0"));
    EXPECT_EQ(got.Nazwa, QStringLiteral("Centrum VMC"));
    EXPECT_EQ(got.Nr_Seryjny, QStringLiteral("123"));
    EXPECT_EQ(got.Operator, QStringLiteral("Ewa"));
    EXPECT_EQ(got.Firma, kFirma);
    EXPECT_EQ(got.Data, QStringLiteral("01-02-98 10:00:00"));
    EXPECT_EQ(got.Os, QStringLiteral("Y"));
    EXPECT_EQ(got.Temperatura_Powietrza, QStringLiteral("20.5"));
    EXPECT_EQ(got.Temperatura_Materialu, QStringLiteral("20.2"));
    EXPECT_EQ(got.Wilgotnosc, QStringLiteral("55"));
    EXPECT_EQ(got.Cisnienie, QStringLiteral("1013.25"));
    EXPECT_EQ(got.Temperatura_Odniesienia, QStringLiteral("20"));
    EXPECT_EQ(got.Informacje[0], QStringLiteral("note 0"));
    EXPECT_EQ(got.Informacje[2], kNote);
    EXPECT_EQ(got.Informacje[4], QStringLiteral("note 4"));
    EXPECT_EQ(buf.pos(), 646);
}

TEST(MachineDataBinary, LengthByteBeyondCapacityStaysInsideItsField)
{
    OldBlock v1(TDane_Maszyna_V1::Size);
    // The field occupies bytes 102 to 105 and the next length byte is at 106. Taken at its word, a
    // length of 200 would pull the following fields into the axis text, so the conversion has to
    // stop at 3.
    v1.put(102, 3, "ABC", 200);  // axis: capacity 3, length byte lies
    v1.put(106, 7, "20.5");
    TDane_Maszyna_V1 block;
    // The block goes straight to the conversion because WczytajDaneMaszyny refuses a length byte
    // above its field's capacity and would not get this far. The copy relies on v1.b having been
    // made with TDane_Maszyna_V1::Size bytes.
    std::memcpy(block.Bytes.data(), v1.b.constData(), size_t(v1.b.size()));
    TDane_Maszyna r;
    DaneMaszynaDostosuj(r, block);
    EXPECT_EQ(r.Os, QStringLiteral("ABC"));
    EXPECT_EQ(r.Temperatura_Powietrza, QStringLiteral("20.5"));
}

TEST(MachineDataBinary, FirstStringOtherThanTheTagFallsBackToOlderVersions)
{
    // None of these starts with the version-3 tag, so the reader tries the
    // older layouts at the same position. Only zeros make a version-1 block
    // there (empty texts); the other heads put a length byte beyond its
    // field's capacity or a control character into a text, so no version
    // takes them, and the read fails where a version-3 read would have
    // succeeded (the zeros behind the head are 17 empty strings).
    struct Case {
        const char* name;
        QByteArray head;
        bool version1;
    };
    // This tag has the right length, 54 bytes, so just its letters differ. Read as version 1, the
    // first byte is a name length of 54, above the capacity of 20. The shorter tag fails there in
    // the same way with 52.
    V3Packer lower;
    lower.str(QStringLiteral("machine_data_new_version_v3"));
    V3Packer shorter;
    shorter.str(QStringLiteral("MACHINE_DATA_NEW_VERSION_V"));
    const Case cases[] = {
        {"lower-case tag", lower.b, false},
        {"shorter tag", shorter.b, false},
        {"72 zero bytes", QByteArray(72, '\0'), true},
        {"huge first count", QByteArray("\xFF\xFF\xFF\x7F", 4), false},
        {"negative first count", QByteArray("\xFE\xFF\xFF\xFF", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.head;
        // 646 bytes are too few for the 1187 of version 2, which leaves version 1 as the one older
        // layout that could fit.
        bytes.append(QByteArray(646 - bytes.size(), '\0'));  // exactly one V1 block
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        if (c.version1) {
            const TDane_Maszyna got = WczytajDaneMaszyny(buf);
            EXPECT_EQ(got.Wersja, kV3);
            EXPECT_EQ(got.Dane, QStringLiteral("0"));  // taken as version 1
            EXPECT_EQ(buf.pos(), 646);
        } else {
            TDane_Maszyna rec = marker();
            EXPECT_THROW(WczytajDaneMaszyny(buf, rec), StreamError);
            EXPECT_EQ(rec, marker());
            // A failed read puts the device back where it started.
            EXPECT_EQ(buf.pos(), 0);
        }
    }
}

namespace {

// (offset, capacity) of every short string of the 646-byte block.
constexpr std::pair<int, int> kV1Fields[] = {
    {0, 20},   {21, 20},  {42, 20},  {63, 20},  {84, 17},  {102, 3},   {106, 7},   {114, 7},
    {122, 4},  {127, 8},  {136, 4},  {141, 100}, {242, 100}, {343, 100}, {444, 100}, {545, 100},
};

// A 646-byte block as the old writers left it: each text followed by what
// was in memory before, every field filled to capacity somewhere.
QByteArray genuineV1Block()
{
    OldBlock v1(TDane_Maszyna_V1::Size);
    // The fill has to come before the texts, as it overwrites the whole block. put() touches just
    // the length byte and the text, so 0xCC remains behind every text shorter than its field.
    v1.b.fill('\xCC');
    v1.put(0, 20, "Centrum VMC 1000 XL");
    v1.put(21, 20, QByteArray(20, '7'));
    v1.put(42, 20, "Ewa");
    v1.put(63, 20, kCpFirma);
    v1.put(84, 17, "01-02-98 10:00:00");
    v1.put(102, 3, "XYZ");
    v1.put(106, 7, "20.5\xB0" "C");
    v1.put(114, 7, "");
    v1.put(122, 4, "55 %");
    v1.put(127, 8, "1013.25");
    v1.put(136, 4, "20");
    // A tab counts as text, and so does the 0x7F in the last note, whereas the test below expects
    // \x01, \n, \r and \x1F to be refused.
    v1.put(141, 100, "a\ttab");
    v1.put(242, 100, kCpNote);
    v1.put(343, 100, QByteArray(100, 'n'));
    v1.put(444, 100, "");
    v1.put(545, 100, "~ \x7F end");
    return v1.b;
}

} // namespace

// Version 1 has no tag, so the reader must tell a real block from other data by its length bytes
// and characters. Each case changes one thing in a genuine block, or supplies foreign bytes, and
// states whether the block may still be taken.
TEST(MachineDataBinary, Version1IsTakenOnlyWhenItsFieldsHoldText)
{
    struct Case {
        std::string name;
        QByteArray bytes;
        bool taken;
    };
    std::vector<Case> cases;
    const QByteArray genuine = genuineV1Block();
    cases.push_back({"genuine block with leftovers", genuine, true});
    cases.push_back({"every field empty", QByteArray(646, '\0'), true});
    for (const auto& [offset, capacity] : kV1Fields) {
        // With the length byte raised to the capacity, the leftovers become part of the text. 0xCC
        // is a letter in Windows-1250, so the block still passes.
        QByteArray full = genuine;
        full[offset] = char(capacity);
        cases.push_back({"field at " + std::to_string(offset) + " full", full, true});
        // One above the capacity is the smallest length to refuse: for the axis at 102, 3 is
        // accepted and 4 is not.
        QByteArray over = genuine;
        over[offset] = char(capacity + 1);
        cases.push_back({"field at " + std::to_string(offset) + " longer than its capacity", over, false});
        QByteArray nul = genuine;
        // The length byte is raised as well so that the NUL, placed on the field's last character,
        // lies inside the text. Beyond the stated length it would be ignored.
        nul[offset] = char(capacity);
        nul[offset + capacity] = '\0';
        cases.push_back({"field at " + std::to_string(offset) + " with a NUL in its text", nul, false});
    }
    for (char control : {'\x01', '\n', '\r', '\x1F'}) {
        QByteArray b = genuine;
        // Offset 42 is the length byte and 43 the 'E', so this replaces the 'w'.
        b[42 + 2] = control;  // inside "Ewa"
        cases.push_back({"control character " + std::to_string(int(control)), b, false});
    }
    // Control bytes after the text are what memory held: ignored.
    {
        QByteArray b = genuine;
        // "Ewa" ends at 45, so 46 and 47 are the first two bytes after the text.
        b[42 + 4] = '\0';
        b[42 + 5] = '\x01';
        cases.push_back({"control bytes after the text", b, true});
    }
    // A current header whose count bytes are damaged, behind it the rest of a file.
    const QByteArray v3 = packV3(sampleRecord(), kV3) + QByteArray(600, '\x11');
    for (const QByteArray& head : {QByteArray("????"), QByteArray(4, '\0'), QByteArray("\x10\0\0\0", 4)}) {
        QByteArray b = v3;
        // Four bytes replace four, so the rest keeps its position. Read as version 1, '?' is a
        // length of 63 and too long; 0x10 is allowed, but the text then begins with a NUL. With
        // four zeros the name is empty, and the block fails at offset 42, where the 'R' of the tag
        // gives a length of 82.
        b.replace(0, 4, head);
        cases.push_back({"current header with its first four bytes " + head.toHex().toStdString(), b, false});
    }
    // The fixed seed gives the same bytes on every run, so a failing case can be repeated.
    std::mt19937 gen(52);
    for (int k = 0; k < 20; ++k) {
        // 1200 bytes are enough for either older block, so these cases must be refused for their
        // content and not for their size.
        QByteArray b(1200, '\0');
        for (char& c : b)
            c = char(gen() & 0xFF);
        cases.push_back({"random bytes " + std::to_string(k), b, false});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        // The target starts as marker() in both branches, but just the refused cases compare it
        // afterwards.
        TDane_Maszyna rec = marker();
        if (c.taken) {
            WczytajDaneMaszyny(buf, rec);
            EXPECT_EQ(rec.Dane, QStringLiteral("0"));
            EXPECT_EQ(buf.pos(), 646);
        } else {
            EXPECT_THROW(WczytajDaneMaszyny(buf, rec), StreamError);
            EXPECT_EQ(rec, marker());
            EXPECT_EQ(buf.pos(), 0);
        }
    }

    // What the genuine block holds.
    QByteArray bytes = genuine;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    const TDane_Maszyna got = WczytajDaneMaszyny(buf);
    EXPECT_EQ(got.Nazwa, QStringLiteral("Centrum VMC 1000 XL"));
    EXPECT_EQ(got.Nr_Seryjny, QString(20, u'7'));
    EXPECT_EQ(got.Firma, kFirma);
    EXPECT_EQ(got.Os, QStringLiteral("XYZ"));
    EXPECT_EQ(got.Temperatura_Powietrza, QStringLiteral("20.5\u00B0C"));
    EXPECT_EQ(got.Temperatura_Materialu, QString());
    EXPECT_EQ(got.Informacje[0], QStringLiteral("a\ttab"));
    EXPECT_EQ(got.Informacje[1], kNote);
    EXPECT_EQ(got.Informacje[3], QString());
}

TEST(MachineDataBinary, DamagedVersion3FailsWithoutFallingThrough)
{
    const QByteArray good = packV3(sampleRecord(), kV3);
    // The tag ends after its 4-byte count and 27 two-byte characters, at 58.
    const int tagEnd = 4 + 2 * int(kV3.size());

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QList<Case> cases;
    // Cut anywhere after the tag.
    for (int cut : {tagEnd, tagEnd + 2, tagEnd + 9, int(good.size()) - 1}) {
        // The cuts leave no count for Dane, half of that count, Dane ("12", 8 bytes) plus one byte
        // of the next count, and finally a last note that lacks its final byte.
        cases.append({"truncated", good.left(cut)});
    }
    V3Packer lying;
    lying.str(kV3);
    // The value is positive and even, so it can be refused just by comparing it with the bytes
    // that are left.
    lying.i32(0x7FFFFFF0);  // Dane claims more than there is
    cases.append({"count beyond the end", lying.b + QByteArray(2000, 'x')});
    V3Packer negative;
    negative.str(kV3);
    negative.i32(-2);
    cases.append({"negative count", negative.b + QByteArray(2000, 'x')});
    // Long enough for either older layout, had the reader fallen through.
    cases.append({"tag then garbage", good.left(tagEnd) + QByteArray(1300, '\xEE')});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.bytes.size());
        QByteArray bytes = c.bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        TDane_Maszyna rec = marker();
        // Once the tag has matched, damage behind it is an error. Trying an older layout instead
        // could turn a broken record into a plausible one with false contents.
        EXPECT_THROW(WczytajDaneMaszyny(buf, rec), StreamError);
        EXPECT_EQ(rec, marker());
        EXPECT_EQ(buf.pos(), 0);
    }
}

TEST(MachineDataBinary, TooShortForAnyVersionFails)
{
    // One byte less than the smallest old block. As a version-3 count, "aaaa" would be 0x61616161,
    // far more than the data holds.
    QByteArray bytes(645, 'a');
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TDane_Maszyna rec = marker();
    EXPECT_THROW(WczytajDaneMaszyny(buf, rec), StreamError);
    EXPECT_EQ(rec, marker());
}

TEST(MachineDataBinary, OddByteCountIsReadWholeAndItsLastByteDropped)
{
    V3Packer p;
    p.i32(5);
    // The explicit size is needed because the literal contains NUL bytes. ReadString must consume
    // all five: if it stopped after four, the 'C' would become the first byte of the next count
    // and "next" would be lost. LEReader::readString differs here and throws on an odd length.
    p.b.append("A\0B\0C", 5);
    p.str(QStringLiteral("next"));
    QBuffer buf(&p.b);
    buf.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadString(buf), QStringLiteral("AB"));
    EXPECT_EQ(ReadString(buf), QStringLiteral("next"));
}

TEST(MachineDataXml, RoundTripKeepsEveryFieldInTheTabledElements)
{
    TDane_Maszyna r = sampleRecord();
    r.Data = MachineDataDateTimeText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
                                     QLocale(QLocale::Polish, QLocale::Poland));
    // "&amp;" is plain text here, so its ampersand has to be escaped again on writing. Otherwise
    // it would come back as a bare "&".
    r.Informacje[1] = QStringLiteral("Ąę ]]> &amp;");
    // Texts of nothing but white space are at risk in XML: a parser may drop them, and it turns a
    // literal \r\n into \n. All three must come back unchanged.
    r.Nazwa = QStringLiteral("   ");
    r.Operator = QStringLiteral("\t");
    r.Informacje[2] = QStringLiteral("\r\n\n");

    TXMLFileHelper writer;
    QDomElement root = writer.BeginSaveToFile();
    // An element that is already present checks that MachineData is appended behind it, and that
    // loading finds MachineData although it is not the first child.
    TXMLHelper::AddNewStringValue(root, QStringLiteral("Before"), QStringLiteral("b"));
    SaveMachineDataToXML(root, r);
    EXPECT_EQ(root.lastChildElement().tagName(), QStringLiteral("MachineData"));

    const QDomElement md = root.lastChildElement();
    QStringList names;
    for (QDomElement e = md.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    EXPECT_EQ(names, (QStringList{"HeaderVersion", "Data", "Name", "SerialNumber", "Operator",
                                  "Company", "AcquisitionData", "Axis", "AirTemp", "MaterialTemp",
                                  "Humidity", "Pressure", "RefTemp", "Data0", "Data1", "Data2",
                                  "Data3", "Data4"}));
    // The names are easily confused: the element Data holds the field Dane, while the field Data,
    // the date text, goes into AcquisitionData. Data0 to Data4 are the notes.
    EXPECT_EQ(md.firstChildElement(QStringLiteral("Data")).text(), r.Dane);
    EXPECT_EQ(md.firstChildElement(QStringLiteral("AcquisitionData")).text(), r.Data);

    // The test owns the buffer and the reader gets a plain pointer to it, so stream has to stay
    // alive while it is being loaded.
    std::unique_ptr<QBuffer> stream = writer.EndSaveToStream();
    TXMLFileHelper reader;
    const QDomElement back = reader.LoadFromStream(stream.get(), QStringLiteral("File"));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(LoadMachineDataFromXML(back), r);
    EXPECT_EQ(LoadMachineDataFromXML(back).Data, QStringLiteral("5/03/2024 14:07:09"));
}

TEST(MachineDataXml, MissingElementsReadAsEmpty)
{
    QDomDocument d;
    QDomElement root = d.createElement(QStringLiteral("File"));
    d.appendChild(root);
    EXPECT_EQ(LoadMachineDataFromXML(root), TDane_Maszyna());

    QDomElement md = d.createElement(QStringLiteral("MachineData"));
    root.appendChild(md);
    TXMLHelper::AddNewStringValue(md, QStringLiteral("Name"), QStringLiteral("only name"));
    TXMLHelper::AddNewStringValue(md, QStringLiteral("Data3"), QStringLiteral("n3"));
    // Wersja stays empty in the expected record. Loading from XML does not put in the version-3
    // tag for a missing HeaderVersion, whereas a binary read stamps it on converted records.
    TDane_Maszyna want;
    want.Nazwa = QStringLiteral("only name");
    want.Informacje[3] = QStringLiteral("n3");
    EXPECT_EQ(LoadMachineDataFromXML(root), want);
}

namespace {

// Sets program-wide choices for one test and puts them back.
struct UnitsGuard {
    UnitsGuard()
    {
        // A test has to create the guard before it changes any of these settings, so that the
        // values kept are the ones from before the test.
        globals.keep(Temperatura_Unit);
        globals.keep(Cisnienie_Unit);
        // The separator is changed through a function and not by assignment, so that function is
        // handed over along with it.
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
    }
    // Though declared after the constructor, this member is built before the constructor's body
    // runs, so the calls above can use it.
    testsupport::TGlobalState globals;
};

} // namespace

TEST(MachineDataRecord, DodajMarksEmptyFieldsAndDefaultsTheReferenceTemperature)
{
    UnitsGuard guard;
    setDecimalSeparator(u'.');
    Temperatura_Unit = _stF;

    // The target starts out full, so a field that is skipped instead of overwritten would still
    // show its old text.
    TDane_Maszyna target = sampleRecord();
    TDane_Maszyna rec;  // a file's record with nothing filled in
    rec.Wersja = QStringLiteral("whatever");
    rec.Informacje[2] = QStringLiteral("kept");
    DaneMaszynaDodaj(target, rec);

    EXPECT_EQ(target.Wersja, kV3);
    const QString dash = QStringLiteral("--");
    for (const QString* f : {&target.Nazwa, &target.Nr_Seryjny, &target.Operator, &target.Firma,
                             &target.Os, &target.Data, &target.Wilgotnosc, &target.Cisnienie,
                             &target.Temperatura_Powietrza, &target.Temperatura_Materialu})
        EXPECT_EQ(*f, dash);
    // Dane and the notes are exempt from the dashes and stay empty when the source has nothing in
    // them.
    EXPECT_EQ(target.Dane, QString());
    EXPECT_EQ(target.Informacje[0], QString());
    EXPECT_EQ(target.Informacje[2], QStringLiteral("kept"));
    EXPECT_EQ(target.Temperatura_Odniesienia, QStringLiteral("68.00 \u00B0F"));

    // Filled fields are taken as they are.
    const TDane_Maszyna full = sampleRecord();
    DaneMaszynaDodaj(target, full);
    EXPECT_EQ(target, full);
}

TEST(MachineDataRecord, UstawWarunkiStampsDateAndConditionsOnly)
{
    UnitsGuard guard;
    setDecimalSeparator(u'.');
    Temperatura_Unit = _stC;
    Cisnienie_Unit = _hPa;

    TDane_Maszyna r = sampleRecord();
    // Clearing the tag shows that the call stamps it by itself.
    r.Wersja.clear();
    TMeasurementConditions w;
    w.Wilgotnosc_min = 45;
    w.Wilgotnosc_max = 50;
    w.Cisnienie_min = 1001.5;
    w.Cisnienie_max = 1002.5;
    w.Temperatura_Powietrza_min = 19.5;
    w.Temperatura_Powietrza_max = 21.25;
    w.Temperatura_Materialu_min = 18;
    w.Temperatura_Materialu_max = 18.5;
    w.Temperatura_Odniesienia = 20;
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    DaneMaszynaUstawWarunki(r, w, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), pl);

    const TDane_Maszyna before = sampleRecord();
    EXPECT_EQ(r.Wersja, kV3);
    EXPECT_EQ(r.Data, QStringLiteral("5/03/2024 14:07:09"));
    // WilgToStr is called with the maximum first, yet the text has to name the lower value first,
    // which the next check confirms by position.
    EXPECT_EQ(r.Wilgotnosc, WilgToStr(50, 45));
    EXPECT_TRUE(r.Wilgotnosc.indexOf(u"45") < r.Wilgotnosc.indexOf(u"50"));
    EXPECT_EQ(r.Cisnienie, QStringLiteral("1001.5 - 1002.5 hPa"));
    EXPECT_EQ(r.Temperatura_Powietrza, QStringLiteral("19.50 - 21.25 \u00B0C"));
    EXPECT_EQ(r.Temperatura_Materialu, QStringLiteral("18.00 - 18.50 \u00B0C"));
    EXPECT_EQ(r.Temperatura_Odniesienia, QStringLiteral("20.00 \u00B0C"));
    EXPECT_EQ(r.Dane, before.Dane);
    EXPECT_EQ(r.Nazwa, before.Nazwa);
    EXPECT_EQ(r.Operator, before.Operator);
    EXPECT_EQ(r.Informacje, before.Informacje);
}

TEST(MachineDataRecord, UstawWarunkiSaysNotMeasuredForEachQuantityNoSensorMeasured)
{
    UnitsGuard guard;
    setDecimalSeparator(u'.');
    Temperatura_Unit = _stC;
    Cisnienie_Unit = _hPa;
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The four Measured flags keep their defaults, under which each quantity is written as a
    // value. The loop below confirms this by comparing each field of `all` with "--".
    TMeasurementConditions measured;
    measured.Temperatura_Powietrza_min = 19.5;
    measured.Temperatura_Powietrza_max = 21.25;
    TDane_Maszyna all = sampleRecord();
    // The same time and locale are used for every record, so that the date texts agree and cannot
    // upset the whole-record comparison.
    DaneMaszynaUstawWarunki(all, measured, now, QLocale::c());

    struct Case {
        // Pairing a flag with the field it governs as member pointers lets one loop check all four
        // quantities.
        bool TMeasurementConditions::*flag;
        QString TDane_Maszyna::*field;
    };
    const Case cases[] = {
        {&TMeasurementConditions::AirMeasured, &TDane_Maszyna::Temperatura_Powietrza},
        {&TMeasurementConditions::MaterialMeasured, &TDane_Maszyna::Temperatura_Materialu},
        {&TMeasurementConditions::HumidityMeasured, &TDane_Maszyna::Wilgotnosc},
        {&TMeasurementConditions::PressureMeasured, &TDane_Maszyna::Cisnienie},
    };
    for (const Case& c : cases) {
        TMeasurementConditions w = measured;
        w.*c.flag = false;
        TDane_Maszyna r = sampleRecord();
        DaneMaszynaUstawWarunki(r, w, now, QLocale::c());
        EXPECT_EQ(r.*c.field, QStringLiteral("--"));
        EXPECT_NE(all.*c.field, QStringLiteral("--"));
        r.*c.field = all.*c.field;
        EXPECT_EQ(r, all);  // every other field as with the quantity measured
    }
    EXPECT_EQ(all.Temperatura_Powietrza, QStringLiteral("19.50 - 21.25 \u00B0C"));
}

TEST(MachineDataRecord, DateTextUsesSlashAndColonWithoutTouchingAnyLocale)
{
    // A default-constructed QLocale is the program's current default, so comparing it again at the
    // end reveals a call that replaced the default.
    const QLocale defaultBefore;
    const QString plFormatBefore = QLocale(QLocale::Polish).dateFormat(QLocale::ShortFormat);
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Case {
        QLocale locale;
        const char* want;
    };
    // The locale decides the order, the padding, the length of the year and the clock, while '/'
    // and ':' replace its own separators. In each row the time includes the seconds, and the
    // 12-hour form keeps its PM.
    const Case cases[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), "5/03/2024 14:07:09"},
        {QLocale(QLocale::German, QLocale::Germany), "05/03/24 14:07:09"},
        {QLocale(QLocale::Hungarian, QLocale::Hungary), "2024/03/05 14:07:09"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "2024/03/05 14:07:09"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/5/24 2:07:09 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(MachineDataDateTimeText(t, c.locale), QString::fromUtf8(c.want));
    }
    EXPECT_EQ(QLocale(), defaultBefore);
    EXPECT_EQ(QLocale(QLocale::Polish).dateFormat(QLocale::ShortFormat), plFormatBefore);
}

// The record's date text reads back as the moment it was written in every
// locale's form, a two-digit year in this century; the form the reports
// print reads too, and another text is no date.
TEST(MachineDataRecord, DateTextReadsBackInItsLocale)
{
    // Day 5 and month 3 differ, so a swapped order is noticed, and an hour after noon reveals a
    // lost PM.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::Polish, QLocale::Poland),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
    };
    for (const QLocale& l : locales) {
        const QString text = MachineDataDateTimeText(t, l);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(MachineDataDateTime(text, l), t);
        EXPECT_EQ(MachineDataDateTime(QStringLiteral("2024-03-05 14:07:09"), l), t);
    }
    // A date without a time is refused, and so is the Polish date with dots, since the record's
    // own form uses slashes.
    for (const char* other : {"", "--", "yesterday", "2024-03-05", "5.3.2024 14:07:09"})
        EXPECT_FALSE(MachineDataDateTime(QString::fromUtf8(other), QLocale(QLocale::Polish, QLocale::Poland)).isValid())
            << other;
}

// A proposed file name has no "__" and no trailing '_' where a part of the
// machine was not given; a record read from a file says "--" for those.
TEST(MachineDataRecord, FileNamePartLeavesOutWhatWasNotGiven)
{
    struct Case {
        const char* nazwa;
        const char* nr;
        const char* os;
        const char* want;
    };
    // A space, slash or hyphen inside a part becomes '_', and outer spaces are dropped. A part
    // that is blank or "--" disappears together with its separator, so "Lathe", "", "Z" gives
    // "Lathe_Z" with a single '_'.
    const Case cases[] = {
        {"Mill 5/A", "07-1", "X", "Mill_5_A_07_1_X"},
        {"Lathe", "", "", "Lathe"},
        {"Lathe", "--", "--", "Lathe"},
        {"", "SN 4", "", "SN_4"},
        {"Lathe", "", "Z", "Lathe_Z"},
        {" Lathe ", "  ", "Z ", "Lathe_Z"},
        {"", "", "", ""},
        {"--", "--", "--", ""},
    };
    for (const Case& c : cases) {
        TDane_Maszyna d;
        d.Nazwa = QString::fromUtf8(c.nazwa);
        d.Nr_Seryjny = QString::fromUtf8(c.nr);
        d.Os = QString::fromUtf8(c.os);
        SCOPED_TRACE(std::string(c.nazwa) + "|" + c.nr + "|" + c.os);
        const QString part = MachineFileNamePart(d);
        EXPECT_EQ(part, QString::fromUtf8(c.want));
        // When the machine part is empty, the join must not add a separator for it, and the name
        // is just "Straightness".
        const QString name = JoinFileNameParts({QStringLiteral("Straightness"), part});
        EXPECT_FALSE(name.contains(QStringLiteral("__"))) << name.toStdString();
        EXPECT_FALSE(name.endsWith(u'_')) << name.toStdString();
        EXPECT_EQ(name, part.isEmpty() ? QStringLiteral("Straightness") : QStringLiteral("Straightness_") + part);
    }
    // Empty parts are skipped at the start and in the middle too, and a list of empty parts gives
    // an empty name.
    EXPECT_EQ(JoinFileNameParts({QString(), QStringLiteral("a"), QString(), QStringLiteral("b")}), QStringLiteral("a_b"));
    EXPECT_EQ(JoinFileNameParts({QString(), QString()}), QString());
}

// The date a title names is the record's own, as stored, without its time;
// a record without a date gives none (never the date of today).
TEST(MachineDataRecord, DateTextOfTheRecordWithoutItsTime)
{
    struct Case {
        const char* data;
        const char* want;
    };
    // The text is trimmed and cut at its first space. Cutting at the last one would leave "3/5/24
    // 2:07:09" from the form with PM.
    const Case cases[] = {
        {"5/03/2024 14:07:09", "5/03/2024"},
        {"3/5/24 2:07:09 PM", "3/5/24"},
        {"  2024/03/05   14:07:09 ", "2024/03/05"},
        {"2024/03/05", "2024/03/05"},
        {"", ""},
        {"--", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        TDane_Maszyna d;
        d.Data = QString::fromUtf8(c.data);
        EXPECT_EQ(MachineDataDateText(d), QString::fromUtf8(c.want)) << c.data;
    }
    // What the end of a measurement stamps reads back as its date.
    TDane_Maszyna d;
    // Default conditions are enough here, as just the date text is checked.
    DaneMaszynaUstawWarunki(d, TMeasurementConditions{}, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
                            QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(MachineDataDateText(d), QStringLiteral("5/03/2024"));
}

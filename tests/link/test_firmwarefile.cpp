// Firmware files: the frames built from Tektronix and Intel records, the kind
// taken from the file's own suffix, and files refused before anything is sent.

#include "link/firmwarefile.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "tests/support/firmwarerecords.h"

#include <string>
#include <vector>

namespace zyl {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::hex2;
using testsupport::intel;

// An Extended Tektronix record with its length and a proper checksum.
std::string tek(char type, const std::string& address8, const std::string& data)
{
    // The two question marks hold the place of the checksum, so the length is right before the sum
    // is known. With 16 data digits the body has 1 + 2 + 1 + 8 + 16 = 28 characters; the two
    // length digits make it 30, written 1E. The leading % is not counted.
    const std::string body = std::string(1, type) + "??" + "8" + address8 + data;
    const std::string lenDigits = hex2(unsigned(body.size() + 2));
    std::string rec = lenDigits + body;
    unsigned sum = 0;
    // The checksum adds the value of each single digit, not of byte pairs. Positions 3 and 4 are
    // the placeholders; they must be skipped, as stoi throws on a question mark.
    for (std::size_t i = 0; i < rec.size(); ++i)
        if (i != 3 && i != 4)
            sum += unsigned(std::stoi(std::string(1, rec[i]), nullptr, 16));
    rec.replace(3, 2, hex2(sum & 0xFF));
    return "%" + rec;
}

// An Intel record with its checksum.

QByteArray lines(const std::vector<std::string>& recs, const char* eol = "\r\n")
{
    QByteArray out;
    // The last record gets a line end too, so a caller that wants none there has to chop it off.
    for (const std::string& r : recs)
        out += QByteArray::fromStdString(r) + eol;
    return out;
}

Bytes frameOf(const TFirmwareImage& img, int i)
{
    const auto f = img.frame(i);
    return Bytes(f.begin(), f.end());
}

TEST(FirmwareFile, TektronixDataRecordGivesItsFrameAndTheClosingRecordGoesToTheLoaderAddress)
{
    const std::string rec = tek('6', "00000100", "0011223344556677");
    ASSERT_EQ(rec.substr(0, 4), "%1E6");  // length 0x1E = 30
    TFirmwareImage img;
    TFirmwareFileFault fault;
    ASSERT_TRUE(ParseFirmware(lines({rec, tek('8', "00000000", "")}), TFirmwareKind::Dsp3D, img, fault))
        << fault.text().toStdString();
    ASSERT_EQ(img.frameCount(), 2);
    // The closing record makes a frame but is no data record, so two frames stand against a count
    // of one.
    EXPECT_EQ(img.dataRecords(), 1);
    // A frame is 0xDF, the number of data bytes, the address in four bytes with the high byte
    // first, then the data. Sixteen data digits give a count of 8 and 14 bytes in all.
    EXPECT_EQ(frameOf(img, 0),
              (Bytes{0xDF, 0x08, 0x00, 0x00, 0x01, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    // The closing record's own address, 00000000, is not used: the frame carries 0x00001111 and a
    // count of 0.
    EXPECT_EQ(frameOf(img, 1), (Bytes{0xDF, 0x00, 0x00, 0x00, 0x11, 0x11}));
}

TEST(FirmwareFile, IntelExtendedAddressGivesThe32BitAddressAndTheEndFrameIsFixed)
{
    // A type 04 record sets the upper 16 bits for the data records after it: 000F with offset 0100
    // gives 0x000F0100. Types 04 and 05 make no frame themselves, so five records give three
    // frames.
    const QByteArray text = lines({
        intel(0x00, 0x0010, {0x01, 0x02}),     // before any 04: upper 0
        intel(0x04, 0x0000, {0x00, 0x0F}),
        intel(0x00, 0x0100, {0xDE, 0xAD, 0xBE, 0xEF}),
        intel(0x05, 0x0000, {0x00, 0x00, 0x01, 0x00}),  // start address: nothing to send
        intel(0x01, 0x0000, {}),
    });
    TFirmwareImage img;
    TFirmwareFileFault fault;
    ASSERT_TRUE(ParseFirmware(text, TFirmwareKind::Avr, img, fault)) << fault.text().toStdString();
    ASSERT_EQ(img.frameCount(), 3);
    EXPECT_EQ(frameOf(img, 0), (Bytes{0xDF, 0x02, 0x00, 0x00, 0x00, 0x10, 0x01, 0x02}));
    EXPECT_EQ(frameOf(img, 1), (Bytes{0xDF, 0x04, 0x00, 0x0F, 0x01, 0x00, 0xDE, 0xAD, 0xBE, 0xEF}));
    // The end frame has no data and a fixed address, whatever offset the end record itself holds.
    EXPECT_EQ(frameOf(img, 2), (Bytes{0xDF, 0x00, 0x2F, 0xFF, 0xFF, 0xFF}));
}

TEST(FirmwareFile, LineEndsAndTheEndOfFileMarkAreAccepted)
{
    const std::vector<std::string> recs{intel(0x00, 0x0000, {0xAA}), intel(0x01, 0x0000, {})};
    for (const char* eol : {"\r\n", "\n"}) {
        QByteArray text = lines(recs, eol);
        // The mark comes after the last line end, so it stands on a line of its own and must be
        // taken neither as a record nor as stray text.
        text += "\x1A";
        TFirmwareImage img;
        TFirmwareFileFault fault;
        EXPECT_TRUE(ParseFirmware(text, TFirmwareKind::Fpga, img, fault)) << fault.text().toStdString();
        EXPECT_EQ(img.frameCount(), 2);
    }
    // The last line without its line end.
    TFirmwareImage img;
    TFirmwareFileFault fault;
    EXPECT_TRUE(ParseFirmware(lines(recs).chopped(2), TFirmwareKind::Fpga, img, fault));
}

struct BadCase {
    const char* name;
    TFirmwareKind kind;
    std::vector<std::string> records;
    int line;  // where the fault is reported; 0 for the file as a whole
};

TEST(FirmwareFile, BadFilesAreRefusedWithTheLineAndNoFrames)
{
    const std::string data = intel(0x00, 0x0000, {0x11, 0x22, 0x33});
    const std::string eof = intel(0x01, 0x0000, {});
    std::string badDigit = data;
    // Index 9 is the first data digit: the colon, two count digits, four offset digits and two
    // type digits come before it.
    badDigit[9] = 'G';
    std::string badSum = data;
    // The new last digit is still a valid hex digit and differs from the old one, so the sum is
    // wrong but the syntax is not.
    badSum[badSum.size() - 1] = badSum.back() == '0' ? '1' : '0';
    // Without its last two digits the line is one byte shorter than its count of 3 calls for.
    std::string shortRec = data.substr(0, data.size() - 2);
    const std::string tdata = tek('6', "00000000", "A1B2");
    const std::string tend = tek('8', "00000000", "");
    std::string tBadDigit = tdata;
    // The data starts at index 15, after the %, two length digits, the type, two checksum digits,
    // the address length digit and eight address digits. Index 16 is thus the second data digit,
    // and index 6, changed below, the address length.
    tBadDigit[16] = 'x';
    std::string tAddrLen = tdata;
    tAddrLen[6] = '4';
    std::string tLength = tdata;
    // The true length is 14 + 4 data digits = 18, or 0x12.
    tLength[2] = 'F';  // says 0x1F, the line is shorter

    const std::vector<BadCase> cases{
        {"intel bad digit", TFirmwareKind::Avr, {data, badDigit, eof}, 2},
        {"intel checksum", TFirmwareKind::Avr, {data, badSum, eof}, 2},
        {"intel count/line mismatch", TFirmwareKind::Avr, {shortRec, eof}, 1},
        {"intel no end record", TFirmwareKind::Fpga, {data, data}, 0},
        {"intel records after the end", TFirmwareKind::Fpga, {data, eof, data}, 3},
        {"intel no data", TFirmwareKind::ZigBee, {intel(0x04, 0, {0, 1}), eof}, 0},
        {"intel 04 of 3 bytes", TFirmwareKind::Avr, {intel(0x04, 0, {0, 1, 2}), data, eof}, 1},
        {"intel segment address", TFirmwareKind::Avr, {intel(0x02, 0, {0x10, 0x00}), data, eof}, 1},
        {"intel too long", TFirmwareKind::Avr, {intel(0x00, 0, Bytes(123, 0x55)), eof}, 1},
        {"intel stray text", TFirmwareKind::Avr, {data, "garbage", eof}, 2},
        {"intel record mark of the other kind", TFirmwareKind::Avr, {data, tdata, eof}, 2},
        {"tek bad digit", TFirmwareKind::Dsp, {tdata, tBadDigit, tend}, 2},
        {"tek address length digit", TFirmwareKind::Dsp, {tAddrLen, tend}, 1},
        {"tek length mismatch", TFirmwareKind::Dsp, {tLength, tend}, 1},
        {"tek length below 14", TFirmwareKind::Dsp, {"%0D60080000000", tend}, 1},
        {"tek odd data digits", TFirmwareKind::Dsp3D, {tek('6', "00000000", "ABC"), tend}, 1},
        {"tek no closing record", TFirmwareKind::Dsp3D, {tdata, tdata}, 0},
        {"tek no data", TFirmwareKind::Dsp3D, {tend}, 0},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFirmwareImage img;
        TFirmwareFileFault fault;
        EXPECT_FALSE(ParseFirmware(lines(c.records), c.kind, img, fault));
        EXPECT_EQ(fault.line, c.line) << fault.text().toStdString();
        EXPECT_FALSE(fault.what.isEmpty());
        // Several cases have good records before the bad line; their frames must not stay in the
        // image either.
        EXPECT_EQ(img.frameCount(), 0);
    }
}

TEST(FirmwareFile, LargestRecordsAreAccepted)
{
    TFirmwareImage img;
    TFirmwareFileFault fault;
    EXPECT_TRUE(ParseFirmware(lines({intel(0x00, 0, Bytes(122, 0x5A)), intel(0x01, 0, {})}), TFirmwareKind::Avr,
                              img, fault))
        << fault.text().toStdString();
    EXPECT_EQ(img.frame(0).size(), 6u + 122u);
    // 240 digits make a record length of 14 + 240 = 254, or FE. One more data byte would need 256,
    // which two hex digits cannot hold.
    std::string data(240, '7');
    EXPECT_TRUE(ParseFirmware(lines({tek('6', "00000000", data), tek('8', "00000000", "")}), TFirmwareKind::Dsp,
                              img, fault))
        << fault.text().toStdString();
    // The image is used a second time here, so this also shows that a new parse replaces the old
    // frames: 120 data bytes now, 122 before.
    EXPECT_EQ(img.frame(0)[1], 120);
}

TEST(FirmwareFile, KindIsTheNamesOwnSuffixConfirmedByTheFirstByte)
{
    struct NameCase {
        const char* name;
        TFirmwareKind kind;
    };
    // The table fixes that case does not matter, that only the last suffix of the file name
    // counts, that a suffix on a directory is ignored, and that a name which is nothing but a
    // suffix has no kind.
    const NameCase names[]{
        {"/fw/head.x00", TFirmwareKind::Dsp},       {"/fw/head.x03", TFirmwareKind::Dsp3D},
        {"/fw/HEAD.X03", TFirmwareKind::Dsp3D},     {"/fw/board.mcs", TFirmwareKind::Fpga},
        {"/fw/avr.hex", TFirmwareKind::Avr},        {"/fw/radio.zig", TFirmwareKind::ZigBee},
        {"/fw.x00/head.x03", TFirmwareKind::Dsp3D}, {"/fw.hex/readme.txt", TFirmwareKind::None},
        {"/fw/head.x00.bak", TFirmwareKind::None},  {"/fw/.x03", TFirmwareKind::None},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(FirmwareKindFromName(c.name), c.kind) << c.name;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& text) {
        // The file is closed when the lambda returns, so its text is on disk before the path is
        // used.
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // These texts are not complete records; the kind needs only the suffix and a matching first
    // byte, % or a colon.
    EXPECT_EQ(FirmwareFileKind(write("a.x03", "%1E6...")), TFirmwareKind::Dsp3D);
    EXPECT_EQ(FirmwareFileKind(write("a.hex", "%1E6...")), TFirmwareKind::None);
    EXPECT_EQ(FirmwareFileKind(write("b.hex", ":00000001FF")), TFirmwareKind::Avr);
    EXPECT_EQ(FirmwareFileKind(write("empty.mcs", "")), TFirmwareKind::None);
    EXPECT_EQ(FirmwareFileKind(dir.filePath("missing.x00")), TFirmwareKind::None);
    EXPECT_EQ(FirmwareStartCaption(TFirmwareKind::Dsp3D), QStringLiteral("Program DSP 3D"));
    EXPECT_EQ(FirmwareStartCaption(TFirmwareKind::Fpga), QStringLiteral("Program FPGA"));
}

TEST(FirmwareFile, LoadRefusesAFileWhoseFirstByteIsOfTheOtherKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("head.x00"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines({intel(0x00, 0, {1}), intel(0x01, 0, {})}));
    // Closing writes out the buffered text; the loader opens the file again by its name.
    f.close();
    TFirmwareImage img;
    TFirmwareFileFault fault;
    // The suffix calls for Tektronix records but the first byte is a colon, so valid Intel records
    // are refused as well.
    EXPECT_FALSE(LoadFirmwareFile(f.fileName(), img, fault));
    EXPECT_EQ(img.frameCount(), 0);
    EXPECT_FALSE(LoadFirmwareFile(dir.filePath("gone.x00"), img, fault));
}

} // namespace
} // namespace zyl

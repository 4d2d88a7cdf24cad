// The DSP EEPROM image: its file, the read from the head's answers and the
// acknowledged write with its read-back, against a DSP that keeps what it is
// written and answers the read request.

#include "service/eeprom2d.h"
#include "core/language.h"
#include "tests/support/ackhead.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <mutex>
#include <numeric>

using namespace zyl;
using testsupport::TAckHead;

namespace {

using Block = std::array<std::uint8_t, 8>;

// Bytes i * 37 + seed modulo 256: 7, 44, 81 and so on. As 37 is odd, 256 neighbouring bytes are
// all different, so a shifted or swapped byte shows. Two seeds that differ modulo 256 give images
// that differ at every position.
std::vector<std::uint8_t> pattern(int n, int seed = 7)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = std::uint8_t((i * 37 + seed) & 0xFF);
    return v;
}

// The size stands low byte first in the first two bytes: 256 gives 00 01. It has to fit 16 bits.
Block header(int size)
{
    return {std::uint8_t(size & 0xFF), std::uint8_t(size >> 8), 0, 0, 0, 0, 0, 0};
}

// Block b covers the bytes from b * 8. What lies past the end of the image stays zero: block 5 of
// a 45-byte image has five bytes of data and three zeros.
Block blockOf(const std::vector<std::uint8_t>& image, int b)
{
    Block r{};
    for (int k = 0; k < 8 && b * 8 + k < int(image.size()); ++k)
        r[std::size_t(k)] = image[std::size_t(b * 8 + k)];
    return r;
}

// A file that cannot be opened gives the same empty array as an empty one, so the comparisons with
// expected text fail in both cases.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fatal assertion leaves only this helper, not the calling test. The text is on disk when the
// function returns, since f closes the file as it is destroyed.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A DSP behind the acknowledging head: 213/172 words go into its memory,
// 213/171 makes it answer with the header and its blocks (in the order and
// with the faults a test scripts).
struct TDsp {
    explicit TDsp(TAckHead::TMode mode = TAckHead::TMode::Late) : head(mode)
    {
        // The callback keeps this, so the object must stay where it was built. The mutex member
        // rules out copying and moving it.
        head.onFrame = [this](const TWysylanie_Ramka& r) {
            if (r[1] != TargetDSP)
                return;
            // Both halves of a frame come high byte first.
            const int h = r[3] << 8 | r[4], l = r[5] << 8 | r[6];
            std::lock_guard lk(mx);
            // The size in the header is the exception to that order. It is read low byte first, so
            // 00 01 means 256, and it sets the memory to that many zeros, dropping what an earlier
            // write left.
            if (r[2] == 172) {
                if (h == 0xFFFF)
                    memory.assign(std::size_t(r[5] | r[6] << 8), 0);
                else if (h == 0xFFFE)
                    ++ends;
                else if (2 * h < int(memory.size())) {
                    // Word h holds bytes 2h and 2h + 1, the first in the high half. With an odd
                    // size the second byte of the last word lies outside and is dropped: for size
                    // 3, word 1 fills byte 2 only. Words beyond the size are ignored.
                    memory[std::size_t(2 * h)] = std::uint8_t(l >> 8);
                    if (2 * h + 1 < int(memory.size()))
                        memory[std::size_t(2 * h + 1)] = std::uint8_t(l);
                }
            } else if (r[2] == 171) {
                // A read request is only counted. The answers are built by answers() and handed
                // over with feed() when the test chooses, so it can change the memory or the order
                // in between.
                ++reads;
            }
        };
    }
    // The answers to one read request, in order.
    std::vector<std::pair<std::uint16_t, Block>> answers()
    {
        std::lock_guard lk(mx);
        // The header answer carries the identifier 0xFFFF and the size; the blocks follow, as many
        // as it takes to cover the memory, so 45 bytes make six.
        std::vector<std::pair<std::uint16_t, Block>> a{{0xFFFF, header(int(memory.size()))}};
        for (int b = 0; b * 8 < int(memory.size()); ++b)
            a.push_back({std::uint16_t(b), blockOf(memory, b)});
        return a;
    }
    static void feed(TEeprom2D& e, const std::vector<std::pair<std::uint16_t, Block>>& a)
    {
        for (const auto& [id, v] : a)
            e.AddEepromValues(id, v);
    }

    TAckHead head;
    // Guards the memory and the counters, which the frame callback changes and answers() reads. A
    // test that touches the memory itself takes it too.
    std::mutex mx;
    std::vector<std::uint8_t> memory;
    // Counts end frames, so a repeated or lost one shows even when the memory is right.
    int ends = 0;
    int reads = 0;
};

class Eeprom2D : public ::testing::Test {
protected:
    // Each test gets its own fixture object and so its own directory; the same file names in
    // several tests do not meet.
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

} // namespace

TEST_F(Eeprom2D, WriteFramesCarryTheSizeLowByteFirstAndPairsOfBytes)
{
    const auto f256 = TEeprom2D::WriteFrames(pattern(256));
    // Header, 128 words for 256 bytes, end.
    ASSERT_EQ(f256.size(), 1u + 128u + 1u);
    EXPECT_EQ(f256.front().dane_h, 0xFFFF);
    // BuildFrame sends the high half of a word first, so the size has to be swapped beforehand to
    // leave low byte first: 256 = 0x0100 is given as 0x0001.
    EXPECT_EQ(f256.front().dane_l, 0x0001);
    const auto bytes = BuildFrame(f256.front().cel, f256.front().rozkaz, f256.front().dane_h, f256.front().dane_l);
    EXPECT_EQ(bytes[5], 0x00);  // 256 low byte
    EXPECT_EQ(bytes[6], 0x01);  // 256 high byte
    EXPECT_EQ(f256.back().dane_h, 0xFFFE);
    EXPECT_EQ(f256.back().dane_l, 0);
    const std::vector<std::uint8_t> odd = {0x12, 0x34, 0xAB};
    const auto f3 = TEeprom2D::WriteFrames(odd);
    ASSERT_EQ(f3.size(), 4u);
    EXPECT_EQ(f3[0].dane_l, 0x0300);
    EXPECT_EQ(f3[1].dane_h, 0);
    EXPECT_EQ(f3[1].dane_l, 0x1234);
    // The address is a word number, not a byte offset: the third byte is in word 1.
    EXPECT_EQ(f3[2].dane_h, 1);
    // An odd last byte goes into the high half and the low half is filled with kOddFill, which the
    // size in the header marks as not part of the image.
    EXPECT_EQ(f3[2].dane_l, 0xAB00 | TEeprom2D::kOddFill);
    for (const auto& f : f3) {
        EXPECT_EQ(f.cel, TargetDSP);
        EXPECT_EQ(f.rozkaz, 172);
    }
}

TEST_F(Eeprom2D, FileRoundTripKeepsEveryByte)
{
    // One byte, exactly one line, a line and a part, many full lines, and an odd size with a
    // single byte in its last line (1001 = 125 * 8 + 1).
    for (int n : {1, 8, 13, 256, 1001}) {
        SCOPED_TRACE(n);
        const auto image = pattern(n, n);
        const QString p = path("round.dat2D");
        ASSERT_TRUE(TEeprom2D::SaveToFile(p, image));
        TEepromFileError e;
        const auto back = TEeprom2D::LoadFromFile(p, &e);
        ASSERT_TRUE(back) << e.line << " " << e.reason.toStdString();
        EXPECT_EQ(*back, image);
    }
    ASSERT_TRUE(TEeprom2D::SaveToFile(path("crlf.dat2D"), {0x0A, 0xFF, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}));
    // Pins the whole text: a decimal size, two upper-case hex digits for a byte, no comma at the
    // end of a line, and CRLF after the last line too.
    EXPECT_EQ(readAll(path("crlf.dat2D")), QByteArray("8\r\n0A,FF,00,12,34,56,78,9A\r\n"));
}

// Every line holds eight bytes, also when the size is no multiple of eight:
// the last group is filled up and the size line says where the image ends.
// A reader that takes only eight-byte lines and cuts at the size (as the
// format's readers do) gets the whole image back, and so does this one.
TEST_F(Eeprom2D, ASizeNotAMultipleOfEightFillsTheLastLine)
{
    const std::vector<std::uint8_t> image{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                          0x88, 0x99, 0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(TEeprom2D::SaveToFile(path("13.dat2D"), image));
    const QByteArray bytes = readAll(path("13.dat2D"));
    EXPECT_EQ(bytes, QByteArray("13\r\n00,11,22,33,44,55,66,77\r\n88,99,AA,BB,CC,FF,FF,FF\r\n"));

    // The strict reader: eight fields or the line is skipped; cut at the size.
    std::vector<std::uint8_t> strict;
    // Splitting at the line feed leaves the carriage return on each piece; trimming takes it off.
    const QList<QByteArray> lines = bytes.split('\n');
    int size = -1;
    for (QByteArray l : lines) {
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        // The first line that is not empty is the size, in decimal; -1 means it has not been met
        // yet.
        if (size < 0) {
            size = l.toInt();
            continue;
        }
        const QList<QByteArray> f = l.split(',');
        if (f.size() != 8)
            continue;
        for (const QByteArray& b : f)
            strict.push_back(std::uint8_t(b.toUInt(nullptr, 16)));
    }
    // Two full lines give 16 bytes, cut here to 13. Had the last line been written short, it would
    // have been skipped, and resize would have padded the 8 remaining bytes with zeros, which the
    // comparison would catch.
    strict.resize(std::size_t(size));
    EXPECT_EQ(strict, image);

    TEepromFileError e;
    const auto back = TEeprom2D::LoadFromFile(path("13.dat2D"), &e);
    ASSERT_TRUE(back) << e.reason.toStdString();
    EXPECT_EQ(*back, image);
}

TEST_F(Eeprom2D, InvalidFilesAreRefusedWholeAndNothingIsSent)
{
    const QByteArray line = "00,11,22,33,44,55,66,77\r\n";
    // The expected line counts from 1, the size line being the first; 0 stands for a fault of the
    // file as a whole, such as too few bytes. In the second case 8 + 8 + 3 = 19 bytes fall one
    // short of the 20 announced. A line with seven fields is reported where it stands when another
    // line follows it.
    struct Case {
        const char* name;
        QByteArray text;
        int line;
        const char* key;  // the reason's text in the program's language
    } cases[] = {
        {"short file", "24\r\n" + line + line, 0, "Eeprom2DZaMaloBajtow"},
        {"short last line below the size", "20\r\n" + line + line + "00,11,22\r\n", 0, "Eeprom2DZaMaloBajtow"},
        // A writer that drops the last short group leaves 8 of 13 bytes.
        {"short group lost", "13\r\n" + line, 0, "Eeprom2DZaMaloBajtow"},
        {"seven fields before a full line", "16\r\n00,11,22,33,44,55,66\r\n" + line, 2, "Eeprom2DLiczbaPol"},
        {"nine fields", "16\r\n" + line + "00,11,22,33,44,55,66,77,88\r\n", 3, "Eeprom2DLiczbaPol"},
        {"not hex", "16\r\n" + line + "00,11,22,3G,44,55,66,77\r\n", 3, "Eeprom2DZlyBajt"},
        {"three digits", "8\r\n000,11,22,33,44,55,66,77\r\n", 2, "Eeprom2DZlyBajt"},
        {"empty field", "8\r\n00,,22,33,44,55,66,77\r\n", 2, "Eeprom2DZlyBajt"},
        {"semicolons", "8\r\n00;11;22;33;44;55;66;77\r\n", 2, "Eeprom2DZlyBajt"},
        {"size not a number", "2O\r\n" + line, 1, "Eeprom2DRozmiarNieLiczba"},
        {"size zero", "0\r\n", 1, "Eeprom2DRozmiarPozaZakresem"},
        {"size too large", "70000\r\n" + line, 1, "Eeprom2DRozmiarPozaZakresem"},
        {"empty line inside", "16\r\n" + line + "\r\n" + line, 3, "Eeprom2DPustaLinia"},
        {"empty file", "", 0, "Eeprom2DPlikPusty"},
    };
    // Each key translated, with its numbers and text where it has some.
    TLista_Jezyk texts;
    // The made-up translation starts with a fixed word and the key itself, so the reason shows
    // both which text was looked up and that it came from the language list.
    for (const Case& c : cases)
        texts.Add(QLatin1String(c.key), QStringLiteral("t\u0142umaczenie ") + QLatin1String(c.key) + QStringLiteral(" %s %s"));
    Lista_Jezyk().Merge(texts);
    // Lista_Jezyk() is shared by the whole program. The guard empties it however the test ends,
    // also when a fatal assertion returns early, so the made-up texts do not reach other tests.
    const auto untranslate = qScopeGuard([] { Lista_Jezyk().Clear(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDsp dsp;
        TEeprom2D e(dsp.head.link(), dsp.head.clock);
        // A good image read before: it must survive the refused file.
        ASSERT_TRUE(e.GetEeprom(path("before.dat2D")));
        // Lets the read request go out now, so it is already in the count taken below and cannot
        // be mistaken for something sent by the refused file.
        dsp.head.pump();
        const auto before = pattern(16);
        // 16 bytes are two blocks, so the second one completes the read and leaves an image and
        // the state Saved to compare with.
        TDsp::feed(e, {{0xFFFF, header(16)}, {0, blockOf(before, 0)}, {1, blockOf(before, 1)}});
        ASSERT_EQ(e.status().state, TEepromState::Saved);
        const std::size_t sentBefore = dsp.head.received().size();

        writeText(path("bad.dat2D"), c.text);
        const auto err = e.SendEeprom(path("bad.dat2D"));
        ASSERT_TRUE(err);
        EXPECT_EQ(err->line, c.line) << err->reason.toStdString();
        // The space after the key makes the match exact: a longer key that merely begins with this
        // one would not pass.
        EXPECT_TRUE(err->reason.startsWith(QStringLiteral("t\u0142umaczenie ") + QLatin1String(c.key) + u' '))
            << err->reason.toStdString();
        // Waiting and pumping give anything wrongly queued the chance to reach the head before the
        // frames are counted.
        e.WaitForWrite();
        dsp.head.pump();
        EXPECT_EQ(dsp.head.received().size(), sentBefore);
        EXPECT_EQ(e.image(), before);
        EXPECT_EQ(e.status().state, TEepromState::Saved);
    }
}

TEST_F(Eeprom2D, LinesBeyondTheSizeAreReadAndCutToIt)
{
    const QByteArray l1 = "00,01,02,03,04,05,06,07\r\n", l2 = "08,09,0A,0B,0C,0D,0E,0F\r\n",
                     l3 = "10,11,12,13,14,15,16,17\r\n";
    // The expected image is 0, 1, 2 and so on. The lines above count the same way, so each byte's
    // value is its own position and a wrong cut is easy to read from a failure.
    const auto first = [](int n) {
        std::vector<std::uint8_t> v(std::size_t(n), 0);
        std::iota(v.begin(), v.end(), std::uint8_t(0));
        return v;
    };
    // The size decides, not the number of lines: for 20 bytes three full lines bring 24 and the
    // last four are dropped. A short line is accepted here because it is the last one and the
    // bytes still reach the size: 8 + 3 = 11 for a size of 10.
    struct Case {
        const char* name;
        QByteArray text;
        int size;
    } cases[] = {
        {"size 20, three full lines", "20\r\n" + l1 + l2 + l3, 20},
        {"size 8, two full lines", "8\r\n" + l1 + l2, 8},
        {"size 3, one full line", "3\r\n" + l1, 3},
        {"short last line as earlier versions wrote it", "13\r\n" + l1 + "08,09,0A,0B,0C\r\n", 13},
        {"short last line beyond the size", "10\r\n" + l1 + "08,09,0A\r\n", 10},
        {"lower-case hex, no last line end", "16\r\n" + l1 + "08,09,0a,0b,0c,0d,0e,0f", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path("cut.dat2D"), c.text);
        TEepromFileError e;
        const auto image = TEeprom2D::LoadFromFile(path("cut.dat2D"), &e);
        ASSERT_TRUE(image) << e.line << " " << e.reason.toStdString();
        EXPECT_EQ(*image, first(c.size));
    }
}

TEST_F(Eeprom2D, SizeTwentyInThreeFullLinesSendsTenWords)
{
    writeText(path("20.dat2D"), "20\r\n00,11,22,33,44,55,66,77\r\n88,99,AA,BB,CC,DD,EE,FF\r\n"
                                "01,23,45,67,89,AB,CD,EF\r\n");
    TDsp dsp(TAckHead::TMode::Immediate);
    TEeprom2D e(dsp.head.link(), dsp.head.clock);
    ASSERT_EQ(e.SendEeprom(path("20.dat2D")), std::nullopt);
    e.WaitForWrite();
    // Taken before the pump further down, so the list holds the write alone and not yet the
    // read-back request.
    const auto got = dsp.head.received();
    ASSERT_EQ(got.size(), std::size_t(1 + 10 + 1));
    // 20 is 0x14, which the swapped header word carries as 0x1400.
    EXPECT_EQ(got.front(), BuildFrame(TargetDSP, 172, 0xFFFF, 0x1400));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ((got[std::size_t(1 + k)][3] << 8) | got[std::size_t(1 + k)][4], k) << k;
    // The last word is bytes 18 and 19: the third line's third and fourth.
    EXPECT_EQ(got[10], BuildFrame(TargetDSP, 172, 9, 0x4567));
    EXPECT_EQ(got.back(), BuildFrame(TargetDSP, 172, 0xFFFE, 0));
    EXPECT_EQ(e.image().size(), 20u);
    // Sends the read-back request; the answers then come from what the DSP really stored, and only
    // an equal image leads to Verified.
    dsp.head.pump();
    TDsp::feed(e, dsp.answers());
    EXPECT_EQ(e.status().state, TEepromState::Verified);
}

TEST_F(Eeprom2D, ReadOfTheCaseHeader0001GivesA256ByteFile)
{
    TDsp dsp;
    TEeprom2D e(dsp.head.link(), dsp.head.clock);
    ASSERT_TRUE(e.GetEeprom(path("read.dat2D")));
    dsp.head.pump();
    ASSERT_EQ(dsp.head.received().size(), 1u);
    // The request carries no size or address. How much there is to read is known only from the
    // header answer.
    EXPECT_EQ(dsp.head.received()[0], BuildFrame(TargetDSP, 171, 0, 0));
    e.AddEepromValues(0xFFFF, {0x00, 0x01, 0, 0, 0, 0, 0, 0});
    // The total counts blocks, not bytes: 256 / 8 = 32.
    EXPECT_EQ(e.status().total, 32);
    const auto image = pattern(256);
    for (int b = 0; b < 32; ++b) {
        // Checked before each block, so the read must not finish until the last of the 32 has
        // come.
        EXPECT_EQ(e.status().state, TEepromState::Reading);
        e.AddEepromValues(std::uint16_t(b), blockOf(image, b));
    }
    EXPECT_EQ(e.status().state, TEepromState::Saved);
    const QList<QByteArray> lines = readAll(path("read.dat2D")).split('\n');
    ASSERT_EQ(lines.size(), 1 + 32 + 1);  // the last line end leaves an empty piece
    EXPECT_EQ(lines[0], "256\r");
    for (int i = 1; i <= 32; ++i)
        EXPECT_EQ(lines[i].size(), 8 * 3) << i;  // 8 x "XX," less the last ',' plus '\r'
    EXPECT_EQ(e.image(), image);
}

TEST_F(Eeprom2D, BlocksAreTakenInTheOrderTheyComeWhateverTheirIdentifier)
{
    const auto image = pattern(40);
    const auto other = pattern(40, 99);
    // The head's identifiers of the data answers carry no block number to rely on.
    const auto inOrder = [&](std::vector<std::uint16_t> ids) {
        std::vector<std::pair<std::uint16_t, Block>> a{{0xFFFF, header(40)}};
        for (int b = 0; b < 5; ++b)
            a.push_back({ids[std::size_t(b)], blockOf(image, b)});
        return a;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint16_t, Block>> answers;
    } cases[] = {
        {"numbered from 0", inOrder({0, 1, 2, 3, 4})},
        {"byte addresses", inOrder({0, 8, 16, 24, 32})},
        {"one identifier for all", inOrder({0, 0, 0, 0, 0})},
        {"numbered downwards", inOrder({4, 3, 2, 1, 0})},
        {"answers before the header ignored",
         {{7, blockOf(other, 0)}, {0, blockOf(other, 1)}, {0xFFFF, header(40)}, {0, blockOf(image, 0)},
          {1, blockOf(image, 1)}, {2, blockOf(image, 2)}, {3, blockOf(image, 3)}, {4, blockOf(image, 4)}}},
        {"a second header starts again",
         {{0xFFFF, header(40)}, {0, blockOf(other, 0)}, {1, blockOf(other, 1)}, {0xFFFF, header(40)},
          {0, blockOf(image, 0)}, {1, blockOf(image, 1)}, {2, blockOf(image, 2)}, {3, blockOf(image, 3)},
          {4, blockOf(image, 4)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDsp dsp;
        TEeprom2D e(dsp.head.link(), dsp.head.clock);
        ASSERT_TRUE(e.GetEeprom(path("blocks.dat2D")));
        // The answers go straight to the reader without a pump, since it waits for them from the
        // moment GetEeprom succeeds.
        TDsp::feed(e, c.answers);
        const auto s = e.status();
        EXPECT_EQ(s.state, TEepromState::Saved);
        // 40 bytes are five blocks. Blocks that came before the header, or before a second header,
        // are not counted.
        EXPECT_EQ(s.done, 5);
        EXPECT_EQ(e.image(), image);
        EXPECT_EQ(TEeprom2D::LoadFromFile(path("blocks.dat2D"), nullptr), image);
        // Answers after the end change nothing.
        e.AddEepromValues(5, blockOf(other, 0));
        EXPECT_EQ(e.image(), image);
    }
}

TEST_F(Eeprom2D, SilentHeadEndsTheReadWithTheMissingBytesAndNoFile)
{
    TDsp dsp;
    TEeprom2D e(dsp.head.link(), dsp.head.clock);
    ASSERT_TRUE(e.GetEeprom(path("gaps.dat2D")));
    const auto image = pattern(45);  // six blocks, the last of five bytes
    TDsp::feed(e, {{0xFFFF, header(45)}, {0, blockOf(image, 0)}, {1, blockOf(image, 1)}});
    // The test moves the clock itself, so the limit is met to the millisecond: one short of
    // kReadTimeoutMs the read still waits, and the one added further down ends it.
    dsp.head.clock->advance(TEeprom2D::kReadTimeoutMs - 1);
    e.poll();
    EXPECT_EQ(e.status().state, TEepromState::Reading);
    EXPECT_FALSE(e.SendEeprom(path("gaps.dat2D")) == std::nullopt);  // busy
    dsp.head.clock->advance(1);
    e.poll();
    const auto s = e.status();
    EXPECT_EQ(s.state, TEepromState::ReadTimedOut);
    EXPECT_EQ(s.done, 2);
    // Ranges of byte offsets with both ends included. Two blocks cover 0 to 15, so 16 to 44 are
    // missing; the end follows the size of 45 and not the sixth block, which would run to 47.
    EXPECT_EQ(s.missing, (std::vector<std::pair<int, int>>{{16, 44}}));
    // The file is written only once the image is whole, so a read that broke off leaves none that
    // could later be sent back.
    EXPECT_FALSE(QFile::exists(path("gaps.dat2D")));
}

TEST_F(Eeprom2D, WriteWithLateAcknowledgementsArrivesWholeAndReadsBackEqual)
{
    // An odd size, so the last word carries one byte and its filler must not end up in the DSP's
    // memory.
    const auto image = pattern(301);
    ASSERT_TRUE(TEeprom2D::SaveToFile(path("w.dat2D"), image));
    TDsp dsp(TAckHead::TMode::Late);
    TEeprom2D e(dsp.head.link(), dsp.head.clock);
    ASSERT_EQ(e.SendEeprom(path("w.dat2D")), std::nullopt);
    EXPECT_FALSE(e.GetEeprom(path("x.dat2D")));  // no read during a write
    e.WaitForWrite();
    // With the last frame acknowledged the write is still not reported as good; that takes the
    // comparison with what is read back.
    EXPECT_EQ(e.status().state, TEepromState::Verifying);
    // Header, 151 words (the last with one byte), end: each arrived once.
    const auto got = dsp.head.received();
    EXPECT_EQ(got.size(), std::size_t(1 + 151 + 1));
    EXPECT_EQ(got.back(), BuildFrame(TargetDSP, 172, 0xFFFE, 0));
    {
        // Held only in this block: the pump and answers() below lead to code that takes the same
        // mutex, which a thread cannot lock twice.
        std::lock_guard lk(dsp.mx);
        auto expect = image;
        EXPECT_EQ(dsp.memory, expect);
        EXPECT_EQ(dsp.ends, 1);
    }
    dsp.head.pump();  // the read-back request goes out
    EXPECT_EQ(dsp.reads, 1);
    TDsp::feed(e, dsp.answers());
    EXPECT_EQ(e.status().state, TEepromState::Verified);
}

TEST_F(Eeprom2D, ReadBackThatDiffersOrWriteNeverAcknowledgedIsReported)
{
    const auto image = pattern(64);
    ASSERT_TRUE(TEeprom2D::SaveToFile(path("w.dat2D"), image));
    {
        TDsp dsp(TAckHead::TMode::Immediate);
        TEeprom2D e(dsp.head.link(), dsp.head.clock);
        ASSERT_EQ(e.SendEeprom(path("w.dat2D")), std::nullopt);
        e.WaitForWrite();
        dsp.head.pump();
        {
            std::lock_guard lk(dsp.mx);
            // Changed after the write has ended and before the answers are built, so each frame
            // was acknowledged and only the read-back can find it. mismatchAt gives the byte
            // offset in the image: 37 is the sixth byte of block 4.
            dsp.memory[37] ^= 0x40;  // a cell that did not take the word
        }
        TDsp::feed(e, dsp.answers());
        EXPECT_EQ(e.status().state, TEepromState::Mismatch);
        EXPECT_EQ(e.status().mismatchAt, 37);
    }
    {
        TDsp dsp(TAckHead::TMode::Never);
        TEeprom2D e(dsp.head.link(), dsp.head.clock);
        ASSERT_EQ(e.SendEeprom(path("w.dat2D")), std::nullopt);
        // Returns although no acknowledgement ever comes, because the write gives up on a frame
        // after its repeats.
        e.WaitForWrite();
        const auto s = e.status();
        EXPECT_EQ(s.state, TEepromState::WriteTimedOut);
        // Frame 0 is the header, the first of the write. Its size of 64 = 0x0040 appears swapped
        // as 0x4000 in the repeated frames below.
        EXPECT_EQ(s.failedFrame, 0);
        EXPECT_EQ(s.done, 0);
        // Only the header went out, again and again; no word followed it.
        for (const auto& f : dsp.head.received())
            EXPECT_EQ(f, BuildFrame(TargetDSP, 172, 0xFFFF, 0x4000));
        // A write that failed asks for no read-back, since there is nothing whole to compare.
        EXPECT_EQ(dsp.reads, 0);
    }
}

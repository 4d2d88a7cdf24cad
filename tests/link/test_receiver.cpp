/*
 * Tests the way from received bytes to decoded frames: TFrameAssembler cuts a byte stream into
 * frames, checks them and hands them to the decoders and the sink, and TOdczytRamkaThread feeds it
 * from a link or a ring. Builder functions make valid, spoilt and random streams, and recording
 * decoders and sinks keep what comes out for comparison. The ReceiverTest fixture sets the
 * program-wide state the assembler reads, such as filters, page and greeting mode, and feeds it on
 * the test's own thread. The reader loop tests start a real thread and poll for its results with
 * waitFor, which also serves the main thread's events.
 */
#include "link/receiver.h"
#include "link/simulator.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"
#include "tests/support/logcapture.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/mainthread.h"
#include "core/inidoc.h"
#include "link/linkcontext.h"
#include "link/clock.h"
#include "link/headevents.h"
#include "link/headio.h"
#include "link/headstate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

using Bytes = std::vector<uint8_t>;

// The head's CRC-8, bit by bit as the protocol describes it.
uint8_t crcRef(const uint8_t* p, size_t n)
{
    // Runs most significant bit first. Over a frame followed by its own CRC byte the result is 0,
    // which the checks further down rely on.
    uint8_t crc = 0xFF;
    for (size_t i = 0; i < n; ++i) {
        uint8_t nowy = p[i];
        for (int b = 0; b < 8; ++b) {
            // The top bit of the register and the next data bit are compared before the shift. If
            // they differ, the polynomial is applied. Since `nowy` shifts along, its top bit is
            // the data bit in turn.
            crc = ((crc ^ nowy) & 0x80) ? uint8_t((crc << 1) ^ 0x31) : uint8_t(crc << 1);
            nowy = uint8_t(nowy << 1);
        }
    }
    return crc;
}

// Builds a valid 16-byte frame: start byte, target, command, twelve payload bytes and the CRC over
// the first fifteen. The seed makes frames of the same kind distinguishable; with seed 0 the
// payload starts at 3 * 7 = 21 and ends at 14 * 7 = 98.
Bytes ramkaAA(uint8_t cel, uint8_t rozkaz, uint8_t seed = 0)
{
    Bytes f(16);
    f[0] = 0xAA;
    f[1] = cel;
    f[2] = rozkaz;
    for (int i = 3; i < 15; ++i)
        f[size_t(i)] = uint8_t(seed + i * 7);
    f[15] = crcRef(f.data(), 15);
    return f;
}

// A 0xAC / 0xAD data frame with its big-endian byte sum (spoilt when !good).
Bytes ramkaSuma(uint8_t start, int len, bool good, uint8_t seed = 0)
{
    Bytes f(static_cast<size_t>(len));
    f[0] = start;
    for (int i = 1; i < len - 2; ++i)
        f[size_t(i)] = uint8_t(seed + i * 13);
    // The sum covers all bytes but the last two, start byte included. At most 28 bytes are added,
    // so it stays below 28 * 256 = 7168 and fits in two bytes.
    int sum = 0;
    for (int i = 0; i < len - 2; ++i)
        sum += f[size_t(i)];
    // Off by one is enough: the low byte of the stored sum is then different whatever the content.
    if (!good)
        sum += 1;
    f[size_t(len - 2)] = uint8_t(sum >> 8);
    f[size_t(len - 1)] = uint8_t(sum);
    return f;
}

// A long block whose content is full of start bytes.
Bytes blokAB(uint8_t seed = 0)
{
    Bytes f(117);
    f[0] = 0xAB;
    // With seed 0 the bytes after the start run 0xAB, 0xAC, 0xAD, 0xAA and round again. Neither a
    // checksum nor a length is put in the block; its 117 bytes are fixed by the start byte.
    for (int i = 1; i < 117; ++i)
        f[size_t(i)] = uint8_t(0xAA + (i + seed) % 4);
    return f;
}

// Builds what the head sends after a reset: text lines ended by CR LF, four binary bytes, optional
// extra bytes, the marker and the system number, high byte first. For 12345 the last four bytes
// are 00 00 30 39.
Bytes greeting(const std::vector<std::string>& lines, const Bytes& extra, uint8_t marker,
               uint32_t number)
{
    Bytes g;
    for (const auto& l : lines) {
        g.insert(g.end(), l.begin(), l.end());
        g.push_back('\r');
        g.push_back('\n');
    }
    for (uint8_t b : {1, 2, 3, 4})
        g.push_back(b);
    g.insert(g.end(), extra.begin(), extra.end());
    g.push_back(marker);
    for (int s = 24; s >= 0; s -= 8)
        g.push_back(uint8_t(number >> s));
    return g;
}

// Greetings in these tests have four text lines. With the binary block and the number they make
// six entries in the connection log.
const std::vector<std::string> kLines = {"ZYL laser head", "Boot 2.1", "DSP ok", "ADC ok"};

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Gives the form in which the sniffer and the terminal show a frame: two upper-case digits and a
// comma for each byte, the last one included. AA 07 becomes "AA,07,".
QString hexLine(const Bytes& b)
{
    QString s;
    for (uint8_t v : b)
        s += QStringLiteral("%1,").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

struct Decoded {
    char kind;  // 'S', 'A', 'D'
    Bytes bytes;
    bool operator==(const Decoded&) const = default;
};

// Keeps a copy of each frame with the letter of the decoder that got it. The list is locked
// because the reader loop tests poll it while the reader thread adds to it.
class TRecordingDecoders : public IFrameDecoders {
public:
    void OdczytDanychSYS(const uint8_t* data, int len) override
    {
        add('S', data, len);
    }
    // This call and the DSP one carry no length: frames for these two targets are 16 bytes long.
    void OdczytDanychADC(const uint8_t* data) override { add('A', data, 16); }
    void OdczytDanychDSP(const uint8_t* data) override { add('D', data, 16); }

    std::vector<Decoded> frames() const
    {
        std::lock_guard lk(mx);
        return list;
    }
    size_t count() const
    {
        std::lock_guard lk(mx);
        return list.size();
    }
    int throwNext = 0;  // the next n calls throw after recording

private:
    void add(char k, const uint8_t* d, int len)
    {
        {
            std::lock_guard lk(mx);
            list.push_back({k, Bytes(d, d + len)});
        }
        // Thrown after the frame has been stored and the lock released, so a test finds the frame
        // in the list even though its decoding failed.
        if (throwNext > 0) {
            --throwNext;
            throw std::runtime_error("decoder failed");
        }
    }
    mutable std::mutex mx;
    std::vector<Decoded> list;
};

// Records what the assembler reports for the sniffer, the terminal and the error displays. It
// takes no lock: the tests use it with assemblers fed on their own thread, and reader threads they
// construct get a null sink.
class TRecordingSink : public IReceiverSink {
public:
    void ZapiszOdebraneDane(const QString& line) override { sniffer << line; }
    void WyswietlPolaczenieTerminal() override
    {
        ++logShown;
        // Reads the event at the moment of display, so a test can tell whether the log line came
        // before or after the start-up was woken.
        startupWokenAtLog.push_back(Startup_Event.isSet());
    }
    void WyswietlNumerSystemu() override { ++numberShown; }
    void WyswietlRamkaTerminal(const QString& t) override { ramki << t; }
    void WyswietlDaneTerminal(const QString& t) override { dane << t; }
    void ZapisDaneTerminal(const QString& t) override { zapis << t; }
    void ShowCRCError(int32_t v) override { crcShown.push_back(v); }
    void DynamicUstawCRC(bool ok) override { dynamicCrc.push_back(ok); }
    bool TerminalShowData() const override { return show; }
    bool TerminalStoreData() const override { return save; }

    QStringList sniffer, ramki, dane, zapis;
    int logShown = 0;
    int numberShown = 0;
    std::vector<bool> startupWokenAtLog;  // whether the start-up was woken at each log display
    std::vector<int32_t> crcShown;
    std::vector<bool> dynamicCrc;
    bool show = false;
    bool save = false;
};

// Program-wide state the assembler reads, put back after each test.
class ReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto* f : {&SniffFiltrOdebrane, &SniffFiltrADC, &SniffFiltrDSP, &SniffFiltrSYS, &SniffFiltrDane,
                        &SniffFiltrCRC, &SniffFiltrRamkaPowitalna})
            globals.keep(*f);
        globals.set(SniffMonitor, false);
        // The greeting gives the system number; the CRC counter is here too.
        testsupport::keepHeadState(globals);
        testsupport::keepEvent(globals, Startup_Event);
        testsupport::keepConnectionLog(globals);
        // Neither the service nor the dynamic page, so frames reach the terminal and dynamic
        // displays only where a test switches the page or the rule holds for any page.
        globals.set(activeCaptureMode, TCaptureMode::intro);
        globals.set(Is_Pomiar_Start, false);
        // Tests start out reading frames; one that feeds a greeting has to call EnterGreetingMode
        // first.
        EndGreetingMode();
        CRCError = 0;
        headState().Nr_Systemu = 0;
        Startup_Event.reset();
        WyswietlPolaczenieTerminalSL.Clear();
        // The clock stands at 1000, which is where the "1000 " in front of some sniffer lines
        // comes from.
        setLinkClock(&clock);
    }
    void TearDown() override { EndGreetingMode(); }
    void feed(const Bytes& b) { as.OdczytDanych(b.data(), int64_t(b.size())); }

    // First: the assembler below reads its greeting mode. No thread runs here.
    TLinkContextScope linkScope;
    testsupport::TGlobalState globals;
    TFakeClock clock{1000};
    TRecordingDecoders dec;
    TRecordingSink sink;
    // Holds pointers to `dec` and `sink`. Declared after them, it is destroyed before them.
    TFrameAssembler as{&dec, &sink};
};

} // namespace

// Pins the reference CRC to fixed values. The frame builders use the same function, so a mistake
// in it would otherwise show up only as failures in the frame tests.
TEST(ReceiverFixture, ReferenceCrcMatchesKnownFrames)
{
    const std::string digits = "123456789";
    EXPECT_EQ(crcRef(reinterpret_cast<const uint8_t*>(digits.data()), 9), 0xF7);
    // The last byte is the CRC of the seven before it, hence the result 0.
    const Bytes reset = {0xAA, 0xB0, 0x52, 0, 0, 0, 0, 0xB7};
    EXPECT_EQ(crcRef(reset.data(), 8), 0);
    const Bytes zero = {0xAA, 0xB0, 0x48, 0, 0, 0, 0};
    EXPECT_EQ(crcRef(zero.data(), 7), 0x62);
}

// ---------------------------------------------------------------- frames

TEST_F(ReceiverTest, EveryFrameKindSurvivesASplitAtEveryPosition)
{
    // One of each kind, with lengths of 16, 117, 26 and 30 bytes. Target 176 goes to 'S', 173 to
    // 'A' and 213 to 'D'; the other start bytes go to 'S' whatever they contain.
    const std::vector<std::pair<Bytes, char>> cases = {
        {ramkaAA(176, 7), 'S'},
        {ramkaAA(173, 15), 'A'},
        {ramkaAA(213, 1), 'D'},
        {blokAB(), 'S'},
        {ramkaSuma(0xAC, 26, true), 'S'},
        {ramkaSuma(0xAD, 30, true), 'S'},
    };
    for (const auto& [frame, kind] : cases) {
        // Both ends are included: at cut 0 the frame arrives whole in the second call, at the full
        // size whole in the first.
        for (size_t cut = 0; cut <= frame.size(); ++cut) {
            TRecordingDecoders d;
            TFrameAssembler a(&d, &sink);
            // None of these values is a start byte, so the assembler has to pass over them in
            // front of the frame and behind it.
            const Bytes junk = {0x00, 0x13, 0xFF};
            const Bytes stream = cat({junk, frame, junk});
            const size_t at = junk.size() + cut;
            a.OdczytDanych(stream.data(), int64_t(at));
            a.OdczytDanych(stream.data() + at, int64_t(stream.size() - at));
            ASSERT_EQ(d.frames(), (std::vector<Decoded>{{kind, frame}}))
                << "start " << int(frame[0]) << " cut " << cut;
            // Zero means that no frame is half read, so the next byte is again looked at as a
            // possible start.
            EXPECT_EQ(a.Licznik_Danych(), 0);
        }
    }
    EXPECT_EQ(CRCError.load(), 0);
}

TEST_F(ReceiverTest, FramesFedOneByteAtATimeDecodeInOrder)
{
    const Bytes stream = cat({ramkaAA(176, 9, 1), blokAB(2), ramkaSuma(0xAC, 26, true, 3),
                              ramkaAA(173, 44, 4), ramkaSuma(0xAD, 30, true, 5), ramkaAA(213, 3, 6)});
    for (uint8_t b : stream)
        as.OdczytDanych(&b, 1);
    const auto f = dec.frames();
    ASSERT_EQ(f.size(), 6u);
    // In stream order: 176, the long block and the 0xAC frame go to 'S', 173 to 'A', the 0xAD
    // frame to 'S' and 213 to 'D'.
    EXPECT_EQ(std::string({f[0].kind, f[1].kind, f[2].kind, f[3].kind, f[4].kind, f[5].kind}),
              "SSSASD");
    EXPECT_EQ(f[1].bytes.size(), 117u);
    EXPECT_EQ(f[2].bytes.size(), 26u);
    EXPECT_EQ(f[4].bytes.size(), 30u);
}

TEST_F(ReceiverTest, BadCrcIsCountedNotDecodedAndTheNextFrameIs)
{
    for (int spoilt : {2, 9, 15}) {  // command, payload, CRC byte
        TRecordingDecoders d;
        TRecordingSink s;
        TFrameAssembler a(&d, &s);
        CRCError = 0;
        Bytes bad = ramkaAA(176, 7);
        // One flipped bit keeps the length at 16, so the good frame starts exactly where the bad
        // one ends.
        bad[size_t(spoilt)] ^= 0x01;
        const Bytes good = ramkaAA(176, 9, 5);
        const Bytes stream = cat({bad, good});
        a.OdczytDanych(stream.data(), int64_t(stream.size()));
        EXPECT_EQ(d.frames(), (std::vector<Decoded>{{'S', good}})) << spoilt;
        EXPECT_EQ(CRCError.load(), 1);
        EXPECT_EQ(s.crcShown, std::vector<int32_t>{1});
        EXPECT_TRUE(s.dynamicCrc.empty());  // no dynamic measurement running
    }
}

TEST_F(ReceiverTest, BadCrcDuringADynamicMeasurementTellsTheDynamicPage)
{
    Bytes bad = ramkaAA(176, 7);
    bad[15] ^= 0x80;
    // Two conditions are needed for the dynamic page to be told: its mode must be active and a
    // measurement running. The counter rises in both cases, which gives 2 at the end.
    activeCaptureMode = TCaptureMode::dynamic;
    feed(bad);
    EXPECT_TRUE(sink.dynamicCrc.empty());  // page shown but no measurement
    Is_Pomiar_Start = true;
    feed(bad);
    EXPECT_EQ(sink.dynamicCrc, std::vector<bool>{false});
    EXPECT_EQ(CRCError.load(), 2);
}

// The opposite of the 0xAA rule: a wrong CRC drops a frame, while a wrong sum is only counted and
// the frame still goes to the decoder.
TEST_F(ReceiverTest, DataFrameWithBadSumIsStillDecodedAndCounted)
{
    struct Case {
        uint8_t start;
        int len;
        bool good;
    };
    for (const Case& c : {Case{0xAC, 26, true}, Case{0xAC, 26, false}, Case{0xAD, 30, true},
                          Case{0xAD, 30, false}}) {
        TRecordingDecoders d;
        TFrameAssembler a(&d, &sink);
        CRCError = 0;
        const Bytes f = ramkaSuma(c.start, c.len, c.good);
        a.OdczytDanych(f.data(), int64_t(f.size()));
        EXPECT_EQ(d.frames(), (std::vector<Decoded>{{'S', f}})) << int(c.start) << c.good;
        EXPECT_EQ(CRCError.load(), c.good ? 0 : 1);
        // The two start bytes have a checking function each, as their sums lie at different
        // offsets: bytes 24 and 25 of a 0xAC frame, 28 and 29 of a 0xAD one.
        EXPECT_EQ(c.start == 0xAC ? SprawdzSume(f.data()) : SprawdzSumeDynamiczne3D(f.data()),
                  c.good);
    }
}

TEST_F(ReceiverTest, StartBytesInsideAFrameDoNotStartAnother)
{
    // The long block is full of 0xAA..0xAD; so is the payload of the 0xAC frame.
    Bytes ac(26, 0xAA);
    ac[0] = 0xAC;
    // The sum is 172 + 23 * 170 = 4082, or 0x0FF2, so the frame ends in 0F F2.
    int sum = 0;
    for (int i = 0; i < 24; ++i)
        sum += ac[size_t(i)];
    ac[24] = uint8_t(sum >> 8);
    ac[25] = uint8_t(sum);
    const Bytes blok = blokAB();
    const Bytes aa = ramkaAA(176, 7);
    feed(cat({blok, ac, aa}));
    EXPECT_EQ(dec.frames(), (std::vector<Decoded>{{'S', blok}, {'S', ac}, {'S', aa}}));
}

TEST_F(ReceiverTest, FramesGoToTheDecoderOfTheirTarget)
{
    // All four frames have a valid CRC. The last one has a target without a decoder: it reaches
    // none of them, and it is no CRC error either.
    feed(cat({ramkaAA(173, 1), ramkaAA(176, 1), ramkaAA(213, 1), ramkaAA(0x42, 1)}));
    const auto f = dec.frames();
    ASSERT_EQ(f.size(), 3u);  // the unknown target is only logged
    EXPECT_EQ(f[0].kind, 'A');
    EXPECT_EQ(f[1].kind, 'S');
    EXPECT_EQ(f[2].kind, 'D');
    EXPECT_EQ(CRCError.load(), 0);
}

TEST_F(ReceiverTest, CrcCounterWrapsAfterOneMillion)
{
    Bytes badAA = ramkaAA(176, 7);
    badAA[15] ^= 1;
    const Bytes badAC = ramkaSuma(0xAC, 26, false);
    struct Case {
        Bytes frame;
        int32_t before;
        int32_t shown;
        int32_t after;
    };
    // The new value is shown first and wrapped afterwards. From 999999 the display gives 1000000
    // and the counter keeps it; from 1000000 the display gives 1000001 and the counter returns to
    // 0. The third case takes the same step through the sum check.
    for (const Case& c : {Case{badAA, 999999, 1000000, 1000000}, Case{badAA, 1000000, 1000001, 0},
                          Case{badAC, 1000000, 1000001, 0}}) {
        TRecordingSink s;
        TFrameAssembler a(&dec, &s);
        CRCError = c.before;
        a.OdczytDanych(c.frame.data(), int64_t(c.frame.size()));
        EXPECT_EQ(s.crcShown, std::vector<int32_t>{c.shown});
        EXPECT_EQ(CRCError.load(), c.after);
    }
}

TEST_F(ReceiverTest, AFullBlockOf65000BytesIsAssembledToItsLastByte)
{
    // Frames back to back: the block ends half way into a frame, and the
    // frame that ends exactly on the block's last byte is decoded as well.
    Bytes stream;
    // Stops at exactly 130000 bytes, which is 8125 frames, so the second block ends on a frame
    // boundary.
    while (stream.size() < 2 * 65000) {
        const Bytes f = ramkaAA(176, 7, uint8_t(stream.size() / 16));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // 65000 / 16 is 4062.5: eight bytes of the next frame are left over and must wait in the
    // assembler for the second call.
    feed(Bytes(stream.begin(), stream.begin() + 65000));
    EXPECT_EQ(dec.count(), 65000u / 16);  // 4062 whole frames
    feed(Bytes(stream.begin() + 65000, stream.end()));
    EXPECT_EQ(dec.count(), stream.size() / 16);

    TRecordingDecoders d;
    TFrameAssembler a(&d, &sink);
    // Zeros are no start bytes, so the only frame is the one whose CRC is the last byte of the
    // block.
    Bytes block(65000, 0x00);
    const Bytes last = ramkaAA(213, 3);
    std::copy(last.begin(), last.end(), block.end() - 16);
    a.OdczytDanych(block.data(), int64_t(block.size()));
    EXPECT_EQ(d.frames(), (std::vector<Decoded>{{'D', last}}));
}

TEST_F(ReceiverTest, ADecoderThatThrowsLosesOnlyItsOwnFrame)
{
    dec.throwNext = 1;
    const Bytes a1 = ramkaAA(176, 7, 1);
    const Bytes a2 = ramkaAA(176, 7, 2);
    test::TLogCapture log;
    feed(cat({a1, a2}));
    // The exception stays inside the assembler: it becomes one warning with a running failure
    // count, and the rest of the same block is still read.
    EXPECT_EQ(log.warnings(),
              QStringList{QStringLiteral("zyl.link.receiver: decoding a frame: decoder failed (failure 1 so far)")});
    // The recorder stores a frame before it throws, so both are listed. That a2 is there shows the
    // loss is limited to one frame.
    EXPECT_EQ(dec.frames(), (std::vector<Decoded>{{'S', a1}, {'S', a2}}));
    EXPECT_EQ(as.bledy(), 1u);
    EXPECT_EQ(as.Licznik_Danych(), 0);
}

// ---------------------------------------------------------------- sniffer and terminal

TEST_F(ReceiverTest, SnifferFiltersReceivedFramesByTargetAndCommand)
{
    // The flags stand for the filters set before the frame is fed, `logged` for whether a sniffer
    // line must appear.
    struct Case {
        uint8_t cel, rozkaz;
        bool adc, sys, dsp, dane;
        bool logged;
    };
    // For targets 173 and 213 their own filter decides. For 176 the command matters: 7 and 99
    // follow the data filter, 8 the SYS filter. A target that is none of these passes with all
    // four filters off.
    const Case cases[] = {
        {173, 1, true, false, false, false, true},   {173, 1, false, true, true, true, false},
        {176, 7, false, true, false, false, false},  {176, 7, false, false, false, true, true},
        {176, 99, false, false, false, true, true},  {176, 8, false, true, false, false, true},
        {176, 8, false, false, false, true, false},  {213, 1, false, false, true, false, true},
        {213, 1, true, true, false, true, false},    {0x01, 1, false, false, false, false, true},
    };
    SniffMonitor = true;
    SniffFiltrOdebrane = true;
    for (const Case& c : cases) {
        TRecordingSink s;
        TFrameAssembler a(&dec, &s);
        SniffFiltrADC = c.adc;
        SniffFiltrSYS = c.sys;
        SniffFiltrDSP = c.dsp;
        SniffFiltrDane = c.dane;
        const Bytes f = ramkaAA(c.cel, c.rozkaz);
        a.OdczytDanych(f.data(), int64_t(f.size()));
        // A fresh sink for each case means that the list holds this frame's line or nothing.
        if (c.logged)
            EXPECT_EQ(s.sniffer, QStringList{QStringLiteral("1000 ") + hexLine(f)})
                << int(c.cel) << "/" << int(c.rozkaz);
        else
            EXPECT_TRUE(s.sniffer.isEmpty()) << int(c.cel) << "/" << int(c.rozkaz);
    }
    // With this switch off nothing received is logged, not even the unknown target that passed the
    // other filters above.
    SniffFiltrOdebrane = false;
    TRecordingSink s;
    TFrameAssembler a(&dec, &s);
    const Bytes f = ramkaAA(0x01, 1);
    a.OdczytDanych(f.data(), 16);
    EXPECT_TRUE(s.sniffer.isEmpty());
}

TEST_F(ReceiverTest, SnifferLinesHoldExactlyTheFrameBytes)
{
    SniffMonitor = true;
    SniffFiltrOdebrane = true;
    SniffFiltrDane = true;
    SniffFiltrCRC = true;
    // A long block first leaves stale bytes behind in the frame buffer.
    const Bytes blok = blokAB(1);
    const Bytes ac = ramkaSuma(0xAC, 26, true);
    const Bytes adBad = ramkaSuma(0xAD, 30, false);
    Bytes aaBad = ramkaAA(176, 5);
    aaBad[15] ^= 0x21;
    // Over all 16 bytes a correct frame would give 0; what is left over for the spoilt one is
    // shown as two digits in front of "[ER]".
    const QString crcDigits =
        QStringLiteral("%1").arg(crcRef(aaBad.data(), 16), 2, 16, QLatin1Char('0')).toUpper();
    feed(cat({blok, ac, adBad, aaBad}));
    // Each line ends with the frame's own last byte: 117, 26, 30 and 16 bytes. Bytes left over
    // from the long block would make the later lines longer. None of these four has the time in
    // front that valid 0xAA frames get.
    EXPECT_EQ(sink.sniffer, (QStringList{hexLine(blok), hexLine(ac),
                                         QStringLiteral("ERROR") + hexLine(adBad),
                                         hexLine(aaBad) + crcDigits + QStringLiteral("[ER]")}));
}

TEST_F(ReceiverTest, ServiceTerminalShowsFramesOnlyOnTheServicePage)
{
    sink.show = true;
    sink.save = true;
    const Bytes data7 = ramkaAA(176, 7);
    const Bytes data8 = ramkaAA(176, 8);
    const Bytes sys5 = ramkaAA(176, 5);
    const Bytes adc7 = ramkaAA(173, 7);
    // The page is still the one set by the fixture, so neither box gets anything although showing
    // is switched on.
    feed(cat({data7, sys5}));
    EXPECT_TRUE(sink.dane.isEmpty());
    EXPECT_TRUE(sink.ramki.isEmpty());

    activeCaptureMode = TCaptureMode::service;
    feed(cat({data7, data8, sys5, adc7}));
    EXPECT_EQ(sink.dane, (QStringList{hexLine(data7), hexLine(data8)}));
    EXPECT_EQ(sink.zapis, (QStringList{hexLine(data7), hexLine(data8)}));
    // The 173 frame has command 7 as well, but it goes to the frame box: commands 7 and 8 count as
    // data only for target 176.
    EXPECT_EQ(sink.ramki, (QStringList{hexLine(sys5), hexLine(adc7)}));

    // Showing and storing are separate switches: with showing off, the frame is still handed over
    // for storing.
    sink.show = false;
    sink.dane.clear();
    sink.zapis.clear();
    feed(data7);
    EXPECT_TRUE(sink.dane.isEmpty());
    EXPECT_EQ(sink.zapis, QStringList{hexLine(data7)});
}

TEST_F(ReceiverTest, BadFrameGoesToTheTerminalBoxesOnAnyPage)
{
    sink.show = true;
    sink.save = true;
    Bytes bad = ramkaAA(176, 7);
    bad[3] ^= 4;
    const QString crcDigits =
        QStringLiteral("%1").arg(crcRef(bad.data(), 16), 2, 16, QLatin1Char('0')).toUpper();
    feed(bad);
    EXPECT_EQ(sink.dane, QStringList{hexLine(bad) + crcDigits + QStringLiteral("[ER]")});
    // The stored line holds the bytes alone, without the CRC digits and the mark that the shown
    // one has.
    EXPECT_EQ(sink.zapis, QStringList{hexLine(bad)});
    EXPECT_TRUE(sink.sniffer.isEmpty());  // SniffMonitor is off
}

// ---------------------------------------------------------------- greeting

TEST_F(ReceiverTest, GreetingGivesTheSystemNumberAndFramesFollow)
{
    // Must come before the bytes. The mode is program-wide, and without it the text would be
    // searched for start bytes.
    EnterGreetingMode();
    const Bytes aa = ramkaAA(176, 7);
    feed(cat({greeting(kLines, {}, 0xC9, 12345), aa}));
    EXPECT_EQ(headState().Nr_Systemu.load(), 12345);
    EXPECT_TRUE(Startup_Event.isSet());
    // Reset_Bios goes back to false once the number is complete. The assembler then reads frames
    // again, so the frame in the same block is decoded.
    EXPECT_FALSE(Reset_Bios.load());
    EXPECT_EQ(dec.frames(), (std::vector<Decoded>{{'S', aa}}));
    const QStringList log = WyswietlPolaczenieTerminalSL.Lines();
    // Four text lines, the binary block with its marker as hex, and the number in decimal.
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log.mid(0, 4), (QStringList{"ZYL laser head", "Boot 2.1", "DSP ok", "ADC ok"}));
    EXPECT_EQ(log[4], QStringLiteral("<01 02 03 04 C9>"));
    EXPECT_EQ(log[5], QStringLiteral("12345"));
    EXPECT_EQ(sink.numberShown, 1);
    EXPECT_EQ(sink.logShown, 6);
    // The start-up adds its own lines once woken: the number is in the log first.
    EXPECT_EQ(sink.startupWokenAtLog, std::vector<bool>(6, false));
}

TEST_F(ReceiverTest, GreetingSurvivesASplitAtEveryPosition)
{
    // Every cut, CR | LF included, and with the marker three bytes late.
    const Bytes g = greeting(kLines, {0x41, 0xC7, 0x0D}, 0xC8, 0x03016300);
    // The extra bytes include 0xC7, which must not be taken for the marker, and a lone CR. With
    // marker 0xC8 this also shows that 0xC9 is not the only one accepted.
    for (size_t cut = 0; cut <= g.size(); ++cut) {
        TFrameAssembler a(&dec, &sink);
        // The assembler is new in each round, but log, number and mode are shared by the whole
        // program. Left alone, they would let a round pass on the results of the one before.
        WyswietlPolaczenieTerminalSL.Clear();
        headState().Nr_Systemu = 0;
        EnterGreetingMode();
        a.OdczytDanych(g.data(), int64_t(cut));
        a.OdczytDanych(g.data() + cut, int64_t(g.size() - cut));
        ASSERT_EQ(headState().Nr_Systemu.load(), 0x03016300) << "cut " << cut;
        ASSERT_FALSE(Reset_Bios.load());
        const QStringList log = WyswietlPolaczenieTerminalSL.Lines();
        ASSERT_EQ(log.size(), 6) << "cut " << cut;
        EXPECT_EQ(log[3], QStringLiteral("ADC ok"));
        // 0x41 is printable and appears as A between two groups of hex bytes; the marker closes
        // the second group.
        EXPECT_EQ(log[4], QStringLiteral("<01 02 03 04>A<C7 0D C8>"));
    }
    // The greetings must not produce a frame, however they are cut.
    EXPECT_EQ(dec.count(), 0u);
}

TEST_F(ReceiverTest, GreetingLineRules)
{
    const std::string longLine(10000, 'x');
    // The first line holds a CR and an LF that do not stand together, so neither ends it. The
    // third is empty and still counts as one of the four lines.
    Bytes g = greeting({"ab\rc\nd", longLine, "", "end"}, {}, 0xC9, 7);
    SniffMonitor = true;
    SniffFiltrOdebrane = true;
    SniffFiltrRamkaPowitalna = true;
    EnterGreetingMode();
    feed(g);
    const QStringList log = WyswietlPolaczenieTerminalSL.Lines();
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[0], QStringLiteral("abcd"));  // lone CR and LF dropped
    EXPECT_EQ(log[1], QString(TFrameAssembler::MaxGreetingText, QLatin1Char('x')));
    EXPECT_EQ(log[2], QString());
    EXPECT_EQ(log[3], QStringLiteral("end"));
    EXPECT_EQ(headState().Nr_Systemu.load(), 7);
    // The sniffer gets the binary block as the log shows it, but the number as eight hex digits
    // where the log has it in decimal.
    EXPECT_EQ(sink.sniffer, (QStringList{log[4], QStringLiteral("00000007")}));
}

TEST(GreetingText, BytesThatAreNotTextShowAsHex)
{
    // Bytes from 0x20 to 0x7E stay as they are. Each run of other bytes goes into one pair of
    // angle brackets, separated by spaces. The lengths are given because a zero byte would
    // otherwise end the literal.
    const struct {
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {QByteArray("ZYL BIOS 2.1"), "ZYL BIOS 2.1"},
        {QByteArray(), ""},
        {QByteArray("\xAA", 1), "<AA>"},
        {QByteArray("\x00\xCA\xC9", 3), "<00 CA C9>"},
        {QByteArray("v\x01\x02" "1.0\x7F", 7), "v<01 02>1.0<7F>"},
        {QByteArray("\x09tab\x1F", 5), "<09>tab<1F>"},
        {QByteArray("~ \x80\xFF", 4), "~ <80 FF>"},  // code-page letters are no text of a greeting
    };
    for (const auto& c : cases)
        EXPECT_EQ(GreetingText(c.bytes), QString::fromLatin1(c.shown)) << c.shown;
}

TEST_F(ReceiverTest, TheSimulatorsGreetingReachesTheLogReadable)
{
    // What the simulator queues on a reset: two boot-text replies, then the
    // greeting. Both carry binary bytes; no line of the log may hold a
    // control character or a code-page letter made of them.
    TSymulator sim;
    Bytes reset = {0xAA, 176, 82, 0, 0, 0, 0, 0};
    // A command to the head is 8 bytes long, half the size of a reply, and has its CRC in the last
    // byte.
    reset[7] = crcRef(reset.data(), 7);
    sim.write(reset.data(), 8);
    sim.write(reset.data(), 8);
    sim.SymulujWyslijRamke(0, 0, TSymulator::RamkaPowitalna);
    const Bytes q = sim.takeQueued();
    // Two replies and the greeting at 16 bytes each: 48 bytes in which text and binary parts
    // follow one another.
    ASSERT_EQ(q.size(), 3u * 16);

    EnterGreetingMode();
    feed(q);
    EXPECT_EQ(headState().Nr_Systemu.load(), 0x03016300);
    const QStringList log = WyswietlPolaczenieTerminalSL.Lines();
    ASSERT_EQ(log.size(), 6);
    // The start byte of the first reply makes up a whole line: it stands in the log as hex instead
    // of starting a frame.
    EXPECT_EQ(log[0], QStringLiteral("<AA>"));
    for (const QString& line : log)
        for (const QChar ch : line)
            EXPECT_TRUE(ch.unicode() >= 0x20 && ch.unicode() <= 0x7E) << line.toStdString();
    EXPECT_TRUE(log[4].startsWith(QLatin1Char('<')) && log[4].endsWith(QStringLiteral("C9>"))) << log[4].toStdString();
}

TEST_F(ReceiverTest, FramesDuringGreetingModeAreNotDecoded)
{
    EnterGreetingMode();
    // The 0xAC frame has a wrong sum. The counter stays at 0 because in this mode no frame is
    // assembled and so none is checked.
    feed(cat({ramkaAA(176, 7), ramkaSuma(0xAC, 26, false), blokAB()}));
    EXPECT_EQ(dec.count(), 0u);
    EXPECT_EQ(CRCError.load(), 0);
    // No greeting has been completed, so the assembler is still waiting for one.
    EXPECT_TRUE(Reset_Bios.load());
}

TEST_F(ReceiverTest, EnteringGreetingModeRestartsAHalfReadFrame)
{
    const Bytes aa = ramkaAA(176, 7);
    // Six of 16 bytes. If they were kept, the first ten bytes of the greeting would be taken as
    // the rest of the frame.
    feed(Bytes(aa.begin(), aa.begin() + 6));  // inside a frame
    EnterGreetingMode();
    // The greeting itself starts with bytes that look like start bytes.
    feed(greeting({"\xAB\xAC line", "2", "3", "4"}, {}, 0xC9, 99));
    EXPECT_EQ(headState().Nr_Systemu.load(), 99);
    EXPECT_EQ(WyswietlPolaczenieTerminalSL.Lines().value(0), QStringLiteral("<AB AC> line"));
    EXPECT_EQ(dec.count(), 0u);

    // A second reset half way through a greeting starts it again.
    EnterGreetingMode();
    const Bytes g = greeting(kLines, {}, 0xC9, 4242);
    // 20 bytes are the first line with its CR LF, 16 in all, and the four letters "Boot" of the
    // second.
    feed(Bytes(g.begin(), g.begin() + 20));
    EnterGreetingMode();
    // The log still holds the entries of the first greeting and the first line of the broken one.
    // Without this, value(0) would not belong to the restarted greeting.
    WyswietlPolaczenieTerminalSL.Clear();
    feed(g);
    EXPECT_EQ(headState().Nr_Systemu.load(), 4242);
    EXPECT_EQ(WyswietlPolaczenieTerminalSL.Lines().value(0), QStringLiteral("ZYL laser head"));
}

TEST_F(ReceiverTest, EndingGreetingModeTurnsBackToFrames)
{
    EnterGreetingMode();
    const Bytes g = greeting(kLines, {}, 0xC9, 1);
    // 16 and 10 bytes for two complete lines, then four bytes of the third.
    feed(Bytes(g.begin(), g.begin() + 30));  // two lines and a bit: never finished
    EndGreetingMode();
    const Bytes aa = ramkaAA(176, 7);
    feed(aa);
    EXPECT_EQ(dec.frames(), (std::vector<Decoded>{{'S', aa}}));
    // A greeting cut short must neither wake the start-up nor set a number; both keep the values
    // the fixture gave them.
    EXPECT_FALSE(Startup_Event.isSet());
    EXPECT_EQ(headState().Nr_Systemu.load(), 0);
}

// ---------------------------------------------------------------- hostile input

namespace {

// Checks every frame the assembler hands over.
class TCheckingDecoders : public IFrameDecoders {
public:
    void OdczytDanychSYS(const uint8_t* d, int len) override
    {
        // The start byte fixes the length, and -1 makes any other start byte a violation. The sums
        // of 0xAC and 0xAD frames are not looked at, since frames with a wrong sum are handed over
        // by design.
        const int expected = d[0] == 0xAA ? 16 : d[0] == 0xAB ? 117 : d[0] == 0xAC ? 26
                           : d[0] == 0xAD ? 30 : -1;
        if (len != expected || (d[0] == 0xAA && (d[1] != 176 || crcRef(d, 16) != 0)))
            ++violations;
        record(d, len);
    }
    void OdczytDanychADC(const uint8_t* d) override
    {
        if (d[0] != 0xAA || d[1] != 173 || crcRef(d, 16) != 0)
            ++violations;
        record(d, 16);
    }
    void OdczytDanychDSP(const uint8_t* d) override
    {
        if (d[0] != 0xAA || d[1] != 213 || crcRef(d, 16) != 0)
            ++violations;
        record(d, 16);
    }
    void record(const uint8_t* d, int len)
    {
        ++frames;
        // The digest depends on the order of the bytes as well as on their values, so two runs
        // with equal digests have in practice seen the same frames in the same order. The unsigned
        // arithmetic wraps, which is well defined.
        for (int i = 0; i < len; ++i)
            digest = digest * 1099511628211ull + d[i];
    }
    int violations = 0;
    uint64_t frames = 0;
    uint64_t digest = 1469598103934665603ull;
};

// Strings together random pieces: valid frames of each kind, data frames of which about half have
// a wrong sum, greetings, plain noise and damaged frames. The result may run past `size` by part
// of the last piece.
Bytes hostileStream(std::mt19937& rng, size_t size)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, 9);
    Bytes out;
    while (out.size() < size) {
        Bytes piece;
        switch (pick(rng)) {
        case 0: piece = ramkaAA(176, uint8_t(byte(rng)), uint8_t(byte(rng))); break;
        case 1: piece = ramkaAA(uint8_t(byte(rng) % 2 ? 173 : 213), 1, uint8_t(byte(rng))); break;
        case 2: piece = blokAB(uint8_t(byte(rng))); break;
        case 3: piece = ramkaSuma(0xAC, 26, byte(rng) % 2, uint8_t(byte(rng))); break;
        case 4: piece = ramkaSuma(0xAD, 30, byte(rng) % 2, uint8_t(byte(rng))); break;
        case 5: piece = greeting(kLines, {}, 0xC9, uint32_t(byte(rng))); break;
        case 6:
            // From 0 to 255 bytes, so a piece of noise may be empty.
            piece.resize(size_t(byte(rng)));
            for (auto& b : piece)
                b = uint8_t(byte(rng));
            break;
        // Picks 7, 8 and 9 end up here, so about three pieces in ten are damaged frames.
        default: {
            // A frame with flipped, dropped or repeated bytes.
            piece = ramkaAA(176, 7, uint8_t(byte(rng)));
            const size_t at = size_t(byte(rng)) % piece.size();
            // A flipped bit keeps the length, whereas a dropped or repeated byte makes the frame
            // 15 or 17 bytes long and shifts what follows. The assembler then has to find the next
            // frame by itself.
            switch (byte(rng) % 3) {
            case 0: piece[at] ^= uint8_t(1 << (byte(rng) % 8)); break;
            case 1: piece.erase(piece.begin() + long(at)); break;
            default: piece.insert(piece.begin() + long(at), piece[at]); break;
            }
        }
        }
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

} // namespace

TEST_F(ReceiverTest, HostileStreamsNeverBreakTheAssembler)
{
    // The fixed seed gives the same stream in each run, so a failure can be repeated.
    std::mt19937 rng(20240611u);
    const Bytes stream = hostileStream(rng, 3u << 20);
    std::uniform_int_distribution<int> chunk(1, 70000);
    std::uniform_int_distribution<int> mode(0, 40);

    // Chunking never changes the result.
    TCheckingDecoders whole;
    {
        TFrameAssembler a(&whole, nullptr);
        for (size_t i = 0; i < stream.size(); i += 65000)
            a.OdczytDanych(stream.data() + i, int64_t(std::min<size_t>(65000, stream.size() - i)));
    }
    TCheckingDecoders chunked;
    {
        TFrameAssembler a(&chunked, nullptr);
        for (size_t i = 0; i < stream.size();) {
            // Sizes go from one byte to more than the 65000 of the first run; the last piece is
            // cut to what is left.
            const size_t n = std::min<size_t>(size_t(chunk(rng)), stream.size() - i);
            a.OdczytDanych(stream.data() + i, int64_t(n));
            i += n;
        }
        // Each range is the position inside a half-read frame and has one value fewer than the
        // frame has bytes: 15 for 16, 116 for 117, 25 for 26 and 29 for 30. Zero stands for no
        // frame begun.
        const int s = a.Licznik_Danych();
        EXPECT_TRUE(s == 0 || (s >= 1 && s <= 15) || (s >= 50 && s <= 165)
                    || (s >= 210 && s <= 234) || (s >= 240 && s <= 268)) << s;
    }
    EXPECT_EQ(whole.violations, 0);
    EXPECT_GT(whole.frames, 10000u);
    // The same count and digest as in blocks of 65000 show that the frames found depend on the
    // stream alone, not on where the calls cut it.
    EXPECT_EQ(chunked.frames, whole.frames);
    EXPECT_EQ(chunked.digest, whole.digest);

    // And with greeting mode switched on and off under it.
    TCheckingDecoders mixed;
    TFrameAssembler a(&mixed, &sink);
    for (size_t i = 0; i < stream.size();) {
        // Of 41 equally likely values one switches the greeting mode on and one switches it off,
        // so most chunks keep the mode they find.
        const int m = mode(rng);
        if (m == 0)
            EnterGreetingMode();
        else if (m == 1)
            EndGreetingMode();
        // At most 8751 bytes, far less than above, so the mode gets many chances to change in the
        // middle of a frame or a greeting.
        const size_t n = std::min<size_t>(size_t(chunk(rng)) / 8 + 1, stream.size() - i);
        a.OdczytDanych(stream.data() + i, int64_t(n));
        i += n;
        ASSERT_LE(a.Licznik_Danych(), 268);
        ASSERT_GE(a.Licznik_Danych(), 0);
    }
    EXPECT_EQ(mixed.violations, 0);
    // Guards against a run that passes only because nothing was decoded at all.
    EXPECT_GT(mixed.frames, 0u);
    EXPECT_LE(WyswietlPolaczenieTerminalSL.Count(), TConnectionLog::MaxLines);
}

TEST(ConnectionLog, KeepsTheNewestLines)
{
    TConnectionLog log;
    // Adds 20 lines more than the log holds: 0 to 19 drop out, and "20" is the oldest one left.
    for (int i = 0; i < TConnectionLog::MaxLines + 20; ++i)
        log.Add(QString::number(i));
    const QStringList l = log.Lines();
    ASSERT_EQ(l.size(), TConnectionLog::MaxLines);
    EXPECT_EQ(l.first(), QStringLiteral("20"));
    EXPECT_EQ(l.last(), QString::number(TConnectionLog::MaxLines + 19));
}

TEST(ReceiverBuffers, ResetsStartTheSampleBuffersAgain)
{
    // Values other than zero, so that the check after the reset cannot pass on an index that was
    // never touched.
    Read_Index_Dynamic = 17;
    ReadIndexDynamic3D = 9;
    Read_Event_Dynamic = 4;
    OdczytRamkaDynamicReset();
    EXPECT_EQ(Read_Index_Dynamic.load(), 0);
    EXPECT_EQ(ReadIndexDynamic3D.load(), 0);
    EXPECT_EQ(Read_Event_Dynamic.load(), 0);

    const std::vector<int64_t> batch = {1, 2, 3, 4};
    headState().FFT.append(batch, 100, 4);
    ASSERT_EQ(headState().FFT.index(), 4);
    OdczytRamkaFFTReset();
    EXPECT_EQ(headState().FFT.index(), 0);
    EXPECT_EQ(headState().FFT.pacing(), 0);
}

// ---------------------------------------------------------------- reader loop

namespace {

// A link whose reads hand out scripted chunks; it may throw on demand.
class TScriptedTransport : public IByteTransport {
public:
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    int64_t write(const uint8_t*, int64_t n) override { return n; }
    int64_t bytesAvailable() override
    {
        std::lock_guard lk(mx);
        // Tells the size of the first chunk only, so the reader cannot see that more are queued
        // behind it.
        return chunks.empty() ? 0 : int64_t(chunks.front().size());
    }
    int64_t read(uint8_t* buf, int64_t maxLen) override
    {
        std::lock_guard lk(mx);
        ++reads;
        // Throws before the queue is touched, so a failing read loses no bytes and the next one
        // finds them all.
        if (throws > 0) {
            --throws;
            throw std::runtime_error("link broke");
        }
        if (chunks.empty())
            return 0;
        Bytes& c = chunks.front();
        // A read never goes past the end of a chunk. The cuts a test makes in the stream therefore
        // reach the reader as separate reads, and a rest that does not fit stays for the next one.
        const int64_t n = std::min<int64_t>(maxLen, int64_t(c.size()));
        std::copy(c.begin(), c.begin() + n, buf);
        c.erase(c.begin(), c.begin() + n);
        if (c.empty())
            chunks.pop_front();
        return n;
    }
    bool purge(bool, bool) override { return true; }

    void push(Bytes b)
    {
        std::lock_guard lk(mx);
        chunks.push_back(std::move(b));
    }
    std::mutex mx;
    std::deque<Bytes> chunks;
    int throws = 0;
    int reads = 0;
};

// Polls the condition until it holds or the time is up, so a test fails instead of hanging. To be
// called on the main thread, because it also runs that thread's events.
template <class Pred>
bool waitFor(Pred p, int ms = 30000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!p()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        // Without this, a reader that makes a blocking call to the main thread would get no answer
        // while the test waits for its frame.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TFrameReaderSources fromTransport(std::shared_ptr<TScriptedTransport> t, std::atomic<int>* ends)
{
    TFrameReaderSources z;
    // The lambda shares ownership of the link. The counter below is a plain pointer and has to
    // outlive the reader.
    z.transport = [t] { return t; };
    z.naKoniec = [ends] { ++*ends; };
    return z;
}

} // namespace

TEST(ReaderLoop, ReadsTheLinkKeepsGoingAfterErrorsAndEndsCleanly)
{
    auto link = std::make_shared<TScriptedTransport>();
    // Set before the thread starts, so no lock is needed here.
    link->throws = 3;
    const Bytes f1 = ramkaAA(176, 7, 1);
    const Bytes f2 = ramkaAA(173, 15, 2);
    const Bytes both = cat({f1, f2});
    // The first frame is cut after five bytes, so the reader has to carry its beginning over from
    // one read to the next.
    link->push(Bytes(both.begin(), both.begin() + 5));
    link->push(Bytes(both.begin() + 5, both.end()));
    auto dec = std::make_shared<TRecordingDecoders>();
    std::atomic<int> ends{0};
    {
        TOdczytRamkaThread reader(fromTransport(link, &ends), dec, nullptr);
        reader.start();
        EXPECT_TRUE(reader.running());
        ASSERT_TRUE(waitFor([&] { return dec->count() == 2; }));
        EXPECT_EQ(dec->frames(), (std::vector<Decoded>{{'S', f1}, {'A', f2}}));
        // One for each of the scripted failures; the frames behind them show that the loop went
        // on.
        EXPECT_EQ(reader.exceptions(), 3u);
        reader.stop();
        EXPECT_FALSE(reader.running());
        EXPECT_EQ(ends.load(), 1);
    }
    // Checked again after the destructor: stopping has already reported the end, and destroying
    // the reader must not report it twice.
    EXPECT_EQ(ends.load(), 1);
    EXPECT_FALSE(Analiza_Danych.load());
}

TEST(ReaderLoop, BluetoothRingIsReadFromWhereTheReaderStarted)
{
    TBtRing ring;
    const Bytes old = ramkaAA(176, 1);
    ring.write(old.data(), int64_t(old.size()));  // before the reader: not read
    auto dec = std::make_shared<TRecordingDecoders>();
    std::atomic<int> cycles{0};
    TFrameReaderSources z;
    z.ring = &ring;
    // Returning true makes the reader take its bytes from the ring. The counter shows how often
    // the loop has asked.
    z.fromRing = [&cycles] { ++cycles; return true; };
    TOdczytRamkaThread reader(z, dec, nullptr);
    reader.start();
    // Needed before the next write: a frame written before the cursor is placed would be passed
    // over like the old one.
    ASSERT_TRUE(waitFor([&] { return cycles.load() > 0; }));  // the cursor is placed

    const Bytes f1 = ramkaAA(176, 2);
    ring.write(f1.data(), int64_t(f1.size()));
    ASSERT_TRUE(waitFor([&] { return dec->count() == 1; }));

    // A backlog beyond 12,288 bytes is skipped whole; what follows is read.
    Bytes backlog;
    const Bytes dsp = ramkaAA(213, 5);
    // 813 frames make 13008 bytes, just over the limit.
    while (backlog.size() < 13000)
        backlog.insert(backlog.end(), dsp.begin(), dsp.end());
    ring.write(backlog.data(), int64_t(backlog.size()));
    const Bytes f2 = ramkaAA(176, 3);
    // Waiting for the skip keeps f2 out of the backlog; written too early, it could be skipped
    // along with it.
    ASSERT_TRUE(waitFor([&] { return ring.skips() == 1; }));
    ring.write(f2.data(), int64_t(f2.size()));
    ASSERT_TRUE(waitFor([&] { return dec->count() == 2; }));
    reader.stop();
    // No 'D' frame appears, so not even the newest part of the backlog was read.
    EXPECT_EQ(dec->frames(), (std::vector<Decoded>{{'S', f1}, {'S', f2}}));
}

TEST(ReaderLoop, StoppingFromTheMainThreadWhileTheReaderWaitsForItDoesNotHang)
{
    // A decoder that makes a blocking call to the main thread for every frame
    // (through the program's one invoker).
    class TBlockingDecoders : public TRecordingDecoders {
    public:
        void OdczytDanychSYS(const uint8_t* d, int len) override
        {
            // The call does nothing, but the reader stays here until the main thread has served
            // it.
            runOnMainThread([] {}, MainThreadCall::Wait);
            TRecordingDecoders::OdczytDanychSYS(d, len);
        }
    };
    auto link = std::make_shared<TScriptedTransport>();
    // Enough frames that the reader is still busy with them when the stop comes.
    for (int i = 0; i < 200; ++i)
        link->push(ramkaAA(176, 7, uint8_t(i)));
    auto dec = std::make_shared<TBlockingDecoders>();
    std::atomic<int> ends{0};
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done.load() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done.load())
            std::abort();  // a deadlock would hang the suite
    });
    {
        TOdczytRamkaThread reader(fromTransport(link, &ends), dec, nullptr);
        reader.start();
        ASSERT_TRUE(waitFor([&] { return dec->count() >= 1; }));
        // Called on the very thread the reader may be waiting for at this moment, so a plain join
        // here could wait for ever.
        reader.stop();
    }
    // Set before the join; otherwise the watchdog would wait out its two minutes and end the
    // program.
    done = true;
    watchdog.join();
    EXPECT_EQ(ends.load(), 1);
}

TEST(ReaderLoop, ProgramReaderStartsOnceAndClearsTheStatusWordWhenStopped)
{
    TLinkContextScope context;
    auto link = std::make_shared<TScriptedTransport>();
    auto dec = std::make_shared<TRecordingDecoders>();
    setHeadTransport(link);
    Typ_Polaczenie = _polacz_usb;
    setReceiverDecoders(dec);
    setReceiverSources(TFrameReaderSources::headLink());

    ASSERT_TRUE(OdczytRamkaOn());
    EXPECT_TRUE(OdczytRamkaOn());  // one reader only
    EXPECT_TRUE(FrameReaderRunning());
    link->push(ramkaAA(213, 1));
    ASSERT_TRUE(waitFor([&] { return dec->count() == 1; }));
    // Any value other than zero will do: stopping the reader has to clear it.
    headState().Read_Flaga = 0x0009;
    EXPECT_TRUE(OdczytRamkaOff());
    EXPECT_FALSE(FrameReaderRunning());
    EXPECT_EQ(headState().Read_Flaga.load(), 0);
    EXPECT_TRUE(OdczytRamkaOff());  // none running: nothing to do

    // A new reader starts afresh: half a frame left behind is forgotten.
    const Bytes f = ramkaAA(176, 9);
    link->push(Bytes(f.begin(), f.begin() + 7));
    ASSERT_TRUE(OdczytRamkaOn());
    // An empty link shows that the old reader has taken the seven bytes before it is stopped.
    ASSERT_TRUE(waitFor([&] { return link->bytesAvailable() == 0; }));
    ASSERT_TRUE(OdczytRamkaOff());
    // If the seven bytes had been kept, the first nine of this frame would complete them to 16
    // bytes with a wrong CRC, and the count below would never reach 2.
    link->push(f);
    ASSERT_TRUE(OdczytRamkaOn());
    ASSERT_TRUE(waitFor([&] { return dec->count() == 2; }));
    EXPECT_TRUE(OdczytRamkaOff());
    EXPECT_EQ(dec->frames().back(), (Decoded{'S', f}));
}

namespace {

// A link that can tell when its bytes come: its wait ends only when a chunk
// is there or the stop is asked for.
class TWaitingTransport final : public TScriptedTransport {
public:
    // Ignores the time limit it is given. The result true tells the reader that this link can
    // wait, so it need not pause on the clock.
    bool waitForInput(int, const std::stop_token& st) override
    {
        std::unique_lock lk(mx);
        // Counted under the lock on entry. A test that sees the count rise knows that the reader
        // has finished with the bytes before and come back to wait.
        ++waits;
        cv.wait(lk, st, [this] { return !chunks.empty(); });
        return true;
    }
    void pushAndWake(Bytes b)
    {
        // push takes and releases the lock by itself, so the woken reader does not run straight
        // into it.
        push(std::move(b));
        cv.notify_all();
    }
    int waitCount()
    {
        std::lock_guard lk(mx);
        return waits;
    }
    int readCount()
    {
        std::lock_guard lk(mx);
        return reads;
    }
    // The `_any` variant is the one whose wait accepts a stop token.
    std::condition_variable_any cv;
    int waits = 0;
};

// The wall clock, counting the pauses taken on it.
class TCountingWallClock final : public IClock {
public:
    int64_t nowMs() override { return m_wall.nowMs(); }
    // Counts the pause and then really takes it, so the reader keeps its normal pace.
    void sleepMs(int64_t ms) override
    {
        ++sleeps;
        m_wall.sleepMs(ms);
    }
    bool realTime() const override { return true; }
    std::atomic<int> sleeps{0};

private:
    TSystemClock m_wall;
};

} // namespace

TEST(ReaderLoop, ALinkThatCanWaitIsWaitedOnNotPolled)
{
    TLinkContextScope context;
    TCountingWallClock clock;
    setLinkClock(&clock);
    auto link = std::make_shared<TWaitingTransport>();
    auto dec = std::make_shared<TRecordingDecoders>();
    std::atomic<int> ends{0};
    TFrameReaderSources z;
    z.transport = [link] { return link; };
    z.naKoniec = [&ends] { ++ends; };
    TOdczytRamkaThread reader(z, dec, nullptr);
    reader.start();
    // Before anything is pushed the reader has made one read that found the link empty. This is
    // the 1 in the read count below.
    ASSERT_TRUE(waitFor([&] { return link->waitCount() == 1; }));

    // Each chunk: one wake-up, one read that takes it, one that finds the
    // link empty, then the wait again; never a pause on the clock.
    const Bytes f1 = ramkaAA(176, 7, 1), f2 = ramkaAA(173, 15, 2), f3 = ramkaAA(213, 3, 3);
    const Bytes both = cat({f2, f3});
    // The second chunk ends nine bytes into f2; the third brings its other seven together with the
    // whole of f3.
    const std::vector<Bytes> chunks = {f1, Bytes(both.begin(), both.begin() + 9), Bytes(both.begin() + 9, both.end())};
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        link->pushAndWake(chunks[i]);
        // Goes on only once the reader waits again. Two chunks pushed in a row could be taken in a
        // single wake-up, and the number of reads would no longer be fixed.
        ASSERT_TRUE(waitFor([&] { return link->waitCount() == int(i) + 2; }));
    }
    // For three chunks that is 1 + 2 * 3 = 7 reads.
    EXPECT_EQ(link->readCount(), 1 + 2 * int(chunks.size()));
    EXPECT_EQ(dec->frames(), (std::vector<Decoded>{{'S', f1}, {'A', f2}, {'D', f3}}));
    EXPECT_EQ(clock.sleeps.load(), 0);

    reader.stop();  // ends the wait
    EXPECT_FALSE(reader.running());
    EXPECT_EQ(ends.load(), 1);
}

TEST(ReaderLoop, ALinkThatCannotWaitIsPolledOnTheClock)
{
    TLinkContextScope context;
    TCountingWallClock clock;
    setLinkClock(&clock);
    auto link = std::make_shared<TScriptedTransport>();
    auto dec = std::make_shared<TRecordingDecoders>();
    std::atomic<int> ends{0};
    TOdczytRamkaThread reader(fromTransport(link, &ends), dec, nullptr);
    reader.start();
    const Bytes f = ramkaAA(176, 7, 1);
    link->push(f);
    ASSERT_TRUE(waitFor([&] { return dec->count() == 1; }));
    // The link is empty by now and its class does not override waitForInput, so the pauses keep
    // adding up while the reader looks for more.
    ASSERT_TRUE(waitFor([&] { return clock.sleeps.load() >= 4; }));
    reader.stop();
    EXPECT_EQ(ends.load(), 1);
}

/*
 * Builds head frames byte by byte, passes them to TSysDecoder::Decode and checks what the decoder
 * leaves behind: the latest sample, the FFT and dynamic buffers, weather and calibration data,
 * events, acknowledgements and display calls. The packers write the wire layouts independently of
 * the decoder, so a wrong offset, width or sign shows up as a wrong value. SysDecoderTest connects
 * a new decoder to a recording display and to hooks that write into the fixture. Part of the
 * target state belongs to the whole program (the dynamic buffer, the events, headState()), so
 * SetUp clears it before each test. The last fixture test decodes while a second thread reads, and
 * a separate test checks TFFTBuffer without a decoder.
 */
#include "link/decoder_sys.h"
#include "link/crc8.h"
#include "link/simulator.h"
#include "core/capturemode.h"
#include "link/linkcontext.h"
#include "link/headevents.h"
#include "link/status.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>
#include "link/headstate.h"

using namespace zyl;

namespace {

// ---------------------------------------------------------------- frame packer

using Bytes = std::vector<std::uint8_t>;

// Big-endian field of n bytes at pos.
void put(Bytes& f, int pos, std::uint64_t v, int n)
{
    // Filled from the last byte backwards while v is shifted down, so bits above n bytes are
    // dropped. put(f, 3, 0x1234, 2) gives f[3] = 0x12 and f[4] = 0x34.
    for (int k = n - 1; k >= 0; --k, v >>= 8)
        f[std::size_t(pos + k)] = std::uint8_t(v & 0xFF);
}

// 16-byte reply of the main processor (the decoder does not check the CRC).
Bytes ramkaAA(int rozkaz)
{
    // Unset fields stay zero, so a test writes only the bytes it is about. In the sample commands
    // the value starts at byte 3, the status is at 12-13 and the level at 14. The 176 in byte 1
    // comes back as the first number of an acknowledgement.
    Bytes f(16, 0);
    f[0] = 0xAA;
    f[1] = 176;
    f[2] = std::uint8_t(rozkaz);
    return f;
}

// 0xAC data frame: level, status, a 48-bit start and three 32-bit steps.
Bytes ramkaAC(int rozkaz, int poziom, int status, std::uint64_t start48, std::array<std::uint32_t, 3> kroki)
{
    // Four header bytes, status at 4-5, start at 6-11 and steps at 12-23. The two bytes left at
    // the end stay zero.
    Bytes f(26, 0);
    f[0] = 0xAC;
    f[2] = std::uint8_t(rozkaz);
    f[3] = std::uint8_t(poziom);
    put(f, 4, std::uint64_t(status), 2);
    put(f, 6, start48, 6);
    // The steps land at bytes 12, 16 and 20. They are differences between neighbouring samples, so
    // one frame yields four samples: the start and three running sums.
    for (int k = 0; k < 3; ++k)
        put(f, 12 + 4 * k, kroki[std::size_t(k)], 4);
    return f;
}

// Shares its first 24 bytes with the 0xAC frame, which is why that frame is built first and its
// head byte replaced. Level and status are always zero here. The X word goes to 24-25, the Y word
// to 26-27, and bytes 28-29 stay zero.
Bytes ramkaAD(int rozkaz, std::uint64_t start48, std::array<std::uint32_t, 3> kroki, std::uint16_t x, std::uint16_t y)
{
    Bytes ac = ramkaAC(rozkaz, 0, 0, start48, kroki);
    Bytes f(30, 0);
    std::copy(ac.begin(), ac.begin() + 24, f.begin());
    f[0] = 0xAD;
    put(f, 24, x, 2);
    put(f, 26, y, 2);
    return f;
}

// 0xAB block: level at 1, status at 3-4, from byte 5 a 38-bit start and 39
// 22-bit steps, most significant bit first.
Bytes ramkaAB(int rozkaz, int poziom, int status, std::int64_t start, const std::vector<std::int64_t>& kroki)
{
    // The length follows from the packing: 38 + 39 * 22 = 896 bits, or 112 bytes, after 5 header
    // bytes. Level is at byte 1 and the command at byte 2, unlike 0xAC, where the level is at byte
    // 3.
    Bytes f(117, 0);
    f[0] = 0xAB;
    f[1] = std::uint8_t(poziom);
    f[2] = std::uint8_t(rozkaz);
    put(f, 3, std::uint64_t(status), 2);
    std::size_t bit = 5 * 8;
    // Writes the n low bits of v, highest first, across byte borders. The cast to unsigned keeps
    // the two's complement pattern, so -1 in 22 bits becomes 22 ones. It only sets bits and never
    // clears them, so it depends on the frame starting as zeros.
    auto push = [&](std::int64_t v, int n) {
        for (int k = n - 1; k >= 0; --k, ++bit)
            if ((std::uint64_t(v) >> k) & 1u)
                f[bit / 8] |= std::uint8_t(0x80u >> (bit % 8));
    };
    push(start, 38);
    // Steps missing from the list are packed as 0, so an empty list makes a block of 40 equal
    // samples.
    for (std::size_t k = 0; k < 39; ++k)
        push(k < kroki.size() ? kroki[k] : 0, 22);
    return f;
}

// ---------------------------------------------------------------- recording display

struct RecordingDisplay : ISysDisplay {
    // Method names in call order, so a test can check both which displays were refreshed and in
    // what sequence. Only some methods are logged here; chart points, signal quality and received
    // data have their own lists.
    std::vector<std::string> calls;
    std::map<QString, QString> boxes;
    std::vector<std::pair<double, double>> series;
    std::vector<QString> jakosc;
    std::vector<QString> log;
    int repaints = 0;

    void WyswietlNumerSystemu() override { calls.push_back("WyswietlNumerSystemu"); }
    void WyswietlSkyvaneSystemNumber() override { calls.push_back("WyswietlSkyvaneSystemNumber"); }
    void WyswietlWersjaSystemu() override { calls.push_back("WyswietlWersjaSystemu"); }
    void WyswietlWersjaBoard() override { calls.push_back("WyswietlWersjaBoard"); }
    void WyswietlUstawieniaPID() override { calls.push_back("WyswietlUstawieniaPID"); }
    void WyswietlUstawieniaZYLWiazka() override { calls.push_back("WyswietlUstawieniaZYLWiazka"); }
    void WyswietlCzasPracySystemu() override { calls.push_back("WyswietlCzasPracySystemu"); }
    void WyswietlLiczbaUruchomienSystemu() override { calls.push_back("WyswietlLiczbaUruchomienSystemu"); }
    void WyswietlFazaZYL() override { calls.push_back("WyswietlFazaZYL"); }
    void ShowOutputStd() override { calls.push_back("ShowOutputStd"); }
    void ShowOutputStdHysteresis() override { calls.push_back("ShowOutputStdHysteresis"); }
    void ObliczOptykaData() override { calls.push_back("ObliczOptykaData"); }
    void PutText(const QString& k, const QString& t) override
    {
        boxes[k] = t;
        // Logged under this name, not the method's own; tests that count entries in calls count
        // text changes through it.
        calls.push_back("UstawTekst");
    }
    // Looks the key up with count first, because operator[] on a map would insert an empty box for
    // an unknown key.
    QString Tekst(const QString& k) override { return boxes.count(k) ? boxes[k] : QString(); }
    void AddZYLSeriesPoint(double x, double y) override { series.emplace_back(x, y); }
    int ZYLSeriesCount() override { return int(series.size()); }
    // n must not exceed the number of points held; the iterator range would otherwise run past the
    // end.
    void RemoveOldestZYLSeriesPoint(int n) override { series.erase(series.begin(), series.begin() + n); }
    void RefreshServiceZYLChart() override { ++repaints; }
    void StoreSignalQuality(const QString& l) override { jakosc.push_back(l); }
    void ZapiszOdebraneDane(const QString& b) override { log.push_back(b); }
};

// Fixture with a decoder, its own head state, a fake clock and recorders for all that the decoder
// reports. decode() passes a frame with its true length; tests of short frames call dec->Decode
// themselves. sample(), fft() and dynamic() return copies, so a result stays valid after later
// frames or a reset.
class SysDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decoder writes identity, output levels and the calibration
        // block into the program's head state, whichever state it was given.
        testsupport::keepHeadState(globals);
        // Handed over before the stores further down change these three, so it is the values from
        // before the test that are kept.
        globals.keep(analiza_danych_dynamic);
        globals.keep(activeCaptureMode);
        globals.keep(Nagrywaj);
        setLinkClock(&clock);
        state = std::make_unique<THeadState>();
        dec = std::make_unique<TSysDecoder>(*state);
        dec->setDisplay(&disp);
        // The hooks write into fixture members, so a test can compare acknowledgements, remote
        // acceptances and pin options with plain values.
        TSysDecoder::Hooks h;
        h.PotwierdzRamke = [this](int cel, int rozkaz) { acks.emplace_back(cel, rozkaz); };
        h.ZaliczZdalnieSymulacja = [this] { ++zalicz; };
        h.DodajOpcjeDoPinu = [this](int p, int l, int w, const QString& t) {
            piny.DodajOpcjeDoPinu(p, l, w, t);
        };
        dec->setHooks(h);
        // Events and the dynamic buffer outlive a single test. Without this, a wake or samples
        // from an earlier test could pass for the result of this one.
        Measure_Event.reset();
        Meteo_Event.reset();
        Ack_Event.reset();
        dynamicHandOver().reset();
        analiza_danych_dynamic.store(false);
        headState().Dane_Kalibracja.set({});
        headState().Dane_Kalibracja_OK.set({});
        activeCaptureMode.store(TCaptureMode::intro);
        Nagrywaj.store(false);
    }
    // Leaves the shared dynamic buffer empty for whatever runs next in the same process.
    void TearDown() override { dynamicHandOver().reset(); }
    void decode(const Bytes& f) { dec->Decode(f.data(), int(f.size())); }
    TSygnal_Pomiarowy sample() const { return state->Read_Sygnal_Pomiarowy.get().sygnal; }
    std::vector<std::int64_t> fft() const
    {
        // The copy is made inside the callback, because the span is only handed to the callback;
        // the returned vector does not depend on the buffer.
        return state->FFT.read([](std::span<const std::int64_t> s) {
            return std::vector<std::int64_t>(s.begin(), s.end());
        });
    }
    std::vector<std::int64_t> dynamic() const
    {
        return dynamicHandOver().read([](std::span<const std::int64_t> s, auto) {
            return std::vector<std::int64_t>(s.begin(), s.end());
        });
    }

    testsupport::TGlobalState globals;
    // Declared before linkScope on purpose: members are destroyed in reverse order, so the clock
    // still exists when the scope ends.
    TFakeClock clock{1000};
    TLinkContextScope linkScope;  // the clock above is this test's
    // The decoder is built on a reference to this state, so state comes first here and is
    // destroyed after dec. Tests that replace one replace both.
    std::unique_ptr<THeadState> state;
    std::unique_ptr<TSysDecoder> dec;
    RecordingDisplay disp;
    std::vector<std::pair<int, int>> acks;
    int zalicz = 0;
    TPinOptions piny;
};

// ---------------------------------------------------------------- single samples

TEST_F(SysDecoderTest, SingleSamplesDecodeTheirDistanceFormat)
{
    struct Case {
        int rozkaz;
        std::uint64_t bytes;  // distance field, big-endian
        double wartosc;
    };
    // Commands 7 and 22 carry a signed 32-bit distance, command 21 a signed 56-bit one.
    // 0x80000000000001 has bit 55 set, so it reads as 2^55 + 1 - 2^56 = -2^55 + 1. A double cannot
    // hold 2^55 - 1 exactly; the literal and the decoded value round to the same 2^55, so
    // EXPECT_EQ still holds.
    const Case cases[] = {
        {7, 0xFFFFFFFE, -2.0},
        {7, 0x7FFFFFFF, 2147483647.0},
        {22, 0x80000000, -2147483648.0},
        {21, 0x80000000000001, -36028797018963967.0},  // -2^55 + 1
        {21, 0x7FFFFFFFFFFFFF, 36028797018963967.0},
        {21, 0xFFFFFFFFFFFFFF, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rozkaz);
        Measure_Event.reset();
        Bytes f = ramkaAA(c.rozkaz);
        // Seven bytes end at byte 9 and four at byte 6, so neither reaches the status at 12-13 or
        // the level at 14.
        put(f, 3, c.bytes, c.rozkaz == 21 ? 7 : 4);
        put(f, 12, 0x1009, 2);
        f[14] = 77;
        decode(f);
        // Value, type, level and flag come from one read of the same record. Read_Flaga holds the
        // status a second time and has to agree with it.
        const auto s = state->Read_Sygnal_Pomiarowy.get();
        EXPECT_EQ(s.sygnal.Wartosc, c.wartosc);
        EXPECT_EQ(s.sygnal.Typ, c.rozkaz);
        EXPECT_EQ(s.sygnal.Poziom, 77);
        EXPECT_EQ(s.flaga, 0x1009);
        EXPECT_EQ(state->Read_Flaga.load(), 0x1009);
        EXPECT_TRUE(Measure_Event.isSet());
    }
    EXPECT_TRUE(acks.empty());
    EXPECT_FALSE(Ack_Event.isSet());
}

// Two single samples leave the zeroing counter at 28. One high-rate frame then sets it to 0 at
// once, and a further single sample must leave it at 0 and not take it below.
TEST_F(SysDecoderTest, SingleSamplesCountZeroingDownHighRateClearIt)
{
    state->Zerowanie();
    Bytes f7 = ramkaAA(7);
    decode(f7);
    decode(f7);
    EXPECT_EQ(state->Zerowanie_Licznik.load(), 28);
    decode(ramkaAC(9, 0, 0, 0, {0, 0, 0}));
    EXPECT_EQ(state->Zerowanie_Licznik.load(), 0);
    decode(f7);
    EXPECT_EQ(state->Zerowanie_Licznik.load(), 0);
}

// The same frame is sent with 0x0002 and then with 0x0200, the same bit in the other status byte,
// so reading the bytes in the wrong order would be caught. Command 7 with the right bit set must
// not call the hook either.
TEST_F(SysDecoderTest, RemoteAcceptanceBitCallsSignalThreadOnlyForCommand21)
{
    Bytes f = ramkaAA(21);
    put(f, 12, 0x0002, 2);
    decode(f);
    EXPECT_EQ(zalicz, 1);
    Bytes f7 = ramkaAA(7);
    put(f7, 12, 0x0002, 2);
    decode(f7);
    put(f, 12, 0x0200, 2);
    decode(f);
    EXPECT_EQ(zalicz, 1);
}

// Frame k carries k * 1000 counts and the reference changes only on frames 25 and 50. For command
// 21 that gives 25000 * 4e-7 = 0.01 and then 0.02; for 13 and 24, with 1e-6, it gives 0.025 and
// 0.05. On each change the former value moves to DPOldDistanceValue.
TEST_F(SysDecoderTest, VelocityReferenceEvery25thFrame)
{
    struct Case {
        int rozkaz;
        double wsp;
    };
    for (const Case c : {Case{21, 4e-7}, Case{13, 1e-6}, Case{24, 1e-6}}) {
        SCOPED_TRACE(c.rozkaz);
        // A new state per command starts the frame counter and both references from zero. Without
        // it the first change would still have the last case's reference as its old value.
        state = std::make_unique<THeadState>();
        dec = std::make_unique<TSysDecoder>(*state);
        dec->setHooks({[](int, int) {}, [] {}, [](int, int, int, const QString&) {}});
        for (int k = 1; k <= 50; ++k) {
            const std::uint64_t v = std::uint64_t(k) * 1000;
            if (c.rozkaz == 21) {
                Bytes f = ramkaAA(21);
                put(f, 3, v, 7);
                decode(f);
            } else if (c.rozkaz == 13) {
                // With steps of 1 the frame's last sample is v + 3; the expected 25000 * wsp
                // therefore shows that the reference is taken from the start value.
                decode(ramkaAC(13, 0, 0, v, {1, 1, 1}));
            } else {
                decode(ramkaAD(24, v, {1, 1, 1}, 0x7FFF, 0));
            }
            const auto s = sample();
            // Frame 24 must still show nothing and frame 49 the same as frame 25, which pins the
            // period from both sides.
            if (k == 24) {
                EXPECT_EQ(s.DPDistanceValue, 0.0);
            } else if (k == 25 || k == 49) {
                EXPECT_DOUBLE_EQ(s.DPDistanceValue, 25000 * c.wsp);
                EXPECT_EQ(s.DPOldDistanceValue, 0.0);
            } else if (k == 50) {
                EXPECT_DOUBLE_EQ(s.DPDistanceValue, 50000 * c.wsp);
                EXPECT_DOUBLE_EQ(s.DPOldDistanceValue, 25000 * c.wsp);
            }
        }
        // Commands 13 and 24 also store into the shared dynamic buffer, so it is emptied before
        // the next case.
        dynamicHandOver().reset();
    }
    // Single samples of command 7 carry no velocity reference.
    for (int k = 0; k < 30; ++k)
        decode(ramkaAA(7));
    // The last case stopped on frame 50, a full period, with the counter back at 0. Thirty frames
    // are not a multiple of 25, so if command 7 counted at all, the counter would not read 0 now.
    EXPECT_EQ(state->DPVelocityRefreshCounter.load(), 0);
}

// The continuous pages read motion from the velocity reference. A reading
// from before a zeroing (the stream stopped meanwhile, or the head counts
// from the zeroing on) is no reference for one after it: the axis standing
// where it stands reads no speed until it moves.
TEST_F(SysDecoderTest, VelocityReferenceStartsAgainAtAZeroing)
{
    // Returns how far the reference moved between its last two updates, which is what reads as
    // speed. It keeps its value between updates.
    auto single = [&](std::int64_t counts) {
        Bytes f = ramkaAA(21);
        put(f, 3, std::uint64_t(counts), 7);
        decode(f);
        return sample().DPDistanceValue - sample().DPOldDistanceValue;
    };
    // An earlier run left its reference at 40 mm.
    for (int k = 0; k < 50; ++k)
        single(400000000);
    // The next run starts with a zeroing; the axis stands at 0 from then on.
    state->Zerowanie();
    // 200 samples span eight reference periods. The first is the critical one: if the old
    // reference survived the zeroing, the difference would be a large negative jump there.
    for (int k = 0; k < 200; ++k)
        ASSERT_EQ(single(0), 0.0) << k;
    // A move after it reads as one.
    double v = 0.0;
    // Any 25 frames in a row contain one update, so v ends above 0 wherever the counter stood. The
    // old reference is 0 from the standstill.
    for (int k = 1; k <= 25; ++k)
        v = single(std::int64_t(k) * 1000);
    EXPECT_GT(v, 0.0);
}

// ---------------------------------------------------------------- FFT samples

TEST_F(SysDecoderTest, FftFrameStartAndStepFormats)
{
    struct Case {
        std::uint64_t start;
        std::array<std::uint32_t, 3> kroki;
        std::vector<std::int64_t> stored;
    };
    const std::int64_t p47 = std::int64_t(1) << 47;
    const std::int64_t p31 = std::int64_t(1) << 31;
    // Starts and steps are signed, except that the pattern with only the top bit set counts as
    // positive: 0x800000000000 is +2^47 and 0x80000000 is +2^31. In the last case the sum runs 0,
    // then 2^31, then 2^31 - (2^31 - 1) = 1, then 1 + 2^31 - 1 = 2^31. In the case before it
    // 0xFFFFFFFF is -1, which takes 101 back to 100.
    const Case cases[] = {
        {0x800000000000, {0, 0, 0}, {p47, p47, p47, p47}},
        {0x800000000001, {0, 0, 0}, {-(p47 - 1), -(p47 - 1), -(p47 - 1), -(p47 - 1)}},
        {0xFFFFFFFFFFFF, {0, 0, 0}, {-1, -1, -1, -1}},
        {100, {1, 0xFFFFFFFF, 5}, {100, 101, 100, 105}},
        {0, {0x80000000, 0x80000001, 0x7FFFFFFF}, {0, p31, 1, p31}},
    };
    for (const Case& c : cases) {
        // Frames append to the buffer, and each case compares the whole of it, so it has to start
        // empty.
        state->FFT.reset();
        decode(ramkaAC(9, 3, 0x0009, c.start, c.kroki));
        EXPECT_EQ(fft(), c.stored);
    }
    const auto s = state->Read_Sygnal_Pomiarowy.get();
    EXPECT_EQ(s.sygnal.Wartosc, 0.0);
    EXPECT_EQ(s.sygnal.Typ, 9);
    EXPECT_EQ(s.sygnal.Poziom, 3);
    EXPECT_EQ(state->Read_Flaga.load(), 0x0009);
    EXPECT_TRUE(acks.empty());
}

TEST_F(SysDecoderTest, PackedBlockUnpacksMsbFirstWithSignedSteps)
{
    // 39 steps give 40 samples because the start is stored as the first one. Steps of 1 from 0
    // must therefore give 0 to 39.
    std::vector<std::int64_t> ones(39, 1);
    std::vector<std::int64_t> expect0(40);
    for (int k = 0; k < 40; ++k)
        expect0[std::size_t(k)] = k;

    // Extremes of both widths: 38-bit start near its minimum, 22-bit steps
    // at their maximum, minimum and -1.
    const std::int64_t start = -(std::int64_t(1) << 37) + 5;
    std::vector<std::int64_t> kroki;
    // Three steps in turn add 2097151 - 2097152 - 1 = -2, so 39 steps add -26. From -2^37 + 5 the
    // run ends at -2^37 - 21, below what 38 bits can hold: the sum has to be kept in a wider type
    // than the start field.
    for (int k = 0; k < 39; ++k)
        kroki.push_back(k % 3 == 0 ? (1 << 21) - 1 : k % 3 == 1 ? -(1 << 21) : -1);
    std::vector<std::int64_t> expect1{start};
    for (auto k : kroki)
        expect1.push_back(expect1.back() + k);

    struct Case {
        std::int64_t start;
        const std::vector<std::int64_t>* kroki;
        const std::vector<std::int64_t>* expect;
    };
    for (const Case& c : {Case{0, &ones, &expect0}, Case{start, &kroki, &expect1}}) {
        state->FFT.reset();
        decode(ramkaAB(12, 9, 0x1001, c.start, *c.kroki));
        EXPECT_EQ(fft(), *c.expect);
    }
    const auto s = state->Read_Sygnal_Pomiarowy.get();
    EXPECT_EQ(s.sygnal.Typ, 12);
    EXPECT_EQ(s.sygnal.Poziom, 9);
    EXPECT_EQ(s.flaga, 0x1001);
}

// The limit is compared with the index before the frame, so a frame is stored whole or not at all.
// One below the limit still takes all 4 or 40 samples; at the limit nothing is stored and the
// index stays.
TEST_F(SysDecoderTest, FftBufferStopsAtItsLimitButStatusGoesOn)
{
    struct Case {
        int rozkaz;
        std::int32_t index;
        bool stores;
    };
    const Case cases[] = {
        {9, FFTLimit4 - 1, true},
        {9, FFTLimit4, false},
        {12, FFTLimit40 - 1, true},
        {12, FFTLimit40, false},
        {12, FftBufferSize, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(state->FFT.setIndex(c.index));
        // The low 16 bits of the index serve as the status, so a status left over from the
        // previous case would not match when a frame's samples are refused.
        const int flaga = c.index & 0xFFFF;
        if (c.rozkaz == 9)
            decode(ramkaAC(9, 0, flaga, 7, {1, 1, 1}));
        else
            decode(ramkaAB(12, 0, flaga, 7, std::vector<std::int64_t>(39, 1)));
        const int n = c.rozkaz == 9 ? 4 : 40;
        EXPECT_EQ(state->FFT.index(), c.stores ? c.index + n : c.index);
        if (c.stores) {
            EXPECT_EQ(state->FFT.at(c.index), 7);
            EXPECT_EQ(state->FFT.at(c.index + n - 1), 7 + n - 1);
        }
        EXPECT_EQ(state->Read_Flaga.load(), flaga);
    }
    // The valid range is 0 to FftBufferSize inclusive; the last case above relies on the upper end
    // being accepted.
    EXPECT_FALSE(state->FFT.setIndex(-1));
    EXPECT_FALSE(state->FFT.setIndex(FftBufferSize + 1));
}

// Waking the reader on each frame would be far too often at these rates. 65 frames of 4 samples
// make 260 samples per wake, 8 blocks of 40 make 320. Three periods are run to show that the count
// starts again after a wake.
TEST_F(SysDecoderTest, FftPacingWakesEvery65thFrameOrEvery8thBlock)
{
    struct Case {
        int rozkaz;
        int period;
    };
    for (const Case c : {Case{9, 65}, Case{12, 8}}) {
        SCOPED_TRACE(c.rozkaz);
        state->FFT.reset();
        std::vector<int> woke;
        for (int k = 1; k <= 3 * c.period; ++k) {
            // Cleared before each frame, so the check after it tells whether this very frame set
            // the event.
            Measure_Event.reset();
            if (c.rozkaz == 9)
                decode(ramkaAC(9, 0, 0, 0, {0, 0, 0}));
            else
                decode(ramkaAB(12, 0, 0, 0, {}));
            if (Measure_Event.isSet())
                woke.push_back(k);
        }
        EXPECT_EQ(woke, (std::vector<int>{c.period, 2 * c.period, 3 * c.period}));
    }
}

// ---------------------------------------------------------------- dynamic samples

TEST_F(SysDecoderTest, DynamicFramesFillTheBufferAndWakeAsTheyShould)
{
    // The steps add up: 1000, then +1, +2 and +3 give 1001, 1003 and 1006. The displayed value is
    // the first sample of the frame.
    decode(ramkaAC(13, 4, 0x0001, 1000, {1, 2, 3}));
    EXPECT_EQ(dynamic(), (std::vector<std::int64_t>{1000, 1001, 1003, 1006}));
    EXPECT_EQ(sample().Wartosc, 1000.0);
    EXPECT_EQ(sample().Typ, 13);
    EXPECT_TRUE(Measure_Event.isSet());
    EXPECT_FALSE(analiza_ramki_dynamic.load());

    // Packed blocks: Wartosc 0, a wake every second block.
    dynamicHandOver().reset();
    std::vector<int> woke;
    for (int k = 1; k <= 6; ++k) {
        Measure_Event.reset();
        // Each block starts at 40 * (k - 1) and counts up by 1, so six blocks join into 0 to 239.
        // A lost or repeated sample at a block border would break the run.
        decode(ramkaAB(23, 0, 0, 40 * (k - 1), std::vector<std::int64_t>(39, 1)));
        if (Measure_Event.isSet())
            woke.push_back(k);
    }
    EXPECT_EQ(woke, (std::vector<int>{2, 4, 6}));
    const auto d = dynamic();
    // Stops the test on a wrong size, since the loop below indexes 240 elements.
    ASSERT_EQ(d.size(), 240u);
    for (int k = 0; k < 240; ++k)
        ASSERT_EQ(d[std::size_t(k)], k);
    EXPECT_EQ(sample().Wartosc, 0.0);

    // Commands 13 and 24 wake after every frame.
    for (int rozkaz : {13, 24}) {
        Measure_Event.reset();
        decode(rozkaz == 13 ? ramkaAC(13, 0, 0, 0, {0, 0, 0}) : ramkaAD(24, 0, {0, 0, 0}, 0x7FFF, 0));
        EXPECT_TRUE(Measure_Event.isSet()) << rozkaz;
    }
    EXPECT_TRUE(acks.empty());
}

TEST_F(SysDecoderTest, DynamicBufferFullMarksIndex)
{
    // The last index at which a frame still fits: it is stored whole and leaves the index at
    // DynamicLimit + 3. The next frame finds no room and replaces the index with the DynamicFull
    // mark.
    Read_Index_Dynamic.store(DynamicLimit - 1);
    decode(ramkaAC(13, 0, 0, 5, {0, 0, 0}));
    EXPECT_EQ(dynamicHandOver().index(), DynamicLimit + 3);
    decode(ramkaAC(13, 0, 0, 6, {0, 0, 0}));
    EXPECT_EQ(dynamicHandOver().index(), DynamicFull);

    // The same check exactly at the limit. The 9 must not reach the buffer, so the slot still
    // holds the 5 that the first frame put there, while the status is taken over as usual.
    Read_Index_Dynamic.store(DynamicLimit);
    decode(ramkaAC(13, 0, 0x0008, 9, {0, 0, 0}));
    EXPECT_EQ(Read_Index_Dynamic.load(), DynamicFull);
    EXPECT_EQ(Read_Bufor_Dynamic[std::size_t(DynamicLimit)], 5);  // from the frame before
    EXPECT_EQ(state->Read_Flaga.load(), 0x0008);
    EXPECT_EQ(ReadIndexDynamic3D.load(), 0);  // 13 leaves the 3D index alone

    // Command 24 fills two buffers in step, so a full sample buffer has to mark the point index as
    // well.
    Read_Index_Dynamic.store(DynamicLimit);
    decode(ramkaAD(24, 9, {0, 0, 0}, 0x000A, 0xFFF6));
    EXPECT_EQ(ReadIndexDynamic3D.load(), DynamicFull);
}

TEST_F(SysDecoderTest, Dynamic3DPoints)
{
    // A frame whose X word is 0x7FFF carries no transverse values: its slot
    // repeats the last valid point ((0, 0) before the first), so that every
    // point stays with its four distance samples.
    decode(ramkaAD(24, 50, {1, 1, 1}, 0x7FFF, 0x0001));
    EXPECT_EQ(ReadIndexDynamic3D.load(), 1);
    decode(ramkaAD(24, 50, {1, 1, 1}, 0x000A, 0xFFF6));
    decode(ramkaAD(24, 50, {1, 1, 1}, 0x7FFF, 0x0005));
    // X = 0x8000 is a valid value; only 0x7FFF marks a missing one. Words are signed tenths with
    // the sign turned: 0x000A (10) gives -1.0, 0xFFF6 (-10) gives 1.0, 0x8000 (-32768) gives
    // 3276.8 and 0x7FFE (32766) gives -3276.6.
    decode(ramkaAD(24, 50, {1, 1, 1}, 0x8000, 0x7FFE));
    const auto xy = dynamicHandOver().read([](auto, std::span<const TDynamic3DSample> p) {
        return std::vector<TDynamic3DSample>(p.begin(), p.end());
    });
    ASSERT_EQ(xy.size(), 4u);
    EXPECT_EQ(xy[0].X, 0.0);
    EXPECT_EQ(xy[0].Y, 0.0);
    EXPECT_DOUBLE_EQ(xy[1].X, -1.0);
    EXPECT_DOUBLE_EQ(xy[1].Y, 1.0);
    EXPECT_DOUBLE_EQ(xy[2].X, -1.0);
    EXPECT_DOUBLE_EQ(xy[2].Y, 1.0);
    EXPECT_DOUBLE_EQ(xy[3].X, 3276.8);
    EXPECT_DOUBLE_EQ(xy[3].Y, -3276.6);
    // Four frames of four samples against four points: the 4 to 1 ratio lets a reader find the
    // samples that belong to a point.
    EXPECT_EQ(dynamicHandOver().index(), 16);

    // A new run starts without the previous run's last point; frames without
    // transverse values (command 13) take no slot.
    dynamicHandOver().reset();
    decode(ramkaAC(13, 0, 0, 7, {0, 0, 0}));
    EXPECT_EQ(ReadIndexDynamic3D.load(), 0);
    decode(ramkaAD(24, 50, {1, 1, 1}, 0x7FFF, 0x0001));
    const auto fresh = dynamicHandOver().read([](auto, std::span<const TDynamic3DSample> p) {
        return std::vector<TDynamic3DSample>(p.begin(), p.end());
    });
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].X, 0.0);
    EXPECT_EQ(fresh[0].Y, 0.0);
}

TEST_F(SysDecoderTest, OutOfRangeIndicesNeverWriteOutsideTheBuffers)
{
    // A 3D index at the end of its buffer: samples still go in, the point not.
    ReadIndexDynamic3D.store(Dynamic3DBufferSize);
    // Taken before the frame, to show afterwards that the last point was not overwritten. The
    // index has to stay at the buffer size too.
    const auto last = Dynamic3DBuffer[Dynamic3DBufferSize - 1];
    decode(ramkaAD(24, 1, {0, 0, 0}, 0x0001, 0x0001));
    EXPECT_EQ(dynamicHandOver().index(), 4);
    EXPECT_EQ(ReadIndexDynamic3D.load(), Dynamic3DBufferSize);
    EXPECT_EQ(Dynamic3DBuffer[Dynamic3DBufferSize - 1].X, last.X);

    // A corrupt negative index stores nothing and reads as full.
    Read_Index_Dynamic.store(-3);
    // The first element is the nearest one that a small negative index could spill into, as a
    // frame holds four samples.
    const std::int64_t before = Read_Bufor_Dynamic[0];
    decode(ramkaAC(13, 0, 0, 12345, {0, 0, 0}));
    EXPECT_EQ(Read_Index_Dynamic.load(), DynamicFull);
    EXPECT_EQ(Read_Bufor_Dynamic[0], before);

    // Calibration offset 255: item 31, bytes 255..262, inside the block.
    Bytes f = ramkaAA(97);
    for (int k = 0; k < 8; ++k)
        f[std::size_t(3 + k)] = std::uint8_t(0xA0 + k);
    // Byte 14 is a byte offset into the calibration block, and the item number is that offset
    // divided by 8: 255 / 8 = 31, remainder dropped. The eight bytes go to 255-262, so 263 has to
    // remain 0.
    f[14] = 255;
    decode(f);
    EXPECT_TRUE(headState().Dane_Kalibracja_OK.at(31));
    EXPECT_EQ(headState().Dane_Kalibracja.at(255), 0xA0);
    EXPECT_EQ(headState().Dane_Kalibracja.at(262), 0xA7);
    EXPECT_EQ(headState().Dane_Kalibracja.at(263), 0);
}

// Each frame is valid but is passed with a length below what its kind needs: 26 of 117 bytes, 16
// of 26, 26 of 30 and 15 of 16; a null pointer is the fifth. The lengths 26 and 16 would be enough
// for another kind, so the check has to depend on the head byte.
TEST_F(SysDecoderTest, FramesTooShortForTheirCommandAreDropped)
{
    Bytes blok = ramkaAB(12, 0, 0x0001, 1, {});
    dec->Decode(blok.data(), 26);
    Bytes ac = ramkaAC(9, 0, 0x0001, 1, {0, 0, 0});
    dec->Decode(ac.data(), 16);
    Bytes ad = ramkaAD(24, 1, {0, 0, 0}, 1, 1);
    dec->Decode(ad.data(), 26);
    Bytes krotka = ramkaAA(189);
    dec->Decode(krotka.data(), 15);
    dec->Decode(nullptr, 16);
    // Every refused call is counted once and leaves no trace: no samples, no status, no
    // acknowledgement and no wake.
    EXPECT_EQ(dec->rejected(), 5u);
    EXPECT_EQ(state->FFT.index(), 0);
    EXPECT_EQ(dynamicHandOver().index(), 0);
    EXPECT_EQ(state->Read_Flaga.load(), 0);
    EXPECT_TRUE(acks.empty());
    EXPECT_FALSE(Measure_Event.isSet());
}

// ---------------------------------------------------------------- weather and status

TEST_F(SysDecoderTest, WeatherChannels)
{
    // Channels 0, 2 and 3 lie within the table of four; 4 and 200 lie beyond it and must not write
    // to it. Pressure is taken whatever the channel, humidity from channel 0 only.
    for (int kanal : {0, 2, 3, 4, 200}) {
        SCOPED_TRACE(kanal);
        state = std::make_unique<THeadState>();
        dec = std::make_unique<TSysDecoder>(*state);
        Meteo_Event.reset();
        Bytes f = ramkaAA(10);
        f[3] = std::uint8_t(kanal);
        put(f, 4, 0xFEDC, 2);
        // Byte 6 is humidity, 7 battery, 8 signal and 9-10 pressure. The values all differ, so
        // swapped fields would be noticed.
        f[6] = 55;
        f[7] = 66;
        f[8] = 77;
        put(f, 9, 0x1234, 2);
        decode(f);
        const auto m = state->Meteo.snapshot();
        EXPECT_EQ(m.seq, 1u);
        EXPECT_EQ(m.value.IORead_Cisnienie, 0x1234);
        EXPECT_EQ(m.value.IORead_Wilgotnosc, kanal == 0 ? 55 : 0);
        for (int k = 0; k < 4; ++k) {
            // For channels 4 and 200 no k matches, so the loop expects the whole table to stay
            // zero.
            const bool ten = k == kanal;
            EXPECT_EQ(m.value.IORead_Temperatura[std::size_t(k)], ten ? 0xFEDC : 0);
            EXPECT_EQ(m.value.IORead_Batt[std::size_t(k)], ten ? 66 : 0);
            EXPECT_EQ(m.value.IORead_Syg[std::size_t(k)], ten ? 77 : 0);
        }
        EXPECT_TRUE(Meteo_Event.isSet());
        EXPECT_FALSE(Measure_Event.isSet());
    }
}

TEST_F(SysDecoderTest, KeepAliveReplySetsStatusAndLevelOnly)
{
    // A real sample comes first, so there is a value and a type to preserve. The reply to 73 may
    // change only level and status; 42 and type 7 must survive it.
    Bytes f7 = ramkaAA(7);
    put(f7, 3, 42, 4);
    decode(f7);
    // The sample has already set the event; clearing it makes the later check speak for command 73
    // alone.
    Measure_Event.reset();
    Bytes f = ramkaAA(73);
    put(f, 12, 0x8100, 2);
    f[14] = 200;
    decode(f);
    const auto s = state->Read_Sygnal_Pomiarowy.get();
    EXPECT_EQ(s.sygnal.Wartosc, 42.0);
    EXPECT_EQ(s.sygnal.Typ, 7);
    EXPECT_EQ(s.sygnal.Poziom, 200);
    EXPECT_EQ(state->Read_Flaga.load(), 0x8100);
    EXPECT_TRUE(Measure_Event.isSet());
    EXPECT_EQ(acks, (std::vector<std::pair<int, int>>{{176, 73}}));
}

// ---------------------------------------------------------------- replies

TEST_F(SysDecoderTest, WhichCommandsAreAcknowledged)
{
    struct Case {
        int rozkaz;
        bool ack;
    };
    // Samples (7, 21, 22), weather (10) and commands 191 and 235 go without an acknowledgement.
    // The other replies listed get one, including 0 and 250. The event and the hook must agree, so
    // both are cleared for each case.
    const Case cases[] = {
        {7, false},   {21, false},  {22, false},  {10, false}, {191, false}, {235, false},
        {73, true},   {56, true},   {68, true},   {79, true},  {83, true},   {97, true},
        {99, true},   {123, true},  {161, true},  {163, true}, {164, true},  {167, true},
        {169, true},  {170, true},  {181, true},  {189, true}, {192, true},  {195, true},
        {200, true},  {241, true},  {0, true},    {250, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rozkaz);
        acks.clear();
        Ack_Event.reset();
        decode(ramkaAA(c.rozkaz));
        EXPECT_EQ(Ack_Event.isSet(), c.ack);
        if (c.ack)
            EXPECT_EQ(acks, (std::vector<std::pair<int, int>>{{176, c.rozkaz}}));
        else
            EXPECT_TRUE(acks.empty());
    }
    // Sample frames of the other kinds are never acknowledged.
    acks.clear();
    decode(ramkaAC(9, 0, 0, 0, {0, 0, 0}));
    decode(ramkaAC(13, 0, 0, 0, {0, 0, 0}));
    decode(ramkaAB(12, 0, 0, 0, {}));
    decode(ramkaAB(23, 0, 0, 0, {}));
    decode(ramkaAD(24, 0, {0, 0, 0}, 0x7FFF, 0));
    EXPECT_TRUE(acks.empty());
}

TEST_F(SysDecoderTest, ReplyValuesAndTheirDisplays)
{
    // One row per command: the bytes to set, a function that reads the result after decoding, the
    // expected number, the display calls in order and whether the single-value flag must be
    // raised.
    struct Case {
        int rozkaz;
        std::vector<std::pair<int, int>> bajty;  // position, byte
        std::function<std::int64_t()> wartosc;
        std::int64_t oczekiwana;
        std::vector<std::string> wyswietl;
        bool odpowiedz;  // single-value reply flag
    };
    THeadState& s = *state;
    // Some rows sit at the edge of their format. 56 and 169 are signed 32-bit, so a set top bit
    // gives a negative number, while 170 is unsigned and gives 65535. 79 uses three bytes only,
    // and the 0xFF in byte 6 must not get in. 163 is in tenths: 0x04D2 = 1234 becomes 123.4,
    // compared as 123400 with 0.5 added against rounding down.
    const std::vector<Case> cases = {
        {56, {{3, 0xFE}, {4, 0xDC}, {5, 0xBA}, {6, 0x98}}, [] { return headState().Nr_Systemu.load(); },
         std::int32_t(0xFEDCBA98u), {"WyswietlNumerSystemu"}, true},
        {79, {{3, 0x12}, {4, 0x34}, {5, 0x56}, {6, 0xFF}}, [] { return headState().Skyvane_System_Number.load(); },
         0x123456, {"WyswietlSkyvaneSystemNumber"}, true},
        {83, {{3, 0x30}, {4, 0x39}, {5, 0x00}, {6, 0x07}},
         [&] { return s.WyswietlWersjaSystemu_Value.load() * 100000 + s.WyswietlWersjaBoard_Value.load(); },
         std::int64_t(12345) * 100000 + 7, {"WyswietlWersjaSystemu", "WyswietlWersjaBoard"}, true},
        {161, {{3, 0x01}, {4, 0x02}, {5, 0xFF}, {6, 0xFE}},
         [&] { return s.WyswietlLaserP.load() * 100000 + s.WyswietlLaserD.load(); },
         std::int64_t(258) * 100000 + 65534, {"WyswietlUstawieniaPID"}, false},
        {163, {{3, 0x04}, {4, 0xD2}}, [] { return std::int64_t(headState().OutputStd.load() * 1000 + 0.5); }, 123400,
         {"ShowOutputStd"}, false},
        {164, {{3, 0}, {4, 1}, {5, 0}, {6, 2}, {7, 0}, {8, 3}, {9, 0x80}, {10, 4}},
         [&] {
             // Four values are joined into one number by decimal factors, so a single comparison
             // covers them all. With 1, 2, 3 and 0x8004 (32772) the parts do not overlap, and
             // swapped fields would change the total.
             return s.WyswietlUstawieniaZYL_Offset1.load() * 1000000000LL + s.WyswietlUstawieniaZYL_Offset2.load() * 1000000LL +
                    s.WyswietlUstawieniaZYL_Amplification1.load() * 100000LL + s.WyswietlUstawieniaZYL_Amplification2.load();
         },
         1000000000LL + 2000000LL + 300000LL + 0x8004, {"WyswietlUstawieniaZYLWiazka"}, false},
        {169, {{3, 0x80}, {4, 0}, {5, 0}, {6, 1}}, [&] { return s.LifeTime.load(); },
         std::int32_t(0x80000001u), {"WyswietlCzasPracySystemu"}, false},
        {170, {{3, 0xFF}, {4, 0xFF}}, [&] { return s.LiczbaUruchomienSystemu.load(); }, 65535,
         {"WyswietlLiczbaUruchomienSystemu"}, false},
        {181, {{3, 0x03}, {4, 0x84}}, [] { return headState().Faza_ZYL.load(); }, 900, {"WyswietlFazaZYL"}, true},
        {241, {{3, 0x00}, {4, 0x19}}, [] { return headState().OutputStdHysteresis.load(); }, 25,
         {"ShowOutputStdHysteresis"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rozkaz);
        disp.calls.clear();
        // Cleared for each row, otherwise the flag raised by one command would pass for the next
        // one's.
        s.Dane_Odpowiedz_OK.store(false);
        Bytes f = ramkaAA(c.rozkaz);
        for (auto [pos, b] : c.bajty)
            f[std::size_t(pos)] = std::uint8_t(b);
        decode(f);
        EXPECT_EQ(c.wartosc(), c.oczekiwana);
        EXPECT_EQ(disp.calls, c.wyswietl);
        EXPECT_EQ(s.Dane_Odpowiedz_OK.load(), c.odpowiedz);
    }
    // No reply marks calibration item 0 as received.
    EXPECT_FALSE(headState().Dane_Kalibracja_OK.at(0));
}

// The simulator does not know the external connector's output standard and
// hysteresis: it answers them with command 0, which sets nothing and shows
// nothing.
TEST_F(SysDecoderTest, SimulatorConnectorRequestsAreAnsweredWithCommandZero)
{
    // Here the frames come from the simulator and not from the packers above, so its reply is
    // checked together with the decoder's handling of it.
    TSymulator sim;
    const auto reply = [&](std::uint8_t rozkaz) {
        // A request is 8 bytes: head, address, command, four zeros and a CRC over the first seven.
        // The CRC has to be computed last, once the command is in place.
        std::array<std::uint8_t, 8> ask = {0xAA, 176, rozkaz, 0, 0, 0, 0, 0};
        ask[7] = crc8Update(ask.data(), 7);
        EXPECT_EQ(sim.write(ask.data(), 8), 8);
        return sim.takeQueued();
    };
    // Set to -1 beforehand so that a value written by the reply would show. The zeros in the rest
    // of the frame could otherwise pass for an unchanged setting.
    headState().OutputStd = -1.0;
    headState().OutputStdHysteresis = -1;
    for (std::uint8_t rozkaz : {163, 241}) {
        const Bytes f = reply(rozkaz);
        ASSERT_EQ(f.size(), 16u) << int(rozkaz);
        EXPECT_EQ(f[2], 0) << int(rozkaz);
        // The requested command comes back in byte 3, a data byte, so the decoder must not act on
        // it.
        EXPECT_EQ(f[3], rozkaz);
        decode(f);
    }
    EXPECT_EQ(headState().OutputStd.load(), -1.0);
    EXPECT_EQ(headState().OutputStdHysteresis.load(), -1);
    EXPECT_TRUE(disp.calls.empty());
}

TEST_F(SysDecoderTest, CalibrationItemsStoredOnceAndNotBlockedByReplies)
{
    // This reply raises Dane_Odpowiedz_OK. Calibration items are tracked by their own flags, so
    // the item that follows must still be stored.
    decode(ramkaAA(56));  // a single-value reply first
    Bytes f = ramkaAA(97);
    for (int k = 0; k < 8; ++k)
        f[std::size_t(3 + k)] = std::uint8_t(k + 1);
    f[14] = 0;
    decode(f);
    // Command 99 fills the same block as 97, so item 0 counts as already received and 0xEE must
    // not replace 1 to 8. With offset 16 the same bytes are stored, as item 16 / 8 = 2.
    Bytes g = ramkaAA(99);
    for (int k = 0; k < 8; ++k)
        g[std::size_t(3 + k)] = 0xEE;
    g[14] = 0;
    decode(g);  // repeated item: ignored
    g[14] = 16;
    decode(g);
    const auto dane = headState().Dane_Kalibracja.get();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(dane[std::size_t(k)], k + 1);
        EXPECT_EQ(dane[std::size_t(16 + k)], 0xEE);
    }
    // Item 1 was never sent, so the bytes between items 0 and 2 stay zero and its flag stays down.
    EXPECT_EQ(dane[8], 0);
    EXPECT_TRUE(headState().Dane_Kalibracja_OK.at(0));
    EXPECT_FALSE(headState().Dane_Kalibracja_OK.at(1));
    EXPECT_TRUE(headState().Dane_Kalibracja_OK.at(2));
    // Only stored items are logged, each by its number. The repeated one is missing from the log
    // but is still acknowledged, which makes four acknowledgements for four frames.
    EXPECT_EQ(disp.log, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_EQ(acks.size(), 4u);
}

TEST_F(SysDecoderTest, OpticsAddressesAndMemory)
{
    // The three address bytes sit at 5-7 and are shown as two upper-case hex digits, with a
    // leading zero kept.
    Bytes a = ramkaAA(68);
    a[5] = 0x0A;
    a[6] = 0xFF;
    a[7] = 0x00;
    decode(a);
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaAdres1Edit")], QStringLiteral("0A"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaAdres2Edit")], QStringLiteral("FF"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaAdres3Edit")], QStringLiteral("00"));

    // Sends a memory reply for one address and page. Its four words have the low byte first,
    // unlike the other multi-byte fields here, so put() cannot be used.
    auto pamiec = [&](int adres, int strona) {
        Bytes f = ramkaAA(123);
        f[3] = std::uint8_t(adres);
        f[4] = std::uint8_t(strona);
        const int slowa[4] = {0x1234, 1, 0xFFFF, 300};
        for (int k = 0; k < 4; ++k) {
            f[std::size_t(5 + 2 * k)] = std::uint8_t(slowa[k] & 0xFF);  // low byte first
            f[std::size_t(6 + 2 * k)] = std::uint8_t(slowa[k] >> 8);
        }
        disp.boxes.clear();
        disp.calls.clear();
        // The reply is shown only if its address equals the number in this box. The blanks around
        // 17 check that the text is trimmed. Writing to boxes directly keeps the preset out of
        // calls.
        disp.boxes[QStringLiteral("SerwisXYZOptykaAdresEdit")] = QStringLiteral(" 17 ");
        decode(f);
    };
    // Page 0 fills the first four data boxes in decimal: 0x1234 is 4660 and 0xFFFF is 65535, so
    // the words are unsigned.
    pamiec(17, 0);
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaData1Edit")], QStringLiteral("4660"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaData2Edit")], QStringLiteral("1"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaData3Edit")], QStringLiteral("65535"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaData4Edit")], QStringLiteral("300"));
    EXPECT_EQ(disp.calls.size(), 4u);

    // Page 2 goes to two data boxes and the two calibration boxes. The recalculation has to be the
    // last call, after the new texts are in place.
    pamiec(17, 2);
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaData5Edit")], QStringLiteral("4660"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisXYZOptykaData6Edit")], QStringLiteral("1"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisOptykaKalibracjaTypEdit")], QStringLiteral("65535"));
    EXPECT_EQ(disp.boxes[QStringLiteral("SerwisOptykaKalibracjaWspolczynnikEdit")], QStringLiteral("300"));
    EXPECT_EQ(disp.calls.back(), "ObliczOptykaData");

    // A page that is not shown, and an address other than the one in the box, change nothing on
    // screen. They are acknowledged all the same: one reply to 68 and four to 123 make five.
    for (auto [adres, strona] : {std::pair{17, 1}, std::pair{18, 0}}) {
        pamiec(adres, strona);
        EXPECT_TRUE(disp.calls.empty()) << adres << " " << strona;
    }
    EXPECT_EQ(acks.size(), 5u);
}

TEST_F(SysDecoderTest, ServiceSignalChartOnlyOnServicePage)
{
    // Frame i carries three points with x = 3i, 3i + 1 and 3i + 2, so x runs on without a gap from
    // frame to frame. The y of 60000 would turn negative if it were read as signed 16-bit.
    auto ramka = [](int i) {
        Bytes f = ramkaAA(167);
        for (int k = 0; k < 3; ++k) {
            put(f, 3 + 4 * k, std::uint64_t(i * 3 + k), 2);
            put(f, 5 + 4 * k, 60000, 2);
        }
        return f;
    };
    // The fixture starts on the intro page, where the same frame adds no points.
    decode(ramka(0));
    EXPECT_TRUE(disp.series.empty());

    activeCaptureMode.store(TCaptureMode::service);
    state->ZYLOdzwiezWykresStep.store(10);
    Nagrywaj.store(true);
    decode(ramka(0));
    ASSERT_EQ(disp.series.size(), 3u);
    EXPECT_EQ(disp.series[2], (std::pair<double, double>(2, 60000)));
    EXPECT_EQ(disp.jakosc, (std::vector<QString>{QStringLiteral("0 60000"), QStringLiteral("1 60000"),
                                                 QStringLiteral("2 60000")}));
    // With recording off the chart goes on growing but no more quality lines are stored; the count
    // of three is checked at the end.
    Nagrywaj.store(false);
    for (int i = 1; i < 340; ++i)
        decode(ramka(i));
    // 1020 points added; each frame past 1000 drops the three oldest.
    EXPECT_EQ(disp.series.size(), 999u);
    EXPECT_EQ(disp.series.back().first, 339 * 3 + 2);
    EXPECT_EQ(disp.jakosc.size(), 3u);
    EXPECT_EQ(disp.repaints, 34);  // frames 1, 11, 21, ... 331
}

TEST_F(SysDecoderTest, PinOptionsFromCommand191)
{
    Bytes f = ramkaAA(191);
    // Byte 3 is the pin, 4 the position of the option in its list, 5 the chosen option, and the
    // text starts at 6.
    f[3] = 2;
    f[4] = 3;
    f[5] = 1;
    // 0xE9 is one Latin-1 character and must come out as U+00E9. X is not a hex digit, so it ends
    // the escape and is a character of its own.
    const char tekst[] = "Trig\xE9X";
    for (int k = 0; k < 6; ++k)
        f[std::size_t(6 + k)] = std::uint8_t(tekst[k]);
    f[12] = 0;
    f[13] = 'Z';  // after the terminator
    decode(f);
    // The option was given position 3, so the list is filled up with empty entries before it. The
    // Z behind the terminator must not appear.
    EXPECT_EQ(piny.pin_opcje(2),
              (QStringList{QString(), QString(), QString(), QStringLiteral("Trig\u00E9X")}));
    EXPECT_EQ(piny.wybrane_opcje(2)[0], 1);

    // Nine characters without a terminator.
    for (int k = 6; k <= 14; ++k)
        f[std::size_t(k)] = std::uint8_t('a' + k - 6);
    f[4] = 0;
    decode(f);
    EXPECT_EQ(piny.pin_opcje(2).at(0), QStringLiteral("abcdefghi"));

    // Pin numbers beyond the table change nothing.
    for (int pin : {10, 11, 255}) {
        f[3] = std::uint8_t(pin);
        decode(f);
    }
    // Only pin 2 may exist afterwards; a number beyond the table must not end up at some other pin
    // either.
    for (int k = 0; k < PinCount; ++k)
        EXPECT_EQ(piny.istnieje(k), k == 2) << k;
    EXPECT_TRUE(acks.empty());
}

TEST_F(SysDecoderTest, CalibrationDatesFallBackWhenInvalid)
{
    struct Case {
        int rozkaz;
        std::array<int, 3> pierwsza;  // day, month, year
        std::array<int, 3> druga;
        QDate oczekiwana1;
        QDate oczekiwana2;
    };
    const QDate zle(2013, 1, 1);
    // Each of the two dates is judged by itself, so one bad date does not spoil the other. 29
    // February is good in 2024 but not in 2023. In 1.12.10000 only the year is at fault, and the
    // last row shows that years 1 and 9999 are still accepted.
    const Case cases[] = {
        {192, {15, 6, 2021}, {15, 6, 2022}, QDate(2021, 6, 15), QDate(2022, 6, 15)},
        {192, {31, 2, 2021}, {29, 2, 2024}, zle, QDate(2024, 2, 29)},
        {195, {1, 1, 2020}, {29, 2, 2023}, QDate(2020, 1, 1), zle},
        {195, {0, 13, 0}, {1, 12, 10000}, zle, zle},
        {192, {31, 12, 9999}, {1, 1, 1}, QDate(9999, 12, 31), QDate(1, 1, 1)},
    };
    for (const Case& c : cases) {
        // Each date takes four bytes: day, month and a two-byte year. The first is at 3-6, the
        // second at 7-10.
        Bytes f = ramkaAA(c.rozkaz);
        f[3] = std::uint8_t(c.pierwsza[0]);
        f[4] = std::uint8_t(c.pierwsza[1]);
        put(f, 5, std::uint64_t(c.pierwsza[2]), 2);
        f[7] = std::uint8_t(c.druga[0]);
        f[8] = std::uint8_t(c.druga[1]);
        put(f, 9, std::uint64_t(c.druga[2]), 2);
        decode(f);
        const auto d = state->DatyKalibracji.get();
        // Command 192 carries the laser pair of dates and 195 the sensor pair, both in the same
        // layout.
        if (c.rozkaz == 192) {
            EXPECT_EQ(d.data_kalibracji_lasera, c.oczekiwana1);
            EXPECT_EQ(d.data_nastepnej_kalibracji_lasera, c.oczekiwana2);
        } else {
            EXPECT_EQ(d.data_kalibracji_czujnikow, c.oczekiwana1);
            EXPECT_EQ(d.data_nastepnej_kalibracji_czujnikow, c.oczekiwana2);
        }
    }
}

TEST_F(SysDecoderTest, OperatorWeatherValuesByFlags)
{
    EXPECT_EQ(state->MeteoUzytkownik.get().User_Cisnienie_Meteo, WeatherNotSet);
    Bytes f = ramkaAA(200);
    for (int k = 0; k < 4; ++k)
        put(f, 4 + 2 * k, std::uint64_t(2000 + k), 2);
    put(f, 12, 10130, 2);
    f[14] = 45;
    // Bits 0-3 stand for the temperatures, bit 4 for pressure and bit 5 for humidity; 0x21 means
    // temperature 0 and humidity. The order matters: 0x00 after 0x3F shows that a cleared flag
    // takes an earlier value back to WeatherNotSet. Bits 6 and 7, alone in 0xC0, select nothing.
    for (int flagi : {0x21, 0x1E, 0x3F, 0x00, 0xC0}) {
        SCOPED_TRACE(flagi);
        f[3] = std::uint8_t(flagi);
        decode(f);
        const auto m = state->MeteoUzytkownik.get();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(m.User_Temperatura_Meteo[std::size_t(k)], (flagi >> k & 1) ? 2000 + k : WeatherNotSet);
        EXPECT_EQ(m.User_Cisnienie_Meteo, (flagi & 0x10) ? 10130 : WeatherNotSet);
        EXPECT_EQ(m.User_Wilgotnosc_Meteo, (flagi & 0x20) ? 45 : WeatherNotSet);
    }
}

// ---------------------------------------------------------------- hand-over under load

TEST_F(SysDecoderTest, SnapshotsAreNeverTorn)
{
    // Shared with the reader thread, hence atomic. The reader only counts mismatches; the checks
    // run in the test's own thread after the join.
    std::atomic<bool> done{false};
    std::atomic<bool> started{false};
    std::atomic<int> bad{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        started.store(true);
        std::uint64_t lastSeq = 0;
        while (!done.load()) {
            const auto s = state->Read_Sygnal_Pomiarowy.snapshot();
            const auto k = std::int64_t(s.value.sygnal.Wartosc);
            // Level and status are derived from the value, so a mix of two frames gives itself
            // away. For k = 300 the level must be 300 & 0xFF = 44 and the status 2100. The
            // sequence number may stand still but not go back.
            if (s.seq < lastSeq || s.value.sygnal.Poziom != (k & 0xFF) || s.value.flaga != ((k * 7) & 0xFFFF))
                ++bad;
            lastSeq = s.seq;
            // Dynamic samples: every batch is 4k, 4k+1, 4k+2, 4k+3, so the
            // stored run is always 0, 1, 2 ... with a length divisible by 4.
            dynamicHandOver().read([&](std::span<const std::int64_t> d, auto) {
                if (d.size() % 4 != 0)
                    ++bad;
                for (std::size_t i = 0; i < d.size(); ++i)
                    if (d[i] != std::int64_t(i)) {
                        ++bad;
                        break;
                    }
            });
            ++reads;
        }
    });
    // Writing starts only once the reader runs; otherwise many frames could pass before it takes
    // its first look.
    while (!started.load())
        std::this_thread::yield();
    // Write until the reader has looked often enough, whatever the scheduler does.
    std::uint64_t decoded = 0;
    // At least 20000 rounds, then on until the reader has made 200 passes. The upper bound ends
    // the loop even if the reader never gets that far.
    for (int k = 0; k < 20000 || (reads.load() < 200 && k < 20000000); ++k) {
        Bytes f = ramkaAA(7);
        put(f, 3, std::uint64_t(k), 4);
        put(f, 12, std::uint64_t((k * 7) & 0xFFFF), 2);
        f[14] = std::uint8_t(k & 0xFF);
        decode(f);
        ++decoded;
        if (k < 2000) {
            // The sample value of command 13 is its start, 4k, so level and status are derived
            // from 4k and satisfy the same check as the single samples. Only the first 2000 rounds
            // do this, which gives the 8000 samples expected at the end.
            decode(ramkaAC(13, (4 * k) & 0xFF, (4 * k * 7) & 0xFFFF, std::uint64_t(4 * k), {1, 1, 1}));
            ++decoded;
        }
    }
    done.store(true);
    // Joined before the counters are read, so the reader's last pass is included and it no longer
    // uses the fixture.
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GE(reads.load(), 200);
    // Each decoded frame publishes its sample exactly once, so the sequence number equals the
    // number of frames.
    EXPECT_EQ(state->Read_Sygnal_Pomiarowy.seq(), decoded);
    EXPECT_EQ(dynamicHandOver().index(), 8000);
}

} // namespace

// The FFT capture takes samples and restarts the buffer in one step, so a
// batch stored between the two is never lost.
TEST(FFTBufferTake, TakesAndRestartsUnderOneLock)
{
    TFFTBuffer buf;
    std::vector<std::int64_t> taken;
    const std::int64_t a[] = {1, 2, 3, 4, 5};
    buf.append(a, 1000, 5);
    // Takes what is stored from position 0 and returns where to go on. Five samples are below the
    // restart threshold of 8, so the buffer keeps them and the position is 5.
    std::int32_t pos = buf.takeFrom(0, taken, 8);
    EXPECT_EQ(pos, 5);
    const std::int64_t b[] = {6, 7, 8, 9};
    buf.append(b, 1000, 4);
    // Continues at 5 and takes the four new samples. The buffer now holds 9, so it starts again at
    // 0, and the returned position has to follow it there.
    pos = buf.takeFrom(pos, taken, 8);  // 9 samples >= 8: restart
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(buf.index(), 0);
    const std::int64_t c[] = {10, 11};
    buf.append(c, 1000, 2);
    pos = buf.takeFrom(pos, taken, 8);
    EXPECT_EQ(pos, 2);
    // Each sample shows up once and in order across the restart, with none lost or taken twice.
    EXPECT_EQ(taken, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // Restarted behind the taker's back: the new samples are taken from 0.
    buf.reset();
    buf.append(a, 1000, 5);
    taken.clear();
    // Position 7 lies behind the 5 samples now stored, which can only mean that the buffer was
    // restarted. Taking begins at 0 again; the threshold of 100 keeps this call from causing a
    // restart of its own.
    buf.takeFrom(7, taken, 100);
    EXPECT_EQ(taken, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

/*
 * Checks how 16-byte replies from the ADC and DSP boards are decoded, without hardware. A test
 * builds a Frame and passes it to run, which picks the decoder by the address in byte 1. The
 * decoder then reports through the shared links object to recording doubles and the
 * acknowledgement callback, and writes its values to process-wide state, and the tests look at
 * those places. Because that state outlives a test, the fixture saves it and sets known starting
 * values, and table-driven tests call SetUp again between rows. Display throttling is tested with
 * a fake clock that the test advances by hand.
 */
#include "link/decoder_adcdsp.h"
#include "link/crc8.h"
#include "link/simulator.h"
#include "link/linkcontext.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "link/clock.h"
#include "link/headevents.h"
#include "link/headstate.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

// A 16-byte reply built byte by byte, the way the head sends it.
struct Frame {
    // Zero-initialised, so a payload byte that a test does not set reaches the decoder as 0.
    // Several cases rely on this, such as the lock error case, which sends no payload at all.
    std::array<std::uint8_t, 16> b{};
    // Fills the three header bytes: the marker 0xAA, the board address and the command number. The
    // payload starts at byte 3, which is why the positions passed to the setters below start
    // there.
    Frame(int cel, int rozkaz)
    {
        b[0] = 0xAA;
        b[1] = std::uint8_t(cel);
        b[2] = std::uint8_t(rozkaz);
    }
    // The setters return the frame itself so that calls can be chained into one expression. None
    // of them checks the position, so the caller must keep the position plus the width of the
    // value within the 16 bytes.
    Frame& u8(int pos, int v)
    {
        b[pos] = std::uint8_t(v);
        return *this;
    }
    // High byte first. The value is masked byte by byte, so 40000 (0x9C40) is stored as 9C 40, and
    // whether it counts as signed or unsigned is left to the decoder.
    Frame& be16(int pos, int v)
    {
        b[pos] = std::uint8_t((v >> 8) & 0xFF);
        b[pos + 1] = std::uint8_t(v & 0xFF);
        return *this;
    }
    // Low byte first, the order used by some DSP replies: 4660 (0x1234) is stored as 34 12. Mixing
    // this up with be16 gives a valid frame with a wrong number, so the choice must follow the
    // command under test.
    Frame& le16(int pos, int v)
    {
        b[pos] = std::uint8_t(v & 0xFF);
        b[pos + 1] = std::uint8_t((v >> 8) & 0xFF);
        return *this;
    }
    Frame& be32(int pos, std::uint32_t v)
    {
        // The shift runs 24, 16, 8, 0, so the highest byte comes first: 12345678 (0x00BC614E) is
        // stored as 00 BC 61 4E.
        for (int k = 0; k < 4; ++k)
            b[pos + k] = std::uint8_t(v >> (24 - 8 * k));
        return *this;
    }
    Frame& bytes(int pos, std::initializer_list<int> v)
    {
        // The position is a by-value copy that moves on with each element, so the list lands in
        // consecutive bytes from the given start.
        for (int x : v)
            b[pos++] = std::uint8_t(x);
        return *this;
    }
    Frame& f32le(int pos, float f)
    {
        std::uint32_t bits;
        // Copying the bits with memcpy reads the float's representation without breaking the
        // aliasing rules, which a pointer cast would. The bytes then go out lowest first: 1.5f is
        // 0x3FC00000 and is stored as 00 00 C0 3F.
        std::memcpy(&bits, &f, 4);
        for (int k = 0; k < 4; ++k)
            b[pos + k] = std::uint8_t(bits >> (8 * k));
        return *this;
    }
    const std::uint8_t* data() const { return b.data(); }
};

// Address 173 is the one that run routes to the ADC decoder; the DSP frames use 213. The
// acknowledgement checks expect these same numbers back.
Frame adc(int rozkaz) { return Frame(173, rozkaz); }
Frame dsp(int rozkaz) { return Frame(213, rozkaz); }

struct Point {
    int series;
    double x, y;
};

// Stands in for the user interface. Most setters append a name to the call log and keep the last
// value received, so a test can check both how often something was shown and what it was. A later
// call overwrites the kept value but not the log.
class RecordingDisplay : public IAdcDspDisplay {
public:
    // Set by the test before a frame is run; viewState hands out a copy. It decides which tabs and
    // windows the decoder believes are open, and with that which display calls are made.
    TAdcDspViewState view;
    // Names in order of arrival. A few are shortened, for example UstawienieWskaznikow, Temporary
    // and Lock, so count must be given the logged string and not the method name.
    std::vector<std::string> calls;
    // Keyed by the logged name. Tests read it with at(), which throws when the setter was never
    // called, so a missing call fails the test instead of comparing against an empty default.
    std::map<std::string, QString> texts;
    std::map<std::string, double> numbers;
    TLaserStateValues stan;
    TAdcTemperatureSettingsValues temp;
    TAdcSettingsValues adc;
    TXYServiceValues xy;
    TXYZServiceValues xyzHead, xyzOptics;
    std::vector<Point> points;
    std::vector<std::array<double, 4>> calibrated;

    // Converted to int so that it compares with plain literals without a signed/unsigned mismatch.
    // A misspelt name gives 0, which matters for tests that expect 0.
    int count(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }

    TAdcDspViewState viewState() const override { return view; }
    void WyswietlStanLaser(const TLaserStateValues& v) override { calls.push_back("WyswietlStanLaser"); stan = v; }
    void WyswietlUstawieniaADCTemperatura(const TAdcTemperatureSettingsValues& v) override
    {
        calls.push_back("WyswietlUstawieniaADCTemperatura");
        temp = v;
    }
    void WyswietlUstawieniaADC(const TAdcSettingsValues& v) override { calls.push_back("WyswietlUstawieniaADC"); adc = v; }
    void WyswietlLambda() override { calls.push_back("WyswietlLambda"); }
    void WyswietlUstawieniaXY() override { calls.push_back("WyswietlUstawieniaXY"); }
    void WyswietlUstawieniaXYZ() override { calls.push_back("WyswietlUstawieniaXYZ"); }
    void UstawienieWskaznikowSygnaluPomiarowegoSerwis() override { calls.push_back("UstawienieWskaznikow"); }
    void WyswietlNumerADC() override { calls.push_back("WyswietlNumerADC"); }
    void WyswietlWersjaADC(int v) override { calls.push_back("WyswietlWersjaADC"); numbers["ADC"] = v; }
    void WyswietlWersjaAVR(int v) override { calls.push_back("WyswietlWersjaAVR"); numbers["AVR"] = v; }
    void ShowMidlevel() override { calls.push_back("ShowMidlevel"); }
    void SetSerwisTemporaryLabel(const QString& t) override { calls.push_back("Temporary"); texts["Temporary"] = t; }
    void SetServiceADCPBSCoeff(double v) override { calls.push_back("PBS"); numbers["PBS"] = v; }
    void SetServiceBeamStrength(const QString& a, const QString& b, const QString& c, const QString& d) override
    {
        calls.push_back("BeamStrength");
        // The four labels are joined with a bar so that one comparison covers both their texts and
        // their order.
        texts["BeamStrength"] = a + "|" + b + "|" + c + "|" + d;
    }
    void WyswietlWersjaDSP(int v) override { calls.push_back("WyswietlWersjaDSP"); numbers["DSP"] = v; }
    void SetServiceXY3DFreq(int v) override { calls.push_back("Freq"); numbers["Freq"] = v; }
    void SetServiceXY3DFiltrationCoeff(int v) override { calls.push_back("Filtr"); numbers["Filtr"] = v; }
    void SetServiceNewXYFlip3D(bool v) override { calls.push_back("Flip"); numbers["Flip"] = v; }
    void ShowSuperSpeedMode() override { calls.push_back("ShowSuperSpeedMode"); }
    void SetSerwisNewXYCheckLockLabel(const QString& t) override { calls.push_back("Lock"); texts["Lock"] = t; }
    void SetSerwisNewXYProcessorInfoLabel(const QString& t) override { calls.push_back("Cpu"); texts["Cpu"] = t; }
    // Chart points go only to their own list and are not logged in calls, as with the calibrated
    // points below. An empty call log therefore says nothing about points; check the lists.
    void AddServiceNewXYPoint(int s, double x, double y) override { points.push_back({s, x, y}); }
    void SetServiceNewXYOffset(double v) override { calls.push_back("Offset"); numbers["Offset"] = v; }
    void SetServiceNewXYScale(double v) override { calls.push_back("Scale"); numbers["Scale"] = v; }
    void SetSerwisNewXYDataLabel(const QString& t) override { calls.push_back("Data"); texts["Data"] = t; }
    void AddServiceNewXYCalibratedPoint(double a, double b, double c, double d) override
    {
        calibrated.push_back({a, b, c, d});
    }
    void RepaintSerwisNewXYChart() override { calls.push_back("Repaint"); }
    void WyswietlXY_Serwis(const TXYServiceValues& v) override { calls.push_back("WyswietlXY_Serwis"); xy = v; }
    void WyswietlXY() override { calls.push_back("WyswietlXY"); }
    void WyswietlXYZ_Serwis(const TXYZServiceValues& h, const TXYZServiceValues& o) override
    {
        calls.push_back("WyswietlXYZ_Serwis");
        xyzHead = h;
        xyzOptics = o;
    }
    void WyswietlXYZ() override { calls.push_back("WyswietlXYZ"); }
};

// Holds the id as an unsigned 16-bit number, so 0xFFFF stays 65535, and keeps its own copy of the
// eight data bytes for later comparison.
struct EepromCall {
    std::uint16_t id;
    std::array<std::uint8_t, 8> values;
};
class RecordingEeprom : public IEeprom2D {
public:
    std::vector<EepromCall> calls;
    void AddEepromValues(std::uint16_t id, const std::array<std::uint8_t, 8>& v) override { calls.push_back({id, v}); }
};

// Keeps the arguments of receiveFrame in the order they were passed, so the aggregate
// initialisation in the recorder depends on this field order.
struct CalCall {
    std::uint32_t frameID, deviceId;
    std::uint16_t w1, w2;
};
class RecordingCalibration : public ICalibrationCommunicationManager {
public:
    std::vector<CalCall> calls;
    void receiveFrame(std::uint32_t f, std::uint32_t d, std::uint16_t a, std::uint16_t b) override
    {
        calls.push_back({f, d, a, b});
    }
};

class RecordingBeam : public IMeasurementBeamCalibration {
public:
    // One entry per call, in argument order: X1, Y1, X2, Y2 as the tests expect them, already
    // scaled by the calibration factors.
    std::vector<std::array<double, 4>> calls;
    void SetBeamPositions(double a, double b, double c, double d) override { calls.push_back({a, b, c, d}); }
};

class AdcDspDecoderTest : public ::testing::Test {
protected:
    // Runs before each test and is also called by hand between table rows. It makes new recorders
    // and clears the acknowledgements, so counts start from zero, and it puts the capture mode
    // back to none, so a row must set its mode afterwards.
    void SetUp() override
    {
        display = std::make_shared<RecordingDisplay>();
        eeprom = std::make_shared<RecordingEeprom>();
        calibration = std::make_shared<RecordingCalibration>();
        beam = std::make_shared<RecordingBeam>();
        // Installing the new recorders replaces the ones from an earlier SetUp. The decoders were
        // built before this point and still reach them, because they work through this same links
        // object.
        links.setDisplay(display);
        links.setEeprom2D(eeprom);
        links.setCalibrationManager(calibration);
        links.setBeamCalibration(beam);
        // Records address and command for replies that the decoder acknowledges. This is separate
        // from Ack_Event: streaming frames set the event without calling this.
        links.setAck([this](int cel, int rozkaz) { acks.emplace_back(cel, rozkaz); });
        setLinkClock(&clock);

        // Saved once: some tests run SetUp again for each of their cases.
        testsupport::keepHeadState(globals);
        globals.keep(activeCaptureMode);
        activeCaptureMode = TCaptureMode::none;
        // Zero offsets and factors of 1 let raw readings pass through unchanged, so a test has to
        // set only the value it is about. A factor of 0 would instead switch off the calibrated
        // beam outputs.
        headState().XY_Offset_X = 0;
        headState().XY_Offset_Y = 0;
        headState().XY_Kalibracja_X = 1.0;
        headState().XY_Kalibracja_Y = 1.0;
        headState().XYZ_Offset_X = 0.0;
        headState().XYZ_Offset_Y = 0.0;
        headState().XYZ_Offset_Z = 0.0;
        headState().XYZ_Zakres_X = 1.0;
        headState().XYZ_Zakres_Y = 1.0;
        headState().XYZ_Zakres_Z = 1.0;
        headState().XYZ_Kat.set({0.0, 0.0});
        headState().XYZ_Kat_optyka.set({0.0, 0.0});
        headState().ZYLOdswiezWykres = 0;
        // Cleared together with Ack_Event, so that a flag found set after run must come from the
        // frame just decoded and not from an earlier one.
        headState().Dane_Odpowiedz_OK = false;
        Ack_Event.reset();
        acks.clear();
    }

    void run(const Frame& f)
    {
        // Byte 1 is the address written by the Frame constructor. Anything other than 173 goes to
        // the DSP decoder, so a frame with a mistyped address is not rejected here.
        if (f.b[1] == 173)
            adcDecoder.Decode(f.data());
        else
            dspDecoder.Decode(f.data());
    }

    // Members are destroyed in reverse order, so the saved globals, declared first, go last, after
    // the decoders, the links and the clock.
    testsupport::TGlobalState globals;
    // Starts at 1000 ms. It is declared before the scope, links and decoders so that it outlives
    // them, since SetUp installs its address as the link clock.
    TFakeClock clock{1000};
    TLinkContextScope linkScope;  // the clock above is this test's
    TAdcDspLinks links;
    // Both decoders are constructed from the same links object, so it must be declared above them.
    TAdcDecoder adcDecoder{links};
    TDspDecoder dspDecoder{links};
    // SetUp replaces these pointers, so a reference to a recorder taken before a repeated SetUp no
    // longer names the one in use. The fixture's own share also keeps a recorder readable after
    // links has been cleared.
    std::shared_ptr<RecordingDisplay> display;
    std::shared_ptr<RecordingEeprom> eeprom;
    std::shared_ptr<RecordingCalibration> calibration;
    std::shared_ptr<RecordingBeam> beam;
    std::vector<std::pair<int, int>> acks;
};

using Check = std::function<void(const RecordingDisplay&)>;
// One table row: the frame to decode, a check on what the display recorded, the expected
// Dane_Odpowiedz_OK afterwards and the capture mode to decode in. The check is a function
// returning void, so an ASSERT that fails inside it leaves only that check, and the loop goes on.
struct Case {
    const char* name;
    Frame frame;
    Check check;
    // Only the ADC table compares this flag. The default false is an expectation too: the reply
    // must leave Dane_Odpowiedz_OK cleared.
    bool marksReply = false;
    TCaptureMode mode = TCaptureMode::none;
};

// ---------------------------------------------------------------- ADC board

// The simulator echoes the mid-voltage request: its reply reads as 0x4200
// counts, which the connector tab shows as the head reported it.
TEST_F(AdcDspDecoderTest, SimulatorMidLevelIsTheEchoOfTheRequest)
{
    TSymulator sim;
    std::array<std::uint8_t, 8> ask = {0xAA, 173, 66, 0, 0, 0, 0, 0};
    // The checksum covers the first seven bytes and goes into the eighth, completing the 8-byte
    // request.
    ask[7] = crc8Update(ask.data(), 7);
    ASSERT_EQ(sim.write(ask.data(), 8), 8);
    const std::vector<std::uint8_t> q = sim.takeQueued();
    // Must be an ASSERT: the copy below writes as many bytes as were queued into a 16-byte array,
    // so a longer reply would run past its end.
    ASSERT_EQ(q.size(), 16u);
    Frame f(173, 66);
    std::copy(q.begin(), q.end(), f.b.begin());
    // An impossible preset, so the check below cannot pass on a value left from before. The
    // expected result is 16896 / 1219.5, about 13.855.
    headState().MidLevel = -1.0;
    run(f);
    EXPECT_NEAR(headState().MidLevel.load(), 0x4200 / 1219.5, 1e-9);
    EXPECT_EQ(display->count("ShowMidlevel"), 1);
}

// Covers what the ADC replies have in common as well as their values: each row must set Ack_Event
// and be acknowledged exactly once with its own command number, the unknown command included.
TEST_F(AdcDspDecoderTest, AdcCommandsStoreTheirValuesAndAreAcknowledged)
{
    // Signedness differs between commands, and the rows pin it down. 0xFFFF reads as -1 in the
    // expansion coefficient (53), giving -1e-8, but as 65535 in the reference temperature (54),
    // giving 655.35. The PBS word (72) is signed as well: 0xFF9C is -100 and gives 0.0, while 0
    // gives 1.0.
    const std::vector<Case> cases = {
        {"laser state", adc(1).be16(3, 0x0102).be16(5, 0x0304).be16(7, 0x0506).be16(9, 0x0708)
                            .bytes(11, {0x09, 0x02, 0x55, 4}),
         [](const RecordingDisplay& d) {
             // The payload bytes differ from one another, so a field read from the wrong position
             // or with its bytes swapped shows up as a wrong number. Bytes 11 and 12 are also read
             // together as one word, 0x0902.
             ASSERT_EQ(d.count("WyswietlStanLaser"), 1);
             EXPECT_EQ(d.stan.Blad_Temperatura_Obudowy, 0x0102);
             EXPECT_EQ(d.stan.Blad_Stabilizacji, 0x0304);
             EXPECT_EQ(d.stan.Temperatura_Obudowa, 0x0506);
             EXPECT_EQ(d.stan.Temperatura_Laser, 0x0708);
             EXPECT_EQ(d.stan.Sygnal_Referencyjny, 0x0902);
             EXPECT_EQ(d.stan.ZYL, 0x55);
             EXPECT_EQ(d.stan.Stan, 4);
             EXPECT_EQ(d.stan.Z, 1);
             EXPECT_EQ(d.stan.K1, 1);
         }},
        {"laser state, bits clear", adc(1).bytes(11, {0xFE, 0xFD, 0, 0}),
         [](const RecordingDisplay& d) {
             // 0xFE has only bit 0 clear and 0xFD only bit 1, which are set in the 0x09 and 0x02
             // of the row above. The combined word still takes both bytes whole, as 0xFEFD.
             EXPECT_EQ(d.stan.Z, 0);
             EXPECT_EQ(d.stan.K1, 0);
             EXPECT_EQ(d.stan.Sygnal_Referencyjny, 0xFEFD);
         }},
        {"temperature control", adc(4).be16(3, 1).be16(5, 0xFFFF).be16(7, 3).be16(9, 4),
         [](const RecordingDisplay& d) {
             ASSERT_EQ(d.count("WyswietlUstawieniaADCTemperatura"), 1);
             EXPECT_EQ(d.temp.Eprom_Laser, 1);
             // 0xFFFF has to come out as 65535, not -1: these words are unsigned.
             EXPECT_EQ(d.temp.Eprom_Obudowa, 65535);
             EXPECT_EQ(d.temp.Rejestr_Laser, 3);
             EXPECT_EQ(d.temp.Rejestr_Obudowa, 4);
         }},
        {"ADC settings", adc(8).be16(3, 1000).be16(5, 0xEEEE).be16(7, 200).be16(9, 300).bytes(11, {1, 2, 3, 4}),
         [](const RecordingDisplay& d) {
             ASSERT_EQ(d.count("WyswietlUstawieniaADC"), 1);
             EXPECT_EQ(d.adc.Grzanie_Wstepne, 1000);
             // Taken from bytes 7 and 8. Bytes 5 and 6 hold 0xEEEE, which none of the expected
             // fields contains, so reading the neighbouring word by mistake would be caught.
             EXPECT_EQ(d.adc.Zakres_Regulacji, 200);
             EXPECT_EQ(d.adc.Poziom, 300);
             EXPECT_EQ(d.adc.Stala_Czasowa, 1);
             EXPECT_EQ(d.adc.Zmiana_Jednostkowa, 2);
             EXPECT_EQ(d.adc.Widly, 3);
             EXPECT_EQ(d.adc.Czas_Trzymania, 4);
         }},
        {"wavelengths and XY offsets",
         adc(15).bytes(3, {0x25, 0xB7, 0xC3, 0x00}).be16(7, 0xFF38).be16(9, 100).be32(11, 0x25B94E10),
         [](const RecordingDisplay& d) {
             // The wavelengths are 32-bit words in millionths: 0x25B7C300 is 632800000, hence
             // 632.8, and 0x25B94E10 is 632901136. The offsets are signed 16-bit words, so 0xFF38
             // becomes -200.
             EXPECT_DOUBLE_EQ(headState().Lambda.load(), 632.8);
             EXPECT_DOUBLE_EQ(headState().Lambda2.load(), 632.901136);
             EXPECT_EQ(headState().XY_Offset_X.load(), -200);
             EXPECT_EQ(headState().XY_Offset_Y.load(), 100);
             EXPECT_EQ(d.count("WyswietlLambda"), 1);
             EXPECT_EQ(d.count("WyswietlUstawieniaXY"), 1);
         },
         true},
        {"negative wavelength word is signed", adc(15).be32(3, 0xFFFFFFFF).be32(11, 0x80000000),
         [](const RecordingDisplay&) {
             // All ones is -1, one millionth below zero, and 0x80000000 is the lowest 32-bit
             // value. Read as unsigned, both would give large positive wavelengths.
             EXPECT_DOUBLE_EQ(headState().Lambda.load(), -0.000001);
             EXPECT_DOUBLE_EQ(headState().Lambda2.load(), -2147.483648);
         },
         true},
        {"accelerometer limits",
         adc(17).be16(3, 1000).be16(5, 3000).be16(7, 0).be16(9, 65535).be16(11, 3000).be16(13, 1000),
         [](const RecordingDisplay& d) {
             EXPECT_EQ(headState().XYZ_G0_min.load(), 1000);
             EXPECT_EQ(headState().XYZ_G0_max.load(), 3000);
             EXPECT_EQ(headState().XYZ_G1_max.load(), 65535);
             EXPECT_EQ(headState().XYZ_G2_min.load(), 3000);
             // The offset is the middle of the limits and the range is half their distance: 1000
             // and 3000 give 2000 and 1000. With 0 and 65535 both are 32767.5, so the halves must
             // not be lost to integer division.
             EXPECT_DOUBLE_EQ(headState().XYZ_Offset_X.load(), 2000.0);
             EXPECT_DOUBLE_EQ(headState().XYZ_Zakres_X.load(), 1000.0);
             EXPECT_DOUBLE_EQ(headState().XYZ_Offset_Y.load(), 32767.5);
             EXPECT_DOUBLE_EQ(headState().XYZ_Zakres_Y.load(), 32767.5);
             EXPECT_DOUBLE_EQ(headState().XYZ_Offset_Z.load(), 2000.0);
             // The limits arrive reversed here, 3000 then 1000, and the negative range is stored
             // as it comes. The inclination code later treats such an axis as having no range.
             EXPECT_DOUBLE_EQ(headState().XYZ_Zakres_Z.load(), -1000.0);
             EXPECT_EQ(d.count("WyswietlUstawieniaXYZ"), 1);
         },
         true},
        {"indicator range, equal bytes", adc(18).bytes(5, {128, 128}),
         [](const RecordingDisplay& d) {
             // Equal limits would leave an indicator with no span, so the decoder falls back to
             // the full 0 to 255.
             EXPECT_EQ(Zakres_Wskaznik_Min.load(), 0);
             EXPECT_EQ(Zakres_Wskaznik_Max.load(), 255);
             EXPECT_EQ(d.count("UstawienieWskaznikow"), 1);
         },
         true},
        {"indicator range", adc(18).bytes(3, {99, 99, 10, 200}),
         [](const RecordingDisplay&) {
             // The limits are in bytes 5 and 6. The 99s in bytes 3 and 4 are there to show that
             // those bytes are not used.
             EXPECT_EQ(Zakres_Wskaznik_Min.load(), 10);
             EXPECT_EQ(Zakres_Wskaznik_Max.load(), 200);
         },
         true},
        {"XY factor", adc(21).be16(3, 1234),
         [](const RecordingDisplay& d) {
             // The reply carries one factor in tenths, 1234 for 123.4, and it is stored for both
             // axes.
             EXPECT_DOUBLE_EQ(headState().XY_Kalibracja_X.load(), 123.4);
             EXPECT_DOUBLE_EQ(headState().XY_Kalibracja_Y.load(), 123.4);
             EXPECT_EQ(d.count("WyswietlUstawieniaXY"), 1);
         },
         true},
        {"ADC number", adc(44).be32(3, 12345678),
         [](const RecordingDisplay& d) {
             EXPECT_EQ(headState().Nr_ADC.load(), 12345678);
             EXPECT_EQ(d.count("WyswietlNumerADC"), 1);
         },
         true},
        {"versions", adc(46).be16(3, 512).be16(5, 40000),
         [](const RecordingDisplay& d) {
             EXPECT_EQ(d.numbers.at("ADC"), 512);
             // 40000 is above 32767, so this would turn negative if the version were read as a
             // signed word.
             EXPECT_EQ(d.numbers.at("AVR"), 40000);
         },
         true},
        {"temporary label on the service page", adc(51).be16(3, 1).be16(5, 2).be16(7, 3).be16(9, 65535),
         [](const RecordingDisplay& d) { EXPECT_EQ(d.texts.at("Temporary"), QStringLiteral("1\r\n2\r\n3\r\n65535")); },
         false, TCaptureMode::service},
        {"temporary label elsewhere", adc(51).be16(3, 1),
         [](const RecordingDisplay& d) { EXPECT_EQ(d.count("Temporary"), 0); }, false, TCaptureMode::linear},
        {"expansion coefficient", adc(53).be16(3, 0xFFFF),
         [](const RecordingDisplay&) { EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu.load(), -1e-8); }},
        {"expansion coefficient positive", adc(53).be16(3, 1200),
         [](const RecordingDisplay&) { EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu.load(), 1.2e-5); }},
        {"reference temperature", adc(54).be16(3, 0xFFFF),
         [](const RecordingDisplay&) { EXPECT_DOUBLE_EQ(Temperatura_Odniesienia.load(), 655.35); }},
        {"mid level", adc(66).be16(3, 2439),
         [](const RecordingDisplay& d) {
             // Uses the same divisor as the simulator test: 2439 / 1219.5 is exactly 2.
             EXPECT_DOUBLE_EQ(headState().MidLevel.load(), 2.0);
             EXPECT_EQ(d.count("ShowMidlevel"), 1);
         }},
        {"PBS coefficient -100", adc(72).bytes(3, {0xFF, 0x9C}),
         [](const RecordingDisplay& d) { EXPECT_DOUBLE_EQ(d.numbers.at("PBS"), 0.0); }},
        {"PBS coefficient 0", adc(72),
         [](const RecordingDisplay& d) { EXPECT_DOUBLE_EQ(d.numbers.at("PBS"), 1.0); }},
        {"beam strength", adc(119).be16(3, 300).be16(5, 0).be16(7, 12).be16(9, 65535),
         [](const RecordingDisplay& d) {
             // The decoder adds the captions and the recorder adds the bars. 65535 again shows an
             // unsigned word.
             EXPECT_EQ(d.texts.at("BeamStrength"),
                       QStringLiteral("Beam strength: 300|Zero: 0|Min: 12|Max: 65535"));
         }},
        {"unknown command", adc(200).bytes(3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         [](const RecordingDisplay& d) { EXPECT_TRUE(d.calls.empty()); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Has to come after SetUp, which sets the mode to none. The temporary label rows depend on
        // it: the text is shown in service mode and held back in linear mode, yet the reply is
        // acknowledged in both.
        activeCaptureMode = c.mode;
        run(c.frame);
        // Dereferenced only now because SetUp has just created a new recorder.
        c.check(*display);
        EXPECT_TRUE(Ack_Event.isSet());
        ASSERT_EQ(acks.size(), 1u);
        // The command is compared with byte 2 of the frame that was sent, so rows need no expected
        // acknowledgement of their own.
        EXPECT_EQ(acks[0], std::make_pair(173, int(c.frame.b[2])));
        EXPECT_EQ(headState().Dane_Odpowiedz_OK.load(), c.marksReply);
    }
}

TEST_F(AdcDspDecoderTest, HardwareFlagsFollowByteFourOnly)
{
    struct F {
        int rozkaz;
        std::atomic<bool>* flag;
    };
    // The flag starts false and each of the three frames expects the opposite of the state before
    // it, so a decoder that leaves the flag alone cannot pass. Byte 3 or 5 is nonzero in the frame
    // that expects false, which shows that they are ignored.
    for (const F& f : {F{64, &Flaga_AD5620}, F{68, &Flaga_Xlinx_Version}}) {
        SCOPED_TRACE(f.rozkaz);
        *f.flag = false;
        run(adc(f.rozkaz).bytes(3, {0, 5}));
        EXPECT_TRUE(f.flag->load());
        run(adc(f.rozkaz).bytes(3, {7, 0, 9}));
        EXPECT_FALSE(f.flag->load());
        // Any nonzero byte 4 counts as true, not just small numbers.
        run(adc(f.rozkaz).bytes(4, {0x80}));
        EXPECT_TRUE(f.flag->load());
    }
    // Two commands with three frames each. SetUp is not repeated in this loop, so the
    // acknowledgements add up.
    EXPECT_EQ(acks.size(), 6u);
}

// ---------------------------------------------------------------- DSP: simple replies

TEST_F(AdcDspDecoderTest, DspServiceRepliesAreShownAndAcknowledged)
{
    // NaN and infinity are sent as offsets and scales, and the decoder must turn them into 0.0 so
    // that no unusable number reaches the display.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Several of these replies use code bytes instead of 0 and 1. Flip is on for 17 and off for
    // 16, and the lock byte maps 170 to 0, 17 to 1 and 204 to 2, with 0 reported as an error. The
    // sample floats 1.5, -0.25 and 3.0 are exact in binary, so converting them to double adds no
    // rounding.
    const std::vector<Case> cases = {
        {"3D frequency and filtration", dsp(33).be16(3, 500).be16(5, 0xFFFF),
         [](const RecordingDisplay& d) {
             EXPECT_EQ(d.numbers.at("Freq"), 500);
             EXPECT_EQ(d.numbers.at("Filtr"), 65535);
         }},
        {"flip ticked", dsp(56).bytes(3, {17}), [](const RecordingDisplay& d) { EXPECT_EQ(d.numbers.at("Flip"), 1); }},
        {"flip not ticked", dsp(56).bytes(3, {16}), [](const RecordingDisplay& d) { EXPECT_EQ(d.numbers.at("Flip"), 0); }},
        {"super speed enabled", dsp(59).bytes(4, {17}),
         [](const RecordingDisplay& d) {
             // Byte 4 carries the state: 17 means available and enabled, 12 available only, 0
             // neither. Byte 3 is 0 in this row.
             EXPECT_TRUE(headState().superSpeedAvailable.load());
             EXPECT_TRUE(superSpeedEnabled.load());
             EXPECT_EQ(d.count("ShowSuperSpeedMode"), 1);
         }},
        {"super speed available", dsp(59).bytes(3, {17, 12}),
         [](const RecordingDisplay&) {
             // Byte 3 holds 17 here and in the next row, the very code that means enabled, to
             // prove that only byte 4 is looked at.
             EXPECT_TRUE(headState().superSpeedAvailable.load());
             EXPECT_FALSE(superSpeedEnabled.load());
         }},
        {"super speed absent", dsp(59).bytes(3, {17, 0}),
         [](const RecordingDisplay&) {
             EXPECT_FALSE(headState().superSpeedAvailable.load());
             EXPECT_FALSE(superSpeedEnabled.load());
         }},
        {"lock 0", dsp(149).bytes(3, {170}), [](const RecordingDisplay& d) { EXPECT_EQ(d.texts.at("Lock"), "lock status: 0"); }},
        {"lock 1", dsp(149).bytes(3, {17}), [](const RecordingDisplay& d) { EXPECT_EQ(d.texts.at("Lock"), "lock status: 1"); }},
        {"lock 2", dsp(149).bytes(3, {204}), [](const RecordingDisplay& d) { EXPECT_EQ(d.texts.at("Lock"), "lock status: 2"); }},
        {"lock error", dsp(149), [](const RecordingDisplay& d) { EXPECT_EQ(d.texts.at("Lock"), "lock status: error"); }},
        {"offset", dsp(155).f32le(3, 1.5f), [](const RecordingDisplay& d) { EXPECT_DOUBLE_EQ(d.numbers.at("Offset"), 1.5); }},
        {"offset 161 negative", dsp(161).f32le(3, -0.25f),
         [](const RecordingDisplay& d) { EXPECT_DOUBLE_EQ(d.numbers.at("Offset"), -0.25); }},
        {"offset NaN", dsp(157).f32le(3, nan), [](const RecordingDisplay& d) { EXPECT_EQ(d.numbers.at("Offset"), 0.0); }},
        {"offset infinite", dsp(159).f32le(3, -inf), [](const RecordingDisplay& d) { EXPECT_EQ(d.numbers.at("Offset"), 0.0); }},
        {"scale", dsp(163).f32le(3, 3.0f), [](const RecordingDisplay& d) { EXPECT_DOUBLE_EQ(d.numbers.at("Scale"), 3.0); }},
        {"scale 169 infinite", dsp(169).f32le(3, inf), [](const RecordingDisplay& d) { EXPECT_EQ(d.numbers.at("Scale"), 0.0); }},
        {"unknown command", dsp(7).bytes(3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         [](const RecordingDisplay& d) { EXPECT_TRUE(d.calls.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        run(c.frame);
        c.check(*display);
        EXPECT_TRUE(Ack_Event.isSet());
        ASSERT_EQ(acks.size(), 1u);
        EXPECT_EQ(acks[0], std::make_pair(213, int(c.frame.b[2])));
    }
}

TEST_F(AdcDspDecoderTest, DspStreamingFramesSetAckEventButLeaveTheSendTable)
{
    // These four commands are the exception to the acknowledgement rule: the event is set, but the
    // callback must stay silent. The same four explain the count of 252 in the extreme payload
    // test.
    for (int rozkaz : {1, 2, 50, 150}) {
        SCOPED_TRACE(rozkaz);
        SetUp();
        run(dsp(rozkaz));
        EXPECT_TRUE(Ack_Event.isSet());
        EXPECT_TRUE(acks.empty());
    }
}

TEST_F(AdcDspDecoderTest, ProcessorInfoReadsLittleEndianWordsWithTheirSigns)
{
    // Three scalings in one reply: 4660 is shown divided by 100 as 46.60, 50000 is unsigned and
    // shown as it is, and 0xFFF6 is signed, so -10 divided by 10 gives -1.00.
    run(dsp(150).le16(3, 4660).le16(5, 50000).le16(7, 0xFFF6));
    EXPECT_EQ(display->texts.at("Cpu"),
              QStringLiteral("CPU Usage: 46.60\r\nCPU freq: 50000\r\nreadout freq: -1.00"));
}

TEST_F(AdcDspDecoderTest, DspVersionSetsCapabilitiesExactlyAtTheBoundaries)
{
    struct V {
        int version;
        bool dynamic, absolute, quality;
    };
    // Pairs of neighbouring versions fix each limit: dynamic starts at 5000, absolute at 5556 and
    // quality at 5656. 10000 is the last version with any of them; from 10001 on they are all off
    // again.
    const V table[] = {
        {0, false, false, false},      {4999, false, false, false}, {5000, true, false, false},
        {5555, true, false, false},    {5556, true, true, false},   {5600, true, true, false},
        {5655, true, true, false},     {5656, true, true, true},    {10000, true, true, true},
        {10001, false, false, false},  {65535, false, false, false},
    };
    for (const V& v : table) {
        // Every version is decoded with the flags starting both cleared and set, which proves that
        // the decoder writes true and false alike and does not merely switch capabilities on.
        for (bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << v.version << " after flags " << before);
            SetUp();
            headState().Is_Dynamic3D_Available = before;
            headState().Is_Absolute3D_Available = before;
            headState().Is_SignalQuality3D_Available = before;
            run(dsp(3).be16(3, v.version));
            EXPECT_EQ(headState().Is_Dynamic3D_Available.load(), v.dynamic);
            EXPECT_EQ(headState().Is_Absolute3D_Available.load(), v.absolute);
            EXPECT_EQ(headState().Is_SignalQuality3D_Available.load(), v.quality);
            EXPECT_EQ(display->numbers.at("DSP"), v.version);
            EXPECT_TRUE(headState().Dane_Odpowiedz_OK.load());
            EXPECT_EQ(acks, (std::vector<std::pair<int, int>>{{213, 3}}));
        }
    }
}

// ---------------------------------------------------------------- DSP: service-mode objects

TEST_F(AdcDspDecoderTest, EepromAndCalibrationRepliesReachTheirObjectsInOrder)
{
    // The id is big-endian in bytes 3 and 4, and the eight values are bytes 5 to 12 passed on
    // unchanged. The second frame puts 0xEE in byte 13, just past the block, where it must not be
    // picked up.
    run(dsp(168).be16(3, 0xFFFF).bytes(5, {0x34, 0x12, 3, 4, 5, 6, 7, 8}));
    run(dsp(168).be16(3, 0x0010).bytes(5, {9, 10, 11, 12, 13, 14, 15, 0xFF}).bytes(13, {0xEE}));
    ASSERT_EQ(eeprom->calls.size(), 2u);
    EXPECT_EQ(eeprom->calls[0].id, 0xFFFF);
    EXPECT_EQ(eeprom->calls[0].values, (std::array<std::uint8_t, 8>{0x34, 0x12, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(eeprom->calls[1].id, 0x0010);
    EXPECT_EQ(eeprom->calls[1].values, (std::array<std::uint8_t, 8>{9, 10, 11, 12, 13, 14, 15, 0xFF}));

    // Bytes 3 and 4 are the frame and device ids, and the two words after them are little-endian.
    // All four numbers in a frame that could be confused differ in at least one of the two frames.
    run(dsp(174).bytes(3, {255, 255}).le16(5, 21).le16(7, 0x1234));
    run(dsp(174).bytes(3, {7, 2}).le16(5, 0xFFFF).le16(7, 1));
    ASSERT_EQ(calibration->calls.size(), 2u);
    EXPECT_EQ(calibration->calls[0].frameID, 255u);
    EXPECT_EQ(calibration->calls[0].deviceId, 255u);
    EXPECT_EQ(calibration->calls[0].w1, 21);
    EXPECT_EQ(calibration->calls[0].w2, 0x1234);
    EXPECT_EQ(calibration->calls[1].frameID, 7u);
    EXPECT_EQ(calibration->calls[1].deviceId, 2u);
    EXPECT_EQ(calibration->calls[1].w1, 0xFFFF);
    EXPECT_EQ(calibration->calls[1].w2, 1);

    // Compares the whole list, so it checks the order and that nothing was acknowledged twice.
    EXPECT_EQ(acks, (std::vector<std::pair<int, int>>{{213, 168}, {213, 168}, {213, 174}, {213, 174}}));
}

TEST_F(AdcDspDecoderTest, ChartPointsGoToTheirSeriesAndUnknownSeriesAddNothing)
{
    // Byte 3 is a block number, byte 4 the series, and four little-endian values follow. Each
    // block covers four x positions, so block 2 starts at 2 * 4 = 8. The values are unsigned:
    // 0x8000 is 32768.
    run(dsp(153).bytes(3, {2, 3}).le16(5, 1).le16(7, 0xFFFF).le16(9, 300).le16(11, 0x8000));
    ASSERT_EQ(display->points.size(), 4u);
    const double xs[] = {8, 9, 10, 11};
    const double ys[] = {1, 65535, 300, 32768};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(display->points[k].series, 3);
        EXPECT_EQ(display->points[k].x, xs[k]);
        EXPECT_EQ(display->points[k].y, ys[k]);
    }
    run(dsp(153).bytes(3, {255, 0}).le16(5, 5));
    ASSERT_EQ(display->points.size(), 8u);
    // The highest block number, 255, starts at 255 * 4 = 1020, so x must be worked out in a type
    // wider than a byte.
    EXPECT_EQ(display->points[4].x, 1020);
    EXPECT_EQ(display->points[4].series, 0);

    // Series 0 to 3 exist. 4 is the first one past the end, and for it and the larger ones the
    // frame is dropped without adding points.
    for (int seria : {4, 17, 255}) {
        run(dsp(153).bytes(3, {1, seria}));
        EXPECT_EQ(display->points.size(), 8u) << seria;
    }
    // Two accepted frames and three with an unknown series: the reply is acknowledged whether or
    // not its points are used.
    EXPECT_EQ(acks.size(), 5u);
}

TEST_F(AdcDspDecoderTest, EveryCommandWithExtremePayloadsDecodesOnTheDefaultLinks)
{
    // Nothing installed but the acknowledgement: every display and service
    // object is the do-nothing default.
    TAdcDspLinks bare;
    int acked = 0;
    bare.setAck([&](int, int) { ++acked; });
    TAdcDecoder a(bare);
    TDspDecoder d(bare);
    for (TCaptureMode mode : {TCaptureMode::none, TCaptureMode::linear, TCaptureMode::service}) {
        // The mode is varied because some commands call the display only on certain pages, so each
        // mode takes other paths to the default objects.
        activeCaptureMode = mode;
        for (int fill : {0x00, 0xFF, 0x80}) {
            for (int rozkaz = 0; rozkaz < 256; ++rozkaz) {
                Frame fa = adc(rozkaz), fd = dsp(rozkaz);
                // Starts at byte 3 to leave the header intact; otherwise the address and command
                // would be overwritten.
                for (int i = 3; i < 16; ++i) {
                    fa.b[i] = std::uint8_t(fill);
                    fd.b[i] = std::uint8_t(fill);
                }
                a.Decode(fa.data());
                d.Decode(fd.data());
            }
        }
    }
    // Three modes times three fill values. Each pass acknowledges all 256 ADC commands but only
    // 252 DSP commands, as the streaming ones 1, 2, 50 and 150 do not count: 9 * 508 = 4572.
    EXPECT_EQ(acked, 3 * 3 * (256 + 252));
}

// ---------------------------------------------------------------- DSP 1: beam position

TEST_F(AdcDspDecoderTest, BeamValuesFollowTheSignRule)
{
    struct B {
        int raw, offset, expected;
    };
    // The offset is subtracted first, and a result above 32767 then has 65535 taken off, not
    // 65536. So 0xFFFF gives 0 and 0x8000 gives -32767. With raw 16 and offset -32768 the
    // difference is 32784, which folds to -32751. A negative difference stays as it is: 100 - 200
    // is -100.
    const B table[] = {
        {0xFFFF, 0, 0},     {0x8000, 0, -32767}, {0x7FFF, 0, 32767}, {0, 0, 0},
        {100, 200, -100},   {0x0010, -32768, -32751}, {0xFFFF, 1, -1},
    };
    for (const B& b : table) {
        SCOPED_TRACE(testing::Message() << b.raw << " offset " << b.offset);
        SetUp();
        headState().XY_Offset_X = b.offset;
        headState().XY_Offset_Y = b.offset;
        run(dsp(1).be16(3, b.raw).be16(5, b.raw).be16(7, b.raw).be16(9, b.raw));
        EXPECT_EQ(XY_X.load(), b.expected);
        EXPECT_EQ(XY_Y.load(), b.expected);
        // The table has one expected value, which includes the offset. It is compared with the
        // deltas only when the offset is 0 and the same number holds for both.
        if (b.offset == 0) {
            EXPECT_EQ(XY_Delta_X.load(), b.expected);
            EXPECT_EQ(XY_Delta_Y.load(), b.expected);
        }
    }
}

TEST_F(AdcDspDecoderTest, BeamWithoutCalibrationFactorStoresRawValuesOnly)
{
    activeCaptureMode = TCaptureMode::service;
    // The service tab and the chart recording are both switched on, so the zero factor is the only
    // thing left that can hold the outputs back.
    display->view.serviceXYTab = true;
    display->view.serviceNewXYChartRecording = true;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        // One axis at a time gets the zero factor: either one alone must stop the scaled outputs,
        // since both positions are divided by their factor. The raw values are stored all the
        // same.
        headState().XY_Kalibracja_X = which == 0 ? 0.0 : 5.0;
        headState().XY_Kalibracja_Y = which == 0 ? 5.0 : 0.0;
        run(dsp(1).be16(3, 100).be16(5, 200).be16(7, 10).be16(9, 20).bytes(11, {30, 40, 50, 60}));
        EXPECT_EQ(XY_X.load(), 100);
        EXPECT_EQ(XY_Y.load(), 200);
        EXPECT_EQ(XY_Delta_X.load(), 10);
        EXPECT_EQ(XY_Delta_Y.load(), 20);
        EXPECT_EQ(XY_Moc_X.load(), 30);
        EXPECT_EQ(XY_Moc_Y.load(), 40);
        const TSignalQuality3D q = SignalQuality3D.get();
        EXPECT_EQ(q.MeasurementBeam, 50);
        EXPECT_EQ(q.ReferenceBeam, 60);
    }
    EXPECT_TRUE(beam->calls.empty());
    EXPECT_TRUE(display->calibrated.empty());
    EXPECT_EQ(display->count("Data"), 0);
    EXPECT_EQ(display->count("WyswietlXY_Serwis"), 0);
}

TEST_F(AdcDspDecoderTest, CalibratedBeamGoesToTheServiceObjectsOnItsTabsOnly)
{
    headState().XY_Kalibracja_X = 2.0;
    headState().XY_Kalibracja_Y = 4.0;
    // With factors 2 and 4 the first point is 100 / 2 and 200 / 4, both 50. The second adds the
    // deltas before dividing: 110 / 2 and 220 / 4, both 55.
    const Frame f = dsp(1).be16(3, 100).be16(5, 200).be16(7, 10).be16(9, 20).bytes(11, {30, 40, 1, 2});

    struct T {
        const char* name;
        TCaptureMode mode;
        bool xyTab, calTab, xyzTab;
        bool expectBeam;
    };
    const T table[] = {
        {"service XY tab", TCaptureMode::service, true, false, false, true},
        {"service 3D calibration tab", TCaptureMode::service, false, true, false, true},
        {"service XYZ tab", TCaptureMode::service, false, false, true, false},
        {"live page with the XY tab flag", TCaptureMode::linear, true, false, false, false},
    };
    for (const T& t : table) {
        SCOPED_TRACE(t.name);
        // Clears the logs instead of calling SetUp, which would put the calibration factors back
        // to 1. The clock stands still through the rows, so the service outputs are not bound by
        // the thirty-millisecond limit on WyswietlXY.
        beam->calls.clear();
        display->calls.clear();
        activeCaptureMode = t.mode;
        display->view = {};
        display->view.serviceXYTab = t.xyTab;
        display->view.serviceCalibration3DTab = t.calTab;
        display->view.serviceXYZTab = t.xyzTab;
        run(f);
        EXPECT_EQ(display->texts.at("Data"),
                  QStringLiteral("X1: 50.00\r\nY1: 50.00\r\nX2: 55.00\r\nY2: 55.00\r\nX sl: 30\r\nY sl: 40"));
        if (t.expectBeam) {
            ASSERT_EQ(beam->calls.size(), 1u);
            EXPECT_EQ(beam->calls[0], (std::array<double, 4>{50, 50, 55, 55}));
            ASSERT_EQ(display->count("WyswietlXY_Serwis"), 1);
            // The service page gets raw readings, not scaled ones: 100 here, against 50 for the
            // beam object.
            EXPECT_EQ(display->xy.X, 100);
            EXPECT_EQ(display->xy.delta_Y, 20);
            EXPECT_EQ(display->xy.Moc_Y, 40);
        } else {
            EXPECT_TRUE(beam->calls.empty());
            EXPECT_EQ(display->count("WyswietlXY_Serwis"), 0);
        }
    }
}

TEST_F(AdcDspDecoderTest, RecordedBeamChartIsRepaintedOnEveryTenthFrame)
{
    headState().XY_Kalibracja_X = 1.0;
    headState().XY_Kalibracja_Y = 1.0;
    // The recording flag alone is enough; the capture mode is still none from SetUp.
    display->view.serviceNewXYChartRecording = true;
    for (int i = 0; i < 25; ++i)
        run(dsp(1).be16(3, i).be16(7, 1));
    ASSERT_EQ(display->calibrated.size(), 25u);
    // The 25th frame has x = 24 and a delta of 1, so the second point is at 25.
    EXPECT_EQ(display->calibrated[24], (std::array<double, 4>{24, 0, 25, 0}));
    // The 10th and 20th of 25 frames repaint; the last five wait for a tenth that does not come.
    // The points themselves are stored for every frame.
    EXPECT_EQ(display->count("Repaint"), 2);

    display->view.serviceNewXYChartRecording = false;
    for (int i = 0; i < 10; ++i)
        run(dsp(1));
    EXPECT_EQ(display->calibrated.size(), 25u);
    EXPECT_EQ(display->count("Repaint"), 2);
}

TEST_F(AdcDspDecoderTest, BeamDisplayRunsAtMostEveryThirtyMilliseconds)
{
    activeCaptureMode = TCaptureMode::linear;
    display->view.linearXYTab = true;
    run(dsp(1));
    EXPECT_EQ(display->count("WyswietlXY"), 1);
    // Exactly 30 ms is still too soon. The display runs again only after more than 30 ms, hence
    // the extra millisecond below.
    clock.advance(30);
    run(dsp(1));
    EXPECT_EQ(display->count("WyswietlXY"), 1);
    clock.advance(1);
    run(dsp(1));
    EXPECT_EQ(display->count("WyswietlXY"), 2);

    // Not wanted where nothing shows the beams.
    struct W {
        const char* name;
        TCaptureMode mode;
        bool linioweXY, offaxis;
        bool shown;
    };
    const W table[] = {
        {"live page, other tab", TCaptureMode::linear, false, false, false},
        {"menu page", TCaptureMode::none, true, false, false},
        {"off-axis window", TCaptureMode::none, false, true, true},
        {"service page", TCaptureMode::service, false, false, true},
    };
    for (const W& w : table) {
        SCOPED_TRACE(w.name);
        display->calls.clear();
        // Moves well past the thirty-millisecond limit, so a missing call in a row is due to the
        // page or window and not to the throttle.
        clock.advance(100);
        activeCaptureMode = w.mode;
        display->view = {};
        display->view.linearXYTab = w.linioweXY;
        display->view.offaxisFormOpen = w.offaxis;
        run(dsp(1));
        EXPECT_EQ(display->count("WyswietlXY"), w.shown ? 1 : 0);
    }
}

// ---------------------------------------------------------------- DSP 2 and 50: inclination

double deg(double r) { return r * 180.0 / std::numbers::pi; }

TEST_F(AdcDspDecoderTest, HeadInclinationAngles)
{
    // With offset 2000 and range 1000 an axis value is (count - 2000) / 1000, so 2500 stands for
    // 0.5 and 3000 for 1.
    headState().XYZ_Offset_X = 2000.0;
    headState().XYZ_Offset_Y = 2000.0;
    headState().XYZ_Offset_Z = 2000.0;
    headState().XYZ_Zakres_X = 1000.0;
    headState().XYZ_Zakres_Y = 1000.0;
    headState().XYZ_Zakres_Z = 1000.0;
    // Axis values are limited to plus and minus 0.9999, so a count of 3000 enters the expected
    // formulas as 0.9999 and not 1.
    const double lim = 0.9999;
    struct I {
        const char* name;
        int g0, g1, g2;
        double obrot, nachylenie;
    };
    // The counts are x, y, z. Rotation is minus atan(z / y), with 180 added before the sign change
    // when y is negative: y = -0.9999 and z = 0.9999 give -(-45 + 180) = -135. With y = 0 and
    // positive z it is set to -270. Inclination is atan(x / sqrt(y² + z²)).
    const I table[] = {
        {"y = z = 0 keeps the preset", 2500, 2000, 2000, -999.0, 999.0},
        {"y = 0, z > 0", 2000, 2000, 2500, -270.0, 0.0},
        {"y > 0", 2500, 3000, 3000, -45.0, deg(std::atan(0.5 / std::sqrt(2 * lim * lim)))},
        {"y < 0", 2000, 1000, 3000, -135.0, 0.0},
        {"x limited", 65535, 2500, 2000, -0.0, deg(std::atan(lim / 0.5))},
        {"x limited below", 0, 2500, 2000, -0.0, deg(std::atan(-lim / 0.5))},
    };
    for (const I& t : table) {
        SCOPED_TRACE(t.name);
        run(dsp(2).be16(3, t.g0).be16(5, t.g1).be16(7, t.g2));
        const auto kat = headState().XYZ_Kat.get();
        EXPECT_NEAR(kat[0], t.obrot, 1e-9);
        EXPECT_NEAR(kat[1], t.nachylenie, 1e-9);
    }

    // An axis without a range counts as 0.
    headState().XYZ_Zakres_Y = 0.0;
    headState().XYZ_Zakres_Z = -5.0;
    run(dsp(2).be16(3, 2500).be16(5, 3000).be16(7, 3000));
    EXPECT_EQ(headState().XYZ_Kat.get(), (std::array<double, 2>{-999.0, 999.0}));
}

TEST_F(AdcDspDecoderTest, HeadInclinationDisplays)
{
    // Gives y a usable value, 1000 / 1000 limited to 0.9999, while z stays 0, so the rotation is a
    // real 0 and not the preset.
    headState().XYZ_Zakres_Y = 1000.0;
    activeCaptureMode = TCaptureMode::service;
    display->view.serviceXYZTab = true;
    run(dsp(2).be16(3, 11).be16(5, 1000).be16(7, 0));
    ASSERT_EQ(display->count("WyswietlXYZ_Serwis"), 1);
    // The display gets the counts as received, before offset, range and limit are applied.
    EXPECT_EQ(display->xyzHead.G0, 11);
    EXPECT_EQ(display->xyzHead.G1, 1000);
    EXPECT_EQ(display->xyzHead.G2, 0);
    EXPECT_NEAR(display->xyzHead.Obrot, -0.0, 1e-12);
    EXPECT_EQ(display->count("WyswietlXYZ"), 0);

    display->calls.clear();
    activeCaptureMode = TCaptureMode::linear;
    display->view = {};
    display->view.linearAccelerometerTab = true;
    run(dsp(2));
    EXPECT_EQ(display->count("WyswietlXYZ"), 1);
    EXPECT_EQ(display->count("WyswietlXYZ_Serwis"), 0);

    display->calls.clear();
    // With no matching tab open the frame is still decoded, but nothing is drawn.
    display->view = {};
    run(dsp(2));
    EXPECT_TRUE(display->calls.empty());
}

TEST_F(AdcDspDecoderTest, OpticsInclinationUsesTwelveBitValues)
{
    // G0 = 512 -> x 0.5; G1 (z) = 0xFFF -> 0; G2 (y) = 1024 -> limited to 0.9999.
    activeCaptureMode = TCaptureMode::service;
    display->view.serviceOpticsTab = true;
    // The word order differs from command 2: x, then z, then y. Values are divided by 1024, and
    // 0xFFF folds to 0 in the same way as 0xFFFF does for the beam, with 4095 in place of 65535.
    run(dsp(50).be16(3, 512).be16(5, 0xFFF).be16(7, 1024).bytes(9, {77}));
    auto kat = headState().XYZ_Kat_optyka.get();
    EXPECT_NEAR(kat[0], -0.0, 1e-12);
    EXPECT_NEAR(kat[1], deg(std::atan(0.5 / 0.9999)), 1e-9);
    ASSERT_EQ(display->count("WyswietlXYZ_Serwis"), 1);
    EXPECT_EQ(display->xyzOptics.G0, 512);
    EXPECT_EQ(display->xyzOptics.G1, 0);
    EXPECT_EQ(display->xyzOptics.G2, 1024);
    EXPECT_EQ(display->xyzOptics.Bateria, 77);
    EXPECT_NEAR(display->xyzOptics.Nachylenie, kat[1], 1e-12);

    // 2048 reads -2047 (negative y): rotation atan(z/y) + 180, sign changed.
    run(dsp(50).be16(3, 0).be16(5, 1024).be16(7, 2048));
    kat = headState().XYZ_Kat_optyka.get();
    // Repeats the decoder's limit: -2047 / 1024 is about -1.999 and becomes -0.9999. With z =
    // 0.9999 the expected rotation is -(-45 + 180) = -135.
    const double y = -2047 / 1024.0 < -0.9999 ? -0.9999 : -2047 / 1024.0;
    EXPECT_NEAR(kat[0], -(deg(std::atan(0.9999 / y)) + 180.0), 1e-9);
    EXPECT_NEAR(kat[1], 0.0, 1e-12);
    EXPECT_EQ(display->xyzOptics.G2, -2047);

    // y = z = 0: the angles keep their previous values (no preset here).
    const auto before = headState().XYZ_Kat_optyka.get();
    // 0 and 0xFFF both read as 0, so y and z vanish although x does not. Unlike command 2, this
    // leaves the stored angles alone.
    run(dsp(50).be16(3, 900).be16(5, 0).be16(7, 0xFFF));
    EXPECT_EQ(headState().XYZ_Kat_optyka.get(), before);
    EXPECT_EQ(display->xyzOptics.Obrot, before[0]);

    // The head's angles are untouched by the optics.
    EXPECT_EQ(headState().XYZ_Kat.get(), (std::array<double, 2>{0.0, 0.0}));
}

TEST_F(AdcDspDecoderTest, OpticsInclinationOnTheLiveAccelerometerTab)
{
    activeCaptureMode = TCaptureMode::linear;
    display->view.linearAccelerometerTab = true;
    // A nonzero y is enough to give valid angles, so the frame takes the normal path to the live
    // display.
    run(dsp(50).be16(7, 100));
    EXPECT_EQ(display->count("WyswietlXYZ"), 1);
    EXPECT_EQ(display->count("WyswietlXYZ_Serwis"), 0);
}

TEST_F(AdcDspDecoderTest, LinksFallBackToDoNothingWhenCleared)
{
    // Passing null puts the do-nothing default back, so the decoders can go on calling through
    // links without a check. The fixture still holds the recorders, and their empty logs below
    // prove that they were really disconnected.
    links.setDisplay(nullptr);
    links.setEeprom2D(nullptr);
    links.setCalibrationManager(nullptr);
    links.setBeamCalibration(nullptr);
    activeCaptureMode = TCaptureMode::service;
    run(dsp(168));
    run(dsp(174));
    run(dsp(1).be16(3, 5));
    run(adc(15));
    EXPECT_TRUE(eeprom->calls.empty());
    EXPECT_TRUE(calibration->calls.empty());
    EXPECT_TRUE(display->calls.empty());
    // Decoding goes on without a display: the beam value is stored as usual.
    EXPECT_EQ(XY_X.load(), 5);
    // Commands 168, 174 and ADC 15 are acknowledged; the beam frame is a streaming one and is not.
    EXPECT_EQ(acks.size(), 3u);
}

} // namespace

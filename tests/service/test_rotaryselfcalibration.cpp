// The angular optics' self-calibration against a scripted device whose
// displacement follows the optics' geometry.

#include "core/global.h"
#include "service/rotaryselfcalibration.h"
#include "tests/service/fakerotarytestdevice.h"
#include "tests/support/globalstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zyl;
using zyl::testsupport::TFakeRotaryTestDevice;
using zyl::testsupport::TGlobalState;

namespace {

// The 18000 arcseconds of one rotation to the side, in radians for the sine.
constexpr double deg5 = 5.0 * std::numbers::pi / 180.0;

// One pair of readings a and b with the coefficient wsp and the expected outcome. r and beta are
// compared only for accepted rows with r above 0, so -1 limits a row to its acceptance.
struct TCase {
    const char* name;
    double a, b, wsp;
    bool accepted;
    double r, beta;
};

} // namespace

// Acceptance needs opposite signs and both magnitudes inside the window, whose edges belong to it:
// 865.3 and 1081.6 pass. Which of the two readings is negative does not matter for r and beta,
// only for the sign.
TEST(RotarySelfCalibrationEvaluate, AcceptanceWindowAndGeometry)
{
    // The window is 4..5 x coefficient / 50.85: 11000 gives 865..1082 µm.
    const TCase cases[] = {
        {"symmetric", -1000.0, 1000.0, 11000.0, true, 1000.0 / std::sin(deg5), 0.0},
        {"mirrored signs", 1000.0, -1000.0, 11000.0, true, 1000.0 / std::sin(deg5), 0.0},
        {"same sign", 1000.0, 1000.0, 11000.0, false, 0, 0},
        {"both negative", -1000.0, -1000.0, 11000.0, false, 0, 0},
        {"a below window", -800.0, 1000.0, 11000.0, false, 0, 0},
        {"b above window", -1000.0, 1100.0, 11000.0, false, 0, 0},
        {"window edges", -4.0 * 11000.0 / 50.85, 5.0 * 11000.0 / 50.85, 11000.0, true, -1, -1},
        {"zero reading", 0.0, 1000.0, 11000.0, false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = EvaluateRotarySelfCalibration(c.a, c.b, c.wsp);
        EXPECT_EQ(w.accepted, c.accepted);
        // The sign comes from b alone and is given for rejected readings too.
        EXPECT_EQ(w.autoRotateSign, c.b > 0 ? 1 : -1);
        if (c.accepted && c.r > 0) {
            EXPECT_NEAR(w.r, c.r, 1e-6);
            EXPECT_NEAR(w.beta, c.beta, 1e-12);
        }
    }
    // Checks against a plain number, independent of the table's formula: 1000 / sin 5° = 1000 /
    // 0.08716, about 11474.
    const auto s = EvaluateRotarySelfCalibration(-1000.0, 1000.0, 11000.0);
    EXPECT_NEAR(s.r, 11474.0, 1.0);
}

TEST(RotarySelfCalibrationEvaluate, RecoversTheOpticsItWasMeasuredOn)
{
    for (const double beta : {-0.3, -0.05, 0.0, 0.1, 0.4}) {
        SCOPED_TRACE(beta);
        const double r = 11000.0;
        // The displacement of an arm of length r standing at beta and turned 5° to either side.
        // The difference b - a is 2 r cos(beta) sin 5°, while the sum a + b vanishes at beta 0 and
        // grows with the tilt, so the pair determines both unknowns.
        const double a = r * (std::sin(beta - deg5) - std::sin(beta));
        const double b = r * (std::sin(beta + deg5) - std::sin(beta));
        // A coefficient whose window holds both readings.
        const double wsp = std::max(std::abs(a), std::abs(b)) * 50.85 / 4.5;
        const auto w = EvaluateRotarySelfCalibration(a, b, wsp);
        ASSERT_TRUE(w.accepted);
        // The constants are rounded to the digits the head's program used.
        EXPECT_NEAR(w.beta, beta, 1e-6);
        EXPECT_NEAR(w.r, r, 0.05);
    }
}

// Runs the whole procedure on the fake device. The results go into the program's globals, so the
// tests read those as well as the returned record.
class RotarySelfCalibrationRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Handed to g before the stores below, while the globals still hold their former values.
        g.keep(wartosc_r);
        g.keep(wartosc_b);
        g.keep(wartosc_kalibracja);
        g.keep(Is_Rotary_Kalibracja);
        g.keep(Is_Pomiar_Start);
        // Values that none of the accepted runs here produces, so a test can tell whether r and
        // beta were overwritten.
        wartosc_r.store(30.0);
        wartosc_b.store(0.25);
        dev.sign.store(-1);
    }

    // The signal thread's part: while the flag is on, each wait ends with
    // the displacement at the angle the device was turned to.
    TRotarySelfCalibrationRun run(double dA, double dB, double wsp = 11000.0)
    {
        TRotarySelfCalibrationSteps steps;
        steps.zero = [this] { ++zeros; };
        steps.resetErrorFlags = [this] { ++resets; };
        // No real time passes; the requested waits are only added up. The displacement is set from
        // the angle reached so far, so the procedure has to rotate first, then wait, then read.
        steps.wait = [this, dA, dB](int s) {
            waited += s;
            // One wait with the flag off is enough to leave this false for the rest of the test.
            flagDuringWaits = flagDuringWaits && Is_Rotary_Kalibracja.load();
            const double kat = dev.relative.load();
            // Between -1 and 1 the device counts as back at its start and shows no displacement.
            wartosc_kalibracja.store(kat < -1.0 ? dA : kat > 1.0 ? dB : 0.0);
        };
        return RunRotarySelfCalibration(dev.device(), steps, wsp);
    }

    TGlobalState g;
    TFakeRotaryTestDevice dev;
    int zeros = 0;
    int resets = 0;
    int waited = 0;
    bool flagDuringWaits = true;
};

TEST_F(RotarySelfCalibrationRun, AcceptedReadingsStoreTheOpticsAndTheSign)
{
    const auto r = run(-1000.0, 1000.0);
    ASSERT_TRUE(r.result.accepted);
    // To one side, across to the other and back. The rotations add up to zero, so the device ends
    // where it began.
    EXPECT_EQ(dev.rotationsSoFar(), (std::vector<double>{-18000.0, 36000.0, -18000.0}));
    EXPECT_NEAR(wartosc_r.load(), 11474.0, 1.0);
    // Readings of equal size and opposite sign cancel in the sum, so beta comes out as zero.
    EXPECT_DOUBLE_EQ(wartosc_b.load(), 0.0);
    EXPECT_EQ(dev.sign.load(), 1);
    EXPECT_TRUE(flagDuringWaits);
    EXPECT_FALSE(Is_Rotary_Kalibracja.load());
    EXPECT_TRUE(Is_Pomiar_Start.load());
    EXPECT_EQ(waited, 6);
    // An accepted run zeroes twice; a rejected one zeroes once, as the next test shows.
    EXPECT_EQ(zeros, 2);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(r.ping, QStringLiteral(" 12ms 12ms 12ms"));
}

TEST_F(RotarySelfCalibrationRun, RejectedReadingsChangeTheSignOnly)
{
    // The sign follows b > 0 although the readings are not accepted; r and
    // beta stay.
    const auto r = run(1000.0, 1000.0);
    EXPECT_FALSE(r.result.accepted);
    // The readings are returned even when they are not accepted.
    EXPECT_DOUBLE_EQ(r.result.a, 1000.0);
    EXPECT_DOUBLE_EQ(r.result.b, 1000.0);
    EXPECT_EQ(dev.sign.load(), 1);
    EXPECT_DOUBLE_EQ(wartosc_r.load(), 30.0);
    EXPECT_DOUBLE_EQ(wartosc_b.load(), 0.25);
    EXPECT_FALSE(Is_Rotary_Kalibracja.load());
    EXPECT_FALSE(Is_Pomiar_Start.load());
    EXPECT_EQ(zeros, 1);
}

TEST_F(RotarySelfCalibrationRun, RejectedReadingWithNegativeBTurnsTheSignToMinus)
{
    // Overrides the -1 from SetUp, as otherwise the change to -1 could not be seen.
    dev.sign.store(1);
    const auto r = run(-1000.0, -1000.0);
    EXPECT_FALSE(r.result.accepted);
    EXPECT_EQ(dev.sign.load(), -1);
}

TEST_F(RotarySelfCalibrationRun, OldFirmwareWaitsTwiceAsLong)
{
    dev.oldFirmware.store(true);
    // No answer to the rotations: the counter still holds a send time.
    dev.lag.store(52164484);
    const auto r = run(-1000.0, 1000.0);
    EXPECT_EQ(waited, 12);
    EXPECT_EQ(r.progressSteps, 12);
    // A lag that is no plausible answer time shows as dashes, one entry for each of the three
    // rotations.
    EXPECT_EQ(r.ping, QStringLiteral(" --ms --ms --ms"));
}

TEST_F(RotarySelfCalibrationRun, AFailingDeviceStillClearsTheFlag)
{
    auto d = dev.device();
    // Only the rotation is replaced, so the exception comes from the middle of the procedure,
    // where the flag may already be on.
    d.RotateByAngle = [](double) -> bool { throw std::runtime_error("link gone"); };
    EXPECT_THROW(RunRotarySelfCalibration(d, {}, 11000.0), std::runtime_error);
    // The flag has to be cleared on the way out by exception too, or the signal thread would go on
    // as if a calibration were running.
    EXPECT_FALSE(Is_Rotary_Kalibracja.load());
    EXPECT_DOUBLE_EQ(wartosc_r.load(), 30.0);
}

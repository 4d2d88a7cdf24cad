#include "link/headstate.h"

#include <gtest/gtest.h>

using namespace zyl;

// Identity and calibration as the program starts, before any head answered:
// the nominal wavelength, unit scales and output levels, an empty
// calibration block.
TEST(HeadIdentityAndCalibration, InitialValuesMatchTheProgramStart)
{
    const THeadState& h = headState();
    EXPECT_EQ(h.Nr_Systemu.load(), 0);
    EXPECT_FALSE(h.superSpeedAvailable.load());
    EXPECT_DOUBLE_EQ(h.Lambda.load(), 632.9912526);
    EXPECT_DOUBLE_EQ(h.Lambda2.load(), 632.9912526);
    EXPECT_DOUBLE_EQ(h.XY_Kalibracja_X.load(), 1.0);
    EXPECT_DOUBLE_EQ(h.XYZ_Zakres_Z.load(), 1.0);
    EXPECT_DOUBLE_EQ(h.OutputStd.load(), 1.0);
    EXPECT_DOUBLE_EQ(h.MidLevel.load(), 1.0);
    EXPECT_EQ(h.OutputStdAQB.load(), 1000);
    EXPECT_EQ(h.OutputStdHysteresis.load(), 10);
    EXPECT_EQ(h.Dane_Kalibracja.get().size(), 336u);
    EXPECT_EQ(h.Dane_Kalibracja_OK.get().size(), 43u);
    EXPECT_EQ(h.Dane_Kalibracja.at(335), 0);
    EXPECT_FALSE(h.Dane_Kalibracja_OK.at(42));
}

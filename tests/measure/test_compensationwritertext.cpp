// The number texts of the controller writers: the same text as the
// program's fixed-point formatter, with '.' whatever LC_NUMERIC says, and
// whole numbers that binary rounding does not knock one below.

#include "measure/compensation/writertext.h"

#include "core/numberformat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>

using namespace zyl;

namespace {

TEST(CompensationWriterText, FixedMatchesFormatFixed)
{
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(g) * std::pow(10.0, static_cast<int>(g() % 14) - 6);
        const int decimals = static_cast<int>(g() % 7);
        ASSERT_EQ(comptext::Fixed(v, decimals), formatFixed(v, decimals, 18, QLatin1Char('.'))) << v;
    }
    // Ties of the binary value, values that round to zero, the exponent form.
    struct Case {
        double v;
        int decimals, precision;
        const char* text;
    };
    for (const Case& c : {Case{2.5, 0, 18, "2"}, Case{3.5, 0, 18, "4"}, Case{0.125, 2, 18, "0.12"},
                          Case{-0.00004, 4, 18, "0.0000"}, Case{-0.0, 3, 18, "0.000"},
                          Case{11.499999999999998, 1, 3, "11.5"}, Case{1234.5, 1, 3, "1.23E+03"},
                          Case{-98765.4321, 6, 14, "-98765.432100"}}) {
        EXPECT_EQ(comptext::Fixed(c.v, c.decimals, c.precision).toStdString(), c.text) << c.v;
        EXPECT_EQ(comptext::Fixed(c.v, c.decimals, c.precision),
                  formatFixed(c.v, c.decimals, c.precision, QLatin1Char('.')));
    }
}

TEST(CompensationWriterText, PointUnderACommaLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    const QString fixed = comptext::Fixed(-12.34567, 4);
    const QString line = comptext::TLine().fixed(0.5, 3, 8).text("|").fixed(-1.25, 1, 6, true, false).str();
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        GTEST_SKIP() << "no comma locale installed";
    EXPECT_EQ(fixed.toStdString(), "-12.3457");
    EXPECT_EQ(line.toStdString(), "   0.500|-1.2  ");
}

TEST(CompensationWriterText, LineFields)
{
    using comptext::TLine;
    EXPECT_EQ(TLine().integer(7, 6).text("|").integer(-12, 5, true).text("|").str().toStdString(),
              "     7|-12  |");
    EXPECT_EQ(TLine().fixed(0.0, 4, 10, true, true).text("|").fixed(-0.00001, 4, 9, false, false).str().toStdString(),
              "+0.0000   |   0.0000");
    EXPECT_EQ(TLine().text(QByteArray("AX1")).blanks(2).text("x").str().toStdString(), "AX1  x");
    // A field wider than its width is not cut.
    EXPECT_EQ(TLine().fixed(123456.5, 2, 4).str().toStdString(), "123456.50");
}

TEST(CompensationWriterText, TruncWholeIsNotFooledByBinaryRounding)
{
    struct Case {
        double v;
        std::int64_t whole;
    };
    for (const Case& c : {Case{0.043 / 0.001, 43}, Case{(0.01 - 0.0135) * 1000.0 * 16.0, -56}, Case{196.8, 196},
                          Case{-196.8, -196}, Case{0.9999, 0}, Case{2.9999999999999996, 3},
                          Case{1e9 + 0.7, 1000000000}, Case{43.0 - 1e-9, 42}})
        EXPECT_EQ(comptext::TruncWhole(c.v), c.whole) << c.v;
    EXPECT_THROW(comptext::TruncWhole(std::nan("")), CompensationError);
    EXPECT_THROW(comptext::TruncWhole(1e300), CompensationError);
}

} // namespace

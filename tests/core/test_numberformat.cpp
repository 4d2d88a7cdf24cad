/*
 * Pins down how numbers become text and how text becomes numbers, with the decimal separator
 * passed in by the caller at each call. Tables of inputs run through formatGeneral, formatFixed,
 * withoutNegativeZero and parseDouble, mostly with both a dot and a comma. The last test repeats
 * some formatting under a C locale whose decimal point is a comma, because such a locale must not
 * leak into the result.
 */
#include "core/numberformat.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <utility>
#include <string>

using namespace zyl;

TEST(NumberFormat, GeneralFormTable)
{
    struct Case {
        double v;
        const char* dot;
    };
    // The rows mark where the form changes: 15 significant digits are kept, so 123456789012345
    // stays plain while 1e15, which needs 16, becomes 1E15. On the small side 0.00001 is still
    // plain and 0.000001 turns into 1E-6. The exponent has no plus sign and no leading zeros.
    const Case cases[] = {
        {0.0, "0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-1.25e-7, "-1.25E-7"},
        {1e12, "1000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatGeneral(c.v, QLatin1Char('.')), QString::fromLatin1(c.dot)) << c.v;
        // The comma text is derived from the dot text, so the separator may be the sole
        // difference; rows without a point must come out the same for both.
        QString comma = QString::fromLatin1(c.dot);
        comma.replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(formatGeneral(c.v, QLatin1Char(',')), comma) << c.v;
    }
}

TEST(NumberFormat, FixedFormRoundsAndKeepsSeparator)
{
    EXPECT_EQ(formatFixed(1.23456789, 4, 18, QLatin1Char('.')), QStringLiteral("1.2346"));
    EXPECT_EQ(formatFixed(760.0021, 2, 18, QLatin1Char(',')), QStringLiteral("760,00"));
    EXPECT_EQ(formatFixed(-0.0001, 2, 18, QLatin1Char('.')), QStringLiteral("0.00"));
    // 12.5 is exact in binary, so this is a true tie, and it goes to the even neighbour 12 rather
    // than to 13.
    EXPECT_EQ(formatFixed(12.5, 0, 18, QLatin1Char('.')), QStringLiteral("12"));
    // One decimal would need eight digits here, more than the precision of 5, so the text falls
    // back to an exponent form with five significant digits.
    EXPECT_EQ(formatFixed(1234567.0, 1, 5, QLatin1Char('.')), QStringLiteral("1.2346E+06"));
}

// A text that reads as zero loses its sign, whatever wrote it (printf,
// QString::number, a comma locale, an exponent form, a field width); a text
// with a value, or no number at all, stays as it is.
TEST(NumberFormat, ZeroTextsCarryNoSign)
{
    // Digits of the exponent don't count as value: -0.00E-05 loses its sign despite the 5, while
    // -0.001e+05 keeps it because of the 1 before the exponent. The padded row gets one character
    // shorter, as the sign is removed and no blank is put in its place.
    const std::pair<const char*, const char*> cases[] = {
        {"-0", "0"},
        {"-0.00", "0.00"},
        {"-0,000", "0,000"},
        {"-0.0e+00", "0.0e+00"},
        {"-0.00E-05", "0.00E-05"},
        {"   -0.00", "   0.00"},
        {"0.00", "0.00"},
        {"-0.01", "-0.01"},
        {"-10", "-10"},
        {"-0.001e+05", "-0.001e+05"},
        {"-1e-300", "-1e-300"},
        {"-", "-"},
        {"-.", "-."},
        {"-0 mm", "-0 mm"},
        {"-INF", "-INF"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(withoutNegativeZero(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    // The typographic minus sign too.
    EXPECT_EQ(withoutNegativeZero(QStringLiteral("\u22120.0")), QStringLiteral("0.0"));
    EXPECT_EQ(withoutNegativeZero(QStringLiteral("\u22120.5")), QStringLiteral("\u22120.5"));
    // What the fixed form writes follows the same rule at every separator.
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')})
        for (int decimals = 0; decimals < 4; ++decimals) {
            const QString zero = formatFixed(0.0, decimals, 18, sep);
            // 0.4 of the last decimal place rounds to zero and 0.6 rounds away from it. With two
            // decimals, -0.004 must give 0.00 without a sign, while -0.006 gives -0.01 and keeps
            // it.
            EXPECT_EQ(formatFixed(-0.4 * std::pow(10.0, -decimals), decimals, 18, sep), zero) << decimals;
            EXPECT_EQ(formatFixed(-0.0, decimals, 18, sep), zero) << decimals;
            EXPECT_TRUE(formatFixed(-0.6 * std::pow(10.0, -decimals), decimals, 18, sep).startsWith(QLatin1Char('-')));
        }
}

TEST(NumberFormat, ParseAcceptsOnlyTheGivenSeparator)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(parseDouble(QStringLiteral(" 2.5 "), QLatin1Char('.'), &ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(parseDouble(QStringLiteral("-1,25E3"), QLatin1Char(','), &ok), -1250.0);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(parseDouble(QStringLiteral("+7"), QLatin1Char('.'), &ok), 7.0);
    EXPECT_TRUE(ok);
    // Rejected text has to give both 0.0 and a false flag; the flag is what tells it apart from a
    // real zero.
    for (const char* bad : {"2,5", "", "abc", "1.2.3", "1e", "--1"}) {
        EXPECT_EQ(parseDouble(QString::fromLatin1(bad), QLatin1Char('.'), &ok), 0.0) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(NumberFormat, ASignIsTakenOnlyOnceAndOnlyAtTheStart)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"+5", true, 5.0},       {"-5", true, -5.0},     {" +5 ", true, 5.0},
        {"-0.5", true, -0.5},    {"+1e+3", true, 1000.0}, {"-1E-3", true, -0.001},
        {"+-5", false, 0.0},     {"-+5", false, 0.0},    {"++5", false, 0.0},
        {"--5", false, 0.0},     {"+ 5", false, 0.0},    {"5-", false, 0.0},
        {"5+", false, 0.0},      {"1-5", false, 0.0},    {"+", false, 0.0},
        {"-", false, 0.0},       {"1e+-3", false, 0.0},  {"1e-+3", false, 0.0},
        {"+-1,5", false, 0.0},
    };
    for (const Case& c : cases) {
        for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
            QString text = QString::fromLatin1(c.text);
            // Valid rows are rewritten for the comma pass, so -0.5 becomes -0,5. The last row
            // already has a comma and stays as it is; its double sign makes it fail under either
            // separator.
            if (sep == u',')
                text.replace(u'.', u',');
            // Starts as the opposite of the expected flag, so a parseDouble that leaves ok
            // untouched fails the check.
            bool ok = !c.ok;
            const double v = parseDouble(text, sep, &ok);
            EXPECT_EQ(ok, c.ok) << c.text << " sep " << char(sep.unicode());
            EXPECT_EQ(v, c.value) << c.text << " sep " << char(sep.unicode());
        }
    }
}

namespace {

// Puts the C library under a locale whose decimal point is a comma for the
// life of the object: an installed one, or one built with localedef into a
// temporary folder. ok() is false when neither can be had.
class CommaNumericLocale {
public:
    CommaNumericLocale()
    {
        // A null name queries the locale without changing it. The result is copied into a string
        // because later setlocale calls may overwrite the buffer it points to.
        m_old = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "pl_PL.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_ok = true;
                return;
            }
        if (!m_dir.isValid())
            return;
        const QString target = m_dir.path() + QStringLiteral("/de_DE.UTF-8");
        // A nonzero result also covers a localedef that is not installed or crashes; m_ok then
        // stays false.
        if (QProcess::execute(QStringLiteral("localedef"),
                              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                               QStringLiteral("UTF-8"), target})
            != 0)
            return;
        // LOCPATH names the folder that holds the locale, not the locale itself, and must be set
        // before setlocale searches for it.
        qputenv("LOCPATH", m_dir.path().toLocal8Bit());
        m_ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaNumericLocale()
    {
        // The members are destroyed after this body, so the temporary folder still exists while
        // the old locale is put back.
        std::setlocale(LC_NUMERIC, m_old.c_str());
        qunsetenv("LOCPATH");
    }
    // A successful setlocale is not enough: the decimal point in force is checked too, so the test
    // can't pass under a locale that uses a dot.
    bool ok() const { return m_ok && std::localeconv()->decimal_point[0] == ','; }

private:
    std::string m_old;
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace

// Qt's application object sets the C library's locale from the environment;
// the texts written to files must not follow it.
TEST(NumberFormat, TextsIgnoreTheCLibraryLocale)
{
    CommaNumericLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    EXPECT_EQ(formatFixed(0.0022, 4, 18, QLatin1Char('.')), QStringLiteral("0.0022"));
    EXPECT_EQ(formatFixed(-12.5, 1, 18, QLatin1Char('.')), QStringLiteral("-12.5"));
    EXPECT_EQ(formatFixed(1234567.0, 1, 5, QLatin1Char('.')), QStringLiteral("1.2346E+06"));
    EXPECT_EQ(formatGeneral(1.25, QLatin1Char('.')), QStringLiteral("1.25"));
    EXPECT_EQ(formatGeneral(-1.25e-7, QLatin1Char('.')), QStringLiteral("-1.25E-7"));
    EXPECT_EQ(formatFixed(0.0022, 4, 18, QLatin1Char(',')), QStringLiteral("0,0022"));
}

#pragma once
// Field and number helpers of the controller writers: fixed-width fields as
// the controllers' readers expect them, and whole numbers that binary
// rounding cannot knock one below the value meant.

#include "core/language.h"
#include "core/numberformat.h"
#include "core/textformat.h"
#include "measure/compensation/compensation.h"

#include <QtCore/QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zyl {

// The measurement's file as a title block names it: its name, or the
// language's word for a measurement no file holds, so the line never ends on
// its label.
inline QString MeasurementNameText(const QString& measurementName)
{
    const QString name = measurementName.trimmed();
    return name.isEmpty() ? WyswietlString(QStringLiteral("InfoTabKompNiezapisany"), QStringLiteral("(not saved)"))
                          : name;
}

} // namespace zyl

namespace zyl::comptext {

// Left-aligned in `width` characters, never cut ("%-10s").
inline QString Left(const QString& s, int width)
{
    return s.leftJustified(width, QLatin1Char(' '), false);
}
// Right-aligned in `width` characters, never cut ("%20s", "%6d").
inline QString Right(const QString& s, int width)
{
    return s.rightJustified(width, QLatin1Char(' '), false);
}

// Truncation towards zero of a value that is a whole number up to the
// rounding of the arithmetic before it: 0.043 / 0.001 is 42.99999999999999
// in binary and means 43. Throws CompensationError for a value that is not
// finite or does not fit 64 bits.
inline std::int64_t TruncWhole(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > 9.0e15)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompPozaZakresem"), QStringLiteral("A value of the table is out of range.")));
    const double nearest = std::nearbyint(x);
    if (std::fabs(x - nearest) <= 1e-12 * std::max(1.0, std::fabs(x)))
        return static_cast<std::int64_t>(nearest);
    return static_cast<std::int64_t>(std::trunc(x));
}

// Nearest whole number, a half going to the even one.
inline std::int64_t RoundEven(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > 9.0e15)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompPozaZakresem"), QStringLiteral("A value of the table is out of range.")));
    const double r = std::nearbyint(x);   // default mode: to nearest, ties to even
    return static_cast<std::int64_t>(r);
}

inline QString Int(std::int64_t v) { return QString::number(v); }

// formatFixed's text with '.' (no "-0.00"; the exponent form "1.23E+25"
// past `precision` integer digits).
inline QString Fixed(double v, int decimals, int precision = 18)
{
    return formatFixed(v, decimals, precision, QLatin1Char('.'));
}

// The refusal of a curve without targets.
inline QString NoTargetsText()
{
    return WyswietlString(QStringLiteral("ErrTabKompBrakCelow"),
                          QStringLiteral("The curve holds no targets to write a table from."));
}

// The working copy of the main curve, whatever tab a three-axis table left
// selected, for the formats that always write the main axis; `needs` is the
// refusal when the curve holds fewer than `minimum` targets.
inline TPunkt MainAxisCopy(const TCompensationInput& in, const TCompensationOptions& o, int minimum,
                           const QString& needs)
{
    if (in.Srednia.Count() < minimum)
        throw CompensationError(needs);
    TCompensationOptions main = o;
    main.curve = TOs3D::_3Dglowna;
    return PreparedCopy(in, main);
}

// One line of plain ASCII built in place and turned into a QString once:
// the 1,000-row tables make several thousand lines per refresh, and the
// pieces of a line need no allocation of their own. Longer lines are cut at
// 255 characters (no row of these formats comes near).
class TLine {
public:
    TLine& text(const char* s)
    {
        while (*s && m_n < kMax)
            m_buf[m_n++] = *s++;
        return *this;
    }
    TLine& blanks(int n)
    {
        while (n-- > 0 && m_n < kMax)
            m_buf[m_n++] = ' ';
        return *this;
    }
    TLine& text(const QByteArray& s) { return field(s.constData(), static_cast<int>(s.size()), 0, false); }
    // A whole number, aligned in `width` (0: as it is): right, or left when
    // `left`.
    TLine& integer(std::int64_t v, int width = 0, bool left = false)
    {
        char t[24];
        const auto r = std::to_chars(t, t + sizeof t, v);
        return field(t, static_cast<int>(r.ptr - t), width, left);
    }
    // Fixed(v, decimals), aligned in `width`: right, or left when `left`;
    // with a '+' before it when `plus`.
    TLine& fixed(double v, int decimals, int width = 0, bool left = false, bool plus = false)
    {
        char t[48];
        int n = 0;
        if (std::isfinite(v) && std::fabs(v) < 1e15 && decimals >= 0 && decimals <= 18) {
            const auto r = std::to_chars(t + 1, t + sizeof t, v, std::chars_format::fixed, decimals);
            n = static_cast<int>(r.ptr - t) - 1;
            char* start = t + 1;
            if (start[0] == '-' && std::none_of(start + 1, r.ptr, [](char c) { return c >= '1' && c <= '9'; })) {
                ++start;
                --n;
            }
            if (plus) {
                *--start = '+';
                ++n;
            }
            return field(start, n, width, left);
        }
        const QByteArray b = ((plus ? QStringLiteral("+") : QString()) + FixedText(v, decimals)).toLatin1();
        return field(b.constData(), static_cast<int>(b.size()), width, left);
    }
    QString str() const { return QString::fromLatin1(m_buf, m_n); }

private:
    TLine& field(const char* s, int n, int width, bool left)
    {
        if (!left)
            blanks(width - n);
        for (int i = 0; i < n && m_n < kMax; ++i)
            m_buf[m_n++] = s[i];
        if (left)
            blanks(width - n);
        return *this;
    }
    static constexpr int kMax = 255;
    char m_buf[kMax];
    int m_n = 0;
};

// The curve a writer needs at least `n` points of.
inline void RequirePoints(const TPunkt& curve, int n)
{
    if (curve.isEmpty())
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompBrakPunktow"), QStringLiteral("The curve holds no points.")));
    if (curve.Count() < n)
        throw CompensationError(WyswietlString(
            QStringLiteral("ErrTabKompJedenPunkt"),
            QStringLiteral("The table needs the spacing of the targets, and the curve holds a single point.")));
}

// The table states one step and the controller puts entry k at the first
// position plus k steps: refuses a curve whose targets do not lie there, the
// step taken as written (`writtenStep`, in the curve's unit, of the measured
// direction's size) and `resolution` the last digit the table writes it with.
// A table whose step disagrees with its points would compensate each point
// at the wrong place, more so towards the end.
inline void RequireWrittenStep(const TPunkt& curve, double writtenStep, double resolution)
{
    const int n = curve.Count();
    if (n < 2)
        return;
    const double p0 = curve[0].Dystans;
    const double d = curve[1].Dystans >= p0 ? std::fabs(writtenStep) : -std::fabs(writtenStep);
    const double tolerance = resolution / 2.0 + 1e-9 * std::max(1.0, std::fabs(p0) + std::fabs(curve[n - 1].Dystans));
    for (int k = 1; k < n; ++k) {
        const double off = curve[k].Dystans - (p0 + k * d);
        if (!(std::fabs(off) <= tolerance) || d == 0.0)
            throw CompensationError(FormatTextV(
                WyswietlString(QStringLiteral("ErrTabKompKrokTabeli"),
                               QStringLiteral("The table states a step of %s, and target %s does not lie at that "
                                              "step: the controller would put its value %s away. Lay an even grid "
                                              "with a step this table can write (Update), or measure equally "
                                              "spaced targets.")),
                QString::number(std::fabs(writtenStep), 'g', 10), QString::number(k + 1),
                QString::number(std::fabs(off), 'g', 6)));
    }
}

} // namespace zyl::comptext

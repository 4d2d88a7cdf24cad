/*
 * Converts doubles to number texts and back with an explicit decimal separator. Both formatters
 * let std::to_chars write the digits with '.' and swap in the caller's separator near the end;
 * parseDouble goes the other way and maps the separator to '.' before std::from_chars. The state
 * the functions share is the cached program-wide separator.
 */
#include "core/numberformat.h"

#include <QtCore/QLocale>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace zyl {

namespace {
// 0 means "not determined yet", so setting a null QChar makes the next read ask the system locale
// again. Relaxed order is enough because no other data is published along with the value.
std::atomic<char16_t> g_sep{0};
} // namespace

QChar decimalSeparator()
{
    char16_t c = g_sep.load(std::memory_order_relaxed);
    if (c == 0) {
        const QString dp = QLocale::system().decimalPoint();
        c = dp.isEmpty() ? u'.' : dp.at(0).unicode();
        g_sep.store(c, std::memory_order_relaxed);
    }
    return QChar(c);
}

void setDecimalSeparator(QChar sep) { g_sep.store(sep.unicode(), std::memory_order_relaxed); }

QString formatGeneral(double v, QChar sep)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // -0.0 compares equal to 0.0, so both zeros leave here without a sign.
    if (v == 0.0)
        return QStringLiteral("0");

    // 15 significant digits, then drop trailing zeros.
    // to_chars, not printf: printf follows LC_NUMERIC, which the application
    // object takes from the environment (a comma under many locales).
    char buf[64];
    // One digit before the point and 14 after make the 15. Rounding happens here, so the exponent
    // read below is that of the rounded value: 999999999999999.9 becomes 1.00000000000000e+15 and
    // prints as "1E15".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const bool neg = s[0] == '-';
    if (neg)
        s.erase(0, 1);
    const auto epos = s.find('e');
    const int exp = std::stoi(s.substr(epos + 1));
    std::string digits;
    for (size_t i = 0; i < epos; ++i)
        if (s[i] != '.')
            digits.push_back(s[i]);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (exp >= 15 || exp < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.append(std::to_string(exp));
    } else if (exp < 0) {
        out = "0.";
        // 0.00125 has exponent -3 and digits "125": two zeros go after "0.", then the digits.
        out.append(static_cast<size_t>(-exp - 1), '0');
        out.append(digits);
    } else {
        const size_t intDigits = static_cast<size_t>(exp) + 1;
        // 1200 has exponent 3 and digits "12", so two of the dropped zeros come back; 12.5 has
        // exponent 1 and digits "125" and is split after two.
        if (digits.size() <= intDigits) {
            out = digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    QString r = QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
    if (sep != QLatin1Char('.'))
        r.replace(QLatin1Char('.'), sep);
    if (neg)
        r.prepend(QLatin1Char('-'));
    return r;
}

QString formatFixed(double v, int decimals, int precision, QChar sep)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (decimals < 0)
        decimals = 0;
    // With at most 18 decimals the longest fixed text is a sign, 309 integer digits, the point and
    // 18 decimals, 329 characters, which fits the buffer.
    if (decimals > 18)
        decimals = 18;
    char buf[512];
    const double mag = std::fabs(v);
    // floor(log10) + 1 counts the integer digits: 1234.5 gives 3 + 1 = 4. Magnitudes below 1 skip
    // the count, as log10(0) is minus infinity.
    if (mag >= 1.0 && std::floor(std::log10(mag)) + 1 > precision) {
        const auto res = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific,
                                       precision > 1 ? precision - 1 : 0);
        *res.ptr = '\0';
        for (char* p = buf; *p; ++p)
            if (*p == 'e')
                *p = 'E';
    } else {
        const auto res = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, decimals);
        *res.ptr = '\0';
    }
    // Must come before the separator is swapped, because the zero test knows just '.' and ','.
    // -0.004 at two decimals arrives as "-0.00" and leaves as "0.00".
    QString r = withoutNegativeZero(QString::fromLatin1(buf));
    if (sep != QLatin1Char('.'))
        r.replace(QLatin1Char('.'), sep);
    return r;
}

QString withoutNegativeZero(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (i >= text.size() || (text[i] != QLatin1Char('-') && text[i] != QChar(0x2212)))
        return text;
    const qsizetype sign = i;
    bool digit = false;
    for (++i; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('0'))
            digit = true;
        else if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break; // a zero mantissa is zero at any exponent
        else if (c != QLatin1Char('.') && c != QLatin1Char(','))
            return text;
    }
    // A lone "-" or "-." holds no zero and so is not a number to correct.
    if (!digit)
        return text;
    QString r = text;
    r.remove(sign, 1);
    return r;
}

double parseDouble(const QString& text, QChar sep, bool* ok)
{
    const QString t = text.trimmed();
    std::string s;
    s.reserve(static_cast<size_t>(t.size()));
    for (QChar c : t) {
        const char16_t u = c.unicode();
        // Tested first, so with ',' as separator a '.' falls through to the failure below. Letters
        // other than e and E fail too, which keeps out the "inf" and "nan" that from_chars would
        // take.
        if (c == sep)
            s.push_back('.');
        else if ((u >= '0' && u <= '9') || u == '+' || u == '-' || u == 'e' || u == 'E')
            s.push_back(static_cast<char>(u));
        else {
            if (ok)
                *ok = false;
            return 0.0;
        }
    }
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // One sign, at the start only: from_chars would take the '-' of "+-5".
    if (first != last && *first == '+') {
        // from_chars does not accept a leading '+', so it is stepped over.
        ++first;
        if (first != last && (*first == '-' || *first == '+')) {
            if (ok)
                *ok = false;
            return 0.0;
        }
    }
    double v = 0.0;
    const auto res = std::from_chars(first, last, v, std::chars_format::general);
    // The whole text must be used up: "1e" and "1.2.3" parse in part and fail. "1E999" fails as
    // out of range.
    const bool good = !s.empty() && res.ec == std::errc() && res.ptr == last;
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace zyl

/*
 * Expands the '%' placeholders of a pattern with values from a list of variants. FormatText walks
 * the pattern once, copies plain text, and collects flags, width and precision of each placeholder
 * in a Spec. The type letter then picks a formatter, which converts the argument to an integer, a
 * real or text and pads the result to the width. An argument that does not convert to a number is
 * inserted as text, and a placeholder that cannot be filled is copied unchanged. The decimal
 * separator is handed down through the calls for both reading and writing numbers.
 */
#include "core/textformat.h"

#include "core/numberformat.h"

#include <QtCore/QMetaType>

#include <cmath>
#include <cstdint>
#include <limits>

namespace zyl {

namespace {

// Widths and precisions beyond this are a broken text, not a layout.
constexpr int kMaxWidth = 1000;

// A width or precision of -1 means not given. For precision this differs from 0: type f shows two
// decimals for -1 and none for 0.
struct Spec {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = -1;
    int precision = -1;
    QChar type;
};

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isRealType(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

// Writes *out only on success, so toInteger can go on to try the same text as a real.
bool parseIntText(const QString& text, std::int64_t* out)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qlonglong v = t.toLongLong(&ok, 10);
    if (ok) {
        *out = v;
        return true;
    }
    return false;
}

// Text that fails with the given separator gets a second try with '.'; *out stays untouched if
// both fail.
bool parseRealText(const QString& text, QChar sep, double* out)
{
    bool ok = false;
    double v = parseDouble(text, sep, &ok);
    if (!ok && sep != u'.')
        v = parseDouble(text, QLatin1Char('.'), &ok);
    if (ok)
        *out = v;
    return ok;
}

// Rounds by the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4. NaN
// passes both range tests, so callers must rule it out first.
std::int64_t clampToInt64(double d)
{
    const double r = std::nearbyint(d);
    // As a double this limit is 2^63, one above the largest int64. The test must include equality,
    // because casting 2^63 itself would be undefined.
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// The argument as an integer; false for text that is no integer and for a
// non-finite real.
bool toInteger(const QVariant& v, QChar sep, std::int64_t* out, bool* isUnsignedBig)
{
    *isUnsignedBig = false;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) {
        *out = v.toBool() ? 1 : 0;
        return true;
    }
    // Must come before the isIntegerType test, which accepts these two types as well but does not
    // set the flag.
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        // A value above the int64 range keeps its bits but reads as another number: 2^64-1 is
        // stored as -1 with the flag set. Callers have to look at the flag before using the value.
        if (u > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()))
            *isUnsignedBig = true;
        *out = static_cast<std::int64_t>(u);
        return true;
    }
    if (isIntegerType(id)) {
        *out = v.toLongLong();
        return true;
    }
    if (id == QMetaType::QChar) {
        *out = v.toChar().unicode();
        return true;
    }
    if (isRealType(id)) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return false;
        *out = clampToInt64(d);
        return true;
    }
    if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        const QString s = v.toString();
        // The integer parse goes first because a double holds whole numbers exactly only up to
        // 2^53, so long digit strings would lose their last digits.
        if (parseIntText(s, out))
            return true;
        double d = 0;
        if (parseRealText(s, sep, &d) && std::isfinite(d)) {
            *out = clampToInt64(d);
            return true;
        }
        return false;
    }
    return false;
}

// Unlike toInteger, this lets infinities and NaN through, since formatReal has its own output for
// them. A QChar is refused here, so the caller inserts it as text.
bool toReal(const QVariant& v, QChar sep, double* out)
{
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) {
        *out = v.toBool() ? 1.0 : 0.0;
        return true;
    }
    if (isIntegerType(id) || isRealType(id)) {
        *out = v.toDouble();
        return true;
    }
    if (id == QMetaType::QString || id == QMetaType::QByteArray)
        return parseRealText(v.toString(), sep, out);
    return false;
}

// Serves type s and is also the fallback when a numeric or character conversion fails. Reals go
// through formatGeneral so that they show the chosen separator.
QString toText(const QVariant& v, QChar sep)
{
    const int id = v.metaType().id();
    if (!v.isValid())
        return QString();
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isRealType(id))
        return formatGeneral(v.toDouble(), sep);
    if (id == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (id == QMetaType::QStringList)
        return v.toStringList().join(QLatin1String(", "));
    return v.toString();
}

QString pad(const QString& body, const Spec& s)
{
    // Also covers the missing width of -1. A body longer than the width is never cut.
    if (s.width <= body.size())
        return body;
    const QString fill(s.width - body.size(), QLatin1Char(' '));
    return s.left ? body + fill : fill + body;
}

// Sign and digits of a number, zero-padded to the width when asked.
QString padNumber(const QString& sign, const QString& digits, const Spec& s)
{
    // Zeros go between sign and digits: "-" and "42" at width 6 give "-00042". Left alignment
    // overrides the zero flag.
    if (s.zero && !s.left && s.width > sign.size() + digits.size())
        return sign + QString(s.width - sign.size() - digits.size(), QLatin1Char('0')) + digits;
    return pad(sign + digits, s);
}

QString signOf(bool negative, const Spec& s)
{
    if (negative)
        return QStringLiteral("-");
    if (s.plus)
        return QStringLiteral("+");
    if (s.space)
        return QStringLiteral(" ");
    return QString();
}

QString nonFinite(double d)
{
    // NaN has to be tested first; it compares false with 0 and would otherwise come out as "-INF".
    if (std::isnan(d))
        return QStringLiteral("NAN");
    return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

QString groupThousands(const QString& intDigits, QChar groupSep)
{
    QString r;
    const qsizetype n = intDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts the digits still to come: with "1234567" a separator goes before index 1 (6 left)
        // and index 4 (3 left). The i > 0 test prevents a leading one for "123".
        if (i > 0 && (n - i) % 3 == 0)
            r += groupSep;
        r += intDigits[i];
    }
    return r;
}

// Formats one real for the types f, e, g, n (upper or lower case).
QString formatReal(double d, const Spec& s, QChar sep)
{
    // Padded with spaces even when the zero flag is set, and the plus and space flags have no
    // effect.
    if (!std::isfinite(d))
        return pad(nonFinite(d), s);
    const char16_t t = s.type.toLower().unicode();
    // Negative zero is shown without a minus.
    const bool neg = std::signbit(d) && d != 0.0;
    const double a = std::fabs(d);
    QString digits;
    switch (t) {
    case u'f':
    case u'n':
    case u'm': {
        const int dec = s.precision >= 0 ? std::min(s.precision, 100) : 2;
        digits = QString::number(a, 'f', dec);
        if (t != u'f') {
            const qsizetype dot = digits.indexOf(u'.');
            const QString ip = dot < 0 ? digits : digits.left(dot);
            const QString fp = dot < 0 ? QString() : digits.mid(dot);
            // The group separator must differ from the decimal one: with ',' as decimal separator,
            // 1234567.5 becomes "1 234 567,50".
            const QChar groupSep = sep == u',' ? QLatin1Char(' ') : QLatin1Char(',');
            digits = groupThousands(ip, groupSep) + fp;
        }
        break;
    }
    case u'e': {
        // Precision counts significant digits here, while QString::number expects decimals, hence
        // the minus one: precision 3 turns 1234.5 into "1.23E+03". Zero and missing both mean 15.
        const int prec = s.precision > 0 ? std::min(s.precision, 100) : 15;
        digits = QString::number(a, 'E', prec - 1);
        break;
    }
    default: {  // g
        if (s.precision <= 0)
            digits = formatGeneral(a, QLatin1Char('.'));
        else
            digits = QString::number(a, 'G', std::min(s.precision, 100));
        break;
    }
    }
    // All branches build their digits with '.', and the group separator is never '.', so this
    // changes just the decimal point.
    digits.replace(QLatin1Char('.'), sep);
    return padNumber(signOf(neg, s), digits, s);
}

QString formatInteger(std::int64_t v, bool unsignedBig, const Spec& s)
{
    const char16_t t = s.type.toLower().unicode();
    QString sign;
    QString digits;
    if (t == u'd' || t == u'i') {
        if (unsignedBig) {
            digits = QString::number(static_cast<qulonglong>(v));
        } else {
            sign = signOf(v < 0, s);
            // Negating in unsigned arithmetic keeps the smallest int64 correct; plain -v would
            // overflow for it.
            const qulonglong mag = v < 0 ? qulonglong(0) - static_cast<qulonglong>(v)
                                         : static_cast<qulonglong>(v);
            digits = QString::number(mag);
        }
    } else {
        // u and x: a negative value that fits 32 bits is shown as its 32-bit
        // pattern, a wider one as its 64-bit pattern.
        qulonglong u;
        // So -1 in hexadecimal gives FFFFFFFF, while -3000000000 gives 16 digits. The flag test
        // keeps a large unsigned value, which also looks negative here, at its full 64 bits.
        if (v < 0 && !unsignedBig && v >= std::numeric_limits<std::int32_t>::min())
            u = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        else
            u = static_cast<qulonglong>(v);
        digits = t == u'u' ? QString::number(u) : QString::number(u, 16).toUpper();
    }
    // For integers precision is a minimum digit count: 42 with precision 5 becomes "00042".
    if (s.precision > digits.size())
        digits = QString(s.precision - digits.size(), QLatin1Char('0')) + digits;
    Spec sp = s;
    // As in C, a given precision switches off zero padding: "%08.5d" with 42 gives three spaces
    // and "00042".
    if (s.precision >= 0)
        sp.zero = false;
    return padNumber(sign, digits, sp);
}

QString formatChar(const QVariant& v, const Spec& s, bool* ok)
{
    *ok = true;
    const int id = v.metaType().id();
    if (id == QMetaType::QString)
        return pad(v.toString().left(1), s);
    if (id == QMetaType::QChar)
        return pad(QString(v.toChar()), s);
    std::int64_t code = 0;
    bool big = false;
    // Accepts valid Unicode code points except 0; surrogates are no characters of their own. A
    // byte array is read as a number here, so "65" gives "A".
    if (toInteger(v, QLatin1Char('.'), &code, &big) && !big && code > 0 && code <= 0x10FFFF
        && !(code >= 0xD800 && code <= 0xDFFF)) {
        const char32_t c = static_cast<char32_t>(code);
        return pad(QString::fromUcs4(&c, 1), s);
    }
    *ok = false;
    return QString();
}

// Reads digits at i (saturating at kMaxWidth).
int readNumber(const QString& p, qsizetype& i)
{
    int n = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense,
    // so the ASCII test is needed.
    while (i < p.size() && p[i].isDigit() && p[i].unicode() < 0x80) {
        // The cap here is ten times kMaxWidth, which keeps the next multiplication far from int
        // overflow. Callers reduce widths and precisions to kMaxWidth themselves.
        n = std::min(n * 10 + (p[i].unicode() - u'0'), kMaxWidth * 10);
        ++i;
    }
    return n;
}

} // namespace

QString FormatText(const QString& pattern, const QVariantList& args)
{
    return FormatText(pattern, args, decimalSeparator());
}

// Arguments left over after the last placeholder are ignored. Each filled placeholder sets where
// the next one without an index continues.
QString FormatText(const QString& p, const QVariantList& args, QChar sep)
{
    QString out;
    out.reserve(p.size() + 16);
    qsizetype next = 0;  // next argument for a placeholder without an index
    qsizetype i = 0;
    const qsizetype n = p.size();
    while (i < n) {
        const QChar c = p[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype start = i;
        ++i;
        if (i >= n) {  // a '%' at the very end
            out += c;
            break;
        }
        if (p[i] == u'%') {
            out += QLatin1Char('%');
            ++i;
            continue;
        }

        // Everything from '%' to the end of the placeholder, for when it
        // cannot be filled.
        const auto literal = [&]() { return p.mid(start, i - start); };
        qsizetype argPos = next;
        Spec s;
        bool bad = false;

        // index "N:"
        {
            // Reads ahead on a copy, because the digits are an index only if ':' follows. For
            // "%08d" i stays on the 0, which is then read as a flag and 8 as the width. Indexes
            // count from 0.
            qsizetype j = i;
            const int idx = readNumber(p, j);
            if (j > i && j < n && p[j] == u':') {
                argPos = idx;
                i = j + 1;
            }
        }
        // flags
        while (i < n) {
            const char16_t f = p[i].unicode();
            if (f == u'-')
                s.left = true;
            else if (f == u'0')
                s.zero = true;
            else if (f == u'+')
                s.plus = true;
            else if (f == u' ')
                s.space = true;
            else if (f == u'#')
                ;
            else
                break;
            ++i;
        }
        // width
        if (i < n && p[i] == u'*') {
            ++i;
            std::int64_t w = 0;
            bool big = false;
            // A '*' takes its width from the argument before the value: "%*d" with 6 and 42 prints
            // 42 in six columns. A negative width means left alignment.
            if (argPos < args.size() && toInteger(args[argPos], sep, &w, &big) && !big) {
                ++argPos;
                if (w < 0) {
                    s.left = true;
                    // The smallest int64 has no positive counterpart, so it goes straight to the
                    // limit.
                    w = w == std::numeric_limits<std::int64_t>::min() ? kMaxWidth : -w;
                }
                s.width = static_cast<int>(std::min<std::int64_t>(w, kMaxWidth));
            } else {
                // Parsing continues after a failure so that the literal copy covers the whole
                // placeholder.
                bad = true;
            }
        } else if (i < n && p[i].isDigit()) {
            s.width = std::min(readNumber(p, i), kMaxWidth);
        }
        // precision
        if (i < n && p[i] == u'.') {
            ++i;
            if (i < n && p[i] == u'*') {
                ++i;
                std::int64_t pr = 0;
                bool big = false;
                if (argPos < args.size() && toInteger(args[argPos], sep, &pr, &big) && !big) {
                    ++argPos;
                    s.precision = pr < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(pr, kMaxWidth));
                } else {
                    bad = true;
                }
            } else {
                // A '.' without digits reads as precision 0, so "%.f" with 2.7 gives "3".
                s.precision = std::min(readNumber(p, i), kMaxWidth);
            }
        }
        // length modifiers
        while (i < n && QStringLiteral("hlLqzjt").contains(p[i]))
            ++i;
        if (i >= n) {  // the text ended inside the placeholder
            out += literal();
            break;
        }
        s.type = p[i];
        ++i;

        const char16_t t = s.type.unicode();
        const bool known = QStringLiteral("sdiuxXfFeEgGnNmMcC").contains(s.type)
                           || t == u'D' || t == u'I' || t == u'U' || t == u'S';
        // next is not moved on this path, so the following placeholder without an index starts at
        // the same argument, including any used up by '*'.
        if (!known || bad || argPos >= args.size()) {
            out += literal();
            continue;
        }
        const QVariant& a = args[argPos];
        // An index also moves the running position: after "%2:s" a plain "%s" takes args[3].
        next = argPos + 1;

        switch (QChar(t).toLower().unicode()) {
        case u's': {
            QString txt = toText(a, sep);
            if (s.precision >= 0)
                txt.truncate(s.precision);
            out += pad(txt, s);
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x': {
            std::int64_t v = 0;
            bool big = false;
            // When the conversion fails, text such as "abc" is printed padded to the width;
            // precision and the zero flag do not apply to it.
            if (toInteger(a, sep, &v, &big))
                out += formatInteger(v, big, s);
            else
                out += pad(toText(a, sep), s);
            break;
        }
        case u'c': {
            bool ok = false;
            const QString r = formatChar(a, s, &ok);
            if (ok)
                out += r;
            else
                out += pad(toText(a, sep), s);
            break;
        }
        default: {  // f e g n m
            double d = 0;
            if (toReal(a, sep, &d))
                out += formatReal(d, s, sep);
            else
                out += pad(toText(a, sep), s);
            break;
        }
        }
    }
    return out;
}

} // namespace zyl

#pragma once
// Tolerant formatting of message texts that come from language files.
//
// A language file is data a translator edits; its placeholders may not match
// the arguments the code passes. These texts therefore never reach printf or
// QString::arg: FormatText substitutes the placeholders itself and cannot
// crash or read past its arguments.
//
// Placeholder syntax (Delphi's Format, with printf's flags accepted):
//   %[index:][flags][width][.precision][length]type
//   index      "0:" .. picks the argument; later placeholders without an
//              index continue after it
//   flags      '-' left-justify, '0' pad numbers with zeros, '+' and ' ' sign
//   width      digits or '*' (taken from the next argument)
//   precision  digits or '*'
//   length     h, l, ll, L, q, z, j, t: accepted and ignored
//   type       s  text (precision = at most that many characters)
//              d i  integer (precision = at least that many digits)
//              u  unsigned (a negative 32-bit value as Delphi prints it)
//              x X  hexadecimal, upper case (as Delphi prints it)
//              f F  fixed, 2 decimals unless a precision is given
//              e E  scientific, 15 significant digits unless given
//              g G  shortest of fixed and scientific, 15 digits unless given
//              n m  fixed with thousands separators, 2 decimals unless given
//              c    one character (a text's first, or a character code)
//   %%         a single '%'
//
// Tolerance rules:
//   - a placeholder with no argument left stays in the text as written;
//   - a placeholder whose syntax is not understood (unknown type, a '%' at
//     the end) stays in the text as written;
//   - arguments of another type are converted: numbers to text for %s, number
//     texts to numbers for %d/%f, doubles rounded for %d; a text that is not
//     a number is inserted as it is (padded to the width) for a numeric type.
//
// Real numbers use the decimal separator given (the program-wide one unless
// stated), never the process locale.

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

namespace zyl {

QString FormatText(const QString& pattern, const QVariantList& args);
QString FormatText(const QString& pattern, const QVariantList& args, QChar decimalSep);

// FormatText with the arguments listed: FormatTextV(text, path, count).
template <typename... Args>
QString FormatTextV(const QString& pattern, const Args&... args)
{
    return FormatText(pattern, QVariantList{QVariant(args)...});
}

} // namespace zyl

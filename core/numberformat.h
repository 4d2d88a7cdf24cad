#pragma once
// Number texts with an explicit decimal separator.
//
// The program-wide decimal separator is the user's (the system locale's) by
// default. It is a value passed around, never a process-wide switch: XML
// documents always use '.', display texts use the program-wide separator.

#include <QtCore/QChar>
#include <QtCore/QString>

namespace zyl {

// The program-wide decimal separator (the system locale's unless set).
QChar decimalSeparator();
// Sets it; tests use this to run with ',' or '.'. Thread-safe.
void setDecimalSeparator(QChar sep);

// Shortest form of up to 15 significant digits; exponent form ("1E-6",
// "1.5E20") when there are more than 15 integer digits or the magnitude is
// below 0.00001.
QString formatGeneral(double v, QChar sep);
inline QString formatGeneral(double v) { return formatGeneral(v, decimalSeparator()); }

// Fixed-point with `decimals` decimals. When the integer part needs more than
// `precision` digits the exponent form is used instead ("1.23E+25").
QString formatFixed(double v, int decimals, int precision, QChar sep);
inline QString formatFixed(double v, int decimals, int precision = 18)
{
    return formatFixed(v, decimals, precision, decimalSeparator());
}

// A number text that reads as zero carries no sign: "-0", "-0.00", "-0,0"
// and "-0.0e+00" lose their minus (blanks before it stay); any other text
// is returned as it is. Every printed number goes through this one rule, so
// a value that rounds to nothing at the decimals it is written with never
// prints as "-0.00", whatever wrote it.
QString withoutNegativeZero(const QString& text);

// Parses a number written with `sep` as decimal separator: optional sign,
// digits, optional fraction, optional exponent; surrounding blanks allowed.
// Anything else (including the other separator) fails with ok = false and 0.
double parseDouble(const QString& text, QChar sep, bool* ok);
inline double parseDouble(const QString& text, bool* ok)
{
    return parseDouble(text, decimalSeparator(), ok);
}

} // namespace zyl

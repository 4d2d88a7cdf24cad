#pragma once
// The values the head settings pages put into their frames, kept apart from
// the widgets so each rule can be checked on its own.

#include <QtCore/QString>

#include <cmath>
#include <utility>

namespace zyl::headtabs {

// The edits hold one or two decimals; a product such as 4.1 x 10 may come
// out a hair below the whole number it stands for, so truncation gets a
// tolerance far below the edits' resolution.
inline int Truncated(double v)
{
    return int(std::trunc(v + (v >= 0 ? 1e-7 : -1e-7)));
}

// Reference temperature in hundredths of a degree, rounded (173/48).
inline int ReferenceTemperatureWord(double stopnie) { return int(std::lround(stopnie * 100.0)); }

// The DSP's speed mode word (213/60).
inline int SuperSpeedWord(bool wlaczony) { return wlaczony ? 17 : 12; }

// The connector's mid voltage in ADC counts, truncated (173/67).
inline constexpr double MidLevelCountsPerVolt = 1219.5;
inline int MidVoltageWord(double volty) { return Truncated(volty * MidLevelCountsPerVolt); }

// The output standard in tenths of a nanometre, truncated (176/162).
inline int OutputStdWord(double nm) { return Truncated(nm * 10.0); }

// Heads from this main-processor version on take each pin under a command
// of its own; older ones take every pin under one command.
inline constexpr int PinCommandsPerPinVersion = 10803;
inline int PinWriteCommand(int wersja, int k) { return wersja >= PinCommandsPerPinVersion ? 225 + k : 190; }

// One part of a wireless sensor address: a hexadecimal byte, one or two
// digits ("A" is 0A).
inline int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

inline bool ParseAddressPart(const QString& tekst, int* wartosc)
{
    if (tekst.size() < 1 || tekst.size() > 2)
        return false;
    const int hi = tekst.size() == 2 ? HexDigit(tekst[0]) : 0;
    const int lo = HexDigit(tekst[tekst.size() - 1]);
    if (hi < 0 || lo < 0)
        return false;
    if (wartosc)
        *wartosc = hi * 16 + lo;
    return true;
}

// The registration frame's data words (176/125): type and part 1, parts 2 and 3.
inline std::pair<int, int> SensorRegistrationWords(int typ, int czesc1, int czesc2, int czesc3)
{
    return {typ * 256 + czesc1, czesc2 * 256 + czesc3};
}

// Vacuum over air wavelength; 0 while the air wavelength is unknown (0).
inline double RefractionCoefficient(double prozni, double powietrza)
{
    return powietrza == 0.0 ? 0.0 : prozni / powietrza;
}

} // namespace zyl::headtabs

#pragma once
// The rotary device's battery as the linear and positioning pages show it:
// the level as text and one of four pictures by level.

#include <QtCore/QString>

namespace zyl {

// Picture index: 3 above 70 %, 2 from 40, 1 from 10, else 0.
inline int RotaryBatteryIndex(int procent)
{
    if (procent > 70)
        return 3;
    if (procent >= 40)
        return 2;
    if (procent >= 10)
        return 1;
    return 0;
}

// The picture library's battery picture of an index (empty, low, half, full).
inline QString RotaryBatteryPicture(int indeks)
{
    static const char* const nazwy[] = {"bat0", "bat1", "bat3", "bat4"};
    return QString::fromLatin1(nazwy[indeks < 0 ? 0 : indeks > 3 ? 3 : indeks]);
}

inline QString RotaryBatteryText(int procent)
{
    return QString::number(procent) + QLatin1Char('%');
}

} // namespace zyl

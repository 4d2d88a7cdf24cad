#pragma once
// What a straightness file says of its measurement, field by field.

#include "measure/straightness/straightfile.h"

namespace zyl::testsupport {

inline TStraightnessFileInfo StraightnessInfo(TProstoliniowosc_Metoda metoda, int typKorekty, int znakKorekty,
                                              double wspOptyki, TDystans_Unit katUnit = _asec,
                                              bool withInterferometer = true)
{
    return {.metoda = metoda,
            .withInterferometer = withInterferometer,
            .typKorekty = typKorekty,
            .znakKorekty = znakKorekty,
            .katUnit = katUnit,
            .wspOptyki = wspOptyki};
}

} // namespace zyl::testsupport

#pragma once
// The stores the positioning page hands to its file Save and Open.

#include "core/recentfiles.h"
#include "measure/positioning/stepfiles.h"

namespace zyl::testsupport {

struct TPositioningPageStores {
    TCykl Cykl;
    TPunkt Punkty;
    TDane_Maszyna dane;
    bool saved = false;
    std::int32_t shown = 0;
    bool reversed = false;
    bool yMinAuto = false;
    bool yMaxAuto = false;
    TRecentFileList linear, rotary;
    TPositioningFileStores refs{Cykl, Punkty, dane, saved, shown, reversed, yMinAuto, yMaxAuto, linear, rotary};
};

} // namespace zyl::testsupport

#pragma once
// Two small requests to the head that the configuration and service pages
// share: the laser state change and the identity/version read-out. Both go
// through the send table; the head's replies reach the decoders as usual.

#include "core/enums.h"
#include "link/clock.h"

#include <functional>

namespace zyl {

// Queues one command frame; WysylanieRamka (link/sendtable.h) when empty.
using TQueueFrame = std::function<bool(int cel, int rozkaz, int dane_h, int dane_l)>;

// Queues 173/100 with the state's ordinal as dane_h (dane_l 0) and then waits
// 50 ms, so that a setting written next finds the ADC board in that state
// (with _Programowanie: its programming state). True when the frame was queued.
bool ZmianaStanuLasera(TStanLasera stan, IClock& clock = linkClock(), const TQueueFrame& queue = {});

// Queues the requests of the head's identity and versions: 176/56, 176/83,
// 173/44, 173/46, 213/3, 176/79 (data 0, 0), in this order, each tried even
// when one before failed. True when all were queued.
bool RequestHeadVersions(const TQueueFrame& queue = {});

} // namespace zyl

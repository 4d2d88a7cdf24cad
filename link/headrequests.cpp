/*
 * Turns two requests into command frames, one carrying the laser state and the other a fixed table
 * of six, and passes them to the caller's queue function or, when that is empty, to
 * WysylanieRamka.
 */
#include "link/headrequests.h"

#include "link/sendtable.h"

namespace zyl {

namespace {

bool queueFrame(const TQueueFrame& queue, int cel, int rozkaz, int dane_h, int dane_l)
{
    return queue ? queue(cel, rozkaz, dane_h, dane_l) : WysylanieRamka(cel, rozkaz, dane_h, dane_l);
}

} // namespace

bool ZmianaStanuLasera(TStanLasera stan, IClock& clock, const TQueueFrame& queue)
{
    const bool queued = queueFrame(queue, TargetADC, 100, int(stan), 0);
    clock.sleepMs(50);
    return queued;
}

bool RequestHeadVersions(const TQueueFrame& queue)
{
    struct Request {
        int cel;
        int rozkaz;
    };
    static constexpr Request requests[] = {
        {TargetSYS, 56}, {TargetSYS, 83}, {TargetADC, 44}, {TargetADC, 46}, {TargetDSP, 3}, {TargetSYS, 79},
    };
    bool all = true;
    // The call stands left of &&, so it runs even after a refusal.
    for (const Request& r : requests)
        all = queueFrame(queue, r.cel, r.rozkaz, 0, 0) && all;
    return all;
}

} // namespace zyl

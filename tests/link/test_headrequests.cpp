// The laser state change and the version read-out: the frames queued, in
// order, and the pause after a state change in virtual time.

#include "link/headrequests.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zyl {
namespace {

using Frame = std::array<int, 4>;

// Each state gets its own clock and list, so one queued frame and one pause are checked per state:
// from 1000 the clock must end at 1050.
TEST(HeadRequests, LaserStateChangeQueuesTheStatesOrdinalAndWaits50Ms)
{
    for (TStanLasera stan : {_Start, _Stabilna_praca_pomiar, _Programowanie}) {
        TFakeClock clock(1000);
        std::vector<Frame> sent;
        const auto queue = [&](int c, int r, int h, int l) {
            sent.push_back({c, r, h, l});
            return true;
        };
        EXPECT_TRUE(ZmianaStanuLasera(stan, clock, queue));
        EXPECT_EQ(sent, (std::vector<Frame>{{173, 100, int(stan), 0}}));
        EXPECT_EQ(clock.nowMs(), 1050);
    }
    TFakeClock clock(0);
    EXPECT_FALSE(ZmianaStanuLasera(_Programowanie, clock, [](int, int, int, int) { return false; }));
    EXPECT_EQ(clock.nowMs(), 50) << "the pause holds even when the queue is full";
}

TEST(HeadRequests, VersionRequestQueuesAllSixEvenAfterAFailure)
{
    // The comparison covers order as well as content, so a request added or moved in
    // RequestHeadVersions has to be changed here too.
    const std::vector<Frame> expected{{176, 56, 0, 0}, {176, 83, 0, 0}, {173, 44, 0, 0},
                                      {173, 46, 0, 0}, {213, 3, 0, 0},  {176, 79, 0, 0}};
    std::vector<Frame> sent;
    EXPECT_TRUE(RequestHeadVersions([&](int c, int r, int h, int l) {
        sent.push_back({c, r, h, l});
        return true;
    }));
    EXPECT_EQ(sent, expected);

    sent.clear();
    EXPECT_FALSE(RequestHeadVersions([&](int c, int r, int h, int l) {
        sent.push_back({c, r, h, l});
        // The size is 2 just after the second frame is stored, so that one alone is refused. The
        // other four must still be queued, and the one failure is enough to turn the whole result
        // to false.
        return sent.size() != 2;
    }));
    EXPECT_EQ(sent, expected);
}

} // namespace
} // namespace zyl

// The acknowledged sender and the transfer runner against a head behind a
// real send table, in virtual time.

#include "link/acksender.h"
#include "tests/support/ackhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

using namespace zyl;
using testsupport::TAckHead;
using S = TTransferResult::TStatus;

namespace {

// Ten words of one command: the send table would keep only the last of them
// if they were queued back to back.
std::vector<TAckFrame> sameCommandFrames(int n = 10)
{
    std::vector<TAckFrame> f;
    for (int k = 0; k < n; ++k)
        f.push_back({TargetDSP, 172, k, 0x1100 + k});
    return f;
}

TTransferResult runAll(TAckHead& head, const std::vector<TAckFrame>& frames, TAckOptions o = {})
{
    TAckTransfer t(head.link(), head.clock, o);
    EXPECT_TRUE(t.start(frames));
    t.wait();
    EXPECT_FALSE(t.running());
    auto r = t.result();
    EXPECT_TRUE(r.has_value());
    return r.value_or(TTransferResult{});
}

} // namespace

TEST(AckTransfer, HeadTimingDecidesTheResult)
{
    struct Case {
        const char* name;
        TAckHead::TMode mode;
        S status;
        int stoppedAt;
        int acked;
        int received;  // frames that reached the head
    } cases[] = {
        {"immediate", TAckHead::TMode::Immediate, S::Done, -1, 10, 10},
        {"late 40 ms", TAckHead::TMode::Late, S::Done, -1, 10, 10},
        // Three attempts of six sends each, nothing after the first frame.
        {"never", TAckHead::TMode::Never, S::TimedOut, 0, 0, 3 * TSendTable::kSends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAckHead head(c.mode);
        const std::int64_t t0 = head.clock->nowMs();
        const auto frames = sameCommandFrames();
        const TTransferResult r = runAll(head, frames);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.frame, c.stoppedAt);
        EXPECT_EQ(r.acked, c.acked);
        EXPECT_EQ(r.total, 10);
        const auto got = head.received();
        ASSERT_EQ(int(got.size()), c.received);
        if (c.status == S::Done) {
            // Every word arrived, once and in order, none replaced by the next.
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(got[std::size_t(k)], BuildFrame(TargetDSP, 172, k, 0x1100 + k)) << k;
        } else {
            for (const auto& f : got)
                EXPECT_EQ(f, BuildFrame(TargetDSP, 172, 0, 0x1100));
        }
        if (c.mode == TAckHead::TMode::Late) {
            EXPECT_GE(head.clock->nowMs() - t0, 10 * 40);
        }
    }
}

TEST(AckTransfer, LostFrameIsSentAgainAndArrives)
{
    // The first six writes are lost: the table gives the frame up, the
    // helper queues it again and the seventh write gets through.
    TAckHead head(TAckHead::TMode::Late);
    head.ignoreWrites = TSendTable::kSends;
    const TTransferResult r = runAll(head, sameCommandFrames(3));
    EXPECT_EQ(r.status, S::Done);
    EXPECT_EQ(head.received().size(), 3u);
    EXPECT_EQ(head.wire().size(), std::size_t(TSendTable::kSends + 3));
}

TEST(AckTransfer, RefusedQueueFailsAtThatFrame)
{
    struct Case {
        int refuseFrom;  // queue calls from here on are refused
        int stoppedAt;
    } cases[] = {{0, 0}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuseFrom);
        TAckHead head;
        head.refuseQueue = [&](int call) { return call >= c.refuseFrom; };
        const TTransferResult r = runAll(head, sameCommandFrames(5));
        EXPECT_EQ(r.status, S::Failed);
        EXPECT_EQ(r.frame, c.stoppedAt);
        EXPECT_EQ(r.acked, c.stoppedAt);
        EXPECT_EQ(int(head.received().size()), c.stoppedAt);
    }
}

TEST(AckTransfer, ProgressCountsAndCancelStopsBeforeTheNextFrame)
{
    TAckHead head(TAckHead::TMode::Late);
    TAckTransfer t(head.link(), head.clock);
    std::vector<int> seen;
    std::atomic<bool> finishedCalled{false};
    ASSERT_TRUE(t.start(
        sameCommandFrames(),
        [&](int acked, int total) {
            EXPECT_EQ(total, 10);
            seen.push_back(acked);
            if (acked == 3)
                t.cancel();
        },
        [&](const TTransferResult& r) {
            finishedCalled = true;
            EXPECT_EQ(r.status, S::Cancelled);
        }));
    t.wait();
    EXPECT_TRUE(finishedCalled.load());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    const auto r = t.result();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, S::Cancelled);
    EXPECT_EQ(r->frame, 3);
    EXPECT_EQ(r->acked, 3);
    EXPECT_EQ(head.received().size(), 3u);
}

TEST(AckTransfer, PausesAfterAFrameAndRefusesASecondStart)
{
    TAckHead head;
    TAckTransfer t(head.link(), head.clock);
    std::vector<TAckFrame> frames = {{TargetSYS, 85, 0x0401, 0x0203, 100}, {TargetSYS, 127, 0, 0, 100}};
    const std::int64_t t0 = head.clock->nowMs();
    std::atomic<bool> second{true};
    ASSERT_TRUE(t.start(frames, [&](int, int) { second = t.start(frames); }));
    t.wait();
    EXPECT_FALSE(second.load());
    ASSERT_TRUE(t.result());
    EXPECT_EQ(t.result()->status, S::Done);
    EXPECT_GE(head.clock->nowMs() - t0, 200);
    // A finished runner takes a new list.
    ASSERT_TRUE(t.start({{TargetSYS, 127, 0, 0}}));
    t.wait();
    EXPECT_EQ(head.received().size(), 3u);
}

TEST(AckSender, OneFrameResults)
{
    TAckHead never(TAckHead::TMode::Never);
    std::stop_source stop;
    TAckOptions one;
    one.attempts = 1;
    EXPECT_EQ(SendAcknowledged({TargetDSP, 171}, never.link(), *never.clock, stop.get_token(), one),
              TAckResult::NoAck);
    EXPECT_EQ(never.received().size(), std::size_t(TSendTable::kSends));

    TAckHead head;
    EXPECT_EQ(SendAcknowledged({TargetDSP, 171}, head.link(), *head.clock, stop.get_token()), TAckResult::Acked);
    stop.request_stop();
    EXPECT_EQ(SendAcknowledged({TargetDSP, 171}, head.link(), *head.clock, stop.get_token()),
              TAckResult::Cancelled);
    EXPECT_EQ(head.received().size(), 1u);
}

TEST(AckTransfer, UnansweredOptionalRequestsDoNotStopTheList)
{
    // Nine requests for optics units 0..8; only the even ones answer.
    TAckHead head;
    head.acknowledges = [](const TWysylanie_Ramka& r) { return (r[3] & 1) == 0; };
    std::vector<TAckFrame> frames;
    for (int i = 0; i < 9; ++i) {
        TAckFrame f{TargetSYS, 68, i * 256, 0};
        f.required = false;
        frames.push_back(f);
    }
    frames.push_back({TargetSYS, 127, 0, 0});  // required, answered
    const TTransferResult r = runAll(head, frames);
    EXPECT_EQ(r.status, S::Done);
    EXPECT_EQ(r.acked, 6);
    std::vector<int> units;
    for (const auto& f : head.received())
        if (f[2] == 68 && (units.empty() || units.back() != f[3]))
            units.push_back(f[3]);
    EXPECT_EQ(units, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // A silent unit is asked once: its six sends, no second round.
    const auto all = head.received();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const TWysylanie_Ramka& f) { return f[2] == 68 && f[3] == 1; }),
              TSendTable::kSends);

    // The same silence on a required frame ends the list there.
    frames[3].required = true;
    TAckHead strict;
    strict.acknowledges = head.acknowledges;
    const TTransferResult s = runAll(strict, frames);
    EXPECT_EQ(s.status, S::TimedOut);
    EXPECT_EQ(s.frame, 3);
}

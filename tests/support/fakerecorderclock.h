#pragma once
// Virtual time for the interval recorder: the monotonic clock and the wall
// clock move together unless a test moves one alone.

#include "core/recorder.h"

#include <QtCore/QDateTime>

#include <cstdint>

namespace zyl::testsupport {

class TFakeRecorderClock : public IRecorderClock {
public:
    int64_t mono = 0;
    QDateTime wall{QDate(2026, 12, 14), QTime(10, 0, 0)};
    int64_t monotonicMs() override { return mono; }
    QDateTime wallTime() override { return wall; }
    void advance(int64_t ms)
    {
        mono += ms;
        wall = wall.addMSecs(ms);
    }
};

} // namespace zyl::testsupport

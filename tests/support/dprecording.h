#pragma once
// Synthetic continuous-test recordings: a machine at rest, then passes back
// and forth between the two ends with trapezoidal or S-shaped speed ramps,
// sampled at 1000 samples per second, with a known feed rate, scale error and
// backlash.
//
// Backlash model (the one the splitter measures): after arriving at an end the
// table rests, then settles back against its direction of arrival before it
// leaves again: by `backlash + asymmetry` at the start end and by
// `backlash - asymmetry` at the far end. The forward moves travel
// travelled - asymmetry and the backward moves travelled + asymmetry, so the
// mean travelled length is exactly length x (1 + scaleError).
//
// Timing per end (seconds): decelerate, hold the arrival position for
// `holdS`, settle over `settleS`, rest at the leaving position for `restS`.
// With the defaults the splitter's measuring points (2 s after full speed,
// plus a margin of 1.5 s at 10000 mm/min and more) fall inside the holds.

#include <cmath>
#include <cstdint>
#include <vector>

namespace zyl::testsupport {

struct TDPRecordingPlan {
    double feedMmMin = 1000.0;   // constant speed of every move
    double length = 100.0;       // programmed travel, mm
    double scaleError = 0.0;     // travelled = length x (1 + scaleError)
    double backlash = 0.0;       // mm
    double asymmetry = 0.0;      // mm, splits the two ends' return differences
    int passes = 4;              // forward, backward, forward, ...
    double leadInS = 3.0;        // rest before the first move
    double accelS = 0.05;        // ramp time at each end of a move
    bool sRamp = false;          // speed ramps as 3u^2 - 2u^3 (peak acceleration
                                 // 1.5 x feed / accelS) instead of linearly
    double holdS = 4.0;
    double settleS = 0.5;
    double restS = 2.5;
    double tailS = 6.0;          // rest after the last move (instead of hold+settle+rest)
    double noise = 5e-5;         // mm, uniform +-noise on every sample
    double sign = 1.0;           // -1: the head counts the travel negative
    double origin = 0.0;         // reading at the start end, mm
    std::uint32_t seed = 12345;
};

// Positions in mm, one per millisecond.
inline std::vector<double> makeDPRecording(const TDPRecordingPlan& sp)
{
    std::vector<double> s;
    const double travelled = sp.length * (1.0 + sp.scaleError);
    const double v = sp.feedMmMin / 60000.0;   // mm per sample
    const int ramp = std::max(1, int(std::lround(sp.accelS * 1000.0)));
    const double acc = v / ramp;               // mm per sample^2
    double pos = 0.0;

    auto rest = [&](double seconds) {
        const long n = std::lround(seconds * 1000.0);
        for (long i = 0; i < n; ++i)
            s.push_back(pos);
    };
    // Distance covered `t` samples into a ramp from rest; both shapes cover
    // v x ramp / 2 over the whole ramp.
    auto rampX = [&](double t) {
        if (!sp.sRamp)
            return 0.5 * acc * t * t;
        const double u = t / ramp;
        return v * ramp * (u * u * u - 0.5 * u * u * u * u);
    };
    // Move over `dist` (signed); positions taken at whole samples.
    auto move = [&](double dist) {
        const double d = std::fabs(dist);
        const double dir = dist < 0 ? -1.0 : 1.0;
        const double rampDist = rampX(ramp);
        const double cruise = (d - 2.0 * rampDist) / v;   // samples at full speed
        const double total = 2.0 * ramp + cruise;
        const double start = pos;
        const long n = long(std::ceil(total));
        for (long i = 1; i <= n; ++i) {
            const double t = std::min(double(i), total);
            double x;
            if (t <= ramp)
                x = rampX(t);
            else if (t <= ramp + cruise)
                x = rampDist + v * (t - ramp);
            else
                x = d - rampX(total - t);
            s.push_back(start + dir * x);
        }
        pos = start + dist;
    };
    auto settle = [&](double by) {
        const long n = std::max(1L, std::lround(sp.settleS * 1000.0));
        const double from = pos;
        for (long i = 1; i <= n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(M_PI * double(i) / double(n));
            s.push_back(from + by * w);
        }
        pos = from + by;
    };

    rest(sp.leadInS);
    for (int k = 0; k < sp.passes; ++k) {
        const bool forward = k % 2 == 0;
        move(forward ? travelled - sp.asymmetry : -(travelled + sp.asymmetry));
        if (k + 1 == sp.passes) {
            rest(sp.tailS);
            break;
        }
        rest(sp.holdS);
        settle(forward ? -(sp.backlash - sp.asymmetry) : (sp.backlash + sp.asymmetry));
        rest(sp.restS);
    }

    std::uint32_t state = sp.seed;
    for (double& x : s) {
        state = state * 1664525u + 1013904223u;
        const double u = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
        x = sp.sign * (x + sp.noise * u) + sp.origin;
    }
    return s;
}

} // namespace zyl::testsupport

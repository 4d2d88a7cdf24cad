#pragma once
// Synthetic circular-test recordings of transverse X/Y points (micrometres):
// rest at the start point on the diagonal, two circles clockwise, rest, a
// radial move out and back along the diagonal, rest, two circles
// counter-clockwise, rest. The path is r = radius + lobeAmp cos(lobes theta)
// about (centreX, centreY), so every deviation is known. Optionally the same
// radial move also before the first and after the last run (as the test
// program makes them), a play of backlashX / backlashY in the axes (an axis
// that reverses stands still until its command has gone that far), and a
// backward run about a centre and with a radius of its own.

#include "measure/dynamic/dpdata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zyl::testsupport {

struct TDCRecordingPlan {
    double radius = 50000.0;  // micrometres
    double centreX = 0.0, centreY = 0.0;
    double lobeAmp = 0.0;     // micrometres
    int lobes = 3;
    int perCircle = 1500;     // samples per full circle
    int circles = 2;          // per run
    int rest = 600;           // samples at rest between the parts
    int startRest = -1;       // samples at rest before the first part (-1: rest)
    int radialMove = 400;     // samples of the move out and back
    double radialDistance = 5000.0;
    double noise = 0.05;      // micrometres, uniform +-noise at every sample
    bool outerMoves = false;  // the radial move also before and after the runs
    double backlashX = 0.0, backlashY = 0.0; // micrometres
    double backwardShiftX = 0.0, backwardShiftY = 0.0, backwardRadiusChange = 0.0; // micrometres
    std::uint32_t seed = 4711;
};

struct TDCRecordingBounds {
    int forwardStart = 0, forwardEnd = 0, backwardStart = 0, backwardEnd = 0; // first and last moving sample
};

inline std::vector<TDoublePoint> makeDCRecording(const TDCRecordingPlan& p, TDCRecordingBounds* bounds = nullptr)
{
    std::vector<TDoublePoint> out;
    std::uint32_t state = p.seed;
    const auto noise = [&] {
        state = state * 1664525u + 1013904223u;
        return p.noise * (2.0 * (state >> 8) / double(1u << 24) - 1.0);
    };
    const double start = std::numbers::pi / 4.0;
    // The axis lags its command by up to half the play either way.
    const auto play = [](double& axis, double command, double backlash) {
        if (backlash > 0.0)
            axis = std::clamp(axis, command - backlash / 2.0, command + backlash / 2.0);
        else
            axis = command;
    };
    double centreX = p.centreX, centreY = p.centreY, radius = p.radius;
    double axisX = centreX + radius * std::cos(start), axisY = centreY + radius * std::sin(start);
    const auto at = [&](double theta, double extra) {
        const double r = radius + extra + p.lobeAmp * std::cos(p.lobes * theta);
        play(axisX, centreX + r * std::cos(theta), p.backlashX);
        play(axisY, centreY + r * std::sin(theta), p.backlashY);
        out.emplace_back(axisX + noise(), axisY + noise());
    };
    const auto rest = [&](int n) {
        for (int i = 0; i < n; ++i)
            at(start, 0.0);
    };
    const auto run = [&](double sense, int& first, int& last) {
        const int n = p.perCircle * p.circles;
        first = int(out.size()) + 1;
        for (int i = 1; i <= n; ++i)
            at(start + sense * 2.0 * std::numbers::pi * i / p.perCircle, 0.0);
        last = int(out.size()) - 1;
    };
    const auto radialMove = [&] {
        for (int i = 1; i <= p.radialMove; ++i) {
            const double u = double(i) / p.radialMove;
            at(start, p.radialDistance * (u < 0.5 ? 2.0 * u : 2.0 - 2.0 * u));
        }
    };
    TDCRecordingBounds b;
    rest(p.startRest < 0 ? p.rest : p.startRest);
    if (p.outerMoves) {
        radialMove();
        rest(p.rest);
    }
    run(-1.0, b.forwardStart, b.forwardEnd);
    rest(p.rest);
    radialMove();
    // The rest before the backward run is at its start already.
    centreX += p.backwardShiftX;
    centreY += p.backwardShiftY;
    radius += p.backwardRadiusChange;
    rest(p.rest);
    run(+1.0, b.backwardStart, b.backwardEnd);
    rest(p.rest);
    if (p.outerMoves) {
        radialMove();
        rest(p.rest);
    }
    if (bounds)
        *bounds = b;
    return out;
}

} // namespace zyl::testsupport

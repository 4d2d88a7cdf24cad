#pragma once
// A scripted rotary device for the self-calibration and test runs: keeps the
// angle it was turned to, records its commands and lets a test react to each
// rotation (move the laser, ask a stop, throw).

#include "service/rotarytestdevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace zyl::testsupport {

struct TFakeRotaryTestDevice {
    std::atomic<double> absolute{0.0};
    std::atomic<double> relative{0.0};
    std::atomic<double> laser{0.0};
    std::atomic<int> sign{1};
    std::atomic<bool> linked{false};
    std::atomic<bool> oldFirmware{false};
    std::atomic<std::int64_t> lag{12};
    std::atomic<std::uint64_t> sent{0}, acked{0};
    // The device follows its commands (absolute and relative change by the
    // angle); false: it never moves.
    std::atomic<bool> moves{true};

    std::mutex mx;
    std::vector<double> rotations;
    std::vector<bool> linkChanges;
    // Runs after each rotation with its number (1, 2, ...) and angle.
    std::function<void(int, double)> onRotate;

    std::vector<double> rotationsSoFar()
    {
        std::lock_guard lk(mx);
        return rotations;
    }

    TRotaryTestDevice device()
    {
        TRotaryTestDevice d;
        d.RotateByAngle = [this](double a) {
            int n = 0;
            {
                std::lock_guard lk(mx);
                rotations.push_back(a);
                n = int(rotations.size());
            }
            ++sent;
            ++acked;
            if (moves.load()) {
                absolute.store(absolute.load() + a);
                relative.store(relative.load() + a);
            }
            if (onRotate)
                onRotate(n, a);
            return true;
        };
        d.SetPosition = [this](double a) {
            absolute.store(a);
            return true;
        };
        d.SetPositionMode = [] {};
        d.AbsoluteValue = [this] { return absolute.load(); };
        d.RelativeValue = [this] { return relative.load(); };
        d.AutoRotateSign = [this] { return sign.load(); };
        d.SetAutoRotateSign = [this](int s) { sign.store(s); };
        d.SetLinkedWithLaser = [this](bool on) {
            linked.store(on);
            std::lock_guard lk(mx);
            linkChanges.push_back(on);
        };
        d.IsOldFirmwareVersion = [this] { return oldFirmware.load(); };
        d.LagCounter = [this] { return lag.load(); };
        d.SentRelativeMoves = [this] { return sent.load(); };
        d.AckedRelativeMoves = [this] { return acked.load(); };
        d.ClearRelativeCounters = [this] {
            sent.store(0);
            acked.store(0);
        };
        d.Connected = [] { return true; };
        d.LaserAngle = [this] { return laser.load(); };
        return d;
    }
};

} // namespace zyl::testsupport

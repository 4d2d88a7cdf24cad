#include "core/filescale.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace zyl {

namespace {

// The very same double: a sign of zero or a NaN's bits count.
bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

double scaled(double value, double stored, bool hasStored, const TFileScale& scale)
{
    if (hasStored && same(scale.toProgram(stored), value))
        return stored;
    return scale.toFile(value);
}

} // namespace

double TFileScale::toProgram(double stored) const
{
    if (markerKept && !IsMeasured(stored))
        return kNotMeasuredYet;
    return stored / factor;
}

double TFileScale::toFile(double value) const { return value * factor; }

void PassFromFile(TPunkt& pass, const TFileScale& scale)
{
    std::vector<TP> stored(pass.begin(), pass.end());
    for (TP& p : pass) {
        p.Xa = scale.toProgram(p.Xa);
        p.Xr = scale.toProgram(p.Xr);
    }
    pass.SetStoredForm(std::move(stored));
}

void PassToFile(TPunkt& pass, const TFileScale& scale)
{
    const std::vector<TP> stored = pass.TakeStoredForm();
    for (int i = 0; i < pass.Count(); ++i) {
        TP& p = pass[i];
        const bool has = std::size_t(i) < stored.size();
        p.Xa = scaled(p.Xa, has ? stored[std::size_t(i)].Xa : 0.0, has, scale);
        p.Xr = scaled(p.Xr, has ? stored[std::size_t(i)].Xr : 0.0, has, scale);
    }
}

void MainPassesFromFile(TCykl& runs, const TFileScale& scale)
{
    for (int i = 0; i < runs.Count(); ++i)
        PassFromFile(runs[i].Punkt, scale);
}

void MainPassesToFile(TCykl& runs, const TFileScale& scale)
{
    for (int i = 0; i < runs.Count(); ++i)
        PassToFile(runs[i].Punkt, scale);
}

} // namespace zyl

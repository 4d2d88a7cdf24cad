#include "core/filescale.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace zyl {

namespace {

// The very same double: a sign of zero or a NaN's bits count.
bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

double scaled(double value, double stored, const TFileScale& scale)
{
    if (same(scale.toProgram(stored), value))
        return stored;
    return scale.toFile(value);
}

// Whether toFile() of what `stored` reads as gives `stored` back: then
// whatever the point reads as when saved, scaled() writes what toFile()
// writes, and the pass need not keep it. Markers and NaN are always kept:
// scales differ in what they read them as.
bool givenBack(double stored, double value, const TFileScale& scale)
{
    return IsMeasured(stored) && same(scale.toFile(value), stored);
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
    TPunkt::TStoredForm kept;
    for (int i = 0; i < pass.Count(); ++i) {
        TP& p = pass[i];
        const TP stored = p;
        p.Xa = scale.toProgram(stored.Xa);
        p.Xr = scale.toProgram(stored.Xr);
        if (!givenBack(stored.Xa, p.Xa, scale) || !givenBack(stored.Xr, p.Xr, scale))
            kept.push_back({i, stored});
    }
    pass.SetStoredForm(std::move(kept));
}

void PassToFile(TPunkt& pass, const TFileScale& scale)
{
    static const TPunkt::TStoredForm none;
    const std::shared_ptr<const TPunkt::TStoredForm> kept = pass.TakeStoredForm();
    const TPunkt::TStoredForm& stored = kept ? *kept : none;
    std::size_t k = 0;
    for (int i = 0; i < pass.Count(); ++i) {
        TP& p = pass[i];
        while (k < stored.size() && stored[k].index < i)
            ++k;
        if (k < stored.size() && stored[k].index == i) {
            p.Xa = scaled(p.Xa, stored[k].stored.Xa, scale);
            p.Xr = scaled(p.Xr, stored[k].stored.Xr, scale);
        } else {
            p.Xa = scale.toFile(p.Xa);
            p.Xr = scale.toFile(p.Xr);
        }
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

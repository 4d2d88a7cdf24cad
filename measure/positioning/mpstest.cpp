#include "measure/positioning/mpstest.h"

#include "measure/positioning/statistics.h"

#include "core/units.h"

#include <algorithm>
#include <stdexcept>

namespace zyl {

namespace {

// Each index of a face-store key gets 21 bits: up to two million targets per
// axis, far beyond any run.
constexpr int kKeyBits = 21;
constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << kKeyBits) - 1;

bool keyable(const TIntPoint3d& idx)
{
    auto ok = [](int v) { return v >= 0 && static_cast<std::uint64_t>(v) <= kKeyMask; };
    return ok(idx.x) && ok(idx.y) && ok(idx.z);
}

std::uint64_t faceKey(const TIntPoint3d& idx)
{
    return static_cast<std::uint64_t>(idx.x) | (static_cast<std::uint64_t>(idx.y) << kKeyBits) |
           (static_cast<std::uint64_t>(idx.z) << (2 * kKeyBits));
}

bool holdsMainPoint(const TC& run) { return run.Punkt.Count() > 0; }

// The index triple of a face point, in the order MpsMarkText writes it.
TIntPoint3d faceTriple(int nrplaszczyzny, int i, int k, int t)
{
    switch (nrplaszczyzny) {
    case 0: return {i, t, k};
    case 1: return {i, k, t};
    default: return {t, i, k};
    }
}

// The display values of one axis at every target, forward and reverse.
struct AxisValues {
    std::vector<MpsAxisValue> forward;
    std::vector<MpsAxisValue> reverse;
};

AxisValues axisValues(const TDaneOs& os, bool bidirectional)
{
    const TDystans_Unit posUnit = TypDystansUnit(_typ_dystans, false);
    const TDystans_Unit devUnit = TypDystansUnit(_typ_odchylka, false);
    auto pos = [&](double v) { return DystToDystUnit(posUnit, v) * kMpsPositionScale; };
    auto dev = [&](double v) { return DystToDystUnit(devUnit, v) * kMpsDeviationScale; };
    // A transverse list shorter than the main one (a run without its
    // transverse passes) contributes nothing at the targets it lacks.
    auto at = [](const TPunkt& list, int n) { return n < list.Count() ? list[n] : TP{}; };

    AxisValues v;
    const int n = os[0].Count();
    v.forward.reserve(static_cast<std::size_t>(n));
    if (bidirectional)
        v.reverse.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const TP& m = os[0][j];
        const TP h = at(os[1], j);
        const TP p = at(os[2], j);
        const double d = pos(m.Dystans);
        v.forward.push_back({d, dev(m.Xa), dev(h.Xa), dev(p.Xa)});
        if (bidirectional)
            v.reverse.push_back({d, dev(m.Xr), dev(h.Xr), dev(p.Xr)});
    }
    return v;
}

bool hasReverseValue(const TCykl& c)
{
    for (int r = 0; r < c.Count(); ++r)
        for (const TP& p : c[r].Punkt)
            if (IsMeasured(p.Xr))
                return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- stores

void PomiarMPSKasuj(TMpsStores s, int nr_osi)
{
    if (nr_osi < 0) {
        s.CyklX.Clear();
        s.CyklY.Clear();
        s.CyklZ.Clear();
    } else if (nr_osi <= 2) {
        s.os(nr_osi).Clear();
    }
}

bool Is_PomiarMPS_OK(const TCykl& x, const TCykl& y, const TCykl& z, int nr_osi)
{
    if (nr_osi >= 0) {
        if (nr_osi > 2)
            return false;
        const TCykl& c = nr_osi == 0 ? x : nr_osi == 1 ? y : z;
        for (int r = 0; r < c.Count(); ++r)
            if (holdsMainPoint(c[r]))
                return true;
        return false;
    }
    const int n = std::min({x.Count(), y.Count(), z.Count()});
    for (int r = 0; r < n; ++r)
        if (holdsMainPoint(x[r]) && holdsMainPoint(y[r]) && holdsMainPoint(z[r]))
            return true;
    return false;
}

// ---------------------------------------------------------------- read-out

std::optional<TIntPoint3d> TextToWsp(const QString& text)
{
    // A mark is three indexes of at most nine digits each: anything longer
    // is no mark and is not looked at further.
    constexpr int kMaxDigits = 9;
    if (text.size() > 3 * kMaxDigits + 2)
        return std::nullopt;
    int fields[3] = {0, 0, 0};
    int field = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c == u',') {
            if (digits == 0 || field == 2)
                return std::nullopt;
            ++field;
            digits = 0;
        } else if (c >= u'0' && c <= u'9') {
            if (++digits > kMaxDigits)
                return std::nullopt;
            fields[field] = fields[field] * 10 + (c.unicode() - u'0');
        } else {
            return std::nullopt;
        }
    }
    if (field != 2 || digits == 0)
        return std::nullopt;
    return TIntPoint3d{fields[0], fields[1], fields[2]};
}

void TMpsFaceCoordinates::clear() { m_points.clear(); }

void TMpsFaceCoordinates::put(const TIntPoint3d& idx, const MpsPoint3& p)
{
    if (!keyable(idx))
        throw std::out_of_range("MPS face index out of range");
    m_points.insert_or_assign(faceKey(idx), p);
}

std::optional<MpsPoint3> TMpsFaceCoordinates::at(const TIntPoint3d& idx) const
{
    if (!keyable(idx))
        return std::nullopt;
    const auto it = m_points.find(faceKey(idx));
    if (it == m_points.end())
        return std::nullopt;
    return it->second;
}

std::size_t TMpsFaceCoordinates::size() const { return m_points.size(); }

void TMpsFaceCoordinates::reserve(std::size_t n) { m_points.reserve(n); }

// ---------------------------------------------------------------- picture

double MpsDeviationMagnification()
{
    // A deviation unit is drawn as kMpsDeviationScale position units.
    const double pos = DystToDystUnit(TypDystansUnit(_typ_dystans, false), 1.0);
    const double dev = DystToDystUnit(TypDystansUnit(_typ_odchylka, false), 1.0);
    if (!(pos > 0.0) || !(dev > 0.0))
        return 0.0;
    return kMpsDeviationScale / kMpsPositionScale * dev / pos;
}

std::array<TMpsTravel, 3> MpsTravel(const TMpsPicture& picture)
{
    std::array<TMpsTravel, 3> out{};
    for (std::size_t a = 0; a < 3; ++a) {
        const TPunkt& means = picture.means[a][0];
        for (int j = 0; j < means.Count(); ++j) {
            const double d = means[j].Dystans;
            out[a].from = j == 0 ? d : std::min(out[a].from, d);
            out[a].to = j == 0 ? d : std::max(out[a].to, d);
        }
    }
    return out;
}

TMpsPicture MpsBuildPicture(const TCykl& x, const TCykl& y, const TCykl& z)
{
    TMpsPicture pic;
    const TCykl* stores[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a) {
        TDaneOs& os = pic.means[static_cast<std::size_t>(a)];
        SredniaOdchylka(*stores[a], os[0], os[1], os[2]);
    }
    pic.bidirectional = hasReverseValue(x) || hasReverseValue(y) || hasReverseValue(z);

    const AxisValues vx = axisValues(pic.means[0], pic.bidirectional);
    const AxisValues vy = axisValues(pic.means[1], pic.bidirectional);
    const AxisValues vz = axisValues(pic.means[2], pic.bidirectional);

    // The grid points of the six faces, an edge counted on each face it
    // bounds: a bound of the distinct face points.
    const std::size_t nx = vx.forward.size(), ny = vy.forward.size(), nz = vz.forward.size();
    const bool countsFit = nx <= kMpsMaxFacePoints && ny <= kMpsMaxFacePoints && nz <= kMpsMaxFacePoints;
    const std::size_t faceArea = countsFit ? 2 * (nx * ny + nx * nz + ny * nz) : 0;
    if (!countsFit || faceArea > kMpsMaxFacePoints)
        throw std::length_error("MPS picture: too many targets to draw");
    pic.forward.reserve(faceArea);
    if (pic.bidirectional)
        pic.reverse.reserve(faceArea);

    struct Face {
        int kind;
        const AxisValues* c1;
        const AxisValues* c2;
        const AxisValues* c3;
        bool przod;
    };
    const Face faces[6] = {
        {0, &vx, &vz, &vy, true},  {1, &vx, &vy, &vz, true},  {2, &vy, &vz, &vx, true},
        {0, &vx, &vz, &vy, false}, {1, &vx, &vy, &vz, false}, {2, &vy, &vz, &vx, false},
    };
    // The walks first, so that each series is sized once.
    std::vector<MpsGridIndex> walks[6];
    std::size_t seriesSize[2] = {0, 0};
    for (int n = 0; n < 6; ++n) {
        const Face& f = faces[n];
        if (f.c3->forward.empty())
            continue;
        walks[n] = MpsFaceWalk(static_cast<int>(f.c1->forward.size()),
                               static_cast<int>(f.c2->forward.size()), f.przod);
        seriesSize[f.przod ? 0 : 1] += walks[n].size();
    }
    for (int s = 0; s < 2; ++s) {
        pic.series[std::size_t(s)].reserve(seriesSize[s]);
        if (pic.bidirectional)
            pic.series[std::size_t(s) + 2].reserve(seriesSize[s]);
    }

    // Each grid point of a face is worked out once; the walk passes most of
    // them twice.
    std::vector<MpsFaceVertex> fwdGrid;
    std::vector<MpsFaceVertex> revGrid;
    for (int n = 0; n < 6; ++n) {
        const Face& f = faces[n];
        if (walks[n].empty())
            continue;
        const std::size_t n1 = f.c1->forward.size();
        const std::size_t n2 = f.c2->forward.size();
        const int t = f.przod ? 0 : static_cast<int>(f.c3->forward.size()) - 1;
        const auto ti = static_cast<std::size_t>(t);
        fwdGrid.assign(n1 * n2, {});
        if (pic.bidirectional)
            revGrid.assign(n1 * n2, {});
        for (std::size_t i = 0; i < n1; ++i) {
            for (std::size_t k = 0; k < n2; ++k) {
                const int ii = static_cast<int>(i);
                const int kk = static_cast<int>(k);
                const TIntPoint3d idx = faceTriple(f.kind, ii, kk, t);
                MpsFaceVertex& v = fwdGrid[i * n2 + k];
                v.mark = MpsMarkText(f.kind, ii, kk, t);
                v.p = MpsFacePoint(f.kind, f.c1->forward[i], f.c2->forward[k], f.c3->forward[ti]);
                pic.forward.put(idx, v.p);
                if (pic.bidirectional) {
                    MpsFaceVertex& r = revGrid[i * n2 + k];
                    r.mark = v.mark;
                    r.p = MpsFacePoint(f.kind, f.c1->reverse[i], f.c2->reverse[k], f.c3->reverse[ti]);
                    pic.reverse.put(idx, r.p);
                }
            }
        }
        auto& fwdSeries = pic.series[f.przod ? 0 : 1];
        auto& revSeries = pic.series[f.przod ? 2 : 3];
        for (const MpsGridIndex& g : walks[n]) {
            const std::size_t at = static_cast<std::size_t>(g.i) * n2 + static_cast<std::size_t>(g.k);
            // The reverse point of a grid point goes first, as it is drawn.
            if (pic.bidirectional)
                revSeries.push_back(revGrid[at]);
            fwdSeries.push_back(fwdGrid[at]);
        }
    }

    pic.angles = ObliczKaty(pic.means[0], pic.means[1], pic.means[2]);
    return pic;
}

} // namespace zyl

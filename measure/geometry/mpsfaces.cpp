/*
 * Turns the axis samples of a box into marked points along a zigzag path over one of its faces,
 * and works out the angles between the three axes. For a face, a walk over grid indices is made
 * first, then each index pair is turned into a chart position and a text mark. For angles, each
 * axis is fitted to a horizontal and a vertical slope, the slopes are combined in pairs around 90
 * degrees, and the result is rounded to whole seconds before it is split and printed. No state is
 * kept between calls.
 */
#include "measure/geometry/mpsfaces.h"

#include "measure/geometry/straightfits.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace zyl {

namespace {

constexpr double kRightAngleSek = 324000.0; // 90 degrees

// The switches on the kind take kind 2 as their default branch, so without this check any other
// number would pass silently as kind 2.
void checkKind(int nrplaszczyzny)
{
    if (nrplaszczyzny < 0 || nrplaszczyzny > 2)
        throw std::invalid_argument("MPS face kind must be 0, 1 or 2");
}

// One line of the walk from `from` to `to` inclusive, either direction.
template <typename Emit>
void runLine(int from, int to, Emit emit)
{
    const int step = from <= to ? 1 : -1;
    // The end test follows emit, so both ends are visited and a line with from == to gives exactly
    // one point.
    for (int n = from;; n += step) {
        emit(n);
        if (n == to)
            break;
    }
}

} // namespace

// Covers the grid twice, along k and then along i, as a closed path: from (0, 0) back to it when
// przod is set, otherwise from (l1, l2) back to it. Corners where two runs meet appear twice, so
// the result isn't a set of unique points.
std::vector<MpsGridIndex> MpsFaceWalk(int n1, int n2, bool przod)
{
    std::vector<MpsGridIndex> out;
    if (n1 < 1 || n2 < 1)
        return out;
    // Upper bound: two full passes plus at most one extra line each way. A 2 x 3 grid gives 6 + 3
    // + 6 = 15 points, within the 17 reserved.
    out.reserve(static_cast<std::size_t>(n1) * n2 * 2 + n1 + n2);
    const int l1 = n1 - 1;
    const int l2 = n2 - 1;

    if (przod) {
        // Lines of Cykl2, k forward on even i.
        for (int i = 0; i <= l1; ++i) {
            const bool up = i % 2 == 0;
            runLine(up ? 0 : l2, up ? l2 : 0, [&](int k) { out.push_back({i, k}); });
        }
        // With an even n1 the last line ends at k = 0; running it again brings the path to (l1,
        // l2), where the next pass starts.
        if (n1 % 2 == 0)
            runLine(0, l2, [&](int k) { out.push_back({l1, k}); });
        // Lines of Cykl1 from the last k down, the first one downward in i.
        for (int line = 0, k = l2; k >= 0; --k, ++line) {
            const bool down = line % 2 == 0;
            runLine(down ? l1 : 0, down ? 0 : l1, [&](int i) { out.push_back({i, k}); });
        }
        // An even n2 leaves the path at (l1, 0), so this line returns it to (0, 0).
        if (n2 % 2 == 0)
            runLine(l1, 0, [&](int i) { out.push_back({i, 0}); });
    } else {
        for (int line = 0, i = l1; i >= 0; --i, ++line) {
            const bool down = line % 2 == 0;
            runLine(down ? l2 : 0, down ? 0 : l2, [&](int k) { out.push_back({i, k}); });
        }
        if (n1 % 2 == 0)
            runLine(l2, 0, [&](int k) { out.push_back({0, k}); });
        for (int line = 0, k = 0; k <= l2; ++k, ++line) {
            const bool up = line % 2 == 0;
            runLine(up ? 0 : l1, up ? l1 : 0, [&](int i) { out.push_back({i, k}); });
        }
        if (n2 % 2 == 0)
            runLine(0, l1, [&](int i) { out.push_back({i, l2}); });
    }
    return out;
}

MpsPoint3 MpsChartPoint(const MpsAxisValue& x, const MpsAxisValue& y, const MpsAxisValue& z)
{
    return {x.d + x.o + y.oH + z.oV, // along X
            z.d + z.o + x.oV + y.oV, // along Z (up)
            y.d + y.o + x.oH + z.oH}; // along Y (depth)
}

// v1 and v2 vary over the face and v3 is the fixed axis; the switch puts each in its X, Y or Z
// place.
MpsPoint3 MpsFacePoint(int nrplaszczyzny, const MpsAxisValue& v1, const MpsAxisValue& v2,
                       const MpsAxisValue& v3)
{
    checkKind(nrplaszczyzny);
    switch (nrplaszczyzny) {
    case 0: return MpsChartPoint(v1, v3, v2); // X, Z at fixed Y
    case 1: return MpsChartPoint(v1, v2, v3); // X, Y at fixed Z
    default: return MpsChartPoint(v3, v1, v2); // Y, Z at fixed X
    }
}

QString MpsMarkText(int nrplaszczyzny, int i, int k, int t)
{
    // a, b and c are the X, Y and Z indices, placed as in MpsFacePoint. Kind 0 with i = 4, k = 7,
    // t = 0 gives "4,0,7".
    checkKind(nrplaszczyzny);
    int a = i, b = k, c = t;
    switch (nrplaszczyzny) {
    case 0: a = i; b = t; c = k; break;
    case 1: a = i; b = k; c = t; break;
    default: a = t; b = i; c = k; break;
    }
    // Written by hand: a redraw makes a mark for every face point, and
    // QString::arg would be most of its time.
    char16_t buf[3 * 11 + 2];
    int n = 0;
    auto put = [&](int v) {
        char16_t digits[11];
        int d = 0;
        // Negating as unsigned keeps the lowest int defined; its sign and ten digits just fill the
        // 11 places allowed per number.
        unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        do {
            digits[d++] = static_cast<char16_t>(u'0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0)
            buf[n++] = u'-';
        while (d > 0)
            buf[n++] = digits[--d];
    };
    put(a);
    buf[n++] = u',';
    put(b);
    buf[n++] = u',';
    put(c);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

std::vector<MpsFaceVertex> MpsFacePoints(int nrplaszczyzny, const std::vector<MpsAxisValue>& cykl1,
                                         const std::vector<MpsAxisValue>& cykl2,
                                         const std::vector<MpsAxisValue>& cykl3, bool przod)
{
    // Comes before the test for empty lists, so a bad kind throws even when there is nothing to
    // draw.
    checkKind(nrplaszczyzny);
    std::vector<MpsFaceVertex> out;
    if (cykl1.empty() || cykl2.empty() || cykl3.empty())
        return out;
    // The third axis stays at its first sample when przod is set, otherwise at its last.
    const int t = przod ? 0 : static_cast<int>(cykl3.size()) - 1;
    const MpsAxisValue& v3 = cykl3[static_cast<std::size_t>(t)];
    const auto walk =
        MpsFaceWalk(static_cast<int>(cykl1.size()), static_cast<int>(cykl2.size()), przod);
    out.reserve(walk.size());
    for (const MpsGridIndex& g : walk) {
        out.push_back({MpsFacePoint(nrplaszczyzny, cykl1[static_cast<std::size_t>(g.i)],
                                    cykl2[static_cast<std::size_t>(g.k)], v3),
                       MpsMarkText(nrplaszczyzny, g.i, g.k, t)});
    }
    return out;
}

MpsAxisSlopes MpsAxisSlope(const TDaneOs& os)
{
    const TPunkt& poziom = os[1]; // Punkt_X
    const TPunkt& pion = os[2];   // Punkt_Y
    MpsAxisSlopes s;
    // The fit reads the vertical from Xa and the horizontal from Xr; each
    // component is fitted on its own so that one missing list does not hide
    // the other.
    auto fit = [](const TPunkt& lista, bool vertical) {
        TPunkt profil;
        profil.Reserve(lista.Count());
        // Both source lists carry their value in Xa; for the horizontal fit it is moved to the
        // third field and the other is left at zero.
        for (const TP& p : lista)
            profil.Add({p.Dystans, vertical ? p.Xa : 0.0, vertical ? 0.0 : p.Xa});
        TPunkt scratch;
        double v = 0.0;
        double h = 0.0;
        ProstoliniowoscMPK(profil, scratch, v, h);
        return vertical ? v : h;
    };
    s.h = fit(poziom, false);
    s.v = fit(pion, true);
    return s;
}

MpsAngles ObliczKaty(const TDaneOs& pomiarOsX, const TDaneOs& pomiarOsY, const TDaneOs& pomiarOsZ)
{
    const MpsAxisSlopes x = MpsAxisSlope(pomiarOsX);
    const MpsAxisSlopes y = MpsAxisSlope(pomiarOsY);
    const MpsAxisSlopes z = MpsAxisSlope(pomiarOsZ);
    MpsAngles a;
    // The slopes are added to seconds of arc, so they must be in that unit: x.h = 5 and y.h = 2
    // give 324003, or 90° 0' 3".
    a.kat_xy = kRightAngleSek + x.h - y.h;
    a.kat_xz = kRightAngleSek + x.v - z.v;
    a.kat_yz = kRightAngleSek + y.v - z.h;
    return a;
}

MpsDms MpsSplitAngle(double katSek)
{
    // Must precede llrint, whose result is unspecified for NaN or a value outside long long.
    if (!std::isfinite(katSek) || std::fabs(katSek) > 9.0e15)
        throw std::invalid_argument("angle out of range");
    // Round first: splitting before rounding could give 60 seconds.
    const int saved = std::fegetround();
    // llrint follows the thread's current rounding mode, so it is set to nearest here and the
    // caller's mode is put back afterwards. 3599.6 becomes 3600, which splits into 1° 0' 0".
    std::fesetround(FE_TONEAREST);
    const long long r = std::llrint(katSek);
    std::fesetround(saved);
    MpsDms d;
    d.stopnie = r / 3600;
    d.minuty = (r - 3600 * d.stopnie) / 60;
    d.sekundy = r - 3600 * d.stopnie - 60 * d.minuty;
    return d;
}

QString MpsAngleText(double katSek)
{
    const MpsDms d = MpsSplitAngle(katSek);
    return QStringLiteral("%1° %2' %3\"").arg(d.stopnie).arg(d.minuty).arg(d.sekundy);
}

QString MpsAngleLabel(const QString& caption, double katSek)
{
    // The caption is cut to nine characters and no separator is added, so any space before the
    // angle must come from the caption.
    return caption.left(9) + MpsAngleText(katSek);
}

} // namespace zyl

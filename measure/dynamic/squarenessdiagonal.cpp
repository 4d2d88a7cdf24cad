/*
 * Loads up to three continuous-test recordings and derives the angle between two machine axes from
 * their measured lengths. TSDController::LoadFile picks the measurement type by extension, and
 * that object reads and analyses the file. CalcSquareness then takes the lengths through Length
 * and passes them to the triangle or the diagonal formula. Loading, clearing or changing the
 * method does not touch the stored angle, so CalcSquareness has to run again after any of them.
 * The source type of an entry decides which of the two parallel arrays the getters read.
 */
#include "measure/dynamic/squarenessdiagonal.h"

#include "core/filelist.h"
#include "core/mathunit.h"
#include "measure/dynamic/dpfiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

namespace {

constexpr double kArcsecPerRad = 648000.0 / std::numbers::pi;

bool finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// std::asin returns NaN outside -1 to 1, and a ratio of rounded lengths can land just past either
// end.
double asinClamped(double x)
{
    return std::asin(std::clamp(x, -1.0, 1.0));
}

// Each side shorter than the other two together, by more than rounding: a
// flat or impossible triangle has no angle. Relative to the perimeter, so
// the test does not depend on the unit of the lengths.
bool isTriangle(double a, double b, double c)
{
    // Sides of 300, 400 and 700 leave a + b - c = 0, which is not above the tolerance of 1.4e-9,
    // so they are rejected as flat.
    const double tolerance = 1e-12 * (a + b + c);
    return b + c - a > tolerance && c + a - b > tolerance && a + b - c > tolerance;
}

} // namespace

std::optional<double> SquarenessFromTriangle(double a, double b, double c)
{
    if (!finite({a, b, c}))
        return std::nullopt;
    a = std::fabs(a);
    b = std::fabs(b);
    c = std::fabs(c);
    if (a <= 1e-12 || b <= 1e-12 || c <= 1e-12 || !isTriangle(a, b, c))
        return std::nullopt;
    // c² − a² − b² as (c − a)(c + a) − b² keeps the digits of a near-right
    // triangle, where the terms almost cancel.
    const double s = ((c - a) * (c + a) - b * b) / (2.0 * a * b);
    // For a = 300, b = 400 and c = 500.01, s is 10.0001 / 240000, about 4.17e-5, which adds some
    // 8.6 arcseconds to the right angle. With c = 500 the numerator is 0 and the result is exactly
    // 90°.
    return kSquarenessRightAngle + asinClamped(s) * kArcsecPerRad;
}

std::optional<double> SquarenessFromDiagonals(double a, double b, double d1, double d2)
{
    if (!finite({a, b, d1, d2}))
        return std::nullopt;
    const double ab = std::fabs(a * b);
    if (ab <= 1e-16)
        return std::nullopt;
    // The difference of squares is factored here too, so nearly equal diagonals keep their digits.
    // For a = 300, b = 400, d1 = 500.01 and d2 = 500, s is about 2.08e-5 and the angle comes out
    // some 4.3 arcseconds below 90°.
    const double s = (d1 - d2) * (std::fabs(d1) + std::fabs(d2)) / (4.0 * ab);
    return kSquarenessRightAngle - asinClamped(s) * kArcsecPerRad;
}

TSquarenessDisplay SquarenessDisplay(double angleArcsec)
{
    TSquarenessDisplay d;
    d.deviationArcsec = angleArcsec - kSquarenessRightAngle;
    // The µm/m every squareness text gives for an arcsecond (4.84813).
    d.deviationUmPerM = Sek2umPerM(d.deviationArcsec);
    // Hundredths first, so 89° 59′ 59.999999″ of round-off reads as 90°.
    const double hundredths = std::round(angleArcsec * 100.0);
    // The floor cuts the seconds instead of rounding them: 323999.99 shows as 89° 59′ 59″. The
    // deviations above come from the unrounded angle, so they can differ slightly from the
    // displayed seconds.
    const long long whole = static_cast<long long>(std::floor(hundredths / 100.0));
    d.degrees = static_cast<int>(whole / 3600);
    d.minutes = static_cast<int>((whole - 3600LL * d.degrees) / 60);
    d.seconds = static_cast<int>(whole - 3600LL * d.degrees - 60LL * d.minutes);
    return d;
}

bool TDPMeasurement::LoadFile(const QString& path)
{
    // Everything is read and analysed in locals and moved into the members only after both steps
    // succeed, which is what keeps the object unchanged on failure.
    TDPRawData data;
    TDPConfig config;
    TDane_Maszyna machine;
    if (!DPLoadFile(path, data, config, machine))
        return false;
    TDPSpliter spliter;
    if (!spliter.Init(data, config))
        return false;
    DPSpliter = std::move(spliter);
    DPConfig = config;
    DPData = std::move(data);
    MachineData = machine;
    return true;
}

bool TDP3DMeasurement::LoadFile(const QString& path)
{
    TDP3DRawData data;
    TDPConfig config;
    TDane_Maszyna machine;
    if (!DP3DLoadFile(path, data, config, machine))
        return false;
    TDPSpliter spliter;
    if (!spliter.Init(data.DPRawData, config))
        return false;
    TDP3DSpliter transverse;
    // The transverse analysis needs the pass list of the linear one, so it runs second. Without
    // passes it is skipped and the load still succeeds; Length then reports no value for the
    // entry.
    if (!spliter.ResultList().empty()) {
        const TDPData& first = spliter.ResultList().front();
        // An empty first pass has no first or last sample to take the X range from.
        if (first.isEmpty())
            return false;
        if (!transverse.Init(data.XYRawData, spliter.FDBGViewIdList, first[0].X, first[first.Count() - 1].X))
            return false;
    }
    DPSpliter = std::move(spliter);
    DP3DSpliter = std::move(transverse);
    DPConfig = config;
    DPData = std::move(data);
    MachineData = machine;
    return true;
}

void TSDController::ClearEntry(int entry)
{
    if (!valid(entry))
        return;
    const auto i = static_cast<std::size_t>(entry);
    FDataSourceType[i] = _sdds_none;
    FMeasuremenetListDP[i] = TDPMeasurement();
    FMeasuremenetListDP3D[i] = TDP3DMeasurement();
}

bool TSDController::LoadFile(const QString& path, int entry)
{
    if (!valid(entry))
        return false;
    // Emptying comes after the index check and before the extension check, so an unsupported file
    // also clears a valid entry. The source type is set only once the load has succeeded, and
    // until then the getters treat the entry as empty.
    ClearEntry(entry);
    const auto i = static_cast<std::size_t>(entry);
    if (TFileList::HasExtension(path, {QStringLiteral("dt12")})) {
        if (!FMeasuremenetListDP[i].LoadFile(path))
            return false;
        FDataSourceType[i] = _sdds_dp;
        return true;
    }
    if (TFileList::HasExtension(path, {QStringLiteral("dt14")})) {
        if (!FMeasuremenetListDP3D[i].LoadFile(path))
            return false;
        FDataSourceType[i] = _sdds_dp3d;
        return true;
    }
    return false;
}

TSDDataSourceType TSDController::DataSourceType(int entry) const
{
    return valid(entry) ? FDataSourceType[static_cast<std::size_t>(entry)] : _sdds_none;
}

const TDPSpliter* TSDController::GetAxisDPSplitter(int entry) const
{
    // DataSourceType answers _sdds_none for an index out of range, so the array accesses below see
    // only 0 to 2. The pointer leads into the controller's own array, and its contents change when
    // the entry is loaded or cleared.
    switch (DataSourceType(entry)) {
    case _sdds_dp: return &FMeasuremenetListDP[static_cast<std::size_t>(entry)].DPSpliter;
    case _sdds_dp3d: return &FMeasuremenetListDP3D[static_cast<std::size_t>(entry)].DPSpliter;
    default: return nullptr;
    }
}

const TDPConfig* TSDController::GetAxisConfig(int entry) const
{
    switch (DataSourceType(entry)) {
    case _sdds_dp: return &FMeasuremenetListDP[static_cast<std::size_t>(entry)].DPConfig;
    case _sdds_dp3d: return &FMeasuremenetListDP3D[static_cast<std::size_t>(entry)].DPConfig;
    default: return nullptr;
    }
}

bool TSDController::GetAxisMachineData(int entry, TDane_Maszyna& out) const
{
    switch (DataSourceType(entry)) {
    case _sdds_dp: out = FMeasuremenetListDP[static_cast<std::size_t>(entry)].MachineData; return true;
    case _sdds_dp3d: out = FMeasuremenetListDP3D[static_cast<std::size_t>(entry)].MachineData; return true;
    default: return false;
    }
}

std::optional<double> TSDController::Length(int entry) const
{
    const TDPSpliter* s = GetAxisDPSplitter(entry);
    // A recording without passes measured no length: its 0 is no side.
    if (!s || s->ResultList().empty())
        return std::nullopt;
    // The sign of the measured distance is dropped, because the formulas work on side lengths.
    return std::fabs(s->MeasuredDistance());
}

void TSDController::CalcSquareness()
{
    // The old angle goes first, so a calculation that lacks an entry ends without a result instead
    // of keeping the previous one.
    FSquarenessAngle.reset();
    std::optional<double> angle;
    if (FSDMethod == _sdm_triangle) {
        const auto a = Length(0), b = Length(1), c = Length(2);
        if (a && b && c)
            angle = SquarenessFromTriangle(*a, *b, *c);
    } else {
        // Only entries 0 and 1 count here, and entry 2 may stay empty. The sides are the
        // configured axis lengths of entry 0, not measured ones.
        const auto d1 = Length(0), d2 = Length(1);
        const TDPConfig* config = GetAxisConfig(0);
        if (d1 && d2 && config)
            angle = SquarenessFromDiagonals(config->Axis1().GetLength(), config->Axis2().GetLength(), *d1, *d2);
    }
    if (angle && std::isfinite(*angle))
        FSquarenessAngle = *angle;
}

} // namespace zyl

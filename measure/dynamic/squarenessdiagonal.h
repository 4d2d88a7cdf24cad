#pragma once
// Squareness of two machine axes from lengths measured by continuous linear
// tests (DP .dt12 or DP3D .dt14 files, each analysed by the run splitter):
//   triangle:      the two axes a, b and the diagonal c of the rectangle
//                  they span; the angle between a and b is 90° + e with
//                  sin e = (c² − a² − b²) / (2ab);
//   two diagonals: the diagonals d1 (entry 0, from the corner where the
//                  sides meet) and d2 (entry 1) of the rectangle whose
//                  sides a, b are the two axis ranges of entry 0's test;
//                  the angle is 90° − e with sin e = (d1² − d2²) / (4ab).
// Angles are in arcseconds (180 × 3600 / π per radian). An angle above 90°
// stays above 90°: the sign of the deviation is the machine's.
//
// Nothing here shows a message or changes program state.

#include "core/machinedata.h"
#include "measure/dynamic/dp3danalysis.h"
#include "measure/dynamic/dpconfig.h"
#include "measure/dynamic/dpdata.h"
#include "measure/dynamic/dpspliter.h"

#include <QtCore/QString>

#include <array>
#include <optional>

namespace zyl {

enum TSDMethod : int { _sdm_triangle = 0, _sdm_2_diagonal = 1 };
enum TSDDataSourceType : int { _sdds_none = 0, _sdds_manual = 1, _sdds_dp = 2, _sdds_dp3d = 3 };

inline constexpr double kSquarenessRightAngle = 324000.0;   // 90° in arcseconds
inline constexpr double kNoSquareness = 2147483647.0;       // "no result"

// The angle between sides a and b of the triangle a, b, c (arcseconds);
// empty for a side that is 0 or not finite, and for lengths that form no
// triangle (one side as long as the other two together, or longer). The sine
// is clamped to ±1 only against rounding a hair past it.
std::optional<double> SquarenessFromTriangle(double a, double b, double c);
// The angle between the sides a and b of the rectangle with diagonals d1 and
// d2 (arcseconds); empty when a·b is 0 or a value is not finite.
std::optional<double> SquarenessFromDiagonals(double a, double b, double d1, double d2);

// What the page shows of an angle: 89° 59′ 57″ = −11.18 µm/m. The seconds
// are the whole seconds of the angle rounded to hundredths of a second.
struct TSquarenessDisplay {
    int degrees = 0;
    int minutes = 0;
    int seconds = 0;
    double deviationArcsec = 0.0;  // angle − 90°
    double deviationUmPerM = 0.0;  // the deviation as µm per m (Sek2umPerM)
};
TSquarenessDisplay SquarenessDisplay(double angleArcsec);

// One loaded continuous-test file and its analysis.
struct TDPMeasurement {
    TDPSpliter DPSpliter;
    TDPConfig DPConfig;
    TDPRawData DPData;
    TDane_Maszyna MachineData;
    // Reads a .dt12 file and analyses it; false (this object then unchanged)
    // when the file cannot be read or the analysis fails.
    bool LoadFile(const QString& path);
};

struct TDP3DMeasurement {
    TDPSpliter DPSpliter;
    TDP3DSpliter DP3DSpliter;
    TDPConfig DPConfig;
    TDP3DRawData DPData;
    TDane_Maszyna MachineData;
    // Reads a .dt14 file and analyses it; false (this object then
    // unchanged) when the file cannot be read or either analysis fails.
    bool LoadFile(const QString& path);
};

class TSDController {
public:
    static constexpr int kEntries = 3;  // reference axis, second axis, diagonal

    TSDMethod SDMethod() const { return FSDMethod; }
    void SetSDMethod(TSDMethod m) { FSDMethod = m; }

    // Loads `path` into entry 0..2 by its extension (.dt12 DP, .dt14 DP3D,
    // case ignored). The entry is emptied first, so a failed load leaves it
    // empty. False for an entry outside 0..2 (nothing changes then), another
    // extension, or a file that does not read or analyse.
    bool LoadFile(const QString& path, int entry);
    void ClearEntry(int entry);

    // Evaluates with the current method into SquarenessAngle (kNoSquareness
    // when the entries it needs are missing or degenerate).
    void CalcSquareness();
    double SquarenessAngle() const { return FSquarenessAngle.value_or(kNoSquareness); }
    // Whether an angle was worked out, whatever its value.
    bool HasResult() const { return FSquarenessAngle.has_value(); }

    TSDDataSourceType DataSourceType(int entry) const;
    // The measured length of an entry (mm); empty without a measurement or
    // when its analysis found no passes to measure the length over.
    std::optional<double> Length(int entry) const;
    // The analysis of an entry; null when it holds no measurement.
    const TDPSpliter* GetAxisDPSplitter(int entry) const;
    const TDPSpliter* GetAxis2DPSplitter() const { return GetAxisDPSplitter(1); }
    const TDPSpliter* GetAxis3DPSplitter() const { return GetAxisDPSplitter(2); }
    // The entry's machine data into `out`; false (out unchanged) without a
    // measurement.
    bool GetAxisMachineData(int entry, TDane_Maszyna& out) const;
    // The test configuration of an entry; null without a measurement.
    const TDPConfig* GetAxisConfig(int entry) const;

private:
    static bool valid(int entry) { return entry >= 0 && entry < kEntries; }

    TSDMethod FSDMethod = _sdm_triangle;
    std::array<TSDDataSourceType, kEntries> FDataSourceType{_sdds_none, _sdds_none, _sdds_none};
    std::array<TDPMeasurement, kEntries> FMeasuremenetListDP;
    std::array<TDP3DMeasurement, kEntries> FMeasuremenetListDP3D;
    std::optional<double> FSquarenessAngle;
};

} // namespace zyl

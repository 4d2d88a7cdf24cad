#pragma once
// The off-line straightness analysis: .dt4 files read into straightness
// series (one per run, two per run of a 3D file), the reference line of the
// chosen statistic removed from a copy of each series, and the three
// straightness figures of every series.
//
// Positions are in mm; errors in mm, or in arcseconds for pitch/yaw files.
// Nothing here shows a message or changes program state.

#include "core/machinedata.h"
#include "measure/geometry/straightseries.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zyl {

// The statistics choice of the analysis page, in the order of its items.
enum TAnalysisStatistics : int {
    _as_end_point = 0,
    _as_least_square = 1,
    _as_minimum_zone = 2,
    _as_raw = 3,
};

enum class TAnalysisReadStatus {
    ok,
    missing,        // no such file
    unsupported,    // not a .dt4 (case ignored)
    unreadable,     // cannot be opened, truncated or damaged
    unknownMethod,  // the header names no straightness method
};

struct TAnalysisFile {
    TAnalysisReadStatus status = TAnalysisReadStatus::unreadable;
    StraightnessUniversalSeriesUnit::TListOfSeries series;
    // Per series: the run it came from (0-based) and, for 3D files, whether
    // it is the horizontal profile.
    std::vector<int> run;
    std::vector<bool> horizontal;
    bool angles = false;  // pitch/yaw: the errors are arcseconds
    TDane_Maszyna machine;  // the file's machine data as it was written
};

// Reads one straightness file. Runs of fewer than two points are dropped;
// angular and pitch/yaw runs are turned into true values with the
// correction settings and optics coefficient the file carries. Never throws.
TAnalysisFile ReadStraightnessAnalysisFile(const QString& path);

// A copy of `s` with the reference line of `statistics` removed:
//   end point: the line through the first and the last point, whenever
//              their positions differ (also for a level line, which still
//              takes the first point's offset away); equal positions leave
//              the series as read;
//   least square: the least-squares line; a series with every position
//              the same stays as read;
//   minimum zone: each point becomes (position of its projection on the
//              mean line of the minimum zone, signed distance from it,
//              positive above); collinear points lie on that line;
//   raw: as read.
// A series of fewer than two points always stays as read.
StraightnessUniversalSeriesUnit::TSeries FitAnalysisSeries(const StraightnessUniversalSeriesUnit::TSeries& s,
                                                           TAnalysisStatistics statistics);

// Every series of `source` fitted by `statistics`, in order.
StraightnessUniversalSeriesUnit::TListOfSeries FitAnalysisSeriesList(
    const StraightnessUniversalSeriesUnit::TListOfSeries& source, TAnalysisStatistics statistics);

// The straightness of a series by each fit: the spread of the errors about
// the end-point line and about the least-squares line, and the width of the
// minimum zone. Empty where the fit has no answer: fewer than two points,
// first and last position the same (end point), every position the same
// (least square), values that are not finite.
struct TAnalysisFigures {
    std::optional<double> endPoint;
    std::optional<double> leastSquare;
    std::optional<double> minimumZone;

    std::optional<double> of(TAnalysisStatistics statistics) const;
};
TAnalysisFigures AnalysisSeriesFigures(const StraightnessUniversalSeriesUnit::TSeries& s);

} // namespace zyl

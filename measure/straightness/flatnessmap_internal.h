#pragma once
// Shared steps of the flatness levelling methods (flatnessmap*.cpp only).

#include "measure/straightness/flatnessmap.h"

#include <string>
#include <utility>
#include <vector>

namespace zyl::flatness_detail {

// |last - first| of a line; 0 without points.
double LineLength(const TPunkt& linia);
// Distance of point i from the line's first point.
double Along(const TPunkt& linia, int i);
// Why a step of the levelling failed: the log's words and the operator's.
struct TFlatnessMapFailure {
    std::string why;
    TFlatnessMapFaultInfo fault;
};
TFlatnessMapLevelling Failed(TFlatnessMapFailure f);
inline TFlatnessMapFailure Failure(std::string why, TFlatnessMapFault kind, int linia = -1, int punkty = 0,
                                   int wymagane = 0, int wzorzec = -1)
{
    return {std::move(why), {kind, linia, wzorzec, punkty, wymagane}};
}
// End-point residuals of `zrodlo` raised by a ramp from `start` at the first
// point to `end` at the last. False when the line has no length.
bool LevelBetween(const TPunkt& zrodlo, TPunkt& cel, double start, double end);
// Every pattern line of the grid part exists and the horizontal (vertical)
// lines all have as many points, at least 2, as the first one.
bool GridLinesComplete(const TCykl& Cykl, int firstH, int H, int firstV, int V, TFlatnessMapFailure& why);
// Hangs the inner lines of a grid between its levelled border lines.
bool HangInnerLines(const TCykl& zrodlo, TCykl& mapa, int firstH, int H, int firstV, int V, TFlatnessMapFailure& why);
// Appends the grid's lines to `plot`: horizontal lines along x, vertical
// along z, spaced evenly over the first lines' lengths.
void PlotGrid(const TCykl& mapa, int firstH, int H, int firstV, int V, std::vector<TFlatnessMapPlotLine>& plot);

} // namespace zyl::flatness_detail

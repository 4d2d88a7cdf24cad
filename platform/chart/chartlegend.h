#pragma once
// Per-series legend entries of a TChart.

namespace zyl {

class TChart;
class TChartSeries;

// Shows or hides the series' entry on the chart's legend (the series is
// still drawn). Nothing for a series of another chart.
void SetShownOnLegend(TChart& chart, TChartSeries& series, bool on);
// Whether the series has a visible legend entry.
bool ShownOnLegend(TChart& chart, TChartSeries& series);

} // namespace zyl

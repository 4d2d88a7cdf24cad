#pragma once
// The results blocks of the velocity, vibration, dynamic and continuous-test
// reports: captions and values line by line, from the record and the
// choices of the page on screen, with the units the page shows. Pure: the
// pages hand in what their controllers hold.

#include "app/reports/reportsource.h"
#include "core/datamodel.h"
#include "core/units.h"
#include "link/fftspectrum.h"
#include "measure/dynamic/fftstats.h"
#include "measure/dynamic/velocitystats.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// Velocity page: mean, minimum, maximum, distance and mean acceleration of
// samples [pierwszy, ostatni] of cycle 0 (the part the chart shows), in
// `predkoscUnit` and the length and acceleration units paired with it.
TReportResults VelocityReportResults(const TCykl& cykl, int pierwszy, int ostatni, TDystans_Unit predkoscUnit);

// Vibration page: mean, maximum and minimum of quantity `typ` over the whole
// record, in the page's units `u`.
TReportResults FftReportResults(const TCykl& cykl, TFFT_Typ typ, const TFftUnits& u);

// Dynamic page: mean, maximum and minimum of the derived values of the whole
// record; captions and unit by the display item (0 distance, 1 velocity,
// 2 acceleration, 3 angle, 4 Wollaston). Another item has no results.
TReportResults DynamicReportResults(const TCykl& cykl, int item, const TDynamicSettings& s);

// Continuous tests: the first and second column of the parameter grid, every
// row (the heading row included). With `feedRate` set (DP and DP3D) an empty
// line and the feed rate in mm/min follow.
TReportResults ContinuousReportResults(const QList<QStringList>& grid, bool withFeedRate, const QString& feedRate);

// The DP report's standard: the caption of the chosen standard tab (0 ISO
// 230-2:2014, 1 VDI 3441); empty when none is chosen.
QString DPReportStandard(int standard);

} // namespace zyl

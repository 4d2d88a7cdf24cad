#pragma once
// What the straightness reports (the chart page 7 and the table page 9)
// hand the report entry routines: the results block from the Ds labels, the
// runs every table reads, evaluated whole, and the mean profile.
//
// Main thread only.

#include "app/reports/reportsource.h"
#include "core/datamodel.h"

#include <QtCore/QString>

namespace zyl {

class TMainForm;
struct TStraightnessEvalOptions;

// The record and the stores it points into; it must stay where it is while
// a report reads it.
struct TStraightnessReportData {
    TReportSource source;
    TCykl evaluated;  // every run evaluated, when the window's store lacks some
    TPunkt mean;      // the mean profile of the runs
    TStraightnessReportData() = default;
    TStraightnessReportData(const TStraightnessReportData&) = delete;
    TStraightnessReportData& operator=(const TStraightnessReportData&) = delete;
};

// The unit the straightness tables print positions in: mm for mm and µm,
// inch for the inch units.
TDystans_Unit StraightnessReportPositionUnit(TDystans_Unit dystans);

// Fills `d` for page `strona` from the window's runs; `dsPionowy` and
// `dsPoziomy` are the captions of the two charts' Ds labels (the horizontal
// one read for 3D only). Runs not evaluated yet are evaluated with `opcje`
// into a copy; the window's stores stay as they are.
void BuildStraightnessReportSource(const TMainForm& f, int strona, TProstoliniowosc_Metoda metoda,
                                   const QString& dsPionowy, const QString& dsPoziomy,
                                   const TStraightnessEvalOptions& opcje, TStraightnessReportData& d);

} // namespace zyl

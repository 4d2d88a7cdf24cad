#pragma once
// What a report prints of the page on screen: the page hands the entry
// routine this record, built from its controller's data (never from its
// widgets), and the value handlers and text builders read it while the
// document is made.
//
// Each page fills only what its report prints; the rest stays empty.

#include "core/datamodel.h"
#include "core/enums.h"
#include "core/machinedata.h"
#include "core/units.h"
#include "platform/report/reportmodel.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <array>
#include <functional>
#include <optional>

namespace zyl {

// One results block of the parameters page: captions and values pair up
// line by line.
struct TReportResults {
    QStringList captions, values;
};

struct TReportSource {
    int page = 0;               // number of the page on screen
    TDane_Maszyna machine;      // the main window's machine data
    bool rotary = false;        // rotary axis measurement
    // The record of the one file chart `index` of the multi-chart report
    // shows where the document's files are each of their own (parallelism
    // and squareness: a file per axis); `machine` then names them all.
    // Unset: the page prints `machine`.
    std::array<std::optional<TDane_Maszyna>, 3> chartMachines;
    // The files of those records (names without folder), by which the
    // conditions name where each value comes from when they differ.
    std::array<QString, 3> chartFiles;
    // Page 10's kind (flatness, parallelism, squareness or none).
    TTyp_Pomiar_Rownoleglosc parallelismKind = _brak;

    // What the evaluation left out ("Left out of the evaluation: run 2
    // ..."), printed ahead of the notes; empty: nothing.
    QString evaluationNote;
    // The text behind "Standard: " (empty: no standard line). The
    // positioning pages print it on their first parameters page only.
    QString normText;
    // Deviations print with the opposite sign (VDI 2617).
    bool reverseSign = false;
    // The results block for RepeatPageCounter 1, 2 and 3, already in the
    // form the page's rules give (units appended, labels split).
    std::array<TReportResults, 3> results;
    // The three-component positioning report (combined with straightness).
    bool threeComponents = false;

    // Measurement tables (not owned; null: none). `runs` gives the number
    // of series and points; the values come from the store the page and
    // RepeatPageCounter choose (the table rules are in reportvalues).
    const TCykl* runs = nullptr;               // Cykl
    // The positioning runs are a one-way test's: their reverse values are
    // the zeros the evaluation takes, so every reverse cell reads "--".
    bool forwardOnly = false;
    const TCykl* straightnessRuns = nullptr;   // Prostoliniowosc
    const TCykl* componentRuns = nullptr;      // PozycjonowanieCykl_tmp
    const TPunkt* straightnessMean = nullptr;  // ProstoliniowoscSrednia
    // The straightness data are lines of a flatness-type measurement.
    bool straightnessOfFlatness = false;
    // The straightness runs are a dynamic straightness test: every page of
    // the document names it so, as its chart does.
    bool dynamicStraightness = false;
    // The straightness runs hold two components (3D): Xa vertical, Xr
    // horizontal. Otherwise they hold one and Xr is no value.
    bool straightness3D = false;
    TDystans_Unit positionUnit = _mm;
    TDystans_Unit deviationUnit = _um;

    // The flatness cross table: row headers (X), column headers (Y) and
    // cells by X index and Y index (2147483647: no value).
    QList<double> flatnessX, flatnessY;
    QList<QList<double>> flatnessCells;
    // A flatness map that could not be levelled: the measured lines
    // (indexes into the runs, with the names the line selector gives them),
    // which its table prints in place of the map's heights, and the names
    // of the pattern's lines not measured. Empty for a whole map.
    QList<int> flatnessLines;
    QStringList flatnessLineNames;
    QStringList flatnessMissingLines;
    // What each series of the measurement table is, printed behind its
    // number where the page names its lines (parallelism and squareness:
    // the axis and the file it came from). Empty: the number alone.
    QStringList seriesNames;

    // DP3D page: the statistics choice (0 end point, 1 least squares,
    // 2 none; -1 nothing chosen).
    int dp3dStatistics = -1;
    // DP3D page: the result lines under its vertical and horizontal
    // straightness charts.
    std::array<QString, 2> dp3dResults;

    // The picture of chart `index` of the routine's charts when the page
    // hands that chart over as null because a widget other than a chart
    // draws it (the flatness map, the squareness sketch, the MPS 3D view,
    // the circular test's polar chart), at `size`: best a drawing recorded
    // by the widget's own paint routine (RecordReportDrawing).
    // Empty: such a chart prints an empty picture.
    std::function<TReportPicture(int index, QSize size)> chartPicture;
};

// The record of the document being made (null between documents).
const TReportSource* CurrentReportSource();

// Makes `source` the current record while it lives.
class TReportSourceScope {
public:
    explicit TReportSourceScope(const TReportSource& source);
    ~TReportSourceScope();
    TReportSourceScope(const TReportSourceScope&) = delete;
    TReportSourceScope& operator=(const TReportSourceScope&) = delete;

private:
    const TReportSource* m_previous;
};

} // namespace zyl

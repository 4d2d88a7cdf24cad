#pragma once
// What a report prints of the page on screen: the page hands the entry
// routine this record, built from its controller's data (never from its
// widgets), and the value handlers and text builders read it while the
// document is made.

#include "core/machinedata.h"
#include "core/units.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

class TCykl;

struct TReportSource {
    int page = 0;               // number of the page on screen
    TDane_Maszyna machine;      // the main window's machine data
    bool rotary = false;        // rotary axis measurement
    // The standard shown by the page's standard choice (empty: none).
    QString normText;
    // Deviations print with the opposite sign (VDI 2617).
    bool reverseSign = false;
    // The page's result grid: captions and values, line by line.
    QStringList resultCaptions, resultValues;
    // The runs the measurement table prints (not owned; null: no table).
    const TCykl* runs = nullptr;
    TDystans_Unit positionUnit = _mm;
    TDystans_Unit deviationUnit = _um;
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

#pragma once
// The date a measurement chart's title names. A chart shows the measurement
// on screen: made now, that is today; read from a file, the day it was
// measured, as its record holds it, never the date of the day it is viewed.

#include <QtCore/QString>

namespace zyl {

class TMainForm;
struct TDane_Maszyna;

// `fromFile`: the measurement on screen was read from a file and no new run
// has been started since. A file whose record has no date gives no date;
// one in this program's own form gives its date as today's is written.
QString ChartTitleDate(const TDane_Maszyna& record, bool fromFile);
// The same for the main window's measurement: read from a file while the
// page names an open file and no run is going on.
QString ChartTitleDate(TMainForm& form);

// "title - date", or the title alone when there is no date to name.
QString TitleWithDate(const QString& title, const QString& date);

// "Axis 1", "Axis 2": one form for the axis of two-line tests in titles,
// legends and groups alike.
QString AxisNumberText(int numer);

} // namespace zyl

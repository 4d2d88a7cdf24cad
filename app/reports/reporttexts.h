#pragma once
// The standard line, the results and the measurement conditions of a
// report's parameters block. Captions and values pair up line by line.

#include <QtCore/QLocale>
#include <QtCore/QString>

namespace zyl {

struct TReportSource;

QString PrepareNormHeader(const TReportSource& s, int repeatPageCounter);
QString PrepareNormResultsHeaders(const TReportSource& s, int repeatPageCounter);
QString PrepareNormResultsData(const TReportSource& s, int repeatPageCounter);
QString PrepareMeasurementConditionsHeaders(const TReportSource& s);
QString PrepareMeasurementConditionsData(const TReportSource& s);

// A record's measurement date and temperatures as every document prints
// them: the date as stored (only the print date has the program's form); a
// temperature or a range of them with the digits stored; a text of another
// kind as it is.
QString ReportMeasurementDateText(const QString& recorded);
QString ReportTemperatureText(const QString& recorded);
// The reference temperature is a setting kept to hundredths of a degree and
// stamped with two decimals: a record holding fewer ("20.0 °C", "20" of the
// oldest files) prints with two as well, so that every document and every
// file of one report read alike; more decimals stored print as stored.
QString ReportReferenceTemperatureText(const QString& recorded);

// The "report" kind of the title page for the page on screen (empty: none).
QString ReportKindText(const TReportSource& s);
// The kind the simple report names before its standard line: the title
// page's, and also the continuous tests' (DP, DC).
QString SimpleReportKindText(const TReportSource& s);

} // namespace zyl

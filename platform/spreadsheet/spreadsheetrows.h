#pragma once
// The layout of the live export sheet: the title block, the headings of row
// 5, and one row per accepted point from row 6 on. Rows and columns as the
// spreadsheet numbers them (row 1 at the top, column A = 1).

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

struct TSpreadsheetCell {
    int col = 1;
    int row = 1;
    bool number = false;  // a number (value) or a text (text)
    double value = 0.0;
    QString text;
};

inline constexpr int kSpreadsheetHeadingRow = 5;

// The sheet row of the point numbered `nr` (1 for the first after a start).
int SpreadsheetRow(int nr);
// The humidity column: after the main value, or after the 3D head's X and Y.
int SpreadsheetHumidityColumn(bool head3D);
// `value` shown with `decimals` decimals (at most 10 significant digits), as
// the number the sheet gets: 12.34567 at 3 decimals is 12.346.
double SpreadsheetNumber(double value, int decimals);
// A weather read-out's text up to `stop` (blank or '%'): a number when it
// reads as one with the decimal separator `sep`, else that text ("--" of a
// missing sensor stays a text). When the read-out names a unit after `stop`
// other than `columnUnit` (the unit its heading names; empty: not checked),
// the cell is the number with its own unit, as a text.
TSpreadsheetCell SpreadsheetWeatherCell(int col, int row, const QString& shown, QChar stop, QChar sep,
                                        const QString& columnUnit = {});

// What one accepted point puts into its row.
struct TSpreadsheetReadings {
    int nr = 1;
    QString time;
    double value = 0.0;
    int decimals = 3;
    // False while the read-out shows no value: the cell stays empty.
    bool hasValue = true;
    // Not empty: the value cell is this text instead of the number, for a
    // reading its column cannot hold (another quantity, which names itself
    // and its unit).
    QString valueText;
    // The sheet has the 3D head's columns; without `hasTransverse` (the
    // reading brought no transverse values) they stay empty.
    bool head3D = false;
    bool hasTransverse = true;
    double x = 0.0, y = 0.0;
    int xyDecimals = 1;
    // The unit shown beside the transverse read-outs: their cells carry it
    // as text, their headings have none.
    QString xyUnit;
    // The weather read-outs' texts as shown (value, blank, unit; humidity
    // "45.0%").
    QString humidity, pressure, airTemperature, materialTemperature;
    QString sensor[3];
    // The units the pressure and temperature headings name (empty: not
    // checked).
    QString pressureUnit, temperatureUnit;
    QChar sep = QLatin1Char('.');
};
QList<TSpreadsheetCell> SpreadsheetRowCells(const TSpreadsheetReadings& r);

// A1 title, A2 version, A3 date line; the headings of row 5 from column A.
QList<TSpreadsheetCell> SpreadsheetHeaderCells(const QString& title, const QString& version,
                                               const QString& dateLine, const QStringList& headings);

} // namespace zyl

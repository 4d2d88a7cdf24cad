/*
 * Builds the cells of a live sheet as plain lists, without touching a spreadsheet itself.
 * SpreadsheetHeaderCells gives the title block and headings, and SpreadsheetRowCells turns one set
 * of readings into a row below them. The row builder sends the main value through
 * SpreadsheetNumber and each weather text through SpreadsheetWeatherCell, which decides between
 * number, text and empty. The functions share no state, so they can be called in any order.
 */
#include "platform/spreadsheet/spreadsheetrows.h"

#include "core/numberformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zyl {

int SpreadsheetRow(int nr)
{
    return nr + kSpreadsheetHeadingRow;
}

// Must agree with the order in which SpreadsheetRowCells adds its cells: number, time and value
// take columns 1 to 3, and a 3D head puts X and Y into 4 and 5.
int SpreadsheetHumidityColumn(bool head3D)
{
    return head3D ? 6 : 4;
}

double SpreadsheetNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // As the read-out rounds: half away from zero, then 10 significant digits.
    const long double f = std::pow(10.0L, std::clamp(decimals, 0, 18));
    // 12.34567 at 3 decimals becomes 12345.67, plus 0.5 and floored 12346, then 12.346. The sign
    // is taken off first so that negative values round away from zero too.
    const long double a = std::floor(std::fabs(static_cast<long double>(value)) * f + 0.5L) / f;
    char buf[64];
    // One digit before the point and nine after it make the 10 significant digits. Both calls
    // follow the same C locale, so the decimal separator written is the one read back.
    std::snprintf(buf, sizeof buf, "%.9e", static_cast<double>(value < 0 ? -a : a));
    return std::strtod(buf, nullptr);
}

TSpreadsheetCell SpreadsheetWeatherCell(int col, int row, const QString& shown, QChar stop, QChar sep,
                                        const QString& columnUnit)
{
    TSpreadsheetCell c;
    c.col = col;
    c.row = row;
    // The text before the unit; a label without one shows no value ("--"
    // of a missing sensor) and leaves the cell empty, as the recorder does.
    const qsizetype at = shown.indexOf(stop);
    c.text = at < 0 ? QString() : shown.left(at).trimmed();
    if (c.text == QLatin1String("--"))
        c.text.clear();
    if (c.text.isEmpty())
        return c;
    // The read-out was written in another unit than its heading names (the
    // unit changed while the sheet was being filled): it says its own.
    const QString own = shown.mid(at + 1).trimmed();
    // With the heading in hPa, "760 mmHg" becomes the text "760 mmHg", while "1013 hPa" goes on to
    // become the number 1013.
    if (!columnUnit.isEmpty() && !own.isEmpty() && own != columnUnit) {
        c.text += QLatin1Char(' ') + own;
        return c;
    }
    bool ok = false;
    const double v = parseDouble(c.text, sep, &ok);
    if (ok && std::isfinite(v)) {
        c.number = true;
        c.value = v;
    }
    return c;
}

// Each cell takes the next free column from the length of the list, so the order of the calls is
// the sheet's layout. Every branch has to add its cell even when there is nothing to show, or all
// later readings slide one column to the left.
QList<TSpreadsheetCell> SpreadsheetRowCells(const TSpreadsheetReadings& r)
{
    const int row = SpreadsheetRow(r.nr);
    QList<TSpreadsheetCell> cells;
    auto number = [&](double v) {
        TSpreadsheetCell c;
        c.col = int(cells.size()) + 1;
        c.row = row;
        c.number = true;
        c.value = v;
        cells.push_back(c);
    };
    number(r.nr);
    TSpreadsheetCell czas;
    czas.col = 2;
    czas.row = row;
    czas.text = r.time;
    cells.push_back(czas);
    auto text = [&](const QString& t) {
        TSpreadsheetCell c;
        c.col = int(cells.size()) + 1;
        c.row = row;
        c.text = t;
        cells.push_back(c);
    };
    if (!r.hasValue)
        text(QString());
    else if (!r.valueText.isEmpty())
        text(r.valueText);
    else
        number(SpreadsheetNumber(r.value, r.decimals));
    if (r.head3D) {
        for (double v : {r.x, r.y})
            text(r.hasTransverse ? formatFixed(v, r.xyDecimals, 10, r.sep) + QLatin1Char(' ') + r.xyUnit : QString());
    }
    auto weather = [&](const QString& shown, QChar stop, const QString& unit) {
        cells.push_back(SpreadsheetWeatherCell(int(cells.size()) + 1, row, shown, stop, r.sep, unit));
    };
    weather(r.humidity, QLatin1Char('%'), QString());
    weather(r.pressure, QLatin1Char(' '), r.pressureUnit);
    for (const QString* s : {&r.airTemperature, &r.materialTemperature, &r.sensor[0], &r.sensor[1], &r.sensor[2]})
        weather(*s, QLatin1Char(' '), r.temperatureUnit);
    return cells;
}

QList<TSpreadsheetCell> SpreadsheetHeaderCells(const QString& title, const QString& version,
                                               const QString& dateLine, const QStringList& headings)
{
    QList<TSpreadsheetCell> cells;
    auto text = [&](int col, int row, const QString& t) {
        TSpreadsheetCell c;
        c.col = col;
        c.row = row;
        c.text = t;
        cells.push_back(c);
    };
    text(1, 1, title);
    text(1, 2, version);
    text(1, 3, dateLine);
    for (int i = 0; i < headings.size(); ++i)
        text(i + 1, kSpreadsheetHeadingRow, headings[i]);
    return cells;
}

} // namespace zyl

// The live export sheet's layout: where a point's row lands, which column
// takes which reading, and which texts become numbers.
#include "platform/spreadsheet/spreadsheetrows.h"

#include <gtest/gtest.h>

using namespace zyl;

namespace {

// Each test starts from this one set of readings and changes its own copy, so a new value here
// shifts the cells expected in several tests. Fields not set here keep the defaults of
// TSpreadsheetReadings.
TSpreadsheetReadings readings(bool head3D)
{
    TSpreadsheetReadings r;
    r.nr = 1;
    r.time = QStringLiteral("10:11:12");
    // More digits than are shown, so rounding is visible: at 3 decimals this must reach the sheet
    // as 12.346. The transverse values work the same way at 1 decimal, 3.14159 becoming "3.1 µm".
    r.value = 12.34567;
    r.decimals = 3;
    r.head3D = head3D;
    r.x = 3.14159;
    r.y = -2.71828;
    r.xyDecimals = 1;
    r.xyUnit = QStringLiteral("\u00B5m");
    // The percent sign follows the digits directly, while the other units stand after a space; the
    // two forms need different stop characters when the number is cut out.
    r.humidity = QStringLiteral("45.5%");
    r.pressure = QStringLiteral("1013.2 hPa");
    r.airTemperature = QStringLiteral("20.12 \u00B0C");
    r.materialTemperature = QStringLiteral("20.50 \u00B0C");
    // The three sensors cover a missing value shown as "--", a real reading and an empty text; the
    // first and last must both give an empty cell.
    r.sensor[0] = QStringLiteral("--");
    r.sensor[1] = QStringLiteral("21.00 \u00B0C");
    r.sensor[2] = QString();
    return r;
}

// Finds a cell by column alone, so it suits the cells of a single row. The pointer leads into the
// caller's list: keep that list in a variable, and unchanged, while the pointer is used. A column
// without a cell gives null.
const TSpreadsheetCell* at(const QList<TSpreadsheetCell>& cells, int col)
{
    for (const TSpreadsheetCell& c : cells)
        if (c.col == col)
            return &c;
    return nullptr;
}

} // namespace

TEST(SpreadsheetRows, PointNumberGoesToItsRow)
{
    struct Case {
        int nr, row;
    };
    // The row is the point number plus 5, which puts point 1 in row 6, directly under the headings
    // in row 5.
    for (const Case k : {Case{1, 6}, Case{2, 7}, Case{10, 15}, Case{1000, 1005}}) {
        TSpreadsheetReadings r = readings(false);
        r.nr = k.nr;
        const QList<TSpreadsheetCell> cells = SpreadsheetRowCells(r);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(cells.isEmpty());
        for (const TSpreadsheetCell& c : cells)
            EXPECT_EQ(c.row, k.row) << "point " << k.nr << " column " << c.col;
        ASSERT_NE(at(cells, 1), nullptr);
        EXPECT_TRUE(at(cells, 1)->number);
        EXPECT_EQ(at(cells, 1)->value, k.nr);
    }
}

TEST(SpreadsheetRows, ColumnsWithAndWithoutTheHead3D)
{
    // column: the reading it takes (number or text) for each head
    struct Case {
        // The number flag decides which expectation counts: value is compared for number cells,
        // text for the others, so the unused one is just a filler.
        bool head3D;
        int col;
        bool number;
        double value;
        const char* text;
    };
    // The 3D head puts its two transverse readings in columns 4 and 5, as texts with their unit.
    // Everything after them moves two columns right: humidity from 4 to 6, pressure from 5 to 7,
    // the last sensor from 10 to 12.
    const Case cases[] = {
        {false, 2, false, 0, "10:11:12"},  {false, 3, true, 12.346, ""},  {false, 4, true, 45.5, ""},
        {false, 5, true, 1013.2, ""},      {false, 6, true, 20.12, ""},   {false, 7, true, 20.5, ""},
        // A sensor that shows no value ("--") leaves its cell empty.
        {false, 8, false, 0, ""},          {false, 9, true, 21.0, ""},    {false, 10, false, 0, ""},
        {true, 3, true, 12.346, ""},       {true, 4, false, 0, "3.1 \u00B5m"}, {true, 5, false, 0, "-2.7 \u00B5m"},
        {true, 6, true, 45.5, ""},         {true, 7, true, 1013.2, ""},   {true, 12, false, 0, ""},
    };
    for (const Case& k : cases) {
        const QList<TSpreadsheetCell> cells = SpreadsheetRowCells(readings(k.head3D));
        // Readings without a value still count: their cells are in the list, only empty.
        EXPECT_EQ(cells.size(), k.head3D ? 12 : 10);
        const TSpreadsheetCell* c = at(cells, k.col);
        ASSERT_NE(c, nullptr) << "column " << k.col;
        EXPECT_EQ(c->number, k.number) << "3D " << k.head3D << " column " << k.col;
        if (k.number) {
            EXPECT_DOUBLE_EQ(c->value, k.value) << "3D " << k.head3D << " column " << k.col;
        } else {
            EXPECT_EQ(c->text, QString::fromUtf8(k.text)) << "3D " << k.head3D << " column " << k.col;
        }
    }
    EXPECT_EQ(SpreadsheetHumidityColumn(true), 6);
    EXPECT_EQ(SpreadsheetHumidityColumn(false), 4);
}

TEST(SpreadsheetRows, NumbersAtTheShownDecimals)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Halves round away from zero: 2.5 at 0 decimals gives 3, where rounding to even would give 2,
    // and -0.0005 at 3 decimals gives -0.001.
    for (const Case k : {Case{12.34567, 3, 12.346}, Case{12.34567, 0, 12.0}, Case{-0.0005, 3, -0.001},
                         Case{2.5, 0, 3.0}, Case{123456.78949, 4, 123456.7895}, Case{1.0 / 3.0, 6, 0.333333}}) {
        EXPECT_DOUBLE_EQ(SpreadsheetNumber(k.value, k.decimals), k.expected)
            << k.value << " at " << k.decimals << " decimals";
    }
}

TEST(SpreadsheetRows, WeatherTextsWithTheProgramsSeparator)
{
    // The stop character ends the digits and must be present; sep is the decimal separator the
    // digits have to use to count as a number.
    struct Case {
        const char* shown;
        char stop;
        char sep;
        bool number;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"1013.2 hPa", ' ', '.', true, 1013.2, "1013.2"},
        {"1013,2 hPa", ' ', ',', true, 1013.2, "1013,2"},
        {"1013.2 hPa", ' ', ',', false, 0, "1013.2"},  // the other separator is no number
        {"45.0%", '%', '.', true, 45.0, "45.0"},
        // No value: a missing sensor's "--", with or without a unit.
        {"-- hPa", ' ', '.', false, 0, ""},
        {"--", ' ', '.', false, 0, ""},
        {"--", '%', '.', false, 0, ""},
        {"45.0", '%', '.', false, 0, ""},  // no unit, no value
        {"", ' ', '.', false, 0, ""},
    };
    for (const Case& k : cases) {
        const TSpreadsheetCell c =
            SpreadsheetWeatherCell(4, 6, QString::fromUtf8(k.shown), QLatin1Char(k.stop), QLatin1Char(k.sep));
        EXPECT_EQ(c.number, k.number) << k.shown;
        // Checked for number cells too: they carry the digits as shown beside the value, "1013,2"
        // along with 1013.2.
        EXPECT_EQ(c.text, QString::fromUtf8(k.text)) << k.shown;
        if (k.number) {
            EXPECT_DOUBLE_EQ(c.value, k.value) << k.shown;
        }
    }
}

TEST(SpreadsheetRows, WeatherInAnotherUnitThanItsHeadingSaysItsOwn)
{
    struct Case {
        const char* shown;
        const char* heading;  // the unit the heading names
        bool number;
        const char* text;
    };
    // A matching unit is dropped and the cell is a number. A differing one stays in the text,
    // since a bare 759.97 under a hPa heading would read as hPa. A missing value is empty in
    // either case.
    const Case cases[] = {
        {"1013.2 hPa", "hPa", true, "1013.2"},
        {"759.97 mmHg", "hPa", false, "759.97 mmHg"},
        {"70.70 \u00B0F", "\u00B0C", false, "70.70 \u00B0F"},
        {"-- mmHg", "hPa", false, ""},
        {"1013.2 hPa", "", true, "1013.2"},  // nothing to check against
    };
    for (const Case& k : cases) {
        const TSpreadsheetCell c = SpreadsheetWeatherCell(5, 6, QString::fromUtf8(k.shown), QLatin1Char(' '),
                                                          QLatin1Char('.'), QString::fromUtf8(k.heading));
        EXPECT_EQ(c.number, k.number) << k.shown;
        EXPECT_EQ(c.text, QString::fromUtf8(k.text)) << k.shown;
    }
}

TEST(SpreadsheetRows, ValuesTheColumnsCannotHold)
{
    // No value shown, a value of another quantity, a 3D sheet without the
    // transverse readings: the columns stay where the headings are.
    TSpreadsheetReadings r = readings(true);
    r.hasValue = false;
    r.hasTransverse = false;
    QList<TSpreadsheetCell> cells = SpreadsheetRowCells(r);
    ASSERT_EQ(cells.size(), 12);
    // The cells must exist and be empty; leaving them out would break the count of 12.
    for (int col : {3, 4, 5}) {
        EXPECT_FALSE(at(cells, col)->number) << col;
        EXPECT_EQ(at(cells, col)->text, QString()) << col;
    }
    EXPECT_DOUBLE_EQ(at(cells, 6)->value, 45.5);
    // The numeric value is still set to 12.34567, so this shows that a value text takes precedence
    // over it.
    r.hasValue = true;
    r.valueText = QStringLiteral("12.500 mm/s (Velocity)");
    cells = SpreadsheetRowCells(r);
    EXPECT_FALSE(at(cells, 3)->number);
    EXPECT_EQ(at(cells, 3)->text, r.valueText);
}

TEST(SpreadsheetRows, TitleBlockAndHeadingsAreTexts)
{
    // Three title cells come first, then one cell per heading in the order given, which makes 7.
    // The fourth heading is therefore cells[6], and its column must be the one humidity readings
    // go to without the 3D head.
    const QList<TSpreadsheetCell> cells = SpreadsheetHeaderCells(
        QStringLiteral("T"), QStringLiteral("Ver. 1"), QStringLiteral("Date 1.1.2026"),
        {QStringLiteral("Nr"), QStringLiteral("Time"), QStringLiteral("Distance [mm]"), QStringLiteral("Humidity [%]")});
    ASSERT_EQ(cells.size(), 7);
    for (const TSpreadsheetCell& c : cells)
        EXPECT_FALSE(c.number);
    EXPECT_EQ(cells[2].row, 3);
    EXPECT_EQ(cells[2].text, QStringLiteral("Date 1.1.2026"));
    EXPECT_EQ(cells[6].row, 5);
    EXPECT_EQ(cells[6].col, SpreadsheetHumidityColumn(false));
    EXPECT_EQ(cells[6].text, QStringLiteral("Humidity [%]"));
}

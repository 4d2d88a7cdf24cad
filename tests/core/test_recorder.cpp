// The interval recorder's rules: the interval, the schedule in virtual time,
// the records (across midnight and wall-clock steps), the file's bytes.

#include "core/recorder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include "tests/support/fakerecorderclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zyl;

namespace {

using testsupport::TFakeRecorderClock;

TRecorderReadings readings(double v)
{
    // The weather fields are label texts with their units, as the display shows them, while value,
    // x and y are numbers with a count of decimals. "--" and the null string stand for two ways of
    // having no temperature; both end as empty cells.
    TRecorderReadings r;
    r.value = v;
    r.valueDecimals = 3;
    r.x = -0.0125;
    r.xDecimals = 4;
    r.y = 2.5;
    r.yDecimals = 1;
    r.humidity = QStringLiteral("45.3 %");
    r.pressure = QStringLiteral("1013.25 hPa");
    r.airTemperature = QStringLiteral("20.12 \u00B0C");
    r.temperature1 = QStringLiteral("20.01 \u00B0C");
    r.temperature2 = QStringLiteral("--");
    r.temperature3 = QString();
    return r;
}

// Monotonic times of the records made by ticks every `tickMs` over `spanMs`.
std::vector<int64_t> recordTimes(TRecorder& rec, TFakeRecorderClock& clock, int64_t spanMs, int64_t tickMs = 200)
{
    std::vector<int64_t> t;
    // The tick comes before the advance, so the current moment is tried first and the end is left
    // out. The clock stops at the end or up to one tick past it: 60000 ms in ticks of 130 leaves
    // it 60060 further on.
    for (int64_t end = clock.mono + spanMs; clock.mono < end; clock.advance(tickMs)) {
        if (rec.tick(readings(1.0), u'.'))
            t.push_back(clock.mono);
    }
    return t;
}

} // namespace

TEST(RecorderInterval, EditsBecomeAValidInterval)
{
    struct Case {
        int h, m, s;
        int eh, em, es;
        int64_t ms;
    };
    // Each field is clamped by itself with nothing carried over: 75 seconds become 59, not 1
    // minute 15. 1:02:03 is 3600 + 120 + 3 = 3723 seconds, and 12:59:59 is 46799.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1, 1000},            // all zero: one second
        {0, 0, 5, 0, 0, 5, 5000},
        {0, 1, 0, 0, 1, 0, 60000},           // whole minutes keep 0 seconds
        {1, 2, 3, 1, 2, 3, 3723000},
        {12, 59, 59, 12, 59, 59, 46799000},  // the longest
        {13, 60, 75, 12, 59, 59, 46799000},  // clamped to the edits' ranges
        {-1, -5, 0, 0, 0, 1, 1000},
    };
    for (const Case& c : cases) {
        const TRecorderInterval i = NormalizeInterval(c.h, c.m, c.s);
        EXPECT_EQ(i.hours, c.eh) << c.h << ':' << c.m << ':' << c.s;
        EXPECT_EQ(i.minutes, c.em) << c.h << ':' << c.m << ':' << c.s;
        EXPECT_EQ(i.seconds, c.es) << c.h << ':' << c.m << ':' << c.s;
        // Gets the raw numbers and not the normalized ones, so it must apply the same limits
        // itself: 0, 0, 0 gives 1000 ms here too.
        EXPECT_EQ(IntervalMs(TRecorderInterval{c.h, c.m, c.s}), c.ms) << c.h << ':' << c.m << ':' << c.s;
    }
    // A second is demanded while hours and minutes are both zero; as soon as one of them is set,
    // zero seconds are allowed.
    EXPECT_EQ(MinimumSeconds(0, 0), 1);
    EXPECT_EQ(MinimumSeconds(0, 1), 0);
    EXPECT_EQ(MinimumSeconds(1, 0), 0);
}

// Record k comes at the first tick at or after start + k x interval: ticks
// that do not divide the interval make no row drift from that grid, and a
// stretch without ticks skips the rows it passed whole.
TEST(RecorderSchedule, RecordsAtStartPlusWholeIntervals)
{
    struct Case {
        int64_t intervalMs;
        int64_t tickMs;
    };
    // The second interval comes from an all-zero edit and is 1000 ms. Ticks of 130, 370 and 7 ms
    // do not divide their intervals, which is where drift would show.
    for (const Case& c : {Case{5000, 200}, Case{IntervalMs(NormalizeInterval(0, 0, 0)), 200}, Case{1000, 130},
                          Case{2000, 370}, Case{1000, 7}}) {
        SCOPED_TRACE(testing::Message() << c.intervalMs << " ms, ticks every " << c.tickMs << " ms");
        TFakeRecorderClock clock;
        clock.mono = 123456;  // the monotonic clock does not start at zero
        TRecorder rec(clock, QStringLiteral("HH:mm:ss"));
        rec.schedule().setInterval(c.intervalMs);
        // Also moves the clock on, so the schedule starts at a moment other than the one at which
        // the recorder was made.
        EXPECT_TRUE(recordTimes(rec, clock, 2000, c.tickMs).empty()) << "stopped: no record";
        rec.schedule().start();
        const int64_t started = clock.mono;
        const int64_t span = 60000;
        const std::vector<int64_t> t = recordTimes(rec, clock, span, c.tickMs);
        // With 5000 ms the rows fall at 0, 5000 and so on up to 55000, and 59999 / 5000 + 1 = 12.
        // The one is taken off because a slot at exactly 60000 lies outside the span.
        ASSERT_EQ(int64_t(t.size()), (span - 1) / c.intervalMs + 1) << "one row per interval";
        EXPECT_EQ(t.front(), started) << "the first tick after Start records at once";
        for (size_t k = 1; k < t.size(); ++k) {
            // For 1000 ms and ticks of 130 the rows come at 1040, 2080, 3120 and 4030. A schedule
            // counting from the previous row would wait until 4120 and record at 4160, more than
            // one tick after its slot at 4000.
            const int64_t slot = started + int64_t(k) * c.intervalMs;
            EXPECT_GE(t[k], slot) << k;
            EXPECT_LT(t[k], slot + c.tickMs) << k;
        }
        EXPECT_EQ(rec.table().records(), int(t.size()));
        EXPECT_EQ(rec.nextNumber(), int(t.size()) + 1);
        // The time to the next row counts to the grid, not to the last tick.
        EXPECT_EQ(rec.msUntilDue(), std::max<int64_t>(0, started + int64_t(t.size()) * c.intervalMs - clock.mono));

        // No tick for 2.5 intervals: one row at the first tick, the next
        // one back on the grid.
        const int64_t last = t.back();
        const int64_t lastSlot = started + int64_t(t.size() - 1) * c.intervalMs;
        // For 5000 ms the last row is at 55000 and the clock jumps to 67501, past the slots at
        // 60000 and 65000. One row makes up for both, and the next is due at 70000, three
        // intervals after the last slot.
        clock.mono = last + c.intervalMs * 5 / 2 + 1;
        EXPECT_TRUE(rec.tick(readings(2.0), u'.'));
        // Starts at the very moment of the row just made, so its first tick also shows that the
        // missed slots do not produce a second row.
        const std::vector<int64_t> after = recordTimes(rec, clock, c.intervalMs + c.tickMs, c.tickMs);
        ASSERT_FALSE(after.empty());
        EXPECT_GE(after.front(), lastSlot + 3 * c.intervalMs);
        EXPECT_LT(after.front(), lastSlot + 3 * c.intervalMs + c.tickMs);
    }
}

TEST(RecorderSchedule, StopAndStartKeepTheLastRecordTime)
{
    TFakeRecorderClock clock;
    TRecorder rec(clock, QStringLiteral("HH:mm:ss"));
    rec.schedule().setInterval(5000);
    rec.schedule().start();
    ASSERT_TRUE(rec.tick(readings(1), u'.'));
    clock.advance(1000);
    rec.schedule().stop();
    // Ticks go on for ten seconds while the schedule is stopped; the count of one row afterwards
    // shows that they were ignored.
    recordTimes(rec, clock, 10000);
    EXPECT_EQ(rec.table().records(), 1);
    // Long past a full interval: the first tick after Start records.
    rec.schedule().start();
    EXPECT_TRUE(rec.tick(readings(2), u'.'));

    // A short pause: the next record still waits for the interval.
    TFakeRecorderClock c2;
    TRecorder r2(c2, QStringLiteral("HH:mm:ss"));
    r2.schedule().setInterval(5000);
    r2.schedule().start();
    ASSERT_TRUE(r2.tick(readings(1), u'.'));
    const int64_t t0 = c2.mono;
    c2.advance(1000);
    r2.schedule().stop();
    r2.schedule().start();
    // Stop and Start do not forget the last row, so there is none at once; the 6000 ms from here
    // reach the slot at 5000 but not the one at 10000.
    const std::vector<int64_t> t = recordTimes(r2, c2, 6000);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0] - t0, 5000);

    // Resumed long after: the row comes at once and the grid counts from it.
    r2.schedule().stop();
    c2.advance(7300);
    r2.schedule().start();
    // The extra millisecond lets the tick at exactly 10000 in, since the end of the span is left
    // out. The first row comes at the resume itself, 14300 ms after t0, and not on the old grid at
    // 15000.
    const std::vector<int64_t> resumed = recordTimes(r2, c2, 10001);
    ASSERT_EQ(resumed.size(), 3u);
    EXPECT_EQ(resumed[1] - resumed[0], 5000);
    EXPECT_EQ(resumed[2] - resumed[0], 10000);
    // The clock has gone 10200 ms past the resumed row, so 4800 ms remain until the third slot.
    // Once stopped there is nothing to wait for, and -1 says so.
    EXPECT_EQ(r2.msUntilDue(), resumed[0] + 15000 - c2.mono);
    r2.schedule().stop();
    EXPECT_EQ(r2.msUntilDue(), -1);
}

TEST(RecorderSchedule, ShorterThanOneSecondIsOneSecond)
{
    TRecorderSchedule s;
    s.setInterval(0);
    EXPECT_EQ(s.intervalMs(), 1000);
    s.start();
    // Asking is not free of effect: a true answer counts as a record and begins the next interval,
    // which is why 999 is refused after it.
    EXPECT_TRUE(s.due(0));
    EXPECT_FALSE(s.due(999));
    EXPECT_TRUE(s.due(1000));
}

TEST(Recorder, RecordsGoOnAcrossMidnightStampedWithWallTime)
{
    TFakeRecorderClock clock;
    // Twenty seconds with a 5-second interval give rows at 0, 5, 10 and 15 seconds: two before
    // midnight and two after it. The schedule runs on the monotonic time, the stamps on the wall
    // time.
    clock.wall = QDateTime(QDate(2026, 12, 14), QTime(23, 59, 54));
    TRecorder rec(clock, QStringLiteral("HH:mm:ss"));
    rec.schedule().setInterval(5000);
    rec.schedule().start();
    recordTimes(rec, clock, 20000);
    ASSERT_EQ(rec.table().records(), 4);
    // Records 5 s apart.
    const QStringList expected{QStringLiteral("23:59:54"), QStringLiteral("23:59:59"),
                               QStringLiteral("00:00:04"), QStringLiteral("00:00:09")};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rec.table().cell(k, 0), QString::number(k + 1));
        EXPECT_EQ(rec.table().cell(k, 1), expected[k]) << k;
    }
}

TEST(Recorder, WallClockStepsNeitherStopNorFloodTheRecording)
{
    TFakeRecorderClock clock;
    clock.wall = QDateTime(QDate(2026, 10, 25), QTime(3, 0, 0));
    TRecorder rec(clock, QStringLiteral("HH:mm:ss"));
    rec.schedule().setInterval(5000);
    rec.schedule().start();
    recordTimes(rec, clock, 1000);
    ASSERT_EQ(rec.table().records(), 1);
    // Changes the wall time alone. The monotonic time goes on, so the next 11 seconds still bring
    // the rows at 5 and 10 seconds, the first of them stamped 02:00:05.
    clock.wall = clock.wall.addSecs(-3600);  // the clock set back an hour
    recordTimes(rec, clock, 11000);
    EXPECT_EQ(rec.table().records(), 3);
    EXPECT_TRUE(rec.table().cell(1, 1).startsWith(QStringLiteral("02:00:0")));
    clock.wall = clock.wall.addSecs(7200);  // and forward two hours
    // These ticks run from 12 to 13 seconds of monotonic time, before the slot at 15, so any new
    // row could come from the wall clock alone.
    recordTimes(rec, clock, 1000);
    EXPECT_EQ(rec.table().records(), 3) << "a wall-clock jump makes no extra record";
}

TEST(RecorderRow, CellsFollowTheDisplayAndTheLabels)
{
    const QDateTime t(QDate(2026, 12, 14), QTime(8, 5, 7));
    TRecorderReadings r = readings(1234.56789);
    const QStringList comma = RecorderRow(7, t, r, u',', QStringLiteral("HH:mm:ss"));
    // Numbers take the separator given and are rounded: 1234.56789 becomes "1234,568". Label texts
    // keep their own point. Humidity is cut at '%', which leaves the blank before it, while the
    // others are cut at the blank.
    const QStringList expected{QStringLiteral("7"),      QStringLiteral("08:05:07"), QStringLiteral("1234,568"),
                               QStringLiteral("-0,0125"), QStringLiteral("2,5"),     QStringLiteral("45.3 "),
                               QStringLiteral("1013.25"), QStringLiteral("20.12"),   QStringLiteral("20.01"),
                               QString(),                 QString()};
    EXPECT_EQ(comma, expected);
    const QStringList dot = RecorderRow(7, t, r, u'.', QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(dot[2], QStringLiteral("1234.568"));
    EXPECT_EQ(dot[3], QStringLiteral("-0.0125"));
    EXPECT_EQ(dot.mid(5), comma.mid(5)) << "label texts are copied, not reformatted";
    // More than ten integer digits: the exponent form of the display.
    r.value = 123456789012.0;
    EXPECT_TRUE(RecorderRow(1, t, r, u'.', QStringLiteral("HH:mm:ss"))[2].contains(u'E'));
}

TEST(RecorderRow, UnmeasuredQuantitiesLeaveTheirCellsEmpty)
{
    const QDateTime t(QDate(2026, 12, 14), QTime(8, 5, 7));
    struct Case {
        const char* what;
        bool hasValue, hasTransverse;
        const char* value;
        const char* x;
        const char* y;
    };
    // In the last row nothing is measured, so the two transverse cells are empty along with the
    // value although the readings still hold numbers there.
    const Case cases[] = {
        {"3D distance", true, true, "5.000", "-0.0125", "2.5"},
        {"plain distance: no transverse readings", true, false, "5.000", "", ""},
        {"display shows --", false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        TRecorderReadings r = readings(5.0);
        r.hasValue = c.hasValue;
        r.hasTransverse = c.hasTransverse;
        const QStringList row = RecorderRow(1, t, r, u'.', QStringLiteral("HH:mm:ss"));
        EXPECT_EQ(row[2], QString::fromUtf8(c.value)) << c.what;
        EXPECT_EQ(row[3], QString::fromUtf8(c.x)) << c.what;
        EXPECT_EQ(row[4], QString::fromUtf8(c.y)) << c.what;
        EXPECT_EQ(row[6], QStringLiteral("1013.25")) << c.what << ": the weather is recorded whatever is measured";
    }
}

TEST(RecorderHeaderUnits, EachQuantityCarriesItsUnit)
{
    struct Case {
        TRecorderUnits units;
        const char* header;
    };
    // An empty unit leaves the bare name without brackets, but humidity carries % even then.
    const Case cases[] = {
        {{}, "No.;Time;Value;3D - H;3D - V;H [%];P;T;T1;T2;T3"},
        {{QStringLiteral("mm"), QStringLiteral("\u00B5m"), QStringLiteral("hPa"), QStringLiteral("\u00B0C")},
         "No.;Time;Value [mm];3D - H [\u00B5m];3D - V [\u00B5m];H [%];P [hPa];T [\u00B0C];T1 [\u00B0C];T2 [\u00B0C];"
         "T3 [\u00B0C]"},
        {{QStringLiteral("in/min"), QStringLiteral("mils"), QStringLiteral("inHg"), QStringLiteral("\u00B0F")},
         "No.;Time;Value [in/min];3D - H [mils];3D - V [mils];H [%];P [inHg];T [\u00B0F];T1 [\u00B0F];T2 [\u00B0F];"
         "T3 [\u00B0F]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecorderHeader(c.units).join(u';'), QString::fromUtf8(c.header));
        EXPECT_EQ(RecorderHeader(c.units).size(), kRecorderColumns);
    }
    // The names themselves stay as they were.
    EXPECT_EQ(RecorderHeader().join(u';'), QStringLiteral("No.;Time;Value;3D - H;3D - V;H;P;T;T1;T2;T3"));
}

TEST(RecorderHeaderUnits, FirstRecordSetsTheUnitsAndOthersCarryTheirOwn)
{
    TFakeRecorderClock clock;
    clock.wall = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
    TRecorder rec(clock, QStringLiteral("HH:mm:ss"));
    rec.schedule().start();
    TRecorderReadings r = readings(1.5);
    r.units = {QStringLiteral("mm"), QStringLiteral("\u00B5m"), QStringLiteral("hPa"), QStringLiteral("\u00B0C")};
    // record() writes a row without asking whether one is due: the second call comes at the same
    // clock time and still adds row 2, with the same stamp.
    rec.record(r, u'.');
    // The operator switches to velocity and the pressure to mmHg meanwhile.
    r.units.value = QStringLiteral("mm/s");
    r.units.pressure = QStringLiteral("mmHg");
    r.pressure = QStringLiteral("760.0 mmHg");
    r.hasTransverse = false;
    rec.record(r, u'.');
    // The heading stays with the units of row 1. In row 2 the value and the pressure differ from
    // it and bring their unit into the cell, while the temperatures still agree and stay bare.
    const QString expected = QStringLiteral(
        "No.;Time;Value [mm];3D - H [\u00B5m];3D - V [\u00B5m];H [%];P [hPa];T [\u00B0C];T1 [\u00B0C];"
        "T2 [\u00B0C];T3 [\u00B0C]\r\n"
        "1;09:30:00;1.500;-0.0125;2.5;45.3 ;1013.25;20.12;20.01;;\r\n"
        "2;09:30:00;1.500 mm/s;;;45.3 ;760.0 mmHg;20.12;20.01;;\r\n");
    EXPECT_EQ(QString::fromLocal8Bit(rec.table().toCsv()), expected);
    EXPECT_EQ(rec.table().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value [mm]"));

    // A cleared table takes the units of its next first record.
    int naglowek = 0;
    // Connected after the first two records, so the count covers clear() and the record after it:
    // together they announce one change of the headings.
    QObject::connect(&rec.table(), &QAbstractItemModel::headerDataChanged, [&naglowek] { ++naglowek; });
    rec.clear();
    rec.record(r, u'.');
    EXPECT_EQ(naglowek, 1);
    EXPECT_EQ(rec.table().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value [mm/s]"));
    EXPECT_EQ(rec.table().headerData(6, Qt::Horizontal).toString(), QStringLiteral("P [mmHg]"));
    // The same reading was "1.500 mm/s" in the earlier table; now the heading says mm/s and the
    // cell needs the number alone.
    EXPECT_EQ(rec.table().cell(0, 2), QStringLiteral("1.500"));
    EXPECT_EQ(rec.table().cell(0, 6), QStringLiteral("760.0"));
}

TEST(RecorderHeaderUnits, WeatherLabelsSayTheirOwnUnit)
{
    // The label's unit, not the program's: a label is written by the next
    // weather update, so after a unit change it still shows the old one.
    struct Case {
        const char* what;
        const char* label;
        const char* programUnit;  // the record's unit of now
        const char* cell;         // under "P [hPa]"
    };
    // What decides is the label's unit against the column heading. The same label gives the same
    // cell whether the program is set to hPa or mmHg, as the first two rows and the next two show.
    const Case cases[] = {
        {"as the heading", "1013.25 hPa", "hPa", "1013.25"},
        {"program changed, label not yet", "1013.25 hPa", "mmHg", "1013.25"},
        {"label in the new unit", "760.00 mmHg", "mmHg", "760.00 mmHg"},
        {"label in another unit than the program's", "760.00 mmHg", "hPa", "760.00 mmHg"},
        {"no value", "--", "mmHg", ""},
    };
    const QDateTime t(QDate(2026, 12, 14), QTime(8, 5, 7));
    // Stands for the units fixed by a table's first record. It is passed to RecorderRow apart from
    // r.units, which holds the units of the moment.
    TRecorderUnits kolumny{QStringLiteral("mm"), QStringLiteral("\u00B5m"), QStringLiteral("hPa"),
                           QStringLiteral("\u00B0C")};
    for (const Case& c : cases) {
        TRecorderReadings r = readings(1.0);
        r.units = kolumny;
        r.units.pressure = QString::fromUtf8(c.programUnit);
        r.pressure = QString::fromUtf8(c.label);
        const QStringList row = RecorderRow(1, t, r, u'.', QStringLiteral("HH:mm:ss"), &kolumny);
        EXPECT_EQ(row[6], QString::fromUtf8(c.cell)) << c.what;
    }
    // Temperatures alike: the program in °F, the labels still in °C.
    TRecorderReadings r = readings(1.0);
    r.units = kolumny;
    r.units.temperature = QStringLiteral("\u00B0F");
    const QStringList row = RecorderRow(1, t, r, u'.', QStringLiteral("HH:mm:ss"), &kolumny);
    EXPECT_EQ(row[7], QStringLiteral("20.12"));
    EXPECT_EQ(row[8], QStringLiteral("20.01"));
}

TEST(RecorderRow, TextBeforeItsSeparator)
{
    struct Case {
        const char* text;
        char16_t sep;
        const char* cell;
    };
    // The text up to the separator is kept, blank included. Where the separator does not occur the
    // result is empty and not the whole text, which is how "--" turns into an empty cell.
    for (const Case& c : {Case{"45.3 %", u'%', "45.3 "}, Case{"1013 hPa", u' ', "1013"},
                          Case{"--", u' ', ""}, Case{"", u' ', ""}, Case{"%", u'%', ""}}) {
        EXPECT_EQ(TextBefore(QString::fromUtf8(c.text), QChar(c.sep)), QString::fromUtf8(c.cell)) << c.text;
    }
}

TEST(RecorderRow, TimeAndFileNameFormats)
{
    // Colons between the fields, no time zone, the locale's order kept.
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Finnish),
                             QLocale(QLocale::German), QLocale(QLocale::Polish), QLocale::c()}) {
        const QString f = RecorderTimeFormat(l);
        EXPECT_FALSE(f.contains(u't')) << qPrintable(f);
        // Finnish times are commonly written with points between the fields, so its pattern has to
        // be changed to colons.
        EXPECT_FALSE(f.contains(u'.')) << qPrintable(f);
        // The pattern is rendered through the C locale so that the result depends on the pattern
        // alone. The search leaves the hour out because it may be shown as 13 or, on a 12-hour
        // clock, as 1.
        const QString t = QLocale::c().toString(QTime(13, 4, 5), f);
        EXPECT_TRUE(t.contains(QStringLiteral(":04:05"))) << qPrintable(l.name()) << ' ' << qPrintable(t);
    }
    // Order, leading zeros and the length of the year follow the locale's own short date; the
    // marks between the numbers become '_'.
    EXPECT_EQ(RecorderFileName(QDate(2026, 12, 9), QLocale(QLocale::German)), QStringLiteral("09_12_26"));
    EXPECT_EQ(RecorderFileName(QDate(2026, 12, 9), QLocale(QLocale::Polish)), QStringLiteral("9_12_2026"));
    EXPECT_EQ(RecorderFileName(QDate(2026, 12, 9), QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("12_9_26"));
    // A month name and blanks (the C locale's "d MMM yyyy") give numbers and '_'.
    EXPECT_EQ(RecorderFileName(QDate(2026, 12, 9), QLocale::c()), QStringLiteral("9_12_2026"));
}

TEST(RecorderTable, AppendInsertsOneRowWithoutAReset)
{
    TRecorderTable t;
    int inserted = 0, resets = 0;
    // Every append must announce a single row, and its index must equal the number of rows so far,
    // so rows go in at the end. A model reset would make an attached view drop its selection.
    QObject::connect(&t, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        EXPECT_EQ(first, last);
        EXPECT_EQ(first, inserted);
        ++inserted;
    });
    QObject::connect(&t, &QAbstractItemModel::modelReset, [&] { ++resets; });
    for (int k = 0; k < 50; ++k)
        t.append(RecorderRow(k + 1, QDateTime::currentDateTime(), readings(k), u'.', QStringLiteral("HH:mm:ss")));
    EXPECT_EQ(inserted, 50);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(t.rowCount(), 50);
    EXPECT_EQ(t.columnCount(), kRecorderColumns);
    EXPECT_EQ(t.headerData(10, Qt::Horizontal).toString(), QStringLiteral("T3"));
    EXPECT_EQ(t.data(t.index(49, 0)).toString(), QStringLiteral("50"));
}

namespace {

// A recorder with three rows one second apart, made through the schedule as in real use and with a
// decimal comma.
struct TThreeRecords {
    TFakeRecorderClock clock;
    // Members are built in the order they are declared, and the recorder is given the clock, so
    // the clock has to stand first.
    TRecorder rec{clock, QStringLiteral("HH:mm:ss")};
    TThreeRecords()
    {
        clock.wall = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
        rec.schedule().setInterval(1000);
        rec.schedule().start();
        for (double v : {1.0, -2.5, 1000.0006}) {
            // Tries the same value until a row is made: the first at once, the others after five
            // ticks of 200 ms each, which gives the stamps 09:30:00, :01 and :02.
            while (!rec.tick(readings(v), u','))
                clock.advance(200);
            clock.advance(200);
        }
    }
};

// 1000.0006 is rounded to "1000,001". Each line ends in CR LF, and T2 and T3 are empty, so the
// rows close with two semicolons.
const char kThreeRecordsCsv[] =
    "No.;Time;Value;3D - H;3D - V;H [%];P;T;T1;T2;T3\r\n"
    "1;09:30:00;1,000;-0,0125;2,5;45.3 ;1013.25;20.12;20.01;;\r\n"
    "2;09:30:01;-2,500;-0,0125;2,5;45.3 ;1013.25;20.12;20.01;;\r\n"
    "3;09:30:02;1000,001;-0,0125;2,5;45.3 ;1013.25;20.12;20.01;;\r\n";

} // namespace

TEST(RecorderCsv, BytesOfThreeRecords)
{
    TThreeRecords f;
    ASSERT_EQ(f.rec.table().records(), 3);
    EXPECT_EQ(f.rec.table().toCsv(), QByteArray(kThreeRecordsCsv));
    // An empty table has nothing left to save, so it counts as saved; numbering starts again at 1
    // and the file would hold the heading line alone.
    f.rec.clear();
    EXPECT_TRUE(f.rec.saved());
    EXPECT_EQ(f.rec.nextNumber(), 1);
    EXPECT_EQ(f.rec.table().toCsv(), QByteArray("No.;Time;Value;3D - H;3D - V;H [%];P;T;T1;T2;T3\r\n"));
}

TEST(RecorderCsv, SaveWritesTheWholeFileOrLeavesTheOldOne)
{
    TThreeRecords f;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("r.csv"));
    {
        // The block closes the file, so the old contents are on disk before the save replaces
        // them.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QString err;
    ASSERT_TRUE(SaveRecorderCsv(f.rec.table(), path, &err)) << qPrintable(err);
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray(kThreeRecordsCsv));
    // Closed so that the same object can open the path again after the refused save below.
    in.close();

    EXPECT_FALSE(SaveRecorderCsv(f.rec.table(), dir.filePath(QStringLiteral("no/such/dir/r.csv")), &err));
    EXPECT_FALSE(err.isEmpty());
    // A folder that cannot be written: the old file stays as it was.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // An empty table is saved on purpose: had it replaced the file, one heading line would be
    // there instead of three records and the comparison would show it.
    const bool wrote = SaveRecorderCsv(TRecorderTable{}, path, &err);
    // The rights are given back before any check, since a failed ASSERT leaves the function and
    // the temporary folder could then not be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Folder rights do not bind every user: as root the save may succeed, and then there is no old
    // file to compare.
    if (!wrote) {
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), QByteArray(kThreeRecordsCsv));
    }
}

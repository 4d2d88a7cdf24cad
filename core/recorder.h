#pragma once
// The interval recorder's rules, apart from its window: the interval the
// operator chose, when the next record is due, the text of a record, the
// table of records and its semicolon-separated file.
//
// Records are due by a monotonic clock (a change of the wall clock neither
// stops nor floods the recording) and stamped with the wall time, so a
// recording runs on across midnight.

#include <QtCore/QAbstractTableModel>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <deque>

namespace zyl {

// ---------------------------------------------------------------- clock

class IRecorderClock {
public:
    virtual ~IRecorderClock() = default;
    // Monotonic milliseconds (for the schedule).
    virtual int64_t monotonicMs() = 0;
    // Local wall time (for the stamp of a record).
    virtual QDateTime wallTime() = 0;
};

// QElapsedTimer and the system's local time.
IRecorderClock& systemRecorderClock();

// ---------------------------------------------------------------- interval

struct TRecorderInterval {
    int hours = 0;    // 0..12
    int minutes = 0;  // 0..59
    int seconds = 1;  // 0..59; at least 1 when hours and minutes are 0
};

// The edits' values made valid: each clamped to its range, and all zero
// becomes one second.
TRecorderInterval NormalizeInterval(int hours, int minutes, int seconds);
// The lowest seconds value the seconds edit accepts with these hours and
// minutes.
int MinimumSeconds(int hours, int minutes);
// The interval in milliseconds (at least 1000).
int64_t IntervalMs(const TRecorderInterval& i);

// When the next record is due: rows at the first record's time + k x the
// interval, whatever the moments the caller asks at (a record asked for late
// still leaves the next one on that grid; a slot missed whole is skipped).
// Stop and Start keep the time of the last record, so after a pause the next
// one comes a full interval after it, and the grid starts again from it.
class TRecorderSchedule {
public:
    // A new interval counts from the last record.
    void setInterval(int64_t ms);
    int64_t intervalMs() const { return m_intervalMs; }
    void start();
    void stop() { m_running = false; }
    bool running() const { return m_running; }
    // True (and the record counts as made at `nowMs`) when running and
    // either no record was made yet or the next time on the grid is reached.
    bool due(int64_t nowMs);
    // Milliseconds from `nowMs` until a record is due: 0 when one is due now,
    // -1 when stopped.
    int64_t msUntilDue(int64_t nowMs) const;

private:
    std::optional<int64_t> nextTime() const;

    int64_t m_intervalMs = 1000;
    std::optional<int64_t> m_gridStart;  // the record the grid counts from
    int64_t m_lastStep = 0;              // the last record's place on the grid
    bool m_running = false;
    bool m_restarted = false;            // no record since Start
};

// ---------------------------------------------------------------- records

constexpr int kRecorderColumns = 11;

// The units of the recorded quantities as the live display shows them;
// an empty text: none known. Humidity is always in %.
struct TRecorderUnits {
    QString value;        // the large reading: "mm", "mm/s", "asec", ...
    QString transverse;   // the 3D head's readings: "µm" or "mils"
    QString pressure;     // "hPa", "mmHg", "inHg"
    QString temperature;  // "°C", "°F"
    bool operator==(const TRecorderUnits&) const = default;
};

// The header row's names (not localised).
const QStringList& RecorderHeader();
// The header row with each quantity's unit after its name ("Value [mm]").
QStringList RecorderHeader(const TRecorderUnits& units);

// What the live linear display shows at the moment of a record.
struct TRecorderReadings {
    double value = 0.0;  // the large reading
    int valueDecimals = 3;
    // False while the reading shows no value (after a change of quantity,
    // until the first value of the new one): the cell stays empty.
    bool hasValue = true;
    // False when the quantity measured has no transverse readings (all but
    // the 3D distance): their cells stay empty.
    bool hasTransverse = true;
    double x = 0.0;  // 3D head, horizontal
    int xDecimals = 3;
    double y = 0.0;  // 3D head, vertical
    int yDecimals = 3;
    // The weather read-outs' texts as shown (with their units).
    QString humidity, pressure, airTemperature, temperature1, temperature2, temperature3;
    TRecorderUnits units;
};

// `text` up to (not including) the first `sep`; empty when there is none.
QString TextBefore(const QString& text, QChar sep);

// The locale's long time format with ':' between its fields and without a
// time-zone field.
QString RecorderTimeFormat(const QLocale& locale);

// The eleven cells of record `nr`. `columns`: the units of the header the
// record goes under (null: the record's own); a number in another unit than
// its column's carries its unit ("12.5 mm/s"), so no cell is read in a
// wrong unit.
QStringList RecorderRow(int nr, const QDateTime& stamp, const TRecorderReadings& r, QChar decimalSep,
                        const QString& timeFormat, const TRecorderUnits* columns = nullptr);

// The records as a table model (QtCore only; a view colours it). Appending
// is O(1): one row inserted, nothing re-measured.
class TRecorderTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TRecorderTable(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    void append(const QStringList& cells);
    void clear();
    // The units the header shows.
    const TRecorderUnits& units() const { return m_units; }
    void setUnits(const TRecorderUnits& units);
    int records() const { return int(m_rows.size()); }
    const QString& cell(int row, int column) const { return m_rows[size_t(row)][size_t(column)]; }

    // Header line first, cells joined by ';' without quoting, every line
    // ended by CR LF; in the local 8-bit encoding.
    QByteArray toCsv() const;

private:
    std::deque<std::array<QString, kRecorderColumns>> m_rows;  // no moves on growth
    TRecorderUnits m_units;
};

// A recording: the schedule, the numbering and the table. `tick` is called
// often (every 200 ms); a record is made when one is due.
class TRecorder {
public:
    // `table`: the model a window shows (not owned); null: a table of its own.
    TRecorder(IRecorderClock& clock, QString timeFormat, TRecorderTable* table = nullptr);

    TRecorderSchedule& schedule() { return m_schedule; }
    const TRecorderSchedule& schedule() const { return m_schedule; }
    TRecorderTable& table() { return *m_table; }
    const TRecorderTable& table() const { return *m_table; }

    // True when a record was made from `readings` (numbers written with
    // `decimalSep`). The first record of a table sets its header's units.
    bool tick(const TRecorderReadings& readings, QChar decimalSep);
    // Whether a record is due now; `record` then makes it.
    bool due();
    // Milliseconds until a record is due (0: now; -1: stopped).
    int64_t msUntilDue() const;
    void record(const TRecorderReadings& readings, QChar decimalSep);
    // Empties the table; the numbering starts again at 1.
    void clear();
    // Nothing unsaved (no record since the last clear or save).
    bool saved() const { return m_saved; }
    void markSaved() { m_saved = true; }
    int nextNumber() const { return m_nr; }

private:
    IRecorderClock& m_clock;
    QString m_timeFormat;
    std::unique_ptr<TRecorderTable> m_ownTable;
    TRecorderTable* m_table;
    TRecorderSchedule m_schedule;
    int m_nr = 1;
    bool m_saved = true;
};

// Writes the table to `path` whole or not at all (QSaveFile); false with
// `error` set on any failure.
bool SaveRecorderCsv(const TRecorderTable& table, const QString& path, QString* error = nullptr);

// The proposed file name: the date with '_' between its fields.
QString RecorderFileName(const QDate& date, const QLocale& locale);

} // namespace zyl

/*
 * Records readings at a fixed interval into a table of texts and writes that table as CSV. The
 * schedule decides from a monotonic clock when a row is due, the wall clock gives the row its
 * time, and RecorderRow turns the readings into cells that the table model shows and exports. The
 * first record into an empty table fixes the units of the column headings; a later value in
 * another unit carries its unit in the cell.
 */
#include "core/recorder.h"
#include "core/savefile.h"

#include "core/numberformat.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace zyl {

namespace {

// Two clocks on purpose: the interval is measured with the elapsed timer, so setting the system
// time moves the times written but not the recording grid.
class TSystemRecorderClock final : public IRecorderClock {
public:
    TSystemRecorderClock() { m_timer.start(); }
    int64_t monotonicMs() override { return m_timer.elapsed(); }
    QDateTime wallTime() override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_timer;
};

// Separators of a date or time format become `sep`; letters, blanks and
// quoted text stay.
QString replaceSeparators(const QString& format, QChar sep, bool keepBlanks = false)
{
    QString r;
    r.reserve(format.size());
    bool quoted = false;
    for (QChar c : format) {
        // The quote toggles the state and is itself kept, so quoted literal text comes through
        // unchanged and still quoted.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c == u'\'' || c.isLetter() || (c.isSpace() && keepBlanks))
            r += c;
        else
            r += sep;
    }
    return r;
}

} // namespace

IRecorderClock& systemRecorderClock()
{
    static TSystemRecorderClock clock;
    return clock;
}

// ---------------------------------------------------------------- interval

TRecorderInterval NormalizeInterval(int hours, int minutes, int seconds)
{
    TRecorderInterval i;
    i.hours = std::clamp(hours, 0, 12);
    i.minutes = std::clamp(minutes, 0, 59);
    i.seconds = std::clamp(seconds, 0, 59);
    // An interval of zero would make every request due, so 0:00:00 becomes one second.
    if (i.hours == 0 && i.minutes == 0 && i.seconds == 0)
        i.seconds = 1;
    return i;
}

int MinimumSeconds(int hours, int minutes)
{
    // The lower limit for the seconds that keeps the whole interval above zero, in step with
    // NormalizeInterval.
    return hours == 0 && minutes == 0 ? 1 : 0;
}

int64_t IntervalMs(const TRecorderInterval& i)
{
    const TRecorderInterval n = NormalizeInterval(i.hours, i.minutes, i.seconds);
    // Widened to 64 bits before multiplying. 1 h 2 min 3 s gives (60 + 2) * 60 + 3 = 3723 s, so
    // 3723000 ms.
    return ((int64_t(n.hours) * 60 + n.minutes) * 60 + n.seconds) * 1000;
}

void TRecorderSchedule::setInterval(int64_t ms)
{
    const int64_t interval = ms < 1000 ? 1000 : ms;
    if (m_gridStart && interval != m_intervalMs) {
        // The new interval counts from the last slot, not from the old grid start. With start 0,
        // step 5 and 1000 ms, a change to 3000 ms moves the start to 5000, and the next record is
        // due at 8000.
        m_gridStart = *m_gridStart + m_lastStep * m_intervalMs;
        m_lastStep = 0;
    }
    m_intervalMs = interval;
}

void TRecorderSchedule::start()
{
    // Starting while already running changes nothing, so the grid is not moved by a second call.
    if (!m_running)
        m_restarted = true;
    m_running = true;
}

std::optional<int64_t> TRecorderSchedule::nextTime() const
{
    if (!m_gridStart)
        return std::nullopt;
    return *m_gridStart + (m_lastStep + 1) * m_intervalMs;
}

// A true result also advances the schedule, so each one must be followed by a record. With the
// grid at 1000, an interval of 1000 and a call at 4300, the step becomes 3 (slot 4000); slots 2000
// and 3000 are skipped and the next is 5000.
bool TRecorderSchedule::due(int64_t nowMs)
{
    if (!m_running)
        return false;
    // The old slot is tested before the restart flag: after a pause shorter than the interval the
    // first record still waits for that slot, and only then does the grid begin anew.
    const std::optional<int64_t> next = nextTime();
    if (next && nowMs < *next)
        return false;
    if (!next || m_restarted) {
        // The first record, or the first after a pause: the grid starts here.
        m_gridStart = nowMs;
        m_lastStep = 0;
    } else {
        // Late (the caller asked after the slot): the row keeps its slot on
        // the grid, and a slot passed whole is skipped.
        m_lastStep = (nowMs - *m_gridStart) / m_intervalMs;
    }
    m_restarted = false;
    return true;
}

// Answers -1 while not running and 0 when a record is due now or overdue. Unlike due() it leaves
// the schedule as it is.
int64_t TRecorderSchedule::msUntilDue(int64_t nowMs) const
{
    if (!m_running)
        return -1;
    const std::optional<int64_t> next = nextTime();
    return next && *next > nowMs ? *next - nowMs : 0;
}

// ---------------------------------------------------------------- records

const QStringList& RecorderHeader()
{
    // The order is shared: RecorderRow fills its cells, and the overload below adds its units, by
    // these positions.
    static const QStringList h{QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
                               QStringLiteral("3D - H"), QStringLiteral("3D - V"), QStringLiteral("H"),
                               QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("T1"),
                               QStringLiteral("T2"), QStringLiteral("T3")};
    return h;
}

QStringList RecorderHeader(const TRecorderUnits& units)
{
    QStringList h = RecorderHeader();
    auto jednostka = [&h](int kolumna, const QString& u) {
        // An unknown unit leaves the plain heading, without empty brackets.
        if (!u.isEmpty())
            h[kolumna] += QStringLiteral(" [") + u + QLatin1Char(']');
    };
    jednostka(2, units.value);
    jednostka(3, units.transverse);
    jednostka(4, units.transverse);
    jednostka(5, QStringLiteral("%"));
    jednostka(6, units.pressure);
    for (int k = 7; k <= 10; ++k)
        jednostka(k, units.temperature);
    return h;
}

// Without the separator the result is empty, not the whole text, so a label that holds no reading
// gives an empty cell.
QString TextBefore(const QString& text, QChar sep)
{
    const qsizetype i = text.indexOf(sep);
    return i < 0 ? QString() : text.left(i);
}

QString RecorderTimeFormat(const QLocale& locale)
{
    QString f = locale.timeFormat(QLocale::LongFormat);
    // Drop the time-zone field ("t", "tt", "tttt") with the blank before it.
    QString r;
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'\'')
            quoted = !quoted;
        // Dropping the zone leaves its blank behind, which trimmed() removes below: "H.mm.ss t"
        // becomes "H.mm.ss" and then "H:mm:ss". Blanks inside stay, for formats with an AM/PM
        // field.
        if (!quoted && c == u't')
            continue;
        r += c;
    }
    r = replaceSeparators(r.trimmed(), u':', true);
    return r.isEmpty() ? QStringLiteral("HH:mm:ss") : r;
}

QStringList RecorderRow(int nr, const QDateTime& stamp, const TRecorderReadings& r, QChar decimalSep,
                        const QString& timeFormat, const TRecorderUnits* columns)
{
    // At most ten significant digits, as the display shows them.
    constexpr int kSignificant = 10;
    // Without given columns the record's own units serve as the column units.
    const TRecorderUnits& kolumny = columns ? *columns : r.units;
    auto liczba = [&](double v, int decimals, const QString& jednostka, const QString& kolumny) {
        QString t = formatFixed(v, decimals, kSignificant, decimalSep);
        // The unit is added only where it differs from the heading: under "Value [mm]" a value in
        // mm is a bare number.
        if (jednostka != kolumny && !jednostka.isEmpty())
            t += QLatin1Char(' ') + jednostka;
        return t;
    };
    // A weather label names its own unit after the number, and that unit
    // counts: the label may still show the unit it was written in while the
    // program's unit has already changed. A record that names no units (none
    // known) copies its labels' numbers as they are.
    auto pogoda = [](const QString& tekst, QChar sep, const QString& jednostka, const QString& kolumny) {
        QString t = TextBefore(tekst, sep);
        // "1013.2 hPa" splits into "1013.2" and "hPa". Under a hPa heading the cell is "1013.2",
        // under any other it is "1013.2 hPa".
        const QString wlasna = t.isEmpty() ? QString() : tekst.mid(t.size() + 1).trimmed();
        const QString& j = wlasna.isEmpty() || jednostka.isEmpty() ? jednostka : wlasna;
        if (!t.isEmpty() && j != kolumny && !j.isEmpty())
            t += QLatin1Char(' ') + j;
        return t;
    };
    const QString x = r.hasTransverse ? liczba(r.x, r.xDecimals, r.units.transverse, kolumny.transverse) : QString();
    const QString y = r.hasTransverse ? liczba(r.y, r.yDecimals, r.units.transverse, kolumny.transverse) : QString();
    const QString& t = r.units.temperature;
    const QString& kt = kolumny.temperature;
    return {QString::number(nr),
            QLocale::c().toString(stamp.time(), timeFormat),
            r.hasValue ? liczba(r.value, r.valueDecimals, r.units.value, kolumny.value) : QString(),
            x,
            y,
            TextBefore(r.humidity, u'%'),
            pogoda(r.pressure, u' ', r.units.pressure, kolumny.pressure),
            pogoda(r.airTemperature, u' ', t, kt),
            pogoda(r.temperature1, u' ', t, kt),
            pogoda(r.temperature2, u' ', t, kt),
            pogoda(r.temperature3, u' ', t, kt)};
}

QString RecorderFileName(const QDate& date, const QLocale& locale)
{
    // Numbers only: a month or day name becomes its number, and blanks are
    // separators too ("d MMM yyyy" gives 14_12_2026).
    QString f = locale.dateFormat(QLocale::ShortFormat);
    f.replace(QRegularExpression(QStringLiteral("M{3,}")), QStringLiteral("MM"));
    // Weekday names go together with the comma or point and the blanks after them. This must
    // precede the separator step, which would turn those into underscores.
    f.replace(QRegularExpression(QStringLiteral("d{3,}[,.]?\\s*")), QString());
    f = replaceSeparators(f.simplified(), u'_');
    // "dd. MM. yy" has two separators in a row and would give "dd__MM__yy"; runs are joined into
    // one.
    f.replace(QRegularExpression(QStringLiteral("_+")), QStringLiteral("_"));
    return QLocale::c().toString(date, f);
}

// ---------------------------------------------------------------- table

TRecorderTable::TRecorderTable(QObject* parent) : QAbstractTableModel(parent) {}

int TRecorderTable::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0, as Qt's model rules ask.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TRecorderTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRecorderColumns;
}

QVariant TRecorderTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= kRecorderColumns)
        return {};
    if (role == Qt::DisplayRole)
        return m_rows[size_t(index.row())][size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

QVariant TRecorderTable::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= kRecorderColumns)
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::DisplayRole)
        return RecorderHeader(m_units).at(section);
    return {};
}

void TRecorderTable::setUnits(const TRecorderUnits& units)
{
    if (units == m_units)
        return;
    // Only the headings change; rows already stored keep their texts.
    m_units = units;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kRecorderColumns - 1);
}

void TRecorderTable::append(const QStringList& cells)
{
    // Missing cells stay empty and surplus ones are dropped, so each row has exactly
    // kRecorderColumns cells.
    std::array<QString, kRecorderColumns> row;
    for (int c = 0; c < kRecorderColumns && c < cells.size(); ++c)
        row[size_t(c)] = cells[c];
    const int n = int(m_rows.size());
    // The row index must be announced before the vector grows, or attached views lose track of the
    // rows.
    beginInsertRows({}, n, n);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void TRecorderTable::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QByteArray TRecorderTable::toCsv() const
{
    QString text;
    text.reserve(qsizetype(m_rows.size() + 1) * 96);
    auto line = [&text](auto&& cells) {
        bool first = true;
        for (const QString& c : cells) {
            if (!first)
                text += u';';
            text += c;
            first = false;
        }
        text += QLatin1String("\r\n");
    };
    line(RecorderHeader(m_units));
    for (const auto& row : m_rows)
        line(row);
    // The bytes are in the system's 8-bit encoding, not in a fixed one.
    return text.toLocal8Bit();
}

// ---------------------------------------------------------------- recording

TRecorder::TRecorder(IRecorderClock& clock, QString timeFormat, TRecorderTable* table)
    : m_clock(clock), m_timeFormat(std::move(timeFormat))
{
    // A table handed in is not owned and must outlive the recorder; without one the recorder makes
    // its own.
    if (!table) {
        m_ownTable = std::make_unique<TRecorderTable>();
        table = m_ownTable.get();
    }
    m_table = table;
    if (m_timeFormat.isEmpty())
        m_timeFormat = RecorderTimeFormat(QLocale::system());
}

bool TRecorder::due()
{
    return m_schedule.due(m_clock.monotonicMs());
}

int64_t TRecorder::msUntilDue() const
{
    return m_schedule.msUntilDue(m_clock.monotonicMs());
}

void TRecorder::record(const TRecorderReadings& readings, QChar decimalSep)
{
    // Units are set only while the table is empty, since a later change would relabel values
    // already written in the old unit.
    if (m_table->records() == 0)
        m_table->setUnits(readings.units);
    const TRecorderUnits kolumny = m_table->units();
    m_table->append(RecorderRow(m_nr, m_clock.wallTime(), readings, decimalSep, m_timeFormat, &kolumny));
    ++m_nr;
    m_saved = false;
}

// The readings are used only when a slot is due; otherwise nothing is stored and the row number
// stays.
bool TRecorder::tick(const TRecorderReadings& readings, QChar decimalSep)
{
    if (!due())
        return false;
    record(readings, decimalSep);
    return true;
}

// Numbering starts again at 1 and an empty table counts as saved. The schedule is not touched, so
// a running recording goes on in its grid.
void TRecorder::clear()
{
    m_table->clear();
    m_nr = 1;
    m_saved = true;
}

bool SaveRecorderCsv(const TRecorderTable& table, const QString& path, QString* error)
{
    const TSaveResult saved = SaveFileWhole(path, table.toCsv());
    // `error` may be null and is written only on failure. The recorder's saved flag is not changed
    // here, as only the table is known.
    if (!saved && error)
        *error = saved.reason;
    return saved.ok;
}

} // namespace zyl

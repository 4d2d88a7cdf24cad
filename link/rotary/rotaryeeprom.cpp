/*
 * Moves a 200-word image between atomic cells, a device and a text dump. A read clears the image,
 * queues command 80 and returns at once; SetValue then fills the cells from the reader thread. A
 * write stays in the caller's thread and follows each command 81 with a wait on the
 * acknowledgement event. Loads parse into a scratch vector and copy it once the whole text has
 * passed. Observers are told after each accepted word of a read, but once per load.
 */
#include "link/rotary/rotaryeeprom.h"

#include "core/savefile.h"
#include "core/textlines.h"
#include "link/clock.h"
#include "link/rotary/rotarylog.h"
#include "link/rotary/rotaryframe.h"

#include <QtCore/QFile>

namespace zyl::rotary {

namespace {

const QString kDumpTitle = QStringLiteral("--- EEPROM dump ---");
const QString kDumpHeader = QStringLiteral("index;value");

// A decimal integer that fits 32 bits, nothing else (no blanks, no sign-only).
bool parseInt32(QStringView s, std::int32_t& v)
{
    if (s.isEmpty())
        return false;
    bool ok = false;
    const qlonglong x = s.toLongLong(&ok, 10);
    // toLongLong ignores blanks around a number, so comparing with the trimmed length is what
    // refuses " 12". The range test comes before the narrowing: 2147483648 is refused, not
    // wrapped.
    if (!ok || x < INT32_MIN || x > INT32_MAX || s.trimmed().size() != s.size())
        return false;
    v = std::int32_t(x);
    return true;
}

} // namespace

TEepromContainter::TEepromContainter(TRequest request, TLinkUp linkUp, IClock* clock)
    : m_request(std::move(request)), m_linkUp(std::move(linkUp)), m_clock(clock ? clock : &linkClock())
{
}

void TEepromContainter::SetRequest(TRequest request, TLinkUp linkUp)
{
    m_request = std::move(request);
    m_linkUp = std::move(linkUp);
}

void TEepromContainter::ClearEeprom()
{
    for (auto& w : FEeprom)
        w.store(0);
}

bool TEepromContainter::ReadEeprom()
{
    // Bookkeeping and image are reset before the request goes out: replies come on another thread,
    // and a later reset could wipe words already received. With -1 as the last offset, word 0 is
    // the first one accepted. True means that the request was taken, not that any word arrived.
    FLastOffset.store(-1);
    FReceivedDataCount.store(0);
    FReadError.store(false);
    ClearEeprom();
    return m_request && m_request(80, {});
}

void TEepromContainter::SetValue(std::int32_t offset, std::int32_t value)
{
    const std::int32_t last = FLastOffset.load();
    // A repeat or a step back is accepted, a gap is not: after word 4, word 5 passes, while 6 sets
    // the error flag and leaves the last offset at 4, so 7 is refused too. The flag stays set
    // until the next ReadEeprom.
    if (offset < 0 || offset >= Words || offset > last + 1) {
        FReadError.store(true);
        return;
    }
    FEeprom[std::size_t(offset)].store(value);
    FReceivedDataCount.fetch_add(1);
    FLastOffset.store(offset);
    NotifyAllObservers();
}

TEepromContainter::TSendResult TEepromContainter::SendEeprom(const std::function<bool()>& cancel)
{
    TSendResult r;
    // An empty link check counts as link up.
    if (!m_request || (m_linkUp && !m_linkUp())) {
        r.error = QStringLiteral("The rotary device is not connected.");
        return r;
    }
    r.started = true;
    for (int i = 0; i < Words; ++i) {
        // The loop goes on after a cancel or a lost link so that the words not sent land in the
        // list; error keeps the first reason.
        if ((cancel && cancel()) || (m_linkUp && !m_linkUp())) {
            if (r.error.isEmpty())
                r.error = cancel && cancel() ? QStringLiteral("Cancelled.")
                                             : QStringLiteral("The rotary device's link was lost.");
            r.unacknowledged.push_back(i);
            continue;
        }
        m_clock->sleepMs(WordPauseMs);
        std::array<std::uint8_t, 8> d{};
        PutInt32(d.data(), i);
        PutInt32(d.data() + 4, FEeprom[std::size_t(i)].load());
        // Reset before the request: an event still set from an earlier word would end this wait at
        // once, and a reset after sending could erase a quick reply.
        FAckEvent.reset();
        // A refused request skips the wait. A timeout does not stop the loop, so with the default
        // wait a silent device holds the caller for about 200 * 1.02 = 204 s.
        if (!m_request(81, d) || !FAckEvent.wait(m_ackWaitMs))
            r.unacknowledged.push_back(i);
    }
    if (!r.unacknowledged.empty()) {
        qCWarning(zylLinkRotary) << "rotary EEPROM write:" << r.unacknowledged.size()
                                 << "words not acknowledged, the first" << r.unacknowledged.front();
        if (r.error.isEmpty())
            r.error = QStringLiteral("%1 words were not acknowledged by the rotary device.")
                          .arg(r.unacknowledged.size());
    }
    return r;
}

QString TEepromContainter::LineOf(int k, std::int32_t value)
{
    // The general formula would give -1 for word 0, hence its own form; word 3 becomes "3 [5];"
    // and its value.
    if (k == 0)
        return QStringLiteral("0 [0];") + QString::number(value);
    return QString::number(k) + QStringLiteral(" [") + QString::number(2 * k - 1) + QStringLiteral("];") +
           QString::number(value);
}

QStringList TEepromContainter::extract(int from, int to) const
{
    QStringList l;
    l << kDumpHeader;
    for (int k = from; k < to; ++k)
        l << LineOf(k, FEeprom[std::size_t(k)].load());
    return l;
}

QStringList TEepromContainter::SaveToStringList() const
{
    QStringList l;
    l << kDumpTitle;
    l << extract(0, Words);
    return l;
}

QStringList TEepromContainter::GetEepromTable() const
{
    return extract(0, TableWords);
}

QStringList TEepromContainter::GetCalibrationTable() const
{
    return extract(TableWords, Words);
}

bool TEepromContainter::SaveToFile(const QString& path) const
{
    try {
        // The closing line break matters: LoadFromFile refuses text whose last line lacks one.
        const QByteArray text = SaveToStringList().join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
        return SaveFileWhole(path, text).ok;
    } catch (const std::exception& e) {
        logCaught(zylLinkRotary(), "saving the rotary EEPROM dump", e);
        return false;
    }
}

bool TEepromContainter::parseWords(const QStringList& list, int count, std::vector<std::int32_t>& out)
{
    // Blank lines at the end (a final line break) are not words.
    qsizetype n = list.size();
    while (n > 0 && list[n - 1].trimmed().isEmpty())
        --n;
    if (n != count + 1 || list[0].trimmed() != kDumpHeader)
        return false;
    // May be left partly filled when a later line fails, so callers use it only after true.
    out.assign(std::size_t(count), 0);
    for (int k = 0; k < count; ++k) {
        const QString line = list[k + 1].trimmed();
        const QList<QStringView> fields = QStringView(line).split(u';');
        if (fields.size() != 2)
            return false;
        // The first field starts with the word's index: "k [2k-1]".
        const QStringView first = fields[0].trimmed();
        // For "3 [5]" the index is the part before the blank, 3. The bracketed number is not
        // compared, and a bare "3" passes too.
        const qsizetype blank = first.indexOf(u' ');
        std::int32_t index = -1;
        if (!parseInt32(blank < 0 ? first : first.left(blank), index) || index != k)
            return false;
        if (!parseInt32(fields[1].trimmed(), out[std::size_t(k)]))
            return false;
    }
    return true;
}

bool TEepromContainter::LoadFromStringList(const QStringList& list)
{
    std::vector<std::int32_t> words;
    if (!parseWords(list, Words, words)) {
        qCWarning(zylLinkRotary) << "rotary EEPROM dump rejected: not 200 valid lines";
        return false;
    }
    for (int k = 0; k < Words; ++k)
        FEeprom[std::size_t(k)].store(words[std::size_t(k)]);
    NotifyAllObservers();
    return true;
}

bool TEepromContainter::SetEepromTable(const QStringList& list)
{
    std::vector<std::int32_t> words;
    if (!parseWords(list, TableWords, words))
        return false;
    for (int k = 0; k < TableWords; ++k)
        FEeprom[std::size_t(k)].store(words[std::size_t(k)]);
    NotifyAllObservers();
    return true;
}

bool TEepromContainter::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromLatin1(f.readAll());
    // readAll returns what it got even after a read error, so this check is what catches a short
    // read.
    if (f.error() != QFileDevice::NoError)
        return false;
    // Its writer ends every line: a last word without its line end may have
    // lost digits.
    if (!EndsWithLineEnd(text)) {
        qCWarning(zylLinkRotary) << "rotary EEPROM dump rejected:" << CutLastLineReason() << path;
        return false;
    }
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (lines.isEmpty() || lines.front().trimmed() != kDumpTitle) {
        qCWarning(zylLinkRotary) << "rotary EEPROM dump rejected: no title line in" << path;
        return false;
    }
    lines.removeFirst();
    return LoadFromStringList(lines);
}

} // namespace zyl::rotary

/*
 * Moves points, passes, runs and velocity samples between memory and little-endian streams, and
 * passes also to and from text lines. A run list reads its count and then hands the same reader to
 * each run, which hands it to its passes, so every level continues where the previous one stopped.
 * Blocks of points and samples go through readItems and writeItems, the one place where host byte
 * order matters. The overloads taking a device only wrap it in a reader or writer and forward.
 * Progress scopes at all levels share one static counter, which decides who drives the window.
 */
#include "core/datamodel.h"

#include "core/global.h"
#include "core/numberformat.h"
#include "core/progress.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace zyl {

namespace {

// Progress window of one load or save. Only the outermost data-model load
// owns the window; nested ones (a long pass inside a run list) neither open,
// step nor close it, so the outer window keeps its range and stays open for
// the remaining runs. Events are let through at every level.
class ProgressScope {
public:
    ProgressScope(bool shown, int count) : m_sink(progressSink()), m_shown(shown), m_count(count)
    {
        // Opening comes before the two assignments: if open throws, the counter is still unchanged
        // and a later scope can own the window.
        if (m_shown && s_openWindows == 0) {
            m_sink.open(count, false);
            m_owner = true;
            ++s_openWindows;
        }
    }
    ~ProgressScope()
    {
        // Runs on normal exit and during unwinding alike. Testing m_owner rather than m_shown
        // keeps a nested scope from closing the outer window.
        if (m_owner) {
            --s_openWindows;
            m_sink.close();
        }
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Before item i: one step per item, or per 100 items in a long load (the
    // window's range is then a hundredth of the count).
    void beforeItem(qint64 i)
    {
        // With m_count 20000 every item steps; with 20001 only items 0, 100, 200 and so on do.
        // Callers that work in blocks must therefore pass indices that hit multiples of 100.
        if (m_owner && (m_count <= kProgressItemLimit || i % 100 == 0))
            m_sink.step();
    }
    // After item i has been handled: keep the application responsive.
    void afterItem(qint64 i)
    {
        // Depends on m_shown, not m_owner, so a long pass nested in a run list still lets events
        // through. Item 0 counts too: a pass of 25000 points does it at 0, 10000 and 20000.
        if (m_shown && i % 10000 == 0)
            m_sink.processEvents();
    }

private:
    // Counts owners, not scopes, so it is only ever 0 or 1.
    static inline int s_openWindows = 0;
    IProgressSink& m_sink;
    bool m_shown;
    bool m_owner = false;
    int m_count;
};

// Must divide both 100 and 10000, because the block starts are what the modulo tests in
// ProgressScope see.
constexpr qsizetype kChunk = 100;
constexpr bool kLittleHost = std::endian::native == std::endian::little;

// Items are made of little-endian 8-byte words (TP, double).
template <class T>
void readItems(LEReader& r, T* dst, qsizetype k)
{
    // Whole 8-byte words leave no tail for the word loop below, and trivial copyability is what
    // makes filling the object bytewise legal.
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
    if constexpr (kLittleHost) {
        r.readRaw(dst, k * static_cast<qsizetype>(sizeof(T)));
    } else {
        // On other hosts each word goes through readF64, which yields a native double; two TP make
        // 48 bytes, so six words. The memcpy avoids writing through a double pointer into a T.
        auto* words = reinterpret_cast<unsigned char*>(dst);
        for (qsizetype w = 0; w < k * qsizetype(sizeof(T) / 8); ++w) {
            const double v = r.readF64();
            std::memcpy(words + 8 * w, &v, 8);
        }
    }
}

template <class T>
void writeItems(LEWriter& w, const T* src, qsizetype k)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
    if constexpr (kLittleHost) {
        w.writeRaw(src, k * static_cast<qsizetype>(sizeof(T)));
    } else {
        // Mirror of the loop in readItems: both must walk the words in the same order for a stream
        // to be readable on either kind of host.
        const auto* words = reinterpret_cast<const unsigned char*>(src);
        for (qsizetype i = 0; i < k * qsizetype(sizeof(T) / 8); ++i) {
            double v;
            std::memcpy(&v, words + 8 * i, 8);
            w.writeF64(v);
        }
    }
}

// Appends k items read from the stream; nothing is appended if the read fails.
template <class T>
void appendRead(LEReader& r, std::vector<T>& v, qsizetype k)
{
    // The old size is the rollback point: the vector has to grow before the read can fill it, so a
    // failed read must cut the zeroed tail off again. Items from earlier calls stay.
    const size_t old = v.size();
    v.resize(old + static_cast<size_t>(k));
    try {
        readItems(r, v.data() + old, k);
    } catch (...) {
        v.resize(old);
        throw;
    }
}

// How many whole items of T the stream still holds, at most n.
template <class T>
qsizetype wholeItemsLeft(LEReader& r, int32_t n)
{
    // Integer division drops a partial item: with 60 bytes left and 24-byte points the result is
    // 2, even if n is 5. Callers compare the result with n to detect a short stream.
    return static_cast<qsizetype>(
        std::min<qint64>(n, r.remaining() / static_cast<qint64>(sizeof(T))));
}

int32_t streamCount(size_t n, const char* what)
{
    // Checked before the cast, since a larger size would turn into a wrong, possibly negative
    // count. Callers convert before writing, so a refused container leaves no count in the stream.
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw StreamError(what);
    return static_cast<int32_t>(n);
}

[[noreturn]] void throwShort(const char* what)
{
    throw StreamError(what);
}

} // namespace

// ---- TP ----

void TP::LoadFromStream(LEReader& r)
{
    // Reads into a temporary so that a failed read leaves this point as it was.
    TP p;
    readItems(r, &p, 1);
    *this = p;
}

void TP::LoadFromStream(QIODevice& dev)
{
    LEReader r(dev);
    LoadFromStream(r);
}

void TP::SaveToStream(LEWriter& w) const { writeItems(w, this, 1); }

void TP::SaveToStream(QIODevice& dev) const
{
    LEWriter w(dev);
    SaveToStream(w);
}

// ---- TPunkt ----

TP& TPunkt::Add() { return m_points.emplace_back(); }

TP& TPunkt::Add(const TP& p) { return m_points.emplace_back(p); }

void TPunkt::Assign(const TPunkt& source)
{
    m_points = source.m_points;
    // Shares the stored form instead of copying it, which works because the pointee is const.
    m_stored = source.m_stored;
}

void TPunkt::SetStoredForm(TStoredForm stored)
{
    // Installs a new object rather than changing the old one, so copies of this pass that share
    // the previous form keep it. An empty form becomes null, the single way of saying there is
    // none.
    if (stored.empty())
        m_stored.reset();
    else
        m_stored = std::make_shared<const TStoredForm>(std::move(stored));
}

TP& TPunkt::operator[](int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("point index out of range");
    return m_points[static_cast<size_t>(i)];
}

const TP& TPunkt::operator[](int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("point index out of range");
    return m_points[static_cast<size_t>(i)];
}

void TPunkt::Delete(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("point index out of range");
    // Later points move down by one place, so references and iterators from i onward no longer
    // denote the same points. The stored form is not renumbered.
    m_points.erase(m_points.begin() + i);
}

void TPunkt::Reserve(int n)
{
    // A negative n cast to size_t would ask for an enormous capacity, so it is ignored along with
    // zero.
    if (n > 0)
        m_points.reserve(static_cast<size_t>(n));
}

void TPunkt::LoadFromStream(LEReader& r)
{
    const int32_t n = r.readI32();
    // No writer stores a negative count: the bytes are no pass.
    if (n < 0)
        throw StreamError("negative count of points");
    if (n == 0)
        return;
    // Reserve only what the stream really holds: a lying count allocates nothing.
    const qsizetype whole = wholeItemsLeft<TP>(r, n);
    m_points.reserve(m_points.size() + static_cast<size_t>(whole));

    // Decided by the promised count n, not by whole, so a truncated long pass still shows its
    // window before it fails.
    const bool window = n > kProgressItemLimit;
    ProgressScope progress(window, n);
    // A short pass is read as one block. A long one goes in blocks of 100, each giving one step:
    // 25000 points make 250 blocks.
    const qsizetype chunk = window ? kChunk : std::max<qsizetype>(whole, 1);
    for (qsizetype i = 0; i < whole; i += chunk) {
        progress.beforeItem(i);
        appendRead(r, m_points, std::min(chunk, whole - i));
        progress.afterItem(i);
    }
    // Thrown only after the whole points were appended: a count of 5 with 60 bytes left adds 2
    // points and then throws, leaving the odd 12 bytes unread.
    if (whole < n)
        throwShort("stream ends inside a pass of points");
}

void TPunkt::LoadFromStream(QIODevice& dev)
{
    LEReader r(dev);
    LoadFromStream(r);
}

void TPunkt::SaveToStream(LEWriter& w) const
{
    const int32_t n = streamCount(m_points.size(), "pass too long for its stream");
    w.writeI32(n);
    const bool window = n > kProgressItemLimit;
    ProgressScope progress(window, n);
    const qsizetype chunk = window ? kChunk : std::max<qsizetype>(n, 1);
    for (qsizetype i = 0; i < n; i += chunk) {
        progress.beforeItem(i);
        writeItems(w, m_points.data() + i, std::min<qsizetype>(chunk, n - i));
        progress.afterItem(i);
    }
}

void TPunkt::SaveToStream(QIODevice& dev) const
{
    LEWriter w(dev);
    SaveToStream(w);
}

void TPunkt::LoadFromTxt(const QStringList& lines) { LoadFromTxt(lines, decimalSeparator()); }

void TPunkt::LoadFromTxt(const QStringList& lines, QChar decimalSep)
{
    m_points.reserve(m_points.size() + static_cast<size_t>(lines.size()));
    for (const QString& line : lines) {
        bool ok = false;
        const double v = parseDouble(line, decimalSep, &ok);
        // Tested before Add, so the line that fails leaves no zero point behind.
        if (!ok)
            throw ConvertError(QString(u'\'' + line + u"' is not a valid floating point value").toStdString());
        Add().Dystans = v;
    }
}

void TPunkt::SaveToTxt(QStringList& lines) const { SaveToTxt(lines, decimalSeparator()); }

void TPunkt::SaveToTxt(QStringList& lines, QChar decimalSep) const
{
    lines.reserve(lines.size() + Count());
    for (const TP& p : m_points)
        lines.append(formatGeneral(p.Dystans, decimalSep));
}

// ---- run layout ----

RunLayout RunLayout::current()
{
    return {activeCaptureMode.load(), Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load()};
}

bool transverseCondition() { return RunLayout::current().transverse(); }

// ---- TC ----

void TC::Assign(const TC& source)
{
    Punkt.Assign(source.Punkt);
    Punkt_X.Assign(source.Punkt_X);
    Punkt_Y.Assign(source.Punkt_Y);
}

void TC::LoadFromStream(LEReader& r, const RunLayout& layout)
{
    // Must come first: it is first in the stream, and the copies made below are taken from it.
    Punkt.LoadFromStream(r);
    if (layout.transverse()) {
        Punkt_X.LoadFromStream(r);
        Punkt_Y.LoadFromStream(r);
    } else if (holdsPositioningRuns(layout.mode)) {
        // Positioning without straightness: the transverse views show the main axis.
        Punkt_X.Assign(Punkt);
        // Assign replaces while the load of Punkt appends, so both views end up equal to the whole
        // of Punkt, including points it held before this load.
        Punkt_Y.Assign(Punkt);
    }
}

void TC::LoadFromStream(QIODevice& dev, const RunLayout& layout)
{
    LEReader r(dev);
    LoadFromStream(r, layout);
}

void TC::LoadFromStream(QIODevice& dev) { LoadFromStream(dev, RunLayout::current()); }

void TC::SaveToStream(LEWriter& w, const RunLayout& layout) const
{
    Punkt.SaveToStream(w);
    // The copies a positioning run got on loading are not written here; the next load makes them
    // again from Punkt. Two points per pass take 52 bytes without the transverse passes and 156
    // with them, so reading with another layout would take a pass of one run for the start of the
    // next.
    if (layout.transverse()) {
        Punkt_X.SaveToStream(w);
        Punkt_Y.SaveToStream(w);
    }
}

void TC::SaveToStream(QIODevice& dev, const RunLayout& layout) const
{
    LEWriter w(dev);
    SaveToStream(w, layout);
}

void TC::SaveToStream(QIODevice& dev) const { SaveToStream(dev, RunLayout::current()); }

// ---- TCykl ----

TC& TCykl::Add() { return *m_runs.emplace_back(std::make_unique<TC>()); }

void TCykl::Assign(const TCykl& source)
{
    // Copy first: source may be this list.
    std::vector<std::unique_ptr<TC>> copy;
    // Building the copy aside also means that a failed allocation leaves the present runs
    // untouched.
    copy.reserve(source.m_runs.size());
    for (const auto& run : source.m_runs)
        copy.push_back(std::make_unique<TC>(*run));
    m_runs = std::move(copy);
}

TC& TCykl::operator[](int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("run index out of range");
    return *m_runs[static_cast<size_t>(i)];
}

const TC& TCykl::operator[](int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("run index out of range");
    return *m_runs[static_cast<size_t>(i)];
}

void TCykl::Delete(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("run index out of range");
    // Destroys the run, so references to it end here; the other runs only change their index.
    m_runs.erase(m_runs.begin() + i);
}

void TCykl::LoadFromStream(LEReader& r, const RunLayout& layout)
{
    const int32_t n = r.readI32();
    if (n < 0)
        throw StreamError("negative count of runs");
    // Held for the whole list, so long passes inside find the window taken. It opens even for zero
    // runs and closes at once.
    ProgressScope progress(true, n);
    // Every run takes at least its 4-byte count, so a lying count ends at the
    // stream's end; a run is appended only once it was read completely.
    for (int32_t i = 0; i < n; ++i) {
        progress.beforeItem(i);
        auto run = std::make_unique<TC>();
        run->LoadFromStream(r, layout);
        m_runs.push_back(std::move(run));
    }
}

void TCykl::LoadFromStream(QIODevice& dev, const RunLayout& layout)
{
    LEReader r(dev);
    LoadFromStream(r, layout);
}

// The layout is taken once, so events let through during a long load cannot
// change it halfway through the file.
void TCykl::LoadFromStream(QIODevice& dev) { LoadFromStream(dev, RunLayout::current()); }

void TCykl::SaveToStream(LEWriter& w, const RunLayout& layout) const
{
    w.writeI32(streamCount(m_runs.size(), "too many runs for their stream"));
    // No scope is held here, so a pass above kProgressItemLimit opens and closes a window of its
    // own while it is saved, unless one is already open.
    for (const auto& run : m_runs)
        run->SaveToStream(w, layout);
}

void TCykl::SaveToStream(QIODevice& dev, const RunLayout& layout) const
{
    LEWriter w(dev);
    SaveToStream(w, layout);
}

void TCykl::SaveToStream(QIODevice& dev) const { SaveToStream(dev, RunLayout::current()); }

// ---- TVelValue ----

double& TVelValue::operator[](int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("sample index out of range");
    return m_values[static_cast<size_t>(i)];
}

double TVelValue::operator[](int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("sample index out of range");
    return m_values[static_cast<size_t>(i)];
}

void TVelValue::Delete(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("sample index out of range");
    m_values.erase(m_values.begin() + i);
}

void TVelValue::LoadFromStream(LEReader& r)
{
    const int32_t n = r.readI32();
    if (n < 0)
        throw StreamError("negative count of values");
    // Created before the test for zero, so an empty list also opens and closes the window.
    ProgressScope progress(true, n);
    if (n == 0)
        return;
    const qsizetype whole = wholeItemsLeft<double>(r, n);
    m_values.reserve(m_values.size() + static_cast<size_t>(whole));
    for (qsizetype i = 0; i < whole; i += kChunk) {
        const qsizetype k = std::min(kChunk, whole - i);
        // Steps are counted per sample although reading goes by blocks: 250 samples give blocks of
        // 100, 100 and 50 and 250 steps. Above the limit only the first sample of each block
        // steps. All steps of a block come before its read.
        for (qsizetype j = i; j < i + k; ++j)
            progress.beforeItem(j);
        appendRead(r, m_values, k);
    }
    if (whole < n)
        throwShort("stream ends inside the velocity samples");
}

void TVelValue::LoadFromStream(QIODevice& dev)
{
    LEReader r(dev);
    LoadFromStream(r);
}

void TVelValue::SaveToStream(LEWriter& w) const
{
    const int32_t n = streamCount(m_values.size(), "too many samples for their stream");
    w.writeI32(n);
    // Written as one block, whatever the length, with no progress scope and no events let through.
    writeItems(w, m_values.data(), n);
}

void TVelValue::SaveToStream(QIODevice& dev) const
{
    LEWriter w(dev);
    SaveToStream(w);
}

} // namespace zyl

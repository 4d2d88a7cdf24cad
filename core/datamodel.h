#pragma once
// Measurement readings: a point, a pass of points, a run with its transverse
// passes, the list of runs and the velocity samples, with their little-endian
// binary streams and the one-value-per-line text form of a pass.
//
// The streams carry no header and no layout flag: whether a run carries its
// transverse passes follows the program state (see RunLayout). Reading always
// appends. A stream shorter than its counts promise throws StreamError; the
// whole items read before the missing byte stay appended (a run is appended
// only when it was read completely). No count is trusted for allocation: what
// is reserved is bounded by the bytes that really remain.
//
// Progress window: loads and saves report through progressSink(). Only one
// data-model window is open at a time: a load nested inside another load (a
// long pass inside a run list) leaves the outer window alone and only lets
// events through, so open/close are always balanced and every step() goes to
// the window that is open. The window is closed also when a load throws.
//
// Not thread-safe: main thread only.

#include "core/capturemode.h"
#include "core/lestream.h"

#include <QtCore/QIODevice>
#include <QtCore/QStringList>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace zyl {

// The marker of a value not measured (a reverse value the run never reached).
inline constexpr double kNotMeasuredYet = 1e12;
// Whether the value was measured: false for the marker of either sign
// (showing the deviations with the opposite sign negates the marker too) and
// for NaN.
inline bool IsMeasured(double v) { return std::fabs(v) < kNotMeasuredYet; }

// A text that is not a number where a number is expected.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Above this many items a load or save shows the progress window and moves it
// once per 100 items.
inline constexpr int kProgressItemLimit = 20000;

// One point. Plain data: a pass streams its points as one block.
struct TP {
    double Dystans = 0.0; // target position (mm, arcseconds) or sample value
    double Xa = 0.0;      // first value (forward deviation, vertical / X component)
    double Xr = 0.0;      // second value (reverse deviation, horizontal / Y component)

    void Assign(const TP& source) { *this = source; }

    void LoadFromStream(LEReader& r);
    void LoadFromStream(QIODevice& dev);
    void SaveToStream(LEWriter& w) const;
    void SaveToStream(QIODevice& dev) const;

    bool operator==(const TP&) const = default;
};
static_assert(sizeof(TP) == 24, "TP streams as three packed doubles");
static_assert(std::is_standard_layout_v<TP> && std::is_trivially_copyable_v<TP>);

// A point as a file stored it, at its place in the pass read from it.
struct TStoredPoint {
    int index = 0;
    TP stored;
};

// One pass of points, in order.
class TPunkt {
public:
    // Appends a zero point. The reference is valid until the pass grows or
    // shrinks again.
    TP& Add();
    TP& Add(const TP& p);

    // Replaces the points with copies of source's.
    void Assign(const TPunkt& source);

    int Count() const { return static_cast<int>(m_points.size()); }
    bool isEmpty() const { return m_points.empty(); }
    // Index checked: std::out_of_range outside [0, Count()).
    TP& operator[](int i);
    const TP& operator[](int i) const;
    void Delete(int i);
    void Clear()
    {
        m_points.clear();
        m_stored.reset();
    }
    void Reserve(int n);

    // What the file the points were read from stored, where scaling the
    // program's value back (core/filescale.h) would not give it: by the
    // point's place in the pass as read, in order; none for points not read
    // so. It never changes once set, so copies share it and a copy of a pass
    // costs no copy of it; a save takes a stored value back only where the
    // point still reads as it, so edits need not touch it.
    using TStoredForm = std::vector<TStoredPoint>;
    // Empty: none.
    void SetStoredForm(TStoredForm stored);
    // The stored form (null when none), and the pass keeps none.
    std::shared_ptr<const TStoredForm> TakeStoredForm() { return std::exchange(m_stored, nullptr); }

    const TP* data() const { return m_points.data(); }
    std::vector<TP>::iterator begin() { return m_points.begin(); }
    std::vector<TP>::iterator end() { return m_points.end(); }
    std::vector<TP>::const_iterator begin() const { return m_points.begin(); }
    std::vector<TP>::const_iterator end() const { return m_points.end(); }

    // count (int32), then count points; loading appends.
    void LoadFromStream(LEReader& r);
    void LoadFromStream(QIODevice& dev);
    void SaveToStream(LEWriter& w) const;
    void SaveToStream(QIODevice& dev) const;

    // One line per point holding only Dystans, written with the program-wide
    // decimal separator (or the one given). Loading makes a point per line
    // (Xa = Xr = 0) and throws ConvertError on the first line that is not a
    // number, an empty one included; the points before it stay appended.
    // Saving appends lines to `lines`.
    void LoadFromTxt(const QStringList& lines);
    void LoadFromTxt(const QStringList& lines, QChar decimalSep);
    void SaveToTxt(QStringList& lines) const;
    void SaveToTxt(QStringList& lines, QChar decimalSep) const;

    // The points alone: how a file stored them is no part of their value.
    bool operator==(const TPunkt& other) const { return m_points == other.m_points; }

private:
    std::vector<TP> m_points;
    std::shared_ptr<const TStoredForm> m_stored;
};

// Whether runs carry their transverse passes, and what a run without them
// gets on loading. Taken from the program state unless a caller reads or
// writes a file for a page other than the one on screen.
struct RunLayout {
    TCaptureMode mode = TCaptureMode::none; // kind of page the runs belong to
    bool straightness = false;              // positioning with straightness

    // The program state now (page on screen, positioning-with-straightness).
    static RunLayout current();

    // The stream of a run holds Punkt_X and Punkt_Y.
    bool transverse() const { return straightness && holdsPositioningRuns(mode); }
};

// The transverse condition of the program state now.
bool transverseCondition();

// One run of a measurement: the main-axis pass and the two transverse ones.
class TC {
public:
    TPunkt Punkt;   // main axis
    TPunkt Punkt_X; // transverse X (positioning with straightness)
    TPunkt Punkt_Y; // transverse Y

    void Assign(const TC& source);

    // Punkt; then Punkt_X and Punkt_Y when the layout is transverse. A run
    // read without them on a positioning page gets two copies of Punkt; on
    // other pages they are left as they are.
    void LoadFromStream(QIODevice& dev);
    void LoadFromStream(QIODevice& dev, const RunLayout& layout);
    void LoadFromStream(LEReader& r, const RunLayout& layout);
    void SaveToStream(QIODevice& dev) const;
    void SaveToStream(QIODevice& dev, const RunLayout& layout) const;
    void SaveToStream(LEWriter& w, const RunLayout& layout) const;

    bool operator==(const TC&) const = default;
};

// All runs of a measurement, in order. Runs keep their address while the
// list changes.
class TCykl {
public:
    TCykl() = default;
    TCykl(const TCykl&) = delete;
    TCykl& operator=(const TCykl&) = delete;
    TCykl(TCykl&&) = default;
    TCykl& operator=(TCykl&&) = default;

    // Appends an empty run.
    TC& Add();
    // Replaces the runs with deep copies of source's (source may be *this).
    void Assign(const TCykl& source);

    int Count() const { return static_cast<int>(m_runs.size()); }
    TC& operator[](int i);
    const TC& operator[](int i) const;
    void Delete(int i);
    void Clear() { m_runs.clear(); }

    // count (int32), then count runs; loading appends. The layout is taken
    // once for the whole list. Loading shows the progress window with the run
    // count; saving shows nothing.
    void LoadFromStream(QIODevice& dev);
    void LoadFromStream(QIODevice& dev, const RunLayout& layout);
    void LoadFromStream(LEReader& r, const RunLayout& layout);
    void SaveToStream(QIODevice& dev) const;
    void SaveToStream(QIODevice& dev, const RunLayout& layout) const;
    void SaveToStream(LEWriter& w, const RunLayout& layout) const;

private:
    std::vector<std::unique_ptr<TC>> m_runs;
};

// Velocity samples, in order.
class TVelValue {
public:
    void Add(double v) { m_values.push_back(v); }
    void Assign(const TVelValue& source) { m_values = source.m_values; }

    int Count() const { return static_cast<int>(m_values.size()); }
    double& operator[](int i);
    double operator[](int i) const;
    void Delete(int i);
    void Clear() { m_values.clear(); }

    const double* data() const { return m_values.data(); }
    std::vector<double>::const_iterator begin() const { return m_values.begin(); }
    std::vector<double>::const_iterator end() const { return m_values.end(); }

    // count (int32), then count doubles; loading appends. Loading shows the
    // progress window with the sample count; saving shows nothing.
    void LoadFromStream(LEReader& r);
    void LoadFromStream(QIODevice& dev);
    void SaveToStream(LEWriter& w) const;
    void SaveToStream(QIODevice& dev) const;

    bool operator==(const TVelValue&) const = default;

private:
    std::vector<double> m_values;
};

} // namespace zyl

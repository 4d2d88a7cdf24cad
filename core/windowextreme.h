#pragma once
// The extreme of the last `length` values of a sequence, as it slides by one
// value at a time. A monotonic queue holds the candidates: each value goes in
// and out once, so a pass over a recording of hours stays linear.

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <span>

namespace zyl {

// `Beats(a, b)`: a stays ahead of b (std::greater: the largest, std::less:
// the smallest). Of equal values the later one is kept, which leaves the
// window last.
template <class Beats>
class TWindowExtreme {
public:
    explicit TWindowExtreme(std::size_t length) : m_length(length) {}

    // The next value of the sequence (the first is value 0).
    void push(double v)
    {
        while (!m_q.empty() && !Beats{}(m_q.back().value, v))
            m_q.pop_back();
        m_q.push_back({m_next, v});
        ++m_next;
        while (m_q.front().index + m_length < m_next)
            m_q.pop_front();
    }
    // The window is full: `length` values pushed or more.
    bool full() const { return m_next >= m_length; }
    // The index of the window's first value, once it is full.
    std::size_t first() const { return m_next - m_length; }
    // The window's extreme; only after a push.
    double value() const { return m_q.front().value; }

private:
    struct Entry {
        std::size_t index;
        double value;
    };
    std::size_t m_length;
    std::size_t m_next = 0;
    std::deque<Entry> m_q;
};

using TWindowMax = TWindowExtreme<std::greater<double>>;
using TWindowMin = TWindowExtreme<std::less<double>>;

// The window of `length` consecutive values whose spread (largest less
// smallest) is least.
struct TLeastSpread {
    bool found = false;  // some window holds finite values only, spread by less than infinity
    std::size_t first = 0;
    double lo = 0.0;
    double hi = 0.0;
    double spread() const { return found ? hi - lo : std::numeric_limits<double>::infinity(); }
};

// Of the windows of `length` values that hold finite values only, the one
// that spreads least; the earliest of equal ones. Nothing found for a length
// of 0 or beyond the values. Linear in the values, and for a long window
// most of them are never read: every 32nd value of blocks an eighth of the
// window long bounds each stretch's spread from below, which rules out the
// stretches that cannot hold the quietest window (a recording of hours is
// mostly moves), and only the rest slides the window's extremes value by
// value.
TLeastSpread LeastSpreadWindow(std::span<const double> values, std::size_t length);

} // namespace zyl

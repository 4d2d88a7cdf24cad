#pragma once
// Chart lines that read their values where they are kept (a recording, a
// spectrum) instead of from a point array of their own. A source computes
// point i when asked; the min/max pyramid, made once per source, gives the
// extremes of a pixel column without reading every sample of it; the
// reduction over a source draws exactly what the per-pixel reduction of the
// same points as an array draws. TChartPoints holds either kind of points.

#include <QtCore/QPointF>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace zyl {

// The points of a line, computed on demand. x is finite and never falls as i
// grows; y may be anything (a value that is not finite is not drawn).
class TChartSource
{
public:
    virtual ~TChartSource() = default;
    virtual std::size_t size() const = 0;
    virtual double x(std::size_t i) const = 0;
    // The y of points [from, from + count) into out (count within size()).
    virtual void ys(std::size_t from, std::size_t count, double* out) const = 0;

    double y(std::size_t i) const;
    QPointF point(std::size_t i) const { return QPointF(x(i), y(i)); }
    // The first i in [from, to) whose x is not below v; `to` when none.
    std::size_t lowerBound(double v, std::size_t from, std::size_t to) const;
    // Every point in order, in blocks: f(const QPointF* block, size_t count,
    // size_t firstIndex).
    template <class F> void forEachBlock(F&& f) const;
};

// How many points a block read takes at a time: small enough for the stack
// and the first-level cache, large enough that a virtual call costs nothing.
inline constexpr std::size_t kChartSourceBlock = 2048;

template <class F> void TChartSource::forEachBlock(F&& f) const
{
    double ybuf[kChartSourceBlock];
    QPointF pbuf[kChartSourceBlock];
    const std::size_t n = size();
    for (std::size_t from = 0; from < n; from += kChartSourceBlock) {
        const std::size_t c = std::min(kChartSourceBlock, n - from);
        ys(from, c, ybuf);
        for (std::size_t k = 0; k < c; ++k)
            pbuf[k] = QPointF(x(from + k), ybuf[k]);
        f(static_cast<const QPointF*>(pbuf), c, from);
    }
}

// The smallest and largest finite y of a source per block of kBase samples,
// and again per kFan blocks of the level below, up to a level of a few
// blocks: 16 bytes per 32 samples, about 1/14 of the source's y values.
class TMinMaxPyramid
{
public:
    static constexpr std::size_t kBase = 32;
    static constexpr std::size_t kFan = 8;

    // One pass over the source; the pyramid of an older source is dropped.
    void build(const TChartSource& source);
    void clear();
    bool empty() const { return levels_.empty(); }
    std::size_t size() const { return n_; } // samples covered
    std::size_t bytes() const;

    // The extremes of the finite y of samples [a, b) (a < b <= size()); false
    // when none is finite. Reads at most a block's worth of samples at either
    // end from the source, the rest from the pyramid.
    bool range(const TChartSource& source, std::size_t a, std::size_t b, double& mn, double& mx) const;
    // Of the finite y of [a, b): the first sample of the lowest value, the
    // first of the highest and the last finite one; false when none is finite.
    bool extremes(const TChartSource& source, std::size_t a, std::size_t b, std::size_t& lo, std::size_t& hi,
                  std::size_t& last) const;
    // The first and the last sample of [a, b) whose y is finite (b when none).
    std::size_t firstFinite(const TChartSource& source, std::size_t a, std::size_t b) const;
    std::size_t lastFinite(const TChartSource& source, std::size_t a, std::size_t b) const;

private:
    struct TMinMax
    {
        double mn, mx;
    };
    static constexpr std::size_t kNone = std::size_t(-1);
    template <class Raw, class Block> void walk(std::size_t a, std::size_t b, Raw&& raw, Block&& block) const;
    template <class Want, class Take>
    std::size_t descend(const TChartSource& source, std::size_t level, std::size_t blk, bool backwards, Want&& want,
                        Take&& take) const;
    std::vector<std::vector<TMinMax>> levels_; // levels_[0]: blocks of kBase samples
    std::size_t n_ = 0;
};

// Which axes of the chart are logarithmic: values are then taken in scale
// terms (log10), and a value at or below 0 is not drawn.
struct TReduceScale
{
    bool logX = false, logY = false;
};

// ReduceMinMaxInto over the points of a source, in scale terms: the same
// points the reduction of the source's points as an array (with the points
// that have no finite scale value left out) gives, without that array. With
// a pyramid (linear vertical scale only) a column's extremes are read from it.
void ReduceSourceInto(const TChartSource& source, const TMinMaxPyramid* pyramid, TReduceScale scale, double xMin,
                      double xMax, int pixelWidth, std::vector<QPointF>& out);

// The points of a line: an array of its own, or a source that computes them
// when asked. A copy always holds an array of its own (it never depends on
// what the source reads); a move keeps the source.
class TChartPoints
{
public:
    TChartPoints() = default;
    explicit TChartPoints(std::vector<QPointF> points) : pts_(std::move(points)) {}
    explicit TChartPoints(std::shared_ptr<const TChartSource> source) : src_(std::move(source)) {}
    TChartPoints(const TChartPoints& other) : pts_(other.toVector()) {}
    TChartPoints& operator=(const TChartPoints& other);
    TChartPoints(TChartPoints&&) noexcept = default;
    TChartPoints& operator=(TChartPoints&&) noexcept = default;

    std::size_t size() const { return src_ ? src_->size() : pts_.size(); }
    bool empty() const { return size() == 0; }
    QPointF operator[](std::size_t i) const { return src_ ? src_->point(i) : pts_[i]; }
    QPointF front() const { return (*this)[0]; }
    QPointF back() const { return (*this)[size() - 1]; }
    void clear();

    const std::shared_ptr<const TChartSource>& source() const { return src_; }
    // The points of an array (empty for a source).
    const std::vector<QPointF>& array() const { return pts_; }
    std::vector<QPointF> takeArray() { return std::move(pts_); }
    std::vector<QPointF> toVector() const;
    operator std::vector<QPointF>() const { return toVector(); }

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = QPointF;
        using difference_type = std::ptrdiff_t;
        using reference = QPointF;
        struct pointer
        {
            QPointF p;
            const QPointF* operator->() const { return &p; }
        };
        const_iterator() = default;
        const_iterator(const TChartPoints* c, std::size_t i) : c_(c), i_(i) {}
        QPointF operator*() const { return (*c_)[i_]; }
        pointer operator->() const { return {(*c_)[i_]}; }
        QPointF operator[](difference_type d) const { return (*c_)[std::size_t(difference_type(i_) + d)]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++i_; return t; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { auto t = *this; --i_; return t; }
        const_iterator& operator+=(difference_type d) { i_ = std::size_t(difference_type(i_) + d); return *this; }
        const_iterator& operator-=(difference_type d) { return *this += -d; }
        friend const_iterator operator+(const_iterator a, difference_type d) { return a += d; }
        friend const_iterator operator+(difference_type d, const_iterator a) { return a += d; }
        friend const_iterator operator-(const_iterator a, difference_type d) { return a -= d; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return difference_type(a.i_) - difference_type(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const TChartPoints* c_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::vector<QPointF> pts_;
    std::shared_ptr<const TChartSource> src_;
};

} // namespace zyl

// The chart's XY, line, point and arrow series and its tools.
#include "platform/chart/chart.h"
#include "platform/chart/chartinternal.h"
#include "platform/chart/chartreduce.h"
#include "platform/chart/chartreduceinorder.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace zyl {

using namespace chartdetail;

// ================================================================ series

TChartSeries::TChartSeries(TChart* chart, const QString& name) : QObject(chart), chart_(chart)
{
    setObjectName(name);
    title_ = name;
}

TChartSeries::~TChartSeries() = default;

void TChartSeries::touch()
{
    chart_->dataDirty();
    Q_EMIT changed();
}

void TChartSeries::setActive(bool on)
{
    if (active_ == on)
        return;
    active_ = on;
    styleToQt();
    touch();
}

void TChartSeries::setColor(const QColor& c)
{
    color_ = c;
    styleToQt();
    chart_->updateOverlays();
}

void TChartSeries::setTitle(const QString& t)
{
    title_ = t;
    if (QXYSeries* s = qtSeries())
        s->setName(t);
}

void TChartSeries::setVerticalAxis(TAxisKind kind)
{
    if (kind == TAxisKind::Bottom || kind == vAxis_)
        return;
    if (QXYSeries* s = qtSeries()) {
        s->detachAxis(chart_->axis(vAxis_)->qtAttachedAxis());
        s->attachAxis(chart_->axis(kind)->qtAttachedAxis());
    }
    vAxis_ = kind;
    chart_->axis(kind)->used_ = true;
    touch();
}

// ---------------------------------------------------------------- XY

TXYSeries::TXYSeries(TChart* chart, const QString& name) : TChartSeries(chart, name) {}

void TXYSeries::dataChanged()
{
    ++version_;
    boundsValid_ = false;
    touch();
}

void TXYSeries::appended(const QPointF& p)
{
    ++version_;
    if (boundsValid_ && finitePoint(p)) {
        if (!hasBounds_) {
            bx0_ = bx1_ = p.x();
            by0_ = by1_ = p.y();
            hasBounds_ = true;
        } else {
            bx0_ = std::min(bx0_, p.x());
            bx1_ = std::max(bx1_, p.x());
            by0_ = std::min(by0_, p.y());
            by1_ = std::max(by1_, p.y());
        }
    }
    chart_->rangesDirty_ = true;
    chart_->pointsAppended();
    Q_EMIT changed();
}

void TXYSeries::setXOrder(TValueOrder order)
{
    order_ = order;
    if (order == TValueOrder::Ascending && !src_) { // a source is in ascending order
        std::stable_sort(pts_.begin(), pts_.end(),
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        dataChanged();
    }
}

int TXYSeries::add(double x, double y)
{
    if (!std::isfinite(x))
        return -1; // no place for it in an x-ordered list
    takeSourcePoints();
    const QPointF p(x, y);
    size_t at = pts_.size();
    if (order_ == TValueOrder::Ascending && !pts_.empty() && pts_.back().x() > x)
        at = size_t(std::upper_bound(pts_.begin(), pts_.end(), x,
                                     [](double v, const QPointF& q) { return v < q.x(); }) -
                    pts_.begin());
    pts_.insert(pts_.begin() + long(at), p);
    appended(p);
    return int(at);
}

void TXYSeries::addPoints(const std::vector<QPointF>& pts)
{
    if (&pts == &pts_) { // its own points appended: from a copy
        addPoints(std::vector<QPointF>(pts));
        return;
    }
    takeSourcePoints();
    const size_t old = pts_.size();
    pts_.insert(pts_.end(), pts.begin(), pts.end());
    TPointScan scan;
    pts_.erase(pts_.begin() + long(keepFiniteX(pts_.data() + old, pts_.data() + pts_.size(), scan) - pts_.data()),
               pts_.end());
    if (order_ == TValueOrder::Ascending) {
        auto less = [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); };
        auto mid = pts_.begin() + long(old);
        if (!scan.rising)
            std::stable_sort(mid, pts_.end(), less);
        if (old > 0 && mid != pts_.end() && less(*mid, *(mid - 1)))
            std::inplace_merge(pts_.begin(), mid, pts_.end(), less);
    }
    dataChanged();
    if (old == 0) { // the scan saw every point: no bounds pass at the next draw
        hasBounds_ = scan.any;
        bx0_ = scan.x0, bx1_ = scan.x1, by0_ = scan.y0, by1_ = scan.y1;
        boundsValid_ = true;
    }
}

void TXYSeries::setPoints(const std::vector<QPointF>& pts)
{
    if (&pts == &pts_) { // the series' own points: work on a copy
        setPoints(std::vector<QPointF>(pts));
        return;
    }
    dropSource();
    pts_.clear(); // keeps the buffer: a refill of the same length allocates nothing
    addPoints(pts);
}

void TXYSeries::setPoints(std::vector<QPointF>&& pts)
{
    dropSource();
    // What addPoints keeps, done in the caller's buffer: millions of points
    // are not copied.
    TPointScan scan;
    pts.erase(pts.begin() + long(keepFiniteX(pts.data(), pts.data() + pts.size(), scan) - pts.data()), pts.end());
    if (order_ == TValueOrder::Ascending && !scan.rising)
        std::stable_sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    // The caller gets the old buffer back, emptied: one that refills every
    // time (a redraw) then reuses memory it already holds, since fresh
    // memory of this size costs more to touch than to fill.
    pts_.swap(pts);
    pts.clear();
    dataChanged();
    hasBounds_ = scan.any;
    bx0_ = scan.x0, bx1_ = scan.x1, by0_ = scan.y0, by1_ = scan.y1;
    boundsValid_ = true;
}

void TXYSeries::setPoints(const TChartPoints& pts)
{
    if (pts.source())
        setSource(pts.source());
    else
        setPoints(pts.array());
}

void TXYSeries::setPoints(TChartPoints&& pts)
{
    if (std::shared_ptr<const TChartSource> s = pts.source()) {
        pts.clear();
        setSource(std::move(s));
    } else {
        setPoints(pts.takeArray());
    }
}

void TXYSeries::setSource(std::shared_ptr<const TChartSource> source)
{
    dropSource();
    // The array's memory goes too: a line that reads a source of millions
    // of samples must not keep an array of the last ones.
    std::vector<QPointF>().swap(pts_);
    src_ = std::move(source);
    dataChanged();
}

void TXYSeries::dropSource()
{
    src_.reset();
    pyramid_.clear();
    pyramidMade_ = false;
    std::vector<QPointF>().swap(made_);
}

void TXYSeries::takeSourcePoints()
{
    if (!src_)
        return;
    std::vector<QPointF> v;
    v.reserve(src_->size());
    src_->forEachBlock([&](const QPointF* p, size_t c, size_t) { v.insert(v.end(), p, p + c); });
    dropSource();
    pts_.swap(v);
    dataChanged();
}

const TMinMaxPyramid& TXYSeries::pyramid() const
{
    if (!pyramidMade_ && src_) {
        pyramid_.build(*src_);
        pyramidMade_ = true;
    }
    return pyramid_;
}

const std::vector<QPointF>& TXYSeries::points() const
{
    if (!src_)
        return pts_;
    if (madeVersion_ != version_) {
        made_.clear();
        made_.reserve(src_->size());
        src_->forEachBlock([&](const QPointF* p, size_t c, size_t) { made_.insert(made_.end(), p, p + c); });
        madeVersion_ = version_;
    }
    return made_;
}

int TXYSeries::setPoint(int i, double x, double y)
{
    if (i < 0 || i >= count() || !std::isfinite(x))
        return i;
    takeSourcePoints();
    if (order_ == TValueOrder::None) {
        pts_[size_t(i)] = QPointF(x, y);
        dataChanged();
        return i;
    }
    pts_.erase(pts_.begin() + i);
    const int at = add(x, y);
    boundsValid_ = false;
    return at;
}

void TXYSeries::deletePoint(int i)
{
    if (i < 0 || i >= count())
        return;
    takeSourcePoints();
    pts_.erase(pts_.begin() + i);
    dataChanged();
}

void TXYSeries::clear()
{
    if (src_) {
        dropSource();
        dataChanged();
        chart_->seriesCleared();
        return;
    }
    if (pts_.empty())
        return;
    pts_.clear();
    dataChanged();
    chart_->seriesCleared();
}

bool TXYSeries::bounds(double& xMin, double& xMax, double& yMin, double& yMax) const
{
    if (!boundsValid_ && src_) {
        // x never falls: the first and the last point with a finite y bound it.
        const TMinMaxPyramid& pyr = pyramid();
        const size_t n = src_->size();
        hasBounds_ = n > 0 && pyr.range(*src_, 0, n, by0_, by1_);
        if (hasBounds_) {
            bx0_ = src_->x(pyr.firstFinite(*src_, 0, n));
            bx1_ = src_->x(pyr.lastFinite(*src_, 0, n));
        }
        boundsValid_ = true;
    }
    if (!boundsValid_) {
        hasBounds_ = false;
        double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
        for (const QPointF& p : pts_) {
            if (!finitePoint(p))
                continue;
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
            hasBounds_ = true;
        }
        bx0_ = x0, bx1_ = x1, by0_ = y0, by1_ = y1;
        boundsValid_ = true;
    }
    if (!hasBounds_)
        return false;
    xMin = bx0_, xMax = bx1_, yMin = by0_, yMax = by1_;
    return true;
}

// ---------------------------------------------------------------- line

TLineSeries::TLineSeries(TChart* chart, const QString& name, bool fast) : TXYSeries(chart, name), fast_(fast)
{
    line_ = new QLineSeries(this);
    line_->setName(name);
    pen_ = QPen(color_, fast ? 1 : 2);
    // Long lines bypass Qt's line item, which rebuilds and strokes its whole
    // path on every range change.
    item_ = new TChartOverlay(chart, 4.0, [this](QPainter* p) { paintReduced(p); });
}

void TLineSeries::paintReduced(QPainter* p)
{
    if (!active_ || !reducedMode_ || reduced_.empty())
        return;
    const QRectF pa = chart_->plotArea();
    const TChartAxis* bx = chart_->bottomAxis();
    const TChartAxis* vy = chart_->axis(vAxis_);
    // reduced_ holds scale terms: the values themselves on a linear axis.
    const double x0 = bx->toScale(bx->curMin_), y0 = vy->toScale(vy->curMin_);
    const double sx = pa.width() / (bx->toScale(bx->curMax_) - x0);
    const double sy = pa.height() / (vy->toScale(vy->curMax_) - y0);
    std::vector<QPointF>& px = pixels_; // kept: a repaint allocates nothing
    px.resize(reduced_.size());
    for (size_t i = 0; i < reduced_.size(); ++i)
        px[i] = QPointF(pa.left() + (reduced_[i].x() - x0) * sx, pa.bottom() - (reduced_[i].y() - y0) * sy);
    p->save();
    p->setClipRect(pa);
    QPen pen = pen_;
    pen.setColor(color_);
    p->setPen(pen);
    // A dense line (a column of minima and maxima per pixel) stroked as one
    // path costs the rasterizer far more than the same line in short pieces
    // that meet at their end points.
    constexpr size_t kPiece = 64;
    for (size_t i = 0; i + 1 < px.size(); i += kPiece)
        p->drawPolyline(px.data() + i, int(std::min(kPiece + 1, px.size() - i)));
    if (px.size() == 1)
        p->drawPoint(px.front());
    p->restore();
}

QXYSeries* TLineSeries::qtSeries() const
{
    return line_;
}

void TLineSeries::setPen(const QPen& pen)
{
    pen_ = pen;
    styleToQt();
}

void TLineSeries::setPointerVisible(bool on)
{
    pointer_ = on;
    styleToQt();
    touch(); // the marks' room at the ends of the axes
}

double TLineSeries::markerRadius() const
{
    // Qt draws a point as a disc of 1.5 pen widths around it.
    return pointer_ && !fast_ && count() > 0 ? 1.5 * std::max(1, pen_.width()) : 0.0;
}

void TLineSeries::styleToQt()
{
    QPen p = pen_;
    p.setColor(color_);
    line_->setPen(p);
    line_->setColor(color_);
    line_->setPointsVisible(pointer_ && !fast_);
    line_->setVisible(active_);
    item_->update();
}

TLineSeries::~TLineSeries()
{
    chart_->overlays_.removeOne(item_);
    delete item_;
}

void TLineSeries::syncToQt()
{
    if (!active_)
        return;
    TChartAxis* bx = chart_->bottomAxis();
    const double lo = bx->curMin_, hi = bx->curMax_;
    const int width = std::max(1, int(std::ceil(chart_->plotArea().width())));
    // A logarithmic axis is drawn here too: Qt's own line drops the whole
    // series for a single value at or below 0.
    const int scale = chart_->logScales(vAxis_);
    const bool reduce = fast_ || scale != 0 || size_t(count()) > size_t(4 * width);
    if (reduce) {
        if (!reducedMode_) {
            line_->clear();
            reducedMode_ = true;
        }
        if (pushedVersion_ != version_ || pushedScale_ != scale || pushedMin_ != lo || pushedMax_ != hi ||
            pushedWidth_ != width) {
            // Points kept in insertion order may run back and forth in x.
            const auto reduce = [this](std::span<const QPointF> zrodlo, double a, double b, int w) {
                if (order_ == TValueOrder::None)
                    ReduceMinMaxInOrderInto(zrodlo, a, b, w, reduced_);
                else
                    ReduceMinMaxInto(zrodlo, a, b, w, reduced_);
            };
            if (src_) {
                // Straight from the source, in scale terms; its x never falls.
                ReduceSourceInto(*src_, &pyramid(), TReduceScale{(scale & 1) != 0, (scale & 2) != 0},
                                 bx->toScale(lo), bx->toScale(hi), width, reduced_);
            } else if (scale == 0) {
                scaled_.clear();
                reduce(pts_, lo, hi, width);
            } else {
                if (pushedVersion_ != version_ || pushedScale_ != scale) {
                    const TChartAxis* vy = chart_->axis(vAxis_);
                    scaled_.clear();
                    scaled_.reserve(pts_.size());
                    for (const QPointF& p : pts_) {
                        const QPointF q(bx->toScale(p.x()), vy->toScale(p.y()));
                        if (finitePoint(q))
                            scaled_.push_back(q);
                    }
                }
                reduce(scaled_, bx->toScale(lo), bx->toScale(hi), width);
            }
            drawn_ = int(reduced_.size());
        }
        item_->update(); // the vertical range may have changed too
    } else {
        if (pushedVersion_ == version_ && !reducedMode_)
            return;
        reducedMode_ = false;
        reduced_.clear();
        QList<QPointF> list;
        list.reserve(qsizetype(count()));
        forEachBlock([&](const QPointF* p, size_t c) {
            for (size_t k = 0; k < c; ++k)
                if (finitePoint(p[k]))
                    list.append(p[k]);
        });
        drawn_ = int(list.size());
        line_->replace(list);
        item_->update();
    }
    pushedVersion_ = version_;
    pushedScale_ = scale;
    pushedMin_ = lo;
    pushedMax_ = hi;
    pushedWidth_ = width;
}

// ---------------------------------------------------------------- point

TPointSeries::TPointSeries(TChart* chart, const QString& name) : TXYSeries(chart, name)
{
    scatter_ = new QScatterSeries(this);
    scatter_->setName(name);
}

QXYSeries* TPointSeries::qtSeries() const
{
    return scatter_;
}

void TPointSeries::setPointerSize(int px)
{
    size_ = std::max(1, px);
    styleToQt();
    touch();
}

double TPointSeries::markerRadius() const
{
    return count() > 0 ? size_ / 2.0 + 0.5 : 0.0; // and half its border
}

void TPointSeries::setPointerStyle(TPointerStyle s)
{
    style_ = s;
    styleToQt();
}

void TPointSeries::setBorderColor(const QColor& c)
{
    border_ = c;
    styleToQt();
}

void TPointSeries::styleToQt()
{
    scatter_->setMarkerSize(size_);
    scatter_->setMarkerShape(style_ == TPointerStyle::Circle ? QScatterSeries::MarkerShapeCircle
                                                             : QScatterSeries::MarkerShapeRectangle);
    scatter_->setColor(color_);
    scatter_->setBorderColor(border_.isValid() ? border_ : color_);
    scatter_->setVisible(active_);
}

void TPointSeries::syncToQt()
{
    const int scale = chart_->logScales(vAxis_);
    if (!active_ || (pushedVersion_ == version_ && pushedScale_ == scale))
        return;
    QList<QPointF> list;
    list.reserve(qsizetype(count()));
    // Qt drops a whole series on a log axis for one value at or below 0.
    forEachBlock([&](const QPointF* pts, size_t c) {
        for (size_t k = 0; k < c; ++k) {
            const QPointF& p = pts[k];
            if (finitePoint(p) && (!(scale & 1) || p.x() > 0) && (!(scale & 2) || p.y() > 0))
                list.append(p);
        }
    });
    scatter_->replace(list);
    pushedVersion_ = version_;
    pushedScale_ = scale;
}

// ---------------------------------------------------------------- arrows

TArrowSeries::TArrowSeries(TChart* chart, const QString& name) : TChartSeries(chart, name) {}

int TArrowSeries::addArrow(double x0, double y0, double x1, double y1)
{
    arrows_.push_back({QPointF(x0, y0), QPointF(x1, y1)});
    touch();
    return count() - 1;
}

void TArrowSeries::setArrow(int i, double x0, double y0, double x1, double y1)
{
    if (i < 0 || i >= count())
        return;
    arrows_[size_t(i)] = {QPointF(x0, y0), QPointF(x1, y1)};
    touch();
}

void TArrowSeries::deleteArrow(int i)
{
    if (i < 0 || i >= count())
        return;
    arrows_.erase(arrows_.begin() + i);
    touch();
}

void TArrowSeries::clear()
{
    if (arrows_.empty())
        return;
    arrows_.clear();
    touch();
    chart_->seriesCleared();
}

void TArrowSeries::setPenWidth(int w)
{
    width_ = std::max(1, w);
    chart_->updateOverlays();
}

bool TArrowSeries::bounds(double& xMin, double& xMax, double& yMin, double& yMax) const
{
    bool any = false;
    for (const Arrow& a : arrows_) {
        for (const QPointF& p : {a.start, a.end}) {
            if (!finitePoint(p))
                continue;
            if (!any) {
                xMin = xMax = p.x();
                yMin = yMax = p.y();
                any = true;
            }
            xMin = std::min(xMin, p.x());
            xMax = std::max(xMax, p.x());
            yMin = std::min(yMin, p.y());
            yMax = std::max(yMax, p.y());
        }
    }
    return any;
}

// ================================================================ tools

TChartTool::TChartTool(TChart* chart, const QString& name) : QObject(chart), chart_(chart)
{
    setObjectName(name);
}

void TChartTool::setActive(bool on)
{
    if (active_ == on)
        return;
    active_ = on;
    activeChanged();
    touch();
}

void TChartTool::touch()
{
    chart_->updateOverlays();
}

TChartCursorTool::TChartCursorTool(TChart* chart, const QString& name) : TChartTool(chart, name) {}

void TChartCursorTool::setPen(const QPen& pen)
{
    pen_ = pen;
    touch();
}

void TChartCursorTool::setStyle(TCursorStyle s)
{
    style_ = s;
    touch();
}

void TChartCursorTool::setPosition(QPointF value)
{
    pos_ = value;
    hasPos_ = true;
    touch();
}

void TChartCursorTool::clearPosition()
{
    if (!hasPos_)
        return;
    hasPos_ = false;
    touch();
}

TAnnotationTool::TAnnotationTool(TChart* chart, const QString& name) : TChartTool(chart, name)
{
    font_ = chart->font();
}

void TAnnotationTool::setText(const QString& text)
{
    text_ = text;
    touch();
}

void TAnnotationTool::setRect(const QRect& pixels)
{
    rect_ = pixels;
    position_ = TAnnotationPosition::Custom;
    touch();
}

void TAnnotationTool::setPosition(TAnnotationPosition p)
{
    position_ = p;
    touch();
}

void TAnnotationTool::setSize(const QSize& s)
{
    size_ = s;
    touch();
}

QRect TAnnotationTool::boxRect() const
{
    // The set size or rectangle is the least the box takes: it grows to
    // its text, so a long number is never cut at the box's edge.
    const QFontMetrics fm(font_);
    const QStringList lines = text_.split(QLatin1Char('\n'));
    int w = 0;
    for (const QString& l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    const QSize fit(w + 2 * offset_.x(), int(lines.size()) * fm.height() + 2 * offset_.y());
    if (position_ == TAnnotationPosition::Custom)
        return QRect(rect_.topLeft(), rect_.size().expandedTo(fit));
    const QSize sz = size_.isEmpty() ? fit : size_.expandedTo(fit);
    const QRectF pa = chart_->plotArea();
    const int top = int(std::lround(pa.top()));
    if (position_ == TAnnotationPosition::PlotTopRight)
        return QRect(QPoint(std::max(0, int(std::lround(pa.right())) - sz.width()), top), sz);
    return QRect(QPoint(int(std::lround(pa.left())), top), sz);
}

void TAnnotationTool::setPen(const QPen& p)
{
    pen_ = p;
    touch();
}

void TAnnotationTool::setBrush(const QBrush& b)
{
    brush_ = b;
    touch();
}

void TAnnotationTool::setFont(const QFont& f)
{
    font_ = f;
    touch();
}

TColorLineTool::TColorLineTool(TChart* chart, const QString& name) : TChartTool(chart, name) {}

void TColorLineTool::setAxis(TAxisKind a)
{
    axis_ = a;
    if (a == TAxisKind::Right)
        chart_->rightAxis()->used_ = true;
    touch();
}

void TColorLineTool::setValue(double v)
{
    value_ = v;
    touch();
}

void TColorLineTool::setPen(const QPen& p)
{
    pen_ = p;
    touch();
}

TColorBandTool::TColorBandTool(TChart* chart, const QString& name) : TChartTool(chart, name) {}

void TColorBandTool::setAxis(TAxisKind a)
{
    axis_ = a;
    if (a == TAxisKind::Right)
        chart_->rightAxis()->used_ = true;
    touch();
}

void TColorBandTool::setRange(double start, double end)
{
    start_ = start;
    end_ = end;
    touch();
}

void TColorBandTool::setColor(const QColor& c)
{
    color_ = c;
    touch();
}

TFullScreenTool::TFullScreenTool(TChart* chart, const QString& name) : TChartTool(chart, name)
{
    active_ = false;
}

void TFullScreenTool::activeChanged()
{
    if (chart_->fullScreenMode() != active_)
        chart_->setFullScreenMode(active_);
}

} // namespace zyl

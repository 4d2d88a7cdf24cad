#include "platform/chart/chart.h"

#include "platform/chart/chartreduce.h"
#include "platform/chart/chartreduceinorder.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

// Labels wanted per pixel of axis length: one per ~90 px across, ~45 px up.
constexpr double kLabelSpacingX = 90.0;
constexpr double kLabelSpacingY = 45.0;
// Closest label spacing a desired increment may give, in pixels.
constexpr double kMinLabelGapX = 40.0;
constexpr double kMinLabelGapY = 16.0;
// A drag shorter than this (either way) is a click, not a zoom.
constexpr int kMinZoomPixels = 16;
constexpr int kClickSlop = 3;
constexpr double kHitPixels = 5.0;

// A readable step of 1, 2 or 5 times a power of ten near `raw`.
double niceStep(double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    const double n = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
    return n * p;
}

// Decimals for labels one `step` apart (the rule Qt Charts uses itself).
int decimalsFor(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 2;
    return std::clamp(int(-std::floor(std::log10(step))), 0, 15) + 1;
}

// One floating-point conversion, nothing else that printf would interpret.
bool safeFormat(const QString& f)
{
    static const QRegularExpression re(
        QStringLiteral("^[^%]*(%%[^%]*)*%[-+ #0]*[0-9]{0,2}(\\.[0-9]{1,2})?[fFeEgG][^%]*(%%[^%]*)*$"));
    return re.match(f).hasMatch();
}

bool finitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// What one pass over handed-in points finds: whether x never falls, and the
// bounds of the points with both coordinates finite.
struct TPointScan
{
    bool rising = true;
    bool any = false;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// Drops the points of [from, to) with a non-finite x in place (order kept)
// and returns the new end. One pass instead of a filter, an order check and
// a bounds pass: over millions of points each pass costs as much as the drawing.
QPointF* keepFiniteX(QPointF* from, QPointF* to, TPointScan& scan)
{
    const double inf = std::numeric_limits<double>::infinity();
    double x0 = inf, x1 = -inf, y0 = inf, y1 = -inf;
    double prev = -inf;
    bool rising = true;
    QPointF* out = from;
    for (QPointF* p = from; p != to; ++p) {
        const double x = p->x(), y = p->y();
        if (!std::isfinite(x))
            continue;
        rising = rising && !(x < prev);
        prev = x;
        if (std::isfinite(y)) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        if (out != p)
            *out = *p;
        ++out;
    }
    scan.rising = rising;
    scan.any = x0 <= x1;
    scan.x0 = x0, scan.x1 = x1, scan.y0 = y0, scan.y1 = y1;
    return out;
}

} // namespace

// ================================================================ overlay

// Draws the chart's own objects (and long lines) in chart coordinates, at a
// given depth among Qt Charts' items: the grid lies at 2, axes at 3, series
// at 4.
class TChartOverlay : public QGraphicsItem
{
public:
    TChartOverlay(TChart* chart, qreal z, std::function<void(QPainter*)> paintFn)
        : QGraphicsItem(chart->chart()), chart_(chart), paint_(std::move(paintFn))
    {
        setZValue(z);
        setAcceptedMouseButtons(Qt::NoButton);
        chart->overlays_.append(this);
    }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), chart_->chart()->size()); }
    void geometryChanged() { prepareGeometryChange(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override { paint_(p); }

private:
    TChart* chart_;
    std::function<void(QPainter*)> paint_;
};

// ================================================================ axis

TChartAxis::TChartAxis(TChart* chart, TAxisKind kind) : QObject(chart), chart_(chart), kind_(kind)
{
    axis_ = new QValueAxis(this);
    const Qt::Alignment align = kind == TAxisKind::Bottom ? Qt::AlignBottom
                                : kind == TAxisKind::Left ? Qt::AlignLeft
                                                          : Qt::AlignRight;
    chart->chart()->addAxis(axis_, align);
    axis_->setRange(0, 1);
    themeFont_ = axis_->labelsFont();
    if (kind == TAxisKind::Right)
        axis_->setVisible(false);
    setObjectName(kind == TAxisKind::Bottom ? QStringLiteral("BottomAxis")
                  : kind == TAxisKind::Left ? QStringLiteral("LeftAxis")
                                            : QStringLiteral("RightAxis"));
}

void TChartAxis::setAutomatic(bool on)
{
    autoMin_ = autoMax_ = on;
    chart_->dataDirty();
}

void TChartAxis::setAutomaticMinimum(bool on)
{
    autoMin_ = on;
    chart_->dataDirty();
}

void TChartAxis::setAutomaticMaximum(bool on)
{
    autoMax_ = on;
    chart_->dataDirty();
}

void TChartAxis::setMinimum(double v)
{
    if (!std::isfinite(v))
        return;
    min_ = v;
    if (max_ < v)
        max_ = v;
    chart_->dataDirty();
}

void TChartAxis::setMaximum(double v)
{
    if (!std::isfinite(v))
        return;
    max_ = v;
    if (min_ > v)
        min_ = v;
    chart_->dataDirty();
}

void TChartAxis::setMinMax(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min > max)
        std::swap(min, max);
    min_ = min;
    max_ = max;
    autoMin_ = autoMax_ = false;
    chart_->dataDirty();
}

double TChartAxis::minimum() const
{
    chart_->syncRanges();
    return curMin_;
}

double TChartAxis::maximum() const
{
    chart_->syncRanges();
    return curMax_;
}

void TChartAxis::setIncrement(double step)
{
    increment_ = (std::isfinite(step) && step > 0) ? step : 0.0;
    chart_->dataDirty();
}

void TChartAxis::setLabelFormat(const QString& format)
{
    format_ = format;
    chart_->dataDirty();
}

double TChartAxis::effectiveStep() const
{
    const QRectF pa = chart_->plotArea();
    const double len = std::max(1.0, isHorizontal() ? pa.width() : pa.height());
    const double span = curMax_ - curMin_;
    if (!(span > 0))
        return 1.0;
    const double minPx = isHorizontal() ? kMinLabelGapX : kMinLabelGapY;
    if (increment_ > 0) {
        // Labels too close together: take every n-th, as the original does.
        const double px = increment_ / span * len;
        return px >= minPx ? increment_ : increment_ * std::ceil(minPx / px);
    }
    const double wanted = std::max(2.0, len / (isHorizontal() ? kLabelSpacingX : kLabelSpacingY));
    return niceStep(span / wanted);
}

QString TChartAxis::labelText(double value) const
{
    if (!format_.isEmpty() && safeFormat(format_))
        return QString::asprintf(format_.toLatin1().constData(), value);
    if (log_)
        return QString::number(value, 'g', 4);
    chart_->syncRanges();
    return QString::number(value, 'f', decimalsFor(effectiveStep()));
}

void TChartAxis::setTitle(const QString& title)
{
    title_ = title;
    axis_->setTitleText(title);
    if (logAxis_)
        logAxis_->setTitleText(title);
}

void TChartAxis::setVisible(bool on)
{
    visible_ = on;
    if (on)
        used_ = true; // the right axis shows when asked for, series or not
    chart_->dataDirty();
}

void TChartAxis::setLabelFontPixelHeight(int px)
{
    labelPx_ = std::max(0, px);
    QFont f = themeFont_;
    if (labelPx_ > 0)
        f.setPixelSize(labelPx_);
    axis_->setLabelsFont(f);
    if (logAxis_)
        logAxis_->setLabelsFont(f);
}

double TChartAxis::valueAtPixel(double px) const
{
    chart_->syncRanges();
    const QRectF pa = chart_->plotArea();
    const double lo = toScale(curMin_), hi = toScale(curMax_);
    if (isHorizontal()) {
        if (pa.width() <= 0)
            return curMin_;
        return fromScale(lo + (px - pa.left()) / pa.width() * (hi - lo));
    }
    if (pa.height() <= 0)
        return curMin_;
    return fromScale(hi - (px - pa.top()) / pa.height() * (hi - lo));
}

double TChartAxis::pixelOfValue(double value) const
{
    chart_->syncRanges();
    const QRectF pa = chart_->plotArea();
    const double lo = toScale(curMin_), hi = toScale(curMax_);
    const double span = hi - lo;
    if (span <= 0)
        return isHorizontal() ? pa.left() : pa.bottom();
    double v = toScale(value);
    if (log_ && !std::isfinite(v)) // no place on a log scale: one plot length beyond the low end
        v = lo - span;
    if (isHorizontal())
        return pa.left() + (v - lo) / span * pa.width();
    return pa.bottom() - (v - lo) / span * pa.height();
}

void TChartAxis::applyRange(double min, double max)
{
    if (min == curMin_ && max == curMax_)
        return;
    curMin_ = min;
    curMax_ = max;
    Q_EMIT rangeChanged(min, max);
}

void TChartAxis::pushToQt()
{
    if (log_) {
        pushLogToQt((!format_.isEmpty() && safeFormat(format_)) ? format_ : QStringLiteral("%g"));
        return;
    }
    const bool show = visible_ && (kind_ != TAxisKind::Right || used_);
    if (axis_->isVisible() != show)
        axis_->setVisible(show);
    // Qt lays the ticks out at once on either change: a wider step goes in
    // before a wider range, so a range thousands of times the old one never
    // meets the old step (millions of tick labels).
    const double step = effectiveStep();
    const bool stepFirst = step > axis_->tickInterval();
    if (stepFirst && axis_->tickInterval() != step)
        axis_->setTickInterval(step);
    if (axis_->min() != curMin_ || axis_->max() != curMax_)
        axis_->setRange(curMin_, curMax_);

    if (axis_->tickType() != QValueAxis::TicksDynamic)
        axis_->setTickType(QValueAxis::TicksDynamic);
    if (axis_->tickAnchor() != 0.0)
        axis_->setTickAnchor(0.0);
    if (axis_->tickInterval() != step)
        axis_->setTickInterval(step);
    const QString fmt = (!format_.isEmpty() && safeFormat(format_))
                            ? format_
                            : QStringLiteral("%.") + QString::number(decimalsFor(step)) + QStringLiteral("f");
    if (axis_->labelFormat() != fmt)
        axis_->setLabelFormat(fmt);
}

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
    touch();
}

void TXYSeries::setXOrder(TValueOrder order)
{
    order_ = order;
    if (order == TValueOrder::Ascending) {
        std::stable_sort(pts_.begin(), pts_.end(),
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        dataChanged();
    }
}

int TXYSeries::add(double x, double y)
{
    if (!std::isfinite(x))
        return -1; // no place for it in an x-ordered list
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
    pts_.clear(); // keeps the buffer: a refill of the same length allocates nothing
    addPoints(pts);
}

void TXYSeries::setPoints(std::vector<QPointF>&& pts)
{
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

int TXYSeries::setPoint(int i, double x, double y)
{
    if (i < 0 || i >= count() || !std::isfinite(x))
        return i;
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
    pts_.erase(pts_.begin() + i);
    dataChanged();
}

void TXYSeries::clear()
{
    if (pts_.empty())
        return;
    pts_.clear();
    dataChanged();
}

bool TXYSeries::bounds(double& xMin, double& xMax, double& yMin, double& yMax) const
{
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
    std::vector<QPointF> px(reduced_.size());
    for (size_t i = 0; i < reduced_.size(); ++i)
        px[i] = QPointF(pa.left() + (reduced_[i].x() - x0) * sx, pa.bottom() - (reduced_[i].y() - y0) * sy);
    p->save();
    p->setClipRect(pa);
    QPen pen = pen_;
    pen.setColor(color_);
    p->setPen(pen);
    p->drawPolyline(px.data(), int(px.size()));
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
    const bool reduce = fast_ || scale != 0 || pts_.size() > size_t(4 * width);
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
            if (scale == 0) {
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
        list.reserve(qsizetype(pts_.size()));
        for (const QPointF& p : pts_)
            if (finitePoint(p))
                list.append(p);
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
    list.reserve(qsizetype(pts_.size()));
    // Qt drops a whole series on a log axis for one value at or below 0.
    for (const QPointF& p : pts_)
        if (finitePoint(p) && (!(scale & 1) || p.x() > 0) && (!(scale & 2) || p.y() > 0))
            list.append(p);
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
    arrows_.clear();
    touch();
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
    if (position_ == TAnnotationPosition::Custom)
        return rect_;
    QSize sz = size_;
    if (sz.isEmpty()) {
        const QFontMetrics fm(font_);
        const QStringList lines = text_.split(QLatin1Char('\n'));
        int w = 0;
        for (const QString& l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        sz = QSize(w + 2 * offset_.x(), int(lines.size()) * fm.height() + 2 * offset_.y());
    }
    const QRectF pa = chart_->plotArea();
    const int top = int(std::lround(pa.top()));
    if (position_ == TAnnotationPosition::PlotTopRight)
        return QRect(QPoint(int(std::lround(pa.right())) - sz.width(), top), sz);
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

// ================================================================ chart

TChart::TChart(QWidget* parent) : QChartView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setRubberBand(QChartView::NoRubberBand);
    setRenderHint(QPainter::Antialiasing, true);
    setFocusPolicy(Qt::StrongFocus);
    QChart* c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(4, 4, 8, 4));
    c->legend()->hide();
    axes_[0] = new TChartAxis(this, TAxisKind::Bottom);
    axes_[1] = new TChartAxis(this, TAxisKind::Left);
    axes_[2] = new TChartAxis(this, TAxisKind::Right);
    back_ = new TChartOverlay(this, 2.5, [this](QPainter* p) { paintBack(p); });
    front_ = new TChartOverlay(this, 100.0, [this](QPainter* p) { paintFront(p); });
    connect(c, &QChart::geometryChanged, this, [this] {
        for (TChartOverlay* o : overlays_)
            o->geometryChanged();
    });
    connect(c, &QChart::plotAreaChanged, this, [this] { scheduleSync(); });
}

TChart::~TChart()
{
    // Series first, while the scene that holds their items still exists.
    const QList<TChartSeries*> all = series_;
    series_.clear();
    for (TChartSeries* s : all)
        destroySeries(s);
    if (fullWin_) {
        QWidget* w = fullWin_;
        fullWin_ = nullptr;
        setParent(nullptr); // leave the window before it goes
        w->deleteLater();
    }
}

void TChart::setTitle(const QString& title)
{
    chart()->setTitle(title);
}

QString TChart::title() const
{
    return chart()->title();
}

void TChart::setLegendVisible(bool on)
{
    chart()->legend()->setVisible(on);
}

template <class T> T* TChart::adoptSeries(T* s)
{
    series_.append(s);
    if (QXYSeries* q = s->qtSeries()) {
        chart()->addSeries(q);
        q->attachAxis(axes_[0]->qtAttachedAxis());
        q->attachAxis(axis(s->verticalAxis())->qtAttachedAxis());
    }
    s->styleToQt();
    dataDirty();
    return s;
}

template <class T> T* TChart::adoptTool(T* t)
{
    tools_.append(t);
    updateOverlays();
    return t;
}

TLineSeries* TChart::addLineSeries(const QString& name)
{
    return adoptSeries(new TLineSeries(this, name, false));
}

TFastLineSeries* TChart::addFastLineSeries(const QString& name)
{
    return adoptSeries(new TFastLineSeries(this, name));
}

TPointSeries* TChart::addPointSeries(const QString& name)
{
    return adoptSeries(new TPointSeries(this, name));
}

TArrowSeries* TChart::addArrowSeries(const QString& name)
{
    return adoptSeries(new TArrowSeries(this, name));
}

TChartCursorTool* TChart::addCursorTool(const QString& name)
{
    return adoptTool(new TChartCursorTool(this, name));
}

TAnnotationTool* TChart::addAnnotation(const QString& name)
{
    return adoptTool(new TAnnotationTool(this, name));
}

TColorLineTool* TChart::addColorLine(const QString& name)
{
    return adoptTool(new TColorLineTool(this, name));
}

TColorBandTool* TChart::addColorBand(const QString& name)
{
    return adoptTool(new TColorBandTool(this, name));
}

TFullScreenTool* TChart::addFullScreenTool(const QString& name)
{
    return adoptTool(new TFullScreenTool(this, name));
}

void TChart::removeSeries(TChartSeries* s)
{
    if (!s || !series_.removeOne(s))
        return;
    destroySeries(s);
    dataDirty();
}

void TChart::destroySeries(TChartSeries* s)
{
    // The chart owns a series only while it holds it: removeSeries hands it
    // back without a parent, so the wrapper's deletion would not reach it.
    if (QXYSeries* q = s->qtSeries()) {
        chart()->removeSeries(q);
        delete q;
    }
    delete s;
}

void TChart::removeTool(TChartTool* t)
{
    if (!t || !tools_.removeOne(t))
        return;
    delete t;
    updateOverlays();
}

QRectF TChart::plotArea() const
{
    const_cast<TChart*>(this)->ensureLayout();
    return chart()->plotArea();
}

void TChart::ensureLayout()
{
    // The widget's own size, not the viewport's: a chart that was never shown
    // has its resize pending and a viewport of some default size.
    const QSize target = renderSize_.isEmpty() ? contentsRect().size() : renderSize_;
    QChart* c = chart();
    if (!target.isEmpty() && c->size() != QSizeF(target))
        c->resize(QSizeF(target));
    if (QGraphicsLayout* l = c->layout())
        l->activate(); // nothing to do unless something changed
}

QPointF TChart::valueAt(QPointF pixel) const
{
    return QPointF(axes_[0]->valueAtPixel(pixel.x()), axes_[1]->valueAtPixel(pixel.y()));
}

QPointF TChart::pixelOf(QPointF value, TAxisKind vAxis) const
{
    return QPointF(axes_[0]->pixelOfValue(value.x()), axis(vAxis)->pixelOfValue(value.y()));
}

void TChart::scheduleSync()
{
    if (syncQueued_ || syncing_)
        return;
    syncQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (syncQueued_)
            syncAll();
    });
    viewport()->update();
}

void TChart::syncRanges() const
{
    if (!rangesDirty_)
        return;
    rangesDirty_ = false;
    for (TChartAxis* a : axes_) {
        if (a->log_) {
            syncLogRange(a);
            continue;
        }
        bool any = false;
        double lo = 0, hi = 0;
        if (a->autoMin_ || a->autoMax_) {
            for (TChartSeries* s : series_) {
                if (!s->active())
                    continue;
                if (!a->isHorizontal() && s->verticalAxis() != a->kind())
                    continue;
                double x0, x1, y0, y1;
                if (!s->bounds(x0, x1, y0, y1))
                    continue;
                const double l = a->isHorizontal() ? x0 : y0, h = a->isHorizontal() ? x1 : y1;
                if (!any) {
                    lo = l, hi = h, any = true;
                } else {
                    lo = std::min(lo, l), hi = std::max(hi, h);
                }
            }
        }
        double mn = (a->autoMin_ && any) ? lo : a->min_;
        double mx = (a->autoMax_ && any) ? hi : a->max_;
        if (mx < mn) { // an automatic end passed the manual one
            if (a->autoMax_)
                mx = mn;
            else
                mn = mx;
        }
        if (mx == mn) {
            if (a->autoMax_ || !a->autoMin_)
                mx = mn + 1;
            else
                mn = mx - 1;
        }
        a->applyRange(mn, mx);
    }
}

void TChart::syncAll()
{
    if (syncing_)
        return;
    syncing_ = true;
    syncQueued_ = false;
    syncRanges();
    for (TChartAxis* a : axes_)
        a->pushToQt();
    ensureLayout(); // labels may have changed the plot area
    for (TChartSeries* s : series_)
        s->syncToQt();
    syncing_ = false;
    updateOverlays();
}

void TChart::refresh()
{
    rangesDirty_ = true;
    syncAll();
}

void TChart::updateOverlays()
{
    if (back_)
        back_->update();
    if (front_)
        front_->update();
}

// ---------------------------------------------------------------- painting

void TChart::paintBack(QPainter* p)
{
    const QRectF pa = plotArea();
    p->save();
    p->setClipRect(pa);
    for (TChartTool* t : tools_) {
        auto* band = qobject_cast<TColorBandTool*>(t);
        if (!band || !band->active())
            continue;
        TChartAxis* a = axis(band->axis());
        const double p0 = a->pixelOfValue(band->start()), p1 = a->pixelOfValue(band->end());
        QRectF r = a->isHorizontal()
                       ? QRectF(QPointF(std::min(p0, p1), pa.top()), QPointF(std::max(p0, p1), pa.bottom()))
                       : QRectF(QPointF(pa.left(), std::min(p0, p1)), QPointF(pa.right(), std::max(p0, p1)));
        p->fillRect(r, band->color());
    }
    p->restore();
}

void TChart::paintFront(QPainter* p)
{
    const QRectF pa = plotArea();
    p->save();
    p->setClipRect(pa);
    // colour lines
    for (TChartTool* t : tools_) {
        auto* cl = qobject_cast<TColorLineTool*>(t);
        if (!cl || !cl->active())
            continue;
        TChartAxis* a = axis(cl->axis());
        const double v = a->pixelOfValue(cl->value());
        p->setPen(cl->pen());
        if (a->isHorizontal())
            p->drawLine(QPointF(v, pa.top()), QPointF(v, pa.bottom()));
        else
            p->drawLine(QPointF(pa.left(), v), QPointF(pa.right(), v));
    }
    // arrows
    p->setRenderHint(QPainter::Antialiasing, true);
    for (TChartSeries* s : series_) {
        auto* as = qobject_cast<TArrowSeries*>(s);
        if (!as || !as->active())
            continue;
        const double w = as->penWidth();
        for (int i = 0; i < as->count(); ++i) {
            const TArrowSeries::Arrow ar = as->arrow(i);
            if (!finitePoint(ar.start) || !finitePoint(ar.end))
                continue;
            const QPointF a = pixelOf(ar.start, as->verticalAxis());
            const QPointF b = pixelOf(ar.end, as->verticalAxis());
            const QLineF l(a, b);
            if (l.length() < 0.5)
                continue;
            const double head = std::min(l.length(), 6.0 + 3.0 * w);
            const QPointF u = (b - a) / l.length();
            const QPointF n(-u.y(), u.x());
            const QPointF base = b - u * head;
            p->setPen(QPen(as->color(), w, Qt::SolidLine, Qt::FlatCap));
            p->drawLine(a, base);
            QPolygonF tri;
            tri << b << base + n * (head * 0.5) << base - n * (head * 0.5);
            p->setPen(Qt::NoPen);
            p->setBrush(as->color());
            p->drawPolygon(tri);
        }
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    // cursors
    for (TChartTool* t : tools_) {
        auto* cur = qobject_cast<TChartCursorTool*>(t);
        if (!cur || !cur->active() || !cur->hasPosition())
            continue;
        const QPointF px = pixelOf(cur->position());
        p->setPen(cur->pen());
        if (cur->style() != TCursorStyle::Horizontal)
            p->drawLine(QPointF(px.x(), pa.top()), QPointF(px.x(), pa.bottom()));
        if (cur->style() != TCursorStyle::Vertical)
            p->drawLine(QPointF(pa.left(), px.y()), QPointF(pa.right(), px.y()));
    }
    p->restore();
    // annotations may lie outside the plot area
    for (TChartTool* t : tools_) {
        auto* an = qobject_cast<TAnnotationTool*>(t);
        if (!an || !an->active())
            continue;
        const QRect r = an->boxRect();
        p->setPen(an->pen());
        p->setBrush(an->brush());
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->setFont(an->font());
        const QFontMetrics fm(an->font());
        int y = r.top() + an->textOffset().y();
        for (const QString& line : an->text().split(QLatin1Char('\n'))) {
            p->drawText(QPoint(r.left() + an->textOffset().x(), y + fm.ascent()), line);
            y += fm.height();
        }
    }
    // rubber band
    if (dragging_ && zoomAllowed_) {
        const QRect r = dragRect();
        if (!r.isEmpty()) {
            p->setPen(zoomPen_);
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
        }
    }
}

void TChart::paintEvent(QPaintEvent* e)
{
    if (syncQueued_)
        syncAll();
    QChartView::paintEvent(e);
}

void TChart::resizeEvent(QResizeEvent* e)
{
    QChartView::resizeEvent(e);
    scheduleSync();
}

// ---------------------------------------------------------------- mouse

QRect TChart::dragRect() const
{
    if (!dragging_)
        return QRect();
    return QRect(dragFrom_, dragTo_).normalized();
}

bool TChart::hitSeries(QPointF pixel, TChartSeries*& series, int& index) const
{
    for (auto it = series_.crbegin(); it != series_.crend(); ++it) {
        auto* xy = qobject_cast<TXYSeries*>(*it);
        if (!xy || !xy->active() || xy->count() == 0)
            continue;
        const auto& pts = xy->points();
        size_t from = 0, to = pts.size();
        if (xy->xOrder() == TValueOrder::Ascending) {
            const double x0 = axes_[0]->valueAtPixel(pixel.x() - kHitPixels);
            const double x1 = axes_[0]->valueAtPixel(pixel.x() + kHitPixels);
            auto lo = std::lower_bound(pts.begin(), pts.end(), std::min(x0, x1),
                                       [](const QPointF& p, double v) { return p.x() < v; });
            auto hi = std::upper_bound(pts.begin(), pts.end(), std::max(x0, x1),
                                       [](double v, const QPointF& p) { return v < p.x(); });
            from = size_t(lo - pts.begin());
            to = size_t(hi - pts.begin());
        }
        double best = kHitPixels * kHitPixels;
        int bestIdx = -1;
        for (size_t i = from; i < to; ++i) {
            if (!finitePoint(pts[i]))
                continue;
            const QPointF d = pixelOf(pts[i], xy->verticalAxis()) - pixel;
            const double d2 = d.x() * d.x() + d.y() * d.y();
            if (d2 <= best) {
                best = d2;
                bestIdx = int(i);
            }
        }
        if (bestIdx >= 0) {
            series = xy;
            index = bestIdx;
            return true;
        }
    }
    return false;
}

void TChart::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = dragTo_ = e->position().toPoint();
        e->accept();
        return;
    }
    QChartView::mousePressEvent(e);
}

void TChart::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (dragging_) {
        dragTo_ = pos;
        updateOverlays();
    }
    for (TChartTool* t : tools_)
        if (auto* cur = qobject_cast<TChartCursorTool*>(t); cur && cur->followMouse())
            cur->setPosition(valueAt(pos));
    Q_EMIT mouseMoved(pos, e->modifiers());
    if (OnMouseMove)
        OnMouseMove(e->modifiers(), pos.x(), pos.y());
    e->accept();
}

void TChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !dragging_) {
        QChartView::mouseReleaseEvent(e);
        return;
    }
    dragTo_ = e->position().toPoint();
    const QPoint d = dragTo_ - dragFrom_;
    const QRect r = dragRect();
    dragging_ = false;
    updateOverlays();
    e->accept();
    if (std::abs(d.x()) <= kClickSlop && std::abs(d.y()) <= kClickSlop) {
        TChartSeries* s = nullptr;
        int idx = -1;
        if (hitSeries(dragFrom_, s, idx)) {
            Q_EMIT seriesClicked(s, idx);
            if (OnClickSeries)
                OnClickSeries(s, idx, dragFrom_);
        }
        Q_EMIT clicked(dragFrom_);
        if (OnClick)
            OnClick(dragFrom_);
        return;
    }
    if (!zoomAllowed_)
        return;
    if (d.x() < 0 || d.y() < 0) {
        undoZoom();
        return;
    }
    if (r.width() >= kMinZoomPixels && r.height() >= kMinZoomPixels)
        zoomToPixels(r);
}

void TChart::enterEvent(QEnterEvent* e)
{
    QChartView::enterEvent(e);
    Q_EMIT mouseEntered();
    if (OnMouseEnter)
        OnMouseEnter();
}

void TChart::leaveEvent(QEvent* e)
{
    QChartView::leaveEvent(e);
    Q_EMIT mouseLeft();
    if (OnMouseLeave)
        OnMouseLeave();
}

void TChart::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && fullScreenMode()) {
        leaveFullScreen(true);
        e->accept();
        return;
    }
    QChartView::keyPressEvent(e);
}

bool TChart::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == fullWin_ && e->type() == QEvent::Close) {
        e->ignore();
        leaveFullScreen(true);
        return true;
    }
    return QChartView::eventFilter(watched, e);
}

// ---------------------------------------------------------------- zoom

void TChart::zoomToPixels(const QRect& pixels)
{
    const QRect r = pixels.normalized();
    if (r.width() < 1 || r.height() < 1)
        return;
    zoomToPixelsF(QRectF(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom())));
}

void TChart::zoomToPixelsF(const QRectF& r)
{
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    syncRanges();
    if (!zoomed_) {
        for (int i = 0; i < 3; ++i)
            saved_[i] = {axes_[i]->autoMin_, axes_[i]->autoMax_, axes_[i]->min_, axes_[i]->max_};
    }
    double v[3][2];
    v[0][0] = axes_[0]->valueAtPixel(r.left());
    v[0][1] = axes_[0]->valueAtPixel(r.right());
    for (int i = 1; i < 3; ++i) {
        v[i][0] = axes_[i]->valueAtPixel(r.bottom());
        v[i][1] = axes_[i]->valueAtPixel(r.top());
    }
    for (int i = 0; i < 3; ++i) {
        TChartAxis* a = axes_[i];
        a->autoMin_ = a->autoMax_ = false;
        a->min_ = std::min(v[i][0], v[i][1]);
        a->max_ = std::max(v[i][0], v[i][1]);
    }
    zoomed_ = true;
    rangesDirty_ = true;
    syncAll();
    Q_EMIT zoomed();
    if (OnZoom)
        OnZoom();
}

void TChart::zoomToValues(const QRectF& v)
{
    const QPointF a = pixelOf(QPointF(v.left(), v.top()));
    const QPointF b = pixelOf(QPointF(v.right(), v.bottom()));
    // In fractional pixels: a narrow value range may be less than one pixel.
    zoomToPixelsF(QRectF(a, b).normalized());
}

void TChart::undoZoom()
{
    if (zoomed_) {
        for (int i = 0; i < 3; ++i) {
            TChartAxis* a = axes_[i];
            a->autoMin_ = saved_[i].autoMin;
            a->autoMax_ = saved_[i].autoMax;
            a->min_ = saved_[i].min;
            a->max_ = saved_[i].max;
        }
        zoomed_ = false;
        rangesDirty_ = true;
        syncAll();
    }
    Q_EMIT zoomUndone();
    if (OnUndoZoom)
        OnUndoZoom();
}

// ---------------------------------------------------------------- full screen

void TChart::setFullScreenMode(bool on)
{
    if (on == fullScreenMode())
        return;
    if (!on) {
        leaveFullScreen(false);
        return;
    }
    homeParent_ = parentWidget();
    homeGeometry_ = geometry();
    homeLayoutIndex_ = -1;
    homeStretch_ = 0;
    homeGridPos_[0] = homeGridPos_[1] = -1;
    homeGridPos_[2] = homeGridPos_[3] = 1;
    homeWasVisible_ = !isHidden();
    if (homeParent_) {
        if (auto* sp = qobject_cast<QSplitter*>(homeParent_.data())) {
            homeLayoutIndex_ = sp->indexOf(this);
        } else if (QLayout* l = homeParent_->layout()) {
            homeLayoutIndex_ = l->indexOf(this);
            if (auto* box = qobject_cast<QBoxLayout*>(l); box && homeLayoutIndex_ >= 0)
                homeStretch_ = box->stretch(homeLayoutIndex_);
            if (auto* grid = qobject_cast<QGridLayout*>(l); grid && homeLayoutIndex_ >= 0)
                grid->getItemPosition(homeLayoutIndex_, &homeGridPos_[0], &homeGridPos_[1], &homeGridPos_[2],
                                      &homeGridPos_[3]);
        }
    }
    auto* win = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    win->setObjectName(objectName() + QStringLiteral("FullScreen"));
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* lay = new QVBoxLayout(win);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(this);
    win->installEventFilter(this); // closing the window leaves full screen
    fullWin_ = win;
    show();
    win->showMaximized();
    setFocus(Qt::OtherFocusReason);
    for (TChartTool* t : tools_)
        if (auto* fs = qobject_cast<TFullScreenTool*>(t))
            fs->active_ = true;
    Q_EMIT fullScreenChanged(true);
}

void TChart::leaveFullScreen(bool byEscape)
{
    if (!fullWin_ || leavingFull_)
        return;
    leavingFull_ = true;
    QWidget* win = fullWin_;
    fullWin_ = nullptr;
    QWidget* home = homeParent_;
    if (home) {
        if (auto* sp = qobject_cast<QSplitter*>(home)) {
            sp->insertWidget(std::max(0, homeLayoutIndex_), this);
        } else if (QLayout* l = home->layout()) {
            if (auto* grid = qobject_cast<QGridLayout*>(l); grid && homeGridPos_[0] >= 0)
                grid->addWidget(this, homeGridPos_[0], homeGridPos_[1], homeGridPos_[2], homeGridPos_[3]);
            else if (auto* box = qobject_cast<QBoxLayout*>(l); box && homeLayoutIndex_ >= 0)
                box->insertWidget(std::min(homeLayoutIndex_, box->count()), this, homeStretch_);
            else if (auto* st = qobject_cast<QStackedLayout*>(l); st && homeLayoutIndex_ >= 0)
                st->insertWidget(homeLayoutIndex_, this);
            else
                l->addWidget(this);
        } else {
            setParent(home);
            setGeometry(homeGeometry_);
        }
        setVisible(homeWasVisible_);
    } else {
        setParent(nullptr);
        hide();
    }
    win->removeEventFilter(this);
    win->hide();
    win->deleteLater();
    leavingFull_ = false;
    for (TChartTool* t : tools_)
        if (auto* fs = qobject_cast<TFullScreenTool*>(t)) {
            fs->active_ = false;
            if (byEscape && fs->OnReset)
                fs->OnReset();
        }
    scheduleSync();
    Q_EMIT fullScreenChanged(false);
}

// ---------------------------------------------------------------- pictures

QImage TChart::renderToImage(QSize size)
{
    if (size.isEmpty())
        size = contentsRect().size();
    if (size.isEmpty())
        size = QSize(640, 480);
    renderSize_ = size;
    rangesDirty_ = true;
    syncAll();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        const QRectF r(QPointF(0, 0), QSizeF(size));
        scene()->render(&p, r, chart()->mapRectToScene(r));
    }
    renderSize_ = QSize();
    syncAll(); // back to the widget's own size
    return img;
}

QPixmap TChart::renderToPixmap(QSize size)
{
    return QPixmap::fromImage(renderToImage(size));
}

void TChart::copyToClipboard()
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setImage(renderToImage());
}

} // namespace zyl

#include "platform/chart/polarchart.h"
#include "platform/chart/chartinternal.h"
#include "platform/chart/segmentbox.h"

#include <QtCore/QLineF>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Text and pen sizes follow the target so a printed chart keeps the screen's
// proportions.
struct TLayout {
    double fontPx = 10.0;
    double unit = 1.0; // pen scale
    QRectF plot;       // area of the circle and its angle labels
    QPointF centre;
    double radius = 0.0;
    int legendRows = 0;
};

int legendEntries(const std::vector<std::unique_ptr<TPolarSeries>>& series)
{
    int n = 0;
    for (const auto& s : series)
        if (s->active() && !s->title().isEmpty())
            ++n;
    return n;
}

TLayout layoutFor(const QRectF& target, bool title, int legendCount)
{
    TLayout l;
    const double side = std::min(target.width(), target.height());
    l.fontPx = std::clamp(side / 40.0, 9.0, 1000.0);
    l.unit = std::max(1.0, side / 600.0);
    const double top = title ? l.fontPx * 2.0 : l.fontPx * 0.5;
    l.legendRows = legendCount > 0 ? (legendCount + 1) / 2 : 0;
    const double bottom = l.legendRows * l.fontPx * 1.6 + l.fontPx * 0.5;
    l.plot = QRectF(target.left(), target.top() + top, target.width(),
                    std::max(0.0, target.height() - top - bottom));
    l.centre = l.plot.center();
    // Room for the angle labels outside the ring.
    l.radius = std::max(0.0, std::min(l.plot.width() / 2.0 - l.fontPx * 3.0, l.plot.height() / 2.0 - l.fontPx * 1.6));
    return l;
}

// The box of a ring's value, `w` by `h`, right of the vertical spoke at the
// top of the ring of radius `r` round `c`, clear of that ring: standing on
// it, or (`inside`, for a ring whose outside is taken) hanging inside it
// with its corners a pen's width or two from the ring however far the ring
// curves down across the text.
QRectF ringLabelBox(const QPointF& c, double r, double w, double h, double unit, bool inside)
{
    const double left = c.x() + unit * 3.0;
    const double dx = left + w - c.x();
    const double inner = r - unit * 2.0;
    const double room = inner * inner - dx * dx;
    if (inside && room >= h * h / 4.0)
        return QRectF(left, c.y() - std::sqrt(room), w, h);
    return QRectF(left, c.y() - r - unit * 2.0 - h, w, h);
}

// The box of a text `w` by `h` just outside the ring of radius `r` round
// `c` at `rad`: pushed out along the spoke until no corner reaches the ring.
QRectF outsideBox(const QPointF& c, double r, double rad, double w, double h, double gap)
{
    const double dx = std::cos(rad), dy = -std::sin(rad);
    const double k = r + std::abs(dx) * w / 2.0 + std::abs(dy) * h / 2.0 + gap;
    return QRectF(c.x() + dx * k - w / 2.0, c.y() + dy * k - h / 2.0, w, h);
}

// How far the corner of `box` farthest from `c` lies.
double farthestCorner(const QPointF& c, const QRectF& box)
{
    double d = 0.0;
    for (const QPointF& q : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        d = std::max(d, QLineF(c, q).length());
    return d;
}

// The box of a text `w` by `h` just inside the ring of radius `r` round `c`
// at `rad`: drawn in along the spoke until every corner is `gap` inside the
// ring. Empty where the ring is too small to hold it.
QRectF insideBox(const QPointF& c, double r, double rad, double w, double h, double gap)
{
    const double dx = std::cos(rad), dy = -std::sin(rad);
    const double step = std::max(0.5, gap / 2.0);
    for (double k = r - gap - std::abs(dx) * w / 2.0 - std::abs(dy) * h / 2.0; k >= 0.0; k -= step) {
        const QRectF box(c.x() + dx * k - w / 2.0, c.y() + dy * k - h / 2.0, w, h);
        if (farthestCorner(c, box) <= r - gap)
            return box;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- series

void TPolarSeries::setTitle(const QString& t)
{
    title_ = t;
    changed();
}

void TPolarSeries::setColor(const QColor& c)
{
    color_ = c;
    changed();
}

void TPolarSeries::setLineWidth(double w)
{
    lineWidth_ = std::max(0.0, w);
    changed();
}

void TPolarSeries::setActive(bool on)
{
    active_ = on;
    changed();
}

void TPolarSeries::setClosed(bool on)
{
    closed_ = on;
    changed();
}

void TPolarSeries::clear()
{
    points_.clear();
    changed();
}

void TPolarSeries::add(double angleDeg, double value)
{
    points_.push_back({angleDeg, value});
    changed();
}

void TPolarSeries::setPoints(std::vector<TPolarPoint> points)
{
    points_ = std::move(points);
    changed();
}

void TPolarSeries::changed()
{
    if (chart_)
        chart_->update();
}

// ---------------------------------------------------------------- chart

TPolarChart::TPolarChart(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setMinimumSize(120, 120);
}

TPolarChart::~TPolarChart() = default;

TPolarSeries* TPolarChart::addSeries(const QString& title, const QColor& color)
{
    series_.push_back(std::unique_ptr<TPolarSeries>(new TPolarSeries(this)));
    TPolarSeries* s = series_.back().get();
    s->title_ = title;
    s->color_ = color;
    update();
    return s;
}

void TPolarChart::removeAllSeries()
{
    series_.clear();
    update();
}

void TPolarChart::setRadialMinimum(double v)
{
    autoMin_ = false;
    min_ = v;
    update();
}

void TPolarChart::setRadialMaximum(double v)
{
    autoMax_ = false;
    max_ = v;
    update();
}

void TPolarChart::setRadialLimits(double min, double max)
{
    autoMin_ = autoMax_ = false;
    min_ = min;
    max_ = max;
    update();
}

void TPolarChart::setAutomaticMinimum(bool on)
{
    autoMin_ = on;
    update();
}

void TPolarChart::setAutomaticMaximum(bool on)
{
    autoMax_ = on;
    update();
}

void TPolarChart::dataBounds(double& lo, double& hi, bool& any) const
{
    any = false;
    lo = hi = 0.0;
    for (const auto& s : series_) {
        if (!s->active())
            continue;
        for (const TPolarPoint& p : s->points()) {
            if (!std::isfinite(p.value) || !std::isfinite(p.angle))
                continue;
            if (!any) {
                lo = hi = p.value;
                any = true;
            } else {
                lo = std::min(lo, p.value);
                hi = std::max(hi, p.value);
            }
        }
    }
}

double TPolarChart::radialMinimum() const
{
    if (!autoMin_ && std::isfinite(min_))
        return min_;
    double lo, hi;
    bool any;
    dataBounds(lo, hi, any);
    if (!any)
        return autoMax_ || !std::isfinite(max_) ? 0.0 : max_ - 1.0;
    if (!autoMax_ && std::isfinite(max_) && lo >= max_)
        return max_ - 1.0;
    return lo;
}

double TPolarChart::radialMaximum() const
{
    const double lo = radialMinimum();
    double hi = lo + 1.0;
    if (!autoMax_ && std::isfinite(max_)) {
        hi = max_;
    } else {
        double dlo, dhi;
        bool any;
        dataBounds(dlo, dhi, any);
        if (any)
            hi = dhi;
    }
    if (!(hi > lo)) // one value, or a manual end past the other: an empty range would draw nothing
        hi = lo + std::max(1.0, std::abs(lo));
    return hi;
}

void TPolarChart::setRingCount(int n)
{
    rings_ = std::max(1, n);
    update();
}

std::vector<double> TPolarChart::ringValues() const
{
    const double lo = radialMinimum(), hi = radialMaximum();
    const double step = chartdetail::niceStep((hi - lo) / rings_);
    // Each value is a whole multiple of the step, not a sum of rounded
    // steps: a label then never reads one step off its ring.
    const double eps = 1e-9;
    const double first = std::ceil(lo / step - eps), last = std::floor(hi / step + eps);
    std::vector<double> values;
    for (double k = first; k <= last && values.size() < 1000; k += 1.0) {
        double v = k * step;
        if (std::abs(v) < step * eps)
            v = 0.0;
        values.push_back(v);
    }
    return values;
}

void TPolarChart::setSpokeStep(double deg)
{
    if (deg > 0.0 && std::isfinite(deg))
        spokeStep_ = deg;
    update();
}

void TPolarChart::setLabelFormat(const QString& format)
{
    format_ = format;
    update();
}

QString TPolarChart::labelText(double value) const
{
    // A format that is not one floating-point conversion would read past the
    // value printf is given: such a format writes as the default does.
    const bool own = !format_.isEmpty() && chartdetail::safeFormat(format_);
    const QString format = own ? format_ : QStringLiteral("%g");
    return withoutNegativeZero(chartdetail::formatLabel(format, value, decimalSeparator()));
}

void TPolarChart::setRadialUnit(const QString& unit)
{
    unit_ = unit;
    update();
}

void TPolarChart::setTitle(const QString& t)
{
    title_ = t;
    update();
}

void TPolarChart::setLegendVisible(bool on)
{
    legend_ = on;
    update();
}

void TPolarChart::setAfterDraw(AfterDraw hook, Covers covers)
{
    afterDraw_ = std::move(hook);
    covers_ = std::move(covers);
    update();
}

QPointF TPolarChart::centreIn(const QRectF& target) const
{
    return layoutFor(target, !title_.isEmpty(), legend_ ? legendEntries(series_) : 0).centre;
}

double TPolarChart::plotRadiusIn(const QRectF& target) const
{
    return layoutFor(target, !title_.isEmpty(), legend_ ? legendEntries(series_) : 0).radius;
}

double TPolarChart::valueRadius(double value, double plotRadius) const
{
    const double lo = radialMinimum(), hi = radialMaximum();
    const double r = (value - lo) / (hi - lo) * plotRadius;
    return std::max(0.0, r);
}

QPointF TPolarChart::pointIn(const QRectF& target, double angleDeg, double value) const
{
    const QPointF c = centreIn(target);
    const double r = valueRadius(value, plotRadiusIn(target));
    const double a = angleDeg * kDegToRad;
    return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
}

void TPolarChart::paintChart(QPainter& p, const QRectF& target) const
{
    const int nLegend = legend_ ? legendEntries(series_) : 0;
    const TLayout l = layoutFor(target, !title_.isEmpty(), nLegend);
    p.save();
    p.setClipRect(target);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = p.font();
    font.setPixelSize(std::max(1, int(std::lround(l.fontPx))));
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());

    if (!title_.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(target.left(), target.top(), target.width(), l.fontPx * 2.0), Qt::AlignCenter, title_);
    }

    const QPointF c = l.centre;
    const double R = l.radius;
    const double lo = radialMinimum(), hi = radialMaximum();

    // Grid: rings with their values, spokes with their angles.
    QPen grid(QColor(190, 190, 190), l.unit * 0.8, Qt::DotLine);
    p.setPen(grid);
    p.setBrush(Qt::NoBrush);
    const std::vector<double> ticks = ringValues();
    for (double v : ticks) {
        const double r = valueRadius(v, R);
        if (r > 0.0 && r < R)
            p.drawEllipse(c, r, r);
    }
    p.drawEllipse(c, R, R);
    for (double a = 0.0; a < 360.0 - 1e-9; a += spokeStep_) {
        const double rad = a * kDegToRad;
        p.setPen(grid);
        p.drawLine(c, QPointF(c.x() + R * std::cos(rad), c.y() - R * std::sin(rad)));
        const QString text =
            QString::number(a, 'g', 4).replace(QLatin1Char('.'), decimalSeparator()) + QChar(0x00B0);
        p.setPen(Qt::black);
        p.drawText(outsideBox(c, R, rad, fm.horizontalAdvance(text), fm.height(), l.fontPx * 0.3), Qt::AlignCenter,
                   text);
    }
    // Series: lines only; a non-finite point breaks the line. The pieces
    // drawn are kept: the ring values stand clear of them.
    QList<QLineF> drawn;
    for (const auto& s : series_) {
        if (!s->active() || s->points().empty())
            continue;
        QPen pen(s->color(), std::max(0.0, s->lineWidth()) * l.unit);
        pen.setCosmetic(false);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        QPolygonF run;
        bool broken = false;
        const auto flush = [&] {
            if (run.size() > 1) {
                p.drawPolyline(run);
                for (qsizetype i = 1; i < run.size(); ++i)
                    drawn << QLineF(run[i - 1], run[i]);
            }
            run.clear();
        };
        for (const TPolarPoint& pt : s->points()) {
            if (!std::isfinite(pt.angle) || !std::isfinite(pt.value)) {
                flush();
                broken = true;
                continue;
            }
            const double r = std::max(0.0, (pt.value - lo) / (hi - lo) * R);
            const double a = pt.angle * kDegToRad;
            run.append(QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a)));
        }
        if (s->closed() && !broken && run.size() > 2)
            run.append(run.front());
        flush();
    }

    // Ring values last, on a white ground that hides the grid behind them.
    // Each stands beside its own ring, inside the outer circle (whose
    // outside holds the angles), clear of every value already placed, of
    // the series and of what the hook paints over the plot: first right of
    // the vertical spoke at the top, else the nearest place round the ring
    // that is free. Outermost first; a value with no free place is left out.
    p.setPen(QColor(80, 80, 80));
    const double gap = l.unit * 2.0;
    QList<QRectF> placed;
    const QPainterPath covered = covers_ ? covers_(target) : QPainterPath();
    const auto freeBox = [&](const QRectF& box) {
        if (box.isEmpty() || farthestCorner(c, box) > R - gap)
            return false;
        const QRectF apart = box.adjusted(-gap, -gap, gap, gap);
        if (std::any_of(placed.cbegin(), placed.cend(), [&apart](const QRectF& b) { return b.intersects(apart); }))
            return false;
        // A series may run along the ring, as close to the words as the ring.
        const QRectF clear = box.adjusted(-l.unit, -l.unit, l.unit, l.unit);
        if (!covered.isEmpty() && covered.intersects(clear))
            return false;
        return std::none_of(drawn.cbegin(), drawn.cend(), [&clear](const QLineF& d) { return SegmentMeetsRect(d, clear); });
    };
    // Rings closer together than the label format tells apart keep their
    // circles, but a value reads once: the outermost ring of it is labelled.
    QStringList written;
    for (auto it = ticks.rbegin(); it != ticks.rend(); ++it) {
        const QString text = unit_.isEmpty() ? labelText(*it) : labelText(*it) + QLatin1Char(' ') + unit_;
        if (written.contains(text))
            continue;
        written << text;
        const double r = valueRadius(*it, R);
        const double w = fm.horizontalAdvance(text), h = fm.height();
        QList<QRectF> candidates{ringLabelBox(c, r, w, h, l.unit, false), ringLabelBox(c, r, w, h, l.unit, true)};
        for (int k = 1; k <= 72; ++k)
            for (double a : {90.0 - 2.5 * k, 90.0 + 2.5 * k}) {
                candidates << outsideBox(c, r, a * kDegToRad, w, h, gap) << insideBox(c, r, a * kDegToRad, w, h, gap);
                if (k == 72)
                    break; // 270 degrees once
            }
        const auto at = std::find_if(candidates.cbegin(), candidates.cend(), freeBox);
        if (at == candidates.cend())
            continue;
        placed << *at;
        p.fillRect(*at, Qt::white);
        p.drawText(*at, Qt::AlignLeft | Qt::AlignTop, text);
    }

    // Legend: two entries a row under the plot.
    if (nLegend > 0) {
        const double rowH = l.fontPx * 1.6;
        const double colW = target.width() / 2.0;
        double y0 = target.bottom() - l.legendRows * rowH - l.fontPx * 0.25;
        int k = 0;
        for (const auto& s : series_) {
            if (!s->active() || s->title().isEmpty())
                continue;
            const double x = target.left() + (k % 2) * colW + l.fontPx;
            const double y = y0 + (k / 2) * rowH + rowH / 2;
            p.setPen(QPen(s->color(), 2.0 * l.unit));
            p.drawLine(QPointF(x, y), QPointF(x + l.fontPx * 2.0, y));
            p.setPen(Qt::black);
            p.drawText(QRectF(x + l.fontPx * 2.5, y - rowH / 2, colW - l.fontPx * 4.0, rowH),
                       Qt::AlignVCenter | Qt::AlignLeft, s->title());
            ++k;
        }
    }
    p.restore();

    if (afterDraw_) {
        p.save();
        afterDraw_(p, target);
        p.restore();
    }
}

QImage TPolarChart::renderImage(const QSize& size) const
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    paintChart(p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return img;
}

void TPolarChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    paintChart(p, QRectF(rect()));
}

} // namespace zyl

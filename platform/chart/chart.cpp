/*
 * Runs an interactive Qt chart view that keeps its own series, axes and tools and pushes them into
 * a QChart in batches. Changes set flags, and scheduleSync or the slower pointsAppended arranges a
 * later syncAll, which works out ranges, pushes axes, lays out and then pushes series, in that
 * order. Two overlays draw bands behind and lines, arrows, cursors, annotations and the zoom frame
 * in front, using the axes' value-to-pixel mapping. Mouse drags end in the zoom functions, which
 * replace the axis ranges and keep the old ones for undo. Full-screen mode moves the widget itself
 * into a temporary window and back, and renderInto borrows the live chart at another size to make
 * pictures.
 */
#include "platform/chart/chart.h"
#include "platform/chart/chartinternal.h"
#include "platform/chart/chartlegend.h"

#include "platform/chart/chartreduce.h"
#include "platform/chart/chartreduceinorder.h"

#include "core/language.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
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
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

using namespace chartdetail;

namespace {

// Whether Qt writes the chart's axis labels with `sep` (see labelLocale).
bool labelsWrittenWith(const QChart* c, QChar sep)
{
    // An empty result means that no locale serves this separator, and then unlocalized numbers
    // count as the match. Otherwise just the decimal point is compared, so a different locale with
    // the same point is left in place.
    const std::optional<QLocale> l = labelLocale(sep);
    if (!l)
        return !c->localizeNumbers();
    return c->localizeNumbers() && c->locale().decimalPoint() == l->decimalPoint();
}

// Each change lays the chart out anew: set only when Qt does not write
// with the program's separator already (once, for most charts). The axes
// hand Qt their formats in the form it then writes with at their next push.
void followDecimalSeparator(QChart* c)
{
    const QChar sep = decimalSeparator();
    if (labelsWrittenWith(c, sep))
        return;
    if (const std::optional<QLocale> l = labelLocale(sep)) {
        // The locale goes in before localizing is switched on, so the labels are not first written
        // with the locale that was there before.
        c->setLocale(*l);
        c->setLocalizeNumbers(true);
    } else {
        c->setLocalizeNumbers(false);
    }
}

} // namespace

// ================================================================ chart

namespace {
// One pace for all charts: the least time in milliseconds between the drawings that appended
// points cause.
int g_livePaceMs = kLivePaceMs;
} // namespace

int LivePaceMs() { return g_livePaceMs; }
// Negative values become 0, and with 0 pointsAppended never waits, because the time since the last
// pass is then always at least the pace.
void SetLivePaceMs(int ms) { g_livePaceMs = std::max(0, ms); }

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
    // Each entry shows its series' own line or mark, as the printed legend does.
    c->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    axes_[0] = new TChartAxis(this, TAxisKind::Bottom);
    axes_[1] = new TChartAxis(this, TAxisKind::Left);
    axes_[2] = new TChartAxis(this, TAxisKind::Right);
    followDecimalSeparator(c);
    paceTimer_ = new QTimer(this);
    paceTimer_->setSingleShot(true);
    // syncAll stops this timer, so it fires only if no full pass came in between. The repaint then
    // shows what paintEvent had left waiting.
    connect(paceTimer_, &QTimer::timeout, this, [this] {
        if (syncQueued_ || titleWaits_)
            syncAll();
        viewport()->update();
    });
    back_ = new TChartOverlay(this, 2.5, [this](QPainter* p) { paintBack(p); });
    front_ = new TChartOverlay(this, 100.0, [this](QPainter* p) { paintFront(p); });
    connect(c, &QChart::geometryChanged, this, [this] {
        for (TChartOverlay* o : overlays_)
            o->geometryChanged();
    });
    connect(c, &QChart::plotAreaChanged, this, [this] {
        // The markers' room is in pixels: in values it follows the plot's size.
        for (TChartSeries* s : series_)
            if (s->active() && s->markerRadius() > 0)
                rangesDirty_ = true;
        // While syncAll runs this call does nothing, but the rangesDirty_ set above stays set.
        // syncAll looks at it at its end and asks for one more pass.
        scheduleSync();
    });
}

// The signal goes out first, while series, tools and axes can still be used by whoever listens.
// The screen legend, the series and the full-screen window follow in that order.
TChart::~TChart()
{
    Q_EMIT aboutToBeDestroyed();
    // A legend of the screen's own goes while the chart is whole.
    if (QWidget* legend = screenLegend_.data()) {
        // The member is cleared before the delete, so anything the deletion sets off in this chart
        // finds no legend to place.
        screenLegend_ = nullptr;
        delete legend;
    }
    // Series first, while the scene that holds their items still exists.
    const QList<TChartSeries*> all = series_;
    // The list is emptied before the first series dies, so code that runs during the deletions
    // does not walk over deleted series.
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
    if (title == this->title())
        return;
    // A live run's title names its latest point: it goes with the points.
    title_ = title;
    // The title is parked in title_ and reaches Qt in the next syncAll. Until then title() answers
    // with the parked text, so setting the same title twice in a row is caught above.
    titleWaits_ = true;
    pointsAppended();
}

QString TChart::title() const
{
    return titleWaits_ ? title_ : chart()->title();
}

void TChart::setLegendVisible(bool on)
{
    legendOn_ = on;
    placeScreenLegend();
}

void TChart::setScreenLegend(QWidget* legend, Qt::Edge edge)
{
    // The former legend is hidden and not deleted; it stays a child of the viewport unless its
    // owner moves it.
    if (screenLegend_ && screenLegend_ != legend)
        screenLegend_->hide();
    if (edge != Qt::RightEdge)
        edge = Qt::BottomEdge;
    if (edge != screenLegendEdge_ && screenLegendRoom_ > 0) {
        // The room goes from the old edge before the new one takes it.
        chart()->setMargins(chart()->margins() - screenLegendMargins(screenLegendRoom_));
        screenLegendRoom_ = 0;
    }
    screenLegend_ = legend;
    screenLegendEdge_ = edge;
    if (legend && legend->parentWidget() != viewport())
        legend->setParent(viewport());
    placeScreenLegend();
}

QMargins TChart::screenLegendMargins(int room) const
{
    return screenLegendEdge_ == Qt::RightEdge ? QMargins(0, 0, room, 0) : QMargins(0, 0, 0, room);
}

// Reserves room for the screen's own legend in the chart's margins and lays the legend widget over
// that room. Qt's legend shows only when there is no such widget. Call it again whenever the
// legend, its visibility or the viewport's size changes; screenLegendRoom_ remembers what is
// reserved now.
void TChart::placeScreenLegend()
{
    QChart* c = chart();
    c->legend()->setVisible(legendOn_ && !screenLegend_);
    const bool right = screenLegendEdge_ == Qt::RightEdge;
    const QSize hint = screenLegend_ ? screenLegend_->sizeHint() : QSize();
    const int room = screenLegend_ && legendOn_ && !hint.isEmpty() ? (right ? hint.width() : hint.height()) : 0;
    if (room != screenLegendRoom_) {
        // The old room goes off and the new one comes on, so the chart's own margins survive. With
        // a bottom margin of 4 and a legend 30 high the margin is 34; if the legend grows to 50 it
        // becomes 34 - 30 + 50 = 54.
        QMargins m = c->margins() - screenLegendMargins(screenLegendRoom_) + screenLegendMargins(room);
        c->setMargins(QMargins(std::max(0, m.left()), std::max(0, m.top()), std::max(0, m.right()),
                               std::max(0, m.bottom())));
        screenLegendRoom_ = room;
    }
    if (!screenLegend_)
        return;
    const QRect r = viewport()->rect();
    if (right) {
        // Beside the plot, in the middle of the chart's height, as Qt's own.
        const int h = std::min(hint.height(), r.height());
        // QRect::right() is the last column inside, hence the + 1. In a viewport 800 wide with a
        // room of 120 the legend starts at 799 + 1 - 120 = 680 and ends at column 799.
        screenLegend_->setGeometry(r.right() + 1 - room, r.top() + (r.height() - h) / 2, room, h);
    } else {
        screenLegend_->setGeometry(r.left(), r.bottom() + 1 - room, r.width(), room);
    }
    screenLegend_->setVisible(legendOn_ && room > 0);
    screenLegend_->raise();
}

// Takes ownership of a new series and connects it to Qt. The QXYSeries has to be in the chart
// before attachAxis, which Qt refuses for a series without a chart. A series without a Qt
// counterpart skips that part.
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

// Deletes the series, so the caller's pointer is dead afterwards. Null and series that this chart
// does not hold are ignored.
void TChart::removeSeries(TChartSeries* s)
{
    if (!s || !series_.removeOne(s))
        return;
    destroySeries(s);
    dataDirty();
}

// Callers must take the series out of series_ first; this function does not touch the list.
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
    // Asking for the plot area may resize the chart and run its layout, although the method is
    // const. That can emit plotAreaChanged and so mark the ranges dirty again.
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
    // The y value is read on the left axis; for a series on the right axis it does not apply.
    return QPointF(axes_[0]->valueAtPixel(pixel.x()), axes_[1]->valueAtPixel(pixel.y()));
}

QPointF TChart::pixelOf(QPointF value, TAxisKind vAxis) const
{
    return QPointF(axes_[0]->pixelOfValue(value.x()), axis(vAxis)->pixelOfValue(value.y()));
}

// Asks for one syncAll at the next turn of the event loop. However many changes come before it,
// drawPosted_ lets a single call be posted.
void TChart::scheduleSync()
{
    // syncAll itself causes geometry signals that lead here; without this test each pass would
    // request another.
    if (syncing_)
        return;
    syncQueued_ = true;
    // A chart that is not on screen catches up when it is painted: laying
    // out the charts of every hidden page costs the start-up its time.
    if (!isVisible() || drawPosted_)
        return;
    drawPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        drawPosted_ = false;
        // A paint may have done the pass already, and then there is nothing left to do here.
        if (syncQueued_ || titleWaits_)
            syncAll();
    });
    viewport()->update();
}

// The slower sibling of scheduleSync, for streams of points. With a pace of 100 ms and new points
// 30 ms after the last pass the timer is started for 70 ms. More points leave the running timer
// alone, so a steady stream cannot keep putting the drawing off.
void TChart::pointsAppended()
{
    if (syncing_)
        return;
    // Soon after a drawing, points (and a title) wait for the live pace
    // unless a whole change draws them with it at the next pass.
    const qint64 since = lastSync_.isValid() ? lastSync_.elapsed() : qint64(LivePaceMs());
    if (!isVisible() || drawPosted_ || since >= LivePaceMs()) {
        scheduleSync();
        return;
    }
    syncQueued_ = true;
    if (!paceTimer_->isActive())
        paceTimer_->start(int(LivePaceMs() - since));
}

// Works out the range of each axis from the active series and the manual ends. It is const because
// it only refreshes derived state, and it returns at once while nothing has changed.
void TChart::syncRanges() const
{
    if (!rangesDirty_)
        return;
    // Cleared before the loop, not after it: markerRoom asks for the plot area, which may run a
    // layout that sets the flag again. Clearing it at the end would lose that request.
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
                // A vertical axis counts just the series attached to it, while the bottom axis
                // counts all active ones.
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
        // An automatic end without any data falls back to the stored end, so an empty chart keeps
        // its range.
        double mn = (a->autoMin_ && any) ? lo : a->min_;
        double mx = (a->autoMax_ && any) ? hi : a->max_;
        // Example: a manual minimum of 10 and data ending at 4 would give 10..4. The automatic
        // maximum is raised to 10, and the steps below then give the range a width.
        if (mx < mn) { // an automatic end passed the manual one
            if (a->autoMax_)
                mx = mn;
            else
                mn = mx;
        }
        if (any)
            a->keepLeastSpan(mn, mx, a->autoMin_, a->autoMax_);
        // A range without width would divide by zero in the pixel mapping. The upper end moves by
        // 1, unless only the lower end is automatic; then the lower one moves and the manual
        // maximum holds.
        if (mx == mn) {
            if (a->autoMax_ || !a->autoMin_)
                mx = mn + 1;
            else
                mn = mx - 1;
        }
        // The axis gets both ranges: the plain one, and the one widened at both ends so that
        // markers on the rim are not cut.
        const double room = markerRoom(a, mx - mn);
        a->applyRange(mn, mx, mn - room, mx + room);
    }
}

// Returns how much, in axis values, to add at each end so that the largest marker fits inside the
// plot. The room is part of the widened span, hence the 2 * radius in the divisor. Example: radius
// 4 plus 1 is 5 pixels; for a span of 100 on 110 pixels the room is 100 * 5 / (110 - 10) = 5. The
// span becomes 110, one unit is one pixel, and the room is the 5 pixels wanted.
double TChart::markerRoom(const TChartAxis* a, double span) const
{
    double radius = 0.0;
    for (TChartSeries* s : series_) {
        if (!s->active() || (!a->isHorizontal() && s->verticalAxis() != a->kind()))
            continue;
        radius = std::max(radius, s->markerRadius());
    }
    // Written as negated comparisons so that NaN also ends here.
    if (!(radius > 0) || !(span > 0))
        return 0.0;
    radius += 1.0; // the smoothed rim
    const QRectF pa = plotArea();
    const double length = a->isHorizontal() ? pa.width() : pa.height();
    // This limit also keeps the divisor below above 2 * radius, so it can be neither zero nor
    // negative.
    if (length <= 4.0 * radius)
        return 0.0; // a plot that small keeps its whole width for the data
    return span * radius / (length - 2.0 * radius);
}

// The one place where waiting changes reach Qt. The title and the number format come first because
// they can move the plot area, then the ranges, the axes and the layout; the series come last,
// when the final ranges and plot size are known.
void TChart::syncAll()
{
    if (syncing_)
        return;
    // Shields the whole pass: signals from Qt that arrive during it can mark the ranges dirty but
    // cannot start or queue another pass.
    syncing_ = true;
    syncQueued_ = false;
    // This pass takes everything that waited for the pace, and the next wait counts from here.
    paceTimer_->stop();
    lastSync_.start();
    if (titleWaits_) {
        titleWaits_ = false;
        chart()->setTitle(title_);
    }
    followDecimalSeparator(chart());
    syncRanges();
    for (TChartAxis* a : axes_)
        a->pushToQt();
    ensureLayout(); // labels may have changed the plot area
    for (TChartSeries* s : series_)
        s->syncToQt();
    // Must be reset before the scheduleSync below, which does nothing while the flag is set.
    syncing_ = false;
    updateOverlays();
    if (rangesDirty_) // the plot area changed under the markers' room
        scheduleSync();
}

// Recomputes and pushes everything before it returns, unlike scheduleSync. Called from within a
// running pass it only leaves the ranges marked dirty.
void TChart::refresh()
{
    rangesDirty_ = true;
    syncAll();
}

void TChart::dropMouseCursors()
{
    for (TChartTool* t : tools_)
        if (auto* cur = qobject_cast<TChartCursorTool*>(t); cur && cur->followMouse())
            cur->clearPosition();
}

// Emits emptied() only when no series has bounds any more. Hidden series count too, so clearing
// one line while another still holds data leaves the cursors alone.
void TChart::seriesCleared()
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const TChartSeries* s : series_)
        if (s->bounds(x0, x1, y0, y1))
            return;
    // Its values belong to the data that went.
    dropMouseCursors();
    Q_EMIT emptied();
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
        // The ends are sorted because on a vertical axis the larger value usually has the smaller
        // pixel y. Unsorted ends would give a rectangle of negative height.
        QRectF r = a->isHorizontal()
                       ? QRectF(QPointF(std::min(p0, p1), pa.top()), QPointF(std::max(p0, p1), pa.bottom()))
                       : QRectF(QPointF(pa.left(), std::min(p0, p1)), QPointF(pa.right(), std::max(p0, p1)));
        p->fillRect(r, band->color());
    }
    p->restore();
}

// Paints in layers, later ones on top: colour lines, arrows and cursors clipped to the plot, then
// annotations and the zoom frame without the clip.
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
            // Arrows shorter than half a pixel are skipped, which also keeps the division by the
            // length below away from zero.
            if (l.length() < 0.5)
                continue;
            // The head grows with the pen: 12 pixels for a width of 2. An arrow of 8 pixels with
            // that pen is all head, as the head is never longer than the arrow.
            const double head = std::min(l.length(), 6.0 + 3.0 * w);
            const QPointF u = (b - a) / l.length();
            const QPointF n(-u.y(), u.x());
            const QPointF base = b - u * head;
            p->setPen(QPen(as->color(), w, Qt::SolidLine, Qt::FlatCap));
            // The shaft ends at the base of the head; drawn on to the tip, a thick line would
            // blunt the point.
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
        // QPainter draws the outline one pixel beyond the rectangle's width and height, so both
        // are reduced by 1 to stay inside the box.
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->setFont(an->font());
        const QFontMetrics fm(an->font());
        int y = r.top() + an->textOffset().y();
        for (const QString& line : an->text().split(QLatin1Char('\n'))) {
            // drawText places the baseline, so the ascent is added to the top of each line.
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
    // What waits for the live pace stays for it: a push to Qt here marks the
    // items for another repaint, and a stream of points would then repaint
    // at every pass.
    const bool waits = paceTimer_->isActive();
    // A changed decimal separator forces a pass even during the pace wait. It is noticed here, at
    // the next paint, since nothing announces it to the chart.
    if (((syncQueued_ || titleWaits_) && !waits) || !labelsWrittenWith(chart(), decimalSeparator()))
        syncAll();
    // Must follow the pass above, which may have Qt write its labels anew.
    clearNegativeZeroLabels();
    QChartView::paintEvent(e);
}

void TChart::clearNegativeZeroLabels()
{
    // Qt steps from tick to tick by adding, so the tick at zero may come out
    // as -1e-17 and print as "-0.00": such a label reads 0, in its place.
    const QRectF pa = chart()->plotArea();
    const QList<QGraphicsItem*> items = scene()->items();
    for (QGraphicsItem* item : items) {
        auto* t = dynamic_cast<QGraphicsTextItem*>(item);
        if (!t || !t->isVisible())
            continue;
        const QString text = t->toPlainText();
        const QString plain = withoutNegativeZero(text);
        if (plain == text)
            continue;
        const double before = t->boundingRect().width();
        t->setPlainText(plain);
        // Shortening the text keeps the item's left edge, so the label has to move right. If it
        // shrinks by 4 pixels, a bottom label moves by 2 and a left one by 4. Labels right of the
        // plot already start at their axis and stay.
        const double shrink = before - t->boundingRect().width();
        const QPointF at = t->mapToScene(t->boundingRect().center());
        // Bottom labels stay centred on their tick, left ones against the axis.
        if (at.y() > pa.bottom())
            t->moveBy(shrink / 2.0, 0.0);
        else if (at.x() < pa.left())
            t->moveBy(shrink, 0.0);
    }
}

void TChart::resizeEvent(QResizeEvent* e)
{
    QChartView::resizeEvent(e);
    if (screenLegend_)
        placeScreenLegend();
    scheduleSync();
}

// ---------------------------------------------------------------- mouse

QRect TChart::dragRect() const
{
    if (!dragging_)
        return QRect();
    return QRect(dragFrom_, dragTo_).normalized();
}

// Finds the point under the mouse. Series are tried from the last added to the first, and the
// first one with a point in reach wins even if another series has a nearer one. `series` and
// `index` are written only when the result is true.
bool TChart::hitSeries(QPointF pixel, TChartSeries*& series, int& index) const
{
    for (auto it = series_.crbegin(); it != series_.crend(); ++it) {
        auto* xy = qobject_cast<TXYSeries*>(*it);
        if (!xy || !xy->active() || xy->count() == 0)
            continue;
        // Read point by point: a line read from a source has no array.
        size_t from = 0, to = size_t(xy->count());
        // With ascending x values a binary search narrows the candidates to the columns within
        // reach of the mouse, so long lines need no full scan. Series read from a source take this
        // way whatever their declared order.
        if (xy->xOrder() == TValueOrder::Ascending || xy->source()) {
            const double x0 = axes_[0]->valueAtPixel(pixel.x() - kHitPixels);
            const double x1 = axes_[0]->valueAtPixel(pixel.x() + kHitPixels);
            const double a = std::min(x0, x1), b = std::max(x0, x1);
            if (const TChartSource* src = xy->source().get()) {
                from = src->lowerBound(a, 0, to);
                // Searching for the next double above b makes the lower bound behave like the
                // upper_bound below: points exactly at b stay included.
                to = src->lowerBound(std::nextafter(b, std::numeric_limits<double>::infinity()), from, to);
            } else {
                const auto& pts = xy->points();
                from = size_t(std::lower_bound(pts.begin(), pts.end(), a,
                                               [](const QPointF& p, double v) { return p.x() < v; }) -
                              pts.begin());
                to = size_t(std::upper_bound(pts.begin(), pts.end(), b,
                                             [](double v, const QPointF& p) { return v < p.x(); }) -
                            pts.begin());
            }
        }
        double best = kHitPixels * kHitPixels;
        int bestIdx = -1;
        for (size_t i = from; i < to; ++i) {
            const QPointF pt = xy->point(int(i));
            if (!finitePoint(pt))
                continue;
            const QPointF d = pixelOf(pt, xy->verticalAxis()) - pixel;
            const double d2 = d.x() * d.x() + d.y() * d.y();
            // Starting from the squared reach, a point exactly at the limit still counts, and of
            // two equally near points the later one wins.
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
    // A click on the legend is the legend's (its entries may switch series).
    if (e->button() == Qt::LeftButton && chart()->legend()->isVisible() &&
        chart()->legend()->geometry().contains(mapToScene(e->position().toPoint()))) {
        QChartView::mousePressEvent(e);
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // Dragging starts even when zooming is not allowed, because the release handler also needs
        // it to recognise a click.
        dragging_ = true;
        dragFrom_ = dragTo_ = e->position().toPoint();
        e->accept();
        return;
    }
    QChartView::mousePressEvent(e);
}

void TChart::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QChartView::mouseDoubleClickEvent(e);
        return;
    }
    // The second press of a double click starts no zoom.
    dragging_ = false;
    updateOverlays();
    e->accept();
    Q_EMIT doubleClicked();
    if (OnDblClick)
        OnDblClick();
}

void TChart::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (dragging_) {
        dragTo_ = pos;
        updateOverlays();
    }
    // The cursors move before the signal and the callback, so handlers that read them see the new
    // position.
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
    // Taken before dragging_ is cleared, since dragRect returns an empty rectangle afterwards.
    const QRect r = dragRect();
    dragging_ = false;
    updateOverlays();
    e->accept();
    // A release near the press is a click: a hit series is reported first, then the click itself,
    // both at the point of the press.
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
    // One backward direction is enough. A drag from (100, 100) to (250, 90) goes right but also
    // up, so it undoes the zoom.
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
    // A later enter (a closing menu or dialog over the chart sends one with
    // no move) must not bring back the cross where the mouse last was.
    dropMouseCursors();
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
    // The close is refused because the chart lives in that window. leaveFullScreen takes the chart
    // home and disposes of the window itself.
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
    // QRect::right() is left + width - 1, so a rectangle at 10 with width 100 zooms to pixels
    // 10..109. One that is a single pixel wide gets width 0 below and is refused there.
    const QRect r = pixels.normalized();
    if (r.width() < 1 || r.height() < 1)
        return;
    zoomToPixelsF(QRectF(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom())));
}

// Makes the values under the rectangle's edges the new manual ranges of all three axes. The
// negated tests also turn away NaN sizes.
void TChart::zoomToPixelsF(const QRectF& r)
{
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    syncRanges();
    // Saved at the first zoom only, so after several zooms in a row one undo leads straight back
    // to the ranges before the first.
    if (!zoomed_) {
        for (int i = 0; i < 3; ++i)
            saved_[i] = {axes_[i]->autoMin_, axes_[i]->autoMax_, axes_[i]->min_, axes_[i]->max_};
    }
    double v[3][2];
    v[0][0] = axes_[0]->valueAtPixel(r.left());
    v[0][1] = axes_[0]->valueAtPixel(r.right());
    // The bottom edge gives the first value and the top edge the second, as pixel y grows
    // downwards. All values are read before any axis changes, so they refer to the same view.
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

// The rectangle is in values of the bottom axis and the default vertical axis. Going through
// pixels lets the other vertical axis zoom to the same part of the plot.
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
    // Emitted even when there was no zoom to undo, so listeners must not take it as proof of a
    // changed range.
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
    // Everything needed to put the chart back is noted while it still has its old parent; adding
    // it to the new window's layout takes it out of the old place.
    homeParent_ = parentWidget();
    homeGeometry_ = geometry();
    homeLayoutIndex_ = -1;
    homeStretch_ = 0;
    homeGridPos_[0] = homeGridPos_[1] = -1;
    homeGridPos_[2] = homeGridPos_[3] = 1;
    // isHidden rather than isVisible: a chart on a page that is not showing is invisible but not
    // hidden, and must come back unhidden.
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
    lay->setSpacing(0);
    // The window has no frame: the way back must be in view, not only Escape.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 0);
    bar->addStretch(1);
    auto* close = new QPushButton(
        WyswietlString(QStringLiteral("InfoZamknijPelnyEkran"), QStringLiteral("Close full screen (Esc)")), win);
    close->setObjectName(objectName() + QStringLiteral("FullScreenCloseButton"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    close->setFocusPolicy(Qt::NoFocus); // the keys stay with the chart
    connect(close, &QPushButton::clicked, this, [this] { leaveFullScreen(true); });
    bar->addWidget(close);
    lay->addLayout(bar);
    lay->addWidget(this, 1);
    win->installEventFilter(this); // closing the window leaves full screen
    fullWin_ = win;
    // Giving a widget a new parent hides it, so it has to be shown again.
    show();
    win->showMaximized();
    setFocus(Qt::OtherFocusReason);
    for (TChartTool* t : tools_)
        if (auto* fs = qobject_cast<TFullScreenTool*>(t))
            fs->active_ = true;
    Q_EMIT fullScreenChanged(true);
}

// Takes the chart back to its place and drops the window. `byEscape` is true for the key, the
// close button and closing the window; only then do the full-screen tools get their OnReset call.
void TChart::leaveFullScreen(bool byEscape)
{
    if (!fullWin_ || leavingFull_)
        return;
    leavingFull_ = true;
    QWidget* win = fullWin_;
    // Cleared before the chart moves, so a close event arriving meanwhile is no longer handled by
    // eventFilter.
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
        // Coming back puts the chart on top of its siblings; buttons laid
        // over it (a zoom button in its corner) must stay in view.
        lower();
    } else {
        // The old parent is gone, so the chart is left hidden and without a parent instead of
        // dying with the window.
        setParent(nullptr);
        hide();
    }
    win->removeEventFilter(this);
    win->hide();
    // Deleted later because this may run inside the window's own close event or a click on its
    // button.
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

namespace {

// One entry of the printed legend: its text and symbol.
struct PrintedEntry {
    QString text;
    TLegendSymbol symbol;
};

PrintedEntry entryOf(QLegendMarker* m)
{
    return {m->label(), LegendSymbolOf(m)};
}

QList<PrintedEntry> printedEntries(QChart* c, bool legendOn)
{
    QList<PrintedEntry> out;
    if (!legendOn)
        return out;
    for (QLegendMarker* m : c->legend()->markers()) {
        // A marker's own visibility follows the legend's while that is
        // hidden; the series says whether it belongs on the legend.
        QAbstractSeries* series = m->series();
        // Left out are entries without text, hidden series and series marked by this property as
        // not belonging on the legend.
        if (m->label().isEmpty() || !series || !series->isVisible() || series->property("zylOffLegend").toBool())
            continue;
        out.append(entryOf(m));
    }
    return out;
}

// The entries in rows across `width`; each row's entries by index.
QList<QList<int>> legendRows(const QList<PrintedEntry>& entries, const QFontMetricsF& fm, double width,
                             double swatch, double gap)
{
    QList<QList<int>> rows;
    double x = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const double w = swatch + fm.horizontalAdvance(entries[i].text);
        // Example with width 200, swatch 20, gap 15 and texts of 60: each entry needs 80. The
        // second starts at 95 and ends at 175, the third would start at 190 and goes to a new row.
        // An entry wider than the whole width still gets a row of its own.
        if (rows.isEmpty() || (x > 0 && x + w > width)) {
            rows.append(QList<int>());
            x = 0;
        }
        rows.last().append(i);
        x += w + gap;
    }
    return rows;
}

} // namespace

// Draws the chart and its legend into `target` by giving the live chart the picture's size for a
// moment. Legend visibility, margins and size are changed for that and must all be put back before
// the end.
void TChart::renderInto(QPainter& painter, const QRectF& target)
{
    if (target.isEmpty())
        return;
    QChart* c = chart();
    const QList<PrintedEntry> entries = printedEntries(c, legendOn_);
    // The legend below the plot in full, never elided beside it.
    QFont font = c->legend()->font();
    // Measured for the painter's device, so the legend's spacing suits a printer's resolution as
    // well as an image.
    const QFontMetricsF fm(font, painter.device());
    const double line = fm.height() * 1.25;
    const double swatch = fm.height() * 2.0;
    const double gap = fm.height() * 1.5;
    const double pad = fm.height() * 0.5;
    const QList<QList<int>> rows = legendRows(entries, fm, target.width() - 2 * pad, swatch, gap);
    const double legendHeight = rows.isEmpty() ? 0.0 : rows.size() * line + 2 * pad;
    const QRectF plotPart(target.topLeft(), QSizeF(target.width(), std::max(1.0, target.height() - legendHeight)));

    const bool legendShown = c->legend()->isVisible();
    if (!entries.isEmpty())
        c->legend()->setVisible(false);
    // The room of a legend of the screen's own is no part of the picture.
    const QMargins margins = c->margins();
    if (screenLegendRoom_ > 0)
        c->setMargins(margins - screenLegendMargins(screenLegendRoom_));
    // From here to the reset below, ensureLayout lays the chart out at this size; it is at least 1
    // x 1, since an empty size would mean the widget's own.
    renderSize_ = plotPart.size().toSize().expandedTo(QSize(1, 1));
    rangesDirty_ = true;
    syncAll();
    if (rangesDirty_) // the new labels moved the plot's edges under the markers' room
        syncAll();
    clearNegativeZeroLabels();
    const QRectF source(QPointF(0, 0), QSizeF(renderSize_));
    // Scene coordinates are needed here, hence the mapping from the chart's own.
    scene()->render(&painter, plotPart, c->mapRectToScene(source));

    if (!entries.isEmpty()) {
        painter.save();
        painter.setFont(font);
        double y = plotPart.bottom() + pad;
        for (const QList<int>& row : rows) {
            double x = target.left() + pad;
            for (int i : row) {
                const PrintedEntry& e = entries[i];
                painter.setRenderHint(QPainter::Antialiasing, true);
                // The symbol takes three quarters of the swatch; the rest is the space before the
                // text.
                PaintLegendSymbol(painter, e.symbol, QPointF(x, y + line / 2), swatch * 0.75);
                painter.setPen(Qt::black);
                const double w = fm.horizontalAdvance(e.text);
                painter.drawText(QRectF(x + swatch, y, w + 2, line), Qt::AlignLeft | Qt::AlignVCenter, e.text);
                x += swatch + w + gap;
            }
            y += line;
        }
        painter.restore();
        c->legend()->setVisible(legendShown);
    }
    if (screenLegendRoom_ > 0)
        c->setMargins(margins);
    // Cleared before the last pass, which otherwise would leave the widget laid out at the
    // picture's size.
    renderSize_ = QSize();
    syncAll(); // back to the widget's own size
}

// An empty size means the widget's own, and 640 x 480 if that is empty too.
QImage TChart::renderToImage(QSize size)
{
    if (size.isEmpty())
        size = contentsRect().size();
    if (size.isEmpty())
        size = QSize(640, 480);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be filled before anything is painted.
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is returned.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        renderInto(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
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

#pragma once
// The program's 2D chart: a QChartView with value axes, line / fast line /
// point / arrow series, colour lines and bands, annotations, a mouse cursor,
// rubber-band zoom, full screen and offscreen rendering.
//
// Coordinates called "pixels" below are chart pixels: widget coordinates of
// the TChart (the same as the coordinates of its QChart).
//
// Ranges and series data are pushed to Qt Charts lazily (once per event loop
// pass, or at once by refresh()); every getter here answers from the current
// state, so code and tests need not wait for a repaint. Points appended and
// titles set soon after the chart was last drawn (a live run's samples) wait
// for the live pace: a chart is drawn a few times a second, not per sample.

#include <QtCharts/QChartView>
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPen>
#include <QtGui/QPixmap>

#include "platform/chart/chartsource.h"

#include <functional>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QLogValueAxis;
class QValueAxis;
class QXYSeries;
class QLineSeries;
class QScatterSeries;
class QGraphicsItem;
class QPainter;
QT_END_NAMESPACE

namespace zyl {

class TChart;
class TChartOverlay;

enum class TAxisKind { Bottom, Left, Right };

// The least time (ms) between two drawings of a chart whose points keep
// coming: drawing a long line at each of a head's samples costs a good part
// of a core. 0 draws every append at the next pass of the event loop.
inline constexpr int kLivePaceMs = 200;
int LivePaceMs();
void SetLivePaceMs(int ms);

// ---------------------------------------------------------------- axes

class TChartAxis : public QObject
{
    Q_OBJECT
public:
    TAxisKind kind() const { return kind_; }
    bool isHorizontal() const { return kind_ == TAxisKind::Bottom; }

    // Automatic ends follow the data of the active series on this axis; a
    // manual end keeps the value given. setMinimum/setMaximum do not change the
    // automatic flags (the caller clears them).
    void setAutomatic(bool on); // both ends
    bool automatic() const { return autoMin_ && autoMax_; }
    void setAutomaticMinimum(bool on);
    bool automaticMinimum() const { return autoMin_; }
    void setAutomaticMaximum(bool on);
    bool automaticMaximum() const { return autoMax_; }

    // A minimum above the maximum moves the maximum up to it (and the other way
    // round), so the axis never holds an inverted range.
    void setMinimum(double v);
    void setMaximum(double v);
    void setMinMax(double min, double max); // also switches automatic off
    double minimum() const;                 // current range, automatic applied
    double maximum() const;
    // The plot reaches beyond that range by the room the markers at its ends
    // need to be drawn whole (pixelOfValue and valueAtPixel follow the plot).

    // The least span of a range with an end that follows the data: data
    // flatter than this (the rounding noise of a straight line, a single
    // value) is shown in a range this high about it instead of being
    // stretched over the plot, under labels of that range's step. Without
    // one of its own (0, the default) an axis keeps a millionth, which suits
    // every unit, for flat data and gives a single value a span of 1.
    void setLeastSpan(double span);
    double leastSpan() const { return leastSpan_; }
    // That rule on [lo, hi], whose ends may move as given: for a range worked
    // out from the data elsewhere and then set by hand.
    void keepLeastSpan(double& lo, double& hi, bool lowMoves = true, bool highMoves = true) const;

    // Desired distance between labels; 0 lets the chart choose.
    void setIncrement(double step);
    double increment() const { return increment_; }

    // printf-style format of one floating-point value ("%.3f", "%g", "%.1e");
    // anything else falls back to automatic decimals. Always a '.' separator.
    void setLabelFormat(const QString& format);
    QString labelFormat() const { return format_; }
    QString labelText(double value) const; // as the axis writes its labels
    // A read-out under the mouse: as a label, with one decimal more where the
    // axis chooses its own (the mouse stands between the labels).
    QString readoutText(double value) const;

    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setVisible(bool on);
    bool isVisible() const { return visible_; }
    // Character height of the labels in pixels (0: the theme's size).
    void setLabelFontPixelHeight(int px);

    // Pixel <-> value over the current plot area (x for the bottom axis,
    // y for the vertical axes; y grows downwards on screen).
    double valueAtPixel(double px) const;
    double pixelOfValue(double value) const;

    QValueAxis* qtAxis() const { return axis_; }
    TChart* chart() const { return chart_; }

    // Base-10 logarithmic scale. Only values above 0 are drawn on it; the
    // automatic ends widen to whole decades, and a manual end at or below 0
    // gives way to the data. Labels, pixels, zoom and tools follow the scale.
    void setLogarithmic(bool on);
    bool logarithmic() const { return log_; }
    // The Qt axis the series are attached to now (linear or logarithmic).
    QAbstractAxis* qtAttachedAxis() const;
    // A value in the scale's own linear terms (log10 on a logarithmic axis;
    // -infinity there for a value at or below 0) and back.
    double toScale(double v) const;
    double fromScale(double s) const;

Q_SIGNALS:
    void rangeChanged(double min, double max);

private:
    friend class TChart;
    friend class TChartSeries;
    friend class TLineSeries;
    friend class TColorLineTool;
    friend class TColorBandTool;
    TChartAxis(TChart* chart, TAxisKind kind);
    // From automatic scaling or zoom: the range in effect and the one drawn,
    // wider by the room the markers at its ends need.
    void applyRange(double min, double max, double drawnMin, double drawnMax);
    void pushToQt();
    double effectiveStep() const; // label step in effect

    TChart* chart_;
    TAxisKind kind_;
    QValueAxis* axis_ = nullptr;
    bool autoMin_ = true, autoMax_ = true;
    double min_ = 0, max_ = 1;       // manual values
    double rangeMin_ = 0, rangeMax_ = 1; // in effect
    double curMin_ = 0, curMax_ = 1; // drawn: the range in effect and the markers' room
    double leastSpan_ = 0; // none of its own
    double increment_ = 0;
    QString format_;
    QString title_;
    bool visible_ = true;
    int labelPx_ = 0;
    QFont themeFont_;   // label font before any size was set
    bool used_ = false; // a series or tool refers to it (right axis shown only then)
    bool log_ = false;
    QLogValueAxis* logAxis_ = nullptr; // made on the first switch to the log scale
    void pushLogToQt(const QString& format); // format already checked
};

// ---------------------------------------------------------------- series

enum class TValueOrder { None, Ascending };

// Common part of every series: activity (visibility), colour, title, the
// vertical axis it is drawn against.
class TChartSeries : public QObject
{
    Q_OBJECT
    // The legend's text: language files set it by the series' name.
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    ~TChartSeries() override;
    TChart* chart() const { return chart_; }

    void setActive(bool on);
    bool active() const { return active_; }
    void setColor(const QColor& c);
    QColor color() const { return color_; }
    void setTitle(const QString& t);
    QString title() const { return title_; }
    void setVerticalAxis(TAxisKind kind); // Left (default) or Right
    TAxisKind verticalAxis() const { return vAxis_; }

    // Data bounds; false when there is nothing to scale to.
    virtual bool bounds(double& xMin, double& xMax, double& yMin, double& yMax) const = 0;
    virtual void clear() = 0;
    // The Qt series behind it (its legend entry), or null.
    QXYSeries* legendSeries() const { return qtSeries(); }
    // Half the size of the marks drawn at the points, in pixels (0: none).
    virtual double markerRadius() const { return 0.0; }

Q_SIGNALS:
    void changed();

protected:
    TChartSeries(TChart* chart, const QString& name);
    void touch(); // data or look changed: schedule a chart update
    virtual void syncToQt() {}
    virtual void styleToQt() {}
    virtual QXYSeries* qtSeries() const { return nullptr; }

    TChart* chart_;
    bool active_ = true;
    QColor color_ = Qt::red;
    QString title_;
    TAxisKind vAxis_ = TAxisKind::Left;
    friend class TChart;
    friend class TChartAxis;
};

// Points (x, y). With ascending order (the default) adding keeps the points
// sorted by x: a point goes after those with equal x, and indexes always
// refer to that order.
//
// The points are an array of the series' own, or a source (TChartSource)
// that computes them where they are kept: then no array is made, the line is
// drawn from the extremes of each pixel column read through a min/max
// pyramid made once per source, and the order is the source's (x never
// falls). Changing a single point of a source's line first takes its points
// into an array.
class TXYSeries : public TChartSeries
{
    Q_OBJECT
public:
    void setXOrder(TValueOrder order); // switching to Ascending sorts (stably)
    TValueOrder xOrder() const { return order_; }

    int add(double x, double y); // the new point's index; -1 (not added) for a non-finite x
    void addPoints(const std::vector<QPointF>& pts);
    void setPoints(const std::vector<QPointF>& pts); // replaces all (sorted if ascending)
    void setPoints(std::vector<QPointF>&& pts);      // the same, taking over the caller's buffer
    // An array or a source, whichever `pts` holds: a source is shared, not read.
    void setPoints(const TChartPoints& pts);
    void setPoints(TChartPoints&& pts);
    // The points read from `source` when they are needed; it must stay valid
    // (and its values unchanged) while the series holds it. Null: no points.
    void setSource(std::shared_ptr<const TChartSource> source);
    const std::shared_ptr<const TChartSource>& source() const { return src_; }
    // Moves point i; with ascending order it may change place: returns its new index.
    int setPoint(int i, double x, double y);
    void deletePoint(int i); // out of range: nothing
    void clear() override;

    int count() const { return src_ ? int(src_->size()) : int(pts_.size()); }
    double x(int i) const { return src_ ? src_->x(size_t(i)) : pts_.at(size_t(i)).x(); }
    double y(int i) const { return src_ ? src_->y(size_t(i)) : pts_.at(size_t(i)).y(); }
    QPointF point(int i) const { return src_ ? src_->point(size_t(i)) : pts_.at(size_t(i)); }
    // The points as an array. A source's are made into one on the call (and
    // kept until the points change): the chart itself never asks for them.
    const std::vector<QPointF>& points() const;
    // Every point in order, a block at a time: f(const QPointF*, size_t count).
    template <class F> void forEachBlock(F&& f) const
    {
        if (src_)
            src_->forEachBlock([&](const QPointF* p, size_t c, size_t) { f(p, c); });
        else if (!pts_.empty())
            f(pts_.data(), pts_.size());
    }

    bool bounds(double& xMin, double& xMax, double& yMin, double& yMax) const override;

protected:
    TXYSeries(TChart* chart, const QString& name);
    void dataChanged(); // invalidates the bounds
    void appended(const QPointF& p);
    void takeSourcePoints(); // a source's points into the array, before a single point changes
    void dropSource();
    const TMinMaxPyramid& pyramid() const; // of the source, made on the first call

    std::vector<QPointF> pts_;
    std::shared_ptr<const TChartSource> src_;
    mutable TMinMaxPyramid pyramid_;
    mutable bool pyramidMade_ = false;
    mutable std::vector<QPointF> made_; // a source's points, once asked for as an array
    mutable quint64 madeVersion_ = 0;
    TValueOrder order_ = TValueOrder::Ascending;
    quint64 version_ = 1; // bumped on every data change
    mutable bool boundsValid_ = false;
    mutable bool hasBounds_ = false;
    mutable double bx0_ = 0, bx1_ = 0, by0_ = 0, by1_ = 0;
};

// A line through the points. Long lines (more than four points per pixel
// column of the plot) are drawn from the per-pixel min/max reduction of the
// visible range, recomputed on zoom and resize.
class TLineSeries : public TXYSeries
{
    Q_OBJECT
public:
    ~TLineSeries() override;
    void setPen(const QPen& pen); // the pen's colour follows setColor
    QPen pen() const { return pen_; }
    void setPointerVisible(bool on); // small marks at the points
    double markerRadius() const override;
    int drawnPointCount() const { return drawn_; } // points handed to Qt last time

protected:
    TLineSeries(TChart* chart, const QString& name, bool fast);
    void syncToQt() override;
    void styleToQt() override;
    QXYSeries* qtSeries() const override;
    QPen pen_;
    bool pointer_ = false;
    bool fast_;
    int drawn_ = 0;
    void paintReduced(QPainter* p);
    QLineSeries* line_;   // legend, and the line itself when short
    TChartOverlay* item_; // draws the reduced line
    bool reducedMode_ = false;
    std::vector<QPointF> reduced_;
    std::vector<QPointF> scaled_; // the points in scale terms while an axis is logarithmic
    std::vector<QPointF> pixels_; // reduced_ in pixels, while painting
    int pushedScale_ = 0;         // which axes were logarithmic at the last push
    quint64 pushedVersion_ = 0;
    double pushedMin_ = 0, pushedMax_ = 0;
    int pushedWidth_ = -1;
    friend class TChart;
};

// A fast line: always drawn through the reduction, no marks.
class TFastLineSeries : public TLineSeries
{
    Q_OBJECT
protected:
    TFastLineSeries(TChart* chart, const QString& name) : TLineSeries(chart, name, true) {}
    friend class TChart;
};

enum class TPointerStyle { Circle, Rectangle };

class TPointSeries : public TXYSeries
{
    Q_OBJECT
public:
    void setPointerSize(int px); // width and height of a mark
    int pointerSize() const { return size_; }
    void setPointerStyle(TPointerStyle s);
    void setBorderColor(const QColor& c); // invalid: same as the colour
    double markerRadius() const override;

protected:
    TPointSeries(TChart* chart, const QString& name);
    void syncToQt() override;
    void styleToQt() override;
    QXYSeries* qtSeries() const override;
    int size_ = 5;
    TPointerStyle style_ = TPointerStyle::Circle;
    QColor border_;
    QScatterSeries* scatter_;
    quint64 pushedVersion_ = 0;
    int pushedScale_ = 0;
    friend class TChart;
};

// Arrows from a start to an end point, drawn with a filled head.
class TArrowSeries : public TChartSeries
{
    Q_OBJECT
public:
    struct Arrow
    {
        QPointF start, end;
    };
    int addArrow(double x0, double y0, double x1, double y1);
    void setArrow(int i, double x0, double y0, double x1, double y1);
    void deleteArrow(int i);
    void clear() override;
    int count() const { return int(arrows_.size()); }
    Arrow arrow(int i) const { return arrows_.at(size_t(i)); }
    void setPenWidth(int w);
    int penWidth() const { return width_; }
    bool bounds(double& xMin, double& xMax, double& yMin, double& yMax) const override;

protected:
    TArrowSeries(TChart* chart, const QString& name);
    std::vector<Arrow> arrows_;
    int width_ = 2;
    friend class TChart;
};

// ---------------------------------------------------------------- tools

// Tools carry a tag by which code finds them again, and can be switched off.
class TChartTool : public QObject
{
    Q_OBJECT
public:
    TChart* chart() const { return chart_; }
    void setActive(bool on);
    bool active() const { return active_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

protected:
    TChartTool(TChart* chart, const QString& name);
    virtual void activeChanged() {}
    void touch();
    TChart* chart_;
    bool active_ = true;
    int tag_ = 0;
};

enum class TCursorStyle { Both, Vertical, Horizontal };

// A cross (or one line) across the plot area at a value position; with
// followMouse it moves with the mouse while the pointer is over the chart.
class TChartCursorTool : public TChartTool
{
    Q_OBJECT
public:
    void setPen(const QPen& pen);
    QPen pen() const { return pen_; }
    void setStyle(TCursorStyle s);
    TCursorStyle style() const { return style_; }
    void setFollowMouse(bool on) { follow_ = on; }
    bool followMouse() const { return follow_; }
    void setPosition(QPointF value); // bottom / left axis values
    QPointF position() const { return pos_; }
    bool hasPosition() const { return hasPos_; }
    void clearPosition(); // nothing drawn until the next setPosition

protected:
    TChartCursorTool(TChart* chart, const QString& name);
    QPen pen_{QColor(Qt::red), 1, Qt::DashLine};
    TCursorStyle style_ = TCursorStyle::Both;
    bool follow_ = true;
    QPointF pos_;
    bool hasPos_ = false;
    friend class TChart;
};

enum class TAnnotationPosition { Custom, PlotTopLeft, PlotTopRight };

// A text box: at a pixel rectangle of its own (Custom), or in a corner of
// the plot area, where it follows the plot area when the chart is resized or
// drawn into a picture. It takes setSize() (or setRect()'s size), grown to
// hold its whole text.
class TAnnotationTool : public TChartTool
{
    Q_OBJECT
public:
    void setText(const QString& text); // lines separated by '\n'
    QString text() const { return text_; }
    void setRect(const QRect& pixels); // also makes the position Custom
    QRect rect() const { return rect_; }
    void setPosition(TAnnotationPosition p);
    TAnnotationPosition position() const { return position_; }
    void setSize(const QSize& s);
    QSize size() const { return size_; }
    QRect boxRect() const; // where it is drawn now
    void setPen(const QPen& p);
    QPen pen() const { return pen_; }
    void setBrush(const QBrush& b);
    QBrush brush() const { return brush_; }
    void setFont(const QFont& f);
    QFont font() const { return font_; }
    void setTextOffset(QPoint p)
    {
        offset_ = p;
        touch();
    } // first line's top left inside the box
    QPoint textOffset() const { return offset_; }

protected:
    TAnnotationTool(TChart* chart, const QString& name);
    QString text_;
    QRect rect_;
    TAnnotationPosition position_ = TAnnotationPosition::PlotTopLeft;
    QSize size_;
    QPen pen_{Qt::black};
    QBrush brush_{Qt::white};
    QFont font_;
    QPoint offset_{5, 1};
    friend class TChart;
};

// A line across the plot area at a value of an axis: vertical for the
// bottom axis, horizontal for the left or right axis.
class TColorLineTool : public TChartTool
{
    Q_OBJECT
public:
    void setAxis(TAxisKind a);
    TAxisKind axis() const { return axis_; }
    void setValue(double v);
    double value() const { return value_; }
    void setPen(const QPen& p);
    QPen pen() const { return pen_; }

protected:
    TColorLineTool(TChart* chart, const QString& name);
    TAxisKind axis_ = TAxisKind::Bottom;
    double value_ = 0;
    QPen pen_{Qt::black};
    friend class TChart;
};

// A filled band between two values of an axis, drawn behind the series.
class TColorBandTool : public TChartTool
{
    Q_OBJECT
public:
    void setAxis(TAxisKind a);
    TAxisKind axis() const { return axis_; }
    void setRange(double start, double end);
    double start() const { return start_; }
    double end() const { return end_; }
    void setColor(const QColor& c); // alpha gives the transparency
    QColor color() const { return color_; }

protected:
    TColorBandTool(TChart* chart, const QString& name);
    TAxisKind axis_ = TAxisKind::Left;
    double start_ = 0, end_ = 0;
    QColor color_{255, 255, 0, 96};
    friend class TChart;
};

// Full screen as a tool: active = the chart fills the screen. It goes back
// when switched off, or by the Escape key, which calls the reset handler.
class TFullScreenTool : public TChartTool
{
    Q_OBJECT
public:
    std::function<void()> OnReset; // after leaving full screen by Escape

protected:
    TFullScreenTool(TChart* chart, const QString& name);
    void activeChanged() override;
    friend class TChart;
};

// ---------------------------------------------------------------- chart

class TChart : public QChartView
{
    Q_OBJECT
public:
    explicit TChart(QWidget* parent = nullptr);
    ~TChart() override;

    // The same whatever the chart was last drawn at: the view's own hint
    // follows its scene, so a layout would split its room by the chart's
    // history (a page laid out before its window was shown differed).
    QSize sizeHint() const override { return {400, 250}; }

    TChartAxis* bottomAxis() const { return axes_[0]; }
    TChartAxis* leftAxis() const { return axes_[1]; }
    TChartAxis* rightAxis() const { return axes_[2]; } // shown once a series uses it
    TChartAxis* axis(TAxisKind k) const { return axes_[int(k)]; }

    void setTitle(const QString& title);
    QString title() const;
    void setLegendVisible(bool on);
    bool legendVisible() const { return legendOn_; }
    // A widget of the caller's as the legend on screen (the check boxes of
    // a TChartSeriesGroups): it lies along the chart's bottom or right
    // edge, shown with the legend, and the plot keeps clear of it; Qt's
    // legend stays hidden on screen, while pictures carry the legend's
    // entries as before. Null: Qt's legend again. Set it again when its
    // size hint changed.
    void setScreenLegend(QWidget* legend, Qt::Edge edge = Qt::BottomEdge);
    QWidget* screenLegend() const { return screenLegend_; }
    Qt::Edge screenLegendEdge() const { return screenLegendEdge_; }

    // Series and tools are owned by the chart; `name` becomes their objectName.
    TLineSeries* addLineSeries(const QString& name);
    TFastLineSeries* addFastLineSeries(const QString& name);
    TPointSeries* addPointSeries(const QString& name);
    TArrowSeries* addArrowSeries(const QString& name);
    TChartCursorTool* addCursorTool(const QString& name);
    TAnnotationTool* addAnnotation(const QString& name);
    TColorLineTool* addColorLine(const QString& name);
    TColorBandTool* addColorBand(const QString& name);
    TFullScreenTool* addFullScreenTool(const QString& name);
    void removeSeries(TChartSeries* s); // deletes it
    void removeTool(TChartTool* t);     // deletes it
    const QList<TChartSeries*>& seriesList() const { return series_; }
    const QList<TChartTool*>& tools() const { return tools_; }

    // Pixel rectangle of the plotting area.
    QRectF plotArea() const;
    // Bottom / left axis values at a pixel.
    QPointF valueAt(QPointF pixel) const;
    QPointF pixelOf(QPointF value, TAxisKind vAxis = TAxisKind::Left) const;

    // Zoom: dragging with the left button from top left to bottom right zooms
    // into the rectangle, dragging to the left undoes the zoom.
    void setZoomAllowed(bool on) { zoomAllowed_ = on; }
    bool zoomAllowed() const { return zoomAllowed_; }
    void setZoomPen(const QPen& p) { zoomPen_ = p; }
    QPen zoomPen() const { return zoomPen_; }
    void zoomToValues(const QRectF& bottomLeftValues); // x: bottom, y: left axis
    void zoomToPixels(const QRect& pixels);
    void undoZoom();
    bool isZoomed() const { return zoomed_; }

    // Full screen: the chart moves into a frameless maximised window and back
    // into its parent (same place in the layout) when switched off.
    void setFullScreenMode(bool on);
    bool fullScreenMode() const { return fullWin_ != nullptr; }

    // Ranges and data to Qt now (otherwise on the next event loop pass).
    void refresh();

    // Drawing into pictures. An empty size means the chart's own size.
    // A picture never cuts a legend entry: the legend goes below the plot,
    // its entries in full, in as many rows as they need, each with its
    // series' own line (colour, width, dashes) or mark.
    QImage renderToImage(QSize size = QSize());
    // The same into `target` of any painter (vectors on a vector device).
    void renderInto(QPainter& painter, const QRectF& target);
    QPixmap renderToPixmap(QSize size = QSize());
    void copyToClipboard(); // as an image

    // Event handlers, one each, replaceable and removable (set to nullptr).
    // The signals below fire too.
    std::function<void(Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    std::function<void(QPoint pixel)> OnClick;
    std::function<void(TChartSeries* series, int index, QPoint pixel)> OnClickSeries;
    std::function<void()> OnZoom;
    std::function<void()> OnUndoZoom;
    // A double click with the left button (the chart editor opens on it).
    std::function<void()> OnDblClick;

Q_SIGNALS:
    void mouseMoved(QPoint pixel, Qt::KeyboardModifiers mods);
    void mouseEntered();
    void mouseLeft();
    // The last series holding data was cleared (a new measurement).
    void emptied();
    void clicked(QPoint pixel);
    void seriesClicked(TChartSeries* series, int index);
    void zoomed();
    void zoomUndone();
    void fullScreenChanged(bool on);
    void doubleClicked();
    // First thing in the chart's destructor, while it is whole: what keeps
    // a pointer to it lets go here (QPointer only clears once the chart is
    // down to a bare QObject, after its children went).
    void aboutToBeDestroyed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class TChartAxis;
    friend class TChartSeries;
    friend class TXYSeries;
    friend class TLineSeries;
    friend class TPointSeries;
    friend class TArrowSeries;
    friend class TChartTool;
    friend class TFullScreenTool;
    friend class TChartOverlay;

    template <class T> T* adoptSeries(T* s);
    template <class T> T* adoptTool(T* t);
    void scheduleSync();
    void pointsAppended(); // a live change: drawn at the live pace
    void syncRanges() const; // automatic axis ranges (cheap when nothing changed)
    void syncLogRange(TChartAxis* a) const; // the same for a logarithmic axis
    double markerRoom(const TChartAxis* a, double span) const; // value room for whole markers at the ends
    int logScales(TAxisKind vAxis) const;  // bit 0: bottom axis log, bit 1: vertical axis log
    void syncAll();          // ranges, data and looks to Qt
    void dataDirty()
    {
        rangesDirty_ = true;
        scheduleSync();
    }
    void updateOverlays();
    void seriesCleared();
    void dropMouseCursors();
    void destroySeries(TChartSeries* s); // with its Qt series
    bool hitSeries(QPointF pixel, TChartSeries*& series, int& index) const;
    void leaveFullScreen(bool byEscape);
    void ensureLayout();
    void zoomToPixelsF(const QRectF& pixels);
    void paintBack(QPainter* p);
    void paintFront(QPainter* p);
    void clearNegativeZeroLabels();

    TChartAxis* axes_[3];
    QList<TChartSeries*> series_;
    QList<TChartTool*> tools_;
    QList<TChartOverlay*> overlays_;
    TChartOverlay* back_ = nullptr;  // colour bands
    TChartOverlay* front_ = nullptr; // lines, arrows, annotations, cursor, zoom box
    mutable bool rangesDirty_ = true;
    bool syncQueued_ = false;
    bool syncing_ = false;
    bool drawPosted_ = false;     // a drawing at the next pass of the event loop
    QTimer* paceTimer_ = nullptr; // the drawing of what waits for the live pace
    QElapsedTimer lastSync_;      // the last push to Qt
    QString title_;               // set, not yet pushed to Qt while titleWaits_
    bool titleWaits_ = false;

    bool zoomAllowed_ = true;
    QPen zoomPen_{QColor(Qt::blue), 1, Qt::DashLine};
    bool zoomed_ = false;
    struct SavedAxis
    {
        bool autoMin, autoMax;
        double min, max;
    };
    SavedAxis saved_[3] = {};
    bool dragging_ = false;
    QPoint dragFrom_, dragTo_;

    QPointer<QWidget> fullWin_;
    QPointer<QWidget> homeParent_;
    QRect homeGeometry_;
    int homeLayoutIndex_ = -1;
    int homeGridPos_[4] = {-1, -1, 1, 1};
    int homeStretch_ = 0;
    bool homeWasVisible_ = true;
    bool leavingFull_ = false;
    QSize renderSize_; // while drawing a picture of another size
    bool legendOn_ = false;
    QPointer<QWidget> screenLegend_;
    Qt::Edge screenLegendEdge_ = Qt::BottomEdge;
    int screenLegendRoom_ = 0; // added to the chart's margin at that edge for it
    QMargins screenLegendMargins(int room) const;
    void placeScreenLegend();

public:
    // For the overlay painter and tests: the rubber band being dragged, if any.
    QRect dragRect() const;
};

} // namespace zyl

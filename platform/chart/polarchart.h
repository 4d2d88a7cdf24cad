#pragma once
// A polar chart drawn with QPainter: series of (angle in degrees, value)
// joined by lines without point marks, angle 0 to the right and growing
// counter-clockwise (the way the X/Y plane of a machine is seen from above).
//
// The radial scale runs from its minimum at the centre to its maximum at the
// outer ring. The minimum may be negative: with a minimum of -s the value 0
// lies on a ring of radius s, and negative values are drawn inside it, so a
// deviation chart shows both directions. Automatic ends follow the data of
// the active series; the minimum and the maximum can each be set by hand.
//
// The same drawing serves the screen, an image and a printer (paintChart).

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPainterPath;

namespace zyl {

class TPolarChart;

struct TPolarPoint {
    double angle = 0.0; // degrees
    double value = 0.0;
};

class TPolarSeries
{
public:
    void setTitle(const QString& t);
    QString title() const { return title_; }
    void setColor(const QColor& c);
    QColor color() const { return color_; }
    // Line width in device pixels (screen) or points (printer).
    void setLineWidth(double w);
    double lineWidth() const { return lineWidth_; }
    // Hidden series are neither drawn nor scaled to.
    void setActive(bool on);
    bool active() const { return active_; }
    // A closed series joins its last point back to its first.
    void setClosed(bool on);
    bool closed() const { return closed_; }

    void clear();
    void add(double angleDeg, double value);
    void setPoints(std::vector<TPolarPoint> points);
    const std::vector<TPolarPoint>& points() const { return points_; }
    int count() const { return static_cast<int>(points_.size()); }

private:
    friend class TPolarChart;
    explicit TPolarSeries(TPolarChart* chart) : chart_(chart) {}
    void changed();

    TPolarChart* chart_;
    QString title_;
    QColor color_ = Qt::blue;
    double lineWidth_ = 1.0;
    bool active_ = true;
    bool closed_ = false;
    std::vector<TPolarPoint> points_;
};

class TPolarChart : public QWidget
{
    Q_OBJECT
public:
    explicit TPolarChart(QWidget* parent = nullptr);
    ~TPolarChart() override;

    // The chart owns its series; the pointer stays valid until removeAllSeries.
    TPolarSeries* addSeries(const QString& title, const QColor& color);
    int seriesCount() const { return static_cast<int>(series_.size()); }
    TPolarSeries* series(int i) const { return series_.at(static_cast<std::size_t>(i)).get(); }
    void removeAllSeries();

    // ---- radial axis
    void setRadialMinimum(double v);        // switches the automatic minimum off
    void setRadialMaximum(double v);        // switches the automatic maximum off
    void setRadialLimits(double min, double max);
    void setAutomaticMinimum(bool on);
    void setAutomaticMaximum(bool on);
    bool automaticMinimum() const { return autoMin_; }
    bool automaticMaximum() const { return autoMax_; }
    // The range in effect (automatic ends applied); never empty or inverted.
    double radialMinimum() const;
    double radialMaximum() const;
    // About how many rings lie between the centre and the outer ring (at
    // least 1); the rings themselves stand at round values, see ringValues.
    void setRingCount(int n);
    int ringCount() const { return rings_; }
    // The values of the labelled rings, ascending: every multiple of a step
    // of 1, 2 or 5 times a power of ten that lies in the radial range, the
    // step chosen for about ringCount() rings. The outer ring is drawn at the
    // maximum whether it is one of them or not.
    std::vector<double> ringValues() const;
    // Angle between the spokes of the grid, degrees.
    void setSpokeStep(double deg);
    // printf-style format of the ring labels ("%.2f"); empty: "%g".
    void setLabelFormat(const QString& format);
    QString labelText(double value) const;
    // The unit the ring labels print after their values ("µm"); empty: none.
    void setRadialUnit(const QString& unit);

    void setTitle(const QString& t);
    QString title() const { return title_; }
    void setLegendVisible(bool on);
    bool legendVisible() const { return legend_; }

    // ---- geometry of the last layout for a target rectangle
    // Centre and outer-ring radius of the plot inside `target`.
    QPointF centreIn(const QRectF& target) const;
    double plotRadiusIn(const QRectF& target) const;
    // Where (angle, value) is drawn inside `target`; a value below the
    // minimum is drawn at the centre, above the maximum beyond the ring.
    QPointF pointIn(const QRectF& target, double angleDeg, double value) const;
    // The same over the widget itself.
    QPointF centre() const { return centreIn(rect()); }
    double plotRadius() const { return plotRadiusIn(rect()); }
    QPointF pixelOf(double angleDeg, double value) const { return pointIn(rect(), angleDeg, value); }

    // Called after the chart is drawn, with the painter and the target
    // rectangle (the widget, the image or the printer's area).
    using AfterDraw = std::function<void(QPainter&, const QRectF& target)>;
    // What the hook paints over the plot inside `target`, as a shape: the
    // ring values keep clear of it.
    using Covers = std::function<QPainterPath(const QRectF& target)>;
    void setAfterDraw(AfterDraw hook, Covers covers = {});

    // Draws the whole chart into `target` of an open painter.
    void paintChart(QPainter& p, const QRectF& target) const;
    // The chart at `size`, on a white background.
    QImage renderImage(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TPolarSeries;
    void dataBounds(double& lo, double& hi, bool& any) const;
    double valueRadius(double value, double plotRadius) const;

    std::vector<std::unique_ptr<TPolarSeries>> series_;
    bool autoMin_ = true, autoMax_ = true;
    double min_ = 0.0, max_ = 1.0;
    int rings_ = 4;
    double spokeStep_ = 30.0;
    QString format_;
    QString unit_;
    QString title_;
    bool legend_ = true;
    AfterDraw afterDraw_;
    Covers covers_;
};

} // namespace zyl

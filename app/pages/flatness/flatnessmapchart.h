#pragma once
// The flatness map in 3D: the levelled lines over the measured surface,
// the selected line in red. The left button turns and elevates, the right
// button zooms, the middle button moves the map, each within its limits; a
// right click that does not drag opens the menu (copy to clipboard). The
// screen shows the map with the scales the report prints.
//
// Heights are drawn exaggerated so that micrometres show over a table of
// metres; the scene's horizontal axes are the surface (x along the
// horizontal lines, y along the vertical ones), z the height.

#include "core/units.h"
#include "measure/geometry/flatnesspattern.h"
#include "measure/straightness/flatnessmap.h"
#include "platform/chart/view3d.h"

#include "ui/dialogs/skalowanieosi.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <array>
#include <optional>

class QMenu;

namespace zyl {

// The map's view in the operator's terms: rotation and elevation 270..360
// degrees, zoom 50..150 per cent, offsets within three chart sizes.
struct TFlatnessMapCamera {
    int rotation = 330;
    int elevation = 330;
    int zoom = 100;
    int dx = 0;
    int dy = 0;
};

// One axis of the map chart: its ends in mm, each either the operator's or
// automatic (the extent of the drawn points).
struct TFlatnessMapAxisRange {
    double min = 0.0;
    double max = 0.0;
    bool autoMin = true;
    bool autoMax = true;
};

// The chart's axes: X the bottom axis (positions along the horizontal
// lines), Y the left axis (the heights), Z the depth axis (positions along
// the vertical lines).
struct TFlatnessMapAxes {
    TFlatnessMapAxisRange x, y, z;
    // 0 X, 1 Y, 2 Z.
    TFlatnessMapAxisRange& operator[](int os) { return os == 0 ? x : os == 1 ? y : z; }
    const TFlatnessMapAxisRange& operator[](int os) const { return os == 0 ? x : os == 1 ? y : z; }
};

// The extent the chart shows, in mm: x min, x max, z min, z max, height min,
// height max; the automatic ends from the points of `plot`.
std::array<double, 6> FlatnessMapExtent(const std::vector<TFlatnessMapPlotLine>& plot, const TFlatnessMapAxes& osie);

// The lines of `plot` within `extent`: a point outside leaves a gap, the
// line going on in a new piece (of the same line) after it.
std::vector<TFlatnessMapPlotLine> FlatnessMapClip(const std::vector<TFlatnessMapPlotLine>& plot,
                                                  const std::array<double, 6>& extent);

// One mouse step (button: Qt::LeftButton, RightButton or MiddleButton; a
// move by (ddx, ddy) pixels, y downwards) on a chart of `size`.
TFlatnessMapCamera FlatnessMapDrag(TFlatnessMapCamera c, Qt::MouseButtons button, int ddx, int ddy, QSize size);

// The scene of a levelled map: the pattern's lines and their points in mm, heights
// raised by `exaggeration`.
void FlatnessMapScene(View3DScene& scene, const std::vector<TFlatnessMapPlotLine>& plot, int selected, const QColor& selectedColour,
                      double& exaggeration, const TFlatnessMapAxes& osie = {});

// The map as a report prints it into `cel`: the scene of `plot` seen with
// `kamera`, with scales along two edges of the surface (positions in
// `pozycja`) and up the height (true heights, not exaggerated, in
// `wysokosc`), each axis named with its unit.
void PaintFlatnessMapReport(QPainter& p, const QRectF& cel, const std::vector<TFlatnessMapPlotLine>& plot,
                            int selected, const QColor& selectedColour, const View3DCamera& kamera,
                            TDystans_Unit pozycja, TDystans_Unit wysokosc, const TFlatnessMapAxes& osie = {});

// A map that cannot be drawn (lines missing or not levelled), as a report
// prints it: the sketch of the pattern (drawn at its own size) and why
// there is no map, in words (the screen's text).
void PaintIncompleteFlatnessMap(QPainter& p, const QRectF& cel, const TFlatnessMapDrawing& szkic, const QString& dlaczego);

class TFlatnessMapChart : public View3D {
    Q_OBJECT
public:
    explicit TFlatnessMapChart(QWidget* parent = nullptr);

    void showMap(const TFlatnessMapLevelling& mapa, int selected);
    // No map: the chart shows `why` in its place.
    void clearMap(const QString& why = QString());
    void setMapCamera(const TFlatnessMapCamera& c);
    // The selected line drawn in black for a report, or back in red.
    void setSelectedColour(const QColor& c);
    // The axes' ranges and automatic flags (mm); a new map keeps them.
    const TFlatnessMapAxes& axes() const { return m_osie; }
    void setAxes(const TFlatnessMapAxes& osie);
    // The extent shown now (FlatnessMapExtent of the map drawn), mm.
    std::array<double, 6> extent() const { return FlatnessMapExtent(m_plot, m_osie); }
    // The map with its scales, as printed (PaintFlatnessMapReport).
    void paintReport(QPainter& p, const QRectF& cel, TDystans_Unit pozycja, TDystans_Unit wysokosc) const;
    // The map as on screen (with its scales in the page's units) at the
    // widget's size; the copy puts that picture on the clipboard.
    QImage picture() const;
    void copyToClipboard() const;

Q_SIGNALS:
    // The pop-up menu's axis items: 0 X, 1 Y, 2 Z.
    void axisChosen(int os);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuild();
    void paintMap(QPainter& p, const QRectF& cel) const;

    TFlatnessMapCamera m_cam;
    QPoint m_last;
    QPoint m_press;
    bool m_dragged = false;
    QMenu* m_menu = nullptr;
    std::vector<TFlatnessMapPlotLine> m_plot;
    bool m_hasMap = false;
    int m_selected = -1;
    QColor m_selectedColour = Qt::red;
    TFlatnessMapAxes m_osie;
    QString m_emptyText;
};

// One axis of the map chart as the axis-range dialog sees it, in display
// units: positions (X, Z) in the position unit, heights (Y) in the
// deviation unit. An automatic end reads as the extent shown now.
class TFlatnessMapAxisView : public IChartAxisView {
public:
    TFlatnessMapAxisView(TFlatnessMapChart& chart, int os);
    double Minimum() const override;
    double Maximum() const override;
    void SetMinimum(double v) override;
    void SetMaximum(double v) override;
    bool AutomaticMinimum() const override;
    bool AutomaticMaximum() const override;
    void SetAutomaticMinimum(bool on) override;
    void SetAutomaticMaximum(bool on) override;

private:
    TDystans_Unit unit() const;
    double end(bool maksimum) const;
    void set(bool maksimum, std::optional<double> v, std::optional<bool> automatyczny);

    TFlatnessMapChart& m_chart;
    int m_os;
};

} // namespace zyl

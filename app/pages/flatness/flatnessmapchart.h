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

#include <QtCore/QStringList>
#include <QtGui/QImage>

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

// One mouse step (button: Qt::LeftButton, RightButton or MiddleButton; a
// move by (ddx, ddy) pixels, y downwards) on a chart of `size`.
TFlatnessMapCamera FlatnessMapDrag(TFlatnessMapCamera c, Qt::MouseButtons button, int ddx, int ddy, QSize size);

// The scene of a levelled map: the pattern's lines and their points in mm, heights
// raised by `exaggeration`.
void FlatnessMapScene(View3DScene& scene, const std::vector<TFlatnessMapPlotLine>& plot, int selected, const QColor& selectedColour,
                      double& exaggeration);

// The map as a report prints it into `cel`: the scene of `plot` seen with
// `kamera`, with scales along two edges of the surface (positions in
// `pozycja`) and up the height (true heights, not exaggerated, in
// `wysokosc`), each axis named with its unit.
void PaintFlatnessMapReport(QPainter& p, const QRectF& cel, const std::vector<TFlatnessMapPlotLine>& plot,
                            int selected, const QColor& selectedColour, const View3DCamera& kamera,
                            TDystans_Unit pozycja, TDystans_Unit wysokosc);

// A map that cannot be drawn (lines missing or not levelled), as a report
// prints it: the sketch of the pattern (drawn at its own size) and what is
// missing, in words.
void PaintIncompleteFlatnessMap(QPainter& p, const QRectF& cel, const TFlatnessMapDrawing& szkic,
                                const QStringList& brakujace);

class TFlatnessMapChart : public View3D {
    Q_OBJECT
public:
    explicit TFlatnessMapChart(QWidget* parent = nullptr);

    void showMap(const TFlatnessMapLevelling& mapa, int selected);
    void clearMap();
    const TFlatnessMapCamera& mapCamera() const { return m_cam; }
    void setMapCamera(const TFlatnessMapCamera& c);
    // The selected line drawn in black for a report, or back in red.
    void setSelectedColour(const QColor& c);
    // The map with its scales, as printed (PaintFlatnessMapReport).
    void paintReport(QPainter& p, const QRectF& cel, TDystans_Unit pozycja, TDystans_Unit wysokosc) const;
    // The map as on screen (with its scales in the page's units) at the
    // widget's size; the copy puts that picture on the clipboard.
    QImage picture() const;
    void copyToClipboard() const;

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
};

} // namespace zyl

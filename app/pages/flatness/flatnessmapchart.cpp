#include "app/pages/flatness/flatnessmapchart.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zyl {

TFlatnessMapCamera FlatnessMapDrag(TFlatnessMapCamera c, Qt::MouseButtons button, int ddx, int ddy, QSize size)
{
    // Integer halves rounded toward zero, as the chart always turned.
    const int hx = ddx / 2;
    const int hy = ddy / 2;
    if (button & Qt::LeftButton) {
        c.rotation = std::clamp(c.rotation + hx, 270, 360);
        c.elevation = std::clamp(c.elevation - hy, 270, 360);
    } else if (button & Qt::RightButton) {
        c.zoom = std::clamp(c.zoom - hy, 50, 150);
    } else if (button & Qt::MiddleButton) {
        c.dx = std::clamp(c.dx + hx, -3 * size.width(), 3 * size.width());
        c.dy = std::clamp(c.dy + hy, -3 * size.height(), 3 * size.height());
    }
    return c;
}

void FlatnessMapScene(View3DScene& scene, const std::vector<TFlatnessMapPlotLine>& plot, int selected, const QColor& selectedColour,
                      double& exaggeration)
{
    scene.clear();
    exaggeration = 1.0;
    if (plot.empty())
        return;
    double xmin = 1e300, xmax = -1e300, zmin = 1e300, zmax = -1e300, hmin = 1e300, hmax = -1e300;
    for (const TFlatnessMapPlotLine& l : plot)
        for (const TPoint3d& p : l.points) {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            zmin = std::min(zmin, p.z);
            zmax = std::max(zmax, p.z);
            hmin = std::min(hmin, p.y);
            hmax = std::max(hmax, p.y);
        }
    const double rozpietosc = std::max(xmax - xmin, zmax - zmin);
    const double wysokosc = hmax - hmin;
    // The height range takes a third of the surface's size.
    if (wysokosc > 0.0 && rozpietosc > 0.0)
        exaggeration = rozpietosc / 3.0 / wysokosc;
    const double k = exaggeration;
    // The surface's outline at the lowest height, for orientation.
    const double z0 = hmin * k;
    scene.addLine({{xmin, zmin, z0}, {xmax, zmin, z0}, {xmax, zmax, z0}, {xmin, zmax, z0}, {xmin, zmin, z0}},
                  QColor(160, 160, 160));
    for (const TFlatnessMapPlotLine& l : plot) {
        std::vector<Vec3> pts;
        pts.reserve(l.points.size());
        for (const TPoint3d& p : l.points)
            pts.push_back({p.x, p.z, p.y * k});
        const bool wybrana = l.linia == selected;
        const QColor kolor = wybrana ? selectedColour : QColor(Qt::blue);
        scene.addPoints(pts, kolor, wybrana ? 4.0 : 3.0);
        scene.addLine(std::move(pts), kolor, wybrana ? 2.0 : 1.0);
    }
}

TFlatnessMapChart::TFlatnessMapChart(QWidget* parent) : View3D(parent)
{
    setMinimumSize(300, 240);
    setMapCamera(m_cam);
}

void TFlatnessMapChart::setMapCamera(const TFlatnessMapCamera& c)
{
    m_cam = c;
    // 360 is the view straight from the front and level; 270 a quarter turn.
    View3DCamera cam;
    cam.rotation = double(m_cam.rotation - 360);
    cam.elevation = double(360 - m_cam.elevation);
    cam.zoom = m_cam.zoom / 100.0;
    cam.offset = QPointF(m_cam.dx, m_cam.dy);
    setCamera(cam);
}

void TFlatnessMapChart::showMap(const TFlatnessMapLevelling& mapa, int selected)
{
    m_plot = mapa.ok ? mapa.plot : std::vector<TFlatnessMapPlotLine>{};
    m_hasMap = mapa.ok;
    m_selected = selected;
    rebuild();
}

void TFlatnessMapChart::clearMap()
{
    m_plot.clear();
    m_hasMap = false;
    scene().clear();
    sceneChanged();
}

void TFlatnessMapChart::setSelectedColour(const QColor& c)
{
    m_selectedColour = c;
    if (m_hasMap)
        rebuild();
}

void TFlatnessMapChart::rebuild()
{
    double k = 1.0;
    FlatnessMapScene(scene(), m_plot, m_selected, m_selectedColour, k);
    sceneChanged();
}

void TFlatnessMapChart::mousePressEvent(QMouseEvent* event)
{
    m_last = event->position().toPoint();
    event->accept();
}

void TFlatnessMapChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) {
        setMapCamera(FlatnessMapDrag(m_cam, event->buttons(), p.x() - m_last.x(), p.y() - m_last.y(), size()));
        m_last = p;
    }
    event->accept();
}

void TFlatnessMapChart::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TFlatnessMapChart::wheelEvent(QWheelEvent* event)
{
    TFlatnessMapCamera c = m_cam;
    c.zoom = std::clamp(c.zoom + (event->angleDelta().y() > 0 ? 5 : -5), 50, 150);
    setMapCamera(c);
    event->accept();
}

} // namespace zyl

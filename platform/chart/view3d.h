#pragma once
// The 3D view widget: shows a View3DScene, turns it with the left mouse
// button, pans with the right button (or shift and left), zooms with the
// wheel about the mouse, reports the point under the mouse and renders
// offscreen or as vectors (PDF, printer, SVG) through render().

#include "platform/chart/view3dscene.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <limits>

namespace zyl {

// How the mouse moves the camera and how far the camera may go. The
// defaults: left drag turns, right drag (or shift and left) pans by the
// mouse movement, the wheel zooms about the mouse; the rotation turns freely.
struct View3DMouseRules
{
    // Right drag zooms (upward zooms in) and the middle button pans.
    bool zoomOnRightDrag = false;
    double degreesPerPixel = 0.5;
    double zoomPerPixel = 0.005; // right-drag zoom
    double panPerPixel = 1.0;
    // A limited rotation is clamped, an unlimited one wraps.
    double rotationMin = -std::numeric_limits<double>::infinity();
    double rotationMax = std::numeric_limits<double>::infinity();
    double elevationMin = -90.0;
    double elevationMax = 90.0;
    double zoomMin = 0.05;
    double zoomMax = 200.0;
    // The pan stays within this many widget widths (heights) either way.
    double panSizes = std::numeric_limits<double>::infinity();
    // Picking: false, the nearest point within the pick radius; true, the
    // last point added whose screen position lies strictly within the pick
    // radius horizontally and vertically.
    bool pickLastInSquare = false;
};

class View3D : public QWidget
{
    Q_OBJECT

public:
    explicit View3D(QWidget* parent = nullptr);

    // Edit the scene, then call sceneChanged() so the view projects again.
    View3DScene& scene() { return m_scene; }
    const View3DScene& scene() const { return m_scene; }
    void sceneChanged();

    const View3DCamera& camera() const { return m_camera; }
    void setCamera(const View3DCamera& camera);
    void setRotation(double degrees);
    void setElevation(double degrees);
    void setZoom(double zoom);
    void setOffset(QPointF offset);
    // Zoom 1 and no pan: the whole scene fits; rotation and elevation stay.
    void fitToScene();
    // The camera is clamped to the new limits at once.
    void setMouseRules(const View3DMouseRules& rules);

    QColor background() const { return m_background; }
    void setBackground(const QColor& c);
    // Pixels from the mouse within which a point is picked.
    void setPickRadius(double pixels) { m_pickRadius = pixels; }

    // The projection for the widget's own size (built on demand).
    const View3DProjection& projection() const;
    // The index of the scene point under `at` (widget pixels) by the mouse
    // rules' picking, or -1.
    int pointAt(QPointF at) const;

    // Draws background and scene into `target` of any painter, with the
    // current camera fitted to that rectangle: vectors on vector devices.
    void render(QPainter& painter, const QRectF& target) const;
    QImage renderToImage(QSize size) const;

Q_SIGNALS:
    void cameraChanged();
    // The point under the mouse changed; index -1 when there is none.
    void pointHovered(int index, double x, double y, double z);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyCamera(const View3DCamera& camera);
    void hover(QPointF at);

    View3DScene m_scene;
    View3DCamera m_camera;
    QColor m_background = Qt::white;
    double m_pickRadius = 6.0;
    mutable View3DProjection m_projection;
    mutable bool m_projectionValid = false;

    View3DMouseRules m_rules;
    enum class Drag { None, Turn, Pan, Zoom };
    Drag m_drag = Drag::None;
    QPointF m_lastMouse;
    int m_hovered = -1;
};

} // namespace zyl

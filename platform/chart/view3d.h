#pragma once
// The 3D view widget: shows a View3DScene, turns it with the left mouse
// button, pans with the right button (or shift and left), zooms with the
// wheel about the mouse, reports the point under the mouse and renders
// offscreen or as vectors (PDF, printer, SVG) through render().

#include "platform/chart/view3dscene.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace zyl {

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

    QColor background() const { return m_background; }
    void setBackground(const QColor& c);
    // Pixels from the mouse within which a point is picked.
    double pickRadius() const { return m_pickRadius; }
    void setPickRadius(double pixels) { m_pickRadius = pixels; }

    // The projection for the widget's own size (built on demand).
    const View3DProjection& projection() const;
    // The index of the scene point nearest to `at` (widget pixels) within the
    // pick radius, or -1.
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

    enum class Drag { None, Turn, Pan };
    Drag m_drag = Drag::None;
    QPointF m_lastMouse;
    int m_hovered = -1;
};

} // namespace zyl

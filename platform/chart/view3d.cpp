/*
 * Holds a camera on a scene and turns mouse input into camera changes, repaints and point reports.
 * The setters, fitToScene() and the mouse handlers build a changed copy of the camera and hand it
 * to applyCamera(), which limits it, stores it, drops the cached projection and signals. Painting
 * on the widget and picking share that one projection, rebuilt by projection() at its next use, so
 * what is picked matches what is drawn. Code that edits the scene has to call sceneChanged(),
 * since nothing else here notices the edit.
 */
#include "platform/chart/view3d.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

constexpr double kZoomPerNotch = 1.15;

} // namespace

View3D::View3D(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and hover() would miss the rest.
    setMouseTracking(true);
    setMinimumSize(80, 60);
}

void View3D::sceneChanged()
{
    m_projectionValid = false;
    // The indices may mean other points now; forgetting the last one makes the next mouse move
    // over a point report it afresh.
    m_hovered = -1;
    update();
}

void View3D::applyCamera(const View3DCamera& camera)
{
    View3DCamera c = camera;
    // A value that is not finite, or a zoom of zero or less, gives way to the present one instead
    // of spoiling the projection.
    if (!std::isfinite(c.rotation))
        c.rotation = m_camera.rotation;
    if (!std::isfinite(c.elevation))
        c.elevation = m_camera.elevation;
    if (!std::isfinite(c.zoom) || c.zoom <= 0.0)
        c.zoom = m_camera.zoom;
    if (!std::isfinite(c.offset.x()) || !std::isfinite(c.offset.y()))
        c.offset = m_camera.offset;
    const View3DMouseRules& r = m_rules;
    // One finite limit is enough to clamp, the other staying infinite. Without limits the angle
    // keeps its sign: 370 becomes 10 and -370 becomes -10.
    if (std::isfinite(r.rotationMin) || std::isfinite(r.rotationMax))
        c.rotation = std::clamp(c.rotation, r.rotationMin, r.rotationMax);
    else
        c.rotation = std::fmod(c.rotation, 360.0);
    c.elevation = std::clamp(c.elevation, r.elevationMin, r.elevationMax);
    c.zoom = std::clamp(c.zoom, r.zoomMin, r.zoomMax);
    if (std::isfinite(r.panSizes)) {
        const double w = r.panSizes * width(), h = r.panSizes * height();
        c.offset = QPointF(std::clamp(c.offset.x(), -w, w), std::clamp(c.offset.y(), -h, h));
    }
    // Compared after the limits are applied, so a drag that pushes on against a limit neither
    // repaints nor signals.
    if (c == m_camera)
        return;
    m_camera = c;
    m_projectionValid = false;
    update();
    Q_EMIT cameraChanged();
}

void View3D::setCamera(const View3DCamera& camera) { applyCamera(camera); }

void View3D::setRotation(double degrees)
{
    View3DCamera c = m_camera;
    c.rotation = degrees;
    applyCamera(c);
}

void View3D::setElevation(double degrees)
{
    View3DCamera c = m_camera;
    c.elevation = degrees;
    applyCamera(c);
}

void View3D::setZoom(double zoom)
{
    View3DCamera c = m_camera;
    c.zoom = zoom;
    applyCamera(c);
}

void View3D::setOffset(QPointF offset)
{
    View3DCamera c = m_camera;
    c.offset = offset;
    applyCamera(c);
}

void View3D::fitToScene()
{
    View3DCamera c = m_camera;
    c.zoom = 1.0;
    c.offset = QPointF();
    applyCamera(c);
}

void View3D::setMouseRules(const View3DMouseRules& rules)
{
    m_rules = rules;
    // Limits given the wrong way round keep the bounds they name.
    if (m_rules.rotationMin > m_rules.rotationMax)
        std::swap(m_rules.rotationMin, m_rules.rotationMax);
    if (m_rules.elevationMin > m_rules.elevationMax)
        std::swap(m_rules.elevationMin, m_rules.elevationMax);
    if (m_rules.zoomMin > m_rules.zoomMax)
        std::swap(m_rules.zoomMin, m_rules.zoomMax);
    m_hovered = -1;
    // Sends the present camera through the new limits; cameraChanged goes out only if that moves
    // it.
    applyCamera(m_camera);
}

void View3D::setBackground(const QColor& c)
{
    m_background = c;
    update();
}

const View3DProjection& View3D::projection() const
{
    if (!m_projectionValid) {
        m_projection.update(m_scene, m_camera, QRectF(rect()));
        m_projectionValid = true;
    }
    return m_projection;
}

int View3D::pointAt(QPointF at) const
{
    return m_rules.pickLastInSquare ? projection().pickLast(at, m_pickRadius) : projection().pick(at, m_pickRadius);
}

void View3D::render(QPainter& painter, const QRectF& target) const
{
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.fillRect(target, m_background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Any other rectangle gets a projection of its own, leaving the cached one, which picking
    // needs, on the widget's size.
    if (target == QRectF(rect())) {
        projection().paint(painter);
    } else {
        View3DProjection p;
        p.update(m_scene, m_camera, target);
        p.paint(painter);
    }
    painter.restore();
}

QImage View3D::renderToImage(QSize size) const
{
    // A painter cannot open on an empty image, hence at least one pixel each way.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    render(p, QRectF(img.rect()));
    p.end();
    return img;
}

void View3D::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    render(p, QRectF(rect()));
}

void View3D::resizeEvent(QResizeEvent* event)
{
    m_projectionValid = false;
    QWidget::resizeEvent(event);
}

void View3D::mousePressEvent(QMouseEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (m_rules.zoomOnRightDrag) {
        if (event->button() == Qt::RightButton)
            m_drag = Drag::Zoom;
        else if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && shift))
            m_drag = Drag::Pan;
        else if (event->button() == Qt::LeftButton)
            m_drag = Drag::Turn;
        else
            return QWidget::mousePressEvent(event);
    } else if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && shift)) {
        m_drag = Drag::Pan;
    } else if (event->button() == Qt::LeftButton) {
        m_drag = Drag::Turn;
    } else {
        return QWidget::mousePressEvent(event);
    }
    m_lastMouse = event->position();
    event->accept();
}

void View3D::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    const QPointF delta = pos - m_lastMouse;
    m_lastMouse = pos;
    if (m_drag == Drag::Turn) {
        View3DCamera c = m_camera;
        c.rotation += delta.x() * m_rules.degreesPerPixel;
        c.elevation += delta.y() * m_rules.degreesPerPixel;
        applyCamera(c);
    } else if (m_drag == Drag::Pan) {
        setOffset(m_camera.offset + delta * m_rules.panPerPixel);
    } else if (m_drag == Drag::Zoom) {
        // Clamped before setZoom(), which ignores a zoom of zero or less: from zoom 1, a drag of
        // 300 pixels down at 0.005 gives -0.5 and lands on zoomMin rather than staying at 1.
        setZoom(std::clamp(m_camera.zoom - delta.y() * m_rules.zoomPerPixel, m_rules.zoomMin, m_rules.zoomMax));
    }
    hover(pos);
}

void View3D::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag = Drag::None;
    QWidget::mouseReleaseEvent(event);
}

void View3D::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0)
        return;
    // Keep the scene point under the mouse where it is.
    View3DCamera c = m_camera;
    // Limited here already, because k has to be the ratio that really takes effect; otherwise the
    // picture would slide at the zoom limits.
    const double newZoom = std::clamp(c.zoom * std::pow(kZoomPerNotch, notches), m_rules.zoomMin, m_rules.zoomMax);
    const double k = newZoom / c.zoom;
    const QPointF at = event->position();
    const QPointF centre = QRectF(rect()).center() + c.offset;
    c.zoom = newZoom;
    // With the widget's centre at 200, no offset, the mouse at 300 and k = 1.15, the offset
    // becomes 300 - 115 - 200 = -15; the point once 100 right of the centre is then drawn at 185 +
    // 115 = 300.
    c.offset = at - (at - centre) * k - QRectF(rect()).center();
    applyCamera(c);
    hover(at);
    event->accept();
}

void View3D::leaveEvent(QEvent* event)
{
    if (m_hovered != -1) {
        m_hovered = -1;
        Q_EMIT pointHovered(-1, 0.0, 0.0, 0.0);
    }
    QWidget::leaveEvent(event);
}

void View3D::hover(QPointF at)
{
    const int i = pointAt(at);
    if (i == m_hovered)
        return;
    m_hovered = i;
    if (i < 0) {
        Q_EMIT pointHovered(-1, 0.0, 0.0, 0.0);
        return;
    }
    const Vec3& p = m_scene.point(i);
    Q_EMIT pointHovered(i, p.x, p.y, p.z);
}

} // namespace zyl

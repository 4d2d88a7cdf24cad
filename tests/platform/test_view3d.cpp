#include "platform/chart/view3d.h"

#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QPicture>
#include <QtTest/QtTest>

#include <algorithm>
#include <array>
#include <cmath>

using namespace zyl;

namespace {

const QColor kFront(220, 40, 40), kBack(40, 40, 220), kLeft(40, 200, 40),
    kRight(200, 200, 40), kTop(200, 40, 200), kBottom(40, 200, 200);

// A cube [-1, 1]^3 with one colour per face; faces go in as `order` says.
void addCube(View3DScene& s, const std::array<int, 6>& order = {0, 1, 2, 3, 4, 5})
{
    const std::array<std::array<Vec3, 4>, 6> faces = {{
        {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}, // front, y = -1
        {{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},     // back
        {{{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}}, // left, x = -1
        {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},     // right
        {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},     // top, z = 1
        {{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}}, // bottom
    }};
    const std::array<QColor, 6> colours = {kFront, kBack, kLeft, kRight, kTop, kBottom};
    for (int f : order)
        s.addQuad(faces[size_t(f)], colours[size_t(f)]);
}

bool near(const QColor& a, const QColor& b, int tol = 3)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// Bounding box of the pixels that differ from the background.
QRect paintedBox(const QImage& img, const QColor& background)
{
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!near(img.pixelColor(x, y), background, 0)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace

class TestView3D : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cubeSilhouetteMatchesTheProjectedHull();
    void cubeFaceFacingTheEyeShowsAtTheCentre_data();
    void cubeFaceFacingTheEyeShowsAtTheCentre();
    void nearerItemsHideFartherOnesWhateverTheInsertionOrder();
    void largeScenesKeepDepthOrderBetweenSlabs();
    void marksOnAFaceSeenAtAnAngle();
    void renderDrawsOnlyIntoTheTargetRectangle();
    void printsAsVectors();
    void mouseTurnsPansZoomsAndReportsThePointUnderIt();
    void pickingTakesTheNearestOrTheLastInTheSquare();
};

void TestView3D::cubeSilhouetteMatchesTheProjectedHull()
{
    const QSize size(400, 300);
    const std::array<std::pair<double, double>, 3> angles = {{{0.0, 0.0}, {30.0, 20.0}, {-65.0, -40.0}}};
    for (const auto& [rot, elev] : angles) {
        View3D view;
        view.resize(size);
        addCube(view.scene());
        view.sceneChanged();
        view.setCamera({rot, elev, 1.0, {}});
        const QImage img = view.renderToImage(size);

        // The hull's bounding box from the eight projected corners.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (double x : {-1.0, 1.0})
            for (double y : {-1.0, 1.0})
                for (double z : {-1.0, 1.0}) {
                    const QPointF s = view.projection().project({x, y, z});
                    x0 = std::min(x0, s.x());
                    x1 = std::max(x1, s.x());
                    y0 = std::min(y0, s.y());
                    y1 = std::max(y1, s.y());
                }
        const QRect box = paintedBox(img, Qt::white);
        QVERIFY2(std::abs(box.left() - x0) <= 1.5 && std::abs(box.right() + 1 - x1) <= 1.5 &&
                     std::abs(box.top() - y0) <= 1.5 && std::abs(box.bottom() + 1 - y1) <= 1.5,
                 qPrintable(QStringLiteral("rot %1 elev %2: painted %3,%4 - %5,%6, hull %7,%8 - %9,%10")
                                .arg(rot).arg(elev).arg(box.left()).arg(box.top())
                                .arg(box.right()).arg(box.bottom())
                                .arg(x0).arg(y0).arg(x1).arg(y1)));
        // A solid cube: no background shows through anywhere near the middle.
        const QPointF c = view.projection().project({0, 0, 0});
        for (int dy = -20; dy <= 20; dy += 5)
            for (int dx = -20; dx <= 20; dx += 5)
                QVERIFY(!near(img.pixelColor(int(c.x()) + dx, int(c.y()) + dy), Qt::white, 10));
        // Fitted: the whole cube lies inside the image at any angle.
        QVERIFY(x0 > 0 && y0 > 0 && x1 < size.width() && y1 < size.height());
    }
}

void TestView3D::cubeFaceFacingTheEyeShowsAtTheCentre_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("front") << 0.0 << 0.0 << kFront;
    QTest::newRow("turned round") << 180.0 << 0.0 << kBack;
    QTest::newRow("turned 90") << 90.0 << 0.0 << kLeft;
    QTest::newRow("turned -90") << -90.0 << 0.0 << kRight;
    QTest::newRow("from above") << 0.0 << 90.0 << kTop;
    QTest::newRow("from below") << 0.0 << -90.0 << kBottom;
}

void TestView3D::cubeFaceFacingTheEyeShowsAtTheCentre()
{
    QFETCH(double, rotation);
    QFETCH(double, elevation);
    QFETCH(QColor, colour);
    // Back faces first and front faces last, and the reverse: the result
    // must not depend on it.
    const std::array<std::array<int, 6>, 2> orders = {{{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}}};
    for (const auto& order : orders) {
        View3D view;
        view.resize(300, 300);
        addCube(view.scene(), order);
        view.sceneChanged();
        view.setCamera({rotation, elevation, 1.0, {}});
        const QImage img = view.renderToImage(QSize(300, 300));
        // Facing the eye squarely: the face keeps its full colour.
        for (const QPoint& p : {QPoint(150, 150), QPoint(120, 130), QPoint(178, 172)})
            QVERIFY2(near(img.pixelColor(p), colour),
                     qPrintable(img.pixelColor(p).name() + QStringLiteral(" wanted ") +
                                colour.name()));
    }
}

void TestView3D::nearerItemsHideFartherOnesWhateverTheInsertionOrder()
{
    const QColor nearC(255, 0, 0), farC(0, 0, 255), pointC(0, 160, 0);
    for (bool nearFirst : {true, false}) {
        View3D view;
        view.resize(300, 300);
        View3DScene& s = view.scene();
        // A large far quad (y = 1) and a small near one (y = -1), both
        // facing the eye; a point behind the near quad and one in front of
        // the far quad beside it.
        const std::array<Vec3, 4> farQ{Vec3{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
        const std::array<Vec3, 4> nearQ{Vec3{-0.4, -1, -0.4}, {0.4, -1, -0.4}, {0.4, -1, 0.4},
                                        {-0.4, -1, 0.4}};
        if (nearFirst) {
            s.addQuad(nearQ, nearC);
            s.addQuad(farQ, farC);
        } else {
            s.addQuad(farQ, farC);
            s.addQuad(nearQ, nearC);
        }
        s.addPoint({0.1, 0, 0.1}, pointC, 8);  // hidden by the near quad
        s.addPoint({0.7, 0, 0.7}, pointC, 8);  // in front of the far quad
        view.sceneChanged();
        const QImage img = view.renderToImage(QSize(300, 300));
        const View3DProjection& p = view.projection();
        QVERIFY(near(img.pixelColor(p.project({0, 0, 0}).toPoint()), nearC));
        QVERIFY(near(img.pixelColor(p.project({0.1, 0, 0.1}).toPoint()), nearC));
        QVERIFY(near(img.pixelColor(p.project({0.7, 0, 0.7}).toPoint()), pointC));
        QVERIFY(near(img.pixelColor(p.project({-0.7, 0, -0.7}).toPoint()), farC));
    }
}

void TestView3D::largeScenesKeepDepthOrderBetweenSlabs()
{
    // Enough segments to paint by depth slabs: a long line behind the far
    // quad (hidden) and one in front of the near quad (shown).
    const QColor nearC(255, 0, 0), farC(0, 0, 255), pointC(0, 160, 0), frontC(200, 120, 0);
    View3D view;
    view.resize(300, 300);
    View3DScene& s = view.scene();
    s.addQuad({Vec3{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, farC);
    s.addQuad({Vec3{-0.4, -1, -0.4}, {0.4, -1, -0.4}, {0.4, -1, 0.4}, {-0.4, -1, 0.4}}, nearC);
    s.addPoint({0.1, 0, 0.1}, pointC, 8);
    s.addPoint({0.7, 0, 0.7}, pointC, 8);
    const int n = 30000;
    std::vector<Vec3> behind, front;
    for (int i = 0; i <= n; ++i) {
        const double x = -0.9 + 1.8 * i / n;
        behind.push_back({x, 2, 0.0});
        front.push_back({x, -2, -0.8});
    }
    s.addLine(std::move(behind), Qt::black, 2);
    s.addLine(std::move(front), frontC, 2);
    view.sceneChanged();
    const QImage img = view.renderToImage(QSize(300, 300));
    const View3DProjection& p = view.projection();
    QVERIFY(near(img.pixelColor(p.project({0.1, 0, 0.1}).toPoint()), nearC));
    QVERIFY(near(img.pixelColor(p.project({0.7, 0, 0.7}).toPoint()), pointC));
    QVERIFY(near(img.pixelColor(p.project({-0.7, 1, 0.0}).toPoint()), farC));
    QVERIFY(near(img.pixelColor(p.project({0.5, -2, -0.8}).toPoint()), frontC));
}

void TestView3D::marksOnAFaceSeenAtAnAngle()
{
    // Points on the front face, on the far half of it when the cube turns.
    const QColor pointC(0, 0, 0);
    for (bool over : {false, true}) {
        View3D view;
        view.resize(300, 300);
        addCube(view.scene());
        const int onFace = view.scene().addPoint({0.6, -1, 0.6}, pointC, 6);
        const int onBack = view.scene().addPoint({0, 1, 0}, pointC, 6);
        view.scene().setMarksOverQuads(over);
        view.sceneChanged();
        view.setCamera({30, 20, 1.0, {}});
        const QImage img = view.renderToImage(QSize(300, 300));
        const View3DProjection& p = view.projection();
        QVERIFY(p.depth(view.scene().point(onFace)) > p.depth({0, -1, 0})); // behind the mean
        const QColor atFace = img.pixelColor(p.project(view.scene().point(onFace)).toPoint());
        QCOMPARE(near(atFace, pointC), over);
        // The back face's point stays hidden by the front of the cube only
        // in depth order; over the faces it shows through.
        const QColor atBack = img.pixelColor(p.project(view.scene().point(onBack)).toPoint());
        QCOMPARE(near(atBack, pointC), over);
    }
}

void TestView3D::renderDrawsOnlyIntoTheTargetRectangle()
{
    View3D view;
    view.resize(500, 500);
    addCube(view.scene());
    view.scene().addLine({{-3, -3, -3}, {3, 3, 3}}, Qt::black, 3); // reaches past the cube
    view.sceneChanged();
    view.setZoom(3.0); // larger than the target: clipping matters
    QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::cyan);
    QPainter painter(&img);
    const QRectF target(100, 50, 200, 150);
    view.render(painter, target);
    painter.end();
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const bool inside = target.contains(QPointF(x + 0.5, y + 0.5));
            if (!inside)
                QVERIFY2(img.pixelColor(x, y) == QColor(Qt::cyan),
                         qPrintable(QStringLiteral("painted outside at %1,%2").arg(x).arg(y)));
        }
    // Centred in the target, not in the widget: the front face at its centre.
    QVERIFY(near(img.pixelColor(200, 125), kFront));
}

void TestView3D::printsAsVectors()
{
    View3D view;
    view.resize(300, 300);
    addCube(view.scene());
    view.scene().addPoints({{0, -1, 0}, {0.5, -1, 0.5}}, Qt::black, 4);
    view.scene().addLine({{-1, -1, -1}, {1, 1, 1}}, Qt::black, 2);
    view.sceneChanged();
    view.setCamera({30, 20, 1.0, {}});

    // Recorded as drawing commands, inside the target rectangle.
    QPicture picture;
    QPainter pp(&picture);
    view.render(pp, QRectF(10, 20, 400, 300));
    pp.end();
    QVERIFY(picture.size() > 0);
    QVERIFY(QRectF(10, 20, 400, 300).contains(QRectF(picture.boundingRect()).adjusted(1, 1, -1, -1)));

    // A PDF gets paths, not a bitmap of the view.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        QPainter painter(&writer);
        view.render(painter, QRectF(0, 0, writer.width(), writer.width() * 0.7));
    }
    QVERIFY(pdf.data().startsWith("%PDF"));
    QVERIFY(!pdf.data().contains("/Subtype /Image"));
    QVERIFY(!pdf.data().contains("/Subtype/Image"));
}

void TestView3D::mouseTurnsPansZoomsAndReportsThePointUnderIt()
{
    View3D view;
    view.resize(400, 400);
    addCube(view.scene());
    const int idx = view.scene().addPoint({0.5, -1, 0.5}, Qt::black, 4);
    view.scene().addPoint({-0.5, -1, -0.5}, Qt::black, 4);
    view.sceneChanged();
    QSignalSpy camera(&view, &View3D::cameraChanged);
    QSignalSpy hovered(&view, &View3D::pointHovered);

    // Hover over the point: its index and coordinates; off it: -1.
    const QPointF at = view.projection().project({0.5, -1, 0.5});
    QMouseEvent move(QEvent::MouseMove, at + QPointF(2, 1), at + QPointF(2, 1), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QCOMPARE(hovered.count(), 1);
    QCOMPARE(hovered.at(0).at(0).toInt(), idx);
    QCOMPARE(hovered.at(0).at(1).toDouble(), 0.5);
    QCOMPARE(hovered.at(0).at(2).toDouble(), -1.0);
    QCOMPARE(hovered.at(0).at(3).toDouble(), 0.5);
    QMouseEvent away(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &away);
    QCOMPARE(hovered.count(), 2);
    QCOMPARE(hovered.at(1).at(0).toInt(), -1);
    QCOMPARE(camera.count(), 0);

    // Left drag turns.
    auto drag = [&view](Qt::MouseButton b, Qt::KeyboardModifiers mods, QPointF from, QPointF to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, from, b, b, mods);
        QApplication::sendEvent(&view, &press);
        QMouseEvent mv(QEvent::MouseMove, to, to, Qt::NoButton, b, mods);
        QApplication::sendEvent(&view, &mv);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, b, Qt::NoButton, mods);
        QApplication::sendEvent(&view, &release);
    };
    drag(Qt::LeftButton, Qt::NoModifier, {200, 200}, {240, 220});
    QCOMPARE(camera.count(), 1);
    QVERIFY(view.camera().rotation > 0.0);
    QVERIFY(view.camera().elevation > 0.0);
    QCOMPARE(view.camera().offset, QPointF());

    // Right drag and shift + left drag pan by the mouse movement.
    drag(Qt::RightButton, Qt::NoModifier, {100, 100}, {130, 90});
    QCOMPARE(view.camera().offset, QPointF(30, -10));
    const View3DCamera turned = view.camera();
    drag(Qt::LeftButton, Qt::ShiftModifier, {100, 100}, {90, 110});
    QCOMPARE(view.camera().offset, QPointF(20, 0));
    QCOMPARE(view.camera().rotation, turned.rotation);

    // Elevation stops at straight down.
    drag(Qt::LeftButton, Qt::NoModifier, {200, 0}, {200, 399});
    QCOMPARE(view.camera().elevation, 90.0);

    // The wheel zooms about the mouse: the scene point under it stays.
    const QPointF mouse(260, 170);
    const QPointF before = view.projection().project({0.5, -1, 0.5});
    const double zoom = view.camera().zoom;
    QWheelEvent wheel(mouse, mouse, QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    QVERIFY(view.camera().zoom > zoom * 1.3);
    const QPointF after = view.projection().project({0.5, -1, 0.5});
    const double k = view.camera().zoom / zoom;
    QVERIFY(std::abs((after - mouse).x() - (before - mouse).x() * k) < 1e-6);
    QVERIFY(std::abs((after - mouse).y() - (before - mouse).y() * k) < 1e-6);

    const int changes = camera.count();
    view.fitToScene();
    QCOMPARE(view.camera().zoom, 1.0);
    QCOMPARE(view.camera().offset, QPointF());
    QCOMPARE(camera.count(), changes + 1);
    view.fitToScene(); // no change, no signal
    QCOMPARE(camera.count(), changes + 1);
    view.setZoom(std::nan("")); // refused
    QCOMPARE(view.camera().zoom, 1.0);
}

QTEST_MAIN(TestView3D)

// Two points under the pointer: by default the nearer is picked; with the
// last-in-square rule the one added later, whichever is nearer, and only
// within the square of the pick radius (a corner counts, the edge does not).
void TestView3D::pickingTakesTheNearestOrTheLastInTheSquare()
{
    View3D view;
    view.resize(400, 400);
    view.setPickRadius(4.0);
    addCube(view.scene());
    const int first = view.scene().addPoint({0.0, -1, 0.0}, Qt::black, 4);
    const int second = view.scene().addPoint({0.01, -1, 0.0}, Qt::black, 4);
    view.sceneChanged();
    const QPointF a = view.projection().screenPoints().at(std::size_t(first));
    const QPointF b = view.projection().screenPoints().at(std::size_t(second));
    const double gap = b.x() - a.x();
    QVERIFY(std::abs(gap) > 0.5 && std::abs(gap) < 3.5);
    QCOMPARE(a.y(), b.y());
    QCOMPARE(view.pointAt(a), first);

    View3DMouseRules rules;
    rules.pickLastInSquare = true;
    view.setMouseRules(rules);
    QCOMPARE(view.pointAt(a), second);
    const double out = gap > 0 ? 1.0 : -1.0; // from the first point past the second
    // Within the square's corner of the second point.
    QCOMPARE(view.pointAt(b + QPointF(3.5 * out, 3.5)), second);
    // On the square's edge: not picked, and the first lies farther still.
    QCOMPARE(view.pointAt(b + QPointF(4.0 * out, 0.0)), -1);
    // Past the second point's square but within the first's: the first.
    QCOMPARE(view.pointAt(a - QPointF(3.5 * out, 0.0)), first);
}

#include "test_view3d.moc"

#include "app/pages/positioning/mpssketch.h"

#include "app/pages/positioning/mpscontroller.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zyl {

namespace {

// The sketch draws its series itself; each keeps the name it is known by.
struct Luk {
    const char* nazwa;
    int od, doKata;
    double r;
    QColor kolor;
};
// The arcs (2,3), (2,1), (3,1); angle 0 points up, toward axis 3.
const Luk kLuki[3] = {{"MPSKat1Series", 0, 67, 16, QColor(128, 0, 128)},
                      {"MPSKat2Series", 67, 110, 20, QColor(Qt::blue)},
                      {"MPSKat3Series", 0, 110, 25, QColor(0, 128, 0)}};
// The arrows of axes 1, 2, 3: from the origin to these tips.
struct Strzalka {
    const char* nazwa;
    QPointF grot;
};
const Strzalka kStrzalki[3] = {{"MPSWyborOsi1Series", {25649, 5}},
                               {"MPSWyborOsi2Series", {25649, 60}},
                               {"MPSWyborOsi3Series", {25579, 110}}};

} // namespace

TMpsAxisSketch::TMpsAxisSketch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MPSWyborOsiChart"));
    setMinimumSize(187, 188);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);

    const char* osie[3] = {"MPSWyborOsiXLabel", "MPSWyborOsiYLabel", "MPSWyborOsiZLabel"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::number(i + 1), this);
        l->setObjectName(QString::fromLatin1(osie[i]));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->installEventFilter(this);
        m_osie[std::size_t(i)] = l;
    }
    const char* katy[3] = {"MPSKat32Label", "MPSKat21Label", "MPSKat31Label"};
    const char* podpisy[3] = {"\u2222(2,3) = ", "\u2222(2,1) = ", "\u2222(3,1) = "};
    const QColor kolory[3] = {QColor(128, 0, 128), QColor(Qt::black), QColor(0, 128, 0)};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(podpisy[i]), this);
        l->setObjectName(QString::fromLatin1(katy[i]));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kolory[i]);
        l->setPalette(p);
        m_katy[std::size_t(i)] = l;
    }
    showAxis(1);
}

void TMpsAxisSketch::showAxis(int nrosi)
{
    m_os = nrosi;
    for (int i = 0; i < 3; ++i) {
        QPalette p = m_osie[std::size_t(i)]->palette();
        p.setColor(QPalette::WindowText, i == nrosi - 1 ? Qt::red : Qt::black);
        m_osie[std::size_t(i)]->setPalette(p);
    }
    update();
}

QPointF TMpsAxisSketch::toValue(QPointF pixel) const
{
    const double w = std::max(1, width() - 1);
    const double h = std::max(1, height() - 1);
    return {kMpsSketchXMin + pixel.x() / w * (kMpsSketchXMax - kMpsSketchXMin),
            kMpsSketchYMax - pixel.y() / h * (kMpsSketchYMax - kMpsSketchYMin)};
}

QPointF TMpsAxisSketch::toPixel(QPointF value) const
{
    const double w = std::max(1, width() - 1);
    const double h = std::max(1, height() - 1);
    return {(value.x() - kMpsSketchXMin) / (kMpsSketchXMax - kMpsSketchXMin) * w,
            (kMpsSketchYMax - value.y()) / (kMpsSketchYMax - kMpsSketchYMin) * h};
}

void TMpsAxisSketch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF o = toPixel({kMpsSketchOriginX, kMpsSketchOriginY});

    for (const Luk& l : kLuki) {
        QPainterPath path;
        for (int a = l.od; a <= l.doKata; ++a) {
            const double rad = a * std::numbers::pi / 180.0;
            const QPointF pt = toPixel({kMpsSketchOriginX + l.r * std::sin(rad), kMpsSketchOriginY + l.r * std::cos(rad)});
            if (a == l.od)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setPen(QPen(l.kolor, 1.5));
        p.drawPath(path);
    }

    for (int i = 0; i < 3; ++i) {
        const QColor kolor = i == m_os - 1 ? QColor(Qt::red) : QColor(Qt::black);
        const QPointF tip = toPixel(kStrzalki[i].grot);
        p.setPen(QPen(kolor, 2.0));
        p.drawLine(o, tip);
        // The arrow head along the arrow.
        const QPointF d = tip - o;
        const double len = std::hypot(d.x(), d.y());
        if (len < 1.0)
            continue;
        const QPointF u = d / len;
        const QPointF n(-u.y(), u.x());
        const double g = 9.0;
        const QPolygonF glowa({tip, tip - u * g + n * (g / 2.5), tip - u * g - n * (g / 2.5)});
        p.setBrush(kolor);
        p.drawPolygon(glowa);
        p.setBrush(Qt::NoBrush);
    }
}

void TMpsAxisSketch::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLabels();
}

void TMpsAxisSketch::layoutLabels()
{
    const int W = width();
    const int H = height();
    const int dh = std::abs(H - 188);
    const int dw = std::abs(W - 187);
    m_osie[0]->move(W / 3, dh + 160);
    m_osie[1]->move(W / 3, dh / 2 + 96);
    m_osie[2]->move(dw / 7 + 6, dh / 7 + 64);
    // The angle labels stay in the free corner, larger with the sketch.
    const int rozmiar = std::clamp((W - 187 + H - 188) / 30 + 10, 6, 14);
    int top = 4;
    for (QLabel* l : m_katy) {
        QFont f = l->font();
        f.setPointSize(rozmiar);
        l->setFont(f);
        l->adjustSize();
        // An angle's full text stays inside the sketch.
        l->move(std::max(0, std::min(W - 126 - dw / 2, W - l->width() - 4)), top);
        top += l->height() + 2;
    }
    for (QLabel* l : m_osie)
        l->adjustSize();
}

void TMpsAxisSketch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF v = toValue(event->position());
        Q_EMIT clickedAt(v.x(), v.y());
    }
    QWidget::mouseReleaseEvent(event);
}

bool TMpsAxisSketch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 3; ++i) {
            if (watched == m_osie[std::size_t(i)]) {
                Q_EMIT axisLabelClicked(i + 1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zyl

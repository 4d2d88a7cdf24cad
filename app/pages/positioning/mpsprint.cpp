#include "app/pages/positioning/mpsprint.h"

#include "core/language.h"
#include "core/numberformat.h"
#include "platform/chart/view3d.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace zyl {

namespace {

QString L(const char* key, const char* def)
{
    return WyswietlString(QLatin1String(key), QString::fromUtf8(def));
}

struct Plane {
    const char* axes;
    double MpsAngles::*angle;
};
// In the order of the page's labels.
constexpr std::array<Plane, 3> kPlanes{{{"(2,3)", &MpsAngles::kat_yz},
                                        {"(2,1)", &MpsAngles::kat_xy},
                                        {"(3,1)", &MpsAngles::kat_xz}}};

QString caption(const Plane& plane)
{
    return L("InfoWykProstopad", "Squareness") + QLatin1Char(' ') + QLatin1String(plane.axes);
}

QString number(double v)
{
    return withoutNegativeZero(QString::number(v, 'f', 1));
}

} // namespace

TReportResults MpsAngleResults(const MpsAngles& angles)
{
    TReportResults r;
    for (const Plane& plane : kPlanes) {
        r.captions << caption(plane);
        r.values << MpsAngleText(angles.*plane.angle);
    }
    return r;
}

void PaintMpsReportPicture(QPainter& p, const QRectF& target, const View3D& view, const MpsAngles* angles)
{
    p.save();
    p.fillRect(target, Qt::white);
    const double unit = std::max(1.0, std::min(target.width(), target.height()) / 400.0);
    QFont f = p.font();
    f.setPixelSize(int(std::lround(11 * unit)));
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());
    double top = target.top() + fm.height() * 0.5;
    if (angles) {
        // The angles as the page shows them, in the free corner.
        p.setPen(Qt::black);
        for (const Plane& plane : kPlanes) {
            p.drawText(QPointF(target.left() + fm.height(), top + fm.ascent()),
                       caption(plane) + QStringLiteral(" = ") + MpsAngleText(angles->*plane.angle));
            top += fm.height();
        }
    }
    // Room for the axis names around the volume.
    const double margin = fm.height() * 4.0;
    const QRectF inside = QRectF(target.left() + margin, top + fm.height(), target.width() - 2 * margin,
                                 target.bottom() - top - fm.height() - margin)
                              .normalized();
    view.render(p, inside);

    Vec3 lo, hi;
    if (view.scene().bounds(lo, hi)) {
        View3DProjection proj;
        proj.update(view.scene(), view.camera(), inside);
        const QPointF o = proj.project(lo);
        struct Edge {
            Vec3 end;
            QString name;
            double from, to;
        };
        const Edge edges[3] = {
            {{hi.x, lo.y, lo.z}, QStringLiteral("X (1)"), lo.x, hi.x},
            {{lo.x, hi.y, lo.z}, QStringLiteral("Y (2)"), lo.y, hi.y},
            {{lo.x, lo.y, hi.z}, QStringLiteral("Z (3)"), lo.z, hi.z},
        };
        QPen pen(QColor(90, 90, 90), 1.2 * unit);
        for (const Edge& e : edges) {
            const QPointF end = proj.project(e.end);
            const QPointF d = end - o;
            const double len = std::hypot(d.x(), d.y());
            p.setPen(pen);
            p.drawLine(o, end);
            // The name and the range beyond the end, away from the corner.
            const QPointF u = len > 1.0 ? d / len : QPointF(0, -1);
            const QString text = e.name + QStringLiteral(": ") + number(e.from) + QStringLiteral(" ... ")
                                 + number(e.to) + QStringLiteral(" mm");
            const double w = fm.horizontalAdvance(text);
            QPointF at = end + u * (fm.height() * 1.2);
            QRectF box(at.x() - (u.x() < -0.3 ? w : u.x() > 0.3 ? 0.0 : w / 2), at.y() - fm.height() / 2, w,
                       fm.height());
            // Kept on the picture.
            box.moveLeft(std::clamp(box.left(), target.left(), target.right() - w));
            box.moveTop(std::clamp(box.top(), target.top(), target.bottom() - fm.height()));
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter, text);
        }
    }
    p.restore();
}

} // namespace zyl

#include "app/pages/positioning/mpsprint.h"

#include "core/language.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "app/pages/positioning/mpsview.h"
#include "platform/chart/view3d.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace zyl {

namespace {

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

// The scene's axes: x along machine X, y along Y, z (up) along Z.
struct Axis {
    QString name;
    Vec3 dir;
    double Vec3::*coordinate;
};
const std::array<Axis, 3>& axes()
{
    static const std::array<Axis, 3> a{{{QStringLiteral("X (1)"), {1, 0, 0}, &Vec3::x},
                                        {QStringLiteral("Y (2)"), {0, 1, 0}, &Vec3::y},
                                        {QStringLiteral("Z (3)"), {0, 0, 1}, &Vec3::z}}};
    return a;
}

// A part of the text beside the picture: its size and how it paints with
// its top left corner at a point.
struct Block {
    QSizeF size;
    std::function<void(QPainter&, QPointF)> paint;
};

Block textLines(const QStringList& lines, const QFontMetricsF& fm)
{
    double w = 0;
    for (const QString& l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    return {QSizeF(w, fm.height() * lines.size()), [lines, fm](QPainter& p, QPointF at) {
                p.setPen(Qt::black);
                for (const QString& l : lines) {
                    p.drawText(QPointF(at.x(), at.y() + fm.ascent()), l);
                    at.ry() += fm.height();
                }
            }};
}

// The pen of lattice `k` of `n`: the first on top at the base width, each
// later one wider under it, so that a lattice lying on another still shows
// along both sides of it.
double latticeWidth(std::size_t k, double unit) { return unit * (1.5 + 2.5 * double(k)); }
// Half the side of its points' squares: wider than its pen.
double latticeSquare(std::size_t k, double unit) { return latticeWidth(k, unit) / 2 + 1.25 * unit; }

// Each lattice's colour as a line with a point on it, as wide as it is
// drawn, then its name.
Block legend(const std::vector<TMpsLattice>& lattices, const QFontMetricsF& fm, double unit)
{
    const double sample = fm.height() * 2.2;
    const double gap = fm.height() * 0.5;
    double w = 0;
    for (const TMpsLattice& l : lattices)
        w = std::max(w, sample + gap + fm.horizontalAdvance(l.name));
    std::vector<std::pair<QString, QColor>> entries;
    for (const TMpsLattice& l : lattices)
        entries.emplace_back(l.name, l.colour);
    return {QSizeF(w, fm.height() * double(entries.size())), [entries, fm, sample, gap, unit](QPainter& p, QPointF at) {
                // The lowest first, as the picture draws them.
                for (std::size_t k = entries.size(); k-- > 0;) {
                    const QColor& colour = entries[k].second;
                    const double y = at.y() + fm.height() * (double(k) + 0.5);
                    p.setPen(QPen(colour, latticeWidth(k, unit), Qt::SolidLine, Qt::FlatCap));
                    p.drawLine(QPointF(at.x(), y), QPointF(at.x() + sample, y));
                    const double s = latticeSquare(k, unit);
                    p.fillRect(QRectF(at.x() + sample / 2 - s, y - s, 2 * s, 2 * s), colour);
                }
                p.setPen(Qt::black);
                for (std::size_t k = 0; k < entries.size(); ++k)
                    p.drawText(QPointF(at.x() + sample + gap, at.y() + fm.height() * double(k) + fm.ascent()),
                               entries[k].first);
            }};
}

// The axes' directions on paper for a camera: length 1 across the view,
// shorter the more an axis runs in depth.
std::array<QPointF, 3> axisDirections(const View3DCamera& camera)
{
    // Only the turn matters: an empty scene, a unit square.
    static const View3DScene none;
    View3DProjection proj;
    proj.update(none, camera, QRectF(0, 0, 100, 100));
    const QPointF o = proj.project(Vec3{});
    const double s = proj.scale() > 0.0 ? proj.scale() : 1.0;
    std::array<QPointF, 3> v;
    for (std::size_t k = 0; k < axes().size(); ++k)
        v[k] = (proj.project(axes()[k].dir) - o) / s;
    return v;
}

// Shorter than this an axis is seen end on: a point with its name beside it.
constexpr double kEndOn = 0.15;
// Two arrows closer than this on paper read as one.
constexpr double kLeastApartDeg = 30.0;

bool arrowsApart(const std::array<QPointF, 3>& v)
{
    for (std::size_t a = 0; a < v.size(); ++a)
        for (std::size_t b = a + 1; b < v.size(); ++b) {
            const double na = std::hypot(v[a].x(), v[a].y()), nb = std::hypot(v[b].x(), v[b].y());
            if (na <= kEndOn || nb <= kEndOn)
                continue;
            const double c = std::clamp((v[a].x() * v[b].x() + v[a].y() * v[b].y()) / (na * nb), -1.0, 1.0);
            if (std::acos(c) * 180.0 / std::numbers::pi < kLeastApartDeg)
                return false;
        }
    return true;
}

// The turn the key is drawn at: the picture's, unless two axes would lie
// along one line there (seen level, X and Y both run to the right, one
// toward the reader, one away). Then the nearest turn that parts them,
// raised or lowered before turned about the vertical: a change of height
// keeps each axis's run to the left or right as the picture has it.
View3DCamera keyCamera(const View3DCamera& picture)
{
    if (arrowsApart(axisDirections(picture)))
        return picture;
    const View3DMouseRules limits = MpsChartMouseRules();
    View3DCamera best = picture;
    double bestCost = std::numeric_limits<double>::infinity();
    for (int de = -90; de <= 90; de += 5)
        for (int dr = -45; dr <= 45; dr += 5) {
            const double cost = std::abs(de) + 2.0 * std::abs(dr);
            if (cost >= bestCost)
                continue;
            View3DCamera c = picture;
            c.elevation = std::clamp(picture.elevation + de, limits.elevationMin, limits.elevationMax);
            c.rotation = std::clamp(picture.rotation + dr, limits.rotationMin, limits.rotationMax);
            if (arrowsApart(axisDirections(c))) {
                best = c;
                bestCost = cost;
            }
        }
    return best;
}

// The three axis directions as the picture shows them, arrows from one
// point with their names beyond the tips, no name on another or on an arrow,
// no arrow along another.
Block directions(const View3DCamera& camera, const QFontMetricsF& fm)
{
    const double len = fm.height() * 2.2;
    const double head = fm.height() * 0.45;
    std::vector<QLineF> arrows;
    std::vector<std::pair<QRectF, QString>> names;
    struct Seen {
        QPointF u;   // unit direction on paper
        QPointF tip;
    };
    std::vector<Seen> seen;
    const std::array<QPointF, 3> dirs = axisDirections(keyCamera(camera));
    // Every arrow first: a name must stay clear of an arrow drawn after it.
    for (const QPointF& v : dirs) {
        const double n = std::hypot(v.x(), v.y());
        // Seen end on, the name goes beside the point.
        const QPointF u = n > kEndOn ? v / n : QPointF(0.7071, 0.7071);
        const QPointF tip = v * len;
        if (n > kEndOn) {
            arrows.emplace_back(QPointF(), tip);
            const QPointF side(-u.y(), u.x());
            arrows.emplace_back(tip, tip - u * head + side * (head / 2.5));
            arrows.emplace_back(tip, tip - u * head - side * (head / 2.5));
        }
        seen.push_back({u, tip});
    }
    for (std::size_t k = 0; k < axes().size(); ++k) {
        const Axis& a = axes()[k];
        const QPointF u = seen[k].u;
        const QPointF tip = seen[k].tip;
        const QSizeF box(fm.horizontalAdvance(a.name), fm.height());
        QPointF at = tip + u * (std::abs(u.x()) * box.width() / 2 + std::abs(u.y()) * box.height() / 2 + fm.height() * 0.3);
        QRectF r(at - QPointF(box.width() / 2, box.height() / 2), box);
        const auto clear = [&](const QRectF& b) {
            for (const auto& [other, name] : names)
                if (other.intersects(b))
                    return false;
            for (const QLineF& l : arrows) {
                const QRectF lb = QRectF(l.p1(), l.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
                if (!lb.intersects(b))
                    continue;
                // Sample the arrow: it is short.
                for (int i = 0; i <= 20; ++i)
                    if (b.contains(l.pointAt(i / 20.0)))
                        return false;
            }
            return true;
        };
        // Along its own arrow first, then to either side of it.
        const QPointF side(-u.y(), u.x());
        const QRectF start = r;
        bool placed = clear(r);
        for (int step = 1; step < 40 && !placed; ++step) {
            for (const QPointF& d : {u * double(step), side * double(step), -side * double(step)}) {
                const QRectF t = start.translated(d * (fm.height() * 0.25));
                if (clear(t)) {
                    r = t;
                    placed = true;
                    break;
                }
            }
        }
        names.emplace_back(r, a.name);
    }
    QRectF all;
    for (const QLineF& l : arrows)
        all |= QRectF(l.p1(), l.p2()).normalized();
    for (const auto& [r, name] : names)
        all |= r;
    return {all.size(), [arrows, names, all](QPainter& p, QPointF at) {
                const QPointF shift = at - all.topLeft();
                p.setPen(QPen(QColor(90, 90, 90), 1.2));
                for (const QLineF& l : arrows)
                    p.drawLine(l.translated(shift));
                p.setPen(Qt::black);
                for (const auto& [r, name] : names)
                    p.drawText(r.translated(shift), Qt::AlignCenter, name);
            }};
}

// Where the texts go (a column on the left or a band along the top) and the
// rectangle left to the picture.
struct Layout {
    std::vector<QPointF> at;
    QRectF picture;
    bool fits = false; // the texts fit beside the picture this way
    double zoom = 0;
};

Layout arrange(const std::vector<Block>& blocks, const QRectF& target, double pad, double gap, bool column,
               const View3D& view)
{
    Layout out;
    double along = 0, across = 0;
    for (const Block& b : blocks) {
        out.at.push_back(column ? QPointF(target.left() + pad, target.top() + pad + along)
                                : QPointF(target.left() + pad + along, target.top() + pad));
        along += (column ? b.size.height() : b.size.width()) + gap;
        across = std::max(across, column ? b.size.width() : b.size.height());
    }
    along -= blocks.empty() ? 0 : gap;
    out.fits = along <= (column ? target.height() : target.width()) - 2 * pad;
    out.picture = column ? QRectF(QPointF(target.left() + pad + across + 2 * gap, target.top() + pad),
                                  QPointF(target.right() - pad, target.bottom() - pad))
                         : QRectF(QPointF(target.left() + pad, target.top() + pad + across + 2 * gap),
                                  QPointF(target.right() - pad, target.bottom() - pad));
    if (out.picture.width() > 1 && out.picture.height() > 1)
        out.zoom = View3DFitCamera(view.scene(), view.camera(), out.picture).zoom;
    return out;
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

QStringList MpsTravelLines(const std::array<TMpsTravel, 3>& travel, double magnification)
{
    const TDystans_Unit unit = TypDystansUnit(_typ_dystans, false);
    QStringList lines;
    for (std::size_t a = 0; a < 3; ++a)
        lines << axes()[a].name + QStringLiteral(": ") + withoutNegativeZero(DystToStr(unit, travel[a].from))
                     + QStringLiteral(" ... ") + withoutNegativeZero(DystToStr(unit, travel[a].to)) + QLatin1Char(' ')
                     + DystUnitText(unit);
    if (magnification > 0.0) {
        const QString times = QString::number(magnification, 'g', 6).replace(QLatin1Char('.'), decimalSeparator());
        lines << L("InfoMPSPowiekszenie", "Deviations drawn %s times enlarged").replace(QStringLiteral("%s"), times);
    }
    return lines;
}

void PaintMpsReportPicture(QPainter& p, const QRectF& target, const View3D& view, const TMpsPrintFacts& facts)
{
    p.save();
    p.setClipRect(target, Qt::IntersectClip);
    p.fillRect(target, Qt::white);
    const double unit = std::max(1.0, std::min(target.width(), target.height()) / 400.0);
    QFont f = p.font();
    f.setPixelSize(int(std::lround(11 * unit)));
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());

    std::vector<Block> blocks;
    if (facts.angles) {
        QStringList lines;
        for (const Plane& plane : kPlanes)
            lines << caption(plane) + QStringLiteral(" = ") + MpsAngleText(*facts.angles.*plane.angle);
        blocks.push_back(textLines(lines, fm));
    }
    Vec3 lo, hi;
    const bool drawn = view.scene().bounds(lo, hi);
    if (drawn && facts.travel)
        blocks.push_back(textLines(MpsTravelLines(*facts.travel, facts.magnification), fm));
    if (!facts.lattices.empty())
        blocks.push_back(legend(facts.lattices, fm, unit));
    blocks.push_back(directions(view.camera(), fm));

    // Whichever way leaves the picture larger.
    const double pad = fm.height() * 0.5, gap = fm.height() * 0.8;
    Layout a = arrange(blocks, target, pad, gap, true, view);
    const Layout b = arrange(blocks, target, pad, gap, false, view);
    if (b.fits && (!a.fits || b.zoom > a.zoom))
        a = b;
    const double reach = facts.lattices.empty() ? 3.0 : latticeSquare(facts.lattices.size() - 1, unit) + unit;
    if (drawn && a.picture.width() > 2 * reach && a.picture.height() > 2 * reach) {
        // The points' squares and the wide pens reach past the lines' ends.
        const QRectF r = a.picture.adjusted(reach, reach, -reach, -reach);
        View3DProjection proj;
        proj.update(view.scene(), View3DFitCamera(view.scene(), view.camera(), r), r);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        if (facts.lattices.empty()) {
            proj.paint(p);
        } else {
            // A wire frame hides nothing: lattice by lattice, the lowest
            // first, each whole, not mixed by depth.
            for (std::size_t k = facts.lattices.size(); k-- > 0;) {
                const TMpsLattice& l = facts.lattices[k];
                QPen pen(l.colour, latticeWidth(k, unit), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                for (const std::vector<Vec3>& line : l.lines) {
                    QPolygonF poly;
                    poly.reserve(qsizetype(line.size()));
                    for (const Vec3& v : line)
                        poly << proj.project(v);
                    p.drawPolyline(poly);
                }
                const double s = latticeSquare(k, unit);
                std::vector<QRectF> squares;
                squares.reserve(l.points.size());
                for (const Vec3& v : l.points) {
                    const QPointF c = proj.project(v);
                    squares.emplace_back(c.x() - s, c.y() - s, 2 * s, 2 * s);
                }
                p.setPen(Qt::NoPen);
                p.setBrush(l.colour);
                p.drawRects(squares.data(), int(squares.size()));
            }
        }
        p.restore();
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i].paint(p, a.at[i]);
    p.restore();
}

} // namespace zyl

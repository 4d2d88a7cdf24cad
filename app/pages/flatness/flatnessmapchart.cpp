#include "app/pages/flatness/flatnessmapchart.h"

#include "app/log.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "platform/chart/segmentbox.h"
#include "ui/controls/flatnesspicture.h"

#include <QtGui/QClipboard>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <array>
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

namespace {

// The plot's extent: x, z (the surface) and y (the height), min and max.
std::array<double, 6> plotExtent(const std::vector<TFlatnessMapPlotLine>& plot)
{
    std::array<double, 6> e{1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
    for (const TFlatnessMapPlotLine& l : plot)
        for (const TPoint3d& p : l.points) {
            e[0] = std::min(e[0], p.x);
            e[1] = std::max(e[1], p.x);
            e[2] = std::min(e[2], p.z);
            e[3] = std::max(e[3], p.z);
            e[4] = std::min(e[4], p.y);
            e[5] = std::max(e[5], p.y);
        }
    return e;
}

bool anyFixed(const TFlatnessMapAxes& o)
{
    for (int i = 0; i < 3; ++i)
        if (!o[i].autoMin || !o[i].autoMax)
            return true;
    return false;
}

} // namespace

std::array<double, 6> FlatnessMapExtent(const std::vector<TFlatnessMapPlotLine>& plot, const TFlatnessMapAxes& osie)
{
    std::array<double, 6> e = plotExtent(plot);
    // Extent index of each axis's minimum: X along the surface's x, Y the
    // height, Z the surface's second direction.
    const int gdzie[3] = {0, 4, 2};
    for (int os = 0; os < 3; ++os) {
        const TFlatnessMapAxisRange& r = osie[os];
        if (!r.autoMin)
            e[std::size_t(gdzie[os])] = r.min;
        if (!r.autoMax)
            e[std::size_t(gdzie[os] + 1)] = r.max;
    }
    return e;
}

std::vector<TFlatnessMapPlotLine> FlatnessMapClip(const std::vector<TFlatnessMapPlotLine>& plot,
                                                  const std::array<double, 6>& e)
{
    // A point on an end counts as inside, whatever the rounding of the
    // operator's value.
    const auto w = [](double lo, double hi, double v) {
        const double tol = 1e-9 * std::max({std::abs(lo), std::abs(hi), 1.0});
        return v >= lo - tol && v <= hi + tol;
    };
    std::vector<TFlatnessMapPlotLine> out;
    for (const TFlatnessMapPlotLine& l : plot) {
        TFlatnessMapPlotLine kawalek{l.linia, {}, l.marksSelection};
        for (const TPoint3d& p : l.points) {
            if (w(e[0], e[1], p.x) && w(e[2], e[3], p.z) && w(e[4], e[5], p.y)) {
                kawalek.points.push_back(p);
            } else if (!kawalek.points.empty()) {
                out.push_back(std::move(kawalek));
                kawalek = TFlatnessMapPlotLine{l.linia, {}, l.marksSelection};
            }
        }
        if (!kawalek.points.empty())
            out.push_back(std::move(kawalek));
    }
    return out;
}

void FlatnessMapScene(View3DScene& scene, const std::vector<TFlatnessMapPlotLine>& wszystkie, int selected,
                      const QColor& selectedColour, double& exaggeration, const TFlatnessMapAxes& osie)
{
    scene.clear();
    exaggeration = 1.0;
    const std::array<double, 6> zakres = FlatnessMapExtent(wszystkie, osie);
    const std::vector<TFlatnessMapPlotLine> plot = anyFixed(osie) ? FlatnessMapClip(wszystkie, zakres) : wszystkie;
    if (plot.empty())
        return;
    const auto [xmin, xmax, zmin, zmax, hmin, hmax] = zakres;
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
    // Every line in its own series, in blue; the selected line, where it
    // stands out, in the selected-line series instead, in its colour.
    std::vector<const TFlatnessMapPlotLine*> MapaPlaskosciPomiaryPoint3DSeries;
    std::vector<const TFlatnessMapPlotLine*> MapaPlaskosciPomiarPoint3DSeries;
    for (const TFlatnessMapPlotLine& l : plot)
        (FlatnessLineMarked(l, selected) ? MapaPlaskosciPomiarPoint3DSeries : MapaPlaskosciPomiaryPoint3DSeries).push_back(&l);
    const auto rysuj = [&](const std::vector<const TFlatnessMapPlotLine*>& seria, const QColor& kolor, bool wybrana) {
        for (const TFlatnessMapPlotLine* l : seria) {
            std::vector<Vec3> pts;
            pts.reserve(l->points.size());
            for (const TPoint3d& p : l->points)
                pts.push_back({p.x, p.z, p.y * k});
            scene.addPoints(pts, kolor, wybrana ? 4.0 : 3.0);
            scene.addLine(std::move(pts), kolor, wybrana ? 2.0 : 1.0);
        }
    };
    rysuj(MapaPlaskosciPomiaryPoint3DSeries, QColor(Qt::blue), false);
    rysuj(MapaPlaskosciPomiarPoint3DSeries, selectedColour, true);
}

namespace {

// A tick step of 1, 2 or 5 times a power of ten giving about `n` steps.
double tickStep(double zakres, int n)
{
    if (!(zakres > 0.0) || !std::isfinite(zakres))
        return 1.0;
    const double surowy = zakres / n;
    const double p10 = std::pow(10.0, std::floor(std::log10(surowy)));
    const double m = surowy / p10;
    return (m <= 1.0 ? 1.0 : m <= 2.0 ? 2.0 : m <= 5.0 ? 5.0 : 10.0) * p10;
}

// The ticks (display units) from `lo` to `hi`; one at `lo` for no range.
std::vector<double> ticks(double lo, double hi, double step)
{
    std::vector<double> out;
    if (!(hi > lo))
        return {lo};
    const double eps = step * 1e-9;
    for (double v = std::ceil((lo - eps) / step) * step; v <= hi + eps && out.size() < 100; v += step)
        out.push_back(std::abs(v) < eps ? 0.0 : v);
    return out;
}

QString tickText(double v, double step)
{
    const int miejsca = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    QString t = formatFixed(v, miejsca);
    // A zero never prints with a sign.
    bool zero = true;
    for (QChar c : t)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    if (zero && t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    return t;
}

// The box of text placed beyond `at` in the direction `d`, far enough that
// it no longer covers `at`.
QRectF labelBox(const QFontMetricsF& fm, const QPointF& at, QPointF d, const QString& t)
{
    const QSizeF r(fm.horizontalAdvance(t), fm.height());
    const double len = std::hypot(d.x(), d.y());
    d = len > 0.0 ? d / len : QPointF(0.0, 1.0);
    const double k = std::abs(d.x()) * r.width() / 2.0 + std::abs(d.y()) * r.height() / 2.0 + fm.height() * 0.3;
    const QPointF c = at + d * k;
    return QRectF(c.x() - r.width() / 2.0, c.y() - r.height() / 2.0, r.width(), r.height());
}

// Text beyond `at` in the direction `d`, on a white ground, so that no scale
// line runs through its words.
void label(QPainter& p, const QPointF& at, QPointF d, const QString& t)
{
    const QFontMetricsF fm(p.font());
    const QRectF box = labelBox(fm, at, d, t);
    const double m = fm.height() * 0.08;
    p.fillRect(box.adjusted(-m, -m, m, m), Qt::white);
    p.drawText(box, Qt::AlignCenter, t);
}

} // namespace

void PaintFlatnessMapReport(QPainter& p, const QRectF& cel, const std::vector<TFlatnessMapPlotLine>& plot,
                            int selected, const QColor& selectedColour, const View3DCamera& kamera,
                            TDystans_Unit pozycja, TDystans_Unit wysokosc, const TFlatnessMapAxes& osie)
{
    p.save();
    p.setClipRect(cel, Qt::IntersectClip);
    p.fillRect(cel, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    View3DScene scene;
    double k = 1.0;
    const std::array<double, 6> zakres = FlatnessMapExtent(plot, osie);
    const std::vector<TFlatnessMapPlotLine> widoczne = anyFixed(osie) ? FlatnessMapClip(plot, zakres) : plot;
    FlatnessMapScene(scene, widoczne, selected, selectedColour, k, osie);
    if (scene.isEmpty()) {
        p.restore();
        return;
    }
    const auto [xmin, xmax, zmin, zmax, hmin, hmax] = zakres;
    // Millimetres per display unit of each axis.
    const double mmPoz = 1.0 / DystToDystUnit(pozycja, 1.0);
    const double mmWys = 1.0 / DystToDystUnit(wysokosc, 1.0);
    const double rozpietosc = std::max({xmax - xmin, zmax - zmin, 1e-9});
    const double kreska = rozpietosc * 0.025;
    const double h0 = hmin * k;
    const QColor kolorOsi(60, 60, 60);

    // A scale label at the end of its tick. A height is read level with
    // its tick, so its label stands beside it, not off along the tick.
    struct Tick {
        Vec3 from, at;
        QString text;
        bool level = false;
    };
    std::vector<Tick> opisy;
    // `bezPierwszej`: the axis starts at a corner another axis labels.
    auto os = [&](double lo, double hi, double mm, auto punkt, auto koniec, bool bezPierwszej = false,
                  bool poziomo = false, double krok = 0.0) {
        const double step = krok > 0.0 ? krok : tickStep((hi - lo) / mm, 5);
        for (double v : ticks(lo / mm, hi / mm, step)) {
            scene.addLine({punkt(v * mm), koniec(v * mm)}, kolorOsi, 1.0);
            if (!(bezPierwszej && std::abs(v * mm - lo) < step * mm * 1e-6))
                opisy.push_back({punkt(v * mm), koniec(v * mm), tickText(v, step), poziomo});
        }
    };
    // x along the front edge, z (the surface's second direction) along the
    // right edge, the height on a post beside the back-left corner, moved
    // out by `odsun` until its labels stand clear of the map's lines.
    double xs = xmin, zs = zmax;
    double wysLo = hmin, wysHi = hmax;
    auto zbuduj = [&](double odsun, QPointF kierunekSlupka, int krokiWysokosci) {
        FlatnessMapScene(scene, widoczne, selected, selectedColour, k, osie);
        opisy.clear();
        xs = xmin - odsun * kierunekSlupka.x();
        zs = zmax + odsun * kierunekSlupka.y();
        scene.addLine({{xmin, zmin, h0}, {xmax, zmin, h0}}, kolorOsi, 1.5);
        os(xmin, xmax, mmPoz, [&](double x) { return Vec3{x, zmin, h0}; },
           [&](double x) { return Vec3{x, zmin - kreska, h0}; });
        scene.addLine({{xmax, zmin, h0}, {xmax, zmax, h0}}, kolorOsi, 1.5);
        os(zmin, zmax, mmPoz, [&](double z) { return Vec3{xmax, z, h0}; },
           [&](double z) { return Vec3{xmax + kreska, z, h0}; }, true);
        // The post runs from whole step to whole step: a short one still
        // carries a scale.
        const double krok = tickStep((hmax - hmin) / mmWys, krokiWysokosci);
        wysLo = hmin;
        wysHi = hmax;
        // An end the operator fixed stays where it is.
        if (hmax > hmin) {
            if (osie.y.autoMin)
                wysLo = std::floor(hmin / mmWys / krok + 1e-9) * krok * mmWys;
            if (osie.y.autoMax)
                wysHi = std::ceil(hmax / mmWys / krok - 1e-9) * krok * mmWys;
        }
        scene.addLine({{xs, zs, wysLo * k}, {xs, zs, wysHi * k}}, kolorOsi, 1.5);
        os(wysLo, wysHi, mmWys, [&](double h) { return Vec3{xs, zs, h * k}; },
           [&](double h) { return Vec3{xs - kreska, zs, h * k}; }, false, true, krok);
    };

    QFont f = p.font();
    f.setPixelSize(std::max(9, int(std::min(cel.height(), cel.width()) / 38.0)));
    const QFontMetricsF fm(f);
    // Room for the scales around the map.
    View3DCamera c = kamera;
    c.zoom = (c.zoom > 0.0 ? c.zoom : 1.0) * 0.8;
    View3DProjection proj;
    QPointF srodek;
    auto kierunek = [&](const Tick& t) {
        const QPointF koniec = proj.project(t.at);
        return t.level ? QPointF(koniec.x() < proj.project(t.from).x() ? -1.0 : 1.0, 0.0) : koniec - srodek;
    };
    QFont pogrubiona = f;
    pogrubiona.setBold(true);
    const QFontMetricsF fmb(pogrubiona);
    const double dalej = rozpietosc * 0.2;
    const auto gora = [&] { return (wysHi > wysLo ? wysHi * k : h0) + dalej; };
    // Whether the height post (its stem, its ticks, their labels and its
    // name) comes within a gap of a line of the map or of its outline:
    // the post stands beside the mesh, never in it.
    auto slupekNaMapie = [&] {
        const double odstep = fm.height() * 0.4;
        std::vector<QLineF> mapa;
        const auto odcinki = [&](const std::vector<Vec3>& pts) {
            for (std::size_t i = 1; i < pts.size(); ++i)
                mapa.emplace_back(proj.project(pts[i - 1]), proj.project(pts[i]));
        };
        odcinki({{xmin, zmin, h0}, {xmax, zmin, h0}, {xmax, zmax, h0}, {xmin, zmax, h0}, {xmin, zmin, h0}});
        for (const TFlatnessMapPlotLine& l : widoczne) {
            std::vector<Vec3> pts;
            pts.reserve(l.points.size());
            for (const TPoint3d& q : l.points)
                pts.push_back({q.x, q.z, q.y * k});
            odcinki(pts);
        }
        std::vector<QLineF> slupek{QLineF(proj.project({xs, zs, wysLo * k}), proj.project({xs, zs, wysHi * k}))};
        std::vector<QRectF> napisy;
        for (const Tick& t : opisy) {
            if (!t.level)
                continue;
            slupek.emplace_back(proj.project(t.from), proj.project(t.at));
            napisy.push_back(labelBox(fm, proj.project(t.at), kierunek(t), t.text));
        }
        const QPointF szczyt = proj.project({xs - kreska, zs, gora()});
        napisy.push_back(labelBox(fmb, szczyt, szczyt - srodek, QStringLiteral("Z [") + DystUnitText(wysokosc) + QLatin1Char(']')));
        for (const QLineF& m : mapa) {
            for (const QLineF& s : slupek)
                if (SegmentDistance(m, s) < odstep)
                    return true;
            for (const QRectF& b : napisy)
                if (SegmentMeetsRect(m, b.adjusted(-odstep, -odstep, odstep, odstep)))
                    return true;
        }
        return false;
    };
    // Whether two height labels' white grounds overlap: the post is too
    // short for that many ticks.
    auto wysokosciNachodza = [&] {
        const double m = fm.height() * 0.08;
        std::vector<QRectF> pola;
        for (const Tick& t : opisy)
            if (t.level)
                pola.push_back(labelBox(fm, proj.project(t.at), kierunek(t), t.text).adjusted(-m, -m, m, m));
        for (std::size_t i = 0; i < pola.size(); ++i)
            for (std::size_t j = i + 1; j < pola.size(); ++j)
                if (pola[i].intersects(pola[j]))
                    return true;
        return false;
    };
    // Out from the corner diagonally, to the left or behind, the nearest
    // place that is clear.
    bool wolny = false;
    for (double odsun : {0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6}) {
        for (const QPointF kierunekSlupka : {QPointF(1, 1), QPointF(1, 0), QPointF(0, 1)}) {
            for (int kroki : {5, 4, 3, 2}) {
                zbuduj(odsun * rozpietosc, kierunekSlupka, kroki);
                proj.update(scene, c, cel);
                srodek = proj.project({(xmin + xmax) / 2, (zmin + zmax) / 2, (hmin + hmax) / 2 * k});
                if (!wysokosciNachodza())
                    break;
            }
            wolny = !slupekNaMapie();
            if (wolny || odsun == 0.0)
                break;
        }
        if (wolny)
            break;
    }
    proj.paint(p);

    p.setFont(f);
    p.setPen(Qt::black);
    for (const Tick& t : opisy)
        label(p, proj.project(t.at), kierunek(t), t.text);
    // Each axis's name and unit beyond its end.
    p.setFont(pogrubiona);
    const QString up = QStringLiteral(" [") + DystUnitText(pozycja) + QLatin1Char(']');
    const auto nazwa = [&](const Vec3& at, const QString& t) {
        const QPointF q = proj.project(at);
        label(p, q, q - srodek, t);
    };
    nazwa({xmax + dalej, zmin - kreska, h0}, QStringLiteral("X") + up);
    nazwa({xmax + kreska, zmax + dalej, h0}, QStringLiteral("Y") + up);
    nazwa({xs - kreska, zs, gora()}, QStringLiteral("Z [") + DystUnitText(wysokosc) + QLatin1Char(']'));
    p.restore();
}

void PaintIncompleteFlatnessMap(QPainter& p, const QRectF& cel, const TFlatnessMapDrawing& szkic, const QString& dlaczego)
{
    p.save();
    p.setClipRect(cel, Qt::IntersectClip);
    p.fillRect(cel, Qt::white);
    const double bok = std::min(cel.height(), cel.width() / 2.0);
    const QRectF obraz(cel.left(), cel.top() + (cel.height() - bok) / 2.0, bok, bok);
    if (!szkic.rozmiar.isEmpty()) {
        p.save();
        p.translate(obraz.topLeft());
        p.scale(bok / szkic.rozmiar.width(), bok / szkic.rozmiar.height());
        FlatnessMapDraw(p, szkic);
        p.restore();
    }
    QFont f = p.font();
    f.setPixelSize(std::max(10, int(cel.height() / 24.0)));
    p.setFont(f);
    p.setPen(Qt::black);
    const QString tekst = dlaczego.isEmpty() ? L("InfoMapaNiepelna", "The map is not drawn: it needs every line of its "
                                                                      "pattern, measured and levelled.")
                                             : dlaczego;
    const double m = cel.width() * 0.03;
    const QRectF pole(obraz.right() + m, cel.top() + m, cel.right() - obraz.right() - 2 * m, cel.height() - 2 * m);
    p.drawText(pole, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, tekst);
    p.restore();
}

TFlatnessMapChart::TFlatnessMapChart(QWidget* parent) : View3D(parent)
{
    setMinimumSize(300, 240);
    setMapCamera(m_cam);
    // A right click that does not drag opens the chart's menu.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("MapaPlaskosciPopupMenu"));
    // The chart's bottom (X), depth (Z) and left (Y) axes, each captioned
    // as the picture names it: the surface's X and Y, the heights Z.
    const struct {
        const char* nazwa;
        const char* tekst;
        int os;
    } osie[] = {{"MapaPlaskosciOsXMenuItem", "X axis...", 0},
                {"MapaPlaskosciOsZMenuItem", "Y axis...", 2},
                {"MapaPlaskosciOsYMenuItem", "Z axis...", 1}};
    for (const auto& o : osie) {
        QAction* a = m_menu->addAction(QString::fromLatin1(o.tekst));
        a->setObjectName(QString::fromLatin1(o.nazwa));
        connect(a, &QAction::triggered, this, [this, os = o.os] { Q_EMIT axisChosen(os); });
    }
    m_menu->addSeparator();
    QAction* kopiuj = m_menu->addAction(L("InfoKopiujDoSchowka", "Copy to clipboard"));
    kopiuj->setObjectName(QStringLiteral("MapaPlaskosciKopiujDoSchowkaMenuItem"));
    connect(kopiuj, &QAction::triggered, this, [this] { copyToClipboard(); });
}

QImage TFlatnessMapChart::picture() const
{
    QImage obraz(size(), QImage::Format_RGB32);
    obraz.fill(Qt::white);
    QPainter p(&obraz);
    paintMap(p, QRectF(obraz.rect()));
    return obraz;
}

void TFlatnessMapChart::copyToClipboard() const
{
    if (QClipboard* schowek = QGuiApplication::clipboard())
        schowek->setImage(picture());
    else
        qCWarning(zylApp) << "no clipboard to copy the flatness map to";
}

void TFlatnessMapChart::paintMap(QPainter& p, const QRectF& cel) const
{
    // The map as the report prints it: its scales along the surface's edges
    // and up the height, in the units the page shows.
    if (m_hasMap && !m_plot.empty()) {
        paintReport(p, cel, TypDystansUnit(_typ_dystans, false), TypDystansUnit(_typ_odchylka, false));
        return;
    }
    render(p, cel);
    if (m_emptyText.isEmpty())
        return;
    // Why there is no map, where the map would be.
    p.save();
    p.setPen(palette().color(QPalette::WindowText));
    const double m = std::max(8.0, cel.width() * 0.06);
    p.drawText(cel.adjusted(m, m, -m, -m), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
    p.restore();
}

void TFlatnessMapChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintMap(p, QRectF(rect()));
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

void TFlatnessMapChart::clearMap(const QString& why)
{
    m_emptyText = why;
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

void TFlatnessMapChart::paintReport(QPainter& p, const QRectF& cel, TDystans_Unit pozycja,
                                    TDystans_Unit wysokosc) const
{
    PaintFlatnessMapReport(p, cel, m_plot, m_selected, m_selectedColour, camera(), pozycja, wysokosc, m_osie);
}

void TFlatnessMapChart::setAxes(const TFlatnessMapAxes& osie)
{
    m_osie = osie;
    if (m_hasMap)
        rebuild();
    update();
}

void TFlatnessMapChart::rebuild()
{
    double k = 1.0;
    FlatnessMapScene(scene(), m_plot, m_selected, m_selectedColour, k, m_osie);
    sceneChanged();
}

// ---------------------------------------------------------------- axis view

TFlatnessMapAxisView::TFlatnessMapAxisView(TFlatnessMapChart& chart, int os) : m_chart(chart), m_os(std::clamp(os, 0, 2)) {}

TDystans_Unit TFlatnessMapAxisView::unit() const
{
    return TypDystansUnit(m_os == 1 ? _typ_odchylka : _typ_dystans, false);
}

double TFlatnessMapAxisView::end(bool maksimum) const
{
    const int gdzie[3] = {0, 4, 2};
    const std::array<double, 6> e = m_chart.extent();
    double v = e[std::size_t(gdzie[m_os] + (maksimum ? 1 : 0))];
    // No map: nothing to measure the automatic end by.
    if (std::abs(v) >= 1e299)
        v = 0.0;
    return DystToDystUnit(unit(), v);
}

void TFlatnessMapAxisView::set(bool maksimum, std::optional<double> v, std::optional<bool> automatyczny)
{
    TFlatnessMapAxes o = m_chart.axes();
    TFlatnessMapAxisRange& r = o[m_os];
    if (v)
        (maksimum ? r.max : r.min) = DystUnitToDyst(unit(), *v);
    if (automatyczny)
        (maksimum ? r.autoMax : r.autoMin) = *automatyczny;
    m_chart.setAxes(o);
}

double TFlatnessMapAxisView::Minimum() const { return end(false); }
double TFlatnessMapAxisView::Maximum() const { return end(true); }
void TFlatnessMapAxisView::SetMinimum(double v) { set(false, v, std::nullopt); }
void TFlatnessMapAxisView::SetMaximum(double v) { set(true, v, std::nullopt); }
bool TFlatnessMapAxisView::AutomaticMinimum() const { return m_chart.axes()[m_os].autoMin; }
bool TFlatnessMapAxisView::AutomaticMaximum() const { return m_chart.axes()[m_os].autoMax; }
void TFlatnessMapAxisView::SetAutomaticMinimum(bool on) { set(false, std::nullopt, on); }
void TFlatnessMapAxisView::SetAutomaticMaximum(bool on) { set(true, std::nullopt, on); }

void TFlatnessMapChart::mousePressEvent(QMouseEvent* event)
{
    m_last = event->position().toPoint();
    m_press = m_last;
    m_dragged = false;
    event->accept();
}

void TFlatnessMapChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if ((p - m_press).manhattanLength() > 3)
        m_dragged = true;
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) {
        setMapCamera(FlatnessMapDrag(m_cam, event->buttons(), p.x() - m_last.x(), p.y() - m_last.y(), size()));
        m_last = p;
    }
    event->accept();
}

void TFlatnessMapChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && !m_dragged)
        m_menu->popup(event->globalPosition().toPoint());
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

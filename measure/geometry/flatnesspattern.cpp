/*
 * Turns a flatness map pattern into lines on a unit square, then into a pixel drawing with names,
 * arrows and a selected line, and finds the line nearest to a point. The public functions that
 * take a pattern normalise it first, because the grid divides by the line counts less one. A line
 * is known by its index throughout: building, naming, arrow choice, selection and nearest search
 * all rely on the same order.
 */
#include "measure/geometry/flatnesspattern.h"

#include "core/global.h"
#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

namespace {

// Shaft and head of an arrow pointing along +x, to the right (below, in
// y-up pixels) of a line running along +x through the origin.
constexpr std::array<QPoint, 7> kArrow = {
    QPoint(0, -9), QPoint(20, -9), QPoint(20, -6), QPoint(30, -10),
    QPoint(20, -14), QPoint(20, -11), QPoint(0, -11),
};

// Nearest whole number, halves to even.
int Zaokraglij(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Expects a normalised pattern: a grid count of 1 would divide by zero.
std::vector<TFlatnessMapLine> LiniePodstawowe(const TFlatnessMapPattern& w)
{
    std::vector<TFlatnessMapLine> linie;
    // Measurements other than flatness have just two lines, whatever the method: two parallel
    // ones, or two that meet at a right angle in the origin.
    if (w.Typ != _plaskosc) {
        linie.push_back({0, 0, 1, 0});
        if (w.Typ == _rownoleglosc)
            linie.push_back({0, 1, 1, 1});
        else
            linie.push_back({0, 0, 0, 1});
        return linie;
    }
    if (w.Method == _mapa_siatka) {
        const int nh = w.HorizontalCount;
        const int nv = w.VerticalCount;
        // Horizontals come before verticals; FlatnessMapLineName and FlatnessMapArrowVisible take
        // index HorizontalCount as the first vertical. Five lines lie at 0, 0.25, 0.5, 0.75 and 1.
        for (int b = 0; b < nh; ++b) {
            const double y = static_cast<double>(b) / (nh - 1);
            linie.push_back({0, y, 1, y});
        }
        for (int c = 0; c < nv; ++c) {
            const double x = static_cast<double>(c) / (nv - 1);
            linie.push_back({x, 0, x, 1});
        }
        return linie;
    }
    return {
        {0, 0, 1, 0},      // bottom edge
        {0, 0, 1, 1},      // rising diagonal
        {0, 0, 0, 1},      // left edge
        {0, 1, 1, 0},      // falling diagonal
        {0, 1, 1, 1},      // top edge
        {1, 0, 1, 1},      // right edge
        {0, 0.5, 1, 0.5},  // middle horizontal
        {0.5, 0, 0.5, 1},  // middle vertical
    };
}

TFlatnessMapDrawing Rysuj(const TFlatnessMapPattern& w, const std::vector<TFlatnessMapLine>& jednostkowe,
                   QSize rozmiar, int zaznaczona)
{
    TFlatnessMapDrawing r;
    r.rozmiar = rozmiar;
    // No room inside the margins: the lines would collapse or turn inside out.
    if (rozmiar.width() - 2 * kFlatnessMapMargin < 1 || rozmiar.height() - 2 * kFlatnessMapMargin < 1)
        return r;
    // The same cap applies in MapaNajblizszaOs, so a line that can be found is also one that is
    // drawn.
    const int n = std::min<int>(static_cast<int>(jednostkowe.size()), kFlatnessMapLineCount);
    r.linie.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TFlatnessMapLine& u = jednostkowe[i];
        TFlatnessMapElement e;
        e.indeks = i;
        e.p1 = QPoint(FlatnessMapPixel(u.x1, rozmiar.width()), FlatnessMapPixel(u.y1, rozmiar.height()));
        e.p2 = QPoint(FlatnessMapPixel(u.x2, rozmiar.width()), FlatnessMapPixel(u.y2, rozmiar.height()));
        // An index outside the list, such as -1, selects nothing.
        e.zaznaczona = i == zaznaczona;
        e.strzalka = FlatnessMapArrowVisible(w, i);
        // Computed for hidden arrows too; strzalka alone says whether to show it.
        e.arrowGeometry = FlatnessMapArrowOf(e.p1, e.p2);
        e.nazwa = FlatnessMapLineName(w, i);
        r.linie.push_back(std::move(e));
    }
    return r;
}

} // namespace

TFlatnessMapPattern TFlatnessMapPattern::Normalised() const
{
    TFlatnessMapPattern w = *this;
    // Any unrecognised method value falls back to the plain envelope, so later code has three
    // cases to handle.
    if (w.Method != _mapa_siatka && w.Method != _mapa_koperta_rozszerzona)
        w.Method = _mapa_koperta;
    w.HorizontalCount = std::clamp(w.HorizontalCount, kFlatnessMapAxisCountMin, kFlatnessMapAxisCountMax);
    w.VerticalCount = std::clamp(w.VerticalCount, kFlatnessMapAxisCountMin, kFlatnessMapAxisCountMax);
    return w;
}

TFlatnessMapPattern FlatnessMapPatternFromProgramState()
{
    const TSettingsValues& u = ProgramSettings();
    TFlatnessMapPattern w;
    // These values are taken as stored, without limits; the functions that use the pattern apply
    // Normalised themselves.
    w.Method = u.Mapa_Plaskosci_Metoda;
    w.HorizontalCount = u.Mapa_Plaskosci_Liczba_Poziomych;
    w.VerticalCount = u.Mapa_Plaskosci_Liczba_Pionowych;
    w.Typ = typ_pomiaru_rownoleglosc;
    return w;
}

std::vector<TFlatnessMapLine> TFlatnessMapDrawing::PixelLines() const
{
    // Keeps the order of linie, so an index found in this list is also the index of the element.
    std::vector<TFlatnessMapLine> v;
    v.reserve(linie.size());
    for (const TFlatnessMapElement& e : linie)
        v.push_back({double(e.p1.x()), double(e.p1.y()), double(e.p2.x()), double(e.p2.y())});
    return v;
}

std::vector<TFlatnessMapLine> FlatnessMapBuildExtendedEnvelopeLines()
{
    // Two diagonals, four horizontals and four verticals, ten lines in all. The order must match
    // cases 0 to 9 in FlatnessMapLineName.
    std::vector<TFlatnessMapLine> linie = {{0, 0, 1, 1}, {0, 1, 1, 0}};
    for (int i = 0; i <= 3; ++i)
        linie.push_back({0, i / 3.0, 1, i / 3.0});
    for (int j = 0; j <= 3; ++j)
        linie.push_back({j / 3.0, 0, j / 3.0, 1});
    return linie;
}

std::vector<TFlatnessMapLine> FlatnessMapBuildLines(const TFlatnessMapPattern& wzorzec)
{
    const TFlatnessMapPattern w = wzorzec.Normalised();
    // Tested before the measurement type is looked at, so this method gives its ten lines for
    // every type.
    if (w.Method == _mapa_koperta_rozszerzona)
        return FlatnessMapBuildExtendedEnvelopeLines();
    std::vector<TFlatnessMapLine> linie = LiniePodstawowe(w);
    // Lines are dropped from the end, so an oversized grid loses its last verticals first.
    if (linie.size() > static_cast<std::size_t>(kFlatnessMapLineCount))
        linie.resize(kFlatnessMapLineCount);
    return linie;
}

QString FlatnessMapLineName(const TFlatnessMapPattern& wzorzec, int indeks)
{
    const TFlatnessMapPattern w = wzorzec.Normalised();
    const int nh = w.HorizontalCount;
    if (w.Method == _mapa_koperta_rozszerzona) {
        switch (indeks) {
        case 0: return QStringLiteral("1");
        case 1: return QStringLiteral("2");
        case 2: return QStringLiteral("H1");
        case 3: return QStringLiteral("H2");
        // The third of the four drawn lines stands for all those between the second and the last,
        // and the fourth carries the real count.
        case 4: return QStringLiteral("...");
        case 5: return QStringLiteral("H") + QString::number(nh);
        case 6: return QStringLiteral("V1");
        case 7: return QStringLiteral("V2");
        case 8: return QStringLiteral("...");
        case 9: return QStringLiteral("V") + QString::number(w.VerticalCount);
        default: return QString();
        }
    }
    if (w.Method == _mapa_siatka) {
        // With three horizontals, indices 0 to 2 are H1 to H3 and index 3 is V1.
        if (indeks < nh)
            return QStringLiteral("H") + QString::number(indeks + 1);
        return QStringLiteral("V") + QString::number(indeks - nh + 1);
    }
    return QString::number(indeks + 1);
}

bool FlatnessMapArrowVisible(const TFlatnessMapPattern& wzorzec, int indeks)
{
    const TFlatnessMapPattern w = wzorzec.Normalised();
    // A grid shows one arrow per direction, on its first horizontal and its first vertical.
    if (w.Method == _mapa_siatka)
        return indeks == 0 || indeks == w.HorizontalCount;
    return true;
}

TFlatnessMapArrow FlatnessMapArrowOf(QPoint p1, QPoint p2)
{
    TFlatnessMapArrow s;
    // Integer sixths, truncated toward zero like the pixel coordinates' div.
    const int dx = (p2.x() - p1.x()) / 6;
    const int dy = (p2.y() - p1.y()) / 6;
    // The arrow starts a sixth of the way along: from (10, 10) to (70, 40) the steps are 10 and 5
    // and the anchor is (20, 15).
    s.kotwica = QPoint(p1.x() + dx, p1.y() + dy);
    // A zero step would divide by zero, so such a line counts as vertical. atan stays within a
    // quarter turn either way, so the arrow points towards +x, or +y for a vertical, regardless of
    // which end is p1.
    s.kat = dx == 0 ? std::numbers::pi / 2 : std::atan(static_cast<double>(dy) / dx);
    const double c = std::cos(s.kat);
    const double sn = std::sin(s.kat);
    for (std::size_t i = 0; i < kArrow.size(); ++i) {
        const double x = kArrow[i].x();
        const double y = kArrow[i].y();
        // Rotates each corner about the anchor and rounds it. At a quarter turn (20, -9) becomes
        // (9, 20), which puts the arrow to the right of a vertical line.
        s.polygon[i] = s.kotwica + QPoint(Zaokraglij(x * c - y * sn), Zaokraglij(x * sn + y * c));
    }
    return s;
}

int FlatnessMapPixel(double u, int rozmiar)
{
    // 0 lands on the near margin and 1 on rozmiar less the margin.
    return Zaokraglij(u * (rozmiar - 2 * kFlatnessMapMargin)) + kFlatnessMapMargin;
}

TFlatnessMapDrawing FlatnessMapDrawingOf(const TFlatnessMapPattern& wzorzec, QSize rozmiar, int zaznaczona)
{
    const TFlatnessMapPattern w = wzorzec.Normalised();
    // The extended envelope stands for any line count, so no one line of it
    // is the selected one.
    if (w.Method == _mapa_koperta_rozszerzona)
        return FlatnessMapExtendedEnvelopeDrawing(w, rozmiar, -1);
    return Rysuj(w, FlatnessMapBuildLines(w), rozmiar, zaznaczona);
}

TFlatnessMapDrawing FlatnessMapExtendedEnvelopeDrawing(const TFlatnessMapPattern& wzorzec, QSize rozmiar,
                                          int zaznaczona)
{
    TFlatnessMapPattern w = wzorzec.Normalised();
    // The method is forced so that names and arrows follow the extended envelope even when the
    // pattern asks for another one.
    w.Method = _mapa_koperta_rozszerzona;
    return Rysuj(w, FlatnessMapBuildExtendedEnvelopeLines(), rozmiar, zaznaczona);
}

int MapaNajblizszaOs(const std::vector<TFlatnessMapLine>& linie, double x, double y)
{
    int najblizsza = -1;
    double najmniejsza = 0.0;
    const int n = std::min<int>(static_cast<int>(linie.size()), kFlatnessMapLineCount);
    for (int i = 0; i < n; ++i) {
        const TFlatnessMapLine& l = linie[i];
        const double dlugosc = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
        // A line without length has no direction to measure from and would divide by zero; the
        // negated test skips NaN as well.
        if (!(dlugosc > 0.0) || !std::isfinite(dlugosc))
            continue;
        // This is the distance to the endless line through both ends, not to the segment. For (0,
        // 0) to (10, 0) the point (20, 3) gives |60 - 30| / 10 = 3, although it lies beyond the
        // end.
        const double d =
            std::fabs((l.x1 - x) * (l.y2 - y) - (l.y1 - y) * (l.x2 - x)) / dlugosc;
        if (!std::isfinite(d))
            continue;
        // Strictly nearer: on a tie the earlier line stays.
        if (najblizsza < 0 || d < najmniejsza) {
            najblizsza = i;
            najmniejsza = d;
        }
    }
    // Index 0 is also the answer when no line could be measured, so the result alone does not
    // prove that a line exists.
    return najblizsza < 0 ? 0 : najblizsza;
}

int MapaNajblizszaOs(const TFlatnessMapDrawing& rysunek, double x, double y)
{
    // The point must be in the same pixel coordinates as the drawing's p1 and p2.
    return MapaNajblizszaOs(rysunek.PixelLines(), x, y);
}

} // namespace zyl

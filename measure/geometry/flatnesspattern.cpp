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
constexpr std::array<QPoint, 7> kStrzalka = {
    QPoint(0, -9), QPoint(20, -9), QPoint(20, -6), QPoint(30, -10),
    QPoint(20, -14), QPoint(20, -11), QPoint(0, -11),
};

// Nearest whole number, halves to even.
int Zaokraglij(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

std::vector<TMapaLinia> LiniePodstawowe(const TMapaWzorzec& w)
{
    std::vector<TMapaLinia> linie;
    if (w.Typ != _plaskosc) {
        linie.push_back({0, 0, 1, 0});
        if (w.Typ == _rownoleglosc)
            linie.push_back({0, 1, 1, 1});
        else
            linie.push_back({0, 0, 0, 1});
        return linie;
    }
    if (w.Metoda == _mapa_siatka) {
        const int nh = w.LiczbaPoziomych;
        const int nv = w.LiczbaPionowych;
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

TMapaRysunek Rysuj(const TMapaWzorzec& w, const std::vector<TMapaLinia>& jednostkowe,
                   QSize rozmiar, int zaznaczona)
{
    TMapaRysunek r;
    r.rozmiar = rozmiar;
    // No room inside the margins: the lines would collapse or turn inside out.
    if (rozmiar.width() - 2 * kMapaMargines < 1 || rozmiar.height() - 2 * kMapaMargines < 1)
        return r;
    const int n = std::min<int>(static_cast<int>(jednostkowe.size()), kMapaLiczbaLinii);
    r.linie.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TMapaLinia& u = jednostkowe[i];
        TMapaElement e;
        e.indeks = i;
        e.p1 = QPoint(MapaPiksel(u.x1, rozmiar.width()), MapaPiksel(u.y1, rozmiar.height()));
        e.p2 = QPoint(MapaPiksel(u.x2, rozmiar.width()), MapaPiksel(u.y2, rozmiar.height()));
        e.zaznaczona = i == zaznaczona;
        e.strzalka = MapaStrzalkaWidoczna(w, i);
        e.geometriaStrzalki = MapaStrzalka(e.p1, e.p2);
        e.nazwa = MapaNazwaLinii(w, i);
        r.linie.push_back(std::move(e));
    }
    return r;
}

} // namespace

TMapaWzorzec TMapaWzorzec::Znormalizowany() const
{
    TMapaWzorzec w = *this;
    if (w.Metoda != _mapa_siatka && w.Metoda != _mapa_koperta_rozszerzona)
        w.Metoda = _mapa_koperta;
    w.LiczbaPoziomych = std::clamp(w.LiczbaPoziomych, kMapaLiczbaOsiMin, kMapaLiczbaOsiMax);
    w.LiczbaPionowych = std::clamp(w.LiczbaPionowych, kMapaLiczbaOsiMin, kMapaLiczbaOsiMax);
    return w;
}

TMapaWzorzec MapaWzorzecZeStanuProgramu()
{
    const TUstawienia& u = Ustawienia();
    TMapaWzorzec w;
    w.Metoda = u.Mapa_Plaskosci_Metoda;
    w.LiczbaPoziomych = u.Mapa_Plaskosci_Liczba_Poziomych;
    w.LiczbaPionowych = u.Mapa_Plaskosci_Liczba_Pionowych;
    w.Typ = typ_pomiaru_rownoleglosc;
    return w;
}

std::vector<TMapaLinia> TMapaRysunek::LiniePikseli() const
{
    std::vector<TMapaLinia> v;
    v.reserve(linie.size());
    for (const TMapaElement& e : linie)
        v.push_back({double(e.p1.x()), double(e.p1.y()), double(e.p2.x()), double(e.p2.y())});
    return v;
}

std::vector<TMapaLinia> MapaBudujLinieKopertaRozszerzona()
{
    std::vector<TMapaLinia> linie = {{0, 0, 1, 1}, {0, 1, 1, 0}};
    for (int i = 0; i <= 3; ++i)
        linie.push_back({0, i / 3.0, 1, i / 3.0});
    for (int j = 0; j <= 3; ++j)
        linie.push_back({j / 3.0, 0, j / 3.0, 1});
    return linie;
}

std::vector<TMapaLinia> MapaBudujLinie(const TMapaWzorzec& wzorzec)
{
    const TMapaWzorzec w = wzorzec.Znormalizowany();
    if (w.Metoda == _mapa_koperta_rozszerzona)
        return MapaBudujLinieKopertaRozszerzona();
    std::vector<TMapaLinia> linie = LiniePodstawowe(w);
    if (linie.size() > static_cast<std::size_t>(kMapaLiczbaLinii))
        linie.resize(kMapaLiczbaLinii);
    return linie;
}

QString MapaNazwaLinii(const TMapaWzorzec& wzorzec, int indeks)
{
    const TMapaWzorzec w = wzorzec.Znormalizowany();
    const int nh = w.LiczbaPoziomych;
    if (w.Metoda == _mapa_koperta_rozszerzona) {
        switch (indeks) {
        case 0: return QStringLiteral("1");
        case 1: return QStringLiteral("2");
        case 2: return QStringLiteral("H1");
        case 3: return QStringLiteral("H2");
        case 4: return QStringLiteral("...");
        case 5: return QStringLiteral("H") + QString::number(nh);
        case 6: return QStringLiteral("V1");
        case 7: return QStringLiteral("V2");
        case 8: return QStringLiteral("...");
        case 9: return QStringLiteral("V") + QString::number(w.LiczbaPionowych);
        default: return QString();
        }
    }
    if (w.Metoda == _mapa_siatka) {
        if (indeks < nh)
            return QStringLiteral("H") + QString::number(indeks + 1);
        return QStringLiteral("V") + QString::number(indeks - nh + 1);
    }
    return QString::number(indeks + 1);
}

bool MapaStrzalkaWidoczna(const TMapaWzorzec& wzorzec, int indeks)
{
    const TMapaWzorzec w = wzorzec.Znormalizowany();
    if (w.Metoda == _mapa_siatka)
        return indeks == 0 || indeks == w.LiczbaPoziomych;
    return true;
}

TMapaStrzalka MapaStrzalka(QPoint p1, QPoint p2)
{
    TMapaStrzalka s;
    // Integer sixths, truncated toward zero like the pixel coordinates' div.
    const int dx = (p2.x() - p1.x()) / 6;
    const int dy = (p2.y() - p1.y()) / 6;
    s.kotwica = QPoint(p1.x() + dx, p1.y() + dy);
    s.kat = dx == 0 ? std::numbers::pi / 2 : std::atan(static_cast<double>(dy) / dx);
    const double c = std::cos(s.kat);
    const double sn = std::sin(s.kat);
    for (std::size_t i = 0; i < kStrzalka.size(); ++i) {
        const double x = kStrzalka[i].x();
        const double y = kStrzalka[i].y();
        s.wielokat[i] = s.kotwica + QPoint(Zaokraglij(x * c - y * sn), Zaokraglij(x * sn + y * c));
    }
    return s;
}

int MapaPiksel(double u, int rozmiar)
{
    return Zaokraglij(u * (rozmiar - 2 * kMapaMargines)) + kMapaMargines;
}

TMapaRysunek MapaRysunek(const TMapaWzorzec& wzorzec, QSize rozmiar, int zaznaczona)
{
    const TMapaWzorzec w = wzorzec.Znormalizowany();
    // The extended envelope stands for any line count, so no one line of it
    // is the selected one.
    if (w.Metoda == _mapa_koperta_rozszerzona)
        return MapaRysunekKopertaRozszerzona(w, rozmiar, -1);
    return Rysuj(w, MapaBudujLinie(w), rozmiar, zaznaczona);
}

TMapaRysunek MapaRysunekKopertaRozszerzona(const TMapaWzorzec& wzorzec, QSize rozmiar,
                                          int zaznaczona)
{
    TMapaWzorzec w = wzorzec.Znormalizowany();
    w.Metoda = _mapa_koperta_rozszerzona;
    return Rysuj(w, MapaBudujLinieKopertaRozszerzona(), rozmiar, zaznaczona);
}

int MapaNajblizszaOs(const std::vector<TMapaLinia>& linie, double x, double y)
{
    int najblizsza = -1;
    double najmniejsza = 0.0;
    const int n = std::min<int>(static_cast<int>(linie.size()), kMapaLiczbaLinii);
    for (int i = 0; i < n; ++i) {
        const TMapaLinia& l = linie[i];
        const double dlugosc = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
        if (!(dlugosc > 0.0) || !std::isfinite(dlugosc))
            continue;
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
    return najblizsza < 0 ? 0 : najblizsza;
}

int MapaNajblizszaOs(const TMapaRysunek& rysunek, double x, double y)
{
    return MapaNajblizszaOs(rysunek.LiniePikseli(), x, y);
}

} // namespace zyl

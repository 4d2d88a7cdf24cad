#include "measure/positioning/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

const TPunkt& Pass(const TC& run, TSkladowa skladowa)
{
    switch (skladowa) {
    case _skl_x:
        return run.Punkt_X;
    case _skl_y:
        return run.Punkt_Y;
    default:
        return run.Punkt;
    }
}

// Smallest bottom and largest top over the values added.
class Zakres {
public:
    void Dodaj(double gora, double dol)
    {
        m_gora = std::max(m_gora, gora);
        m_dol = std::min(m_dol, dol);
        m_jest = true;
    }
    void Dodaj(double v) { Dodaj(v, v); }
    void Dodaj(const Zakres& z)
    {
        if (z.m_jest)
            Dodaj(z.m_gora, z.m_dol);
    }
    TWynik Rozstep() const { return m_jest ? TWynik(m_gora - m_dol) : std::nullopt; }

private:
    double m_gora = -std::numeric_limits<double>::infinity();
    double m_dol = std::numeric_limits<double>::infinity();
    bool m_jest = false;
};

class Maks {
public:
    void Dodaj(double v)
    {
        m_v = std::max(m_v, v);
        m_jest = true;
    }
    void Dodaj(const TWynik& w)
    {
        if (w)
            Dodaj(*w);
    }
    TWynik Wynik(double czynnik = 1.0) const { return m_jest ? TWynik(czynnik * m_v) : std::nullopt; }

private:
    double m_v = -std::numeric_limits<double>::infinity();
    bool m_jest = false;
};

// Sample standard deviation from the sum of squared deviations of n values.
double Odchylenie(double sumaKwadratow, int n)
{
    if (n < 2)
        return 0.0;
    return std::sqrt(std::max(0.0, sumaKwadratow / double(n - 1)));
}

} // namespace

TStatystyka ObliczStatystyke(const TCykl& cykl, TSkladowa skladowa)
{
    TStatystyka s;
    s.LiczbaCykli = cykl.Count();
    if (cykl.Count() == 0)
        return s;

    // The targets are the main-axis points of the first run, for every pass
    // kind, so that the three mean lists always line up.
    const TC& pierwszy = cykl[0];
    const int n = pierwszy.Punkt.Count();
    s.Cele.resize(std::size_t(n));
    const TPunkt& cele = Pass(pierwszy, skladowa);
    for (int j = 0; j < n && j < cele.Count(); ++j)
        s.Cele[std::size_t(j)].Dystans = cele.data()[j].Dystans;

    const bool glowna = skladowa == _skl_glowna;
    std::vector<double> sumaP(std::size_t(n), 0.0), sumaT(std::size_t(n), 0.0);

    // Present forward / reverse value of point j of a run, or nullptr-like flags.
    auto obejdz = [&](auto&& f) {
        for (int c = 0; c < cykl.Count(); ++c) {
            const TC& run = cykl[c];
            const TPunkt& pass = Pass(run, skladowa);
            const int m = std::min({n, pass.Count(), run.Punkt.Count()});
            const TP* p = pass.data();
            const TP* g = run.Punkt.data();
            for (int j = 0; j < m; ++j) {
                const bool maP = Is_Zmierzona(p[j].Xa);
                const bool maT = Is_Zmierzona(p[j].Xr) && (glowna || Is_Zmierzona(g[j].Xr));
                f(j, maP, p[j].Xa, maT, p[j].Xr);
            }
        }
    };

    obejdz([&](int j, bool maP, double a, bool maT, double r) {
        TStatystykaCelu& t = s.Cele[std::size_t(j)];
        if (maP) {
            sumaP[std::size_t(j)] += a;
            ++t.nWPrzod;
        }
        if (maT) {
            sumaT[std::size_t(j)] += r;
            ++t.nWTyl;
        }
    });

    std::vector<double> sredniaWszystkich(std::size_t(n), 0.0);
    for (int j = 0; j < n; ++j) {
        TStatystykaCelu& t = s.Cele[std::size_t(j)];
        if (t.nWPrzod > 0)
            t.sredniaWPrzod = sumaP[std::size_t(j)] / t.nWPrzod;
        if (t.nWTyl > 0)
            t.sredniaWTyl = sumaT[std::size_t(j)] / t.nWTyl;
        if (t.nWPrzod + t.nWTyl > 0)
            sredniaWszystkich[std::size_t(j)] =
                (sumaP[std::size_t(j)] + sumaT[std::size_t(j)]) / (t.nWPrzod + t.nWTyl);
    }

    // Second pass over the deviations from the means: no cancellation of
    // large sums of squares.
    std::vector<double> kwP(std::size_t(n), 0.0), kwT(std::size_t(n), 0.0), kwD(std::size_t(n), 0.0);
    obejdz([&](int j, bool maP, double a, bool maT, double r) {
        const TStatystykaCelu& t = s.Cele[std::size_t(j)];
        const double m = sredniaWszystkich[std::size_t(j)];
        if (maP) {
            kwP[std::size_t(j)] += (a - t.sredniaWPrzod) * (a - t.sredniaWPrzod);
            kwD[std::size_t(j)] += (a - m) * (a - m);
        }
        if (maT) {
            kwT[std::size_t(j)] += (r - t.sredniaWTyl) * (r - t.sredniaWTyl);
            kwD[std::size_t(j)] += (r - m) * (r - m);
        }
    });
    for (int j = 0; j < n; ++j) {
        TStatystykaCelu& t = s.Cele[std::size_t(j)];
        t.sigmaWPrzod = Odchylenie(kwP[std::size_t(j)], t.nWPrzod);
        t.sigmaWTyl = Odchylenie(kwT[std::size_t(j)], t.nWTyl);
        // One run holds one forward and one reverse value per target: their
        // spread is the reversal, not a scatter, so it is no standard
        // deviation for the accuracy figures and bands.
        t.sigma = s.LiczbaCykli < 2 ? 0.0 : Odchylenie(kwD[std::size_t(j)], t.nWPrzod + t.nWTyl);
    }
    return s;
}

TStatystyka StatystykaZList(const TPunkt& srednia, const TPunkt& sigma, int liczbaCykli)
{
    TStatystyka s;
    s.LiczbaCykli = std::max(0, liczbaCykli);
    s.Cele.resize(std::size_t(srednia.Count()));
    for (int j = 0; j < srednia.Count(); ++j) {
        const TP& m = srednia.data()[j];
        TStatystykaCelu& t = s.Cele[std::size_t(j)];
        t.Dystans = m.Dystans;
        if (Is_Zmierzona(m.Xa)) {
            t.nWPrzod = s.LiczbaCykli;
            t.sredniaWPrzod = m.Xa;
        }
        if (Is_Zmierzona(m.Xr)) {
            t.nWTyl = s.LiczbaCykli;
            t.sredniaWTyl = m.Xr;
        }
        // Fewer than two runs: every standard deviation is 0.
        if (j < sigma.Count() && s.LiczbaCykli >= 2) {
            const TP& g = sigma.data()[j];
            t.sigma = Is_Zmierzona(g.Dystans) ? g.Dystans : 0.0;
            t.sigmaWPrzod = Is_Zmierzona(g.Xa) ? g.Xa : 0.0;
            t.sigmaWTyl = Is_Zmierzona(g.Xr) ? g.Xr : 0.0;
        }
    }
    return s;
}

void SredniaZStatystyki(const TStatystyka& s, TPunkt& srednia)
{
    srednia.Clear();
    srednia.Reserve(int(s.Cele.size()));
    for (const TStatystykaCelu& t : s.Cele)
        srednia.Add(TP{t.Dystans, t.sredniaWPrzod, t.sredniaWTyl});
}

void SigmaZStatystyki(const TStatystyka& s, TPunkt& sigma)
{
    sigma.Clear();
    sigma.Reserve(int(s.Cele.size()));
    for (const TStatystykaCelu& t : s.Cele)
        sigma.Add(TP{t.sigma, t.sigmaWPrzod, t.sigmaWTyl});
}

void SredniaOdchylka(const TCykl& cykl, TPunkt& srednia, TPunkt& sredniaX, TPunkt& sredniaY)
{
    SredniaZStatystyki(ObliczStatystyke(cykl, _skl_glowna), srednia);
    SredniaZStatystyki(ObliczStatystyke(cykl, _skl_x), sredniaX);
    SredniaZStatystyki(ObliczStatystyke(cykl, _skl_y), sredniaY);
}

void OdchylenieStandartowe(const TCykl& cykl, TPunkt& sigma, TPunkt& sigmaX, TPunkt& sigmaY)
{
    SigmaZStatystyki(ObliczStatystyke(cykl, _skl_glowna), sigma);
    SigmaZStatystyki(ObliczStatystyke(cykl, _skl_x), sigmaX);
    SigmaZStatystyki(ObliczStatystyke(cykl, _skl_y), sigmaY);
}

TWynik LuzZwrotnyAvg(const TCykl& cykl, int indeks)
{
    if (indeks < 0 || indeks >= cykl.Count())
        return std::nullopt;
    double suma = 0.0;
    int n = 0;
    for (const TP& p : cykl[indeks].Punkt) {
        if (Is_Zmierzona(p.Xa) && Is_Zmierzona(p.Xr)) {
            suma += p.Xa - p.Xr;
            ++n;
        }
    }
    return n > 0 ? TWynik(suma / n) : std::nullopt;
}

TLuzZwrotny LuzZwrotny(const TStatystyka& s, TNorma norma, std::optional<double> luzCiagly)
{
    const bool bezwzgledny = norma == _VDI || norma == _VDI_2617;
    double suma = 0.0;
    int n = 0;
    Maks maks;
    for (const TStatystykaCelu& t : s.Cele) {
        if (!t.maDwieSrednie())
            continue;
        const double b = bezwzgledny ? std::fabs(t.luz()) : t.luz();
        maks.Dodaj(std::fabs(b));
        suma += b;
        ++n;
    }
    TLuzZwrotny w;
    w.Max = maks.Wynik();
    if (n > 0)
        w.Srednia = suma / n;
    if (luzCiagly)
        w.Srednia = *luzCiagly;
    return w;
}

TLuzZwrotny LuzZwrotny(const TPunkt& srednia, TNorma norma, std::optional<double> luzCiagly)
{
    return LuzZwrotny(StatystykaZList(srednia, TPunkt{}, 1), norma, luzCiagly);
}

void Ds3DMax(TPozycjonowanieDs3D& forwardH, TPozycjonowanieDs3D& backwardH,
             TPozycjonowanieDs3D& forwardV, TPozycjonowanieDs3D& backwardV, int indeks,
             int liczbaCykli, const TPunkt& sredniaXx, const TPunkt& sredniaYy)
{
    forwardH = backwardH = forwardV = backwardV = TPozycjonowanieDs3D{};
    if (indeks < 0 || indeks >= liczbaCykli)
        return;
    auto zakres = [](const TPunkt& lista, TPozycjonowanieDs3D& wPrzod, TPozycjonowanieDs3D& wTyl) {
        for (const TP& p : lista) {
            if (Is_Zmierzona(p.Xa)) {
                wPrzod.min = std::min(wPrzod.min, p.Xa);
                wPrzod.max = std::max(wPrzod.max, p.Xa);
            }
            if (Is_Zmierzona(p.Xr)) {
                wTyl.min = std::min(wTyl.min, p.Xr);
                wTyl.max = std::max(wTyl.max, p.Xr);
            }
        }
        for (TPozycjonowanieDs3D* r : {&wPrzod, &wTyl}) {
            if (r->max > -kNieZmierzona && r->min < kNieZmierzona)
                r->ds = r->max - r->min;
        }
    };
    zakres(sredniaYy, forwardV, backwardV);
    zakres(sredniaXx, forwardH, backwardH);
}

// ---------------------------------------------------------------- ISO 230-2:2014

TDokladnoscISO DokladnoscISO(const TStatystyka& s)
{
    Zakres p, t;
    for (const TStatystykaCelu& c : s.Cele) {
        if (c.maSredniaWPrzod())
            p.Dodaj(c.sredniaWPrzod + 2.0 * c.sigmaWPrzod, c.sredniaWPrzod - 2.0 * c.sigmaWPrzod);
        if (c.maSredniaWTyl())
            t.Dodaj(c.sredniaWTyl + 2.0 * c.sigmaWTyl, c.sredniaWTyl - 2.0 * c.sigmaWTyl);
    }
    Zakres oba;
    oba.Dodaj(p);
    oba.Dodaj(t);
    return {p.Rozstep(), t.Rozstep(), oba.Rozstep()};
}

TPowtarzalnoscISO PowtarzalnoscISO(const TStatystyka& s)
{
    Maks p, t, r;
    for (const TStatystykaCelu& c : s.Cele) {
        if (c.maSigmaWPrzod()) {
            p.Dodaj(c.sigmaWPrzod);
            r.Dodaj(4.0 * c.sigmaWPrzod);
        }
        if (c.maSigmaWTyl()) {
            t.Dodaj(c.sigmaWTyl);
            r.Dodaj(4.0 * c.sigmaWTyl);
        }
        if (c.maSigmaWPrzod() && c.maSigmaWTyl())
            r.Dodaj(std::fabs(c.luz()) + 2.0 * c.sigmaWPrzod + 2.0 * c.sigmaWTyl);
    }
    return {p.Wynik(4.0), t.Wynik(4.0), r.Wynik()};
}

TOdchylkaPozycji DokladnoscCyklISO(const TStatystyka& s)
{
    Zakres p, t;
    for (const TStatystykaCelu& c : s.Cele) {
        if (c.maSredniaWPrzod())
            p.Dodaj(c.sredniaWPrzod);
        if (c.maSredniaWTyl())
            t.Dodaj(c.sredniaWTyl);
    }
    Zakres oba;
    oba.Dodaj(p);
    oba.Dodaj(t);
    return {p.Rozstep(), t.Rozstep(), oba.Rozstep()};
}

TWynik PositionalDeviationMeanBidirectionalISO(const TStatystyka& s)
{
    Zakres z;
    for (const TStatystykaCelu& c : s.Cele) {
        if (c.maDwieSrednie())
            z.Dodaj(c.srednia());
    }
    return z.Rozstep();
}

// ---------------------------------------------------------------- three-sigma family

TDokladnosc Dokladnosc(const TStatystyka& s)
{
    Zakres p, t, d, pa, pu;
    for (const TStatystykaCelu& c : s.Cele) {
        if (c.maSredniaWPrzod())
            p.Dodaj(c.sredniaWPrzod + 3.0 * c.sigmaWPrzod, c.sredniaWPrzod - 3.0 * c.sigmaWPrzod);
        if (c.maSredniaWTyl())
            t.Dodaj(c.sredniaWTyl + 3.0 * c.sigmaWTyl, c.sredniaWTyl - 3.0 * c.sigmaWTyl);
        if (c.maDwieSrednie()) {
            const double x = c.srednia();
            d.Dodaj(x + 3.0 * c.sigma, x - 3.0 * c.sigma);
            pa.Dodaj(x);
            // Half of |B| plus the mean position scatter 6 (s up + s down) / 2.
            const double pol = (std::fabs(c.luz()) + 3.0 * (c.sigmaWPrzod + c.sigmaWTyl)) / 2.0;
            pu.Dodaj(x + pol, x - pol);
        }
    }
    Zakres oba;
    oba.Dodaj(p);
    oba.Dodaj(t);
    return {p.Rozstep(), t.Rozstep(), d.Rozstep(), oba.Rozstep(), pa.Rozstep(), pu.Rozstep()};
}

TOdchylkaPozycji DokladnoscCykl(const TStatystyka& s)
{
    return DokladnoscCyklISO(s);
}

TPowtarzalnosc Powtarzalnosc(const TStatystyka& s)
{
    Maks p, t, d, ps, psu;
    double sumaPs = 0.0;
    int nPs = 0;
    for (const TStatystykaCelu& c : s.Cele) {
        if (c.maSigmaWPrzod())
            p.Dodaj(c.sigmaWPrzod);
        if (c.maSigmaWTyl())
            t.Dodaj(c.sigmaWTyl);
        if (c.maSigmaWPrzod() && c.maSigmaWTyl()) {
            // The bidirectional s of a single run would only measure the
            // reversal: it takes repeated runs in both directions.
            d.Dodaj(c.sigma);
            const double scatter = 3.0 * (c.sigmaWPrzod + c.sigmaWTyl);
            ps.Dodaj(scatter);
            sumaPs += scatter;
            ++nPs;
            psu.Dodaj(std::fabs(c.luz()) + scatter);
        }
    }
    TPowtarzalnosc w;
    w.RWPrzod = p.Wynik(6.0);
    w.RWTyl = t.Wynik(6.0);
    w.RDwukier = d.Wynik(6.0);
    w.PsMax = ps.Wynik();
    if (nPs > 0)
        w.PsMean = sumaPs / nPs;
    w.PsU = psu.Wynik();
    Maks r;
    r.Dodaj(w.PsU);
    r.Dodaj(w.RWPrzod);
    r.Dodaj(w.RWTyl);
    w.R = r.Wynik();
    return w;
}

TWynik PowtarzalnoscCykl(const TCykl& cykl)
{
    if (cykl.Count() == 0)
        return std::nullopt;
    const int n = cykl[0].Punkt.Count();
    Maks wynik;
    for (int j = 0; j < n; ++j) {
        Zakres z;
        int ile = 0;
        for (int c = 0; c < cykl.Count(); ++c) {
            const TPunkt& p = cykl[c].Punkt;
            if (j < p.Count() && Is_Zmierzona(p.data()[j].Xa)) {
                z.Dodaj(p.data()[j].Xa);
                ++ile;
            }
        }
        if (ile >= 2)
            wynik.Dodaj(*z.Rozstep() / 2.0);
    }
    return wynik.Wynik();
}

} // namespace zyl

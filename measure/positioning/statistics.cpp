/*
 * Turns the runs of a positioning test into per-target means and standard deviations, then into
 * reversal, accuracy and repeatability figures. ComputeStatistics reads the runs once for the sums
 * and once for the squared deviations, and the figure functions need only its TStatistics result,
 * or one rebuilt from stored lists by StatisticsFromLists. Two small accumulators, Zakres for
 * ranges and Maks for maxima, remember whether a value was added, which is how a figure without
 * inputs becomes std::nullopt. The figure functions share no state and may be called in any order;
 * LuzZwrotnyAvg and PowtarzalnoscCykl work on the runs directly.
 */
#include "measure/positioning/statistics.h"
// The single-run forms of the repeatability are declared with the evaluators.
#include "measure/positioning/standards.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

// The result is a reference into the run, so the run must outlive its use. A component other than
// x or y selects the main-axis points.
const TPunkt& Pass(const TC& run, TStatComponent skladowa)
{
    switch (skladowa) {
    case _sc_x:
        return run.Punkt_X;
    case _sc_y:
        return run.Punkt_Y;
    default:
        return run.Punkt;
    }
}

// Smallest bottom and largest top over the values added.
class Zakres {
public:
    // Top and bottom are tracked separately, so the widest band may take its top from one target
    // and its bottom from another.
    void Dodaj(double gora, double dol)
    {
        m_gora = std::max(m_gora, gora);
        m_bottom = std::min(m_bottom, dol);
        m_jest = true;
    }
    void Dodaj(double v) { Dodaj(v, v); }
    // An empty range must be skipped: adding its infinite limits would set m_jest, and Rozstep
    // would return minus infinity instead of no result.
    void Dodaj(const Zakres& z)
    {
        if (z.m_jest)
            Dodaj(z.m_gora, z.m_bottom);
    }
    TOutcome Rozstep() const { return m_jest ? TOutcome(m_gora - m_bottom) : std::nullopt; }

private:
    // The infinite start values let the first value added replace both limits, also when all
    // values are negative.
    double m_gora = -std::numeric_limits<double>::infinity();
    double m_bottom = std::numeric_limits<double>::infinity();
    bool m_jest = false;
};

// Largest value added, with the same "nothing added, no result" rule as Zakres. The factor of
// Wynik is applied to the maximum only when it is read, so it must not be negative.
class Maks {
public:
    void Dodaj(double v)
    {
        m_v = std::max(m_v, v);
        m_jest = true;
    }
    // A figure without a result takes no part in the maximum and does not count as an added value.
    void Dodaj(const TOutcome& w)
    {
        if (w)
            Dodaj(*w);
    }
    TOutcome Wynik(double czynnik = 1.0) const { return m_jest ? TOutcome(czynnik * m_v) : std::nullopt; }

private:
    double m_v = -std::numeric_limits<double>::infinity();
    bool m_jest = false;
};

// A two-way figure takes both directions: with the values of one direction
// only it would repeat that direction's figure under a two-way name. So A,
// E and R of both directions, like every figure over the bidirectional
// means, the scatter and the reversal, have no result for a test without
// reverse values.
TOutcome Obustronnie(const Zakres& wPrzod, const Zakres& wTyl)
{
    // Both directions are tested before merging, because the merged range alone could no longer
    // tell that one of them was empty.
    if (!wPrzod.Rozstep() || !wTyl.Rozstep())
        return std::nullopt;
    Zakres oba;
    oba.Dodaj(wPrzod);
    oba.Dodaj(wTyl);
    return oba.Rozstep();
}

// Repeatability is a scatter over repeated runs: with fewer than two runs
// it has no result. With them, a direction with a single value at a target
// (a run stopped early) counts there with s = 0, as in the sigma lists.
bool maPowtorzenia(const TStatistics& s)
{
    return s.LiczbaCykli >= 2;
}

// Sample standard deviation from the sum of squared deviations of n values.
double Odchylenie(double sumaKwadratow, int n)
{
    // One value would divide by n - 1 = 0. Returning 0 lets the bands collapse onto the mean. For
    // the values 1 and 3 the squared deviations sum to 2, and the result is sqrt(2 / 1) = 1.414.
    if (n < 2)
        return 0.0;
    return std::sqrt(std::max(0.0, sumaKwadratow / double(n - 1)));
}

} // namespace

// Works in two passes over the runs: the first collects sums and counts, from which the means
// follow, the second the squared deviations from those means.
TStatistics ComputeStatistics(const TCykl& cykl, TStatComponent skladowa)
{
    TStatistics s;
    // Set before the early return, so a test without runs gives a run count of 0 and no targets.
    s.LiczbaCykli = cykl.Count();
    if (cykl.Count() == 0)
        return s;

    // The targets are the main-axis points of the first run, for every pass
    // kind, so that the three mean lists always line up.
    const TC& pierwszy = cykl[0];
    const int n = pierwszy.Punkt.Count();
    s.TargetStats.resize(std::size_t(n));
    // The number of targets comes from the main axis but the positions from the chosen pass. If
    // that pass is shorter, the remaining targets keep position 0.
    const TPunkt& cele = Pass(pierwszy, skladowa);
    for (int j = 0; j < n && j < cele.Count(); ++j)
        s.TargetStats[std::size_t(j)].Dystans = cele.data()[j].Dystans;

    const bool glowna = skladowa == _sc_main;
    std::vector<double> sumaP(std::size_t(n), 0.0), sumaT(std::size_t(n), 0.0);

    // Present forward / reverse value of point j of a run, or nullptr-like flags.
    auto obejdz = [&](auto&& f) {
        // Both passes use this one walk, so the values counted for the means are exactly those
        // whose deviations are squared later.
        for (int c = 0; c < cykl.Count(); ++c) {
            const TC& run = cykl[c];
            const TPunkt& pass = Pass(run, skladowa);
            // The limit keeps j inside the target list, the chosen pass and the main-axis points,
            // which are read as well for a transverse component.
            const int m = std::min({n, pass.Count(), run.Punkt.Count()});
            const TP* p = pass.data();
            const TP* g = run.Punkt.data();
            for (int j = 0; j < m; ++j) {
                const bool maP = IsMeasured(p[j].Xa);
                // For the main axis p and g are the same points, so its own check is enough. A
                // transverse reverse value also needs the main axis to have been measured there.
                const bool maT = IsMeasured(p[j].Xr) && (glowna || IsMeasured(g[j].Xr));
                // Values are passed on even when not measured, so a callback must test maP and maT
                // before using them.
                f(j, maP, p[j].Xa, maT, p[j].Xr);
            }
        }
    };

    obejdz([&](int j, bool maP, double a, bool maT, double r) {
        TTargetStats& t = s.TargetStats[std::size_t(j)];
        if (maP) {
            sumaP[std::size_t(j)] += a;
            ++t.nForward;
        }
        if (maT) {
            sumaT[std::size_t(j)] += r;
            ++t.nBackward;
        }
    });

    // Mean over all values together, weighted by their counts, as the bidirectional standard
    // deviation needs it. It differs from srednia() when the counts differ: forward 1 and 3 with
    // reverse 6 give 10 / 3 here, but (2 + 6) / 2 = 4 there.
    std::vector<double> sredniaWszystkich(std::size_t(n), 0.0);
    for (int j = 0; j < n; ++j) {
        TTargetStats& t = s.TargetStats[std::size_t(j)];
        if (t.nForward > 0)
            t.meanForward = sumaP[std::size_t(j)] / t.nForward;
        if (t.nBackward > 0)
            t.meanBackward = sumaT[std::size_t(j)] / t.nBackward;
        if (t.nForward + t.nBackward > 0)
            sredniaWszystkich[std::size_t(j)] =
                (sumaP[std::size_t(j)] + sumaT[std::size_t(j)]) / (t.nForward + t.nBackward);
    }

    // Second pass over the deviations from the means: no cancellation of
    // large sums of squares.
    std::vector<double> kwP(std::size_t(n), 0.0), kwT(std::size_t(n), 0.0), kwD(std::size_t(n), 0.0);
    // Must run after the loop above, since it reads the finished means.
    obejdz([&](int j, bool maP, double a, bool maT, double r) {
        const TTargetStats& t = s.TargetStats[std::size_t(j)];
        const double m = sredniaWszystkich[std::size_t(j)];
        if (maP) {
            kwP[std::size_t(j)] += (a - t.meanForward) * (a - t.meanForward);
            kwD[std::size_t(j)] += (a - m) * (a - m);
        }
        if (maT) {
            kwT[std::size_t(j)] += (r - t.meanBackward) * (r - t.meanBackward);
            kwD[std::size_t(j)] += (r - m) * (r - m);
        }
    });
    for (int j = 0; j < n; ++j) {
        TTargetStats& t = s.TargetStats[std::size_t(j)];
        t.sigmaForward = Odchylenie(kwP[std::size_t(j)], t.nForward);
        t.sigmaBackward = Odchylenie(kwT[std::size_t(j)], t.nBackward);
        // One run holds one forward and one reverse value per target: their
        // spread is the reversal, not a scatter, so it is no standard
        // deviation for the accuracy figures and bands.
        t.sigma = s.LiczbaCykli < 2 ? 0.0 : Odchylenie(kwD[std::size_t(j)], t.nForward + t.nBackward);
    }
    return s;
}

TStatistics StatisticsFromLists(const TPunkt& srednia, const TPunkt& sigma, int liczbaCykli)
{
    TStatistics s;
    // A negative run count is taken as 0. The targets are then still listed, but with counts of 0,
    // so the hasMean checks reject them all.
    s.LiczbaCykli = std::max(0, liczbaCykli);
    s.TargetStats.resize(std::size_t(srednia.Count()));
    for (int j = 0; j < srednia.Count(); ++j) {
        const TP& m = srednia.data()[j];
        TTargetStats& t = s.TargetStats[std::size_t(j)];
        t.Dystans = m.Dystans;
        // An unmeasured mean leaves the count at 0, which is what keeps the target out of the
        // figures of that direction; the stored mean of 0 is not a marker.
        if (IsMeasured(m.Xa)) {
            t.nForward = s.LiczbaCykli;
            t.meanForward = m.Xa;
        }
        if (IsMeasured(m.Xr)) {
            t.nBackward = s.LiczbaCykli;
            t.meanBackward = m.Xr;
        }
        // Fewer than two runs: every standard deviation is 0.
        if (j < sigma.Count() && s.LiczbaCykli >= 2) {
            // In the sigma list the Dystans slot holds the bidirectional standard deviation, not a
            // position, matching what SigmaFromStatistics writes.
            const TP& g = sigma.data()[j];
            t.sigma = IsMeasured(g.Dystans) ? g.Dystans : 0.0;
            t.sigmaForward = IsMeasured(g.Xa) ? g.Xa : 0.0;
            t.sigmaBackward = IsMeasured(g.Xr) ? g.Xr : 0.0;
        }
    }
    return s;
}

void MeanFromStatistics(const TStatistics& s, TPunkt& srednia)
{
    // Earlier contents of the list are dropped. A direction without values is written as 0, so the
    // counts are lost and a reader of the list cannot tell it from a true mean of 0.
    srednia.Clear();
    srednia.Reserve(int(s.TargetStats.size()));
    for (const TTargetStats& t : s.TargetStats)
        srednia.Add(TP{t.Dystans, t.meanForward, t.meanBackward});
}

void SigmaFromStatistics(const TStatistics& s, TPunkt& sigma)
{
    sigma.Clear();
    sigma.Reserve(int(s.TargetStats.size()));
    for (const TTargetStats& t : s.TargetStats)
        sigma.Add(TP{t.sigma, t.sigmaForward, t.sigmaBackward});
}

void SredniaOdchylka(const TCykl& cykl, TPunkt& srednia, TPunkt& sredniaX, TPunkt& sredniaY)
{
    MeanFromStatistics(ComputeStatistics(cykl, _sc_main), srednia);
    MeanFromStatistics(ComputeStatistics(cykl, _sc_x), sredniaX);
    MeanFromStatistics(ComputeStatistics(cykl, _sc_y), sredniaY);
}

void OdchylenieStandartowe(const TCykl& cykl, TPunkt& sigma, TPunkt& sigmaX, TPunkt& sigmaY)
{
    SigmaFromStatistics(ComputeStatistics(cykl, _sc_main), sigma);
    SigmaFromStatistics(ComputeStatistics(cykl, _sc_x), sigmaX);
    SigmaFromStatistics(ComputeStatistics(cykl, _sc_y), sigmaY);
}

// The index selects a run, not a target. The mean is signed, so reversals of opposite sign cancel:
// 2 and -3 give -0.5.
TOutcome LuzZwrotnyAvg(const TCykl& cykl, int indeks)
{
    if (indeks < 0 || indeks >= cykl.Count())
        return std::nullopt;
    double suma = 0.0;
    int n = 0;
    for (const TP& p : cykl[indeks].Punkt) {
        if (IsMeasured(p.Xa) && IsMeasured(p.Xr)) {
            suma += p.Xa - p.Xr;
            ++n;
        }
    }
    return n > 0 ? TOutcome(suma / n) : std::nullopt;
}

TBacklash LuzZwrotny(const TStatistics& s, TNorma norma, std::optional<double> continuousBacklash)
{
    // Decides only the sign used for the mean. Reversals of 4 and -2 give a mean of 3 when taken
    // as absolute and 1 when signed, while Max is 4 in both cases.
    const bool bezwzgledny = norma == _VDI || norma == _VDI_2617;
    double suma = 0.0;
    int n = 0;
    Maks maks;
    for (const TTargetStats& t : s.TargetStats) {
        if (!t.hasTwoMeans())
            continue;
        const double b = bezwzgledny ? std::fabs(t.luz()) : t.luz();
        maks.Dodaj(std::fabs(b));
        suma += b;
        ++n;
    }
    TBacklash w;
    w.Max = maks.Wynik();
    if (n > 0)
        w.Srednia = suma / n;
    // Applied last, so the given value replaces the mean even when no target has both directions.
    if (continuousBacklash)
        w.Srednia = *continuousBacklash;
    return w;
}

TBacklash LuzZwrotny(const TPunkt& srednia, TNorma norma, std::optional<double> continuousBacklash)
{
    // A run count of 1 marks each measured mean as present; with 0 there would be no targets to
    // use. The sigma list can be empty because the reversal needs no spread.
    return LuzZwrotny(StatisticsFromLists(srednia, TPunkt{}, 1), norma, continuousBacklash);
}

void Ds3DMax(TPozycjonowanieDs3D& forwardH, TPozycjonowanieDs3D& backwardH,
             TPozycjonowanieDs3D& forwardV, TPozycjonowanieDs3D& backwardV, int indeks,
             int liczbaCykli, const TPunkt& sredniaXx, const TPunkt& sredniaYy)
{
    // The reset comes before the index check, so an index out of range leaves no figures from an
    // earlier call.
    forwardH = backwardH = forwardV = backwardV = TPozycjonowanieDs3D{};
    if (indeks < 0 || indeks >= liczbaCykli)
        return;
    auto zakres = [](const TPunkt& lista, TPozycjonowanieDs3D& wPrzod, TPozycjonowanieDs3D& wTyl) {
        for (const TP& p : lista) {
            if (IsMeasured(p.Xa)) {
                wPrzod.min = std::min(wPrzod.min, p.Xa);
                wPrzod.max = std::max(wPrzod.max, p.Xa);
            }
            if (IsMeasured(p.Xr)) {
                wTyl.min = std::min(wTyl.min, p.Xr);
                wTyl.max = std::max(wTyl.max, p.Xr);
            }
        }
        for (TPozycjonowanieDs3D* r : {&wPrzod, &wTyl}) {
            // Both limits have left their start values only if a measured value was found;
            // otherwise ds stays 0.
            if (r->max > -kNotMeasuredYet && r->min < kNotMeasuredYet)
                r->ds = r->max - r->min;
        }
    };
    zakres(sredniaYy, forwardV, backwardV);
    zakres(sredniaXx, forwardH, backwardH);
}

// ---------------------------------------------------------------- ISO 230-2:2014

TAccuracyISO DokladnoscISO(const TStatistics& s)
{
    // Means of 1 and 3 with s of 0.5 and 1 give the bands 0 to 2 and 1 to 5, so the accuracy is 5
    // - 0 = 5.
    Zakres p, t;
    for (const TTargetStats& c : s.TargetStats) {
        if (c.hasMeanForward())
            p.Dodaj(c.meanForward + 2.0 * c.sigmaForward, c.meanForward - 2.0 * c.sigmaForward);
        if (c.hasMeanBackward())
            t.Dodaj(c.meanBackward + 2.0 * c.sigmaBackward, c.meanBackward - 2.0 * c.sigmaBackward);
    }
    // The values are matched to the fields of the result by position: forward, reverse, both.
    // Changing the order of the fields would swap figures without an error.
    return {p.Rozstep(), t.Rozstep(), Obustronnie(p, t)};
}

TRepeatabilityISO PowtarzalnoscISO(const TStatistics& s)
{
    return PowtarzalnoscISO(s, TOneRunRepeatability::None);
}

TRepeatabilityISO PowtarzalnoscISO(const TStatistics& s, TOneRunRepeatability jeden)
{
    // With TOneRunRepeatability::Zero a single run goes on to the loop, where each s is 0 and only
    // the reversal is left in R.
    if (!maPowtorzenia(s) && jeden == TOneRunRepeatability::None)
        return {};
    Maks p, t, r;
    for (const TTargetStats& c : s.TargetStats) {
        if (c.hasMeanForward()) {
            p.Dodaj(c.sigmaForward);
            r.Dodaj(4.0 * c.sigmaForward);
        }
        if (c.hasMeanBackward()) {
            t.Dodaj(c.sigmaBackward);
            // The one-way terms enter r too, so R is never below either direction's figure. With s
            // up 1, s down 0.5 and B = -0.5 the terms are 4, 2 and 0.5 + 2 + 1 = 3.5, and R is 4.
            r.Dodaj(4.0 * c.sigmaBackward);
        }
        if (c.hasTwoMeans())
            r.Dodaj(std::fabs(c.luz()) + 2.0 * c.sigmaForward + 2.0 * c.sigmaBackward);
    }
    const TOutcome rP = p.Wynik(4.0), rT = t.Wynik(4.0);
    return {rP, rT, rP && rT ? r.Wynik() : std::nullopt};
}

TPositionDeviation DokladnoscCyklISO(const TStatistics& s)
{
    // Same ranges as the accuracy but over bare means, so a single target gives 0 rather than no
    // result.
    Zakres p, t;
    for (const TTargetStats& c : s.TargetStats) {
        if (c.hasMeanForward())
            p.Dodaj(c.meanForward);
        if (c.hasMeanBackward())
            t.Dodaj(c.meanBackward);
    }
    return {p.Rozstep(), t.Rozstep(), Obustronnie(p, t)};
}

TOutcome PositionalDeviationMeanBidirectionalISO(const TStatistics& s)
{
    Zakres z;
    // Targets with one direction are left out, since srednia() would average in the 0 that stands
    // for the absent mean.
    for (const TTargetStats& c : s.TargetStats) {
        if (c.hasTwoMeans())
            z.Dodaj(c.srednia());
    }
    return z.Rozstep();
}

// ---------------------------------------------------------------- three-sigma family

TAccuracy Dokladnosc(const TStatistics& s)
{
    // Separate ranges for the forward, reverse and bidirectional bands, the bidirectional means
    // (pa) and the uncertainty band (pu).
    Zakres p, t, d, pa, pu;
    for (const TTargetStats& c : s.TargetStats) {
        if (c.hasMeanForward())
            p.Dodaj(c.meanForward + 3.0 * c.sigmaForward, c.meanForward - 3.0 * c.sigmaForward);
        if (c.hasMeanBackward())
            t.Dodaj(c.meanBackward + 3.0 * c.sigmaBackward, c.meanBackward - 3.0 * c.sigmaBackward);
        if (c.hasTwoMeans()) {
            const double x = c.srednia();
            d.Dodaj(x + 3.0 * c.sigma, x - 3.0 * c.sigma);
            pa.Dodaj(x);
            // Half of |B| plus the mean position scatter 6 (s up + s down) / 2.
            const double pol = (std::fabs(c.luz()) + 3.0 * (c.sigmaForward + c.sigmaBackward)) / 2.0;
            // With a mean of 2, |B| = 1 and s up + s down = 1, half the band is (1 + 3) / 2 = 2,
            // and the target spans 0 to 4.
            pu.Dodaj(x + pol, x - pol);
        }
    }
    return {p.Rozstep(), t.Rozstep(), d.Rozstep(), Obustronnie(p, t), pa.Rozstep(), pu.Rozstep()};
}

TPositionDeviation DokladnoscCykl(const TStatistics& s)
{
    return DokladnoscCyklISO(s);
}

TRepeatability Powtarzalnosc(const TStatistics& s)
{
    return Powtarzalnosc(s, TOneRunRepeatability::None);
}

TRepeatability Powtarzalnosc(const TStatistics& s, TOneRunRepeatability jeden)
{
    if (!maPowtorzenia(s) && jeden == TOneRunRepeatability::None)
        return {};
    Maks p, t, d, ps, psu;
    double sumaPs = 0.0;
    int nPs = 0;
    for (const TTargetStats& c : s.TargetStats) {
        if (c.hasMeanForward())
            p.Dodaj(c.sigmaForward);
        if (c.hasMeanBackward())
            t.Dodaj(c.sigmaBackward);
        // The bidirectional s over one value of a direction would measure
        // the reversal: it takes repeated values in both directions.
        if (c.hasSigmaForward() && c.hasSigmaBackward())
            d.Dodaj(c.sigma);
        if (c.hasTwoMeans()) {
            // Six times the average of the two standard deviations, written as three times their
            // sum: 0.5 and 1 give 4.5.
            const double scatter = 3.0 * (c.sigmaForward + c.sigmaBackward);
            ps.Dodaj(scatter);
            sumaPs += scatter;
            ++nPs;
            // Reversal and scatter are added at the same target before the maximum is taken.
            // Scatters 6 and 3 with |B| 1 and 2 give 7, not the 6 + 2 = 8 of the separate maxima.
            psu.Dodaj(std::fabs(c.luz()) + scatter);
        }
    }
    TRepeatability w;
    w.RForward = p.Wynik(6.0);
    w.RBackward = t.Wynik(6.0);
    w.RBidirectional = d.Wynik(6.0);
    w.PsMax = ps.Wynik();
    if (nPs > 0)
        w.PsMean = sumaPs / nPs;
    w.PsU = psu.Wynik();
    // R needs both directions, like the other two-way figures. PsU may still be empty if no single
    // target has both means, and is then skipped.
    if (w.RForward && w.RBackward) {
        Maks r;
        r.Dodaj(w.PsU);
        r.Dodaj(w.RForward);
        r.Dodaj(w.RBackward);
        w.R = r.Wynik();
    }
    return w;
}

// Uses forward main-axis values only. Values of 2, 5 and 3 at a target over three runs give (5 -
// 2) / 2 = 1.5.
TOutcome PowtarzalnoscCykl(const TCykl& cykl)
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
            if (j < p.Count() && IsMeasured(p.data()[j].Xa)) {
                z.Dodaj(p.data()[j].Xa);
                ++ile;
            }
        }
        // Two values are needed for a spread; the count also guarantees that Rozstep has a value
        // to dereference.
        if (ile >= 2)
            wynik.Dodaj(*z.Rozstep() / 2.0);
    }
    return wynik.Wynik();
}

} // namespace zyl

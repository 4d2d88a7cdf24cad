#include "measure/positioning/pointstore.h"

#include "core/global.h"
#include "core/language.h"
#include "core/mathunit.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "core/textformat.h"
#include "core/units.h"
#include "measure/positioning/offaxis.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

namespace zyl {

namespace {

// Numbers shown to the operator count from 1.
void BladPunktu(int c, int p)
{
    ShowError(FormatTextV(WyswietlString(QStringLiteral("ErrPozPunktPozaPomiarem"),
                                         QStringLiteral("Point %d of cycle %d does not fit the cycles of the measurement and was left unchanged.")),
                          p + 1, c + 1));
}

void BladBrakCelu(int p)
{
    ShowError(FormatTextV(WyswietlString(QStringLiteral("ErrPozBrakPunktuZadanego"),
                                         QStringLiteral("There is no target for point %d. Define the target points first.")),
                          p + 1));
}

void BladPoprzeczne(int c)
{
    ShowError(FormatTextV(WyswietlString(QStringLiteral("ErrPozDanePoprzeczne"),
                                         QStringLiteral("The transverse components of cycle %d do not match its points.")),
                          c + 1));
}

bool PoprzeczneZgodne(const TC& run)
{
    return run.Punkt_X.Count() == run.Punkt.Count() && run.Punkt_Y.Count() == run.Punkt.Count();
}

double Wyswietlanie(const TPositioningOptions& o, double x)
{
    return o.PozKorygujWyswietlanie ? o.PozKorygujWyswietlanie(x) : x;
}

double Znak(const TPositioningOptions& o, double x)
{
    return o.PozKorygujZnak ? o.PozKorygujZnak(x) : x;
}

void ZerujXr(TC& run)
{
    for (TPunkt* pass : {&run.Punkt, &run.Punkt_X, &run.Punkt_Y})
        for (TP& pt : *pass)
            pt.Xr = 0.0;
}

void UsunPunkt(TC& run, int p)
{
    run.Punkt.Delete(p);
    run.Punkt_X.Delete(p);
    run.Punkt_Y.Delete(p);
}

// Applies the rotary correction to `value` in place; false when it could not
// be made (the value then stays uncorrected).
bool KorekcjaRotary(double& value, double target, const TPositioningOptions& o)
{
    const std::optional<double> r = RotKorygujOptykeKatowa(value, target, o.OffAxis, o.AngularOpticsFactor);
    if (!r)
        return false;
    value = *r;
    return true;
}

} // namespace

TPositioningOptions TPositioningOptions::biezace()
{
    TPositioningOptions o;
    o.Method = Pozycjonowanie_Metoda.load();
    o.LiczbaCykli = Pozycjonowanie_Liczba_Cykl.load();
    o.Unidirectional = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    o.WithStraightness = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    o.Rotary = Is_Rotary_Pomiar.load();
    if (const IPositioningMenu* menu = positioningMenu()) {
        o.KorekcjaWartosci = menu->isChecked(TPositioningMenuItem::KorekcjaWartosci);
        o.AutomaticPoints = menu->isChecked(TPositioningMenuItem::AutomaticPoints);
        o.PointsFromList = menu->isChecked(TPositioningMenuItem::PointsFromList);
    }
    o.OffAxis = RotaryOffAxisGenerator.get();
    return o;
}

void PomiarPozycjonowanieKasuj(TPunkt& Punkty, TCykl& Cykl, const TPositioningOptions& o)
{
    Cykl.Clear();
    if (o.AutomaticPoints)
        Punkty.Clear();
    const int runs = o.Method == _poz_liniowa ? 1 : o.LiczbaCykli;
    for (int i = 0; i < runs; ++i)
        Cykl.Add();
}

bool PomiarPozycjonowanieDodajPunkt(const TPunkt& Punkty, TCykl& Cykl, int c, int p,
                                    TKierunek_Pomiar k, double v, const TPositioningOptions& o)
{
    if (c < 0 || c >= Cykl.Count()) {
        BladPunktu(c, p);
        return false;
    }
    if (p < 0 || p >= Punkty.Count()) {
        BladBrakCelu(p);
        return false;
    }
    TC& run = Cykl[c];
    const bool przod = k == _w_przod;
    if (przod) {
        // A forward point is appended: it must be the next point of the run,
        // and the transverse passes must be as long as the main one.
        if (p != run.Punkt.Count()) {
            BladPunktu(c, p);
            return false;
        }
        if (!PoprzeczneZgodne(run)) {
            BladPoprzeczne(c);
            return false;
        }
    } else {
        if (p >= run.Punkt.Count()) {
            BladPunktu(c, p);
            return false;
        }
        if (o.WithStraightness && (p >= run.Punkt_X.Count() || p >= run.Punkt_Y.Count())) {
            BladPoprzeczne(c);
            return false;
        }
    }

    const double cel = Punkty[p].Dystans;
    // The dialog is asked only for a point that will be stored.
    const double t = (o.KorekcjaWartosci && o.AskTarget) ? o.AskTarget(cel) : cel;
    bool ok = true;

    if (przod) {
        TP& pt = run.Punkt.Add();
        TP& ptX = run.Punkt_X.Add();
        TP& ptY = run.Punkt_Y.Add();
        pt.Dystans = Wyswietlanie(o, cel);
        pt.Xa = Znak(o, v - t);
        // The rotary correction applies to forward and reverse values alike,
        // with or without value correction, so both directions of a target
        // are corrected against the same reference.
        if (o.Rotary) {
            if (c == 0 && p == 0 && o.OffAxis)
                o.OffAxis->SetOffsetOfPerpendicularAxis(
                    o.OffAxis->GetPointIncrementValueOfPerpendicularAxis(Sec2Deg(pt.Dystans)));
            ok = KorekcjaRotary(pt.Xa, pt.Dystans, o);
        }
        // The first target is the zero of the test.
        if (!o.KorekcjaWartosci && c == 0 && p == 0)
            pt.Xa = 0.0;
        pt.Xr = kNotMeasuredYet;
        if (o.WithStraightness) {
            ptX.Dystans = Wyswietlanie(o, v);
            ptY.Dystans = ptX.Dystans;
            ptY.Xa = usrednianie_y_3d.load();
            ptX.Xa = usrednianie_x_3d.load();
        }
    } else {
        TP& pt = run.Punkt[p];
        pt.Xr = Znak(o, v - t);
        if (o.Rotary)
            ok = KorekcjaRotary(pt.Xr, pt.Dystans, o);
        if (o.WithStraightness) {
            run.Punkt_Y[p].Xr = usrednianie_y_3d.load();
            run.Punkt_X[p].Xr = usrednianie_x_3d.load();
        }
    }
    return ok;
}

bool PomiarPozycjonowanieKasujPunkt(TPunkt& Punkty, TCykl& Cykl, int c, int p,
                                    const TPositioningOptions& o)
{
    if (c < 0 || c >= Cykl.Count() || p < 0 || p >= Cykl[c].Punkt.Count()) {
        BladPunktu(c, p);
        return false;
    }
    TC& run = Cykl[c];
    if (p >= run.Punkt_X.Count() || p >= run.Punkt_Y.Count()) {
        BladPoprzeczne(c);
        return false;
    }
    const bool zCelem = c == 0 && !o.PointsFromList;
    if (zCelem && p >= Punkty.Count()) {
        BladBrakCelu(p);
        return false;
    }
    if (zCelem)
        Punkty.Delete(p);
    UsunPunkt(run, p);
    return true;
}

std::optional<TTrimmedCycles> PomiarPozycjonowanieSprawdzCykle(const TCykl& Cykl,
                                                               const TPositioningOptions& o)
{
    if (Cykl.Count() == 0) {
        ShowError(WyswietlString(QStringLiteral("ErrPozBrakCykli"),
                                 QStringLiteral("There are no measured cycles to evaluate.")));
        return std::nullopt;
    }
    for (int c = 0; c < Cykl.Count(); ++c) {
        if (!PoprzeczneZgodne(Cykl[c])) {
            BladPoprzeczne(c);
            return std::nullopt;
        }
    }

    TTrimmedCycles w;
    w.Cykl.Assign(Cykl);
    w.SourceCycle.resize(static_cast<std::size_t>(Cykl.Count()));
    std::iota(w.SourceCycle.begin(), w.SourceCycle.end(), 0);

    if (o.Method == _poz_liniowa && o.Unidirectional) {
        for (int c = 0; c < w.Cykl.Count(); ++c)
            ZerujXr(w.Cykl[c]);
        w.ForwardOnly = true;
        return w;
    }

    // An incomplete reverse run of the first run: it stays a forward run with
    // all its points. Its reverse values, the measured ones too, count
    // nowhere: the main pass carries the mark of a value not measured (a 0
    // would be evaluated as a reading), the transverse passes the 0 they hold
    // for a reverse point never taken. The methods that fill the runs side by
    // side leave the first run ahead whenever a test is interrupted: there it
    // is a forward run only when it holds no reverse value at all, else it
    // loses only its targets without one, as the other runs do.
    TC& first = w.Cykl[0];
    const auto bezXr = [](const TP& pt) { return !IsMeasured(pt.Xr); };
    const bool obokSiebie = o.Method == _poz_pendulum || o.Method == _poz_pielgrzym_eff
                            || o.Method == _poz_pielgrzym_std;
    const bool pierwszyWPrzod = obokSiebie ? std::all_of(first.Punkt.begin(), first.Punkt.end(), bezXr)
                                           : std::any_of(first.Punkt.begin(), first.Punkt.end(), bezXr);
    if (pierwszyWPrzod) {
        ZerujXr(first);
        for (TP& pt : first.Punkt)
            pt.Xr = kNotMeasuredYet;
    }

    // Point p of a stored run belongs to target p: each kept point carries
    // its target's index, so that runs are compared and cut by target, never
    // by the position a dropped point left behind.
    std::vector<std::vector<int>> cele(static_cast<std::size_t>(w.Cykl.Count()));
    for (int c = 0; c < w.Cykl.Count(); ++c) {
        std::vector<int>& t = cele[static_cast<std::size_t>(c)];
        t.resize(static_cast<std::size_t>(w.Cykl[c].Punkt.Count()));
        std::iota(t.begin(), t.end(), 0);
    }
    std::vector<int> bezPowrotu(static_cast<std::size_t>(w.Cykl.Count()), 0);
    for (int c = pierwszyWPrzod ? 1 : 0; c < w.Cykl.Count(); ++c) {
        TC& run = w.Cykl[c];
        std::vector<int>& t = cele[static_cast<std::size_t>(c)];
        for (int i = run.Punkt.Count() - 1; i >= 0; --i) {
            if (!IsMeasured(run.Punkt[i].Xr)) {
                UsunPunkt(run, i);
                t.erase(t.begin() + i);
                ++bezPowrotu[static_cast<std::size_t>(c)];
            }
        }
    }

    if (o.Method == _poz_liniowa) {
        // A run is evaluated when it holds the first run's targets.
        const std::vector<int> cele0 = cele[0];
        const int n0 = w.Cykl[0].Punkt.Count();
        for (int c = w.Cykl.Count() - 1; c >= 0; --c) {
            if (cele[static_cast<std::size_t>(c)] != cele0) {
                const int zrodlo = w.SourceCycle[static_cast<std::size_t>(c)];
                w.LeftOut.insert(w.LeftOut.begin(),
                                 TRunLeftOut{zrodlo, Cykl[zrodlo].Punkt.Count(),
                                             bezPowrotu[static_cast<std::size_t>(zrodlo)], n0});
                w.Cykl.Delete(c);
                w.SourceCycle.erase(w.SourceCycle.begin() + c);
            }
        }
    } else if (obokSiebie) {
        // These methods fill the runs side by side: an interrupted test leaves
        // earlier runs ahead, and dropped points leave gaps. Only the targets
        // every run holds are evaluated, each with its own values.
        std::vector<int> wspolne = cele[0];
        for (std::size_t c = 1; c < cele.size(); ++c) {
            std::vector<int> w2;
            std::set_intersection(wspolne.begin(), wspolne.end(), cele[c].begin(), cele[c].end(),
                                  std::back_inserter(w2));
            wspolne = std::move(w2);
        }
        for (int c = 0; c < w.Cykl.Count(); ++c) {
            TC& run = w.Cykl[c];
            const std::vector<int>& t = cele[static_cast<std::size_t>(c)];
            for (int i = run.Punkt.Count() - 1; i >= 0; --i)
                if (!std::binary_search(wspolne.begin(), wspolne.end(), t[static_cast<std::size_t>(i)]))
                    UsunPunkt(run, i);
        }
    }
    return w;
}

bool Is_PomiarPozycjonowanie_OK(const TCykl& Cykl)
{
    return Cykl.Count() > 0 && Cykl[Cykl.Count() - 1].Punkt.Count() > 0;
}

bool Is_Cykl_OK(const TCykl& Cykl, int c)
{
    return c >= 0 && c < Cykl.Count() && Cykl[c].Punkt.Count() > 0;
}

std::optional<double> RotKorygujOptykeKatowa(double e, double a, const TOffAxisGenerator* gen,
                                             double wspOptykiKatowej)
{
    const QString bladKorekcji = WyswietlString(
        QStringLiteral("ErrPozKorekcjaOffAxis"),
        QStringLiteral("The off-axis optics correction of the rotary deviation could not be computed; the deviation is stored without it."));
    if (!gen) {
        ShowError(bladKorekcji);
        return std::nullopt;
    }
    if (!std::isfinite(wspOptykiKatowej) || wspOptykiKatowej == 0.0) {
        ShowError(WyswietlString(
            QStringLiteral("ErrPozWspOptykiKatowej"),
            QStringLiteral("The angular optics coefficient is 0: the rotary deviation is stored without the off-axis optics correction.")));
        return std::nullopt;
    }
    const double i = gen->GetPointIncrementValueOfPerpendicularAxis(Sec2Deg(a));
    const double k = (i - gen->OffsetOfPerpendicularAxis()) * 2.28128e-6 / wspOptykiKatowej;
    const double r = e - Rad2Sek(std::atan(k));
    if (!std::isfinite(r)) {
        ShowError(bladKorekcji);
        return std::nullopt;
    }
    return r;
}

bool Is_Punkty_Jednokierunkowy(const TPunkt& punkty, bool jednokierunkowy)
{
    return punkty.Count() > 0 && jednokierunkowy;
}

bool Is_Wartosc_OK(double wartosc, double limit, bool rotary)
{
    const double l = rotary ? limit : DystUnitToDyst(_um, limit);
    return l > 0.0 && wartosc > l;
}

// ---------------------------------------------------------------- TPositioningStore

TPositioningStore::TPositioningStore(TPunkt& punkty, TCykl& cykl, OptionsSource opcje)
    : m_punkty(punkty), m_cycle(cykl), m_options(std::move(opcje))
{
}

TPositioningOptions TPositioningStore::opcje() const
{
    return m_options ? m_options() : TPositioningOptions::biezace();
}

double TPositioningStore::Punkt(int n) const
{
    if (n < 0 || n >= m_punkty.Count())
        return std::numeric_limits<double>::quiet_NaN();
    return m_punkty[n].Dystans;
}

void TPositioningStore::AddTargetPoint(double dystans)
{
    m_punkty.Add().Dystans = dystans;
}

bool TPositioningStore::PomiarPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k, double x)
{
    return zyl::PomiarPozycjonowanieDodajPunkt(m_punkty, m_cycle, c, n, k, x, opcje());
}

bool TPositioningStore::PomiarPozycjonowanieKasujPunkt(int c, int n)
{
    return zyl::PomiarPozycjonowanieKasujPunkt(m_punkty, m_cycle, c, n, opcje());
}

void TPositioningStore::PomiarPozycjonowanieKasuj()
{
    zyl::PomiarPozycjonowanieKasuj(m_punkty, m_cycle, opcje());
}

std::optional<TTrimmedCycles> TPositioningStore::PomiarPozycjonowanieSprawdzCykle() const
{
    return zyl::PomiarPozycjonowanieSprawdzCykle(m_cycle, opcje());
}

void ReverseErrorSign(TCykl& cykl)
{
    for (int c = 0; c < cykl.Count(); ++c) {
        for (TPunkt* lista : {&cykl[c].Punkt, &cykl[c].Punkt_X, &cykl[c].Punkt_Y}) {
            for (TP& p : *lista) {
                if (IsMeasured(p.Xa))
                    p.Xa = -p.Xa;
                if (IsMeasured(p.Xr))
                    p.Xr = -p.Xr;
            }
        }
    }
}

} // namespace zyl

#include "link/capture_other.h"
#include "link/log.h"

#include "core/global.h"
#include "core/language.h"
#include "core/mathunit.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/status.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace zyl {

// ---------------------------------------------------------------- shared

QString TooManyPointsText(int limit)
{
    return FormatTextV(WyswietlString(QStringLiteral("ErrZaDuzLiczPunkt"),
                                      QStringLiteral("Too many points. The maximum number of points is %d.")),
                       limit);
}

namespace {

constexpr TPomiar_Akcja Stan1 = _pomiar_start;
constexpr TPomiar_Akcja Stan5 = _wjazd_w_okno;
constexpr TPomiar_Akcja Stan6 = _zaliczenie_punktu;
constexpr TPomiar_Akcja Stan7 = _detekcja_ruchu;
constexpr TPomiar_Akcja Stan8 = _wyjazd_z_okna;
constexpr TPomiar_Akcja Stan9 = _zalicz_punkt_zdalnie;

// A raw high-rate sample is in 1e-10 m.
constexpr double SkalaProbki = 1e-10;

QString TekstPrzesOdb(int n)
{
    return FormatTextV(WyswietlString(QStringLiteral("InfoPrzesOdb"),
                                      QStringLiteral("Move the reflector to point %d.")),
                       n);
}

QString TekstPunktZalicz(int n)
{
    return FormatTextV(WyswietlString(QStringLiteral("InfoPunktZalicz"), QStringLiteral("Point %d accepted.")),
                       n);
}

QString TekstPunktCzeka(int n)
{
    return FormatTextV(WyswietlString(QStringLiteral("InfoProstNaciskCzeka"),
                                      QStringLiteral("The press took no point: point %d is still being taken where "
                                                     "the machine comes to rest. Press again once it is accepted.")),
                       n);
}

QString TekstNaciskiOdrzucone(int n)
{
    return FormatTextV(WyswietlString(QStringLiteral("InfoProstNaciskiOdrzucone"),
                                      QStringLiteral("Presses made while it was taken took no point: %d.")),
                       n);
}

QString TekstPunktySame()
{
    return WyswietlString(QStringLiteral("InfoProstNaciskSam"),
                          QStringLiteral("The press took no point: this run takes its points by itself."));
}

} // namespace

// ---------------------------------------------------------------- velocity

void TVelocityCapture::StepTick(TMeasurementState& s)
{
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        s.Numer_Punktu = 0;
        s.Pomiar_Akcja = _zaliczenie_punktu;
        // The sample that started the run came after its start: the
        // record's first.
        [[fallthrough]];
    case _zaliczenie_punktu:
        if (s.Numer_Punktu >= MaxSampleCount)
            break;  // already full: the page is stopping
        // A status reply or a sample without a value would repeat the last
        // reading as a point the head never sent.
        if (!s.NowaWartosc)
            break;
        m_capturePage.PomiarPredkoscDodajPunkt(s.Numer_Punktu, s.Wartosc_Real);
        m_capturePage.WykresPredkoscDodajPunkt(s.Numer_Punktu);
        ++s.Numer_Punktu;
        if (s.Numer_Punktu >= MaxSampleCount) {
            m_capturePage.PredkoscStop();
            m_common.Blad(TooManyPointsText(MaxSampleCount + 1));
        }
        break;
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

// ---------------------------------------------------------------- straightness

void TStraightnessCapture::StepTick(TMeasurementState& s)
{
    if (m_capturePage.Method() == _prost_3d)
        PomiarProstoliniowosc_3D(s);
    else
        PomiarProstoliniowosc_Katowa_Wollaston(s);
}

void TStraightnessCapture::PomiarProstoliniowoscWyswietlKomunikat(int n)
{
    const int nr = m_capturePage.Method() == _prost_pitch ? n + 1 : (n == 0 ? 1 : n);
    m_capturePage.ProstoliniowoscWyswietlKomunikat(TekstPrzesOdb(nr));
}

// End position and point limit after a point was taken; true when the
// measurement ended.
bool TStraightnessCapture::PointsEnd(TMeasurementState& s)
{
    if (s.Numer_Punktu >= MaxPointNumber) {
        m_capturePage.ProstoliniowoscStop();
        m_common.Blad(TooManyPointsText(MaxPointNumber + 1));
        return true;
    }
    return false;
}

// Clears the point picked on the charts.
void TStraightnessCapture::AfterPoint()
{
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
}

void TStraightnessCapture::HoldTrigger(TMeasurementState& s, TPomiar_Akcja stanPrzed, bool wyzwolony, bool reczne)
{
    if (reczne && wyzwolony
        && (stanPrzed == _pomiar_reset || stanPrzed == Stan1 || stanPrzed == Stan5 || stanPrzed == Stan7
            || stanPrzed == Stan8))
        m_triggerHeld = true;
    s.Zdalne_Zaliczenie.store(false);
}

TStraightnessCapture::TTickStart TStraightnessCapture::TakeHeldTrigger(TMeasurementState& s, bool pointTakesTrigger)
{
    const TPomiar_Akcja stanPrzed = s.Pomiar_Akcja;
    if (stanPrzed == _pomiar_reset)
        m_triggerHeld = false;
    else if (stanPrzed == Stan6 && pointTakesTrigger && s.NowaWartosc && std::exchange(m_triggerHeld, false))
        s.Zdalne_Zaliczenie.store(true);  // a reading of its own, not the last one repeated
    return {stanPrzed, s.Zdalne_Zaliczenie.load()};
}

void TStraightnessCapture::RefuseUnderTimedAcceptance(const TMeasurementState& s, bool reczne)
{
    if (!reczne && s.Pomiar_Akcja != _pomiar_reset && s.Zdalne_Zaliczenie.load())
        m_capturePage.ProstoliniowoscWyswietlKomunikat(TekstPunktySame());
}

double TStraightnessCapture::AngularPressBand() const
{
    const double pasmo = m_capturePage.Prostoliniowosc_Punkt_Drgania();
    if (m_capturePage.Method() == _prost_wollaston)
        return pasmo;
    const double stopa = m_capturePage.Dlugosc_Podstawka();
    return Rad2Sek(std::atan(pasmo / (stopa > 0.0 ? stopa : 100.0)));
}

void TStraightnessCapture::PomiarProstoliniowosc_Katowa_Wollaston(TMeasurementState& s)
{
    const int c = m_capturePage.Cykl_Wyswietlany();
    int& n = s.Numer_Punktu;
    // The reference point is taken by itself: a trigger held then is point 1's.
    const auto [stanPrzed, wyzwolony] = TakeHeldTrigger(s, n > 0);
    const bool reczne = m_capturePage.ManualAccept() || m_capturePage.AutomaticAccept();
    RefuseUnderTimedAcceptance(s, reczne);
    if (s.Pomiar_Akcja == _pomiar_reset)
        m_rest.Restart();
    m_rest.Sample(s.Wartosc_Real, s.NowaWartosc, AngularPressBand());
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        n = 0;
        s.Pomiar_Akcja = Stan5;
        s.Zdalne_Zaliczenie.store(false);
        m_quick = m_capturePage.QuickAccept();
        s.szybkieZaliczanieProstoliniowosc = m_quick;
        break;
    case Stan5: {
        PomiarProstoliniowoscWyswietlKomunikat(n);
        m_common.Uslugi().processEvents();
        const int msl = int(std::lround(m_capturePage.CzasPostoju())) * 10;
        m_capturePage.StopMicrosecondTimer();
        m_capturePage.SetMicrosecondCounter(msl);
        m_capturePage.StartMicrosecondTimer();
        m_capturePage.DwellBar(msl, msl);
        s.Pomiar_Akcja = Stan6;
        break;
    }
    case Stan6: {
        bool wziety = false;
        // Time-based acceptance always draws and never takes the fast path.
        const bool szybko = reczne && m_quick;
        if (n == 0) {
            // The reference is taken by itself: a press with it is for point 1.
            if (reczne && wyzwolony)
                m_triggerHeld = true;
            m_capturePage.PomiarProstoliniowoscDodajPunkt(c, 0, 0.0, 0.0, 0.0);
            if (!szybko)
                m_capturePage.WykresProstoliniowoscDodajPunkt(c, 0);
            n = 1;
            s.Zdalne_Zaliczenie.store(false);
            wziety = true;
        } else if (m_capturePage.ManualAccept() && s.Zdalne_Zaliczenie.load()
                   && !m_rest.Stands(m_capturePage.Prostoliniowosc_Punkt_Liczba_Sprawdzen())) {
            // A press while the optics still move waits, held, for the
            // reading to stand. The timed acceptance of a feeding machine
            // takes its points on the move by design.
            m_triggerHeld = true;
        } else if (reczne ? s.Zdalne_Zaliczenie.load() : m_capturePage.MikroSekunda_Licznik() == 0) {
            PomiarProstoliniowoscWyswietlKomunikat(n);
            m_common.Uslugi().beep();
            m_capturePage.PomiarProstoliniowoscDodajPunkt(c, n, s.Wartosc_Real, 0.0, 0.0);
            if (!szybko)
                m_capturePage.WykresProstoliniowoscDodajPunkt(c, n);
            m_capturePage.WykresProstoliniowoscWyswietlanieTytul(c, n);
            s.Pomiar_Akcja = Stan7;
            wziety = true;
            if (StraightnessDistanceCoordinate.IsPointReachedEndPosition(n))
                m_capturePage.ProstoliniowoscStop();
            if (szybko) {
                s.Pomiar_Akcja = Stan6;
                ++n;
                s.Zdalne_Zaliczenie.store(false);
            }
            PointsEnd(s);
        }
        if (!reczne)
            m_capturePage.DwellBarPosition(m_capturePage.MikroSekunda_Licznik());
        if (wziety && !m_quick) {
            AfterPoint();
            if (n > 0) {
                m_capturePage.CopyPointNumber();
                try {
                    m_capturePage.ProstoliniowoscStatystyka(m_capturePage.Is_Mapa_Plaskosci() ? c : -1);
                } catch (const std::exception& e) {
                    logCaught(zylLinkSignal(), "straightness statistics", e);
                    // Statistics of a partial run may fail; the points stay.
                } catch (...) {
                    logCaught(zylLinkSignal(), "straightness statistics");
                }
                m_capturePage.WykresProstoliniowoscWyswietl(c, false);
            }
        }
        break;
    }
    case Stan7:
        m_capturePage.StopMicrosecondTimer();
        if (m_quick) {
            m_capturePage.SetMicrosecondCounter(0);
        } else {
            m_capturePage.SetMicrosecondCounter(5);
            m_capturePage.StartMicrosecondTimer();
        }
        s.Pomiar_Akcja = Stan8;
        break;
    case Stan8:
        if (m_capturePage.MikroSekunda_Licznik() == 0) {
            ++n;
            s.Pomiar_Akcja = Stan5;
        }
        break;
    default:
        break;
    }
    HoldTrigger(s, stanPrzed, wyzwolony, reczne);
}

void TStraightnessCapture::RestartStandstill3D(bool timer)
{
    const int msl =
        int(std::lround(m_capturePage.CzasPostoju() + double(ProstoliniowoscCzasUsredeniania3D))) * 10;
    m_capturePage.StopMicrosecondTimer();
    m_capturePage.SetMicrosecondCounter(msl);
    if (timer)
        m_capturePage.StartMicrosecondTimer();
    m_averaging = false;
    m_capturePage.AveragingLabel(false);
    m_capturePage.DwellBar(msl, msl);
}

void TStraightnessCapture::StartAveraging3D(const TMeasurementState& s)
{
    if (m_averaging)
        return;
    const int postoj = int(std::lround(m_capturePage.CzasPostoju() * 10.0));
    // Reached or passed: a tick may go by without a sample.
    if (m_capturePage.MikroSekunda_Licznik() <= m_capturePage.DwellBarMaximum() - postoj) {
        m_averaging = true;
        usrednianie_x_3d.store(s.Wartosc_X_Real);
        usrednianie_y_3d.store(s.Wartosc_Y_Real);
        m_capturePage.AveragingLabel(true);
    }
}

void TStraightnessCapture::Accept3D(TMeasurementState& s, double pozycja, double X, double Y, bool szybko)
{
    const int c = m_capturePage.Cykl_Wyswietlany();
    int& n = s.Numer_Punktu;
    if (!szybko) {
        m_capturePage.ProstoliniowoscWyswietlKomunikat(TekstPunktZalicz(n + 1));
        m_common.Uslugi().beep();
    }
    m_capturePage.PomiarProstoliniowoscDodajPunkt(c, n, pozycja, X, Y);
    if (!szybko)
        m_capturePage.WykresProstoliniowoscDodajPunkt(c, n);
    m_capturePage.WykresProstoliniowoscWyswietlanieTytul(c, n);
    s.Wartosc_Real_Stop = s.Wartosc_Real;
    s.Pomiar_Akcja = Stan7;
    if (szybko) {
        s.Pomiar_Akcja = Stan6;
        ++n;
        s.Zdalne_Zaliczenie.store(false);
    }
    if (StraightnessDistanceCoordinate.IsPointReachedEndPosition(n))
        m_capturePage.ProstoliniowoscStop();
    PointsEnd(s);
}

void TStraightnessCapture::PomiarProstoliniowosc_3D(TMeasurementState& s)
{
    const int c = m_capturePage.Cykl_Wyswietlany();
    int& n = s.Numer_Punktu;
    const bool aut = m_capturePage.AutomaticAccept();
    const bool man = m_capturePage.ManualAccept();
    const double pasmo = m_capturePage.Prostoliniowosc_Punkt_Drgania();
    auto poPunkcie = [&] {
        AfterPoint();
        if (n > 0) {
            m_capturePage.CopyPointNumber();
            try {
                m_capturePage.ProstoliniowoscStatystyka(c);
            } catch (const std::exception& e) {
                logCaught(zylLinkSignal(), "straightness statistics", e);
                // Statistics of a partial run may fail; the points stay.
            } catch (...) {
                logCaught(zylLinkSignal(), "straightness statistics");
            }
            m_capturePage.WykresProstoliniowoscWyswietl(c, false);
        }
    };
    // A point taken by hand stands where the machine rests after the
    // trigger: a reading still on its way there (the trigger came first, or
    // the machine still runs in) moves the place and starts the dwell
    // anew; the dwell counts once the reading has stayed within the
    // vibration band for the readings the rest check asks.
    auto umiesc = [&] {
        m_rest.Sample(s.Wartosc_Real, s.NowaWartosc, pasmo);
        m_placeX = s.Wartosc_X_Real;
        m_placeY = s.Wartosc_Y_Real;
        if (m_rest.Stands(m_capturePage.Prostoliniowosc_Punkt_Liczba_Sprawdzen())) {
            m_placed = true;
            RestartStandstill3D(true);
        }
    };
    // With the beam lost the point's place is counted by steps: the reading
    // says nothing about where the machine stands.
    auto poKrokach = [] { return measurement3DWithInterferometer.load() && Flaga_Przerwanej_Wiazki_Prost_3D.load(); };
    auto koniecPostoju = [&] {
        m_capturePage.AcceptButtonVisible(true);
        m_capturePage.DwellBarVisible(false);
        m_capturePage.AveragingLabel(false);
    };

    // A beam interrupted during a run with the interferometer loses its
    // count: until the page zeroes it again the positions are counted by
    // steps and the display shows where the next point is due.
    if (measurement3DWithInterferometer.load() && !Is_Sygnal_Ok())
        Flaga_Przerwanej_Wiazki_Prost_3D.store(true);
    const auto [stanPrzed, wyzwolony] = TakeHeldTrigger(s, true);
    RefuseUnderTimedAcceptance(s, man);
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        n = 0;
        s.Pomiar_Akcja = Stan1;
        m_capturePage.StopMicrosecondTimer();
        m_capturePage.SetMicrosecondCounter(0);
        s.Zdalne_Zaliczenie.store(false);
        break;
    case Stan1:
        s.Wartosc_Real_Stop = s.Wartosc_Real;
        m_quick = m_capturePage.QuickAccept();
        s.szybkieZaliczanieProstoliniowosc = m_quick;
        if (!m_quick) {
            m_capturePage.ProstoliniowoscWyswietlKomunikat(TekstPrzesOdb(n + 1));
            m_common.Uslugi().processEvents();
        }
        s.Pomiar_Akcja = Stan5;
        break;
    case Stan5:
        if (aut) {
            const double x = s.Wartosc_Real;
            const double poz = StraightnessDistanceCoordinate.GetPositionOfPoint(n);
            const double tol = std::max(std::abs(x), std::abs(poz)) * 1e-12;
            const bool rowne = std::abs(x - poz) <= tol;
            const bool osiagniety = StraightnessDistanceCoordinate.DirectionSign() > 0
                                        ? (x > poz || rowne)
                                        : (x < poz || rowne);
            if (osiagniety) {
                s.Wartosc_Real_Stop = x;
                s.Pomiar_Akcja = Stan6;
            }
        } else {
            s.Pomiar_Akcja = Stan6;
        }
        // Also after a dwell cut short by a lost signal: the next point is
        // taken with the accept button again.
        if (man)
            koniecPostoju();
        RestartStandstill3D(!m_quick);
        break;
    case Stan6: {
        StartAveraging3D(s);
        bool wziety = false;
        if (aut) {
            Accept3D(s, s.Wartosc_Real, s.Wartosc_X_Real, s.Wartosc_Y_Real, m_quick);
            wziety = true;
        } else if (man) {
            if (s.Zdalne_Zaliczenie.load()) {
                m_capturePage.AcceptButtonVisible(false);
                m_capturePage.DwellBarVisible(true);
                RestartStandstill3D(false);
                m_rest.Restart();
                m_placed = false;
                m_refused = 0;
                if (poKrokach()) {
                    m_placed = true;
                    RestartStandstill3D(true);
                } else {
                    umiesc();
                }
                s.Pomiar_Akcja = Stan9;
            }
        } else {
            if (m_capturePage.MikroSekunda_Licznik() == 0) {
                Accept3D(s, s.Wartosc_Real, usrednianie_x_3d.load(), usrednianie_y_3d.load(), m_quick);
                wziety = true;
            }
            m_capturePage.DwellBarPosition(m_capturePage.MikroSekunda_Licznik());
        }
        if (wziety && !m_quick)
            poPunkcie();
        break;
    }
    case Stan9:
        // One point at a time: a press while this one waits for its place
        // or its dwell would be taken at the same place, as another point.
        if (man && wyzwolony) {
            ++m_refused;
            m_capturePage.ProstoliniowoscWyswietlKomunikat(TekstPunktCzeka(n + 1));
        }
        if (!m_placed) {
            umiesc();
        } else if (!poKrokach() && std::abs(s.Wartosc_Real - m_rest.Place()) > pasmo) {
            // The machine left before the dwell ran out: the point stays
            // where it stood, with the transverse readings taken there.
            m_capturePage.StopMicrosecondTimer();
            koniecPostoju();
            const double X = m_averaging ? usrednianie_x_3d.load() : m_placeX;
            const double Y = m_averaging ? usrednianie_y_3d.load() : m_placeY;
            Accept3D(s, m_rest.Place(), X, Y, false);
            QString tekst = FormatTextV(
                WyswietlString(QStringLiteral("InfoPunktZaliczRuch"),
                               QStringLiteral("Point %d accepted where the machine stood: it moved before the "
                                              "averaging ended.")),
                n + 1);
            if (m_refused > 0)
                tekst += u' ' + TekstNaciskiOdrzucone(std::exchange(m_refused, 0));
            m_capturePage.ProstoliniowoscWyswietlKomunikat(tekst);
            poPunkcie();
            break;
        } else {
            m_placeX = s.Wartosc_X_Real;
            m_placeY = s.Wartosc_Y_Real;
            StartAveraging3D(s);
            if (m_capturePage.MikroSekunda_Licznik() == 0) {
                koniecPostoju();
                Accept3D(s, poKrokach() ? s.Wartosc_Real : m_rest.Place(), usrednianie_x_3d.load(),
                         usrednianie_y_3d.load(), false);
                // The presses refused meanwhile stay said beside the point.
                if (m_refused > 0)
                    m_capturePage.ProstoliniowoscWyswietlKomunikat(
                        TekstPunktZalicz(n + 1) + u' ' + TekstNaciskiOdrzucone(std::exchange(m_refused, 0)));
                poPunkcie();
            }
        }
        m_capturePage.DwellBarPosition(m_capturePage.MikroSekunda_Licznik());
        break;
    case Stan7:
        if (aut) {
            if (std::abs(s.Wartosc_Real - s.Wartosc_Real_Stop) > pasmo)
                s.Pomiar_Akcja = Stan8;
        } else {
            // Fast acceptance has no pause: a counter left at 5 without its
            // timer would hold the run after its first point.
            m_capturePage.StopMicrosecondTimer();
            m_capturePage.SetMicrosecondCounter(m_quick ? 0 : 5);
            if (!m_quick)
                m_capturePage.StartMicrosecondTimer();
            s.Pomiar_Akcja = Stan8;
        }
        break;
    case Stan8:
        if (aut || m_capturePage.MikroSekunda_Licznik() == 0) {
            ++n;
            s.Pomiar_Akcja = Stan5;
        }
        break;
    default:
        break;
    }
    HoldTrigger(s, stanPrzed, wyzwolony, man);
}

// ---------------------------------------------------------------- FFT

TFftSamples ComputeFftBlock(const std::vector<std::int64_t>& surowe, double f)
{
    TFftSamples w;
    ComputeFftBlockInto(surowe, f, w);
    return w;
}

void ComputeFftBlockInto(std::span<const std::int64_t> surowe, double f, TFftSamples& w)
{
    const std::size_t n = surowe.size();
    w.d.resize(n);
    w.v.resize(n);
    w.a.resize(n);
    if (n == 0)
        return;
    // One pass over the three arrays: at 2^21 samples each is 16 MB.
    const std::int64_t* s = surowe.data();
    double* d = w.d.data();
    double* v = w.v.data();
    double* a = w.a.data();
    // v(0) is unknown (set to 0), so the first difference that involves
    // it is no acceleration either: a(1) is 0 as a(0) is, not a value made
    // up. The acceleration is this velocity minus the previous one: a
    // rising velocity reads positive, as the velocity's own sign does.
    v[0] = 0.0;
    a[0] = 0.0;
    double prev = double(s[0]) * SkalaProbki;  // the previous sample in metres
    d[0] = prev * 1000.0;
    for (std::size_t i = 1; i < n; ++i) {
        const double si = double(s[i]) * SkalaProbki;
        d[i] = si * 1000.0;
        v[i] = (si - prev) * 1000.0 * f;
        a[i] = i > 1 ? (v[i] - v[i - 1]) * f / 1000.0 : 0.0;
        prev = si;
    }
}

double CirculationWavelength()
{
    // The head reports its air wavelength in nanometres (the reply carries
    // it in femtometres). Until it has, the vacuum wavelength stands in:
    // the two differ by the refraction of air, about 3e-4.
    const double l2 = headState().Lambda2.load();
    if (std::isfinite(l2) && l2 > 0)
        return l2;
    const double l = headState().Lambda.load();
    return std::isfinite(l) && l > 0 ? l : 0.0;
}

double TFftCapture::Frequency()
{
    return Typ_Polaczenie.load() == _polacz_usb ? 100000.0 : 1000.0;
}

int TFftCapture::BlockLength() const
{
    const int wykladnik = m_capturePage.FFT_Metoda() == _fft_ciagly ? m_capturePage.FFT_Ciagly_Liczba_Probek()
                                                               : m_capturePage.FFT_Pojedynczy_Liczba_Probek();
    long long n = 1LL << std::clamp(wykladnik, 0, 24);
    if (Typ_Polaczenie.load() == _polacz_usb)
        n *= 128;
    // A block must fit the buffer, which holds the longest one (2^21).
    return int(std::min<long long>(n, 1LL << 21));
}

void TFftCapture::StepTick(TMeasurementState& s)
{
    if (s.Pomiar_Akcja == _pomiar_reset) {
        m_N = BlockLength();
        m_capturePage.SampleCountBar(m_N - 1, 0);
        // What came after the run's zeroing is the run's first samples.
        headState().FFT.restartAtZeroing();
        m_waiting.clear();
        m_pos = 0;
        m_page2 = false;
        m_pointNumber = 0;
        PoczatekBufora = 0;
        m_sumUntil = 0;
        dystans_temp = 0.0;
        m_alignmentShift = 0.0;
        LiczbaPunktowDoUsuniecia = 0;
        m_interval = false;
        s.Lambda_Real = CirculationWavelength();
        s.Pomiar_Akcja = m_capturePage.Is_cyrkulacja() ? Stan1 : Stan6;
        return;
    }
    if (m_capturePage.Is_cyrkulacja())
        Circulation(s);
    else if (s.Pomiar_Akcja == Stan6)
        Spectrum(s);
    s.Zdalne_Zaliczenie.store(false);
}

void TFftCapture::Spectrum(TMeasurementState& s)
{
    (void)s;
    TFFTBuffer& bufor = headState().FFT;
    // Take every new sample; the buffer restarts only when it is nearly full,
    // and then after its samples have been taken, so that samples beyond a
    // block are kept for the next block.
    m_pos = bufor.takeFrom(m_pos, m_waiting, FFTLimit40);
    m_capturePage.SampleCountBarPosition(int(std::min<std::size_t>(m_waiting.size(), std::size_t(m_N))));
    if (m_N <= 0 || m_waiting.size() < std::size_t(m_N))
        return;

    ComputeFftBlockInto(std::span<const std::int64_t>(m_waiting.data(), std::size_t(m_N)), Frequency(), m_block);
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + m_N);
    const TFftSamples& p = m_block;
    m_capturePage.PomiarFFTKasuj();
    for (int i = 0; i < m_N; ++i)
        m_capturePage.PomiarFFTDodajPunkt(i, p.d[std::size_t(i)], p.v[std::size_t(i)], p.a[std::size_t(i)]);
    m_capturePage.WykresFFTWyswietl(false, true);
    if (m_capturePage.FFT_Metoda() != _fft_ciagly) {
        m_N = 0;  // one block only
        m_waiting.clear();
        m_common.ZakonczPomiarMeteoMinMax();
        m_capturePage.FFTStop();
    }
}

double TFftCapture::Shift(std::int32_t i, double lambda)
{
    const TFFTBuffer& bufor = headState().FFT;
    const double jednostka = lambda * 1e-9 / 4.0;  // metres per count
    for (; m_sumUntil <= i; ++m_sumUntil) {
        const auto przyrost = std::int16_t(std::uint16_t(bufor.at(m_sumUntil) & 0xFFFF));
        dystans_temp += double(przyrost) * jednostka;
    }
    return dystans_temp * 1000.0 - m_alignmentShift;
}

void TFftCapture::Circulation(TMeasurementState& s)
{
    TFFTBuffer& bufor = headState().FFT;
    if (!(s.Lambda_Real > 0))
        s.Lambda_Real = CirculationWavelength();
    const double lambda = s.Lambda_Real;
    const std::int32_t idx = bufor.index();

    if (s.Pomiar_Akcja == Stan1) {
        if (idx < 4)
            return;
        double suma = 0.0;
        for (std::int32_t i = 0; i < 4; ++i)
            suma += double(std::int16_t(std::uint16_t(bufor.at(i) & 0xFFFF))) * lambda * 1e-9 / 4.0;
        m_alignmentShift = suma * 1000.0 / 4.0;
        dystans_temp = 0.0;
        m_sumUntil = 0;
        LiczbaPunktowDoUsuniecia = 0;
        s.Pomiar_Akcja = Stan7;
        s.Zdalne_Zaliczenie.store(false);
        if (!m_page2)
            m_pointNumber = 0;
    }
    if (s.Pomiar_Akcja == Stan7) {
        bool ruch = false;
        for (std::int32_t i = m_sumUntil; i < idx; ++i) {
            const double d = Shift(i, lambda);
            if (d > PasmoSpoczynku || d < -PasmoSpoczynku) {
                PoczatekBufora = i;
                ruch = true;
                break;
            }
        }
        if (!ruch)
            return;
        s.Zdalne_Zaliczenie.store(false);
        s.Pomiar_Akcja = Stan9;
    }
    if (s.Pomiar_Akcja != Stan9)
        return;
    for (; PoczatekBufora < idx; ++PoczatekBufora) {
        const double d = Shift(PoczatekBufora, lambda);
        if (d > -PasmoSpoczynku && d < PasmoSpoczynku) {
            if (LiczbaPunktowDoUsuniecia > RestSampleCount) {
                if (m_page2) {
                    m_capturePage.FFTStop();
                } else {
                    m_capturePage.PomiarFFTUsunPunktyOdKonca(LiczbaPunktowDoUsuniecia);
                    m_pointNumber -= LiczbaPunktowDoUsuniecia;
                }
                // The rest of the buffer holds samples at rest only.
                bufor.reset();
                PoczatekBufora = 0;
                m_sumUntil = 0;
                dystans_temp = 0.0;
                LiczbaPunktowDoUsuniecia = 0;
                s.Pomiar_Akcja = Stan1;
                m_page2 = !m_page2;
                m_interval = false;
                return;
            }
            ++LiczbaPunktowDoUsuniecia;
            m_interval = true;
        } else {
            LiczbaPunktowDoUsuniecia = 0;
            m_interval = false;
        }
        if (!m_page2)
            m_capturePage.PomiarFFTDodajPunkt(m_pointNumber, d, 0.0, 0.0);
        else
            m_capturePage.PomiarFFTDodajPunkt(m_pointNumber, 0.0, d, 0.0);
        m_capturePage.WykresFFTDodajPunkt(m_pointNumber);
        m_pointNumber += m_page2 ? -1 : 1;
    }
}

// ---------------------------------------------------------------- dynamic buffers

TDynamicSamplesTaken TakeDynamic(bool z3D, int minimum)
{
    TDynamicSamplesTaken w;
    // Copy and restart under the buffer's lock: the frame reader cannot
    // store between the two, so no sample is lost.
    dynamicHandOver().read([&](std::span<const std::int64_t> probki, std::span<const TDynamic3DSample> xy) {
        if (probki.size() >= std::size_t(minimum)) {
            w.probki.assign(probki.begin(), probki.end());
            Read_Index_Dynamic.store(0, std::memory_order_release);
        }
        if (z3D && xy.size() >= std::size_t(minimum)) {
            w.xy.assign(xy.begin(), xy.end());
            w.has3D = true;
            ReadIndexDynamic3D.store(0, std::memory_order_release);
        }
        return 0;
    });
    return w;
}

// ---------------------------------------------------------------- dynamic

void TDynamicCapture::StepTick(TMeasurementState& s)
{
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        m_N = m_capturePage.Dynamic_Liczba_Probek();
        m_captureNumber = 0;
        m_koniec = false;
        m_capturePage.PomiarDynamicKasuj();
        m_capturePage.SampleCountBar(m_N - 1, 0);
        // What came after the run's zeroing is the run's first samples.
        dynamicHandOver().restartAtZeroing();
        sample_wartosc.store(0.0);
        wartosc_osx.store(0);
        s.Pomiar_Akcja = Stan6;
        break;
    case Stan6: {
        m_capturePage.SampleCountBarPosition(m_captureNumber);
        if (m_koniec)
            break;
        const TDynamicSamplesTaken p = TakeDynamic(false);
        for (const std::int64_t v : p.probki)
            m_capturePage.PomiarDynamicDodajPunkt(m_captureNumber++, double(v) * SkalaProbki);
        if (!p.probki.empty() && m_captureNumber >= m_N - 1) {
            m_koniec = true;
            m_capturePage.WykresDynamicWyswietl(false);
            m_common.ZakonczPomiarMeteoMinMax();
            m_capturePage.DynamicStop();
        }
        break;
    }
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

// ---------------------------------------------------------------- continuous tests

void TContinuousCapture::StepTick(TMeasurementState& s)
{
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        m_koniec = false;
        m_capturePage.Clear();
        // What came after the run's zeroing is the run's first samples.
        dynamicHandOver().restartAtZeroing();
        s.Pomiar_Akcja = Stan6;
        s.DynamicMeasurementStopTimeout = NoMotion;
        break;
    case Stan6: {
        if (m_koniec)
            break;
        const TDynamicSamplesTaken p = TakeDynamic(m_test != TContinuousTestKind::DP);
        const double skala = m_test == TContinuousTestKind::DC ? SkalaProbki / 2.0 : SkalaProbki;
        for (const std::int64_t v : p.probki)
            m_capturePage.AddPoint(double(v) * skala);
        // A slot of a frame without transverse values repeats the last valid
        // point (or holds (0, 0) before the first): the head measured none
        // there, so neither the circular path nor the DP3D series takes it.
        const TDynamic3DSample* shown = nullptr;
        for (const TDynamic3DSample& xy : p.xy) {
            if (!xy.valid)
                continue;
            m_capturePage.AddXYPoint(xy.X, xy.Y);
            if (!shown)
                shown = &xy;
        }
        if (m_test == TContinuousTestKind::DP3D && shown) {
            DP3DX.store(shown->X);
            DP3DY.store(shown->Y);
        }

        const double v = std::abs(DystToDystUnit(
            _mm_min, s.Sygnal_Pomiarowy.DPDistanceValue - s.Sygnal_Pomiarowy.DPOldDistanceValue));
        const double teraz = double(m_common.CaptureClock().nowMs());
        if (v > MotionVelocity) {
            s.DynamicMeasurementStopTimeout = teraz;
        } else if (teraz - s.DynamicMeasurementStopTimeout > StandstillMs) {
            m_koniec = true;
            m_capturePage.Stop();
        }
        break;
    }
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

} // namespace zyl

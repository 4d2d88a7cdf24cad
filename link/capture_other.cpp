#include "link/capture_other.h"
#include "link/log.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/meteothread.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zyl {

// ---------------------------------------------------------------- shared

QString TekstZaDuzoPunktow(int limit)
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

} // namespace

// ---------------------------------------------------------------- velocity

void TVelocityCapture::Krok(TStanPomiaru& s)
{
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        s.Numer_Punktu = 0;
        s.Pomiar_Akcja = _zaliczenie_punktu;
        break;
    case _zaliczenie_punktu:
        if (s.Numer_Punktu >= MaksLiczbaProbek)
            break;  // already full: the page is stopping
        m_strona.PomiarPredkoscDodajPunkt(s.Numer_Punktu, s.Wartosc_Real);
        m_strona.WykresPredkoscDodajPunkt(s.Numer_Punktu);
        ++s.Numer_Punktu;
        if (s.Numer_Punktu >= MaksLiczbaProbek) {
            m_strona.PredkoscStop();
            m_wspolne.Blad(TekstZaDuzoPunktow(MaksLiczbaProbek + 1));
        }
        break;
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

// ---------------------------------------------------------------- straightness

void TStraightnessCapture::Krok(TStanPomiaru& s)
{
    if (m_strona.Metoda() == _prost_3d)
        PomiarProstoliniowosc_3D(s);
    else
        PomiarProstoliniowosc_Katowa_Wollaston(s);
}

void TStraightnessCapture::PomiarProstoliniowoscWyswietlKomunikat(int n)
{
    const int nr = m_strona.Metoda() == _prost_pitch ? n + 1 : (n == 0 ? 1 : n);
    m_strona.ProstoliniowoscWyswietlKomunikat(TekstPrzesOdb(nr));
}

// End position and point limit after a point was taken; true when the
// measurement ended.
bool TStraightnessCapture::KoniecPunktow(TStanPomiaru& s)
{
    if (s.Numer_Punktu >= MaksNumerPunktu) {
        m_strona.ProstoliniowoscStop();
        m_wspolne.Blad(TekstZaDuzoPunktow(MaksNumerPunktu + 1));
        return true;
    }
    return false;
}

// Clears the point picked on the charts.
void TStraightnessCapture::PoPunkcie()
{
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
}

void TStraightnessCapture::PomiarProstoliniowosc_Katowa_Wollaston(TStanPomiaru& s)
{
    const int c = m_strona.Cykl_Wyswietlany();
    int& n = s.Numer_Punktu;
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        n = 0;
        s.Pomiar_Akcja = Stan5;
        s.Zdalne_Zaliczenie.store(false);
        m_szybko = m_strona.SzybkieZaliczanie();
        s.szybkieZaliczanieProstoliniowosc = m_szybko;
        break;
    case Stan5: {
        PomiarProstoliniowoscWyswietlKomunikat(n);
        m_wspolne.Uslugi().processEvents();
        const int msl = int(std::lround(m_strona.CzasPostoju())) * 10;
        m_strona.StopMikroSekundaTimer();
        m_strona.UstawMikroSekunda_Licznik(msl);
        m_strona.StartMikroSekundaTimer();
        m_strona.DwellBar(msl, msl);
        s.Pomiar_Akcja = Stan6;
        break;
    }
    case Stan6: {
        bool wziety = false;
        const bool reczne = m_strona.ReczneZaliczenie() || m_strona.AutomatyczneZaliczenie();
        // Time-based acceptance always draws and never takes the fast path.
        const bool szybko = reczne && m_szybko;
        if (n == 0) {
            m_strona.PomiarProstoliniowoscDodajPunkt(c, 0, 0.0, 0.0, 0.0);
            if (!szybko)
                m_strona.WykresProstoliniowoscDodajPunkt(c, 0);
            n = 1;
            s.Zdalne_Zaliczenie.store(false);
            wziety = true;
        } else if (reczne ? s.Zdalne_Zaliczenie.load() : m_strona.MikroSekunda_Licznik() == 0) {
            PomiarProstoliniowoscWyswietlKomunikat(n);
            m_wspolne.Uslugi().beep();
            m_strona.PomiarProstoliniowoscDodajPunkt(c, n, s.Wartosc_Real, 0.0, 0.0);
            if (!szybko)
                m_strona.WykresProstoliniowoscDodajPunkt(c, n);
            m_strona.WykresProstoliniowoscWyswietlanieTytul(c, n);
            s.Pomiar_Akcja = Stan7;
            wziety = true;
            if (StraightnessDistanceCoordinate.IsPointReachedEndPosition(n))
                m_strona.ProstoliniowoscStop();
            if (szybko) {
                s.Pomiar_Akcja = Stan6;
                ++n;
                s.Zdalne_Zaliczenie.store(false);
            }
            KoniecPunktow(s);
        }
        if (!reczne)
            m_strona.DwellBarPosition(m_strona.MikroSekunda_Licznik());
        if (wziety && !m_szybko) {
            PoPunkcie();
            if (n > 0) {
                m_strona.CopyPointNumber();
                try {
                    m_strona.ProstoliniowoscStatystyka(m_strona.Is_Mapa_Plaskosci() ? c : -1);
                } catch (const std::exception& e) {
                    logCaught(zylLinkSignal(), "straightness statistics", e);
                    // Statistics of a partial run may fail; the points stay.
                } catch (...) {
                    logCaught(zylLinkSignal(), "straightness statistics");
                }
                m_strona.WykresProstoliniowoscWyswietl(c, false);
            }
        }
        break;
    }
    case Stan7:
        m_strona.StopMikroSekundaTimer();
        if (m_szybko) {
            m_strona.UstawMikroSekunda_Licznik(0);
        } else {
            m_strona.UstawMikroSekunda_Licznik(5);
            m_strona.StartMikroSekundaTimer();
        }
        s.Pomiar_Akcja = Stan8;
        break;
    case Stan8:
        if (m_strona.MikroSekunda_Licznik() == 0) {
            ++n;
            s.Pomiar_Akcja = Stan5;
        }
        break;
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

void TStraightnessCapture::RestartPostoju3D(bool timer)
{
    const int msl =
        int(std::lround(m_strona.CzasPostoju() + double(ProstoliniowoscCzasUsredeniania3D))) * 10;
    m_strona.StopMikroSekundaTimer();
    m_strona.UstawMikroSekunda_Licznik(msl);
    if (timer)
        m_strona.StartMikroSekundaTimer();
    m_strona.AveragingLabel(false);
    m_strona.DwellBar(msl, msl);
}

void TStraightnessCapture::Zalicz3D(TStanPomiaru& s, double X, double Y, bool szybko)
{
    const int c = m_strona.Cykl_Wyswietlany();
    int& n = s.Numer_Punktu;
    if (!szybko) {
        m_strona.ProstoliniowoscWyswietlKomunikat(TekstPunktZalicz(n + 1));
        m_wspolne.Uslugi().beep();
    }
    m_strona.PomiarProstoliniowoscDodajPunkt(c, n, s.Wartosc_Real, X, Y);
    if (!szybko)
        m_strona.WykresProstoliniowoscDodajPunkt(c, n);
    m_strona.WykresProstoliniowoscWyswietlanieTytul(c, n);
    s.Wartosc_Real_Stop = s.Wartosc_Real;
    s.Pomiar_Akcja = Stan7;
    if (szybko) {
        s.Pomiar_Akcja = Stan6;
        ++n;
        s.Zdalne_Zaliczenie.store(false);
    }
    if (StraightnessDistanceCoordinate.IsPointReachedEndPosition(n))
        m_strona.ProstoliniowoscStop();
    KoniecPunktow(s);
}

void TStraightnessCapture::PomiarProstoliniowosc_3D(TStanPomiaru& s)
{
    const int c = m_strona.Cykl_Wyswietlany();
    int& n = s.Numer_Punktu;
    const bool aut = m_strona.AutomatyczneZaliczenie();
    const bool man = m_strona.ReczneZaliczenie();
    auto poPunkcie = [&] {
        PoPunkcie();
        if (n > 0) {
            m_strona.CopyPointNumber();
            try {
                m_strona.ProstoliniowoscStatystyka(c);
            } catch (const std::exception& e) {
                logCaught(zylLinkSignal(), "straightness statistics", e);
                // Statistics of a partial run may fail; the points stay.
            } catch (...) {
                logCaught(zylLinkSignal(), "straightness statistics");
            }
            m_strona.WykresProstoliniowoscWyswietl(c, false);
        }
    };
    auto startUsredniania = [&] {
        const int postoj = int(std::lround(m_strona.CzasPostoju() * 10.0));
        if (m_strona.MikroSekunda_Licznik() == m_strona.DwellBarMaximum() - postoj) {
            usrednianie_x_3d.store(s.Wartosc_X_Real);
            usrednianie_y_3d.store(s.Wartosc_Y_Real);
            m_strona.AveragingLabel(true);
        }
    };

    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        n = 0;
        s.Pomiar_Akcja = Stan1;
        m_strona.StopMikroSekundaTimer();
        m_strona.UstawMikroSekunda_Licznik(0);
        s.Zdalne_Zaliczenie.store(false);
        break;
    case Stan1:
        s.Wartosc_Real_Stop = s.Wartosc_Real;
        m_szybko = m_strona.SzybkieZaliczanie();
        s.szybkieZaliczanieProstoliniowosc = m_szybko;
        if (!m_szybko) {
            m_strona.ProstoliniowoscWyswietlKomunikat(TekstPrzesOdb(n + 1));
            m_wspolne.Uslugi().processEvents();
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
        RestartPostoju3D(!m_szybko);
        break;
    case Stan6: {
        startUsredniania();
        bool wziety = false;
        if (aut) {
            Zalicz3D(s, s.Wartosc_X_Real, s.Wartosc_Y_Real, m_szybko);
            wziety = true;
        } else if (man) {
            if (s.Zdalne_Zaliczenie.load()) {
                m_strona.AcceptButtonVisible(false);
                m_strona.DwellBarVisible(true);
                RestartPostoju3D(true);
                s.Pomiar_Akcja = Stan9;
            }
        } else {
            if (m_strona.MikroSekunda_Licznik() == 0) {
                Zalicz3D(s, usrednianie_x_3d.load(), usrednianie_y_3d.load(), m_szybko);
                wziety = true;
            }
            m_strona.DwellBarPosition(m_strona.MikroSekunda_Licznik());
        }
        if (wziety && !m_szybko)
            poPunkcie();
        break;
    }
    case Stan9:
        startUsredniania();
        if (m_strona.MikroSekunda_Licznik() == 0) {
            m_strona.AcceptButtonVisible(true);
            m_strona.DwellBarVisible(false);
            Zalicz3D(s, usrednianie_x_3d.load(), usrednianie_y_3d.load(), false);
            poPunkcie();
        }
        m_strona.DwellBarPosition(m_strona.MikroSekunda_Licznik());
        break;
    case Stan7:
        if (aut) {
            if (std::abs(s.Wartosc_Real - s.Wartosc_Real_Stop) > m_strona.Prostoliniowosc_Punkt_Drgania())
                s.Pomiar_Akcja = Stan8;
        } else {
            m_strona.StopMikroSekundaTimer();
            m_strona.UstawMikroSekunda_Licznik(5);
            if (!m_szybko)
                m_strona.StartMikroSekundaTimer();
            s.Pomiar_Akcja = Stan8;
        }
        break;
    case Stan8:
        if (aut || m_strona.MikroSekunda_Licznik() == 0) {
            ++n;
            s.Pomiar_Akcja = Stan5;
        }
        break;
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

// ---------------------------------------------------------------- FFT

TFFTProbki PrzeliczBlokFFT(const std::vector<std::int64_t>& surowe, double f)
{
    const std::size_t n = surowe.size();
    TFFTProbki w;
    w.d.resize(n);
    w.v.assign(n, 0.0);
    w.a.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double si = double(surowe[i]) * SkalaProbki;
        w.d[i] = si * 1000.0;
        if (i > 0)
            w.v[i] = (si - double(surowe[i - 1]) * SkalaProbki) * 1000.0 * f;
    }
    // v(0) is unknown (set to 0), so the first difference that involves it
    // is no acceleration; the first derived sample takes the next one's.
    for (std::size_t i = 2; i < n; ++i)
        w.a[i] = (w.v[i] - w.v[i - 1]) * f / 1000.0;
    if (n > 2)
        w.a[1] = w.a[2];
    return w;
}

double DlugoscFaliCyrkulacji()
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

double TFftCapture::Czestotliwosc()
{
    return Typ_Polaczenie.load() == _polacz_usb ? 100000.0 : 1000.0;
}

int TFftCapture::DlugoscBloku() const
{
    const int wykladnik = m_strona.FFT_Metoda() == _fft_ciagly ? m_strona.FFT_Ciagly_Liczba_Probek()
                                                               : m_strona.FFT_Pojedynczy_Liczba_Probek();
    long long n = 1LL << std::clamp(wykladnik, 0, 24);
    if (Typ_Polaczenie.load() == _polacz_usb)
        n *= 128;
    // A block must fit the buffer.
    return int(std::min<long long>(n, 1LL << 20));
}

void TFftCapture::Krok(TStanPomiaru& s)
{
    if (s.Pomiar_Akcja == _pomiar_reset) {
        m_N = DlugoscBloku();
        m_strona.SampleCountBar(m_N - 1, 0);
        headState().FFT.reset();
        m_oczekujace.clear();
        m_poz = 0;
        m_strona2 = false;
        m_nrPunktu = 0;
        m_poczatek = 0;
        m_sumaDo = 0;
        m_suma = 0.0;
        m_wyrownanie = 0.0;
        m_spoczynek = 0;
        m_przedzial = false;
        s.Lambda_Real = DlugoscFaliCyrkulacji();
        s.Pomiar_Akcja = m_strona.Is_cyrkulacja() ? Stan1 : Stan6;
        return;
    }
    if (m_strona.Is_cyrkulacja())
        Cyrkulacja(s);
    else if (s.Pomiar_Akcja == Stan6)
        Widmo(s);
    s.Zdalne_Zaliczenie.store(false);
}

void TFftCapture::Widmo(TStanPomiaru& s)
{
    (void)s;
    TFFTBuffer& bufor = headState().FFT;
    // Take every new sample; the buffer restarts only when it is nearly full,
    // and then after its samples have been taken, so that samples beyond a
    // block are kept for the next block.
    m_poz = bufor.takeFrom(m_poz, m_oczekujace, FFTLimit40);
    m_strona.SampleCountBarPosition(int(std::min<std::size_t>(m_oczekujace.size(), std::size_t(m_N))));
    if (m_N <= 0 || m_oczekujace.size() < std::size_t(m_N))
        return;

    std::vector<std::int64_t> blok(m_oczekujace.begin(), m_oczekujace.begin() + m_N);
    m_oczekujace.erase(m_oczekujace.begin(), m_oczekujace.begin() + m_N);
    const TFFTProbki p = PrzeliczBlokFFT(blok, Czestotliwosc());
    m_strona.PomiarFFTKasuj();
    for (int i = 0; i < m_N; ++i)
        m_strona.PomiarFFTDodajPunkt(i, p.d[std::size_t(i)], p.v[std::size_t(i)], p.a[std::size_t(i)]);
    m_strona.WykresFFTWyswietl(false, true);
    if (m_strona.FFT_Metoda() != _fft_ciagly) {
        m_N = 0;  // one block only
        m_oczekujace.clear();
        m_wspolne.ZakonczPomiarMeteoMinMax();
        m_strona.FFTStop();
    }
}

double TFftCapture::Przesuniecie(std::int32_t i, double lambda)
{
    const TFFTBuffer& bufor = headState().FFT;
    const double jednostka = lambda * 1e-9 / 4.0;  // metres per count
    for (; m_sumaDo <= i; ++m_sumaDo) {
        const auto przyrost = std::int16_t(std::uint16_t(bufor.at(m_sumaDo) & 0xFFFF));
        m_suma += double(przyrost) * jednostka;
    }
    return m_suma * 1000.0 - m_wyrownanie;
}

void TFftCapture::Cyrkulacja(TStanPomiaru& s)
{
    TFFTBuffer& bufor = headState().FFT;
    if (!(s.Lambda_Real > 0))
        s.Lambda_Real = DlugoscFaliCyrkulacji();
    const double lambda = s.Lambda_Real;
    const std::int32_t idx = bufor.index();

    if (s.Pomiar_Akcja == Stan1) {
        if (idx < 4)
            return;
        double suma = 0.0;
        for (std::int32_t i = 0; i < 4; ++i)
            suma += double(std::int16_t(std::uint16_t(bufor.at(i) & 0xFFFF))) * lambda * 1e-9 / 4.0;
        m_wyrownanie = suma * 1000.0 / 4.0;
        m_suma = 0.0;
        m_sumaDo = 0;
        m_spoczynek = 0;
        s.Pomiar_Akcja = Stan7;
        s.Zdalne_Zaliczenie.store(false);
        if (!m_strona2)
            m_nrPunktu = 0;
    }
    if (s.Pomiar_Akcja == Stan7) {
        bool ruch = false;
        for (std::int32_t i = m_sumaDo; i < idx; ++i) {
            const double d = Przesuniecie(i, lambda);
            if (d > PasmoSpoczynku || d < -PasmoSpoczynku) {
                m_poczatek = i;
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
    for (; m_poczatek < idx; ++m_poczatek) {
        const double d = Przesuniecie(m_poczatek, lambda);
        if (d > -PasmoSpoczynku && d < PasmoSpoczynku) {
            if (m_spoczynek > LiczbaProbekSpoczynku) {
                if (m_strona2) {
                    m_strona.FFTStop();
                } else {
                    m_strona.PomiarFFTUsunPunktyOdKonca(m_spoczynek);
                    m_nrPunktu -= m_spoczynek;
                }
                // The rest of the buffer holds samples at rest only.
                bufor.reset();
                m_poczatek = 0;
                m_sumaDo = 0;
                m_suma = 0.0;
                m_spoczynek = 0;
                s.Pomiar_Akcja = Stan1;
                m_strona2 = !m_strona2;
                m_przedzial = false;
                return;
            }
            ++m_spoczynek;
            m_przedzial = true;
        } else {
            m_spoczynek = 0;
            m_przedzial = false;
        }
        if (!m_strona2)
            m_strona.PomiarFFTDodajPunkt(m_nrPunktu, d, 0.0, 0.0);
        else
            m_strona.PomiarFFTDodajPunkt(m_nrPunktu, 0.0, d, 0.0);
        m_strona.WykresFFTDodajPunkt(m_nrPunktu);
        m_nrPunktu += m_strona2 ? -1 : 1;
    }
}

// ---------------------------------------------------------------- dynamic buffers

TDynamicPobranie PobierzDynamic(bool z3D, int minimum)
{
    TDynamicPobranie w;
    // Copy and restart under the buffer's lock: the frame reader cannot
    // store between the two, so no sample is lost.
    dynamicHandOver().read([&](std::span<const std::int64_t> probki, std::span<const TDynamic3DSample> xy) {
        if (probki.size() >= std::size_t(minimum)) {
            w.probki.assign(probki.begin(), probki.end());
            Read_Index_Dynamic.store(0, std::memory_order_release);
        }
        if (z3D && xy.size() >= std::size_t(minimum)) {
            w.xy.assign(xy.begin(), xy.end());
            w.sa3D = true;
            ReadIndexDynamic3D.store(0, std::memory_order_release);
        }
        return 0;
    });
    return w;
}

// ---------------------------------------------------------------- dynamic

void TDynamicCapture::Krok(TStanPomiaru& s)
{
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        m_N = m_strona.Dynamic_Liczba_Probek();
        m_nr = 0;
        m_koniec = false;
        m_strona.PomiarDynamicKasuj();
        m_strona.SampleCountBar(m_N - 1, 0);
        dynamicHandOver().reset();
        sample_wartosc.store(0.0);
        wartosc_osx.store(0);
        s.Pomiar_Akcja = Stan6;
        break;
    case Stan6: {
        m_strona.SampleCountBarPosition(m_nr);
        if (m_koniec)
            break;
        const TDynamicPobranie p = PobierzDynamic(false);
        for (const std::int64_t v : p.probki)
            m_strona.PomiarDynamicDodajPunkt(m_nr++, double(v) * SkalaProbki);
        if (!p.probki.empty() && m_nr >= m_N - 1) {
            m_koniec = true;
            m_strona.WykresDynamicWyswietl(false);
            m_wspolne.ZakonczPomiarMeteoMinMax();
            m_strona.DynamicStop();
        }
        break;
    }
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

// ---------------------------------------------------------------- continuous tests

void TContinuousCapture::Krok(TStanPomiaru& s)
{
    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        m_koniec = false;
        m_strona.Clear();
        dynamicHandOver().reset();
        s.Pomiar_Akcja = Stan6;
        s.DynamicMeasurementStopTimeout = BrakRuchu;
        break;
    case Stan6: {
        if (m_koniec)
            break;
        const TDynamicPobranie p = PobierzDynamic(m_test != TTestCiagly::DP);
        const double skala = m_test == TTestCiagly::DC ? SkalaProbki / 2.0 : SkalaProbki;
        for (const std::int64_t v : p.probki)
            m_strona.AddPoint(double(v) * skala);
        for (const TDynamic3DSample& xy : p.xy)
            m_strona.AddXYPoint(xy.X, xy.Y);
        if (m_test == TTestCiagly::DP3D && p.sa3D && !p.xy.empty()) {
            DP3DX.store(p.xy.front().X);
            DP3DY.store(p.xy.front().Y);
        }

        const double v = std::abs(DystToDystUnit(
            _mm_min, s.Sygnal_Pomiarowy.DPDistanceValue - s.Sygnal_Pomiarowy.DPOldDistanceValue));
        const double teraz = double(m_wspolne.Zegar().nowMs());
        if (v > PredkoscRuchu) {
            s.DynamicMeasurementStopTimeout = teraz;
        } else if (teraz - s.DynamicMeasurementStopTimeout > CzasPostojuMs) {
            m_koniec = true;
            m_strona.Stop();
        }
        break;
    }
    default:
        break;
    }
    s.Zdalne_Zaliczenie.store(false);
}

} // namespace zyl

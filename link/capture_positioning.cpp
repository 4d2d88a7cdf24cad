#include "link/capture_positioning.h"

#include "core/language.h"
#include "core/mathunit.h"
#include "core/messenger.h"
#include "core/textformat.h"

#include <cmath>
#include <limits>

namespace zyl {

namespace {

// A learnt rotary target: the nearest whole degree, in arcseconds.
double pelnyStopien(double asec)
{
    return std::round(asec / 3600.0) * 3600.0;
}

// A learnt linear target: the reading rounded to the rounding step; a step
// that cannot round keeps the reading.
double zaokraglijKrok(double x)
{
    const auto r = Round3(x, Pozycjonowanie_Punkt_Zaokraglenia.load(), 3);
    return r ? r->RoundedValue : x;
}

bool menu(const IPositioningCaptureView& s, PozMenuItem item) { return s.Menu(item); }

} // namespace

// ---------------------------------------------------------------- helpers

double TPositioningCapture::T(int n) const
{
    if (n < 0 || n >= m_strona.LiczbaPunktow())
        return std::numeric_limits<double>::quiet_NaN();
    return m_strona.Punkt(n);
}

bool TPositioningCapture::MT(const TStanPomiaru& s) const
{
    return menu(m_strona, PozMenuItem::ReczneZaliczenie) && s.Zdalne_Zaliczenie.load();
}

void TPositioningCapture::PokazPunkt(int n)
{
    if (n >= 0 && n < Liczba())
        m_strona.ShowTargetPoint(PozKorygujWyswietlanie(m_strona.Punkt(n)));
    else
        m_strona.ShowTargetPoint(std::nullopt);
}

void TPositioningCapture::Kierunek(const TStanPomiaru& s, bool takzeZero)
{
    // The arrow follows the machine: targets that fall turn it round.
    bool odwroc = false;
    if (Liczba() > 0) {
        const double d = T(Liczba() - 1) - T(0);
        odwroc = takzeZero ? d <= 0.0 : d < 0.0;
    }
    m_strona.WyswietlanieKierunekPomiar(odwroc ? ZmienZnak(s.Kierunek_Pomiar) : s.Kierunek_Pomiar);
}

void TPositioningCapture::PrzelaczZnak()
{
    if (m_strona.ZnakMinus())
        m_strona.LinioweParametryZnakPlusSpeedButtonClick();
    else
        m_strona.LinioweParametryZnakMinusSpeedButtonClick();
}

void TPositioningCapture::UkryjPoPunkcie()
{
    m_strona.PokazEtykiete(TEtykietaPozycjonowania::Zaliczony, false);
    m_strona.PokazEtykiete(TEtykietaPozycjonowania::Okno, false);
    m_strona.PokazEtykiete(TEtykietaPozycjonowania::Szukanie, false);
}

void TPositioningCapture::StartUsrednianie(const TStanPomiaru& s, bool automatyczne)
{
    usrednianie_x_3d.store(s.Wartosc_X_Real);
    usrednianie_y_3d.store(s.Wartosc_Y_Real);
    const int msl = Pozycjonowanie_Punkt3D_Usednianie.load() * 10;
    m_strona.UstawMikroSekunda_Licznik(msl);
    m_strona.StartUsrednianie(msl, automatyczne);
}

bool TPositioningCapture::Zapisz(TStanPomiaru& s)
{
    const int c = s.Aktualny_Cykl;
    const int n = s.Numer_Punktu;
    // The store addresses runs and targets by index and allows no more than
    // MaksNumerPunktu + 1 points: anything else ends the test unstored.
    if (c < 0 || c >= m_strona.LiczbaCykli() || n < 0 || n >= Liczba() || n > MaksNumerPunktu) {
        m_strona.PozycjonowanieStop(false);
        return false;
    }
    m_strona.PomiarPozycjonowanieDodajPunkt(c, n, s.Kierunek_Pomiar, s.Wartosc_Real,
                                            usrednianie_x_3d.load(), usrednianie_y_3d.load());
    return true;
}

void TPositioningCapture::Rysuj(TStanPomiaru& s)
{
    m_strona.WykresPozycjonowanieDodajPunkt(s.Aktualny_Cykl, s.Numer_Punktu, s.Kierunek_Pomiar);
}

void TPositioningCapture::LimitPunktow(const TStanPomiaru& s)
{
    if (s.Numer_Punktu < MaksNumerPunktu)
        return;
    m_strona.PozycjonowanieStop(false);
    ShowError(FormatTextV(WyswietlString(QStringLiteral("ErrZaDuzLiczPunkt"),
                                         QStringLiteral("Too many points. The maximum is %d.")),
                          MaksNumerPunktu + 1));
}

void TPositioningCapture::KoniecZaliczenia(TStanPomiaru& s, bool automatyczne)
{
    if (automatyczne) {
        LimitPunktow(s);
        s.Wlacz_Zerowanie_Start = _zerowanie_off;
    } else {
        s.Wlacz_Zerowanie_Start = _zerowanie_off;
        m_strona.HideZeroButton();
        LimitPunktow(s);
    }
}

// ---------------------------------------------------------------- dispatch

void TPositioningCapture::Krok(TStanPomiaru& s)
{
    switch (Pozycjonowanie_Metoda.load()) {
    case _poz_liniowa:
        PomiarPozycjonowanie_Liniowe(s);
        break;
    case _poz_pendulum:
        PomiarPozycjonowanie_Wahadlo(s);
        break;
    case _poz_pielgrzym_eff:
        PomiarPozycjonowanie_Pielgrzym2(s);
        break;
    case _poz_pielgrzym_std:
        PomiarPozycjonowanie_Pielgrzym3(s);
        break;
    default:
        break;
    }
}

void TPositioningCapture::PomiarPozycjonowanie_Wahadlo(TStanPomiaru& s) { Schemat(s, _poz_pendulum); }
void TPositioningCapture::PomiarPozycjonowanie_Pielgrzym2(TStanPomiaru& s) { Schemat(s, _poz_pielgrzym_eff); }
void TPositioningCapture::PomiarPozycjonowanie_Pielgrzym3(TStanPomiaru& s) { Schemat(s, _poz_pielgrzym_std); }

void TPositioningCapture::Reset(TStanPomiaru& s)
{
    s.Wartosc_Real_Stop = s.Wartosc_Real;
    s.Pomiar_Akcja = _pomiar_start;
    m_strona.StopMikroSekundaTimer();
    m_strona.UstawMikroSekunda_Licznik(0);
    s.Zdalne_Zaliczenie.store(false);
    if (Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load())
        WlaczUsrednianie3D.store(true);
}

// Acceptance (state 6) of every method: window check, then the automatic
// settle or the manual trigger.
void TPositioningCapture::Akceptacja(TStanPomiaru& s, bool liniowa, TPozycjonowanie_Metoda metoda)
{
    const double x = s.Wartosc_Real;
    double& xs = s.Wartosc_Real_Stop;
    const int n = s.Numer_Punktu;
    const bool przod = s.Kierunek_Pomiar == _w_przod;

    if (s.Aktualny_Cykl == 0 && n == 0 && przod)
        m_strona.PokazEtykiete(s.Is_Punkty ? TEtykietaPozycjonowania::Okno : TEtykietaPozycjonowania::Szukanie,
                               true);

    const bool sprawdzOkno = liniowa ? (s.Is_Punkty || !przod) : n < Liczba();
    if (sprawdzOkno && std::fabs(x - T(n)) > Pozycjonowanie_Punkt_Dopuszczalny_Blad.load()) {
        m_strona.PokazEtykiete(TEtykietaPozycjonowania::Okno, false);
        s.Pomiar_Akcja = _wjazd_w_okno;
        s.Zdalne_Zaliczenie.store(false);
        return;
    }

    const bool prost = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    const bool kn = menu(m_strona, PozMenuItem::KasujNajazd);
    if (menu(m_strona, PozMenuItem::AutomatyczneZaliczenie)) {
        const int ls = Pozycjonowanie_Punkt_Liczba_Sprawdzen.load();
        if (!(std::fabs(xs - x) >= Pozycjonowanie_Punkt_Drgania.load())) {
            ++s.Licznik_Punkt_Stop;
            if (prost) {
                if (s.Licznik_Punkt_Stop == ls)
                    StartUsrednianie(s, true);
                else if (!m_strona.MicrosecondTimerActive() && s.Licznik_Punkt_Stop < ls)
                    m_strona.UstawMikroSekunda_Licznik(1);  // hold until the averaging has run
            } else {
                m_strona.UstawMikroSekunda_Licznik(0);
            }
            m_wspolne.Uslugi().sleepMs(UspienieMs);
        } else {
            xs = x;
            s.Licznik_Punkt_Stop = 0;
            if (liniowa)
                m_strona.RestoreDefaultCursor();
        }
        if ((s.Licznik_Punkt_Stop >= ls || s.Wlacz_Zerowanie_Start == _zerowanie_zdarzenie) &&
            m_strona.MikroSekunda_Licznik() == 0) {
            if (liniowa)
                m_strona.RestoreDefaultCursor();
            if (s.Wlacz_Zerowanie_Start == _zerowanie_on) {
                // The first settle zeroes the display; the point comes later.
                if (liniowa) {
                    if (!kn)
                        m_strona.PozycjonowaniePomiarZerowanieButtonClick();
                    s.Wlacz_Zerowanie_Start = _zerowanie_zdarzenie;
                } else {
                    if (!(x - xs >= 0.0))
                        PrzelaczZnak();
                    m_strona.PozycjonowaniePomiarZerowanieButtonClick();
                    s.Wlacz_Zerowanie_Start = _zerowanie_off;
                }
            } else if (liniowa) {
                ZaliczLiniowe(s, true);
            } else {
                ZaliczSchemat(s, true, metoda);
            }
        }
    } else if (menu(m_strona, PozMenuItem::ReczneZaliczenie) && s.Zdalne_Zaliczenie.load()) {
        if (prost) {
            if (WlaczUsrednianie3D.load()) {
                StartUsrednianie(s, false);
                WlaczUsrednianie3D.store(false);
                m_strona.PozycjonowaniePomiarZaliczenieButton(false);
            }
        } else {
            m_strona.UstawMikroSekunda_Licznik(0);
        }
        // The trigger stays pending while the averaging runs.
        if (m_strona.MikroSekunda_Licznik() == 0) {
            WlaczUsrednianie3D.store(true);
            if (liniowa)
                ZaliczLiniowe(s, false);
            else
                ZaliczSchemat(s, false, metoda);
        }
    }
}

// ---------------------------------------------------------------- linear method

void TPositioningCapture::PomiarPozycjonowanie_Liniowe(TStanPomiaru& s)
{
    const double x = s.Wartosc_Real;
    double& xs = s.Wartosc_Real_Stop;
    const double mo = Pozycjonowanie_Punkt_Min_Odstep.load();
    const double db = Pozycjonowanie_Punkt_Dopuszczalny_Blad.load();
    const double dr = Pozycjonowanie_Punkt_Drgania.load();
    const bool kn = menu(m_strona, PozMenuItem::KasujNajazd);
    const bool mt = MT(s);

    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        Reset(s);
        break;

    case _pomiar_start:
        s.Aktualny_Cykl = m_strona.LiczbaCykli() - 1;
        s.Numer_Punktu = 0;
        s.Is_Punkty = Liczba() >= 1;
        PokazPunkt(0);
        s.Kierunek_Pomiar = _w_przod;
        if (s.Aktualny_Cykl == 0) {
            s.Wlacz_Zerowanie_Start = _zerowanie_on;
            if (kn) {
                s.Pomiar_Akcja = _zaliczenie_punktu;
            } else {
                s.Pomiar_Akcja = _pierwsze_naciagniecie;
                m_strona.PokazEtykiete(TEtykietaPozycjonowania::LuzZwrotny, true);
            }
            xs = x;
        } else {
            s.Pomiar_Akcja = _pierwszy_ruch;
        }
        break;

    case _pierwszy_ruch:
        if (std::fabs(x - xs) > 2.0 * dr || mt)
            s.Pomiar_Akcja = _wjazd_w_okno;
        break;

    case _pierwsze_naciagniecie:
        if (std::fabs(x - xs) > mo || mt) {
            m_strona.PokazEtykiete(TEtykietaPozycjonowania::LuzZwrotny, false);
            s.Pomiar_Akcja = _pierwsze_naciagniecie_powrot;
            // The overtravel goes against the measuring direction: a
            // positive one means the display counts the wrong way.
            if (!mt && x - xs > 0.0)
                PrzelaczZnak();
        }
        break;

    case _pierwsze_naciagniecie_powrot:
        if (!(std::fabs(x - xs) >= mo) || mt)
            s.Pomiar_Akcja = _zaliczenie_punktu;
        break;

    case _wjazd_w_okno:
        if (s.Is_Punkty || s.Kierunek_Pomiar == _w_tyl) {
            if (!(std::fabs(x - T(s.Numer_Punktu)) >= db) || mt) {
                m_strona.PokazEtykiete(TEtykietaPozycjonowania::LuzZwrotny, false);
                m_strona.PokazEtykiete(TEtykietaPozycjonowania::Okno, true);
                xs = x;
                s.Pomiar_Akcja = _zaliczenie_punktu;
            }
        } else {
            m_strona.PokazEtykiete(TEtykietaPozycjonowania::LuzZwrotny, false);
            m_strona.PokazEtykiete(TEtykietaPozycjonowania::Szukanie, true);
            if (s.Wlacz_Zerowanie_Start == _zerowanie_on && std::fabs(x - xs) > mo) {
                xs = x;
                s.Pomiar_Akcja = _zaliczenie_punktu;
            } else if (x - xs > mo || mt) {
                xs = x;
                s.Pomiar_Akcja = _zaliczenie_punktu;
            } else if (xs - x > mo) {
                xs = x;  // the reference follows a machine that moves backward
            }
        }
        Kierunek(s, false);
        m_strona.WykresPozycjonowanieWyswietlanieTytul(s.Aktualny_Cykl, s.Numer_Punktu);
        s.Licznik_Punkt_Stop = 0;
        break;

    case _zaliczenie_punktu:
        Akceptacja(s, true, _poz_liniowa);
        break;

    case _detekcja_ruchu:
        if (std::fabs(x - xs) > dr || (s.Is_Punkty && mt && kn)) {
            UkryjPoPunkcie();
            xs = x;
            s.Pomiar_Akcja = _wyjazd_z_okna;
        }
        if (PozycjonowaniePonownaKorekcjaWartosci.load()) {
            if (s.Kierunek_Pomiar == _w_przod)
                m_strona.PomiarPozycjonowanieKasujPunkt(s.Aktualny_Cykl, s.Numer_Punktu);
            m_strona.WykresPozycjonowanieUsunPunktPunkt(s.Aktualny_Cykl, s.Numer_Punktu, s.Kierunek_Pomiar);
            m_wspolne.Uslugi().processEvents();
            s.Pomiar_Akcja = _zaliczenie_punktu;
            PozycjonowaniePonownaKorekcjaWartosci.store(false);
        }
        break;

    case _wyjazd_z_okna:
        if (std::fabs(x - T(s.Numer_Punktu)) > mo || kn)
            WyjazdLiniowe(s);
        s.Zdalne_Zaliczenie.store(false);
        break;

    case _zalicz_punkt_zdalnie:
        break;
    }
}

void TPositioningCapture::WyjazdLiniowe(TStanPomiaru& s)
{
    const bool jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    const int ostatni = Liczba() - 1;
    int& n = s.Numer_Punktu;

    if (s.Is_Punkty || s.Kierunek_Pomiar == _w_tyl) {
        if (s.Kierunek_Pomiar == _w_przod) {
            if (n >= ostatni) {
                if (jednokierunkowy) {
                    ++s.Aktualny_Cykl;
                    m_strona.PozycjonowanieNastepnyCykl();
                    s.Pomiar_Akcja = _pomiar_start;
                } else {
                    s.Kierunek_Pomiar = _w_tyl;  // the reverse run starts at the same target
                }
            } else {
                ++n;
            }
        } else if (n <= 0) {
            ++s.Aktualny_Cykl;
            m_strona.PozycjonowanieNastepnyCykl();
            s.Pomiar_Akcja = _pomiar_start;
        } else {
            --n;
        }
        s.Wartosc_Real_Stop = s.Wartosc_Real;
        PokazPunkt(n);
    } else {
        // Learning forward: the run goes on while the machine moves forward;
        // when it turns back, the point taken at the turn is not a target.
        if (s.Wartosc_Real >= s.Wartosc_Real_Stop) {
            ++n;
        } else {
            if (n > 0)
                m_strona.PomiarPozycjonowanieKasujPunkt(s.Aktualny_Cykl, n);
            m_strona.WykresPozycjonowanieWyswietl(true);
            if (jednokierunkowy) {
                ++s.Aktualny_Cykl;
                m_strona.PozycjonowanieNastepnyCykl();
                s.Pomiar_Akcja = _pomiar_start;
            } else {
                if (n > 0)
                    --n;
                s.Kierunek_Pomiar = _w_tyl;
                PokazPunkt(n);
            }
        }
    }
    if (s.Pomiar_Akcja != _pomiar_start)
        s.Pomiar_Akcja = _wjazd_w_okno;
}

void TPositioningCapture::ZaliczLiniowe(TStanPomiaru& s, bool automatyczne)
{
    const int n = s.Numer_Punktu;
    const bool przod = s.Kierunek_Pomiar == _w_przod;
    const double x = s.Wartosc_Real;

    m_strona.PokazEtykiete(TEtykietaPozycjonowania::Zaliczony, true);
    m_wspolne.Uslugi().beep();

    if (s.Aktualny_Cykl >= Pozycjonowanie_Liczba_Cykl.load() - 1) {
        if (Pozycjonowanie_Pomiar_Jednokierunkowy.load()) {
            if (n == Liczba() - 1 && przod)
                m_strona.PozycjonowanieStop(false);
        } else if (n == 0 && !przod) {
            m_strona.PozycjonowanieStop(false);
        }
    }
    if (przod && !s.Is_Punkty) {
        m_strona.AddTargetPoint(Is_Rotary_Pomiar.load() ? pelnyStopien(x) : zaokraglijKrok(x));
        PokazPunkt(n);
    }
    if (Zapisz(s))
        Rysuj(s);

    s.Wartosc_Real_Stop = x;
    s.Pomiar_Akcja = _detekcja_ruchu;
    if (ISignalRotary* rot = signalRotary())
        rot->SetGyroscopeMode();
    KoniecZaliczenia(s, automatyczne);
}

// ---------------------------------------------------------------- pendulum and pilgrim methods

void TPositioningCapture::Schemat(TStanPomiaru& s, TPozycjonowanie_Metoda metoda)
{
    const double x = s.Wartosc_Real;
    double& xs = s.Wartosc_Real_Stop;
    const double mo = Pozycjonowanie_Punkt_Min_Odstep.load();
    const double db = Pozycjonowanie_Punkt_Dopuszczalny_Blad.load();
    const double dr = Pozycjonowanie_Punkt_Drgania.load();
    const bool mt = MT(s);

    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        Reset(s);
        break;

    case _pomiar_start:
        s.Aktualny_Cykl = 0;
        s.Numer_Punktu = 0;
        s.Is_Punkty = Liczba() >= 1;
        PokazPunkt(0);
        s.Kierunek_Pomiar = _w_przod;
        s.Wlacz_Zerowanie_Start = _zerowanie_on;
        s.Pomiar_Akcja = _pierwszy_ruch;
        break;

    case _pierwszy_ruch:
        if (std::fabs(x - xs) > 2.0 * dr || mt)
            s.Pomiar_Akcja = _wjazd_w_okno;
        break;

    case _wjazd_w_okno:
        if (s.Numer_Punktu > Liczba() - 1 && s.Kierunek_Pomiar == _w_przod) {
            m_strona.PokazEtykiete(TEtykietaPozycjonowania::Szukanie, true);
            if (x - xs > mo || mt) {
                xs = x;
                s.Pomiar_Akcja = _zaliczenie_punktu;
            } else if (xs - x > mo) {
                xs = x;
            }
        } else if (!(std::fabs(x - T(s.Numer_Punktu)) >= db) || mt) {
            m_strona.PokazEtykiete(TEtykietaPozycjonowania::LuzZwrotny, false);
            m_strona.PokazEtykiete(TEtykietaPozycjonowania::Okno, true);
            xs = x;
            s.Pomiar_Akcja = _zaliczenie_punktu;
        }
        Kierunek(s, true);
        m_strona.WykresPozycjonowanieWyswietlanieTytul(s.Aktualny_Cykl, s.Numer_Punktu);
        s.Licznik_Punkt_Stop = 0;
        break;

    case _zaliczenie_punktu:
        Akceptacja(s, false, metoda);
        break;

    case _detekcja_ruchu:
        if (std::fabs(x - xs) > dr) {
            UkryjPoPunkcie();
            xs = x;
            s.Pomiar_Akcja = _wyjazd_z_okna;
        }
        break;

    case _wyjazd_z_okna:
        if (std::fabs(x - T(s.Numer_Punktu)) > mo) {
            WyjazdSchemat(s, metoda);
            xs = x;
            s.Pomiar_Akcja = _wjazd_w_okno;
        }
        s.Zdalne_Zaliczenie.store(false);
        break;

    case _pierwsze_naciagniecie:
    case _pierwsze_naciagniecie_powrot:
    case _zalicz_punkt_zdalnie:
        break;
    }
}

void TPositioningCapture::WyjazdSchemat(TStanPomiaru& s, TPozycjonowanie_Metoda metoda)
{
    const int ostatniCykl = Pozycjonowanie_Liczba_Cykl.load() - 1;
    int& c = s.Aktualny_Cykl;
    int& n = s.Numer_Punktu;
    const bool przod = s.Kierunek_Pomiar == _w_przod;

    switch (metoda) {
    case _poz_pendulum:
        if (przod) {
            s.Kierunek_Pomiar = _w_tyl;
        } else {
            if (c == ostatniCykl) {
                c = 0;
                ++n;
                PokazPunkt(n);
            } else {
                ++c;
            }
            s.Kierunek_Pomiar = _w_przod;
        }
        break;
    case _poz_pielgrzym_eff:
        if (przod) {
            if (c == ostatniCykl) {
                c = 0;
                s.Kierunek_Pomiar = _w_tyl;
            } else {
                ++c;
            }
        } else if (c == ostatniCykl) {
            c = 0;
            ++n;
            PokazPunkt(n);
            s.Kierunek_Pomiar = _w_przod;
        } else {
            ++c;
        }
        break;
    case _poz_pielgrzym_std:
        if (przod && n == 0) {
            if (c == ostatniCykl) {
                c = 0;
                ++n;
                PokazPunkt(n);
            } else {
                ++c;
            }
            s.Kierunek_Pomiar = _w_przod;
        } else if (przod) {
            --n;
            PokazPunkt(n);
            s.Kierunek_Pomiar = _w_tyl;
        } else if (c == ostatniCykl) {
            if (n == Liczba() - 2 && !menu(m_strona, PozMenuItem::PunktyAutomatycznie))
                m_strona.PozycjonowanieStop(false);
            c = 0;
            n += 2;
            PokazPunkt(n);
            s.Kierunek_Pomiar = _w_przod;
        } else {
            ++c;
            ++n;
            PokazPunkt(n);
            s.Kierunek_Pomiar = _w_przod;
        }
        break;
    default:
        break;
    }
}

void TPositioningCapture::ZaliczSchemat(TStanPomiaru& s, bool automatyczne, TPozycjonowanie_Metoda metoda)
{
    const double x = s.Wartosc_Real;

    m_strona.PokazEtykiete(TEtykietaPozycjonowania::Zaliczony, true);
    m_wspolne.Uslugi().beep();

    auto uczCel = [&] {
        if (s.Numer_Punktu >= Liczba() && s.Kierunek_Pomiar == _w_przod) {
            // Whole degrees for a rotary axis, whole units otherwise, for
            // manual and automatic acceptance alike.
            m_strona.AddTargetPoint(Is_Rotary_Pomiar.load() ? pelnyStopien(x) : std::round(x));
            PokazPunkt(s.Numer_Punktu);
        }
    };
    auto koniecTestu = [&] {
        if (s.Is_Punkty && s.Numer_Punktu >= Liczba() - 1 &&
            s.Aktualny_Cykl >= Pozycjonowanie_Liczba_Cykl.load() - 1 && s.Kierunek_Pomiar == _w_tyl)
            m_strona.PozycjonowanieStop(false);
    };

    switch (metoda) {
    case _poz_pendulum: {
        uczCel();
        const bool zapisany = Zapisz(s);
        koniecTestu();
        if (zapisany)
            Rysuj(s);
        break;
    }
    case _poz_pielgrzym_eff:
        koniecTestu();
        uczCel();
        if (Zapisz(s))
            Rysuj(s);
        break;
    default:  // pilgrim-3 ends in its order of targets
        uczCel();
        if (Zapisz(s))
            Rysuj(s);
        break;
    }

    s.Wartosc_Real_Stop = x;
    s.Pomiar_Akcja = _detekcja_ruchu;
    KoniecZaliczenia(s, automatyczne);
}

// ---------------------------------------------------------------- linear display trigger

void TLinearCapture::Krok(TStanPomiaru& s)
{
    m_strona.DodajWartoscOleTimerStart();
    m_wspolne.Uslugi().beep();
    s.Zdalne_Zaliczenie.store(false);
}

} // namespace zyl

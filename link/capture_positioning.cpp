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

bool menu(const IPositioningCaptureView& s, TPositioningMenuItem item) { return s.Menu(item); }

} // namespace

// ---------------------------------------------------------------- helpers

double TPositioningCapture::T(int n) const
{
    if (n < 0 || n >= m_capturePage.PointCount())
        return std::numeric_limits<double>::quiet_NaN();
    return m_capturePage.Punkt(n);
}

bool TPositioningCapture::MT(const TMeasurementState& s) const
{
    return menu(m_capturePage, TPositioningMenuItem::ManualAccept) && s.Zdalne_Zaliczenie.load();
}

void TPositioningCapture::Refuse(TMeasurementState& s, TPressRefusal why)
{
    if (s.Zdalne_Zaliczenie.exchange(false))
        m_capturePage.PressNotTaken(why, s.Wartosc_Real, T(s.Numer_Punktu));
}

void TPositioningCapture::RefuseAfterPoint(TMeasurementState& s)
{
    // Near the point just taken, or already on the way to the next target.
    const bool wDrodze = std::fabs(s.Wartosc_Real - T(s.Numer_Punktu)) > Pozycjonowanie_Punkt_Min_Odstep.load();
    Refuse(s, wDrodze ? TPressRefusal::Moving : TPressRefusal::PointTakenHere);
}

void TPositioningCapture::Observe(const TMeasurementState& s)
{
    if (s.Pomiar_Akcja == _pomiar_reset)
        m_rest.Restart();
    m_rest.Sample(s.Wartosc_Real, s.NowaWartosc, Pozycjonowanie_Punkt_Drgania.load());
}

void TPositioningCapture::RefuseUnderAutomatic(TMeasurementState& s)
{
    // The reset takes no point: a press with the run's first sample is the
    // first point's.
    if (s.Pomiar_Akcja != _pomiar_reset && !menu(m_capturePage, TPositioningMenuItem::ManualAccept))
        Refuse(s, TPressRefusal::Automatic);
}

void TPositioningCapture::ShowPoint(int n)
{
    if (n >= 0 && n < Liczba())
        m_capturePage.ShowTargetPoint(PozKorygujWyswietlanie(m_capturePage.Punkt(n)));
    else
        m_capturePage.ShowTargetPoint(std::nullopt);
}

void TPositioningCapture::MoveDirection(const TMeasurementState& s, bool takzeZero)
{
    // The arrow follows the machine: targets that fall turn it round.
    bool odwroc = false;
    if (Liczba() > 0) {
        const double d = T(Liczba() - 1) - T(0);
        odwroc = takzeZero ? d <= 0.0 : d < 0.0;
    }
    m_capturePage.WyswietlanieKierunekPomiar(odwroc ? ZmienZnak(s.Kierunek_Pomiar) : s.Kierunek_Pomiar);
}

void TPositioningCapture::ToggleSign()
{
    if (m_capturePage.MinusSign())
        m_capturePage.LinioweParametryZnakPlusSpeedButtonClick();
    else
        m_capturePage.LinioweParametryZnakMinusSpeedButtonClick();
}

void TPositioningCapture::HideAfterPoint()
{
    m_capturePage.ShowLabel(TPositioningLabel::PointAccepted, false);
    m_capturePage.ShowLabel(TPositioningLabel::InWindow, false);
    m_capturePage.ShowLabel(TPositioningLabel::Searching, false);
}

void TPositioningCapture::StartAveraging(const TMeasurementState& s, bool automatyczne)
{
    usrednianie_x_3d.store(s.Wartosc_X_Real);
    usrednianie_y_3d.store(s.Wartosc_Y_Real);
    const int msl = Pozycjonowanie_Punkt3D_Usednianie.load() * 10;
    m_capturePage.SetMicrosecondCounter(msl);
    m_capturePage.StartAveraging(msl, automatyczne);
}

bool TPositioningCapture::Save(TMeasurementState& s)
{
    const int c = s.Aktualny_Cykl;
    const int n = s.Numer_Punktu;
    // The store addresses runs and targets by index and allows no more than
    // MaxPointNumber + 1 points: anything else ends the test unstored.
    if (c < 0 || c >= m_capturePage.LiczbaCykli() || n < 0 || n >= Liczba() || n > MaxPointNumber) {
        m_capturePage.PozycjonowanieStop(false);
        return false;
    }
    m_capturePage.PomiarPozycjonowanieDodajPunkt(c, n, s.Kierunek_Pomiar, s.Wartosc_Real,
                                            usrednianie_x_3d.load(), usrednianie_y_3d.load());
    return true;
}

void TPositioningCapture::Rysuj(TMeasurementState& s)
{
    m_capturePage.WykresPozycjonowanieDodajPunkt(s.Aktualny_Cykl, s.Numer_Punktu, s.Kierunek_Pomiar);
}

void TPositioningCapture::PointLimit(const TMeasurementState& s)
{
    if (s.Numer_Punktu < MaxPointNumber)
        return;
    m_capturePage.PozycjonowanieStop(false);
    ShowError(FormatTextV(WyswietlString(QStringLiteral("ErrZaDuzLiczPunkt"),
                                         QStringLiteral("Too many points. The maximum is %d.")),
                          MaxPointNumber + 1));
}

void TPositioningCapture::AcceptanceEnd(TMeasurementState& s, bool automatyczne)
{
    if (automatyczne) {
        PointLimit(s);
        s.Wlacz_Zerowanie_Start = _zerowanie_off;
    } else {
        s.Wlacz_Zerowanie_Start = _zerowanie_off;
        m_capturePage.HideZeroButton();
        PointLimit(s);
    }
}

// ---------------------------------------------------------------- dispatch

void TPositioningCapture::StepTick(TMeasurementState& s)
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

void TPositioningCapture::PomiarPozycjonowanie_Wahadlo(TMeasurementState& s) { Pattern(s, _poz_pendulum); }
void TPositioningCapture::PomiarPozycjonowanie_Pielgrzym2(TMeasurementState& s) { Pattern(s, _poz_pielgrzym_eff); }
void TPositioningCapture::PomiarPozycjonowanie_Pielgrzym3(TMeasurementState& s) { Pattern(s, _poz_pielgrzym_std); }

void TPositioningCapture::Reset(TMeasurementState& s)
{
    s.Wartosc_Real_Stop = s.Wartosc_Real;
    s.Pomiar_Akcja = _pomiar_start;
    m_capturePage.StopMicrosecondTimer();
    m_capturePage.SetMicrosecondCounter(0);
    // A press with the run's first sample came after its start (the
    // dispatch drops one from before): it is the first point's.
    if (Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load())
        WlaczUsrednianie3D.store(true);
}

// Acceptance (state 6) of every method: window check, then the automatic
// settle or the manual trigger.
void TPositioningCapture::Acceptance(TMeasurementState& s, bool liniowa, TPozycjonowanie_Metoda metoda)
{
    const double x = s.Wartosc_Real;
    double& xs = s.Wartosc_Real_Stop;
    const int n = s.Numer_Punktu;
    const bool przod = s.Kierunek_Pomiar == _w_przod;

    if (s.Aktualny_Cykl == 0 && n == 0 && przod)
        m_capturePage.ShowLabel(s.Is_Punkty ? TPositioningLabel::InWindow : TPositioningLabel::Searching,
                               true);

    const bool sprawdzOkno = liniowa ? (s.Is_Punkty || !przod) : n < Liczba();
    if (sprawdzOkno && std::fabs(x - T(n)) > Pozycjonowanie_Punkt_Dopuszczalny_Blad.load()) {
        m_capturePage.ShowLabel(TPositioningLabel::InWindow, false);
        s.Pomiar_Akcja = _wjazd_w_okno;
        // A press that brought the capture here (the machine still on its
        // way) takes no point of a reading outside the window.
        Refuse(s, TPressRefusal::OutsideWindow);
        return;
    }

    const bool prost = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    const bool kn = menu(m_capturePage, TPositioningMenuItem::KasujNajazd);
    if (menu(m_capturePage, TPositioningMenuItem::AutomaticAccept)) {
        // Only a reading of its own shows the machine at rest: a status reply
        // to a keep-alive repeats the last reading while the machine may be
        // moving on, so it neither settles, breaks the count nor takes a point.
        if (!s.NowaWartosc)
            return;
        const int ls = Pozycjonowanie_Punkt_Liczba_Sprawdzen.load();
        if (!(std::fabs(xs - x) >= Pozycjonowanie_Punkt_Drgania.load())) {
            ++s.Licznik_Punkt_Stop;
            if (prost) {
                if (s.Licznik_Punkt_Stop == ls)
                    StartAveraging(s, true);
                else if (!m_capturePage.MicrosecondTimerActive() && s.Licznik_Punkt_Stop < ls)
                    m_capturePage.SetMicrosecondCounter(1);  // hold until the averaging has run
            } else {
                m_capturePage.SetMicrosecondCounter(0);
            }
            m_common.SettlePause(PauseMs);
        } else {
            xs = x;
            s.Licznik_Punkt_Stop = 0;
            if (liniowa)
                m_capturePage.RestoreDefaultCursor();
        }
        if ((s.Licznik_Punkt_Stop >= ls || s.Wlacz_Zerowanie_Start == _zerowanie_zdarzenie) &&
            m_capturePage.MikroSekunda_Licznik() == 0) {
            if (liniowa)
                m_capturePage.RestoreDefaultCursor();
            if (s.Wlacz_Zerowanie_Start == _zerowanie_on) {
                // The first settle zeroes the display; the point comes later.
                if (liniowa) {
                    if (!kn)
                        m_capturePage.PozycjonowaniePomiarZerowanieButtonClick();
                    s.Wlacz_Zerowanie_Start = _zerowanie_zdarzenie;
                } else {
                    if (!(x - xs >= 0.0))
                        ToggleSign();
                    m_capturePage.PozycjonowaniePomiarZerowanieButtonClick();
                    s.Wlacz_Zerowanie_Start = _zerowanie_off;
                }
            } else if (liniowa) {
                AcceptLinear(s, true);
            } else {
                AcceptPattern(s, true, metoda);
            }
        }
    } else if (menu(m_capturePage, TPositioningMenuItem::ManualAccept) && s.Zdalne_Zaliczenie.load()) {
        // A press made while the machine moves waits, pending, until it
        // stands: a point, listed or learnt, is where the machine rests, not
        // where it passed by. The window is checked above at every sample
        // meanwhile.
        if (!m_rest.Stands(Pozycjonowanie_Punkt_Liczba_Sprawdzen.load()))
            return;
        if (prost) {
            if (WlaczUsrednianie3D.load()) {
                StartAveraging(s, false);
                WlaczUsrednianie3D.store(false);
                m_capturePage.PozycjonowaniePomiarZaliczenieButton(false);
            }
        } else {
            m_capturePage.SetMicrosecondCounter(0);
        }
        // The trigger stays pending while the averaging runs.
        if (m_capturePage.MikroSekunda_Licznik() == 0) {
            WlaczUsrednianie3D.store(true);
            if (liniowa)
                AcceptLinear(s, false);
            else
                AcceptPattern(s, false, metoda);
        }
    }
}

// ---------------------------------------------------------------- linear method

void TPositioningCapture::PomiarPozycjonowanie_Liniowe(TMeasurementState& s)
{
    const double x = s.Wartosc_Real;
    double& xs = s.Wartosc_Real_Stop;
    const double mo = Pozycjonowanie_Punkt_Min_Odstep.load();
    const double db = Pozycjonowanie_Punkt_Dopuszczalny_Blad.load();
    const double dr = Pozycjonowanie_Punkt_Drgania.load();
    const bool kn = menu(m_capturePage, TPositioningMenuItem::KasujNajazd);
    Observe(s);
    RefuseUnderAutomatic(s);
    const bool mt = MT(s);

    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        Reset(s);
        break;

    case _pomiar_start:
        s.Aktualny_Cykl = m_capturePage.LiczbaCykli() - 1;
        s.Numer_Punktu = 0;
        s.Is_Punkty = Liczba() >= 1;
        ShowPoint(0);
        s.Kierunek_Pomiar = _w_przod;
        if (s.Aktualny_Cykl == 0) {
            s.Wlacz_Zerowanie_Start = _zerowanie_on;
            if (kn) {
                s.Pomiar_Akcja = _zaliczenie_punktu;
            } else {
                s.Pomiar_Akcja = _pierwsze_naciagniecie;
                m_capturePage.ShowLabel(TPositioningLabel::LuzZwrotny, true);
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
            m_capturePage.ShowLabel(TPositioningLabel::LuzZwrotny, false);
            s.Pomiar_Akcja = _pierwsze_naciagniecie_powrot;
            // The overtravel goes against the measuring direction: a
            // positive one means the display counts the wrong way.
            if (!mt && x - xs > 0.0)
                ToggleSign();
        }
        break;

    case _pierwsze_naciagniecie_powrot:
        if (!(std::fabs(x - xs) >= mo) || mt)
            s.Pomiar_Akcja = _zaliczenie_punktu;
        break;

    case _wjazd_w_okno:
        if (s.Is_Punkty || s.Kierunek_Pomiar == _w_tyl) {
            if (!(std::fabs(x - T(s.Numer_Punktu)) >= db) || mt) {
                m_capturePage.ShowLabel(TPositioningLabel::LuzZwrotny, false);
                m_capturePage.ShowLabel(TPositioningLabel::InWindow, true);
                xs = x;
                s.Pomiar_Akcja = _zaliczenie_punktu;
            }
        } else {
            m_capturePage.ShowLabel(TPositioningLabel::LuzZwrotny, false);
            m_capturePage.ShowLabel(TPositioningLabel::Searching, true);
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
        MoveDirection(s, false);
        m_capturePage.WykresPozycjonowanieWyswietlanieTytul(s.Aktualny_Cykl, s.Numer_Punktu);
        s.Licznik_Punkt_Stop = 0;
        break;

    case _zaliczenie_punktu:
        Acceptance(s, true, _poz_liniowa);
        break;

    case _detekcja_ruchu:
        if (std::fabs(x - xs) > dr || (s.Is_Punkty && mt && kn)) {
            // Without the need to leave the window the press that took the
            // point (or one after it) moves on to the next target: that is
            // what it asks for.
            if (s.Is_Punkty && kn)
                s.Zdalne_Zaliczenie.store(false);
            HideAfterPoint();
            // A machine that steps and parks reads in state 8 what it reads
            // here: this first move is kept for a run that need not leave
            // the window.
            m_leftForward = x >= xs;
            xs = x;
            s.Pomiar_Akcja = _wyjazd_z_okna;
        }
        if (PozycjonowaniePonownaKorekcjaWartosci.load()) {
            if (s.Kierunek_Pomiar == _w_przod)
                m_capturePage.PomiarPozycjonowanieKasujPunkt(s.Aktualny_Cykl, s.Numer_Punktu);
            m_capturePage.WykresPozycjonowanieUsunPunktPunkt(s.Aktualny_Cykl, s.Numer_Punktu, s.Kierunek_Pomiar);
            m_common.Uslugi().processEvents();
            s.Pomiar_Akcja = _zaliczenie_punktu;
            PozycjonowaniePonownaKorekcjaWartosci.store(false);
        }
        if (s.Pomiar_Akcja != _zaliczenie_punktu)
            RefuseAfterPoint(s);
        break;

    case _wyjazd_z_okna:
        // A press before the machine left the point just taken is not the
        // next point's: that one is taken at its own target.
        RefuseAfterPoint(s);
        if (std::fabs(x - T(s.Numer_Punktu)) > mo || kn)
            LinearRunOut(s);
        break;

    case _zalicz_punkt_zdalnie:
        break;
    }
}

void TPositioningCapture::LinearRunOut(TMeasurementState& s)
{
    const bool jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    const int ostatni = Liczba() - 1;
    int& n = s.Numer_Punktu;

    if (s.Is_Punkty || s.Kierunek_Pomiar == _w_tyl) {
        if (s.Kierunek_Pomiar == _w_przod) {
            if (n >= ostatni) {
                if (jednokierunkowy) {
                    ++s.Aktualny_Cykl;
                    m_capturePage.PozycjonowanieNastepnyCykl();
                    s.Pomiar_Akcja = _pomiar_start;
                } else {
                    s.Kierunek_Pomiar = _w_tyl;  // the reverse run starts at the same target
                }
            } else {
                ++n;
            }
        } else if (n <= 0) {
            ++s.Aktualny_Cykl;
            m_capturePage.PozycjonowanieNastepnyCykl();
            s.Pomiar_Akcja = _pomiar_start;
        } else {
            --n;
        }
        s.Wartosc_Real_Stop = s.Wartosc_Real;
        ShowPoint(n);
    } else {
        // Learning forward: the run goes on while the machine moves forward;
        // when it turns back, the point taken at the turn is not a target.
        // The side of the point's window the machine left by tells: a nudge
        // forward that still goes back is a turn. Without the need to leave
        // the window the first move off the point tells.
        const double t = T(n);
        const double x = s.Wartosc_Real;
        const bool naprzod =
            std::fabs(x - t) > Pozycjonowanie_Punkt_Min_Odstep.load() ? x > t : m_leftForward;
        if (naprzod) {
            ++n;
        } else if (n < 1) {
            // Turned back off the first point: leaving it out would leave no
            // target, and a reverse run on it would approach it from the
            // wrong side. The operator is told.
            m_capturePage.PozycjonowanieStop(false);
            m_capturePage.LearntRunTooShort();
            return;
        } else {
            m_capturePage.PomiarPozycjonowanieKasujPunkt(s.Aktualny_Cykl, n);
            m_capturePage.WykresPozycjonowanieWyswietl(true);
            m_capturePage.LearntRunTurned(PozKorygujWyswietlanie(t));
            if (jednokierunkowy) {
                ++s.Aktualny_Cykl;
                m_capturePage.PozycjonowanieNastepnyCykl();
                s.Pomiar_Akcja = _pomiar_start;
            } else {
                --n;
                s.Kierunek_Pomiar = _w_tyl;
                ShowPoint(n);
            }
        }
    }
    if (s.Pomiar_Akcja != _pomiar_start)
        s.Pomiar_Akcja = _wjazd_w_okno;
}

void TPositioningCapture::AcceptLinear(TMeasurementState& s, bool automatyczne)
{
    const int n = s.Numer_Punktu;
    const bool przod = s.Kierunek_Pomiar == _w_przod;
    const double x = s.Wartosc_Real;

    m_capturePage.ShowLabel(TPositioningLabel::PointAccepted, true);
    m_common.Uslugi().beep();

    if (s.Aktualny_Cykl >= Pozycjonowanie_Liczba_Cykl.load() - 1) {
        if (Pozycjonowanie_Pomiar_Jednokierunkowy.load()) {
            if (n == Liczba() - 1 && przod)
                m_capturePage.PozycjonowanieStop(false);
        } else if (n == 0 && !przod) {
            m_capturePage.PozycjonowanieStop(false);
        }
    }
    if (przod && !s.Is_Punkty) {
        m_capturePage.AddTargetPoint(Is_Rotary_Pomiar.load() ? pelnyStopien(x) : zaokraglijKrok(x));
        ShowPoint(n);
    }
    if (Save(s))
        Rysuj(s);

    s.Wartosc_Real_Stop = x;
    s.Pomiar_Akcja = _detekcja_ruchu;
    // The press is used; with a target list and no need to leave the window
    // it also moves on to the next target (state 7).
    if (!(s.Is_Punkty && menu(m_capturePage, TPositioningMenuItem::KasujNajazd)))
        s.Zdalne_Zaliczenie.store(false);
    if (ISignalRotary* rot = signalRotary())
        rot->SetGyroscopeMode();
    AcceptanceEnd(s, automatyczne);
}

// ---------------------------------------------------------------- pendulum and pilgrim methods

void TPositioningCapture::Pattern(TMeasurementState& s, TPozycjonowanie_Metoda metoda)
{
    const double x = s.Wartosc_Real;
    double& xs = s.Wartosc_Real_Stop;
    const double mo = Pozycjonowanie_Punkt_Min_Odstep.load();
    const double db = Pozycjonowanie_Punkt_Dopuszczalny_Blad.load();
    const double dr = Pozycjonowanie_Punkt_Drgania.load();
    Observe(s);
    RefuseUnderAutomatic(s);
    const bool mt = MT(s);

    switch (s.Pomiar_Akcja) {
    case _pomiar_reset:
        Reset(s);
        break;

    case _pomiar_start:
        s.Aktualny_Cykl = 0;
        s.Numer_Punktu = 0;
        s.Is_Punkty = Liczba() >= 1;
        ShowPoint(0);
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
            m_capturePage.ShowLabel(TPositioningLabel::Searching, true);
            if (x - xs > mo || mt) {
                xs = x;
                s.Pomiar_Akcja = _zaliczenie_punktu;
            } else if (xs - x > mo) {
                xs = x;
            }
        } else if (!(std::fabs(x - T(s.Numer_Punktu)) >= db) || mt) {
            m_capturePage.ShowLabel(TPositioningLabel::LuzZwrotny, false);
            m_capturePage.ShowLabel(TPositioningLabel::InWindow, true);
            xs = x;
            s.Pomiar_Akcja = _zaliczenie_punktu;
        }
        MoveDirection(s, true);
        m_capturePage.WykresPozycjonowanieWyswietlanieTytul(s.Aktualny_Cykl, s.Numer_Punktu);
        s.Licznik_Punkt_Stop = 0;
        break;

    case _zaliczenie_punktu:
        Acceptance(s, false, metoda);
        break;

    case _detekcja_ruchu:
        if (std::fabs(x - xs) > dr) {
            HideAfterPoint();
            xs = x;
            s.Pomiar_Akcja = _wyjazd_z_okna;
        }
        RefuseAfterPoint(s);
        break;

    case _wyjazd_z_okna:
        RefuseAfterPoint(s);
        if (std::fabs(x - T(s.Numer_Punktu)) > mo) {
            PatternRunOut(s, metoda);
            xs = x;
            s.Pomiar_Akcja = _wjazd_w_okno;
        }
        break;

    case _pierwsze_naciagniecie:
    case _pierwsze_naciagniecie_powrot:
    case _zalicz_punkt_zdalnie:
        break;
    }
}

void TPositioningCapture::PatternRunOut(TMeasurementState& s, TPozycjonowanie_Metoda metoda)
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
                ShowPoint(n);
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
            ShowPoint(n);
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
                ShowPoint(n);
            } else {
                ++c;
            }
            s.Kierunek_Pomiar = _w_przod;
        } else if (przod) {
            --n;
            ShowPoint(n);
            s.Kierunek_Pomiar = _w_tyl;
        } else if (c == ostatniCykl) {
            if (n == Liczba() - 2 && !menu(m_capturePage, TPositioningMenuItem::AutomaticPoints))
                m_capturePage.PozycjonowanieStop(false);
            c = 0;
            n += 2;
            ShowPoint(n);
            s.Kierunek_Pomiar = _w_przod;
        } else {
            ++c;
            ++n;
            ShowPoint(n);
            s.Kierunek_Pomiar = _w_przod;
        }
        break;
    default:
        break;
    }
}

void TPositioningCapture::AcceptPattern(TMeasurementState& s, bool automatyczne, TPozycjonowanie_Metoda metoda)
{
    const double x = s.Wartosc_Real;

    m_capturePage.ShowLabel(TPositioningLabel::PointAccepted, true);
    m_common.Uslugi().beep();

    auto uczCel = [&] {
        if (s.Numer_Punktu >= Liczba() && s.Kierunek_Pomiar == _w_przod) {
            // Whole degrees for a rotary axis, whole units otherwise, for
            // manual and automatic acceptance alike.
            m_capturePage.AddTargetPoint(Is_Rotary_Pomiar.load() ? pelnyStopien(x) : std::round(x));
            ShowPoint(s.Numer_Punktu);
        }
    };
    auto koniecTestu = [&] {
        if (s.Is_Punkty && s.Numer_Punktu >= Liczba() - 1 &&
            s.Aktualny_Cykl >= Pozycjonowanie_Liczba_Cykl.load() - 1 && s.Kierunek_Pomiar == _w_tyl)
            m_capturePage.PozycjonowanieStop(false);
    };

    switch (metoda) {
    case _poz_pendulum: {
        uczCel();
        const bool zapisany = Save(s);
        koniecTestu();
        if (zapisany)
            Rysuj(s);
        break;
    }
    case _poz_pielgrzym_eff:
        koniecTestu();
        uczCel();
        if (Save(s))
            Rysuj(s);
        break;
    default:  // pilgrim-3 ends in its order of targets
        uczCel();
        if (Save(s))
            Rysuj(s);
        break;
    }

    s.Wartosc_Real_Stop = x;
    s.Pomiar_Akcja = _detekcja_ruchu;
    s.Zdalne_Zaliczenie.store(false);  // the press is used
    AcceptanceEnd(s, automatyczne);
}

// ---------------------------------------------------------------- linear display trigger

void TLinearCapture::StepTick(TMeasurementState& s)
{
    m_capturePage.StartSpreadsheetValueTimer();
    m_common.Uslugi().beep();
    s.Zdalne_Zaliczenie.store(false);
}

} // namespace zyl

// The straightness page while it captures: the timed acceptance of the
// points and what the capture step reads from and shows on the page.

#include "app/pages/straightness/straightnesscontroller.h"
#include "core/numberformat.h"

#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "link/signalthread.h"
#include "link/status.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

namespace zyl {

// ---------------------------------------------------------------- timed acceptance

int DynamicAcceptInterval(double dlugoscPodstawki, double predkoscPosuwu)
{
    if (!(dlugoscPodstawki > 0.0) || !(predkoscPosuwu > 0.0))
        return 0;
    const double ms = dlugoscPodstawki / (predkoscPosuwu / 60.0) * 1000.0;
    return ms < 2.0e9 ? int(std::nearbyint(ms)) : 0;  // the default rounding is half to even
}

void TProstoliniowoscController::ProstoliniowoscStartAutoZaliczaniaPunktowTimerTimer()
{
    if (!Is_Pomiar_Start.load()) {
        m_startTimer->stop();
        return;
    }
    Q_EMIT promptShown(formatFixed(m_odliczanie / 10.0, 1));
    if (m_odliczanie == 0) {
        m_startTimer->stop();
        const int ms = DynamicAcceptInterval(m_form.Dlugosc_Podstawka, m_form.Predkosc_Posuwu);
        // Without a travel time there is nothing to time: the points wait.
        if (ms > 0) {
            m_acceptTimer->setInterval(ms);
            m_acceptTimer->start();
        }
        Q_EMIT promptShown(L("ProstStartKom", "Start the machine feed"));
    }
    --m_odliczanie;
}

void TProstoliniowoscController::ProstoliniowoscAutoZaliczaniePunktowTimerTimer()
{
    if (Is_Pomiar_Start.load())
        m_hooks.signalAccept();
    else
        m_acceptTimer->stop();
}

void TProstoliniowoscController::stopAcceptTimers()
{
    m_startTimer->stop();
    m_acceptTimer->stop();
}

bool TProstoliniowoscController::countdownRunning() const { return m_startTimer->isActive(); }
bool TProstoliniowoscController::acceptTimerRunning() const { return m_acceptTimer->isActive(); }
int TProstoliniowoscController::acceptTimerInterval() const { return m_acceptTimer->interval(); }

// ---------------------------------------------------------------- capture view

TProstoliniowosc_Metoda TProstoliniowoscController::Method() const { return ProgramSettings().Prostoliniowosc_Metoda; }
bool TProstoliniowoscController::ManualAccept() const { return ProstoliniowoscMetodaZaliczaniaPunktow == 2; }
bool TProstoliniowoscController::AutomaticAccept() const { return ProstoliniowoscMetodaZaliczaniaPunktow == 0; }
int TProstoliniowoscController::Cykl_Wyswietlany() const { return m_form.Cykl_Wyswietlany; }
bool TProstoliniowoscController::Is_Mapa_Plaskosci() const { return m_form.Is_Mapa_Plaskosci; }
double TProstoliniowoscController::CzasPostoju() const { return ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit; }
double TProstoliniowoscController::Prostoliniowosc_Punkt_Drgania() const
{
    return ProgramSettings().Prostoliniowosc_Punkt_Drgania;
}
int TProstoliniowoscController::Prostoliniowosc_Punkt_Liczba_Sprawdzen() const
{
    return ProgramSettings().Prostoliniowosc_Punkt_Liczba_Sprawdzen;
}
double TProstoliniowoscController::Dlugosc_Podstawka() const { return m_form.Dlugosc_Podstawka; }
int TProstoliniowoscController::MikroSekunda_Licznik() const { return m_form.MikroSekunda_Licznik; }
void TProstoliniowoscController::SetMicrosecondCounter(int v) { m_form.MikroSekunda_Licznik = v; }

void TProstoliniowoscController::StartMicrosecondTimer()
{
    if (m_form.MikroSekundaTimer)
        m_form.MikroSekundaTimer->start();
}

void TProstoliniowoscController::StopMicrosecondTimer()
{
    if (m_form.MikroSekundaTimer)
        m_form.MikroSekundaTimer->stop();
}

void TProstoliniowoscController::DwellBar(int maksimum, int pozycja)
{
    m_dwellMax = maksimum;
    Q_EMIT dwellShown(maksimum, pozycja);
}

void TProstoliniowoscController::AveragingLabel(bool widoczna)
{
    setShown(TStraightnessControl::AveragingLabel, widoczna);
}

void TProstoliniowoscController::TabelaOdchylek(bool widoczna)
{
    setShown(TStraightnessControl::DeviationGrid, widoczna);
}

void TProstoliniowoscController::takeDigitSelector(int maksimum)
{
    // Another unit (or method) has digits of its own: the count chosen for
    // the one before does not carry over.
    if (std::max(0, maksimum) != m_cyfryMax)
        m_cyfry = -1;
    m_cyfryMax = std::max(0, maksimum);
    Q_EMIT digitsShown(digits());
}

void TProstoliniowoscController::UstawJednostki()
{
    if (m_ostatniOdczyt)
        WyswietlanieWartoscPomiarowa(TMeasuredValue(*m_ostatniOdczyt));
    const bool pitch = Method() == _prost_pitch;
    if (m_wykresCykl >= 0
        && (m_wykres.du != TypDystansUnit(_typ_dystans, false) || m_wykres.ou != TypDystansUnit(_typ_odchylka, pitch)))
        WykresProstoliniowoscWyswietl(m_wykresCykl, false);
}

int TProstoliniowoscController::digits() const
{
    return m_cyfry < 0 ? m_cyfryMax : std::min(m_cyfry, m_cyfryMax);
}

void TProstoliniowoscController::ProstoliniowoscWyswietlaczCyfryUpDownChangingEx(int kierunek)
{
    m_cyfry = std::clamp(digits() + (kierunek > 0 ? 1 : -1), 0, m_cyfryMax);
    Q_EMIT digitsShown(digits());
}

void TProstoliniowoscController::ChartZeroToggled(bool pionowy, bool wcisniety)
{
    const int k = pionowy ? 0 : 1;
    if (m_zeroXY[k] == wcisniety)
        return;
    m_zeroXY[k] = wcisniety;
    m_hooks.resetXY(pionowy ? (wcisniety ? _xy_reset_y_on : _xy_reset_y_off)
                            : (wcisniety ? _xy_reset_x_on : _xy_reset_x_off));
}

void TProstoliniowoscController::DwellBarPosition(int pozycja) { Q_EMIT dwellShown(m_dwellMax, pozycja); }
void TProstoliniowoscController::DwellBarVisible(bool widoczny) { setShown(TStraightnessControl::DwellBar, widoczny); }
void TProstoliniowoscController::AcceptButtonVisible(bool widoczny)
{
    setShown(TStraightnessControl::AcceptButton, widoczny);
}

void TProstoliniowoscController::PomiarProstoliniowoscDodajPunkt(int c, int n, double wartosc, double x, double y)
{
    TStraightnessPointContext ctx;
    ctx.metoda = Method();
    ctx.wspolrzedne = StraightnessDistanceCoordinate;
    ctx.withInterferometer = measurement3DWithInterferometer.load();
    ctx.beamInterrupted = Flaga_Przerwanej_Wiazki_Prost_3D.load();
    if (zyl::PomiarProstoliniowoscDodajPunkt(m_form.Cykl, ctx, c, n, wartosc, x, y)) {
        // The arrows follow the run: on its first and its last point. Every
        // run is evaluated with the arrows, so the last point is each run's
        // own (-1), not this run's count: a finished cycle fitted through
        // point n of the one being measured would be drawn tilted, and the
        // value axis scaled to it.
        m_strzalka1 = 0;
        m_strzalka2 = -1;
    }
}

void TProstoliniowoscController::CopyPointNumber() { CopyRunsInto(m_form.Cykl, m_form.ProstoliniowoscNrPunktu); }

void TProstoliniowoscController::ProstoliniowoscStatystyka(int c)
{
    TStraightnessStores s = stores();
    const TStraightnessEvalOptions o = evalOptions();
    zyl::ProstoliniowoscStatystyka(s, c, o);
    // Converting to true values takes the end points back to the first and
    // the last point; a line of a map was fitted there, and its arrows stand
    // there.
    if (TrueValuesApply(o.trueValues)) {
        PunktX0 = 0;
        PunktX1 = -1;
        PunktY0 = 0;
        PunktY1 = -1;
        if (c >= 0 && o.flatnessLine)
            m_strzalka1 = m_strzalka2 = -1;
    }
}

void TProstoliniowoscController::ProstoliniowoscWyswietlKomunikat(const QString& tekst) { Q_EMIT promptShown(tekst); }

} // namespace zyl

#include "app/pages/dynamic/fftcontroller.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/headmessage.h"
#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/measurementhooks.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/shellquestions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/headio.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/status.h"

#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QAction>

#include <algorithm>

namespace zyl {

TFftController::TFftController(TMainForm& form, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_pageRun(form, {[this] { m_hooks.weatherFinish(); }, [this] { runStopped(); }, [this] { return Is_PomiarFFT_OK(); }, {}})
{
    qRegisterMetaType<TFftControl>();
    qRegisterMetaType<TFftChartData>();
    qRegisterMetaType<TFftCircularityData>();
    m_step = std::make_shared<TFftCapture>(*this);
    setHooks({});
}

TFftController::~TFftController() = default;

void TFftController::setHooks(TFftPageHooks h)
{
    FillMeasurementHooks(h, m_form);
    m_hooks = std::move(h);
}

// ---------------------------------------------------------------- helpers

void TFftController::setShown(TFftControl k, bool on)
{
    m_widoczna[std::size_t(k)] = on;
    Q_EMIT controlVisible(k, on);
}

void TFftController::setText(TFftControl k, const QString& t)
{
    Q_EMIT controlText(k, t);
}

bool TFftController::wyslij(int cel, int rozkaz, int dane_h, int dane_l)
{
    return m_form.hooks().sendFrame(cel, rozkaz, dane_h, dane_l);
}

void TFftController::Zerowanie()
{
    m_hooks.zeroing();
}

bool TFftController::zaznaczone(const char* pozycja) const
{
    const QAction* a = m_form.menuItem(QString::fromLatin1(pozycja));
    // Without the menu item (a window without menus) the time chart shows.
    return !a || a->isChecked();
}

TFftUnits TFftController::units() const
{
    TFftUnits u;
    u.dystans = FFTDistanceUnit(Dystans_Unit.load());
    u.predkosc = Predkosc_Unit.load();
    u.przyspieszenie = Przyspieszenie_Unit.load() == _inch_s ? _inch_s : _m_s;
    return u;
}

void TFftController::showWindowTitle()
{
    const QString plik = m_form.Pliki().OpenDialog.FileName;
    // The title names what the page shows: in circularity mode its tab and
    // chart say Circularity, not Vibration.
    const QString strona = zyl::Is_cyrkulacja.load() ? L("InfoWykKolowosc", "Circularity") : L("CapFFT", "Vibration");
    Q_EMIT windowTitleShown(L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + strona
                            + QStringLiteral(" - ")
                            + (plik.isEmpty() ? L("CapBezNazwy", "untitled") : QFileInfo(plik).fileName()));
}

// ---------------------------------------------------------------- entering

void TFftController::AfterPagesCreated(TPage& strona)
{
    if (auto* menu = m_form.pageOf<TMenuPage>()) {
        menu->PodlaczKlawisz(TMenuKlawisz::FFT, &strona, [this] { MenuFFTBitBtnClick(); });
        menu->PodlaczKlawisz(TMenuKlawisz::Cyrkulacja, &strona, [this] { CyrkulacjaBitBtnClick(); });
    }
}

void TFftController::MenuFFTBitBtnClick()
{
    ++ProgramSettings().Statystyki.FFT;
    PomiarFFTKasuj();
    m_pageRun.drop();
    m_form.Pliki().OpenDialog.FileName.clear();
    FFTStart();
}

void TFftController::CyrkulacjaBitBtnClick()
{
    PomiarFFTKasuj();
    m_pageRun.drop();
    m_form.Pliki().OpenDialog.FileName.clear();
    zyl::Is_cyrkulacja.store(true);
    FFTStart();
}

void TFftController::layout()
{
    const bool kolo = zyl::Is_cyrkulacja.load();
    setShown(TFftControl::SheetTabs, kolo);
    setShown(TFftControl::StatusBar, !kolo);
    setShown(TFftControl::CountBar, !kolo);
    setShown(TFftControl::ParameterPanels, !kolo);
    setShown(TFftControl::FrequencyChart, !kolo);
    if (kolo) {
        // The circle is a distance record taken block after block.
        m_wielkosc = _fft_dystans;
        m_logX = m_logY = m_stala = false;
        m_numerPunktu = true;
        SetFftMethod(_fft_ciagly);
    }
    Q_EMIT choicesShown(m_wielkosc, m_linia, m_logX, m_logY, m_stala);
}

void TFftController::showTimings()
{
    if (TMenuCommands* m = PoleceniaMenu(m_form)) {
        if (m_metoda == _fft_ciagly)
            m->RadioButton2Click();
        else
            m->RadioButton1Click();
        return;
    }
    // No menu commands (a window in a test): the same lists here.
    QStringList czasy{QStringLiteral("0.5s"), QStringLiteral("1s"), QStringLiteral("2s")};
    if (m_metoda == _fft_pojedynczy)
        czasy << QStringLiteral("4s") << QStringLiteral("8s") << QStringLiteral("16s");
    const int w = m_metoda == _fft_pojedynczy ? FFT_Pojedynczy_Liczba_Probek() : FFT_Ciagly_Liczba_Probek();
    UstawCzasyFFT(czasy, std::clamp(w - 9, 0, int(czasy.size()) - 1));
}

void TFftController::FFTStart()
{
    TMainForm& f = m_form;
    const bool biegnie = Is_Pomiar_Start.load();
    wyslij(176, 50, 0, 1);
    if (f.page(TPage::Fft) && activePageMeasurementIndex.load() != TPage::Fft)
        f.ChangeMeasurementPage(TPage::Fft);
    m_measuringSheet = true;
    m_przegladanie = false;
    m_przegrzanie = false;
    Q_EMIT menuSheetShown(0);
    setShown(TFftControl::ResultNotice, false);
    if (!Is_System.load() || !Is_Glowica_Ok())
        setShown(TFftControl::Display, false);
    setShown(TFftControl::StartButton, false);
    setShown(TFftControl::ContinuousButton, false);
    Q_EMIT averagingShown(int(Usrednianie.load()));
    layout();
    Q_EMIT chartSheetShown(0);
    showTimings();
    Q_EMIT sampleBarShown(std::max(m_barMax, 1), 0);
    setShown(TFftControl::TimePanel, zaznaczone("WykresCzasowyMenuItem"));
    setShown(TFftControl::TimeChartMenu, true);
    setText(TFftControl::StartButton, L("InfoStartBut", "Start"));
    setText(TFftControl::MessageLabel, QStringLiteral("..."));
    setShown(TFftControl::MessageLabel, true);
    showWindowTitle();
    WykresFFTWyswietl(false, true);
    Typ_Komunikat.store(TTyp_Komunikat(0));
    if (Is_System.load()) {
        wyslij(176, 58, 0, 0);
        wyslij(176, 101, Usrednianie.load(), 0);
        m_hooks.weatherOn();
        wyslij(176, 73, 0, 0);
        m_hooks.wait(100);
        if (Is_Glowica_Ok()) {
            setShown(TFftControl::MessageLabel, false);
            setShown(TFftControl::Display, true);
            setShown(TFftControl::StartButton, true);
            if (biegnie) {
                setShown(TFftControl::TimeChartMenu, false);
                setText(TFftControl::StartButton, L("InfoStopBut", "Stop"));
                setShown(TFftControl::ContinuousButton, false);
                f.Is_Zapisane = false;
                // The bar stays at 0 % until the head's first block: the page
                // says what the run waits for.
                m_czekaNaProbki = true;
                setText(TFftControl::MessageLabel, waitingText());
                setShown(TFftControl::MessageLabel, true);
            }
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
            Zerowanie();
            wyslij(176, biegnie ? 66 : 50, 0, 0);
        } else {
            setText(TFftControl::MessageLabel, Is_Glowica_On() ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                               : L("InfoLaserOff", "Laser head is switched off"));
            wyslij(176, 60, 0, 0);
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
            Zerowanie();
            wyslij(176, 50, 0, 0);
        }
        m_hooks.signalOn();
    } else {
        setText(TFftControl::MessageLabel, L("InfoBrakInterf", "No connection with the laser head"));
    }
    f.UstawMenu();
    WyswietlanieStatus();
}

// ---------------------------------------------------------------- the run

void TFftController::FFTPomiarStartButtonClick()
{
    // A run the status check ended still shows Stop: it stops, it never
    // starts a new run over the record.
    if (m_pageRun.end(TRunEnd::Stop))
        return;
    if (!Is_FFTZapis_OK())
        return;
    PomiarFFTKasuj();
    m_hooks.weatherReset();
    m_pageRun.begin();
    WykresFFTWyswietl(false, false);
    FFTStart();
}

QString TFftController::waitingText() const
{
    // The simulated head sends no vibration blocks: such a run would wait for ever.
    if (Is_Symulacja.load())
        return L("InfoSymulatorBezProbek",
                 "No samples come: the simulator sends none for this measurement, which needs a laser head. "
                 "Press Stop.");
    return L("InfoFFTCzekaNaProbki", "Waiting for the laser head's samples: the bar fills as they come.");
}

void TFftController::probkiPrzyszly()
{
    if (!m_czekaNaProbki)
        return;
    m_czekaNaProbki = false;
    if (!m_przegrzanie)
        setShown(TFftControl::MessageLabel, false);
}

void TFftController::FFTStop()
{
    // The capture's end of a run; without one, the record view as after it.
    m_pageRun.stopped();
}

void TFftController::runStopped()
{
    TMainForm& f = m_form;
    m_czekaNaProbki = false;
    wyslij(176, 67, 0, 0);
    wyslij(176, 50, 0, 0);
    setText(TFftControl::StartButton, L("InfoStartBut", "Start"));
    setShown(TFftControl::TimeChartMenu, true);
    f.UstawMenu();
    WyswietlanieStatus();
    FFTPrzegladanie();
    // Empty charts say nothing: the page says why the run left none.
    if (!Is_PomiarFFT_OK()) {
        QString tekst = L("InfoDPBrakProbek",
                          "Nothing was recorded: no samples came from the laser head. Press New to measure again.");
        if (Is_Symulacja.load())
            tekst += QLatin1Char('\n')
                     + L("InfoSymulatorNieWysyla",
                         "The simulator sends no samples for this measurement: it needs a laser head.");
        setText(TFftControl::ResultNotice, tekst);
        setShown(TFftControl::ResultNotice, true);
    }
}

void TFftController::PokazKomunikatGlowicy(TTyp_Komunikat typ)
{
    const bool przegrzana = typ == _error_overheat;
    if (przegrzana == m_przegrzanie || !m_measuringSheet || m_przegladanie)
        return;
    m_przegrzanie = przegrzana;
    // Once cooled down, what the start shows for the head as it is now.
    std::optional<QString> tekst = HeadStatusMessage(przegrzana);
    if (!tekst && m_czekaNaProbki)
        tekst = waitingText();
    if (tekst)
        setText(TFftControl::MessageLabel, *tekst);
    setShown(TFftControl::MessageLabel, tekst.has_value());
}

void TFftController::FFTPrzegladanie()
{
    TMainForm& f = m_form;
    m_hooks.signalOff();
    m_przegladanie = true;
    m_measuringSheet = false;
    showWindowTitle();
    if (f.page(TPage::Fft) && activePageMeasurementIndex.load() != TPage::Fft)
        f.ChangeMeasurementPage(TPage::Fft);
    Q_EMIT menuSheetShown(1);
    setShown(TFftControl::Display, false);
    setShown(TFftControl::StartButton, false);
    setShown(TFftControl::MessageLabel, false);
    setShown(TFftControl::ResultNotice, false);
    f.UstawMenu();
    WyswietlanieStatus();
    if (!Is_PomiarFFT_OK())
        return;
    // The record is never padded: the spectrum and the comparison pad a copy.
    if (zyl::Is_cyrkulacja.load())
        StartSinFitting();
    else
        WykresFFTWyswietl(false, true);
}

void TFftController::FFTCyklNowyButtonClick()
{
    if (Is_FFTZapis_OK())
        MenuFFTBitBtnClick();
}

void TFftController::FFTCyklMenuButtonClick()
{
    if (!Is_Pomiar_OK())
        return;
    m_pageRun.end(TRunEnd::Leaving);
    if (!Is_FFTZapis_OK())
        return;
    zyl::Is_cyrkulacja.store(false);
    PomiarFFTKasuj();
    m_kolo = TFftCircularityData{};
    Q_EMIT circularityShown(m_kolo);
    m_wykres = TFftChartData{};
    Q_EMIT chartsRedrawn(m_wykres, false);
    if (m_hooks.menu)
        m_hooks.menu();
    else
        m_form.ChangeMeasurementPage(TPage::Menu);
}

void TFftController::FFTKoniecKonfiguracja(bool is_reset)
{
    if (is_reset || m_measuringSheet)
        MenuFFTBitBtnClick();
    else
        FFTPrzegladanie();
}

void TFftController::Restart()
{
    FFTStart();
}

bool TFftController::Is_FFTZapis_OK()
{
    return m_pageRun.mayDrop(Is_PomiarFFT_OK());
}

// ---------------------------------------------------------------- operator choices

void TFftController::setTimeQuantity(TFFT_Typ typ)
{
    m_wielkosc = typ;
    if (!Is_Pomiar_Start.load())
        WykresFFTWyswietl(false, true);
}

void TFftController::setFrequencyLine(TFftLinia linia)
{
    m_linia = linia;
    if (!Is_Pomiar_Start.load())
        WykresFFTWyswietl(false, true);
}

void TFftController::setLogX(bool on)
{
    m_logX = on;
    if (!Is_Pomiar_Start.load())
        WykresFFTWyswietl(false, false);
}

void TFftController::setLogY(bool on)
{
    m_logY = on;
    if (!Is_Pomiar_Start.load())
        WykresFFTWyswietl(false, false);
}

void TFftController::setConstantComponent(bool on)
{
    m_stala = on;
    if (!Is_Pomiar_Start.load())
        WykresFFTWyswietl(false, false);
}

void TFftController::setPointNumberAxis(bool numerPunktu)
{
    m_numerPunktu = numerPunktu;
    WykresFFTWyswietl(false, true);
}

void TFftController::FFTCzasPomiaruComboBoxChange(int item)
{
    if (item < 0)
        return;
    if (m_metoda == _fft_pojedynczy)
        ProgramSettings().FFT_Pojedynczy_Liczba_Probek = std::clamp(item + 9, 9, 14);
    else
        ProgramSettings().FFT_Ciagly_Liczba_Probek = std::clamp(item + 9, 9, 14);
    WyswietlanieStatus();
}

void TFftController::FFTUsrednianieComboBoxChange(int item)
{
    if (item < 0 || item > 5)
        return;
    Usrednianie.store(std::uint8_t(item));
    wyslij(176, 101, item, 0);
}

void TFftController::SetFftMethod(TFFT_Metoda metoda)
{
    m_metoda = metoda;
    Q_EMIT methodShown(metoda);
}

void TFftController::UstawCzasyFFT(const QStringList& timings, int wybrany)
{
    m_czasy = timings;
    Q_EMIT timingsShown(timings, wybrany);
    FFTCzasPomiaruComboBoxChange(wybrany);
}

void TFftController::WykresCzasowy(bool widoczny)
{
    setShown(TFftControl::TimePanel, widoczny);
}

// ---------------------------------------------------------------- capture view

int TFftController::FFT_Pojedynczy_Liczba_Probek() const { return ProgramSettings().FFT_Pojedynczy_Liczba_Probek; }
int TFftController::FFT_Ciagly_Liczba_Probek() const { return ProgramSettings().FFT_Ciagly_Liczba_Probek; }
bool TFftController::Is_cyrkulacja() const { return zyl::Is_cyrkulacja.load(); }

void TFftController::SampleCountBar(int maksimum, int pozycja)
{
    m_barMax = maksimum;
    Q_EMIT sampleBarShown(maksimum, pozycja);
}

void TFftController::SampleCountBarPosition(int pozycja)
{
    if (pozycja > 0)
        probkiPrzyszly();
    Q_EMIT sampleBarShown(m_barMax, pozycja);
}

void TFftController::PomiarFFTKasuj()
{
    // Three empty runs. Those there are emptied rather than made anew: a
    // block after block run refills run 0 in the memory it already holds.
    TCykl& c = m_form.Cykl;
    while (c.Count() > 3)
        c.Delete(c.Count() - 1);
    for (int i = 0; i < c.Count(); ++i) {
        c[i].Punkt.Clear();
        c[i].Punkt_X.Clear();
        c[i].Punkt_Y.Clear();
    }
    while (c.Count() < 3)
        c.Add();
    m_form.FFT.Clear();
    // A block has the rate of the link it is taken over.
    m_rate = TFftCapture::Frequency();
}

void TFftController::PomiarFFTDodajPunkt(int n, double dystans, double predkosc, double przyspieszenie)
{
    if (n < 0)
        return;
    probkiPrzyszly();
    TCykl& c = m_form.Cykl;
    if (c.Count() == 0)
        c.Add();
    TPunkt& p = c[0].Punkt;
    while (p.Count() <= n)
        p.Add();
    TP& q = p[n];
    if (zyl::Is_cyrkulacja.load()) {
        // Side B runs back over side A's places; the capture passes its
        // distance as the velocity.
        if (m_step->StronaPomiaru())
            q.Xa = predkosc;
        else
            q.Dystans = dystans;
        q.Xr = przyspieszenie;
        return;
    }
    q.Dystans = dystans;
    q.Xa = predkosc;
    q.Xr = przyspieszenie;
}

void TFftController::PomiarFFTUsunPunktyOdKonca(int liczba)
{
    TCykl& c = m_form.Cykl;
    if (c.Count() == 0)
        return;
    TPunkt& p = c[0].Punkt;
    for (int i = 0; i < liczba && p.Count() > 0; ++i)
        p.Delete(p.Count() - 1);
}

void TFftController::WykresFFTDodajPunkt(int n)
{
    const TCykl& c = m_form.Cykl;
    if (n < 0 || c.Count() == 0 || n >= c[0].Punkt.Count() || !m_numerPunktu)
        return;
    const TP& q = c[0].Punkt[n];
    const TDystans_Unit du = units().dystans;
    const int strona = m_step->StronaPomiaru() ? 1 : 0;
    Q_EMIT livePointAdded(strona, QPointF(n + 1, DystToDystUnit(du, strona ? q.Xa : q.Dystans)));
    WyswietlanieStatus();
}

bool TFftController::Is_PomiarFFT_OK() const
{
    const TCykl& c = m_form.Cykl;
    return c.Count() > 0 && c[0].Punkt.Count() > 0;
}

} // namespace zyl

#include "app/pages/dynamic/dynamiccontroller.h"

#include "app/pages/charttitle.h"
#include "app/captureservices.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/headmessage.h"
#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/measurementhooks.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/shellquestions.h"
#include "app/pages/pagefiles.h"
#include "core/numberformat.h"
#include "core/global.h"
#include "core/language.h"
#include "core/log.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/readrefusal.h"
#include "core/settings.h"
#include "core/savefile.h"
#include "link/headio.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/dynamic/velocityfiles.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Fixed, precision 7 and 3 decimals, in the program's separator.
QString fixed3(double v) { return formatFixed(v, 3, 7); }

int rateIndexOf(int rate)
{
    const auto& r = DynamicSampleRates();
    const auto it = std::find(r.begin(), r.end(), rate);
    return it == r.end() ? -1 : int(it - r.begin());
}

} // namespace

std::pair<int, int> DynamicVisibleSamples(double od, double do_, bool osCzasu, int sampleRate, int pierwszy,
                                          int count)
{
    if (count <= pierwszy || !(od <= do_))
        return {1, 0};
    const double k = osCzasu ? double(sampleRate > 0 ? sampleRate : 1) : 1.0;
    // Small slack: x of a sample is i / rate, which need not come back exact.
    const double a = std::ceil(od * k - 1e-9);
    const double b = std::floor(do_ * k + 1e-9);
    const double lo = std::max(a, double(pierwszy));
    const double hi = std::min(b, double(count - 1));
    if (lo > hi)
        return {1, 0};
    return {int(lo), int(hi)};
}

TDynamicController::TDynamicController(TMainForm& form, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_pageRun(form, {[this] { m_hooks.weatherFinish(); }, [this] { runStopped(); }, [this] { return sampleCount() > 0; }, {}})
{
    qRegisterMetaType<TDynamicControl>();
    m_step = std::make_shared<TDynamicCapture>(*this);
    m_martwyTimer = new QTimer(this);
    m_martwyTimer->setObjectName(QStringLiteral("DynamicMartwyCzasTimer"));
    m_martwyTimer->setInterval(10);
    connect(m_martwyTimer, &QTimer::timeout, this, &TDynamicController::DynamicMartwyCzasTimerTimer);
    const int zapisany = ProgramSettings().DynamicSampleRateComboBox;
    m_rateIndex = (zapisany >= 0 && zapisany <= 10) ? zapisany : 4;
    m_rate = DynamicSampleRates()[std::size_t(m_rateIndex)];
    m_czas = std::clamp(int(ProgramSettings().DynamicCzasPomiaruSpinEdit), 1, kDynamicMaxSamples / m_rate);
    m_liczbaProbek = DynamicSampleCount(m_czas, m_rate);
    setHooks({});
}

TDynamicController::~TDynamicController() = default;

void TDynamicController::setHooks(TDynamicPageHooks h)
{
    FillMeasurementHooks(h, m_form);
    if (!h.usbLink)
        h.usbLink = [] { return Typ_Polaczenie.load() == _polacz_usb; };
    if (!h.angularOptics)
        h.angularOptics = [this] { return AngularOpticsOn(m_form, 0); };
    m_hooks = std::move(h);
}

void TDynamicController::setShown(TDynamicControl k, bool on)
{
    m_widoczna[std::size_t(k)] = on;
    Q_EMIT controlVisible(k, on);
}

bool TDynamicController::wyslij(int rozkaz, int h, int l)
{
    const auto& send = m_form.hooks().sendFrame;
    return send ? send(176, rozkaz, h, l) : false;
}

namespace {

// A dynamic record's line as the chart reads it. The record is reached
// through the window's Cykl at every read: a run that grows or a file that
// replaces it moves its samples.
class TDynamicLineSource final : public TChartSource {
public:
    TDynamicLineSource(const TCykl& cykl, const TDynamicLine& line, double xScale)
        : m_cykl(cykl), m_line(line), m_scale(xScale)
    {
        m_line.ys = {};
    }
    std::size_t size() const override { return std::size_t(m_line.count); }
    double x(std::size_t j) const override { return double(m_line.first + int(j)) * m_scale; }
    void ys(std::size_t from, std::size_t count, double* out) const override
    {
        const TP* p = m_cykl.Count() > 0 ? m_cykl[0].Punkt.data() : nullptr;
        const std::size_t have = m_cykl.Count() > 0 ? std::size_t(m_cykl[0].Punkt.Count()) : 0;
        const std::size_t first = std::size_t(m_line.first);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t j = from + k;
            out[k] = first + j < have ? DynamicLineValue(m_line, int(j), p[first + j].Xa) : std::nan("");
        }
    }

private:
    const TCykl& m_cykl;
    TDynamicLine m_line;
    double m_scale;
};

} // namespace

std::shared_ptr<const TChartSource> DynamicLineSource(const TCykl& cykl, const TDynamicLine& line, double xScale)
{
    return std::make_shared<TDynamicLineSource>(cykl, line, xScale);
}

TDynamicLine TDynamicController::line() const
{
    TDynamicLine l = m_linia;
    l.ys.clear();
    const TP* p = sampleCount() > 0 ? m_form.Cykl[0].Punkt.data() : nullptr;
    for (int j = 0; j < l.count && l.first + j < sampleCount(); ++j)
        l.ys.push_back(DynamicLineValue(l, j, p[l.first + j].Xa));
    return l;
}

bool TDynamicController::simulatorSendsNothing() const
{
    // The simulated head plays no vibrometer sampling.
    return Is_Symulacja.load() && m_item == kDynamicItemVibrometer;
}

int TDynamicController::sampleCount() const
{
    return m_form.Cykl.Count() > 0 ? m_form.Cykl[0].Punkt.Count() : 0;
}

bool TDynamicController::deadTimeRunning() const { return m_martwyTimer->isActive(); }

TDynamicSettings TDynamicController::settings() const
{
    TDynamicSettings s = TDynamicSettings::current();
    s.typ = DynamicWyswietlanie.load();
    s.sampleRate = double(m_rate);
    return s;
}

void TDynamicController::showRateList(bool usb)
{
    const int liczba = usb ? 11 : 5;
    Q_EMIT rateListShown(liczba, m_rateIndex < liczba ? m_rateIndex : -1);
}

void TDynamicController::showWindowTitle()
{
    QString t = L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + L("CapDynamic", "Dynamic measurement");
    if (m_przegladanie) {
        const QString plik = m_form.Pliki().OpenDialog.FileName;
        t += QStringLiteral(" - ") + (plik.isEmpty() ? L("CapBezNazwy", "untitled") : QFileInfo(plik).fileName());
    }
    Q_EMIT windowTitleShown(t);
}

void TDynamicController::enableParameters(bool on)
{
    setShown(TDynamicControl::ParameterGroup, on);
}

// ---------------------------------------------------------------- entering and the run

void TDynamicController::AfterPagesCreated(TPage& strona)
{
    if (auto* menu = m_form.pageOf<TMenuPage>())
        menu->PodlaczKlawisz(TMenuKlawisz::Dynamic, &strona, [this] { DynamicBitBtnClick(true); });
}

void TDynamicController::DynamicBitBtnClick(bool zMenu)
{
    ++ProgramSettings().Statystyki.Dynamiczny;
    PomiarDynamicKasuj();
    setShown(TDynamicControl::Parameters2, false);
    m_pageRun.drop();
    m_linia = {};
    m_parametry.clear();
    m_form.Pliki().OpenDialog.FileName.clear();
    if (zMenu)
        m_yMinAuto = m_yMaxAuto = true;
    // The list offers what the link can do; a USB rate stays chosen but
    // shows no item over Bluetooth.
    showRateList(m_hooks.usbLink());
    DynamicStart();
    DynamicParametryWyswietlaniaRadioGroupClick(m_item);
}

void TDynamicController::DynamicStart()
{
    TMainForm& f = m_form;
    const bool biegnie = Is_Pomiar_Start.load();
    wyslij(50, 0, 1);
    if (f.page(TPage::Dynamic) && activePageMeasurementIndex.load() != TPage::Dynamic)
        f.ChangeMeasurementPage(TPage::Dynamic);
    m_przegladanie = false;
    m_przegrzanie = false;
    setShown(TDynamicControl::MeasurePanel, true);
    const bool glowica = Is_System.load() && Is_Glowica_Ok();
    setShown(TDynamicControl::Display, glowica);
    setShown(TDynamicControl::StartButton, false);
    Q_EMIT sampleBarShown(std::max(1, m_liczbaProbek - 1), 0);
    Q_EMIT controlText(TDynamicControl::StartButton, L("InfoStartBut", "Start"));
    Q_EMIT controlText(TDynamicControl::MessageLabel, QStringLiteral("..."));
    setShown(TDynamicControl::MessageLabel, true);
    showWindowTitle();
    f.UstawJednostki();
    enableParameters(m_item != kDynamicItemVibrometer);
    setShown(TDynamicControl::RadioGroup, true);
    if (!biegnie) {
        // A run not yet started shows the rate it will take.
        m_rate = DynamicSampleRates()[std::size_t(m_rateIndex)];
        m_usb = m_hooks.usbLink();
    }
    SampleRate.store(TSampleRate(m_rate));
    m_liczbaProbek = m_item == kDynamicItemVibrometer ? kDynamicVibrometerSamples : DynamicSampleCount(m_czas, m_rate);
    WykresDynamicWyswietlChart(false);
    Typ_Komunikat.store(_brakbledu);
    DynamicUstawCRC(true);
    // The box shows the averaging the head is given, whichever page chose it.
    DynamicUsrednianieChange(int(Usrednianie.load()));
    if (Is_System.load()) {
        wyslij(58, 0, 0);
        wyslij(101, Usrednianie.load(), 0);
        m_hooks.weatherOn();
        wyslij(73, 0, 0);
        m_hooks.wait(100);
        if (Is_Glowica_Ok()) {
            setShown(TDynamicControl::MessageLabel, false);
            setShown(TDynamicControl::Display, true);
            setShown(TDynamicControl::StartButton, true);
            if (biegnie) {
                Q_EMIT controlText(TDynamicControl::StartButton, L("InfoStopBut", "Stop"));
                f.Is_Zapisane = false;
                setShown(TDynamicControl::RadioGroup, false);
                enableParameters(false);
            }
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
            m_hooks.zeroing();
            DynamicUstawDCCheckBoxClick(m_dc);
            if (biegnie && m_martwyCzas > 0.0) {
                const auto [hi, lo] = DeadTimeWords(m_martwyCzas);
                wyslij(184, hi, lo);
                if (m_martwyCzas > 0.001) {
                    m_martwyCzasStary = m_martwyCzas;
                    OldDynamicMartwyCzas.store(m_martwyCzas);
                    m_martwyTimer->start();
                }
            }
            if (!biegnie)
                wyslij(50, 0, 0);
            if (m_item == kDynamicItemVibrometer)
                wyslij(179, m_rate / 10, 0);
            else
                wyslij(174, m_rate / 10, m_prog);
            if (biegnie && simulatorSendsNothing()) {
                Q_EMIT controlText(TDynamicControl::MessageLabel,
                                   L("InfoSymulatorBezProbek", "No samples come: the simulator sends none for this "
                                                               "measurement, which needs a laser head. Press Stop."));
                setShown(TDynamicControl::MessageLabel, true);
            }
            m_hooks.signalOn();
        } else {
            Q_EMIT controlText(TDynamicControl::MessageLabel, Is_Glowica_On()
                                                                   ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                                   : L("InfoLaserOff", "Laser head is switched off"));
            wyslij(60, 0, 0);
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
            m_hooks.zeroing();
            wyslij(50, 0, 0);
            m_hooks.signalOn();
        }
    } else {
        Q_EMIT controlText(TDynamicControl::MessageLabel, L("InfoBrakInterf", "No connection with the laser head"));
    }
    f.UstawMenu();
    f.WyswietlanieStatus();
}

void TDynamicController::DynamicPomiarStartButtonClick()
{
    // A run the signal thread ended still shows Stop: it stops, it never
    // starts a new run over the record.
    if (m_pageRun.end(TRunEnd::Stop))
        return;
    if (!Is_DynamicZapis_OK())
        return;
    PomiarDynamicKasuj();
    m_hooks.weatherReset();
    m_rate = DynamicSampleRates()[std::size_t(m_rateIndex)];
    m_usb = m_hooks.usbLink();
    dynamic_typ_polaczenia.store(m_usb);
    m_pageRun.begin();
    WykresDynamicWyswietlChart(false);
    DynamicStart();
}

void TDynamicController::DynamicStop()
{
    // The capture's end of a run; without one, the record view as after it.
    m_pageRun.stopped();
}

void TDynamicController::runStopped()
{
    m_martwyTimer->stop();
    if (m_martwyCzasStary > 0.0) {
        m_martwyCzas = m_martwyCzasStary;
        Q_EMIT deadTimeShown(m_martwyCzas);
    }
    wyslij(m_item == kDynamicItemVibrometer ? 180 : 175, 0, 0);
    wyslij(50, 0, 0);
    m_form.UstawMenu();
    m_form.WyswietlanieStatus();
    DynamicPrzegladanie();
}

void TDynamicController::DynamicPomiarMenuButtonClick()
{
    if (!Is_Pomiar_OK())
        return;
    // The run ends as a stop ends it, so what it recorded can be kept.
    m_pageRun.end(TRunEnd::Leaving);
    if (!Is_DynamicZapis_OK())
        return;
    wyslij(175, 0, 0);
    PomiarDynamicKasuj();
    m_linia = {};
    m_punkty = {};
    TDynamicChartData d;
    Q_EMIT chartRedrawn(&d, false);
    if (m_hooks.menu)
        m_hooks.menu();
    else
        m_form.ChangeMeasurementPage(TPage::Menu);
}

void TDynamicController::DynamicNowyPomiarButtonClick()
{
    if (Is_DynamicZapis_OK())
        DynamicBitBtnClick(false);
}

void TDynamicController::PokazKomunikatGlowicy(TTyp_Komunikat typ)
{
    const bool przegrzana = typ == _error_overheat;
    if (przegrzana == m_przegrzanie || m_przegladanie)
        return;
    m_przegrzanie = przegrzana;
    // Once cooled down, what the start shows for the head as it is now.
    const std::optional<QString> tekst = HeadStatusMessage(przegrzana);
    if (tekst)
        Q_EMIT controlText(TDynamicControl::MessageLabel, *tekst);
    setShown(TDynamicControl::MessageLabel, tekst.has_value());
}

void TDynamicController::DynamicPrzegladanie()
{
    m_hooks.signalOff();
    m_przegladanie = true;
    showWindowTitle();
    setShown(TDynamicControl::MeasurePanel, false);
    showRateList(m_usb);
    const int i = rateIndexOf(m_rate);
    if (i >= 0 && i != m_rateIndex && i < (m_usb ? 11 : 5)) {
        m_rateIndex = i;
        showRateList(m_usb);
    }
    setShown(TDynamicControl::Display, false);
    setShown(TDynamicControl::MessageLabel, false);
    if (sampleCount() == 0 && simulatorSendsNothing()) {
        // An empty chart says nothing: the reason is the simulator.
        Q_EMIT controlText(TDynamicControl::MessageLabel,
                           L("InfoDPBrakProbek", "Nothing was recorded: no samples came from the laser head. Press "
                                                 "New to measure again.")
                               + QLatin1Char('\n')
                               + L("InfoSymulatorNieWysyla",
                                   "The simulator sends no samples for this measurement: it needs a laser head."));
        setShown(TDynamicControl::MessageLabel, true);
    }
    m_form.UstawMenu();
    enableParameters(false);
    setShown(TDynamicControl::RadioGroup, true);
    WykresDynamicWyswietlChart(false);
}

bool TDynamicController::Is_DynamicZapis_OK()
{
    return m_pageRun.mayDrop(sampleCount() > 0);
}

void TDynamicController::UstawMenu()
{
    TMainForm& f = m_form;
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && sampleCount() > 0;
    ShowMeasurementMenuItems(f, idle, dane, dane);
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("PrzytnijPomiarMenuItem", dane);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_Dynamic);
}

// ---------------------------------------------------------------- parameters

void TDynamicController::DynamicParametryWyswietlaniaRadioGroupClick(int item)
{
    if (item < 0 || item > kDynamicItemVibrometer)
        return;
    m_item = item;
    enableParameters(item != kDynamicItemVibrometer);
    setShown(TDynamicControl::ParameterGroupVisible, item != kDynamicItemVibrometer);
    setShown(TDynamicControl::Vibrometer, item == kDynamicItemVibrometer);
    if (item == kDynamicItemVibrometer) {
        DynamicSampleRateComboBoxClick(10);
    } else {
        DynamicWyswietlanie.store(TTyp_Dynamic(item));
        if (item == _dynamic_kat && m_hooks.angularOptics)
            m_hooks.angularOptics();
    }
    Q_EMIT itemShown(item);
    WykresDynamicWyswietlChart(false);
}

void TDynamicController::DynamicSampleRateComboBoxClick(int index)
{
    if (index < 0 || index > 10)
        return;
    m_rateIndex = index;
    ProgramSettings().DynamicSampleRateComboBox = index;
    const int f = DynamicSampleRates()[std::size_t(index)];
    const int maks = kDynamicMaxSamples / f;
    m_czas = std::clamp(m_czas, 1, maks);
    Q_EMIT timeShown(m_czas, maks);
    if (!Is_Pomiar_Start.load() && !m_przegladanie) {
        m_rate = f;
        SampleRate.store(TSampleRate(f));
    }
    m_liczbaProbek = m_item == kDynamicItemVibrometer ? kDynamicVibrometerSamples : DynamicSampleCount(m_czas, f);
    if (!m_przegladanie)
        WykresDynamicWyswietlChart(false);
}

void TDynamicController::DynamicCzasPomiaruChange(int sekundy)
{
    const int f = DynamicSampleRates()[std::size_t(m_rateIndex)];
    m_czas = std::clamp(sekundy, 1, kDynamicMaxSamples / f);
    ProgramSettings().DynamicCzasPomiaruSpinEdit = m_czas;
    m_liczbaProbek = m_item == kDynamicItemVibrometer ? kDynamicVibrometerSamples : DynamicSampleCount(m_czas, f);
}

void TDynamicController::DynamicMartwyCzasChange(double sekundy)
{
    if (!m_martwyTimer->isActive())
        m_martwyCzas = std::clamp(sekundy, 0.0, 60.0);
}

void TDynamicController::DynamicProgChange(int nm) { m_prog = std::clamp(nm, 0, 30000); }

void TDynamicController::DynamicUstawDCCheckBoxClick(bool zaznaczony)
{
    m_dc = zaznaczony;
    wyslij(186, zaznaczony ? 1 : 0, 0);
}

void TDynamicController::DynamicUsrednianieChange(int index)
{
    m_usrednianie = std::clamp(index, 0, 5);
    Usrednianie.store(std::uint8_t(m_usrednianie));
    Q_EMIT averagingShown(m_usrednianie);
}

void TDynamicController::DynamicMartwyCzasTimerTimer()
{
    if (m_martwyCzas <= 0.001) {
        m_martwyCzas = m_martwyCzasStary;
        m_martwyTimer->stop();
    } else {
        m_martwyCzas = std::max(0.0, m_martwyCzas - m_martwyTimer->interval() / 1000.0);
    }
    Q_EMIT deadTimeShown(m_martwyCzas);
}

void TDynamicController::DynamicUstawCRC(bool ok)
{
    m_crc = ok;
    Q_EMIT crcShown(ok, ok ? L("CRCok", "CRC OK") : L("CRCerror", "CRC error"));
}

// ---------------------------------------------------------------- store and chart

void TDynamicController::SampleCountBar(int maksimum, int pozycja) { Q_EMIT sampleBarShown(maksimum, pozycja); }

void TDynamicController::SampleCountBarPosition(int pozycja) { Q_EMIT sampleBarShown(-1, pozycja); }

void TDynamicController::PomiarDynamicKasuj()
{
    m_form.Cykl.Clear();
    m_form.Cykl.Add().Punkt.Reserve(std::max(0, m_liczbaProbek));
}

void TDynamicController::PomiarDynamicDodajPunkt(int n, double wartosc)
{
    if (n < 0)
        return;
    if (m_form.Cykl.Count() < 1)
        m_form.Cykl.Add();
    TPunkt& p = m_form.Cykl[0].Punkt;
    // A batch may run past the run's length; the record keeps its length.
    if (p.Count() >= std::max(m_liczbaProbek, 1))
        return;
    p.Add(TP{wartosc, 0.0, 0.0});
}

QString TDynamicController::unitText() const
{
    switch (m_item) {
    case 0:
    case 4: return DystUnitText(Dystans_Unit.load());
    case 1: return DystUnitText(Predkosc_Unit.load());
    case 2: return PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[std::size_t(Przyspieszenie_Unit.load())].toString();
    case 3: return DystUnitText(Kat_Unit.load());
    default: return {};
    }
}

TTyp_Pomiar TDynamicController::axisQuantity() const
{
    switch (m_item) {
    case 1: return _predkosc;
    case 2: return _dystans3d;
    case 3: return _kat;
    default: return _dystans;
    }
}

QString TDynamicController::reportTitle() const { return L("InfoWykDynamic", "Dynamic measurement"); }

void TDynamicController::WykresDynamicWyswietlChart(bool zachowajZoom)
{
    QElapsedTimer zegar;
    zegar.start();
    TDynamicChartData d;
    d.tytul = TitleWithDate(reportTitle(), ChartTitleDate(m_form));
    static const char* klucze[5] = {"InfoDyst", "InfoPred", "InfoPrzysp", "InfoKat", "InfoWoll"};
    static const char* domyslne[5] = {"Distance", "Velocity", "Acceleration", "Angle", "Wollaston"};
    if (m_item < 5)
        d.osY = L(klucze[m_item], domyslne[m_item]) + QStringLiteral(" [") + unitText() + u']';
    d.osCzasu = m_osCzasu;
    d.osX = m_osCzasu ? L("InfoCzas", "Time") + QStringLiteral(" [s]") : L("InfoNrPunkt", "Point number");
    d.yMinAuto = m_yMinAuto;
    d.yMaxAuto = m_yMaxAuto;
    const TDynamicSettings s = settings();
    const bool trend = ProstoliniowoscTypKorekty.load() == 2 || ProstoliniowoscTypKorekty.load() == 3;
    DynamicDerivedTrendInto(m_form.Cykl, s, trend, m_linia);
    const int n = sampleCount();
    d.dane = n > 0;
    // The chart reads the values from the record: no copy of millions of them.
    const double k = m_osCzasu ? 1.0 / double(m_rate > 0 ? m_rate : 1) : 1.0;
    m_punkty = m_linia.count > 0 ? TChartPoints(DynamicLineSource(m_form.Cykl, m_linia, k)) : TChartPoints();
    d.punkty = &m_punkty;
    if (!m_punkty.empty()) {
        d.xPierwszy = m_punkty.front().x();
        d.xOstatni = m_punkty.back().x();
        d.zero = m_linia.maksimum > 0 && m_linia.minimum < 0;
    }
    setShown(TDynamicControl::Parameters2, d.dane);
    Q_EMIT chartRedrawn(&d, zachowajZoom);
    Q_EMIT timingShown(QString::number(zegar.elapsed()) + QStringLiteral(" ms"));
}

void TDynamicController::DynamicWyswietlParametry(double od, double do_)
{
    const int n = sampleCount();
    const auto [a, b] = DynamicVisibleSamples(od, do_, m_osCzasu, m_rate, m_linia.first, n);
    if (a > b)
        return;
    const TDynamicSettings s = settings();
    // The statistics prime with the samples before the first one they count.
    const int p = DynamicFirstDerived(s.typ);
    double mn = kStatMinStart, mx = kStatMaxStart;
    const double srednia = DynamicSredniaMinMax(m_form.Cykl, s, mn, mx, a - p, b + p);
    static const char* klucze[5] = {"InfoDynamicSredniaDystans", "InfoDynamicSredniaPredkosc",
                                    "InfoDynamicSredniaPrzyspieszenie", "InfoDynamicSrednia",
                                    "InfoDynamicSredniaDystans"};
    static const char* domyslne[5] = {"Mean distance", "Mean velocity", "Mean acceleration", "Mean", "Mean distance"};
    const QString u = unitText();
    const QString sr = m_item < 5 ? L(klucze[m_item], domyslne[m_item]) + QStringLiteral(": ") + fixed3(srednia)
                                        + u' ' + u
                                  : m_parametry.value(0);
    const bool zakres = mn <= mx;
    m_parametry = {sr,
                   L("InfoDynamicMin", "Minimum") + QStringLiteral(": ") + (zakres ? fixed3(mn) : QStringLiteral("-"))
                       + u' ' + u + QStringLiteral("  "),
                   L("InfoDynamicMax", "Maximum") + QStringLiteral(": ") + (zakres ? fixed3(mx) : QStringLiteral("-"))
                       + u' ' + u + QStringLiteral("  ")};
    Q_EMIT parametersShown(m_parametry);
}

void TDynamicController::DynamicNumerPunktuMenuItemClick()
{
    m_osCzasu = false;
    WykresDynamicWyswietlChart(false);
}

void TDynamicController::DynamicCzasMenuItemClick()
{
    m_osCzasu = true;
    WykresDynamicWyswietlChart(false);
}

// ---------------------------------------------------------------- files

const TFileKind* TDynamicController::FileKind() const { return &FileKinds::Dynamic; }
const TExportKind* TDynamicController::ExportKind() const { return &ExportKinds::Dynamic; }
TRecentFileList* TDynamicController::RecentList() { return &m_form.Lista_Pliki_Dynamic; }

bool TDynamicController::DynamicOdczytDanych(const QString& path)
{
    TMainForm& f = m_form;
    TDynamicFileRecord r;
    bool ok = false;
    try {
        ok = DynamicLoadFile(path, r);
    } catch (const std::exception& e) {
        logCaught(zylCore(), "the dynamic file", e);
        RefuseFileRead(path, e);
    }
    if (!ok) {
        // The record on screen stays; the chart scales itself again and
        // the browse view follows an open whatever came of it.
        ShowReadError();
        m_yMinAuto = m_yMaxAuto = true;
        DynamicPrzegladanie();
        return false;
    }
    f.Cykl = std::move(r.cykl);
    f.Dane_Maszyna = r.dane;
    m_rate = r.sampleRate;
    m_usb = r.usb;
    SampleRate.store(TSampleRate(m_rate));
    dynamic_typ_polaczenia.store(m_usb);
    f.DodajPlikDoListy(f.Lista_Pliki_Dynamic, path);
    f.Is_Zapisane = true;
    m_yMinAuto = m_yMaxAuto = true;
    DynamicPrzegladanie();
    return true;
}

bool TDynamicController::SaveDataFile(const QString& path)
{
    TSaveReason route;
    TMainForm& f = m_form;
    const bool ok = DynamicSaveFile(path, f.Cykl, f.Dane_Maszyna, m_rate, m_usb);
    FinishDataFile(f, ok, f.Lista_Pliki_Dynamic, path, TDataFileStep::Write);
    DynamicPrzegladanie();
    return ok;
}

bool TDynamicController::ExportData(const QString& path)
{
    TSaveReason route;
    const bool ok = DynamicExportText(path, m_form.Cykl, m_form.Dane_Maszyna, m_rate);
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error writing the data file")));
    DynamicPrzegladanie();
    return ok;
}

} // namespace zyl

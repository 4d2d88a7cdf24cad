/*
 * Runs a velocity measurement over one record: cycle 0 of the window's Cykl holds the samples in
 * mm/s, and m_wykres holds the same samples converted for drawing. A live sample must be stored by
 * PomiarPredkoscDodajPunkt before WykresPredkoscDodajPunkt can draw it, while
 * WykresPredkoscWyswietl rebuilds the whole drawing from the store after a change of unit, axis,
 * file or mode. m_przegladanie tells measuring (PredkoscStart) from browsing
 * (PredkoscPrzegladanie), and m_pageRun leads from the first to the second through runStopped.
 * PomiarPredkoscKasuj erases without asking, so the Start and new-cycle buttons put the
 * Is_PredkoscZapis_OK question first.
 */
#include "app/pages/dynamic/velocitycontroller.h"

#include "app/pages/charttitle.h"
#include "app/captureservices.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/measurementhooks.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/shellquestions.h"
#include "app/statusbar.h"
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
#include "measure/dynamic/velocitystats.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

// Fixed, precision 7 and 3 decimals, in the program's separator.
QString fixed3(double v) { return formatFixed(v, 3, 7); }

// Null stands for a record without any cycle, so callers test the pointer before they count or
// index samples.
const TPunkt* probki(const TCykl& c) { return c.Count() > 0 ? &c[0].Punkt : nullptr; }

} // namespace

QString VelocityGridText(const std::vector<double>& v, TDystans_Unit unit, int i, int kolumna)
{
    // An index outside the samples gives an empty cell, and the check also makes the cast to
    // std::size_t below valid.
    if (i < 0 || i >= int(v.size()))
        return {};
    // Numbers start at 1 but time starts at 0: sample 0 reads "1" with time 0, and sample i lies i
    // / kVelocitySamplesPerSecond seconds into the run.
    switch (kolumna) {
    case 0: return QString::number(i + 1);
    case 1: return CzasToStr(2, double(i) / kVelocitySamplesPerSecond);
    case 2: return PredToStr(unit, v[std::size_t(i)]);
    default: return {};
    }
}

// The callbacks given to m_pageRun look up m_hooks when they run, not now, so hooks set later
// through setHooks are the ones used.
TVelocityController::TVelocityController(TMainForm& form, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_pageRun(form, {[this] { m_hooks.weatherFinish(); }, [this] { runStopped(); }, [this] { return sampleCount() > 0; }, {}})
{
    // Qt needs both types registered by name before a queued connection can carry them as signal
    // arguments.
    qRegisterMetaType<TVelocityControl>();
    qRegisterMetaType<TVelocityChartData>();
    m_step = std::make_shared<TVelocityCapture>(*this);
    // Only the time-axis setting is read; its counterpart for point numbers is written as the
    // opposite value by the two axis menu methods.
    m_osCzasu = ProgramSettings().PredkoscCzasMenuItem;
    setHooks({});
}

TVelocityController::~TVelocityController() = default;

void TVelocityController::setHooks(TVelocityPageHooks h)
{
    // Apart from menu, the hooks are called here without a test, and calling an empty
    // std::function throws std::bad_function_call. The set therefore passes through
    // FillMeasurementHooks before it is stored.
    FillMeasurementHooks(h, m_form);
    m_hooks = std::move(h);
}

void TVelocityController::setShown(TVelocityControl k, bool on)
{
    // Stored before the signal goes out, so a slot that asks isShown already gets the new state.
    // The signal is sent even when the state did not change.
    m_widoczna[std::size_t(k)] = on;
    Q_EMIT controlVisible(k, on);
}

bool TVelocityController::wyslij(int rozkaz, int h, int l)
{
    // Without a sendFrame hook the result is false and nothing is sent. The callers in this class
    // ignore the result and go on.
    const auto& send = m_form.hooks().sendFrame;
    return send ? send(176, rozkaz, h, l) : false;
}

int TVelocityController::sampleCount() const
{
    const TPunkt* p = probki(m_form.Cykl);
    return p ? p->Count() : 0;
}

bool TVelocityController::meanShown() const
{
    // The two menu look-ups fall back in opposite ways: a missing item means no mean line here,
    // but a visible grid in gridShown.
    const QAction* a = m_form.menuItem(QStringLiteral("PredkoscSredniaMenuItem"));
    return a && a->isChecked();
}

bool TVelocityController::gridShown() const
{
    const QAction* a = m_form.menuItem(QStringLiteral("TabelaWartosciMenuItem"));
    return !a || a->isChecked();
}

void TVelocityController::PomiarPredkoscKasuj()
{
    // The record is left with one empty cycle rather than none, so sampleCount gives 0 and the
    // first sample has a cycle to go into. The visible range returns to (-1, -1), the mark for the
    // whole record.
    m_form.Cykl.Clear();
    m_form.Cykl.Add();
    m_zakres = {-1, -1};
}

// ---------------------------------------------------------------- entering and the run

void TVelocityController::AfterPagesCreated(TPage& strona)
{
    if (auto* menu = m_form.pageOf<TMenuPage>())
        menu->PodlaczKlawisz(TMenuKlawisz::Predkosc, &strona, [this] { MenuPredkoscBitBtnClick(); });
}

void TVelocityController::MenuPredkoscBitBtnClick()
{
    // Nothing is asked before the record is erased below, so a caller with samples worth keeping
    // must ask first, as PredkoscCyklNowyButtonClick does. The file name is cleared because the
    // new record does not come from that file.
    ++ProgramSettings().Statystyki.Predkosc;
    Typ_Pomiar.store(_predkosc);
    PomiarPredkoscKasuj();
    m_pageRun.drop();
    m_form.Pliki().OpenDialog.FileName.clear();
    PredkoscStart();
}

void TVelocityController::showWindowTitle()
{
    QString t = L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + L("CapPomPred", "Velocity measurement");
    // The file name is added only while browsing, so m_przegladanie must be set before this call;
    // both PredkoscStart and PredkoscPrzegladanie do so.
    if (m_przegladanie) {
        const QString plik = m_form.Pliki().OpenDialog.FileName;
        t += QStringLiteral(" - ") + (plik.isEmpty() ? L("CapBezNazwy", "untitled") : QFileInfo(plik).fileName());
    }
    Q_EMIT windowTitleShown(t);
}

void TVelocityController::PredkoscStart()
{
    TMainForm& f = m_form;
    // This method both opens the page and starts a run; the flag copied here decides which of the
    // two is shown. The copy keeps that choice fixed through the frames and the wait below.
    const bool biegnie = Is_Pomiar_Start.load();
    m_hooks.signalOn();
    wyslij(52, 0, 1);
    if (f.page(TPage::Velocity) && activePageMeasurementIndex.load() != TPage::Velocity)
        f.ChangeMeasurementPage(TPage::Velocity);
    m_przegladanie = false;
    setShown(TVelocityControl::MeasureSheet, true);
    // A first view from the head's state as known now. The state is tested again after the frames
    // and the pause, and that second test decides whether the Start button and the measuring
    // controls appear.
    const bool glowica = Is_System.load() && Is_Glowica_Ok();
    setShown(TVelocityControl::Display, glowica);
    setShown(TVelocityControl::SignButtons, glowica);
    setShown(TVelocityControl::Parameters, false);
    Q_EMIT chartMessageShown(QString());
    // Start stays hidden unless the connected branch below finds the head ready, so without a head
    // no run can be started from this button.
    setShown(TVelocityControl::StartButton, false);
    setShown(TVelocityControl::AcceptButton, false);
    setShown(TVelocityControl::Grid, gridShown());
    setShown(TVelocityControl::ChartMenu, true);
    Q_EMIT controlText(TVelocityControl::StartButton, L("InfoStartBut", "Start"));
    Q_EMIT controlText(TVelocityControl::MessageLabel, QStringLiteral("..."));
    setShown(TVelocityControl::MessageLabel, true);
    showWindowTitle();
    f.UstawJednostki();
    // The operator's choice of the left axis stays; the live chart follows
    // the samples and the browse view gives the choice back.
    WykresPredkoscWyswietl(false);
    Typ_Komunikat.store(_brakbledu);
    Q_EMIT digitsChanged(m_cyfry);
    if (Is_System.load()) {
        wyslij(58, 0, 0);
        wyslij(101, Usrednianie.load(), 0);
        m_hooks.weatherOn();
        wyslij(73, 0, 0);
        // The pause of 100 ms separates the frames just sent from the test of the head's state
        // that follows.
        m_hooks.wait(100);
        if (Is_Glowica_Ok()) {
            setShown(TVelocityControl::MessageLabel, false);
            setShown(TVelocityControl::Display, true);
            setShown(TVelocityControl::StartButton, true);
            setShown(TVelocityControl::SignButtons, true);
            if (TMenuCommands* m = PoleceniaMenu(f))
                m->ZaliczeniePunktuOn();
            // With a run going on the same button becomes Stop, and the sign buttons and the chart
            // menu are hidden until it ends. Is_Zapisane is cleared because the samples now
            // arriving are not in a file yet.
            if (biegnie) {
                setShown(TVelocityControl::AcceptButton, false);
                Q_EMIT chartMessageShown(L("InfoPomPred", "Velocity measurement..."));
                setShown(TVelocityControl::SignButtons, false);
                setShown(TVelocityControl::ChartMenu, false);
                Q_EMIT controlText(TVelocityControl::StartButton, L("InfoStopBut", "Stop"));
                f.Is_Zapisane = false;
            }
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
        } else {
            // The head is not ready here, and the text tells the operator why: switched on but
            // still warming up, or switched off.
            Q_EMIT controlText(TVelocityControl::MessageLabel, Is_Glowica_On()
                                                                   ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                                   : L("InfoLaserOff", "Laser head is switched off"));
            wyslij(60, 0, 0);
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
        }
        // Reached from both the ready and the not-ready branch, so the closing frame, the zeroing
        // and the reading are done whatever the head's state was.
        wyslij(52, 0, 0);
        m_hooks.zeroing();
        m_hooks.signalOn();
    } else {
        Q_EMIT controlText(TVelocityControl::MessageLabel, L("InfoBrakInterf", "No connection with the laser head"));
    }
    f.UstawMenu();
    f.WyswietlanieStatus();
}

void TVelocityController::PredkoscPomiarStartButtonClick()
{
    // A run the status check ended still shows Stop: it stops, it never
    // starts a new run over the record.
    if (m_pageRun.end(TRunEnd::Stop))
        return;
    // Asked before anything is touched: a refusal leaves the old record, the weather extremes and
    // the page as they were.
    if (!Is_PredkoscZapis_OK())
        return;
    PomiarPredkoscKasuj();
    m_hooks.weatherReset();
    // The run begins after the old samples are gone and before PredkoscStart, which reads
    // Is_Pomiar_Start at its top to choose between the Start and the Stop view.
    m_pageRun.begin();
    PredkoscStart();
}

void TVelocityController::PredkoscStop()
{
    // The capture's end of a run; without one, the record view as after it.
    m_pageRun.stopped();
}

void TVelocityController::runStopped()
{
    // The caption goes back to Start although the browse view hides the button.
    Q_EMIT controlText(TVelocityControl::StartButton, L("InfoStartBut", "Start"));
    PredkoscPrzegladanie();
}

void TVelocityController::PredkoscCyklNowyButtonClick()
{
    if (Is_PredkoscZapis_OK())
        MenuPredkoscBitBtnClick();
}

void TVelocityController::PredkoscCyklMenuButtonClick()
{
    // The order matters: the run is ended first, then the question is asked about the record
    // including that run's samples. If the operator refuses to drop them, the page stays open with
    // the run already ended.
    if (!Is_Pomiar_OK())
        return;
    // A run cut by Menu ends as a stop does, so its samples can be kept.
    m_pageRun.end(TRunEnd::Leaving);
    if (!Is_PredkoscZapis_OK())
        return;
    // A menu hook takes the place of the direct page change, so just one of the two happens.
    if (m_hooks.menu)
        m_hooks.menu();
    else
        m_form.ChangeMeasurementPage(TPage::Menu);
}

void TVelocityController::PredkoscPrzegladanie()
{
    m_hooks.signalOff();
    // Set before showWindowTitle, which names the file only in this mode.
    m_przegladanie = true;
    showWindowTitle();
    setShown(TVelocityControl::MeasureSheet, false);
    setShown(TVelocityControl::Display, false);
    setShown(TVelocityControl::StartButton, false);
    setShown(TVelocityControl::AcceptButton, false);
    setShown(TVelocityControl::MessageLabel, false);
    setShown(TVelocityControl::ChartMenu, true);
    Q_EMIT chartMessageShown(QString());
    setShown(TVelocityControl::Grid, gridShown());
    m_form.UstawMenu();
    m_form.WyswietlanieStatus();
    // The redraw comes last, over controls already switched to browsing. The Parameters panel is
    // not touched here; PredkoscWyswietlParametry shows it once an axis range with at least two
    // samples is reported.
    WykresPredkoscWyswietl(false);
}

void TVelocityController::PredkoscKoniecKonfiguracja(bool reset)
{
    if (reset || !m_przegladanie)
        MenuPredkoscBitBtnClick();
    else
        PredkoscPrzegladanie();
}

bool TVelocityController::Is_PredkoscZapis_OK()
{
    return m_pageRun.mayDrop(sampleCount() > 0);
}

void TVelocityController::UstawMenu()
{
    TMainForm& f = m_form;
    // Everything is switched off first and then enabled item by item, so the order cannot be
    // turned round. During a run idle is false, and with it dane, whatever the number of samples.
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && sampleCount() > 0;
    ShowMeasurementMenuItems(f, idle, dane, dane);
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("WidokMenuItem", true);
    on("TabelaWartosciMenuItem", true);
    on("PredkoscSredniaMenuItem", true);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_Predkosc);
}

void TVelocityController::WyswietlanieStatus()
{
    TPageStatusState s;
    s.strona = TPage::Velocity;
    s.runs = m_form.Cykl.Count();
    s.last = sampleCount();
    // The zyl:: prefix is needed because the method's own name would otherwise hide the free
    // function. When that function gives no result, the previous texts are sent again.
    if (const auto p = zyl::WyswietlanieStatus(s, 0))
        m_statusy = p->teksty;
    Q_EMIT statusShown(m_statusy);
}

void TVelocityController::PredkoscWyswietlaczCyfryUpDownChangingEx(int kierunek, int minimum, int maksimum)
{
    const int cyfry = m_cyfry + (kierunek > 0 ? 1 : -1);
    // std::clamp requires its lower limit not to exceed the upper one, hence the inner std::max.
    // With 2 digits, a step up and limits 0 to 2, the 3 is cut back to 2. A kierunek of 0 counts
    // as a step down.
    m_cyfry = std::clamp(cyfry, minimum, std::max(minimum, maksimum));
    Q_EMIT digitsChanged(m_cyfry);
}

void TVelocityController::WyswietlanieWartoscPomiarowa(const TMeasuredValue& w)
{
    // Only a sample with the signal is a velocity of the axis (also with
    // the level check switched off): the display keeps the last good one.
    if (w.strona == TPage::Velocity && w.typ == _predkosc && w.signalOk) {
        // Kept in mm/s, not in the display unit, so UstawJednostki can show the same reading again
        // in another unit.
        m_ostatniOdczyt = w.Wartosc_Real;
        Q_EMIT readingShown(DystToDystUnit(Predkosc_Unit.load(), w.Wartosc_Real), Predkosc_Unit.load());
    }
}

void TVelocityController::UstawJednostki()
{
    const TDystans_Unit u = Predkosc_Unit.load();
    if (m_ostatniOdczyt)
        Q_EMIT readingShown(DystToDystUnit(u, *m_ostatniOdczyt), u);
    // m_wykres.unit still names the unit of the last redraw. The running mean is converted from it
    // to mm/s and on to the new unit before the redraw below overwrites it; the other way round
    // the old unit would be lost.
    if (m_wykres.unit == u)
        return;
    // A run going on keeps its running mean, in the new unit.
    m_sredniaBiezaca = DystToDystUnit(u, DystUnitToDyst(m_wykres.unit, m_sredniaBiezaca));
    WykresPredkoscWyswietl(false);
}

// ---------------------------------------------------------------- store and chart

void TVelocityController::PomiarPredkoscDodajPunkt(int n, double wartosc)
{
    Q_UNUSED(n);
    // Makes cycle 0 when the record has none, since the next line indexes it. The sample is
    // appended whatever n says, so samples must arrive in order for n to match their place.
    if (m_form.Cykl.Count() < 1)
        m_form.Cykl.Add();
    m_form.Cykl[0].Punkt.Add(TP{wartosc, 0.0, 0.0});
}

QString TVelocityController::title(int n) const
{
    // A chart title is HTML: the point number's own line is a <br>.
    QString t = TitleWithDate(L("InfoWykPred", "Velocity"), ChartTitleDate(m_form)).toHtmlEscaped();
    // Each part is escaped on its own and the <br> is added between them; escaping the joined text
    // would show the tag as plain characters. Sample n is named n + 1, so the first one is point
    // 1.
    if (Is_Pomiar_Start.load())
        t += QStringLiteral("<br>")
             + QString(L("InfoPunkt", "Point") + QStringLiteral(" - ") + QString::number(n + 1)).toHtmlEscaped();
    return t;
}

QString TVelocityController::reportTitle() const { return L("InfoWykPred", "Velocity"); }

void TVelocityController::WykresPredkoscDodajPunkt(int n)
{
    const TPunkt* p = probki(m_form.Cykl);
    // A sample not stored yet is skipped, which is why it must be added to the record before it is
    // drawn.
    if (!p || n < 0 || n >= p->Count())
        return;
    const TDystans_Unit u = Predkosc_Unit.load();
    const double v = (*p)[n].Dystans;
    const double y = DystToDystUnit(u, v);
    // On the time axis the first sample lies at 0 s, on the number axis at 1.
    const double x = m_osCzasu ? double(n) / kVelocitySamplesPerSecond : double(n + 1);
    QPointF srednia(x, std::numeric_limits<double>::quiet_NaN());
    if (meanShown()) {
        // The first sample restarts the mean, so nothing is carried over from the previous run;
        // later ones build on the value kept in m_sredniaBiezaca.
        m_sredniaBiezaca = n == 0 ? y : PredkoscSredniaContinous(n, y, m_sredniaBiezaca);
        srednia.setY(m_sredniaBiezaca);
    }
    // Both vectors grow together, so entry n of each is the same sample, once in mm/s and once in
    // the display unit. The extremes in m_wykres are not updated here, only in a full redraw.
    m_wykres.wartosci.push_back(v);
    m_wykres.probki.emplace_back(x, y);
    Q_EMIT chartTitleShown(title(n));
    Q_EMIT chartPointAdded({x, y}, srednia, v);
    // The status bar counts the samples as they come, not only at Stop.
    WyswietlanieStatus();
}

void TVelocityController::WykresPredkoscWyswietl(bool zachowajZoom)
{
    TVelocityChartData d;
    // Values are converted from the stored mm/s on each redraw, so repeated unit changes do not
    // add up rounding errors.
    const TDystans_Unit u = Predkosc_Unit.load();
    const QString ut = DystUnitText(u);
    d.unit = u;
    d.osCzasu = m_osCzasu;
    d.tytul = title(0);
    d.osY = L("InfoPred", "Velocity") + QStringLiteral(" [") + ut + QStringLiteral("]");
    d.osX = m_osCzasu ? L("InfoCzas", "Time") + QStringLiteral(" [s]") : L("InfoNrPunkt", "Point number");
    d.naglowek = {L("InfoNr", "No."), L("InfoCzas", "Time") + QStringLiteral("[s]"),
                  QStringLiteral("V [") + ut + u']'};
    const TPunkt* p = probki(m_form.Cykl);
    const int n = p ? p->Count() : 0;
    d.probki.reserve(std::size_t(n));
    d.wartosci.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double v = (*p)[i].Dystans;
        const double y = DystToDystUnit(u, v);
        // The limits start at 1e12 and -1e12, so the first sample replaces both: samples 5 and 8
        // give 5 and 8. With no samples they keep these start values, and zakres is false to say
        // so.
        d.minimum = std::min(d.minimum, y);
        d.maksimum = std::max(d.maksimum, y);
        d.probki.emplace_back(m_osCzasu ? double(i) / kVelocitySamplesPerSecond : double(i + 1), y);
        d.wartosci.push_back(v);
    }
    if (meanShown() && n > 0) {
        // The mean of the whole record here (what an unzoomed chart shows);
        // the view asks again for the part it shows once its axis is set,
        // and the line moves to that part's mean.
        const double ym = DystToDystUnit(u, PredkoscSrednia(m_form.Cykl, 0, n - 1));
        d.minimum = std::min(d.minimum, ym);
        d.maksimum = std::max(d.maksimum, ym);
        // Two points make the flat line from the first to the last sample: for n = 5 from 1 to 5
        // by number, or from 0 to 4 / kVelocitySamplesPerSecond by time.
        if (m_osCzasu)
            d.srednia = {QPointF(0.0, ym), QPointF(double(n - 1) / kVelocitySamplesPerSecond, ym)};
        else
            d.srednia = {QPointF(1.0, ym), QPointF(double(n), ym)};
    }
    d.zakres = n > 0;
    // Stored before the signal is sent, because a view that answers with its axis range makes
    // PredkoscWyswietlParametry write the mean line into m_wykres.
    m_wykres = std::move(d);
    Q_EMIT chartRedrawn(m_wykres, zachowajZoom);
}

void TVelocityController::PredkoscWyswietlParametry(double osMin, double osMax)
{
    const int n = sampleCount();
    auto [pierwszy, ostatni] = WykresPredkoscWidocznosc(n, m_osCzasu, osMin, osMax);
    // Numbers on the axis become indices by taking 1 off, so 3 and 7 turn into 2 and 6. The
    // smallest int is left alone, since subtracting from it would overflow.
    if (!m_osCzasu) {
        // The chart numbers samples from 1.
        pierwszy = pierwszy == std::numeric_limits<int>::min() ? pierwszy : pierwszy - 1;
        ostatni = ostatni == std::numeric_limits<int>::min() ? ostatni : ostatni - 1;
    }
    // Clamped as the statistics clamp, so one sample on screen counts as one.
    const int a = (pierwszy < 0 || pierwszy > n - 1) ? 0 : pierwszy;
    // A bound outside the record falls back to that end of it: with n = 10, bounds of -1 and 12
    // become 0 and 9. For an empty record the range becomes (0, -1).
    const int b = (ostatni < 0 || ostatni > n - 1) ? n - 1 : ostatni;
    m_zakres = {a, b};
    // With fewer than two samples in the part, the range is updated but the earlier parameter
    // texts and mean line stay as they were.
    if (n < 1 || a >= b)
        return;
    const TCykl& c = m_form.Cykl;
    const TDystans_Unit u = Predkosc_Unit.load();
    const QString ut = DystUnitText(u);
    // Distance and acceleration have no unit setting of their own; both tables are indexed by the
    // velocity unit, and the values are converted by the matching VelocityPaired functions.
    const QString lu = PREDKOSC_DYSTANS_UNIT_STRING[std::size_t(u)].toString();
    const QString au = PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[std::size_t(u)].toString();
    double mn = 0, mx = 0;
    PredkoscMinMax(c, a, b, mn, mx);
    const double srednia = PredkoscSrednia(c, a, b);
    // Left out during a run, when the running mean is drawn instead. The line spans the whole
    // record although its height is the mean of a to b: with n = 10 and a part from 2 to 6, five
    // samples set the height of a line from 1 to 10.
    if (meanShown() && !Is_Pomiar_Start.load()) {
        // The mean line is the mean of what the chart shows, as the panel's.
        const double ym = DystToDystUnit(u, srednia);
        if (m_osCzasu)
            m_wykres.srednia = {QPointF(0.0, ym), QPointF(double(n - 1) / kVelocitySamplesPerSecond, ym)};
        else
            m_wykres.srednia = {QPointF(1.0, ym), QPointF(double(n), ym)};
        Q_EMIT meanLineShown(m_wykres.srednia);
    }
    // The statistics are computed in mm/s and converted only while the texts are built. Minimum
    // and maximum share the second text, so the list has four entries for five values.
    m_parametry = {
        L("InfoPredSred", "Mean velocity") + QStringLiteral(": ") + PredToStr(u, srednia) + u' ' + ut,
        L("InfoPredMin", "Minimum") + QStringLiteral(": ") + PredToStr(u, mn) + u' ' + ut + u' '
            + L("InfoPredMax", "Maximum") + QStringLiteral(": ") + PredToStr(u, mx) + u' ' + ut + QStringLiteral("  "),
        L("InfoPredDystans", "Distance") + QStringLiteral(": ")
            + fixed3(VelocityPairedLength(u, PredkoscDystans(c, a, b))) + u' ' + lu + QStringLiteral("  "),
        L("InfoPredPrzys", "Mean acceleration") + QStringLiteral(": ")
            + fixed3(VelocityPairedAcceleration(u, PredkoscSredniePrzyspieszenie(c, a, b))) + u' ' + au
            + QStringLiteral("  "),
    };
    setShown(TVelocityControl::Parameters, true);
    Q_EMIT parametersShown(m_parametry);
}

void TVelocityController::PredkoscNumerPunktuMenuItemClick()
{
    // The member steers the drawing and the two settings keep the choice; they are written as
    // opposites so that only one axis is marked as chosen.
    m_osCzasu = false;
    ProgramSettings().PredkoscCzasMenuItem = false;
    ProgramSettings().PredkoscNumerPunktuMenuItem = true;
    WykresPredkoscWyswietl(false);
}

void TVelocityController::PredkoscCzasMenuItemClick()
{
    m_osCzasu = true;
    ProgramSettings().PredkoscCzasMenuItem = true;
    ProgramSettings().PredkoscNumerPunktuMenuItem = false;
    WykresPredkoscWyswietl(false);
}

// ---------------------------------------------------------------- files

const TFileKind* TVelocityController::FileKind() const { return &FileKinds::Predkosc; }
const TExportKind* TVelocityController::ExportKind() const { return &ExportKinds::Predkosc; }
TRecentFileList* TVelocityController::RecentList() { return &m_form.Lista_Pliki_Predkosc; }

bool TVelocityController::PredkoscOdczytDanych(const QString& path)
{
    TMainForm& f = m_form;
    bool ok = false;
    // An exception leaves ok false, so FinishDataFile is told of a failed read in the same way as
    // when the loader returns false.
    try {
        ok = VelocityLoadFile(path, f.Cykl, f.Dane_Maszyna);
    } catch (const std::exception& e) {
        logCaught(zylCore(), "the velocity file", e);
        RefuseFileRead(path, e);
    }
    // A file that cannot be read leaves the samples on screen as they
    // were; the browse view follows an open whatever came of it.
    const bool wziety = FinishDataFile(f, ok, f.Lista_Pliki_Predkosc, path, TDataFileStep::Read);
    PredkoscPrzegladanie();
    return wziety;
}

bool TVelocityController::SaveDataFile(const QString& path)
{
    // Declared before the write and alive until the method returns, so it covers both the write
    // and the reporting in FinishDataFile.
    TSaveReason route;
    TMainForm& f = m_form;
    const bool ok = VelocitySaveFile(path, f.Cykl, f.Dane_Maszyna);
    FinishDataFile(f, ok, f.Lista_Pliki_Predkosc, path, TDataFileStep::Write);
    PredkoscPrzegladanie();
    return ok;
}

bool TVelocityController::ExportData(const QString& path)
{
    TSaveReason route;
    // The export is given the velocity unit now in use, unlike SaveDataFile, which passes none. It
    // does not go through FinishDataFile or touch the recent list here, so a failure is reported
    // directly below, while route is still alive.
    const bool ok = VelocityExportText(path, m_form.Cykl, m_form.Dane_Maszyna, Predkosc_Unit.load());
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error writing the data file")));
    PredkoscPrzegladanie();
    return ok;
}

} // namespace zyl

/*
 * Carries a positioning test from the page's buttons to the finished runs and tells the view what
 * to show through signals. Start, Next and Repeat prepare the run list and the start points, call
 * m_pageRun.begin() and then PozycjonowanieStart, which sets the page and sends the head its
 * frames. When a run ends, m_pageRun calls back into FinishMeasurement, which tidies targets and
 * runs and shows either the cycle panel or the waiting page. Targets and runs live in the form's
 * Punkty and Cykl. Targets are in the head's coordinates during a run and in the operator's
 * outside it, so the calls of MirrorPoints have to stay paired.
 */
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/measurementhooks.h"

#include "app/borrowedsettings.h"
#include "app/captureservices.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/page.h"
#include "app/shellquestions.h"
#include "app/menucommands.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/positioninggrid.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/status.h"
#include "measure/geometry/straightfits.h"
#include "measure/positioning/positioningtext.h"
#include "ui/controls/display.h"
#include "ui/dialogs/smalldialogs.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QAction>

#include <algorithm>
#include <utility>

namespace zyl {

namespace {

// Only the linear method has a picture of its own for one-directional measuring; for the other
// methods jednokierunkowy changes nothing.
QString nazwaPiktogramu(TPozycjonowanie_Metoda m, bool jednokierunkowy)
{
    switch (m) {
    case _poz_liniowa:
        return jednokierunkowy ? QStringLiteral("liniowe_jednokierunkowe") : QStringLiteral("liniowe");
    case _poz_pendulum: return QStringLiteral("pielgrzym_1");
    case _poz_pielgrzym_eff: return QStringLiteral("pielgrzym_2");
    case _poz_pielgrzym_std: return QStringLiteral("pielgrzym_3");
    }
    // Reached only with a value outside the cases above; pictureShown then gets an empty name.
    return QString();
}

// The result can be null when the form holds no linear page, so UstawPomiarRotary tests it before
// use.
TLinearPage* liniowa(TMainForm& f)
{
    return f.pageOf<TLinearPage>();
}

} // namespace

// Cuts at the first bracket and does not trim: "Pos [mm]" gives "Pos " with its blank. A text
// without a bracket comes back whole, one that begins with a bracket comes back empty.
QString UsunJednostkiZeStringa(const QString& tekst)
{
    const qsizetype i = tekst.indexOf(u'[');
    return i >= 0 ? tekst.left(i) : tekst;
}

// Kind 0 fits with the points p0 and p1, kind 1 fits without them, and other kinds fit nothing.
// cel is cleared before zrodlo is read, so the two must be different objects. The fits also return
// a and b, which are dropped here.
void levelProfile(const TPunkt& zrodlo, TPunkt& cel, int rodzaj, int p0, int p1)
{
    double a = 0.0, b = 0.0;
    cel.Clear();
    switch (rodzaj) {
    case 0: ProstoliniowoscMPK_2(zrodlo, cel, p0, p1, a, b); break;
    case 1: ProstoliniowoscMNK(zrodlo, cel, a, b); break;
    default: break;
    }
    // The point count tells whether a fit gave a usable result. With 5 source points and kind 2,
    // cel still holds 0 points, 0 differs from 5, and the source is copied unlevelled, so the
    // caller gets a point for each source point.
    if (cel.Count() != zrodlo.Count())
        cel.Assign(zrodlo);
}

// ---------------------------------------------------------------- construction

TPozycjonowanieController::TPozycjonowanieController(TMainForm& form, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_pageRun(form, {[this] { m_hooks.weatherFinish(); }, [this] { FinishMeasurement(); },
                       [this] { return runTookPoint(); },
                       // The head and the threads armed again before the run's end shows.
                       [this] { PozycjonowanieStart(true); }})
{
    setObjectName(QStringLiteral("PozycjonowanieController"));
    // Fills in the default hooks, so they can be called before the page installs its own. The
    // callbacks given to m_pageRun look into m_hooks when they run and therefore follow a later
    // replacement.
    setHooks({});
    // The store gets a callback instead of a finished set of options, so the menu's check marks
    // can be read at the moment they are needed.
    m_store = std::make_unique<TPositioningStore>(form.Punkty, form.Cykl, [this] { return opcje(); });
    m_widoczna.fill(true);
    m_dostepna.fill(true);
    // These prompts and indicators start hidden. The flags are written directly, so no
    // controlVisible goes out for them from here.
    for (TPositioningControl k : {TPositioningControl::OvertravelLabel, TPositioningControl::SearchingLabel, TPositioningControl::WindowLabel,
                            TPositioningControl::AcceptedLabel, TPositioningControl::AveragingBar, TPositioningControl::BatteryImage,
                            TPositioningControl::BatteryLabel})
        m_widoczna[std::size_t(k)] = false;
    // Must be set before ustawCyfry, which clamps to it. If PositionDigits gave 3, the limit would
    // be 6, and a stored precision of 9 would become 6 and be written back to the settings.
    m_cyfryMax = PositionDigits(_mm) + 3;
    ustawCyfry(ProgramSettings().PositioningMeasuredDisplayPrecision);
    m_step = makeCaptureStep(*this);
}

TPozycjonowanieController::~TPozycjonowanieController() = default;

// Replaces the whole set: a hook left empty gets the default even if an earlier call had installed
// one. The hooks menu, raport, reportFirstCycle and threeAxisStart get no default here and are
// tested where they are used.
void TPozycjonowanieController::setHooks(TPositioningPageHooks h)
{
    if (!h.signalOn)
        h.signalOn = [] { return OdczytSygnaluOn(); };
    if (!h.signalAccept)
        h.signalAccept = [] { return OdczytSygnaluZalicz(); };
    if (!h.weatherOn)
        h.weatherOn = [] { return OdczytMeteoOn(); };
    if (!h.weatherReset)
        h.weatherReset = [] { ZerujMeteoMinMax(); };
    if (!h.weatherFinish)
        h.weatherFinish = [] { ZakonczPomiarMeteoMinMax(); };
    // The lower limit of 0 matters because the cast is to an unsigned type: -1 would turn into a
    // wait of weeks or longer. The default sleeps in the calling thread.
    if (!h.czekaj)
        h.czekaj = [](int ms) { QThread::msleep(static_cast<unsigned long>(std::max(0, ms))); };
    if (!h.rotarySetAveraging)
        h.rotarySetAveraging = [](int) {};  // no rotary device layer yet
    if (!h.askTarget)
        h.askTarget = [](double v) { return PodajZadanaOn(v); };
    // Only the zeroing is the common one: this page's pause, weather start
    // and way back to the menu are its own.
    FillHook(h.zeroing, ProgramMeasurementHooks(m_form).zeroing);
    m_hooks = std::move(h);
}

void TPozycjonowanieController::setStartPointSource(
    std::function<std::pair<double, double>()> zrodlo,
    std::function<std::pair<double, double>(const std::function<double(double)>&)> bazowe)
{
    m_zrodloPunktow = std::move(zrodlo);
    m_zrodloBazowych = std::move(bazowe);
}

// The installed source is asked anew on each call; m_punkty answers only while no source is set.
std::pair<double, double> TPozycjonowanieController::startPoints() const
{
    return m_zrodloPunktow ? m_zrodloPunktow() : m_punkty;
}

// ---------------------------------------------------------------- small helpers

void TPozycjonowanieController::setShown(TPositioningControl k, bool widoczna)
{
    // Stored before the signal, so a slot that reads the state back gets the new value. The signal
    // goes out even if nothing has changed.
    m_widoczna[std::size_t(k)] = widoczna;
    Q_EMIT controlVisible(k, widoczna);
}

void TPozycjonowanieController::setEnabledState(TPositioningControl k, bool dostepna)
{
    m_dostepna[std::size_t(k)] = dostepna;
    Q_EMIT controlEnabled(k, dostepna);
}

// Remembers and shows the type, but leaves the global straightness flag alone; that one is written
// from m_typ3D in PozycjonowanieTypPomiaruComboBoxChange. Any index other than 0 counts as 3D.
void TPozycjonowanieController::setTypeIndex(int indeks)
{
    m_typ3D = indeks != 0;
    Q_EMIT measurementTypeShown(indeks);
}

bool TPozycjonowanieController::wyslij(int cel, int rozkaz, int dane_h, int dane_l)
{
    return m_form.hooks().sendFrame(cel, rozkaz, dane_h, dane_l);
}

void TPozycjonowanieController::Zerowanie()
{
    m_hooks.zeroing();
}

// Put together anew for each call, so the service functions use the frame sender and weather hook
// installed at that moment.
TServiceDataLink TPozycjonowanieController::lacze() const
{
    return {m_form.hooks().sendFrame, m_hooks.weatherOn, {}};
}

void TPozycjonowanieController::SerwisMeteoOnButtonClick()
{
    // The namespace qualifier is needed: without it the name finds this member itself, which takes
    // no link.
    zyl::SerwisMeteoOnButtonClick(lacze());
}

// Starts from the current global options and lays this window's menu marks over them. Without a
// menu the three marks keep their global values.
TPositioningOptions TPozycjonowanieController::opcje() const
{
    TPositioningOptions o = TPositioningOptions::biezace();
    // The menu of this window, whatever menu was installed last.
    if (const TMenuCommands* m = PoleceniaMenu(m_form)) {
        o.KorekcjaWartosci = m->isChecked(TPositioningMenuItem::KorekcjaWartosci);
        o.AutomaticPoints = m->isChecked(TPositioningMenuItem::AutomaticPoints);
        o.PointsFromList = m->isChecked(TPositioningMenuItem::PointsFromList);
    }
    // The form's own factor counts only when it is above zero; with 0.0 the factor from the
    // settings is used.
    o.AngularOpticsFactor = m_form.Wsp_Optyki_Katowej > 0.0 ? m_form.Wsp_Optyki_Katowej : ProgramSettings().Wsp_Optyki_Katowej;
    o.PozKorygujWyswietlanie = [](double v) { return PozKorygujWyswietlanie(v); };
    o.PozKorygujZnak = [](double v) { return PozKorygujZnak(v); };
    o.AskTarget = m_hooks.askTarget;
    return o;
}

// An item missing from the menu counts as unchecked. For StopCyklMenuItem, for example, that means
// the cycles run on.
bool TPozycjonowanieController::zaznaczone(const char* pozycja) const
{
    const QAction* a = m_form.menuItem(QString::fromLatin1(pozycja));
    return a && a->isChecked();
}

// Converts the targets in place, both into the head's coordinates and back, so the code relies on
// the correction undoing itself when applied twice. Nothing records which state the targets are
// in: an unpaired call leaves them in the wrong one.
void TPozycjonowanieController::MirrorPoints()
{
    for (TP& p : m_form.Punkty)
        p.Dystans = PozKorygujWyswietlanie(p.Dystans);
}

// Takes the start points in base units and keeps them in m_punktyTestu as well, so that later
// cycles of the same test use the same pair whatever the edits show by then.
void TPozycjonowanieController::ReadStartPoints()
{
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const auto [s0, s1] = startPointsInBase(u);
    m_punktyTestu = std::pair{s0, s1};
    UstawWartoscResult.set({s0, s1});
    Dystans_Punkt_Startowy.store(s0);
}

// For a further or repeated cycle: brings back the pair remembered at Start. Only if none is
// remembered are the edits read, and that pair then holds for the cycles that follow.
void TPozycjonowanieController::ApplyTestStartPoints()
{
    if (!m_punktyTestu) {
        ReadStartPoints();
        return;
    }
    UstawWartoscResult.set({m_punktyTestu->first, m_punktyTestu->second});
    Dystans_Punkt_Startowy.store(m_punktyTestu->first);
}

void TPozycjonowanieController::RestoreMeasurementSign()
{
    // The report shows the opposite sign by negating the runs; the page
    // measures on in the measured sign, so the runs get it back first.
    if (!m_form.IsReversedErrorSign)
        return;
    // The negation works on the runs themselves, so the flag has to be cleared with it; a second
    // call with the flag still set would turn the signs round again.
    ReverseErrorSign(m_form.Cykl);
    m_form.IsReversedErrorSign = false;
}

void TPozycjonowanieController::ustawCyfry(int tag)
{
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    // With a limit of 6 a tag of 9 becomes 6; with a limit of -1 each tag becomes 0.
    tag = std::clamp(tag, 0, std::max(0, m_cyfryMax));
    m_cyfry = tag;
    PozycjonowanieWyswietlaczMierzonaCyfry.store(tag);
    ProgramSettings().PositioningMeasuredDisplayPrecision = tag;
    Q_EMIT digitsChanged(tag);
}

void TPozycjonowanieController::setCyclePanel(bool cykle)
{
    m_panelCykli = cykle;
    Q_EMIT cyclePanelShown(cykle);
    if (cykle) {
        // With 5 cycles set, Next is open after the fourth and closed after the fifth. The count
        // has to be final by now, so FinishMeasurement removes an empty run before it shows the
        // panel.
        setEnabledState(TPositioningControl::NextButton, m_form.Cykl.Count() < Pozycjonowanie_Liczba_Cykl.load());
        // The pendulum and pilgrim methods fill all runs side by side: there
        // is no last run to measure again on its own.
        const bool liniowa = Pozycjonowanie_Metoda.load() == _poz_liniowa;
        setEnabledState(TPositioningControl::RepeatButton, liniowa);
        Q_EMIT controlToolTip(TPositioningControl::RepeatButton,
                            liniowa ? QString()
                                    : WyswietlString(QStringLiteral("InfoPowtorzTylkoLiniowa"),
                                                     QStringLiteral("Only a test by the linear method repeats its last cycle.")));
    }
}

void TPozycjonowanieController::pokazPrzyciskZaliczenia()
{
    const bool widoczny = zaznaczone("ReczneZaliczenieMenuItem") && Is_Pomiar_Start.load();
    setShown(TPositioningControl::AcceptButton, widoczny);
    if (widoczny)
        setEnabledState(TPositioningControl::AcceptButton, true);
}

// Takes the handler as a member pointer, so the callers differ only in the button they stand for.
// Returns false, without calling anything, when the form has no report page.
bool TPozycjonowanieController::openReport(void (TPositioningReportPage::*metoda)())
{
    auto* p = m_form.pageOf<TPositioningReportPage>();
    if (!p)
        return false;
    (p->*metoda)();
    return true;
}

void TPozycjonowanieController::reportFirstCycle()
{
    if (m_hooks.reportFirstCycle)
        m_hooks.reportFirstCycle();
    else
        openReport(&TPositioningReportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick);
}

void TPozycjonowanieController::togglePictogram()
{
    if (TMenuCommands* m = PoleceniaMenu(m_form))
        m->PokazPiktogramMenuItemClick();
}

// ---------------------------------------------------------------- opening and leaving

void TPozycjonowanieController::AfterPagesCreated(TPage& strona)
{
    // Done here and not in the constructor, because the menu page has to exist first. Without a
    // menu page the keys stay unconnected.
    if (auto* menu = m_form.pageOf<TMenuPage>()) {
        menu->PodlaczKlawisz(TMenuKlawisz::Pozycjonowanie, &strona, [this] { MenuPozycjonowanieBitBtnClick(); });
        menu->PodlaczKlawisz(TMenuKlawisz::Rotary, &strona, [this] { RotaryBitBtnClick(); });
    }
}

void TPozycjonowanieController::MenuPozycjonowanieBitBtnClick()
{
    // New, Restart and a changed configuration also come through this handler, so they are counted
    // too, not only the menu key.
    ++ProgramSettings().Statystyki.Pozycjonowanie;
    Typ_Pomiar.store(Is_Rotary_Pomiar.load() ? _kat : _dystans);
    UstawPomiarRotary(false);
    startAnew(true);
}

void TPozycjonowanieController::startAnew(bool typeChoice)
{
    // A test cut off without its end: its targets go back first.
    m_pageRun.end(TRunEnd::Leaving);
    // The run has to be ended before this: FinishMeasurement still needs the targets and runs to
    // turn them back and to remove the extra target.
    m_store->PomiarPozycjonowanieKasuj();
    // Forgets the old test's start points; otherwise ApplyTestStartPoints could bring them into
    // the new test.
    m_punktyTestu.reset();
    m_pageRun.drop();
    m_form.Pliki().OpenDialog.FileName.clear();
    if (typeChoice)
        setEnabledState(TPositioningControl::TypeCombo, true);
    setEnabledState(TPositioningControl::DigitsSelector, true);
    PozycjonowanieStart(true);
}

void TPozycjonowanieController::RotaryBitBtnClick()
{
    Typ_Pomiar.store(_kat);
    // A rotary axis while the positioning pages show it: however they are
    // left, the next page measures a linear axis again.
    BorrowedSettings(m_form).lend({TPage::Positioning, TPage::PositioningReport, TPage::PositioningTable},
                                  Is_Rotary_Pomiar, true);
    // Is_Rotary_Pomiar is lent before this point because PozycjonowanieStart, reached through
    // startAnew, reads it for the battery display, the averaging and the type choice.
    UstawPomiarRotary(true);
    setTypeIndex(0);
    startAnew(false);
}

// Goes by m_rotaryCaptions, which UstawPomiarRotary sets, and not by Is_Rotary_Pomiar. The second
// argument is true only for an angle shown in _asec.
void TPozycjonowanieController::ShowUnitCaptions()
{
    if (m_rotaryCaptions) {
        const TDystans_Unit ku = Kat_Unit.load();
        Q_EMIT unitsShown(DystUnitText(ku), ku == _asec, L("InfoKat", "Angle"));
    } else {
        Q_EMIT unitsShown(DystUnitText(TypDystansUnit(_typ_dystans)), false, L("InfoDyst", "Distance"));
    }
}

// Switches the page between a linear and a rotary axis: sensors, configuration, captions, start
// points and controls. The start points come from the settings and replace what was entered, so
// edits worth keeping must be saved before this is called.
void TPozycjonowanieController::UstawPomiarRotary(bool rotary)
{
    if (TLinearPage* lin = liniowa(m_form)) {
        lin->UstawCzujnikiBazy(true);
        if (rotary)
            lin->UstawCzujnikiBazy(false);
    }
    ActiveConfiguration();  // both configurations exist from here on

    // 2, 3.
    const TSettingsValues& u = ProgramSettings();
    double start = 0.0;
    double drugi = 0.0;
    if (rotary) {
        KonfRotary->ZaladujDoZmiennychGlobalnych(true);
        start = u.Dystans_Punkt_Startowy_Rotary;
        drugi = u.Dystans_Punkt_Startowy2_Rotary;
    } else {
        KonfPoz->ZaladujDoZmiennychGlobalnych(false);
        setEnabledState(TPositioningControl::StartButton, true);
        start = u.Dystans_Punkt_Startowy_Pozycjonowanie;
        drugi = u.Dystans_Punkt_Startowy2_Pozycjonowanie;
    }
    // Set before ShowUnitCaptions, which chooses between the angle and the distance caption by it.
    m_rotaryCaptions = rotary;
    ShowUnitCaptions();
    // The remembered points are kept in base units.
    const TDystans_Unit pu = TypDystansUnit(_typ_dystans);
    SetStartPointsInBase(start, drugi, pu);

    PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange();
    setEnabledState(TPositioningControl::TypeCombo, !rotary);
    // Hiding it here is enough for the whole rotary test: PozycjonowanieStart changes the
    // visibility of the type choice only while it is shown.
    setShown(TPositioningControl::TypeCombo, !rotary);
    setShown(TPositioningControl::TypeLabel, !rotary);
    for (TPositioningControl k : {TPositioningControl::StartEdit, TPositioningControl::SecondEdit, TPositioningControl::StartLabel,
                            TPositioningControl::SecondLabel})
        setShown(k, true);
}

// Brings the page into its starting state and, with the interferometer connected, arms the head.
// It serves both for waiting and for a run; Is_Pomiar_Start decides which controls appear.
// `zeroing` is true for a fresh start or a restart and false for a further cycle, which must keep
// the zero of the cycles before it.
void TPozycjonowanieController::PozycjonowanieStart(bool zeroing)
{
    TMainForm& f = m_form;
    const bool rotary = Is_Rotary_Pomiar.load();
    const bool mps = f.Is_MPS;
    const bool m3d = measurement3DWithInterferometer.load();

    if (zeroing) {
        m_hooks.signalOn();
        // Frame 50 goes out with 1 here and with 0 around the zeroing further down, in the branch
        // for a ready head as in the one for a head not ready.
        wyslij(TargetSYS, 50, 0, 1);
    }

    setShown(TPositioningControl::BatteryImage, rotary);
    setShown(TPositioningControl::BatteryLabel, rotary);
    if (isShown(TPositioningControl::TypeCombo)) {
        setShown(TPositioningControl::TypeCombo, m3d);
        setShown(TPositioningControl::TypeLabel, m3d);
    }
    if (!m3d)
        setTypeIndex(0);

    f.ChangeMeasurementPage(TPage::Positioning);
    setCyclePanel(false);
    Q_EMIT chartTabShown();
    setShown(TPositioningControl::AveragingBar, false);
    setShown(TPositioningControl::AveragingLabel, true);
    // Start and Zero come back only in the branch where the head is ready, so without a ready head
    // no test can be started from this page.
    for (TPositioningControl k : {TPositioningControl::OvertravelLabel, TPositioningControl::StartButton, TPositioningControl::ZeroButton,
                            TPositioningControl::AcceptButton, TPositioningControl::WindowLabel, TPositioningControl::AcceptedLabel,
                            TPositioningControl::SearchingLabel, TPositioningControl::DirectionImage})
        setShown(k, false);
    if (zaznaczone("PokazPiktogramMenuItem"))
        togglePictogram();
    setEnabledState(TPositioningControl::TypeCombo, !mps && !rotary);
    setShown(TPositioningControl::Grids, zaznaczone("TabelaOdchylekMenuItem"));
    setShown(TPositioningControl::MpsButton, !mps && !rotary);

    Q_EMIT controlText(TPositioningControl::StartButton, L("InfoStartBut", "&Start"));
    Q_EMIT controlText(TPositioningControl::MessageLabel, QStringLiteral("..."));
    setShown(TPositioningControl::MessageLabel, true);
    setEnabledState(TPositioningControl::StartEdit, true);
    // Both Menu buttons leave the page the same way: an MPS axis goes back
    // to the MPS page.
    const QString menu = mps ? L("ButtonWroc", "Back") : L("ButtonMenu", "Menu");
    for (TPositioningControl k : {TPositioningControl::MenuButton, TPositioningControl::CycleMenuButton})
        Q_EMIT controlText(k, menu);
    if (mps) {
        setEnabledState(TPositioningControl::TypeCombo, false);
        setTypeIndex(1);
    }

    // Read once, so that the title, the picture and the decision about the extra target rest on
    // the same method.
    const TPozycjonowanie_Metoda metoda = Pozycjonowanie_Metoda.load();
    SetPageTitle(f, TPage::Positioning,
                 L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + L("CapPoz", "Positioning")
                     + QStringLiteral(" - ") + L("InfoMetPom", "Method") + QStringLiteral(": ")
                     + PositioningMethodText(metoda));
    Q_EMIT pictureShown(nazwaPiktogramu(metoda, Pozycjonowanie_Pomiar_Jednokierunkowy.load()));

    // 6. The grid's popup follows value correction.
    if (TMenuCommands* m = PoleceniaMenu(f))
        m->ApplyValueCorrection();

    f.UstawJednostki();
    // Has to come before the redraw, so that the charts are drawn from the runs in the measured
    // sign.
    RestoreMeasurementSign();
    WykresPozycjonowanieWyswietl(true);
    // Clears the message type for the status bar. FinishMeasurement saves the value and puts it
    // back where this reset is not wanted.
    Typ_Komunikat.store(_brakbledu);

    // 8, 9.
    if (Is_System.load()) {
        wyslij(TargetSYS, 58, 0, 0);
        // A rotary axis gets its fixed setting at each start. A linear axis is sent the averaging
        // only together with a zeroing, so a further cycle sends none.
        if (rotary) {
            wyslij(TargetSYS, 101, 2, 0);
            m_hooks.rotarySetAveraging(0);
        } else if (zeroing) {
            wyslij(TargetSYS, 101, Usrednianie.load(), 0);
        }
        SerwisMeteoOnButtonClick();
        wyslij(TargetSYS, 73, 0, 0);
        // Leaves 100 ms between the frames and the question whether the head is ready. With the
        // default hook the calling thread stands still for that time.
        m_hooks.czekaj(100);
        if (Is_Glowica_Ok()) {
            // A run that starts again (a restart) keeps what the message line
            // says of it; the next run starts with the line hidden.
            const bool uwaga = Is_Pomiar_Start.load() && !m_runNotice.isEmpty() && m_runNoticeRuns == f.Cykl.Count();
            // The notice belongs to one run count. Recorded at 2 runs, it shows again on a restart
            // with 2 runs, but not after Next has made them 3.
            if (uwaga)
                Q_EMIT controlText(TPositioningControl::MessageLabel, m_runNotice);
            setShown(TPositioningControl::MessageLabel, uwaga);
            ShowTargetPoint(std::nullopt);
            setShown(TPositioningControl::StartButton, true);
            setShown(TPositioningControl::ZeroButton, true);
            pokazPrzyciskZaliczenia();
            if (Is_Pomiar_Start.load()) {
                TPunkt& punkty = f.Punkty;
                if (metoda == _poz_pielgrzym_std && zaznaczone("PunktyListaMenuItem") && !m_extraTarget
                    && punkty.Count() > 0) {
                    // The standard pilgrim method ends on the last target
                    // backward: one target beyond it is approached forward.
                    const double dalej = punkty[punkty.Count() - 1].Dystans + 2.0;
                    // With a last target of 100.0 the extra one lies at 102.0. The value is worked
                    // out before Add, because afterwards Count() - 1 would be the new target.
                    // m_extraTarget keeps a restart from adding another; FinishMeasurement removes
                    // the target again.
                    punkty.Add().Dystans = dalej;
                    m_extraTarget = true;
                }
                setShown(TPositioningControl::ZeroButton, false);
                setEnabledState(TPositioningControl::StartEdit, false);
                Q_EMIT controlText(TPositioningControl::StartButton, L("InfoStopBut", "&Stop"));
                // Cleared as soon as the run starts, before any point is taken, so the runs count
                // as unsaved from here on.
                f.Is_Zapisane = false;
                setEnabledState(TPositioningControl::TypeCombo, false);
            } else {
                setEnabledState(TPositioningControl::TypeCombo, !mps && !rotary);
            }
            // Copies m_typ3D into the straightness flag that is read next. In the other order the
            // transverse axes would be switched by the type of the run before.
            PozycjonowanieTypPomiaruComboBoxChange();
            const bool prost = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
            if (prost) {
                zyl::SerwisXYOnButtonClick(lacze());
                zyl::SerwisXYZOffButtonClick(lacze());
            }
            setTypeIndex(prost ? 1 : 0);
            // Skipped for Next and Repeat: a new zero would make their values incomparable with
            // the cycles already measured.
            if (zeroing) {
                Zerowanie();
                wyslij(TargetSYS, 50, 0, 0);
                f.hooks().resetErrorFlags();
            }
            m_hooks.signalOn();
        } else {
            Q_EMIT controlText(TPositioningControl::MessageLabel,
                             Is_Glowica_On() ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                             : L("InfoLaserOff", "Laser head is switched off"));
            // Here the flags are reset and the zeroing is done whatever `zeroing` says, because
            // the head is not ready to measure.
            wyslij(TargetSYS, 60, 0, 0);
            f.hooks().resetErrorFlags();
            wyslij(TargetSYS, 50, 0, 0);
            Zerowanie();
            m_hooks.signalOn();
        }
    } else {
        Q_EMIT controlText(TPositioningControl::MessageLabel, L("InfoBrakInterf", "No connection with the laser head"));
    }

    f.UstawMenu();
    f.WyswietlanieStatus();
}

void TPozycjonowanieController::PozycjonowaniePomiarStartButtonClick()
{
    // A test the status check cut off still shows Stop: it ends as at Stop,
    // it never starts a new test over the runs.
    if (m_pageRun.active()) {
        PozycjonowanieStop(false);
        return;
    }
    if (!Is_PozycjonowanieZapis_OK())
        return;
    // Only after the question above has been answered, since this erases the runs that the
    // question is about.
    m_store->PomiarPozycjonowanieKasuj();
    m_runNotice.clear();
    m_pressNotice.clear();
    m_hooks.weatherReset();
    ReadStartPoints();
    // Targets from the list exist before the run, so they are turned into the head's coordinates
    // here; FinishMeasurement turns them back.
    if (zaznaczone("PunktyListaMenuItem"))
        MirrorPoints();
    // Comes before PozycjonowanieStart, which looks at Is_Pomiar_Start to show Stop, lock the
    // edits and add the extra target.
    m_pageRun.begin();
    // Stays locked through all cycles of the test; startAnew opens it again.
    setEnabledState(TPositioningControl::DigitsSelector, false);
    m_form.PozycjonowanieRaportWykres_Y_Min_Auto = true;
    m_form.PozycjonowanieRaportWykres_Y_Max_Auto = true;
    PozycjonowanieStart(true);
}

void TPozycjonowanieController::PozycjonowaniePomiarZaliczenieButtonClick()
{
    m_hooks.signalAccept();
}

void TPozycjonowanieController::PozycjonowanieKorygujWartoscMenuItemClick()
{
    // Only raises a request flag; no value is corrected in this handler.
    PozycjonowaniePonownaKorekcjaWartosci.store(true);
}

void TPozycjonowanieController::PozycjonowanieNastepnyCykl()
{
    // With 3 cycles set, the end of the second run (2 < 3) starts another and the end of the third
    // stops the test. A checked StopCyklMenuItem stops after each cycle.
    if (!zaznaczone("StopCyklMenuItem") && m_form.Cykl.Count() < Pozycjonowanie_Liczba_Cykl.load()) {
        PozycjonowanieCyklNastepnyButtonClick(false);
    } else {
        PozycjonowanieStop(false);
    }
}

void TPozycjonowanieController::PozycjonowanieCyklNastepnyButtonClick(bool przycisk)
{
    // The empty run is there before measuring starts; if it takes no point, forgetEmptyRun removes
    // it again in the linear method.
    m_form.Cykl.Add();
    ApplyTestStartPoints();
    // The capture's own next cycle runs without a Stop between: its targets
    // are still in the head's coordinates.
    if (przycisk && m_form.Punkty.Count() > 0)
        MirrorPoints();
    m_pageRun.begin();
    PozycjonowanieStart(false);
    WykresPozycjonowanieWyswietl(true);
}

void TPozycjonowanieController::PozycjonowanieCyklPowtorzButtonClick()
{
    TCykl& cykl = m_form.Cykl;
    // The cycle measured again replaces the last one: its points are asked
    // about first.
    const bool mierzony = cykl.Count() > 0 && !cykl[cykl.Count() - 1].Punkt.isEmpty();
    // Asked before anything is deleted, so a refusal leaves the runs as they were. An empty last
    // run holds nothing to lose and is replaced without a question.
    if (mierzony && !Is_PozycjonowanieZapis_OK())
        return;
    if (cykl.Count() > 0)
        cykl.Delete(cykl.Count() - 1);
    // The runs differ from any file now, even if the new run takes nothing.
    if (mierzony)
        m_form.Is_Zapisane = false;
    // Deleting and adding keeps the count: of 3 runs the third is replaced by an empty one. With
    // no runs at all this simply adds the first.
    cykl.Add();
    ApplyTestStartPoints();
    m_pageRun.begin();
    MirrorPoints();
    PozycjonowanieStart(false);
    WykresPozycjonowanieWyswietl(true);
}

void TPozycjonowanieController::PozycjonowanieCyklNowyButtonClick()
{
    if (!Is_PozycjonowanieZapis_OK())
        return;
    const bool rotary = Is_Rotary_Pomiar.load();
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    // The start points in the edits go into the settings first, because the handlers called below
    // load them from there through UstawPomiarRotary; otherwise the older stored pair would
    // replace the operator's.
    const auto [s0, s1] = startPointsInBase(u);
    TSettingsValues& ust = ProgramSettings();
    (rotary ? ust.Dystans_Punkt_Startowy_Rotary : ust.Dystans_Punkt_Startowy_Pozycjonowanie) = s0;
    (rotary ? ust.Dystans_Punkt_Startowy2_Rotary : ust.Dystans_Punkt_Startowy2_Pozycjonowanie) = s1;
    const bool m3d = measurement3DWithInterferometer.load();
    setShown(TPositioningControl::TypeCombo, m3d);
    setShown(TPositioningControl::TypeLabel, m3d);
    if (!m3d)
        setTypeIndex(0);
    if (rotary)
        RotaryBitBtnClick();
    else
        MenuPozycjonowanieBitBtnClick();
}

void TPozycjonowanieController::PozycjonowanieStop(bool reset)
{
    Q_UNUSED(reset);
    m_pageRun.stopSamples();
    // Asked for by the capture with the last point in hand: that point is
    // stored first, on the targets the test ran on.
    if (m_inStep) {
        // Only noted for now: calling stopped() here would let FinishMeasurement turn the targets
        // back before the last point is stored.
        m_stopPending = true;
        return;
    }
    m_pageRun.stopped();
}

// The linear method is judged by the check of the whole measurement. The others fill their runs
// side by side, so one good run is enough. With no runs they give false.
bool TPozycjonowanieController::runTookPoint() const
{
    const TCykl& cykl = m_form.Cykl;
    if (Pozycjonowanie_Metoda.load() == _poz_liniowa)
        return Is_PomiarPozycjonowanie_OK(cykl);
    for (int c = 0; c < cykl.Count(); ++c)
        if (Is_Cykl_OK(cykl, c))
            return true;
    return false;
}

// Changes the runs, so call it only when the last run is known to be empty. Of 3 linear runs the
// empty third goes, the other two keep the result false and the test goes on. If no good run is
// left, the store is cleared and the result is true.
bool TPozycjonowanieController::forgetEmptyRun()
{
    TCykl& cykl = m_form.Cykl;
    if (Pozycjonowanie_Metoda.load() == _poz_liniowa && cykl.Count() > 0)
        cykl.Delete(cykl.Count() - 1);
    for (int c = 0; c < cykl.Count(); ++c)
        if (Is_Cykl_OK(cykl, c))
            return false;
    m_store->PomiarPozycjonowanieKasuj();
    return true;
}

void TPozycjonowanieController::FinishMeasurement()
{
    TMainForm& f = m_form;
    m_runNotice.clear();
    m_pressNotice.clear();
    // First undoes the turning done at Start, Next or Repeat, so that everything after it, the
    // redraw included, sees the operator's targets.
    if (f.Punkty.Count() > 0)
        MirrorPoints();
    // 3. The overtravel prompt goes too: no approach follows a Stop.
    setEnabledState(TPositioningControl::TypeCombo, !f.Is_MPS);
    for (TPositioningControl k : {TPositioningControl::OvertravelLabel, TPositioningControl::WindowLabel, TPositioningControl::AcceptedLabel,
                            TPositioningControl::SearchingLabel, TPositioningControl::DirectionImage, TPositioningControl::MessageLabel})
        setShown(k, false);
    setEnabledState(TPositioningControl::MenuButton, true);
    // 4. The extra target of the standard pilgrim method and its points.
    // The extra target is only the approach to the last one: its point goes
    // from every run that reached it, also when a Stop came before the last
    // run did (a run left longer than the others, its reverse value never
    // measured, would make the report drop the run's measured reverse values).
    if (m_extraTarget) {
        TPunkt& punkty = f.Punkty;
        TCykl& cykl = f.Cykl;
        const int ostatni = punkty.Count() - 1;
        if (ostatni >= 0) {
            for (int c = 0; c < cykl.Count(); ++c) {
                // With 6 targets `ostatni` is 5: a run with 6 points loses the one at index 5, a
                // run with 5 points never reached it and stays as it is.
                if (cykl[c].Punkt.Count() > ostatni) {
                    m_store->PomiarPozycjonowanieKasujPunkt(c, ostatni);
                    WykresPozycjonowanieUsunPunktPunkt(c, ostatni, _w_przod);
                }
            }
            // The target goes last, because its index is needed for removing its points from the
            // runs and from the charts.
            punkty.Delete(ostatni);
        }
        // Cleared even if there was no target to remove, so the next pilgrim run can add its own.
        m_extraTarget = false;
    }
    f.ChangeMeasurementPage(TPage::Positioning);
    // A run that took no point is no run: no cycle; with no measured cycle
    // left the page waits for Start as when it was opened.
    if (m_pageRun.lastRunEmpty() && forgetEmptyRun()) {
        // Waiting for Start again tells nothing new of the head: what the
        // status bar says of it (a lost link) stays.
        const auto komunikat = Typ_Komunikat.load();
        PozycjonowanieStart(false);
        Typ_Komunikat.store(komunikat);
        return;
    }
    // Placed after the removal of extra points and empty runs, because Next is enabled by the
    // number of runs.
    setCyclePanel(true);
    f.UstawMenu();
    PozycjonowanieOdchylkaStringGridSzerokosc();
    f.WyswietlanieStatus();
    WykresPozycjonowanieWyswietl(true);
}

// With the cycle panel open and no reset asked for, the runs stay and are only drawn again.
// Otherwise the page is opened anew, which erases the runs by way of startAnew.
void TPozycjonowanieController::PozycjonowanieKoniecKonfiguracja(bool reset)
{
    if (!reset && m_panelCykli) {
        m_form.UstawMenu();
        m_form.WyswietlanieStatus();
        WykresPozycjonowanieWyswietl(true);
        return;
    }
    if (Is_Rotary_Pomiar.load())
        RotaryBitBtnClick();
    else
        MenuPozycjonowanieBitBtnClick();
}

// Splits on whether something would be lost: without runs, or with saved ones, the page is opened
// from scratch; unsaved runs are kept.
void TPozycjonowanieController::Restart()
{
    TMainForm& f = m_form;
    const bool niezapisane = Is_PomiarPozycjonowanie_OK(f.Cykl) && !f.Is_Zapisane;
    if (!niezapisane) {
        if (Is_Rotary_Pomiar.load())
            RotaryBitBtnClick();
        else
            MenuPozycjonowanieBitBtnClick();
        return;
    }
    // Runs that are not saved survive a signal error: the head and the
    // threads are armed again, so the operator can go on with Next or
    // Repeat, or save.
    PozycjonowanieStart(true);
    // PozycjonowanieStart has just taken the panel down, so it is put back to make Next, Repeat
    // and the report reachable.
    setCyclePanel(true);
}

bool TPozycjonowanieController::Is_PozycjonowanieZapis_OK()
{
    return m_pageRun.mayDrop(Is_PomiarPozycjonowanie_OK(m_form.Cykl));
}

void TPozycjonowanieController::PozycjonowaniePomiarMenuButtonClick()
{
    if (m_hooks.menu) {
        m_hooks.menu();
        return;
    }
    backToMenu();
}

// An MPS axis hands its runs to the three-axis page without the question about saving; an ordinary
// test asks, stores its start points and goes to the menu. In both cases a running test is ended
// before its runs are used.
void TPozycjonowanieController::backToMenu()
{
    TMainForm& f = m_form;
    RestoreDefaultCursor();
    // A test left while it runs ends first, so its targets are the
    // operator's again and no capture runs on under another page.
    auto zakonczTrwajacy = [this] { m_pageRun.end(TRunEnd::Leaving); };
    if (f.Is_MPS) {
        if (!Is_Pomiar_OK())
            return;
        zakonczTrwajacy();
        if (Is_PomiarPozycjonowanie_OK(f.Cykl)) {
            // Any axis other than _os_X and _os_Y falls to CyklZ. The copy is made after the run's
            // end, when the points of an extra target are already gone.
            TCykl& cel = MPS_os == _os_X ? f.CyklX : MPS_os == _os_Y ? f.CyklY : f.CyklZ;
            cel.Assign(f.Cykl);
            f.Is_Zapisane = false;
        }
        if (m_hooks.threeAxisStart) {
            m_hooks.threeAxisStart(false);
        } else if (TPage* mps = f.page(TPage::Mps)) {
            // The page is known here only as a TPage, so the method is looked up by name and
            // nothing is called if it is missing. The direct connection makes it run before this
            // handler returns.
            if (mps->metaObject()->indexOfMethod("MPSStart(bool)") >= 0)
                QMetaObject::invokeMethod(mps, "MPSStart", Qt::DirectConnection, Q_ARG(bool, false));
        }
        return;
    }
    if (!Is_Pomiar_OK())
        return;
    // The run ends first: the question then covers every run measured, and
    // a run kept on Cancel shows as after Stop.
    zakonczTrwajacy();
    if (!Is_PozycjonowanieZapis_OK())
        return;
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    // Read before the rotary flag is cleared and before UstawPomiarRotary(false) puts the linear
    // pair in the place of these values.
    const auto [s0, s1] = startPointsInBase(u);
    TSettingsValues& ust = ProgramSettings();
    if (Is_Rotary_Pomiar.load()) {
        Is_Rotary_Pomiar.store(false);
        ust.Dystans_Punkt_Startowy_Rotary = s0;
        ust.Dystans_Punkt_Startowy2_Rotary = s1;
    } else {
        ust.Dystans_Punkt_Startowy_Pozycjonowanie = s0;
        ust.Dystans_Punkt_Startowy2_Pozycjonowanie = s1;
    }
    UstawPomiarRotary(false);
    f.ChangeMeasurementPage(TPage::Menu);
}

void TPozycjonowanieController::PozycjonowanieCyklRaportButtonClick()
{
    if (m_hooks.raport)
        m_hooks.raport();
    else
        openReport(&TPositioningReportPage::PozycjonowanieRaportPrzegladanieButtonClick);
}

void TPozycjonowanieController::PozycjonowanieCyklPrzegladajButtonClick()
{
    reportFirstCycle();
}

// Takes the operator's choice from the view, so unlike setTypeIndex it does not send
// measurementTypeShown back to it.
void TPozycjonowanieController::chooseMeasurementType(int indeks)
{
    m_typ3D = indeks != 0;
    PozycjonowanieTypPomiaruComboBoxChange();
}

void TPozycjonowanieController::PozycjonowanieTypPomiaruComboBoxChange()
{
    // Stored before the signal, so a slot that reads the flag while showing or hiding the
    // transverse tabs finds the new type.
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(m_typ3D);
    Q_EMIT transverseTabsShown(m_typ3D);
}

} // namespace zyl

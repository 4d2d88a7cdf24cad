// The positioning controller as the capture sees it: the capture step, the
// capture view, the measured value and the averaging countdown, the keys
// and the start point edit.

#include "app/pages/positioning/positioningcontroller.h"

#include "app/captureservices.h"
#include "app/mainform.h"
#include "app/log.h"
#include "app/menucommands.h"
#include "app/pages/linear/linearpage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "core/poskonfig.h"
#include "core/units.h"
#include "measure/positioning/positioningtext.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>

namespace zyl {

// ---------------------------------------------------------------- the capture step

// The controller's capture step: the positioning capture, and after it the
// end of a test that the capture asked for while it had a point in hand.
// The services are the controller's hooks' at the time of the call.
class TKrokPozycjonowania : public ICaptureStep, private ICaptureServices {
public:
    // The object hands itself to the capture as its services, so the beeps, event processing and
    // sleeps the capture asks for come back to the three private overrides below.
    explicit TKrokPozycjonowania(TPozycjonowanieController& c)
        : m_kontroler(&c), m_pomiar(c, TCaptureCommon::withServices(*this))
    {
    }
    // The tick goes through the controller instead of straight to m_pomiar, because
    // MeasurementStep brackets it with the flags that hold back a stop until the tick is over.
    void StepTick(TMeasurementState& s) override
    {
        // The step is held by a shared pointer and can outlive the controller; a tick that comes
        // after that does nothing.
        if (m_kontroler)
            m_kontroler->MeasurementStep(s, m_pomiar);
    }

private:
    ICaptureServices& uslugi() const
    {
        // Without a controller, or with a controller whose hooks carry no services, the
        // application's own are used, so the three forwards below have a target in either case.
        return m_kontroler && m_kontroler->hooks().uslugi ? *m_kontroler->hooks().uslugi : appCaptureServices();
    }
    void beep() override { uslugi().beep(); }
    void processEvents() override { uslugi().processEvents(); }
    void sleepMs(int ms) override { uslugi().sleepMs(ms); }

    // Becomes null by itself when the controller is destroyed, which is what the tests in StepTick
    // and uslugi rely on.
    QPointer<TPozycjonowanieController> m_kontroler;
    // Lives as long as the step, so successive ticks work on the same capture object. It was built
    // on the controller itself and has no null test here, so it is to be run behind the check of
    // m_kontroler.
    TPositioningCapture m_pomiar;
};

// Runs one tick with m_inStep raised. A stop left in m_stopPending is carried out here once the
// tick has returned, so stopped() does not run while pomiar is still inside its step.
void TPozycjonowanieController::MeasurementStep(TMeasurementState& s, TPositioningCapture& pomiar)
{
    m_inStep = true;
    try {
        pomiar.StepTick(s);
    } catch (...) {
        // A tick that throws must leave the same state as one that returns: the flag down and a
        // waiting stop carried out. Otherwise m_inStep would stay raised after the failure.
        m_inStep = false;
        if (m_stopPending) {
            m_stopPending = false;
            m_pageRun.stopped();
        }
        // The caller still receives the capture's own exception, after the stop has been dealt
        // with.
        throw;
    }
    m_inStep = false;
    if (m_stopPending) {
        // Cleared before the call, so that a tick entered from within stopped() does not find the
        // same request again.
        m_stopPending = false;
        m_pageRun.stopped();
    }
}

// Each call builds a new step with a fresh TPositioningCapture; nothing is carried over from an
// earlier one.
std::shared_ptr<ICaptureStep> TPozycjonowanieController::makeCaptureStep(TPozycjonowanieController& c)
{
    return std::make_shared<TKrokPozycjonowania>(c);
}

namespace {

// The result can be null, and both sign button handlers below test it before use.
TLinearPage* liniowa(TMainForm& f)
{
    return f.pageOf<TLinearPage>();
}

} // namespace

// ---------------------------------------------------------------- edits, digits, keys

void TPozycjonowanieController::SetStartPoints(double start, double drugi)
{
    // The values come in the unit now displayed, so the base values are computed from them here.
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    showStartPoints({start, drugi}, {DystUnitToDyst(u, start), DystUnitToDyst(u, drugi)}, u);
}

void TPozycjonowanieController::SetStartPointsInBase(double start, double drugi, int unit)
{
    const auto u = static_cast<TDystans_Unit>(unit);
    // The base values pass through unchanged and the shown ones are derived from them, so no
    // rounding of the display gets into the stored base.
    showStartPoints({DystToDystUnit(u, start), DystToDystUnit(u, drugi)}, {start, drugi}, u);
}

// The shown pair, the base pair and their unit are replaced together, since startPointsInBase
// returns the base pair on the strength of the unit alone. The signal comes last, so its receivers
// find the new state.
void TPozycjonowanieController::showStartPoints(std::pair<double, double> pokazane, std::pair<double, double> bazowe,
                                                TDystans_Unit u)
{
    m_punkty = pokazane;
    m_punktyBazowe = bazowe;
    m_jednostkaPunktow = u;
    Q_EMIT startPointsShown(pokazane.first, pokazane.second, bazowe.first, bazowe.second);
}

std::pair<double, double> TPozycjonowanieController::startPointsInBase(TDystans_Unit u) const
{
    const auto doBazy = [u](double v) { return DystUnitToDyst(u, v); };
    // Before the first points are shown the stored unit is empty, equals no u, and the points are
    // read and converted below.
    if (m_jednostkaPunktow == u) {
        // An untouched point is the very base value it was shown from;
        // rounded to the edit's decimals and converted back it would lie
        // beside it.
        if (m_zrodloBazowych)
            return m_zrodloBazowych(doBazy);
        // With no source of edited values the stored base pair is returned as it is. If there is
        // one, but none that gives base values, the shown values are converted below.
        if (!m_zrodloPunktow)
            return m_punktyBazowe;
    }
    // The shown numbers are taken as being in u, so the caller has to pass the unit they are
    // displayed in.
    const auto [start, drugi] = startPoints();
    return {doBazy(start), doBazy(drugi)};
}

void TPozycjonowanieController::PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange()
{
    // This page's own start point: the live display keeps its own.
    Dystans_Punkt_Startowy.store(startPointsInBase(TypDystansUnit(_typ_dystans)).first);
}

void TPozycjonowanieController::PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(int kierunek)
{
    // Zero counts as down: from 3 digits, a direction of 1 asks for 4, while 0 and -1 both ask for
    // 2. The result is not limited here but handed on to ustawCyfry.
    ustawCyfry(m_cyfry + (kierunek > 0 ? 1 : -1));
}

void TPozycjonowanieController::SpaceKey()
{
    // The accept button is on the measuring panel, hidden under the cycle panel.
    if (!m_panelCykli && isShown(TPositioningControl::AcceptButton) && isEnabled(TPositioningControl::AcceptButton))
        PozycjonowaniePomiarZaliczenieButtonClick();
}

void TPozycjonowanieController::Enter()
{
    // The key obeys the same state as the button: hidden, disabled or covered by the cycle panel,
    // it starts nothing.
    if (!m_panelCykli && isShown(TPositioningControl::StartButton) && isEnabled(TPositioningControl::StartButton))
        PozycjonowaniePomiarStartButtonClick();
}

// ---------------------------------------------------------------- the signal thread and the timer

void TPozycjonowanieController::WyswietlanieWartoscPomiarowa(const TMeasuredValue& w)
{
    // A sample without the signal is no reading of the axis, even with the
    // level check switched off: the display keeps the last good one.
    if (w.strona != TPage::Positioning || !w.signalOk)
        return;
    // Kept in the base unit, so that UstawJednostki can show the same reading again after a change
    // of unit.
    m_mierzona = w.pozycjonowanie;
    // Remembers whether the value belongs to a rotary axis. UstawJednostki compares this with the
    // current kind and does not redraw a length as an angle.
    m_odczytyKatowe = Is_Rotary_Pomiar.load();
    Q_EMIT measuredValueShown(DystToDystUnit(TypDystansUnit(_typ_dystans), w.pozycjonowanie));
}

void TPozycjonowanieController::MicrosecondStep(int pozostalo)
{
    // Only an averaging of this page moves the bar.
    if (!isShown(TPositioningControl::AveragingBar))
        return;
    // The remainder may overshoot zero: at -20 the bar is set to 0, and the averaging ends below
    // just as it does at exactly 0.
    Q_EMIT averagingPosition(std::max(0, pozostalo));
    if (pozostalo > 0)
        return;
    // Undoes the lock StartAveraging sets for automatic averaging.
    setEnabledState(TPositioningControl::StartButton, true);
    // Hiding the bar also closes the test at the top, so a further step does not end the averaging
    // a second time.
    setShown(TPositioningControl::AveragingBar, false);
    setShown(TPositioningControl::AveragingLabel, true);
    // With manual acceptance the operator gets the accept button once the averaging is complete,
    // and SpaceKey can then press it.
    if (zaznaczone("ReczneZaliczenieMenuItem"))
        PozycjonowaniePomiarZaliczenieButton(true);
}

// ---------------------------------------------------------------- IPositioningCaptureView

int TPozycjonowanieController::LiczbaCykli() const { return m_form.Cykl.Count(); }
int TPozycjonowanieController::PointCount() const { return m_form.Punkty.Count(); }
double TPozycjonowanieController::Punkt(int n) const { return m_store->Punkt(n); }

// The window's own commands are asked first, then the separately registered menu. With neither, an
// item counts as not checked.
bool TPozycjonowanieController::Menu(TPositioningMenuItem item) const
{
    if (const TMenuCommands* m = PoleceniaMenu(m_form))
        return m->isChecked(item);
    if (const IPositioningMenu* m = positioningMenu())
        return m->isChecked(item);
    return false;
}

bool TPozycjonowanieController::MinusSign() const { return LinearMinusSign(); }
int TPozycjonowanieController::MikroSekunda_Licznik() const { return m_form.MikroSekunda_Licznik; }
void TPozycjonowanieController::SetMicrosecondCounter(int v) { m_form.MikroSekunda_Licznik = v; }
bool TPozycjonowanieController::MicrosecondTimerActive() const { return m_form.MikroSekundaTimer->isActive(); }
void TPozycjonowanieController::StopMicrosecondTimer() { m_form.MikroSekundaTimer->stop(); }

void TPozycjonowanieController::StartAveraging(int msl, bool automatyczne)
{
    // The length is announced before the bar appears, so its receivers know the full span before
    // the first position arrives.
    Q_EMIT averagingStarted(msl);
    setShown(TPositioningControl::AveragingLabel, false);
    // Must be shown before the countdown starts, because MicrosecondStep ignores its steps while
    // the bar is hidden.
    setShown(TPositioningControl::AveragingBar, true);
    m_form.StartMicrosecond(msl);
    // In automatic mode the start button stays locked until MicrosecondStep reaches zero; a manual
    // averaging leaves it as it was.
    if (automatyczne)
        setEnabledState(TPositioningControl::StartButton, false);
}

void TPozycjonowanieController::PomiarPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k, double x, double X,
                                                              double Y)
{
    // The store takes the transverse values from the averaged readings.
    Q_UNUSED(X);
    Q_UNUSED(Y);
    m_store->PomiarPozycjonowanieDodajPunkt(c, n, k, x);
}

void TPozycjonowanieController::PomiarPozycjonowanieKasujPunkt(int c, int n)
{
    m_store->PomiarPozycjonowanieKasujPunkt(c, n);
}

void TPozycjonowanieController::AddTargetPoint(double dystans)
{
    m_store->AddTargetPoint(dystans);
}

void TPozycjonowanieController::PozycjonowaniePomiarZerowanieButtonClick()
{
    Zerowanie();
}

void TPozycjonowanieController::LinioweParametryZnakPlusSpeedButtonClick()
{
    // If there is no linear page, the press has no effect.
    if (TLinearPage* lin = liniowa(m_form))
        lin->LinioweParametryZnakPlusSpeedButtonClick(false);
}

void TPozycjonowanieController::LinioweParametryZnakMinusSpeedButtonClick()
{
    if (TLinearPage* lin = liniowa(m_form))
        lin->LinioweParametryZnakMinusSpeedButtonClick(false);
}

void TPozycjonowanieController::ShowLabel(TPositioningLabel e, bool widoczna)
{
    switch (e) {
    case TPositioningLabel::LuzZwrotny: setShown(TPositioningControl::OvertravelLabel, widoczna); break;
    case TPositioningLabel::Searching: setShown(TPositioningControl::SearchingLabel, widoczna); break;
    case TPositioningLabel::InWindow: setShown(TPositioningControl::WindowLabel, widoczna); break;
    case TPositioningLabel::PointAccepted:
        setShown(TPositioningControl::AcceptedLabel, widoczna);
        // A refused press is said until the next point is taken.
        if (widoczna && !m_pressNotice.isEmpty()) {
            // The message label is shared by the press notice and the run notice. Taking a point
            // drops the first and brings back the second if there is one; otherwise the label is
            // hidden. Hiding the accepted label leaves both notices alone.
            m_pressNotice.clear();
            if (!m_runNotice.isEmpty())
                Q_EMIT controlText(TPositioningControl::MessageLabel, m_runNotice);
            setShown(TPositioningControl::MessageLabel, !m_runNotice.isEmpty());
        }
        break;
    }
}

void TPozycjonowanieController::PressNotTaken(TPressRefusal why, double reading, double target)
{
    // The reading and the target arrive in the base unit; the texts give them in the unit now
    // displayed.
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    // A QString, not a builder over the temporaries of its own line.
    auto tekst = [u](double v) -> QString {
        // The display correction is applied to the base value, before the conversion to text.
        return DystToStr(u, PozKorygujWyswietlanie(v)) + QLatin1Char(' ') + DystUnitText(u);
    };
    switch (why) {
    case TPressRefusal::OutsideWindow:
        m_pressNotice = FormatTextV(L("InfoPozNaciskPozaOknem",
                                      "The press took no point: the reading %s is outside the window of the target "
                                      "%s. Press again once the machine stands at the target."),
                                    tekst(reading), tekst(target));
        break;
    case TPressRefusal::PointTakenHere:
        m_pressNotice = FormatTextV(L("InfoPozNaciskTenSamPunkt",
                                      "The press took no point: the point at %s is taken and the machine has not left "
                                      "it yet. Press again at the next target."),
                                    tekst(target));
        break;
    case TPressRefusal::Moving:
        m_pressNotice = FormatTextV(L("InfoPozNaciskWRuchu",
                                      "The press took no point: the machine was on its way to the next target "
                                      "(reading %s). Press again once it stands at the target."),
                                    tekst(reading));
        break;
    case TPressRefusal::Automatic:
        m_pressNotice = L("InfoPozNaciskAutomatycznie",
                          "The press took no point: the points are taken automatically.");
        break;
    }
    qCInfo(zylApp) << "positioning: a press took no point:" << m_pressNotice;
    // Overwrites the label but leaves m_runNotice untouched, so ShowLabel can restore it when the
    // next point is accepted.
    Q_EMIT controlText(TPositioningControl::MessageLabel, m_pressNotice);
    setShown(TPositioningControl::MessageLabel, true);
}

void TPozycjonowanieController::ShowTargetPoint(std::optional<double> zadana)
{
    // An empty target is stored as empty although the display shows 0.0, so UstawJednostki can
    // tell a missing target from one at zero.
    m_zadana = zadana;
    // The flag is shared with the measured value: whichever of the two was shown last sets the
    // axis kind for both.
    m_odczytyKatowe = Is_Rotary_Pomiar.load();
    Q_EMIT targetValueShown(zadana ? DystToDystUnit(TypDystansUnit(_typ_dystans), *zadana) : 0.0);
}

void TPozycjonowanieController::WyswietlanieKierunekPomiar(TKierunek_Pomiar k)
{
    Q_EMIT directionShown(k);
    // Recorded directly in the visibility table, since the direction is announced by its own
    // signal and not through setShown.
    m_widoczna[std::size_t(TPositioningControl::DirectionImage)] = true;
}

void TPozycjonowanieController::RestoreDefaultCursor()
{
    m_form.unsetCursor();
}

// Sets both states together, as SpaceKey needs the button shown and enabled; showAcceptButton
// changes the visibility alone.
void TPozycjonowanieController::PozycjonowaniePomiarZaliczenieButton(bool widoczny)
{
    setEnabledState(TPositioningControl::AcceptButton, widoczny);
    setShown(TPositioningControl::AcceptButton, widoczny);
}

void TPozycjonowanieController::HideZeroButton()
{
    setShown(TPositioningControl::ZeroButton, false);
}

void TPozycjonowanieController::LearntRunTurned(double leftOut)
{
    // A point that was on the grid goes: the operator sees which, and that it
    // was the overtravel, should it have been the last target.
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    // Kept as well as shown, because a refused press may replace the text on the label for a
    // while.
    m_runNotice = FormatTextV(L("InfoPozPunktNawrotu",
                                "The point at %s was the last one taken before the machine turned back: it is the "
                                "overtravel past the last target and is left out."),
                              DystToStr(u, leftOut) + QLatin1Char(' ') + DystUnitText(u));
    // Notes how many runs there were when the notice was made.
    m_runNoticeRuns = m_form.Cykl.Count();
    Q_EMIT controlText(TPositioningControl::MessageLabel, m_runNotice);
    setShown(TPositioningControl::MessageLabel, true);
}

void TPozycjonowanieController::LearntRunTooShort()
{
    // Said once the test has ended, not from inside the capture step.
    QMetaObject::invokeMethod(
        this,
        [] {
            // The queued call is tied to this controller and is dropped if the controller is
            // destroyed before the event loop gets to it.
            ShowWarning(L("InfoPozNawrotZaWczesnie",
                          "The test is stopped: the machine turned back too early. A run that learns its targets "
                          "ends with one more point, taken past the last target: that point is the overtravel and "
                          "is left out, which here would leave no target. Take that point, then turn back. "
                          "The point measured is kept."));
        },
        Qt::QueuedConnection);
}

} // namespace zyl

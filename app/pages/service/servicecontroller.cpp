/*
 * Holds the state of the service page and carries out what its operator asks for. The view reports
 * edits, checks, sliders and buttons; the controller stores each value in its own arrays, acts on
 * it through the hooks, and answers with signals. Frames to the head leave through one send
 * function, and those that change the device's parameters mostly go through `programming`, which
 * switches the laser's state first and sends a moment later. Flags and streams that other parts of
 * the program share are function-local statics, which outlive the controller.
 */
#include "app/pages/service/servicecontroller.h"

#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportcontroller.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/utils.h"
#include "link/headrequests.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/rotary/rotary.h"
#include "link/sendtable.h"
#include "link/usbdevice.h"
#include "core/textformat.h"
#include "app/accessories.h"
#include "app/dialogs/straightnessparameters.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <cmath>

namespace zyl {

// A function-local static is built on first use, and C++ makes that first use safe across threads;
// later access to the fields gets no such protection from it. All callers share the one object, so
// a flag set here holds for the whole program.
TServiceSignalFlags& serviceSignalFlags()
{
    static TServiceSignalFlags f;
    return f;
}

TServiceTerminalFlags& serviceTerminalFlags()
{
    static TServiceTerminalFlags f;
    return f;
}

TServiceViewFlags& serviceViewFlags()
{
    static TServiceViewFlags f;
    return f;
}

TServiceStream& sniffSentStream()
{
    static TServiceStream s(TStreamEncoding::Utf16Le);
    return s;
}

TServiceStream& sniffReceivedStream()
{
    static TServiceStream s(TStreamEncoding::Utf16Le);
    return s;
}

TServiceStream& signalCircleStream()
{
    static TServiceStream s(TStreamEncoding::Windows1250);
    return s;
}

// Turns the remembered page number into a page the service mode may go back to. Numbers outside
// the list, the service page's own among them, give the menu, so leaving never leads back into the
// service page. A new measurement page has to be added here, or leaving the service page ends in
// the menu.
TPage::Id ServiceReturnPage(int fromPage)
{
    switch (fromPage) {
    case TPage::Linear: case TPage::Positioning: case TPage::PositioningReport: case TPage::PositioningTable:
    case TPage::Velocity: case TPage::Straightness: case TPage::StraightnessTable: case TPage::Flatness:
    case TPage::Fft: case TPage::Dynamic: case TPage::DP: case TPage::DC: case TPage::DP3D:
        return TPage::Id(fromPage);
    default:
        return TPage::Menu;
    }
}

namespace {

// The program's start routine of a page the service mode returns to.
void startPageOf(TMainForm& f, TPage::Id strona)
{
    // The menu needs no start routine, and a page that does not exist falls back to it, so the
    // code below can rely on `p` being non-null.
    if (strona == TPage::Menu || !f.page(strona)) {
        f.ChangeMeasurementPage(TPage::Menu);
        return;
    }
    TPage* p = f.page(strona);
    switch (strona) {
    case TPage::Linear:
        // When the page is not of the expected class the case breaks out of the switch, and the
        // general route at the end starts it instead. In every branch the page is changed first
        // and started afterwards.
        if (auto* l = qobject_cast<TLinearPage*>(p)) {
            f.ChangeMeasurementPage(TPage::Linear);
            l->LinioweStart();
            return;
        }
        break;
    case TPage::Positioning:
        if (auto* poz = qobject_cast<TPositioningPage*>(p)) {
            // Left first: what the service page lent itself is back before
            // the page reads its axis kind.
            f.ChangeMeasurementPage(TPage::Positioning);
            poz->controller().PozycjonowanieStart(false);
            return;
        }
        break;
    case TPage::PositioningReport:
        if (auto* rap = qobject_cast<TPositioningReportPage*>(p)) {
            f.ChangeMeasurementPage(TPage::PositioningReport);
            rap->PozycjonowanieRaportStart(rap->controller().ReportView());
            return;
        }
        break;
    case TPage::Straightness:
        if (auto* pr = qobject_cast<TStraightnessPage*>(p)) {
            f.ChangeMeasurementPage(TPage::Straightness);
            pr->controller().ProstoliniowoscStart();
            return;
        }
        break;
    default:
        break;
    }
    // Reached by the pages without a case of their own and by those whose cast failed. The start
    // commands are looked up through the IPageCommands interface; a page started by one of them
    // returns early, so it is not restarted on top of that.
    f.ChangeMeasurementPage(strona);
    if (auto* k = dynamic_cast<IPageCommands*>(p)) {
        if (strona == TPage::PositioningTable) {
            k->PozycjonowanieTabelaPomiarStart();
            return;
        }
        if (strona == TPage::StraightnessTable) {
            k->ProstoliniowoscTabelaPomiarStart();
            return;
        }
        if (strona == TPage::Flatness) {
            k->MapaPlaskosciStart(true);
            return;
        }
    }
    // The other pages start over through their restart.
    p->Restart();
}

} // namespace

// Fills in the hooks the caller left empty and keeps those that are set, so each outside effect
// can be replaced on its own. The defaults hold a reference to the form, which therefore has to
// outlive the controller. Then the model gets its start values and the timers are made.
TServiceController::TServiceController(TMainForm& form, TServicePageHooks hooks, QObject* parent)
    : QObject(parent), m_form(form), m_hooks(std::move(hooks))
{
    if (!m_hooks.sendFrame)
        m_hooks.sendFrame = [&form](int c, int r, int h, int l) { return form.hooks().sendFrame(c, r, h, l); };
    // `this` is the timer's context object: steps still waiting when the controller is destroyed
    // are dropped. The steps capture the controller, so a replacement hook must not run them after
    // its end either.
    if (!m_hooks.defer)
        m_hooks.defer = [this](int ms, std::function<void()> step) { QTimer::singleShot(ms, this, std::move(step)); };
    if (!m_hooks.chooseSavePath)
        m_hooks.chooseSavePath = [&form](const TFileRequest& z) { return TQtFileDialogs(&form).Save(z); };
    if (!m_hooks.openFolder)
        m_hooks.openFolder = [](const QString& folder) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };
    if (!m_hooks.readSettings)
        m_hooks.readSettings = [&form] { return OdczytajUstawieniaRejestr(form.SettingsPath); };
    if (!m_hooks.writeSettings)
        m_hooks.writeSettings = [&form] { return ZapiszUstawieniaRejestr(form.SettingsPath); };
    if (!m_hooks.exitProgram)
        m_hooks.exitProgram = [&form] { form.MenuKoniecBitBtnClick(); };
    if (!m_hooks.startPage)
        m_hooks.startPage = [&form](TPage::Id strona) { startPageOf(form, strona); };
    if (!m_hooks.meteoOn)
        m_hooks.meteoOn = [] { return OdczytMeteoOn(); };
    if (!m_hooks.meteoOff)
        m_hooks.meteoOff = [] { return OdczytMeteoOff(); };
    if (!m_hooks.usbLibraryVersion)
        m_hooks.usbLibraryVersion = [] { return int(GetUSBLibraryVersion()); };

// The lists of edits, checks and sliders are macros that expand to one assignment per entry, so a
// new entry in a list gets its start value without a change here. The arrays are written directly
// and no signal goes out; a view has to read the start state from the model.
#define ZYL_SERVICE_EDIT_START(name, lo, hi, start, dec) m_values[std::size_t(TServiceEdit::name)] = start;
    ZYL_SERVICE_EDITS(ZYL_SERVICE_EDIT_START)
#undef ZYL_SERVICE_EDIT_START
#define ZYL_SERVICE_CHECK_START(name, start) m_checks[std::size_t(TServiceCheck::name)] = start;
    ZYL_SERVICE_CHECKS(ZYL_SERVICE_CHECK_START)
#undef ZYL_SERVICE_CHECK_START
#define ZYL_SERVICE_SLIDER_START(name, lo, hi, start) m_sliders[std::size_t(TServiceSlider::name)] = {start, lo, hi};
    ZYL_SERVICE_SLIDERS(ZYL_SERVICE_SLIDER_START)
#undef ZYL_SERVICE_SLIDER_START
    m_labelShown.fill(true);
    m_labelShown[std::size_t(TServiceLabel::Wsp3DUwagaLabel)] = false;
    m_labelShown[std::size_t(TServiceLabel::SerwisMeteoReadLabel)] = false;
    m_circleCaption = WyswietlString(QStringLiteral("InfoKolkoWlacz"), QStringLiteral("Wlacz"));
    showProgramFolder();

    // Made but not started: updateBeamTimer runs it while the Settings tab is on screen. The chart
    // timer and the flush timer below, in contrast, run from construction on, whether or not the
    // page is shown.
    SerwisBeamStrengthTimer = new QTimer(this);
    SerwisBeamStrengthTimer->setInterval(500);
    connect(SerwisBeamStrengthTimer, &QTimer::timeout, this, &TServiceController::SerwisBeamStrengthTimerTimer);
    SerwisWykresTimer = new QTimer(this);
    SerwisWykresTimer->setInterval(100);
    connect(SerwisWykresTimer, &QTimer::timeout, this, &TServiceController::SerwisWykresTimerTimer);
    SerwisWykresTimer->start();
    // Not started here either; at 40 ms it ticks 25 times a second once it runs.
    SaveLogStabilizationAnd3DTimer = new QTimer(this);
    SaveLogStabilizationAnd3DTimer->setInterval(40);
    connect(SaveLogStabilizationAnd3DTimer, &QTimer::timeout, this, &TServiceController::SaveLogStabilizationAnd3DTimerTimer);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setInterval(250);
    connect(m_flushTimer, &QTimer::timeout, this, &TServiceController::FlushRecordings);
    m_flushTimer->start();
}

// Closes the recordings and switches the terminal flags off. The flags live on after the
// controller, so without this they would go on asking for data and frames for a terminal that no
// longer exists.
TServiceController::~TServiceController()
{
    m_terminalRecording.close();
    m_chartRecording.close();
    m_stabilisationLog.CloseLogFile();
    serviceTerminalFlags().storeData = false;
    serviceTerminalFlags().showFrames = false;
    serviceTerminalFlags().showData = false;
}

// ---------------------------------------------------------------- model

void TServiceController::setValue(TServiceEdit e, double v)
{
    // The value is stored before the signal goes out, so a slot that reads the model back sees the
    // new value. The other setters keep the same order. The way in from the operator, editChanged,
    // stores without a signal, which avoids an echo to the widget that was just edited.
    m_values[std::size_t(e)] = v;
    Q_EMIT valueShown(e, v);
}

void TServiceController::setCheck(TServiceCheck c, bool on)
{
    m_checks[std::size_t(c)] = on;
    Q_EMIT checkShown(c, on);
}

void TServiceController::setSlider(TServiceSlider s, int pos, int min, int max)
{
    // Nothing is clamped here; the caller passes a position that already fits the range, as
    // SettingsToControls does.
    m_sliders[std::size_t(s)] = {pos, min, max};
    Q_EMIT sliderShown(s, pos, min, max);
}

void TServiceController::setText(TServiceLabel l, const QString& text)
{
    m_labels[std::size_t(l)] = text;
    Q_EMIT labelText(l, text);
}

void TServiceController::setLabelShown(TServiceLabel l, bool on)
{
    m_labelShown[std::size_t(l)] = on;
    Q_EMIT labelVisible(l, on);
}

// Appends a line and drops the oldest when the list holds more than `cap`. The test comes before
// the append, so a full list settles at cap + 1 lines: with a cap of 100, a list of 101 loses one
// and gains one. The view is told of the removal first and the addition second, and has to follow
// in that order to stay equal to the model.
void TServiceController::addLine(TServiceList l, const QString& text, int cap)
{
    QStringList& lista = m_lists[std::size_t(l)];
    if (lista.size() > cap) {
        lista.removeFirst();
        Q_EMIT firstLineRemoved(l);
    }
    lista.append(text);
    Q_EMIT lineAdded(l, text);
}

void TServiceController::clearList(TServiceList l)
{
    m_lists[std::size_t(l)].clear();
    Q_EMIT listCleared(l);
}

// The edit's value rounded to the nearest whole number, halves away from zero: 2.5 gives 3 and
// -2.5 gives -3. Frames that must not round up use `t` instead.
int TServiceController::r(TServiceEdit e) const
{
    return int(std::lround(value(e)));
}

// The edit's value with its fraction cut off towards zero: 12.9 gives 12 and -2.7 gives -2.
int TServiceController::t(TServiceEdit e) const
{
    return int(std::trunc(value(e)));
}

// Sends one frame through the hook and passes on whether it went out. Only the low 16 bits of each
// data word survive: -1 leaves as 65535, and 70000 would leave as 4464, so larger values have to
// be split or limited by the caller.
bool TServiceController::send(int cel, int rozkaz, int dane_h, int dane_l)
{
    // The words go out as 16 bits: a negative value as its two's complement.
    return m_hooks.sendFrame(cel, rozkaz, dane_h & 0xFFFF, dane_l & 0xFFFF);
}

// Sends a request to the SYS target and reports on the status line whether an answer came within
// kAnswerMs. It does not wait: the timeout is a deferred step. A frame that could not be sent
// leaves the pending entry as it was and starts no timeout.
void TServiceController::askFor(TAnswer a, int rozkaz)
{
    const QString zadanie = QStringLiteral("%1/%2").arg(TargetSYS).arg(rozkaz);
    if (!send(TargetSYS, rozkaz, 0, 0)) {
        Q_EMIT statusShown(L("InfoBrakInterf", "No connection with the laser head"));
        return;
    }
    // Each request gets its own serial number, and the pending entry for its answer holds it: 0
    // means nothing is expected, a positive number is waiting, a negative one has timed out. If
    // request 5 is repeated as 6, the timeout of 5 finds 6 in the entry and stays silent.
    const int nr = ++m_answerSerial;
    m_answerPending[std::size_t(a)] = nr;
    Q_EMIT statusShown(L("SerwisCzekaNaOdpowiedz", "Request %1 sent; waiting for the head's answer...").arg(zadanie));
    defer(kAnswerMs, [this, a, nr, zadanie] {
        if (m_answerPending[std::size_t(a)] != nr)
            return;
        // The entry turns negative instead of going to 0, so an answer that comes late is still
        // recognised by `answered` and replaces the timeout message.
        m_answerPending[std::size_t(a)] = -nr;
        Q_EMIT statusShown(L("SerwisBrakOdpowiedzi", "The head did not answer request %1 within %2 s.")
                               .arg(zadanie, QString::number(kAnswerMs / 1000.0)));
    });
}

// Called when an answer of this kind arrives. Data that nobody asked for, with the entry at 0,
// leaves the status line alone; otherwise the entry is cleared, which also silences the timeout
// still to come.
void TServiceController::answered(TAnswer a)
{
    if (m_answerPending[std::size_t(a)] == 0)
        return;
    m_answerPending[std::size_t(a)] = 0;
    Q_EMIT statusShown(L("SerwisOdpowiedzOtrzymana", "The head answered."));
}

void TServiceController::defer(int ms, std::function<void()> step)
{
    m_hooks.defer(ms, std::move(step));
}

// Asks the ADC target for a new laser state and, 50 ms later, runs `potem`. The function returns
// at once and does not look at whether the state frame was sent, so the follow-up runs in either
// case. An empty `potem` means just the change of state.
void TServiceController::ZmianaStanuLasera(int stan, std::function<void()> potem)
{
    send(TargetADC, 100, stan, 0);
    // The board needs a moment in its new state before the next frame.
    if (potem)
        defer(50, std::move(potem));
}

// Puts the laser into its programming state before `then` sends a parameter. The step runs after
// the delay, so edit values read inside the lambda are those of that moment, not of the click.
// Nothing here returns the laser to its former state.
void TServiceController::programming(std::function<void()> then)
{
    ZmianaStanuLasera(_Programowanie, std::move(then));
}

QString TServiceController::serviceFolder() const
{
    if (!m_hooks.serviceFolder.isEmpty())
        return m_hooks.serviceFolder;
    return QDir(TAppDataHelper::programDataFolder()).filePath(QStringLiteral("service"));
}

QString TServiceController::programFolder() const
{
    if (!m_hooks.programFolder.isEmpty())
        return m_hooks.programFolder;
    // The hook's folder comes first, then the program's main folder, and the directory of the
    // executable when that is empty.
    return Katalog_Glowny.isEmpty() ? QCoreApplication::applicationDirPath() : Katalog_Glowny;
}

// Finds out by trying: the folder is created if missing and a temporary file opened in it. Qt
// replaces the X letters with a unique name, so no existing file is touched, and the file is
// removed when `proba` goes out of scope. An empty path counts as not writable.
bool TServiceController::serviceFolderWritable() const
{
    const QString folder = serviceFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QTemporaryFile proba(QDir(folder).filePath(QStringLiteral("probe_XXXXXX")));
    return proba.open();
}

// Names the laser states 0 to 5 in the chosen language, with the built-in text as the fallback.
// Other numbers give an empty string, so a caller can tell an unknown state from a named one.
QString TServiceController::LaserStateText(int stan)
{
    switch (stan) {
    case 0: return WyswietlString(QStringLiteral("InfoStanLasera0"), QStringLiteral("Start"));
    case 1: return WyswietlString(QStringLiteral("InfoStanLasera1"), QStringLiteral("Wygrzewanie wstępne"));
    case 2: return WyswietlString(QStringLiteral("InfoStanLasera2"), QStringLiteral("Grzanie lasera"));
    case 3: return WyswietlString(QStringLiteral("InfoStanLasera3"), QStringLiteral("Włączona pętla stabilizacji"));
    case 4: return WyswietlString(QStringLiteral("InfoStanLasera4"), QStringLiteral("Stabilna praca - pomiar"));
    case 5: return WyswietlString(QStringLiteral("InfoStanLasera5"), QStringLiteral("Programowanie"));
    default: return {};
    }
}

// ---------------------------------------------------------------- operator

void TServiceController::editChanged(TServiceEdit e, double v)
{
    // Stored before the handler is called, so that the handler finds the new value in the model.
    m_values[std::size_t(e)] = v;
    if (e == TServiceEdit::AQBSignalSpinEdit)
        AQBSignalSpinEditChange();
}

// Confirming one of the three frame edits sends the frame, just as its button does. Other edits
// ignore the confirmation.
void TServiceController::editEntered(TServiceEdit e)
{
    if (e == TServiceEdit::SerwisRamkaKomendaRealSpinEdit || e == TServiceEdit::SerwisRamkaDane1RealSpinEdit
        || e == TServiceEdit::SerwisRamkaDane2RealSpinEdit)
        SerwisRamkaWyslijButtonClick();
}

void TServiceController::stateChosen(int index)
{
    // Keeps indices 0 to 5, the states LaserStateText can name; anything else, such as the -1 of
    // an empty selection or a 6, becomes -1 for "none chosen".
    m_state = index >= 0 && index <= 5 ? index : -1;
}

// Takes a check the operator changed. The model is updated first; then the switch passes the state
// to wherever it is used. setCheck does not come through here, so code that sets a check itself
// must also set the flag behind it.
void TServiceController::checkClicked(TServiceCheck c, bool on)
{
    m_checks[std::size_t(c)] = on;
    using C = TServiceCheck;
    switch (c) {
    case C::SerwisUstawieniaIgnorujPoziomCheckBox:
        SerwisUstawieniaIgnorujPoziomCheckBoxClick();
        break;
    case C::SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox:
        // Two places on purpose: the flag takes effect at once, while the settings value is what a
        // later save writes out.
        serviceSignalFlags().ignoreExcessiveSpeed = on;
        ProgramSettings().SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox = on;
        break;
    case C::CheckBox1:
        CheckBox1Click(on);
        break;
    case C::SerwisPierwszePrzerwanieWiazkiCheckBox:
        serviceSignalFlags().firstBeamBreak = on;
        ProgramSettings().SerwisPierwszePrzerwanieWiazkiCheckBox = on;
        break;
    case C::SerwisMeteoUsrednianieCheckBox:
        ProgramSettings().SerwisMeteoUsrednianieCheckBox = on;
        // Changes this one field inside the shared switches; the field for the weather tab, which
        // publishTab writes, stays as it is.
        WeatherSwitchesSlot.update([on](TWeatherSwitches& s) { s.SerwisMeteoUsrednianieCheckBox = on; });
        break;
    case C::SerwisTerminalWyswietlajDaneCheckBox:
        serviceTerminalFlags().showData = on;
        break;
    case C::SerwisShowDataCheckBox:
        serviceTerminalFlags().showFrames = on;
        break;
    case C::SerwisTerminalZapisDaneCheckBox:
        SerwisTerminalZapisDaneCheckBoxClick(on);
        break;
    case C::SerwisWykresZapisWykresCheckBox:
        SerwisWykresZapisWykresCheckBoxClick(on);
        break;
    case C::SaveLogStabilizationAnd3DCheckBox:
        SaveLogStabilizationAnd3DCheckBoxClick(on);
        break;
    case C::SerwisMonitorujCheckBox:
        SerwisMonitorujCheckBoxClick(on);
        break;
    case C::SerwisZapiszSniffCheckBox:
        SerwisZapiszSniffCheckBoxClick(on);
        break;
    case C::SerwisMonitorAutoStartCheckBox:
        SniffAutoStart = on;
        break;
    case C::SerwisFiltrWyslaneCheckBox: SniffFiltrWyslane = on; break;
    case C::SerwisFiltrOdebraneCheckBox: SniffFiltrOdebrane = on; break;
    case C::SerwisFiltrADCCheckBox: SniffFiltrADC = on; break;
    case C::SerwisFiltrDSPCheckBox: SniffFiltrDSP = on; break;
    case C::SerwisFiltrSYSCheckBox: SniffFiltrSYS = on; break;
    case C::SerwisFiltrCRCCheckBox: SniffFiltrCRC = on; break;
    case C::SerwisFiltrDaneCheckBox: SniffFiltrDane = on; break;
    case C::SerwisFiltrRamkaPowitalnaCheckBox: SniffFiltrRamkaPowitalna = on; break;
    case C::SerwisRamkaADCRadioButton:
    case C::SerwisRamkaDSPRadioButton:
    case C::SerwisRamkaSYSRadioButton:
        // One of the three: the others go off.
        if (on) {
            // Leaves exactly one of the three targets set in the model. No checkShown is sent for
            // the others, so the view has to switch its own radio buttons. A button going off
            // needs no extra step, since its entry was already cleared above.
            for (C k : {C::SerwisRamkaADCRadioButton, C::SerwisRamkaDSPRadioButton, C::SerwisRamkaSYSRadioButton})
                m_checks[std::size_t(k)] = k == c;
        }
        break;
    default:
        // FlagaAD5620CheckBox, FlagaXC3S400CheckBox: sent with "Zapis";
        // DPShowServiceTabCheckBox, DCShowServiceTabCheckBox: read when a
        // continuous test is entered.
        break;
    }
}

void TServiceController::sliderMoved(TServiceSlider s, int pos)
{
    Slider& sl = m_sliders[std::size_t(s)];
    // Limits the position to the slider's current range before a handler runs, since the handlers
    // take no argument: with a range of 1 to 10, a reported 12 is stored as 10.
    sl.pos = std::clamp(pos, sl.min, sl.max);
    switch (s) {
    case TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar: SerwisUstawieniaWskaznikMaxScrollBarChange(); break;
    case TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar: SerwisUstawieniaWskaznikMinScrollBarChange(); break;
    case TServiceSlider::SerwisMeteoUsrednianieScrollBar: SerwisMeteoUsrednianieScrollBarChange(); break;
    case TServiceSlider::SerwisZYLOdswiezTrackBar: SerwisZYLOdswiezTrackBarChange(); break;
    }
}

// Maps each button to its action. Simple frames are sent from here as they are, parameter writes
// are wrapped in `programming`, and reads that expect a reply go through askFor. The switch has no
// default, which lets the compiler warn about a command without a case.
void TServiceController::command(TServiceCommand c)
{
    using K = TServiceCommand;
    // Bundles the hooks for the weather and XY button functions, so that they use the same
    // replaceable link as the rest of the controller. It is built anew for each command.
    const TServiceDataLink lacze{m_hooks.sendFrame, m_hooks.meteoOn, m_hooks.meteoOff};
    switch (c) {
    case K::SerwisWrocButton: SerwisWrocButtonClick(); break;
    case K::SerwisKoniecButton: SerwisKoniecButtonClick(); break;
    case K::SerwisOdczytajUstawieniaRejestrButton: SerwisOdczytajUstawieniaRejestrButtonClick(); break;
    case K::SerwisZapiszUstawieniaRejestrButton: SerwisZapiszUstawieniaRejestrButtonClick(); break;
    case K::OpenConfigFolderButton: OpenConfigFolderButtonClick(); break;
    case K::OpenDataFolderButton: OpenDataFolderButtonClick(); break;
    case K::SerwisMeteoOnButton: SerwisMeteoOnButtonClick(lacze); break;
    case K::SerwisMeteoOffButton: SerwisMeteoOffButtonClick(lacze); break;
    case K::SerwisXYOnButton: SerwisXYOnButtonClick(lacze); break;
    case K::SerwisXYOffButton: SerwisXYOffButtonClick(lacze); break;
    case K::SerwisXYZOnButton: SerwisXYZOnButtonClick(lacze); break;
    case K::SerwisXYZOffButton: SerwisXYZOffButtonClick(lacze); break;
    case K::SerwisADCRejestrWpiszButton: SerwisADCRejestrWpiszButtonClick(); break;
    case K::SerwisADCEpromWpiszButton: SerwisADCEpromWpiszButtonClick(); break;
    case K::SerwisADCRejestrEpromCzytajButton: SerwisADCRejestrEpromCzytajButtonClick(); break;
    case K::SerwisADCParametryStabilizacjiButton: SerwisADCParametryStabilizacjiButtonClick(); break;
    case K::SerwisADCGrzanieWstepneButton: SerwisADCGrzanieWstepneButtonClick(); break;
    case K::SerwisADCGrzanieWstepneONButton: send(TargetADC, 5, 1, 0); break;
    case K::SerwisADCGrzanieWstepneOFFButton: send(TargetADC, 5, 0, 0); break;
    case K::SerwisADCUstawStanButton: SerwisADCUstawStanButtonClick(); break;
    case K::SerwisADCCzytajButton: send(TargetADC, 8, 0, 0); break;
    // The first data word selects the phase: 0 for the 0 degree button and 1 for the 180 degree
    // one, not the angle itself.
    case K::SerwisADCUstawFazeLasera0Button:
        programming([this] { send(TargetADC, 50, 0, 0); });
        break;
    case K::SerwisADCUstawFazeLasera180Button:
        programming([this] { send(TargetADC, 50, 1, 0); });
        break;
    case K::SerwisOdczytParametryPIDButton: askFor(TAnswer::PID, 161); break;
    case K::SerwisZapisParametryPIDButton: SerwisZapisParametryPIDButtonClick(); break;
    case K::SerwisADCPBSCoeffReadButton: SerwisADCPBSCoeffReadButtonClick(); break;
    case K::SerwisADCPBSCoeffWriteButton: SerwisADCPBSCoeffWriteButtonClick(); break;
    case K::SerwisZYLOffsetButton:
        programming([this] {
            send(TargetSYS, 165, r(TServiceEdit::SerwisZYLOffset1RealSpinEdit),
                 r(TServiceEdit::SerwisZYLOffset2RealSpinEdit));
        });
        break;
    case K::SerwisZYLAmplButton:
        programming([this] {
            send(TargetSYS, 166, r(TServiceEdit::SerwisZYLAmpl1RealSpinEdit),
                 r(TServiceEdit::SerwisZYLAmpl2RealSpinEdit));
        });
        break;
    // Two buttons, one request and one pending entry. Pressing the second while the first still
    // waits gives the entry a new serial, and the earlier timeout then says nothing.
    case K::SerwisZYLReadButton:
    case K::ALRASRReadButton:
        askFor(TAnswer::ZYLBeam, 164);
        break;
    case K::SerwisZYLWlaczButton: send(TargetSYS, 145, 0, 0); break;
    case K::SerwisZYLWylaczButton: send(TargetSYS, 146, 0, 0); break;
    // Request 167 carries a mode in its first data word: 1 and 2 for the two "on" buttons, 0 for
    // off. One mode replaces the other, so a single off button serves both.
    case K::SerwisZYLWykresOnButton: send(TargetSYS, 167, 1, 0); break;
    case K::SerwisOnLRButton: send(TargetSYS, 167, 2, 0); break;
    case K::SerwisZYLWykresOffButton: send(TargetSYS, 167, 0, 0); break;
    case K::SerwisZYLOdczytFazaButton: SerwisZYLOdczytFazaButtonClick(); break;
    case K::SerwisZYLZapisFazaButton: SerwisZYLZapisFazaButtonClick(); break;
    // Two frames in a fixed order, 170 and then 169. Only the second is followed up with a
    // timeout.
    case K::SerwisOdczytStatystykiButton:
        send(TargetSYS, 170, 0, 0);
        askFor(TAnswer::Statistics, 169);
        break;
    case K::ZYLResetLaserButton: send(TargetDSP, 43, 1, 1); break;
    case K::DaneZKolkaButton: DaneZKolkaButtonClick(); break;
    case K::ALRWriteButton:
        programming([this] {
            send(TargetSYS, 165, r(TServiceEdit::ALRCh1RealSpinEdit), r(TServiceEdit::ALRCh2RealSpinEdit));
        });
        break;
    case K::ASRWriteButton:
        programming([this] {
            send(TargetSYS, 165, r(TServiceEdit::ASRCh1RealSpinEdit), r(TServiceEdit::ASRCh2RealSpinEdit));
        });
        break;
    case K::SerwisWersjaSNSystemZapiszButton: SerwisWersjaSNSystemZapiszButtonClick(); break;
    case K::SerwisWersjaSNADCZapiszButton: SerwisWersjaSNADCZapiszButtonClick(); break;
    case K::SerwisWersjaReadButton: SerwisWersjaReadButtonClick(); break;
    // Request 120 sets three levels; the first data word tells them apart, 0 for zero, 1 for the
    // minimum and 2 for the maximum. The value goes in the second word with its fraction cut off,
    // so 12.9 is sent as 12.
    case K::SerwisBeamStrengthZeroSetButton:
        programming([this] { send(TargetADC, 120, 0, t(TServiceEdit::SerwisBeamStrengthZeroRealSpinEdit)); });
        break;
    case K::SerwisBeamStrengthMinSetButton:
        programming([this] { send(TargetADC, 120, 1, t(TServiceEdit::SerwisBeamStrengthMinRealSpinEdit)); });
        break;
    case K::SerwisBeamStrengthMaxSetButton:
        programming([this] { send(TargetADC, 120, 2, t(TServiceEdit::SerwisBeamStrengthMaxRealSpinEdit)); });
        break;
    case K::SerwisRamkaWyslijButton: SerwisRamkaWyslijButtonClick(); break;
    case K::SerwisRamkaWyczyscButton: clearList(TServiceList::SerwisRamkaListBox); break;
    case K::SerwisTerminalWyczyscButton: SerwisTerminalWyczyscButtonClick(); break;
    }
}

// ---------------------------------------------------------------- shell

void TServiceController::WejdzTrybSerwisowy()
{
    m_form.WejdzTrybSerwisowy();
}

// Leaves the service page. The rotary's calibration mode is ended first, while the service page is
// still current, so the page started next does not begin with it on. Without accessories that step
// is skipped.
void TServiceController::SerwisWrocButtonClick()
{
    if (TAccessories* a = m_form.akcesoria())
        a->rotary().SetCalibrationMode(false);
    m_hooks.startPage(ServiceReturnPage(m_form.Panel_Przed_Serwis));
    m_form.StatusBarRepaint();
}

void TServiceController::SerwisKoniecButtonClick()
{
    m_hooks.exitProgram();
}

void TServiceController::SerwisOdczytajUstawieniaRejestrButtonClick()
{
    // The controls follow only a successful read; after a failed one they keep what the operator
    // sees.
    if (m_hooks.readSettings())
        SettingsToControls();
}

void TServiceController::SerwisZapiszUstawieniaRejestrButtonClick()
{
    // The model has to be copied first, because the write stores the program's settings and not
    // the controls.
    ControlsToSettings();
    m_hooks.writeSettings();
}

// Turning the check on also overwrites three straightness settings. Turning it off clears just the
// mode; the former values are not kept and do not come back.
void TServiceController::CheckBox1Click(bool on)
{
    ProstoliniowoscDynamiczne3D.store(on);
    if (!on)
        return;
    // Dynamic 3D straightness: no stop time, no 3D averaging, no statistics.
    ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit = 0.0;
    ProstoliniowoscCzasUsredeniania3D = 0;
    ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 2;
}

void TServiceController::OpenConfigFolderButtonClick()
{
    openFolderOrSay(TAppDataHelper::programDataFolder());
}

void TServiceController::OpenDataFolderButtonClick()
{
    openFolderOrSay(programFolder());
}

void TServiceController::openFolderOrSay(const QString& folder)
{
    // Without a file manager the desktop only logs the refusal; the operator
    // pressed the button and is told, with the folder to look for himself.
    if (m_hooks.openFolder(folder))
        return;
    ShowWarning(FormatTextV(WyswietlString(QStringLiteral("ErrOtwarcieKatalogu"),
                                           QStringLiteral("The folder could not be opened: %s")),
                            QDir::toNativeSeparators(folder)));
}

void TServiceController::showProgramFolder()
{
    setText(TServiceLabel::SerwisNazwaKatalogLabel,
            WyswietlString(QStringLiteral("InfoSerwisProgram"), QStringLiteral("Program:")) + QLatin1Char(' ')
                + QDir::toNativeSeparators(programFolder()));
}

void TServiceController::pageShownChanged(bool shown)
{
    // Set before the calls below: updateBeamTimer and publishTab both work from m_pageShown
    // together with m_tab.
    m_pageShown = shown;
    // The folder is settled at start-up, after the page may have been made.
    if (shown)
        showProgramFolder();
    updateBeamTimer();
    publishTab();
    if (shown && m_tab == TServiceTab::Sniffer)
        SerwisSnifferTabSheetShow();
}

void TServiceController::tabShown(TServiceTab tab)
{
    m_tab = tab;
    updateBeamTimer();
    publishTab();
    if (tab == TServiceTab::Sniffer)
        SerwisSnifferTabSheetShow();
}

// Publishes which tab is on screen, for code outside the page. A flag is true only while the page
// is shown and its tab is chosen, so at most one of the five is set and hiding the page clears
// them all. It must run after every change of m_pageShown or m_tab, or the flags go stale.
void TServiceController::publishTab()
{
    TServiceViewFlags& f = serviceViewFlags();
    f.xyTab = m_pageShown && m_tab == TServiceTab::XY;
    f.calibration3DTab = m_pageShown && m_tab == TServiceTab::Calibration3D;
    f.xyzTab = m_pageShown && m_tab == TServiceTab::XYZ;
    f.opticsTab = m_pageShown && m_tab == TServiceTab::Optics;
    const bool meteo = m_pageShown && m_tab == TServiceTab::Meteo;
    WeatherSwitchesSlot.update([meteo](TWeatherSwitches& s) { s.SerwisMeteoTabSheet = meteo; });
}

// Runs the beam strength timer while the Settings tab is on screen. Starting a QTimer that is
// already running would begin its interval again, so repeated calls could keep pushing the 500 ms
// tick back; hence the check for isActive.
void TServiceController::updateBeamTimer()
{
    const bool biegnie = m_pageShown && m_tab == TServiceTab::Settings;
    if (biegnie && !SerwisBeamStrengthTimer->isActive())
        SerwisBeamStrengthTimer->start();
    else if (!biegnie)
        SerwisBeamStrengthTimer->stop();
}

bool TServiceController::beamStrengthTimerActive() const
{
    return SerwisBeamStrengthTimer->isActive();
}

bool TServiceController::stabilisationLogTimerActive() const
{
    return SaveLogStabilizationAnd3DTimer->isActive();
}

// Copies the program's settings into the model and the view. setCheck stores and signals without
// the side effects of a click, so the live flags have to be set separately below.
void TServiceController::SettingsToControls()
{
    const TSettingsValues& u = ProgramSettings();
    setCheck(TServiceCheck::SerwisUstawieniaIgnorujPoziomCheckBox, u.SerwisUstawieniaIgnorujPoziomCheckBox);
    setCheck(TServiceCheck::SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox,
             u.SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox);
    setCheck(TServiceCheck::SerwisPierwszePrzerwanieWiazkiCheckBox, u.SerwisPierwszePrzerwanieWiazkiCheckBox);
    setCheck(TServiceCheck::SerwisMeteoUsrednianieCheckBox, u.SerwisMeteoUsrednianieCheckBox);
    serviceSignalFlags().ignoreLevel = u.SerwisUstawieniaIgnorujPoziomCheckBox;
    serviceSignalFlags().ignoreExcessiveSpeed = u.SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox;
    serviceSignalFlags().firstBeamBreak = u.SerwisPierwszePrzerwanieWiazkiCheckBox;
    // The saved position may lie outside the slider's range, so it is clamped and the range itself
    // is kept. setSlider does not call the change handler, which is why the handler is run by hand
    // right after it.
    const Slider& m = m_sliders[std::size_t(TServiceSlider::SerwisMeteoUsrednianieScrollBar)];
    setSlider(TServiceSlider::SerwisMeteoUsrednianieScrollBar,
              std::clamp(int(u.SerwisMeteoUsrednianieScrollBar), m.min, m.max), m.min, m.max);
    SerwisMeteoUsrednianieScrollBarChange();

    // The sniffer's switches come from their own global variables, not from the settings
    // structure.
    setCheck(TServiceCheck::SerwisMonitorAutoStartCheckBox, SniffAutoStart.load());
    setCheck(TServiceCheck::SerwisFiltrWyslaneCheckBox, SniffFiltrWyslane.load());
    setCheck(TServiceCheck::SerwisFiltrOdebraneCheckBox, SniffFiltrOdebrane.load());
    setCheck(TServiceCheck::SerwisFiltrADCCheckBox, SniffFiltrADC.load());
    setCheck(TServiceCheck::SerwisFiltrDSPCheckBox, SniffFiltrDSP.load());
    setCheck(TServiceCheck::SerwisFiltrSYSCheckBox, SniffFiltrSYS.load());
    setCheck(TServiceCheck::SerwisFiltrCRCCheckBox, SniffFiltrCRC.load());
    setCheck(TServiceCheck::SerwisFiltrDaneCheckBox, SniffFiltrDane.load());
    setCheck(TServiceCheck::SerwisFiltrRamkaPowitalnaCheckBox, SniffFiltrRamkaPowitalna.load());
    // A start asked for by the last run: monitoring and its files now.
    if (SniffMonitor.load() && !sniffSentStream().isOpen()) {
        // Reached only while the stream for sent frames is closed, so reading the settings again
        // during a recording does not start its files a second time.
        setCheck(TServiceCheck::SerwisMonitorujCheckBox, true);
        setCheck(TServiceCheck::SerwisZapiszSniffCheckBox, true);
        SniffZarzadzajPlikami();
    }
}

// Copies four checks and the averaging slider from the model to the program's settings, in memory
// only; the caller writes them out. The sniffer's switches are missing because a click stores them
// in their globals directly.
void TServiceController::ControlsToSettings()
{
    TSettingsValues& u = ProgramSettings();
    u.SerwisUstawieniaIgnorujPoziomCheckBox = isChecked(TServiceCheck::SerwisUstawieniaIgnorujPoziomCheckBox);
    u.SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox =
        isChecked(TServiceCheck::SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox);
    u.SerwisPierwszePrzerwanieWiazkiCheckBox = isChecked(TServiceCheck::SerwisPierwszePrzerwanieWiazkiCheckBox);
    u.SerwisMeteoUsrednianieCheckBox = isChecked(TServiceCheck::SerwisMeteoUsrednianieCheckBox);
    u.SerwisMeteoUsrednianieScrollBar = position(TServiceSlider::SerwisMeteoUsrednianieScrollBar);
}

} // namespace zyl

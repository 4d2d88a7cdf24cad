/*
 * Runs the optics part of the service page without touching widgets: texts, ticks and disabled
 * names sit in maps keyed by widget name, and signals tell the view what to show. Input comes in
 * through textEdited, checkClicked, axisChosen and clicked, which store the new state or run the
 * handler for that name; handlers check the stored text and send command frames to the head.
 * Values for display come back through the Set and Add methods. An EEPROM image transfer is
 * followed by a polling timer, started with the transfer and stopped at its end, while chart
 * points gather in m_profiles until a redraw is due.
 */
#include "app/pages/service/serviceoptics.h"

#include "app/pages/service/servicecontroller.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/language.h"
#include "core/log.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "core/mainthread.h"
#include "link/headstate.h"
#include "service/eeprom2d.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <bit>
#include <cmath>
#include <cstring>

namespace zyl {

namespace {

const QString kData[6] = {
    QStringLiteral("SerwisXYZOptykaData1Edit"), QStringLiteral("SerwisXYZOptykaData2Edit"),
    QStringLiteral("SerwisXYZOptykaData3Edit"), QStringLiteral("SerwisXYZOptykaData4Edit"),
    QStringLiteral("SerwisXYZOptykaData5Edit"), QStringLiteral("SerwisXYZOptykaData6Edit"),
};
const QString kTyp = QStringLiteral("SerwisOptykaKalibracjaTypEdit");
const QString kWsp = QStringLiteral("SerwisOptykaKalibracjaWspolczynnikEdit");
const QString kNr = QStringLiteral("SerwisXYZOptykaAdresEdit");
const QString kOffset = QStringLiteral("SerwisNewXYOffsetOldRealSpinEdit");
const QString kScale = QStringLiteral("SerwisNewXYScaleOldRealSpinEdit");
const QString kEepromStatus = QStringLiteral("SerwisNewXYEeprom2DStatusLabel");
const QString kEepromProgress = QStringLiteral("SerwisNewXYEeprom2DProgressBar");
const QString kOpticsStatus = QStringLiteral("SerwisXYZOptykaStatusLabel");
const QString kOpticsProgress = QStringLiteral("SerwisXYZOptykaProgressBar");

// Numerator of the gain in OpticsAxisWords(): divided by the width of an axis, it gives the gain
// that spreads that width over 2048 steps.
constexpr int kFullScale = 67106816;  // 2048 x 32767

// The channel's offset and scale as read: the program's separator (either
// separator is read back).
QString fixed3(double v)
{
    return formatFixed(v, 3);
}

// Pairs are inclusive at both ends, and a pair of equal ends is written as one number: {3,3} and
// {8,11} give "3, 8-11". No pairs give an empty string.
QString byteRanges(const std::vector<std::pair<int, int>>& r)
{
    QStringList s;
    for (const auto& [a, b] : r)
        s << (a == b ? QString::number(a) : QStringLiteral("%1-%2").arg(a).arg(b));
    return s.join(QStringLiteral(", "));
}

} // namespace

// One number for the whole program, kept while controllers come and go: the constructor shows it
// and textEdited() updates it. It is atomic so that other threads can read it without a lock. It
// starts at 4.
std::atomic<int>& serviceOpticsUnitNumber()
{
    static std::atomic<int> nr{4};
    return nr;
}

TServiceOpticsController::TServiceOpticsController(TServiceController& service, TServiceOpticsHooks hooks,
                                                   QObject* parent)
    : QObject(parent), m_service(service), m_hooks(std::move(hooks))
{
    // Hooks left empty are filled in here, so the rest of the class calls today, confirm and
    // message without testing them first.
    if (!m_hooks.today)
        m_hooks.today = [] { return QDate::currentDate(); };
    // Through the program's messenger: its boxes carry the program's title
    // when no caption is given, and stand above the window asking.
    if (!m_hooks.confirm)
        m_hooks.confirm = [](const QString& caption, const QString& text) {
            return messenger().ask(TMsgKind::Warning, caption, text, TMsgButtons::OkCancel) == TMsgAnswer::Ok;
        };
    if (!m_hooks.message)
        m_hooks.message = [](const QString& text) {
            messenger().ask(TMsgKind::Information, QString(), text, TMsgButtons::Ok);
        };
    // Built from m_hooks and not from the parameter, which was moved from in the initialiser list.
    m_optics = std::make_unique<TAckTransfer>(m_hooks.link, m_hooks.clock, m_hooks.options);

    // Starting texts. A name missing from the map reads as empty text, which number() refuses, so
    // an edit that must be valid before the user types needs an entry here.
    m_texts = {
        {QStringLiteral("SerwisXY3DFreqSpinEdit"), QStringLiteral("200")},
        {QStringLiteral("SerwisXY3DFiltrationCoeffSpinEdit"), QStringLiteral("200")},
        {kOffset, fixed3(0)},
        {kScale, fixed3(0)},
        {QStringLiteral("SerwisNewXYAutoGetChartDataOldRealSpinEdit"), QStringLiteral("2000")},
        {QStringLiteral("SerwisNewXYCheckLockLabel"), QStringLiteral("lock status: XXX")},
        {kNr, QString::number(serviceOpticsUnitNumber().load())},
        {QStringLiteral("SerwisXYZOptykaAdres1Edit"), QStringLiteral("00")},
        {QStringLiteral("SerwisXYZOptykaAdres2Edit"), QStringLiteral("00")},
        {QStringLiteral("SerwisXYZOptykaAdres3Edit"), QStringLiteral("00")},
    };
    // m_disabled holds just the names that are switched off. Both cancel buttons start there
    // because no transfer is running yet.
    m_disabled.insert(QStringLiteral("CancelEeprom2DButton"), true);
    m_disabled.insert(QStringLiteral("CancelOptykaButton"), true);

    SerwisXYNew3DGetChartTimer = new QTimer(this);
    // Same period as the starting text of the interval edit. The timer is not started here;
    // ticking the automatic chart box does that and sets the period again.
    SerwisXYNew3DGetChartTimer->setInterval(2000);
    connect(SerwisXYNew3DGetChartTimer, &QTimer::timeout, this, &TServiceOpticsController::SerwisXYNew3DGetChartTimerTimer);
    m_eepromTimer = new QTimer(this);
    m_eepromTimer->setInterval(kEepromPollMs);
    connect(m_eepromTimer, &QTimer::timeout, this, &TServiceOpticsController::Eeprom2DTimerTimer);
}

// Clears *m_alive first, so a delayed answer check still waiting in askOptics() sees that the
// controller is gone and leaves its members alone.
TServiceOpticsController::~TServiceOpticsController()
{
    *m_alive = false;
    // The recording flag lives outside this object, so it has to be put back here, or points would
    // go on being recorded with no page to show them.
    if (isChecked(QStringLiteral("CheckBox2")))
        serviceViewFlags().newXYChartRecording.store(false);
    // Cancel comes before wait, so that the wait lasts only until the transfer notices the request
    // and not until its last frame. Without the wait the transfer could outlive the members it
    // works with.
    m_optics->cancel();
    m_optics->wait();
}

bool TServiceOpticsController::chartTimerActive() const
{
    return SerwisXYNew3DGetChartTimer->isActive();
}

int TServiceOpticsController::chartTimerInterval() const
{
    return SerwisXYNew3DGetChartTimer->interval();
}

bool TServiceOpticsController::eepromTimerActive() const
{
    return m_eepromTimer->isActive();
}

bool TServiceOpticsController::opticsTransferRunning() const
{
    return m_optics->running();
}

// ---------------------------------------------------------------- helpers

bool TServiceOpticsController::send(int cel, int rozkaz, int dane_h, int dane_l)
{
    // Both words are cut to 16 bits, so a negative value goes out in two's complement: -1024
    // becomes 64512. Larger values would wrap without notice, so callers check ranges first. The
    // result tells whether the frame was handed over; askOptics() and the optics test depend on
    // it.
    return m_service.hooks().sendFrame(cel, rozkaz, dane_h & 0xFFFF, dane_l & 0xFFFF);
}

// For changes made by the program: the text is stored and also announced to the view. textEdited()
// is the way in for the user's typing and sends nothing back.
void TServiceOpticsController::setText(const QString& name, const QString& text)
{
    m_texts[name] = text;
    Q_EMIT textShown(name, text);
}

// Stores and announces the tick but runs no click handler, so a state reported by the head can be
// shown without a command being sent back.
void TServiceOpticsController::setCheck(const QString& name, bool on)
{
    m_checks[name] = on;
    Q_EMIT checkShown(name, on);
}

// An enabled name is removed from the map instead of being stored as false, because showAll()
// reports every key it finds there as disabled.
void TServiceOpticsController::setEnabled(const QString& name, bool on)
{
    if (on)
        m_disabled.remove(name);
    else
        m_disabled.insert(name, true);
    Q_EMIT enabledShown(name, on);
}

// Reads the stored text as a whole number in the given base; in base 16 "1A" gives 26. Empty,
// missing or malformed text gives nullopt, not 0, so callers can tell a real zero from a bad
// entry.
std::optional<int> TServiceOpticsController::number(const QString& name, int base) const
{
    bool ok = false;
    const int v = m_texts.value(name).trimmed().toInt(&ok, base);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void TServiceOpticsController::showMessage(const QString& text)
{
    m_hooks.message(text);
}

// An object supplied through the hooks comes before the program's shared one. The result may be
// null, and the callers test it.
TEeprom2D* TServiceOpticsController::eeprom() const
{
    if (m_hooks.eeprom)
        return m_hooks.eeprom.get();
    return Eeprom2D().get();
}

// The default dialogs are created at the first request and then kept for the controller's life;
// dialogs given in the hooks are used as they are.
IFileDialogs& TServiceOpticsController::dialogs()
{
    if (m_hooks.dialogs)
        return *m_hooks.dialogs;
    if (!m_ownDialogs)
        m_ownDialogs = std::make_shared<TQtFileDialogs>(QApplication::activeWindow());
    return *m_ownDialogs;
}

// Narrows the value to a 32-bit float, reverses its four bytes and splits the result into a high
// and a low word. For 1.0 the bits are 0x3F800000, reversed 0x0000803F, so the pair is {0, 32831}.
std::pair<int, int> TServiceOpticsController::ReversedSingle(double v)
{
    const auto bits = std::bit_cast<std::uint32_t>(float(v));
    const std::uint32_t r = (bits >> 24) | ((bits >> 8) & 0xFF00) | ((bits << 8) & 0xFF0000) | (bits << 24);
    return {int(r >> 16), int(r & 0xFFFF)};
}

// Turns an axis range into a gain and an offset such that value * gain / 32767 + offset puts low
// near -1024 and high near 1024. For 1000 to 5096 the width is 4096, the gain 67106816 / 4096 =
// 16383 after truncation, and the offset -500 - 1024 = -1524. Gives nullopt when the words cannot
// hold the result.
std::optional<std::pair<int, int>> TServiceOpticsController::OpticsAxisWords(int low, int high)
{
    // Refuses an empty or reversed range, which also keeps the division below from dividing by
    // zero.
    if (high <= low)
        return std::nullopt;
    const int gain = kFullScale / (high - low);
    // The gain must fit an unsigned 16-bit word. A width of 1024 gives 65534 and passes; 1023
    // gives 65598 and is refused. A width above kFullScale truncates to 0 and is refused too.
    if (gain < 1 || gain > 0xFFFF)
        return std::nullopt;
    const long offset = -std::lround(double(low) * gain / 32767.0) - 1024;
    // The offset is signed, and the caller masks it to 16 bits, so a value outside this range
    // would arrive as a different number.
    if (offset < -32768 || offset > 32767)
        return std::nullopt;
    return std::pair<int, int>{gain, int(offset)};
}

// ---------------------------------------------------------------- operator

void TServiceOpticsController::showAll()
{
    // Replays the whole stored state, for a view that has just been connected or has to be drawn
    // again.
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        Q_EMIT textShown(it.key(), it.value());
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        Q_EMIT checkShown(it.key(), it.value());
    // Only disabled names are reported, so the view has to start with its controls enabled.
    for (auto it = m_disabled.cbegin(); it != m_disabled.cend(); ++it)
        Q_EMIT enabledShown(it.key(), false);
    Q_EMIT axisShown(m_axis);
    Q_EMIT profilesChanged();
}

// Stores what the user typed without sending it back to the view, and without checking it; each
// handler checks the text when it needs it.
void TServiceOpticsController::textEdited(const QString& name, const QString& text)
{
    m_texts[name] = text;
    if (name == kNr) {
        bool ok = false;
        const int nr = text.trimmed().toInt(&ok);
        // The shared number becomes -1 when the text is not a whole number. The 0 to 255 limit is
        // not applied here: 300 is stored as 300, and unitNumber() refuses it when a command is
        // about to use it.
        serviceOpticsUnitNumber().store(ok ? nr : -1);
    }
}

// The tick is stored before the handler runs, because the handlers take no argument and read the
// state back through isChecked(). A box with no branch here, such as SerwisNewXYFlip3DCheckBox, is
// just remembered until a button uses it.
void TServiceOpticsController::checkClicked(const QString& name, bool on)
{
    m_checks[name] = on;
    if (name == QLatin1String("RangeFinderModeCheckBox"))
        RangeFinderModeCheckBoxClick();
    else if (name == QLatin1String("SerwisXYAutoCommunicationOnOffCheckBox"))
        SerwisXYAutoCommunicationOnOffCheckBoxClick();
    else if (name == QLatin1String("SerwisNewXYAutoConditioningOnOffCheckBox") ||
             name == QLatin1String("SerwisNewXYAutoConditioningGaussOnOffCheckBox"))
        SerwisNewXYAutoConditioningOnOffCheckBoxClick();
    else if (name == QLatin1String("SerwisNewXYAutoGetChartDataCheckBox"))
        SerwisNewXYAutoGetChartDataCheckBoxClick();
    else if (name == QLatin1String("CheckBox2"))
        CheckBox2Click();
    else if (name == QLatin1String("Absolute3DCheckBox"))
        Absolute3DCheckBoxClick();
}

void TServiceOpticsController::Absolute3DCheckBoxClick()
{
    // The flag is the opposite of the box: ticking it stores false.
    measurement3DWithInterferometer.store(!isChecked(QStringLiteral("Absolute3DCheckBox")));
}

void TServiceOpticsController::CheckBox2Click()
{
    const bool on = isChecked(QStringLiteral("CheckBox2"));
    if (on) {
        // Old points are dropped before recording is switched on, so the new run starts at x = 0
        // and is not joined to an earlier one. Unticking keeps the points on the chart.
        for (auto& s : m_profiles)
            s.clear();
        profilesTouched();
    }
    // The DSP decoder adds the calibrated points while the box is ticked.
    serviceViewFlags().newXYChartRecording.store(on);
    Q_EMIT newXYChartAxesShown(on);
}

void TServiceOpticsController::axisChosen(int index)
{
    // Stored without a range check; channelCommand() deals with an index outside 0 to 3.
    m_axis = index;
}

void TServiceOpticsController::clicked(const QString& name)
{
    using H = void (TServiceOpticsController::*)();
    // Built once at the first click and shared by all instances, as it holds member pointers and
    // no object. The XY and XYZ versions of the on and off buttons lead to the same handlers.
    static const QHash<QString, H> handlers = {
        {QStringLiteral("SerwisXYAutoOnButton"), &TServiceOpticsController::SerwisXYAutoOnButtonClick},
        {QStringLiteral("SerwisXYZAutoOnButton"), &TServiceOpticsController::SerwisXYAutoOnButtonClick},
        {QStringLiteral("SerwisXYAutoOffButton"), &TServiceOpticsController::SerwisXYAutoOffButtonClick},
        {QStringLiteral("SerwisXYZAutoOffButton"), &TServiceOpticsController::SerwisXYAutoOffButtonClick},
        {QStringLiteral("SerwisXY3DReadFreqButton"), &TServiceOpticsController::SerwisXY3DReadFreqButtonClick},
        {QStringLiteral("SerwisXY3DWriteFreqButton"), &TServiceOpticsController::SerwisXY3DWriteFreqButtonClick},
        {QStringLiteral("SerwisNewXYGetChartButton"), &TServiceOpticsController::SerwisNewXYGetChartButtonClick},
        {QStringLiteral("SerwisNewXYSaveChartButton"), &TServiceOpticsController::SerwisNewXYSaveChartButtonClick},
        {QStringLiteral("SerwisNewXYOffsetReadButton"), &TServiceOpticsController::SerwisNewXYOffsetReadButtonClick},
        {QStringLiteral("SerwisNewXYOffsetWriteButton"), &TServiceOpticsController::SerwisNewXYOffsetWriteButtonClick},
        {QStringLiteral("SerwisNewXYOffsetResetButton"), &TServiceOpticsController::SerwisNewXYOffsetResetButtonClick},
        {QStringLiteral("SerwisNewXYScaleReadButton"), &TServiceOpticsController::SerwisNewXYScaleReadButtonClick},
        {QStringLiteral("SerwisNewXYScaleWriteButton"), &TServiceOpticsController::SerwisNewXYScaleWriteButtonClick},
        {QStringLiteral("SerwisNewXYScaleResetButton"), &TServiceOpticsController::SerwisNewXYScaleResetButtonClick},
        {QStringLiteral("SerwisNewXYFlip3DReadButton"), &TServiceOpticsController::SerwisNewXYFlip3DReadButtonClick},
        {QStringLiteral("SerwisNewXYFlip3DWriteButton"), &TServiceOpticsController::SerwisNewXYFlip3DWriteButtonClick},
        {QStringLiteral("SerwisNewXYLockButton"), &TServiceOpticsController::SerwisNewXYLockButtonClick},
        {QStringLiteral("SerwisNewXYUnlockButton"), &TServiceOpticsController::SerwisNewXYUnlockButtonClick},
        {QStringLiteral("SerwisNewXYCheckLockButton"), &TServiceOpticsController::SerwisNewXYCheckLockButtonClick},
        {QStringLiteral("ReadEeprom2DButton"), &TServiceOpticsController::ReadEeprom2DButtonClick},
        {QStringLiteral("WriteEeprom2DButton"), &TServiceOpticsController::WriteEeprom2DButtonClick},
        {QStringLiteral("CancelEeprom2DButton"), &TServiceOpticsController::CancelEeprom2DButtonClick},
        {QStringLiteral("SerwisXYZOptykaPobierzAdresButton"),
         &TServiceOpticsController::SerwisXYZOptykaPobierzAdresButtonClick},
        {QStringLiteral("SerwisXYZOptykaKalibracjaZarejestrowaneButton"),
         &TServiceOpticsController::SerwisXYZOptykaKalibracjaZarejestrowaneButtonClick},
        {QStringLiteral("SerwisXYZOptykaUstawAdresButton"),
         &TServiceOpticsController::SerwisXYZOptykaUstawAdresButtonClick},
        {QStringLiteral("SerwisXYZOptykaRejestrujAdresButton"),
         &TServiceOpticsController::SerwisXYZOptykaRejestrujAdresButtonClick},
        {QStringLiteral("SerwisXYZOptykaResetAdresButton"),
         &TServiceOpticsController::SerwisXYZOptykaResetAdresButtonClick},
        {QStringLiteral("SerwisXYZOptykaKalibracjaPobierzButton"),
         &TServiceOpticsController::SerwisXYZOptykaKalibracjaPobierzButtonClick},
        {QStringLiteral("SerwisXYZOptykaKalibracjaUstawButton"),
         &TServiceOpticsController::SerwisXYZOptykaKalibracjaUstawButtonClick},
        {QStringLiteral("SerwisXYZOptykaKalibracjaTestButton"),
         &TServiceOpticsController::SerwisXYZOptykaKalibracjaTestButtonClick},
        {QStringLiteral("CancelOptykaButton"), &TServiceOpticsController::CancelOptykaButtonClick},
    };
    // A click that arrives after its button was switched off is dropped, so a quick second press
    // cannot start the same work twice. Names missing from the table are ignored below.
    if (!isEnabled(name))
        return;
    if (const auto it = handlers.find(name); it != handlers.end())
        (this->*it.value())();
}

// ---------------------------------------------------------------- "XY", "XYZ"

void TServiceOpticsController::SerwisXYAutoOnButtonClick()
{
    send(TargetSYS, 95, 0, 0);
}

void TServiceOpticsController::SerwisXYAutoOffButtonClick()
{
    send(TargetSYS, 96, 0, 0);
}

void TServiceOpticsController::SerwisXY3DReadFreqButtonClick()
{
    // Only the request goes out here; nothing waits for an answer.
    send(TargetDSP, 33, 0, 0);
}

// Checks both numbers before sending either, as they travel in one frame.
void TServiceOpticsController::SerwisXY3DWriteFreqButtonClick()
{
    const auto freq = number(QStringLiteral("SerwisXY3DFreqSpinEdit"));
    const auto coeff = number(QStringLiteral("SerwisXY3DFiltrationCoeffSpinEdit"));
    // Each value has to fit one 16-bit word, because send() masks it: 65536 would go out as 0.
    if (!freq || !coeff || *freq < 0 || *freq > 0xFFFF || *coeff < 0 || *coeff > 0xFFFF) {
        showMessage(L("OptykaNiepoprawneDane", "niepoprawne dane wejsciowe"));
        return;
    }
    // The send is passed on as a callback. The checked numbers are captured by value, so later
    // typing in the edits cannot change what is sent.
    m_service.ZmianaStanuLasera(_Programowanie, [this, f = *freq, c = *coeff] { send(TargetDSP, 34, f, c); });
}

void TServiceOpticsController::RangeFinderModeCheckBoxClick()
{
    send(TargetSYS, 187, isChecked(QStringLiteral("RangeFinderModeCheckBox")) ? 1 : 0, 0);
}

// ---------------------------------------------------------------- "new XY"

void TServiceOpticsController::SerwisXYAutoCommunicationOnOffCheckBoxClick()
{
    send(TargetDSP, 152, isChecked(QStringLiteral("SerwisXYAutoCommunicationOnOffCheckBox")) ? 256 : 0, 0);
}

void TServiceOpticsController::SerwisNewXYAutoConditioningOnOffCheckBoxClick()
{
    // The two boxes share one word, bit 0 for the first and bit 1 for the Gauss one, so a click on
    // either sends the state of both: both ticked gives 3.
    const int m = (isChecked(QStringLiteral("SerwisNewXYAutoConditioningOnOffCheckBox")) ? 1 : 0) |
                  (isChecked(QStringLiteral("SerwisNewXYAutoConditioningGaussOnOffCheckBox")) ? 2 : 0);
    send(TargetDSP, 151, m, 0);
}

// Empties the four series and shows the empty chart before asking, so the points that follow are
// not mixed with the previous ones. The automatic timer takes this same path.
void TServiceOpticsController::SerwisNewXYGetChartButtonClick()
{
    for (auto& s : m_profiles)
        s.clear();
    Q_EMIT profilesChanged();
    send(TargetDSP, 153, 0, 0);
}

void TServiceOpticsController::SerwisNewXYAutoGetChartDataCheckBoxClick()
{
    if (!isChecked(QStringLiteral("SerwisNewXYAutoGetChartDataCheckBox"))) {
        // Unticking needs no valid interval, so the timer is stopped before the text is looked at.
        SerwisXYNew3DGetChartTimer->stop();
        return;
    }
    bool ok = false;
    // A comma is turned into a point and the text is read in the C locale, so both separators work
    // whatever the system's language.
    const double ms = QLocale::c().toDouble(
        m_texts.value(QStringLiteral("SerwisNewXYAutoGetChartDataOldRealSpinEdit")).trimmed().replace(u',', u'.'),
        &ok);
    // A request every few milliseconds would flood the head: 100 ms at least.
    if (!ok || !std::isfinite(ms) || ms < 100 || ms > 3600000) {
        // The tick is taken back before the message is shown, so the page does not claim automatic
        // reading while the box is open.
        setCheck(QStringLiteral("SerwisNewXYAutoGetChartDataCheckBox"), false);
        showMessage(L("OptykaNiepoprawneDane", "niepoprawne dane wejsciowe"));
        return;
    }
    // The interval is read only at the moment of ticking; a text changed later takes effect at the
    // next tick of the box. Fractions of a millisecond are cut off.
    SerwisXYNew3DGetChartTimer->setInterval(int(ms));
    SerwisXYNew3DGetChartTimer->start();
}

void TServiceOpticsController::SerwisXYNew3DGetChartTimerTimer()
{
    SerwisNewXYGetChartButtonClick();
}

// One line per point, holding the y values of the four series with a semicolon after each one, the
// last included. The first series sets the number of lines: a shorter one leaves its field empty
// and the extra points of a longer one are left out. With the third series empty, y values 1, 2
// and 4 give "1.00;2.00;;4.00;" where the separator is a point.
QStringList TServiceOpticsController::ProfileLines(const std::array<std::vector<QPointF>, 4>& series)
{
    QStringList lines;
    for (std::size_t i = 0; i < series[0].size(); ++i) {
        QString line;
        for (const auto& s : series) {
            if (i < s.size())
                line += formatFixed(s[i].y(), 2);  // the program's separator
            line += u';';
        }
        lines << line;
    }
    return lines;
}

void TServiceOpticsController::SerwisNewXYSaveChartButtonClick()
{
    TFileRequest z;
    z.ConfirmOverwrite = true;
    const QString path = dialogs().Save(z);
    if (path.isEmpty())
        return;
    // The whole text is put together in memory first and then saved in one call, so there is one
    // result to check.
    QByteArray out;
    for (const QString& l : ProfileLines(m_profiles))
        out += l.toLatin1() + "\r\n";
    const TSaveResult saved = SaveFileWhole(path, out);
    if (!saved)
        showMessage(L("OptykaZapisBlad", "The file could not be written: %1").arg(saved.reason));
}

// The detector channel's command: the X1 one and every next channel two on;
// no channel chosen sends command 0.
int TServiceOpticsController::channelCommand(int first) const
{
    // The step of two leaves each channel a pair of codes: offsets are written with 154, 156, 158,
    // 160 and read with 155, 157, 159, 161, and scales follow the same pattern from 162 and 163.
    // With axis 2 and first 155 the result is 159.
    return m_axis >= 0 && m_axis <= 3 ? first + 2 * m_axis : 0;
}

// Shared by the offset and scale write buttons: key names the edit to read and first is the write
// command of channel 0.
void TServiceOpticsController::writeChannelValue(const QString& key, int first)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(m_texts.value(key).trimmed().replace(u',', u'.'), &ok);
    // The limit of 1e30 lies well below the largest 32-bit float, about 3.4e38, so the narrowing
    // in ReversedSingle() cannot turn an accepted value into infinity.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e30) {
        showMessage(L("OptykaNiepoprawneDane", "niepoprawne dane wejsciowe"));
        return;
    }
    const auto [h, l] = ReversedSingle(v);
    send(TargetDSP, channelCommand(first), h, l);
}

void TServiceOpticsController::SerwisNewXYOffsetReadButtonClick()
{
    // The old value is replaced before the request goes out, so the offset of the channel chosen
    // earlier is not taken for the new one. Without an answer 0.000 stays on show.
    setText(kOffset, fixed3(0));
    send(TargetDSP, channelCommand(155), 0, 0);
}

void TServiceOpticsController::SerwisNewXYOffsetWriteButtonClick()
{
    writeChannelValue(kOffset, 154);
}

void TServiceOpticsController::SerwisNewXYOffsetResetButtonClick()
{
    // Reset uses the write command with all 32 bits set. Read as a float that pattern is a NaN,
    // and writeChannelValue() refuses values that are not finite, so a typed offset cannot be sent
    // as a reset.
    send(TargetDSP, channelCommand(154), 65535, 65535);
}

void TServiceOpticsController::SerwisNewXYScaleReadButtonClick()
{
    // Cleared before asking for the same reason as the offset.
    setText(kScale, fixed3(0));
    send(TargetDSP, channelCommand(163), 0, 0);
}

void TServiceOpticsController::SerwisNewXYScaleWriteButtonClick()
{
    writeChannelValue(kScale, 162);
}

void TServiceOpticsController::SerwisNewXYScaleResetButtonClick()
{
    // Same all-ones pattern as the offset reset, on the scale's write command.
    send(TargetDSP, channelCommand(162), 65535, 65535);
}

void TServiceOpticsController::SerwisNewXYFlip3DReadButtonClick()
{
    send(TargetDSP, 56, 0, 0);
}

void TServiceOpticsController::SerwisNewXYFlip3DWriteButtonClick()
{
    // The word is chosen at the moment of the click and captured by value, so a tick changed
    // before the callback runs has no effect on it.
    const int w = isChecked(QStringLiteral("SerwisNewXYFlip3DCheckBox")) ? 17 : 12;
    m_service.ZmianaStanuLasera(_Programowanie, [this, w] { send(TargetDSP, 57, w, 0); });
}

void TServiceOpticsController::SerwisNewXYLockButtonClick()
{
    send(TargetDSP, 147, 0, 0);
}

void TServiceOpticsController::SerwisNewXYUnlockButtonClick()
{
    // The command goes out only after the user agrees to the erase; any other answer sends
    // nothing.
    if (m_hooks.confirm(L("OptykaOstrzezenie", "WARNING"), L("OptykaUnlockFlash", "Unlocking will erase flash!")))
        send(TargetDSP, 148, kUnlockCode, 0);
}

void TServiceOpticsController::SerwisNewXYCheckLockButtonClick()
{
    // Puts the unknown state back first, so an earlier lock status cannot pass for the answer to
    // this request.
    setText(QStringLiteral("SerwisNewXYCheckLockLabel"), QStringLiteral("lock status: XXX"));
    send(TargetDSP, 149, 0, 0);
}

// ---------------------------------------------------------------- EEPROM image

void TServiceOpticsController::eepromBusy(bool busy)
{
    // Keeps the buttons and the polling timer in step: either Read and Write can be pressed and
    // nothing is polled, or only Cancel can be pressed and the timer runs. Changing one without
    // the other would leave a transfer nobody follows.
    setEnabled(QStringLiteral("ReadEeprom2DButton"), !busy);
    setEnabled(QStringLiteral("WriteEeprom2DButton"), !busy);
    setEnabled(QStringLiteral("CancelEeprom2DButton"), busy);
    if (busy)
        m_eepromTimer->start();
    else
        m_eepromTimer->stop();
}

void TServiceOpticsController::ReadEeprom2DButtonClick()
{
    TEeprom2D* e = eeprom();
    // The buttons reflect transfers started from this page, while the object may be the program's
    // shared one, so it is asked directly whether it is free.
    if (!e || e->busy())
        return;
    TFileRequest z;
    z.FileExtension = QStringLiteral("dat2D");
    z.FilterList = {QStringLiteral("EEPROM File (*.dat2D)")};
    // The short date may hold '/', which no file name can.
    QString data = QLocale().toString(m_hooks.today(), QLocale::ShortFormat);
    data.replace(u'/', u'-').replace(u'\\', u'-').replace(u':', u'-');
    // The number is printed as unsigned, so one with its top bit set brings no minus sign into the
    // name. System 1234 on a day shown as 5/3/24 is offered as "1234_EE_5-3-24".
    z.Nazwa = QString::number(std::uint32_t(headState().Nr_Systemu.load())) + QStringLiteral("_EE_") + data;
    z.ConfirmOverwrite = true;
    // The target file is asked for before the request is sent, so closing the dialog leaves both
    // the head and the page as they were.
    const QString path = dialogs().Save(z);
    if (path.isEmpty())
        return;
    // On failure the page never enters the busy state, so the buttons stay usable and no timer has
    // to be stopped.
    if (!e->GetEeprom(path)) {
        setText(kEepromStatus, L("Eeprom2DNieWyslano", "The read request could not be sent to the head."));
        return;
    }
    setText(kEepromStatus, L("Eeprom2DCzytanie", "Reading the EEPROM..."));
    // A total of 0 means the length is not known yet; Eeprom2DTimerTimer() passes on the real
    // counts as they come in.
    Q_EMIT progressShown(kEepromProgress, 0, 0);
    eepromBusy(true);
}

void TServiceOpticsController::WriteEeprom2DButtonClick()
{
    TEeprom2D* e = eeprom();
    if (!e || e->busy())
        return;
    TFileRequest z;
    z.FileExtension = QStringLiteral("dat2D");
    z.FilterList = {QStringLiteral("EEPROM File (*.dat2D)")};
    const QString path = dialogs().AskOpenPath(z);
    if (path.isEmpty())
        return;
    // An error comes back when the file is refused, and then no transfer is running, so the busy
    // state must not be entered.
    if (const auto error = e->SendEeprom(path)) {
        // A line of 0 or less means that the error belongs to no single line, and the text then
        // leaves the line out.
        const QString text = error->line > 0
                                 ? L("Eeprom2DZlyPlikLinia", "Invalid EEPROM file, line %1: %2. Nothing was sent.")
                                       .arg(error->line)
                                       .arg(error->reason)
                                 : L("Eeprom2DZlyPlik", "Invalid EEPROM file: %1. Nothing was sent.").arg(error->reason);
        setText(kEepromStatus, text);
        showMessage(text);
        return;
    }
    setText(kEepromStatus, L("Eeprom2DZapis", "Writing the EEPROM..."));
    eepromBusy(true);
}

void TServiceOpticsController::CancelEeprom2DButtonClick()
{
    // Only asks the transfer to stop. The buttons come back when Eeprom2DTimerTimer() next finds
    // the object no longer busy.
    if (TEeprom2D* e = eeprom())
        e->Cancel();
}

// Drives the transfer and reports on it: each tick polls, shows the count and a text for the
// state, and at the end gives the buttons back.
void TServiceOpticsController::Eeprom2DTimerTimer()
{
    TEeprom2D* e = eeprom();
    if (!e) {
        // With no object left there is nothing to follow, so the page is released instead of
        // staying busy for ever.
        eepromBusy(false);
        return;
    }
    // Poll comes before status, so the state shown includes what this tick has just found out,
    // such as a timeout.
    e->poll();
    const TEepromStatus s = e->status();
    Q_EMIT progressShown(kEepromProgress, s.done, s.total);
    QString text;
    switch (s.state) {
    case TEepromState::Reading:
        text = L("Eeprom2DCzytanie", "Reading the EEPROM...");
        break;
    case TEepromState::Writing:
        text = L("Eeprom2DZapis", "Writing the EEPROM...");
        break;
    case TEepromState::Verifying:
        text = L("Eeprom2DWeryfikacja", "Written; reading it back...");
        break;
    case TEepromState::Saved:
        text = L("Eeprom2DZapisano", "EEPROM read and saved to %1.").arg(e->filePath());
        break;
    case TEepromState::SaveFailed:
        text = L("Eeprom2DPlikBlad", "EEPROM read, but the file %1 could not be written.").arg(e->filePath());
        break;
    case TEepromState::ReadTimedOut:
        // A total of 0 at the timeout means that not even the length arrived, so missing bytes can
        // be listed only in the other case.
        text = s.total == 0 ? L("Eeprom2DBrakOdpowiedzi", "The head did not answer the EEPROM read.")
                            : L("Eeprom2DBrakiBajtow", "The head stopped answering; bytes missing: %1. No file was written.")
                                  .arg(byteRanges(s.missing));
        break;
    case TEepromState::WriteFailed:
        // failedFrame counts from 0 and the user's text from 1: a failure at frame 0 of 128 is
        // shown as "frame 1 of 128".
        text = L("Eeprom2DZapisNieudany", "Write failed at frame %1 of %2: the frame could not be sent.")
                   .arg(s.failedFrame + 1)
                   .arg(s.total);
        break;
    case TEepromState::WriteTimedOut:
        text = L("Eeprom2DZapisBezPotwierdzenia", "Write stopped at frame %1 of %2: the head did not acknowledge it.")
                   .arg(s.failedFrame + 1)
                   .arg(s.total);
        break;
    case TEepromState::Verified:
        text = L("Eeprom2DZweryfikowano", "EEPROM written and read back equal.");
        break;
    case TEepromState::Mismatch:
        text = L("Eeprom2DRozne", "EEPROM written, but the read-back differs from byte %1.").arg(s.mismatchAt);
        break;
    case TEepromState::Cancelled:
        text = L("Eeprom2DPrzerwano", "EEPROM transfer cancelled.");
        break;
    case TEepromState::Idle:
        break;
    }
    setText(kEepromStatus, text);
    // Tested after the text is set, so the final message is already on show when the timer stops,
    // and nothing overwrites it afterwards.
    if (!e->busy()) {
        // A read that never got its header leaves no count: the bar stops.
        if (s.total == 0)
            Q_EMIT progressShown(kEepromProgress, 0, 1);
        eepromBusy(false);
    }
}

// ---------------------------------------------------------------- displays

void TServiceOpticsController::SetServiceXY3DFreq(int v)
{
    // The value lands in the same map that the write button reads, so a frequency received here is
    // what the next write sends unless the user changes it.
    setText(QStringLiteral("SerwisXY3DFreqSpinEdit"), QString::number(v));
}

void TServiceOpticsController::SetServiceXY3DFiltrationCoeff(int v)
{
    setText(QStringLiteral("SerwisXY3DFiltrationCoeffSpinEdit"), QString::number(v));
}

void TServiceOpticsController::SetServiceNewXYFlip3D(bool on)
{
    // Goes through setCheck(), so showing the head's state does not send a flip command.
    setCheck(QStringLiteral("SerwisNewXYFlip3DCheckBox"), on);
}

void TServiceOpticsController::SetSerwisNewXYCheckLockLabel(const QString& t)
{
    setText(QStringLiteral("SerwisNewXYCheckLockLabel"), t);
}

void TServiceOpticsController::SetSerwisNewXYProcessorInfoLabel(const QString& t)
{
    setText(QStringLiteral("SerwisNewXYProcessorInfoLabel"), t);
}

void TServiceOpticsController::SetSerwisNewXYDataLabel(const QString& t)
{
    setText(QStringLiteral("SerwisNewXYDataLabel"), t);
}

void TServiceOpticsController::profilesTouched()
{
    // Points come at the link's rate: one redraw per turn of the event loop.
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the signal, so a point added while the chart is being redrawn
        // can ask for another redraw. The timer is bound to this object and does not fire once it
        // is destroyed.
        m_repaintPending = false;
        Q_EMIT profilesChanged();
    });
}

void TServiceOpticsController::AddServiceNewXYPoint(int series, double x, double y)
{
    // The series number indexes a fixed array of four, so a number outside it is dropped here.
    if (series < 0 || series > 3)
        return;
    m_profiles[std::size_t(series)].emplace_back(x, y);
    profilesTouched();
}

void TServiceOpticsController::AddServiceNewXYCalibratedPoint(double x1, double y1, double x2, double y2)
{
    // Calibrated points carry no x of their own: the first gets 0 and each next one the last x of
    // series 0 plus 1. It is worked out before the loop, which itself adds to series 0, so that
    // all four values share one x.
    const double x = m_profiles[0].empty() ? 0.0 : m_profiles[0].back().x() + 1;
    const double v[4] = {x1, y1, x2, y2};
    for (std::size_t k = 0; k < 4; ++k)
        m_profiles[k].emplace_back(x, v[k]);
    profilesTouched();
}

void TServiceOpticsController::RepaintSerwisNewXYChart()
{
    profilesTouched();
}

void TServiceOpticsController::SetServiceNewXYOffset(double v)
{
    // The edit keeps three decimals: 0.12345 is stored as 0.123, and that text is what a later
    // write reads.
    setText(kOffset, fixed3(v));
}

void TServiceOpticsController::SetServiceNewXYScale(double v)
{
    setText(kScale, fixed3(v));
}

} // namespace zyl

// "Optyka": the optics units registered with the head, their addresses and
// their calibration.

#include "app/pages/service/serviceoptics.h"

#include "app/pages/service/servicecontroller.h"
#include "core/language.h"
#include "core/mainthread.h"

#include <QtCore/QPointer>

namespace zyl {

namespace {

// Turns an index counted from 0 into a widget name counted from 1: index 0 gives
// SerwisXYZOptykaData1Edit.
QString dataEdit(int k)
{
    return QStringLiteral("SerwisXYZOptykaData%1Edit").arg(k + 1);
}

const QString kTyp = QStringLiteral("SerwisOptykaKalibracjaTypEdit");
const QString kWsp = QStringLiteral("SerwisOptykaKalibracjaWspolczynnikEdit");
const QString kNr = QStringLiteral("SerwisXYZOptykaAdresEdit");
const QString kStatus = QStringLiteral("SerwisXYZOptykaStatusLabel");
const QString kProgress = QStringLiteral("SerwisXYZOptykaProgressBar");
const QString kCancel = QStringLiteral("CancelOptykaButton");

} // namespace

// The unit number has to fit one byte, since the frames carry it as nr * 256 in a 16-bit word. On
// bad input the result is 0, which is also a valid number, so callers must look at ok and not at
// the result.
int TServiceOpticsController::unitNumber(bool* ok) const
{
    const auto nr = number(kNr);
    *ok = nr && *nr >= 0 && *nr <= 255;
    return *ok ? *nr : 0;
}

// Starts a frame transfer for one button and returns at once; the end is reported through
// opticsFinished(). Returns false when another transfer is running or the start is refused.
bool TServiceOpticsController::runOptics(std::vector<TAckFrame> frames, const QString& button)
{
    if (m_optics->running()) {
        showMessage(L("OptykaZajete", "An optics transfer is still running."));
        return false;
    }
    // Counted before the frames are moved into start(), after which the vector can no longer be
    // relied on.
    const int total = int(frames.size());
    setEnabled(button, false);
    setEnabled(kCancel, true);
    setText(kStatus, L("OptykaWysylanie", "Sending..."));
    Q_EMIT progressShown(kProgress, 0, total);
    // The callbacks are queued and may be run after the page is closed; the guarded pointer is
    // then null and they do nothing.
    QPointer<TServiceOpticsController> self(this);
    const bool started = m_optics->start(
        std::move(frames),
        [self](int done, int all) {
            runOnMainThread([self, done, all] {
                if (self)
                    Q_EMIT self->progressShown(kProgress, done, all);
            }, MainThreadCall::Post);
        },
        [self, button](const TTransferResult& r) {
            // The result is copied and handled on the main thread. opticsFinished() waits for the
            // transfer's thread to end, which that thread could not do for itself.
            runOnMainThread([self, r, button] {
                if (self)
                    self->opticsFinished(r, button);
            }, MainThreadCall::Post);
        });
    // Nothing will call back after a refused start, so the button states set above have to be
    // undone here.
    if (!started) {
        setEnabled(button, true);
        setEnabled(kCancel, false);
        setText(kStatus, QString());
    }
    return started;
}

// Waits before giving the button back, so that the next click finds the runner free. Frame indexes
// count from 0 and are shown plus one.
void TServiceOpticsController::opticsFinished(const TTransferResult& r, const QString& button)
{
    // The runner has handed over its result: the thread is ending.
    m_optics->wait();
    setEnabled(button, true);
    setEnabled(kCancel, false);
    using S = TTransferResult::TStatus;
    switch (r.status) {
    case S::Done:
        setText(kStatus, L("OptykaWyslano", "Done: %1 of %2 frames acknowledged.").arg(r.acked).arg(r.total));
        break;
    case S::TimedOut:
        setText(kStatus, L("OptykaBrakPotwierdzenia", "The head did not acknowledge frame %1 of %2.")
                             .arg(r.frame + 1)
                             .arg(r.total));
        break;
    case S::Failed:
        setText(kStatus, L("OptykaNieWyslano", "Frame %1 of %2 could not be sent.").arg(r.frame + 1).arg(r.total));
        break;
    case S::Cancelled:
        setText(kStatus, L("OptykaPrzerwano", "Cancelled after %1 of %2 frames.").arg(r.acked).arg(r.total));
        break;
    }
}

void TServiceOpticsController::CancelOptykaButtonClick()
{
    // Only a request: the buttons and the final text change when the runner reports its result to
    // opticsFinished().
    m_optics->cancel();
}

void TServiceOpticsController::SerwisXYZOptykaPobierzAdresButtonClick()
{
    bool ok = false;
    const int nr = unitNumber(&ok);
    if (!ok) {
        showMessage(L("OptykaNiepoprawneDane", "niepoprawne dane wejsciowe"));
        return;
    }
    askOptics(TOpticsRead::Address, 68, nr);
}

// Sends one read request and notes what is awaited in m_czeka. The answer arrives separately
// through PutText(), and a deferred check reports when none has come in time.
void TServiceOpticsController::askOptics(TOpticsRead co, int rozkaz, int nr)
{
    // The unit goes in the high byte: unit 4 is sent as 1024. If the frame cannot be sent, nothing
    // is marked as awaited.
    if (!send(TargetSYS, rozkaz, nr * 256, 0)) {
        setText(kStatus, L("InfoBrakInterf", "No connection with the laser head"));
        return;
    }
    // Each request gets its own number, so the deferred check of an earlier one cannot declare a
    // newer one unanswered.
    const int numer = ++m_czekaNr;
    m_czeka = co;
    m_czekaPoCzasie = false;
    const QString zadanie = QStringLiteral("%1/%2").arg(TargetSYS).arg(rozkaz);
    setText(kStatus, L("SerwisCzekaNaOdpowiedz", "Request %1 sent; waiting for the head's answer...").arg(zadanie));
    std::weak_ptr<bool> zyje = m_alive;
    m_service.hooks().defer(TServiceController::kAnswerMs, [this, zyje, numer, zadanie, nr] {
        const auto z = zyje.lock();
        // The life flag is tested before the members, because the callback holds a plain this that
        // may be gone by then.
        if (!z || !*z || m_czeka == TOpticsRead::None || m_czekaNr != numer)
            return;
        // m_czeka is left as it was, so an answer that comes late is still recognised by PutText()
        // and replaces this message.
        m_czekaPoCzasie = true;
        setText(kStatus, L("SerwisBrakOdpowiedziOptyka",
                           "Optics unit %1 did not answer request %2 within %3 s: no unit with this number, or "
                           "the head does not serve it.")
                             .arg(nr)
                             .arg(zadanie, QString::number(TServiceController::kAnswerMs / 1000.0)));
    });
}

void TServiceOpticsController::SerwisXYZOptykaKalibracjaZarejestrowaneButtonClick()
{
    std::vector<TAckFrame> frames;
    // Asks units 0 to 8 in turn, nine frames whose first word runs from 0 to 2048 in steps of 256.
    for (int i = 0; i <= 8; ++i) {
        TAckFrame f{TargetSYS, 68, i * 256, 0, 25};
        // A unit that is not registered may leave its request unanswered.
        f.required = false;
        frames.push_back(f);
    }
    runOptics(std::move(frames), QStringLiteral("SerwisXYZOptykaKalibracjaZarejestrowaneButton"));
}

// Packs the unit number and three address bytes, typed in hexadecimal, into the two words of one
// frame. The loop stops at the first bad byte, and then nothing is sent.
void TServiceOpticsController::addressFrame(int rozkaz, int pauseMs, const QString& button)
{
    bool ok = false;
    const int nr = unitNumber(&ok);
    std::array<int, 3> a{};
    for (int k = 0; k < 3 && ok; ++k) {
        const auto v = number(QStringLiteral("SerwisXYZOptykaAdres%1Edit").arg(k + 1), 16);
        ok = v && *v >= 0 && *v <= 255;
        a[std::size_t(k)] = v.value_or(0);
    }
    if (!ok) {
        showMessage(L("OptykaNiepoprawneDane", "niepoprawne dane wejsciowe"));
        return;
    }
    // Unit 4 with bytes 01, 02 and 03 gives 4 * 256 + 1 = 1025 and 2 * 256 + 3 = 515.
    runOptics({{TargetSYS, rozkaz, nr * 256 + a[0], a[1] * 256 + a[2], pauseMs}}, button);
}

void TServiceOpticsController::SerwisXYZOptykaUstawAdresButtonClick()
{
    addressFrame(85, 200, QStringLiteral("SerwisXYZOptykaUstawAdresButton"));
}

void TServiceOpticsController::SerwisXYZOptykaRejestrujAdresButtonClick()
{
    addressFrame(125, 100, QStringLiteral("SerwisXYZOptykaRejestrujAdresButton"));
}

void TServiceOpticsController::SerwisXYZOptykaResetAdresButtonClick()
{
    // Both words are 0 and the unit edit is not read, so a bad number there does not block the
    // reset.
    runOptics({{TargetSYS, 127, 0, 0, 200}}, QStringLiteral("SerwisXYZOptykaResetAdresButton"));
}

void TServiceOpticsController::SerwisXYZOptykaKalibracjaPobierzButtonClick()
{
    bool ok = false;
    const int nr = unitNumber(&ok);
    if (!ok) {
        showMessage(L("OptykaNiepoprawneDane", "niepoprawne dane wejsciowe"));
        return;
    }
    // What was read before belongs to the unit asked then.
    m_raw = {};
    askOptics(TOpticsRead::Calibration, 123, nr);
}

void TServiceOpticsController::SerwisXYZOptykaKalibracjaUstawButtonClick()
{
    const QString invalid = L("OptykaNiepoprawneDane", "niepoprawne dane wejsciowe");
    bool ok = false;
    const int nr = unitNumber(&ok);
    if (!ok) {
        showMessage(invalid);
        return;
    }
    // Order of the block: three gains, three offsets, type, factor. The other eight words stay 0
    // and are sent as well.
    std::array<int, 16> words{};
    for (int k = 0; k < 3; ++k) {
        // Axis k takes its low end from edit 2k and its high end from 2k + 1, so axis 1 uses
        // Data3Edit and Data4Edit.
        const QString lowT = text(dataEdit(2 * k)).trimmed(), highT = text(dataEdit(2 * k + 1)).trimmed();
        // Without a valid reading every axis counts as edited. Otherwise the texts are compared
        // with those shown after the reading, because working the words out again from rounded
        // limits could change them slightly.
        const bool edited = !m_raw.valid || lowT != m_raw.shown[std::size_t(2 * k)].trimmed() ||
                            highT != m_raw.shown[std::size_t(2 * k + 1)].trimmed();
        if (!edited) {
            // Untouched: the unit's own words go back as they came.
            words[std::size_t(k)] = m_raw.g[std::size_t(k)] & 0xFFFF;
            words[std::size_t(3 + k)] = m_raw.o[std::size_t(k)] & 0xFFFF;
            continue;
        }
        bool okL = false, okH = false;
        const int low = lowT.toInt(&okL), high = highT.toInt(&okH);
        const auto w = okL && okH ? OpticsAxisWords(low, high) : std::nullopt;
        if (!w) {
            showMessage(invalid);
            return;
        }
        words[std::size_t(k)] = w->first;
        // The signed offset is stored as a 16-bit pattern: -1524 becomes 64012.
        words[std::size_t(3 + k)] = w->second & 0xFFFF;
    }
    const auto typ = number(kTyp), wsp = number(kWsp);
    if (!typ || !wsp || *typ < 0 || *typ > 0xFFFF || *wsp < 0 || *wsp > 0xFFFF) {
        showMessage(invalid);
        return;
    }
    words[6] = *typ;
    words[7] = *wsp;
    // Unit 0 is the head itself: its calibration block is not written here.
    if (nr == 0)
        return;
    std::vector<TAckFrame> frames;
    // One frame per word, with the unit in the high byte and a position that rises by two in the
    // low byte: word 5 of unit 4 goes to 1024 + 10 = 1034.
    for (int s = 0; s < 16; ++s)
        frames.push_back({TargetSYS, 124, nr * 256 + 2 * s, words[std::size_t(s)], 25});
    runOptics(std::move(frames), QStringLiteral("SerwisXYZOptykaKalibracjaUstawButton"));
}

void TServiceOpticsController::SerwisXYZOptykaKalibracjaTestButtonClick()
{
    const bool on = !m_opticsTest;
    // The flag follows the unit only when the switch went out.
    if (send(TargetSYS, 84, on ? kOpticsTestOn : kOpticsTestOff, kOpticsTestKey))
        m_opticsTest = on;
}

void TServiceOpticsController::PutText(const QString& name, const QString& t)
{
    setText(name, t);
    const bool adres = name.startsWith(QLatin1String("SerwisXYZOptykaAdres"));
    const bool kalibracja = name.startsWith(QLatin1String("SerwisXYZOptykaData")) || name == kTyp || name == kWsp;
    // The first matching text ends the wait, and the deferred check then finds nothing awaited.
    // The remaining texts of the same answer are just shown. Text of the other kind leaves the
    // wait open.
    if ((m_czeka == TOpticsRead::Address && adres) || (m_czeka == TOpticsRead::Calibration && kalibracja)) {
        m_czeka = TOpticsRead::None;
        setText(kStatus, L("SerwisOdpowiedzOtrzymana", "The head answered."));
    }
}

// Replaces the raw words in the six edits, gains in the first three and offsets in the last three,
// with low and high limits in pairs. It reads and writes the same edits, so it must run once per
// reading: a second run would take the limits for raw words.
void TServiceOpticsController::ObliczOptykaData()
{
    std::array<int, 3> g{}, o{};
    for (int k = 0; k < 3; ++k) {
        const auto gv = number(dataEdit(k)), ov = number(dataEdit(3 + k));
        if (!gv || !ov) {
            m_raw = {};
            return;
        }
        g[std::size_t(k)] = *gv;
        o[std::size_t(k)] = *ov;
    }
    const auto pary = TServiceController::ObliczOptykaData(g, o);
    if (!pary) {
        // No calibration in the unit: the raw words stay on show.
        m_raw = {};
        return;
    }
    m_raw.g = g;
    m_raw.o = o;
    for (int k = 0; k < 6; ++k) {
        m_raw.shown[std::size_t(k)] = QString::number((*pary)[std::size_t(k)]);
        setText(dataEdit(k), m_raw.shown[std::size_t(k)]);
    }
    // Set last, once the words and the shown texts are both in place, as the write button uses
    // them together.
    m_raw.valid = true;
}

} // namespace zyl

/*
 * Checks a firmware image, then uploads it to a USB device on a worker thread and reports each
 * stage to an observer. Prepare loads the image and arms a single Start; Start hands Run to the
 * worker, which makes a port and lets a TRun find the device, start its boot loader, watch the
 * erase and send the records one at a time. A step of the upload that fails returns false and
 * leaves the reason in m_end, which end() turns into texts. The worker reads the owner's image in
 * place, so Prepare refuses while an upload runs.
 */
#include "link/firmwareupdate.h"
#include "link/log.h"

#include "core/global.h"
#include "core/language.h"
#include "core/textformat.h"
#include "link/sendtable.h"

#include <QtCore/QVariant>

#include <array>
#include <optional>

namespace zyl {

namespace {

struct TTextEntry {
    const char* key;
    const char* def;
};

// Indexed by TFirmwareText.
constexpr std::array<TTextEntry, 24> kTexts{{
    {"ProgramStatusPlik", "The chosen file does not exist."},
    {"ProgramStatusBladWybPlik", "No firmware file is chosen."},
    {"ProgramStatusBladPlik", "The firmware file is damaged and was not used (%s). Nothing was sent to the device."},
    {"ProgramStatusSimulation", "The firmware cannot be updated in simulation mode. Switch simulation off and connect the laser head."},
    {"ProgramStatusOtworzPlik", "Firmware file opened."},
    {"ProgramStatusDeviceList", "The list of USB devices cannot be read."},
    {"ProgramStatusNoDevice", "No laser head or programmer was found on USB. Connect it and start again."},
    {"ProgramStatusDeviceSetup", "The USB device %s cannot be opened or set up. Nothing was sent to it."},
    {"ProgramStatusOtworzUSB", "USB device opened."},
    {"ProgramStatusWrongInterface", "Wrong Interface"},
    {"ProgramErrorFileExt", "The file is incompatible with the laser head. Laser head requires files with %s extension."},
    {"ProgramStatusRefused", "The update was not started: the laser head requires files with %s extension. Switch the laser head off and on again, then choose such a file."},
    {"ProgramStatusKasowanie", "Erasing..."},
    {"ProgramStatusProgramowanie", "Programming..."},
    {"ProgramStatusSukces", "The firmware was updated."},
    {"ProgramStatusBlad", "The device did not answer in time. The update was stopped."},
    {"ProgramStatusLimitCzasu", "Time limit exceeded. Switch the laser head off and on again and repeat the update."},
    {"ProgramStatusDeviceLost", "The connection to the device was lost during the update. Switch the laser head off and on again and repeat the update."},
    {"ProgramStatusRecordRefused", "The device refused record %d. Switch the laser head off and on again and repeat the update."},
    {"ProgramStatusCancelled", "The update was stopped. Switch the laser head off and on again and repeat the update."},
    {"ProgramStatusInternalError", "The update stopped on an error: %s"},
    {"ProgramStatusNotFirmwareName", "The file is not a firmware file: its name must end in .x03, .x00, .hex, .mcs or .zig."},
    {"ProgramStatusNotFirmwareStart", "The file is not a firmware file: a file of this kind begins with the character %s."},
    {"ProgramStatusFileUnreadable", "The chosen file cannot be read."},
}};
// Compares the size with the last enumerator only. The order is not checked, so a new text must
// take the same position here and in TFirmwareText.
static_assert(kTexts.size() == std::size_t(TFirmwareText::FileUnreadable) + 1);

const TTextEntry& entry(TFirmwareText text)
{
    return kTexts[std::size_t(text)];
}

// The boot loader's answers.
constexpr std::uint8_t kAnswerNewDsp = 'H';  // the head takes ".x03" files
constexpr std::uint8_t kAnswerOldDsp = 'L';  // the head takes ".x00" files
constexpr std::uint8_t kAckO = 0x4F;
constexpr std::uint8_t kAckK = 0x4B;
// The same byte as kAnswerOldDsp ('L'). The phase decides what it means: an answer in
// startBootLoader(), a refusal in awaitAck().
constexpr std::uint8_t kNakL = 0x4C;
constexpr std::uint8_t kEraseStart = 0xA8;
constexpr std::uint8_t kIntelStart = 0xDE;

// The erase report of the boot loader, fed byte by byte.
class TEraseWatch {
public:
    explicit TEraseWatch(TFirmwareKind kind) : m_kind(kind) {}

    // The erase bar's new value after this byte, or -1 when it stays.
    int feed(std::uint8_t b)
    {
        // Everything that comes before the start byte is dropped.
        if (m_state == 0) {
            if (b == kEraseStart)
                m_state = 1;
            return -1;
        }
        return IsDspFirmware(m_kind) ? feedDsp(b) : feedIntel(b);
    }
    bool done() const { return m_done; }

private:
    // The byte that breaks a sequence may itself begin a new one, so an A8 leads to state 1 and
    // not to 0: A8 11 A8 11 22 is still recognised. The bar keeps its value.
    int restart(std::uint8_t b)
    {
        m_state = b == kEraseStart ? 1 : 0;
        return -1;
    }

    // A8 11 22, any number of H G F groups, then E D C B A.
    int feedDsp(std::uint8_t b)
    {
        // State 3 lies between the groups, 4 and 5 are inside a group, and 6 to 9 are the closing
        // run. The comma expressions set the new state and yield the bar value.
        switch (m_state) {
        case 1: return b == 0x11 ? (m_state = 2, -1) : restart(b);
        case 2: return b == 0x22 ? (m_state = 3, 1) : restart(b);
        case 3:
            // The bar climbs within each group and drops back with the next: H G F H gives 2, 3,
            // 4, 2.
            if (b == 'H')
                return m_state = 4, 2;
            if (b == 'E')
                return m_state = 6, 2;
            // States 3 to 5 skip an unexpected byte and stay where they are, so a stray byte
            // between groups does not lose the report. The states before and after them start over
            // instead.
            return -1;
        case 4: return b == 'G' ? (m_state = 5, 3) : -1;
        case 5: return b == 'F' ? (m_state = 3, 4) : -1;
        case 6: return b == 'D' ? (m_state = 7, 2) : restart(b);
        case 7: return b == 'C' ? (m_state = 8, 3) : restart(b);
        case 8: return b == 'B' ? (m_state = 9, 4) : restart(b);
        case 9:
            if (b != 'A')
                return restart(b);
            m_done = true;
            m_state = 0;
            return 5;
        default: return restart(b);
        }
    }

    // A8 and four bytes of the kind.
    int feedIntel(std::uint8_t b)
    {
        // The byte expected at this step and the bar value to show once it has come; -1 leaves the
        // bar alone.
        struct Step {
            std::uint8_t byte;
            int bar;
        };
        static constexpr Step fpga[] = {{'3', -1}, {'D', 1}, {'E', 3}, {'R', 5}};
        // This report and the ZigBee one end in the same two bytes, so the first two tell them
        // apart.
        static constexpr Step avr[] = {{'U', -1}, {'f', 1}, {'M', 3}, {'N', 5}};
        static constexpr Step zigbee[] = {{'w', -1}, {0x88, 1}, {'M', 3}, {'N', 5}};
        const Step* steps = m_kind == TFirmwareKind::Fpga ? fpga : m_kind == TFirmwareKind::Avr ? avr : zigbee;
        // The state is 1 to 4 here, because feed() handles 0 itself and the last step goes back to
        // 0. The index therefore stays within the four steps.
        const Step& s = steps[m_state - 1];
        if (b != s.byte)
            return restart(b);
        if (m_state == 4) {
            m_done = true;
            m_state = 0;
        } else {
            ++m_state;
        }
        return s.bar;
    }

    TFirmwareKind m_kind;
    // 0 while waiting for the start byte, otherwise the place reached in the report.
    int m_state = 0;
    bool m_done = false;
};

} // namespace

const char* FirmwareTextKey(TFirmwareText text)
{
    return entry(text).key;
}

QString FirmwareTextDefault(TFirmwareText text)
{
    return QString::fromUtf8(entry(text).def);
}

QString FirmwareTextString(TFirmwareText text, const QString& arg)
{
    const QString pattern = WyswietlString(QString::fromLatin1(FirmwareTextKey(text)), FirmwareTextDefault(text));
    // This pattern holds %d, so the number is passed on as an int: "42" becomes 42, and text that
    // is not a number becomes 0.
    if (text == TFirmwareText::RecordRefused)
        return FormatText(pattern, {QVariant(arg.toInt())});
    // Only a null argument means that there is nothing to fill in; an empty one that is not null
    // still goes through FormatText.
    return arg.isNull() ? pattern : FormatText(pattern, {QVariant(arg)});
}

bool FirmwareHeadMayReconnect(TFirmwareOutcome outcome)
{
    switch (outcome) {
    case TFirmwareOutcome::Success:
    case TFirmwareOutcome::DeviceListFailed:
    case TFirmwareOutcome::NoDevice:
    case TFirmwareOutcome::DeviceSetupFailed:
    // startBootLoader() ends this way before it sends a byte, so the device was never asked to
    // enter its boot loader.
    case TFirmwareOutcome::WrongInterface:
        return true;
    // A new outcome lands here and keeps the head disconnected unless it is listed above.
    default:
        return false;
    }
}

// Finds the names anywhere in the description, with case significant. The head is tested first, so
// a description that holds both kinds of name counts as a head.
TFirmwareDevice FirmwareDeviceKind(const QString& description)
{
    if (description.contains(QLatin1String("ZYL")))
        return TFirmwareDevice::Head;
    for (const char* name : {"Tolvek Arin", "QM47", "RVD05"})
        if (description.contains(QLatin1String(name)))
            return TFirmwareDevice::Programmer;
    return TFirmwareDevice::None;
}

// ------------------------------------------------------------------ one upload

class TFirmwareUpdate::TRun {
public:
    TRun(TFirmwareUpdate& owner, IFirmwarePort& port, std::stop_token stop)
        : m_obs(owner.m_observer), m_clock(owner.m_clock), m_port(port),
          m_image(owner.m_image), m_timing(owner.m_timing), m_stop(std::move(stop))
    {
    }

    // Puts the latency timer back and closes the device, whatever happened.
    ~TRun()
    {
        // An exception must not leave a destructor, least of all while another one is unwinding
        // through Run, so it is logged here.
        try {
            if (m_port.IsOpen()) {
                // The timer is put back before the close because setting it needs an open device,
                // and only if lowering it had worked. The kind of device picks the value.
                if (m_latencyLowered && !m_port.SetLatencyTimer(m_device == TFirmwareDevice::Head
                                                                    ? m_timing.headLatencyMs
                                                                    : m_timing.programmerLatencyMs))
                    qCWarning(zylLinkTransport) << "firmware update: the latency timer was not restored";
                m_port.Close();
            }
        } catch (const std::exception& e) {
            logCaught(zylLinkTransport(), "closing the firmware device", e);
        }
    }

    TFirmwareOutcome go()
    {
        // openDevice() has already shown its own text, so these outcomes return directly and do
        // not pass through end().
        if (auto fail = openDevice())
            return *fail;
        // One deadline covers the boot loader start, the erase and all records together. It is set
        // once the device is open, so the search does not use up any of it.
        m_deadline = m_clock.nowMs() + m_timing.timeLimitMs;
        m_obs.FirmwareErase(0);
        m_obs.FirmwareProgress(0, m_image.dataRecords());
        status(TFirmwareText::FileOpened);
        status(TFirmwareText::UsbOpened);
        m_obs.FirmwareDevice(m_description);

        // The chain stops at the first step that fails, and that step has set m_end. Each step
        // relies on the one before: records may go out only after the erase report is complete.
        if (!startBootLoader() || !erase() || !program())
            return end(m_end);
        return end(TFirmwareOutcome::Success);
    }

private:
    void status(TFirmwareText t, const QString& arg = QString())
    {
        m_obs.FirmwareStatus(t, FirmwareTextString(t, arg));
    }

    // The first device that fits, open and set up; the outcome when none.
    std::optional<TFirmwareOutcome> openDevice()
    {
        QStringList names;
        if (!m_port.ListDevices(names)) {
            status(TFirmwareText::DeviceListFailed);
            return TFirmwareOutcome::DeviceListFailed;
        }
        for (const QString& name : names) {
            const TFirmwareDevice kind = FirmwareDeviceKind(name);
            if (kind == TFirmwareDevice::None)
                continue;
            if (!m_port.Open(name)) {
                // A head that does not open is passed over, so the search can end as NoDevice
                // although a head was listed. A programmer that does not open ends the search at
                // once.
                if (kind == TFirmwareDevice::Head)
                    continue;  // another head may follow
                status(TFirmwareText::DeviceSetupFailed, name);
                return TFirmwareOutcome::DeviceSetupFailed;
            }
            TFirmwarePortSettings settings;
            settings.baudRate = kind == TFirmwareDevice::Head ? 3000000 : 115200;
            // Unlike a failed open, a failed setup ends the search for a head too.
            if (!m_port.Configure(settings)) {
                m_port.Close();
                status(TFirmwareText::DeviceSetupFailed, name);
                return TFirmwareOutcome::DeviceSetupFailed;
            }
            // Remembered only now that the device is set up; startBootLoader() and the destructor
            // choose by it.
            m_device = kind;
            m_description = name;
            // A failure here does not stop the upload, because acknowledgements still arrive, only
            // later.
            if (m_port.SetLatencyTimer(m_timing.uploadLatencyMs))
                m_latencyLowered = true;
            else
                qCWarning(zylLinkTransport) << "firmware update: the latency timer cannot be lowered; the upload will be slow";
            return std::nullopt;
        }
        status(TFirmwareText::NoDevice);
        return TFirmwareOutcome::NoDevice;
    }

    bool send(const std::uint8_t* data, std::int64_t n)
    {
        // A short write is not continued: anything but the full count ends the upload as a lost
        // device.
        if (m_port.Write(data, n) == n)
            return true;
        m_end = TFirmwareOutcome::DeviceLost;
        return false;
    }
    bool send(std::span<const std::uint8_t> bytes) { return send(bytes.data(), std::int64_t(bytes.size())); }

    // The next byte from the device; false when the wait ended (m_end says why).
    bool next(std::uint8_t& b)
    {
        for (;;) {
            // Both checks come before each read, so a device that keeps sending bytes cannot hold
            // the upload past its deadline. A read that returns 0 goes round the loop again.
            if (m_stop.stop_requested()) {
                m_end = TFirmwareOutcome::Cancelled;
                return false;
            }
            if (m_clock.nowMs() >= m_deadline) {
                m_end = TFirmwareOutcome::TimeLimit;
                return false;
            }
            const std::int64_t r = m_port.Read(&b, 1);
            if (r == 1)
                return true;
            if (r < 0) {
                m_end = TFirmwareOutcome::DeviceLost;
                return false;
            }
        }
    }

    bool startBootLoader()
    {
        const TFirmwareKind kind = m_image.kind;
        // DSP files take a path of their own: the boot loader names the generation it needs, and
        // the file is compared with it before the erase. The other kinds get only a command and a
        // pause, and erase() then waits for the report.
        if (IsDspFirmware(kind)) {
            if (!send(BuildFrame(TargetDSP, 43, 2, 2)))
                return false;
            m_clock.sleepMs(m_timing.headStartPauseMs);
            std::uint8_t b = 0;
            // Bytes other than the two answers are dropped. If neither comes, next() ends the loop
            // at the deadline.
            do {
                if (!next(b))
                    return false;
            } while (b != kAnswerNewDsp && b != kAnswerOldDsp);
            // If the answer is 'L' and the file is Dsp3D, the needed kind is Dsp, and the upload
            // is refused with the suffix of that kind.
            const TFirmwareKind needed = b == kAnswerNewDsp ? TFirmwareKind::Dsp3D : TFirmwareKind::Dsp;
            if (needed != kind) {
                // Nothing more goes to the boot loader: the next bytes would
                // start an erase that this file could never follow.
                m_needed = FirmwareDspSuffix(needed);
                m_end = TFirmwareOutcome::Refused;
                return false;
            }
            // The bytes that let the boot loader go on differ by generation: three for the new
            // one, one for the old.
            if (b == kAnswerNewDsp) {
                static constexpr std::uint8_t go[] = {0x46, 0x67, 0x68};
                return send(go, 3);
            }
            static constexpr std::uint8_t go[] = {0x46};
            return send(go, 1);
        }
        const int command = kind == TFirmwareKind::Fpga ? 112 : kind == TFirmwareKind::Avr ? 128 : 144;
        if (m_device == TFirmwareDevice::Head) {
            if (!send(BuildFrame(209, command, 0, 0)))
                return false;
            m_clock.sleepMs(m_timing.headStartPauseMs);
            return true;
        }
        if (kind == TFirmwareKind::ZigBee) {
            // A programmer has no ZigBee module to take the file.
            m_end = TFirmwareOutcome::WrongInterface;
            return false;
        }
        // ZigBee has left above, so the command is 112 or 128 here, and both fit in one byte.
        const std::uint8_t start[] = {0xD1, std::uint8_t(command)};
        if (!send(start, 2))
            return false;
        m_clock.sleepMs(m_timing.programmerStartPauseMs);
        return true;
    }

    bool erase()
    {
        status(TFirmwareText::Erasing);
        TEraseWatch watch(m_image.kind);
        std::uint8_t b = 0;
        // The wait has no limit of its own; a device that never completes its report is ended by
        // the deadline in next().
        while (!watch.done()) {
            if (!next(b))
                return false;
            const int bar = watch.feed(b);
            // -1 means no change and is not passed on. The observer gets 1 to 5 from here; the 0
            // came from go().
            if (bar >= 0)
                m_obs.FirmwareErase(bar);
        }
        status(TFirmwareText::Programming);
        return true;
    }

    // Waits for the acknowledgement of data record `record` (1-based).
    bool awaitAck(int record)
    {
        // An FPGA record is acknowledged by the O alone, the other kinds by O followed directly by
        // K.
        const bool okThenK = m_image.kind != TFirmwareKind::Fpga;
        std::uint8_t b = 0;
        bool gotO = false;
        for (;;) {
            if (!next(b))
                return false;
            if (!gotO) {
                gotO = b == kAckO;
                if (gotO && !okThenK)
                    return true;
                continue;
            }
            if (b == kAckK)
                return true;
            // Only an L straight after an O refuses the record, and only for DSP files. For the
            // other kinds it merely breaks the pair, and the wait goes on.
            if (b == kNakL && IsDspFirmware(m_image.kind)) {
                m_refusedRecord = record;
                m_end = TFirmwareOutcome::RecordRefused;
                return false;
            }
            // A second O may begin the real answer, so O O K is accepted, while after O X K the
            // wait continues.
            gotO = b == kAckO;
        }
    }

    bool awaitDone()
    {
        static constexpr std::uint8_t done[] = {'D', 'O', 'N', 'E'};
        int matched = 0;
        std::uint8_t b = 0;
        while (matched < 4) {
            if (!next(b))
                return false;
            // A byte that does not fit may be the D of a new try, so the count falls back to 1 and
            // not to 0: D O D O N E is found. D occurs only once in the word, so no longer partial
            // match can be lost.
            if (b == done[matched])
                ++matched;
            else
                matched = b == done[0] ? 1 : 0;
        }
        return true;
    }

    bool program()
    {
        const int total = m_image.dataRecords();
        // AVR and ZigBee files need one more start byte before the first record; DSP and FPGA
        // files do not.
        if (!IsDspFirmware(m_image.kind) && m_image.kind != TFirmwareKind::Fpga) {
            const std::uint8_t start[] = {kIntelStart};
            if (!send(start, 1))
                return false;
        }
        int shown = 0;
        for (int i = 0; i < total; ++i) {
            // The next record goes out only after this one is acknowledged, so at most one is ever
            // outstanding. Frames count from 0, but the record number shown to the user counts
            // from 1.
            if (!send(m_image.frame(i)) || !awaitAck(i + 1))
                return false;
            const int done = i + 1;
            // Reports only when the thousandth changes. With 5000 records, 1 to 4 still give 0 and
            // record 5 gives 1, so every fifth one is shown. The 64-bit product matters from
            // 2147484 records on, where an int would overflow. Without records the loop does not
            // run, so total is not zero here.
            if (done == total || std::int64_t(done) * 1000 / total != std::int64_t(shown) * 1000 / total) {
                shown = done;
                m_obs.FirmwareProgress(done, total);
            }
        }
        // The frame after the last data record closes the upload. It gets no O or K check; the
        // device answers it with DONE.
        return send(m_image.frame(total)) && awaitDone();
    }

    // Shows the texts for an outcome and returns it unchanged. Refused and TimeLimit raise an
    // error box as well as the status line.
    TFirmwareOutcome end(TFirmwareOutcome outcome)
    {
        switch (outcome) {
        case TFirmwareOutcome::Success: status(TFirmwareText::Success); break;
        case TFirmwareOutcome::Refused:
            m_obs.FirmwareError(TFirmwareText::WrongGeneration,
                                FirmwareTextString(TFirmwareText::WrongGeneration, m_needed));
            status(TFirmwareText::Refused, m_needed);
            break;
        case TFirmwareOutcome::TimeLimit:
            m_obs.FirmwareError(TFirmwareText::TimeLimitError, FirmwareTextString(TFirmwareText::TimeLimitError));
            status(TFirmwareText::TimeLimit);
            break;
        case TFirmwareOutcome::WrongInterface: status(TFirmwareText::WrongInterface); break;
        case TFirmwareOutcome::DeviceLost: status(TFirmwareText::DeviceLost); break;
        case TFirmwareOutcome::RecordRefused:
            status(TFirmwareText::RecordRefused, QString::number(m_refusedRecord));
            break;
        case TFirmwareOutcome::Cancelled: status(TFirmwareText::Cancelled); break;
        default: break;
        }
        return outcome;
    }

    IFirmwareObserver& m_obs;
    IClock& m_clock;
    IFirmwarePort& m_port;
    // Refers to the owner's image, which must not change during the upload.
    const TFirmwareImage& m_image;
    const TFirmwareTiming m_timing;
    std::stop_token m_stop;
    TFirmwareDevice m_device = TFirmwareDevice::None;
    QString m_description;
    bool m_latencyLowered = false;
    // In the milliseconds of m_clock.nowMs(), so the two can be compared directly.
    std::int64_t m_deadline = 0;
    // Each step sets this before it returns false. The initial value would surface only if a new
    // step forgot to.
    TFirmwareOutcome m_end = TFirmwareOutcome::InternalError;
    QString m_needed;
    int m_refusedRecord = 0;
};

// ------------------------------------------------------------------ the update

TFirmwareUpdate::TFirmwareUpdate(IFirmwareObserver& observer, IClock& clock, PortFactory portFactory)
    : m_observer(observer), m_clock(clock), m_portFactory(std::move(portFactory))
{
}

TFirmwareUpdate::~TFirmwareUpdate()
{
    // The worker uses this object's members, so it must have ended before they are destroyed.
    m_worker.stop();
}

bool TFirmwareUpdate::Prepare(const QString& path)
{
    // The worker may be reading m_image, which is cleared and loaded anew below.
    if (Running())
        return false;
    // Cleared before any check, so a refused file also withdraws the one accepted earlier, and
    // Start() then returns false.
    m_prepared = false;
    m_image.clear();
    // Records the outcome, shows the text and yields false, so that each refusal below is a single
    // return. FirmwareFinished is not called, as no upload has begun.
    const auto refuse = [&](TFirmwareOutcome outcome, TFirmwareText text, const QString& arg = QString()) {
        m_outcome = outcome;
        m_observer.FirmwareStatus(text, FirmwareTextString(text, arg));
        return false;
    };
    if (Is_Symulacja.load())
        return refuse(TFirmwareOutcome::Simulation, TFirmwareText::Simulation);
    if (path.isEmpty())
        return refuse(TFirmwareOutcome::NoFileName, TFirmwareText::NoFileName);
    TFirmwareFileFault fault;
    if (!LoadFirmwareFile(path, m_image, fault)) {
        qCWarning(zylLinkTransport) << "firmware file refused:" << path << fault.text();
        return refuse(TFirmwareOutcome::BadFile, TFirmwareText::BadFile, fault.text());
    }
    m_prepared = true;
    return true;
}

bool TFirmwareUpdate::Start()
{
    if (!m_prepared || Running())
        return false;
    // The check is used up even if Start() fails after this line; another attempt needs a new
    // Prepare().
    m_prepared = false;  // one upload per check of the file
    if (Is_Symulacja.load()) {
        m_outcome = TFirmwareOutcome::Simulation;
        m_observer.FirmwareStatus(TFirmwareText::Simulation, FirmwareTextString(TFirmwareText::Simulation));
        return false;
    }
    return m_worker.start([this](std::stop_token st) { Run(std::move(st)); });
}

void TFirmwareUpdate::Cancel()
{
    // The request is noticed in next(), so a pause or a write under way finishes first.
    m_worker.requestStop();
}

void TFirmwareUpdate::Wait()
{
    m_worker.join();
}

bool TFirmwareUpdate::Running() const
{
    return m_worker.running();
}

void TFirmwareUpdate::Run(std::stop_token stop)
{
    TFirmwareOutcome outcome = TFirmwareOutcome::InternalError;
    try {
        std::unique_ptr<IFirmwarePort> port =
            m_portFactory ? m_portFactory() : std::make_unique<TFtdiFirmwarePort>();
        if (!port)
            throw std::runtime_error("no USB port");
        // Declared after the port, so it is destroyed first and can still close the device through
        // it. Both are gone before a catch block or FirmwareFinished runs, so the USB device is
        // free again when the observer reconnects the head.
        TRun run(*this, *port, stop);
        outcome = run.go();
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "the firmware update", e);
        outcome = TFirmwareOutcome::InternalError;
        m_observer.FirmwareStatus(TFirmwareText::InternalError,
                                  FirmwareTextString(TFirmwareText::InternalError, QString::fromUtf8(e.what())));
    } catch (...) {
        logCaught(zylLinkTransport(), "the firmware update");
        outcome = TFirmwareOutcome::InternalError;
        m_observer.FirmwareStatus(TFirmwareText::InternalError,
                                  FirmwareTextString(TFirmwareText::InternalError, QStringLiteral("unknown")));
    }
    // Stored before the observer is told, so that outcome() already gives the new value inside
    // FirmwareFinished.
    m_outcome = outcome;
    m_observer.FirmwareFinished(outcome, FirmwareHeadMayReconnect(outcome));
}

} // namespace zyl

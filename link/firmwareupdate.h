#pragma once
// The firmware update of the head (DSP, FPGA, AVR, ZigBee) and of the
// programmer devices, without any window.
//
// Two steps, so that nothing is taken from the head before the file is known
// to be good:
//   1. Prepare(path) on the caller's thread: refuses simulation mode, a
//      missing name and a bad file (checked whole). Nothing else happens.
//   2. The caller disconnects the normal head link (the upload needs the same
//      USB device) and calls Start(): a worker thread finds the device, starts
//      its boot loader, waits for the erase and sends the frames, each
//      acknowledged, all within the time limit of 120 s. The device is always
//      closed at the end, whatever failed.
// The observer hears the status line, error boxes, the device, both progress
// bars and the end, from the worker thread (or the caller's, for step 1).

#include "core/workerslot.h"
#include "link/clock.h"
#include "link/firmwarefile.h"
#include "link/firmwareport.h"

#include <QtCore/QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zyl {

// Every text the update shows, each with its message key.
enum class TFirmwareText {
    FileMissing,      // "ProgramStatusPlik": the chosen file does not exist
    NoFileName,       // "ProgramStatusBladWybPlik"
    BadFile,          // "ProgramStatusBladPlik" + what is wrong with it
    Simulation,       // "ProgramStatusSimulation"
    FileOpened,       // "ProgramStatusOtworzPlik"
    DeviceListFailed, // "ProgramStatusDeviceList"
    NoDevice,         // "ProgramStatusNoDevice"
    DeviceSetupFailed,// "ProgramStatusDeviceSetup" %s device
    UsbOpened,        // "ProgramStatusOtworzUSB"
    WrongInterface,   // "ProgramStatusWrongInterface": ZigBee file on a programmer
    WrongGeneration,  // "ProgramErrorFileExt" %s the extension the head needs (error box)
    Refused,          // "ProgramStatusRefused" %s the extension the head needs
    Erasing,          // "ProgramStatusKasowanie"
    Programming,      // "ProgramStatusProgramowanie"
    Success,          // "ProgramStatusSukces"
    TimeLimitError,   // "ProgramStatusBlad" (error box)
    TimeLimit,        // "ProgramStatusLimitCzasu"
    DeviceLost,       // "ProgramStatusDeviceLost"
    RecordRefused,    // "ProgramStatusRecordRefused" %d record number
    Cancelled,        // "ProgramStatusCancelled"
    InternalError,    // "ProgramStatusInternalError" %s what
    NotFirmwareName,  // "ProgramStatusNotFirmwareName": no firmware suffix
    NotFirmwareStart, // "ProgramStatusNotFirmwareStart" %s the character such a file begins with
    FileUnreadable,   // "ProgramStatusFileUnreadable"
};

// The message key of a text and its English default.
const char* FirmwareTextKey(TFirmwareText text);
QString FirmwareTextDefault(TFirmwareText text);
// The text in the current language (the default when the language lacks
// it), with its placeholder filled when it has one. Any thread.
QString FirmwareTextString(TFirmwareText text, const QString& arg = QString());

enum class TFirmwareOutcome {
    Success,
    Simulation,
    NoFileName,
    BadFile,
    DeviceListFailed,
    NoDevice,
    DeviceSetupFailed,
    WrongInterface,
    Refused,        // the head takes the other DSP generation
    TimeLimit,
    DeviceLost,     // a write or read failed: unplugged or switched off
    RecordRefused,  // the boot loader rejected a record
    Cancelled,
    InternalError,
};

// Whether the head may be connected again after this end: it never reached
// the boot loader, or the new program runs.
bool FirmwareHeadMayReconnect(TFirmwareOutcome outcome);

class IFirmwareObserver {
public:
    virtual ~IFirmwareObserver() = default;
    // The status line (`FirmwareUpdateStatusEdit`).
    virtual void FirmwareStatus(TFirmwareText id, const QString& text) = 0;
    // An error box with the caption "Error".
    virtual void FirmwareError(TFirmwareText id, const QString& text) = 0;
    // The device in use (`FirmwareUpdateDeviceEdit`).
    virtual void FirmwareDevice(const QString& description) = 0;
    // The erase bar, 0..5.
    virtual void FirmwareErase(int step) = 0;
    // The programming bar: records acknowledged of total. Called at the
    // start, at most once per thousandth, and at the last record.
    virtual void FirmwareProgress(int done, int total) = 0;
    // The end of a started update (not of a refused Prepare). The window is
    // enabled again; when `reconnect` the head link is connected again.
    virtual void FirmwareFinished(TFirmwareOutcome outcome, bool reconnect) = 0;
};

// The limits of the upload.
struct TFirmwareTiming {
    std::int64_t timeLimitMs = 120000;
    // Pause after the head's boot-loader command, and after a programmer's.
    std::int64_t headStartPauseMs = 20;
    std::int64_t programmerStartPauseMs = 100;
    // The chip's latency timer during the upload: every record waits for its
    // acknowledgement, so this sets the pace of a large image.
    std::uint8_t uploadLatencyMs = 1;
    // Restored afterwards: the head link's own value, and the chip's default
    // on the programmer devices.
    std::uint8_t headLatencyMs = 5;
    std::uint8_t programmerLatencyMs = 16;
};

// What kind of device the upload found.
enum class TFirmwareDevice { None, Head, Programmer };
// The device kind a description names: "ZYL" a head; otherwise "Tolvek
// Arin", "QM47" or "RVD05" a programmer.
TFirmwareDevice FirmwareDeviceKind(const QString& description);

class TFirmwareUpdate {
public:
    using PortFactory = std::function<std::unique_ptr<IFirmwarePort>()>;

    // The observer must outlive this object. The factory makes the port for
    // each Start (the D2XX port when none is given).
    explicit TFirmwareUpdate(IFirmwareObserver& observer, IClock& clock = linkClock(),
                             PortFactory portFactory = {});
    ~TFirmwareUpdate();  // stops the upload and waits for it
    TFirmwareUpdate(const TFirmwareUpdate&) = delete;
    TFirmwareUpdate& operator=(const TFirmwareUpdate&) = delete;

    const TFirmwareTiming& timing() const { return m_timing; }

    // Step 1: checks mode, name and the whole file. False: the status line
    // says why and nothing was touched (the head link stays as it is).
    bool Prepare(const QString& path);
    // The checked file (valid after a successful Prepare).
    const TFirmwareImage& image() const { return m_image; }

    // Step 2, after the head link is disconnected: starts the worker. False
    // when nothing is prepared, an upload runs, or simulation was switched on
    // meanwhile (the status line says so).
    bool Start();
    // Asks the running upload to stop; it ends with Cancelled (the device is
    // closed). Returns at once.
    void Cancel();
    // Waits for the upload to end.
    void Wait();
    bool Running() const;
    // The last outcome.
    TFirmwareOutcome outcome() const { return m_outcome.load(); }

private:
    class TRun;
    void Run(std::stop_token stop);

    IFirmwareObserver& m_observer;
    IClock& m_clock;
    PortFactory m_portFactory;
    TFirmwareTiming m_timing;
    TFirmwareImage m_image;
    bool m_prepared = false;
    std::atomic<TFirmwareOutcome> m_outcome{TFirmwareOutcome::Cancelled};
    WorkerSlot m_worker;
};

} // namespace zyl

#pragma once
// The capture of the detector's calibration grids.
//
// The operator moves the measurement beam to the nodes of an N x N grid one
// by one; a node is taken when the beam has left the last node by more than
// 50 µm and then rested within 2 µm for more than 3.5 s. Each node records
// the measurement beam and, at the same moment, the reference beam. The
// head link's frame reader feeds SetBeamPositions; the clock is an IClock,
// so the capture runs in virtual time in tests.

#include "link/clock.h"
#include "link/decoder_adcdsp.h"
#include "link/observer.h"
#include "service/calibrationdata.h"
#include "service/calibrationtransfer.h"

#include "core/growingfile.h"
#include "core/savefile.h"

#include <QtCore/QString>

#include <atomic>
#include <memory>

namespace zyl {

enum class TCalibrationCaptureState { _standby, _init, _waitingForStartingStretch, _waitingForStoppingStretch, _capturing };

// The capture's own log of every reading; nothing happens when it is not open.
// Its lines go into the file as they come (created, or emptied when it was
// there), so the log shows the capture while it runs and keeps what it had
// when the program ends abnormally; the end of the capture syncs it to the
// disk. A write that fails gives the log up (the lines written before stay)
// and result() says why.
class TDataLogger {
public:
    TDataLogger();
    ~TDataLogger();
    TDataLogger(const TDataLogger&) = delete;
    TDataLogger& operator=(const TDataLogger&) = delete;

    bool init(const QString& filename);
    // Syncs and closes the log; false when any of it did not reach the disk.
    bool release();
    bool isOpen() const { return m_file != nullptr; }
    // The last log's outcome: ok until something of it failed.
    const TSaveResult& result() const { return m_result; }
    void saveAssignedPoint(const TPoint3D& p);
    void saveInvalidPoint(const TPoint3D& p);
    void saveUnasignedPoint(const TPoint3D& p);

private:
    void line(const QString& text);
    std::unique_ptr<TGrowingFile> m_file;
    TSaveResult m_result{true, {}};
};

// Why a file was not saved or loaded.
enum class TCalibrationFileResult { Ok, Busy, IncompleteGrid, CannotWrite, CannotRead, Invalid };

class TCalibrationController : public TDualLink, public IMeasurementBeamCalibration {
public:
    static constexpr int kInRange = 2;
    static constexpr int kOutRange = 50;
    static constexpr int kWaitingTime = 3500;

    explicit TCalibrationController(IClock* clock = nullptr, TCalibrationCommunicationManager::TLinks links = {});
    ~TCalibrationController() override;

    // The capture's log file; empty: no log.
    void setLogPath(const QString& path) { m_logPath = path; }
    // The system's reason when the log of the capture could not be made or
    // kept, once: empty after that, and while the log is well. The capture
    // itself goes on without its log.
    QString takeLogFailure();

    // Grid settings for both grids; refused (false) while busy or out of
    // range (N 3..127, pitch 1..6553 µm, rounded to whole µm).
    bool setPointsInRow(int n);
    bool setPitch(double pitch);

    // Starts a capture: false, and nothing starts, when busy or the grid
    // settings are out of range.
    bool start();
    // Ends a capture (any state); the grids keep what was taken.
    bool stop();
    // Empties both grids; refused while busy.
    bool clearData();
    // Both grids zero everywhere, the size kept; refused while busy or
    // when the size is out of range.
    bool zeroData();
    bool readCalibrationData();
    TSendCheck sendCalibrationData();

    // A capture or a transfer runs.
    bool busy() const;
    TCalibrationCaptureState CalibrationState() const { return m_state.load(); }

    TCalibrationFileResult SaveToFile(const QString& path);
    TCalibrationFileResult loadFromFile(const QString& path);

    TCalibrationCommunicationManager& ReceiveAndSendDataController() { return *m_manager; }
    std::shared_ptr<TCalibrationCommunicationManager> managerShared() const { return m_manager; }
    TPoint3D CurrentPoint() const;

    // Copies of the grids under their lock, for the views.
    TCalibrationData MeasurementBeamCalibrationData() const;
    TCalibrationData ReferenceBeamCalibrationData() const;

    // From the head link: both beams' positions, then the capture step.
    void SetBeamPositions(double x1, double y1, double x2, double y2) override;
    void Notify(TSubjectBase& subject) override;

private:
    // The steps below run under the grids' lock; true when the observers
    // are to be told.
    bool readingLocked();
    bool windowTest(int halfWidth);
    bool checkTimer();
    void takeNodeLocked();

    IClock* m_clock;
    std::shared_ptr<TCalibrationGrids> m_grids = std::make_shared<TCalibrationGrids>();
    std::shared_ptr<TCalibrationCommunicationManager> m_manager;
    TXYData m_xyData;
    TXYData m_referenceXYData;
    TPoint3D FPreviousPoint, FCurrentPoint;
    std::int64_t FBeginningTicCount = 0;
    bool FIsTimeChecking = false;
    bool FIsAfterAssigningPoint = false;
    std::atomic<TCalibrationCaptureState> m_state{TCalibrationCaptureState::_standby};
    TDataLogger m_logger;
    bool m_logFailureTold = false;
    QString m_logPath;
    std::atomic<bool> m_observing{false};
};

// The calibration file: "pitch;N", "***", the measurement grid's measured
// rows (top first, "X;Y;" per node), "***", the reference grid's rows; CR
// LF, '.' decimals. Reading checks the whole file first and fills `grids`
// (deviations computed) only when every line is right.
bool WriteCalibrationFile(const QString& path, const TCalibrationData& measurement,
                          const TCalibrationData& reference);
QByteArray CalibrationFileText(const TCalibrationData& measurement, const TCalibrationData& reference);
bool ParseCalibrationFile(const QByteArray& text, TCalibrationData& measurement, TCalibrationData& reference,
                          QString* why = nullptr);

// The program's controller (null until the shell makes it).
std::shared_ptr<TCalibrationController> MeasurementBeamCalibrationController();
void setMeasurementBeamCalibrationController(std::shared_ptr<TCalibrationController> controller);

} // namespace zyl

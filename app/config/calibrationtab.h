#pragma once
// The Calibration page: the head's calibration dates (laser head and
// sensors), each group with a picture telling whether its next calibration
// is still ahead, and the laser's working time on two rolling counters.
// Showing the page asks the head for all three; while it stays on screen
// the working time is asked again every 10 s.

#include "app/config/configtab.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>

#include <cstdint>

class QLabel;
class QTimer;

namespace zyl {

class TOdometer;

// The state of one calibration on `today`: valid while its next date is
// today or later. A date never read from the head is unknown.
enum class TCalibrationState { Unknown, Overdue, Valid };
TCalibrationState CalibrationState(const QDate& next, const QDate& today);
// The picture of a state: 0 overdue, 1 valid, -1 unknown (none of the two).
int CalibrationImageIndex(TCalibrationState state);

// The working time on the counters: whole hours and the minutes left over.
struct TWorkingTime {
    std::uint32_t hours = 0;
    std::uint32_t minutes = 0;
    bool operator==(const TWorkingTime&) const = default;
};
// A negative time (never a real one) shows as zero.
TWorkingTime SplitLifeTime(std::int32_t minutes);

// The text of a date label: the key's text, then the date in the short date
// format. The language file cannot keep a trailing blank, so one is put in
// when the text does not end with one. A date never read shows no date.
QString CalibrationLabelText(const QString& prefix, const QDate& date, const QLocale& locale);

class TCalibrationTab : public TConfigTab {
    Q_OBJECT
public:
    static constexpr int LifeTimeIntervalMs = 10000;

    explicit TCalibrationTab(TMainConfigForm& window);

    void Prepare() override;

    // One tick of the working-time refresh: asks the head again and updates
    // the counters when the time changed.
    void LaserLifeTimeTimerTimer();

    // The working time last shown (minutes); -1 before the page was shown.
    int prevLifeTime() const { return m_prevLifeTime; }
    QTimer* LaserLifeTimeTimer() const { return m_timer; }
    TCalibrationState laserState() const { return m_laserState; }
    TCalibrationState sensorsState() const { return m_sensorsState; }

protected:
    void Shown() override;
    void Hidden() override;

private:
    void ShowCalibrationDates();
    void ShowLifeTime(std::int32_t minutes);

    QLabel* m_laserDate = nullptr;
    QLabel* m_laserNextDate = nullptr;
    QLabel* m_laserImage = nullptr;
    QLabel* m_sensorsDate = nullptr;
    QLabel* m_sensorsNextDate = nullptr;
    QLabel* m_sensorsImage = nullptr;
    TOdometer* m_hours = nullptr;
    TOdometer* m_minutes = nullptr;
    QTimer* m_timer = nullptr;
    int m_prevLifeTime = -1;
    TCalibrationState m_laserState = TCalibrationState::Unknown;
    TCalibrationState m_sensorsState = TCalibrationState::Unknown;
};

} // namespace zyl

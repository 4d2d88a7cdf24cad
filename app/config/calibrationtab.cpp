/*
 * Shows the head's calibration dates and the laser's working time. Shown sends the requests, waits
 * a fixed time, displays what headState() then holds and starts a timer that repeats the
 * working-time request until Hidden stops it. The free functions turn dates and minutes into a
 * state, a picture index, a text or counter values without touching a widget, and the tab's
 * methods put the results on screen. m_prevLifeTime ties the two refresh paths together: a tick
 * redraws the counters when the new reading differs from it.
 */
#include "app/config/calibrationtab.h"

#include "app/config/configwindow.h"
#include "app/picturelibrary.h"
#include "core/language.h"
#include "link/headstate.h"
#include "link/sendtable.h"
#include "ui/controls/display.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// Requests to the main processor: working time, the laser head's and the
// sensors' calibration dates.
constexpr int kLifeTimeCommand = 169;
constexpr int kLaserDatesCommand = 192;
constexpr int kSensorsDatesCommand = 195;
// Pause for the replies after a request.
constexpr int kReplyWaitMs = 100;

// Indexed by CalibrationImageIndex, so the order has to match it: 0 overdue, 1 valid. The unknown
// state has index -1 and must be sorted out before the table is read.
const char* const kStatePictures[] = {"StatusError", "StatusOK"};

QString statePicture(TCalibrationState state)
{
    const int i = CalibrationImageIndex(state);
    return i < 0 ? QStringLiteral("StatusUndefined") : QString::fromLatin1(kStatePictures[i]);
}

QLabel* dateLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A group of one calibration: its state picture beside its two dates.
QGroupBox* dateGroup(const QString& name, const QString& caption, QLabel*& image, QLabel*& date,
                     QLabel*& next, const QString& prefix, QWidget* parent)
{
    // The three labels go back to the caller through the reference parameters, while g owns them
    // as their parent. The caller keeps plain pointers that last as long as the group.
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name + QStringLiteral("GroupBox"));
    auto* h = new QHBoxLayout(g);
    image = new QLabel(g);
    image->setObjectName(name + QStringLiteral("Image"));
    image->setFixedSize(32, 32);
    h->addWidget(image, 0, Qt::AlignVCenter);
    auto* v = new QVBoxLayout;
    date = dateLabel(name + QStringLiteral("DateLabel"), g);
    next = dateLabel(name + QStringLiteral("NextDateLabel"), g);
    // Only the first date label has a text before the page is shown; ShowCalibrationDates later
    // fills both.
    date->setText(prefix);
    v->addWidget(date);
    v->addWidget(next);
    h->addLayout(v, 1);
    return g;
}

TOdometer* counter(const QString& name, int digits, bool red, QWidget* parent)
{
    auto* o = new TOdometer(parent);
    o->setObjectName(name);
    o->AnimationType = atSynchronous;
    o->IncTopToBottom = false;
    o->SetFrameInterval(30);
    o->SetDigitCount(digits);
    if (red)
        o->SetExternalRes(true);
    o->SetValue(0);
    return o;
}

} // namespace

TCalibrationState CalibrationState(const QDate& next, const QDate& today)
{
    // An invalid QDate sorts before the valid ones, so without this test a date never read would
    // come out as overdue.
    if (!next.isValid() || !today.isValid())
        return TCalibrationState::Unknown;
    // The day itself still counts: a next date of 10 May is valid on 10 May and overdue on 11 May.
    return next < today ? TCalibrationState::Overdue : TCalibrationState::Valid;
}

int CalibrationImageIndex(TCalibrationState state)
{
    switch (state) {
    case TCalibrationState::Overdue:
        return 0;
    case TCalibrationState::Valid:
        return 1;
    case TCalibrationState::Unknown:
        break;
    }
    return -1;
}

TWorkingTime SplitLifeTime(std::int32_t minutes)
{
    // Zero and negative times both give 0 h 0 min. Past this test the cast to unsigned cannot
    // change the value.
    if (minutes <= 0)
        return {};
    const auto m = std::uint32_t(minutes);
    // 135 minutes give 2 h and 15 min.
    return {m / 60, m % 60};
}

QString CalibrationLabelText(const QString& prefix, const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return prefix.trimmed();
    QString s = prefix;
    // "Calibration date:" gets a blank before the date and "Calibration date: " stays as it is. An
    // empty prefix gets none, so the label then holds the date alone.
    if (!s.isEmpty() && !s.back().isSpace())
        s += u' ';
    return s + locale.toString(date, QLocale::ShortFormat);
}

TCalibrationTab::TCalibrationTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("CalibrationTabSheet"), QStringLiteral("Calibration"))
{
    QWidget* b = body();
    bodyLayout()->addWidget(dateGroup(QStringLiteral("CalibrationLaser"), QStringLiteral("Laser head"),
                                      m_laserImage, m_laserDate, m_laserNextDate,
                                      QStringLiteral("Calibration date:"), b));
    bodyLayout()->addWidget(dateGroup(QStringLiteral("CalibrationSensors"), QStringLiteral("Sensors"),
                                      m_sensorsImage, m_sensorsDate, m_sensorsNextDate,
                                      QStringLiteral("Calibration date:"), b));

    auto* czas = new QGroupBox(QStringLiteral("Laser working time"), b);
    czas->setObjectName(QStringLiteral("CalibrationLaserPoweronGroupBox"));
    auto* h = new QHBoxLayout(czas);
    m_hours = counter(QStringLiteral("CalibrationLaserPoweronHoursHOdometer"), 6, false, czas);
    // Two digits are enough, since SplitLifeTime keeps the minutes between 0 and 59.
    m_minutes = counter(QStringLiteral("CalibrationLaserPoweronHoursMOdometer"), 2, true, czas);
    auto* hLabel = new QLabel(QStringLiteral("h"), czas);
    hLabel->setObjectName(QStringLiteral("CalibrationLaserPoweronHoursHLabel"));
    auto* mLabel = new QLabel(QStringLiteral("min"), czas);
    mLabel->setObjectName(QStringLiteral("CalibrationLaserPoweronHoursMLabel"));
    h->addWidget(m_hours);
    h->addWidget(hLabel, 0, Qt::AlignBottom);
    h->addSpacing(12);
    h->addWidget(m_minutes);
    h->addWidget(mLabel, 0, Qt::AlignBottom);
    h->addStretch(1);
    bodyLayout()->addWidget(czas);

    // Only set up here. Shown starts it and Hidden stops it, so it sends nothing while another
    // page is on screen.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("LaserLifeTimeTimer"));
    m_timer->setInterval(LifeTimeIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { LaserLifeTimeTimerTimer(); });
}

void TCalibrationTab::Prepare()
{
    // -1 marks that no time was shown yet. The requests wait for Shown, so preparing the page
    // sends nothing to the head.
    m_prevLifeTime = -1;
}

void TCalibrationTab::Shown()
{
    TMainConfigForm& w = window();
    w.WysylanieRamka(TargetSYS, kLifeTimeCommand, 0, 0);
    w.WysylanieRamka(TargetSYS, kLaserDatesCommand, 0, 0);
    w.WysylanieRamka(TargetSYS, kSensorsDatesCommand, 0, 0);
    // Two pauses with the event loop run between them, so that replies handled through events can
    // get in. The wait is a fixed 200 ms in all and confirms nothing: if a reply comes later, the
    // lines below show what headState() held before.
    w.Czekaj(kReplyWaitMs);
    w.ProcessMessages();
    w.Czekaj(kReplyWaitMs);

    ShowCalibrationDates();
    // Read once, so the counters and m_prevLifeTime get the same number even if a new reply lands
    // in between.
    const std::int32_t czas = headState().LifeTime.load();
    ShowLifeTime(czas);
    m_prevLifeTime = czas;
    m_timer->start();
}

void TCalibrationTab::Hidden()
{
    m_timer->stop();
}

void TCalibrationTab::LaserLifeTimeTimerTimer()
{
    // The dates are not asked again and stay as Shown read them. A reply that misses the pause is
    // picked up on a later tick, because the time is read from the shared head state.
    window().WysylanieRamka(TargetSYS, kLifeTimeCommand, 0, 0);
    window().Czekaj(kReplyWaitMs);
    const std::int32_t czas = headState().LifeTime.load();
    if (czas != m_prevLifeTime)
        ShowLifeTime(czas);
    m_prevLifeTime = czas;
}

void TCalibrationTab::ShowCalibrationDates()
{
    // One copy of the dates serves the labels and the states, so the text and the picture of a
    // group come from the same reading.
    const TCalibrationDates d = headState().DatyKalibracji.get();
    const QString data = WyswietlString(QStringLiteral("CalibDate"), QStringLiteral("Calibration date:"));
    const QString nastepna =
        WyswietlString(QStringLiteral("CalibNextDate"), QStringLiteral("Next calibration date:"));
    const QLocale locale = QLocale::system();
    // Taken once, so both groups are judged against the same day even around midnight.
    const QDate dzis = QDate::currentDate();

    m_laserDate->setText(CalibrationLabelText(data, d.data_kalibracji_lasera, locale));
    m_laserNextDate->setText(CalibrationLabelText(nastepna, d.data_nastepnej_kalibracji_lasera, locale));
    m_sensorsDate->setText(CalibrationLabelText(data, d.data_kalibracji_czujnikow, locale));
    m_sensorsNextDate->setText(CalibrationLabelText(nastepna, d.data_nastepnej_kalibracji_czujnikow, locale));

    // The state rests on the next date alone. A group with a known calibration date but no next
    // one is unknown and gets the StatusUndefined picture.
    m_laserState = CalibrationState(d.data_nastepnej_kalibracji_lasera, dzis);
    m_sensorsState = CalibrationState(d.data_nastepnej_kalibracji_czujnikow, dzis);
    WyswietlPNG(m_laserImage, statePicture(m_laserState));
    WyswietlPNG(m_sensorsImage, statePicture(m_sensorsState));
}

void TCalibrationTab::ShowLifeTime(std::int32_t minutes)
{
    const TWorkingTime t = SplitLifeTime(minutes);
    m_hours->SetValue(t.hours);
    m_minutes->SetValue(t.minutes);
}

} // namespace zyl

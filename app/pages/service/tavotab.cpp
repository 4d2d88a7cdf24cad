/*
 * Runs the Tavo test page: single frames sent by hand, a timer that polls the head and draws its
 * profiles, a rotary command and an automatic run that plots rotary angle and laser reading.
 * Showing the page opens the session and starts the timer; hiding it stops the timer and then
 * closes the session, ending a run in progress. The handlers fetch the test object from the
 * session at each use and must expect null. A run reports from its own thread, and its calls are
 * queued to the tab, the last one leading to runEnded. The plotted points live in m_points, and
 * the chart shows a copy of them.
 */
#include "app/pages/service/tavotab.h"

#include "ui/controls/widgetutil.h"

#include "app/accessories.h"
#include "app/mainform.h"
#include "app/pages/service/serviceangle.h"
#include "core/global.h"
#include "core/language.h"
#include "core/textformat.h"
#include "core/utils.h"
#include "link/rotary/rotary.h"
#include "link/tavo/tavolink.h"
#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <atomic>
#include <cmath>
#include <utility>

namespace zyl {

namespace {

// The latest laser reading for the whole program, 0 until one is reported. It is atomic because a
// run reads it from its own thread while others may store it.
std::atomic<double> g_laserReading{0.0};

// Prefers the main window that holds the widget, and falls back on the global one when the
// widget's top window is of another kind. The result can be null, so callers check it.
TMainForm* mainFormOf(const QWidget* w)
{
    if (auto* f = qobject_cast<TMainForm*>(w->window()))
        return f;
    return MainForm;
}

// Gives null when there is no main window or it has no accessories yet. The pointer is borrowed
// from the accessories and must not outlive them.
rotary::TRotary* rotaryOf(const QWidget* w)
{
    TMainForm* f = mainFormOf(w);
    return f && f->akcesoria() ? &f->akcesoria()->rotary() : nullptr;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Precision and limits are set before the value, so the field is already configured when it gets
// its first number. A lower limit below zero also switches the minus sign on: -32768 allows it,
// the timer's 1 does not.
TOldRealSpinEdit* edit(QWidget* parent, const char* name, double value, int precision, double lo, double hi)
{
    auto* e = new TOldRealSpinEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetPrecision(precision);
    // The head takes these as whole numbers: a fraction is rounded, said,
    // never cut off unseen by the reader.
    e->SetWholeNumbers(precision == 0);
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetMinus(lo < 0);
    e->SetValue(value);
    return e;
}

// Copies the points into Qt's type in the same order, which the chart needs to draw the line in
// the order of measurement.
std::vector<QPointF> qtPoints(const std::vector<service::TTavoPoint>& s)
{
    std::vector<QPointF> out;
    out.reserve(s.size());
    for (const auto& p : s)
        out.emplace_back(p.x, p.y);
    return out;
}

} // namespace

// Keeps just the newest value: a reading replaced before anyone fetched it is lost.
void TavoLaserReadingChanged(double value)
{
    g_laserReading.store(value);
}

double TavoLaserReading()
{
    return g_laserReading.load();
}

// The session gets a function that makes the test object, not the object itself. It looks at
// m_hooks when it is called, so hooks set after construction still count for a test object made
// later.
TTavoTab::TTavoTab(QWidget* parent, TTavoTabHooks hooks)
    : QWidget(parent), m_hooks(std::move(hooks)), m_session([this] {
          if (m_hooks.makeTest)
              return m_hooks.makeTest();
          return std::make_unique<service::TTavoTest>(logFolder());
      })
{
    setObjectName(QStringLiteral("TavoTabSheet"));
    tavo::ApplyTestSysfsFromEnvironment();
    build();
}

// The tab can be destroyed without a hide event reaching it, so the run is ended here too. The
// buttons that closed() touches are child widgets and still exist at this point; if the tab is
// already closed the call does nothing.
TTavoTab::~TTavoTab()
{
    closed();
}

// A run that has started keeps the functions it was given; new hooks count from the next start.
void TTavoTab::setHooks(TTavoTabHooks hooks)
{
    m_hooks = std::move(hooks);
}

// The folder comes from the hook, used as it is, else from the program's data folder, else from
// the home folder. The last two get "/Tavo" added: "/data" gives "/data/Tavo".
QString TTavoTab::logFolder() const
{
    if (!m_hooks.logFolder.isEmpty())
        return m_hooks.logFolder;
    const QString data = TAppDataHelper::programDataFolder();
    return data.isEmpty() ? QDir::homePath() + QStringLiteral("/Tavo") : data + QStringLiteral("/Tavo");
}

// A hook replaces the shared reading. The start of a run makes the same choice, so hand points and
// run points have one source.
double TTavoTab::laser() const
{
    return m_hooks.laserReading ? m_hooks.laserReading() : TavoLaserReading();
}

// Called once, from the constructor. The connections come last, when the members used by the
// handlers exist and the start values are set, so filling in the fields triggers no handler.
void TTavoTab::build()
{
    auto* row = new QHBoxLayout(this);
    // The service page's upper pane is short: the controls scroll rather
    // than squeeze into each other.
    auto* leftHost = new QWidget(this);
    // The column is built on a host of its own, which is put into the scroll area at the end, when
    // its width is known.
    auto* left = new QVBoxLayout(leftHost);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("TavoTestControlsScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    row->addWidget(scroll, 0);

    auto* device = new QGroupBox(QStringLiteral("Device"), this);
    device->setObjectName(QStringLiteral("TavoTestDeviceGroupBox"));
    auto* gd = new QGridLayout(device);
    QPushButton* connectButton = NewButton(device, "TavoTestConnectButton", QStringLiteral("Connect"));
    m_status = new QLabel(QStringLiteral("-"), device);
    m_status->setObjectName(QStringLiteral("TavoTestConnectLabel"));
    m_read = new QLabel(QStringLiteral("-"), device);
    m_read->setObjectName(QStringLiteral("TavoTestReadLabel"));
    m_getData = checkBox(device, "TavoTestGetDataCheckBox", QStringLiteral("send/read"));
    m_getChart = checkBox(device, "TavoTestGetChartCheckBox", QStringLiteral("chart"));
    // A period of 0 would run at 100 ms while showing 0: the field starts at 1.
    m_timerEdit = edit(device, "TavoTestTimerRealSpinEdit", 500, 0, 1, 60000);
    gd->addWidget(connectButton, 0, 0);
    gd->addWidget(m_status, 0, 1, 1, 2);
    gd->addWidget(m_getData, 1, 0);
    gd->addWidget(m_getChart, 1, 1);
    auto* timerLabel = new QLabel(QStringLiteral("Timer [ms]"), device);
    timerLabel->setBuddy(m_timerEdit);  // the language files reach it through the edit
    gd->addWidget(timerLabel, 2, 0);
    gd->addWidget(m_timerEdit, 2, 1);
    gd->addWidget(m_read, 3, 0, 1, 3);
    // The limits are those of a signed 16-bit number, so the rounding and the cast in the send
    // handlers cannot overflow.
    m_data2 = edit(device, "TavoTestData2RealSpinEdit", 0, 0, -32768, 32767);
    m_data3 = edit(device, "TavoTestData3RealSpinEdit", 0, 0, -32768, 32767);
    // Captions and object names are one step apart: "Send 1" belongs to m_data2 and "Send 2",
    // named TavoTestSend1Button, to m_data3.
    QPushButton* send1 = NewButton(device, "TavoTestSendButton", QStringLiteral("Send 1"));
    QPushButton* send2 = NewButton(device, "TavoTestSend1Button", QStringLiteral("Send 2"));
    gd->addWidget(m_data2, 4, 0);
    gd->addWidget(send1, 4, 1);
    gd->addWidget(m_data3, 5, 0);
    gd->addWidget(send2, 5, 1);
    left->addWidget(device);

    auto* rot = new QGroupBox(QStringLiteral("Rotary"), this);
    rot->setObjectName(QStringLiteral("TavoTestRotaryGroupBox"));
    auto* gr = new QHBoxLayout(rot);
    // The unit is the arc second: the start value 3600 is one degree, and the limits of 1296000 =
    // 360 x 3600 are a full turn either way.
    m_rotate = edit(rot, "TavoTestRotateRealSpinEdit", 3600, 0, -1296000, 1296000);
    QPushButton* rotate = NewButton(rot, "TavoTestRotateButton", QStringLiteral("Rotate [asec]"));
    gr->addWidget(m_rotate);
    gr->addWidget(rotate);
    left->addWidget(rot);

    auto* test = new QGroupBox(QStringLiteral("Test"), this);
    test->setObjectName(QStringLiteral("TavoTestGroupBox"));
    auto* gt = new QGridLayout(test);
    m_interval = edit(test, "TavoTestIntervalRealSpinEdit", 3600, 0, -1296000, 1296000);
    m_intervalCount = edit(test, "TavoTestIntervalCountRealSpinEdit", 5, 0, 0, 10000);
    m_seriesCount = edit(test, "TavoTestSeriesCountRealSpinEdit", 1, 0, 0, 10000);
    m_delay = edit(test, "TavoTestDelayRealSpinEdit", 1000, 0, 0, 600000);
    // One row counter serves the whole group: the four edits take rows 0 to 3, the check boxes 4
    // to 6 and the buttons row 7. Where two widgets share a row, only the second raises it.
    int r = 0;
    const std::pair<const char*, TOldRealSpinEdit*> rows[] = {
        {"Interval [asec]", m_interval}, {"Interval count", m_intervalCount},
        {"Series count", m_seriesCount}, {"Delay [ms]", m_delay}};
    for (const auto& [caption, e] : rows) {
        auto* l = new QLabel(QString::fromLatin1(caption), test);
        l->setBuddy(e);  // the language files reach it through the edit
        gt->addWidget(l, r, 0);
        gt->addWidget(e, r++, 1);
    }
    m_neg = checkBox(test, "TavoTestNegCheckBox", QStringLiteral("Negative"));
    m_negWL = checkBox(test, "TavoTestNegCheckBox2", QStringLiteral("Negative WL"));
    m_stab = checkBox(test, "TavoTestStabCheckBox", QStringLiteral("fixed position"));
    m_moveBrisk = checkBox(test, "TavoTestMoveBriskCheckBox", QStringLiteral("Move"));
    m_moveBrisk->setChecked(true);
    m_laser = checkBox(test, "TavoTestLaserBriskCheckBox", QStringLiteral("Laser"));
    gt->addWidget(m_neg, r, 0);
    gt->addWidget(m_negWL, r++, 1);
    gt->addWidget(m_stab, r, 0);
    gt->addWidget(m_moveBrisk, r++, 1);
    gt->addWidget(m_laser, r++, 0);
    m_start = NewButton(test, "TavoTestStartButton", QStringLiteral("Start"));
    m_stop = NewButton(test, "TavoTestStopButton", QStringLiteral("Stop"));
    // Start and Stop are enabled in turn. The pair is switched in three places: at a successful
    // start, in runEnded and in closed.
    m_stop->setEnabled(false);
    gt->addWidget(m_start, r, 0);
    gt->addWidget(m_stop, r++, 1);
    left->addWidget(test);

    auto* points = new QGroupBox(QStringLiteral("Points"), this);
    points->setObjectName(QStringLiteral("TavoTestPointsGroupBox"));
    auto* gp = new QHBoxLayout(points);
    QPushButton* c = NewButton(points, "Button7", QStringLiteral("C"));
    QPushButton* cc = NewButton(points, "Button8", QStringLiteral("cc"));
    QPushButton* s = NewButton(points, "Button9", QStringLiteral("S"));
    m_rev = checkBox(points, "TavoTestRevCheckBox1", QStringLiteral("rev"));
    // The casts give the braced list a single element type; buttons and check box would not make
    // one by themselves.
    for (QWidget* w : {static_cast<QWidget*>(c), static_cast<QWidget*>(cc), static_cast<QWidget*>(s),
                       static_cast<QWidget*>(m_rev)})
        gp->addWidget(w);
    left->addWidget(points);

    // A folder's path as long as the home folder makes it: in a field that
    // scrolls it, so it never widens or lengthens the controls' column.
    auto* logsRow = new QHBoxLayout;
    auto* logsLabel = new QLabel(QStringLiteral("Logs:"), this);
    m_logs = new QLineEdit(this);
    m_logs->setObjectName(QStringLiteral("TavoTestLogFolderEdit"));
    m_logs->setReadOnly(true);
    logsLabel->setBuddy(m_logs);  // the language files reach it through the field
    logsRow->addWidget(logsLabel);
    logsRow->addWidget(m_logs, 1);
    left->addLayout(logsRow);
    left->addStretch(1);
    scroll->setWidget(leftHost);
    // The horizontal scroll bar is off, so a narrower area would cut the controls. The minimum is
    // the column's own width plus room for the vertical bar, and can be measured only now that the
    // column is complete.
    scroll->setMinimumWidth(leftHost->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());

    m_chart = new TChart(this);
    m_chart->setObjectName(QStringLiteral("TavoTestChart"));
    const char* names[3] = {"TavoTestSeries", "TavoTestSeries2", "TavoTestSeries3"};
    const QColor colors[3] = {Qt::red, Qt::blue, Qt::darkGreen};
    for (int k = 0; k < 3; ++k) {
        m_series[k] = m_chart->addLineSeries(QLatin1String(names[k]));
        // Sorting by X is off, so a line joins its points in the order they were added.
        m_series[k]->setXOrder(TValueOrder::None);
        m_series[k]->setColor(colors[k]);
    }
    row->addWidget(m_chart, 1);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TavoTestTimer"));
    // A first value that agrees with the edit's 500. The timer is not started here: opened() reads
    // the edit again and starts it.
    m_timer->setInterval(500);

    QObject::connect(connectButton, &QPushButton::clicked, this, [this] { TavoTestConnectButtonClick(); });
    QObject::connect(send1, &QPushButton::clicked, this, [this] { TavoTestSendButtonClick(); });
    QObject::connect(send2, &QPushButton::clicked, this, [this] { TavoTestSend1ButtonClick(); });
    QObject::connect(rotate, &QPushButton::clicked, this, [this] { TavoTestRotateButtonClick(); });
    QObject::connect(m_start, &QPushButton::clicked, this, [this] { TavoTestStartButtonClick(); });
    QObject::connect(m_stop, &QPushButton::clicked, this, [this] { TavoTestStopButtonClick(); });
    QObject::connect(c, &QPushButton::clicked, this, [this] { Button7Click(); });
    QObject::connect(cc, &QPushButton::clicked, this, [this] { Button8Click(); });
    QObject::connect(s, &QPushButton::clicked, this, [this] { Button9Click(); });
    // clicked comes from the user alone; a setChecked in code would not call the handler.
    QObject::connect(m_rev, &QCheckBox::clicked, this, [this] { TavoTestRevCheckBox1Click(); });
    QObject::connect(m_timerEdit, &QLineEdit::textChanged, this, [this] { TavoTestTimerRealSpinEditChange(); });
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { TavoTestTimerTimer(); });
}

// Qt sends show and hide events also when the window is restored or minimised, not just on a
// change of tab, so the session follows those too.
void TTavoTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    opened();
}

// The session is closed while the widget still has its state, before the base class handles the
// event.
void TTavoTab::hideEvent(QHideEvent* e)
{
    closed();
    QWidget::hideEvent(e);
}

void TTavoTab::opened()
{
    // A repeated show must not open the session twice or restart the timer.
    if (m_open)
        return;
    m_open = true;
    m_session.Open();
    const QString folder = QDir::toNativeSeparators(logFolder());
    m_logs->setText(folder);
    // A long path would otherwise show its end; the cursor at 0 brings its beginning into view,
    // and the tooltip has the whole.
    m_logs->setCursorPosition(0);
    m_logs->setToolTip(folder);
    // The interval is taken from the field before the timer starts, so the first tick already
    // comes after the time shown.
    TavoTestTimerRealSpinEditChange();
    m_timer->start();
}

void TTavoTab::closed()
{
    if (!m_open)
        return;
    m_open = false;
    // The timer goes first, so no tick asks the session for a test object that is being closed.
    m_timer->stop();
    // The run uses the test object at every step: it ends first.
    m_session.Close();
    // The buttons are put back here directly and do not wait for the run's finished call.
    m_start->setEnabled(true);
    m_stop->setEnabled(false);
}

// Connecting, a run and the saving of files all write to this one label, so the last message
// replaces the others.
void TTavoTab::setStatus(const QString& s)
{
    m_status->setText(s);
}

// Replaces the chart's points with those in m_points. It serves changes of a whole series; single
// new points are added to both sides instead, which spares the copying.
void TTavoTab::redraw()
{
    for (int k = 0; k < 3; ++k)
        m_series[k]->setPoints(qtPoints(m_points.series[std::size_t(k)]));
}

void TTavoTab::TavoTestConnectButtonClick()
{
    service::TTavoTest* t = m_session.Test();
    // A missing test object and a failed connection give the same "error".
    setStatus(t && t->Connect() ? QStringLiteral("connected") : QStringLiteral("error"));
}

// Rounds to the nearest whole number, so 12.6 goes out as 13. The other send handler differs in
// its field and in the first argument, 17 instead of 4.
void TTavoTab::TavoTestSendButtonClick()
{
    if (service::TTavoTest* t = m_session.Test())
        t->SendGetData2Frame(4, std::int16_t(std::lround(m_data2->Value())));
}

void TTavoTab::TavoTestSend1ButtonClick()
{
    if (service::TTavoTest* t = m_session.Test())
        t->SendGetData2Frame(17, std::int16_t(std::lround(m_data3->Value())));
}

// The angle is cut to whole arc seconds towards zero: 3600.9 becomes 3600 and -1.5 becomes -1. A
// hook takes the place of the real rotary; with neither, the click does nothing.
void TTavoTab::TavoTestRotateButtonClick()
{
    const double angle = std::trunc(m_rotate->Value());
    if (m_hooks.rotateByAngle) {
        m_hooks.rotateByAngle(angle);
        return;
    }
    if (rotary::TRotary* r = rotaryOf(this))
        r->RotateByAngle(angle);
}

// Collects the settings, the devices and the display functions, empties the chart and starts the
// run. Without a test object, or with a run still active, the click changes nothing.
void TTavoTab::TavoTestStartButtonClick()
{
    if (!m_session.Test() || m_session.RunActive())
        return;
    // Angle measurement is turned off after the checks, so a refused click leaves it as it was.
    ServiceAngleMeasurement(false);
    service::TTavoRunSettings s;
    m_runLog = service::TavoLogPath(logFolder(), QStringLiteral("tavo-run"));
    s.LogFilePath = m_runLog;
    // The settings are copied here once; changing the fields during a run has no effect on them.
    s.RotationInterval = int(std::trunc(m_interval->Value()));
    s.RotationCount = int(std::trunc(m_intervalCount->Value()));
    s.SeriesCount = int(std::trunc(m_seriesCount->Value()));
    s.Delay = int(std::trunc(m_delay->Value()));
    s.Negative = m_neg->isChecked();
    s.NegativeWL = m_negWL->isChecked();
    s.FixedPosition = m_stab->isChecked();
    s.MoveBrisk = m_moveBrisk->isChecked();
    s.Laser = m_laser->isChecked();
    // A negative value keeps its 16 bits in the unsigned field: -1 is stored as 65535, the same
    // pattern the send handler's signed cast gives.
    s.Data2 = std::uint16_t(std::lround(m_data2->Value()));
    s.Data3 = std::uint16_t(std::lround(m_data3->Value()));

    service::TTavoRunDevices d;
    d.clock = m_hooks.clock;
    d.laserReading = m_hooks.laserReading ? m_hooks.laserReading : std::function<double()>(&TavoLaserReading);
    // The two hooks count only as a pair. With one of them missing the real rotary is used, and
    // with no rotary either, both functions stay unset.
    if (m_hooks.rotaryAngle && m_hooks.rotateByAngle) {
        d.rotaryAngle = m_hooks.rotaryAngle;
        d.rotateByAngle = m_hooks.rotateByAngle;
    } else if (rotary::TRotary* r = rotaryOf(this)) {
        // The window hides before it frees its accessories, and hiding this
        // tab ends the run first.
        d.rotaryAngle = [r] { return r->RelativeValue(); };
        d.rotateByAngle = [r](double a) { return r->RotateByAngle(a); };
    }

    // The run's calls come from its thread: each is posted to this tab, and
    // dropped if the tab is gone.
    QPointer<TTavoTab> self(this);
    service::TTavoRunDisplay disp;
    // The text is captured by value: the reference it came by is no longer valid when the queued
    // call runs.
    disp.status = [self](const QString& text) {
        QMetaObject::invokeMethod(self, [self, text] { if (self) self->setStatus(text); }, Qt::QueuedConnection);
    };
    disp.value1 = [self](double v) {
        QMetaObject::invokeMethod(self, [self, v] { if (self) self->setStatus(service::TavoValues({v})); },
                                  Qt::QueuedConnection);
    };
    disp.UpdateChart = [self](double x, double rotaryAngle, double laserValue) {
        QMetaObject::invokeMethod(self, [self, x, rotaryAngle, laserValue] {
            if (!self)
                return;
            // The point goes into m_points as well as the chart, so a later redraw does not lose
            // it. Series 0 takes the rotary angle and series 1 the laser value, over the same x.
            self->m_points.AddRunPoint(x, rotaryAngle, laserValue);
            self->m_series[0]->add(x, rotaryAngle);
            self->m_series[1]->add(x, laserValue);
        }, Qt::QueuedConnection);
    };
    // Queued like the others, so the run is reaped on the tab's thread and not on its own. Qt
    // delivers the calls in the order they were posted, so points sent earlier are drawn before
    // the buttons change.
    disp.finished = [self] {
        QMetaObject::invokeMethod(self, [self] { if (self) self->runEnded(); }, Qt::QueuedConnection);
    };

    // The series are emptied before the start, so the new run's points do not join those of the
    // last one.
    m_points.series[0].clear();
    m_points.series[1].clear();
    m_points.series[2].clear();
    redraw();
    // The run's queued calls wait until this handler returns. Even a run that ends at once
    // therefore reaches runEnded after the buttons are set here.
    if (m_session.StartRun(s, d, disp)) {
        m_start->setEnabled(false);
        m_stop->setEnabled(true);
    } else {
        setStatus(QStringLiteral("error"));
    }
}

// ReapRun hands back a reason, which is shown if there is one; an empty text leaves the run's last
// status standing.
void TTavoTab::runEnded()
{
    const QString why = m_session.ReapRun();
    if (!why.isEmpty())
        setStatus(why);
    m_start->setEnabled(true);
    m_stop->setEnabled(false);
}

// The buttons are left alone here: they change when the run's finished call arrives at runEnded.
void TTavoTab::TavoTestStopButtonClick()
{
    m_session.StopRun();
}

void TTavoTab::TavoTestTimerRealSpinEditChange()
{
    const int ms = int(std::trunc(m_timerEdit->Value()));
    // A field that reads as 0, as it may while being typed in, gives 100 ms, since a zero interval
    // would fire without pause. Setting the interval of a running timer starts its wait afresh.
    m_timer->setInterval(ms > 0 ? ms : 100);
}

// Shows what has arrived first and asks for new data afterwards, so a tick displays answers to
// earlier requests.
void TTavoTab::TavoTestTimerTimer()
{
    service::TTavoTest* t = m_session.Test();
    if (!t)
        return;
    if (m_getChart->isChecked()) {
        m_points.FillProfiles(*t);
        redraw();
        if (t->Chart1Chart2())
            t->SendGetChart1DataFrame();
        else
            t->SendGetChart2DataFrame();
        // The flag swaps the two requests: with a period of 500 ms each chart is asked for once in
        // 1000 ms.
        t->SetChart1Chart2(!t->Chart1Chart2());
    }
    if (m_getData->isChecked()) {
        m_read->setText(service::TavoValues({t->Data1(), t->Data2(), t->Data3(), t->Data4()}));
        t->SendGetDataFrame();
    }
}

// Hands the new state to m_points without redrawing. Button7Click reads the box itself for each
// new point.
void TTavoTab::TavoTestRevCheckBox1Click()
{
    m_points.RevClicked(m_rev->isChecked());
}

void TTavoTab::Button7Click()
{
    service::TTavoTest* t = m_session.Test();
    if (!t)
        return;
    // The laser is read once, so the plotted point and the log line hold the same value.
    const double l = laser();
    m_points.AddHandPoint(t->Data2(), l, m_rev->isChecked());
    // The point is taken back from series 0 as stored, so the chart shows what m_points keeps.
    // This relies on AddHandPoint having just appended to that series.
    const auto& p = m_points.series[0].back();
    m_series[0]->add(p.x, p.y);
    // A log that cannot be written is reported, but the point stays on the chart.
    if (!t->WriteLog(l))
        setStatus(FormatTextV(L("TavoBladZapisu", "cannot write %s"), t->LogPath()));
}

void TTavoTab::Button8Click()
{
    // The data is cleared before the redraw, which copies it to the chart; the other way round the
    // old lines would remain.
    m_points.Clear();
    redraw();
}

void TTavoTab::Button9Click()
{
    // The file's name: its folder is the one the logs field shows, and the
    // status keeps the width of its column whatever the folder's length.
    const QString path = service::TavoLogPath(logFolder(), QStringLiteral("chart"));
    const QString name = QFileInfo(path).fileName();
    setStatus(service::TavoWriteLines(path, m_points.PairLines())
                  ? name
                  : FormatTextV(L("TavoBladZapisu", "cannot write %s"), name));
    // The tooltip gives the full path after a failure too, where the status has just the name.
    m_status->setToolTip(QDir::toNativeSeparators(path));
}

// The notebook owns the tab; the returned pointer is for the caller's use, not for deleting.
TTavoTab* BuildTavoTab(QTabWidget* notebook)
{
    auto* tab = new TTavoTab(notebook);
    notebook->addTab(tab, QStringLiteral("Tavo"));
    return tab;
}

// The main window is looked up at the click and not when the button is made, for the row may be
// put into its window later. With no window or no sendFrame hook the click does nothing. The
// button is its own context object, so the connection ends with it.
QPushButton* AddExternalConnectorTest(QBoxLayout* row, QWidget* parent)
{
    QPushButton* b = NewButton(parent, "TestExternalConnectorButton", QStringLiteral("test"));
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, b, [b] {
        TMainForm* f = mainFormOf(b);
        if (f && f->hooks().sendFrame)
            f->hooks().sendFrame(ExternalConnectorTestTarget, ExternalConnectorTestCommand, 1, 0);
    });
    return b;
}

} // namespace zyl

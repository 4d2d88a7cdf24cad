/*
 * Builds the service sheets of a rotary device into a notebook and wires them to a controller that
 * does the work. Clicks go down as controller calls, with the values read from the edits at that
 * moment; results come back as signals that fill labels, charts and warnings. The sheets must be
 * built before the controller's signals are connected, because the labels they create serve as
 * receivers. An event filter on the notebook's parent tab, and later on the page around it, turns
 * showing and hiding into controller calls. The state labels sit in one array indexed by run kind,
 * so a single handler serves all runs.
 */
#include "app/pages/service/rotarydeviceview.h"

#include "app/page.h"
#include "app/rotarycontrols.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "service/rotarycalibration.h"
#include "platform/chart/chart.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// A precision of 0 also turns on whole numbers: the step edit made with 0 takes whole degrees
// only, while the rotation edit made with 1 keeps tenths.
TOldRealSpinEdit* spin(QWidget* parent, const char* name, double min, double max, int precision, double value)
{
    auto* e = new TOldRealSpinEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->SetPrecision(precision);
    // Milliseconds and steps are whole: a fraction is rounded, said.
    e->SetWholeNumbers(precision == 0);
    e->SetIncrement(1.0);
    e->SetValue(value);
    return e;
}

} // namespace

// The order of the steps matters. The controller comes first, since the build methods connect
// buttons to it; connectController comes after the last sheet, since it needs the labels and
// series. `pages` must not be null, as its parent is read at once, but the parent itself may be
// missing: then nothing is filtered and the sheets work without show and hide calls.
TRotaryDeviceSheets::TRotaryDeviceSheets(QTabWidget* pages, TRotaryDeviceHooks hooks)
    : QObject(pages), m_pages(pages), m_rotaryTab(pages->parentWidget())
{
    setObjectName(QStringLiteral("RotaryDeviceSheets"));
    m_controller = new TRotaryDeviceController(std::move(hooks), this);
    pages->addTab(buildDeviceSheet(), QStringLiteral("device"));
    m_lagSheet = buildLagSheet();
    pages->addTab(m_lagSheet, QStringLiteral("lag test"));
    pages->addTab(buildStabilizationSheet(), QStringLiteral("stabilization test"));
    pages->addTab(buildStepSheet(), QStringLiteral("step test"));
    m_firmwareSheet = buildFirmwareSheet();
    pages->addTab(m_firmwareSheet, QStringLiteral("firmware ver"));
    connectController();
    // Connected after the sheets are added, because adding the first tab to an empty notebook also
    // changes the current page and would call pageChanged halfway through the build.
    connect(pages, &QTabWidget::currentChanged, this, &TRotaryDeviceSheets::pageChanged);
    if (m_rotaryTab)
        m_rotaryTab->installEventFilter(this);
}

// The parent owns the button; the object name lets findChild reach it without a member for it.
QPushButton* TRotaryDeviceSheets::button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The text can be selected with the mouse, so a reading or a state can be copied from the screen.
// The parent owns the label.
QLabel* TRotaryDeviceSheets::label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Lays the controls out in a grid whose spare room goes to column 2 and row 7, which keeps them
// packed at the top left. The sheet has no parent here; addTab in the constructor takes it over.
QWidget* TRotaryDeviceSheets::buildDeviceSheet()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("RotaryDeviceTabSheet"));
    auto* g = new QGridLayout(w);
    TRotaryDeviceController* c = m_controller;
    QPushButton* on = button(w, "RotaryMotorOnButton", QStringLiteral("MotorOn"));
    QPushButton* off = button(w, "RotaryMotorOffButton", QStringLiteral("MotorOff"));
    g->addWidget(on, 0, 0);
    g->addWidget(off, 0, 1);
    RotaryCalibrationOldRealSpinEdit = spin(w, "RotaryCalibrationOldRealSpinEdit", -360.0, 360.0, 1, 5.0);
    QPushButton* rotate = button(w, "RotaryRotateButton", QStringLiteral("rotate"));
    g->addWidget(RotaryCalibrationOldRealSpinEdit, 1, 0);
    g->addWidget(rotate, 1, 1);
    QPushButton* link = button(w, "Button3", QStringLiteral("link"));
    g->addWidget(link, 2, 0);
    // The program's text log, on while the box is ticked; a cancelled
    // dialog or a file that cannot be made leaves it off and unticked.
    BriskDynamicSaveToFileCheckBox = new QCheckBox(QStringLiteral("Save"), w);
    BriskDynamicSaveToFileCheckBox->setObjectName(QStringLiteral("BriskDynamicSaveToFileCheckBox"));
    g->addWidget(BriskDynamicSaveToFileCheckBox, 2, 1);
        // Starts with the text already held, because pingShown brings only later ones.
        RotaryBTLagTestLabel = label(w, "RotaryBTLagTestLabel", TRotaryControls::instance().pingText());
    g->addWidget(RotaryBTLagTestLabel, 3, 0, 1, 3);

    // The angles of each sample: the device's, the laser's and their
    // smoothed sum, as degrees, minutes and seconds.
    const auto katy = [w](const char* name) {
        auto* d = new TDisplay(w);
        d->setObjectName(QLatin1String(name));
        d->setMinimumSize(68, 12);
        d->SetPrecision(3);
        d->SetDecSep(QLatin1Char(','));
        d->SetAngle(true);
        return d;
    };
    RotarySerwisDisplay = katy("RotarySerwisDisplay");
    LaserSerwisDisplay = katy("LaserSerwisDisplay");
    LaserAndRotarySerwisDisplay = katy("LaserAndRotarySerwisDisplay");
    QFont suma(QStringLiteral("Segoe UI"));
    suma.setPointSize(11);
    suma.setBold(true);
    LaserAndRotarySerwisDisplay->setFont(suma);
    LaserAndRotarySerwisDisplay->SetFontColor(QColor(Qt::black));
    RotarySerwisLabel = label(w, "RotarySerwisLabel");
    LaserSerwisLabel = label(w, "LaserSerwisLabel");
    // The weight of a new sample in the shown sum: at 1, the starting value, the display follows
    // each sample at once; at 0 it stays where it is.
    RealSpinEdit1 = new TRealSpinEdit(w);
    RealSpinEdit1->setObjectName(QStringLiteral("RealSpinEdit1"));
    RealSpinEdit1->SetMinValue(0.0);
    RealSpinEdit1->SetMaxValue(1.0);
    RealSpinEdit1->SetIncrement(0.1);
    RealSpinEdit1->SetPrecision(2);
    RealSpinEdit1->SetValue(1.0);
    g->addWidget(RotarySerwisDisplay, 4, 0);
    g->addWidget(RotarySerwisLabel, 4, 1);
    g->addWidget(LaserSerwisDisplay, 5, 0);
    g->addWidget(LaserSerwisLabel, 5, 1);
    g->addWidget(LaserAndRotarySerwisDisplay, 6, 0);
    g->addWidget(RealSpinEdit1, 6, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(7, 1);
    // The sheet is the context object, so the connection ends when the sheet is destroyed and no
    // later sample writes to displays that went with it.
    connect(&TRotaryControls::instance(), &TRotaryControls::serviceAnglesShown, w,
            [this](double rotary, double laser) { ShowAngles(rotary, laser); });
    connect(on, &QPushButton::clicked, c, &TRotaryDeviceController::RotaryMotorOnButtonClick);
    connect(off, &QPushButton::clicked, c, &TRotaryDeviceController::RotaryMotorOffButtonClick);
    // The angle is read at the click, so an edit made afterwards has no effect on the rotation
    // already asked for.
    connect(rotate, &QPushButton::clicked, this,
            [this] { m_controller->RotaryRotateButtonClick(RotaryCalibrationOldRealSpinEdit->Value()); });
    connect(link, &QPushButton::clicked, c, &TRotaryDeviceController::Button3Click);
    // The user's tick is only a request. The controller answers whether the log is really on, and
    // the box is set to that answer, which may undo the tick.
    connect(BriskDynamicSaveToFileCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        const bool logging = m_controller->BriskDynamicSaveToFileCheckBoxClick(on);
        // Setting the box back must not look like a new change to anything that listens to it. The
        // clicked signal itself is sent only for a click, not for setChecked.
        QSignalBlocker b(BriskDynamicSaveToFileCheckBox);
        BriskDynamicSaveToFileCheckBox->setChecked(logging);
    });
    connect(&TRotaryControls::instance(), &TRotaryControls::pingShown, RotaryBTLagTestLabel, &QLabel::setText);
    return w;
}

// Two series share the chart: the red one gets a point for each lagShown, counted here, and the
// blue one gets the signal thread's samples at the x the controller gives. Below the chart stand
// two load test rows of the same shape, made by one local function.
QWidget* TRotaryDeviceSheets::buildLagSheet()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("RotaryLagTestTabSheet"));
    auto* col = new QVBoxLayout(w);
    TRotaryDeviceController* c = m_controller;

    auto* row = new QHBoxLayout;
    QPushButton* send = button(w, "RotaryLagTestButton", QStringLiteral("send"));
    QPushButton* clear = button(w, "RotaryLagChartClearButton", QStringLiteral("clear"));
    LagTestLabel = label(w, "LagTestLabel", QStringLiteral("-- ms"));
    RotaryLagTestLabel = label(w, "RotaryLagTestLabel");
    row->addWidget(send);
    row->addWidget(clear);
    row->addWidget(LagTestLabel);
    row->addWidget(RotaryLagTestLabel, 1);
    col->addLayout(row);

    RotaryLagTestChart = new TChart(w);
    RotaryLagTestChart->setObjectName(QStringLiteral("RotaryLagTestChart"));
    RotaryLagTestChart->setMinimumSize(200, 120);
    RotaryLagTestSeries = RotaryLagTestChart->addLineSeries(QStringLiteral("RotaryLagTestSeries"));
    RotaryLagTestSeries->setColor(Qt::red);
    Series2 = RotaryLagTestChart->addLineSeries(QStringLiteral("Series2"));
    Series2->setColor(Qt::blue);
    col->addWidget(RotaryLagTestChart, 1);

    // The two kinds passed in must belong together: the load kind tells StartLoad what to run,
    // while the run kind picks the run that stop ends and the slot of the state label. A
    // mismatched pair would start one test and stop another.
    const auto loadRow = [&](const char* start, const char* stop, const char* state, TRotaryLoadKind kind,
                             TRotaryRunKind runKind) {
        auto* r = new QHBoxLayout;
        QPushButton* b1 = button(w, start, QStringLiteral("start"));
        QPushButton* b2 = button(w, stop, QStringLiteral("stop"));
        r->addWidget(b1);
        r->addWidget(b2);
        m_stateLabels[std::size_t(runKind)] = label(w, state);
        r->addWidget(m_stateLabels[std::size_t(runKind)], 1);
        col->addLayout(r);
        // The click handlers outlive this function, so they copy the controller pointer and the
        // kind; capturing by reference, as the enclosing lambda does, would leave them with dead
        // locals.
        connect(b1, &QPushButton::clicked, c, [c, kind] { c->StartLoad(kind); });
        connect(b2, &QPushButton::clicked, c, [c, runKind] { c->StopRun(runKind); });
        return r;
    };
    QHBoxLayout* first = loadRow("Button1", "Button2", "RotaryLoadTestStateLabel", TRotaryLoadKind::Alternating,
                                 TRotaryRunKind::LoadAlternating);
    // The load counters are shown in the first row only, which is why the row's layout is
    // returned.
    Label7 = label(w, "Label7", QStringLiteral("Q: 0 A: 0"));
    first->addWidget(Label7);
    loadRow("Button4", "Button5", "RotaryLoadTest2StateLabel", TRotaryLoadKind::Forward, TRotaryRunKind::LoadForward);

    connect(send, &QPushButton::clicked, c, &TRotaryDeviceController::RotaryLagTestButtonClick);
    connect(clear, &QPushButton::clicked, c, &TRotaryDeviceController::RotaryLagChartClearButtonClick);
    return w;
}

// Holds two kinds of run, stabilization and pendulum, each with its own stop button and state
// label, above the one test chart that chartShown fills. Both read the same wait when they start.
QWidget* TRotaryDeviceSheets::buildStabilizationSheet()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("RotaryStabilizationTabSheet"));
    auto* col = new QVBoxLayout(w);
    TRotaryDeviceController* c = m_controller;

    auto* stab = new QHBoxLayout;
    QPushButton* t05 = button(w, "RotaryStabilizationTest05Button", QStringLiteral("test 0,5*"));
    // The tag counts tenths of a degree, so 5 means 0.5 degree and 20 means 2 degrees. The shared
    // click handler below reads it back, so a button without a tag would pass 0.
    t05->setProperty("Tag", 5);
    QPushButton* t20 = button(w, "RotaryStabilizationTest20Button", QStringLiteral("test 2*"));
    t20->setProperty("Tag", 20);
    QPushButton* stop = button(w, "RotaryStabilizationTestStopButton", QStringLiteral("stop"));
    stab->addWidget(t05);
    stab->addWidget(t20);
    stab->addWidget(stop);
    m_stateLabels[std::size_t(TRotaryRunKind::Stabilization)] = label(w, "RotaryStabilizationStateLabel");
    stab->addWidget(m_stateLabels[std::size_t(TRotaryRunKind::Stabilization)], 1);
    col->addLayout(stab);

    auto* pend = new QHBoxLayout;
    QPushButton* pStart = button(w, "PendulumTestAtCurrentPositionStartButton", QStringLiteral("pendulum test start"));
    QPushButton* pStop = button(w, "PendulumTestAtCurrentPositionStopButton", QStringLiteral("pendulum test stop"));
    pend->addWidget(pStart);
    pend->addWidget(pStop);
    m_stateLabels[std::size_t(TRotaryRunKind::Pendulum)] = label(w, "PendulumTestStateLabel");
    pend->addWidget(m_stateLabels[std::size_t(TRotaryRunKind::Pendulum)], 1);
    col->addLayout(pend);

    RotaryTestChart = new TChart(w);
    RotaryTestChart->setObjectName(QStringLiteral("RotaryTestChart"));
    RotaryTestChart->setMinimumSize(200, 120);
    RotaryTestSeries = RotaryTestChart->addLineSeries(QStringLiteral("RotaryTestSeries"));
    RotaryTestSeries->setColor(Qt::red);
    col->addWidget(RotaryTestChart, 1);

    // The wait is asked for at each click and not while the sheet is built, so a source given
    // later through setWaitSource still counts.
    const auto wait = [this] { return waitMs(); };
    for (QPushButton* b : {t05, t20})
        connect(b, &QPushButton::clicked, c, [c, b, wait] { c->StartStabilization(b->property("Tag").toInt(), wait()); });
    connect(stop, &QPushButton::clicked, c, [c] { c->StopRun(TRotaryRunKind::Stabilization); });
    connect(pStart, &QPushButton::clicked, c, [c, wait] { c->StartPendulum(wait()); });
    connect(pStop, &QPushButton::clicked, c, [c] { c->StopRun(TRotaryRunKind::Pendulum); });
    return w;
}

// The group box is the parent of the controls inside it. The prompt and the state each take a full
// row across the three columns, because their texts change during a run.
QWidget* TRotaryDeviceSheets::buildStepSheet()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TabSheet2"));
    auto* col = new QVBoxLayout(w);
    auto* box = new QGroupBox(QStringLiteral("step test"), w);
    box->setObjectName(QStringLiteral("RotaryStepTestGroupBox"));
    auto* g = new QGridLayout(box);
    QPushButton* start = button(box, "Button11", QStringLiteral("start"));
    QPushButton* stop = button(box, "Button12", QStringLiteral("stop"));
    CheckBox3 = new QCheckBox(QStringLiteral("change sign"), box);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    OldRealSpinEdit1 = spin(box, "OldRealSpinEdit1", 1.0, 360.0, 0, 1.0);
    RotaryStepTestPromptLabel = label(box, "RotaryStepTestPromptLabel");
    m_stateLabels[std::size_t(TRotaryRunKind::StepComparison)] = label(box, "RotaryStepTestStateLabel");
    g->addWidget(start, 0, 0);
    g->addWidget(stop, 0, 1);
    g->addWidget(CheckBox3, 1, 0);
    g->addWidget(OldRealSpinEdit1, 1, 1);
    g->addWidget(label(box, "RotaryStepTestDegreesLabel", QStringLiteral("\u00B0")), 1, 2);
    g->addWidget(RotaryStepTestPromptLabel, 2, 0, 1, 3);
    g->addWidget(m_stateLabels[std::size_t(TRotaryRunKind::StepComparison)], 3, 0, 1, 3);
    col->addWidget(box);
    col->addStretch(1);
    TRotaryDeviceController* c = m_controller;
    // The sign choice and the step are passed by value at the click; changing the box or the edit
    // while a comparison runs does not reach it.
    connect(start, &QPushButton::clicked, c,
            [this] { m_controller->StartStepComparison(CheckBox3->isChecked(), OldRealSpinEdit1->Value()); });
    connect(stop, &QPushButton::clicked, c, [c] { c->StopRun(TRotaryRunKind::StepComparison); });
    return w;
}

// The label stays empty until firmwareShown brings a text. The controller is asked in two ways: by
// the button here, and by pageChanged when the sheet comes into view.
QWidget* TRotaryDeviceSheets::buildFirmwareSheet()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("RotaryCalibrationFirmwareVersionTabSheet"));
    auto* col = new QVBoxLayout(w);
    RotaryCalibrationFirmwareLabel = label(w, "RotaryCalibrationFirmwareLabel");
    QPushButton* read = button(w, "RotaryCalibrationGetFirmwareVersionButton", QStringLiteral("read firmware version"));
    col->addWidget(RotaryCalibrationFirmwareLabel);
    col->addWidget(read);
    col->addStretch(1);
    connect(read, &QPushButton::clicked, m_controller,
            &TRotaryDeviceController::RotaryCalibrationGetFirmwareVersionButtonClick);
    return w;
}

// Connects everything the controller reports to the widgets that show it. Call it once, after the
// sheets are built: the labels are handed to connect as receivers, and a null one would leave its
// signal without effect.
void TRotaryDeviceSheets::connectController()
{
    TRotaryDeviceController* c = m_controller;
    connect(c, &TRotaryDeviceController::chartShown, this, [this](const std::vector<QPointF>& pts) {
        RotaryTestSeries->setPoints(pts);
    });
    // The x of a point is its running number: the first lands at 0, the second at 1, and so on
    // until the chart is cleared.
    connect(c, &TRotaryDeviceController::lagShown, this, [this](const QString& text, double ms) {
        LagTestLabel->setText(text);
        RotaryLagTestSeries->add(double(m_lagPoints++), ms);
    });
    // The controller counts x for this series, so m_lagPoints plays no part, and the series can
    // start over alone without touching the red one.
    connect(c, &TRotaryDeviceController::sampleLagShown, this, [this](double x, double ms) { Series2->add(x, ms); });
    connect(c, &TRotaryDeviceController::sampleLagCleared, this, [this] { Series2->clear(); });
    // Clears both series, and sets the count back so that the next red point lands at 0 again.
    connect(c, &TRotaryDeviceController::lagChartCleared, this, [this] {
        RotaryLagTestSeries->clear();
        Series2->clear();
        m_lagPoints = 0;
    });
    connect(c, &TRotaryDeviceController::lagCountersShown, RotaryLagTestLabel, &QLabel::setText);
    connect(c, &TRotaryDeviceController::loadCountersShown, Label7, &QLabel::setText);
    // The kind is used directly as the array index, so each run kind needs a label from one of the
    // build methods; a new kind without one would be a null pointer here. The empty style removes
    // the red left by an earlier failure.
    connect(c, &TRotaryDeviceController::runStateShown, this,
            [this](TRotaryRunKind k, const QString& text, bool failed) {
                QLabel* l = m_stateLabels[std::size_t(k)];
                l->setText(text);
                l->setStyleSheet(failed ? QStringLiteral("color: red;") : QString());
            });
    // True asks the operator to move the machine, in green; false says that the point is being
    // taken, in black.
    connect(c, &TRotaryDeviceController::stepPromptShown, this, [this](bool move) {
        RotaryStepTestPromptLabel->setText(move ? QStringLiteral("przesun maszyne") : QStringLiteral("zaliczanie punktu"));
        RotaryStepTestPromptLabel->setStyleSheet(move ? QStringLiteral("color: green;") : QStringLiteral("color: black;"));
    });
    connect(c, &TRotaryDeviceController::firmwareShown, RotaryCalibrationFirmwareLabel, &QLabel::setText);
    connect(c, &TRotaryDeviceController::refused, this, [](const QString& why) { ShowWarning(why); });
}

// Runs when the current sheet changes and again when the Rotary tab is shown. The lag flag follows
// the current sheet even while the tab is hidden, but the firmware sheet is reported only when the
// tab is visible, so nothing is asked of the device for a sheet nobody sees.
void TRotaryDeviceSheets::pageChanged()
{
    if (!m_pages)
        return;
    QWidget* teraz = m_pages->currentWidget();
    m_controller->setLagSheetActive(teraz == m_lagSheet);
    if (teraz == m_firmwareSheet && m_rotaryTab && m_rotaryTab->isVisible())
        m_controller->RotaryCalibrationFirmwareVersionTabSheetShow();
}

// Only observes: the result comes from the base class, which lets the event go on to its widget.
bool TRotaryDeviceSheets::eventFilter(QObject* watched, QEvent* event)
{
    const bool show = event->type() == QEvent::Show;
    const bool hide = event->type() == QEvent::Hide;
    // A minimised window hides its widgets too; that leaves nothing.
    if ((show || hide) && !event->spontaneous()) {
        if (watched == m_rotaryTab) {
            if (show) {
                m_controller->RotaryTabSheetShow();
                // The current sheet may be the same as before the tab was hidden, and then
                // currentChanged does not come, so its step is run here.
                pageChanged();
                // Leaving the service page aborts the runs: watch the page.
                if (!m_servicePage) {
                    // The page is looked for at the first show, because the tab may not yet have
                    // been placed in it when the sheets were built. The nearest TPage above the
                    // tab is taken and kept; if none is found, the next show looks again.
                    for (QWidget* p = m_rotaryTab->parentWidget(); p; p = p->parentWidget())
                        if (qobject_cast<TPage*>(p)) {
                            m_servicePage = p;
                            p->installEventFilter(this);
                            break;
                        }
                }
            } else {
                m_controller->RotaryTabSheetHide();
            }
        } else if (watched == m_servicePage && hide) {
            // Only the page's hiding matters. Hiding it hides the tab inside as well, so the
            // controller may get both calls, while switching to another tab brings
            // RotaryTabSheetHide alone.
            m_controller->ServicePageLeft();
        }
    }
    return QObject::eventFilter(watched, event);
}

// Called for each pair of angles from serviceAnglesShown. The displays and the labels show the
// same two values, the labels with two decimals.
void TRotaryDeviceSheets::ShowAngles(double rotary, double laser)
{
    RotarySerwisDisplay->SetValue(rotary);
    // "%f" as the program's formats read it: two decimals, its separator.
    RotarySerwisLabel->setText(formatFixed(rotary, 2));
    LaserSerwisLabel->setText(formatFixed(laser, 2));
    LaserSerwisDisplay->SetValue(laser);
    // The sum follows each sample by the smoothing factor k.
    const double k = RealSpinEdit1->Value();
    // With k = 0.25, a shown sum of 10 and a new sample of 12 + 6 = 18, the display goes to 0.25 *
    // 18 + 0.75 * 10 = 12; the same sample again gives 13.5. The display's own value is the only
    // memory of the filter.
    LaserAndRotarySerwisDisplay->SetValue(k * (laser + rotary) + (1.0 - k) * LaserAndRotarySerwisDisplay->Value());
}

// The source is called anew each time, so whatever it reads must live as long as the sheets can
// start a run.
int TRotaryDeviceSheets::waitMs() const
{
    return m_waitSource ? m_waitSource() : TCalibrationThread::DefaultWaitMs;
}

// The notebook owns the returned object, so the caller may drop the pointer and must not delete
// it.
TRotaryDeviceSheets* BuildRotaryDeviceSheets(QTabWidget* pages)
{
    return new TRotaryDeviceSheets(pages, {});
}

} // namespace zyl

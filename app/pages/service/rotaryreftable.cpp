/*
 * Builds the two sheets for the reference table, one to connect and turn it, the other to run and
 * follow a calibration, and ties them to one controller. The sheets take no decisions: a click
 * leaves as a signal, and what the operator sees changes when the controller's signals reach the
 * show functions. BuildRotaryReferenceSheets is where the two sides meet, so a new button or
 * display needs a connection there. The row chosen, the step and the wait time stay in the widgets
 * and are read at the moment of the click.
 */
#include "app/pages/service/rotaryreftable.h"
#include "core/numberformat.h"

#include "ui/controls/widgetutil.h"

#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

using namespace rotarycal;

// Makes an edit for whole numbers: no decimals, a step of 1, and a minus sign allowed only when
// the range reaches below zero. The step edit with -1 to 72 accepts a minus; the wait edit, which
// starts at 7000, does not. The object name is set from `name`, so it has to be Latin-1 text.
TRealSpinEdit* wholeEdit(QWidget* parent, const char* name, double lo, double hi, double start)
{
    auto* e = new TRealSpinEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetPrecision(0);
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetIncrement(1.0);
    e->SetMinus(lo < 0);
    e->SetValue(start);
    return e;
}

} // namespace

// ---------------------------------------------------------------- connection

TReferenceTableView::TReferenceTableView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OldRotaryTabSheet"));
    auto* col = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_search = NewButton(this, "CalibratorSearchButton", QStringLiteral("Search"));
    m_connect = NewButton(this, "CalibratorConnectButton", QStringLiteral("Connect"));
    m_disconnect = NewButton(this, "CalibratorDisconnectButton", QStringLiteral("Disconnect"));
    // Both buttons start disabled, in step with the controller's m_connectEnabled and
    // m_disconnectEnabled, which start as false. The link button stays enabled for the same
    // reason: its flag starts as true. Change a start state on both sides together.
    m_connect->setEnabled(false);
    m_disconnect->setEnabled(false);
    row->addWidget(m_search);
    row->addWidget(m_connect);
    row->addWidget(m_disconnect);
    row->addStretch(1);
    col->addLayout(row);

    m_devices = new QListWidget(this);
    m_devices->setObjectName(QStringLiteral("CalibratorDeviceListListBox"));
    m_devices->setMaximumHeight(120);
    col->addWidget(m_devices);
    auto* statusRow = new QHBoxLayout;
    m_status = new QLabel(QStringLiteral("-"), this);
    m_status->setObjectName(QStringLiteral("CalibratorStatusLabel"));
    m_linkNewRotary = NewButton(this, "LinkNewRotaryButton", QStringLiteral("link rotary"));
    statusRow->addWidget(m_linkNewRotary);
    statusRow->addWidget(m_status, 1);
    col->addLayout(statusRow);

    auto* moves = new QHBoxLayout;
    auto* home = NewButton(this, "OldRotaryGoHomeButton", QStringLiteral("go home"));
    m_step = wholeEdit(this, "OldRotaryRealSpinEdit", -1, 72, 0);
    auto* rotate = NewButton(this, "OldRotaryRotateButton", QStringLiteral("set pos"));
    m_position = new QLabel(QStringLiteral("0"), this);
    m_position->setObjectName(QStringLiteral("OldRotaryPositionLabel"));
    moves->addWidget(home);
    moves->addWidget(m_step);
    moves->addWidget(rotate);
    auto* positionCaption = new QLabel(QStringLiteral("position:"), this);
    positionCaption->setObjectName(QStringLiteral("OldRotaryPositionCaption"));
    moves->addWidget(positionCaption);
    moves->addWidget(m_position);
    moves->addStretch(1);
    col->addLayout(moves);
    col->addStretch(1);

    connect(m_search, &QPushButton::clicked, this, &TReferenceTableView::searchClicked);
    connect(m_connect, &QPushButton::clicked, this, &TReferenceTableView::connectClicked);
    connect(m_disconnect, &QPushButton::clicked, this, &TReferenceTableView::disconnectClicked);
    connect(home, &QPushButton::clicked, this, &TReferenceTableView::goHomeClicked);
    connect(rotate, &QPushButton::clicked, this, &TReferenceTableView::rotateClicked);
    connect(m_linkNewRotary, &QPushButton::clicked, this, &TReferenceTableView::linkNewRotaryClicked);
}

void TReferenceTableView::showStatus(const QString& text)
{
    m_status->setText(text);
    // setText alone schedules a paint for the next pass of the event loop, which a search blocking
    // the main thread would hold up; repaint draws before returning.
    m_status->repaint();  // "Searching..." shows while the search runs
}

void TReferenceTableView::showDevices(const QStringList& names, int selected)
{
    m_devices->clear();
    m_devices->addItems(names);
    // Clearing the list drops the old selection, so the row is set after the new names are in. A
    // `selected` of -1 leaves no row current, and selectedDevice then answers -1.
    m_devices->setCurrentRow(selected);
}

void TReferenceTableView::showConnectEnabled(bool on)
{
    m_connect->setEnabled(on);
}

void TReferenceTableView::showDisconnectEnabled(bool on)
{
    m_disconnect->setEnabled(on);
}

void TReferenceTableView::showLinkNewRotaryEnabled(bool on)
{
    m_linkNewRotary->setEnabled(on);
}

void TReferenceTableView::showPosition(int step)
{
    m_position->setText(QString::number(step));
}

int TReferenceTableView::selectedDevice() const
{
    return m_devices->currentItem() ? m_devices->currentRow() : -1;
}

double TReferenceTableView::stepValue() const
{
    return m_step->Value();
}

// ---------------------------------------------------------------- calibration

TRotaryCalibrationView::TRotaryCalibrationView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RotaryCalibrationTabSheet"));
    auto* col = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* start = NewButton(this, "StartCalibrationNewRotaryButton", QStringLiteral("Start"));
    auto* stop = NewButton(this, "StopCalibrationNewRotaryButton", QStringLiteral("Stop"));
    // The limits are the controller's own constants, 7000 to 60000 ms, and the start value is the
    // calibration thread's default, so the sheet keeps no second copy of these numbers.
    m_wait = wholeEdit(this, "BriskWaitTimeBeforePointCaptureRealSpinEdit", TReferenceTableController::MinWaitMs,
                       TReferenceTableController::MaxWaitMs, TCalibrationThread::DefaultWaitMs);
    row->addWidget(start);
    row->addWidget(stop);
    auto* waitLabel = new QLabel(QStringLiteral("wait before point [ms]"), this);
    waitLabel->setBuddy(m_wait);  // the language files reach it through the edit
    row->addWidget(waitLabel);
    row->addWidget(m_wait);
    row->addStretch(1);
    col->addLayout(row);
    m_state = new QLabel(QStringLiteral("-"), this);
    m_state->setObjectName(QStringLiteral("RotaryCalibrationStateLabel"));
    col->addWidget(m_state);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("RotaryCalibrationResultPageControl"));
    m_chart = new TChart(tabs);
    m_chart->setObjectName(QStringLiteral("RotaryCalibrationChart"));
    // The position in m_series is the series number that showCalibration uses, so the order of
    // creation matters. Names count from 1: index 0 becomes RotaryCalibrationSeries1 and has the
    // column headed "1".
    for (int s = 0; s < SeriesCount; ++s)
        m_series.push_back(m_chart->addLineSeries(QStringLiteral("RotaryCalibrationSeries%1").arg(s + 1)));
    tabs->addTab(m_chart, QStringLiteral("chart"));
    // One column more than there are series, because column 0 holds the angle. Series p therefore
    // sits in column p + 1, here, in the headings and in showCalibration.
    m_grid = new QTableWidget(Steps, SeriesCount + 1, tabs);
    m_grid->setObjectName(QStringLiteral("RotaryCalibrationStringGrid"));
    m_grid->verticalHeader()->setVisible(false);
    QStringList head{QStringLiteral("[°]")};
    for (int s = 0; s < SeriesCount; ++s)
        head << QString::number(s + 1);
    m_grid->setHorizontalHeaderLabels(head);
    tabs->addTab(m_grid, QStringLiteral("table"));
    col->addWidget(tabs, 1);
    // Fills the angle column for the first time; without this call it would stay blank until a run
    // starts, since showCalibration leaves column 0 alone.
    clearResults();

    connect(start, &QPushButton::clicked, this, &TRotaryCalibrationView::startClicked);
    connect(stop, &QPushButton::clicked, this, &TRotaryCalibrationView::stopClicked);
}

// Empties the chart lines and the grid before a new run. clearContents keeps the headings but
// deletes the cells of all columns, the angles too, so column 0 is written again: row r stands for
// 5 * r degrees, row 18 for 90.
void TRotaryCalibrationView::clearResults()
{
    for (TLineSeries* s : m_series)
        s->clear();
    m_grid->clearContents();
    for (int r = 0; r < Steps; ++r)
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(5 * r)));
}

// Draws a whole snapshot each time, not just what changed since the last one, so a missed snapshot
// does no harm. The snapshot must hold at least SeriesCount series of Steps values, as the indices
// are not checked. Position q is the angle 5 * q: a value 1.234 at q = 3 gives the chart point
// (15, 1.234) and the text with two decimals in row 3.
void TRotaryCalibrationView::showCalibration(const TCalibrationSnapshot& s)
{
    m_state->setText(s.state);
    for (int p = 0; p < SeriesCount; ++p) {
        std::vector<QPointF> pts;
        for (int q = 0; q < Steps; ++q) {
            const double v = s.series[std::size_t(p)][std::size_t(q)];
            // NoValue marks a position not measured yet. The comparison is exact, so the marker
            // has to arrive unaltered, without arithmetic on it. Such a position gets no chart
            // point, which keeps the marker out of the curve, and an empty cell.
            const bool measured = v != NoValue;
            if (measured)
                pts.emplace_back(q * 5.0, v);
            // setItem takes ownership of the new cell and deletes the one it replaces, so drawing
            // the same cell again and again does not pile up items.
            m_grid->setItem(q, p + 1,
                            new QTableWidgetItem(measured ? formatFixed(v, 2) : QString()));
        }
        m_series[std::size_t(p)]->setPoints(std::move(pts));
    }
}

int TRotaryCalibrationView::waitMs() const
{
    return int(m_wait->Value());
}

// ---------------------------------------------------------------- together

TReferenceTableController* BuildRotaryReferenceSheets(QTabWidget* rotaryPages, TReferenceTableHooks hooks,
                                                      TRotaryCalibrationView** calibration)
{
    // All three objects get the notebook as parent and live as long as it does; the caller deletes
    // none of them. The connections come after construction, so a signal sent from a constructor
    // would reach nobody.
    auto* c = new TReferenceTableController(std::move(hooks), rotaryPages);
    auto* link = new TReferenceTableView(rotaryPages);
    auto* cal = new TRotaryCalibrationView(rotaryPages);
    rotaryPages->addTab(link, QStringLiteral("Reference table"));
    rotaryPages->addTab(cal, QStringLiteral("Calibration"));
    if (calibration)
        *calibration = cal;

    QObject::connect(c, &TReferenceTableController::statusShown, link, &TReferenceTableView::showStatus);
    QObject::connect(c, &TReferenceTableController::devicesShown, link, &TReferenceTableView::showDevices);
    QObject::connect(c, &TReferenceTableController::connectEnabledShown, link,
                     &TReferenceTableView::showConnectEnabled);
    QObject::connect(c, &TReferenceTableController::disconnectEnabledShown, link,
                     &TReferenceTableView::showDisconnectEnabled);
    QObject::connect(c, &TReferenceTableController::positionShown, link, &TReferenceTableView::showPosition);
    QObject::connect(link, &TReferenceTableView::searchClicked, c,
                     &TReferenceTableController::CalibratorSearchButtonClick);
    // connectClicked carries no argument, so the lambda asks the sheet for the row at the moment
    // of the click. With `c` as the context object the connection ends when the controller is
    // destroyed, and without `link` there is no sender left to fire it.
    QObject::connect(link, &TReferenceTableView::connectClicked, c,
                     [c, link] { c->CalibratorConnectButtonClick(link->selectedDevice()); });
    QObject::connect(link, &TReferenceTableView::disconnectClicked, c,
                     &TReferenceTableController::CalibratorDisconnectButtonClick);
    QObject::connect(link, &TReferenceTableView::goHomeClicked, c,
                     &TReferenceTableController::OldRotaryGoHomeButtonClick);
    QObject::connect(c, &TReferenceTableController::linkNewRotaryEnabledShown, link,
                     &TReferenceTableView::showLinkNewRotaryEnabled);
    QObject::connect(link, &TReferenceTableView::linkNewRotaryClicked, c,
                     &TReferenceTableController::LinkNewRotaryButtonClick);
    QObject::connect(link, &TReferenceTableView::rotateClicked, c,
                     [c, link] { c->OldRotaryRotateButtonClick(link->stepValue()); });

    QObject::connect(c, &TReferenceTableController::calibrationCleared, cal, &TRotaryCalibrationView::clearResults);
    QObject::connect(c, &TReferenceTableController::calibrationShown, cal,
                     &TRotaryCalibrationView::showCalibration);
    QObject::connect(cal, &TRotaryCalibrationView::startClicked, c,
                     [c, cal] { c->StartCalibrationNewRotaryButtonClick(cal->waitMs()); });
    QObject::connect(cal, &TRotaryCalibrationView::stopClicked, c,
                     &TReferenceTableController::StopCalibrationNewRotaryButtonClick);
    return c;
}

} // namespace zyl

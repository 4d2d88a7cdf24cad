/*
 * Runs the capture, transfer and file handling of a calibration grid for two beams.
 * TCalibrationView acts on a shared controller and publishes status text, table rows and locks as
 * signals, which TCalibrationFrame turns into widgets. Actions that start work refuse while busy()
 * is true, and m_state returns to _stop when the work ends. Progress arrives through Notify,
 * possibly on another thread, and is handled on the main thread, while a timer drives transfers
 * step by step. enter() must come before a capture or transfer, because the view learns of its
 * progress and end as an observer.
 */
#include "app/pages/service/calibration3dview.h"
#include "core/numberformat.h"

#include "ui/controls/widgetutil.h"

#include "core/log.h"
#include "core/messenger.h"
#include "core/savefile.h"
#include "ui/controls/realspinedit.h"


#include <algorithm>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// How often the transfer is driven; its frames keep their own 25 ms pace.
constexpr int kTickMs = 5;

QString evenWarning()
{
    return QString::fromLatin1(kEvenPointsInRowWarning);
}

// A grid taken from a file or the head is kept when N is even; the operator
// is told beside what happened.
QString withEvenWarning(const QString& text, int pointsInRow)
{
    // With 10 points in a row "File loaded" is followed by a full stop and the warning; with 11 it
    // stays as it is.
    return pointsInRowEven(pointsInRow) ? text + QStringLiteral(". ") + evenWarning() : text;
}

// Texts for a refused send. SizeOutOfRange is also used when a capture cannot start and when a
// zero table cannot be made, so its wording has to fit those cases too. Ok gives an empty string.
QString sendRefusal(TSendCheck c)
{
    switch (c) {
    case TSendCheck::SizeOutOfRange:
        return QStringLiteral("Number of points in line must be 3 to 127, and the pitch 1 to 6553 µm");
    case TSendCheck::EmptyNode:
        return QStringLiteral("Every node of both grids needs a value before the table is sent");
    case TSendCheck::DeviationOutOfRange:
        return QStringLiteral("A deviation is beyond ±3276.7 µm: the table is not sent");
    case TSendCheck::Busy:
        return QStringLiteral("A capture or a transfer is running");
    case TSendCheck::Ok:
        break;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- view logic

TCalibrationView::TCalibrationView(TCalibrationViewHooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    // The timer is only set up here; reading or sending a table starts it.
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
}

// The controller is shared and can outlive this view. If the view stayed registered, the next
// notification would call a destroyed object.
TCalibrationView::~TCalibrationView()
{
    leave();
}

// The controller is fetched at first use: from the hook if there is one, otherwise the program's
// common one. The result is kept, but a null is asked for again at the next call, so callers test
// for it.
std::shared_ptr<TCalibrationController> TCalibrationView::controller()
{
    if (!m_controller)
        m_controller = m_hooks.controller ? m_hooks.controller() : MeasurementBeamCalibrationController();
    return m_controller;
}

// Registers with both the controller and its transfer manager. The frame calls this at every show
// and the actions call it again, so m_attached prevents a double registration; a repeated call
// does not refresh anything either.
void TCalibrationView::enter()
{
    auto c = controller();
    if (!c || m_attached)
        return;
    c->AddObserver(this);
    c->ReceiveAndSendDataController().AddObserver(this);
    m_attached = true;
    showSettings();
    showData();
}

// Tests m_controller and not controller(), so that leaving does not fetch a controller that was
// never used.
void TCalibrationView::leave()
{
    if (!m_attached || !m_controller)
        return;
    m_controller->RemoveObserver(this);
    m_controller->ReceiveAndSendDataController().RemoveObserver(this);
    m_attached = false;
}

// The view's own state covers file work and transfers it has begun. The controller is asked as
// well because it is shared and may be occupied by something this view did not start.
bool TCalibrationView::busy() const
{
    return m_state != TMeasuringState::_stop || (m_controller && m_controller->busy());
}

void TCalibrationView::setStatus(const QString& text)
{
    m_status = text;
    Q_EMIT statusChanged(text);
}

// The lock follows busy() and not the new state alone: after _stop the controls stay locked as
// long as the controller is still working. The state must be assigned before the signal, since
// busy() reads it.
void TCalibrationView::setState(TMeasuringState s)
{
    m_state = s;
    Q_EMIT lockChanged(busy());
}

// From the frame reader's thread (beam frames, table entries) or from the
// main thread (sending, loading): the work is done on the main thread, one
// queued call at a time; it reads the newest state when it runs.
void TCalibrationView::Notify(TSubjectBase&)
{
    // If 50 notifications arrive before the main loop runs, the first posts a call and the other
    // 49 return here.
    if (m_posted.exchange(true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        // The flag is cleared before the updates. A notification that arrives during them then
        // posts a new call; if it were cleared afterwards, that last change could go unseen.
        m_posted.store(false);
        updateFromManager();
        updateFromController();
    }, Qt::QueuedConnection);
}

// Matters during a capture only. When the controller has gone to standby by itself, stop() does
// the same closing work as the Stop button; otherwise the rows are shown again.
void TCalibrationView::updateFromController()
{
    auto c = controller();
    if (!c || m_state != TMeasuringState::_measuring)
        return;
    if (c->CalibrationState() == TCalibrationCaptureState::_standby) {
        stop();
        return;
    }
    showData();
}

// Reports the newest transfer status. Since notifications are merged, intermediate steps may be
// skipped and the point numbers in the text can jump.
void TCalibrationView::updateFromManager()
{
    auto c = controller();
    if (!c)
        return;
    const TTransferStatus s = c->ReceiveAndSendDataController().status();
    if (s.outcome == TTransferOutcome::None)
        return;
    Q_EMIT progressShown(s.done, s.total);
    if (s.outcome == TTransferOutcome::Running) {
        switch (s.state) {
        case TCalibrationTransferState::_parametersFrameReceived:
            setStatus(QStringLiteral("Parameters frame has been received"));
            break;
        case TCalibrationTransferState::_receivingData:
            setStatus(QStringLiteral("Point X: %1  Y: %2 has been received").arg(s.IndexX).arg(s.IndexY));
            break;
        case TCalibrationTransferState::_startFrameSent:
            setStatus(QStringLiteral("Start frame has been sent"));
            break;
        case TCalibrationTransferState::_paramteresFrameSent:
            setStatus(QStringLiteral("Parameters frame has been sent"));
            break;
        case TCalibrationTransferState::_sendingPoints:
            setStatus(QStringLiteral("Point X: %1  Y: %2 has been sent").arg(s.IndexX).arg(s.IndexY));
            break;
        case TCalibrationTransferState::_endFrameSent:
            setStatus(QStringLiteral("End frame has been sent"));
            break;
        case TCalibrationTransferState::_verifying:
            setStatus(QStringLiteral("Reading the table back: %1 of %2").arg(s.done).arg(s.total));
            break;
        default:
            break;
        }
        return;
    }
    // Ended: said once.
    if (m_state != TMeasuringState::_readingData && m_state != TMeasuringState::_sendingData)
        return;
    // Both directions end below. The setState(_stop) there makes a later notification with the
    // same outcome return above, so a status written since then is not replaced.
    const bool reading = m_state == TMeasuringState::_readingData;
    switch (s.outcome) {
    case TTransferOutcome::Completed:
        setStatus(reading ? withEvenWarning(QStringLiteral("End frame has been received"), s.pointsInRow)
                          : QStringLiteral("Table sent and read back equal"));
        break;
    case TTransferOutcome::Mismatch:
        setStatus(QStringLiteral("Table read back differs from the table sent in %1 nodes").arg(s.differing));
        break;
    case TTransferOutcome::Incomplete:
        // Incomplete has two causes, told apart by the missing count: 4 missing nodes give the
        // first text, while 0 means that the size itself was not accepted, and N and the pitch are
        // named.
        setStatus(s.missing > 0 ? QStringLiteral("The head's table lacks %1 nodes: not taken").arg(s.missing)
                                : QStringLiteral("The head's table size is out of range (N %1, pitch %2): not taken")
                                      .arg(s.pointsInRow)
                                      .arg(formatFixed(s.pitch, 1)));
        break;
    case TTransferOutcome::TimedOut:
        setStatus(QStringLiteral("The head did not answer"));
        break;
    case TTransferOutcome::WriteFailed:
        setStatus(QStringLiteral("The table could not be written to the head"));
        break;
    case TTransferOutcome::Cancelled:
        setStatus(QStringLiteral("Transfer cancelled"));
        break;
    default:
        break;
    }
    // The state is released before the values are shown. A completed read can bring another grid
    // size, so the two edits are refreshed together with the rows.
    m_tick.stop();
    setState(TMeasuringState::_stop);
    showSettings();
    showData();
}

void TCalibrationView::tick()
{
    auto c = controller();
    if (!c)
        return;
    // One step of the transfer. The busy flag is read after it, so the timer stops in the same
    // tick in which the transfer ends.
    c->ReceiveAndSendDataController().tick();
    if (!c->ReceiveAndSendDataController().busy()) {
        m_tick.stop();
        // The last step's notification does the rest.
    }
}

// The count and pitch are taken from the measurement beam's grid, whichever detector's table is on
// show.
void TCalibrationView::showSettings()
{
    auto c = controller();
    if (!c)
        return;
    const TCalibrationData m = c->MeasurementBeamCalibrationData();
    Q_EMIT settingsShown(m.NumberOfPointsInRow(), m.Pitch());
}

void TCalibrationView::showData()
{
    auto c = controller();
    m_rows.clear();
    if (c) {
        // Two switches choose the rows. FShowTable1 selects the measurement or the reference beam.
        // While FIsErrorShown is true the rows come from PointList and the button offers the
        // error; while it is false they come from ErrorPointList and the button offers the real
        // values.
        const TCalibrationData d = FShowTable1 ? c->MeasurementBeamCalibrationData() : c->ReferenceBeamCalibrationData();
        const TPointRows& list = FIsErrorShown ? d.PointList() : d.ErrorPointList();
        int nr = 0;
        for (const auto& row : list)
            for (const TPoint3D& p : row) {
                // An empty node keeps its number and gets blank cells. The numbering runs on
                // across grid rows, so in a 3 by 3 grid the first node of the second row is number
                // 4.
                const bool empty = isEmptyNode(p);
                m_rows.append({QString::number(++nr), empty ? QString() : formatFixed(p.X, 3),
                               empty ? QString() : formatFixed(p.Y, 3)});
            }
    }
    Q_EMIT errorButtonText(FIsErrorShown ? QStringLiteral("Show error") : QStringLiteral("Show real"));
    Q_EMIT tableChanged(m_rows);
}

void TCalibrationView::start()
{
    auto c = controller();
    if (!c || busy())
        return;
    const TCalibrationData m = c->MeasurementBeamCalibrationData();
    // Zero means that nothing has been entered, and gets its own message before the controller
    // judges the size.
    if (m.Pitch() == 0) {
        setStatus(QStringLiteral("Enter pitch"));
        return;
    }
    if (m.NumberOfPointsInRow() == 0) {
        setStatus(QStringLiteral("Enter number of points in line"));
        return;
    }
    // The view must be registered before the capture begins. Notifications are queued, so none is
    // handled before this method returns, and the state set after c->start() is then in place.
    enter();
    if (!c->start()) {
        setStatus(sendRefusal(TSendCheck::SizeOutOfRange));
        return;
    }
    // A capture shows the points themselves, whatever the switch was set to.
    FIsErrorShown = true;
    setState(TMeasuringState::_measuring);
    setStatus(QStringLiteral("Measurement started"));
    Q_EMIT blinking(true);
    showData();
    tellLogFailure();
}

// Called at both ends of a capture. An empty reason means there is nothing to report.
void TCalibrationView::tellLogFailure()
{
    if (!m_controller)
        return;
    const QString why = m_controller->takeLogFailure();
    if (!why.isEmpty())
        ShowSaveError(why);
}

void TCalibrationView::stop()
{
    auto c = controller();
    if (!c)
        return;
    // During a transfer this only asks for the cancel. The state, the lock and the timer are left
    // to updateFromManager, which handles the Cancelled outcome; the capture steps below do not
    // apply.
    if (c->ReceiveAndSendDataController().busy()) {
        // Stop also ends a transfer; its notification reports it.
        c->ReceiveAndSendDataController().cancel();
        return;
    }
    c->stop();
    // Without this the blink timer would write its own text over the final status within a second.
    Q_EMIT blinking(false);
    setState(TMeasuringState::_stop);
    setStatus(QStringLiteral("Measuremnt finished"));
    showData();
    // The log is put in place when the capture ends.
    tellLogFailure();
}

void TCalibrationView::readCalibrationData()
{
    auto c = controller();
    if (!c || busy())
        return;
    enter();
    // The state is set before the read is asked for, because updateFromManager reports an outcome
    // just while reading or sending. If the read fails at once, the controls stay locked until
    // that queued notification resets the state.
    setState(TMeasuringState::_readingData);
    m_tick.start();
    if (!c->readCalibrationData()) {
        // The failure is reported by the manager's notification.
        return;
    }
    // The head sends deviations: the table is emptied and shows them as they
    // come, whatever a capture or the operator's switch left it showing.
    FIsErrorShown = false;
    m_rows.clear();
    Q_EMIT errorButtonText(QStringLiteral("Show real"));
    Q_EMIT tableChanged(m_rows);
    setStatus(QStringLiteral("Reading the table from the head"));
}

void TCalibrationView::sendCalibrationData()
{
    auto c = controller();
    if (!c || busy())
        return;
    enter();
    // Here the check comes before the state change: a refused send leaves the view at _stop, with
    // nothing to unlock.
    const TSendCheck check = c->sendCalibrationData();
    if (check != TSendCheck::Ok) {
        setStatus(sendRefusal(check));
        return;
    }
    setState(TMeasuringState::_sendingData);
    m_tick.start();
}

void TCalibrationView::ClearTable()
{
    auto c = controller();
    if (!c || busy())
        return;
    const QString q = QStringLiteral("Send a table of zero deviations to the head?");
    // The confirm hook replaces the message box when one is given; without it a modal question is
    // shown.
    const bool yes = m_hooks.confirm
                         ? m_hooks.confirm(q)
                         : QMessageBox::question(nullptr, QStringLiteral("Calibration3D"), q) == QMessageBox::Yes;
    if (!yes)
        return;
    // The controller's grids are set to zero first and then go out through the ordinary send, with
    // its checks and its reading back. The zeros therefore remain in the grids if the send is
    // refused or fails.
    if (!c->zeroData()) {
        setStatus(sendRefusal(TSendCheck::SizeOutOfRange));
        return;
    }
    FIsErrorShown = false;
    showData();
    sendCalibrationData();
}

// Uses the dialogs from the hooks or, without them, a Qt dialog object that lives for this call.
// Callers take an empty path as a cancelled dialog.
QString TCalibrationView::pickFile(QWidget* parent, bool save, const QString& title)
{
    TFileRequest z;
    z.DialogTitle = title;
    z.FilterList = {QStringLiteral("Text (*.txt)")};
    z.FileExtension = QStringLiteral("txt");
    z.ConfirmOverwrite = save;
    TQtFileDialogs qt(parent);
    IFileDialogs& d = m_hooks.dialogs ? *m_hooks.dialogs : qt;
    return save ? d.Save(z) : d.AskOpenPath(z);
}

void TCalibrationView::loadFromFile(QWidget* parent)
{
    auto c = controller();
    if (!c || busy())
        return;
    const QString path = pickFile(parent, false, QStringLiteral("Load"));
    if (path.isEmpty())
        return;
    // The load runs to its end inside this call. The state locks the controls meanwhile and is
    // released before the result is examined, so a failed load leaves nothing locked.
    setState(TMeasuringState::_loadingFile);
    const TCalibrationFileResult r = c->loadFromFile(path);
    setState(TMeasuringState::_stop);
    if (r != TCalibrationFileResult::Ok) {
        setStatus(r == TCalibrationFileResult::CannotRead ? QStringLiteral("The file cannot be read")
                                                          : QStringLiteral("Not a calibration file: nothing loaded"));
        return;
    }
    // After a load the deviations are shown, and the edits take over the count and pitch of the
    // file.
    FIsErrorShown = false;
    setStatus(withEvenWarning(QStringLiteral("File loaded"), c->MeasurementBeamCalibrationData().NumberOfPointsInRow()));
    showSettings();
    showData();
}

void TCalibrationView::saveToFile(QWidget* parent)
{
    auto c = controller();
    if (!c || busy())
        return;
    const QString path = pickFile(parent, true, QStringLiteral("Save"));
    if (path.isEmpty()) {
        setStatus(QStringLiteral("Save file was cancelled"));
        return;
    }
    setState(TMeasuringState::_savingFile);
    const TCalibrationFileResult r = c->SaveToFile(path);
    setState(TMeasuringState::_stop);
    // An incomplete grid gets its own text because the operator can mend it; other failures share
    // the general one.
    switch (r) {
    case TCalibrationFileResult::Ok:
        setStatus(QStringLiteral("File saved"));
        break;
    case TCalibrationFileResult::IncompleteGrid:
        setStatus(QStringLiteral("Every node needs a value before the grids are saved"));
        break;
    default:
        setStatus(QStringLiteral("Error occurs"));
        break;
    }
}

// Writes the rows as they stand when the dialog closes: the chosen detector, real values or
// errors. An empty node 7 becomes the line "7;;". There is no busy test, so the table can be saved
// during a capture; success is not announced.
void TCalibrationView::saveGrid(QWidget* parent)
{
    const QString path = pickFile(parent, true, QStringLiteral("Save grid"));
    if (path.isEmpty())
        return;
    QByteArray out = "Nr;X;Y\r\n";
    for (const QStringList& r : m_rows)
        out += r.join(u';').toUtf8() + "\r\n";
    const TSaveResult saved = SaveFileWhole(path, out);
    if (!saved)
        setStatus(QStringLiteral("Error occurs: ") + saved.reason);
}

void TCalibrationView::switchErrorAndRealData()
{
    FIsErrorShown = !FIsErrorShown;
    showData();
}

void TCalibrationView::switchCalibrationTables(bool showTable1)
{
    FShowTable1 = showTable1;
    showData();
}

void TCalibrationView::pointsInRowEdited(int n)
{
    auto c = controller();
    if (!c || busy())
        return;
    const TCalibrationData m = c->MeasurementBeamCalibrationData();
    // Leaving the edit with an even count warns again; the grids keep it.
    if (n == m.NumberOfPointsInRow() && !pointsInRowEven(n))
        return;
    // With 11 stored, typing 11 has already returned above, 10 is stored and brings the warning,
    // and 2 is refused with the range text. An unchanged even count skips setPointsInRow and just
    // warns.
    if (n != m.NumberOfPointsInRow() && !c->setPointsInRow(n))
        setStatus(QStringLiteral("Number of points in line should be from 3 to 127"));
    else if (pointsInRowEven(n))
        setStatus(evenWarning());
    // After a refusal this puts the stored count back into the edit.
    showSettings();
}

void TCalibrationView::pitchEdited(double pitch)
{
    auto c = controller();
    if (!c || busy())
        return;
    if (!c->setPitch(pitch))
        setStatus(QStringLiteral("Pitch should be from 1 to 6553 µm"));
    // A refused pitch is replaced in the edit by the stored one.
    showSettings();
}

// ---------------------------------------------------------------- frame

namespace {

} // namespace

TCalibrationFrame::TCalibrationFrame(TCalibrationViewHooks hooks, QWidget* parent)
    : QWidget(parent), m_view(new TCalibrationView(std::move(hooks), this))
{
    setObjectName(QStringLiteral("CalibrationFrame"));
    auto* col = new QVBoxLayout(this);

    auto* settings = new QHBoxLayout;
    auto* numPointLabel = new QLabel(QStringLiteral("Numer of points in line"), this);
    settings->addWidget(numPointLabel);
    // The program's number edits: "1e9" and "-5" are read as typed and
    // brought into the range with a note, never as 19 or 5.
    edtNumPoint = new TOldRealSpinEdit(this);
    numPointLabel->setBuddy(edtNumPoint);  // the language files reach it through the edit
    edtNumPoint->setObjectName(QStringLiteral("edtNumPoint"));
    edtNumPoint->SetWholeNumbers(true);
    // The edit accepts 0 to 2 although a grid needs at least 3, so a count that is too small
    // reaches pointsInRowEdited and is refused with a message instead of being raised silently.
    edtNumPoint->SetMinValue(0);
    edtNumPoint->SetMaxValue(kMaxPointsInRow);
    // Typed, as the frame's two edits are: their step buttons are hidden.
    edtNumPoint->UpButton()->parentWidget()->hide();
    settings->addWidget(edtNumPoint);
    auto* pitchLabel = new QLabel(QStringLiteral("Pitch"), this);
    settings->addWidget(pitchLabel);
    edtPitch = new TOldRealSpinEdit(this);
    pitchLabel->setBuddy(edtPitch);
    edtPitch->setObjectName(QStringLiteral("edtPitch"));
    edtPitch->SetMinValue(0);
    edtPitch->SetMaxValue(kMaxPitchUm);
    edtPitch->SetPrecision(1);
    edtPitch->UpButton()->parentWidget()->hide();
    settings->addWidget(edtPitch);
    settings->addStretch(1);
    col->addLayout(settings);

    auto* buttons = new QHBoxLayout;
    m_start = NewButton(this, "StartButton", QStringLiteral("Start"));
    m_stop = NewButton(this, "StopButton", QStringLiteral("Stop"));
    m_save = NewButton(this, "SaveButton", QStringLiteral("Save"));
    m_load = NewButton(this, "LoadButton", QStringLiteral("Load"));
    m_send = NewButton(this, "SendButton", QStringLiteral("Send"));
    m_read = NewButton(this, "ReadButton", QStringLiteral("Read"));
    m_showError = NewButton(this, "ChangeValueView", QStringLiteral("Show real"));
    m_clear = NewButton(this, "ClearTableButton", QStringLiteral("Clear"));
    for (QPushButton* b : {m_start, m_stop, m_save, m_load, m_send, m_read, m_showError, m_clear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    col->addLayout(buttons);

    lblMeasurementState = new QLabel(QStringLiteral("Measurment State"), this);
    lblMeasurementState->setObjectName(QStringLiteral("lblMeasurementState"));
    col->addWidget(lblMeasurementState);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("CalibrationProgressBar"));
    // A range of 0 to 0 would make Qt show a moving busy bar, so the idle bar gets one step.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    col->addWidget(m_progress);

    auto* tableRow = new QHBoxLayout;
    FPointGrid = new QTableWidget(0, 3, this);
    FPointGrid->setObjectName(QStringLiteral("FPointGrid"));
    FPointGrid->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("X"), QStringLiteral("Y")});
    FPointGrid->verticalHeader()->hide();
    FPointGrid->setColumnWidth(0, 35);
    FPointGrid->setColumnWidth(1, 100);
    FPointGrid->setColumnWidth(2, 100);
    FPointGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableRow->addWidget(FPointGrid, 1);
    auto* side = new QVBoxLayout;
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("TableRadioGroup"));
    auto* g = new QVBoxLayout(group);
    m_detector1 = new QRadioButton(QStringLiteral("detector 1"), group);
    m_detector1->setObjectName(QStringLiteral("TableRadioGroupDetector1"));
    m_detector2 = new QRadioButton(QStringLiteral("detector 2"), group);
    m_detector2->setObjectName(QStringLiteral("TableRadioGroupDetector2"));
    // Checked before the toggled signal is connected, so building the frame does not call into the
    // view.
    m_detector1->setChecked(true);
    g->addWidget(m_detector1);
    g->addWidget(m_detector2);
    side->addWidget(group);
    m_saveGrid = NewButton(this, "SaveGridButton", QStringLiteral("Save grid"));
    side->addWidget(m_saveGrid);
    side->addStretch(1);
    tableRow->addLayout(side);
    col->addLayout(tableRow, 1);

    TCalibrationView* v = m_view;
    connect(m_start, &QPushButton::clicked, v, &TCalibrationView::start);
    connect(m_stop, &QPushButton::clicked, v, &TCalibrationView::stop);
    connect(m_read, &QPushButton::clicked, v, &TCalibrationView::readCalibrationData);
    connect(m_send, &QPushButton::clicked, v, &TCalibrationView::sendCalibrationData);
    connect(m_load, &QPushButton::clicked, this, [this] { m_view->loadFromFile(this); });
    connect(m_save, &QPushButton::clicked, this, [this] { m_view->saveToFile(this); });
    connect(m_saveGrid, &QPushButton::clicked, this, [this] { m_view->saveGrid(this); });
    connect(m_showError, &QPushButton::clicked, v, &TCalibrationView::switchErrorAndRealData);
    connect(m_clear, &QPushButton::clicked, v, &TCalibrationView::ClearTable);
    // One connection is enough: the two buttons exclude each other, so choosing detector 2 toggles
    // detector 1 off and passes false.
    connect(m_detector1, &QRadioButton::toggled, this, [this](bool on) { m_view->switchCalibrationTables(on); });
    OnValueConfirmed(edtNumPoint, this, [this](double v) { m_view->pointsInRowEdited(int(v)); });
    OnValueConfirmed(edtPitch, this, [this](double v) { m_view->pitchEdited(v); });

    connect(v, &TCalibrationView::statusChanged, lblMeasurementState, &QLabel::setText);
    connect(v, &TCalibrationView::tableChanged, this, &TCalibrationFrame::showTable);
    connect(v, &TCalibrationView::lockChanged, this, &TCalibrationFrame::lock);
    connect(v, &TCalibrationView::errorButtonText, m_showError, &QPushButton::setText);
    connect(v, &TCalibrationView::settingsShown, this, [this](int n, double pitch) {
        edtNumPoint->SetValue(n);
        edtPitch->SetValue(pitch);
    });
    connect(v, &TCalibrationView::progressShown, this, [this](int done, int total) {
        // A total of 0 is raised to 1 to avoid the busy bar. The value is held within the range
        // because QProgressBar ignores one outside it: 122 of 121 is shown as 121.
        m_progress->setRange(0, std::max(1, total));
        m_progress->setValue(std::min(done, std::max(1, total)));
    });
    // The status label blinks while a capture runs.
    m_blink = new TCalibrationTimer(lblMeasurementState, this);
    connect(v, &TCalibrationView::blinking, m_blink, &TCalibrationTimer::setEnabled);
    // Sets the idle state: Stop disabled, the other controls enabled.
    lock(false);
}

// The label is borrowed, not owned. Each second the timer changes its colour and rewrites its
// text, so a status message set during a capture is visible until the next timeout.
TCalibrationTimer::TCalibrationTimer(QLabel* label, QObject* parent) : QObject(parent), FTimerLabel(label)
{
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        m_red = !m_red;
        FTimerLabel->setText(QStringLiteral("Calibration in progress"));
        FTimerLabel->setStyleSheet(m_red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    });
}

void TCalibrationTimer::setEnabled(bool on)
{
    if (on) {
        FTimer.start();
        return;
    }
    FTimer.stop();
    // Clearing the style sheet gives the label its normal colour back, whichever colour the last
    // blink left.
    FTimerLabel->setStyleSheet(QString());
}

void TCalibrationFrame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The first show registers the view and fills the frame. By then the signals are connected, so
    // nothing sent from enter() is lost.
    m_view->enter();
}

void TCalibrationFrame::showTable(const QList<QStringList>& rows)
{
    FPointGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3 && c < rows[r].size(); ++c) {
            // Cells are reused and only created where missing, as this runs again for each refresh
            // of a capture. Shrinking the row count has already deleted the items of surplus rows.
            auto* item = FPointGrid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                FPointGrid->setItem(r, c, item);
            }
            item->setText(rows[r][c]);
        }
    // During a capture the selection is moved to the last row.
    if (!rows.isEmpty() && m_view->MeasuringState() == TMeasuringState::_measuring)
        FPointGrid->selectRow(int(rows.size()) - 1);
}

// The detector choice and Save grid are left out of the list, so they remain usable while work is
// running. The element type is spelled out because the pointers have different types and could not
// be deduced.
void TCalibrationFrame::lock(bool busy)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_load, m_save, m_read, m_send, m_clear, edtNumPoint, edtPitch,
                                                      FPointGrid, m_start, m_showError})
        w->setEnabled(!busy);
    m_stop->setEnabled(busy);
}

// Empty hooks select the common controller, the message box and the Qt file dialogs. The tab owns
// the frame as its parent.
void BuildCalibration3DTab(QWidget* tab)
{
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new TCalibrationFrame({}, tab));
}

} // namespace zyl

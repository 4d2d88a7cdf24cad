/*
 * Takes a firmware file from the operator, has an engine upload it to the device and shows the
 * engine's reports. A chosen file is classed first, and only a recognised kind, kept in m_kind,
 * enables the start button. Starting goes in a fixed order: the engine checks the file, the head's
 * link is released, the window's controls are locked, and the upload begins. The engine reports
 * through the Firmware methods, which hand their work to the main thread, since widgets may be
 * touched only there. A failed start and the engine's final report both end in Finished, which
 * frees the controls and reconnects the head if asked.
 */
#include "app/config/firmwaretab.h"

#include "app/config/configwindow.h"
#include "app/config/connectiontab.h"
#include "app/log.h"
#include "app/mainform.h"
#include "core/language.h"
#include "core/mainthread.h"
#include "core/messenger.h"
#include "link/clock.h"
#include "link/connection.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace zyl {

namespace {

// The full length of the erase bar. FirmwareErase clamps to it, so a step of 6 would show as 5.
constexpr int kEraseSteps = 5;

// Why a chosen file is not taken for firmware: its name, its contents or
// the file itself.
QString refusalText(const QString& path)
{
    // Meant for a file already refused. The contents are not read here: when the name is right and
    // the file opens, the first character is the reason left.
    const TFirmwareKind named = FirmwareKindFromName(path);
    if (named == TFirmwareKind::None)
        return FirmwareTextString(TFirmwareText::NotFirmwareName);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FirmwareTextString(TFirmwareText::FileUnreadable);
    // An empty file, too, lacks the character its kind begins with.
    return FirmwareTextString(TFirmwareText::NotFirmwareStart,
                              IsTektronixFirmware(named) ? QStringLiteral("%") : QStringLiteral(":"));
}

QLineEdit* readOnlyEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QProgressBar* progressBar(const char* name, int maximum, QWidget* parent)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, maximum);
    // A new QProgressBar starts in its reset state, below the minimum; setting 0 makes it a bar
    // that stands at the beginning.
    b->setValue(0);
    return b;
}

// The window's chooser takes "Text (*.x)|*.x|..."; the engine gives Qt's
// "Text (*.x);;...". Each entry's pattern is the part in parentheses.
QString chooserFilter(const QString& qtFilter)
{
    QStringList parts;
    for (const QString& entry : qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        // Searching from the end skips parentheses inside the text: "Head (A) (*.x)" gives the
        // pattern "*.x". An entry without a pair gets "*", so "Head (*.x);;Other" becomes "Head
        // (*.x)|*.x|Other|*".
        const qsizetype open = entry.lastIndexOf(u'(');
        const qsizetype close = entry.lastIndexOf(u')');
        const QString pattern = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1).trimmed()
                                                          : QStringLiteral("*");
        parts << entry.trimmed() << pattern;
    }
    return parts.join(u'|');
}

} // namespace

TFirmwareUpdateTab::TFirmwareUpdateTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("FirmwareUpdateTabSheet"), QStringLiteral("Firmware update"))
{
    QWidget* b = body();
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Puts a caption in the first column of the current row without moving on. The last widget
    // placed in a row advances row, so each caption has to come before its field.
    const auto label = [&](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), b);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, 0);
    };

    label("FirmwareUpdateFileLabel", "File");
    m_pathEdit = readOnlyEdit("FirmwareUpdateFilePathEdit", b);
    grid->addWidget(m_pathEdit, row, 1);
    m_openButton = new QPushButton(QStringLiteral("..."), b);
    m_openButton->setObjectName(QStringLiteral("FirmwareUpdateOpenButton"));
    m_openButton->setFixedWidth(32);
    grid->addWidget(m_openButton, row++, 2);

    m_startButton = new QPushButton(FirmwareStartCaption(TFirmwareKind::None), b);
    m_startButton->setObjectName(QStringLiteral("FirmwareUpdateStartButton"));
    m_startButton->setEnabled(false);
    m_startButton->setMinimumWidth(140);
    grid->addWidget(m_startButton, row++, 1, Qt::AlignLeft);

    label("FirmwareUpdateDeviceLabel", "Device");
    m_deviceEdit = readOnlyEdit("FirmwareUpdateDeviceEdit", b);
    grid->addWidget(m_deviceEdit, row++, 1, 1, 2);

    label("FirmwareUpdateErasingStateLabel", "Erasing");
    m_eraseBar = progressBar("FirmwareUpdateErasingStateProgressBar", kEraseSteps, b);
    grid->addWidget(m_eraseBar, row++, 1, 1, 2);

    label("FirmwareUpdateProgrammingStateLabel", "Programming");
    // The maximum of 1 is a placeholder until FirmwareProgress brings the real total.
    m_programBar = progressBar("FirmwareUpdateProgrammingStateProgressBar", 1, b);
    grid->addWidget(m_programBar, row++, 1, 1, 2);

    label("FirmwareUpdateStatusLabel", "Status");
    // Status texts run to two sentences: a label that wraps, framed like the
    // fields above, shows them whole at any window width.
    m_statusEdit = new QLabel(b);
    m_statusEdit->setObjectName(QStringLiteral("FirmwareUpdateStatusEdit"));
    m_statusEdit->setWordWrap(true);
    m_statusEdit->setTextFormat(Qt::PlainText);
    m_statusEdit->setFrameShape(QFrame::StyledPanel);
    m_statusEdit->setFrameShadow(QFrame::Sunken);
    m_statusEdit->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_statusEdit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps room for two lines from the start, so a longer status text does not push the
    // connection group down.
    m_statusEdit->setMinimumHeight(2 * m_statusEdit->fontMetrics().lineSpacing() + 8);
    grid->addWidget(m_statusEdit, row++, 1, 1, 2);
    bodyLayout()->addLayout(grid);

    auto* group = new QGroupBox(QStringLiteral("Connection state"), b);
    group->setObjectName(QStringLiteral("FirmwareUpdateConnectionStateGroupBox"));
    auto* gl = new QVBoxLayout(group);
    m_connectionEdit = readOnlyEdit("FirmwareUpdateConnectionStateEdit", group);
    gl->addWidget(m_connectionEdit);
    m_connectionBar = progressBar("FirmwareUpdateConnectionStateProgressBar", 100, group);
    gl->addWidget(m_connectionBar);
    bodyLayout()->addSpacing(12);
    bodyLayout()->addWidget(group);

    connect(m_openButton, &QPushButton::clicked, this, [this] { FirmwareUpdateOpenButtonClick(); });
    connect(m_startButton, &QPushButton::clicked, this, [this] { FirmwareUpdateStartButtonClick(); });

    // The destructor and Running use m_update without a null check, so the constructor has to
    // leave an engine in place.
    makeEngine({});
}

TFirmwareUpdateTab::~TFirmwareUpdateTab()
{
    // The window cannot close during an upload; should it be destroyed
    // anyway, the device must not stay in the worker's hands.
    m_update->Cancel();
    // The engine reports to this page as its observer, so the worker must have ended before the
    // page's members go.
    m_update->Wait();
}

void TFirmwareUpdateTab::makeEngine(TFirmwareUpdate::PortFactory factory)
{
    IClock& clock = hooks().clock ? *hooks().clock : linkClock();
    // The assignment destroys the previous engine, so no upload may be running. The constructor
    // has none yet, and setPortFactory refuses while one runs.
    m_update = std::make_unique<TFirmwareUpdate>(static_cast<IFirmwareObserver&>(*this), clock,
                                                 std::move(factory));
}

void TFirmwareUpdateTab::setPortFactory(TFirmwareUpdate::PortFactory factory)
{
    if (Running()) {
        qCWarning(zylApp) << "firmware page: the USB port cannot change during an upload";
        return;
    }
    makeEngine(std::move(factory));
}

bool TFirmwareUpdateTab::Running() const
{
    return m_update->Running();
}

void TFirmwareUpdateTab::ShowConnectionState(const QString& tekst)
{
    m_connectionEdit->setText(tekst);
}

void TFirmwareUpdateTab::SetConnectionProgress(int pozycja)
{
    // QProgressBar ignores a value outside its range and keeps the old one; clamped, 120 shows as
    // 100.
    m_connectionBar->setValue(std::clamp(pozycja, m_connectionBar->minimum(), m_connectionBar->maximum()));
}

void TFirmwareUpdateTab::FirmwareUpdateOpenButtonClick()
{
    const QString path = window().ChooseOpenFile(
        WyswietlString(QStringLiteral("ProgramOpenCaption"), QStringLiteral("Choose a firmware file")),
        chooserFilter(FirmwareFileDialogFilter()));
    if (path.isEmpty())
        return;  // cancelled
    // The earlier choice is given up before the new file is looked at. If the file turns out to be
    // missing, the early return leaves the start button disabled and not ready for the former
    // kind. Cancelling the chooser, in contrast, keeps the earlier choice.
    m_path = path;
    m_kind = TFirmwareKind::None;
    m_startButton->setEnabled(false);
    m_startButton->setText(FirmwareStartCaption(TFirmwareKind::None));
    if (!QFileInfo::exists(path)) {
        ShowWarning(FirmwareTextString(TFirmwareText::FileMissing));
        return;
    }
    m_pathEdit->setText(path);
    m_kind = FirmwareFileKind(path);
    m_startButton->setText(FirmwareStartCaption(m_kind));
    m_startButton->setEnabled(m_kind != TFirmwareKind::None);
    // The status line says why Program stays disabled, or clears a reason
    // an earlier file left there.
    showStatus(m_kind == TFirmwareKind::None ? refusalText(path) : QString());
}

void TFirmwareUpdateTab::FirmwareUpdateStartButtonClick()
{
    if (m_kind == TFirmwareKind::None || Running())
        return;
    // The whole file is checked (and simulation refused) before the head
    // link is touched; the status line says why when it is not.
    if (!m_update->Prepare(m_path))
        return;
    disconnectHead();
    FirmwareUpdatePrepareWindow(false);
    // The fields of the last upload are cleared before Start, so that clearing cannot wipe out
    // anything the engine reports from then on.
    m_deviceEdit->clear();
    m_eraseBar->setValue(0);
    m_programBar->setValue(0);
    // Stays false when Start throws, so an exception and a plain refusal take the same way out:
    // Finished frees the controls locked above and reconnects the head.
    bool started = false;
    try {
        started = m_update->Start();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "starting the firmware update", e);
        ShowError(QString::fromUtf8(e.what()));
    }
    if (!started) {
        // Nothing reached the device: the head may have its link back.
        Finished(true);
    }
}

void TFirmwareUpdateTab::FirmwareUpdatePrepareWindow(bool enabled)
{
    window().setApplyCancelEnabled(enabled);
    window().setNavigationEnabled(enabled);
    m_openButton->setEnabled(enabled);
    // Freeing the window does not enable the start button without a usable file. m_kind outlives
    // the upload, so the same file can be sent again without choosing it anew.
    m_startButton->setEnabled(enabled && m_kind != TFirmwareKind::None);
}

void TFirmwareUpdateTab::disconnectHead()
{
    // The upload needs the USB device the head link holds.
    if (form().hooks().disconnectHead)
        form().hooks().disconnectHead();
    else
        SerwisPolaczenieRozlaczButtonClick();
}

void TFirmwareUpdateTab::reconnectHead()
{
    if (m_reconnect)
        m_reconnect();
    else
        window().connectionTab().ReconnectHead();
}

void TFirmwareUpdateTab::onMainThread(std::function<void()> fn)
{
    // A posted call may run after the page has been destroyed. The QPointer is null by then, and
    // the call is dropped before fn can touch a widget.
    runOnMainThread(
        [page = QPointer<TFirmwareUpdateTab>(this), fn = std::move(fn)] {
            if (page)
                fn();
        },
        MainThreadCall::NowOrPost);
}

void TFirmwareUpdateTab::FirmwareStatus(TFirmwareText, const QString& text)
{
    // The text is captured by value, because the engine's string may be gone when a posted call
    // runs.
    onMainThread([this, text] { showStatus(text); });
}

void TFirmwareUpdateTab::showStatus(const QString& text)
{
    m_statusEdit->setText(text);
}

void TFirmwareUpdateTab::FirmwareError(TFirmwareText, const QString& text)
{
    // Called from the worker, the message box opens on the main thread, and the upload does not
    // wait for the operator's answer.
    onMainThread([text] { messenger().ask(TMsgKind::Error, QStringLiteral("Error"), text, TMsgButtons::Ok); });
}

void TFirmwareUpdateTab::FirmwareDevice(const QString& description)
{
    onMainThread([this, description] { m_deviceEdit->setText(description); });
}

void TFirmwareUpdateTab::FirmwareErase(int step)
{
    onMainThread([this, step] { m_eraseBar->setValue(std::clamp(step, 0, kEraseSteps)); });
}

void TFirmwareUpdateTab::FirmwareProgress(int done, int total)
{
    onMainThread([this, done, total] {
        // The maximum comes first because the value is clamped to it: done 250 of total 200 shows
        // as 200. It is kept at 1 or more, since Qt shows a bar with the range 0 to 0 as a busy
        // indicator.
        m_programBar->setMaximum(std::max(total, 1));
        m_programBar->setValue(std::clamp(done, 0, m_programBar->maximum()));
    });
}

void TFirmwareUpdateTab::FirmwareFinished(TFirmwareOutcome, bool reconnect)
{
    // The outcome plays no part here; only the reconnect flag decides what follows.
    onMainThread([this, reconnect] { Finished(reconnect); });
}

void TFirmwareUpdateTab::Finished(bool reconnect)
{
    // The report is the worker's last act; let it end so that the next
    // upload can start at once.
    m_update->Wait();
    // Comes before the reconnect, whose start-up gives Apply and Cancel back by itself when it
    // ends; freeing them afterwards would cut across that. It also comes before the early return,
    // so the controls return when no reconnect is wanted.
    FirmwareUpdatePrepareWindow(true);
    if (!reconnect)
        return;
    // This may run as a posted call from the event loop, and Qt does not support exceptions
    // passing through it.
    try {
        reconnectHead();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "reconnecting the head after the firmware update", e);
        ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace zyl

/*
 * Runs the interval recorder's window. A timer ticks from opening to close; each tick asks the
 * TRecorder in m_rec whether a record is due, hands it the readings from the hooks and sets the
 * next period by the time left. The schedule inside m_rec, not the timer, decides whether
 * recording runs, so Start and Stop switch the schedule while the ticks go on refreshing units and
 * buttons. Saving marks the records saved, and closing checks that mark before it lets the window
 * go. g_form holds the one window that RejestracjaOn opens or brings back.
 */
#include "app/rejestracja.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace zyl {

namespace {

// Empties itself when the window is deleted, as WA_DeleteOnClose does after an accepted close, so
// RejestracjaOn builds a new window instead of touching a dead pointer.
QPointer<TRejestracjaForm> g_form;

// The timer's period: the buttons' state follows the table at this pace.
constexpr int kTickMs = 200;

// The records with the column colours of the window.
class TColouredRecorderTable final : public TRecorderTable {
public:
    using TRecorderTable::TRecorderTable;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the text colour is decided here, by column alone; other roles go to the base table.
        // Columns 0 and 1 pass all the tests below and end up black.
        if (role != Qt::ForegroundRole)
            return TRecorderTable::data(index, role);
        const int c = index.column();
        if (c >= 2 && c <= 4)
            return QColor(Qt::blue);
        if (c == 5 || c == 6)
            return QColor(0x80, 0, 0);  // maroon
        if (c >= 7)
            return QColor(0, 0x80, 0);  // green
        return QColor(Qt::black);
    }
};

TOldRealSpinEdit* poleCzasu(QWidget* parent, const char* nazwa, double max, double wartosc)
{
    auto* e = new TOldRealSpinEdit(parent);
    e->setObjectName(QLatin1String(nazwa));
    // Whole numbers: a decimal sign is refused with a note, never dropped
    // silently, and no length limit cuts "1e9" or "0.2" short.
    e->SetWholeNumbers(true);
    e->SetMinus(false);
    e->SetMinValue(0);
    e->SetMaxValue(max);
    e->SetValue(wartosc);
    e->setFixedWidth(56);
    return e;
}

int calkowite(TOldRealSpinEdit* e)
{
    return int(e->Value());  // truncated, as the edits hold whole numbers
}

} // namespace

// Builds the widgets and the recorder first and applies units and interval after them:
// intervalEdited and StopButtonClick reach through m_rec and the fields, which must exist by then.
// The flags offer minimise and close but no maximise button, in keeping with the fixed size set at
// the end.
TRejestracjaForm::TRejestracjaForm(TRejestracjaHooks hooks, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("RejestracjaForm"));
    setWindowTitle(tr("Recording"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (!m_hooks.clock)
        m_hooks.clock = &systemRecorderClock();
    // m_hooks.dialogs is the pointer used for saving, whoever owns the object; m_ownDialogs only
    // keeps the default one alive with the window. Dialogs handed in by the caller stay the
    // caller's and must outlive the window.
    if (!m_hooks.dialogs) {
        auto d = std::make_unique<TQtFileDialogs>(this);
        m_hooks.dialogs = d.get();
        m_ownDialogs = std::move(d);
    }

    auto* uklad = new QVBoxLayout(this);
    auto* gora = new QHBoxLayout;
    auto* czas = new QGridLayout;
    GodzinaSpinEdit = poleCzasu(this, "GodzinaSpinEdit", 12, 0);
    MinutaSpinEdit = poleCzasu(this, "MinutaSpinEdit", 59, 0);
    SekundaSpinEdit = poleCzasu(this, "SekundaSpinEdit", 59, 1);
    const struct {
        const char* nazwa;
        QString tekst;
        TOldRealSpinEdit* pole;
    } pola[] = {{"GodzinaLabel", tr("Hours"), GodzinaSpinEdit},
                {"MinutaLabel", tr("Minutes"), MinutaSpinEdit},
                {"SekundaLabel", tr("Seconds"), SekundaSpinEdit}};
    int k = 0;
    for (const auto& p : pola) {
        auto* l = new QLabel(p.tekst, this);
        l->setObjectName(QLatin1String(p.nazwa));
        czas->addWidget(l, 0, k);
        czas->addWidget(p.pole, 1, k);
        ++k;
    }
    gora->addLayout(czas);
    gora->addStretch();
    auto przycisk = [this, gora](const char* nazwa, const QString& tekst) {
        auto* b = new QPushButton(tekst, this);
        b->setObjectName(QLatin1String(nazwa));
        gora->addWidget(b);
        return b;
    };
    StartButton = przycisk("StartButton", tr("Start"));
    StopButton = przycisk("StopButton", tr("Stop"));
    WyczyscButton = przycisk("WyczyscButton", tr("Clear"));
    ZapisButton = przycisk("ZapisButton", tr("Save"));
    ZamknijButton = przycisk("ZamknijButton", tr("Close"));
    uklad->addLayout(gora);

    IgnorujBledyCheckBox = new QCheckBox(tr("Ignore errors"), this);
    IgnorujBledyCheckBox->setObjectName(QStringLiteral("IgnorujBledyCheckBox"));
    IgnorujBledyCheckBox->hide();

    auto* tabela = new TColouredRecorderTable(this);
    m_rec = std::make_unique<TRecorder>(*m_hooks.clock, m_hooks.timeFormat, tabela);
    ListaPomiarowStringGrid = new QTableView(this);
    ListaPomiarowStringGrid->setObjectName(QStringLiteral("ListaPomiarowStringGrid"));
    ListaPomiarowStringGrid->setModel(tabela);
    ListaPomiarowStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListaPomiarowStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaPomiarowStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListaPomiarowStringGrid->verticalHeader()->hide();
    ListaPomiarowStringGrid->setWordWrap(false);
    // Fixed row height and column widths: a new row never measures the others.
    ListaPomiarowStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListaPomiarowStringGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* naglowek = ListaPomiarowStringGrid->horizontalHeader();
    QFont pogrubiona = naglowek->font();
    pogrubiona.setBold(true);
    naglowek->setFont(pogrubiona);
    naglowek->setSectionResizeMode(QHeaderView::Interactive);
    // One width fits a sample number plus 12 pixels; the first column gets half of it. With szer
    // at 80, column 0 is 40 wide and the others 80, and the minimum width below adds them up with
    // 24 pixels to spare.
    const int szer = fontMetrics().horizontalAdvance(QStringLiteral("-000000.0000")) + 12;
    for (int c = 0; c < kRecorderColumns; ++c)
        ListaPomiarowStringGrid->setColumnWidth(c, c == 0 ? szer / 2 : szer);
    ListaPomiarowStringGrid->setMinimumSize(szer * (kRecorderColumns - 1) + szer / 2 + 24, 320);
    uklad->addWidget(ListaPomiarowStringGrid);
    // A header with a long unit widens its column; no column ever narrows.
    connect(tabela, &QAbstractItemModel::headerDataChanged, this, [this, pogrubiona] {
        // Measured in the bold font the header uses, as the plain one could come out too narrow. A
        // title of 100 pixels needs 116 with its margin, so a column of 80 grows to 116 and one of
        // 130 stays.
        const QFontMetrics fm(pogrubiona);
        const QStringList h = RecorderHeader(m_rec->table().units());
        for (int c = 0; c < kRecorderColumns; ++c) {
            const int w = fm.horizontalAdvance(h[c]) + 16;
            if (w > ListaPomiarowStringGrid->columnWidth(c))
                ListaPomiarowStringGrid->setColumnWidth(c, w);
        }
    });

    InterwalTimer = new QTimer(this);
    InterwalTimer->setObjectName(QStringLiteral("InterwalTimer"));
    InterwalTimer->setInterval(kTickMs);
    // A record due between two ticks is taken at its time, not up to a tick
    // late: the rows keep the interval the operator chose.
    InterwalTimer->setTimerType(Qt::PreciseTimer);
    connect(InterwalTimer, &QTimer::timeout, this, &TRejestracjaForm::InterwalTimerTimer);

    connect(StartButton, &QPushButton::clicked, this, &TRejestracjaForm::StartButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TRejestracjaForm::StopButtonClick);
    connect(WyczyscButton, &QPushButton::clicked, this, &TRejestracjaForm::WyczyscButtonClick);
    connect(ZapisButton, &QPushButton::clicked, this, [this] { ZapisButtonClick(); });
    connect(ZamknijButton, &QPushButton::clicked, this, &QWidget::close);
    for (TOldRealSpinEdit* e : {GodzinaSpinEdit, MinutaSpinEdit, SekundaSpinEdit})
        connect(e, &TCustomRealSpinEdit::Exit, this, &TRejestracjaForm::intervalEdited);
    SekundaSpinEdit->installEventFilter(this);

    WczytajJezyk(this);
    if (m_hooks.units)
        m_rec->table().setUnits(m_hooks.units());
    intervalEdited();
    InterwalTimer->start();
    StopButtonClick();
    buttonsState();

    adjustSize();
    setFixedSize(sizeHint());
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Defined here and not in the header because m_ownDialogs deletes an IFileDialogs, which the
// header only forward-declares; unique_ptr needs the full type at this point.
TRejestracjaForm::~TRejestracjaForm() = default;

bool TRejestracjaForm::eventFilter(QObject* o, QEvent* e)
{
    // Watches only: the event still goes on to the field. The limit is set on entry because it
    // depends on the hours and minutes, which may have changed since the last visit.
    if (o == SekundaSpinEdit && e->type() == QEvent::FocusIn)
        secondsEntered();
    return QWidget::eventFilter(o, e);
}

void TRejestracjaForm::secondsEntered()
{
    SekundaSpinEdit->SetMinValue(MinimumSeconds(calkowite(GodzinaSpinEdit), calkowite(MinutaSpinEdit)));
}

void TRejestracjaForm::intervalEdited()
{
    // The seconds are written back when the rule changed them; otherwise the field would show one
    // interval while the schedule keeps another.
    const TRecorderInterval i =
        NormalizeInterval(calkowite(GodzinaSpinEdit), calkowite(MinutaSpinEdit), calkowite(SekundaSpinEdit));
    if (i.seconds != calkowite(SekundaSpinEdit))
        SekundaSpinEdit->SetValue(i.seconds);
    m_rec->schedule().setInterval(IntervalMs(i));
}

void TRejestracjaForm::InterwalTimerTimer()
{
    if (m_rec->due())
        Rejestracja();
    else if (m_rec->table().records() == 0 && m_hooks.units)
        m_rec->table().setUnits(m_hooks.units());  // an empty table's header follows the display
    buttonsState();
    // The next tick falls on the next record's time when that comes first.
    if (InterwalTimer->isActive()) {
        // A record 70 ms away makes the next period 70; one 500 ms away, or a value of zero or
        // below, gives the usual 200. start() with a number replaces the timer's period, so each
        // tick sets it anew. The check above keeps a timer stopped by closeEvent from starting
        // again.
        const int64_t until = m_rec->msUntilDue();
        InterwalTimer->start(until > 0 && until < kTickMs ? int(until) : kTickMs);
    }
}

void TRejestracjaForm::buttonsState()
{
    const bool dane = m_rec->table().records() > 0;
    ZapisButton->setEnabled(dane);
    WyczyscButton->setEnabled(dane);
}

void TRejestracjaForm::Rejestracja()
{
    m_rec->record(m_hooks.readings ? m_hooks.readings() : TRecorderReadings{}, decimalSeparator());
    // Selecting and scrolling measure the rows' positions anew after an
    // insert: the last row is selected once per turn of the event loop, not
    // once per record.
    if (!m_scrollPending) {
        m_scrollPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared first, so a later record can queue the next call. The rows are counted
                // now and not at queuing, as Clear may have emptied the table in between. With
                // `this` as the context, Qt drops the call if the window is gone.
                m_scrollPending = false;
                const int n = m_rec->table().records();
                if (n > 0) {
                    ListaPomiarowStringGrid->selectRow(n - 1);
                    ListaPomiarowStringGrid->scrollToBottom();
                }
            },
            Qt::QueuedConnection);
    }
}

void TRejestracjaForm::StartButtonClick()
{
    InterwalTimer->start();
    m_rec->schedule().start();
    StartButton->setEnabled(false);
    StopButton->setEnabled(true);
}

void TRejestracjaForm::StopButtonClick()
{
    // The timer is left running: its ticks still bring an empty table's header in line with the
    // display.
    m_rec->schedule().stop();
    StartButton->setEnabled(true);
    StopButton->setEnabled(false);
}

void TRejestracjaForm::WyczyscButtonClick()
{
    m_rec->clear();
    buttonsState();
}

bool TRejestracjaForm::ZapisButtonClick()
{
    const QString wzor = WyswietlString(QStringLiteral("FileText"), QStringLiteral("Text file (*.%s)|*.%s"));
    TFileRequest z;
    // The title is the filter text up to its first bracket: "Text file (*.%s)|*.%s" gives "Text
    // file". Below, both %s become csv, and the all-files entry is appended, its leading bar
    // parting the two.
    z.DialogTitle = wzor.section(u'(', 0, 0).trimmed();
    QString filtr = wzor;
    filtr.replace(QLatin1String("%s"), QLatin1String("csv"));
    z.FilterList = QtFilters(filtr + WyswietlString(QStringLiteral("FileAll"), QStringLiteral("|All files (*.*)|*.*")));
    z.StartFolder = !m_lastFolder.isEmpty()
        ? m_lastFolder
        : (m_hooks.recordingFolder ? m_hooks.recordingFolder() : QString());
    z.Nazwa = RecorderFileName(QDate::currentDate(), QLocale::system());
    z.FileExtension = QStringLiteral("csv");
    z.ConfirmOverwrite = true;
    const QString sciezka = m_hooks.dialogs->Save(z);
    // An empty path means no file was chosen. It counts as not saved, so closeEvent keeps the
    // window open.
    if (sciezka.isEmpty())
        return false;
    // The save's own reason for the message; a throw is only logged.
    QString powod;
    QString blad;
    bool ok = false;
    try {
        ok = SaveRecorderCsv(m_rec->table(), sciezka, &powod);
        blad = powod;
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "TRejestracjaForm::ZapisButtonClick", e);
        blad = QString::fromLocal8Bit(e.what());
    }
    if (!ok) {
        qCWarning(zylAppFiles) << "recording not saved to" << sciezka << ":" << blad;
        const TMessengerOwner wlasciciel(this);
        messenger().ask(TMsgKind::Error, WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("Error")),
                        WithSaveReason(WyswietlString(QStringLiteral("ErrBladZapPlikDane"),
                                                      QStringLiteral("Error while saving the data file.")),
                                       powod),
                        TMsgButtons::Ok);
        return false;
    }
    // Reached only after a good write: a failed one neither changes the folder offered next nor
    // marks the records saved, so closing still asks.
    m_lastFolder = QFileInfo(sciezka).absolutePath();
    m_rec->markSaved();
    return true;
}

void TRejestracjaForm::closeEvent(QCloseEvent* e)
{
    if (!m_rec->saved()) {
        // The window stays on top: its question must show above it.
        const TMessengerOwner wlasciciel(this);
        // Yes closes only if ZapisButtonClick returns true, No closes and gives the records up,
        // Cancel stays. The save dialog opens for Yes alone.
        const TMsgAnswer a = messenger().ask(
            TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
            WyswietlString(QStringLiteral("InfoPomNieZap"),
                           QStringLiteral("The measurement has not been saved. Do you want to save it?")),
            TMsgButtons::YesNoCancel);
        // A cancelled or failed save keeps the window and its records.
        if (a == TMsgAnswer::Cancel || (a == TMsgAnswer::Yes && !ZapisButtonClick())) {
            e->ignore();
            return;
        }
    }
    // With the event accepted, WA_DeleteOnClose deletes the form later; stopping the timer first
    // leaves no tick to record in the meantime.
    InterwalTimer->stop();
    m_rec->schedule().stop();
    e->accept();
}

// ---------------------------------------------------------------- opening

TRejestracjaForm* RejestracjaForm()
{
    return g_form.data();
}

bool RejestracjaOn(TRejestracjaHooks hooks, QWidget* owner)
{
    // The hooks and owner matter only when a window is made; with one already open they are not
    // used, and the existing window comes forward with its records.
    TRejestracjaForm* f = g_form.data();
    try {
        if (!f) {
            f = new TRejestracjaForm(std::move(hooks), owner);
            g_form = f;
        }
        f->show();
        if (f->isMinimized())
            f->showNormal();
        f->raise();
        f->activateWindow();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylApp(), "RejestracjaOn", e);
    }
    // f is null if the constructor threw, and deleting null does nothing; a window that was made
    // is deleted, which empties g_form as well.
    delete f;
    return false;
}

} // namespace zyl

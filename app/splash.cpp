/*
 * Runs the start-up window, from the choice of a device to the connect and load hooks that carry
 * the program on. The first show reads the language and completes the captions; FillDeviceList
 * then fills the list, and StartConnection must come after it because it copies the list's rows as
 * the base for filtering. StartConnection goes on at once when the operator has cancelled or a
 * single device is listed; otherwise it starts a timer. Connect and Cancel merely set the state,
 * which the next tick carries out. The hooks may destroy the window, so they are copied to locals
 * and the window is not touched after they run.
 */
#include "app/splash.h"

#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/settings.h"
#include "ui/localize.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

constexpr int kSplashWidth = 528;
constexpr int kSplashHeight = 198;
constexpr int kTickMs = 100;
constexpr int kTicksPerSecond = 10;
// Counted in ticks, not in time: 60 ticks of 100 ms are 6 s, and another tick interval stretches
// or shortens the wait with it.
constexpr int kTicksToConnect = 60;
const QString kVersion = QStringLiteral("ZYL Software ver. 2022.10.1");

// The parent owns the label. The red is a palette entry, which setStatusText replaces later for
// the status label.
QLabel* czerwonaEtykieta(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

} // namespace

// Being a QPointer, it turns null by itself when the window is destroyed, so callers test it
// before use. It is returned by reference so that it can be assigned.
QPointer<TSplashScreen>& SplashScreen()
{
    static QPointer<TSplashScreen> s;
    return s;
}

// The result is the number of Bluetooth rows, which the window takes to be the first ones in the
// list. It is capped at the list's length, so it never counts rows that are not there.
int TLinkSplashDevices::Search(TDeviceList& lista)
{
    EnumDevices(lista, Nazwa_Urzadzenia, _sc_all);
    return int(std::min(ProgramSettings().bt_name_list.size(), lista.pozycje.size()));
}

// Scales the expanded height with the icon size. 32 gives 310 exactly, without the extra 15; 40
// gives 387.5, rounded to 388, plus 15 = 403; 24 gives 232.5, rounded to the even 232, plus 15 =
// 247.
int SplashExpandedHeight(int szerokoscIkony)
{
    if (szerokoscIkony == 32)
        return 310;
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(double(szerokoscIkony) * 310.0 / 32.0)) + 15;
}

// Builds every control in its compact state and wires it up. The captions set here are only
// starting texts: FormShow runs the language over them at the first show.
TSplashScreen::TSplashScreen(QWidget* parent, const QString& sciezkaUstawien)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_settingsPath(sciezkaUstawien),
      m_connect([] { SerwisPolaczeniePolaczButtonClick(); }),
      m_load([] { LadowanieProgramuClick(); }),
      m_devices(std::make_shared<TLinkSplashDevices>())
{
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(kSplashWidth, kSplashHeight);

    SplashLabel = new QLabel(this);
    SplashLabel->setObjectName(QStringLiteral("SplashLabel"));
    SplashLabel->setAlignment(Qt::AlignCenter);
    QFont duza = SplashLabel->font();
    duza.setBold(true);
    duza.setPointSize(16);
    SplashLabel->setFont(duza);
    SplashLabel->setGeometry(0, 12, kSplashWidth, 34);

    SplashLabel2 = new QLabel(this);
    SplashLabel2->setObjectName(QStringLiteral("SplashLabel2"));
    SplashLabel2->setAlignment(Qt::AlignCenter);
    SplashLabel2->setGeometry(0, 50, kSplashWidth, 20);

    SplashWstepLabel = czerwonaEtykieta(this, "SplashWstepLabel");
    SplashWstepLabel->setGeometry(12, 80, 430, 20);
    SplashWstepLabel2 = czerwonaEtykieta(this, "SplashWstepLabel2");
    SplashWstepLabel2->setGeometry(446, 80, 70, 20);
    SplashWstepLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    SplashProgressBar = new QProgressBar(this);
    SplashProgressBar->setObjectName(QStringLiteral("SplashProgressBar"));
    // SplashProgress clamps to this range, so a change here changes the steps its callers can
    // show.
    SplashProgressBar->setRange(0, 10);
    SplashProgressBar->setValue(0);
    SplashProgressBar->setTextVisible(false);
    SplashProgressBar->setGeometry(12, 108, kSplashWidth - 24, 18);

    SplashButton1 = new QPushButton(QStringLiteral("Simulator"), this);
    SplashButton1->setObjectName(QStringLiteral("SplashButton1"));
    SplashButton1->setGeometry(12, 150, 220, 30);
    connect(SplashButton1, &QPushButton::clicked, this, [this] { SplashButton1Click(); });

    SplashBitBtn = new QPushButton(QStringLiteral("\u25BE"), this);
    SplashBitBtn->setObjectName(QStringLiteral("SplashBitBtn"));
    SplashBitBtn->setGeometry(kSplashWidth - 44, 150, 32, 30);
    connect(SplashBitBtn, &QPushButton::clicked, this, [this] { SplashBitBtnClick(); });

    // The device group lies below the compact window's edge: the link
    // filter on top, the list beside its two buttons, laid out by the group.
    SplashGroupBox = new QGroupBox(this);
    SplashGroupBox->setObjectName(QStringLiteral("SplashGroupBox"));
    auto* grupa = new QGridLayout(SplashGroupBox);
    grupa->setContentsMargins(8, 4, 8, 6);
    grupa->setHorizontalSpacing(8);
    grupa->setVerticalSpacing(4);

    SplashTypPolaczeniaRadioGroup = new QGroupBox(SplashGroupBox);
    SplashTypPolaczeniaRadioGroup->setObjectName(QStringLiteral("SplashTypPolaczeniaRadioGroup"));
    auto* radioLayout = new QHBoxLayout(SplashTypPolaczeniaRadioGroup);
    radioLayout->setContentsMargins(6, 0, 6, 0);
    const char* radioNazwy[3] = {"All", "USB", "Bluetooth"};
    // The index of a button is its filter: Filter() casts it to TSplashFilter, so the order of the
    // names must follow that enum's values.
    for (int i = 0; i < 3; ++i) {
        SplashFilterRadio[i] = new QRadioButton(QLatin1String(radioNazwy[i]), SplashTypPolaczeniaRadioGroup);
        SplashFilterRadio[i]->setObjectName(QStringLiteral("SplashTypPolaczeniaRadio%1").arg(i));
        radioLayout->addWidget(SplashFilterRadio[i]);
        // clicked comes from the operator's action only; toggled would also fire for setChecked
        // below, and twice for each change of choice.
        connect(SplashFilterRadio[i], &QRadioButton::clicked, this,
                [this] { SplashTypPolaczeniaRadioGroupClick(); });
    }
    SplashFilterRadio[0]->setChecked(true);
    // Stays disabled until StartConnection has filled FFoundDeviceList. A filter chosen earlier
    // would rebuild the list from an empty copy and lose the rows.
    SplashTypPolaczeniaRadioGroup->setEnabled(false);
    grupa->addWidget(SplashTypPolaczeniaRadioGroup, 0, 0, 1, 2);

    SplashListBox = new QListWidget(SplashGroupBox);
    SplashListBox->setObjectName(QStringLiteral("SplashListBox"));
    SplashListBox->setMinimumHeight(2 * SplashListBox->fontMetrics().height() + 8);
    grupa->addWidget(SplashListBox, 1, 0);
    grupa->setColumnStretch(0, 1);
    grupa->setRowStretch(1, 1);

    auto* przyciski = new QVBoxLayout;
    przyciski->setSpacing(4);
    SplashPolaczButton = new QPushButton(QStringLiteral("Connect"), SplashGroupBox);
    SplashPolaczButton->setObjectName(QStringLiteral("SplashPolaczButton"));
    SplashPolaczButton->setMinimumWidth(150);
    connect(SplashPolaczButton, &QPushButton::clicked, this, [this] { SplashPolaczButtonClick(); });
    przyciski->addWidget(SplashPolaczButton);

    SplashAnulujButton = new QPushButton(QStringLiteral("Cancel"), SplashGroupBox);
    SplashAnulujButton->setObjectName(QStringLiteral("SplashAnulujButton"));
    connect(SplashAnulujButton, &QPushButton::clicked, this, [this] { SplashAnulujButtonClick(); });
    przyciski->addWidget(SplashAnulujButton);
    przyciski->addStretch(1);
    grupa->addLayout(przyciski, 1, 1);
    // The top is at 198 + 2 = 200, outside the compact height of 198, so the group cannot be seen
    // until SplashBitBtnClick makes the window taller.
    SplashGroupBox->setGeometry(12, kSplashHeight + 2, kSplashWidth - 24, 106);

    StartConnectionTimer = new QTimer(this);
    StartConnectionTimer->setObjectName(QStringLiteral("StartConnectionTimer"));
    StartConnectionTimer->setInterval(kTickMs);
    connect(StartConnectionTimer, &QTimer::timeout, this, [this] { StartConnectionTimerTimer(); });

    // Keys reach the window before its controls (F5 anywhere, Enter in the list).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TSplashScreen::~TSplashScreen() = default;

// Null puts the default device search back. The new source is used from the next FillDeviceList
// on.
void TSplashScreen::SetDevices(std::shared_ptr<ISplashDevices> devices)
{
    m_devices = devices ? std::move(devices) : std::make_shared<TLinkSplashDevices>();
}

void TSplashScreen::SetTickInterval(int ms)
{
    // At least 1 ms, since a zero interval would fire on every pass of the event loop. With 10 ms
    // the 60 ticks to the automatic connect take 0.6 s.
    StartConnectionTimer->setInterval(std::max(1, ms));
}

bool TSplashScreen::TimerActive() const
{
    return StartConnectionTimer->isActive();
}

// FormShow appends to captions, so it must run once only: a second run after hiding and showing
// would add "[F5]" and the year again.
void TSplashScreen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_wasShown) {
        m_wasShown = true;
        FormShow();
    }
}

void TSplashScreen::FormShow()
{
    Katalog_Glowny = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    FFoundDeviceList.clear();

    // The settings are read later with the main window; the language is
    // needed now.
    const QString sciezka = SettingsFilePath(m_settingsPath);
    {
        TIniDocument doc;
        // Without a path the document stays empty and the language is read as an empty string.
        if (!sciezka.isEmpty())
            doc.LoadFromFile(sciezka);
        Jezyk_ID = doc.ReadString(QStringLiteral("Options"), QStringLiteral("Language"), QString());
    }
    // Must come before the lines below, which add to the loaded captions. m_connectText keeps the
    // loaded Connect caption because showListState swaps the button's text with "Search again".
    WczytajJezyk(this);

    SplashButton1->setText(SplashButton1->text() + QStringLiteral("[F5]"));
    m_connectText = SplashPolaczButton->text();
    setStatusText(WyswietlString(QStringLiteral("InfoLaczSys"), QStringLiteral("Connecting to the system...")), true);
    SplashLabel->setText(kVersion);
    QString notka = SplashLabel2->text();
    if (!notka.isEmpty() && !notka.endsWith(QLatin1Char(' ')))
        notka += QLatin1Char(' ');
    SplashLabel2->setText(notka + QString::number(QDate::currentDate().year()));
    state = _sss_wait;
}

// Hands the present rows and the selected row to the device source and shows what it leaves in
// them.
void TSplashScreen::FillDeviceList()
{
    TDeviceList lista;
    for (int i = 0; i < SplashListBox->count(); ++i)
        lista.pozycje << SplashListBox->item(i)->text();
    lista.wybrany = SplashListBox->currentRow();
    const int n = m_devices ? m_devices->Search(lista) : 0;
    // Later code uses this count as a row limit, so whatever the source returns is forced into 0
    // to the number of rows.
    m_bluetoothCount = std::clamp(n, 0, int(lista.pozycje.size()));
    SplashListBox->clear();
    SplashListBox->addItems(lista.pozycje);
    // The search may have shortened the list, so the row is selected only if it still exists.
    if (lista.wybrany >= 0 && lista.wybrany < SplashListBox->count())
        SplashListBox->setCurrentRow(lista.wybrany);
    colourList();
}

// Decides how the start goes on once the list is filled. F5 pressed before this point has only set
// Is_Symulacja; it takes effect at the first tick, or in the single-device branch through the
// connect hook.
void TSplashScreen::StartConnection()
{
    czas = 5;
    counter = 0;
    FFoundDeviceList.clear();
    for (int i = 0; i < SplashListBox->count(); ++i)
        FFoundDeviceList << SplashListBox->item(i)->text();
    SplashTypPolaczeniaRadioGroup->setEnabled(true);

    // Cancel pressed before the timer ran: the program loads without connecting.
    if (state == _sss_cancel) {
        loadProgram();
        return;
    }
    // With one device there is nothing to choose, so it connects without the list, the timer or
    // the countdown.
    if (SplashListBox->count() == 1) {
        SplashButton1->setEnabled(false);
        const auto load = m_load;
        connectHead();
        if (load)
            load();
        return;
    }
    if (!Is_Symulacja)
        SplashBitBtnClick();
    showListState();
    // A stopped timer is stopped for good; starting it again would connect and load a second time.
    if (!m_timerFinished)
        StartConnectionTimer->start();
}

void TSplashScreen::setStatusText(const QString& tekst, bool alarm)
{
    // Red while the program is at work on the link or reports a failure;
    // a question to the operator is shown in the window's own text colour.
    QPalette p = SplashWstepLabel->palette();
    p.setColor(QPalette::WindowText, alarm ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    SplashWstepLabel->setPalette(p);
    SplashWstepLabel->setText(tekst);
}

void TSplashScreen::showListState()
{
    if (FFoundDeviceList.isEmpty()) {
        SplashPolaczButton->setText(WyswietlString(QStringLiteral("SplashSzukajPonownie"), QStringLiteral("Search again")));
        setStatusText(WyswietlString(QStringLiteral("InfoBrakGlowicy"),
                                   QStringLiteral("No laser head found: simulator [F5] or search again.")),
                    false);
    } else {
        SplashPolaczButton->setText(m_connectText.isEmpty() ? QStringLiteral("Connect") : m_connectText);
        setStatusText(WyswietlString(QStringLiteral("InfoWybierzGlowice"), QStringLiteral("Choose a laser head and press Connect.")),
                    false);
    }
}

// Repeats the device search while the window waits. It does nothing once the timer is finished,
// because connecting or loading has then begun.
void TSplashScreen::SearchAgain()
{
    if (m_timerFinished)
        return;
    setStatusText(WyswietlString(QStringLiteral("InfoSzukanieGlowic"), QStringLiteral("Searching for laser heads...")), true);
    // The search may let events through; a disabled button ignores clicks, also those made by
    // Enter in the list, so no second search starts inside the first.
    SplashPolaczButton->setEnabled(false);
    FillDeviceList();
    // The splash may be on its way out when the search's waits return.
    SplashPolaczButton->setEnabled(true);
    FFoundDeviceList.clear();
    for (int i = 0; i < SplashListBox->count(); ++i)
        FFoundDeviceList << SplashListBox->item(i)->text();
    // DeviceFilter clears the list and with it the selection, so the row is saved first. It is
    // restored only for "All", because a filter shifts the rows: with 2 Bluetooth heads, row 3
    // becomes row 1 under "USB".
    const int wybrany = SplashListBox->currentRow();
    DeviceFilter(SplashListBox, Filter());
    if (wybrany >= 0 && wybrany < SplashListBox->count() && Filter() == _sf_all)
        SplashListBox->setCurrentRow(wybrany);
    showListState();
}

// A one-way latch. It is set before connecting, because the connect routine's event loops could
// still deliver a tick, such as the one StartSimulator posts, which would connect again.
void TSplashScreen::stopTimer()
{
    StartConnectionTimer->stop();
    m_timerFinished = true;
}

void TSplashScreen::connectHead()
{
    setStatusText(WyswietlString(QStringLiteral("InfoLaczSys"), QStringLiteral("Connecting to the system...")), true);
    // The connect routine runs its own event loops; the splash may be gone
    // when it returns, so the hook is held by value.
    const auto hook = m_connect;
    if (hook)
        hook();
}

// Called through a local copy, so the function object outlives its own call even if the window,
// and m_load with it, is destroyed meanwhile.
void TSplashScreen::loadProgram()
{
    const auto hook = m_load;
    if (hook)
        hook();
}

// One tick of the wait. The simulator comes first, then the automatic connect to the remembered
// device, then the operator's button; whichever applies stops the timer before it runs a hook.
void TSplashScreen::StartConnectionTimerTimer()
{
    if (m_timerFinished)
        return;
    ++counter;
    const auto load = m_load;

    if (Is_Symulacja) {
        stopTimer();
        connectHead();
        if (load)
            load();
        return;
    }

    const QListWidgetItem* item = SplashListBox->currentItem();
    // The automatic connect needs the remembered device to be the selected row, as a current row
    // may be unselected. Choosing another device therefore holds it off.
    if (item && item->isSelected() && !Nazwa_Urzadzenia.isEmpty() && item->text() == Nazwa_Urzadzenia) {
        // With the device selected from the start, tick 10 shows 5, tick 20 shows 4 and tick 60
        // shows 0 and connects. The counter also runs while another row is selected, so the
        // connect falls on multiples of 60 ticks since StartConnection.
        if (counter % kTicksPerSecond == 0) {
            SplashWstepLabel2->setText(QString::number(czas));
            --czas;
        }
        if (counter % kTicksToConnect == 0) {
            stopTimer();
            connectHead();
            if (load)
                load();
            return;
        }
    }

    switch (state) {
    case _sss_connect:
        SplashButton1->setEnabled(false);
        stopTimer();
        connectHead();
        if (load)
            load();
        break;
    case _sss_cancel:
        stopTimer();
        if (load)
            load();
        break;
    case _sss_wait:
        break;
    }
}

// Reached from the button and from F5, which still works when the button is disabled. A repeated
// press is harmless to the start: the second posted tick finds m_timerFinished set and returns.
void TSplashScreen::StartSimulator()
{
    Is_Symulacja = true;
    QFont f = SplashButton1->font();
    f.setBold(true);
    f.setPointSize(10);
    SplashButton1->setFont(f);
    SplashButton1->setEnabled(false);
    // Already waiting: start at once rather than at the next tick. Posted,
    // because the connect runs event loops of its own.
    if (TimerActive())
        QTimer::singleShot(0, this, [this] { StartConnectionTimerTimer(); });
}

void TSplashScreen::SplashButton1Click()
{
    StartSimulator();
}

// The icon size follows the screen's resolution: 96 dpi gives 32 and a height of 310, 120 dpi
// gives 40 and 403.
void TSplashScreen::SplashBitBtnClick()
{
    int ikona = 32;
    if (QScreen* s = screen())
        ikona = qRound(32.0 * s->logicalDotsPerInchX() / 96.0);
    // Never shorter than the group needs with this system's fonts.
    const int grupa = SplashGroupBox->minimumSizeHint().height();
    setFixedSize(kSplashWidth, std::max(SplashExpandedHeight(ikona), kSplashHeight + 2 + grupa + 6));
    m_expanded = true;
    setGroupHeight();
}

void TSplashScreen::setGroupHeight()
{
    // Takes off the same 198 + 2 + 6 that SplashBitBtnClick adds, so the group gets at least its
    // minimum hint. A window 310 high leaves it 104.
    SplashGroupBox->setGeometry(12, kSplashHeight + 2, kSplashWidth - 24, std::max(60, height() - kSplashHeight - 8));
}

void SplashProgress(int pozycja)
{
    TSplashScreen* s = SplashScreen();
    if (!s || !s->SplashProgressBar)
        return;
    // QProgressBar ignores a value outside its range, so the position is clamped: 12 fills the bar
    // to 10 instead of leaving it as it was.
    s->SplashProgressBar->setValue(std::clamp(pozycja, s->SplashProgressBar->minimum(), s->SplashProgressBar->maximum()));
    // The window is being built on this thread: paint the bar now.
    if (s->isVisible())
        s->SplashProgressBar->repaint();
}

void TSplashScreen::SplashPolaczButtonClick()
{
    // Nothing to connect to: search again instead (F5 offers the simulator).
    if (SplashListBox->count() == 0 && FFoundDeviceList.isEmpty()) {
        SearchAgain();
        return;
    }
    // Only a request: the next tick disables the simulator button, stops the timer and connects.
    state = _sss_connect;
}

void TSplashScreen::SplashAnulujButtonClick()
{
    // Taken up by StartConnection if the timer is not running yet, else by the next tick; both
    // load the program without connecting.
    state = _sss_cancel;
}

TSplashFilter TSplashScreen::Filter() const
{
    for (int i = 0; i < 3; ++i)
        if (SplashFilterRadio[i]->isChecked())
            return TSplashFilter(i);
    return _sf_all;
}

void TSplashScreen::SplashTypPolaczeniaRadioGroupClick()
{
    DeviceFilter(SplashListBox, Filter());
}

// Rebuilds the list from FFoundDeviceList each time, so filters do not add up, and relies on the
// Bluetooth rows coming first. With 5 devices and 2 of them Bluetooth, "USB" keeps rows 2 to 4 and
// "Bluetooth" rows 0 and 1. "All" leaves the connection type in the settings as it was.
void TSplashScreen::DeviceFilter(QListWidget* lista, TSplashFilter filtr)
{
    lista->clear();
    lista->addItems(FFoundDeviceList);
    const int n = std::clamp(m_bluetoothCount, 0, lista->count());
    switch (filtr) {
    case _sf_all:
        break;
    case _sf_usb:
        ProgramSettings().Typ_Polaczenie_To_Be = _polacz_usb;
        // takeItem hands the item over to the caller, so it must be deleted here. The rows move up
        // after each removal, hence index 0 every time.
        for (int i = 0; i < n; ++i)
            delete lista->takeItem(0);
        break;
    case _sf_bt:
        ProgramSettings().Typ_Polaczenie_To_Be = _polacz_bt;
        while (lista->count() > n)
            delete lista->takeItem(lista->count() - 1);
        break;
    }
    if (lista == SplashListBox)
        colourList();
}

void TSplashScreen::colourList()
{
    // Bluetooth heads blue, USB heads red.
    const TSplashFilter filtr = Filter();
    for (int i = 0; i < SplashListBox->count(); ++i) {
        bool bt = false;
        switch (filtr) {
        // The count is a row limit only in the unfiltered list; under a filter all rows are of one
        // kind.
        case _sf_all: bt = i < m_bluetoothCount; break;
        case _sf_usb: bt = false; break;
        case _sf_bt: bt = true; break;
        }
        SplashListBox->item(i)->setForeground(bt ? QColor(Qt::blue) : QColor(Qt::red));
    }
}

// Without a selected row the result stays as TSelectedDevice is constructed. The index is the row
// in the list as filtered now, not in FFoundDeviceList.
TSelectedDevice TSplashScreen::WybraneUrzadzenie() const
{
    TSelectedDevice w;
    const QListWidgetItem* item = SplashListBox->currentItem();
    if (item && item->isSelected()) {
        w.tekst = item->text();
        w.indeks = SplashListBox->currentRow();
    }
    return w;
}

void TSplashScreen::ShowAttempt(const QString& napis)
{
    // The same label shows the countdown, so each text replaces the other.
    SplashWstepLabel2->setText(napis);
}

void TSplashScreen::DisableList()
{
    SplashListBox->setEnabled(false);
}

// Serves F5 when the window itself has the focus; for its controls the event filter catches the
// key first.
void TSplashScreen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        StartSimulator();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TSplashScreen::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F5) {
            StartSimulator();
            // True keeps the key from the control, which might otherwise act on it too.
            return true;
        }
        if (obj == SplashListBox && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            SplashPolaczButton->click();
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void TSplashScreen::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    // Borderless window: a thin frame keeps its edge visible on any desktop.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so without the -1 its
    // right and bottom lines would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zyl

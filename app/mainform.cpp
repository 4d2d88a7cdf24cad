#include "app/mainform.h"

#include "app/borrowedsettings.h"
#include "app/config/configwindow.h"
#include "app/rejestracja.h"
#include "app/accessories.h"
#include "app/log.h"
#include "app/lifecycle.h"

#include "core/global.h"
#include "core/inidoc.h"
#include "core/keepaside.h"
#include "core/language.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/connection.h"
#include "link/headlink.h"
#include "link/rotary/levellink.h"
#include "link/rotary/rotary.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/positioning/offaxis.h"
#include "app/filedispatch.h"
#include "app/manual.h"
#include "app/menucommands.h"
#include "app/screenfit.h"
#include "app/simulatorplacement.h"
#include "app/splash.h"
#include "app/pages/pagerun.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/service/servicepage.h"
#include "app/statusbar.h"
#include "core/textformat.h"
#include "platform/net/updatefetch.h"
#include "ui/controls/formresizer.h"
#include "ui/dialogs/about.h"
#include "ui/localize.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QActionGroup>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TMainForm* MainForm = nullptr;

namespace {

QString mainCaption()
{
    return WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software"));
}

} // namespace

TMainForm::TMainForm(TMainFormHooks hooks, QWidget* parent)
    : QMainWindow(parent), m_hooks(std::move(hooks))
{
    if (!m_hooks.sendFrame)
        m_hooks.sendFrame = [](int c, int r, int h, int l) { return WysylanieRamka(c, r, h, l); };
    if (!m_hooks.serviceOff)
        m_hooks.serviceOff = [] { StopServiceData(); };
    if (!m_hooks.resetErrorFlags)
        m_hooks.resetErrorFlags = [] { ResetFlagiBledowSystem(); };
    if (!m_hooks.signalOff)
        m_hooks.signalOff = [] { OdczytSygnaluOff(); };
    if (!m_hooks.signalReset)
        m_hooks.signalReset = [] { OdczytSygnaluReset(); };
    if (!m_hooks.rotaryPresent)
        m_hooks.rotaryPresent = [] { return Is_Rotary_Present(); };
    if (!m_hooks.rotaryZero)
        m_hooks.rotaryZero = [this] {
            if (m_akcesoria)
                m_akcesoria->rotary().SendZeroFrame();
        };
    if (!m_hooks.levelZero)
        m_hooks.levelZero = [this] {
            // Without a link to the level the send only fails.
            if (m_akcesoria)
                m_akcesoria->level().Zero();
        };
    if (!m_hooks.statusTexts)
        m_hooks.statusTexts = [] {};
    if (!m_hooks.disconnectHead)
        m_hooks.disconnectHead = [] { SerwisPolaczenieRozlaczButtonClick(); };

    m_files = std::make_unique<TFileDispatch>(*this);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(mainCaption());
    setMinimumSize(1024, 720);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainPanel"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainNotebook = new QStackedWidget(central);
    MainNotebook->setObjectName(QStringLiteral("MainNotebook"));
    layout->addWidget(MainNotebook, 1);
    HackStatusPanel = new QWidget(central);
    HackStatusPanel->setObjectName(QStringLiteral("HackStatusPanel"));
    auto* statusLayout = new QVBoxLayout(HackStatusPanel);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    LinioweStatusBar = new TLinearStatusBar(HackStatusPanel);
    LinioweStatusBar->setObjectName(QStringLiteral("LinioweStatusBar"));
    LinioweStatusBar->setActions(TStatusBarActions{
        .KonfiguracjaOn = [this] { MenuKonfiguracjaBitBtnClick(); },
        .RestartOknaPomiarowego = [this] { RestartOknaPomiarowego(); },
        .LinearMessage =
            [this](const QString& t) {
                if (auto* p = pageOf<TLinearPage>())
                    p->SetMessage(t);
            },
        .RotaryLinkClick =
            [this] {
                if (m_akcesoria)
                    m_akcesoria->RotaryLinkSpeedButtonClick();
            },
        .SendFrame = [this](int c, int r, int h, int l) { return m_hooks.sendFrame(c, r, h, l); },
        .WaitAction = {},
        .Tick = {},
    });
    LinioweStatusBar->setReadingColourHook([this](const QColor& c) {
        if (auto* p = pageOf<TLinearPage>())
            p->SetReadingColour(c);
    });
    LinioweStatusBar->setWeatherLabels([this] {
        auto* p = pageOf<TLinearPage>();
        return p ? p->TekstyPogody() : QStringList(6);
    });
    statusLayout->addWidget(LinioweStatusBar);
    layout->addWidget(HackStatusPanel);
    setCentralWidget(central);

    MikroSekundaTimer = new QTimer(this);
    MikroSekundaTimer->setObjectName(QStringLiteral("MikroSekundaTimer"));
    MikroSekundaTimer->setInterval(100);
    connect(MikroSekundaTimer, &QTimer::timeout, this, &TMainForm::MikroSekundaTimerTimer);

    buildMenu();

    const auto& table = PageTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        m_captureModes[i] = table[i].mode;
        if (table[i].later)
            m_makers[i] = table[i].make;
        else
            m_pages[i] = table[i].make(*this);
    }
    for (int i = 0; i < kPageCount; ++i) {
        TPage* p = m_pages[std::size_t(i)];
        Q_ASSERT(p ? p->number() == i : bool(m_makers[std::size_t(i)]));
        // An empty place keeps the stack's index equal to the page number.
        MainNotebook->addWidget(p ? static_cast<QWidget*>(p) : new QWidget);
    }
    for (TPage* p : m_pages)
        if (p)
            p->AfterPagesCreated();

    // A menu key of a page not built yet builds it, then clicks again for
    // the page's own handler, which the page connected as it was built.
    if (auto* menu = builtPageOf<TMenuPage>()) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            for (TMenuKlawisz k : table[i].menuKeys) {
                menu->PodlaczKlawisz(k, this, [this, menu, k, n = table[i].id] {
                    if (!m_pages[std::size_t(n)] && buildPage(n))
                        menu->Kliknij(k);
                });
            }
        }
    }

    ConnectMenuCommands(*this);

    // The resizer records every control at the window's smallest size, so
    // fonts only grow with the window.
    resize(minimumSize());
    FormResizer = new TFormResizer(this);
    FormResizer->setObjectName(QStringLiteral("FormResizer"));
    FormResizer->ResizeFonts = true;
    FormResizer->MinFontSize = 8;
    FormResizer->MaxFontSize = 120;
    FormResizer->OnPostResize = [this](TFormResizer*, QWidget* control, double W, double H) {
        FormResizerPostResize(*this, control, W, H);
    };
    FormResizer->InitializeForm();
    // The menu page places its panel and buttons itself, from the page size.
    if (auto* menu = pageOf<TMenuPage>())
        menu->ZwolnijZeSkalowania(*FormResizer);

    if (!MainForm)
        MainForm = this;
    // The rotary positioning store corrects every point with it: it lives as
    // long as the window that owns the stores.
    if (!RotaryOffAxisGenerator) {
        RotaryOffAxisGenerator = std::make_unique<TOffAxisGenerator>();
        m_ownsOffAxis = true;
    }
    ChangeMeasurementPage(TPage::Intro);

    // The window previews every key of its controls.
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm()
{
    // Their hooks reach the pages, and the level must go before the
    // Bluetooth manager (a child of this window).
    m_akcesoria.reset();
    if (MainForm == this)
        MainForm = nullptr;
    if (m_ownsOffAxis)
        RotaryOffAxisGenerator.reset();
}

void TMainForm::setAkcesoria(std::unique_ptr<TAccessories> akcesoria)
{
    m_akcesoria.reset();
    m_akcesoria = std::move(akcesoria);
}

TPage* TMainForm::page(TPage::Id number) const
{
    if (number < 0 || number >= kPageCount)
        return nullptr;
    if (TPage* p = m_pages[std::size_t(number)])
        return p;
    // Building a page changes what the window holds, not what it is.
    return const_cast<TMainForm*>(this)->buildPage(number);
}

TPage* TMainForm::builtPage(TPage::Id number) const
{
    if (number < 0 || number >= kPageCount)
        return nullptr;
    return m_pages[std::size_t(number)];
}

TPage* TMainForm::buildPage(TPage::Id number)
{
    auto& make = m_makers[std::size_t(number)];
    if (!make)
        return nullptr;
    const auto maker = std::move(make);
    make = nullptr;
    TPage* p = maker(*this);
    if (!p)
        return nullptr;
    Q_ASSERT(p->number() == number);
    // Put in place of the empty widget without a page change: the stack's
    // signal would run the page-changed routines of its listeners.
    auto place = [this, p, number] {
        const QSignalBlocker cisza(MainNotebook);
        QWidget* puste = MainNotebook->widget(number);
        const int current = MainNotebook->currentIndex();
        MainNotebook->insertWidget(number, p);
        MainNotebook->removeWidget(puste);
        delete puste;
        MainNotebook->setCurrentIndex(current);
    };
    m_pages[std::size_t(number)] = p;
    // The steps every page took at the window's creation and load.
    if (FormResizer)
        FormResizer->AddControls(p, place);
    else
        place();
    p->AfterPagesCreated();
    ApplyLanguageToPart(this, p);
    p->UstawJednostki();
    p->ShowSignalLevelRange(Zakres_Wskaznik_Min.load(), Zakres_Wskaznik_Max.load());
    return p;
}

TPage* TMainForm::activePage() const
{
    return page(TPage::Id(activePageMeasurementIndex.load()));
}

TPage* TMainForm::ReplacePage(TPage* p)
{
    if (!p || !page(p->number()))
        return nullptr;
    const TPage::Id n = p->number();
    const int current = MainNotebook->currentIndex();
    TPage* old = m_pages[std::size_t(n)];
    MainNotebook->removeWidget(old);
    MainNotebook->insertWidget(n, p);
    m_pages[std::size_t(n)] = p;
    MainNotebook->setCurrentIndex(current);
    return old;
}

void TMainForm::ChangeMeasurementPage(TPage::Id number)
{
    if (!page(number))
        return;
    // A run goes with its page: the page left ends it as leaving does, so
    // no capture runs on under another page, whatever way it was left.
    if (number != activePageMeasurementIndex.load())
        if (TPage* left = activePage())
            if (TPageRun* r = left->Run())
                r->end(TRunEnd::Leaving);
    MainNotebook->setCurrentIndex(number);
    MainNotebookPageChanged();
}

void TMainForm::MainNotebookPageChanged()
{
    ++m_pageChanged;
    const int n = MainNotebook->currentIndex();
    // A point trigger belongs to the page it was given on: one left pending
    // there (a page that takes none, a test not started) must not take a
    // point or an export row on the next page.
    if (n != activePageMeasurementIndex.load())
        if (auto t = OdczytSygnaluThread())
            t->DropTrigger();
    activePageMeasurementIndex = n;
    activeCaptureMode = n >= 0 && n < kPageCount ? m_captureModes[std::size_t(n)] : TCaptureMode::none;
    // What the page left lent itself is back before the next page starts;
    // a unit among it shows at once.
    if (PageShown(*this, n))
        UstawJednostki();
    TPage* p = activePage();
    if (!p)
        return;
    HackStatusPanel->setVisible(p->ShowsStatusBar());
    p->Shown();
    UstawMenu();
    WyswietlanieStatus();
}

// ---------------------------------------------------------------- shell routines

void TMainForm::WylaczTransmisje()
{
    m_hooks.sendFrame(176, 60, 0, 0);
    m_hooks.serviceOff();
    m_hooks.resetErrorFlags();
    m_hooks.sendFrame(176, 60, 0, 0);
    m_hooks.signalOff();
}

void TMainForm::WyswietlWstep(const QString& text)
{
    if (auto* p = pageOf<TIntroPage>(); p && !text.isEmpty())
        p->PokazWstep(text);
}

void TMainForm::WyswietlanieStatus()
{
    m_hooks.statusTexts();
    if (TPage* p = activePage())
        p->WyswietlanieStatus();
}

void TMainForm::StatusBarRepaint()
{
    if (LinioweStatusBar)
        LinioweStatusBar->StatusBarRepaint();
}

void TMainForm::UstawJednostki()
{
    for (TPage* p : m_pages)
        if (p)
            p->UstawJednostki();
}

void TMainForm::MainWczytajJezyk()
{
    // A page names itself after the program's caption ("... - Circular
    // test - file"); not every page names itself again when shown, so its
    // part of the title stays and only the caption takes the new language.
    const QString przed = windowTitle();
    const qsizetype kreska = przed.indexOf(QStringLiteral(" - "));
    WczytajJezyk(this);
    setWindowTitle(mainCaption() + (kreska >= 0 ? przed.mid(kreska) : QString()));
    if (isVisible())
        FormShow();
}

void TMainForm::MikroSekundaTimerTimer()
{
    usrednianie_x_3d = 0.95 * usrednianie_x_3d.load() + 0.05 * usredniana_wartosc_x_3d.load();
    usrednianie_y_3d = 0.95 * usrednianie_y_3d.load() + 0.05 * usredniana_wartosc_y_3d.load();
    if (MikroSekunda_Licznik > 0)
        --MikroSekunda_Licznik;
    if (MicrosecondStep)
        MicrosecondStep(MikroSekunda_Licznik);
    if (MikroSekunda_Licznik == 0)
        MikroSekundaTimer->stop();
}

void TMainForm::StartMicrosecond(int ticks)
{
    MikroSekunda_Licznik = ticks;
    MikroSekundaTimer->start();
}

void TMainForm::MenuKonfiguracjaBitBtnClick()
{
    if (m_hooks.KonfiguracjaOn)
        m_hooks.KonfiguracjaOn();
    else
        zyl::KonfiguracjaOn(*this);
}

TMenuCommands* TMainForm::polecenia() const
{
    return m_polecenia.data();
}

void TMainForm::setPolecenia(TMenuCommands* polecenia)
{
    m_polecenia = polecenia;
}

void TMainForm::MenuKoniecBitBtnClick()
{
    close();
}

void TMainForm::OProgramieMenuItemClick()
{
    // The box shows the menu page's version and notice texts.
    QString wersja;
    QString nota;
    if (auto* menu = pageOf<TMenuPage>()) {
        wersja = menu->Wersja();
        nota = menu->Nota();
    }
    AboutOn(this, wersja, nota);
}

void TMainForm::MenuStraightnessAnalysisBitBtnClick()
{
    ChangeMeasurementPage(TPage::StraightnessAnalysis);
}

void TMainForm::RestartOknaPomiarowego()
{
    Typ_Komunikat = _brakbledu;
    m_hooks.signalReset();
    if (m_hooks.rotaryPresent())
        m_hooks.rotaryZero();
    if (TPage* p = activePage())
        p->Restart();
}

// ---------------------------------------------------------------- life cycle

QString TMainForm::settingsFile() const
{
    return SettingsFilePath(SettingsPath);
}

namespace {

QString tekst(const char* key, const QString& def, const QString& arg = QString())
{
    const QString t = L(key, def);
    return arg.isEmpty() ? t : FormatText(t, {arg});
}

// One creation or closing step: an exception costs only this step and is
// reported, with the reason the step gave in `why` on a line of its own; the
// steps after it still run.
template <typename F>
void krok(const char* key, const QString& def, const QString& arg, F&& f, const QString* why = nullptr)
{
    bool ok = false;
    try {
        ok = f();
    } catch (const std::exception& e) {
        logCaught(zylApp(), key, e);
        ok = false;
    } catch (...) {
        logCaught(zylApp(), key);
        ok = false;
    }
    if (!ok)
        ShowError(why && !why->isEmpty() ? tekst(key, def, arg) + QLatin1Char('\n') + *why : tekst(key, def, arg));
}

} // namespace

void TMainForm::FormCreate()
{
    m_serviceKey.Reset();
    setWindowTitle(mainCaption());
    SplashProgress(2);

    const QString documents = DocumentsFolder.isEmpty() ? DocumentsDir() : DocumentsFolder;
    krok("ErrBladKataloguGlownego", QStringLiteral("The working folder could not be created in %s."), documents,
         [&] {
             Katalog_Glowny = CreateMainFolder(documents, QCoreApplication::applicationFilePath());
             return QFileInfo(Katalog_Glowny).isDir();
         });

    // Without machine lists the report only loses its machine choice.
    QStringList machineListsTold;
    m_machineListFailed = !CreateMachineLists(&machineListsTold);
    for (const QString& t : machineListsTold)
        ShowError(t);
    // The report page was built before the list was loaded.
    if (auto* raport = builtPageOf<TPositioningReportPage>())
        raport->WyswietlListeMaszyn();
    SplashProgress(4);

    // One read of the file for the settings and the recent-file lists, so a
    // file that cannot be read is told once.
    TIniDocument settingsDoc;
    TUnreadFile settingsRead;
    settingsRead.path = settingsFile();
    try {
        settingsRead = LoadSettingsFileAtStart(settingsDoc, settingsFile());
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "reading the settings file", e);
        settingsRead.reason = QString::fromUtf8(e.what());
    }
    const QString settingsUnread =
        QStringLiteral("The settings file %s could not be read; default settings are used.");
    if (settingsRead.failed())
        ShowError(UnreadFileMessage("ErrBladOdczUstawien", settingsUnread, settingsRead));
    krok("ErrBladOdczUstawien", settingsUnread, settingsFile(), [&] {
        OdczytajUstawieniaRejestr(settingsDoc);
        return true;
    });
    SplashProgress(5);
    try {
        MainWczytajJezyk();
    } catch (const std::exception& e) {
        // The built-in English texts stay.
        logCaught(zylApp(), "loading the language", e);
    } catch (...) {
        logCaught(zylApp(), "loading the language");
    }
    SplashProgress(6);
    krok("ErrBladOdczUstawien", settingsUnread, settingsFile(), [&] {
        FileLists.Load(settingsDoc);
        return true;
    });
    SplashProgress(7);
    try {
        SetFolders(*this, Katalog_Glowny);
    } catch (const std::exception& e) {
        // The dialogs then start in the working folder.
        logCaught(zylAppFiles(), "setting the file folders", e);
    } catch (...) {
        logCaught(zylAppFiles(), "setting the file folders");
    }

    const TSettingsValues& u = ProgramSettings();
    Display_Auto_Rozdzielczosc = u.Display_Auto_Rozdzielczosc;
    Display_Width = u.Display_Width;
    Display_Height = u.Display_Height;
    Wyswietlany_Klawisz = u.Wyswietlany_Klawisz;
    SplashProgress(9);
    DopasowanieEkranu(*this);
    SplashProgress(10);
}

void TMainForm::SaveWindowLayout() const
{
    TSettingsValues& u = ProgramSettings();
    // What the operator left on screen; before the window was shown, the fit.
    // Room lent to the simulator's window: the layout the operator had.
    std::optional<TLentLayout> pozyczone = LentLayoutOf(*this);
    if (pozyczone && (!isVisible() || isMaximized() || geometry() != pozyczone->given))
        pozyczone.reset();
    const bool maks = pozyczone ? pozyczone->maximised : isVisible() ? isMaximized() : Display_Auto_Rozdzielczosc;
    u.Display_Auto_Rozdzielczosc = maks;
    if (!maks) {
        const QSize rozmiar = pozyczone ? pozyczone->normalSize : normalGeometry().size();
        u.Display_Width = rozmiar.width();
        u.Display_Height = rozmiar.height();
    }
    u.Wyswietlany_Klawisz = Wyswietlany_Klawisz;
}

void TMainForm::FormShow()
{
    StartUpdateCheck();
    // The service page's link choice follows simulation mode.
    if (Is_Symulacja.load()) {
        if (auto* serwis = pageOf<TServicePage>())
            serwis->CheckRadio(TLinkRadio::Symulator);
    }
    SerwisPolaczenieUSBRadioButtonClick();
    // Each page refreshes what it shows when it is selected; the page on
    // screen does so now for the texts of a new language.
    if (TPage* p = activePage())
        p->Shown();
    UstawMenu();
    WyswietlanieStatus();
}

void TMainForm::StartUpdateCheck()
{
    // A new check replaces the answer of the last; the panel waits for it.
    urlUpdate.clear();
    if (auto* menu = pageOf<TMenuPage>())
        menu->ShowUpdatePanel(false);
    if (!checkForUpdate)
        return;
    CheckForUpdate(QStringLiteral("ZYL Software"), QLatin1String(kProgramVersion), this,
                   [this](bool isNew, const QString& url) { ShowUpdatePanel(isNew, url); });
}

void TMainForm::ShowUpdatePanel(bool isNew, const QString& url)
{
    if (!isNew)
        return;
    urlUpdate = url;
    if (auto* menu = pageOf<TMenuPage>())
        menu->ShowUpdatePanel(true);
}

void TMainForm::UpdateYesButtonClick()
{
    if (isMakerLink(urlUpdate, updateFetchOptions().site)) {
        // Without a browser the desktop only logs the refusal.
        if (!QDesktopServices::openUrl(QUrl(urlUpdate)))
            ShowUrlNotOpened(QUrl(urlUpdate));
    } else {
        qCInfo(zylApp).noquote() << "Update link not on the maker's site, not opened:" << urlUpdate;
    }
    UpdateNoButtonClick();
}

void TMainForm::UpdateNoButtonClick()
{
    if (auto* menu = pageOf<TMenuPage>())
        menu->ShowUpdatePanel(false);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    if (FormResizer)
        FormResizer->ResizeAll();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

bool TMainForm::FormCloseQuery()
{
    // Cancel at the page's own question keeps its data: the exit question
    // does not get to overrule it.
    if (TPage* p = activePage(); p && !p->SavedCheck())
        return false;
    if (activePageMeasurementIndex.load() != TPage::Menu) {
        const TMsgAnswer a = messenger().ask(
            TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
            WyswietlString(QStringLiteral("InfoExit"), QStringLiteral("Are you sure you want to exit?")),
            TMsgButtons::YesNoCancel);
        if (a != TMsgAnswer::Yes)
            return false;
    }
    // The recorder's unsaved records get their own save question; a
    // cancelled or failed save keeps the program open.
    if (TRejestracjaForm* r = RejestracjaForm(); r && r->isVisible() && !r->close())
        return false;
    return true;
}

void TMainForm::FormClose()
{
    try {
        ChangeMeasurementPage(TPage::Menu);
    } catch (const std::exception& e) {
        // Closing goes on: the rest still has to be saved.
        logCaught(zylApp(), "leaving the page on close", e);
    } catch (...) {
        logCaught(zylApp(), "leaving the page on close");
    }
    const bool symulacja = Is_Symulacja.load();
    try {
        m_hooks.disconnectHead();
    } catch (const std::exception& e) {
        // Closing goes on: the rest still has to be saved.
        logCaught(zylApp(), "disconnecting the head on close", e);
    } catch (...) {
        logCaught(zylApp(), "disconnecting the head on close");
    }
    // The level gives the base length back before the settings keep it.
    if (m_akcesoria)
        m_akcesoria->Disconnect();
    QThread::msleep(100);
    // The settings (not in simulation) and the recent files in one write: a
    // refusal is told once, and says why, as the one at start does.
    QString why;
    if (!symulacja) {
        SaveFolders(*this);
        SaveWindowLayout();
    }
    krok("ErrBladZapUstawien", QStringLiteral("The settings could not be written to %s."), settingsFile(),
         [&] { return SaveSettingsFile(settingsFile(), !symulacja, &FileLists, &why); }, &why);

    for (TPunkt* p : {&Punkty, &Srednia, &SredniaX, &SredniaY, &SredniaXx, &SredniaYy, &Sigma, &SigmaX,
                      &SigmaY, &ProstoliniowoscSrednia, &FFT})
        p->Clear();
    for (TCykl* c : {&Cykl, &CyklX, &CyklY, &CyklZ, &Prostoliniowosc, &ProstoliniowoscNrPunktu, &Mapa_Plaskosci,
                     &MapaPlaskosciOdchylkiOdSredniej})
        c->Clear();
    MachineList.reset();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // The main window is the program: its close ends the event loop even
    // while another top-level window (the simulator's, a recorder) is still
    // up, or is hidden afterwards instead of closed, which would otherwise
    // keep the loop and the single-instance lock alive. exit(), not quit():
    // the close is decided already, nothing is asked again.
    QCoreApplication::exit(0);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this)
        m_keyPreviewed = {};
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    auto* klawisz = static_cast<QKeyEvent*>(event);
    // The press previewed, on its way up: it acts once.
    if (event == m_keyPreviewed.event && klawisz->key() == m_keyPreviewed.key
        && klawisz->modifiers() == m_keyPreviewed.modifiers && klawisz->timestamp() == m_keyPreviewed.timestamp
        && m_keyPreviewed.reached && w != m_keyPreviewed.reached && w->isAncestorOf(m_keyPreviewed.reached)) {
        m_keyPreviewed.reached = w;
        return QMainWindow::eventFilter(watched, event);
    }
    // Each key once: at the widget it was sent to, not again on its way up.
    // The focus it reached may be another one by now: a question answered
    // leaves this window without focus until it is active again.
    QWidget* focus = QApplication::focusWidget();
    if (w->window() != this || (focus ? w != focus : w != this))
        return QMainWindow::eventFilter(watched, event);
    m_keyPreviewed = {event, klawisz->key(), klawisz->modifiers(), klawisz->timestamp(), w};
    return PreviewKey(*klawisz);
}

bool TMainForm::PreviewKey(const QKeyEvent& e)
{
    switch (m_serviceKey.PressKey(e)) {
    case TServiceKey::TOutcome::DigitKey:
    case TServiceKey::TOutcome::Skipped:
        return false;
    case TServiceKey::TOutcome::Complete:
        WejdzTrybSerwisowy();
        return false;
    case TServiceKey::TOutcome::EntryAborted:
        break;
    }
    TPage* p = activePage();
    switch (e.key()) {
    case Qt::Key_Space:
        // Accepts a point by hand where the page has one; never reaches a
        // focused button.
        if (p)
            p->SpaceKey();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (p)
            p->Enter();
        return false;
    case Qt::Key_F1:
        FormHelp();
        return true;
    default:
        return false;
    }
}

void TMainForm::FormHelp()
{
    OpenManual(messenger());
}

void TMainForm::TiltorTimerTimer()
{
    if (m_akcesoria)
        m_akcesoria->level().TiltorTimerTimer();
}

void TMainForm::WejdzTrybSerwisowy()
{
    const int biezaca = activePageMeasurementIndex.load();
    if (biezaca == TPage::Service)
        return;
    Panel_Przed_Serwis = biezaca;
    ChangeMeasurementPage(TPage::Service);
}

void RestartOknaPomiarowego()
{
    if (MainForm)
        MainForm->RestartOknaPomiarowego();
}

} // namespace zyl

#include "app/shellwiring.h"

#include "app/captureservices.h"
#include "app/commandline.h"
#include "app/config/configwindow.h"
#include "app/config/connectiontab.h"
#include "app/connectionwindow.h"
#include "app/dialogs/straightnessoptics.h"
#include "app/filedispatch.h"
#include "app/linkindicator.h"
#include "app/mainform.h"
#include "app/picturelibrary.h"
#include "app/pages/service/tavotab.h"
#include "app/rotarycontrols.h"
#include "app/simulatorplacement.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/service/serviceview.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/servicewiring.h"
#include "app/calibrationwiring.h"
#include "app/splash.h"
#include "app/log.h"
#include "app/pages/shell/menuview.h"
#include "core/global.h"
#include "core/mainthread.h"
#include "core/progress.h"
#include "core/readrefusal.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/connection.h"
#include "link/decoder_adcdsp.h"
#include "link/decoder_sys.h"
#include "link/receiver.h"
#include "link/meteothread.h"
#include "link/headio.h"
#include "link/bttransport.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/reftable/oldrotary.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/status.h"
#include "platform/bluetooth/btmanager.h"
#include "platform/bluetooth/rfcommclient.h"
#include "ui/dialogs/punkty.h"
#include "ui/dialogs/simulatorform.h"
#include "ui/dialogs/smalldialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>

#include <atomic>

namespace zyl {

// ---------------------------------------------------------------- start-up windows

namespace {

// The installed connection window: it also reaches the open configuration
// window. Null when the program's own is not installed.
std::shared_ptr<TConnectionWindow> oknoPolaczenia()
{
    return std::dynamic_pointer_cast<TConnectionWindow>(connectionHost());
}

} // namespace

void TStartupShell::ShowSplash(const QString& tekst)
{
    if (TSplashScreen* s = SplashScreen(); s && s->SplashWstepLabel)
        s->SplashWstepLabel->setText(tekst);
}

void TStartupShell::WyswietlanieNapisWstep(const QString& tekst)
{
    if (const auto okno = oknoPolaczenia())
        okno->WyswietlWstep(tekst);
    else
        m_form.WyswietlWstep(tekst);
}

void TStartupShell::WyswietlaniePostep(int pozycja)
{
    if (const auto okno = oknoPolaczenia()) {
        okno->WyswietlaniePostep(pozycja);
        return;
    }
    if (auto* serwis = m_form.pageOf<TServicePage>())
        serwis->WyswietlaniePostep(pozycja);
}

void TStartupShell::ConfigureAfterStart()
{
    if (const auto okno = oknoPolaczenia())
        okno->ConfigureAfterStart();
}

void TStartupShell::WyswietlPolaczenieTerminal()
{
    reportLinkEvent({TLinkEventKind::ConnectionLogChanged});
}

void TStartupShell::UstawSerwisStatusBar(const QString& tekst)
{
    reportLinkEvent({TLinkEventKind::StatusText, tekst});
}

void TStartupShell::ShowMenuPage()
{
    m_form.ChangeMeasurementPage(TPage::Menu);
}

QStringList TStartupShell::ProgramArguments() const
{
    return zyl::ProgramArguments().mid(1);
}

std::optional<TPage::Id> StartupFilePage(TStartupFileKind rodzaj)
{
    switch (rodzaj) {
    case TStartupFileKind::Pozycjonowanie:
    case TStartupFileKind::Rotary:
        return TPage::Positioning;
    case TStartupFileKind::Predkosc:
        return TPage::Velocity;
    case TStartupFileKind::Prostoliniowosc:
        return TPage::Straightness;
    case TStartupFileKind::MapaPlaskosci:
    case TStartupFileKind::Prostopadlosc:
    case TStartupFileKind::Rownoleglosc:
        return TPage::Flatness;
    case TStartupFileKind::FFT:
        return TPage::Fft;
    case TStartupFileKind::Dynamic:
        return TPage::Dynamic;
    case TStartupFileKind::NoneSet:
        break;
    }
    return std::nullopt;
}

namespace {

// The menu page's button to the page a file kind opens on.
std::optional<TMenuKlawisz> StartupFileMenuKey(TStartupFileKind rodzaj)
{
    switch (rodzaj) {
    case TStartupFileKind::Pozycjonowanie: return TMenuKlawisz::Pozycjonowanie;
    case TStartupFileKind::Rotary: return TMenuKlawisz::Rotary;
    case TStartupFileKind::Predkosc: return TMenuKlawisz::Predkosc;
    case TStartupFileKind::Prostoliniowosc: return TMenuKlawisz::Prostoliniowosc;
    case TStartupFileKind::MapaPlaskosci: return TMenuKlawisz::MapaPlaskosci;
    case TStartupFileKind::Prostopadlosc: return TMenuKlawisz::Prostopadlosc;
    case TStartupFileKind::Rownoleglosc: return TMenuKlawisz::Rownoleglosc;
    case TStartupFileKind::FFT: return TMenuKlawisz::FFT;
    case TStartupFileKind::Dynamic: return TMenuKlawisz::Dynamic;
    case TStartupFileKind::NoneSet: break;
    }
    return std::nullopt;
}

} // namespace

void TStartupShell::OpenStartupFile(TStartupFileKind rodzaj, const QString& plik)
{
    const std::optional<TPage::Id> strona = StartupFilePage(rodzaj);
    if (!strona)
        return;
    // Every page opens through its own menu routine, as the operator opens
    // it before File > Open: a bare page switch leaves the page's controls
    // hidden and its layout for another size.
    auto* prostoliniowosc = m_form.pageOf<TStraightnessPage>();
    auto* menu = m_form.pageOf<TMenuPage>();
    const std::optional<TMenuKlawisz> klawisz = StartupFileMenuKey(rodzaj);
    if (rodzaj == TStartupFileKind::Prostoliniowosc && prostoliniowosc) {
        // The file names its method: no parameters dialog before it is read.
        prostoliniowosc->controller().MenuProstoliniowoscBitBtnClick(false);
    } else if (menu && klawisz) {
        menu->Kliknij(*klawisz);
    }
    if (activePageMeasurementIndex.load() != *strona) {
        qCWarning(zylApp) << "start-up file: the page's menu routine did not open page" << int(*strona);
        m_form.ChangeMeasurementPage(*strona);
    }
    // The page names the file it reads (the window caption), as after File
    // > Open. A file that is refused (its message names it) leaves no empty
    // page of its kind: the program opens on the menu.
    TPage* p = m_form.page(*strona);
    QString& otwarty = m_form.Pliki().OpenDialog.FileName;
    const QString poprzedni = otwarty;
    otwarty = plik;
    BeginFileRead();
    bool wziety = p && PageOpensFileKind(*p, plik);
    if (p && !wziety)
        ShowReadError();
    else
        wziety = p && p->OpenDataFile(plik);
    if (!wziety) {
        otwarty = poprzedni;
        m_form.ChangeMeasurementPage(TPage::Menu);
    }
}

void TStartupShell::RemoveSplash()
{
    QPointer<TSplashScreen>& s = SplashScreen();
    if (!s)
        return;
    TSplashScreen* okno = s;
    s = nullptr;
    okno->hide();
    okno->deleteLater();
}

void TStartupShell::ShowMainWindow()
{
    if (!m_form.isVisible())
        m_form.show();
}

// ---------------------------------------------------------------- hosts

namespace {

class TShellDialogsHost final : public ISmallDialogsHost {
public:
    explicit TShellDialogsHost(TMainForm& form) : m_form(form) {}
    QWidget* OwnerWindow() override { return &m_form; }
    bool IsRotaryPresent() override { return Is_Rotary_Present(); }
    // The target dialog shows and takes a target as the positioning page
    // shows it: mirrored about the start while the test runs downward.
    double PozKorygujWyswietlanie(double v) override { return zyl::PozKorygujWyswietlanie(v); }
    double Predkosc_Posuwu() override { return m_form.Predkosc_Posuwu; }

private:
    TMainForm& m_form;
};

class TShellPointsDialogHost final : public IPointsDialogHost {
public:
    explicit TShellPointsDialogHost(TMainForm& form) : m_form(form) {}
    TPunkt& Punkty() override { return m_form.Punkty; }
    QString& Katalog_Punkty_Pozycjonowania() override { return m_form.Katalog_Punkty_Pozycjonowania; }
    int PositioningDecimals() const override
    {
        if (auto* p = m_form.pageOf<TPositioningPage>())
            return p->controller().Cyfry();
        return 3;
    }
    void WyswietlMetafile(QLabel* obraz, const QString& nazwa) override { zyl::WyswietlMetafile(obraz, nazwa); }
    QWidget* OwnerWindow() override { return &m_form; }

private:
    TMainForm& m_form;
};

TLinearPage* liniowa(TMainForm& form)
{
    return form.pageOf<TLinearPage>();
}

TServicePage* serwis(const QPointer<TMainForm>& f)
{
    return f ? f->pageOf<TServicePage>() : nullptr;
}

// A read-out of the service page's version tab, set on the main thread.
void pokazWersje(const QPointer<TMainForm>& f, TServiceVersionField pole, QString tekst)
{
    runOnMainThread([f, pole, tekst = std::move(tekst)] {
        if (TServicePage* s = serwis(f))
            s->PokazWersje(pole, tekst);
    }, MainThreadCall::Post);
}

// A display of the configuration window, on the main thread, while the
// window exists.
void doKonfiguracji(void (TMainConfigForm::*pokaz)(), MainThreadCall jak)
{
    runOnMainThread([pokaz] {
        if (TMainConfigForm* k = MainConfigForm.data())
            (k->*pokaz)();
    }, jak);
}

// The system number on the menu page and the service page, as an unsigned
// decimal number (a serial number is never negative).
void pokazNumerSystemu(const QPointer<TMainForm>& f)
{
    const QString tekst = QString::number(quint32(headState().Nr_Systemu.load()));
    auto* menu = f ? f->pageOf<TMenuPage>() : nullptr;
    if (menu)
        menu->PokazNumerSystemu(tekst);
    if (TServicePage* s = serwis(f))
        s->PokazWersje(TServiceVersionField::SystemSerial, tekst);
}

// The signal level on page `p` when it is a page of class P (the DP page's
// class serves the DP3D page too).
template <class P>
bool pokazPoziom(TPage* p, std::int32_t poziom, std::int32_t flaga)
{
    auto* strona = qobject_cast<P*>(p);
    if (strona)
        strona->WyswietlanieSygnalPomiarowy(poziom, flaga);
    return strona != nullptr;
}

// The signal thread's calls on the main window: the shell's own, and the
// live display's (the page checks that it is on screen itself).
class TShellSignalWindow final : public ISignalWindow {
public:
    explicit TShellSignalWindow(TMainForm& form) : m_form(form) {}
    bool MinusSign() const override { return LinearMinusSign(); }
    double AngularOpticsFactor() const override
    {
        const double w = m_form.Wsp_Optyki_Katowej;
        return w > 0.0 ? w : ISignalWindow::AngularOpticsFactor();
    }
    // The coefficient as the configuration window applied it: each sample
    // reads it, so Apply takes effect at the next one.
    double WollastonFactor() const override { return m_form.Wsp_Wollaston; }
    TProstoliniowosc_Metoda ProstoliniowoscMetoda() const override { return ProgramSettings().Prostoliniowosc_Metoda; }
    // The live display during a three-axis test: the status check leaves
    // the readings on, as the test's axes come one after the other.
    bool IsThreeAxisChart() const override { return m_form.Is_MPS; }
    // A 3D straightness run with the interferometer: the signal level
    // decides whether a point may be accepted.
    void StraightnessAcceptButtonEnabled(bool on) override
    {
        if (auto* p = m_form.builtPageOf<TStraightnessPage>())
            p->controller().AcceptButtonEnabled(on);
    }
    void StopMicrosecondTimer() override
    {
        if (m_form.MikroSekundaTimer)
            m_form.MikroSekundaTimer->stop();
    }
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w) override
    {
        StraightnessSignCalibrationReading(w, LinearMinusSign());
        if (TLinearPage* p = liniowa(m_form))
            p->controller().WyswietlanieWartoscPomiarowa(w);
        if (auto* p = m_form.pageOf<TPositioningPage>())
            p->controller().WyswietlanieWartoscPomiarowa(w);
        if (auto* p = m_form.pageOf<TVelocityPage>())
            p->controller().WyswietlanieWartoscPomiarowa(w);
        if (w.strona == TPage::Service) {
            if (TServicePage* s = ServicePageOf(&m_form))
                s->controller().WyswietlLicznik(w.Licznik_Serwis);
            TRotaryControls::instance().ShowServiceAngles(wartoscKata2.load());
            if (w.sampleLagMs)
                TRotaryControls::instance().ShowSampleLag(*w.sampleLagMs);
        }
        if (w.strona == TPage::Service)
            TavoLaserReadingChanged(w.Wartosc_Real);
        for (TPage::Id n : {TPage::DP, TPage::DP3D})
            if (auto* p = qobject_cast<TDPPage*>(m_form.builtPage(n)))
                p->controller().WyswietlanieWartoscPomiarowa(w);
        if (auto* p = m_form.pageOf<TDCPage>())
            p->controller().WyswietlanieWartoscPomiarowa(w);
        if (auto* p = m_form.pageOf<TStraightnessPage>())
            p->controller().WyswietlanieWartoscPomiarowa(w);
    }
    TContinuousTestAxis DPOs(TCaptureMode tryb) const override
    {
        return ContinuousTestAxis(tryb == TCaptureMode::diagonal3D);
    }
    // The level bar of the page on screen, every sample.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga) override
    {
        TPage* p = m_form.activePage();
        if (!p)
            return;
        pokazPoziom<TLinearPage>(p, poziom, flaga) || pokazPoziom<TPositioningPage>(p, poziom, flaga)
            || pokazPoziom<TVelocityPage>(p, poziom, flaga) || pokazPoziom<TStraightnessPage>(p, poziom, flaga)
            || pokazPoziom<TFftPage>(p, poziom, flaga) || pokazPoziom<TServicePage>(p, poziom, flaga)
            || pokazPoziom<TDynamicPage>(p, poziom, flaga) || pokazPoziom<TDPPage>(p, poziom, flaga)
            || pokazPoziom<TDCPage>(p, poziom, flaga);
    }
    void ShowLinearMessage(const TLinearMessage& k) override
    {
        if (TLinearPage* p = liniowa(m_form))
            p->controller().ShowLinearMessage(k);
    }
    void RefreshRotaryBatteryInfo() override
    {
        if (TAccessories* a = m_form.akcesoria())
            a->RefreshRotaryBatteryInfo();
    }
    void StatusBarRepaint() override { m_form.StatusBarRepaint(); }
    void ShowHeadMessage(TTyp_Komunikat typ) override
    {
        if (TPage* p = m_form.activePage())
            p->PokazKomunikatGlowicy(typ);
    }
    void RestartOknaPomiarowego() override { m_form.RestartOknaPomiarowego(); }
    void SerwisPolaczenieRozlaczButtonClick() override { zyl::SerwisPolaczenieRozlaczButtonClick(); }
    // The service settings tab's boxes (kept in atomics for this thread).
    bool IgnoreSignalLevel() const override { return serviceSignalFlags().ignoreLevel.load(); }
    bool FirstBeamBreak() const override { return serviceSignalFlags().firstBeamBreak.load(); }
    bool IgnoreExcessiveSpeed() const override { return serviceSignalFlags().ignoreExcessiveSpeed.load(); }

private:
    TMainForm& m_form;
};

// The simulator window: the simulator shows it when it starts and hides it
// when it stops, from whatever thread; the window lives on the main thread.
class TShellSymulatorWindow final : public ISimulatorWindow {
public:
    explicit TShellSymulatorWindow(TSymulatorForm* form) : m_form(form) {}
    void ShowSimulator() override
    {
        QPointer<TSymulatorForm> f = m_form;
        runOnMainThread([f] {
            if (f && !f->isVisible()) {
                f->show();
                f->raise();
            }
        }, MainThreadCall::Post);
    }
    void HideSimulator() override
    {
        QPointer<TSymulatorForm> f = m_form;
        runOnMainThread([f] {
            if (f)
                f->hide();
        }, MainThreadCall::Post);
    }

private:
    QPointer<TSymulatorForm> m_form;
};

// The DSP decoder's view of the live display. It runs on the reader thread,
// so the tab state is kept in atomics that the main thread refreshes when
// the page or the tab changes.
class TShellAdcDspDisplay final : public IAdcDspDisplay {
public:
    explicit TShellAdcDspDisplay(TMainForm& form) : m_form(&form)
    {
        odswiez();
        QObject::connect(form.MainNotebook, &QStackedWidget::currentChanged, &form, [this] { odswiez(); });
        if (TLinearPage* p = liniowa(form))
            QObject::connect(&p->controller(), &TLinearController::lowerTabChanged, &form, [this] { odswiez(); });
    }

    void WyswietlNumerADC() override
    {
        pokazWersje(m_form, TServiceVersionField::AdcSerial, QString::number(quint32(headState().Nr_ADC.load())));
    }
    void WyswietlWersjaADC(int wersja) override
    {
        pokazWersje(m_form, TServiceVersionField::Adc, TServicePage::VersionText4(wersja));
    }
    void WyswietlWersjaAVR(int wersja) override
    {
        pokazWersje(m_form, TServiceVersionField::Avr, TServicePage::VersionText4(wersja));
    }
    void WyswietlWersjaDSP(int wersja) override
    {
        pokazWersje(m_form, TServiceVersionField::Dsp, QString::number(wersja));
    }
    void ShowMidlevel() override { doKonfiguracji(&TMainConfigForm::ShowMidlevel, MainThreadCall::Wait); }
    void ShowSuperSpeedMode() override
    {
        doKonfiguracji(&TMainConfigForm::ShowSuperSpeedMode, MainThreadCall::Wait);
    }
    void WyswietlLambda() override { doKonfiguracji(&TMainConfigForm::WyswietlLambda, MainThreadCall::Post); }

    TAdcDspViewState viewState() const override
    {
        TAdcDspViewState v;
        v.linearXYTab = m_xy.load();
        v.linearAccelerometerTab = m_akcelerometr.load();
        return v;
    }
    void WyswietlXY() override
    {
        QPointer<TMainForm> f = m_form;
        runOnMainThread([f] {
            if (TLinearPage* p = f ? liniowa(*f) : nullptr)
                p->WyswietlXY();
        }, MainThreadCall::Wait);
    }
    void WyswietlXYZ() override
    {
        QPointer<TMainForm> f = m_form;
        runOnMainThread([f] {
            if (TLinearPage* p = f ? liniowa(*f) : nullptr)
                p->controller().WyswietlXYZ();
        }, MainThreadCall::Post);
    }

private:
    void odswiez()
    {
        TLinearPage* p = m_form ? liniowa(*m_form) : nullptr;
        m_xy = p && p->controller().XYTabActive();
        m_akcelerometr = p && p->controller().AccelerometerTabActive();
    }

    QPointer<TMainForm> m_form;
    std::atomic<bool> m_xy{false};
    std::atomic<bool> m_akcelerometr{false};
};

// The weather thread's live-display values, queued to the page.
class TShellMeteoSink final : public IWeatherSink {
public:
    explicit TShellMeteoSink(TMainForm& form) : m_form(&form) {}
    void WyswietlMeteoRzeczywiste(const TWeatherDisplay& w) override
    {
        QPointer<TMainForm> f = m_form;
        runOnMainThread([f, w] {
            if (TLinearPage* p = f ? liniowa(*f) : nullptr)
                p->WyswietlMeteoRzeczywiste(w);
        }, MainThreadCall::Post);
    }

private:
    QPointer<TMainForm> m_form;
};

// The main-processor decoder's displays; it runs on the reader thread, so
// each is handed to the main thread.
class TShellSysDisplay final : public ISysDisplay {
public:
    explicit TShellSysDisplay(TMainForm& form) : m_form(&form) {}
    void WyswietlNumerSystemu() override
    {
        QPointer<TMainForm> f = m_form;
        runOnMainThread([f] { pokazNumerSystemu(f); }, MainThreadCall::Post);
    }
    void WyswietlWersjaSystemu() override
    {
        pokazWersje(m_form, TServiceVersionField::System,
                    TServicePage::VersionText5(headState().WyswietlWersjaSystemu_Value.load()));
    }
    void WyswietlWersjaBoard() override
    {
        pokazWersje(m_form, TServiceVersionField::Board,
                    QString::number(headState().WyswietlWersjaBoard_Value.load()));
    }
    void ShowOutputStd() override { doKonfiguracji(&TMainConfigForm::ShowOutputStd, MainThreadCall::Wait); }
    void ShowOutputStdHysteresis() override
    {
        doKonfiguracji(&TMainConfigForm::ShowOutputStdHysteresis, MainThreadCall::Wait);
    }
    void WyswietlSkyvaneSystemNumber() override
    {
        pokazWersje(m_form, TServiceVersionField::Wireless,
                    TServicePage::VersionText5(headState().Skyvane_System_Number.load()));
    }

private:
    QPointer<TMainForm> m_form;
};

// The frame reader's displays: the system number of the greeting and the
// connection log on the service page.
class TShellReceiverSink final : public IReceiverSink {
public:
    explicit TShellReceiverSink(TMainForm& form) : m_form(&form) {}
    void WyswietlNumerSystemu() override
    {
        QPointer<TMainForm> f = m_form;
        runOnMainThread([f] { pokazNumerSystemu(f); }, MainThreadCall::Post);
    }
    void WyswietlPolaczenieTerminal() override
    {
        QPointer<TMainForm> f = m_form;
        runOnMainThread([f] {
            if (f)
                reportLinkEvent({TLinkEventKind::ConnectionLogChanged});
        }, MainThreadCall::Post);
    }
    void DynamicUstawCRC(bool ok) override
    {
        QPointer<TMainForm> f = m_form;
        runOnMainThread([f, ok] {
            if (auto* p = f ? f->pageOf<TDynamicPage>() : nullptr)
                p->controller().DynamicUstawCRC(ok);
        }, MainThreadCall::Post);
    }

private:
    QPointer<TMainForm> m_form;
};

struct TZainstalowane {
    std::unique_ptr<TShellDialogsHost> dialogi;
    std::unique_ptr<TShellPointsDialogHost> punkty;
    std::unique_ptr<TShellSignalWindow> sygnal;
    QPointer<TSymulatorForm> symulator;  // a tool window of the main window
    QPointer<QObject> symulatorNadOknem;  // child of the main window
    QPointer<TLinkIndicator> wskaznik;  // child of the main window
    QPointer<IBtManager> btManager;     // child of the main window
    QPointer<TMainForm> form;           // holds the accessories
    std::unique_ptr<TShellSysDisplay> sysDisplay;
    std::unique_ptr<ISysDisplay> serviceSysDisplay;  // the service page's, around sysDisplay
};

TZainstalowane& zainstalowane()
{
    static TZainstalowane z;
    return z;
}

} // namespace

void InstallHeadBluetooth(TMainForm& form, IBtManager* manager, std::unique_ptr<IRfcommClient> klient)
{
    TZainstalowane& z = zainstalowane();
    setHeadBluetooth(nullptr, nullptr);
    // Accessories made on the manager that goes are made again on the new one.
    const bool akcesoria = z.btManager != manager && form.akcesoria();
    if (akcesoria)
        form.setAkcesoria(nullptr);
    if (z.btManager != manager)
        delete z.btManager.data();
    z.btManager = manager;
    if (manager)
        manager->setParent(&form);
    if (akcesoria)
        InstalujAkcesoria(form);
    if (!manager || !klient)
        return;
    klient->setChannel(0);  // the serial-port service, looked up on the head
    klient->setTimeout(BtConnectLimitMs);
    setHeadBluetooth(manager, std::make_shared<TBtTransport>(std::move(klient)));
}

void InstalujAkcesoria(TMainForm& form, TAccessoryLinks links)
{
    TZainstalowane& z = zainstalowane();
    z.form = &form;
    // The old ones take their hooks back before the new ones install theirs.
    form.setAkcesoria(nullptr);
    form.setAkcesoria(std::make_unique<TAccessories>(form, z.btManager.data(), std::move(links)));
    InstallRotaryControls(form);
}

void InstallProgramLinks(TMainForm& form)
{
    TZainstalowane& z = zainstalowane();

    setProgressSink(&messageProgressSink());
    z.dialogi = std::make_unique<TShellDialogsHost>(form);
    setSmallDialogsHost(z.dialogi.get());
    z.punkty = std::make_unique<TShellPointsDialogHost>(form);
    setPointsDialogHost(z.punkty.get());

    // Settings reader and writer.
    TSettingsEvents& u = SettingsEvents();
    u.Punkty = &form.Punkty;
    u.DaneMaszyna = &form.Dane_Maszyna;
    u.CurrentConnection = [] { return LastConnection(); };
    u.ListaUrzadzen = [] {
        if (TSplashScreen* s = SplashScreen())
            s->FillDeviceList();
    };
    u.Polaczenie = [&form](TTyp_Polaczenie typ) {
        if (auto* serwis = form.pageOf<TServicePage>())
            serwis->ChooseLink(typ);
    };
    u.UstawJednostki = [&form] {
        if (TLinearPage* p = liniowa(form))
            p->controller().SettingsToControls();
        form.UstawJednostki();
    };
    u.DisplaySign = [&form](bool plus) {
        // Through the straightness page when it exists: a map's lines keep their sign.
        if (auto* s = form.builtPageOf<TStraightnessPage>()) {
            s->setDisplaySign(plus, false);
            return;
        }
        if (TLinearPage* p = liniowa(form)) {
            if (plus)
                p->controller().LinioweParametryZnakPlusSpeedButtonClick(false);
            else
                p->controller().LinioweParametryZnakMinusSpeedButtonClick(false);
        }
    };
    u.MaterialChanged = [&form] {
        if (TLinearPage* p = liniowa(form)) {
            p->controller().SettingsToControls();
            p->controller().LinioweMaterialTypComboBoxChange();
        }
    };
    u.MenuAktywujStrzalki = [&form](int k) {
        if (auto* menu = form.pageOf<TMenuPage>())
            menu->ShowKey(k);
    };

    // Connection routines and the link indicator.
    {
        auto host = std::make_shared<TConnectionWindow>(form);
        host->setConnectionFields([]() -> IConnectionFields* {
            return MainConfigForm ? &MainConfigForm->connectionTab() : nullptr;
        });
        setConnectionHost(host);
    }
    z.wskaznik = new TLinkIndicator(&form);
    InstallHeadBluetooth(form, new TBtManager(&form), std::make_unique<TRfcommClient>());
    // The rotary device and the level on the same manager; before the
    // settings are read (the rotary averaging is one of them).
    InstalujAkcesoria(form);
    SetOldRotaryInstance(std::make_shared<TOldRotary>());
    // A failed line is reported from the frame threads; the window answers
    // it on the main thread.
    setLinkLossHook([] { runOnMainThread([] { LinkLost(); }, MainThreadCall::Post); });

    // Start-up thread: every connect ends in it.
    TStartupEnvironment srodowisko;
    srodowisko.okno = std::make_shared<TStartupShell>(form);
    srodowisko.onMainThread = [](std::function<void()> f) { runOnMainThread(std::move(f), MainThreadCall::Wait); };
    srodowisko.onMainThreadNoWait = [](std::function<void()> f) { runOnMainThread(std::move(f), MainThreadCall::Post); };
    setStartupEnvironment(std::move(srodowisko));
    InstallLoadProgramHooks();

    // Signal thread: its samples come to the main thread in batches, at most
    // one per screen frame.
    z.sygnal = std::make_unique<TShellSignalWindow>(form);
    TSignalThreadEnvironment sygnal;
    sygnal.naGlowny = [](std::function<void()> f) { runOnMainThread(std::move(f), MainThreadCall::Post); };
    sygnal.okno = z.sygnal.get();
    sygnal.uslugi = &appCaptureServices();
    setSignalThreadEnvironment(std::move(sygnal));

    setSimulationResetHook([] { ResetSymulacji(); });

    // DSP displays and the weather values of the live display.
    adcDspLinks().setDisplay(WithServiceDisplays(std::make_shared<TShellAdcDspDisplay>(form), form));
    InstallEeprom2D();
    setWeatherSink(WithServiceDisplays(std::make_shared<TShellMeteoSink>(form), form));

    // The system number and the connection log from the frame reader.
    z.sysDisplay = std::make_unique<TShellSysDisplay>(form);
    z.serviceSysDisplay = WithServiceDisplays(z.sysDisplay.get(), form);
    setSysDisplay(z.serviceSysDisplay.get());
    setReceiverSink(WithServiceDisplays(std::make_shared<TShellReceiverSink>(form), form));
    // The service page's sniffer, terminal, settings hooks and log dialog.
    setSentFrameSink(ServiceSentFrameSink());
    InstallServiceSettingsHooks(form);
    InstallDetectorCalibration();

    // The simulator's window, created at start and kept (hidden until the
    // simulator runs).
    z.symulator = new TSymulatorForm(Symulator().state(), &form);
    z.symulator->setObjectName(QStringLiteral("SymulatorForm"));
    Symulator().setWindow(std::make_shared<TShellSymulatorWindow>(z.symulator.data()));
    z.symulatorNadOknem = new TSimulatorPlacement(form, z.symulator.data());
}

void UninstallProgramLinks()
{
    TZainstalowane& z = zainstalowane();
    // The accessories before the Bluetooth manager they were made on.
    if (z.form)
        z.form->setAkcesoria(nullptr);
    SetOldRotaryInstance(nullptr);
    Symulator().setWindow(nullptr);
    delete z.symulatorNadOknem.data();
    delete z.symulator.data();
    delete z.wskaznik.data();
    setLinkLossHook({});
    setHeadBluetooth(nullptr, nullptr);
    delete z.btManager.data();
    setWeatherSink(nullptr);
    setReceiverSink(nullptr);
    setSysDisplay(nullptr);
    UninstallServiceLinks();
    UninstallDetectorCalibration();
    adcDspLinks().setDisplay(nullptr);
    setConnectionHost(nullptr);
    setSimulationResetHook({});
    setSignalThreadEnvironment({});
    setStartupEnvironment({});
    SettingsEvents() = TSettingsEvents{};
    setPointsDialogHost(nullptr);
    setSmallDialogsHost(nullptr);
    setProgressSink(nullptr);
    z = TZainstalowane{};
}

} // namespace zyl

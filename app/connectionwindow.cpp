#include "app/connectionwindow.h"

#include "app/config/configwindow.h"
#include "app/mainform.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/service/servicepage.h"
#include "app/splash.h"
#include "app/statusbar.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/mainthread.h"
#include "core/messenger.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

namespace zyl {

namespace {

TServicePage* stronaSerwisowa(TMainForm* form)
{
    return form ? form->pageOf<TServicePage>() : nullptr;
}

} // namespace

TConnectionWindow::TConnectionWindow(TMainForm& form) : m_form(&form) {}

TServicePage* TConnectionWindow::ServicePage() const
{
    return stronaSerwisowa(m_form.data());
}

TIntroPage* TConnectionWindow::stronaWstepu() const
{
    return m_form ? m_form->pageOf<TIntroPage>() : nullptr;
}

IConnectionFields* TConnectionWindow::connectionFields() const
{
    return m_connectionFields ? m_connectionFields() : nullptr;
}

void TConnectionWindow::linkEvent(const TLinkEvent& e)
{
    switch (e.kind) {
    case TLinkEventKind::ConnectStarted: DisableSplashList(); break;
    case TLinkEventKind::Attempt: ShowAttempt(e.text); break;
    case TLinkEventKind::AttemptsEnded: CopyRadioToConfiguration(); break;
    case TLinkEventKind::Connected: ShowConnected(e.link); break;
    case TLinkEventKind::Disconnecting: WylaczTransmisje(); break;
    case TLinkEventKind::Disconnected: ShowDisconnected(); break;
    case TLinkEventKind::StatusText: SetServiceStatus(e.text); break;
    case TLinkEventKind::Reconnecting: WyswietlWstep(e.text); break;
    case TLinkEventKind::SearchAvailable: EnableSearch(e.flag); break;
    case TLinkEventKind::ConnectionLogChanged: WyswietlPolaczenieTerminal(); break;
    case TLinkEventKind::LinkIndicator: SetLinkIndicator(e.text, e.flag); break;
    case TLinkEventKind::HeadStatusChanged: StatusBarRepaint(); break;
    case TLinkEventKind::LinkLost: ShowLinkLost(e.text, e.flag); break;
    }
}

void TConnectionWindow::DisableSplashList()
{
    if (TSplashScreen* s = SplashScreen())
        s->DisableList();
}

TSelectedDevice TConnectionWindow::SelectedDevice() const
{
    if (IConnectionFields* k = connectionFields())
        return k->WybraneUrzadzenie();
    if (TSplashScreen* s = SplashScreen())
        return s->WybraneUrzadzenie();
    if (TServicePage* p = ServicePage())
        return p->WybraneUrzadzenie();
    return {};
}

void TConnectionWindow::ShowAttempt(const QString& napis)
{
    TIntroPage* wstep = stronaWstepu();
    if (wstep)
        wstep->ShowAttempt(napis);
    if (TSplashScreen* s = SplashScreen())
        s->ShowAttempt(napis);
    if (IConnectionFields* k = connectionFields()) {
        k->ShowConnectionStatus((wstep ? wstep->Wstep() : QString()) + QStringLiteral("    ")
                                 + (wstep ? wstep->Proba() : napis));
    }
}

void TConnectionWindow::CopyRadioToConfiguration()
{
    IConnectionFields* k = connectionFields();
    TServicePage* p = ServicePage();
    if (!k || !p)
        return;
    // The items are USB, Bluetooth, the simulator: the link tried stays chosen.
    const TLinkRadio r = p->CheckedRadio();
    k->SelectInterface(r == TLinkRadio::Bluetooth ? 1 : r == TLinkRadio::Symulator ? 2 : 0);
}

void TConnectionWindow::SetServiceStatus(const QString& tekst)
{
    if (TServicePage* p = ServicePage())
        p->SetStatus(tekst);
}

TLinkRadio TConnectionWindow::ChosenLink() const
{
    if (TServicePage* p = ServicePage())
        return p->CheckedRadio();
    return TLinkRadio::USB;
}

QString TConnectionWindow::ActivePageLogName() const
{
    return PageLogName(activePageMeasurementIndex.load());
}

void TConnectionWindow::ShowConnected(TLinkRadio radio)
{
    if (TServicePage* p = ServicePage())
        p->ShowConnected(radio);
    if (MainConfigForm)
        MainConfigForm->ShowSimulatorNotice();
}

void TConnectionWindow::ShowDisconnected()
{
    if (TServicePage* p = ServicePage())
        p->ShowDisconnected();
    if (MainConfigForm)
        MainConfigForm->ShowSimulatorNotice();
}

void TConnectionWindow::EnableSearch(bool wlacz)
{
    if (TServicePage* p = ServicePage())
        p->EnableSearch(wlacz);
}

void TConnectionWindow::WylaczTransmisje()
{
    if (m_form)
        m_form->WylaczTransmisje();
}

void TConnectionWindow::WyswietlWstep(const QString& tekst)
{
    if (m_form)
        m_form->WyswietlWstep(tekst);
    if (IConnectionFields* k = connectionFields())
        k->ShowConnectionStatus(tekst);
}

void TConnectionWindow::WyswietlaniePostep(int pozycja)
{
    if (TServicePage* p = ServicePage())
        p->WyswietlaniePostep(pozycja);
    if (IConnectionFields* k = connectionFields())
        k->ShowConnectionProgress(pozycja);
}

void TConnectionWindow::ConfigureAfterStart()
{
    if (IConnectionFields* k = connectionFields())
        k->ReconnectEnded();
}

void TConnectionWindow::WyswietlPolaczenieTerminal()
{
    const QPointer<TMainForm> form = m_form;
    auto showDialog = [form] {
        if (TServicePage* p = stronaSerwisowa(form.data()))
            p->WyswietlPolaczenieTerminal();
    };
    // A worker never waits for the window: the main thread may be waiting
    // for that worker to stop.
    runOnMainThread(showDialog, MainThreadCall::NowOrPost);
}

QColor TConnectionWindow::HighlightColour() const
{
    const QPalette paleta = m_form ? m_form->palette() : QGuiApplication::palette();
    return paleta.color(QPalette::Highlight);
}

QColor TConnectionWindow::BackgroundColour() const
{
    if (m_form) {
        if (const auto* menu = m_form->pageOf<TMenuPage>())
            return menu->BackgroundColour();
        return m_form->palette().color(QPalette::Window);
    }
    return QGuiApplication::palette().color(QPalette::Window);
}

void TConnectionWindow::SetLinkIndicator(const QString& tekst, bool podswietlony)
{
    if (!m_form)
        return;
    const QString nazwa = QStringLiteral("TypPolaczeniaLabel");
    if (!m_linkLabel || m_linkLabel->objectName() != nazwa || !m_form->isAncestorOf(m_linkLabel))
        m_linkLabel = m_form->findChild<QLabel*>(nazwa);
    QLabel* label = m_linkLabel;
    if (!label)
        return;
    label->setText(tekst);
    if (tekst.isEmpty())
        return;
    // Text in the panel's own colour vanishes: the label blinks.
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, podswietlony ? HighlightColour() : BackgroundColour());
    label->setPalette(paleta);
}

void TConnectionWindow::StatusBarRepaint()
{
    if (m_form && m_form->LinioweStatusBar)
        m_form->LinioweStatusBar->StatusBarRepaint();
}

namespace {

// A positioning test under way ends as its Stop ends it: the runs stay to be
// saved, Accept goes with the measuring panel, and Stop cannot start a new
// test over them. True when one was under way.
bool ZakonczTestPozycjonowania(TMainForm& form)
{
    auto* strona = qobject_cast<TPositioningPage*>(form.activePage());
    if (!strona)
        return false;
    TPozycjonowanieController& c = strona->controller();
    // Is_Pomiar_Start is cleared already: the test runs until it is finished.
    if (!Is_Pomiar_Start.load() && !c.MeasurementRunning())
        return false;
    if (c.hooks().weatherFinish)
        c.hooks().weatherFinish();
    c.PozycjonowanieStop(false);
    return true;
}

} // namespace

void TConnectionWindow::ShowLinkLost(const QString& tekst, bool pomiarPrzerwany)
{
    if (m_form && ZakonczTestPozycjonowania(*m_form))
        pomiarPrzerwany = true;
    StatusBarRepaint();
    QString komunikat = tekst;
    if (pomiarPrzerwany)
        komunikat += QStringLiteral("\n") + WyswietlString(QStringLiteral("InfoPomiarPrzerwanyUtrata"),
                                                           QStringLiteral("The measurement was stopped; what was measured so far is kept."));
    // After the caller is done: a signal thread that noticed the loss waits
    // for its call to end, not for the operator.
    runOnMainThread([komunikat] { ShowError(komunikat); }, MainThreadCall::Post);
}

} // namespace zyl

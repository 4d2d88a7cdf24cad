#include "app/connectionwindow.h"

#include "app/mainform.h"
#include "app/pages/intropage.h"
#include "app/pages/menupage.h"
#include "app/pages/servicepage.h"
#include "app/splash.h"
#include "app/statusbar.h"
#include "core/mainthread.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

namespace zyl {

namespace {

constexpr int kStronaWstep = 0;
constexpr int kStronaMenu = 1;

TServicePage* stronaSerwisowa(TMainForm* form)
{
    return form ? qobject_cast<TServicePage*>(form->page(TServicePage::Numer)) : nullptr;
}

} // namespace

TConnectionWindow::TConnectionWindow(TMainForm& form) : m_form(&form) {}

TServicePage* TConnectionWindow::ServicePage() const
{
    return stronaSerwisowa(m_form.data());
}

TIntroPage* TConnectionWindow::stronaWstepu() const
{
    return m_form ? qobject_cast<TIntroPage*>(m_form->page(kStronaWstep)) : nullptr;
}

IConnectionFields* TConnectionWindow::connectionFields() const
{
    return m_connectionFields ? m_connectionFields() : nullptr;
}

void TConnectionWindow::linkEvent(const TLinkEvent& e)
{
    switch (e.kind) {
    case TLinkEventKind::ConnectStarted: WylaczListeSplash(); break;
    case TLinkEventKind::Attempt: PokazProbe(e.text); break;
    case TLinkEventKind::AttemptsEnded: KopiujRadioDoKonfiguracji(); break;
    case TLinkEventKind::Connected: PokazPolaczony(e.link); break;
    case TLinkEventKind::Disconnecting: WylaczTransmisje(); break;
    case TLinkEventKind::Disconnected: PokazRozlaczony(); break;
    case TLinkEventKind::StatusText: UstawStatusSerwisu(e.text); break;
    case TLinkEventKind::Reconnecting: WyswietlWstep(e.text); break;
    case TLinkEventKind::SearchAvailable: WlaczSzukaj(e.flag); break;
    case TLinkEventKind::ConnectionLogChanged: WyswietlPolaczenieTerminal(); break;
    case TLinkEventKind::LinkIndicator: UstawWskaznikPolaczenia(e.text, e.flag); break;
    case TLinkEventKind::HeadStatusChanged: StatusBarRepaint(); break;
    }
}

void TConnectionWindow::WylaczListeSplash()
{
    if (TSplashScreen* s = SplashScreen())
        s->WylaczListe();
}

TWybraneUrzadzenie TConnectionWindow::SelectedDevice() const
{
    if (IConnectionFields* k = connectionFields())
        return k->WybraneUrzadzenie();
    if (TSplashScreen* s = SplashScreen())
        return s->WybraneUrzadzenie();
    if (TServicePage* p = ServicePage())
        return p->WybraneUrzadzenie();
    return {};
}

void TConnectionWindow::PokazProbe(const QString& napis)
{
    TIntroPage* wstep = stronaWstepu();
    if (wstep)
        wstep->PokazProbe(napis);
    if (TSplashScreen* s = SplashScreen())
        s->PokazProbe(napis);
    if (IConnectionFields* k = connectionFields()) {
        k->ShowConnectionStatus((wstep ? wstep->Wstep() : QString()) + QStringLiteral("    ")
                                 + (wstep ? wstep->Proba() : napis));
    }
}

void TConnectionWindow::KopiujRadioDoKonfiguracji()
{
    IConnectionFields* k = connectionFields();
    TServicePage* p = ServicePage();
    if (!k || !p)
        return;
    k->SelectInterface(p->ZaznaczoneRadio() == TRadioLacza::Bluetooth ? 1 : 0);
}

void TConnectionWindow::UstawStatusSerwisu(const QString& tekst)
{
    if (TServicePage* p = ServicePage())
        p->UstawStatus(tekst);
}

TRadioLacza TConnectionWindow::ChosenLink() const
{
    if (TServicePage* p = ServicePage())
        return p->ZaznaczoneRadio();
    return TRadioLacza::USB;
}

void TConnectionWindow::PokazPolaczony(TRadioLacza radio)
{
    if (TServicePage* p = ServicePage())
        p->PokazPolaczony(radio);
}

void TConnectionWindow::PokazRozlaczony()
{
    if (TServicePage* p = ServicePage())
        p->PokazRozlaczony();
}

void TConnectionWindow::WlaczSzukaj(bool wlacz)
{
    if (TServicePage* p = ServicePage())
        p->WlaczSzukaj(wlacz);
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
}

void TConnectionWindow::WyswietlPolaczenieTerminal()
{
    const QPointer<TMainForm> form = m_form;
    auto pokaz = [form] {
        if (TServicePage* p = stronaSerwisowa(form.data()))
            p->WyswietlPolaczenieTerminal();
    };
    // A worker never waits for the window: the main thread may be waiting
    // for that worker to stop.
    runOnMainThread(pokaz, MainThreadCall::NowOrPost);
}

QColor TConnectionWindow::KolorPodswietlenia() const
{
    const QPalette paleta = m_form ? m_form->palette() : QGuiApplication::palette();
    return paleta.color(QPalette::Highlight);
}

QColor TConnectionWindow::KolorTla() const
{
    if (m_form) {
        if (const auto* menu = qobject_cast<TMenuPage*>(m_form->page(kStronaMenu)))
            return menu->KolorTla();
        return m_form->palette().color(QPalette::Window);
    }
    return QGuiApplication::palette().color(QPalette::Window);
}

void TConnectionWindow::UstawWskaznikPolaczenia(const QString& tekst, bool podswietlony)
{
    if (!m_form)
        return;
    auto* label = m_form->findChild<QLabel*>(QStringLiteral("TypPolaczeniaLabel"));
    if (!label)
        return;
    label->setText(tekst);
    if (tekst.isEmpty())
        return;
    // Text in the panel's own colour vanishes: the label blinks.
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, podswietlony ? KolorPodswietlenia() : KolorTla());
    label->setPalette(paleta);
}

void TConnectionWindow::StatusBarRepaint()
{
    if (m_form && m_form->LinioweStatusBar)
        m_form->LinioweStatusBar->StatusBarRepaint();
}

} // namespace zyl

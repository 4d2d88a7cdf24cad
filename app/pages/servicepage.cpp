/*
 * Turns the service view's button signals into calls of the program's link routines and passes
 * display requests on to the view. The device list and its selected row are kept in m_deviceItems;
 * the view shows a copy and reports a new row, which is written into that model. A search works on
 * its own copy and hands it back through SetDeviceItems, after which WybraneUrzadzenie reads the
 * selection. Status, version texts and the checked radio are not stored here but read back from
 * the view.
 */
#include "app/pages/servicepage.h"

#include "app/mainform.h"
#include "app/pages/serviceview.h"
#include "link/receiver.h"

#include <QtWidgets/QVBoxLayout>

namespace zyl {

TServicePage::TServicePage(TMainForm& form) : TPage(form, Number, QStringLiteral("SerwisMainTabSheet"))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_view = new TServiceView(this);
    outer->addWidget(m_view);

    connect(m_view, &TServiceView::connectClicked, this, &TServicePage::SerwisPolaczeniePolaczButtonClick);
    connect(m_view, &TServiceView::disconnectClicked, this, &TServicePage::SerwisPolaczenieRozlaczButtonClick);
    connect(m_view, &TServiceView::resetClicked, this, &TServicePage::SerwisPolaczenieResetButtonClick);
    connect(m_view, &TServiceView::loadClicked, this, &TServicePage::SerwisPolaczenieLoadButtonClick);
    connect(m_view, &TServiceView::searchClicked, this, &TServicePage::SerwisPolaczenieSzukajButtonClick);
    connect(m_view, &TServiceView::usbResetClicked, this, &TServicePage::SerwisUSBResetButtonClick);
    connect(m_view, &TServiceView::linkClicked, this, &TServicePage::SerwisPolaczenieUSBRadioButtonClick);
    // The model follows the operator's choice in the device list.
    connect(m_view, &TServiceView::deviceSelected, this, [this](int row) { m_deviceItems.wybrany = row; });
}

// Cuts the decimal digits by position into groups of 1, 2 and 2, so 10203 gives 1.02.03. It counts
// on a five-digit number: digits after the fifth are dropped.
QString TServicePage::VersionText5(std::int32_t wersja)
{
    if (wersja == 0)
        return QStringLiteral("0");
    const QString c = QString::number(wersja);
    return c.mid(0, 1) + QLatin1Char('.') + c.mid(1, 2) + QLatin1Char('.') + c.mid(3, 2);
}

// Cuts into groups of 1, 1 and 2 digits, so 1234 gives 1.2.34, where VersionText5 would give
// 1.23.4.
QString TServicePage::VersionText4(std::int32_t wersja)
{
    if (wersja == 0)
        return QStringLiteral("0");
    const QString c = QString::number(wersja);
    return c.mid(0, 1) + QLatin1Char('.') + c.mid(1, 1) + QLatin1Char('.') + c.mid(2, 2);
}

// ---------------------------------------------------------------- handlers

void TServicePage::SerwisPolaczeniePolaczButtonClick()
{
    // The zyl:: prefix is needed: the bare name would find this member first and the call would
    // recurse without end.
    zyl::SerwisPolaczeniePolaczButtonClick();
}

void TServicePage::SerwisPolaczenieRozlaczButtonClick()
{
    zyl::SerwisPolaczenieRozlaczButtonClick();
}

void TServicePage::SerwisPolaczenieResetButtonClick()
{
    zyl::SerwisPolaczenieResetButtonClick();
}

void TServicePage::SerwisPolaczenieLoadButtonClick()
{
    LadowanieProgramuClick();
}

void TServicePage::SerwisPolaczenieSzukajButtonClick()
{
    // The search waits for the Bluetooth stack with events running: it works
    // on a copy so a click in the list meanwhile cannot disturb it.
    TDeviceList lista = m_deviceItems;
    zyl::SerwisPolaczenieSzukajButtonClick(lista);
    // Replaces the list and the model together, so a row picked during the wait gives way to the
    // copy's own wybrany.
    SetDeviceItems(lista);
}

void TServicePage::SerwisUSBResetButtonClick()
{
    zyl::SerwisUSBResetButtonClick();
}

void TServicePage::SerwisPolaczenieUSBRadioButtonClick()
{
    zyl::SerwisPolaczenieUSBRadioButtonClick();
}

// ---------------------------------------------------------------- displays

void TServicePage::SetDeviceItems(const TDeviceList& lista)
{
    const TDeviceList kopia = lista;  // `lista` may be the model itself
    m_view->showDevices(kopia.pozycje, kopia.wybrany);
    m_deviceItems = kopia;
    // The same upper limit as in showDevices keeps model and list in step: with 3 entries, row 3
    // becomes -1.
    if (m_deviceItems.wybrany >= m_deviceItems.pozycje.size())
        m_deviceItems.wybrany = -1;
}

TSelectedDevice TServicePage::WybraneUrzadzenie() const
{
    TSelectedDevice w;
    // Both ends are tested because the deviceSelected handler stores -1 for no selection; the
    // caller then gets a default TSelectedDevice.
    if (m_deviceItems.wybrany >= 0 && m_deviceItems.wybrany < m_deviceItems.pozycje.size()) {
        w.indeks = m_deviceItems.wybrany;
        w.tekst = m_deviceItems.pozycje[w.indeks];
    }
    return w;
}

TLinkRadio TServicePage::CheckedRadio() const
{
    return m_view->checkedLink();
}

void TServicePage::CheckRadio(TLinkRadio r)
{
    m_view->checkLink(r);
}

void TServicePage::ChooseLink(TTyp_Polaczenie typ)
{
    // Every type except _polacz_bt checks the USB radio. Checking it from code emits no clicked
    // signal, so the handler is called by hand next.
    CheckRadio(typ == _polacz_bt ? TLinkRadio::Bluetooth : TLinkRadio::USB);
    SerwisPolaczenieUSBRadioButtonClick();
}

void TServicePage::ShowConnected(TLinkRadio r)
{
    m_view->showConnected(r);
}

void TServicePage::ShowDisconnected()
{
    m_view->showDisconnected();
}

void TServicePage::EnableSearch(bool wlacz)
{
    m_view->setSearchEnabled(wlacz);
}

void TServicePage::SetStatus(const QString& tekst)
{
    m_view->showStatus(tekst);
}

QString TServicePage::Status() const
{
    return m_view->status();
}

void TServicePage::WyswietlPolaczenieTerminal()
{
    m_view->showConnectionLog(WyswietlPolaczenieTerminalSL.Lines());
}

void TServicePage::WyswietlaniePostep(int pozycja)
{
    m_view->showProgress(pozycja);
}

QString TServicePage::Wersja(TServiceVersionField pole) const
{
    return m_view->version(pole);
}

void TServicePage::PokazWersje(TServiceVersionField pole, const QString& tekst)
{
    m_view->showVersion(pole, tekst);
}

} // namespace zyl

#include "app/pages/service/servicepage.h"

#include "app/mainform.h"
#include "app/pages/service/serviceoptics.h"
#include "app/pages/service/serviceopticsview.h"
#include "app/pages/service/serviceview.h"
#include "app/pages/service/servicealignment.h"
#include "core/language.h"
#include "link/receiver.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

bool ServiceCheckTicked(const TMainForm& form, TServiceCheck c)
{
    const auto* p = form.pageOf<TServicePage>();
    return p && p->controller().isChecked(c);
}

TServicePage::TServicePage(TMainForm& form, TServicePageHooks hooks)
    : TPage(form, TPage::Service, QStringLiteral("SerwisMainTabSheet"))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_view = new TServiceView(this);
    outer->addWidget(m_view);
    m_controller = new TServiceController(form, std::move(hooks), this);
    TServiceController* c = m_controller;

    // Controller to view.
    connect(c, &TServiceController::valueShown, m_view, &TServiceView::showValue);
    connect(c, &TServiceController::checkShown, m_view, &TServiceView::showCheck);
    connect(c, &TServiceController::sliderShown, m_view, &TServiceView::showSlider);
    connect(c, &TServiceController::labelText, m_view, &TServiceView::showText);
    connect(c, &TServiceController::labelVisible, m_view, &TServiceView::showLabel);
    connect(c, &TServiceController::lineAdded, m_view, &TServiceView::addLine);
    connect(c, &TServiceController::firstLineRemoved, m_view, &TServiceView::removeFirstLine);
    connect(c, &TServiceController::listCleared, m_view, &TServiceView::clearList);
    connect(c, &TServiceController::converterShown, m_view, &TServiceView::showConverter);
    connect(c, &TServiceController::stateShown, m_view, &TServiceView::showState);
    connect(c, &TServiceController::circleCaptionShown, m_view, &TServiceView::showCircleCaption);
    connect(c, &TServiceController::chartChanged, m_view, [this] { m_view->showChart(m_controller->chartSeries()); });
    connect(c, &TServiceController::statusShown, m_view, &TServiceView::showStatus);

    // View to controller.
    connect(m_view, &TServiceView::editChanged, c, &TServiceController::editChanged);
    connect(m_view, &TServiceView::editEntered, c, &TServiceController::editEntered);
    connect(m_view, &TServiceView::checkClicked, c, &TServiceController::checkClicked);
    connect(m_view, &TServiceView::sliderMoved, c, &TServiceController::sliderMoved);
    connect(m_view, &TServiceView::commandClicked, c, &TServiceController::command);
    connect(m_view, &TServiceView::stateChosen, c, &TServiceController::stateChosen);
    connect(m_view, &TServiceView::decEntered, c, &TServiceController::SerwisDecEditExit);
    connect(m_view, &TServiceView::hexEntered, c, &TServiceController::SerwisHexEditExit);
    connect(m_view, &TServiceView::tabChanged, c, [this](TServiceTab t) {
        m_controller->tabShown(t);
        if (t == TServiceTab::ZYL)
            m_view->drawReferenceCircle();
    });
    m_controller->tabShown(m_view->currentTab());
    m_view->showText(TServiceLabel::SerwisNazwaKatalogLabel, c->text(TServiceLabel::SerwisNazwaKatalogLabel));
    // The bars show the range in force at start.
    m_controller->UstawienieWskaznikowSygnaluPomiarowegoSerwis();

    connect(m_view, &TServiceView::connectClicked, this, &TServicePage::SerwisPolaczeniePolaczButtonClick);
    connect(m_view, &TServiceView::disconnectClicked, this, &TServicePage::SerwisPolaczenieRozlaczButtonClick);
    connect(m_view, &TServiceView::resetClicked, this, &TServicePage::SerwisPolaczenieResetButtonClick);
    connect(m_view, &TServiceView::loadClicked, this, &TServicePage::SerwisPolaczenieLoadButtonClick);
    connect(m_view, &TServiceView::searchClicked, this, &TServicePage::SerwisPolaczenieSzukajButtonClick);
    connect(m_view, &TServiceView::usbResetClicked, this, &TServicePage::SerwisUSBResetButtonClick);
    connect(m_view, &TServiceView::linkClicked, this, &TServicePage::SerwisPolaczenieUSBRadioButtonClick);
    // The model follows the operator's choice in the device list.
    connect(m_view, &TServiceView::deviceSelected, this, [this](int row) { m_deviceItems.wybrany = row; });

    m_optics = new TServiceOpticsController(*m_controller, {}, this);
    if (TServiceOpticsWidgets* o = m_view->opticsWidgets())
        ConnectServiceOptics(*o, *m_optics);
}

void TServicePage::XYUpdate()
{
    if (TAlignmentView* v = m_view->alignmentView())
        v->Notify(SignalReader);
}

TAlignmentView* TServicePage::alignmentView() const
{
    return m_view->alignmentView();
}

void TServicePage::AfterPagesCreated()
{
    // The page leaves the screen whenever the window shows another one.
    connect(form().MainNotebook, &QStackedWidget::currentChanged, this,
            [this](int n) { m_controller->pageShownChanged(n == TPage::Service); });
}

void TServicePage::Shown()
{
    form().setWindowTitle(WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software")) +
                          QStringLiteral(" - ") + WyswietlString(QStringLiteral("InfoSerwis"), QStringLiteral("Service")));
    m_controller->pageShownChanged(true);
}

QString TServicePage::VersionText5(std::int32_t wersja)
{
    return TServiceController::VersionText5(wersja);
}

QString TServicePage::VersionText4(std::int32_t wersja)
{
    return TServiceController::VersionText4(wersja);
}

// ---------------------------------------------------------------- handlers

void TServicePage::SerwisPolaczeniePolaczButtonClick()
{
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
    if (m_deviceItems.wybrany >= m_deviceItems.pozycje.size())
        m_deviceItems.wybrany = -1;
}

TSelectedDevice TServicePage::WybraneUrzadzenie() const
{
    TSelectedDevice w;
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
    // Through the controller, so what it keeps is what the page shows.
    switch (pole) {
    case TServiceVersionField::SystemSerial: m_controller->WyswietlNumerSystemu(tekst.toUInt()); return;
    case TServiceVersionField::AdcSerial: m_controller->WyswietlNumerADC(tekst.toUInt()); return;
    case TServiceVersionField::System: m_controller->showLabelText(TServiceLabel::SerwisWersjaSystemValueLabel, tekst); return;
    case TServiceVersionField::Adc: m_controller->showLabelText(TServiceLabel::SerwisWersjaADCValueLabel, tekst); return;
    case TServiceVersionField::Avr: m_controller->showLabelText(TServiceLabel::SerwisWersjaAVRValueLabel, tekst); return;
    case TServiceVersionField::Dsp: m_controller->showLabelText(TServiceLabel::SerwisWersjaDSPValueLabel, tekst); return;
    case TServiceVersionField::Board: m_controller->showLabelText(TServiceLabel::SerwisWersjaBoardValueLabel, tekst); return;
    case TServiceVersionField::Wireless:
        m_controller->showLabelText(TServiceLabel::SerwisWersjaSkyvaneValueLabel, tekst);
        return;
    }
}

void TServicePage::WyswietlMeteoSerwis(const std::vector<TWeatherLabel>& etykiety)
{
    m_view->showWeatherLabels(etykiety);
}

void TServicePage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    m_controller->WyswietlPoziom(poziom, flaga);
    m_view->showSignalLevel(poziom);
}

void TServicePage::AddZYLSeriesPoint(double x, double y)
{
    m_view->addCirclePoint(x, y);
}

void TServicePage::RemoveOldestZYLSeriesPoint(int n)
{
    m_view->removeOldestCirclePoints(n);
}

int TServicePage::ZYLSeriesCount() const
{
    return m_view->circlePointCount();
}

void TServicePage::RefreshServiceZYLChart()
{
    m_view->refreshCircle();
}

TServiceTab TServicePage::currentTab() const
{
    return m_view->currentTab();
}

} // namespace zyl

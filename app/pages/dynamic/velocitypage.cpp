/*
 * Joins the velocity page's two halves and answers the main window for them. The constructor wires
 * them both ways: what the controller emits lands in view slots, and what the operator does in the
 * view goes to the controller. Actions that need both halves or another part of the program
 * (printing, the clipboard, the axis dialog, the sign, accepting a signal) are handled here. The
 * controller's capture step is registered once the wiring stands and withdrawn in the destructor.
 */
#include "app/pages/dynamic/velocitypage.h"

#include "app/borrowedsettings.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/pagereport.h"
#include "app/pages/dynamic/velocityview.h"
#include "app/reports/reportresults_dynamic.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/signalthread.h"
#include "platform/chart/chart.h"
#include "ui/dialogs/skalowanieosi.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TVelocityPage::TVelocityPage(TMainForm& form) : TPage(form, TPage::Velocity, QStringLiteral("PredkoscMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TVelocityView(this);
    lay->addWidget(m_view);
    m_controller = new TVelocityController(form, this);
    TVelocityView* v = m_view;
    TVelocityController* c = m_controller;
    using C = TVelocityController;
    using V = TVelocityView;
    // The view keeps the addresses of the controller's own flags, so a change made by the axis
    // dialog counts at the next redraw without a signal. The flags must therefore stay alive as
    // long as the view can redraw.
    v->setAxisFlags(&c->yMinAuto(), &c->yMaxAuto());

    connect(c, &C::controlVisible, v, &V::showControl);
    connect(c, &C::controlText, v, &V::setControlText);
    connect(c, &C::chartMessageShown, v, &V::showChartMessage);
    connect(c, &C::chartTitleShown, v, &V::showChartTitle);
    connect(c, &C::chartRedrawn, v, &V::redrawChart);
    connect(c, &C::chartPointAdded, v, &V::addChartPoint);
    connect(c, &C::parametersShown, v, &V::showParameters);
    connect(c, &C::readingShown, v, &V::showReading);
    connect(c, &C::meanLineShown, v, &V::showMeanLine);
    connect(c, &C::digitsChanged, v, &V::showDigits);
    connect(c, &C::statusShown, v, &V::showStatus);
    // The limits are read from the view at the moment of the click, so the step is judged against
    // the limits valid then.
    connect(v, &V::digitsStepped, this, [c, v](int kierunek) {
        c->PredkoscWyswietlaczCyfryUpDownChangingEx(kierunek, v->digitsMinimum(), v->digitsMaximum());
    });
    connect(c, &C::windowTitleShown, this, [this](const QString& t) { SetPageTitle(this->form(), number(), t); });
    // Closes a loop: a redraw or a zoom makes the view report its range, and the controller works
    // out the parameters for that range.
    connect(v, &V::visibleRangeChanged, c, &C::PredkoscWyswietlParametry);

    connect(v, &V::startClicked, c, &C::PredkoscPomiarStartButtonClick);
    connect(v, &V::menuClicked, c, &C::PredkoscCyklMenuButtonClick);
    connect(v, &V::newClicked, c, &C::PredkoscCyklNowyButtonClick);
    connect(v, &V::acceptClicked, this, [] { OdczytSygnaluZalicz(); });
    connect(v, &V::previewClicked, this, [this] { raport(false); });
    connect(v, &V::printClicked, this, [this] { raport(true); });
    connect(v, &V::pointNumberAxisChosen, c, &C::PredkoscNumerPunktuMenuItemClick);
    connect(v, &V::timeAxisChosen, c, &C::PredkoscCzasMenuItemClick);
    connect(v, &V::yAxisDialogRequested, this, &TVelocityPage::PredkoscOsYMenuItemClick);
    connect(v, &V::copyRequested, this, &TVelocityPage::PredkoscKopiujDoSchowkaMenuItemClick);
    connect(v, &V::meanToggled, this, [this] {
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->PredkoscSredniaMenuItemClick();
    });
    connect(v, &V::signClicked, this, [this](bool plus) {
        if (TLinearPage* lin = this->form().pageOf<TLinearPage>()) {
            if (plus)
                lin->LinioweParametryZnakPlusSpeedButtonClick(false);
            else
                lin->LinioweParametryZnakMinusSpeedButtonClick(false);
        }
    });

    setCaptureStep(TPage::Velocity, c->CaptureStep());
}

TVelocityPage::~TVelocityPage()
{
    // Cleared only while the registered step is still this controller's; a step that another owner
    // has set since stays in force.
    if (captureStep(TPage::Velocity) == m_controller->CaptureStep())
        setCaptureStep(TPage::Velocity, nullptr);
}

void TVelocityPage::AfterPagesCreated() { m_controller->AfterPagesCreated(*this); }

void TVelocityPage::PokazZnak(bool plus) { Q_UNUSED(plus); }

void TVelocityPage::ZaliczenieWidoczne(bool przycisk, bool postepCzasu)
{
    Q_UNUSED(postepCzasu);
    // Velocity samples are taken continuously: the page has no accepted point.
    Q_UNUSED(przycisk);
}

void TVelocityPage::TabelaWartosci(bool widoczna) { m_view->showControl(TVelocityControl::Grid, widoczna); }

void TVelocityPage::PredkoscOsYMenuItemClick()
{
    // References into the controller, so the dialog writes straight into the flags the next redraw
    // reads.
    bool& autoMax = m_controller->yMaxAuto();
    bool& autoMin = m_controller->yMinAuto();
    bool zastosowany = false;
    if (m_osDialog) {
        zastosowany = m_osDialog(autoMax, autoMin);
    } else {
        TPositioningChartAxis os(m_view->chart()->leftAxis());
        zastosowany = SkalowanieOsiOn(os, 1, _predkosc, autoMax, autoMin);
    }
    // The ends must be taken before the redraw below, because the redraw restores fixed ends from
    // what was taken here.
    if (zastosowany)
        m_view->takeFixedAxisEnds();
    // Runs after a cancelled dialog too; false means the zoom is not kept.
    m_controller->WykresPredkoscWyswietl(false);
}

void TVelocityPage::PredkoscKopiujDoSchowkaMenuItemClick() { WykresKopiujDoSchowka(m_view->chart()); }

TReportSource TVelocityPage::reportSource() const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    // The results cover the samples between these two, so a zoomed chart prints figures for the
    // zoomed part and not for the whole record.
    const auto [pierwszy, ostatni] = m_controller->visibleRange();
    s.results[0] = VelocityReportResults(form().Cykl, pierwszy, ostatni, Predkosc_Unit.load());
    return s;
}

TReportOutcome TVelocityPage::raport(bool drukuj)
{
    // HasPrint needs browsing mode and at least one sample, so a call during a run ends here.
    if (!HasPrint())
        return NothingToPrint();
    const TReportSource zrodlo = reportSource();
    const QString tytul = m_controller->reportTitle();
    const QString parametr = m_controller->parameterTexts().value(0);
    // Not passed on, but it has to stay in scope: the chart carries its print legend only while
    // this object lives, so it must outlast the report call.
    const auto legenda = m_view->printLegend();
    return RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
        return RaportDrukowanieWykresOn(drukuj, m_view->chart(), tytul, parametr, zrodlo, &form());
    });
}

void TVelocityPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

void TVelocityPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    Q_UNUSED(flaga);
    m_view->showSignalLevel(poziom);
}

} // namespace zyl

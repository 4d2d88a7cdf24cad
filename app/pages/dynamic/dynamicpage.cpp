/*
 * Builds the dynamic page from a view of widgets and a controller of logic, and translates between
 * them. Operator actions travel as view signals to the controller, whose results come back as
 * signals to the view; report, axis-dialog, clipboard and vibrometer-clock requests are handled by
 * the page itself. The page also puts the controller's capture step into the slot for its page
 * number and withdraws it on destruction. Reports take their figures from the window's Cykl and
 * their picture from the view's chart.
 */
#include "app/pages/dynamic/dynamicpage.h"

#include "app/borrowedsettings.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/dynamic/dynamicview.h"
#include "app/pages/pagereport.h"
#include "app/pages/positioninggrid.h"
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

TDynamicPage::TDynamicPage(TMainForm& form) : TPage(form, TPage::Dynamic, QStringLiteral("DynamicMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TDynamicView(this);
    lay->addWidget(m_view);
    m_controller = new TDynamicController(form, this);
    TDynamicView* v = m_view;
    TDynamicController* c = m_controller;
    using C = TDynamicController;
    using V = TDynamicView;

    // Controller to view: the controller holds no widget, so a state it emits becomes visible only
    // through these connections.
    connect(c, &C::controlVisible, v, &V::showControl);
    connect(c, &C::controlText, v, &V::setControlText);
    connect(c, &C::rateListShown, v, &V::showRateList);
    connect(c, &C::timeShown, v, &V::showTime);
    connect(c, &C::deadTimeShown, v, &V::showDeadTime);
    connect(c, &C::averagingShown, v, &V::showAveraging);
    connect(c, &C::itemShown, v, &V::showItem);
    connect(c, &C::crcShown, v, &V::showCrc);
    connect(c, &C::sampleBarShown, v, &V::showSampleBar);
    connect(c, &C::chartRedrawn, v, &V::redrawChart);
    connect(c, &C::parametersShown, v, &V::showParameters);
    connect(c, &C::timingShown, v, &V::addTiming);
    connect(c, &C::windowTitleShown, this, [this](const QString& t) { SetPageTitle(this->form(), number(), t); });
    // The one link that closes a loop: a redraw makes the view report its visible range, the
    // controller works out the figures for it, and parametersShown brings them back to the labels.
    connect(v, &V::visibleRangeChanged, c, &C::DynamicWyswietlParametry);

    connect(v, &V::startClicked, c, &C::DynamicPomiarStartButtonClick);
    connect(v, &V::menuClicked, c, &C::DynamicPomiarMenuButtonClick);
    connect(v, &V::newClicked, c, &C::DynamicNowyPomiarButtonClick);
    connect(v, &V::previewClicked, this, [this] { raport(false); });
    connect(v, &V::printClicked, this, [this] { raport(true); });
    connect(v, &V::itemChosen, c, &C::DynamicParametryWyswietlaniaRadioGroupClick);
    connect(v, &V::rateChosen, c, &C::DynamicSampleRateComboBoxClick);
    connect(v, &V::timeChanged, c, &C::DynamicCzasPomiaruChange);
    connect(v, &V::deadTimeChanged, c, &C::DynamicMartwyCzasChange);
    connect(v, &V::thresholdChanged, c, &C::DynamicProgChange);
    connect(v, &V::dcClicked, c, &C::DynamicUstawDCCheckBoxClick);
    connect(v, &V::averagingChosen, c, &C::DynamicUsrednianieChange);
    connect(v, &V::vibrometerClockChosen, this, [this](int i) {
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->WibrometrComboBoxChange(i);
    });
    connect(v, &V::pointNumberAxisChosen, c, &C::DynamicNumerPunktuMenuItemClick);
    connect(v, &V::timeAxisChosen, c, &C::DynamicCzasMenuItemClick);
    connect(v, &V::yAxisDialogRequested, this, &TDynamicPage::DynamicOsYMenuItemClick);
    connect(v, &V::copyRequested, this, &TDynamicPage::DynamicKopiujDoSchowkaClick);

    // The view's rate list is empty until this call. Five rates are offered at first; the default
    // index 4 selects the fifth, 1 kHz, while an index of 5 or more has no entry here and leaves
    // nothing selected (-1).
    v->showRateList(5, c->rateIndex() < 5 ? c->rateIndex() : -1);
    v->showTime(c->measurementTime(), c->measurementTimeMaximum());
    // Kept after the connections, because a signal emitted before them would not reach the view.
    c->DynamicUstawCRC(true);
    setCaptureStep(TPage::Dynamic, c->CaptureStep());
}

TDynamicPage::~TDynamicPage()
{
    // Clears the slot only while it still holds this page's step, so a step put there since is
    // left alone. The controller is a child object, deleted in the QObject destructor, and so
    // still exists here.
    if (captureStep(TPage::Dynamic) == m_controller->CaptureStep())
        setCaptureStep(TPage::Dynamic, nullptr);
}

void TDynamicPage::AfterPagesCreated() { m_controller->AfterPagesCreated(*this); }

void TDynamicPage::DynamicOsYMenuItemClick()
{
    // References into the controller's own flags: what the dialog changes is already in force for
    // the redraw below, with nothing to copy back.
    bool& autoMax = m_controller->yMaxAuto();
    bool& autoMin = m_controller->yMinAuto();
    // Items 0 to 4 are quantities with an axis to scale; for item 5, the vibrometer, the dialog is
    // skipped and only the redraw follows.
    if (m_controller->item() < kDynamicItemVibrometer) {
        if (m_osDialog) {
            m_osDialog(autoMax, autoMin);
        } else {
            TPositioningChartAxis os(m_view->chart()->leftAxis());
            SkalowanieOsiOn(os, 1, m_controller->axisQuantity(), autoMax, autoMin);
        }
    }
    // false drops the zoom, so the new axis limits are not hidden behind an old zoomed range.
    m_controller->WykresDynamicWyswietlChart(false);
}

void TDynamicPage::UstawJednostki()
{
    // The record is kept in millimetres: the chart, its axis title and the
    // figures under it are drawn again in the new unit. Only on this page:
    // a redraw writes the derived values into the window's run store, which
    // another page's run may hold.
    if (activePageMeasurementIndex.load() == TPage::Dynamic && !Is_Pomiar_Start.load())
        m_controller->WykresDynamicWyswietlChart(false);
}

void TDynamicPage::DynamicKopiujDoSchowkaClick() { WykresKopiujDoSchowka(m_view->chart()); }

TReportSource TDynamicPage::reportSource() const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    // One result set, in slot 0, computed from the window's Cykl with the current item and
    // settings. The zoom on the chart has no part in it.
    s.results[0] = DynamicReportResults(form().Cykl, m_controller->item(), m_controller->settings());
    return s;
}

TReportOutcome TDynamicPage::raport(bool drukuj)
{
    // Without samples in the browsing view there is nothing to print, and the entry ends before a
    // source is built.
    if (!HasPrint())
        return NothingToPrint();
    const TReportSource zrodlo = reportSource();
    const QString tytul = m_controller->reportTitle();
    return RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
        return RaportDrukowanieWykresOn(drukuj, m_view->chart(), tytul, QString(), zrodlo, &form());
    });
}

void TDynamicPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

void TDynamicPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    // Only the level is shown; the flag has no use on this page.
    Q_UNUSED(flaga);
    m_view->showSignalLevel(poziom);
}

} // namespace zyl

/*
 * Joins the view and the controller of a continuous test and answers the main window on their
 * behalf. The constructor connects the controller's signals to the view and the view's clicks and
 * choices to the controller. Most requests from the main window go on to the controller; the
 * signal level goes straight to the view. For a printout, the controller's results are gathered
 * into a report source and handed over together with the view's charts. While the page lives, the
 * controller's capture step is registered under the page's number.
 */
#include "app/pages/continuous/dppage.h"

#include "app/mainform.h"
#include "app/pages/continuous/dp3dview.h"
#include "app/pages/continuous/dpview.h"
#include "app/pages/pagereport.h"
#include "app/reports/reportresults_dynamic.h"
#include "core/global.h"
#include "core/language.h"
#include "link/signalthread.h"
#include "platform/chart/chart.h"

#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TDPPage::TDPPage(TMainForm& form, TDPKind kind)
    : TPage(form, kind == TDPKind::DP3D ? TPage::DP3D : TPage::DP,
            kind == TDPKind::DP3D ? QStringLiteral("DP3DMainTabSheet") : QStringLiteral("DPMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_view = new TDPView(kind, this);
    lay->addWidget(m_view);
    m_controller = new TDPController(form, kind, this);
    TDPController* c = m_controller;
    TDPView* v = m_view;
    using C = TDPController;
    using V = TDPView;
    connect(c, &C::controlVisible, v, &V::showControl);
    connect(c, &C::controlEnabled, v, &V::enableControl);
    connect(c, &C::controlText, v, &V::showControlText);
    connect(c, &C::tabShown, v, &V::showTab);
    connect(c, &C::tabHeadersVisible, v, &V::showTabHeaders);
    connect(c, &C::runningChanged, v, &V::showRunning);
    connect(c, &C::passChartChanged, v, &V::showPassChart);
    connect(c, &C::noticeChanged, v, &V::showNotice);
    connect(c, &C::reportChanged, v, &V::showReport);
    connect(c, &C::serviceChartChanged, v, &V::showServiceChart);
    connect(c, &C::serviceChartCleared, v, &V::clearServiceChart);
    connect(c, &C::pointsShown, v, &V::showPoints);
    connect(c, &C::digitsShown, v, &V::showDigits);
    connect(c, &C::hintShown, v, &V::showHint);
    connect(c, &C::liveValue, v, &V::showLiveValue);
    connect(c, &C::distanceUnitShown, v, &V::showDistanceUnit);

    connect(v, &V::startClicked, c, &C::DPStartButtonClick);
    connect(v, &V::menuClicked, c, &C::DPMenuButtonClick);
    connect(v, &V::zeroClicked, c, &C::DPClearValueButtonClick);
    connect(v, &V::newClicked, c, &C::DPNewMeasurementButtonClick);
    connect(v, &V::reportClicked, c, &C::DPShowReportButtonClick);
    connect(v, &V::backClicked, c, &C::DPBackToPreviewButtonClick);
    connect(v, &V::printClicked, this, [this] { raport(true); });
    connect(v, &V::previewClicked, this, [this] { raport(false); });
    connect(v, &V::signClicked, c, &C::DPDisplaySignPngBitBtnClick);
    connect(v, &V::digitsStepped, c, &C::DPDisplayDigitsStep);
    connect(v, &V::firstPointLeft, c, &C::DPFirstPointExit);
    connect(v, &V::lastPointLeft, c, &C::DPLastPointExit);
    connect(v, &V::standardChosen, c, &C::DPTabControlChange);
    connect(v, &V::serviceTabShown, c, &C::DPServiceTabShown);
    connect(v, &V::button3DClicked, c, &C::DP3D3DButtonClick);
    connect(v, &V::velocityClicked, c, &C::DP3DVelocityTabClick);
    // tabs3D() gives the transverse tabs, which the view creates for DP3D alone. On the DP page
    // the straightness, velocity and statistics signals therefore stay without a receiver.
    if (TDP3DTabs* t = v->tabs3D()) {
        connect(c, &C::straightnessChanged, t, &TDP3DTabs::showStraightness);
        connect(c, &C::velocityChanged, t, &TDP3DTabs::showVelocity);
        connect(c, &C::choicesShown, t, &TDP3DTabs::showChoices);
        // The notice goes to two receivers: the label on the measurement chart, connected above,
        // and these tabs.
        connect(c, &C::noticeChanged, t, &TDP3DTabs::showNotice);
        connect(t, &TDP3DTabs::statisticsChosen, c, &C::DP3DStatisticsChosen);
        connect(t, &TDP3DTabs::avgLevelChosen, c, &C::DP3DAvgLevelChosen);
        connect(t, &TDP3DTabs::redrawClicked, c, &C::DP3DShowVelocityChart);
    }
    // A notice set while the controller was being constructed was signalled before anything was
    // connected. The current one is therefore handed over by hand, here and to the 3D tabs below.
    v->showNotice(c->notice());
    if (TDP3DTabs* t = v->tabs3D())
        t->showNotice(c->notice());
    // Registered after the connections are made, so that what the capture step reports from now on
    // finds the view listening.
    setCaptureStep(number(), c->CaptureStep());
}

TDPPage::~TDPPage()
{
    // The entry is cleared only while it is still this controller's: a step registered since then
    // under the same number must stay. The destructor's body runs before Qt deletes the page's
    // children, so the controller can still be asked here.
    if (captureStep(number()) == m_controller->CaptureStep())
        setCaptureStep(number(), nullptr);
}

void TDPPage::AfterPagesCreated() { m_controller->AfterPagesCreated(*this); }
void TDPPage::Shown() { m_controller->ShowFileName(); }
void TDPPage::RestartPage() { m_controller->DPStart(); }
void TDPPage::UstawJednostki() { m_controller->UstawJednostki(); }
bool TDPPage::SavedCheck() { return m_controller->IsDPMeasurementSaved(); }
void TDPPage::UstawMenu() { m_controller->UstawMenu(); }
TRecentFileList* TDPPage::RecentList() { return m_controller->RecentList(); }
const TFileKind* TDPPage::FileKind() const { return m_controller->FileKind(); }
const TExportKind* TDPPage::ExportKind() const { return m_controller->ExportKind(); }
bool TDPPage::SaveDataFile(const QString& path) { return m_controller->SaveDataFile(path); }
bool TDPPage::CompanionSave(const QString& path) { return m_controller->CompanionSave(path); }
bool TDPPage::ExportData(const QString& path) { return m_controller->ExportData(path); }
void TDPPage::ShowFileName() { m_controller->ShowFileName(); }

bool TDPPage::OdczytDanych(const QString& path, bool dodaj)
{
    // A continuous test has one run: nothing is added to it.
    if (dodaj)
        return false;
    return m_controller->OdczytDanych(path);
}

bool TDPPage::HasPrint() const
{
    // The state the controller keeps for the button decides, not the widget itself. raport() asks
    // the same question, so the menu commands and the page's buttons refuse alike during a run.
    return m_controller->isEnabled(TDPControl::ReportButton) && !m_controller->running();
}

void TDPPage::PokazPiktogram(bool piktogram)
{
    m_controller->PokazPiktogram(piktogram);
}

TReportSource TDPPage::reportSource() const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    const TDPController& c = *m_controller;
    // The header becomes row 0 of the grid and the results follow it: ten result rows make a grid
    // of eleven.
    QList<QStringList> siatka{c.report().header};
    siatka += c.report().rows;
    s.results[0] = ContinuousReportResults(siatka, true, c.spliter().GetFeedrate());
    // Both tests print the results of the standard chosen: both name it.
    s.normText = DPReportStandard(c.standard());
    // On the DP page these two fields keep the defaults of TReportSource.
    if (c.kind() == TDPKind::DP3D) {
        s.dp3dStatistics = c.statistics();
        s.dp3dResults = {c.straightness3D().xResult, c.straightness3D().yResult};
    }
    return s;
}

TReportOutcome TDPPage::raport(bool drukuj)
{
    // The print and preview buttons call raport() directly, without asking HasPrint() first, so
    // the test has to be made here.
    if (!HasPrint())
        return NothingToPrint();
    TDPController& c = *m_controller;
    // The rows are empty as long as no report has been prepared. They must be filled before
    // reportSource() copies them, or the printed grid would hold its header alone.
    if (c.report().rows.isEmpty())
        c.DPPrepareStandardReport();
    const TReportSource zrodlo = reportSource();
    const QString poz = WyswietlString(QStringLiteral("InfoWykPoz"), QStringLiteral("Positioning chart"));
    if (TDP3DTabs* t = m_view->tabs3D()) {
        const QString sep = QStringLiteral(" - ");
        // The titles stand in the order of the charts handed over below: report chart, X, Y.
        // Reordering one list without the other would print a chart under another's title.
        const std::array<QString, 3> tytuly{
            poz, poz + sep + WyswietlString(QStringLiteral("InfoOsPozioma"), QStringLiteral("Horizontal")),
            poz + sep + WyswietlString(QStringLiteral("InfoOsPionowa"), QStringLiteral("Vertical"))};
        return RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
            return RaportDrukowanieDP3D(drukuj, {m_view->reportChart(), t->xChart(), t->yChart()}, tytuly, {}, zrodlo,
                                        &form());
        });
    }
    // The backlash is taken as the text the view's label holds at this moment, whether the label
    // is on screen or not.
    return RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
        return RaportDrukowanieWykresOn(drukuj, m_view->reportChart(), poz, m_view->backlashText(), zrodlo, &form());
    });
}

void TDPPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

void TDPPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    // The level alone is displayed; the flag has no effect on the page.
    Q_UNUSED(flaga);
    m_view->showSignalLevel(poziom);
}

} // namespace zyl

/*
 * Joins a widget panel and a controller into one page: the constructor connects their signals in
 * both directions, and the main window's calls are mostly passed straight to the controller.
 * Preview, print and the axis dialog are handled here because they need the view's charts or
 * buttons together with the controller's data. The page owns the two flags for the time chart's
 * left axis, which the dialog writes and the view reads through pointers. The controller's capture
 * step is registered for the Fft page at the end of construction and taken back in the destructor.
 */
#include "app/pages/dynamic/fftpage.h"

#include "app/borrowedsettings.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/dynamic/fftcircularityview.h"
#include "app/pages/dynamic/fftview.h"
#include "app/pages/pagereport.h"
#include "app/pages/positioninggrid.h"
#include "app/reports/reportresults_dynamic.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/signalthread.h"
#include "platform/chart/chart.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TFftPage::TFftPage(TMainForm& form) : TPage(form, TPage::Fft, QStringLiteral("FFTMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TFftView(this);
    lay->addWidget(m_view);
    m_controller = new TFftController(form, this);
    TFftView* v = m_view;
    TFftController* c = m_controller;
    using C = TFftController;
    using V = TFftView;
    // The view keeps these addresses, not copies, so a flag changed by the axis dialog counts at
    // its next redraw that does not keep the zoom. The order here is minimum, maximum; the dialog
    // takes maximum first.
    v->setAxisFlags(&FFTWykresCzas_Y_Min_Auto, &FFTWykresCzas_Y_Max_Auto);

    // Controller to view: a signal sent before its connection exists is lost, so the wiring is
    // complete before the capture step is registered below.
    connect(c, &C::controlVisible, v, &V::showControl);
    connect(c, &C::controlText, v, &V::setControlText);
    connect(c, &C::menuSheetShown, v, &V::showMenuSheet);
    connect(c, &C::chartSheetShown, v, &V::showChartSheet);
    connect(c, &C::sampleBarShown, v, &V::showSampleBar);
    connect(c, &C::timingsShown, v, &V::showTimings);
    connect(c, &C::averagingShown, v, &V::showAveraging);
    connect(c, &C::methodShown, v, &V::showMethod);
    connect(c, &C::choicesShown, v, &V::showChoices);
    connect(c, &C::chartsRedrawn, v, &V::redrawCharts);
    connect(c, &C::livePointAdded, v, &V::addLivePoint);
    connect(c, &C::circularityShown, v, &V::showCircularity);
    connect(c, &C::timingLine, v, &V::addTimingLine);
    connect(c, &C::statusShown, v, &V::showStatus);
    connect(c, &C::windowTitleShown, this, [this](const QString& t) { SetPageTitle(this->form(), number(), t); });

    // View to controller, except where the page has its own part: reports and the axis dialog need
    // widgets that the controller is not handed here.
    connect(v, &V::startClicked, this, &TFftPage::FFTPomiarStartButtonClick);
    connect(v, &V::menuClicked, c, &C::FFTCyklMenuButtonClick);
    connect(v, &V::newClicked, c, &C::FFTCyklNowyButtonClick);
    connect(v, &V::previewClicked, this, &TFftPage::FFTCyklPodgladButtonClick);
    connect(v, &V::printClicked, this, &TFftPage::FFTCyklDrukujButtonClick);
    connect(v, &V::timeQuantityChosen, c, &C::setTimeQuantity);
    connect(v, &V::frequencyLineChosen, c, &C::setFrequencyLine);
    connect(v, &V::logXToggled, c, &C::setLogX);
    connect(v, &V::logYToggled, c, &C::setLogY);
    connect(v, &V::constantToggled, c, &C::setConstantComponent);
    connect(v, &V::pointNumberAxisChosen, c, &C::setPointNumberAxis);
    connect(v, &V::timeAxisDialogRequested, this, &TFftPage::FFTCzasOsYMenuItemClick);
    connect(v, &V::timingChosen, c, &C::FFTCzasPomiaruComboBoxChange);
    connect(v, &V::averagingChosen, c, &C::FFTUsrednianieComboBoxChange);
    // With a menu command object the choice takes the same way as the menu's own button; without
    // one the controller is set directly, so the radio button still has an effect.
    connect(v, &V::singleMethodClicked, this, [this] {
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->RadioButton1Click();
        else
            m_controller->SetFftMethod(_fft_pojedynczy);
    });
    connect(v, &V::continuousMethodClicked, this, [this] {
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->RadioButton2Click();
        else
            m_controller->SetFftMethod(_fft_ciagly);
    });

    setCaptureStep(TPage::Fft, c->CaptureStep());
}

// Clears the slot only while it still holds this controller's step. If another step has been
// registered for the Fft page meanwhile, it stays in place.
TFftPage::~TFftPage()
{
    if (captureStep(TPage::Fft) == m_controller->CaptureStep())
        setCaptureStep(TPage::Fft, nullptr);
}

void TFftPage::AfterPagesCreated() { m_controller->AfterPagesCreated(*this); }
void TFftPage::RestartPage() { m_controller->Restart(); }
bool TFftPage::SavedCheck() { return m_controller->Is_FFTZapis_OK(); }
void TFftPage::UstawMenu() { m_controller->UstawMenu(); }
TRecentFileList* TFftPage::RecentList() { return m_controller->RecentList(); }
void TFftPage::WyswietlanieStatus() { m_controller->WyswietlanieStatus(); }
void TFftPage::ConfigurationApplied(const TConfigurationChange& change)
{
    // What changed makes no difference here: each applied configuration leads to the same
    // controller call.
    Q_UNUSED(change);
    m_controller->FFTKoniecKonfiguracja(false);
}
const TFileKind* TFftPage::FileKind() const { return m_controller->FileKind(); }
const TExportKind* TFftPage::ExportKind() const { return m_controller->ExportKind(); }
bool TFftPage::SaveDataFile(const QString& path) { return m_controller->SaveDataFile(path); }
bool TFftPage::ExportData(const QString& path) { return m_controller->ExportData(path); }

bool TFftPage::OdczytDanych(const QString& path, bool dodaj)
{
    // A file cannot be added to the record already loaded. The request is refused before the
    // controller is called, so the current data stay as they are.
    if (dodaj)
        return false;
    return m_controller->FFTOdczytDanych(path);
}

void TFftPage::UstawJednostki()
{
    // Units changed: the charts and the statistics show the new ones.
    if (activePageMeasurementIndex.load() == TPage::Fft && !Is_Pomiar_Start.load())
        m_controller->WykresFFTWyswietl(false, true);
}

void TFftPage::SetFftMethod(TFFT_Metoda metoda) { m_controller->SetFftMethod(metoda); }
void TFftPage::WykresFFTWyswietl(bool zachowajZoom, bool oblicz) { m_controller->WykresFFTWyswietl(zachowajZoom, oblicz); }
void TFftPage::FFTPrzegladanie() { m_controller->FFTPrzegladanie(); }
void TFftPage::UstawCzasyFFT(const QStringList& timings, int wybrany) { m_controller->UstawCzasyFFT(timings, wybrany); }
void TFftPage::WykresCzasowy(bool widoczny) { m_controller->WykresCzasowy(widoczny); }
void TFftPage::MenuFFTBitBtnClick() { m_controller->MenuFFTBitBtnClick(); }
void TFftPage::CyrkulacjaBitBtnClick() { m_controller->CyrkulacjaBitBtnClick(); }
void TFftPage::FFTPomiarStartButtonClick() { m_controller->FFTPomiarStartButtonClick(); }

void TFftPage::FFTCzasOsYMenuItemClick()
{
    TChart* wykres = m_view->timeChart();
    // The dialog changes the flags by reference. A dialog set through setAxisDialog replaces the
    // program's one and must keep the order maximum, minimum, since two bools swapped by mistake
    // still compile.
    const bool zastosowany = m_osDialog ? m_osDialog(FFTWykresCzas_Y_Max_Auto, FFTWykresCzas_Y_Min_Auto)
                                        : ChartAxisScaling(wykres->leftAxis(), 1, FFTWykresCzas_Y_Max_Auto, FFTWykresCzas_Y_Min_Auto);
    if (zastosowany) {
        // The applied ends are stored before any full redraw can restore older ones. The redraw
        // that follows keeps the zoom, which leaves the axis ranges just as the dialog set them.
        m_view->takeFixedAxisEnds();
        m_controller->WykresFFTWyswietl(true, false);
    }
}

TReportSource TFftPage::reportSource() const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    // The figures use the quantity and units the controller currently reports, so the numbers go
    // with the chart printed beside them.
    s.results[0] = FftReportResults(form().Cykl, m_controller->statisticsQuantity(), m_controller->units());
    return s;
}

TReportOutcome TFftPage::raport(bool drukuj)
{
    // HasPrint needs both browsing mode and a valid record, so a report asked for during a
    // measurement ends here.
    if (!HasPrint())
        return NothingToPrint();
    const TReportSource zrodlo = reportSource();
    const QStringList t = m_controller->reportTitles(drukuj);
    const QList<TChart*> w = m_view->reportCharts();
    // The lambda captures this function's locals by reference, so it has to run before raport
    // returns and must not be stored for later.
    return RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
        // Charts and titles are paired by index: 0 is the frequency chart, 1 the time chart.
        // value() gives null or an empty string for a missing entry instead of reading past the
        // list.
        return RaportDrukowanieWykresMultiOn(drukuj, {w.value(0), w.value(1), nullptr},
                                             {t.value(0), t.value(1), QString()}, {}, zrodlo, &form());
    });
}

void TFftPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

void TFftPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    Q_UNUSED(flaga);
    m_view->showSignalLevel(poziom);
}

} // namespace zyl

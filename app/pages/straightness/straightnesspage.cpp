/*
 * Joins the straightness view and its controller into one page and answers the main window for
 * them. The constructor wires the controller's signals to the view's slots and the operator's
 * clicks back to the controller. What needs both halves, or other pages, stays here: the display
 * sign, the value-axis dialog and the chart report. The main window's calls are mostly passed
 * straight on to the controller, with values read from the view where it needs them. The
 * controller's capture step is registered when the page is built and withdrawn when it is
 * destroyed.
 */
#include "app/pages/straightness/straightnesspage.h"

#include <optional>

#include "app/borrowedsettings.h"
#include "app/mainform.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/straightness/straightnessview.h"
#include "app/pages/pagereport.h"
#include "app/pages/straightness/straightnessreportsource.h"
#include "core/global.h"
#include "core/language.h"
#include "app/log.h"
#include "core/log.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/signalthread.h"
#include "platform/chart/chart.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TStraightnessPage::TStraightnessPage(TMainForm& form)
    : TPage(form, TPage::Straightness, QStringLiteral("ProstoliniowoscMainTabSheet"))
{
    // The view and the controller get this page as their parent and have to exist before the
    // wiring below, which copies both pointers into its slots.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TProstoliniowoscView(this);
    lay->addWidget(m_view);
    m_controller = new TProstoliniowoscController(form, this);
    TProstoliniowoscView* v = m_view;
    TProstoliniowoscController* c = m_controller;
    using C = TProstoliniowoscController;
    using V = TProstoliniowoscView;

    connect(c, &C::controlVisible, v, &V::showControl);
    connect(c, &C::controlEnabled, v, &V::enableControl);
    connect(c, &C::controlText, v, &V::setControlText);
    connect(c, &C::methodItemShown, v, &V::showMethodItem);
    connect(c, &C::opticsShown, v, &V::showOptics);
    connect(c, &C::promptShown, v, &V::showPrompt);
    connect(c, &C::dwellShown, v, &V::showDwell);
    connect(c, &C::chartPointAdded, v, &V::addChartPoint);
    connect(c, &C::chartTitleShown, v, &V::showChartTitle);
    connect(c, &C::chartsRedrawn, v, &V::redrawCharts);
    connect(c, &C::rangeTextsShown, v, &V::showRangeTexts);
    // This connection runs the other way: a changed visible range in the view makes the controller
    // work out the range again, and the new texts return through rangeTextsShown.
    connect(v, &V::visibleRangeChanged, c, &C::ProstoliniowoscWyswietlDs);
    connect(c, &C::windowTitleShown, this, [this](const QString& t) { SetPageTitle(this->form(), number(), t); });
    connect(c, &C::statusShown, v, &V::showStatus);
    connect(c, &C::lineItemsShown, v, &V::showLineItems);
    connect(c, &C::mapShown, v, &V::showMap);
    connect(c, &C::lineOpticsLocked, v, &V::lockLineOptics);
    connect(c, &C::opticsCheckShown, v, &V::showOpticsCheck);
    connect(c, &C::tiltorImageChanged, v, &V::showTiltorImage);
    // A resize only passes on the new width. The controller lays the texts out for it and answers
    // with statusShown, the same path WyswietlanieStatus takes.
    connect(v, &V::statusBarResized, c, &C::StatusTexts);
    // The controller decides whether the click counts: it has to be browsing and the panel index
    // at least 2, so a click on panel 1 opens no menu. The choice then arrives through
    // statisticChosen, which stores it and evaluates the run again.
    connect(v, &V::statusBarClicked, c, [v, c](int panel, QPoint gdzie) {
        if (c->ProstoliniowoscStatusBarClick(panel))
            v->showStatisticMenu(gdzie, ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki);
    });
    connect(v, &V::statisticChosen, c, &C::StatisticChosen);
    connect(v, &V::xAxisChosen, c, &C::XAxisChosen);
    // Handled by the page because the dialog needs the chart axis from the view and the
    // automatic-end flags from the controller.
    connect(v, &V::valueAxisClicked, this, &TStraightnessPage::osY);
    connect(v, &V::backClicked, c, &C::ProstoliniowoscCyklWrocButtonClick);
    connect(v, &V::newLineClicked, c, &C::ProstoliniowoscCyklNowyButtonClick);
    connect(v, &V::measureLineClicked, c, &C::ProstoliniowoscPrzegladaniePowtorzPomiarButtonClick);
    connect(v, &V::lineChosen, c, &C::ProstoliniowoscParametryNrOsiComboBoxChange);
    // Ends in the same handler as the combo's lineChosen, except that the controller ignores
    // picture clicks for the extended envelope.
    connect(v, &V::mapLineClicked, c, &C::ProstoliniowoscParametryImageMouseDown);
    connect(c, &C::readingShown, v, &V::showReading);
    connect(c, &C::remeasureAvailable, v, &V::showRemeasure);
    // Picking a grid row only marks the point to measure again, and a negative index clears the
    // mark. remeasurePicked marks it and asks at once: index 4 asks about point 5.
    connect(v, &V::gridRowPicked, c, &C::setRemeasurePoint);
    connect(v, &V::remeasurePicked, c, &C::remeasurePicked);
    connect(v, &V::remeasureClicked, c, &C::DomierzPunktMenuItemClick);
    connect(c, &C::arrowErrorShown, v, &V::showArrowError);
    connect(v, &V::digitsStepped, c, &C::ProstoliniowoscWyswietlaczCyfryUpDownChangingEx);
    connect(c, &C::digitsShown, v, &V::showDigits);
    connect(v, &V::chartZeroToggled, c, &C::ChartZeroToggled);
    connect(v, &V::quickAcceptToggled, c, &C::setQuickAccept);
    // The sign belongs to the live display: its buttons set every page's pair.
    // The operator chose the sign: a calibration no longer stands.
    auto znak = [this](bool plus) {
        // The sign is switched before the calibration is set to undefined, and the switch happens
        // even when there is no menu object to take the new status.
        setDisplaySign(plus, true);
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->StraightnessChangeSignCalibrationStatus(_scs_undefined);
    };
    // znak is captured by value because it is a local of this constructor, while the slots run
    // after the constructor has returned.
    connect(v, &V::signPlusClicked, this, [znak] { znak(true); });
    connect(v, &V::signMinusClicked, this, [znak] { znak(false); });
    // Without a menu object the click still has an effect: the correction type is applied directly
    // through the controller.
    connect(v, &V::opticsConfigClicked, this, [this] {
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->StraightnessOpticsConfigPngBitBtnClick();
        else
            ProstoliniowoscUstawTypKorekty();
    });
    connect(v, &V::signCalibrationClicked, this, [this] {
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->StraightnessSignCalibrationPngBitBtnClick();
    });
    // The signals above report changes only, so the starting sign and calibration picture are set
    // by hand. showSign expects true for plus, hence the negation.
    v->showSign(!LinearMinusSign());
    v->showSignCalibrationStatus(SignCalibrationStatusPicture(ProstoliniowoscCalibrationSign));

    connect(v, &V::startClicked, this, &TStraightnessPage::ProstoliniowoscPomiarStartButtonClick);
    connect(v, &V::zeroClicked, c, &C::ProstoliniowoscPomiarZerowanieButtonClick);
    connect(v, &V::acceptClicked, c, &C::ProstoliniowoscPomiarZaliczenieButtonClick);
    connect(v, &V::menuClicked, c, &C::ProstoliniowoscCyklMenuButtonClick);
    connect(v, &V::nextCycleClicked, c, &C::ProstoliniowoscNastepnyButtonClick);
    connect(v, &V::repeatClicked, c, &C::ProstoliniowoscPowtorzButtonClick);
    connect(v, &V::reportClicked, c, &C::ProstoliniowoscRaportButtonClick);
    // Preview and print go to the page instead of the controller because the report takes its
    // charts from the view.
    connect(v, &V::previewClicked, this, &TStraightnessPage::ProstoliniowoscCyklPodgladButtonClick);
    connect(v, &V::printClicked, this, &TStraightnessPage::ProstoliniowoscCyklDrukujButtonClick);
    connect(v, &V::methodChosen, c, &C::MethodChosen);
    // The chosen type is stored in the shared variable first, since the call after it takes no
    // argument.
    connect(v, &V::opticsClicked, c, [c](int typ) {
        ProstoliniowoscTypKorekty.store(typ);
        c->ProstoliniowoscUstawTypKorekty();
    });
    connect(v, &V::firstClicked, c, &C::firstCycle);
    connect(v, &V::previousClicked, c, &C::previousCycle);
    connect(v, &V::nextClicked, c, &C::nextCycle);
    connect(v, &V::lastClicked, c, &C::lastCycle);
    connect(v, &V::deleteFirstPointClicked, c, &C::UsunPierwszyPunktMenuItemClick);
    connect(v, &V::deleteLastPointClicked, c, &C::UsunOstatniPunktMenuItemClick);
    connect(v, &V::pointClicked, c, &C::chartPointClicked);
    connect(v, &V::arrowsDragged, c, &C::arrowsMoved);
    connect(v, &V::gridClicked, this, [this] {
        if (TMenuCommands* m = PoleceniaMenu(this->form()))
            m->ProstoliniowoscOdchylkaClick();
    });

    // Registered at the end, when the controller's signals already reach the view.
    setCaptureStep(TPage::Straightness, c->CaptureStep());
}

TStraightnessPage::~TStraightnessPage()
{
    // The step is cleared only if it is still this controller's own. If another page object has
    // registered its step in the meantime, clearing it here would cut that one off. The controller
    // is still alive at this point, because Qt deletes child objects in the base destructor, after
    // this body.
    if (captureStep(TPage::Straightness) == m_controller->CaptureStep())
        setCaptureStep(TPage::Straightness, nullptr);
}

void TStraightnessPage::AfterPagesCreated() { m_controller->AfterPagesCreated(*this); }
void TStraightnessPage::RestartPage() { m_controller->Restart(); }
bool TStraightnessPage::SavedCheck() { return m_controller->Is_ProstoliniowoscZapis_OK(true); }
void TStraightnessPage::UstawMenu() { m_controller->UstawMenu(); }
TRecentFileList* TStraightnessPage::RecentList() { return m_controller->RecentList(); }
void TStraightnessPage::SpaceKey() { m_controller->SpaceKey(); }
void TStraightnessPage::Enter() { m_controller->Enter(); }
void TStraightnessPage::ConfigurationApplied(const TConfigurationChange& change)
{
    // Only the straightness part of the change is handed on.
    m_controller->ProstoliniowoscKoniecKonfiguracja(change.straightness);
}
const TFileKind* TStraightnessPage::FileKind() const { return m_controller->FileKind(); }
const TExportKind* TStraightnessPage::ExportKind() const { return m_controller->ExportKind(); }
bool TStraightnessPage::OdczytDanych(const QString& path, bool dodaj) { return m_controller->OdczytDanych(path, dodaj); }
bool TStraightnessPage::SaveDataFile(const QString& path) { return m_controller->SaveDataFile(path); }
bool TStraightnessPage::ExportData(const QString& path) { return m_controller->ExportData(path); }
void TStraightnessPage::ProstoliniowoscUstawTypKorekty() { m_controller->ProstoliniowoscUstawTypKorekty(); }
void TStraightnessPage::ProstoliniowoscPrzegladanie() { m_controller->ProstoliniowoscPrzegladanie(); }
void TStraightnessPage::WykresProstoliniowoscWyswietl(int cykl, bool zachowajZoom)
{
    m_controller->WykresProstoliniowoscWyswietl(cykl, zachowajZoom);
}
// The controller holds no widgets, so the width the panels are laid out for is read from the view
// at each call.
void TStraightnessPage::WyswietlanieStatus() { m_controller->StatusTexts(m_view->statusBarWidth()); }
void TStraightnessPage::UstawJednostki()
{
    // The digit selector belongs to the view, so its maximum is handed over before the units are
    // set.
    m_controller->takeDigitSelector(m_view->digitsMaximum());
    m_controller->UstawJednostki();
}
void TStraightnessPage::setDisplaySign(bool plus, bool klik)
{
    // The map's measured lines keep the sign they were measured with.
    const std::optional<std::int32_t> znakMapy =
        m_controller->mapKeepsItsSign() ? std::optional(ProstoliniowoscZnakKorekrty.load()) : std::nullopt;
    // The linear page's own plus and minus handlers do the switching, so both pages share one
    // path. Without a linear page the sign stays as it was.
    if (auto* lin = form().pageOf<TLinearPage>()) {
        if (plus)
            lin->LinioweParametryZnakPlusSpeedButtonClick(klik);
        else
            lin->LinioweParametryZnakMinusSpeedButtonClick(klik);
    }
    // Written back after the handler, which may have changed the shared sign. The test asks
    // whether a value was kept, not whether it is nonzero: a kept -1 is -1 again even after plus
    // was chosen.
    if (znakMapy)
        ProstoliniowoscZnakKorekrty.store(*znakMapy);
}

// Only shows the sign; setDisplaySign is the call that changes it.
void TStraightnessPage::PokazZnak(bool plus) { m_view->showSign(plus); }
void TStraightnessPage::PokazStatusKalibracjiZnaku(const QString& obrazek)
{
    m_view->showSignCalibrationStatus(obrazek);
}

void TStraightnessPage::osY(bool pionowy)
{
    TChart* w = pionowy ? m_view->verticalChart() : m_view->horizontalChart();
    // Both flags are references into the controller's table, first index 0 for the vertical chart
    // and 1 for the horizontal, second index 1 for the maximum and 0 for the minimum. What the
    // dialog writes is therefore controller state at once.
    bool& autoMax = m_controller->AxisAutomatic(pionowy, true);
    bool& autoMin = m_controller->AxisAutomatic(pionowy, false);
    const bool zastosowany = m_osDialog ? m_osDialog(w->leftAxis(), autoMax, autoMin)
                                        : ChartAxisScaling(w->leftAxis(), 1, autoMax, autoMin);
    // The chart is redrawn only when the dialog was applied, and without keeping the zoom.
    if (zastosowany)
        m_controller->ValueAxisScaled();
}

void TStraightnessPage::MenuProstoliniowoscBitBtnClick() { m_controller->MenuProstoliniowoscBitBtnClick(); }
void TStraightnessPage::ProstoliniowoscPomiarStartButtonClick() { m_controller->ProstoliniowoscPomiarStartButtonClick(); }

void TStraightnessPage::ProstoliniowoscStatystyka(int cykl)
{
    m_controller->ProstoliniowoscStatystyka(cykl);
}

void TStraightnessPage::raport(bool drukuj)
{
    // Without an evaluated run there is nothing to print.
    if (!m_controller->browsing()) {
        NothingToPrint();
        return;
    }
    const TStraightnessReport r = m_controller->reportRequest();
    // The vertical chart is always entry 0. Entry 1 exists only when obaWykresy is set, so
    // wykresy[1] may be read only under that same flag.
    QList<TChart*> wykresy{m_view->verticalChart()};
    if (r.obaWykresy)
        wykresy.append(m_view->horizontalChart());
    TStraightnessReportData dane;
    // value() yields an empty string for an index the list does not have, so a report with a
    // single range text needs no special case.
    BuildStraightnessReportSource(form(), number(), m_controller->Method(), r.parametry.value(0), r.parametry.value(1),
                                  m_controller->evalOptions(), dane);
    // The results are those of the run shown: the document names it, in the
    // results and on the chart's legend.
    QString run;
    // The cycle index counts from 0: index 2 is printed as series 3. For a line of a flatness map,
    // or a negative index, run stays empty and no series row is added.
    if (!form().Prostoliniowosc_Mapa_Plaskosci && r.cykl >= 0) {
        const QString nr = QString::number(r.cykl + 1);
        const QString seria = WyswietlString(QStringLiteral("RaportNrSerii"), QStringLiteral("Series no."));
        TReportResults& wyniki = dane.source.results[0];
        // Caption and value go in at the front together, so that the two lists keep matching index
        // by index.
        wyniki.captions.prepend(seria);
        wyniki.values.prepend(nr);
        run = seria + u' ' + nr;
    }
    // The buttons are looked up by object name, so renaming them in the view would leave null
    // pointers in this list.
    const QList<QPushButton*> przyciski{findChild<QPushButton*>(QStringLiteral("ProstoliniowoscCyklDrukujButton")),
                                        findChild<QPushButton*>(QStringLiteral("ProstoliniowoscCyklPodgladButton"))};
    m_view->beginReport(run);
    // The lambda captures locals by reference and so must run before this function returns. Its
    // return type is deduced, so each return in it has to give a TReportOutcome.
    RunReportEntry(przyciski, "ErrDrukWykr", "Error while printing the chart.", [&] {
        try {
            if (m_raport)
                return m_raport(drukuj, wykresy, r.tytuly, r.parametry, dane.source);
            // The two-chart routine takes three slots; the third is filled with a null chart and
            // empty texts.
            if (r.obaWykresy)
                return RaportDrukowanieWykresMultiOn(drukuj, {wykresy[0], wykresy[1], nullptr},
                                                     {r.tytuly.value(0), r.tytuly.value(1), QString()},
                                                     {r.parametry.value(0), r.parametry.value(1), QString()},
                                                     dane.source, &form());
            return RaportDrukowanieWykresOn(drukuj, wykresy[0], r.tytuly.value(0), r.parametry.value(0), dane.source,
                                            &form());
        } catch (const std::exception& e) {
            // The exception is logged and turned into Failed, so that endReport below still runs
            // after beginReport.
            logCaught(zylApp(), "the straightness chart report", e);
        }
        return TReportOutcome::Failed;
    });
    m_view->endReport();
}

void TStraightnessPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

void TStraightnessPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    // Only the level is displayed; the flag has no part in the signal bar.
    Q_UNUSED(flaga);
    m_view->showSignalLevel(poziom);
}

} // namespace zyl

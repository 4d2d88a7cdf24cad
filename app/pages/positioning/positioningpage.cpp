/*
 * Builds the positioning test page out of a view and a controller, then passes calls and signals
 * between them. Controller signals update the view. The view's signals reach the controller
 * directly or through the page's own operator methods, most of which only forward. Requests from
 * the main window take the same forwarding route, and chart dialogs and the signal-level bar go to
 * the view. The view and the controller are Qt children of the page, while the capture step and
 * the start point are registered program-wide, so construction and destruction have to mirror each
 * other for those two.
 */
#include "app/pages/positioning/positioningpage.h"

#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningview.h"
#include "core/global.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

// The order of the steps counts: connectHead() dereferences both the view and the controller, so
// both must exist by then. The registrations follow the wiring, so code that reaches the
// controller through them finds its signals already connected.
TPositioningPage::TPositioningPage(TMainForm& form)
    : TPage(form, TPage::Positioning, QStringLiteral("PozycjonowanieMainTabSheet4"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TPozycjonowanieView(this);
    lay->addWidget(m_view);
    m_controller = new TPozycjonowanieController(form, this);
    connectHead();

    // The destructor compares against exactly these two values, so whatever is registered here has
    // to be what it looks for there.
    setCaptureStep(TPage::Positioning, m_controller->CaptureStep());
    setPositioningStartPoint(m_controller);
    // The window may outlive the page: the tick checks that the page is there.
    QPointer<TPozycjonowanieController> c(m_controller);
    // The QPointer is captured by value instead of `this`, and Qt sets it to null when the
    // controller is destroyed. That is why the callback can stay in the form after the page has
    // gone and the destructor has nothing to undo for it.
    form.MicrosecondStep = [c](int pozostalo) {
        if (c)
            c->MicrosecondStep(pozostalo);
    };
}

// The controller can still be used here, because Qt deletes child objects in the base class
// destructor, after this body has run. Each registration is cleared only while it still names this
// page's controller, so one made later by other code is left in place.
TPositioningPage::~TPositioningPage()
{
    // The window's own members are gone when its pages are deleted: only the
    // program-wide registrations are taken back here.
    if (captureStep(TPage::Positioning) == m_controller->CaptureStep())
        setCaptureStep(TPage::Positioning, nullptr);
    if (positioningStartPoint() == m_controller)
        setPositioningStartPoint(nullptr);
}

// Meant to run once, from the constructor. A second call would add the same connections again, and
// one click would then act twice.
void TPositioningPage::connectHead()
{
    TPozycjonowanieView* v = m_view;
    TPozycjonowanieController* c = m_controller;
    // The width is read once, at construction. A later change of the form's field does not reach
    // the view through this line.
    v->setScrollbarWidth(form().Szerokosc_Scrollbar);
    // The controller is given no view pointer here. It fetches the start points when it needs them
    // through these two functions, and the second one hands the caller's conversion `doBazy` on to
    // the view.
    c->setStartPointSource([v] { return v->startPoints(); },
                           [v](const std::function<double(double)>& doBazy) { return v->startPointsInBase(doBazy); });

    // What the controller tells the view.
    connect(c, &TPozycjonowanieController::controlVisible, v, &TPozycjonowanieView::showControl);
    connect(c, &TPozycjonowanieController::controlEnabled, v, &TPozycjonowanieView::enableControl);
    connect(c, &TPozycjonowanieController::controlText, v, &TPozycjonowanieView::setControlText);
    connect(c, &TPozycjonowanieController::controlToolTip, v, &TPozycjonowanieView::setControlToolTip);
    connect(c, &TPozycjonowanieController::measuredValueShown, v, &TPozycjonowanieView::showMeasuredValue);
    connect(c, &TPozycjonowanieController::targetValueShown, v, &TPozycjonowanieView::showTargetValue);
    connect(c, &TPozycjonowanieController::digitsChanged, v, &TPozycjonowanieView::showDigits);
    connect(c, &TPozycjonowanieController::startPointsShown, v, &TPozycjonowanieView::showStartPoints);
    connect(c, &TPozycjonowanieController::signShown, v, &TPozycjonowanieView::showSign);
    connect(c, &TPozycjonowanieController::unitsShown, v, &TPozycjonowanieView::showUnits);
    connect(c, &TPozycjonowanieController::measurementTypeShown, v, &TPozycjonowanieView::showMeasurementType);
    connect(c, &TPozycjonowanieController::transverseTabsShown, v, &TPozycjonowanieView::showTransverseTabs);
    connect(c, &TPozycjonowanieController::cyclePanelShown, v, &TPozycjonowanieView::showCyclePanel);
    connect(c, &TPozycjonowanieController::chartTabShown, v, &TPozycjonowanieView::showChartTab);
    connect(c, &TPozycjonowanieController::pictogramShown, v, &TPozycjonowanieView::showPictogram);
    connect(c, &TPozycjonowanieController::pictureShown, v, &TPozycjonowanieView::showPicture);
    connect(c, &TPozycjonowanieController::batteryPictureShown, v, &TPozycjonowanieView::showBatteryPicture);
    connect(c, &TPozycjonowanieController::directionShown, v, &TPozycjonowanieView::showDirection);
    connect(c, &TPozycjonowanieController::averagingStarted, v, &TPozycjonowanieView::startAveraging);
    connect(c, &TPozycjonowanieController::averagingPosition, v, &TPozycjonowanieView::setAveragingPosition);
    connect(c, &TPozycjonowanieController::statusShown, v, &TPozycjonowanieView::showStatus);
    connect(c, &TPozycjonowanieController::valueCorrectionMenu, v, &TPozycjonowanieView::setValueCorrectionMenu);
    connect(c, &TPozycjonowanieController::axisKindShown, v, &TPozycjonowanieView::showAxisKind);
    connect(c, &TPozycjonowanieController::chartPointAdded, v, &TPozycjonowanieView::addChartPoint);
    connect(c, &TPozycjonowanieController::chartPointRemoved, v, &TPozycjonowanieView::removeChartPoint);
    connect(c, &TPozycjonowanieController::chartRedrawn, v, &TPozycjonowanieView::redrawCharts);
    connect(c, &TPozycjonowanieController::chartTitleShown, v, &TPozycjonowanieView::showChartTitle);
    connect(c, &TPozycjonowanieController::chartDateShown, v, &TPozycjonowanieView::setChartDate);
    connect(c, &TPozycjonowanieController::chartAxesShown, v, &TPozycjonowanieView::showChartAxes);
    connect(c, &TPozycjonowanieController::gridWidthsSet, v, &TPozycjonowanieView::setGridWidths);
    // The digits the controller starts with (set before the connections).
    v->showDigits(c->Cyfry());

    // What the operator does.
    connect(v, &TPozycjonowanieView::startClicked, this, &TPositioningPage::PozycjonowaniePomiarStartButtonClick);
    // Zeroing goes straight to the controller, since the page has no method of its own for it.
    // Start, accept and the cycle buttons pass through public page methods, so other code can
    // trigger the same actions without the view.
    connect(v, &TPozycjonowanieView::zeroClicked, c, &TPozycjonowanieController::PozycjonowaniePomiarZerowanieButtonClick);
    connect(v, &TPozycjonowanieView::acceptClicked, this,
            &TPositioningPage::PozycjonowaniePomiarZaliczenieButtonClick);
    connect(v, &TPozycjonowanieView::menuClicked, this, &TPositioningPage::PozycjonowaniePomiarMenuButtonClick);
    connect(v, &TPozycjonowanieView::mpsClicked, this, &TPositioningPage::MPSBitBtnClick);
    // The lambda fixes the argument to true, the value for a press by the operator. A direct
    // connection to the method would not fill in its default argument.
    connect(v, &TPozycjonowanieView::nextClicked, this, [this] { PozycjonowanieCyklNastepnyButtonClick(true); });
    connect(v, &TPozycjonowanieView::repeatClicked, this, &TPositioningPage::PozycjonowanieCyklPowtorzButtonClick);
    connect(v, &TPozycjonowanieView::newClicked, this, &TPositioningPage::PozycjonowanieCyklNowyButtonClick);
    connect(v, &TPozycjonowanieView::reportClicked, this, &TPositioningPage::PozycjonowanieCyklRaportButtonClick);
    connect(v, &TPozycjonowanieView::browseClicked, this,
            &TPositioningPage::PozycjonowanieCyklPrzegladajButtonClick);
    connect(v, &TPozycjonowanieView::digitsStepped, c,
            &TPozycjonowanieController::PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx);
    connect(v, &TPozycjonowanieView::startPointEdited, c,
            &TPozycjonowanieController::PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange);
    connect(v, &TPozycjonowanieView::measurementTypeChosen, c, &TPozycjonowanieController::chooseMeasurementType);
    // The sign belongs to the live display: its buttons set every page's pair.
    connect(v, &TPozycjonowanieView::signPlusClicked, this, [this] {
        // The linear page may be absent. The lookup then gives null and the click changes nothing.
        if (auto* lin = form().pageOf<TLinearPage>())
            lin->LinioweParametryZnakPlusSpeedButtonClick(true);
    });
    connect(v, &TPozycjonowanieView::signMinusClicked, this, [this] {
        if (auto* lin = form().pageOf<TLinearPage>())
            lin->LinioweParametryZnakMinusSpeedButtonClick(true);
    });
    connect(v, &TPozycjonowanieView::pointNumberAxisChosen, this,
            &TPositioningPage::PozycjonowanieNumerPunktuMenuItemClick);
    connect(v, &TPozycjonowanieView::distanceAxisChosen, this, &TPositioningPage::PozycjonowanieDystansMenuItemClick);
    connect(v, &TPozycjonowanieView::yAxisChosen, this, &TPositioningPage::PozycjonowanieOsYMenuItemClick);
    connect(v, &TPozycjonowanieView::copyChosen, this, [this] { PozycjonowanieKopiujDoSchowkaMenuItemClick(); });
    connect(v, &TPozycjonowanieView::chartDoubleClicked, this, &TPositioningPage::PozycjonowanieWykresChartDblClick);
    connect(v, &TPozycjonowanieView::correctValueChosen, c,
            &TPozycjonowanieController::PozycjonowanieKorygujWartoscMenuItemClick);
    connect(v, &TPozycjonowanieView::gridColumnReleased, c,
            &TPozycjonowanieController::PozycjonowanieOdchylkaStringGridMouseUp);
}

void TPositioningPage::setHooks(TPositioningPageHooks hooks)
{
    // The drawer has to be taken out before the next line moves `hooks` into the controller. In
    // the opposite order the view would read from a moved-from object.
    m_view->setPictureDrawer(hooks.showMetafile);
    m_controller->setHooks(std::move(hooks));
}

// ---------------------------------------------------------------- TPage

void TPositioningPage::AfterPagesCreated() { m_controller->AfterPagesCreated(*this); }
void TPositioningPage::RestartPage() { m_controller->Restart(); }
// A new language's captions name millimetres: the unit shown goes back.
void TPositioningPage::Shown() { m_controller->ShowUnitCaptions(); }
void TPositioningPage::ConfigurationApplied(const TConfigurationChange& change)
{
    // Of the whole change, only the method flag reaches the controller. Other settings in `change`
    // are not passed on here.
    m_controller->PozycjonowanieKoniecKonfiguracja(change.positioningMethod);
}
bool TPositioningPage::ConfigurationMayApply(const TConfigurationChange& change)
{
    // The short circuit keeps the check for unsaved runs away from changes that leave the method
    // alone. With positioningMethod false the answer is true at once and the controller is not
    // asked.
    return !change.positioningMethod || m_controller->Is_PozycjonowanieZapis_OK();
}
bool TPositioningPage::SavedCheck() { return m_controller->Is_PozycjonowanieZapis_OK(); }
void TPositioningPage::UstawMenu() { m_controller->UstawMenu(); }
TRecentFileList* TPositioningPage::RecentList() { return m_controller->RecentList(); }
void TPositioningPage::UstawJednostki()
{
    // The digit selector lives in the view, so its tag and maximum are handed over first. The
    // controller then holds the selector's present state when it sets the units.
    m_controller->takeDigitSelector(m_view->digitsTag(), m_view->digitsMaximum());
    m_controller->UstawJednostki();
}
void TPositioningPage::WyswietlanieStatus() { m_controller->WyswietlanieStatus(); }
void TPositioningPage::SpaceKey() { m_controller->SpaceKey(); }
void TPositioningPage::Enter() { m_controller->Enter(); }
void TPositioningPage::PokazZnak(bool plus) { m_controller->showSign(plus); }
const TFileKind* TPositioningPage::FileKind() const { return m_controller->FileKind(); }
const TExportKind* TPositioningPage::ExportKind() const { return m_controller->ExportKind(); }
bool TPositioningPage::OdczytDanych(const QString& path, bool dodaj) { return m_controller->OdczytDanych(path, dodaj); }
bool TPositioningPage::SaveDataFile(const QString& path) { return m_controller->SaveDataFile(path); }
bool TPositioningPage::ExportData(const QString& path) { return m_controller->ExportData(path); }

// ---------------------------------------------------------------- operator actions

void TPositioningPage::MenuPozycjonowanieBitBtnClick() { m_controller->MenuPozycjonowanieBitBtnClick(); }
void TPositioningPage::RotaryBitBtnClick() { m_controller->RotaryBitBtnClick(); }
void TPositioningPage::PozycjonowaniePomiarStartButtonClick() { m_controller->PozycjonowaniePomiarStartButtonClick(); }

void TPositioningPage::PozycjonowaniePomiarZaliczenieButtonClick()
{
    m_controller->PozycjonowaniePomiarZaliczenieButtonClick();
}

void TPositioningPage::PozycjonowanieCyklNastepnyButtonClick(bool przycisk)
{
    m_controller->PozycjonowanieCyklNastepnyButtonClick(przycisk);
}

void TPositioningPage::PozycjonowanieCyklPowtorzButtonClick() { m_controller->PozycjonowanieCyklPowtorzButtonClick(); }
void TPositioningPage::PozycjonowanieCyklNowyButtonClick() { m_controller->PozycjonowanieCyklNowyButtonClick(); }
void TPositioningPage::PozycjonowaniePomiarMenuButtonClick() { m_controller->PozycjonowaniePomiarMenuButtonClick(); }
void TPositioningPage::MPSBitBtnClick()
{
    // The page is found by number and its method by name, so no header of that page is needed
    // here. An absent page, or one without the method, makes the button do nothing. The text must
    // match the method's normalized signature, parentheses included. The direct connection runs
    // the call before this function returns.
    if (TPage* mps = form().page(TPage::Mps); mps && mps->metaObject()->indexOfMethod("MPSBitBtnClick()") >= 0)
        QMetaObject::invokeMethod(mps, "MPSBitBtnClick", Qt::DirectConnection);
}

void TPositioningPage::PozycjonowanieCyklRaportButtonClick() { m_controller->PozycjonowanieCyklRaportButtonClick(); }

void TPositioningPage::PozycjonowanieCyklPrzegladajButtonClick()
{
    m_controller->PozycjonowanieCyklPrzegladajButtonClick();
}

void TPositioningPage::PozycjonowanieNumerPunktuMenuItemClick()
{
    m_controller->PozycjonowanieNumerPunktuMenuItemClick();
}

void TPositioningPage::PozycjonowanieDystansMenuItemClick() { m_controller->PozycjonowanieDystansMenuItemClick(); }

// The view asks the question, while the two automatic flags belong to the form. The controller is
// told once the view returns, whatever the operator answered, because no result is read here.
void TPositioningPage::PozycjonowanieOsYMenuItemClick()
{
    m_view->askYAxisRange(form().PozycjonowanieWykres_Y_Max_Auto, form().PozycjonowanieWykres_Y_Min_Auto);
    m_controller->yAxisRangeChanged();
}

// The result is for code that calls this method directly. When the view's signal triggers it, Qt
// drops the returned value; the same holds for copying to the clipboard.
bool TPositioningPage::PozycjonowanieWykresChartDblClick(int wykres)
{
    return m_view->editChart(wykres, form().PozycjonowanieWykres_Y_Min_Auto, form().PozycjonowanieWykres_Y_Max_Auto);
}

bool TPositioningPage::PozycjonowanieKopiujDoSchowkaMenuItemClick()
{
    return m_view->copyChartToClipboard();
}

void TPositioningPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

// `flaga` has no influence on the bar, so a flagged sample is shown like any other sample of the
// same level.
void TPositioningPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    Q_UNUSED(flaga);
    m_view->showSignalLevel(poziom);
}

} // namespace zyl

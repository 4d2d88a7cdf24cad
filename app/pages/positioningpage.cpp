/*
 * Joins a positioning view and its controller into one page of the main window, holding no
 * measurement state of its own. The constructor builds both, wires them in polacz and then
 * registers the controller with the program, so ticks and capture steps reach it only once the
 * wiring stands. From then on the controller's signals drive the view's slots, while the
 * operator's clicks in the view go to the controller, either directly or through a forwarding
 * method of the page. Calls from the main window take the same way through the page's overrides.
 * The destructor takes back the program-wide registrations.
 */
#include "app/pages/positioningpage.h"

#include "app/mainform.h"
#include "app/pages/linearpage.h"
#include "app/pages/positioningview.h"
#include "core/global.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TPozycjonowaniePage::TPozycjonowaniePage(TMainForm& form)
    : TPage(form, 3, QStringLiteral("PozycjonowanieMainTabSheet4"))
{
    // A layout built on the page becomes the page's layout, and addWidget makes the view a child
    // of the page, so Qt deletes the view together with the page.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TPozycjonowanieView(this);
    lay->addWidget(m_view);
    m_controller = new TPozycjonowanieController(form, this);
    // Needs both pointers set: the connections and lambdas made in there copy m_view and
    // m_controller as they are at this moment.
    polacz();

    // Slot 3 matches the page number given to TPage above. The destructor looks in the same slot,
    // so the three numbers have to change together.
    setCaptureStep(3, m_controller->KrokPrzechwytywania());
    setPositioningStartPoint(m_controller);
    // The window may outlive the page: the tick checks that the page is there.
    QPointer<TPozycjonowanieController> c(m_controller);
    // The handler holds its own QPointer, which turns null when the controller is deleted. A tick
    // that comes later then does nothing, and the destructor can leave this handler in place
    // without touching the window.
    form.MikroSekundaKrok = [c](int pozostalo) {
        if (c)
            c->MikroSekundaKrok(pozostalo);
    };
}

// Each registration is cleared only if it still holds this page's value. If another page has
// registered itself in the meantime, its entry stays. The controller is still asked for its
// capture step here, so it must be alive until this body has run.
TPozycjonowaniePage::~TPozycjonowaniePage()
{
    // The window's own members are gone when its pages are deleted: only the
    // program-wide registrations are taken back here.
    if (captureStep(3) == m_controller->KrokPrzechwytywania())
        setCaptureStep(3, nullptr);
    // Compared by address: the start point may by now belong to another controller, which must
    // keep it.
    if (positioningStartPoint() == m_controller)
        setPositioningStartPoint(nullptr);
}

// Called once, from the constructor; a second call would double the connections, and each click
// would then act twice. With Qt's default connection type and both ends on the main thread, a slot
// runs to its end before the emitting call returns, so the controller finds the view already
// updated on its next line.
void TPozycjonowaniePage::polacz()
{
    TPozycjonowanieView* v = m_view;
    TPozycjonowanieController* c = m_controller;
    v->setScrollbarWidth(form().Szerokosc_Scrollbar);
    // Here the controller asks the view instead of telling it: the start points are read from the
    // view at each call, so no copy can go stale. The lambda holds a plain pointer and may be
    // called only while the view lives.
    c->setStartPointSource([v] { return v->startPoints(); });

    // What the controller tells the view.
    connect(c, &TPozycjonowanieController::controlVisible, v, &TPozycjonowanieView::showControl);
    connect(c, &TPozycjonowanieController::controlEnabled, v, &TPozycjonowanieView::enableControl);
    connect(c, &TPozycjonowanieController::controlText, v, &TPozycjonowanieView::setControlText);
    connect(c, &TPozycjonowanieController::controlToolTip, v, &TPozycjonowanieView::setControlToolTip);
    connect(c, &TPozycjonowanieController::measuredValueShown, v, &TPozycjonowanieView::showMeasuredValue);
    connect(c, &TPozycjonowanieController::targetValueShown, v, &TPozycjonowanieView::showTargetValue);
    connect(c, &TPozycjonowanieController::digitsChanged, v, &TPozycjonowanieView::showDigits);
    connect(c, &TPozycjonowanieController::startPointsShown, v, &TPozycjonowanieView::showStartPoints);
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
    connect(c, &TPozycjonowanieController::chartAxesShown, v, &TPozycjonowanieView::showChartAxes);
    connect(c, &TPozycjonowanieController::gridWidthsSet, v, &TPozycjonowanieView::setGridWidths);
    // The digits the controller starts with (set before the connections).
    v->showDigits(c->Cyfry());

    // What the operator does.
    connect(v, &TPozycjonowanieView::startClicked, this, &TPozycjonowaniePage::PozycjonowaniePomiarStartButtonClick);
    // Goes straight to the controller, as do the digits, start point, measurement type, value
    // correction and grid column signals below. The other actions pass through a method of the
    // page, which code outside the view can call too.
    connect(v, &TPozycjonowanieView::zeroClicked, c, &TPozycjonowanieController::PozycjonowaniePomiarZerowanieButtonClick);
    connect(v, &TPozycjonowanieView::acceptClicked, this,
            &TPozycjonowaniePage::PozycjonowaniePomiarZaliczenieButtonClick);
    connect(v, &TPozycjonowanieView::menuClicked, this, &TPozycjonowaniePage::PozycjonowaniePomiarMenuButtonClick);
    // The lambda supplies true for przycisk, which the page hands on to the controller unchanged.
    connect(v, &TPozycjonowanieView::nextClicked, this, [this] { PozycjonowanieCyklNastepnyButtonClick(true); });
    connect(v, &TPozycjonowanieView::repeatClicked, this, &TPozycjonowaniePage::PozycjonowanieCyklPowtorzButtonClick);
    connect(v, &TPozycjonowanieView::newClicked, this, &TPozycjonowaniePage::PozycjonowanieCyklNowyButtonClick);
    connect(v, &TPozycjonowanieView::reportClicked, this, &TPozycjonowaniePage::PozycjonowanieCyklRaportButtonClick);
    connect(v, &TPozycjonowanieView::browseClicked, this,
            &TPozycjonowaniePage::PozycjonowanieCyklPrzegladajButtonClick);
    connect(v, &TPozycjonowanieView::digitsStepped, c,
            &TPozycjonowanieController::PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx);
    connect(v, &TPozycjonowanieView::startPointEdited, c,
            &TPozycjonowanieController::PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange);
    connect(v, &TPozycjonowanieView::measurementTypeChosen, c, &TPozycjonowanieController::chooseMeasurementType);
    // The sign belongs to the live display: its buttons set every page's pair.
    connect(v, &TPozycjonowanieView::signPlusClicked, this, [this] {
        // Page 2 is looked up at each click rather than kept, so the order in which the pages are
        // built does not matter. If there is no such page, or it is of another type, the cast
        // gives null and the click does nothing.
        if (auto* lin = qobject_cast<TLiniowaPage*>(form().page(2)))
            lin->LinioweParametryZnakPlusSpeedButtonClick(true);
    });
    connect(v, &TPozycjonowanieView::signMinusClicked, this, [this] {
        if (auto* lin = qobject_cast<TLiniowaPage*>(form().page(2)))
            lin->LinioweParametryZnakMinusSpeedButtonClick(true);
    });
    connect(v, &TPozycjonowanieView::pointNumberAxisChosen, this,
            &TPozycjonowaniePage::PozycjonowanieNumerPunktuMenuItemClick);
    connect(v, &TPozycjonowanieView::distanceAxisChosen, this, &TPozycjonowaniePage::PozycjonowanieDystansMenuItemClick);
    connect(v, &TPozycjonowanieView::yAxisChosen, this, &TPozycjonowaniePage::PozycjonowanieOsYMenuItemClick);
    // The lambda drops the success flag; a caller that needs it calls the method itself.
    connect(v, &TPozycjonowanieView::copyChosen, this, [this] { PozycjonowanieKopiujDoSchowkaMenuItemClick(); });
    connect(v, &TPozycjonowanieView::correctValueChosen, c,
            &TPozycjonowanieController::PozycjonowanieKorygujWartoscMenuItemClick);
    connect(v, &TPozycjonowanieView::gridColumnReleased, c,
            &TPozycjonowanieController::PozycjonowanieOdchylkaStringGridMouseUp);
}

void TPozycjonowaniePage::setHooks(TPositioningPageHooks hooks)
{
    // The drawer is handed to the view first, because the next line moves the whole struct away
    // and leaves the members of hooks unspecified. The controller receives the same drawer within
    // the struct.
    m_view->setPictureDrawer(hooks.wyswietlMetafile);
    m_controller->setHooks(std::move(hooks));
}

// ---------------------------------------------------------------- TPage

void TPozycjonowaniePage::PoUtworzeniuStron() { m_controller->PoUtworzeniuStron(*this); }
void TPozycjonowaniePage::Restart() { m_controller->Restart(); }
bool TPozycjonowaniePage::SavedCheck() { return m_controller->Is_PozycjonowanieZapis_OK(); }
void TPozycjonowaniePage::UstawMenu() { m_controller->UstawMenu(); }
TRecentFileList* TPozycjonowaniePage::RecentList() { return m_controller->RecentList(); }
void TPozycjonowaniePage::UstawJednostki()
{
    // The digit selector's tag and maximum live in the view, so they are passed to the controller
    // before it sets the units. In the other order it would work with the selector values of an
    // earlier call.
    m_controller->takeDigitSelector(m_view->digitsTag(), m_view->digitsMaximum());
    m_controller->UstawJednostki();
}
void TPozycjonowaniePage::WyswietlanieStatus() { m_controller->WyswietlanieStatus(); }
void TPozycjonowaniePage::Spacja() { m_controller->Spacja(); }
void TPozycjonowaniePage::Enter() { m_controller->Enter(); }
const TRodzajPliku* TPozycjonowaniePage::RodzajPliku() const { return m_controller->RodzajPliku(); }
const TRodzajEksportu* TPozycjonowaniePage::RodzajEksportu() const { return m_controller->RodzajEksportu(); }
// The page does not check the path or act on a failure: the result is the controller's own, and
// dodaj passes through as given. Saving and exporting below work the same way.
bool TPozycjonowaniePage::OdczytDanych(const QString& path, bool dodaj) { return m_controller->OdczytDanych(path, dodaj); }
bool TPozycjonowaniePage::ZapisDanych(const QString& path) { return m_controller->ZapisDanych(path); }
bool TPozycjonowaniePage::EksportDanych(const QString& path) { return m_controller->EksportDanych(path); }

// ---------------------------------------------------------------- operator actions

void TPozycjonowaniePage::MenuPozycjonowanieBitBtnClick() { m_controller->MenuPozycjonowanieBitBtnClick(); }
void TPozycjonowaniePage::RotaryBitBtnClick() { m_controller->RotaryBitBtnClick(); }
void TPozycjonowaniePage::PozycjonowaniePomiarStartButtonClick() { m_controller->PozycjonowaniePomiarStartButtonClick(); }

void TPozycjonowaniePage::PozycjonowaniePomiarZaliczenieButtonClick()
{
    m_controller->PozycjonowaniePomiarZaliczenieButtonClick();
}

void TPozycjonowaniePage::PozycjonowanieCyklNastepnyButtonClick(bool przycisk)
{
    m_controller->PozycjonowanieCyklNastepnyButtonClick(przycisk);
}

void TPozycjonowaniePage::PozycjonowanieCyklPowtorzButtonClick() { m_controller->PozycjonowanieCyklPowtorzButtonClick(); }
void TPozycjonowaniePage::PozycjonowanieCyklNowyButtonClick() { m_controller->PozycjonowanieCyklNowyButtonClick(); }
void TPozycjonowaniePage::PozycjonowaniePomiarMenuButtonClick() { m_controller->PozycjonowaniePomiarMenuButtonClick(); }
void TPozycjonowaniePage::PozycjonowanieCyklRaportButtonClick() { m_controller->PozycjonowanieCyklRaportButtonClick(); }

void TPozycjonowaniePage::PozycjonowanieCyklPrzegladajButtonClick()
{
    m_controller->PozycjonowanieCyklPrzegladajButtonClick();
}

void TPozycjonowaniePage::PozycjonowanieNumerPunktuMenuItemClick()
{
    m_controller->PozycjonowanieNumerPunktuMenuItemClick();
}

void TPozycjonowaniePage::PozycjonowanieDystansMenuItemClick() { m_controller->PozycjonowanieDystansMenuItemClick(); }

void TPozycjonowaniePage::PozycjonowanieOsYMenuItemClick()
{
    // The two automatic flags belong to the main window, not to this page. The maximum comes
    // first, as in ChartAxisScaling; both are of one kind, so swapping them would still compile.
    m_view->askYAxisRange(form().PozycjonowanieWykres_Y_Max_Auto, form().PozycjonowanieWykres_Y_Min_Auto);
    // Told in either case, since the page does not look at whether a new range was applied.
    m_controller->yAxisRangeChanged();
}

bool TPozycjonowaniePage::PozycjonowanieKopiujDoSchowkaMenuItemClick()
{
    // The view alone does this, as it holds the chart; the controller is not involved, and the
    // view's result is returned as it is.
    return m_view->copyChartToClipboard();
}

} // namespace zyl

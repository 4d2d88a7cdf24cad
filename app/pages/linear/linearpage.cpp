/*
 * Builds the linear page out of a view, a controller and an adapter to the main window, and wires
 * them together. What the operator does leaves the view as a signal and reaches the controller
 * directly or through a page method that first reads the control's value; the controller's answers
 * come back as signals onto the view. The page also supplies the default recorder hook and
 * registers the capture step for two pages. The order of construction matters, because the
 * controller needs the adapter and the view, and the connections must stand before the settings
 * are shown.
 */
#include "app/pages/linear/linearpage.h"

#include "app/borrowedsettings.h"
#include "app/kindfolder.h"
#include "app/mainform.h"
#include "app/pages/alignmentview.h"
#include "app/pages/linear/linearview.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/rejestracja.h"
#include "app/spreadsheetexport.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/headstate.h"

#include <QtCore/QPointer>

namespace zyl {

namespace {

// The main window as the controller sees it.
class TLinearPageWindow final : public ILinearWindow {
public:
    // Keeps a plain reference, so the main window has to outlive the adapter.
    explicit TLinearPageWindow(TMainForm& form) : m_form(form) {}
    bool sendFrame(int cel, int rozkaz, int dane_h, int dane_l) override
    {
        // The hooks are asked for at the time of the call and not kept, so a sender put into the
        // main window later is used from then on.
        return m_form.hooks().sendFrame(cel, rozkaz, dane_h, dane_l);
    }
    void resetErrorFlags() override { m_form.hooks().resetErrorFlags(); }
    bool rotaryPresent() override { return m_form.hooks().rotaryPresent(); }
    void rotaryZero() override { m_form.hooks().rotaryZero(); }
    void changeMeasurementPage(TPage::Id strona) override { m_form.ChangeMeasurementPage(strona); }
    void applyUnits() override { m_form.UstawJednostki(); }
    void setTitle(const QString& title) override { SetPageTitle(m_form, TPage::Linear, title); }
    void setRotaryMeasurement(bool on) override
    {
        // The base class would simply store the flag; here it is lent on behalf of the linear
        // page, so that the value holds for that page and not for the whole program.
        BorrowedSettings(m_form).lend({TPage::Linear}, Is_Rotary_Pomiar, on);
    }
    bool isMPS() const override { return m_form.Is_MPS; }
    bool sensorVisible(int k) const override
    {
        switch (k) {
        case 1: return m_form.WiTemp1_visible;
        case 2: return m_form.WiTemp2_visible;
        case 3: return m_form.WiTemp3_visible;
        // Numbers without a flag count as visible, the same answer czujnikWidoczny gives for them.
        default: return true;
        }
    }
    void setSensorVisible(int k, bool visible) override
    {
        switch (k) {
        case 1: m_form.WiTemp1_visible = visible; break;
        case 2: m_form.WiTemp2_visible = visible; break;
        case 3: m_form.WiTemp3_visible = visible; break;
        default: break;
        }
    }

private:
    TMainForm& m_form;
};

} // namespace

// The adapter is made in the initialiser list because the controller takes a reference to it. The
// view comes before the controller, which reads the operator's inputs through it.
TLinearPage::TLinearPage(TMainForm& form)
    : TPage(form, TPage::Linear, QStringLiteral("LinioweMainTabSheet")),
      m_okno(std::make_unique<TLinearPageWindow>(form))
{
    m_view = new TLinearView(*this);
    m_controller = new TLinearController(*m_okno, this);
    m_controller->setInputs(m_view);
    // The hook is looked up when a picture is wanted, not now: the controller does not exist until
    // after the view, and the hooks may be replaced later. With no hook set, nothing is drawn.
    m_view->setPictureShower([this](QLabel* l, const QString& nazwa) {
        if (m_controller->hooks().showPng)
            m_controller->hooks().showPng(l, nazwa);
    });
    // Must come before SettingsToControls, which speaks through signals; without the connections
    // the controls would not receive the stored settings.
    connectHead();
    // Passes the controller's own hooks through the page's setHooks, so that an empty recorder
    // hook is filled with this page's recorder.
    setHooks(m_controller->hooks());
    (new TSpreadsheetExport(*this))->install();
    m_controller->SettingsToControls();

    setCaptureStep(TPage::Linear, m_controller->captureStep());
    // The service page shares the step only if no other step is registered there already.
    if (!captureStep(TPage::Service))
        setCaptureStep(TPage::Service, m_controller->captureStep());
}

// Takes the capture step back and deletes the controller by hand. As a child object it would
// otherwise live until the QObject base is destroyed, which is after m_okno is gone, and it would
// hold a dangling reference in the meantime.
TLinearPage::~TLinearPage()
{
    for (TPage::Id strona : {TPage::Linear, TPage::Service}) {
        // A step that someone else registered for the service page is not ours to remove, so the
        // entry is cleared only where it still holds this controller's step.
        if (captureStep(strona) == m_controller->captureStep())
            setCaptureStep(strona, nullptr);
    }
    // The controller asks the window adapter, which goes with this object.
    delete m_controller;
    m_controller = nullptr;
}

void TLinearPage::connectHead()
{
    // Both must exist by now, as connect needs live objects at each end. The first block runs from
    // controller to view, the second from view to controller.
    TLinearView* v = m_view;
    TLinearController* c = m_controller;

    // What the controller says, onto the controls.
    connect(c, &TLinearController::linkAvailable, v, &TLinearView::showLinkAvailable);
    connect(c, &TLinearController::messageChanged, v, &TLinearView::showMessage);
    connect(c, &TLinearController::rotaryBatteryShown, v, &TLinearView::showRotaryBattery);
    connect(c, &TLinearController::rotaryBatteryPictureShown, v, &TLinearView::showRotaryBatteryPicture);
    connect(c, &TLinearController::messageBarShown, v, &TLinearView::showMessageBar);
    connect(c, &TLinearController::upperTabChanged, v, &TLinearView::showUpperTab);
    connect(c, &TLinearController::menuCaptionChanged, v, &TLinearView::showMenuCaption);
    connect(c, &TLinearController::quantityListRefresh, v, &TLinearView::refreshQuantityList);
    connect(c, &TLinearController::quantityShown, v, &TLinearView::showQuantity);
    connect(c, &TLinearController::axisListChanged, v, &TLinearView::showAxisList);
    connect(c, &TLinearController::axisChoiceEnabled, v, &TLinearView::enableAxisChoice);
    connect(c, &TLinearController::pictureChanged, v, &TLinearView::showPicture);
    connect(c, &TLinearController::readingChanged, v, &TLinearView::showReading);
    connect(c, &TLinearController::readingCleared, v, &TLinearView::clearReadings);
    connect(c, &TLinearController::readingAngleMode, v, &TLinearView::showReadingAngle);
    connect(c, &TLinearController::readingFontRefresh, v, &TLinearView::refreshReadingFont);
    connect(c, &TLinearController::transverseChanged, v, &TLinearView::showTransverse);
    connect(c, &TLinearController::transverseShown, v, &TLinearView::showTransverseDisplays);
    connect(c, &TLinearController::transverseQualityShown, v, &TLinearView::showTransverseQuality);
    connect(c, &TLinearController::transversePrecisionChanged, v, &TLinearView::showTransversePrecision);
    connect(c, &TLinearController::transverseUnitChanged, v, &TLinearView::showTransverseUnit);
    connect(c, &TLinearController::signalLevel, v, &TLinearView::showSignalLevel);
    connect(c, &TLinearController::signalQuality3D, v, &TLinearView::showSignalQuality3D);
    connect(c, &TLinearController::accelerometerChanged, v, &TLinearView::showAccelerometer);
    connect(c, &TLinearController::digitsMaxChanged, v, &TLinearView::showDigitsMax);
    connect(c, &TLinearController::digitsChanged, v, &TLinearView::showDigits);
    connect(c, &TLinearController::startPointShown, v, &TLinearView::showStartPoint);
    connect(c, &TLinearController::signShown, v, &TLinearView::showSign);
    // Goes to the page and not to the view: this signal concerns the sign buttons of the other
    // displays too, while signShown above reaches this page's pair alone.
    connect(c, &TLinearController::signChanged, this, &TLinearPage::pokazZnakWszedzie);
    connect(c, &TLinearController::resolutionChanged, v, &TLinearView::showResolution);
    connect(c, &TLinearController::averagingChanged, v, &TLinearView::showAveraging);
    connect(c, &TLinearController::averagingEnabled, v, &TLinearView::enableAveraging);
    connect(c, &TLinearController::materialShown, v, &TLinearView::showMaterial);
    connect(c, &TLinearController::weatherChecked, v, &TLinearView::checkWeather);
    connect(c, &TLinearController::weatherInputShown, v, &TLinearView::showWeatherInput);
    connect(c, &TLinearController::sensorStyled, v, &TLinearView::styleSensor);
    connect(c, &TLinearController::pressureDecimals, v, &TLinearView::showPressureDecimals);
    connect(c, &TLinearController::spreadsheetEnabled, v, &TLinearView::enableSpreadsheets);
    connect(c, &TLinearController::excelChecked, v, &TLinearView::checkExcel);
    connect(c, &TLinearController::calcChecked, v, &TLinearView::checkCalc);

    // What the operator does, into the controller.
    connect(v, &TLinearView::quantityChosen, this, &TLinearPage::LiniowePomiarTypComboBoxChange);
    // Signals that end at a page method have their value read from the view there; those tied
    // straight to the controller need nothing more from the page.
    connect(v, &TLinearView::axisChosen, this, &TLinearPage::LiniowePomiarOsComboBoxChange);
    connect(v, &TLinearView::lowerTabChosen, this, &TLinearPage::LiniowePageControlChange);
    connect(v, &TLinearView::unitClicked, c, &TLinearController::LinioweWyswietlaczJednostkaButtonClick);
    connect(v, &TLinearView::digitsStepped, c, &TLinearController::LinioweWyswietlaczCyfryUpDownChangingEx);
    connect(v, &TLinearView::startPointEntered, this,
            &TLinearPage::LinioweParametryPunktStartowyRealSpinEditUpDownChange);
    // The lambda adds true, which tells the controller that the operator clicked; calls from code
    // can pass false to the same method.
    connect(v, &TLinearView::plusClicked, this, [this] { LinioweParametryZnakPlusSpeedButtonClick(true); });
    connect(v, &TLinearView::minusClicked, this, [this] { LinioweParametryZnakMinusSpeedButtonClick(true); });
    connect(v, &TLinearView::resolutionChosen, this, [this] { RodzielczoscComboBoxChange(true); });
    connect(v, &TLinearView::averagingChosen, c, &TLinearController::UsrednianieComboBoxChange);
    connect(v, &TLinearView::materialChosen, this, &TLinearPage::LinioweMaterialTypComboBoxChange);
    connect(v, &TLinearView::materialCoefficientLeft, this, &TLinearPage::LinioweMaterialRozszezalnoscRealSpinEditExit);
    connect(v, &TLinearView::weatherBoxClicked, this, &TLinearPage::LinioweWiCheckBoxClick);
    connect(v, &TLinearView::weatherEntered, this, &TLinearPage::LinioweWiRealSpinEditChange);
    connect(v, &TLinearView::sensorClicked, c, &TLinearController::LinioweWiTemperaturaValueLabelClick);
    connect(v, &TLinearView::zeroClicked, c, &TLinearController::LinioweZerowanieButtonClick);
    connect(v, &TLinearView::recordingClicked, c, &TLinearController::LinioweRejestracjaButtonClick);
    // The configuration button bypasses the controller and goes straight to the main window.
    connect(v, &TLinearView::configurationClicked, &form(), &TMainForm::MenuKonfiguracjaBitBtnClick);
    connect(v, &TLinearView::menuClicked, this, &TLinearPage::LinioweMenuButtonClick);
    connect(v, &TLinearView::excelClicked, this, &TLinearPage::LinioweExcelSpeedButtonClick);
    connect(v, &TLinearView::calcClicked, this, &TLinearPage::LinioweCalcSpeedButtonClick);
    connect(v, &TLinearView::zoomClicked, this, &TLinearPage::LinioweZoomPngBitBtnClick);
    connect(v, &TLinearView::chartClicked, this, &TLinearPage::LiniowePomiarXYChartClick);
}

void TLinearPage::setHooks(TLinearPageHooks hooks)
{
    // A recorder hook the caller brings is kept; an empty one gets this page's recorder. The
    // lambda captures the page, so the hook must not be called once the page is gone.
    if (!hooks.recordingOn)
        hooks.recordingOn = [this] { OpenRecorder(); };
    m_controller->setHooks(std::move(hooks));
}

// Starts the recorder with callbacks in place of values, so it asks the page for fresh readings,
// units and folder whenever it needs them. The callbacks hold QPointers, which turn null when
// their object is destroyed, so a recorder that outlives the page gets empty answers and not a
// dangling pointer.
void TLinearPage::OpenRecorder()
{
    TRejestracjaHooks h;
    QPointer<TLinearView> widok(m_view);
    QPointer<TLinearController> kontroler(m_controller);
    h.readings = [widok, kontroler] {
        if (!widok)
            return TRecorderReadings{};
        // The numbers and the caption units come from the view; the units are then corrected from
        // the reading the controller kept.
        TRecorderReadings r = widok->recorderReadings();
        // A value names the unit it was shown in, not the caption's unit of
        // now: a unit changed elsewhere since leaves the read-out as it was.
        if (kontroler && kontroler->shownReading().shown) {
            // For example, a value shown in mm stays labelled mm after the distance unit was
            // switched to inches, until a new sample arrives in inches.
            const TLinearShownReading& s = kontroler->shownReading();
            r.units.value = DystUnitText(s.unit);
            // Without a 3D reading there is no kept transverse unit, and the caption's one stays.
            if (s.transverse)
                r.units.transverse = DystUnitText(s.transverseUnit);
        }
        return r;
    };
    // Unlike the readings, these are the units the view reports at the moment of the call.
    h.units = [widok] { return widok ? widok->recorderUnits() : TRecorderUnits{}; };
    QPointer<TMainForm> okno(&form());
    // An empty string is the answer once the main window is gone.
    h.recordingFolder = [okno] { return okno ? KindFolder(*okno, &TMainStores::Katalog_Rejestracja) : QString(); };
    h.clock = m_recorderClock;
    RejestracjaOn(std::move(h), &form());
}

const TLinearPageHooks& TLinearPage::hooks() const
{
    return m_controller->hooks();
}

// ---------------------------------------------------------------- TPage

void TLinearPage::AfterPagesCreated()
{
    // The menu page is looked up here and not in the constructor, where it might not be built yet.
    // A window without a menu page simply gets no button link.
    if (auto* menu = form().pageOf<TMenuPage>())
        menu->PodlaczKlawisz(TMenuKlawisz::Liniowe, m_controller, [this] { m_controller->MenuLinioweBitBtnClick(); });
}

void TLinearPage::UstawJednostki()
{
    // The unit captions go to every page of the window by name.
    TWidgetUnitCaptions ui(&form());
    // The caption writer lives on the stack for this one call, so the callee must not keep a
    // reference to it.
    m_controller->UstawJednostki(ui);
}

void TLinearPage::SpaceKey()
{
    // The space key is the manual accept of a reading.
    m_controller->LinioweZaliczenie();
}

void TLinearPage::LinioweStart()
{
    m_controller->LinioweStart();
}

// ---------------------------------------------------------------- displays

void TLinearPage::WyswietlXY()
{
    // Drawing also yields the two beam values, which are handed on to AfterXYShown if somebody has
    // set it; the callback therefore runs after the chart is up to date.
    const auto [m, r] = m_view->drawBeams(LatestDetectorXY());
    if (AfterXYShown)
        AfterXYShown(m, r);
}

void TLinearPage::WyswietlMeteoRzeczywiste(const TWeatherDisplay& w)
{
    m_view->showLiveWeather(w);
}

void TLinearPage::ShowWirelessTemperaturesUnknown()
{
    TWeatherDisplay w;
    const QString brak = QStringLiteral("--");
    // The air temperature is listed under two label names, the one above and number 0 here;
    // numbers 1 to 3 are the material sensors. That makes five labels showing dashes.
    w.WeatherLabels.push_back({QStringLiteral("LinioweWiTemperaturaPowietrzaValueLabel"), brak});
    for (int k = 0; k < 4; ++k)
        w.WeatherLabels.push_back({QStringLiteral("LinioweWiTemperatura%1ValueLabel").arg(k), brak});
    // Takes the same way as live weather, so the next real values simply overwrite the dashes.
    m_view->showLiveWeather(w);
}

void TLinearPage::SetReadingColour(const QColor& c)
{
    m_view->setReadingColour(c);
}

void TLinearPage::SetMessage(const QString& tekst)
{
    // Writes the text straight to the view; the next status from the controller replaces it.
    m_view->showMessage(tekst);
}

QStringList TLinearPage::TekstyPogody() const
{
    return m_view->weatherTexts();
}

void TLinearPage::PokazZnak(bool plus)
{
    // Passes the sign to the view without calling the controller's sign handlers, so
    // pokazZnakWszedzie can call it on this page as well without starting a new round.
    m_view->showSign(plus);
}

void TLinearPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

void TLinearPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    m_controller->WyswietlanieSygnalPomiarowy(poziom, flaga);
}

void TLinearPage::pokazZnakWszedzie(bool plus)
{
    // Goes through all page numbers; builtPage gives null for a page not built, and such a page is
    // skipped.
    for (int n = 0; n < kPageCount; ++n) {
        if (TPage* p = form().builtPage(TPage::Id(n)))
            p->PokazZnak(plus);
    }
}

// ---------------------------------------------------------------- the operator's controls

void TLinearPage::LinioweMenuButtonClick()
{
    // The start point is read as the operator leaves the page, so a number typed just before the
    // click is handed over too.
    m_controller->LinioweMenuButtonClick(m_view->startPoint());
}

void TLinearPage::LiniowePomiarTypComboBoxChange()
{
    // The controller's overload without an argument repeats the current quantity; this one passes
    // what the list shows now.
    m_controller->LiniowePomiarTypComboBoxChange(m_view->quantityIndex());
}

void TLinearPage::LiniowePomiarOsComboBoxChange()
{
    m_controller->LiniowePomiarOsComboBoxChange(m_view->axisIndex());
}

void TLinearPage::LiniowePageControlChange()
{
    m_controller->LiniowePageControlChange(m_view->lowerTab());
}

void TLinearPage::LinioweParametryPunktStartowyRealSpinEditUpDownChange()
{
    // No value is passed: the controller reads the start point through ILinearInputs, which the
    // view implements.
    m_controller->LinioweParametryPunktStartowyRealSpinEditUpDownChange();
}

void TLinearPage::LinioweParametryZnakPlusSpeedButtonClick(bool klik)
{
    m_controller->LinioweParametryZnakPlusSpeedButtonClick(klik);
}

void TLinearPage::LinioweParametryZnakMinusSpeedButtonClick(bool klik)
{
    m_controller->LinioweParametryZnakMinusSpeedButtonClick(klik);
}

void TLinearPage::RodzielczoscComboBoxChange(bool zKontrolki)
{
    // The index is read from the list in either case; zKontrolki only tells whether the control
    // itself fired.
    m_controller->RodzielczoscComboBoxChange(m_view->resolutionIndex(), zKontrolki);
}

void TLinearPage::LinioweMaterialTypComboBoxChange()
{
    m_controller->LinioweMaterialTypComboBoxChange(m_view->materialIndex());
}

void TLinearPage::LinioweMaterialRozszezalnoscRealSpinEditExit()
{
    m_controller->LinioweMaterialRozszezalnoscRealSpinEditExit(m_view->materialCoefficient());
}

void TLinearPage::LinioweWiCheckBoxClick(TWeatherField f)
{
    // The box has already changed when its click arrives, so this is the new state, not the one
    // before the click.
    const bool on = m_view->weatherBoxChecked(f);
    // One view signal serves four boxes, and the field picks the handler. A new TWeatherField
    // value needs a case here and in LinioweWiRealSpinEditChange, or its control does nothing.
    switch (f) {
    case TWeatherField::Humidity: m_controller->LinioweWiWilgotnoscCheckBoxClick(on); break;
    case TWeatherField::Pressure: m_controller->LinioweWiCisnienieCheckBoxClick(on); break;
    case TWeatherField::AirTemperature: m_controller->LinioweWiTemperaturaPowietrzaCheckBoxClick(on); break;
    case TWeatherField::MaterialTemperature: m_controller->LinioweWiTemperaturaBazyCheckBoxClick(on); break;
    }
}

void TLinearPage::LinioweWiRealSpinEditChange(TWeatherField f)
{
    // The edit's value is not passed along; the controller reads it in the unit shown and converts
    // it itself.
    switch (f) {
    case TWeatherField::Humidity: m_controller->LinioweWilgotnoscRealSpinEditChange(); break;
    case TWeatherField::Pressure: m_controller->LinioweCisnienieRealSpinEditChange(); break;
    case TWeatherField::AirTemperature: m_controller->LinioweTemperaturaPowietrzaRealSpinEditChange(); break;
    case TWeatherField::MaterialTemperature: m_controller->LinioweTemperaturaMaterialuRealSpinEditChange(); break;
    }
}

void TLinearPage::UstawCzujnikiBazy(bool wlacz)
{
    m_controller->UstawCzujnikiBazy(wlacz);
}

void TLinearPage::LinioweExcelSpeedButtonClick()
{
    // Passes the button's state after the click: true when it went down, false when it was
    // released.
    m_controller->LinioweExcelSpeedButtonClick(m_view->excelChecked());
}

void TLinearPage::LinioweCalcSpeedButtonClick()
{
    m_controller->LinioweCalcSpeedButtonClick(m_view->calcChecked());
}

void TLinearPage::LinioweZoomPngBitBtnClick()
{
    // Full screen concerns the view alone, so the controller is not told.
    m_view->toggleAlignmentFullScreen();
}

void TLinearPage::LiniowePomiarXYChartClick()
{
    m_view->markAlignment();
}

} // namespace zyl

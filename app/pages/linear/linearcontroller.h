#pragma once
// Page 2's logic: what the live linear display's controls do to the stores
// and the head (quantity, axis, unit, digits, start point, sign, resolution,
// averaging, material, manual weather, zeroing, recorder, spreadsheet
// export), how a sample or a status of the signal thread turns into what the
// page shows, and the capture step's view. It never touches a widget: it
// tells the view what changed through its signals, asks the main window
// through ILinearWindow and reads the operator's inputs through
// ILinearInputs, so it runs in tests without either.

#include "app/page.h"
#include "core/global.h"
#include "core/units.h"
#include "link/capture_positioning.h"
#include "link/captureservices.h"
#include "link/signalthread.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QTimer;

namespace zyl {

class IUnitCaptions;
struct TServiceDataLink;

// The linear page's minus-sign button is down (any thread: the signal thread
// negates its readings by it).
bool LinearMinusSign();

// What the page calls outside itself; an empty member gets the program's own
// routine (or nothing where there is none yet), tests put recorders in.
struct TLinearPageHooks {
    std::function<bool()> signalOn;      // OdczytSygnaluOn
    std::function<bool()> signalAccept;  // OdczytSygnaluZalicz (manual accept)
    std::function<bool()> weatherOn;       // OdczytMeteoOn (after the frames 176/121, 176/70)
    // Zero the display: the rotary device's zero frame, the head's skip
    // counter, the zeroing frames and the USB purge. Empty: the page's own,
    // whose frames go through the main window's sender.
    std::function<void()> zeroing;
    std::function<void(int ms)> czekaj;  // a short pause (empty: sleep)
    // Shows a picture of the picture library in a label; empty: the
    // program's picture library.
    std::function<void(QLabel*, const QString&)> showPng;
    std::function<void()> recordingOn;            // interval recorder (RejestracjaOn)
    std::function<void(int)> rotarySetAveraging;    // TRotary.SetAveraging
    std::function<void()> positioningMenuHook;       // MPS: the menu page's positioning button
    // Live spreadsheet export: server registered, start it, add a row.
    std::function<bool(const QString& server)> isSpreadsheet;
    std::function<bool()> spreadsheetStartExcel;
    std::function<bool()> spreadsheetStartCalc;
    std::function<bool()> spreadsheetAddValueExcel;
    std::function<bool()> spreadsheetAddValueCalc;
    std::function<void()> spreadsheetStopCalc;  // the operator released the Calc button
    // Why the last Calc start failed and what the operator can do about it,
    // shown under "ErrOleStart"; empty: nothing more is known.
    std::function<QString()> spreadsheetCalcWhy;
    std::function<void()> beep;          // the short beep of an accepted reading
    std::function<void()> doPrzodu;      // bring the application to the front
    // Straightness sign calibration becomes undefined (a sign button clicked).
    std::function<void()> signCalibrationUnknown;
};

// Measured-quantity list items.
enum TLinearQuantity : int {
    _lq_distance = 0,
    _lq_distance3d = 1,
    _lq_distance3d_abs = 2,
    _lq_velocity = 3,
    _lq_angle = 4,
    _lq_wollaston = 5,
    _lq_rotary = 6,
};

// TTyp_Pomiar of a quantity item (out of range: distance).
TTyp_Pomiar LinearMeasurementType(int item);
// Picture of the optics configuration for a quantity item and axis.
QString ConfigurationPicture(int item, int os);
// Next unit of the unit button for the measured quantity (Wollaston and any
// unit outside the cycles: unchanged).
TDystans_Unit NextUnit(TTyp_Pomiar typ, TDystans_Unit biezaca);
// Usrednianie3D of an averaging index (-1 for an index outside 0..5).
int LinearAveraging3D(int indeks);

// The reading the large read-out shows, kept as it went on screen: its
// quantity, its value in base units (mm, mm/s, arcseconds) and the unit it
// was shown in. What reads the page later (the recorder, the spreadsheet)
// takes the unit from here, so a unit changed since (the configuration,
// another page entered) cannot relabel a value shown before it.
struct TLinearShownReading {
    bool shown = false;  // false while the read-out shows no value
    TTyp_Pomiar typ = _dystans;
    double base = 0.0;
    TDystans_Unit unit = _mm;
    // The 3D head's H and V came with it, shown in `transverseUnit`.
    bool transverse = false;
    double xBase = 0.0, yBase = 0.0;
    TDystans_Unit transverseUnit = _um;
};

// The four manual weather values of the page.
enum class TWeatherField : int { Humidity, Pressure, AirTemperature, MaterialTemperature };

// The tabs of the lower tab control.
enum class TLowerTab : int { Optics, Alignment, Accelerometer };

// What the controller asks of the main window; the page gives the window's,
// tests a recorder.
class ILinearWindow {
public:
    virtual ~ILinearWindow() = default;
    virtual bool sendFrame(int cel, int rozkaz, int dane_h, int dane_l) = 0;
    virtual void resetErrorFlags() = 0;
    virtual bool rotaryPresent() = 0;
    virtual void rotaryZero() = 0;
    virtual void changeMeasurementPage(TPage::Id strona) = 0;
    // Captions, digits and weather of every page after a unit changed.
    virtual void applyUnits() = 0;
    virtual void setTitle(const QString& title) = 0;
    // The page's quantity is an angle of the rotary device, for as long as
    // the page is on screen.
    virtual void setRotaryMeasurement(bool on) { Is_Rotary_Pomiar.store(on); }
    virtual bool isMPS() const = 0;
    // Material sensors 1..3 the operator has not excluded (WiTemp*_visible).
    virtual bool sensorVisible(int k) const = 0;
    virtual void setSensorVisible(int k, bool visible) = 0;
};

// The operator's inputs as they stand on screen. The unit captions change
// some of them by name from outside the page, so the controller reads them
// when it needs them instead of keeping copies.
class ILinearInputs {
public:
    virtual ~ILinearInputs() = default;
    virtual double startPoint() const = 0;  // start point edit, position unit
    virtual int startPointDecimals() const = 0;  // decimals the start point edit shows
    virtual int digits() const = 0;         // digit selector's tag
    virtual int digitsMin() const = 0;
    virtual int digitsMax() const = 0;
    // A manual weather edit, in the unit it shows.
    virtual double weather(TWeatherField f) const = 0;
};

class TLinearController : public QObject, public ILinearCaptureView {
    Q_OBJECT
public:
    TLinearController(ILinearWindow& window, QObject* parent = nullptr);
    ~TLinearController() override;

    void setHooks(TLinearPageHooks hooks);
    const TLinearPageHooks& hooks() const { return m_hooks; }
    void setInputs(const ILinearInputs* inputs) { m_inputs = inputs; }
    // The linear capture step (registered by the page for pages 2 and 12).
    const std::shared_ptr<ICaptureStep>& captureStep() const { return m_step; }

    // ------------------------------------------------ page routines
    void LinioweStart();
    void MenuLinioweBitBtnClick();
    // `punktStartowy`: the start point edit as the operator leaves it.
    void LinioweMenuButtonClick(double punktStartowy);
    void LiniowePomiarTypComboBoxChange();  // the current quantity again
    void LiniowePomiarTypComboBoxChange(int item);
    void LiniowePomiarOsComboBoxChange(int os);
    void LinioweUstawTypKonfiguracjiLaserOptyka();
    void LinioweUstawObrazekKonfiguracjiLaserOptyka();
    void LiniowePageControlChange(TLowerTab tab);
    void LinioweWyswietlaczJednostkaButtonClick();
    // +1 up, -1 down.
    void LinioweWyswietlaczCyfryUpDownChangingEx(int kierunek);
    void LinioweParametryPunktStartowyRealSpinEditUpDownChange();
    // The sign buttons of all four displays; `klik`: the operator clicked
    // (not a call from code).
    void LinioweParametryZnakPlusSpeedButtonClick(bool klik);
    void LinioweParametryZnakMinusSpeedButtonClick(bool klik);
    // `indeks`: the resolution list's item; `zKontrolki`: fired by the
    // control (not from code).
    void RodzielczoscComboBoxChange(int indeks, bool zKontrolki);
    // Also the handler of the FFT and dynamic pages' averaging lists: the
    // firing list's item index.
    void UsrednianieComboBoxChange(int indeks);
    void LinioweMaterialTypComboBoxChange();  // the current material again
    void LinioweMaterialTypComboBoxChange(int item);
    // `wspolczynnik`: the edit's value, um/(m.degC).
    void LinioweMaterialRozszezalnoscRealSpinEditExit(double wspolczynnik);
    void LinioweWilgotnoscRealSpinEditChange();
    void LinioweCisnienieRealSpinEditChange();
    void LinioweTemperaturaPowietrzaRealSpinEditChange();
    void LinioweTemperaturaMaterialuRealSpinEditChange();
    // `zaznaczony`: the check box as the operator left it.
    void LinioweWiWilgotnoscCheckBoxClick(bool zaznaczony);
    void LinioweWiCisnienieCheckBoxClick(bool zaznaczony);
    void LinioweWiTemperaturaPowietrzaCheckBoxClick(bool zaznaczony);
    void LinioweWiTemperaturaBazyCheckBoxClick(bool zaznaczony);
    // Sensor k = 0 (air), 1..3 (material).
    void LinioweWiTemperaturaValueLabelClick(int k);
    // Queues 176/202..204 each with (0, 0) when `wlacz`, else (1, 0).
    void UstawCzujnikiBazy(bool wlacz);
    void LinioweZerowanieButtonClick();
    void LinioweRejestracjaButtonClick();
    void LinioweZaliczenie();
    // `zaznaczony`: the button as the operator left it.
    void LinioweExcelSpeedButtonClick(bool zaznaczony);
    void LinioweCalcSpeedButtonClick(bool zaznaczony);
    void DodajWartoscOleTimerTimer();
    // The Calc export failed after its button went down (the office did not
    // come up, or the export broke off): the button is released and the
    // error shown, once per export.
    void SpreadsheetCalcFailed(bool atStart);
    // The page's controls from the settings store (after the settings were
    // read); sends nothing.
    void SettingsToControls();
    // The page's part of UstawJednostki: captions through `ui`, the weather
    // to the head, the digit count within its new range.
    void UstawJednostki(IUnitCaptions& ui);
    // The digit count of the reading (the selector's tag).
    int Cyfry() const;

    // ------------------------------------------------ signal thread (main thread)
    // The reading of a converted sample; ignores samples of other pages and
    // those of a quantity no longer chosen (still queued at the change).
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w);
    // The signal level bars (only while page 2 is on screen).
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    // The status label and the choice between the status and reading tabs.
    void ShowLinearMessage(const TLinearMessage& k);
    // The rotary device's battery level (percent) in its panel; the picture
    // changes only with the level's index.
    void RefreshRotaryBatteryInfo(int poziom);
    int rotaryBatteryIndex() const { return m_bateriaIndeks; }

    // ------------------------------------------------ DSP displays
    // The alignment / accelerometer tab is the active lower tab while page 2
    // is on screen (the decoder's view state).
    bool XYTabActive() const;
    bool AccelerometerTabActive() const;
    // Tilt and rotation texts from XYZ_Kat.
    void WyswietlXYZ();

    // ------------------------------------------------ ILinearCaptureView (capture step)
    void StartSpreadsheetValueTimer() override;

    const TLinearShownReading& shownReading() const { return m_pokazany; }

    bool calcOn() const { return m_calc; }
    int quantity() const { return m_item; }

Q_SIGNALS:
    // Opening and status.
    void linkAvailable(bool system);  // zeroing and recorder usable
    void messageChanged(const QString& text);
    void messageBarShown(bool shown);
    void upperTabChanged(bool reading);  // reading tab, else the status tab
    void menuCaptionChanged(const QString& caption);
    // Quantity, axis, picture.
    void quantityListRefresh(int item);  // captions again, `item` chosen
    void quantityShown(bool rotary);
    void axisListChanged(bool angular);  // vertical/horizontal, else X/Y/Z; first chosen
    void axisChoiceEnabled(bool enabled);
    void lowerTabChanged();
    void pictureChanged(const QString& name);
    // The large reading and the 3D head's transverse readings.
    void readingChanged(double value);
    // The readings show no value until the first of the quantity and unit
    // now chosen.
    void readingCleared();
    void readingAngleMode(bool degreesMinutesSeconds);
    void readingFontRefresh();
    void transverseChanged(double x, double y);
    void transverseShown(bool shown);
    void transverseQualityShown(bool shown);
    void transversePrecisionChanged(int decimals);
    void transverseUnitChanged(const QString& unit);
    void signalLevel(int level);
    void rotaryBatteryShown(const QString& text);
    void rotaryBatteryPictureShown(const QString& name);
    void signalQuality3D(int measurementBeam, int referenceBeam);
    void accelerometerChanged(const QString& tilt, const QString& rotation);
    // Parameters.
    void digitsMaxChanged(int max);
    void digitsChanged(int digits);
    void startPointShown(double value);
    void signShown(bool plus);  // this page's pair only
    void signChanged(bool plus);  // every display's pair
    void resolutionChanged(int index);
    void averagingChanged(int index);
    void averagingEnabled(bool enabled);
    void materialShown(int item, double coefficient, bool editable);
    // Weather: ticked, the head's value shows; else the operator's edit.
    void weatherChecked(TWeatherField f, bool checked);
    void weatherInputShown(TWeatherField f, bool measured);
    void sensorStyled(int k, bool on);
    void pressureDecimals(int decimals);
    // Spreadsheet export.
    void spreadsheetEnabled(bool excel, bool calc);
    void excelChecked(bool on);
    void calcChecked(bool on);

private:
    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l) const;
    TServiceDataLink lacze() const;
    void SerwisXYOnButtonClick();
    void SerwisXYZOnButtonClick();
    void SerwisMeteoOnButtonClick();
    void Zerowanie();
    bool isSpreadsheet(const QString& serwer) const;
    const ILinearInputs& wejscia() const;
    // The read-outs show no value (and nothing is kept as shown).
    void wyczyscOdczyt();

    // Shows `tag` digits, bounded by the selector's range; returns the count shown.
    int ustawCyfry(int tag);
    // The digit count for the quantity and unit now chosen: the operator's
    // choice for it, else the last one chosen.
    int cyfryJednostki() const;
    void zapamietajCyfry(int tag);
    // The start point number the edit stands for, in the position unit: the
    // stored one at full length while the edit shows it rounded, else what
    // the operator typed.
    double punktStartowyZEdycji(double v) const;
    // The stored start point number follows the position unit, keeping its
    // length.
    void punktStartowyWJednostce();
    void transversePrecision();
    void setSpreadsheet();
    void setSign(bool plus, bool klik);
    void weatherChanged();
    void sendWeather();
    void wykluczCzujniki();
    void setSensor(int k, bool widoczny);
    bool czujnikWidoczny(int k) const;

    ILinearWindow& m_okno;
    const ILinearInputs* m_inputs = nullptr;
    TLinearPageHooks m_hooks;
    // The step's services: the beep goes through the page's hook, the rest
    // to the program's services.
    class THookServices final : public ICaptureServices {
    public:
        explicit THookServices(TLinearController& c) : m_c(c) {}
        void beep() override;
        void processEvents() override;
        void sleepMs(int ms) override;

    private:
        TLinearController& m_c;
    };
    THookServices m_uslugi{*this};
    std::shared_ptr<ICaptureStep> m_step;
    int m_bateriaIndeks = -1;  // the battery picture shown (none yet)
    TLinearShownReading m_pokazany;
    QTimer* DodajWartoscOleTimer = nullptr;
    int m_item = _lq_distance;
    int m_material = 0;
    TLowerTab m_dolna = TLowerTab::Optics;
    bool m_excel = false;
    bool m_calc = false;
    // The digit count the operator chose per quantity and unit: a unit with
    // a narrower range shows fewer digits without forgetting the choice.
    std::map<std::pair<int, int>, int> m_cyfryJednostek;
    int m_cyfryOperatora = -1;  // the last count chosen (none yet: -1)
    // The unit of the stored start point number (the settings' display value).
    TDystans_Unit m_jednostkaStartu = _mm;
    bool m_jednostkaStartuZnana = false;
};

} // namespace zyl

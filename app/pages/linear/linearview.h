#pragma once
// Page 2's controls: the large reading with its unit, digits and level bar,
// the 3D head's transverse readings, the status tab, the parameters, the
// weather values, the optics / alignment / accelerometer tabs and the
// buttons. The view builds them on the page widget (the page stays their
// parent, so every objectName sits where the language files expect it),
// keeps them to itself, shows what the controller says and reports what the
// operator does. No store, no head.

#include "app/pages/linear/linearcontroller.h"
#include "core/recorder.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <array>
#include <functional>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace zyl {

class TALProgressBar;
class TChart;
class TDisplay;
class TBeamAlignmentView;
class TOldRealSpinEdit;
struct TDetectorXY;
struct TWeatherDisplay;
struct TBeamXY;

class TLinearView : public QObject, public ILinearInputs {
    Q_OBJECT
public:
    // Builds the controls on `page`.
    explicit TLinearView(QWidget& page);
    ~TLinearView() override;

    // How a picture of the picture library goes into a label.
    void setPictureShower(std::function<void(QLabel*, const QString&)> f) { m_pokazObraz = std::move(f); }

    // ------------------------------------------------ ILinearInputs
    double startPoint() const override;
    int startPointDecimals() const override;
    int digits() const override;
    int digitsMin() const override;
    int digitsMax() const override;
    double weather(TWeatherField f) const override;

    // ------------------------------------------------ what the operator chose
    int quantityIndex() const;
    int axisIndex() const;
    int resolutionIndex() const;
    int materialIndex() const;
    double materialCoefficient() const;
    bool weatherBoxChecked(TWeatherField f) const;
    bool excelChecked() const;
    bool calcChecked() const;
    TLowerTab lowerTab() const;

    // ------------------------------------------------ displays reached from outside the page
    void setReadingColour(const QColor& c);
    // The live weather labels' texts as the status bar's table wants them:
    // material sensors 1..3, air temperature, pressure, humidity.
    QStringList weatherTexts() const;
    // What the interval recorder copies: the three readings as displayed
    // (value and decimals, none while a display shows "--" or is hidden),
    // the six weather read-outs' texts and the units of all of them.
    TRecorderReadings recorderReadings() const;
    TRecorderUnits recorderUnits() const;
    // The weather thread's live values: label texts and sensor pictures.
    void showLiveWeather(const TWeatherDisplay& w);
    // Draws both beams on the alignment chart; what was drawn (measurement
    // beam first).
    std::pair<TBeamXY, TBeamXY> drawBeams(const TDetectorXY& d);
    void toggleAlignmentFullScreen();
    void markAlignment();

public Q_SLOTS:
    void showLinkAvailable(bool system);
    void showMessage(const QString& text);
    void showMessageBar(bool shown);
    void showRotaryBattery(const QString& text);
    void showRotaryBatteryPicture(const QString& name);
    void showUpperTab(bool reading);
    void showMenuCaption(const QString& caption);
    void refreshQuantityList(int item);
    void showQuantity(bool rotary);
    void showAxisList(bool angular);
    void enableAxisChoice(bool enabled);
    void showPicture(const QString& name);
    void showReading(double value);
    // "--" in the reading and the transverse readings until their next value.
    void clearReadings();
    void showReadingAngle(bool degreesMinutesSeconds);
    void refreshReadingFont();
    void showTransverse(double x, double y);
    void showTransverseDisplays(bool shown);
    void showTransverseQuality(bool shown);
    void showTransversePrecision(int decimals);
    void showTransverseUnit(const QString& unit);
    void showSignalLevel(int level);
    void showSignalLevelRange(int min, int max);
    void showSignalQuality3D(int measurementBeam, int referenceBeam);
    void showAccelerometer(const QString& tilt, const QString& rotation);
    void showDigitsMax(int max);
    void showDigits(int digits);
    void showStartPoint(double value);
    void showSign(bool plus);
    void showResolution(int index);
    void showAveraging(int index);
    void enableAveraging(bool enabled);
    void showMaterial(int item, double coefficient, bool editable);
    void checkWeather(TWeatherField f, bool checked);
    void showWeatherInput(TWeatherField f, bool measured);
    void styleSensor(int k, bool on);
    void showPressureDecimals(int decimals);
    void enableSpreadsheets(bool excel, bool calc);
    void checkExcel(bool on);
    void checkCalc(bool on);

Q_SIGNALS:
    void quantityChosen();
    void axisChosen();
    void lowerTabChosen();
    void unitClicked();
    void digitsStepped(int direction);  // +1 up, -1 down
    void startPointEntered();
    void plusClicked();
    void minusClicked();
    void resolutionChosen();
    void averagingChosen(int index);
    void materialChosen();
    void materialCoefficientLeft();
    void weatherBoxClicked(TWeatherField f);
    void weatherEntered(TWeatherField f);
    void sensorClicked(int k);
    void zeroClicked();
    void recordingClicked();
    void configurationClicked();
    void menuClicked();
    void excelClicked();
    void calcClicked();
    void zoomClicked();
    void chartClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buduj();
    void buildTop(QWidget* parent);
    void buildParameters(QWidget* parent);
    void buildWeather(QWidget* parent);
    void buildTabs(QWidget* parent);
    void fillAveragingList();
    void showPng(QLabel* obraz, const QString& nazwa);
    QCheckBox* pole(TWeatherField f) const;
    TOldRealSpinEdit* edycja(TWeatherField f) const;
    QLabel* wartosc(TWeatherField f) const;

    QWidget& m_capturePage;
    std::function<void(QLabel*, const QString&)> m_pokazObraz;

    QTabWidget* LinioweGoraPageControl = nullptr;
    QWidget* LiniowePomiarTabSheet = nullptr;
    QWidget* LinioweStatusTabSheet = nullptr;
    QFrame* WyswietlaczGornyDispalyPanel = nullptr;
    TDisplay* LinioweWyswietlaczDisplay = nullptr;
    QLabel* LinioweWyswietlaczJednostkaValueLabel = nullptr;
    QPushButton* LinioweWyswietlaczJednostkaButton = nullptr;
    // Digit selector: dynamic properties "minimum", "maximum" and "Tag" (the
    // current digit count); its two arrows never move anything else.
    QWidget* LinioweWyswietlaczCyfryUpDown = nullptr;
    QToolButton* LinioweWyswietlaczCyfryUpButton = nullptr;
    QToolButton* LinioweWyswietlaczCyfryDownButton = nullptr;
    TALProgressBar* LinioweWyswietlaczPoziomALProgressBar = nullptr;
    TDisplay* LinioweXDisplay = nullptr;
    TDisplay* LinioweYDisplay = nullptr;
    QLabel* LinioweXLabel = nullptr;
    QLabel* LinioweYLabel = nullptr;
    QLabel* LinioweXLabel2 = nullptr;
    QLabel* LinioweYLabel2 = nullptr;
    TALProgressBar* LinioweSignalQuality3DMeasurementBeamALProgressBar = nullptr;
    TALProgressBar* LinioweSignalQuality3DReferenceBeamALProgressBar = nullptr;
    QLabel* LinioweSignalQuality3DMeasurementBeamImage = nullptr;
    QLabel* LinioweSignalQuality3DReferenceBeamImage = nullptr;
    QLabel* LinioweKomunikatLabel = nullptr;
    TALProgressBar* LinioweKomunikatALProgressBar = nullptr;

    QComboBox* LiniowePomiarTypComboBox = nullptr;
    TOldRealSpinEdit* LinioweParametryPunktStartowyRealSpinEdit = nullptr;
    QLabel* LinioweParametryPunktStartowyJednostkaLabel = nullptr;
    QToolButton* LinioweParametryZnakPlusSpeedButton = nullptr;
    QToolButton* LinioweParametryZnakMinusSpeedButton = nullptr;
    QButtonGroup* m_signGroup = nullptr;
    QComboBox* RodzielczoscComboBox = nullptr;
    QComboBox* UsrednianieComboBox = nullptr;
    QComboBox* LinioweMaterialTypComboBox = nullptr;
    TOldRealSpinEdit* LinioweMaterialRozszezalnoscRealSpinEdit = nullptr;

    QCheckBox* LinioweWiWilgotnoscCheckBox = nullptr;
    QCheckBox* LinioweWiCisnienieCheckBox = nullptr;
    QCheckBox* LinioweWiTemperaturaPowietrzaCheckBox = nullptr;
    QCheckBox* LinioweWiTemperaturaBazyCheckBox = nullptr;
    TOldRealSpinEdit* LinioweWiWilgotnoscRealSpinEdit = nullptr;
    TOldRealSpinEdit* LinioweWiCisnienieRealSpinEdit = nullptr;
    TOldRealSpinEdit* LinioweWiTemperaturaPowietrzaRealSpinEdit = nullptr;
    TOldRealSpinEdit* LinioweWiTemperaturaBazyRealSpinEdit = nullptr;
    QLabel* LinioweWiWilgotnoscValueLabel = nullptr;
    QLabel* LinioweWiCisnienieValueLabel = nullptr;
    QLabel* LinioweWiTemperaturaPowietrzaValueLabel = nullptr;
    QLabel* LinioweWiTemperaturaBazyValueLabel = nullptr;
    std::array<QLabel*, 4> LinioweWiTemperaturaValueLabel{};  // ...Temperatura0..3ValueLabel
    std::array<QLabel*, 4> Bat{};                             // Bat0..Bat3
    std::array<QLabel*, 4> SignalImages{};                             // Syg0..Syg3

    QTabWidget* LiniowePageControl = nullptr;
    QWidget* LinioweKonfiguracjaOptycznaTabSheet = nullptr;
    QWidget* LinioweXYTabSheet = nullptr;
    QWidget* LinioweAkcelerometrTabSheet = nullptr;
    QComboBox* LiniowePomiarOsComboBox = nullptr;
    QLabel* LiniowePomiarImage = nullptr;
    TChart* LiniowePomiarXYChart = nullptr;
    QPushButton* LinioweZoomPngBitBtn = nullptr;
    QLabel* LinioweNachylenieWartoscLabel = nullptr;
    QLabel* LinioweObrotWartoscLabel = nullptr;
    TBeamAlignmentView* m_alignment = nullptr;

    QPushButton* LinioweMenuButton = nullptr;
    QPushButton* LinioweZerowanieButton = nullptr;
    QPushButton* LinioweRejestracjaButton = nullptr;
    QPushButton* LinioweKonfiguracjaButton = nullptr;
    QToolButton* LinioweExcelSpeedButton = nullptr;
    QToolButton* LinioweCalcSpeedButton = nullptr;
    QGroupBox* RotaryParamGroupBox = nullptr;
    QFrame* LinioweRotaryBatteryInfoPanel = nullptr;
    QLabel* LinioweRotaryBatteryImage = nullptr;
    QLabel* LinioweRotaryBatteryValueLabel = nullptr;
};

} // namespace zyl

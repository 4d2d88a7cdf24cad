#pragma once
// Page 2: the live linear display. A large reading of what the head measures
// (distance, 3D distance, absolute 3D distance, velocity, angle, Wollaston
// straightness, the rotary device's angle) with the settings that shape it
// (start point, sign, resolution, averaging, digits, unit), the material,
// the weather values (measured or typed in), the optics picture, the beam
// alignment chart of the XY detector, the accelerometer's tilt and rotation,
// zeroing, the interval recorder and the live spreadsheet export.
//
// The signal thread reaches the page through the shell's ISignalWindow, which
// forwards the page's calls here (see the public "signal thread" section);
// the sign is read on the signal thread through LinioweZnakMinus(). The DSP
// decoder's beam and accelerometer displays come in through WyswietlXY and
// WyswietlXYZ, the weather thread's live values through
// WyswietlMeteoRzeczywiste. Frames to the head go through the main window's
// sender (TMainFormHooks::sendFrame); what else reaches outside the page is
// in TLinearPageHooks.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/alignmentview.h"
#include "core/units.h"
#include "link/capture_positioning.h"
#include "link/signalthread.h"

#include <QtGui/QColor>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace zyl {

class TALProgressBar;
class TChart;
class TDisplay;
class TOldRealSpinEdit;
struct TMeteoWyswietlanie;

// The linear page's minus-sign button is down (any thread: the signal thread
// negates its readings by it).
bool LinioweZnakMinus();

// What the page calls outside itself; an empty member gets the program's own
// routine (or nothing where there is none yet), tests put recorders in.
struct TLinearPageHooks {
    std::function<bool()> signalOn;      // OdczytSygnaluOn
    std::function<bool()> signalZalicz;  // OdczytSygnaluZalicz (manual accept)
    std::function<bool()> meteoOn;       // OdczytMeteoOn (after the frames 176/121, 176/70)
    // Zero the display: the rotary device's zero frame, the head's skip
    // counter, the zeroing frames and the USB purge. Empty: the page's own,
    // whose frames go through the main window's sender.
    std::function<void()> zerowanie;
    std::function<void(int ms)> czekaj;  // a short pause (empty: sleep)
    // Shows a picture of the picture library in a label; empty: the
    // program's picture library.
    std::function<void(QLabel*, const QString&)> wyswietlPNG;
    std::function<void()> rejestracjaOn;            // interval recorder (RejestracjaOn)
    std::function<void(int)> rotarySetAveraging;    // TRotary.SetAveraging
    std::function<void()> menuPozycjonowanie;       // MPS: the menu page's positioning button
    // Live spreadsheet export: server registered, start it, add a row.
    std::function<bool(const QString& server)> isOle;
    std::function<bool()> oleUruchomExcel;
    std::function<bool()> oleUruchomCalc;
    std::function<bool()> oleDodajWartoscExcel;
    std::function<bool()> oleDodajWartoscCalc;
    std::function<void()> doPrzodu;      // bring the application to the front
    // Straightness sign calibration becomes undefined (a sign button clicked).
    std::function<void()> kalibracjaZnakuNieznana;
};

// Measured-quantity list items.
enum TLiniowaWielkosc : int {
    _lw_dystans = 0,
    _lw_dystans3d = 1,
    _lw_dystans3d_abs = 2,
    _lw_predkosc = 3,
    _lw_kat = 4,
    _lw_wollaston = 5,
    _lw_rotary = 6,
};

// TTyp_Pomiar of a quantity item (out of range: distance).
TTyp_Pomiar TypPomiaruLiniowego(int item);
// Picture of the optics configuration for a quantity item and axis.
QString ObrazekKonfiguracji(int item, int os);
// Next unit of the unit button for the measured quantity (Wollaston and any
// unit outside the cycles: unchanged).
TDystans_Unit NastepnaJednostka(TTyp_Pomiar typ, TDystans_Unit biezaca);
// Usrednianie3D of an averaging index (-1 for an index outside 0..5).
int Usrednianie3DLiniowe(int indeks);

class TLiniowaPage : public TPage, public ILinearCaptureView {
    Q_OBJECT
public:
    explicit TLiniowaPage(TMainForm& form);
    ~TLiniowaPage() override;

    void setHooks(TLinearPageHooks hooks);
    const TLinearPageHooks& hooks() const { return m_hooks; }

    // ------------------------------------------------ TPage
    void Restart() override { LinioweStart(); }
    // The menu page's button opens this page.
    void PoUtworzeniuStron() override;
    void UstawJednostki() override;
    void Spacja() override { LinioweZaliczenie(); }

    // ------------------------------------------------ signal thread (main thread)
    // The reading of a converted sample; ignores samples of other pages.
    void WyswietlanieWartoscPomiarowa(const TWartoscPomiarowa& w);
    // The signal level bars (only while page 2 is on screen).
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    // The status label and the choice between the status and reading tabs.
    void ShowLinearMessage(const TKomunikatLiniowy& k);

    // ------------------------------------------------ DSP and weather displays
    // LinioweXYTabSheet / LinioweAkcelerometrTabSheet is the active tab of
    // LiniowePageControl while page 2 is on screen (the decoder's view state).
    bool XYTabAktywny() const;
    bool AkcelerometrTabAktywny() const;
    // Redraws the two beams from XY_X, XY_Y, XY_Delta_*, XY_Kalibracja_*,
    // XY_Moc_* (chart only; does nothing before the chart exists).
    void WyswietlXY();
    // The beams just drawn go here (off-axis window, service signal reader).
    std::function<void(const TWiazkaXY& pomiarowa, const TWiazkaXY& odniesienia)> PoWyswietleniuXY;
    // Tilt and rotation labels from XYZ_Kat.
    void WyswietlXYZ();
    // The weather thread's live values: label texts and sensor pictures.
    void WyswietlMeteoRzeczywiste(const TMeteoWyswietlanie& w);
    // Font colour of the large reading (the status bar's rotary field).
    void UstawKolorOdczytu(const QColor& c);
    // The status bar's repair of the laser field writes the message label.
    void UstawKomunikat(const QString& tekst);

    // ------------------------------------------------ ILinearCaptureView (capture step)
    void DodajWartoscOleTimerStart() override;

    // ------------------------------------------------ page routines
    void LinioweStart();
    void MenuLinioweBitBtnClick();
    void LinioweMenuButtonClick();
    void LiniowePomiarTypComboBoxChange();
    void LiniowePomiarOsComboBoxChange();
    void LinioweUstawTypKonfiguracjiLaserOptyka();
    void LinioweUstawObrazekKonfiguracjiLaserOptyka();
    void LiniowePageControlChange();
    void LinioweWyswietlaczJednostkaButtonClick();
    // +1 up, -1 down.
    void LinioweWyswietlaczCyfryUpDownChangingEx(int kierunek);
    void LinioweParametryPunktStartowyRealSpinEditUpDownChange();
    // The sign buttons of all four displays; `klik`: the operator clicked
    // (not a call from code).
    void LinioweParametryZnakPlusSpeedButtonClick(bool klik);
    void LinioweParametryZnakMinusSpeedButtonClick(bool klik);
    // `zKontrolki`: fired by the control (not from code).
    void RodzielczoscComboBoxChange(bool zKontrolki);
    // Also the handler of the FFT and dynamic pages' averaging lists: the
    // firing list's item index.
    void UsrednianieComboBoxChange(int indeks);
    void LinioweMaterialTypComboBoxChange();
    void LinioweMaterialRozszezalnoscRealSpinEditExit();
    void LinioweWilgotnoscRealSpinEditChange();
    void LinioweCisnienieRealSpinEditChange();
    void LinioweTemperaturaPowietrzaRealSpinEditChange();
    void LinioweTemperaturaMaterialuRealSpinEditChange();
    void LinioweWiWilgotnoscCheckBoxClick();
    void LinioweWiCisnienieCheckBoxClick();
    void LinioweWiTemperaturaPowietrzaCheckBoxClick();
    void LinioweWiTemperaturaBazyCheckBoxClick();
    // Sensor k = 0 (air), 1..3 (material).
    void LinioweWiTemperaturaValueLabelClick(int k);
    // Queues 176/202..204 each with (0, 0) when `wlacz`, else (1, 0).
    void UstawCzujnikiBazy(bool wlacz);
    void LinioweZerowanieButtonClick();
    void LinioweRejestracjaButtonClick();
    void LinioweZaliczenie();
    void LinioweExcelSpeedButtonClick();
    void LinioweCalcSpeedButtonClick();
    void DodajWartoscOleTimerTimer();
    void LinioweZoomPngBitBtnClick();
    void LiniowePomiarXYChartClick();
    // The page's controls from the settings store (after the settings were
    // read); sends nothing.
    void UstawieniaDoKontrolek();

    // ------------------------------------------------ controls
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
    QToolButton* LinioweParametryZnakPlusSpeedButton = nullptr;
    QToolButton* LinioweParametryZnakMinusSpeedButton = nullptr;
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
    std::array<QLabel*, 4> Syg{};                             // Syg0..Syg3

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

    QPushButton* LinioweMenuButton = nullptr;
    QPushButton* LinioweZerowanieButton = nullptr;
    QPushButton* LinioweRejestracjaButton = nullptr;
    QPushButton* LinioweKonfiguracjaButton = nullptr;
    QToolButton* LinioweExcelSpeedButton = nullptr;
    QToolButton* LinioweCalcSpeedButton = nullptr;
    QGroupBox* RotaryParamGroupBox = nullptr;
    QFrame* LinioweRotaryBatteryInfoPanel = nullptr;
    QTimer* DodajWartoscOleTimer = nullptr;

    TLinioweJustowanie* Justowanie() const { return m_justowanie; }
    // The digit count of the reading (the selector's tag).
    int Cyfry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buduj();
    void budujGore(QWidget* parent);
    void budujParametry(QWidget* parent);
    void budujPogode(QWidget* parent);
    void budujZakladki(QWidget* parent);

    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l);
    void czekaj(int ms);
    // The service data switches with this window's frame sender.
    TSerwisDaneLacze lacze() const;
    void SerwisXYOnButtonClick();
    void SerwisXYZOnButtonClick();
    void SerwisMeteoOnButtonClick();
    void Zerowanie();
    bool isOle(const QString& serwer) const;
    void wyswietlPNG(QLabel* obraz, const QString& nazwa);

    int cyfryMin() const;
    int cyfryMax() const;
    void ustawCyfry(int tag);
    void czcionkaOdczytu();
    void precyzjaPoprzeczna();
    void wypelnijListeWielkosci();
    void wypelnijListeUsredniania();
    void ustawSpreadsheet();

    // Operator weather values and check boxes into the settings store and
    // the weather thread's switches, then to the head.
    void pogodaZmieniona();
    void wyslijPogode();
    void stylCzujnika(QLabel* l, bool wlaczony);
    void pokazPogode(QCheckBox* box, QLabel* wartosc, QWidget* edit);
    bool czujnikWidoczny(int k) const;
    void ustawCzujnik(int k, bool widoczny);

    void ustawZnak(bool plus, bool klik);

    TLinearPageHooks m_hooks;
    QButtonGroup* m_znakGrupa = nullptr;
    TLinioweJustowanie* m_justowanie = nullptr;
    std::shared_ptr<ICaptureStep> m_krok;
    int m_lastPoziom = -1;
};

} // namespace zyl

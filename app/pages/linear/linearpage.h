#pragma once
// Page 2: the live linear display. A large reading of what the head measures
// (distance, 3D distance, absolute 3D distance, velocity, angle, Wollaston
// straightness, the rotary device's angle) with the settings that shape it
// (start point, sign, resolution, averaging, digits, unit), the material,
// the weather values (measured or typed in), the optics picture, the beam
// alignment chart of the XY detector, the accelerometer's tilt and rotation,
// zeroing, the interval recorder and the live spreadsheet export.
//
// Three parts: TLinearView builds and shows the controls, TLinearController
// holds what they do (stores, head frames, capture step), and this page
// connects the two and answers the main window. Other code reaches the page
// through controller(): the signal thread's calls come through the shell's
// ISignalWindow, the DSP decoder's and the weather thread's displays through
// the shell's sinks.

#include "app/page.h"
#include "app/pages/linear/linearcontroller.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <functional>
#include <memory>

namespace zyl {

class IRecorderClock;
class TLinearView;
struct TWeatherDisplay;
struct TBeamXY;

class TLinearPage : public TPage {
    Q_OBJECT
public:
    explicit TLinearPage(TMainForm& form);
    ~TLinearPage() override;

    TLinearController& controller() const { return *m_controller; }
    void setHooks(TLinearPageHooks hooks);
    const TLinearPageHooks& hooks() const;

    // ------------------------------------------------ TPage
    void RestartPage() override { LinioweStart(); }
    // The menu page's button opens this page.
    void AfterPagesCreated() override;
    void UstawJednostki() override;
    void SpaceKey() override;
    // This page's pair shows the sign (no click).
    void PokazZnak(bool plus) override;
    // Both level bars (reading tab and status tab).
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    void ConfigurationApplied(const TConfigurationChange&) override { LinioweStart(); }

    // ------------------------------------------------ displays reached from outside
    // Redraws the two beams from XY_X, XY_Y, XY_Delta_*, XY_Kalibracja_*,
    // XY_Moc_* (the DSP decoder, on the main thread).
    void WyswietlXY();
    // The beams just drawn go here (off-axis window, service signal reader).
    std::function<void(const TBeamXY& pomiarowa, const TBeamXY& odniesienia)> AfterXYShown;
    // The weather thread's live values: label texts and sensor pictures.
    void WyswietlMeteoRzeczywiste(const TWeatherDisplay& w);
    // The five wireless temperature read-outs (air, sensors 0..3) show "--"
    // until the sensors report again (after the wireless module reconnects).
    void ShowWirelessTemperaturesUnknown();
    // Font colour of the large reading (the status bar's rotary field).
    void SetReadingColour(const QColor& c);
    // The status bar's repair of the laser field writes the message label.
    void SetMessage(const QString& tekst);
    // The live weather labels for the status bar's table: material sensors
    // 1..3, air temperature, pressure, humidity.
    QStringList TekstyPogody() const;

    // ------------------------------------------------ page routines
    void LinioweStart();
    // The operator's controls: each reads what the control holds and hands
    // it to the controller.
    void LinioweMenuButtonClick();
    void LiniowePomiarTypComboBoxChange();
    void LiniowePomiarOsComboBoxChange();
    void LiniowePageControlChange();
    void LinioweParametryPunktStartowyRealSpinEditUpDownChange();
    // The sign buttons of all four displays; `klik`: the operator clicked.
    void LinioweParametryZnakPlusSpeedButtonClick(bool klik);
    void LinioweParametryZnakMinusSpeedButtonClick(bool klik);
    void RodzielczoscComboBoxChange(bool zKontrolki);
    void LinioweMaterialTypComboBoxChange();
    void LinioweMaterialRozszezalnoscRealSpinEditExit();
    void LinioweWiCheckBoxClick(TWeatherField f);
    void LinioweWiRealSpinEditChange(TWeatherField f);
    // Queues 176/202..204 each with (0, 0) when `wlacz`, else (1, 0).
    void UstawCzujnikiBazy(bool wlacz);
    void LinioweExcelSpeedButtonClick();
    void LinioweCalcSpeedButtonClick();
    void LinioweZoomPngBitBtnClick();
    void LiniowePomiarXYChartClick();
    // The interval recorder on this page's readings (the recording hook's
    // own routine).
    void OpenRecorder();
    // The clock the recorder opened from here runs on; null: the system's.
    void setRecorderClock(IRecorderClock* clock) { m_recorderClock = clock; }

private:
    void connectHead();
    // Every page's sign pair shows the sign (TPage::PokazZnak).
    void pokazZnakWszedzie(bool plus);

    std::unique_ptr<ILinearWindow> m_okno;
    TLinearView* m_view = nullptr;
    TLinearController* m_controller = nullptr;
    IRecorderClock* m_recorderClock = nullptr;
};

} // namespace zyl

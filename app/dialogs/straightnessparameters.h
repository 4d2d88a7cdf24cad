#pragma once
// The straightness parameters dialog: before a straightness run (and for a
// line of a flatness map, and for the angular display of the dynamic page) it
// asks for the measurement type, the point capture, the start and end of the
// run, the base length, the feed rate and time interval, and for the angular
// methods the optics configuration; it leads to the sign calibration. It
// refuses to accept an incomplete set-up and writes the program-wide
// straightness settings and the main window's values when accepted.
//
// Positions and lengths are edited in millimetres, or in inches when the
// distance unit is neither millimetres nor micrometres, and kept in
// millimetres. The feed rate and the slider of the automatic capture always
// work in millimetres (mm/min and whole mm), since the one-second rule of the
// automatic capture is set in those units.
//
// Main thread only; built by AngularOpticsOn and freed when it returns.

#include "core/enums.h"

#include <QtWidgets/QDialog>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;

namespace zyl {

// The service page's "dynamic 3d" box: a straightness point may be taken
// without a stop time (the time edit goes down to 0).
extern std::atomic<bool> ProstoliniowoscDynamiczne3D;

class TMainForm;
class TOldRealSpinEdit;
class TStraightnessParametersForm;

enum TStraightnessPointCaptureMethod : int { _spcm_manual = 0, _spcm_time_interval = 1, _spcm_automatic = 2 };

// Dialog types, the argument of AngularOpticsOn.
enum TStraightnessDialogType : int {
    kStraightnessDialogDynamic = 0,   // angular display of the dynamic page: optics only
    kStraightnessDialogFlatnessLine = 1,
    kStraightnessDialogAngular = 2,   // angular or pitch/yaw
    kStraightnessDialogWollaston = 3,
    kStraightnessDialog3D = 4,        // with the interferometer
    kStraightnessDialog3DAbs = 5,     // without it
};

// The Measurement menu's acceptance items by the straightness acceptance
// (ProstoliniowoscMetodaZaliczaniaPunktow): 0 automatic, 1 timed, 2 manual.
inline constexpr std::array<const char*, 3> kAcceptanceMenuItems{
    "AutomatyczneZaliczenieMenuItem", "CzasoweZaliczenieMenuItem", "ReczneZaliczenieMenuItem"};

// Items of the measurement type list (the page's method list has the same).
enum TStraightnessTypeItem : int { kTypeAngular = 0, kTypeWollaston = 1, kType3D = 2, kTypePitch = 3, kType3DAbs = 4 };

// What the dialog needs outside the main window; an empty member gets the
// program's own behaviour.
struct TStraightnessParametersHooks {
    // Asked before an acceptance that restarts the straightness page (which
    // empties its cycles): true when unsaved cycles may be discarded. Empty:
    // nothing to lose.
    std::function<bool()> mayDiscardUnsavedCycles;
    // The page's method list takes the accepted type item and runs its change
    // handler (not in flatness-map mode). The program-wide method is written
    // by the dialog in any case.
    std::function<void(int item)> typeListChanged;
    // Leaving without accepting (not from the dynamic page): the straightness
    // page's menu button.
    std::function<void()> backToMenu;
    // The sign calibration button's run (default: the main window's sign
    // calibration command).
    std::function<void()> signCalibration;
    // Runs the dialog modally (default: exec); tests script the operator.
    std::function<int(TStraightnessParametersForm&)> exec;
    // The warning sound when the dialog opens (default: the system beep).
    std::function<void()> beep;
};

class TStraightnessParametersForm : public QDialog {
    Q_OBJECT
public:
    TStraightnessParametersForm(TMainForm& form, TStraightnessParametersHooks hooks = {}, QWidget* parent = nullptr);
    ~TStraightnessParametersForm() override;

    // Prepares the dialog for `typ` (TStraightnessDialogType): capture method
    // from the main window's menu, type item and layout, requirements.
    void Prepare(int typ);

    // ------------------------------------------------ operator actions
    void PointCaptureRadioGroupClick(int item);
    void MeasurmentTypeComboBoxChange();
    void FeedRateExit();
    void BaseLengthTrackBarChange();
    // 1 QV1, 2 left VX2, 3 right VX2.
    void OpticsButtonClick(int typKorekty);
    void PositionChange();
    void SignCalibrationPngBitBtnClick();
    void ApplyImageClick();
    void BlinkTimerTimer();

    // ------------------------------------------------ state
    int typPomiaru() const { return m_typ; }
    TStraightnessPointCaptureMethod StraightnessPointCaptureMethod = _spcm_manual;
    // True until the operator accepts.
    bool goToMenu() const { return m_goToMenu; }
    // Whether the set-up is complete (the requirements of the dialog type).
    bool RequirementsMet();
    bool Blinking() const;
    bool BalloonShown() const;
    // The optics button down: 1 QV1, 2 left VX2, 3 right VX2, 0 none.
    int OpticsDown() const;
    // Inches shown instead of millimetres.
    bool Inches() const { return m_inches; }

    QWidget* TopPanel = nullptr;
    QComboBox* MeasurmentTypeComboBox = nullptr;
    QGroupBox* PointCaptureRadioGroup = nullptr;
    QLabel* LaserHeadImage = nullptr;
    QWidget* MainPanel = nullptr;
    QLabel* SelectOpticsConfLabel = nullptr;
    QWidget* OpticsConfigPanel = nullptr;
    QToolButton* LeftVX2SpeedButton = nullptr;
    QToolButton* RightVX2SpeedButton = nullptr;
    QToolButton* QV1SpeedButton = nullptr;
    QLabel* SignCalibrationLabel = nullptr;
    QToolButton* SignCalibrationPngBitBtn = nullptr;
    QWidget* StartEndPositionPanel = nullptr;
    TOldRealSpinEdit* StartPositionRealSpinEdit = nullptr;
    TOldRealSpinEdit* EndPositionRealSpinEdit = nullptr;
    QLabel* StartUnitLabel = nullptr;
    QLabel* EndUnitLabel = nullptr;
    QWidget* AutomaticPointCapturePanel = nullptr;
    QSlider* BaseLengthTrackBar = nullptr;
    QLabel* BaseLengthValueLabel = nullptr;
    TOldRealSpinEdit* FeedRateRealSpinEdit = nullptr;
    QLabel* FeedRateUnitLabel = nullptr;
    QWidget* BaseLengthPanel = nullptr;
    TOldRealSpinEdit* BaseLengthRealSpinEdit = nullptr;
    QLabel* BaseLengthUnitLabel = nullptr;
    QWidget* TimeIntervalPanel = nullptr;
    TOldRealSpinEdit* TimeIntervalOldRealSpinEdit = nullptr;
    QWidget* BottomPanel = nullptr;
    QLabel* Image = nullptr;
    QToolButton* ApplyImage = nullptr;
    QTimer* BlinkTimer = nullptr;
    // The balloon hint over the start position.
    QLabel* FBalloonHint = nullptr;

private:
    void applyLayout();
    void applyAngularLayout();
    void showCapturePanels(bool automatic, bool baseLength);
    void setPanels(bool typeList, bool capture, bool laser, bool opticsShown, bool startEnd);
    void pressOptics(int typKorekty);
    // The optics a line of the flatness map may be measured with, the one
    // pressed first leading.
    std::vector<int> mapLineOptics() const;
    void sizeDialog();
    void showSignCalibrationStatus();
    void startBlink();
    void stopBlink();
    void setBlinkColours(bool red);
    void showBalloon();
    void hideBalloon();
    void setApplyPicture();
    bool positionsDiffer() const;
    bool shown(const QWidget* w) const;
    double toMm(double v) const;
    double fromMm(double v) const;
    // Fills `e` with millimetres in the dialog's unit; reads them back, the
    // very millimetres filled while the text is untouched.
    void showMm(TOldRealSpinEdit* e, double mm);
    double mmOf(TOldRealSpinEdit* e) const;
    // The slider's whole millimetre for a base length of `mm`.
    int sliderMm(double mm) const;
    void writeSettings();

    TMainForm& m_form;
    TStraightnessParametersHooks m_hooks;
    QButtonGroup* m_optics = nullptr;
    QTimer* m_balloonTimer = nullptr;
    int m_typ = -1;
    bool m_goToMenu = true;
    bool m_inches = false;
    bool m_blinkRed = false;
    // Requirements met with an optics choice made: the prompt goes plain.
    bool m_ready = false;
    // A flatness line's optics were pressed once: a new layout keeps them.
    bool m_liniaOptykaWybrana = false;
};

// Creates the dialog for `typPomiaru`, beeps, shows it modally and frees it;
// then refreshes the status bar and, when the operator left without
// accepting and the page on screen is not the dynamic page, runs
// hooks.backToMenu. True when the dialog closed with OK.
bool AngularOpticsOn(TMainForm& form, int typPomiaru, TStraightnessParametersHooks hooks = {});

} // namespace zyl

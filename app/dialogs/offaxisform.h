#pragma once
// The off-axis set-up wizard: for a rotary-axis measurement with the optics
// off the axis of rotation it turns the rotary device by the step angle twice,
// shows both beams on the XY detector so that the operator can bring them
// back by moving the machine's main linear axis, and collects that axis'
// positions at α, α + step and α + 2 x step; its last page sums them up.
//
// The window is built for one opening and freed after it. While it exists,
// OffaxisForm() points at it and the head link's XY display routine fills its
// SignalReader and calls XYUpdate; from Init to Deinit the head sends XY data.
// Main thread only.

#include "service/alignment.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>

#include <functional>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zyl {

class TChart;
class TMainForm;
class TOffaxisView;
class TRealSpinEdit;

// What the wizard uses outside itself; an empty member gets the program's
// own routine.
struct TOffaxisHooks {
    // Turns the rotary device by the angle in arcseconds; false: not sent.
    std::function<bool(double arcseconds)> RotateByAngle;
    // The head's XY data on and off.
    std::function<void()> XYOn;
    std::function<void()> XYOff;
};

// What the opener hands in and reads back.
struct TOffaxisParameters {
    QString axisName = QStringLiteral("X");
    double rotaryAxis = 0.0;        // α, degrees
    double mainAtAlpha = 0.0;       // main axis at α, mm
    double mainAtStep = 0.0;        // at α + step
    double mainAtTwoSteps = 0.0;    // at α + 2 x step
    double auxPosition = 0.0;       // auxiliary axis, mm
    bool smallAngleRotationMode = false;  // step 5° instead of 45°
    QString summary;                // out: the last page's text
};

class TOffaxisForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int PageCount = 10;

    // `mainForm` may be null (no rotary device, XY frames still sent).
    explicit TOffaxisForm(TMainForm* mainForm, TOffaxisHooks hooks = {}, QWidget* parent = nullptr);
    ~TOffaxisForm() override;

    // The view: XY data on, the first page, the chart. Deinit: XY data off.
    void Init();
    void Deinit();
    TOffaxisView* view() const { return FOffaxisView.get(); }

    // The display routine wrote SignalReader: draw it.
    void XYUpdate();
    TSignalReader SignalReader;

    void setParameters(const TOffaxisParameters& p);
    // The edits, the axis name, the rotation mode and the summary text.
    TOffaxisParameters parameters() const;

    int currentPage() const;

    // ---- the window's controls (the view drives them)
    QLabel* TitleLabel = nullptr;
    QStackedWidget* OffaxisPageControl = nullptr;
    std::array<QLabel*, PageCount> Pictures{};
    QLabel* MainAxisLabel = nullptr;  // "Linear axis - Main"
    QLabel* AuxAxisLabel = nullptr;   // "Linear axis - Aux"
    QComboBox* OffAxisCompensationAxisNameComboBox = nullptr;
    TRealSpinEdit* OffAxisCompensationRotaryAxisRealSpinEdit = nullptr;
    QLabel* OffAxisX0ValueLabel = nullptr;
    TRealSpinEdit* OffAxisXMinusAlphaValueRealSpinEdit = nullptr;  // page 0: at α
    TRealSpinEdit* OffAxisY0ValueRealSpinEdit = nullptr;
    QGroupBox* CalibrationStepsRadioGroup = nullptr;
    QRadioButton* LargeStepRadioButton = nullptr;  // α / α+45° / α+90°
    QRadioButton* SmallStepRadioButton = nullptr;  // α / α+5° / α+10°
    QPushButton* RotateBriskRightPngSpeedButton = nullptr;
    QPushButton* RotateBriskLeftPngSpeedButton = nullptr;
    QLabel* OffAxisXPlusAlphaValueLabel = nullptr;
    TRealSpinEdit* OffAxisX0ValueRealSpinEdit = nullptr;  // page 4: at α + step
    QPushButton* RotateBriskRightPngSpeedButton2 = nullptr;
    QPushButton* RotateBriskLeftPngSpeedButton2 = nullptr;
    QLabel* OffAxisXMinusAlphaValueLabel = nullptr;
    TRealSpinEdit* OffAxisXPlusAlphaValueRealSpinEdit = nullptr;  // page 8: at α + 2 x step
    QLabel* SummaryLabel = nullptr;
    QGroupBox* AdjustmentGroupBox = nullptr;
    TChart* AdjustmentChart = nullptr;
    QPushButton* AdjustmentFullScreenButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* BackButton = nullptr;

    TMainForm* mainForm() const { return m_mainForm; }
    const TOffaxisHooks& hooks() const { return m_hooks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage0(QWidget* page);
    QWidget* addPage(int index);

    TMainForm* m_mainForm;
    TOffaxisHooks m_hooks;
    std::unique_ptr<TOffaxisView> FOffaxisView;
};

// The wizard while it exists (null otherwise).
QPointer<TOffaxisForm> OffaxisForm();
// Any thread: whether the wizard exists (what the DSP decoder asks).
bool OffaxisFormExists();

// Builds the wizard, fills it from `p`, runs it modally and reads the edits,
// the axis name, the mode and the summary back into `p`, however it was
// closed. True when it ended with OK.
bool OpenOffaxisWizard(TMainForm* mainForm, TOffaxisParameters& p, QWidget* parent = nullptr,
                       TOffaxisHooks hooks = {});

// The picture of one phase, drawn for the window.
QPixmap OffaxisPicture(int page, QSize size);

} // namespace zyl

#pragma once
// The two small modal dialogs that prepare an angular straightness test: the
// optics coefficient (which angular optics is mounted) and the optics sign
// calibration (the operator pushes the arrow on the optics; the direction of
// the live reading decides the display sign).
//
// Both are built anew for each opening and freed when it ends. Main thread
// only: the signal thread reaches the sign dialog through its main-thread
// display call (UpdateValue).

#include "core/enums.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QToolButton;

namespace zyl {

class TMainForm;
class TOldRealSpinEdit;
struct TMeasuredValue;

// The confirm picture of the straightness dialogs: dimmed (not ready) or
// active.
QPixmap ApplyPicture(bool active);
// Shows the confirm picture on `button` (a picture button).
void ShowApplyPicture(QToolButton* button, bool active);
// Enter or Return anywhere in `dialog` that no control takes for itself
// clicks `confirm` when it is enabled: the picture button stands where a
// default push button would, and Qt gives the key only to push buttons.
void ConfirmOnEnter(QDialog* dialog, QAbstractButton* confirm);

// ---------------------------------------------------------------- optics coefficient

// Coefficients of the three optics items; the fourth item is the operator's.
inline constexpr double kOpticsCoefficients[3] = {50.85, 30.0, 25.4};

class TProstoliniowoscWspolczynnikiForm : public QDialog {
    Q_OBJECT
public:
    // `coefficient`: where a confirmed coefficient goes (the main window's
    // Wsp_Optyki_Katowej).
    explicit TProstoliniowoscWspolczynnikiForm(double& coefficient, QWidget* parent = nullptr);

    // Every caller passes false: the dialog edits the angular coefficient.
    bool wollaston = false;

    // The item chosen (-1: none): fills and enables the edit, activates the
    // confirm picture.
    void WspolczynnikRadioGroupClick(int item);
    // The confirm picture: stores the edit's value and closes with OK; does
    // nothing while no item is chosen.
    void ApplyImageClick();
    bool ApplyActive() const { return m_applyActive; }

    QGroupBox* WspolczynnikRadioGroup = nullptr;
    TOldRealSpinEdit* WspolczynnikRealSpinEdit = nullptr;
    QLabel* OpticsImage = nullptr;
    QToolButton* ApplyImage = nullptr;

private:
    double& m_coefficient;
    bool m_applyActive = false;
};

struct TOpticsCoefficientHooks {
    // Runs the dialog modally (default: exec); tests script the operator.
    std::function<int(TProstoliniowoscWspolczynnikiForm&)> exec;
    // The warning beep when the dialog opens (default: the system beep).
    std::function<void()> beep;
};

// Shows the optics coefficient dialog modally; true when the operator
// confirmed. Confirmed or not, the coefficient is not offered again on entry
// (PierwszeUruchomienieProstoliniowosciKatowe is cleared).
bool ProstoliniowoscWspolczynnikiOn(TMainForm& form, bool wollaston, TOpticsCoefficientHooks hooks = {});

// ---------------------------------------------------------------- sign calibration

// The painted knob gauge of the sign calibration: the deviation from the
// first reading, in arcseconds, on a dial of +-kGaugeRange.
class TKnobGauge : public QWidget {
    Q_OBJECT
public:
    static constexpr double kGaugeRange = 50.0;
    explicit TKnobGauge(QWidget* parent = nullptr);
    // No reading yet: the needle rests and no figure shows.
    void Clear();
    void SetValue(double asec);
    bool HasValue() const { return m_hasValue; }
    double Value() const { return m_value; }
    // The figure under the needle, in the program's decimal separator.
    QString Figure() const;
    QSize sizeHint() const override { return {220, 220}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double m_value = 0.0;
    bool m_hasValue = false;
};

class TStraightnessSignCalibrationForm : public QDialog {
    Q_OBJECT
public:
    // A move beyond this many arcseconds, either way, decides the sign.
    static constexpr double kDecisionAsec = 25.0;

    explicit TStraightnessSignCalibrationForm(QWidget* parent = nullptr);
    ~TStraightnessSignCalibrationForm() override;

    // One live angular reading, arcseconds, without the display sign.
    void UpdateValue(double value);
    // The confirm picture: closes with OK once the sign is decided.
    void ApplyImageClick();

    TStraightnessCalibrationSign Sign() const { return FSign; }
    double FirstValue() const { return FFirstValue; }
    bool ApplyActive() const { return m_applyActive; }
    // The short beep of the decision (default: the system beep).
    std::function<void()> beep;

    TKnobGauge* Chart = nullptr;
    QLabel* TipLabel = nullptr;
    QLabel* PushLabel = nullptr;
    QToolButton* ApplyImage = nullptr;

private:
    double FFirstValue = 0.0;
    TStraightnessCalibrationSign FSign = _scs_undefined;
    bool m_applyActive = false;
};

// The sign calibration dialog while it exists (the live display feeds it).
TStraightnessSignCalibrationForm* StraightnessSignCalibrationWindow();
// One live display value: an angle goes to the sign calibration dialog while
// it exists, with the display sign (`minusSign`) taken off again.
void StraightnessSignCalibrationReading(const TMeasuredValue& w, bool minusSign);

struct TSignCalibrationHooks {
    std::function<int(TStraightnessSignCalibrationForm&)> exec;
    std::function<void()> beep;
};

// Shows the sign calibration dialog modally and gives its result
// (_scs_undefined when it was closed before a decision). A second opening
// while one is shown gives _scs_undefined at once.
TStraightnessCalibrationSign StraightnessSignCalibrationOn(QWidget* parent, TSignCalibrationHooks hooks = {});

} // namespace zyl

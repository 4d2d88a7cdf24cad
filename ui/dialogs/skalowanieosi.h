#pragma once
// Axis-range dialog of the chart pages: minimum and maximum of one chart axis,
// or either end left to the chart (automatic).
//
// The dialog knows the axis only through IChartAxisView, so it does not depend on
// the chart layer. Values are in the axis's own units, which are the display
// units the pages plot in (positions, deviations and velocities converted for
// display); the edits show and take those values as they are.
//
// The rules are free functions that need no window: the unit, decimals and
// limits of the edits, the rule that keeps the maximum above the minimum while
// the operator edits, and the order in which the new range is written.
//
// Main thread only.

#include "core/capturemode.h"
#include "core/enums.h"
#include "core/units.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zyl {

class TOldRealSpinEdit;

// A chart axis as the dialog sees it.
class IChartAxisView {
public:
    virtual ~IChartAxisView() = default;
    virtual double Minimum() const = 0;
    virtual double Maximum() const = 0;
    // The chart may refuse a minimum above its maximum (and the reverse):
    // callers write in an order that never asks for that.
    virtual void SetMinimum(double v) = 0;
    virtual void SetMaximum(double v) = 0;
    virtual bool AutomaticMinimum() const = 0;
    virtual bool AutomaticMaximum() const = 0;
    virtual void SetAutomaticMinimum(bool on) = 0;
    virtual void SetAutomaticMaximum(bool on) = 0;
};

// ---------------------------------------------------------------- rules

// Unit text, decimals, limits and step of the two edits.
struct TAxisScalingEdit {
    QString jednostka;
    int cyfry = 4;
    double dolna = -50000.0;
    double gorna = 50000.0;
    double krok = 1.0;
};

// The program state the unit of an axis depends on.
struct TAxisScalingContext {
    TCaptureMode tryb = TCaptureMode::none;  // kind of the page on screen
    bool katowy = false;   // positions and deviations are angles
    TDystans_Unit predkosc = _mm_s;  // velocity unit
};

// The state now: the page's capture mode, the angle context (rotary axis,
// the dynamic page showing angles, pitch/yaw straightness on the straightness
// page or its table)
// and Predkosc_Unit.
TAxisScalingContext AxisScalingCurrentContext();

// "X", "Y", or "Z" for any other value.
QString AxisScalingLetter(int os);

// The edits for a distance or velocity unit: limits of +-50 000 mm or
// +-2 000 000 mm/s in that unit (degrees and arcsecond units keep +-50 000).
TAxisScalingEdit AxisScalingEditUnits(TDystans_Unit unit);

// The edits for an axis: distance (_dystans) in the unit of a position on the
// horizontal axis (and on the vertical axis of the dynamic page, 15) or of a
// deviation elsewhere; acceleration (_dystans3d) only relabelled "m/s^2";
// velocity (_predkosc) in the velocity unit; _kat in the unit of a position.
// Any other quantity is taken as a distance. Dystans_Unit and Kat_Unit are
// read through TypDystansUnit.
TAxisScalingEdit AxisScalingEditOf(int os, TTyp_Pomiar typ, const TAxisScalingContext& k);

struct TAxisRange {
    double min = 0.0;
    double max = 0.0;
    bool operator==(const TAxisRange&) const = default;
};

enum class TAxisField { Maximum, Minimum };

// Keeps the maximum above the minimum after the operator entered or left
// the edit `pole`: on the maximum's edit the minimum moves to max - 1 unless
// it sits at the lower limit (then the maximum moves to min + 1); on the
// minimum's edit the maximum moves to min + 1 unless it sits at the upper
// limit (then the minimum moves to max - 1). A value within half a unit of
// the last shown decimal of a limit counts as sitting at it.
TAxisRange AxisScalingGuardRange(TAxisRange z, TAxisField pole, const TAxisScalingEdit& e);

// Whether the new minimum goes in before the new maximum: it does when it is
// not above the axis's current maximum, so the axis never holds min > max.
bool AxisScalingMinimumFirst(double noweMinimum, double biezaceMaksimum);

// Writes the range in that order, then the automatic flags (after the values,
// so a chart that clears its automatic flag on a value write still ends with
// the operator's choice).
void AxisScalingSave(IChartAxisView& os, TAxisRange z, bool autoMin, bool autoMax);

// ---------------------------------------------------------------- window

class TSkalowanieOsiForm : public QDialog {
    Q_OBJECT
public:
    explicit TSkalowanieOsiForm(QWidget* parent = nullptr);

    // Fills the window for one axis: heading, units, limits, the axis's range
    // and the caller's automatic flags.
    void Przygotuj(const IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool autoMax, bool autoMin,
                   const TAxisScalingContext& k);
    // The range the window holds now, kept as the edit rule wants it.
    TAxisRange Zakres();
    // Writes the window's choice into the axis and the caller's flags.
    void ApplyEdits(IChartAxisView& os, bool& autoMax, bool& autoMin);
    // Przygotuj for the state now, run the window, ApplyEdits on Apply.
    bool UstawWartosc(IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool& autoMax, bool& autoMin);

    QLabel* NaglowekLabel = nullptr;
    QLabel* MaksimumLabel = nullptr;
    TOldRealSpinEdit* MaksimumRealSpinEdit = nullptr;
    QLabel* MaksimumJednostkaLabel = nullptr;
    QCheckBox* MaksimumAutoCheckBox = nullptr;
    QLabel* MinimumLabel = nullptr;
    TOldRealSpinEdit* MinimumRealSpinEdit = nullptr;
    QLabel* MinimumJednostkaLabel = nullptr;
    QCheckBox* MinimumAutoCheckBox = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Guard(TAxisField pole);
    void ConfirmEdits();

    TAxisScalingEdit m_editState;
};

// Runs the dialog for the axis; `nazwa` is 0 (X), 1 (Y) or 2 (Z). True when
// the operator applied a range; false on Cancel or a failure (the window is
// then freed and the axis and the flags are as they were).
bool SkalowanieOsiOn(IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool& autoMax, bool& autoMin);
// The living window, if any.
QPointer<TSkalowanieOsiForm>& SkalowanieOsiForm();

} // namespace zyl

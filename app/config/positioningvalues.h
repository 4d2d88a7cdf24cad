#pragma once
// The values the positioning and angular positioning pages of the
// configuration window show, and their conversion from and to a positioning
// configuration. Pure: the pages only move these values to their controls.
//
// Linear axis: the tolerance is shown in mm (mm or µm chosen) or inch (inch
// or mils), the vibration in µm or mils; a distance unit outside those four
// shows and applies neither. Rotary axis: the minimum step, the vibration
// and the permitted error are shown in degrees. The capture time is shown in
// seconds and stored in tenths of a second.

#include "core/poskonfig.h"

#include <QtCore/QString>

namespace zyl {

// The method buttons (the value stored in FMetodaPomiaru).
enum class TPositioningMethodButton { Linear = 0, Pendulum = 1, Pilgrim = 3 };

struct TPositioningShown {
    int zaliczanie = 0;        // 0 by hand, 1 automatic
    int punkty = 0;            // 0 generated, 1 "Z listy"
    bool kasujNajazd = false;
    bool korekcjaWartosci = false;
    bool stopPoKazdymCyklu = false;
    bool pomiar3D = false;     // linear axis only
    bool jednokierunkowy = false;
    TPositioningMethodButton metoda = TPositioningMethodButton::Linear;
    double liczbaCykli = 3;
    double czasPostoju = 1.0;  // s
    // Linear axis, in the distance unit's family (see above).
    double tolerancja = 0.0;
    double drgania = 0.0;
    double usrednianie3D = 3;  // s
    // Rotary axis, in degrees.
    double minOdstep = 0.0;
    double drganiaKat = 0.0;
    double dopuszczalnyBlad = 0.0;

    bool operator==(const TPositioningShown&) const = default;
};

// Decimals of the edits, which the shown values are compared at.
inline constexpr int kToleranceDecimals = 3;
inline constexpr int kVibrationDecimals = 3;
inline constexpr int kDegreeDecimals = 4;

// Whether the distance unit has a tolerance and vibration display (mm, µm,
// inch, mils).
bool PositioningDistanceShown(int distanceUnit);
// The unit texts of the tolerance and vibration (empty outside 0..3).
QString PositioningToleranceUnit(int distanceUnit);
QString PositioningVibrationUnit(int distanceUnit);

// Tolerance: mm <-> the shown unit; vibration likewise. Outside 0..3 the
// value passes unchanged (it is neither shown nor applied then).
double ToleranceShown(double mm, int distanceUnit);
double ToleranceStored(double shown, int distanceUnit);
double VibrationShown(double mm, int distanceUnit);
double VibrationStored(double shown, int distanceUnit);
// Tenths of a second <-> seconds (rounded to the nearest tenth).
double CaptureTimeShown(int tenths);
int CaptureTimeStored(double seconds);
// The button of a stored method; anything unknown is linear.
TPositioningMethodButton MethodButtonOf(int metodaPomiaru);

// The values of `k` as the page shows them.
TPositioningShown PositioningShown(const TPozycjonowanieKonfiguracja& k, int distanceUnit);
TPositioningShown AngularPositioningShown(const TPozycjonowanieKonfiguracja& k);

// Writes the shown values into `k`. Pendulum and pilgrim take their targets
// from the list and never measure one way; the sign changes by itself
// exactly with the linear method. A converted value the operator left as it
// was shown keeps its stored value, so opening the window and applying does
// not round it to the edit's decimals.
void ApplyPositioningShown(const TPositioningShown& v, int distanceUnit, TPozycjonowanieKonfiguracja& k);
void ApplyAngularPositioningShown(const TPositioningShown& v, TPozycjonowanieKonfiguracja& k);

// "Domyślne": the page's defaults put into `v` (other values stay).
void PositioningDefaults(TPositioningShown& v, int distanceUnit);
void AngularPositioningDefaults(TPositioningShown& v, bool oldRotaryFirmware);
// The lowest capture time of the angular page, s.
double AngularCaptureTimeMinimum(bool oldRotaryFirmware);

} // namespace zyl

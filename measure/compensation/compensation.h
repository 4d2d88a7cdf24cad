#pragma once
// Compensation tables for CNC controllers: what every format's writer reads
// and returns, and the options the writers share.
//
// A writer is a pure function: a TCompensationInput and a TCompensationOptions
// in, a TCompensationText out. It never touches a global, a widget or the
// program-wide decimal separator; numbers are written with '.' whatever the
// operator's settings. The window (app/compensation) turns its panels into an
// options value and shows what the writer returns.

#include "core/datamodel.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/units.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zyl {

// The controller formats; the number is the item index of the format list.
enum class TFormat_Danych : int {
    _linear = 0,
    _incremental = 1,
    _linear_simple = 2,
    _incremental_simple = 3,
    _siemens = 4,
    _siemens_cec = 5,
    _hp = 6,
    _fanuc = 7,
    _heidenhain = 8,
    _heidenhain_cross = 9,
    _renishaw = 10,
    _fidia = 11,
    _boschrexroth = 12,
    _osai = 13,
    _ucc2 = 14,
    _HuoXingNo1 = 15,
    _Willtec = 16,
    _deltaTau = 17,
    _wdt = 18,
    _mefi = 19,
    _Mitsubishi = 20,
    _deltaChinaAbsolute = 21,
    _deltaChinaIncrement = 22,
    _fagor = 23,
};
inline constexpr int kFormatCount = 24;

// Captions of the formats, which are also the format list's items.
inline constexpr std::array<const char*, kFormatCount> FORMAT_DANYCH_STRING = {
    "Absolute", "Incremental", "Absolute - Simple", "Incremental - Simple", "SIEMENS",
    "SIEMENS-CEC", "HP", "Fanuc", "Heidenhain", "Heidenhain 3D", "Renishaw", "Fidia",
    "BoschRexroth", "OSAI", "UCC2", "HuoXing No. 1", "Willtec", "Delta Tau", "WDT", "Mefi",
    "Mitsubishi", "Delta-china absolute", "Delta-china increment", "Fagor",
};

// How many leading formats are offered: 2 for an inch or mils display (also
// rotary), 14 for a rotary axis, otherwise all.
int OfferedFormatCount(bool rotary, TDystans_Unit displayUnit);

// The curve of a three-axis measurement a table is written from.
enum class TOs3D : int { _3Dglowna = 0, _3Dpionowa = 1, _3Dpozioma = 2 };

enum class TSystem_Pomiarowy : int { _sys_0 = 0, _sys_1 = 1 };

inline constexpr std::array<const char*, 12> OS_HEIDENHAIN_STRING = {
    "X", "Y", "Z", "A", "B", "C", "U", "V", "W", "S", "S1", "S2"};
inline constexpr std::array<const char*, 6> OS_FIDIA_STRING = {"X", "Y", "Z", "A", "B", "C"};

// What the writers read of the measurement. Copies: nothing a writer or the
// window does reaches the main window's curves.
struct TCompensationInput {
    TPunkt Srednia;    // main axis: Dystans target, Xa forward, Xr reverse mean
    TPunkt SredniaXx;  // horizontal transverse mean (three-axis measurement)
    TPunkt SredniaYy;  // vertical transverse mean
    // The runs the means were taken over (Renishaw, the check for reverse
    // values not measured). Not owned; may be null when there are none (a
    // continuous test).
    const TCykl* Cykl = nullptr;
    // A one-way test: no reverse pass was ever wanted.
    bool unidirectional = false;
    // A continuous test's backlash (its splitter's, mm): it replaces the
    // curves' own mean backlash, whichever curve is written.
    std::optional<double> continuousBacklash;
    TDane_Maszyna Dane_Maszyna;
    QString measurementName;        // file-name part of the measurement file, or empty
    bool rotary = false;            // Is_Rotary_Pomiar: mm become arcseconds
    bool is3D = false;              // the measurement has transverse curves
    TDystans_Unit displayUnit = _mm;   // Dystans_Unit
    TDystans_Unit positionUnit = _mm;  // TypDystansUnit(_typ_dystans, ...)
    TDystans_Unit deviationUnit = _um; // TypDystansUnit(_typ_odchylka, ...)
    double materialExpansion = 0.0;    // Wspolczynnik_Rozszerzalnosci_Materialu
    QString fileTabKomp = QStringLiteral("Compensation_table");  // text of "FileTabKomp"
    QDateTime now;                  // "Current date" of the title blocks

    // The curve a three-axis selector names: main, vertical or horizontal.
    const TPunkt& curve(TOs3D which) const;
};

// The panels of the window as values; each field is named after its control.
struct TSiemensCECOptions {
    int Table1 = 0, Table2 = 0, TableHorizontal = 0, TableVertical = 0;  // item indexes
    int Axis = 0, AxisHorizontal = 0, AxisVertical = 0;                  // "AX1".. as index
    bool Unidirectional = false;   // SiemensCECUnidirectionalCheckBox
};
struct TSiemens840cOptions {
    double Axis = 1, CompensationValue = 1, MS = 1, ReferenceOffset = 0;   // MS in um
};
struct TDeltaTauOptions {
    int AxisNumber = 0;            // item index of DeltaTauAxisNumberComboBox
    QString AxisNumberText;        // its text
    double CtsPerUnits = 1000;     // counts per millimetre
};
struct THeidenhainCrossOptions {
    int MainAxis = 0, Aux1Axis = 1, Aux2Axis = 2;   // "X", "Y", "Z"
    bool MainAxisNegative = false, Aux1AxisNegative = false, Aux2AxisNegative = false;
    int MainBasePoint = 0;
};
struct TUCC2Options {
    double DatumX = 0, DatumY = 0, DatumZ = 0;
    double SensorOffsetX = 0, SensorOffsetY = 0, SensorOffsetZ = 0;
    double NiepewnoscA = 0, NiepewnoscB = 0;
    int Direction = 0;
};
struct TMitsubishiOptions {
    int Axis = 0;                  // "X", "Y", "Z"
    int BasePoint = 0;
    double FirstCalibrationPointId = 0;
    double Scale = 0;
};

struct TCompensationOptions {
    TFormat_Danych format = TFormat_Danych::_linear;
    TOs3D curve = TOs3D::_3Dglowna;   // the tab of a three-axis table
    int tab = 0;                      // the tab of a multi-file format

    // General page.
    int basePoint = 0;                // index into the copy after reversal
    QString basePointText;            // the base-point entry as shown
    bool negative = false;            // NegativeCheckBox: s = -1
    bool reverse = false;             // OdwrocPunktyCheckBox
    bool absoluteValue = false;       // AbsoluteValueCheckBox: nominal + deviation
    double machineUnit = 1.0;         // MachineUnitRealSpinEdit, 0.1 .. 20
    TDystans_Unit errorUnit = _um;    // the unit the deviations are written in
    int axis = 0;                     // item index of ParametryOsComboBox
    QString axisText;                 // its text
    QString axisAlias;                // ParametryOsAliasEdit
    int system = 0;                   // ParametrySystemPomiarowyComboBox
    QString siemensType = QStringLiteral("840d");  // "810", "828", "840c", "840d"
    int fanucType = 0;                // item index of FanucTypComboBox
    int fanucOffset = 0;              // FanucOffsetSpinEdit, 0 .. 1024
    int heidenhainType = 0;           // 0 "TNC 530", 1 "TNC 640"

    TSiemensCECOptions cec;
    TSiemens840cOptions s840c;
    TDeltaTauOptions deltaTau;
    THeidenhainCrossOptions hhCross;
    TUCC2Options ucc2;
    TMitsubishiOptions mitsubishi;
};

// What a writer gives back. `lines` is the text shown and saved; a format of
// several files fills `files` instead (each a suffix or name and its lines)
// and `lines` shows the file of the options' tab.
struct TCompensationFile {
    QString name;
    QStringList lines;
};
struct TCompensationText {
    QStringList lines;
    QString FileName;   // proposed file name (no folder)
    QString FileExt;    // default extension without the dot; empty for none
    std::vector<TCompensationFile> files;
    bool utf8Bom = false;   // saved as UTF-8 with a byte-order mark
};

// A curve or option the table cannot be written from (too few points for a
// spacing, a base point outside the list, ...). The window shows what() and
// keeps every curve as it was.
class CompensationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // A text in the operator's language (WyswietlString).
    explicit CompensationError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// ---- Options shared by the writers -------------------------------------

// -(mean backlash) of the curve over signed differences, the value the
// writers call the mean backlash B. 0 for an empty curve.
double MeanBacklash(const TPunkt& curve);
// B of a table written from `curve` of `in`: -(the continuous test's
// backlash) when there is one, else MeanBacklash(curve).
double MeanBacklash(const TCompensationInput& in, const TPunkt& curve);

// The targets of a two-way test at which no run of in.Cykl holds a reverse
// value: their reverse mean is no measurement, and a table written from it
// would halve the error there. Per run (numbered from 1) the positions it
// lacks; empty when every target has a reverse value, for a one-way test and
// without runs.
struct TMissingReverse {
    int run = 0;
    std::vector<double> targets;
};
std::vector<TMissingReverse> MissingReverseValues(const TCompensationInput& in);

// A not-measured value (the 1e12 marker of a reverse pass never taken) as
// the 0 the means count it as; a measured value as it is. No table carries
// the marker itself.
double MeasuredOrZero(double v);

// Points in reverse order.
void ReverseOrder(TPunkt& curve);

// Shifts forward and reverse values of `target` by their own values at
// index `b` of `target` (read first), taking the values from `source`.
// Throws CompensationError when b is outside `target`, or `source` is
// longer than `target`.
void UstawPunktBazowy(const TPunkt& source, TPunkt& target, int b);

// The working copy of a writer: the selected curve, reversed when asked and
// shifted to the base point (in that order).
TPunkt PreparedCopy(const TCompensationInput& in, const TCompensationOptions& o);

// A deviation in the curve's base unit (mm or arcseconds) in the error unit.
double ToErrorUnit(double value, TDystans_Unit errorUnit);
// The error unit's text: "asec", "deg", "mdeg" for a rotary axis, else the
// entry of DYSTANS_UNIT_STRING.
QString ErrorUnitText(TDystans_Unit errorUnit, bool rotary);

// Rounds value to a multiple of step with Round4 at `digits`; the rest
// (value - rounded) is returned beside it. Throws CompensationError when the
// value cannot be rounded (NaN, step not positive).
struct TRounded {
    double value = 0;
    double rest = 0;
};
TRounded RoundToStep(double value, double step, int digits);

// Rounding with a carried rest, for incremental columns: each value is
// rounded with the rest of the one before, so the written increments add up
// to the rounded running total.
class TCarriedRounding {
public:
    TCarriedRounding(double step, int digits) : m_step(step), m_digits(digits) {}
    double next(double value);   // rounded (carry + value); carry := its rest
    double carry() const { return m_carry; }

private:
    double m_step;
    int m_digits;
    double m_carry = 0;
};

// Fixed-point text with '.', no exponent, no thousands separator.
QString FixedText(double value, int decimals);

// "FileTabKomp", then the machine's name, serial number and axis made
// file-safe, joined by "_" (parts not given left out): the file name most
// writers propose.
QString UsualFileName(const TCompensationInput& in);

// The writer of `o.format` on `in`. Throws CompensationError (never anything
// else) when the table cannot be written; a format not built yet throws too.
// A two-way test with targets lacking every reverse value is refused, the
// runs and targets named (MissingReverseValues).
TCompensationText WriteCompensationTable(const TCompensationInput& in,
                                         const TCompensationOptions& o);

} // namespace zyl

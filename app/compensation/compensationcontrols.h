#pragma once
// The controls of the compensation-table window by kind, each with its
// objectName (the language files and tests find the widgets by it). The view
// builds one widget per entry; the controller keeps each control's state by
// key and never asks a widget.

#include "measure/compensation/resampling.h"

#include <QtCore/QMetaType>

#include <array>

// Lists (QComboBox).
#define ZYL_KOMP_COMBOS(X)                                   \
    X(Format, "ParametryFormatComboBox")                     \
    X(BasePoint, "ParametryPunktBazowyComboBox")             \
    X(System, "ParametrySystemPomiarowyComboBox")            \
    X(Axis, "ParametryOsComboBox")                           \
    X(SiemensTyp, "SiemensTypComboBox")                      \
    X(FanucTyp, "FanucTypComboBox")                          \
    X(HeidenhainTyp, "HeidenhainTypeComboBox")               \
    X(Table1, "Table1ComboBox")                              \
    X(Table2, "Table2ComboBox")                              \
    X(TableHorizontal, "TableHorizontalComboBox")            \
    X(TableVertical, "TableVerticalComboBox")                \
    X(CecAxis, "AxisComboBox")                               \
    X(CecAxisHorizontal, "AxisHorizontalComboBox")           \
    X(CecAxisVertical, "AxisVerticalComboBox")               \
    X(DeltaTauAxis, "DeltaTauAxisNumberComboBox")            \
    X(HHMainAxis, "HHMainAxisComboBox")                      \
    X(HHAux1Axis, "HHAux1AxisComboBox")                      \
    X(HHAux2Axis, "HHAux2AxisComboBox")                      \
    X(HHMainBasePoint, "HHMainBasePointComboBox")            \
    X(UCC2Direction, "UCC2DirectionComboBox")                \
    X(MitsubishiAxis, "MitsubishiAxisComboBox")              \
    X(MitsubishiBasePoint, "MitsubishiBasePointComboBox")

// Check boxes and the two radio buttons of the re-sampling panel.
#define ZYL_KOMP_CHECKS(X)                                   \
    X(Negative, "NegativeCheckBox")                          \
    X(Reverse, "OdwrocPunktyCheckBox")                       \
    X(AbsoluteValue, "AbsoluteValueCheckBox")                \
    X(CecUnidirectional, "SiemensCECUnidirectionalCheckBox") \
    X(HHMainNegative, "HHMainAxisNegativeCheckBox")          \
    X(HHAux1Negative, "HHAux1AxisNegativeCheckBox")          \
    X(HHAux2Negative, "HHAux2AxisNegativeCheckBox")          \
    X(StepRadio, "StepRadioButton")                          \
    X(PointCountRadio, "PointCountRadioButton")

// The re-sampling panel: the step shows the whole micrometres the grid is
// laid in, so the step read is the step every table writes.
inline constexpr int kResamplingStepDecimals = zyl::kGridStepDecimals;
inline constexpr int kResamplingMaxPoints = 999;

// Number edits: name, the newer edit (true) or the older, decimals, range,
// design value.
#define ZYL_KOMP_NUMBERS(X)                                                                  \
    X(MachineUnit, "MachineUnitRealSpinEdit", true, 1, 0.1, 20, 1)                           \
    X(FanucOffset, "FanucOffsetSpinEdit", false, 0, 0, 1024, 0)                              \
    X(S840cAxis, "Siemens840cAxisRealSpinEdit", true, 0, 0, 30, 1)                           \
    X(S840cMS, "Siemens840cMSRealSpinEdit", true, 0, 1, 100, 1)                              \
    X(S840cValue, "Siemens840cCompensationValueRealSpinEdit", true, 0, 0, 30, 1)             \
    X(S840cOffset, "Siemens840cReferenceOffsetRealSpinEdit", true, 0, 0, 249, 0)             \
    X(CtsPerUnits, "CtsPerUnitsRealSpinEdit", true, 0, 1, 999999, 1000)                      \
    X(UCC2SensorOffsetX, "UCC2SensorOffsetXRealSpinEdit", true, 3, -1e6, 1e6, 0)             \
    X(UCC2SensorOffsetY, "UCC2SensorOffsetYRealSpinEdit", true, 3, -1e6, 1e6, 0)             \
    X(UCC2SensorOffsetZ, "UCC2SensorOffsetZRealSpinEdit", true, 3, -1e6, 1e6, 0)             \
    X(UCC2DatumX, "UCC2DatumXRealSpinEdit", true, 3, -1e6, 1e6, 0)                           \
    X(UCC2DatumY, "UCC2DatumYRealSpinEdit", true, 3, -1e6, 1e6, 0)                           \
    X(UCC2DatumZ, "UCC2DatumZRealSpinEdit", true, 3, -1e6, 1e6, 0)                           \
    X(UCC2NiepewnoscA, "UCC2NiepewnoscARealSpinEdit", true, 3, -1e6, 1e6, 0)                 \
    X(UCC2NiepewnoscB, "UCC2NiepewnoscBRealSpinEdit", true, 3, -1e6, 1e6, 0)                 \
    X(MitsubishiFirstPoint, "MitsubishiFirstCalibrationPointIdOldRealSpinEdit", false, 0, 1, 10000, 1) \
    X(MitsubishiScale, "MitsubishiScaleOldRealSpinEdit", false, 0, 0, 10000, 1)              \
    X(StartPoint, "StartPointRealSpinEdit", true, 3, -1e6, 1e6, 0)                           \
    X(EndPoint, "EndPointRealSpinEdit", true, 3, -1e6, 1e6, 0)                               \
    X(Step, "StepOldRealSpinEdit", false, kResamplingStepDecimals, 0, 1e6, 0)                \
    X(PointCount, "PointCountOldRealSpinEdit", false, 0, 2, kResamplingMaxPoints, 10)

// Labels whose text or visibility the logic sets.
#define ZYL_KOMP_LABELS(X)                                   \
    X(ResolutionLabel, "ResolutionLabel")                    \
    X(TypLabel, "SiemensTypLabel")                           \
    X(AxisLabel, "ParametryOsLabel")                         \
    X(AliasLabel, "ParametryOsAliasLabel")                   \
    X(SystemLabel, "ParametrySystemPomiarowyLabel")          \
    X(OffsetLabel, "FanucOffsetLabel")                       \
    X(BasePointLabel, "ParametryPunktBazowyLabel")           \
    X(Message, "TabelaKompensacjiMessageLabel")

// Buttons.
#define ZYL_KOMP_BUTTONS(X)                                  \
    X(Print, "DrukujButton")                                 \
    X(Preview, "PodgladButton")                              \
    X(Close, "ZamknijButton")                                \
    X(Save, "ZapisButton")                                   \
    X(Update, "UpdateDataButton")                            \
    X(DeltaTauRefresh, "DeltaTauRefreshButton")              \
    X(CecRefresh, "SiemensCECRefreshButton")                 \
    X(S840cCalc, "Siemens840cCalcCompensationValueButton")   \
    X(MitsubishiRefresh, "MitsubishiRefreshButton")

// Other controls shown, hidden or disabled as a whole.
#define ZYL_KOMP_OTHERS(X)                                   \
    X(AxisAlias, "ParametryOsAliasEdit")                     \
    X(ErrorUnitGroup, "ErrorUnitRadioGroup")                 \
    X(S840cPanel, "Siemens840cPanel")                        \
    X(MitsubishiPanel, "MitsubishiPanel")                    \
    X(DPPanel, "DPPanel")

namespace zyl {

enum class TKomp : int {
#define ZYL_KOMP_ENUM(k, n) k,
#define ZYL_KOMP_ENUM_NUMBER(k, n, nowy, dec, lo, hi, def) k,
    ZYL_KOMP_COMBOS(ZYL_KOMP_ENUM) ZYL_KOMP_CHECKS(ZYL_KOMP_ENUM) ZYL_KOMP_NUMBERS(ZYL_KOMP_ENUM_NUMBER)
        ZYL_KOMP_LABELS(ZYL_KOMP_ENUM) ZYL_KOMP_BUTTONS(ZYL_KOMP_ENUM) ZYL_KOMP_OTHERS(ZYL_KOMP_ENUM)
#undef ZYL_KOMP_ENUM
#undef ZYL_KOMP_ENUM_NUMBER
    Count
};
inline constexpr int kKompCount = int(TKomp::Count);

// The objectName of each control.
const char* KompName(TKomp k);

// The number edits' ranges and design values.
struct TKompNumber {
    TKomp key;
    bool newer;   // TRealSpinEdit; else TOldRealSpinEdit
    int decimals;
    double lo, hi, design;
};
const std::array<TKompNumber, 21>& KompNumbers();

// The parameter pages beside the General page, one per format family.
enum class TKompPage : int { General, SiemensCEC, DeltaTau, UCC2, Mitsubishi, HHCross, Siemens840c, None };

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TKomp)
Q_DECLARE_METATYPE(zyl::TKompPage)

#pragma once
// Unit captions, digit limits and manual weather inputs of the live displays
// (UstawJednostki). The routine only decides values; the pages apply them
// through IUnitCaptions by component name, so a page that is not built yet
// simply ignores its names.

#include "core/enums.h"
#include "core/units.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace zyl {

// Decimals by unit. A unit outside a table (a hand-edited settings file)
// gets the table's base unit: mm, mm or mm/s.
int PositionDigits(TDystans_Unit u);     // mm 4, um 1, inch 6, mils 2
int AngleDigits(TDystans_Unit u);        // mm 1, um 1, inch 0, mils 0, asec 1, urad 1, deg 4
// A Wollaston reading shares the angle table (um 1, mils 0).
int WollastonDigits(TDystans_Unit u);
// A transverse deviation read-out (the straightness charts' readings, the 3D
// head's H and V): one decimal with the 1 nm resolution, none without, in
// micrometres and mils alike.
int DeviationDigits(bool nm);
int VelocityDigits(TDystans_Unit u);   // mm/s 3, mm/min 4, m/s 5, m/min 6, in/s 5, in/min 6

// Settings of a real spin edit; unset fields stay as they are.
struct TEditSettings {
    std::optional<int> precision;
    std::optional<double> increment;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> value;
};

// The captions, digit selectors, displays and edits UstawJednostki sets.
class IUnitCaptions {
public:
    virtual ~IUnitCaptions() = default;
    virtual void setText(const QString& name, const QString& text) = 0;        // label caption
    virtual void setDigitsMax(const QString& name, int max) = 0;               // digit selector
    virtual int digitsTag(const QString& name) const = 0;                      // digit selector tag
    virtual void setDigitsTag(const QString& name, int tag) = 0;
    virtual int precision(const QString& name) const = 0;                      // reading display
    virtual void setPrecision(const QString& name, int precision) = 0;
    virtual void setEdit(const QString& name, const TEditSettings& e) = 0;   // real spin edit
    virtual void setEnabled(const QString& name, bool enabled) = 0;
};

// IUnitCaptions over real widgets found by objectName under `root`: labels
// (text property), digit selectors (QSpinBox/QAbstractSlider maximum, or a
// "maximum" property; the tag is the dynamic property "Tag"), reading
// displays (Precision property), real spin edits (TCustomRealSpinEdit).
// Names that are not found are skipped: reads give 0.
class TWidgetUnitCaptions : public IUnitCaptions {
public:
    explicit TWidgetUnitCaptions(QObject* root) : m_root(root) {}
    void setText(const QString& name, const QString& text) override;
    void setDigitsMax(const QString& name, int max) override;
    int digitsTag(const QString& name) const override;
    void setDigitsTag(const QString& name, int tag) override;
    int precision(const QString& name) const override;
    void setPrecision(const QString& name, int precision) override;
    void setEdit(const QString& name, const TEditSettings& e) override;
    void setEnabled(const QString& name, bool enabled) override;

private:
    QObject* find(const QString& name) const;
    QObject* m_root;
};

// The operator's weather values (base units: %, hPa, deg C) and whether the
// head uses its own sensor for each (check box ticked).
struct TManualWeather {
    double Def_Wilgotnosc = 50.0;
    double Def_Cisnienie = 1013.2;
    double Def_Temperatura_Powietrza = 20.0;
    double Def_Temperatura_Materialu = 20.0;
    bool HumiditySensor = true;
    bool PressureSensor = true;
    bool AirTemperatureSensor = true;
    bool BaseTemperatureSensor = true;
};

// Everything UstawJednostki reads.
struct TUnitsState {
    TTyp_Pomiar Typ_Pomiar = _dystans;
    TDystans_Unit Dystans_Unit = _mm;
    TDystans_Unit Predkosc_Unit = _mm_s;
    TDystans_Unit Kat_Unit = _asec;
    TDystans_Unit Wollaston_Unit = _um;
    TDystans_Unit u = _mm;    // position unit of the pages (_typ_dystans)
    TDystans_Unit u1 = _mm;   // deviation unit of the pages (_typ_odchylka)
    TCisnienie_Unit Cisnienie_Unit = _hPa;
    TTemperatura_Unit Temperatura_Unit = _stC;
    bool Rozszerzona_Precyzja = false;
    bool Is_Rotary_Present = false;
    // The linear page's own start point, in the position unit u. The
    // positioning page keeps its start and second point itself (the edits
    // get only their precision and range here).
    double LinearStartPoint = 0.0;
    TManualWeather pogoda;
};

// The current program-wide values.
TUnitsState UnitsStateFromGlobals();

// Queues a frame to the head (target, command, data words).
using TSendFrameFn = std::function<bool(int cel, int rozkaz, int dane_h, int dane_l)>;

// Sends the manual weather values to the head in base units whatever the
// operator sees: pressure in 0.1 hPa, temperatures in 0.01 deg C, humidity in
// %, each clamped to its input range and rounded half to even; flag 0 when
// the head uses its sensor, 2 for the typed value; each followed by 176/200.
// Order: pressure, humidity, air temperature, base temperature (sensors 1-3).
// An empty sender uses WysylanieRamka.
void SendManualWeather(const TManualWeather& p, const TSendFrameFn& wyslij = {});

// Refreshes unit captions, digit limits and manual weather inputs for the
// current quantity and units, then resends the weather values.
void UstawJednostki(const TUnitsState& s, IUnitCaptions& ui, const TSendFrameFn& wyslij = {});

} // namespace zyl

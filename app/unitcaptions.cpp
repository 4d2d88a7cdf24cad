/*
 * Fits captions, decimal limits, edit ranges and manual weather inputs to the measurement type and
 * units in force. UnitsStateFromGlobals gathers the program-wide values into one state, and
 * UstawJednostki turns that state into settings for controls addressed by name through
 * IUnitCaptions. TWidgetUnitCaptions carries these out on Qt objects whose objectName matches,
 * passing over names it can't find. The small digit tables supply the decimal counts.
 * UstawJednostki ends with SendManualWeather, so running it sends frames as well as changing the
 * screen.
 */
#include "app/unitcaptions.h"

#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/status.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/storedvalue.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace zyl {

// Base number of decimals for a length; callers add their own allowance on top. For example, _mm
// gives 4, which the linear page raises to 5, or to 7 with extended precision. A unit outside the
// table counts as _mm.
int PositionDigits(TDystans_Unit u)
{
    switch (u) {
    case _mm: return 4;
    case _um: return 1;
    case _inch: return 6;
    case _mils: return 2;
    default: return 4;
    }
}

// Base number of decimals for an angle. The length units have entries too, so a value still set to
// one of them gets a defined count; anything unlisted gives 1.
int AngleDigits(TDystans_Unit u)
{
    switch (u) {
    case _mm: return 1;
    case _um: return 1;
    case _inch: return 0;
    case _mils: return 0;
    case _asec: return 1;
    case _aurad: return 1;
    case _dyst_deg: return 4;
    default: return 1;
    }
}

// Shares the angle table, so a change there also alters the _wollaston case of UstawJednostki.
int WollastonDigits(TDystans_Unit u)
{
    return AngleDigits(u);
}

// UstawJednostki passes the extended precision flag here, so the straightness charts show one
// decimal with it and whole numbers without.
int DeviationDigits(bool nm)
{
    return nm ? 1 : 0;
}

// Base number of decimals for a velocity. A unit that isn't a velocity falls back to 3, the same
// as _mm_s.
int VelocityDigits(TDystans_Unit u)
{
    switch (u) {
    case _mm_s: return 3;
    case _mm_min: return 4;
    case _m_s: return 5;
    case _m_min: return 6;
    case _inch_s: return 5;
    case _inch_min: return 6;
    default: return 3;
    }
}

// Copies the values UstawJednostki needs, so that function can also be run on a state filled in by
// hand.
TUnitsState UnitsStateFromGlobals()
{
    TUnitsState s;
    s.Typ_Pomiar = Typ_Pomiar.load();
    s.Dystans_Unit = Dystans_Unit.load();
    s.Predkosc_Unit = Predkosc_Unit.load();
    s.Kat_Unit = Kat_Unit.load();
    s.Wollaston_Unit = Wollaston_Unit.load();
    // Read once and used for both lookups below, so that u and u1 are resolved for the same rotary
    // mode even if the flag changes meanwhile.
    const bool rotary = Is_Rotary_Pomiar.load();
    s.u = TypDystansUnit(_typ_dystans, rotary);
    s.u1 = TypDystansUnit(_typ_odchylka, rotary);
    s.Cisnienie_Unit = Cisnienie_Unit.load();
    s.Temperatura_Unit = Temperatura_Unit.load();
    s.Rozszerzona_Precyzja = Rozszerzona_Precyzja.load();
    s.Is_Rotary_Present = Is_Rotary_Present();
    s.LinearStartPoint = ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz;
    // Taken as one copy, so the manual values and the sensor switches come from the same get().
    const TWeatherSwitches m = WeatherSwitchesSlot.get();
    s.pogoda.Def_Wilgotnosc = m.Def_Wilgotnosc;
    s.pogoda.Def_Cisnienie = m.Def_Cisnienie;
    s.pogoda.Def_Temperatura_Powietrza = m.Def_Temperatura_Powietrza;
    s.pogoda.Def_Temperatura_Materialu = m.Def_Temperatura_Materialu;
    s.pogoda.HumiditySensor = m.LinioweWiWilgotnoscCheckBox;
    s.pogoda.PressureSensor = m.LinioweWiCisnienieCheckBox;
    s.pogoda.AirTemperatureSensor = m.LinioweWiTemperaturaPowietrzaCheckBox;
    s.pogoda.BaseTemperatureSensor = m.LinioweWiTemperaturaBazyCheckBox;
    return s;
}

namespace {

// Nearest integer, halves to the even neighbour.
int zaokraglij(double x)
{
    // Working from floor keeps the tie rule right below zero as well: 2.5 gives 2 and 3.5 gives 4,
    // while -2.5 has floor -3, which is odd, and so gives -2. The result must fit an int; the
    // callers here limit the value first.
    const double f = std::floor(x);
    const double d = x - f;
    double r = f;
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0))
        r = f + 1.0;
    return int(r);
}

// NaN would pass through std::clamp unchanged and make the later conversion to int undefined, so
// it is replaced beforehand. An infinity also gives the substitute, not the nearer limit.
double wZakresie(double v, double lo, double hi, double zastepcza)
{
    if (!std::isfinite(v))
        return zastepcza;
    return std::clamp(v, lo, hi);
}

// Takes hPa, the unit the manual pressure is held in; any unit other than the two listed leaves
// the number as it is.
double cisnienieWJednostce(TCisnienie_Unit u, double hPa)
{
    switch (u) {
    case _mmHg: return Cis_hPa_mmHg(hPa);
    case _inHg: return Cis_hPa_inHg(hPa);
    default: return hPa;
    }
}

double temperaturaWJednostce(TTemperatura_Unit u, double c)
{
    return u == _stF ? Temp_C_F(c) : c;
}


} // namespace

// Sends pressure, humidity, air temperature and the base temperatures in that order, each group
// followed by a frame 200 with zero arguments. Values are limited here again, whatever the edits
// allowed, and scaled to integers: pressure by 10, temperatures by 100, humidity unscaled. One
// call makes ten frames.
void SendManualWeather(const TManualWeather& p, const TSendFrameFn& wyslij)
{
    // An empty sender falls back to WysylanieRamka; the result of either is not looked at, so a
    // frame that fails does not stop the ones after it.
    auto send = [&](int rozkaz, int h, int l) {
        if (wyslij)
            wyslij(TargetSYS, rozkaz, h, l);
        else
            WysylanieRamka(TargetSYS, rozkaz, h, l);
    };
    // The h argument: 0 when the sensor switch is on, 2 when the manual value is to count.
    auto flaga = [](bool czujnik) { return czujnik ? 0 : 2; };

    const double cis = wZakresie(p.Def_Cisnienie, 700.0, 1150.0, 1013.2);
    // 1013.2 goes out as 10132, and the limits above keep the number within 7000 to 11500. The
    // manual value is sent even when the sensor is on; only the flag differs.
    send(205, flaga(p.PressureSensor), zaokraglij(cis * 10.0));
    send(200, 0, 0);

    const double wil = wZakresie(p.Def_Wilgotnosc, 5.0, 95.0, 50.0);
    send(206, flaga(p.HumiditySensor), zaokraglij(wil));
    send(200, 0, 0);

    const double tp = wZakresie(p.Def_Temperatura_Powietrza, 0.0, 55.0, 20.0);
    send(201, flaga(p.AirTemperatureSensor), zaokraglij(tp * 100.0));
    send(200, 0, 0);

    const double tb = wZakresie(p.Def_Temperatura_Materialu, 0.0, 55.0, 20.0);
    // One manual temperature serves three commands, 202 to 204: 20.0 sends 2000 in each. Unlike
    // the groups above, a switched-on sensor sends 0 in place of the value. The closing 200 comes
    // once, after all three.
    for (int rozkaz = 202; rozkaz <= 204; ++rozkaz) {
        if (p.BaseTemperatureSensor)
            send(rozkaz, 0, 0);
        else
            send(rozkaz, 2, zaokraglij(tb * 100.0));
    }
    send(200, 0, 0);
}

// Sets up the pages for the measurement type, then the weather inputs, then sends the weather
// values. The order inside a case matters where a control is read back: digit maxima are set
// before the Tag or precision is fetched for an edit. Fields of TEditSettings that a case leaves
// unset are not touched on the control.
void UstawJednostki(const TUnitsState& s, IUnitCaptions& ui, const TSendFrameFn& wyslij)
{
    const bool E = s.Rozszerzona_Precyzja;
    auto conv = [&](double x) { return DystToDystUnit(s.u, x); };
    // The limits are fixed lengths converted to the displayed unit s.u, whereas the increment
    // stays 1.0, so a step is one of whichever unit is shown.
    auto zakres = [&](TEditSettings& e) {
        e.increment = 1.0;
        e.min = conv(-50000.0);
        e.max = conv(50000.0);
    };

    const QString linDigits = QStringLiteral("LinioweWyswietlaczCyfryUpDown");
    const QString linUnit = QStringLiteral("LinioweWyswietlaczJednostkaValueLabel");
    const QString linStart = QStringLiteral("LinioweParametryPunktStartowyRealSpinEdit");
    const QString linStartUnit = QStringLiteral("LinioweParametryPunktStartowyJednostkaLabel");
    const QString posDigits = QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryUpDown");
    const QString posDisplay = QStringLiteral("PozycjonowanieWyswietlaczMierzonaDisplay");
    const QString posStart = QStringLiteral("PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit");
    const QString posSecond = QStringLiteral("PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit");
    const QString prDigits = QStringLiteral("ProstoliniowoscWyswietlaczCyfryUpDown");
    const QString prUnit = QStringLiteral("ProstoliniowoscWyswietlaczJednostkaLabel");
    const QString prChartH = QStringLiteral("ProstoliniowoscWykresPoziomyDisplay");
    const QString prChartV = QStringLiteral("ProstoliniowoscWykresPionowyDisplay");

    ui.setPrecision(prChartH, DeviationDigits(E));
    ui.setPrecision(prChartV, DeviationDigits(E));

    // Captions of the positioning and straightness pages for lengths.
    auto podpisyDlugosci = [&] {
        const QString ut = DystUnitText(s.u);
        ui.setText(QStringLiteral("PozycjonowanieWyswietlaczMierzonaLabel"),
                   WyswietlString(QStringLiteral("InfoWartMierz")) + QStringLiteral(" [") + ut
                       + QStringLiteral("]"));
        ui.setText(QStringLiteral("PozycjonowanieWyswietlaczZadanaLabel"),
                   WyswietlString(QStringLiteral("InfoWartZad")) + QStringLiteral(" [") + ut
                       + QStringLiteral("]"));
        ui.setText(prUnit, ut);
        ui.setText(QStringLiteral("ProstoliniowoscWykresPoziomyJednostkaLabel"), DystUnitText(s.u1));
        ui.setText(QStringLiteral("ProstoliniowoscWykresPionowyJednostkaLabel"), DystUnitText(s.u1));
    };
    // The linear page for lengths.
    auto linioweDlugosc = [&] {
        ui.setDigitsMax(linDigits, PositionDigits(s.Dystans_Unit) + (E ? 3 : 1));
        ui.setText(linUnit, DystUnitText(s.Dystans_Unit));
        TEditSettings e;
        // The start edit takes its decimals from the Tag of the digits control, not from
        // PositionDigits, so it follows the number of digits chosen for the display.
        e.precision = ui.digitsTag(linDigits);
        zakres(e);
        e.value = s.LinearStartPoint;
        ui.setEdit(linStart, e);
        ui.setEnabled(linStart, true);
        ui.setText(linStartUnit, DystUnitText(s.u));
    };

    // There is no default: a type not listed leaves the page controls alone but still reaches the
    // weather part below.
    switch (s.Typ_Pomiar) {
    case _dystans: {
        linioweDlugosc();
        ui.setDigitsMax(posDigits, PositionDigits(s.u) + 3);
        // The display's present precision is kept and handed to the digits control and both edits,
        // so all of them agree after a unit change.
        const int pp = ui.precision(posDisplay);
        ui.setDigitsTag(posDigits, pp);
        podpisyDlugosci();
        TEditSettings e;
        e.precision = pp;
        zakres(e);
        ui.setEdit(posStart, e);
        ui.setEdit(posSecond, e);
        ui.setDigitsMax(prDigits, PositionDigits(s.u) + (E ? 2 : 0));
        break;
    }
    // Unlike _dystans, the decimals are fixed at the table's count with no allowance for extended
    // precision on the positioning and straightness pages, and the second point edit is left as it
    // was.
    case _dystans3d: {
        linioweDlugosc();
        ui.setDigitsMax(posDigits, PositionDigits(s.u));
        podpisyDlugosci();
        TEditSettings e;
        e.precision = PositionDigits(s.u);
        zakres(e);
        ui.setEdit(posStart, e);
        ui.setDigitsMax(prDigits, PositionDigits(s.u));
        break;
    }
    case _predkosc: {
        const int d = VelocityDigits(s.Predkosc_Unit);
        const QString ut = DystUnitText(s.Predkosc_Unit);
        ui.setDigitsMax(linDigits, d + (E ? 1 : 0));
        TEditSettings e;
        e.precision = d;
        ui.setEdit(linStart, e);
        ui.setText(linUnit, ut);
        // A start point can't be entered for a velocity, so the edit is disabled and its unit
        // caption emptied; only its precision is kept in step.
        ui.setEnabled(linStart, false);
        ui.setText(linStartUnit, QString());
        ui.setDigitsMax(QStringLiteral("PredkoscWyswietlaczCyfryUpDown"), d);
        ui.setText(QStringLiteral("PredkoscWyswietlaczJednostkaLabel"),
                   WyswietlString(QStringLiteral("InfoPred")) + QStringLiteral("  [") + ut
                       + QStringLiteral("]"));
        break;
    }
    case _kat: {
        const int d = AngleDigits(s.Kat_Unit);
        ui.setDigitsMax(linDigits, d + (E ? 1 : 0));
        TEditSettings e;
        e.precision = d + (E ? 1 : 0);
        ui.setEdit(linStart, e);
        ui.setText(linUnit, DystUnitText(s.Kat_Unit));
        // An angle start point can be entered only with a rotary device present; otherwise the
        // edit is disabled and shows no unit.
        ui.setEnabled(linStart, s.Is_Rotary_Present);
        ui.setText(linStartUnit, s.Is_Rotary_Present ? DystUnitText(s.Kat_Unit) : QString());
        ui.setDigitsMax(prDigits, d);
        ui.setText(prUnit, DystUnitText(s.Kat_Unit));
        if (s.Is_Rotary_Present) {
            // The range is symmetric about zero and its size depends on Kat_Unit, but the
            // conversion goes through s.u like the length limits. These edits get one decimal
            // above the table whether or not extended precision is on: _dyst_deg gives 5.
            const double L = s.Kat_Unit == _aurad ? 6283185308.0 : 1296000000.0;
            TEditSettings p;
            p.precision = d + 1;
            p.increment = 1.0;
            p.min = -conv(L);
            p.max = conv(L);
            ui.setEdit(posStart, p);
            ui.setEdit(posSecond, p);
        }
        break;
    }
    case _wollaston: {
        const int d = WollastonDigits(s.Wollaston_Unit);
        ui.setDigitsMax(linDigits, d + (E ? 1 : 0));
        TEditSettings e;
        e.precision = d;
        ui.setEdit(linStart, e);
        ui.setText(linUnit, DystUnitText(s.Wollaston_Unit));
        ui.setEnabled(linStart, false);
        ui.setText(linStartUnit, QString());
        ui.setDigitsMax(prDigits, d);
        ui.setText(prUnit, DystUnitText(s.Wollaston_Unit));
        break;
    }
    }

    // Manual weather inputs, shown in the operator's units.
    const TManualWeather& w = s.pogoda;
    TEditSettings hum;
    hum.min = 5.0;
    hum.max = 95.0;
    hum.value = w.Def_Wilgotnosc;
    ui.setEdit(QStringLiteral("LinioweWiWilgotnoscRealSpinEdit"), hum);
    TEditSettings cis;
    // The same 700 to 1150 hPa that SendManualWeather enforces, converted for display. Change both
    // places together, or the edit will accept values that are then sent as something else.
    cis.min = cisnienieWJednostce(s.Cisnienie_Unit, 700.0);
    cis.max = cisnienieWJednostce(s.Cisnienie_Unit, 1150.0);
    cis.value = cisnienieWJednostce(s.Cisnienie_Unit, w.Def_Cisnienie);
    ui.setEdit(QStringLiteral("LinioweWiCisnienieRealSpinEdit"), cis);
    TEditSettings tp;
    tp.min = temperaturaWJednostce(s.Temperatura_Unit, 0.0);
    tp.max = temperaturaWJednostce(s.Temperatura_Unit, 55.0);
    // Copied while only the limits are set, so both temperature edits share one range and then get
    // their own values.
    TEditSettings tb = tp;
    tp.value = temperaturaWJednostce(s.Temperatura_Unit, w.Def_Temperatura_Powietrza);
    tb.value = temperaturaWJednostce(s.Temperatura_Unit, w.Def_Temperatura_Materialu);
    ui.setEdit(QStringLiteral("LinioweWiTemperaturaPowietrzaRealSpinEdit"), tp);
    ui.setEdit(QStringLiteral("LinioweWiTemperaturaBazyRealSpinEdit"), tb);

    // The head gets the values in its own units, whatever the operator sees.
    SendManualWeather(w, wyslij);
}

// ---------------------------------------------------------------- widget adapter

QObject* TWidgetUnitCaptions::find(const QString& name) const
{
    if (!m_root)
        return nullptr;
    // findChild searches only below the root, so the root's own name has to be compared
    // separately.
    if (m_root->objectName() == name)
        return m_root;
    return m_root->findChild<QObject*>(name);
}

void TWidgetUnitCaptions::setText(const QString& name, const QString& text)
{
    if (QObject* o = find(name))
        o->setProperty("text", text);
}

void TWidgetUnitCaptions::setDigitsMax(const QString& name, int max)
{
    // Qt lowers the current value of a spin box or slider that lies above the new maximum, so this
    // call can change the chosen number of digits too. Other objects get a plain "maximum"
    // property.
    QObject* o = find(name);
    if (auto* sb = qobject_cast<QSpinBox*>(o))
        sb->setMaximum(max);
    else if (auto* sl = qobject_cast<QAbstractSlider*>(o))
        sl->setMaximum(max);
    else if (o)
        o->setProperty("maximum", max);
}

int TWidgetUnitCaptions::digitsTag(const QString& name) const
{
    const QObject* o = find(name);
    // Gives 0 both for a missing control and for one without a Tag; UstawJednostki then sets the
    // linear start edit to no decimals.
    return o ? o->property("Tag").toInt() : 0;
}

void TWidgetUnitCaptions::setDigitsTag(const QString& name, int tag)
{
    if (QObject* o = find(name))
        o->setProperty("Tag", tag);
}

int TWidgetUnitCaptions::precision(const QString& name) const
{
    const QObject* o = find(name);
    return o ? o->property("Precision").toInt() : 0;
}

void TWidgetUnitCaptions::setPrecision(const QString& name, int precision)
{
    if (QObject* o = find(name))
        o->setProperty("Precision", precision);
}

// Applies only the fields that are set; a precision of 0 counts as set. The value comes last, when
// the edit already has the precision and limits of the new unit. A name that belongs to another
// kind of control is ignored.
void TWidgetUnitCaptions::setEdit(const QString& name, const TEditSettings& e)
{
    auto* ed = qobject_cast<TCustomRealSpinEdit*>(find(name));
    if (!ed)
        return;
    if (e.precision)
        SetPrecisionKeepingStoredValue(ed, *e.precision);
    if (e.increment)
        ed->SetIncrement(*e.increment);
    if (e.min)
        ed->SetMinValue(*e.min);
    if (e.max)
        ed->SetMaxValue(*e.max);
    // The value as converted, kept whole behind its rounded text: an edit
    // read untouched gives it back, so that converting back lands on the
    // stored value rather than beside it.
    if (e.value)
        ShowStoredValue(ed, *e.value, *e.value);
}

void TWidgetUnitCaptions::setEnabled(const QString& name, bool enabled)
{
    if (auto* w = qobject_cast<QWidget*>(find(name)))
        w->setEnabled(enabled);
}

} // namespace zyl

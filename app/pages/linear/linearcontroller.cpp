/*
 * Holds the state and rules of the linear measurement page. The operator's actions come in as
 * method calls, present entries are read through an inputs interface, results leave as signals and
 * frames go out through the window. Opening the page re-applies the kept quantity, which sets the
 * global measurement type that units, digits, export and picture then depend on. The start point
 * lives in the program settings together with the unit it is in, and the edit's rounded figure is
 * matched against it before it replaces anything. Hooks must be filled in before use, which the
 * constructor sees to.
 */
#include "app/pages/linear/linearcontroller.h"
#include "app/captureservices.h"
#include "app/log.h"

#include "app/menucommands.h"
#include "app/picturelibrary.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/material.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/status.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zyl {

namespace {

// Holds the inverse of the plus setting; SettingsToControls and setSign both write it, and
// LinearMinusSign reads it.
std::atomic<bool> g_znakMinus{false};

// Nearest integer, halves to the even neighbour.
int zaokraglij(double v)
{
    // NaN and infinity have no integer value, and casting them would be undefined, so they become
    // 0.
    if (!std::isfinite(v))
        return 0;
    return int(std::nearbyint(v));
}

// The unit the start point is entered in.
TDystans_Unit jednostkaStartu()
{
    // The distance type is passed whatever quantity is on show; the rotary flag is the other thing
    // that can change the answer.
    return TypDystansUnit(_typ_dystans, Is_Rotary_Pomiar.load());
}

// The quantity shown and its unit: the digit count is kept per pair.
std::pair<int, int> kluczCyfr()
{
    // Distance and 3D share Dystans_Unit but differ in the first member of the key, so millimetres
    // in one and millimetres in the other keep separate digit counts.
    const TTyp_Pomiar typ = Typ_Pomiar.load();
    TDystans_Unit u = Dystans_Unit.load();
    switch (typ) {
    case _dystans:
    case _dystans3d: break;
    case _predkosc: u = Predkosc_Unit.load(); break;
    case _kat: u = Kat_Unit.load(); break;
    case _wollaston: u = Wollaston_Unit.load(); break;
    }
    return {int(typ), int(u)};
}

const QString kExcel = QStringLiteral("Excel.Application");
const QString kCalc = QStringLiteral("com.sun.star.ServiceManager");

// Inputs of a controller without a screen: the settings' values.
class TNoInputs final : public ILinearInputs {
public:
    double startPoint() const override { return ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz; }
    // With 14 places the half step in punktStartowyZEdycji is tiny, so a value taken straight from
    // the settings is recognised as itself.
    int startPointDecimals() const override { return 14; }
    int digits() const override { return ProgramSettings().LinearDisplayPrecision; }
    int digitsMin() const override { return 0; }
    // The stored count is its own ceiling, so without a screen the digits can go down but not up:
    // at 4, a step up is clamped back to 4, while a step down stores 3.
    int digitsMax() const override { return std::max(0, ProgramSettings().LinearDisplayPrecision); }
    double weather(TWeatherField) const override { return 0.0; }
};

} // namespace

bool LinearMinusSign()
{
    return g_znakMinus.load();
}

// ---------------------------------------------------------------- pure helpers

TTyp_Pomiar LinearMeasurementType(int item)
{
    // Several list items fold into one type: both 3D items give _dystans3d, angle and rotary both
    // give _kat. Code that has to tell them apart tests the item itself. An item not listed is
    // taken as distance.
    switch (item) {
    case _lq_distance3d:
    case _lq_distance3d_abs: return _dystans3d;
    case _lq_velocity: return _predkosc;
    case _lq_angle:
    case _lq_rotary: return _kat;
    case _lq_wollaston: return _wollaston;
    default: return _dystans;
    }
}

QString ConfigurationPicture(int item, int os)
{
    // The row is the quantity item, the column the axis from 0 to 2. In the last three rows axes 1
    // and 2 share a picture: item 4 with axis 2 gives "angular_h".
    static const char* const tabela[7][3] = {
        {"distance_x", "distance_y", "distance_z"},       // distance
        {"distance_3D_X", "distance_3D_Y", "distance_3D_Z"},  // 3D with the interferometer
        {"3D_ABS_X", "3D_ABS_Y", "3D_ABS_Z"},             // absolute 3D
        {"distance_x", "distance_y", "distance_z"},       // velocity
        {"angular_v", "angular_h", "angular_h"},          // angle
        {"wollaston_v", "wollaston_h", "wollaston_h"},    // Wollaston
        {"brisk_v", "brisk_h", "brisk_h"},                // rotary measurement
    };
    // Keeps both indices inside the table; item 7 or axis -1 gets the plain distance picture
    // instead.
    if (item < 0 || item > 6 || os < 0 || os > 2)
        return QStringLiteral("distance_x");
    return QString::fromLatin1(tabela[item][os]);
}

TDystans_Unit NextUnit(TTyp_Pomiar typ, TDystans_Unit u)
{
    // Metric and inch units form separate rings, so repeated clicks stay within one system: mm/s,
    // mm/min, m/s, m/min and back to mm/s, while inch/s just swaps with inch/min. A unit foreign
    // to the type comes back unchanged.
    switch (typ) {
    case _dystans:
    case _dystans3d:
        switch (u) {
        case _mm: return _um;
        case _um: return _mm;
        case _inch: return _mils;
        case _mils: return _inch;
        default: return u;
        }
    case _predkosc:
        switch (u) {
        case _mm_s: return _mm_min;
        case _mm_min: return _m_s;
        case _m_s: return _m_min;
        case _m_min: return _mm_s;
        case _inch_s: return _inch_min;
        case _inch_min: return _inch_s;
        default: return u;
        }
    case _kat:
        switch (u) {
        case _asec: return _aurad;
        case _aurad: return _dyst_deg;
        case _dyst_deg: return _asec;
        default: return u;
        }
    case _wollaston:
        return u;
    }
    return u;
}

int LinearAveraging3D(int indeks)
{
    // The -1 marks an index outside 0 to 5; UsrednianieComboBoxChange then keeps the averaging
    // already set.
    return indeks < 0 || indeks > 5 ? -1 : Averaging3DFor(indeks);
}

// ---------------------------------------------------------------- construction

TLinearController::TLinearController(ILinearWindow& window, QObject* parent) : QObject(parent), m_okno(window)
{
    setObjectName(QStringLiteral("LinearController"));
    // An empty set is replaced by the defaults, so the hooks that are called without a test can be
    // called before an owner installs its own.
    setHooks({});
    DodajWartoscOleTimer = new QTimer(this);
    DodajWartoscOleTimer->setObjectName(QStringLiteral("DodajWartoscOleTimer"));
    // The timer repeats by nature; its handler stops it, so one start gives one export attempt
    // about 100 ms later.
    DodajWartoscOleTimer->setInterval(100);
    connect(DodajWartoscOleTimer, &QTimer::timeout, this, &TLinearController::DodajWartoscOleTimerTimer);
    // The linear capture step: on a trigger the reading goes to the export.
    m_step = std::make_shared<TLinearCapture>(*this, TCaptureCommon::withServices(m_uslugi));
}

TLinearController::~TLinearController() = default;

void TLinearController::setHooks(TLinearPageHooks h)
{
    // Defaults go to the hooks that are called without a test. The optional ones, such as zeroing
    // or doPrzodu, stay empty and are tested where they are called, so a new unguarded call needs
    // a default here. The whole set is replaced each time: a hook left out returns to its default.
    if (!h.signalOn)
        h.signalOn = [] { return OdczytSygnaluOn(); };
    if (!h.signalAccept)
        h.signalAccept = [] { return OdczytSygnaluZalicz(); };
    if (!h.weatherOn)
        h.weatherOn = [] { return OdczytMeteoOn(); };
    // msleep takes an unsigned count, so a negative wait would turn into a very long one without
    // the lower bound.
    if (!h.czekaj)
        h.czekaj = [](int ms) { QThread::msleep(static_cast<unsigned long>(std::max(0, ms))); };
    if (!h.isSpreadsheet)
        h.isSpreadsheet = [](const QString&) { return false; };  // no spreadsheet server is known yet
    if (!h.spreadsheetStartExcel)
        h.spreadsheetStartExcel = [] { return false; };
    if (!h.spreadsheetStartCalc)
        h.spreadsheetStartCalc = [] { return false; };
    if (!h.spreadsheetAddValueExcel)
        h.spreadsheetAddValueExcel = [] { return false; };
    if (!h.spreadsheetAddValueCalc)
        h.spreadsheetAddValueCalc = [] { return false; };
    if (!h.beep)
        h.beep = [] { QApplication::beep(); };
    if (!h.showPng)
        h.showPng = [](QLabel* l, const QString& n) { zyl::WyswietlPNG(l, n); };
    m_hooks = std::move(h);
}

const ILinearInputs& TLinearController::wejscia() const
{
    // Until inputs are attached, one shared object answers from the settings, so callers need no
    // null test.
    static const TNoInputs brak;
    return m_inputs ? *m_inputs : brak;
}

void TLinearController::SettingsToControls()
{
    const TSettingsValues& u = ProgramSettings();

    const int prec = std::max(0, u.LinearDisplayPrecision);
    // ustawCyfry clamps to the range the inputs report, so the new maximum has to be announced
    // before the digits are set.
    Q_EMIT digitsMaxChanged(prec);
    zapamietajCyfry(ustawCyfry(prec));
    // The settings hold the start point in the unit they were saved with.
    m_jednostkaStartu = jednostkaStartu();
    // From here on a unit change converts the stored start point. While this is false,
    // punktStartowyZEdycji returns the edit's number as it is.
    m_jednostkaStartuZnana = true;

    // A stored index that is no material falls back to entry 0, which also keeps the table access
    // in range. The factor is shown in millionths: 0.0000115 appears as 11.5.
    m_material = IsMaterial(u.LinioweMaterialTypComboBox) ? u.LinioweMaterialTypComboBox : 0;
    Q_EMIT materialShown(m_material, Wspolczynnik_Rozszerzalnosci_Materialu_Table[std::size_t(m_material)] * 1e6,
                         m_material == _uzytkownik);

    const bool plus = u.LinioweParametryZnakPlusSpeedButton;
    Q_EMIT signShown(plus);
    g_znakMinus.store(!plus);

    Q_EMIT resolutionChanged(Rozszerzona_Precyzja.load() ? 1 : 0);
    // The clamp affects the index shown, not the stored averaging.
    Q_EMIT averagingChanged(std::clamp(int(Usrednianie.load()), 0, 5));

    // Weather check boxes and the sensors shown.
    const std::pair<TWeatherField, bool> pola[] = {
        {TWeatherField::Humidity, u.LinioweWiWilgotnoscCheckBox},
        {TWeatherField::Pressure, u.LinioweWiCisnienieCheckBox},
        {TWeatherField::AirTemperature, u.LinioweWiTemperaturaPowietrzaCheckBox},
        {TWeatherField::MaterialTemperature, u.LinioweWiTemperaturaBazyCheckBox},
    };
    for (const auto& [pole, zaznaczony] : pola) {
        Q_EMIT weatherChecked(pole, zaznaczony);
        Q_EMIT weatherInputShown(pole, zaznaczony);
    }
    Q_EMIT sensorStyled(0, u.LinioweWiTemperaturaPowietrzaCheckBox);
    // Sensor 0 follows the air temperature box alone; sensors 1 to 3 need the material temperature
    // box and must be visible themselves.
    for (int k = 1; k <= 3; ++k)
        Q_EMIT sensorStyled(k, u.LinioweWiTemperaturaBazyCheckBox && czujnikWidoczny(k));
    WeatherSwitchesFromSettings(u);
}

// ---------------------------------------------------------------- small helpers

bool TLinearController::wyslij(int cel, int rozkaz, int dane_h, int dane_l) const
{
    return m_okno.sendFrame(cel, rozkaz, dane_h, dane_l);
}

TServiceDataLink TLinearController::lacze() const
{
    // The lambda captures this controller, so the link must not outlive it; the three callers
    // below pass it on as a temporary.
    return {[this](int c, int r, int dh, int dl) { return wyslij(c, r, dh, dl); }, m_hooks.weatherOn, {}};
}

void TLinearController::SerwisXYOnButtonClick()
{
    // The qualifier is needed: the bare name would find this member, which takes no argument.
    zyl::SerwisXYOnButtonClick(lacze());
}

void TLinearController::SerwisXYZOnButtonClick()
{
    zyl::SerwisXYZOnButtonClick(lacze());
}

void TLinearController::SerwisMeteoOnButtonClick()
{
    zyl::SerwisMeteoOnButtonClick(lacze());
}

void TLinearController::Zerowanie()
{
    // A zeroing hook replaces the whole default sequence, the rotary device's zero included.
    if (m_hooks.zeroing) {
        m_hooks.zeroing();
        return;
    }
    // With the window's sender, so its frames go where the window's go.
    IO_Zerowanie([this](int c, int r, int dh, int dl) { return wyslij(c, r, dh, dl); },
                 [this] {
                     if (m_okno.rotaryPresent())
                         m_okno.rotaryZero();
                 });
}

bool TLinearController::isSpreadsheet(const QString& serwer) const
{
    // An exception from the query is logged and counts as "no such server", so opening the page
    // goes on with that export disabled.
    try {
        return m_hooks.isSpreadsheet(serwer);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "asking for the OLE server", e);
        return false;
    } catch (...) {
        logCaught(zylApp(), "asking for the OLE server");
        return false;
    }
}

int TLinearController::Cyfry() const
{
    return wejscia().digits();
}

int TLinearController::ustawCyfry(int tag)
{
    // The selector's range bounds the digit count also when the maximum
    // shrinks under it (a coarser unit).
    const ILinearInputs& in = wejscia();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With a range of 0 to 3, a tag of 5 becomes 3.
    tag = std::clamp(tag, in.digitsMin(), std::max(in.digitsMin(), in.digitsMax()));
    // The start point edit changes its decimals with the digits: it shows the
    // number it stood for again, not its rounding padded with zeros.
    const double start = punktStartowyZEdycji(in.startPoint());
    // The start point was read before this signal, because the edit may round its number as soon
    // as its decimals change.
    Q_EMIT digitsChanged(tag);
    Q_EMIT startPointShown(start);
    ProgramSettings().LinearDisplayPrecision = tag;
    return tag;
}

int TLinearController::cyfryJednostki() const
{
    // Tries the count kept for this quantity and unit, then the last one set for any pair, then
    // the selector's present one. A negative m_cyfryOperatora means none has been set.
    const auto it = m_cyfryJednostek.find(kluczCyfr());
    if (it != m_cyfryJednostek.end())
        return it->second;
    return m_cyfryOperatora >= 0 ? m_cyfryOperatora : Cyfry();
}

void TLinearController::zapamietajCyfry(int tag)
{
    // The count is also the fallback for pairs not met yet: after 2 digits in micrometres,
    // cyfryJednostki offers 2 for a unit shown for the first time.
    m_cyfryJednostek[kluczCyfr()] = tag;
    m_cyfryOperatora = tag;
}

double TLinearController::punktStartowyZEdycji(double v) const
{
    const double w = ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz;
    // The edit and the stored number can be compared only in the same, known unit; otherwise the
    // edit's value stands.
    if (!m_jednostkaStartuZnana || m_jednostkaStartu != jednostkaStartu() || !std::isfinite(w))
        return v;
    const int miejsca = std::clamp(wejscia().startPointDecimals(), 0, 14);
    const double polKroku = 0.5 * std::pow(10.0, -miejsca);
    // Tells a rounded display from a new entry. With 3 decimals a stored 1.23456 shows as 1.235;
    // they differ by 0.00044, within the half step of 0.0005, so the full 1.23456 is returned. An
    // entry of 1.236 differs by 0.00144 and is taken as new. The small extra terms absorb
    // floating-point error at exactly half a step.
    return std::abs(v - w) <= polKroku * (1.0 + 1e-9) + 1e-12 * std::abs(w) ? w : v;
}

void TLinearController::punktStartowyWJednostce()
{
    const TDystans_Unit u = jednostkaStartu();
    double& w = ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz;
    // Converts in place, by way of the base unit: 25.4 stored in millimetres becomes 1 in inches.
    // The first call has no earlier unit and just records the present one. A value that is not
    // finite is left alone.
    if (m_jednostkaStartuZnana && u != m_jednostkaStartu && std::isfinite(w))
        w = DystToDystUnit(u, DystUnitToDyst(m_jednostkaStartu, w));
    m_jednostkaStartu = u;
    m_jednostkaStartuZnana = true;
}

void TLinearController::wyczyscOdczyt()
{
    // Used on a change of quantity or unit, so that no figure of the old kind stays under the new
    // caption.
    m_pokazany = {};
    Q_EMIT readingCleared();
}

void TLinearController::transversePrecision()
{
    Q_EMIT transversePrecisionChanged(DeviationDigits(Rozszerzona_Precyzja.load()));
}

void TLinearController::setSpreadsheet()
{
    // Angle and rotary items both have the type _kat, so neither is offered for export. The type
    // must be stored before this is called.
    const bool kat = Typ_Pomiar.load() == _kat;
    const bool excel = isSpreadsheet(kExcel) && !kat;
    const bool calc = isSpreadsheet(kCalc) && !kat;
    Q_EMIT spreadsheetEnabled(excel, calc);
}

// ---------------------------------------------------------------- opening and leaving

void TLinearController::MenuLinioweBitBtnClick()
{
    // The usage count belongs to the menu click; calling LinioweStart directly leaves it as it is.
    ++ProgramSettings().Statystyki.Wyswietlacz;
    LinioweStart();
}

void TLinearController::LinioweStart()
{
    // 1. Signal thread and the head's streams.
    m_hooks.signalOn();
    wyslij(TargetSYS, 50, 0, 1);
    wyslij(TargetSYS, 73, 0, 0);
    SerwisXYOnButtonClick();

    // 2. The page and its quantity.
    m_okno.changeMeasurementPage(TPage::Linear);
    // Re-applies the kept item, so that the steps below already find this page's measurement type,
    // rotary mode and averaging.
    LiniowePomiarTypComboBoxChange();

    const bool system = Is_System.load();
    Q_EMIT linkAvailable(system);
    Q_EMIT messageBarShown(false);

    Q_EMIT quantityListRefresh(m_item);
    LinioweUstawTypKonfiguracjiLaserOptyka();

    const TDystans_Unit du = Dystans_Unit.load();
    // The transverse deviation has two possible captions: inch and mils both give mils, every
    // other unit gives micrometres.
    Q_EMIT transverseUnitChanged((du == _inch || du == _mils) ? QStringLiteral("mils") : QStringLiteral("\u00B5m"));

    m_okno.setTitle(L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ")
                    + L("CapPomLiniow", "Linear measurement"));
    Q_EMIT menuCaptionChanged(m_okno.isMPS() ? L("ButtonDalej", "Next") : L("ButtonMenu", "Menu"));

    Q_EMIT messageChanged(QStringLiteral("..."));
    // This can only switch the tab off. It is switched on further down, once the link, the head
    // and its temperature have been checked again.
    if (!system || !Is_Glowica_Ok() || Is_Overheat())
        Q_EMIT upperTabChanged(false);

    // 8, 9.
    Q_EMIT readingFontRefresh();
    Q_EMIT transverseShown(m_item == _lq_distance3d);
    transversePrecision();

    m_okno.setRotaryMeasurement(m_item == _lq_rotary);

    const int rozdzielczosc = Rozszerzona_Precyzja.load() ? 1 : 0;
    Q_EMIT resolutionChanged(rozdzielczosc);
    // The false says that the call does not come from the control, so the units and error flags
    // are left to the later steps of this method.
    RodzielczoscComboBoxChange(rozdzielczosc, false);
    Q_EMIT averagingChanged(std::clamp(int(Usrednianie.load()), 0, 5));

    setSpreadsheet();

    m_okno.applyUnits();
    LinioweUstawObrazekKonfiguracjiLaserOptyka();
    Typ_Komunikat.store(_brakbledu);

    // The edit must hold the stored value before the next call, which reads the edit back and
    // saves what it finds.
    Q_EMIT startPointShown(ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz);
    LinioweParametryPunktStartowyRealSpinEditUpDownChange();
    SerwisXYZOnButtonClick();

    // Without a link the opening ends here: no averaging or zeroing frames, and the closing reset
    // of the error flags is skipped too.
    if (!Is_System.load()) {
        Q_EMIT messageChanged(L("InfoBrakInterf", "No connection with the laser head"));
        return;
    }
    wyslij(TargetSYS, 101, Usrednianie.load(), 0);
    wyslij(TargetDSP, 34, 20, Usrednianie3D.load());
    if (Is_Glowica_Ok()) {
        wyslij(TargetSYS, 58, 0, 0);
        // An overheated head reports itself ready too; its reading stays
        // hidden, as the status check has it.
        if (Is_Overheat())
            Q_EMIT messageChanged(L("InfoLasPrzegrzanie", "laser head overheat"));
        else
            Q_EMIT upperTabChanged(true);
        wyslij(TargetSYS, 72, 0, 0);
        SerwisMeteoOnButtonClick();
        Zerowanie();
        // Velocity asks with 52, every other quantity with 50, the same choice as when the
        // quantity is changed.
        wyslij(TargetSYS, Typ_Pomiar.load() == _predkosc ? 52 : 50, 0, 0);
        // With the default hook this blocks the calling thread for 20 ms between the two requests.
        m_hooks.czekaj(20);
        SerwisXYOnButtonClick();
    } else {
        Q_EMIT messageBarShown(true);
        Q_EMIT messageChanged(Is_Glowica_On() ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                              : L("InfoLaserOff", "Laser head is switched off"));
        // A head that is not ready is still asked for weather data and zeroed, but the request is
        // 50 whatever the quantity.
        wyslij(TargetSYS, 58, 0, 0);
        wyslij(TargetSYS, 50, 0, 0);
        SerwisMeteoOnButtonClick();
        Zerowanie();
    }
    // Comes after the frames and the zeroing, so that errors flagged on the way in are cleared
    // before measuring starts.
    m_okno.resetErrorFlags();
    m_hooks.signalOn();
}

void TLinearController::LinioweMenuButtonClick(double punktStartowy)
{
    // Takes back the two modes this page can set, rotary and absolute 3D, ahead of both ways out.
    Is_Rotary_Pomiar.store(false);
    measurement3DWithInterferometer.store(true);
    wyslij(TargetSYS, 187, 0, 0);
    if (m_okno.isMPS()) {
        if (m_hooks.positioningMenuHook)
            m_hooks.positioningMenuHook();
        return;
    }
    punktStartowyWJednostce();
    ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz = punktStartowyZEdycji(punktStartowy);
    m_okno.changeMeasurementPage(TPage::Menu);
}

// ---------------------------------------------------------------- quantity, axis, picture

void TLinearController::LiniowePomiarTypComboBoxChange(int item)
{
    m_item = item;
    LiniowePomiarTypComboBoxChange();
}

void TLinearController::LiniowePomiarTypComboBoxChange()
{
    const int item = m_item;
    const TTyp_Pomiar typ = LinearMeasurementType(item);

    // Stored first, because setSpreadsheet just below reads the global type.
    Typ_Pomiar.store(typ);
    wyczyscOdczyt();
    setSpreadsheet();

    // The two 3D items share one type, so this flag and frame carry the difference. Every other
    // item returns to interferometer mode.
    if (item == _lq_distance3d_abs) {
        measurement3DWithInterferometer.store(false);
        wyslij(TargetSYS, 187, 1, 0);
    } else {
        measurement3DWithInterferometer.store(true);
        wyslij(TargetSYS, 187, 0, 0);
    }

    const bool rotary = item == _lq_rotary;
    m_okno.setRotaryMeasurement(rotary);
    Q_EMIT readingAngleMode(rotary && Kat_Unit.load() == _asec);
    Q_EMIT quantityShown(rotary);
    if (rotary) {
        Q_EMIT averagingEnabled(false);
        Q_EMIT averagingChanged(2);
        // The handler is called directly, so the globals and the head get index 2 without relying
        // on the locked selector to report the change.
        UsrednianieComboBoxChange(2);
    } else {
        Q_EMIT averagingEnabled(true);
    }

    m_okno.applyUnits();
    Q_EMIT readingFontRefresh();

    const bool d3 = typ == _dystans3d;
    Q_EMIT transverseShown(d3);
    transversePrecision();
    Q_EMIT transverseQualityShown(d3 && headState().Is_SignalQuality3D_Available.load());

    LinioweUstawTypKonfiguracjiLaserOptyka();

    // A head that is not ready gets no measurement request here; the page itself has been brought
    // up to date all the same.
    if (Is_Glowica_Ok()) {
        wyslij(TargetSYS, typ == _predkosc ? 52 : 50, 0, 0);
        if (d3)
            SerwisXYOnButtonClick();
    }
}

void TLinearController::LiniowePomiarOsComboBoxChange(int os)
{
    // The clamp keeps the cast within the three axes, also for the -1 a combo box reports when
    // nothing is selected.
    Os_Pomiar.store(static_cast<TOs_Pomiar>(std::clamp(os, 0, 2)));
    LinioweUstawObrazekKonfiguracjiLaserOptyka();
}

void TLinearController::LinioweUstawTypKonfiguracjiLaserOptyka()
{
    const TTyp_Pomiar typ = LinearMeasurementType(m_item);
    Q_EMIT axisListChanged(typ == _kat || typ == _wollaston);
    // A changed list starts again at its first axis, and the same call refreshes the picture.
    LiniowePomiarOsComboBoxChange(0);
}

void TLinearController::LinioweUstawObrazekKonfiguracjiLaserOptyka()
{
    // Wollaston's second choice stands for Z. Both axes show the same picture, so what changes is
    // the axis stored for other readers.
    if (m_item == _lq_wollaston && Os_Pomiar.load() == _os_Y)
        Os_Pomiar.store(_os_Z);
    Q_EMIT pictureChanged(ConfigurationPicture(m_item, int(Os_Pomiar.load())));
}

void TLinearController::LiniowePageControlChange(TLowerTab tab)
{
    // Stored before the signals, so a receiver that asks XYTabActive or AccelerometerTabActive
    // gets the new tab.
    m_dolna = tab;
    Q_EMIT axisChoiceEnabled(tab == TLowerTab::Optics);
    Q_EMIT lowerTabChanged();
}

bool TLinearController::XYTabActive() const
{
    // Both tests are needed, since m_dolna keeps its tab while another page is open.
    return activePageMeasurementIndex.load() == TPage::Linear && m_dolna == TLowerTab::Alignment;
}

bool TLinearController::AccelerometerTabActive() const
{
    return activePageMeasurementIndex.load() == TPage::Linear && m_dolna == TLowerTab::Accelerometer;
}

// ---------------------------------------------------------------- unit, digits, start point, sign

void TLinearController::LinioweWyswietlaczJednostkaButtonClick()
{
    const TTyp_Pomiar typ = Typ_Pomiar.load();
    switch (typ) {
    case _dystans:
    case _dystans3d:
        Dystans_Unit.store(NextUnit(typ, Dystans_Unit.load()));
        break;
    case _predkosc:
        Predkosc_Unit.store(NextUnit(typ, Predkosc_Unit.load()));
        break;
    case _kat: {
        const TDystans_Unit u = NextUnit(typ, Kat_Unit.load());
        Kat_Unit.store(u);
        // Degrees, minutes and seconds only for the rotary device's angle,
        // as when the quantity is chosen.
        Q_EMIT readingAngleMode(Is_Rotary_Pomiar.load() && u == _asec);
        break;
    }
    case _wollaston:
        break;
    }
    // NextUnit leaves a Wollaston unit as it is, so its reading remains valid and stays on show.
    if (typ != _wollaston)
        wyczyscOdczyt();
    m_okno.applyUnits();
    transversePrecision();
    LinioweParametryPunktStartowyRealSpinEditUpDownChange();
}

void TLinearController::LinioweWyswietlaczCyfryUpDownChangingEx(int kierunek)
{
    // The clamped count is the one remembered: at a maximum of 4, a step up keeps 4. A direction
    // of 0 counts as down.
    zapamietajCyfry(ustawCyfry(Cyfry() + (kierunek > 0 ? 1 : -1)));
}

void TLinearController::LinioweParametryPunktStartowyRealSpinEditUpDownChange()
{
    punktStartowyWJednostce();
    const double v = punktStartowyZEdycji(wejscia().startPoint());
    const TDystans_Unit u = jednostkaStartu();
    const double baza = DystUnitToDyst(u, v);
    // The global start point is in the base unit; the settings keep that form as well as the
    // number in the displayed unit.
    Dystans_Punkt_Startowy.store(baza);
    ProgramSettings().Dystans_Punkt_Startowy = baza;
    // Kept at once, so a restart of the page after a signal error shows the
    // start point the operator set rather than the one of the last visit.
    ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz = v;
}

void TLinearController::setSign(bool plus, bool klik)
{
    Q_EMIT signChanged(plus);
    g_znakMinus.store(!plus);
    // The straightness correction is a factor: 1 for plus, -1 for minus.
    ProstoliniowoscZnakKorekrty.store(plus ? 1 : -1);
    ProgramSettings().LinioweParametryZnakPlusSpeedButton = plus;
    // A sign picked by the operator makes the calibrated one void, so it becomes undefined. With
    // klik false the calibration result stands.
    if (klik) {
        ProstoliniowoscPierwszeUruchomienie = false;
        ProstoliniowoscCalibrationSign = _scs_undefined;
        if (m_hooks.signCalibrationUnknown)
            m_hooks.signCalibrationUnknown();
    }
}

void TLinearController::LinioweParametryZnakPlusSpeedButtonClick(bool klik)
{
    setSign(true, klik);
}

void TLinearController::LinioweParametryZnakMinusSpeedButtonClick(bool klik)
{
    setSign(false, klik);
}

// ---------------------------------------------------------------- resolution, averaging, material

void TLinearController::RodzielczoscComboBoxChange(int indeks, bool zKontrolki)
{
    // Any index but 1 means normal precision. The flag has to change before transversePrecision
    // reads it.
    Rozszerzona_Precyzja.store(indeks == 1);
    transversePrecision();
    if (Is_Glowica_Ok())
        wyslij(TargetSYS, 72, 0, 0);
    if (zKontrolki) {
        m_okno.applyUnits();
        m_okno.resetErrorFlags();
    }
}

void TLinearController::UsrednianieComboBoxChange(int indeks)
{
    const int u3d = LinearAveraging3D(indeks);
    // An index out of range leaves both averaging values alone; the frames below then repeat the
    // present ones.
    if (u3d >= 0) {
        Usrednianie.store(static_cast<std::uint8_t>(indeks));
        Usrednianie3D.store(static_cast<std::uint8_t>(u3d));
    }
    wyslij(TargetDSP, 34, 20, Usrednianie3D.load());
    // With a rotary device present the head is told 1, while Usrednianie keeps the chosen index.
    wyslij(TargetSYS, 101, m_okno.rotaryPresent() ? 1 : Usrednianie.load(), 0);
    if (m_hooks.rotarySetAveraging)
        m_hooks.rotarySetAveraging(0);
}

void TLinearController::LinioweMaterialTypComboBoxChange(int item)
{
    m_material = item;
    LinioweMaterialTypComboBoxChange();
}

void TLinearController::LinioweMaterialTypComboBoxChange()
{
    const int item = m_material;
    // A refused item leaves the settings, the display and the head's factor as they were.
    if (!SetMaterial(item))
        return;
    ProgramSettings().LinioweMaterialTypComboBox = item;
    const double wsp = Wspolczynnik_Rozszerzalnosci_Materialu.load();
    Q_EMIT materialShown(item, wsp * 1e6, item == _uzytkownik);
    // The head gets the factor as an integer in steps of 1e-8: 0.0000115 goes out as 1150.
    wyslij(TargetADC, 47, zaokraglij(wsp * 1e8), 0);
}

void TLinearController::LinioweMaterialRozszezalnoscRealSpinEditExit(double wspolczynnik)
{
    // Leaving the field matters for the user's own material alone; table materials keep their
    // fixed factor.
    if (m_material != _uzytkownik)
        return;
    // The edit holds millionths, so 11.5 becomes 0.0000115. A refused factor is not sent.
    if (!SetUserFactor(wspolczynnik / 1e6))
        return;
    // Selects the user's material again so that the global factor read for the frame is the new
    // one.
    SetMaterial(_uzytkownik);
    wyslij(TargetADC, 47, zaokraglij(Wspolczynnik_Rozszerzalnosci_Materialu.load() * 1e8), 0);
}

// ---------------------------------------------------------------- zeroing, recorder, accept

void TLinearController::LinioweZerowanieButtonClick()
{
    Zerowanie();
}

void TLinearController::LinioweRejestracjaButtonClick()
{
    if (m_hooks.recordingOn)
        m_hooks.recordingOn();
}

void TLinearController::LinioweZaliczenie()
{
    m_hooks.signalAccept();
}

// ---------------------------------------------------------------- spreadsheet

void TLinearController::LinioweExcelSpeedButtonClick(bool zaznaczony)
{
    m_excel = zaznaczony;
    if (m_excel && !m_hooks.spreadsheetStartExcel()) {
        // Cleared before the error is shown, so the export timer does not write to a server that
        // failed to start.
        m_excel = false;
        Q_EMIT excelChecked(false);
        ShowError(FormatText(WyswietlString(QStringLiteral("ErrOleStart"), QStringLiteral("%s could not be started.")),
                             {QStringLiteral("Excel")}));
    }
    if (m_hooks.doPrzodu)
        m_hooks.doPrzodu();
}

void TLinearController::LinioweCalcSpeedButtonClick(bool zaznaczony)
{
    // The earlier state is needed so that the stop hook runs on a real change from on to off, not
    // on a repeated off.
    const bool bylo = m_calc;
    m_calc = zaznaczony;
    if (bylo && !m_calc && m_hooks.spreadsheetStopCalc)
        m_hooks.spreadsheetStopCalc();
    if (m_calc && !m_hooks.spreadsheetStartCalc())
        SpreadsheetCalcFailed(true);
    if (m_hooks.doPrzodu)
        m_hooks.doPrzodu();
}

void TLinearController::StartSpreadsheetValueTimer()
{
    // Starting a running timer begins its 100 ms again, so two triggers within that time give a
    // single export.
    DodajWartoscOleTimer->start();
}

void TLinearController::THookServices::beep()
{
    // Goes through the hook at the time of the call, so a later setHooks takes effect; the other
    // two services use the application's own.
    m_c.m_hooks.beep();
}

void TLinearController::THookServices::processEvents()
{
    appCaptureServices().processEvents();
}

void TLinearController::THookServices::sleepMs(int ms)
{
    appCaptureServices().sleepMs(ms);
}

void TLinearController::DodajWartoscOleTimerTimer()
{
    // Excel has precedence: with both switched on, Calc gets no value. A failed Calc export
    // switches Calc off.
    if (m_excel) {
        m_hooks.spreadsheetAddValueExcel();
    } else if (m_calc && !m_hooks.spreadsheetAddValueCalc()) {
        SpreadsheetCalcFailed(false);
    }
    DodajWartoscOleTimer->stop();
}

void TLinearController::SpreadsheetCalcFailed(bool atStart)
{
    // Once Calc is off, a further failure report is ignored, so the operator sees one message
    // rather than a series.
    if (!m_calc)
        return;
    m_calc = false;
    Q_EMIT calcChecked(false);
    if (atStart) {
        QString text = FormatText(WyswietlString(QStringLiteral("ErrOleStart"), QStringLiteral("%s could not be started.")),
                                  {QStringLiteral("Calc (OpenOffice)")});
        // The cause is optional: it is asked for only when starting failed, and added below the
        // message if the hook supplies any text.
        const QString why = m_hooks.spreadsheetCalcWhy ? m_hooks.spreadsheetCalcWhy() : QString();
        if (!why.isEmpty())
            text += QStringLiteral("\n\n") + why;
        ShowError(text);
    } else
        ShowError(FormatText(WyswietlString(QStringLiteral("ErrOleDod"),
                                            QStringLiteral("The reading could not be added to %s.")),
                             {QStringLiteral("Calc (OpenOffice)")}));
}

} // namespace zyl

// The keys of the settings file, one row each, in the file's order.

#include "core/settings.h"

#include "core/global.h"
#include "core/machinedata.h"
#include "core/material.h"
#include "core/poskonfig.h"
#include "core/units.h"

#include <atomic>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zyl {

namespace {

// These names are built during static initialisation, so the first call of SettingsTable() must
// come after it; a call from another file's static initialiser could find them not yet
// constructed.
const QString kOptions = QStringLiteral("Options");
const QString kDirectory = QStringLiteral("Directory");
const QString kPointParameter = QStringLiteral("Point_Parameter");
const QString kServiceParameter = QStringLiteral("Service Parameter");
const QString kStatistics = QStringLiteral("Statistics");

// Values travel as doubles: every stored integer fits one exactly.
template <class T>
T zDouble(double v)
{
    // A Boolean is tested against zero before any cast, so 0.5 gives true where truncation would
    // give false. Integers and enums drop the fraction (2.9 gives 2), so the caller must pass a
    // finite number that fits T.
    if constexpr (std::is_same_v<T, bool>)
        return v != 0.0;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(v);
    else
        return static_cast<T>(static_cast<std::int64_t>(v));
}

// Inverse of zDouble. An enum travels as the number of its enumerator, and that number ends up in
// the file, so renumbering an enum behind a row changes what existing files mean.
template <class T>
double naDouble(T v)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<double>(static_cast<std::int64_t>(v));
    else
        return static_cast<double>(v);
}

// A getter and a setter over double, in the value's own unit. The row builders take this pair and
// so need not know whether the value is a plain variable, an atomic or a configuration field.
struct Dostep {
    std::function<double()> pobierz;
    std::function<void(double)> ustaw;
};

// Binds a variable by reference. The table is static and keeps the lambdas, so the variable must
// live as long as the program; a local must never be passed here.
template <class T>
Dostep zm(T& var)
{
    return {[&var] { return naDouble(var); }, [&var](double v) { var = zDouble<T>(v); }};
}

// Chosen over the general template for atomics, because it is the more specialised overload. One
// load or one store is atomic, but a read followed by a write through the pair is not one step.
template <class T>
Dostep zm(std::atomic<T>& var)
{
    return {[&var] { return naDouble(var.load()); },
            [&var](double v) { var.store(zDouble<T>(v)); }};
}

using K = TPozycjonowanieKonfiguracja;

// A field of KonfPoz or KonfRotary, reached through the pointer each time
// (the configurations are recreated by the main window).
template <class R>
Dostep konf(std::unique_ptr<K>& k, R (K::*g)() const, void (K::*s)(R))
{
    // The owning pointer is captured by reference and the member pointers by value, so a replaced
    // configuration is picked up at the next call. Building the row needs no object, but one must
    // exist whenever the row is read or written.
    return {[&k, g] { return naDouble((k.get()->*g)()); },
            [&k, s](double v) { (k.get()->*s)(zDouble<R>(v)); }};
}


// Collects the rows in call order. The row-adding methods return a reference to the new row so
// that the caller can set further fields; the next added row may reallocate the vector, so finish
// with a reference before adding another.
class Tabela {
public:
    // Applies to the rows added afterwards, until the next call; rows already added keep their
    // section.
    void sekcja(const QString& s) { m_sekcja = s; }

    // int a..b
    TSettingRow& calk(const char* klucz, std::int64_t min, std::int64_t max,
                            std::int64_t def, Dostep d)
    {
        // Bounds and default are integers as the file holds them. The default is not checked
        // against the bounds here, so keep it between them.
        TSettingRow& w = nowy(klucz, TSettingKind::IntegerSetting, std::move(d));
        w.Zakres = true;
        w.Min = min;
        w.Max = max;
        w.Default = def;
        return w;
    }
    // int, no clamp
    TSettingRow& calkBez(const char* klucz, std::int64_t def, Dostep d)
    {
        // Zakres stays false, so the zero Min and Max of the row mean nothing and any stored
        // integer passes.
        TSettingRow& w = nowy(klucz, TSettingKind::IntegerSetting, std::move(d));
        w.Default = def;
        return w;
    }
    // int a..b, x 10^cyfry
    TSettingRow& skal(const char* klucz, std::int64_t min, std::int64_t max,
                            std::int64_t def, int cyfry, Dostep d)
    {
        // Bounds and default are given already multiplied by the scale. "Pressure" with 7000,
        // 11500, 10132 and one digit means 700.0 to 1150.0 with a default of 1013.2.
        TSettingRow& w = nowy(klucz, TSettingKind::ScaledSetting, std::move(d));
        w.Zakres = true;
        w.Min = min;
        w.Max = max;
        w.Default = def;
        w.Cyfry = cyfry;
        return w;
    }
    // a real number stored rounded, no clamp
    TSettingRow& skalBez(const char* klucz, std::int64_t def, Dostep d)
    {
        // Cyfry stays 0, so the file holds whole units and a fraction is lost on writing: 90.5 is
        // stored as 90, since halves go to the even number.
        TSettingRow& w = nowy(klucz, TSettingKind::ScaledSetting, std::move(d));
        w.Default = def;
        return w;
    }
    TSettingRow& logiczna(const char* klucz, bool def, Dostep d)
    {
        TSettingRow& w = nowy(klucz, TSettingKind::BooleanSetting, std::move(d));
        // The default is a stored integer like those of the other numeric rows, hence 1 or 0.
        w.Default = def ? 1 : 0;
        return w;
    }
    TSettingRow& tekst(const char* klucz, QString& var, const QString& def = QString())
    {
        // The empty access pair leaves Pobierz and Put unset, and calling an empty std::function
        // throws. Code that walks the table must look at Rodzaj first and use GetText and PutText
        // for this kind.
        TSettingRow& w = nowy(klucz, TSettingKind::Tekst, {});
        w.DefaultText = def;
        w.GetText = [&var] { return var; };
        w.PutText = [&var](const QString& v) { var = v; };
        return w;
    }
    // Millionths as a 64-bit integer, clamped to +-5e10 (+-50 000 units).
    TSettingRow& punkt(const char* klucz, double& var)
    {
        // The bound of 5e10 does not fit 32 bits, which would end near 2147 units at this scale;
        // that is why points have a kind of their own.
        TSettingRow& w = nowy(klucz, TSettingKind::Punkt, zm(var));
        w.Zakres = true;
        w.Min = -50'000'000'000LL;
        w.Max = 50'000'000'000LL;
        w.Default = 0;
        w.Cyfry = 6;
        return w;
    }

    // Moves the rows out, so call it once, after the last row.
    std::vector<TSettingRow> wynik() { return std::move(m_wiersze); }

private:
    TSettingRow& nowy(const char* klucz, TSettingKind r, Dostep d)
    {
        // Fields not set here keep the defaults of TSettingRow: no clamping, scale 0, no handlers.
        // The builders then fill in what their kind needs.
        TSettingRow w;
        w.SectionName = m_sekcja;
        w.Klucz = QString::fromLatin1(klucz);
        w.Rodzaj = r;
        w.Pobierz = std::move(d.pobierz);
        w.Put = std::move(d.ustaw);
        m_wiersze.push_back(std::move(w));
        return m_wiersze.back();
    }

    QString m_sekcja;
    std::vector<TSettingRow> m_wiersze;
};

bool metryczna()
{
    // One load, so both comparisons see the same unit. Any unit other than these two counts as
    // inch here.
    const TDystans_Unit d = Dystans_Unit.load();
    return d == _mm || d == _um;
}

// The order of the rows is part of the behaviour, not just of the file's layout: several Po
// handlers use values that earlier rows have read. This is also why the same section is selected
// several times. Check the handlers that follow before moving a row.
std::vector<TSettingRow> assemble()
{
    // Rows keep references into the store and to the hooks. Hooks installed after the table is
    // built are therefore still found, and the store must be changed in place.
    TSettingsValues& u = ProgramSettings();
    const TSettingsEvents& z = SettingsEvents();
    Tabela t;

    // ------------------------------------------------------------ Options, first part
    t.sekcja(kOptions);
    t.logiczna("Extended_Precision", false, zm(Rozszerzona_Precyzja));
    t.calk("Measurement_3d_type", 0, 2, 0, zm(Typ_Pomiar_3D));
    t.calk("Positioning_Method", 0, 3, 0, zm(Pozycjonowanie_Metoda));
    t.calk("Straightness_Method", 0, 3, 0, zm(u.Prostoliniowosc_Metoda));
    t.calk("Flatness_Method", 0, 2, 0, zm(u.Mapa_Plaskosci_Metoda));
    // Bounds of the straightness period edit as designed.
    t.skal("Straightness_Period", 2, 20, 2, 0, zm(u.ProstoliniowoscPomiarCzasRealSpinEdit));
    t.logiczna("Display_Auto_Resolution", true, zm(u.Display_Auto_Rozdzielczosc));
    t.calk("Display_Height", 480, 3000, 600, zm(u.Display_Height));
    t.calk("Display_Width", 640, 4000, 800, zm(u.Display_Width));
    t.tekst("Language", Jezyk_ID);
    t.calk("Measurement_Type", 0, 4, 0, zm(Typ_Pomiar));
    t.calk("Measurement_Axis", 0, 2, 0, zm(Os_Pomiar));
    // Must stay ahead of "Wollaston_Unit", whose condition and handler look at this unit.
    t.calk("Distance_Unit", 0, 13, 0, zm(Dystans_Unit));
    // The range starts at 8, so a smaller stored number such as 3 is raised to 8, which is also
    // the default.
    t.calk("Velocity_Unit", 8, 13, 8, zm(Predkosc_Unit));
    t.calk("Angle_Unit", 4, 6, 4, zm(Kat_Unit));
    {
        // Wollaston readings in inch units whenever distances are; the
        // acceleration unit follows the distance unit and has no key.
        TSettingRow& w = t.calk("Wollaston_Unit", 0, 13, 1, zm(Wollaston_Unit));
        // With an inch distance unit the stored value is not used. The handler below tests the
        // unit again because it has work to do in both cases: it forces mils for inch units and
        // sets the acceleration unit either way.
        w.ReadWhen = metryczna;
        w.Po = [] {
            const bool m = metryczna();
            if (!m)
                Wollaston_Unit = _mils;
            Przyspieszenie_Unit = m ? _m_s : _inch_s;
        };
    }
    t.calk("Temperature_Unit", 0, 1, 0, zm(Temperatura_Unit));
    t.calk("Pressure_Unit", 0, 2, 0, zm(Cisnienie_Unit));
    t.tekst("Sciezka_Do_Logo", SciezkaDoLogo);
    t.tekst("UserMeasurementDirectory", u.UserMeasurementDirectory);

    // ------------------------------------------------------------ Directory
    t.sekcja(kDirectory);
    t.tekst("Directory_Positioning", u.Katalog_Pozycjonowanie);
    t.tekst("Directory_Velocity", u.Katalog_Predkosc);
    t.tekst("Directory_Straighness", u.Katalog_Prostoliniowosc);
    t.tekst("Directory_Flatness", u.Katalog_Mapa_Plaskosci);
    t.tekst("Directory_MPS", u.Katalog_MPS);
    t.tekst("Directory_FFT", u.Katalog_FFT);
    t.tekst("Directory_Dynamic", u.Katalog_Dynamic);
    t.tekst("Directory_Rotary", u.Katalog_Rotary);
    t.tekst("Directory_DP", u.Katalog_DP);
    t.tekst("Directory_DP3D", u.Katalog_DP3D);
    t.tekst("Directory_Positioning_Points", u.Katalog_Punkty_Pozycjonowania);
    t.tekst("Directory_Positioning_Recording", u.Katalog_Rejestracja);

    // ------------------------------------------------------------ Options, second part
    t.sekcja(kOptions);
    t.skal("Humidity", 5, 95, 50, 0, zm(u.Def_Wilgotnosc));
    t.logiczna("Humidity_CheckBox", true, zm(u.LinioweWiWilgotnoscCheckBox));
    // One decimal digit: the default 10132 stands for 1013.2 hPa.
    t.skal("Pressure", 7000, 11500, 10132, 1, zm(u.Def_Cisnienie));
    t.logiczna("Pressure_CheckBox", true, zm(u.LinioweWiCisnienieCheckBox));
    // Two decimal digits: the default 2000 is 20.00 and the upper bound 5500 is 55.00. The two
    // temperatures below share this scale.
    t.skal("Temperature_Ref", 0, 5500, 2000, 2, zm(Temperatura_Odniesienia));
    t.skal("Temperature_Air", 0, 5500, 2000, 2, zm(u.Def_Temperatura_Powietrza));
    t.skal("Temperature_Mat", 0, 5500, 2000, 2, zm(u.Def_Temperatura_Materialu));
    t.logiczna("Air_Temperature_CheckBox", true, zm(u.LinioweWiTemperaturaPowietrzaCheckBox));
    t.logiczna("Mat_Temperature_CheckBox", true, zm(u.LinioweWiTemperaturaBazyCheckBox));
    // Example: 12.3456789 is written as 12345679 and comes back as 12.345679.
    t.punkt("Distance_Start_Point", u.Dystans_Punkt_Startowy);
    t.punkt("Distance_Start_Point_Display", u.Dystans_Punkt_Startowy_Wyswietlacz);
    t.punkt("Distance_Start_Point_Poz", u.Dystans_Punkt_Startowy_Pozycjonowanie);
    t.punkt("Distance_Second_Point_Poz", u.Dystans_Punkt_Startowy2_Pozycjonowanie);
    t.punkt("Distance_Start_Point_Rotary", u.Dystans_Punkt_Startowy_Rotary);
    t.punkt("Distance_Second_Point_Rotary", u.Dystans_Punkt_Startowy2_Rotary);
    // Po runs after the value is stored, and the lambda reads the store at that moment, so the
    // hook receives the sign just read.
    t.logiczna("Display_Value_Sign", true, zm(u.LinioweParametryZnakPlusSpeedButton)).Po =
        [&u, &z] { wywolaj(z.DisplaySign, u.LinioweParametryZnakPlusSpeedButton); };
    // Read before the user's coefficient, so that the material handler run by the next row finds
    // both the chosen material and the coefficient in place.
    t.calk("Material_Expansion_Coefficient", 0, 9, 3, zm(u.LinioweMaterialTypComboBox));
    {
        // 10 x the coefficient edit's bounds (-30..30 x 1e-6) as designed.
        TSettingRow& w = t.skal("Material_Expansion_Coefficient_User", -300, 300, 0, 7,
                                      zm(Wspolczynnik_Rozszerzalnosci_Materialu_Table[_uzytkownik]));
        // A missing key keeps the coefficient already in the material table, so the 0 passed as
        // default does not replace it. With seven digits a stored 115 is 0.0000115, that is
        // 11.5e-6.
        w.DefaultFromCurrent = true;
        w.Po = [&z] { wywolaj(z.MaterialChanged); };
    }

    // ------------------------------------------------------------ positioning, linear axis
    t.sekcja(kPointParameter);
    // Three decimal digits: the default 800 is 0.8 and the upper bound 10000 is 10. The value goes
    // through the configuration's setter, not straight into a field.
    t.skal("Positioning_Point_Distance", 0, 10000, 800, 3,
           konf(KonfPoz, &K::MinimalnyOdstep, &K::setMinimumSpacing));
    t.skal("Positioning_Point_Vibration", 0, 10000, 20, 3, konf(KonfPoz, &K::Drgania, &K::setVibration));
    t.calk("Positioning_Point_Check_Number", 5, 50, 10,
           konf(KonfPoz, &K::CzasPostoju, &K::setStandstillTime));
    t.calk("Positioning_Point3D_Averaging", 1, 10, 3,
           konf(KonfPoz, &K::Usrednianie3D, &K::setAveraging3D));
    t.skal("Positioning_Point_Error_Window", 0, 10000, 800, 3,
           konf(KonfPoz, &K::DopuszczalnyBlad, &K::setPermissibleError));
    // One digit here, unlike the three of the other scaled rows of this group: the default 10 is
    // 1.0.
    t.skal("Positioning_Point_Round", 0, 99999990, 10, 1,
           konf(KonfPoz, &K::Zaokraglenie, &K::setRounding));

    // Still the linear axis, but these keys belong to another section of the file.
    t.sekcja(kOptions);
    t.logiczna("Positioning_Extended_Report", false,
               konf(KonfPoz, &K::RozszerzonyRaport, &K::setExtendedReport));
    t.logiczna("Positioning_Straighness", false, konf(KonfPoz, &K::Pomiar3D, &K::setMeasurement3D));
    t.logiczna("Positioning_One_Way_Measurement", false,
               konf(KonfPoz, &K::PomiarWPrzod, &K::setMeasurementForward));
    t.calk("Positioning_Cycles_Number", 1, 10000, 3, konf(KonfPoz, &K::LiczbaCykli, &K::setCycleCount));

    // ------------------------------------------------------------ positioning, rotary axis (arcseconds)
    t.sekcja(kPointParameter);
    // Whole arcseconds: 3600 is one degree, the vibration of 90 is 1.5 arcminutes and the error
    // window of 1800 is half a degree. These three have no range, so the setters receive whatever
    // integer the file holds.
    t.skalBez("Rotary_Point_Distance", 3600, konf(KonfRotary, &K::MinimalnyOdstep, &K::setMinimumSpacing));
    t.skalBez("Rotary_Point_Vibration", 90, konf(KonfRotary, &K::Drgania, &K::setVibration));
    // Same range as for the linear axis, but the default is 40 instead of 10.
    t.calk("Rotary_Point_Check_Number", 5, 50, 40,
           konf(KonfRotary, &K::CzasPostoju, &K::setStandstillTime));
    t.skalBez("Rotary_Point_Error_Window", 1800,
              konf(KonfRotary, &K::DopuszczalnyBlad, &K::setPermissibleError));

    t.sekcja(kOptions);
    t.logiczna("Rotary_Extended_Report", false,
               konf(KonfRotary, &K::RozszerzonyRaport, &K::setExtendedReport));
    t.logiczna("Rotary_Straighness", false, konf(KonfRotary, &K::Pomiar3D, &K::setMeasurement3D));
    t.logiczna("Rotary_One_Way_Measurement", false,
               konf(KonfRotary, &K::PomiarWPrzod, &K::setMeasurementForward));
    t.calk("Rotary_Cycles_Number", 1, 10000, 3, konf(KonfRotary, &K::LiczbaCykli, &K::setCycleCount));

    // ------------------------------------------------------------ straightness
    t.sekcja(kPointParameter);
    t.skal("Straightness_Point_Distance", 10, 10000, 100, 3, zm(u.Prostoliniowosc_Punkt_Min_Odstep));
    // The lower bound equals the default, so 0.02 mm is also the smallest value a file can set; a
    // stored 5 is raised to 20.
    t.skal("Straightness_Point_Vibration", 20, 10000, 20, 3, zm(u.Prostoliniowosc_Punkt_Drgania));
    t.calk("Straightness_Point_Check_Number", 5, 50, 10, zm(u.Prostoliniowosc_Punkt_Liczba_Sprawdzen));
    t.calk("Straightness_Point_Averaging", 1, 10, 3, zm(ProstoliniowoscCzasUsredeniania3D));

    // ------------------------------------------------------------ Options, third part
    t.sekcja(kOptions);
    t.calk("Straightness_MZP", 0, 2, 1, zm(ProstoliniowoscMetodaZaliczaniaPunktow));
    t.calk("Straightness_Statistics_Type", 0, 2, 0, zm(u.Prostoliniowosc_Rodzaj_Statystyki));
    t.calk("Prosto_click", 0, 2, 1, zm(u.Prostoliniowosc_click));
    t.calk("Flatness_Horizontal_Axis", 3, 50, 3, zm(u.Mapa_Plaskosci_Liczba_Poziomych));
    t.calk("Flatness_Vertical_Axis", 3, 50, 3, zm(u.Mapa_Plaskosci_Liczba_Pionowych));
    t.calk("FFT_Continous_Samples_Number", 9, 11, 10, zm(u.FFT_Ciagly_Liczba_Probek));
    t.calk("FFT_Single_Samples_Number", 9, 14, 12, zm(u.FFT_Pojedynczy_Liczba_Probek));
    t.calk("Dynamic_SampleRate", 0, 20, 4, zm(u.DynamicSampleRateComboBox));
    t.calkBez("Dynamic_Time", 1, zm(u.DynamicCzasPomiaruSpinEdit));
    // Items of the report's standard box: the twelve TNorma values.
    t.calk("Positioning_Norm_number", 0, EnumRange<TNorma>::last, 0,
           zm(u.PozycjonowanieRaportNormaComboBox))
        .Po = [&u, &z] { wywolaj(z.ReportStandard, int(u.PozycjonowanieRaportNormaComboBox)); };
    // In thousandths of a millimetre: 100000 is 100 mm, and the range is 0.1 to 500 mm.
    t.skal("Base_Lenght", 100, 500000, 100000, 3, zm(u.Dlugosc_Podstawka));
    // The row is looked up under one spelling and a new key is created with the other. Matching
    // ignores case, so a file with either spelling keeps a single entry. The default 9100 is
    // 91.00.
    t.skal("Wollaston_Coeff", 500, 20000, 9100, 2, zm(u.Wsp_Wollaston)).WriteKey =
        QStringLiteral("Wollaston_coeff");
    t.skal("Ethalon_Error", -1200, 1200, 0, 1, zm(u.Blad_Wzorca));
    t.skal("Angular_Optics_Coeff", 500, 100000, 3000, 2, zm(u.Wsp_Optyki_Katowej));
    {
        // The menu page shows its buttons in groups of three.
        TSettingRow& w = t.calk("Displayed_Button", 0, 11, 0, zm(u.Wyswietlany_Klawisz));
        // Replaces the setter made by calk and keeps its getter. Integer division goes back to the
        // first button of the group: 7 gives 6 and 11 gives 9, so the store, and later the file,
        // holds the group's start.
        w.Put = [&u](double v) { u.Wyswietlany_Klawisz = (zDouble<std::int32_t>(v) / 3) * 3; };
        w.Po = [&u, &z] { wywolaj(z.MenuAktywujStrzalki, int(u.Wyswietlany_Klawisz)); };
    }
    {
        // Operator and company of the main window's machine data: what the
        // machine-data window shows at start and the operator typed last.
        const auto daneMaszyny = [&z](QString TDane_Maszyna::*pole, QString& zapas) {
            // Builds the getter and setter for one text field. The machine data pointer is tested
            // at every call, so it may be installed or removed after the table is built; without
            // it the store's copy is used.
            return std::pair{std::function<QString()>([&z, pole, &zapas] {
                                 return z.DaneMaszyna ? z.DaneMaszyna->*pole : zapas;
                             }),
                             std::function<void(const QString&)>([&z, pole, &zapas](const QString& v) {
                                 // The store's copy is filled even when machine data is installed,
                                 // so the text read last remains there if the pointer is later
                                 // cleared.
                                 zapas = v;
                                 if (z.DaneMaszyna)
                                     z.DaneMaszyna->*pole = v;
                             })};
        };
        TSettingRow& op = t.tekst("Operator_name", u.MachineDataOperator);
        // Replaces the accessors made by tekst, which knew only the store. This has to be done
        // before the next row is added, as that may invalidate the reference op.
        std::tie(op.GetText, op.PutText) = daneMaszyny(&TDane_Maszyna::Operator, u.MachineDataOperator);
        TSettingRow& firma = t.tekst("Firm_name", u.MachineDataCompany);
        std::tie(firma.GetText, firma.PutText) = daneMaszyny(&TDane_Maszyna::Firma, u.MachineDataCompany);
    }
    t.calk("Alfa_coeff", 0, 5, 2, zm(Usrednianie)).Po = [&z] {
        // One load feeds both results. Index 2 passes 1 to the hook and gives an Usrednianie3D of
        // 4; index 0 passes -1 and gives 1; index 5 passes 4 and gives 200, which still fits the
        // 8-bit cast.
        const int a = Usrednianie.load();
        wywolaj(z.RotaryAveraging, a - 1);
        Usrednianie3D = static_cast<std::uint8_t>(Averaging3DFor(a));
    };
    t.calk("PosPrecision", 0, 10, 2, zm(u.PositioningMeasuredDisplayPrecision));
    t.calk("LinPrecision", 0, 10, 2, zm(u.LinearDisplayPrecision));
    // This row and the two after it only fill the store. The handler of "Delete_Foray", the last
    // of the four, hands them to the configurations.
    t.logiczna("Stop_Every_Cycle", false, zm(u.StopCyklMenuItem));
    t.logiczna("Target_Position_Correction", false, zm(u.KorekcjaWartosciMenuItem));
    t.logiczna("Auto_Sign", true, zm(u.AutomatycznaZmianaZnakuMenuItem));
    // By now all four menu values have been read, so they are passed on in one go. The pointers
    // are fetched when the handler runs, and both configurations must exist then.
    t.logiczna("Delete_Foray", false, zm(u.KasujNajazdMenuItem)).Po = [&u] {
        // Both configurations follow the positioning menu.
        for (K* k : {KonfPoz.get(), KonfRotary.get()}) {
            k->setStopAfterEachCycle(u.StopCyklMenuItem);
            k->setKorekcjaWartosci(u.KorekcjaWartosciMenuItem);
            k->setAutomaticSignChange(u.AutomatycznaZmianaZnakuMenuItem);
            k->setClearApproach(u.KasujNajazdMenuItem);
            // 0 stands for automatic target points and 1 for the point list. This choice has no
            // key of its own, so the state the store has at that moment is used.
            k->setPunkty(u.PunktyAutomatycznieMenuItem ? 0 : 1);
        }
        u.PunktyListaMenuItem = !u.PunktyAutomatycznieMenuItem;
    };
    // Three check marks share one number. The getter tests them in order and gives 2 when neither
    // of the first two is set, even if the third is not set either.
    t.calk("Point_Capture", 0, 2, 0,
           Dostep{[&u] {
                      return u.AutomatyczneZaliczenieMenuItem ? 0.0
                             : u.CzasoweZaliczenieMenuItem    ? 1.0
                                                              : 2.0;
                  },
                  [&u](double v) {
                      // Exactly one mark becomes true for 0, 1 or 2. Any other number would clear
                      // all three, so the row needs its 0..2 range.
                      const int i = zDouble<int>(v);
                      u.AutomatyczneZaliczenieMenuItem = i == 0;
                      u.CzasoweZaliczenieMenuItem = i == 1;
                      u.ReczneZaliczenieMenuItem = i == 2;
                  }});
    // An integer row with range 0..1, so a stored 7 is clamped to 1 and a negative number to 0.
    t.calk("Positioning_Target_Points_Automatic", 0, 1, 0,
           konf(KonfPoz, &K::ZaliczaniePunktow, &K::setPointAcceptance));
    t.calk("Rotary_Target_Points_Automatic", 0, 1, 0,
           konf(KonfRotary, &K::ZaliczaniePunktow, &K::setPointAcceptance));
    t.logiczna("Show_Pictogram", false, zm(u.PokazPiktogramMenuItem));
    t.logiczna("Show_Error_Table", true, zm(u.TabelaOdchylekMenuItem));
    t.logiczna("Show_Value_Table", true, zm(u.TabelaWartosciMenuItem));
    t.logiczna("Show_All_Cycles", true, zm(u.WszystkieCykleMenuItem));
    t.logiczna("Show_Averange_Speed", true, zm(u.PredkoscSredniaMenuItem));
    t.logiczna("Show_Time_Plot", true, zm(u.WykresCzasowyMenuItem));
    t.logiczna("Show_Cursor_Position", true, zm(u.PozycjaKursorMenuItem));
    // An axis choice and its partner (point numbers) exclude each other.
    const auto zPartnerem = [&t](const char* klucz, bool def, bool& item, bool& partner) {
        // The partner has no key and is derived from the item after reading: "Show_Velocity_Time"
        // of 1 turns the point-number choice off. The captures stay valid after this helper
        // returns, because both parameters refer to fields of the store.
        t.logiczna(klucz, def, zm(item)).Po = [&item, &partner] { partner = !item; };
    };
    zPartnerem("Show_Positioning_Distance", false, u.PozycjonowanieDystansMenuItem,
               u.PozycjonowanieNumerPunktuMenuItem);
    zPartnerem("Show_Positioning_Raport_Distance", false, u.PozycjonowanieRaportDystansMenuItem,
               u.PozycjonowanieRaportNumerPunktuMenuItem);
    zPartnerem("Show_Velocity_Time", false, u.PredkoscCzasMenuItem, u.PredkoscNumerPunktuMenuItem);
    zPartnerem("Show_Straigtness_Vertical_Distance", true, u.ProstoliniowoscPionowyDystansMenuItem,
               u.ProstoliniowoscPionowyNumerPunktuMenuItem);
    zPartnerem("Show_Straigtness_Horizontal_Distance", true, u.ProstoliniowoscPoziomyDystansMenuItem,
               u.ProstoliniowoscPoziomyNumerPunktuMenuItem);
    t.calk("Straightness3DAvg", 0, 2, 1, zm(straightness3DAvg));
    zPartnerem("Show_FFT_Time", false, u.FFTCzasMenuItem, u.FFTCzasNumerPunktuMenuItem);
    t.logiczna("PosReverseError", false, zm(u.ReverseError));
    t.logiczna("CheckForUpdate", false, zm(checkForUpdate));
    // The one text row with a default text of its own, so a missing key brings the built-in digits
    // back.
    t.tekst("Service_Key", u.ServiceKeyCode, QString::fromLatin1(kDefaultServiceKey));

    // ------------------------------------------------------------ Service Parameter
    t.sekcja(kServiceParameter);
    {
        // Bounds of the smoothing scroll bar as designed.
        TSettingRow& w = t.calk("Meteo_Averange", 0, 50, 40, zm(u.SerwisMeteoUsrednianieScrollBar));
        // Runs before the position is read, so the box is already off when the scroll bar's
        // handler is called. The saved state of the box does not come back, because its own row
        // below is never read.
        w.Przed = [&u] { u.SerwisMeteoUsrednianieCheckBox = false; };
        w.Po = [&u, &z] { wywolaj(z.WeatherAveragingChanged, int(u.SerwisMeteoUsrednianieScrollBar)); };
    }
    // Keeps the box's state in the file for information; a read neither looks at it nor applies
    // its default.
    t.logiczna("Meteo_Averange_CheckBox", false, zm(u.SerwisMeteoUsrednianieCheckBox)).WriteOnlyRow = true;
    t.logiczna("Signal_Level_Ignore", false, zm(u.SerwisUstawieniaIgnorujPoziomCheckBox));
    t.logiczna("Overspeed_Flag_Ignore", false, zm(u.SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox));
    t.logiczna("Signal_Interrupt_Ignore", false, zm(u.SerwisPierwszePrzerwanieWiazkiCheckBox));
    {
        // Reading starts the frame sniffer (monitor and record); only the
        // service page's auto-start box makes the next start do it again.
        TSettingRow& w = t.logiczna(
            "AutoStart", false,
            Dostep{[] { return SniffAutoStart.load() ? 1.0 : 0.0; },
                   [](double v) {
                       // A stored 0 switches the monitor off but leaves SniffZapis as it was; a
                       // stored 1 switches both on. SniffAutoStart itself is not touched by
                       // reading.
                       SniffMonitor = v != 0.0;
                       if (v != 0.0)
                           SniffZapis = true;
                   }});
        // The getter looks at SniffAutoStart while the setter fills other flags, so a value read
        // is not the value written back. After reading 1, the next write still gives 0 unless
        // SniffAutoStart has been set meanwhile.
        w.WrittenElsewhere = true;
    }
    t.logiczna("FiltrWyslane", true, zm(SniffFiltrWyslane));
    t.logiczna("FiltrOdebrane", true, zm(SniffFiltrOdebrane));
    t.logiczna("FiltrADC", true, zm(SniffFiltrADC));
    t.logiczna("FiltrDSP", true, zm(SniffFiltrDSP));
    t.logiczna("FiltrSYS", true, zm(SniffFiltrSYS));
    t.logiczna("FiltrCRC", false, zm(SniffFiltrCRC));
    t.logiczna("FiltrDane", false, zm(SniffFiltrDane));
    t.logiczna("FiltrPowitanie", false, zm(SniffFiltrRamkaPowitalna));

    // ------------------------------------------------------------ Statistics
    t.sekcja(kStatistics);
    // The rows below keep references to these counters, so reset them by assigning to the fields
    // or to the whole structure in place.
    TStatystyki& s = u.Statystyki;
    // The counters have no range; a missing key starts at 0.
    t.calkBez("Wyswietlacz", 0, zm(s.Wyswietlacz));
    t.calkBez("Pozycjonowanie", 0, zm(s.Pozycjonowanie));
    t.calkBez("Prostoliniowosc", 0, zm(s.Prostoliniowosc));
    t.calkBez("Predkosc", 0, zm(s.Predkosc));
    t.calkBez("FFT", 0, zm(s.FFT));
    t.calkBez("Prostopadlosc", 0, zm(s.Prostopadlosc));
    t.calkBez("Rownoleglosc", 0, zm(s.Rownoleglosc));
    t.calkBez("Plaskosc", 0, zm(s.Plaskosc));
    t.calkBez("Dynamiczny", 0, zm(s.Dynamiczny));
    t.calkBez("DP", 0, zm(s.DP));
    t.calkBez("DC", 0, zm(s.DC));
    // A Boolean among the counters. A missing key reads as true, so the flag is set when there is
    // no file yet.
    t.logiczna("ProstKatPierwszeUruchomienie", true, zm(PierwszeUruchomienieProstoliniowosciKatowe));

    return t.wynik();
}

} // namespace

const std::vector<TSettingRow>& SettingsTable()
{
    // Built at the first call and never changed, so row pointers and references stay valid for the
    // rest of the run. Code that runs while the table is being assembled must not call this
    // function, since re-entering the initialisation of a local static is undefined.
    static const std::vector<TSettingRow> tabela = assemble();
    return tabela;
}

} // namespace zyl

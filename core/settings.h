#pragma once
// The per-user settings file: what the program remembers between runs.
//
// One ini file, <app data>/ZYL_Software/ZYL_Software.ini (SettingsFilePath()),
// read when the main window is created and written when it closes. Real
// numbers are stored as rounded integers of a fixed decimal scale (halves to
// even) and read back through clamping readers; Booleans are "1"/"0" (any
// other integer reads true); sections and keys are matched without regard to
// case. Keys the program does not write (recent files, keys of older
// versions, comments) survive a write. Several keys are misspelt; they stay
// so, since existing files carry them ("Directory_Straighness",
// "Base_Lenght", "Show_Averange_Speed", ...).
//
// Where the values live:
//  - values with a program-wide variable in core (global.h, units.h,
//    poskonfig.h) are read into and written from that variable directly;
//  - everything else lives in the store TSettingsValues (ProgramSettings()), under the
//    name of the variable or control it stands for. Pages and windows built
//    later take their controls' initial values from the store when they are
//    created, and copy their controls back into the store before the writer
//    runs (the hook BeforeSave is the place for that). While the pages
//    exist, the reader pushes what it applies into them through the hooks
//    below (RowRead for every key, the named hooks for the handlers
//    the reader runs).
//
// Every key is one row of SettingsTable(); reader and writer both walk it in
// the file's key order. A few keys come before the table (connection, device
// and Bluetooth keys) and are handled by the reader's and writer's first
// steps.
//
// Main thread only.

#include "core/enums.h"
#include "core/keepaside.h"
#include "core/log.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace zyl {

class TIniDocument;
class TPunkt;
class TRecentFiles;
struct TDane_Maszyna;
struct TSettingRow;

// Written as "App_Ver", the first key of every write.
inline constexpr char kSettingsVersion[] = "2022.10.1";
// File name inside TAppDataHelper::programDataFolder().
inline constexpr char kSettingsFile[] = "ZYL_Software.ini";
// Digits that open the service mode when the file names none.
inline constexpr char kDefaultServiceKey[] = "47125830";

// Use counters of the measurement kinds (section "Statistics").
struct TStatystyki {
    std::int32_t Wyswietlacz = 0;
    std::int32_t Pozycjonowanie = 0;
    std::int32_t Prostoliniowosc = 0;
    std::int32_t Predkosc = 0;
    std::int32_t FFT = 0;
    std::int32_t Prostopadlosc = 0;
    std::int32_t Rownoleglosc = 0;
    std::int32_t Plaskosc = 0;
    std::int32_t Dynamiczny = 0;
    std::int32_t DP = 0;
    std::int32_t DC = 0;

    bool operator==(const TStatystyki&) const = default;
};

// Settings that have no program-wide variable of their own yet: fields of
// the main window, states of its controls and menu items, and globals of
// later layers. Initial values are the designed states of the controls.
struct TSettingsValues {
    // ------------------------------------------------------------ connection
    TTyp_Polaczenie Typ_Polaczenie_To_Be = _polacz_usb;  // link for the next connect
    // Parallel one-entry lists made by the reader (radio address, device
    // name, device address); the device search fills them further.
    QStringList bt_radio_list;
    QStringList bt_name_list;
    QStringList bt_address_list;

    // ------------------------------------------------------------ methods and window
    TProstoliniowosc_Metoda Prostoliniowosc_Metoda = _prost_katowa;  // also ProstoliniowoscParmetryWyborComboBox
    TMapa_Plaskosci_Metoda Mapa_Plaskosci_Metoda = _mapa_koperta;
    double ProstoliniowoscPomiarCzasRealSpinEdit = 2.0;  // straightness period, s
    bool Display_Auto_Rozdzielczosc = true;  // open maximised
    std::int32_t Display_Height = 600;
    std::int32_t Display_Width = 800;

    // ------------------------------------------------------------ folders
    QString UserMeasurementDirectory;
    QString Katalog_Pozycjonowanie;
    QString Katalog_Predkosc;
    QString Katalog_Prostoliniowosc;
    QString Katalog_Mapa_Plaskosci;
    QString Katalog_MPS;
    QString Katalog_FFT;
    QString Katalog_Dynamic;
    QString Katalog_Rotary;
    QString Katalog_DP;
    QString Katalog_DP3D;
    QString Katalog_Punkty_Pozycjonowania;
    QString Katalog_Rejestracja;
    QString Katalog_DC;  // no key: not remembered

    // ------------------------------------------------------------ weather (operator's values)
    double Def_Wilgotnosc = 50.0;              // %
    double Def_Cisnienie = 1013.2;             // hPa
    double Def_Temperatura_Powietrza = 20.0;   // deg C
    double Def_Temperatura_Materialu = 20.0;   // deg C
    bool LinioweWiWilgotnoscCheckBox = true;
    bool LinioweWiCisnienieCheckBox = true;
    bool LinioweWiTemperaturaPowietrzaCheckBox = true;
    bool LinioweWiTemperaturaBazyCheckBox = true;

    // ------------------------------------------------------------ start and second points (base unit)
    double Dystans_Punkt_Startowy = 0.0;
    double Dystans_Punkt_Startowy_Wyswietlacz = 0.0;
    double Dystans_Punkt_Startowy_Pozycjonowanie = 0.0;
    double Dystans_Punkt_Startowy2_Pozycjonowanie = 0.0;
    double Dystans_Punkt_Startowy_Rotary = 0.0;
    double Dystans_Punkt_Startowy2_Rotary = 0.0;

    // ------------------------------------------------------------ linear page
    bool LinioweParametryZnakPlusSpeedButton = true;  // "+" down, else "-"
    // Material, 9 = the user's; the coefficients and the reference
    // temperature are the program-wide ones of core/material.h.
    std::int32_t LinioweMaterialTypComboBox = 3;

    // ------------------------------------------------------------ straightness, flatness, FFT, dynamic
    double Prostoliniowosc_Punkt_Min_Odstep = 0.1;   // mm
    double Prostoliniowosc_Punkt_Drgania = 0.02;     // mm
    std::int32_t Prostoliniowosc_Punkt_Liczba_Sprawdzen = 10;
    std::int32_t Prostoliniowosc_Rodzaj_Statystyki = 0;  // 2 = none
    std::int32_t Prostoliniowosc_click = 1;
    std::int32_t Mapa_Plaskosci_Liczba_Poziomych = 3;
    std::int32_t Mapa_Plaskosci_Liczba_Pionowych = 3;
    std::int32_t FFT_Ciagly_Liczba_Probek = 10;
    std::int32_t FFT_Pojedynczy_Liczba_Probek = 12;
    std::int32_t DynamicSampleRateComboBox = 4;    // item index
    std::int32_t DynamicCzasPomiaruSpinEdit = 1;   // whole seconds (the page truncates)
    std::int32_t PozycjonowanieRaportNormaComboBox = 0;  // TNorma

    // ------------------------------------------------------------ straightness optics
    double Dlugosc_Podstawka = 100.0;     // mm
    double Wsp_Wollaston = 91.0;
    double Blad_Wzorca = 0.0;
    double Wsp_Optyki_Katowej = 30.0;

    // ------------------------------------------------------------ main window
    std::int32_t Wyswietlany_Klawisz = 0;  // first visible menu button
    // Operator and company as read last; the main window's machine data
    // holds them once it is installed (TSettingsEvents::DaneMaszyna).
    QString MachineDataOperator;
    QString MachineDataCompany;
    // Read into both positioning displays; written from the measured one.
    std::int32_t PositioningMeasuredDisplayPrecision = 2;
    // Read into the linear digit selector (maximum and tag); the page writes
    // the linear display's precision back.
    std::int32_t LinearDisplayPrecision = 2;
    bool ReverseError = false;

    // ------------------------------------------------------------ menu check marks
    bool StopCyklMenuItem = false;
    bool KorekcjaWartosciMenuItem = false;
    bool AutomatycznaZmianaZnakuMenuItem = true;
    bool KasujNajazdMenuItem = false;
    // Radio group of the acceptance mode.
    bool AutomatyczneZaliczenieMenuItem = true;
    bool CzasoweZaliczenieMenuItem = false;
    bool ReczneZaliczenieMenuItem = false;
    // Radio group of the target source (no key: only the reader's and the
    // point-list steps change it).
    bool PunktyAutomatycznieMenuItem = true;
    bool PunktyListaMenuItem = false;
    bool PokazPiktogramMenuItem = false;
    bool TabelaOdchylekMenuItem = true;
    bool TabelaWartosciMenuItem = true;
    bool WszystkieCykleMenuItem = true;
    bool PredkoscSredniaMenuItem = true;
    bool WykresCzasowyMenuItem = true;
    bool PozycjaKursorMenuItem = true;
    // Axis choices: each item has a partner with the opposite check mark.
    bool PozycjonowanieDystansMenuItem = false;
    bool PozycjonowanieNumerPunktuMenuItem = true;
    bool PozycjonowanieRaportDystansMenuItem = false;
    bool PozycjonowanieRaportNumerPunktuMenuItem = true;
    bool PredkoscCzasMenuItem = false;
    bool PredkoscNumerPunktuMenuItem = true;
    bool ProstoliniowoscPionowyDystansMenuItem = true;
    bool ProstoliniowoscPionowyNumerPunktuMenuItem = false;
    bool ProstoliniowoscPoziomyDystansMenuItem = true;
    bool ProstoliniowoscPoziomyNumerPunktuMenuItem = false;
    bool FFTCzasMenuItem = false;
    bool FFTCzasNumerPunktuMenuItem = true;

    // ------------------------------------------------------------ service page
    std::int32_t SerwisMeteoUsrednianieScrollBar = 40;  // position 0..50
    bool SerwisMeteoUsrednianieCheckBox = false;
    bool SerwisUstawieniaIgnorujPoziomCheckBox = false;
    bool SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox = false;
    bool SerwisPierwszePrzerwanieWiazkiCheckBox = false;
    // The digits typed on the main window that open the service mode
    // ("Service_Key"); never shown or logged.
    QString ServiceKeyCode = QString::fromLatin1(kDefaultServiceKey);

    TStatystyki Statystyki;
};

// The program's one store.
TSettingsValues& ProgramSettings();

// Routines of later layers that the reader and writer run at fixed points.
// All optional: an empty hook is skipped. An exception from a hook is caught
// and costs only the step it belongs to.
struct TSettingsEvents {
    // --- reading, in the order they run
    // The remembered link: check its radio button (1 Bluetooth, else USB) and
    // run the link group's click handler.
    std::function<void(TTyp_Polaczenie)> Polaczenie;
    // Open the Bluetooth manager and fill the splash window's device list,
    // selecting the remembered device (bt_* lists and Nazwa_Urzadzenia are
    // set). Failures are ignored.
    std::function<void()> ListaUrzadzen;
    // After each table key has been applied (not for a key left unread): push
    // the value into the control it belongs to, when that exists. A check
    // box whose state changes runs its click handler there.
    std::function<void(const TSettingRow&)> RowRead;
    // "Display_Value_Sign": the "+" (true) or "-" sign button's handler.
    std::function<void(bool plus)> DisplaySign;
    // After the user material's coefficient: the material box's change handler.
    std::function<void()> MaterialChanged;
    // After "Positioning_Norm_number": the report's standard of that index.
    std::function<void(int norma)> ReportStandard;
    // After "Displayed_Button": show the menu button group starting there.
    std::function<void(int klawisz)> MenuAktywujStrzalki;
    // After "Alfa_coeff": the rotary device's averaging (Usrednianie - 1;
    // the device takes a negative value as 0).
    std::function<void(int usrednianie)> RotaryAveraging;
    // After "Meteo_Averange": the weather smoothing scroll bar's handler.
    std::function<void(int pozycja)> WeatherAveragingChanged;
    // After the table: refresh every unit caption and value.
    std::function<void()> UstawJednostki;

    // --- target points kept between runs (Katalog_Glowny + "defp.txt")
    // The main window's target list; without it the points are neither
    // loaded nor saved.
    TPunkt* Punkty = nullptr;
    // The main window's machine data: "Operator_name" and "Firm_name" are
    // read into its operator and company and written from them. Without it
    // they stay in MachineDataOperator and MachineDataCompany.
    TDane_Maszyna* DaneMaszyna = nullptr;

    // --- writing
    // The head link now in use; without a hook, none (_brak_polaczenia).
    std::function<TTyp_Polaczenie()> CurrentConnection;
    // Runs first: copy the live controls into the store.
    std::function<void()> BeforeSave;
};

// Runs an installed hook; what it throws stays with it (costs only its step).
template <class F, class... A>
void wywolaj(const std::function<F>& f, A&&... a)
{
    if (!f)
        return;
    try {
        f(std::forward<A>(a)...);
    } catch (const std::exception& e) {
        logCaught(zylCore(), "running a settings hook", e);
    } catch (...) {
        logCaught(zylCore(), "running a settings hook");
    }
}

// The installed hooks (the shell installs them; tests replace them).
TSettingsEvents& SettingsEvents();

// ---------------------------------------------------------------- the table

enum class TSettingKind {
    IntegerSetting,   // 32-bit integer as it is
    ScaledSetting,   // real number, the file holds it x 10^Cyfry rounded (32-bit)
    Punkt,       // real number, the file holds millionths (64-bit)
    BooleanSetting,    // "1" / "0"
    Tekst,
};

struct TSettingRow {
    QString SectionName;
    QString Klucz;
    TSettingKind Rodzaj = TSettingKind::IntegerSetting;
    bool Zakres = false;       // the stored integer is clamped to Min..Max on reading
    std::int64_t Min = 0;
    std::int64_t Max = 0;
    std::int64_t Default = 0; // stored integer of a missing key (BooleanSetting: 0 / 1)
    QString DefaultText;     // Tekst
    int Cyfry = 0;             // ScaledSetting, Punkt: decimal scale of the file

    // The value, already divided by the scale: the reader's target and the
    // writer's source. Numbers and Booleans go through Pobierz / Put
    // (Booleans as 0 / 1), texts through GetText / PutText.
    std::function<double()> Pobierz;
    std::function<void(double)> Put;
    std::function<QString()> GetText;
    std::function<void(const QString&)> PutText;

    // Spelling the writer gives the key when the file does not hold it yet
    // (the key is matched without regard to case, so both name one key).
    QString WriteKey;
    // The default of a missing key is the current value (as the writer
    // would store it), not Default.
    bool DefaultFromCurrent = false;
    // The key is read only while this holds.
    std::function<bool()> ReadWhen;
    // Reading: runs before the key and after it (derived values, handlers).
    std::function<void()> Przed;
    std::function<void()> Po;
    // Written, never read.
    bool WriteOnlyRow = false;
    // The writer's source is not what the reader fills (by design).
    bool WrittenElsewhere = false;
};

// Every key after the connection keys, in the file's order.
const std::vector<TSettingRow>& SettingsTable();
// The row of a key (case ignored), or nullptr.
const TSettingRow* FindSetting(const QString& sekcja, const QString& klucz);

// The stored integer for `wartosc` under `w`'s scale: rounded half to even on
// the decimal value, saturated to the stored width; not a number gives the
// row's default.
std::int64_t RawSettingValue(const TSettingRow& w, double wartosc);

// `Usrednianie3D` for an averaging index 0..5 (1, 2, 4, 15, 50, 200); an
// index out of range is clamped.
int Averaging3DFor(int usrednianie);

// ---------------------------------------------------------------- readers

// The key as an integer (`def` when missing or not an integer), then clamped:
// below `min` gives `min`, above `max` gives `max` (the default too).
int ReadIntegerCheck(const TIniDocument& doc, const QString& section, const QString& key,
                     int min, int max, int def);
// The key as a 64-bit integer whose default is `def` rounded, then clamped
// as a double.
double ReadDoubleCheck(const TIniDocument& doc, const QString& section, const QString& key,
                       double min, double max, double def);

// ---------------------------------------------------------------- the file

// The settings file to use: `sciezka` when one is given (tests, a second
// window), else <app data>/ZYL_Software/ZYL_Software.ini; empty when neither
// is given nor there is an app-data folder.
QString SettingsFilePath(const QString& sciezka = QString());

// Reads every key and applies it at once (missing keys take their defaults),
// then runs UstawJednostki and, when the target source is the point list,
// loads the list kept in the working folder. `sciezka` empty: SettingsFilePath().
// Never creates the folder. False when the file exists but cannot be read,
// or its text is no ini text (TIniDocument::TextDamage): every key then
// takes its default, and `why` gets the reason to show.
bool OdczytajUstawieniaRejestr(const QString& sciezka = QString(), QString* why = nullptr);
// The same from a document loaded already (the start reads the file once
// for the settings and the recent-file lists).
void OdczytajUstawieniaRejestr(const TIniDocument& doc);

// The start's one read of the settings file into `doc`. A file that is there
// but cannot be read, or whose text is no ini text, leaves `doc` empty (every
// key takes its default) and is moved aside (core/keepaside.h), so that the
// settings written at exit do not replace it; the result says why and where
// it went. `sciezka` empty: SettingsFilePath().
TUnreadFile LoadSettingsFileAtStart(TIniDocument& doc, const QString& sciezka = QString());

// Writes every key (loading the current file first, so keys not written
// survive) and saves it atomically, creating the folder when missing; saves
// the main window's target list to the working folder when it holds points.
// `sciezka` empty: SettingsFilePath(). False when the settings file could not
// be written, the file then keeps its previous content (also when the file
// exists but cannot be read, or its text is no ini text: writing would lose
// its other keys); `why` then gets the reason to show.
bool ZapiszUstawieniaRejestr(const QString& sciezka = QString(), QString* why = nullptr);

// The close: the settings (when `settings`; not in simulation) and the
// recent-file lists (when given) in one write of the file, so that a file
// that cannot be written is one failure. As ZapiszUstawieniaRejestr
// otherwise.
bool SaveSettingsFile(const QString& sciezka, bool settings, const TRecentFiles* lists,
                      QString* why = nullptr);

} // namespace zyl

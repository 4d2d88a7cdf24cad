#pragma once
// Configuration of a positioning run (linear or rotary axis), the capture
// settings it feeds, and the main window's positioning menu seen from here.

#include "core/enums.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zyl {

// ---------------------------------------------------------------- capture settings
// Read by the positioning capture; set by ZaladujDoZmiennychGlobalnych on the
// main thread. The dispatch on the signal thread reads the method.
extern std::atomic<TPozycjonowanie_Metoda> Pozycjonowanie_Metoda;
extern std::atomic<double> Pozycjonowanie_Punkt_Min_Odstep;        // MO
extern std::atomic<double> Pozycjonowanie_Punkt_Dopuszczalny_Blad; // DB
extern std::atomic<double> Pozycjonowanie_Punkt_Drgania;           // DR
extern std::atomic<std::int32_t> Pozycjonowanie_Punkt_Liczba_Sprawdzen;  // LS
extern std::atomic<double> Pozycjonowanie_Punkt_Zaokraglenia;
extern std::atomic<std::int32_t> Pozycjonowanie_Liczba_Cykl;       // L
extern std::atomic<bool> Pozycjonowanie_Pomiar_Jednokierunkowy;
extern std::atomic<std::int32_t> Pozycjonowanie_Punkt3D_Usednianie; // seconds
extern std::atomic<bool> Pozycjonowanie_Rozszerzony_Raport;

// ---------------------------------------------------------------- menu seam
// Positioning menu commands of the main window.
enum class TPositioningMenuItem {
    ManualAccept,         // manual capture
    AutomaticAccept,   // automatic capture
    PointsFromList,              // targets from the point list
    AutomaticPoints,      // targets generated automatically
    KasujNajazd,              // drop the run-up
    KorekcjaWartosci,         // correct the target value
    StopPoKazdymCyklu,        // stop after each cycle
    AutomatycznaZmianaZnaku   // automatic sign change
};

class IPositioningMenu {
public:
    virtual ~IPositioningMenu() = default;
    virtual bool isChecked(TPositioningMenuItem item) const = 0;
    // Runs the item's command exactly as a click would.
    virtual void run(TPositioningMenuItem item) = 0;
};

// The installed menu, or nullptr (then the menu is left alone). Main thread.
IPositioningMenu* positioningMenu();
void setPositioningMenu(IPositioningMenu* menu);

// ---------------------------------------------------------------- configuration
class TPozycjonowanieKonfiguracja {
public:
    enum class Os { Liniowa, Obrotowa };

    // Starts with the values used when the settings file has none for the
    // given axis kind.
    explicit TPozycjonowanieKonfiguracja(Os os = Os::Liniowa);
    static TPozycjonowanieKonfiguracja liniowa() { return TPozycjonowanieKonfiguracja(Os::Liniowa); }
    static TPozycjonowanieKonfiguracja obrotowa() { return TPozycjonowanieKonfiguracja(Os::Obrotowa); }

    // Copies every field into `target`.
    void Kopiuj(TPozycjonowanieKonfiguracja& target) const;

    // Makes this configuration the current one: menu states (when a menu is
    // installed) and the capture settings above. Main thread only.
    void ZaladujDoZmiennychGlobalnych(bool rotary) const;

    std::int32_t ZaliczaniePunktow() const { return FZaliczaniePunktow; }
    void setPointAcceptance(std::int32_t v) { FZaliczaniePunktow = v; }
    std::int32_t Punkty() const { return FPunkty; }
    void setPunkty(std::int32_t v) { FPunkty = v; }
    bool KasujNajazd() const { return FKasujNajazd; }
    void setClearApproach(bool v) { FKasujNajazd = v; }
    bool KorekcjaWartosci() const { return FKorekcjaWartosci; }
    void setKorekcjaWartosci(bool v) { FKorekcjaWartosci = v; }
    bool StopPoKazdymCyklu() const { return FStopPoKazdymCyklu; }
    void setStopAfterEachCycle(bool v) { FStopPoKazdymCyklu = v; }
    bool Pomiar3D() const { return F3D; }
    void setMeasurement3D(bool v) { F3D = v; }
    std::int32_t Usrednianie3D() const { return FUsrednianie3D; }
    void setAveraging3D(std::int32_t v) { FUsrednianie3D = v; }
    bool PomiarWPrzod() const { return FPomiarWPrzod; }
    void setMeasurementForward(bool v) { FPomiarWPrzod = v; }
    bool AutomatycznaZmianaZnaku() const { return FAutomatycznaZmianaZnaku; }
    void setAutomaticSignChange(bool v) { FAutomatycznaZmianaZnaku = v; }
    std::int32_t MetodaPomiaru() const { return FMetodaPomiaru; }
    void setMeasurementMethod(std::int32_t v) { FMetodaPomiaru = v; }
    std::int32_t LiczbaCykli() const { return FLiczbaCykli; }
    void setCycleCount(std::int32_t v) { FLiczbaCykli = v; }
    double MinimalnyOdstep() const { return FMinimalnyOdstep; }
    void setMinimumSpacing(double v) { FMinimalnyOdstep = v; }
    double Drgania() const { return FDrgania; }
    void setVibration(double v) { FDrgania = v; }
    std::int32_t CzasPostoju() const { return FCzasPostoju; }
    void setStandstillTime(std::int32_t v) { FCzasPostoju = v; }
    double DopuszczalnyBlad() const { return FDopuszczalnyBlad; }
    void setPermissibleError(double v) { FDopuszczalnyBlad = v; }
    double Zaokraglenie() const { return FZaokraglenie; }
    void setRounding(double v) { FZaokraglenie = v; }
    bool RozszerzonyRaport() const { return FRozszerzonyRaport; }
    void setExtendedReport(bool v) { FRozszerzonyRaport = v; }

    friend bool operator==(const TPozycjonowanieKonfiguracja&,
                           const TPozycjonowanieKonfiguracja&) = default;

private:
    std::int32_t FZaliczaniePunktow = 0;  // 0 by hand, else automatic
    std::int32_t FPunkty = 0;             // 0 generated, else from the point list
    bool FKasujNajazd = false;
    bool FKorekcjaWartosci = false;
    bool FStopPoKazdymCyklu = false;
    bool F3D = false;
    std::int32_t FUsrednianie3D = 3;
    bool FPomiarWPrzod = false;
    bool FAutomatycznaZmianaZnaku = true;
    std::int32_t FMetodaPomiaru = 0;      // TPozycjonowanie_Metoda in the low byte
    std::int32_t FLiczbaCykli = 3;
    double FMinimalnyOdstep = 0.8;        // mm; rotary: arcseconds
    double FDrgania = 0.02;               // mm; rotary: arcseconds
    std::int32_t FCzasPostoju = 10;       // settled samples
    double FDopuszczalnyBlad = 0.8;       // mm; rotary: arcseconds
    double FZaokraglenie = 1.0;           // mm
    bool FRozszerzonyRaport = false;
};

// Linear and rotary configurations; created by the main window.
extern std::unique_ptr<TPozycjonowanieKonfiguracja> KonfPoz;
extern std::unique_ptr<TPozycjonowanieKonfiguracja> KonfRotary;

} // namespace zyl

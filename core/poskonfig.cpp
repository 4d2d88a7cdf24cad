/*
 * Holds the capture settings that the positioning capture reads, and makes a stored configuration
 * the current one. Loading a configuration first brings the menu, when one is installed, to the
 * wanted state and then fills the settings, so a value that a menu command may have put in them is
 * replaced by the stored one. The settings are separate atomics written one after another, not as
 * one set.
 */
#include "core/poskonfig.h"

#include "core/global.h"
#include "core/utils.h"

namespace zyl {

std::atomic<TPozycjonowanie_Metoda> Pozycjonowanie_Metoda{_poz_liniowa};
std::atomic<double> Pozycjonowanie_Punkt_Min_Odstep{0.0};
std::atomic<double> Pozycjonowanie_Punkt_Dopuszczalny_Blad{0.0};
std::atomic<double> Pozycjonowanie_Punkt_Drgania{0.0};
std::atomic<std::int32_t> Pozycjonowanie_Punkt_Liczba_Sprawdzen{0};
std::atomic<double> Pozycjonowanie_Punkt_Zaokraglenia{0.0};
std::atomic<std::int32_t> Pozycjonowanie_Liczba_Cykl{0};
std::atomic<bool> Pozycjonowanie_Pomiar_Jednokierunkowy{false};
std::atomic<std::int32_t> Pozycjonowanie_Punkt3D_Usednianie{0};
std::atomic<bool> Pozycjonowanie_Rozszerzony_Raport{false};

std::unique_ptr<TPozycjonowanieKonfiguracja> KonfPoz;
std::unique_ptr<TPozycjonowanieKonfiguracja> KonfRotary;

namespace {
// Not owned: whoever installs a menu must put nullptr back before that menu is destroyed.
IPositioningMenu* g_menu = nullptr;
} // namespace

IPositioningMenu* positioningMenu()
{
    return g_menu;
}

void setPositioningMenu(IPositioningMenu* menu)
{
    g_menu = menu;
}

// The member initialisers are the linear values. The rotary branch replaces just those that
// differ, and gives its lengths in arcseconds instead of mm.
TPozycjonowanieKonfiguracja::TPozycjonowanieKonfiguracja(Os os)
{
    if (os == Os::Obrotowa) {
        FUsrednianie3D = 0;
        FMinimalnyOdstep = 3600.0;
        FDrgania = 90.0;
        FCzasPostoju = 40;
        FDopuszczalnyBlad = 1800.0;
        FZaokraglenie = 0.0;
    }
}

void TPozycjonowanieKonfiguracja::Kopiuj(TPozycjonowanieKonfiguracja& target) const
{
    target = *this;
}

void TPozycjonowanieKonfiguracja::ZaladujDoZmiennychGlobalnych(bool rotary) const
{
    if (IPositioningMenu* menu = positioningMenu()) {
        // 1. Capture mode.
        menu->run(FZaliczaniePunktow == 0 ? TPositioningMenuItem::ManualAccept
                                          : TPositioningMenuItem::AutomaticAccept);
        // 2. Target source.
        if (FPunkty != 0) {
            // The list command is run only when its item is not checked yet; the automatic one
            // below runs without that test.
            if (!menu->isChecked(TPositioningMenuItem::PointsFromList))
                menu->run(TPositioningMenuItem::PointsFromList);
        } else {
            menu->run(TPositioningMenuItem::AutomaticPoints);
        }
        // 3. Toggles: a command flips its item, so run it only on a difference.
        const auto align = [menu](TPositioningMenuItem item, bool wanted) {
            if (menu->isChecked(item) != wanted)
                menu->run(item);
        };
        align(TPositioningMenuItem::KasujNajazd, FKasujNajazd);
        align(TPositioningMenuItem::KorekcjaWartosci, FKorekcjaWartosci);
        align(TPositioningMenuItem::StopPoKazdymCyklu, FStopPoKazdymCyklu);
        align(TPositioningMenuItem::AutomatycznaZmianaZnaku, FAutomatycznaZmianaZnaku);
    }

    // 4. Capture parameters.
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = F3D;
    Pozycjonowanie_Punkt3D_Usednianie = FUsrednianie3D;
    Pozycjonowanie_Pomiar_Jednokierunkowy = FPomiarWPrzod;
    // Only the low byte selects the method: a stored 0x0102 gives 2.
    Pozycjonowanie_Metoda = static_cast<TPozycjonowanie_Metoda>(FMetodaPomiaru & 0xFF);
    Pozycjonowanie_Liczba_Cykl = FLiczbaCykli;
    Pozycjonowanie_Punkt_Drgania = FDrgania;
    Pozycjonowanie_Punkt_Liczba_Sprawdzen = FCzasPostoju;

    // 5. Spacing and window: arcseconds to 2 decimals, millimetres to 4.
    if (rotary) {
        // The stored widths are halved: the rotary defaults 3600 and 1800 give 1800 and 900.
        Pozycjonowanie_Punkt_Min_Odstep = TUtils::RoundHalfEven(FMinimalnyOdstep / 2.0, 2);
        Pozycjonowanie_Punkt_Dopuszczalny_Blad = TUtils::RoundHalfEven(FDopuszczalnyBlad / 2.0, 2);
    } else {
        // On a linear axis both limits come from FZaokraglenie alone; FMinimalnyOdstep and
        // FDopuszczalnyBlad are not used. The default 1.0 gives 0.5 for each.
        const double half = TUtils::RoundHalfEven(FZaokraglenie / 2.0, 4);
        Pozycjonowanie_Punkt_Min_Odstep = half;
        Pozycjonowanie_Punkt_Dopuszczalny_Blad = half;
    }

    Pozycjonowanie_Punkt_Zaokraglenia = FZaokraglenie;
    Pozycjonowanie_Rozszerzony_Raport = FRozszerzonyRaport;
}

} // namespace zyl

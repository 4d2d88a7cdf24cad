#pragma once
// Materials of the measured machine and their thermal expansion, and the
// reference temperature the material compensation works towards.
//
// The coefficient in use (`Wspolczynnik_Rozszerzalnosci_Materialu`) and the
// reference temperature are written by the main thread (material box,
// configuration window, settings) and by the frame reader (the head reports
// both back), and read by the weather-station thread and the reports, so
// they are atomics. The table itself is touched by the main thread only.

#include <array>
#include <atomic>

namespace zyl {

enum TTyp_Material : int {
    _aluminium = 0,
    _miedz = 1,         // copper
    _duraluminium = 2,
    _stal = 3,          // steel
    _szklo = 4,         // glass
    _granit = 5,
    _beton = 6,         // concrete
    _invar = 7,
    _zerodur = 8,
    _uzytkownik = 9,    // the user's own coefficient
};

inline constexpr int MaterialCount = 10;

// Coefficients per kelvin as the program starts, by TTyp_Material.
inline constexpr std::array<double, MaterialCount> Wspolczynnik_Rozszerzalnosci_Materialu_Domyslny = {
    24.5e-6, 17.4e-6, 22.6e-6, 11.7e-6, 8.5e-6, 8.0e-6, 12.0e-6, 1.9e-6, 0.2e-6, 11.7e-6,
};

// Per kelvin, by TTyp_Material; entry _uzytkownik changes with the user's
// value. Main thread only.
extern std::array<double, MaterialCount> Wspolczynnik_Rozszerzalnosci_Materialu_Table;

// The coefficient in use, per kelvin (starts at that of _aluminium).
extern std::atomic<double> Wspolczynnik_Rozszerzalnosci_Materialu;
// Reference temperature, degrees C (20.0); also the material temperature
// published when no material sensor gives a valid value.
extern std::atomic<double> Temperatura_Odniesienia;

// True for 0.._uzytkownik.
bool IsMaterial(int typ);
// The table entry of `typ`; a value outside the table gives that of
// _aluminium (the program's starting material).
double MaterialFactor(int typ);
// The coefficient in use := the table entry of `typ`; false (nothing
// changed) for a value outside the table.
bool SetMaterial(int typ);
// Entry _uzytkownik := `wspolczynnik` (per kelvin); a value that is not a
// finite number is refused.
bool SetUserFactor(double wspolczynnik);

} // namespace zyl

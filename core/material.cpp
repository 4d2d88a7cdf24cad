#include "core/material.h"

#include <cmath>

namespace zyl {

std::array<double, MaterialCount> Wspolczynnik_Rozszerzalnosci_Materialu_Table =
    Wspolczynnik_Rozszerzalnosci_Materialu_Domyslny;
std::atomic<double> Wspolczynnik_Rozszerzalnosci_Materialu{
    Wspolczynnik_Rozszerzalnosci_Materialu_Domyslny[_aluminium]};
std::atomic<double> Temperatura_Odniesienia{20.0};

bool IsMaterial(int typ)
{
    return typ >= _aluminium && typ <= _uzytkownik;
}

double MaterialFactor(int typ)
{
    return Wspolczynnik_Rozszerzalnosci_Materialu_Table[std::size_t(IsMaterial(typ) ? typ : _aluminium)];
}

bool SetMaterial(int typ)
{
    if (!IsMaterial(typ))
        return false;
    Wspolczynnik_Rozszerzalnosci_Materialu.store(MaterialFactor(typ));
    return true;
}

bool SetUserFactor(double wspolczynnik)
{
    if (!std::isfinite(wspolczynnik))
        return false;
    Wspolczynnik_Rozszerzalnosci_Materialu_Table[_uzytkownik] = wspolczynnik;
    return true;
}

} // namespace zyl

#include "core/material.h"

#include <cmath>

namespace zyl {

std::array<double, LiczbaMaterialow> Wspolczynnik_Rozszerzalnosci_Materialu_Table =
    Wspolczynnik_Rozszerzalnosci_Materialu_Domyslny;
std::atomic<double> Wspolczynnik_Rozszerzalnosci_Materialu{
    Wspolczynnik_Rozszerzalnosci_Materialu_Domyslny[_aluminium]};
std::atomic<double> Temperatura_Odniesienia{20.0};

bool JestMaterialem(int typ)
{
    return typ >= _aluminium && typ <= _uzytkownik;
}

double WspolczynnikMaterialu(int typ)
{
    return Wspolczynnik_Rozszerzalnosci_Materialu_Table[std::size_t(JestMaterialem(typ) ? typ : _aluminium)];
}

bool UstawMaterial(int typ)
{
    if (!JestMaterialem(typ))
        return false;
    Wspolczynnik_Rozszerzalnosci_Materialu.store(WspolczynnikMaterialu(typ));
    return true;
}

bool UstawWspolczynnikUzytkownika(double wspolczynnik)
{
    if (!std::isfinite(wspolczynnik))
        return false;
    Wspolczynnik_Rozszerzalnosci_Materialu_Table[_uzytkownik] = wspolczynnik;
    return true;
}

} // namespace zyl

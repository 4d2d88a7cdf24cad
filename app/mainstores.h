#pragma once
// The data the main window owns for the measurement on screen. TMainForm
// inherits this plain struct so every page reaches the stores by their names.

#include "core/datamodel.h"
#include "core/machinedata.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "measure/positioning/statistics.h"
#include "ui/dialogs/wykresraportparametry.h"

#include <QtCore/QString>

#include <cstdint>

namespace zyl {

struct TMainStores {
    TMainStores() = default;
    TMainStores(const TMainStores&) = delete;
    TMainStores& operator=(const TMainStores&) = delete;

    // ------------------------------------------------ runs and curves
    TPunkt Punkty;
    TCykl Cykl;
    TCykl CyklX, CyklY, CyklZ;
    TCykl PozycjonowanieCykl_tmp;
    std::int32_t Cykl_Wyswietlany = 0;
    bool Is_Zapisane = true;
    TPunkt Srednia, SredniaX, SredniaY, SredniaXx, SredniaYy;
    TPunkt Sigma, SigmaX, SigmaY;
    TCykl Prostoliniowosc, ProstoliniowoscNrPunktu;
    TPunkt ProstoliniowoscSrednia;
    TCykl Mapa_Plaskosci, MapaPlaskosciOdchylkiOdSredniej;
    TPunkt FFT;
    TDane_Maszyna Dane_Maszyna;

    // ------------------------------------------------ modes
    bool Prostoliniowosc_Mapa_Plaskosci = false;
    bool Is_Mapa_Plaskosci = false;
    // The optics type (ProstoliniowoscTypKorekty) all lines of the flatness
    // map are evaluated with: its first measured line's. A map file keeps it
    // with the sign; one written before it did opens with the right VX2 its
    // lines always had.
    std::int32_t MapaPlaskosciTypKorekty = 3;
    bool Is_MPS = false;
    std::int32_t MikroSekunda_Licznik = 0;

    // ------------------------------------------------ folders
    QString UserMeasurementDirectory;
    QString Katalog_Pozycjonowanie, Katalog_Predkosc, Katalog_Prostoliniowosc,
        Katalog_Mapa_Plaskosci, Katalog_MPS, Katalog_FFT, Katalog_Dynamic, Katalog_Rotary,
        Katalog_DP, Katalog_DC, Katalog_DP3D, Katalog_Punkty_Pozycjonowania,
        Katalog_Rejestracja;

    // ------------------------------------------------ recent files (four entries each)
    TRecentFiles FileLists;
    TRecentFileList& Lista_Pliki_Pozycjonowanie = FileLists.List(TRecentKind::Positioning);
    TRecentFileList& Lista_Pliki_Predkosc = FileLists.List(TRecentKind::Velocity);
    TRecentFileList& Lista_Pliki_Prostoliniowosc = FileLists.List(TRecentKind::Straighness);
    TRecentFileList& Lista_Pliki_Mapa_Plaskosci = FileLists.List(TRecentKind::Flatness);
    TRecentFileList& Lista_Pliki_Rownoleglosc = FileLists.List(TRecentKind::Parallelism);
    TRecentFileList& Lista_Pliki_Prostopadlosc = FileLists.List(TRecentKind::Squarness);
    TRecentFileList& Lista_Pliki_MPS = FileLists.List(TRecentKind::MPS);
    TRecentFileList& Lista_Pliki_FFT = FileLists.List(TRecentKind::FFT);
    TRecentFileList& Lista_Pliki_Dynamic = FileLists.List(TRecentKind::Dynamic);
    TRecentFileList& Lista_Pliki_Rotary = FileLists.List(TRecentKind::Rotary);
    TRecentFileList& Lista_Pliki_DP = FileLists.List(TRecentKind::DP);
    TRecentFileList& Lista_Pliki_DC = FileLists.List(TRecentKind::DC);
    TRecentFileList& Lista_Pliki_DP3D = FileLists.List(TRecentKind::DP3D);

    // ------------------------------------------------ service key and layout
    std::int32_t Panel_Przed_Serwis = 0;
    bool Display_Auto_Rozdzielczosc = true;
    std::int32_t Display_Height = 0;
    std::int32_t Display_Width = 0;
    std::int32_t Szerokosc_Scrollbar = 0;
    std::int32_t Wyswietlany_Klawisz = 0;

    // ------------------------------------------------ straightness optics
    std::int32_t Predkosc_Posuwu = 1000;  // mm/min
    // The optics values are the settings' own: one value each, read from the
    // settings file and written back to it, whoever changes it.
    double& Dlugosc_Podstawka = ProgramSettings().Dlugosc_Podstawka;  // mm
    double& Wsp_Wollaston = ProgramSettings().Wsp_Wollaston;
    double& Blad_Wzorca = ProgramSettings().Blad_Wzorca;
    double& Wsp_Optyki_Katowej = ProgramSettings().Wsp_Optyki_Katowej;

    // The stored runs hold the report's reversed sign (ReverseErrorSign).
    bool IsReversedErrorSign = false;

    // Series of the positioning report chart shown (report printing reads them).
    TPositioningReportVisibility PositioningReportVisibility;

    // Ranges of the slope-corrected transverse means of a 3D test.
    TPozycjonowanieDs3D forwardH, backwardH, forwardV, backwardV;

    // Automatic ends of the positioning charts' vertical axes.
    bool PozycjonowanieWykres_Y_Min_Auto = true;
    bool PozycjonowanieWykres_Y_Max_Auto = true;
    bool PozycjonowanieRaportWykres_Y_Min_Auto = true;
    bool PozycjonowanieRaportWykres_Y_Max_Auto = true;

    // Material temperature sensors shown and averaged.
    bool WiTemp1_visible = true;
    bool WiTemp2_visible = true;
    bool WiTemp3_visible = true;
};

} // namespace zyl

#pragma once
// The positioning report's charts and deviation grids: the main chart of
// the axis deviation and, for a test with the 3D head, the two transverse
// charts, each with the same set of series; the per-standard choice of
// visible series; the two views (report: statistics of all runs for one
// standard; browse: one run as lines with arrows, the others as points).
//
// Drawing works on a copy of the runs handed in and never writes into them:
// the transverse lists take the main targets as their abscissa on that copy
// only. Values not measured (the 1e12 marker, of either sign) are never
// plotted and never enter a mean.
//
// Main thread only.

#include "core/datamodel.h"
#include "core/enums.h"
#include "core/units.h"
#include "measure/positioning/statistics.h"
#include "ui/dialogs/wykresraportparametry.h"

#include <QtCore/QString>

#include <array>

namespace zyl {

class TArrowSeries;
class TChart;
class TChartSeries;
class TExtStringGrid;
class TXYSeries;
struct TMainStores;

// What the report charts show.
enum TTyp_Wykres : int { _przegladanie = 0, _raport = 1, _bez_zmian = 2 };

// Helpers of the report charts (the shared ones are in app/pages/positioninggrid.h).
namespace raport {

// Every "3" becomes "2", then every "2" the factor: the band titles always
// show the factor in effect.
QString ChangeSigmaScaler(const QString& tytul, int k);

// The slope of a transverse profile removed by the straightness statistic
// kind (0 end-point line through p0 and p1, 1 least squares, 2 none); a fit
// that cannot be made leaves the profile as it is, point for point.
void LevelProfile(const TPunkt& zrodlo, TPunkt& cel, int rodzaj, int p0, int p1);

} // namespace raport

// The series of one report chart, in their order on the chart.
enum class TReportSeries : int {
    LiniaZera,
    PomiarDoPrzodu,      // browse: forward run of the run on screen
    PomiarDoTylu,
    PomiaryDoPrzodu,     // points of the runs
    PomiaryDoTylu,
    StrzalkaDoPrzodu,    // browse: direction arrows
    StrzalkaDoTylu,
    SredniaDoPrzodu,
    SredniaPlusDoPrzodu, // mean + k s
    SredniaMinusDoPrzodu,
    Srednia3SigmaDoPrzodu,  // legend entry of the band, no points
    SredniaDoTylu,
    SredniaPlusDoTylu,
    SredniaMinusDoTylu,
    Srednia3SigmaDoTylu,
    SredniaDwukierunkowa,
    SredniaPlusDwukierunkowa,
    SredniaMinusDwukierunkowa,
    Srednia3SigmaDwukierunkowa,
    SredniaVDI,
    SredniaPlusUVDI,     // VDI mean + U/2
    SredniaMinusUVDI,
    SredniaUVDI,         // legend entry
    SredniaPlusAVDI,     // VDI mean + A, A = (U + Ps) / 2
    SredniaMinusAVDI,
    SredniaAVDI,         // legend entry
    LuzZwrotny,          // reversal B per target
    Liczba
};
inline constexpr int kReportSeriesCount = int(TReportSeries::Liczba);

// The component a chart shows.
enum class TChartComponent : int { MainComponent = 0, X = 1, Y = 2 };

// The objectName of a series: its name on the main chart
// ("PozycjonowanieRaportSredniaDoPrzoduLineSeries"), with "X" or "Y" before
// "LineSeries", "PointSeries" or "ArrowSeries" on the transverse charts
// ("PozycjonowanieRaportSredniaDoPrzoduXLineSeries").
QString ReportSeriesName(TReportSeries s, TChartComponent w);

// One report chart with its series.
class TReportChart {
public:
    // Creates the chart (objectName `nazwa`) and its series.
    TReportChart(TChartComponent skladowa, const QString& nazwa);

    TChart* chart() const { return m_chart; }
    TChartComponent skladowa() const { return m_component; }
    TChartSeries* seria(TReportSeries s) const { return m_reportSeries[std::size_t(s)]; }
    TXYSeries* xy(TReportSeries s) const;
    TArrowSeries* strzalka(TReportSeries s) const;

    // Every series emptied and switched off.
    void ClearChart();
    // The band factor in the band titles.
    void ChangeSeriesTitle(int k);

private:
    TChart* m_chart;
    TChartComponent m_component;
    std::array<TChartSeries*, kReportSeriesCount> m_reportSeries{};
};

// Visibility of the transverse charts' report series: only the two means are
// ever switched on.
struct TTransverseVisibility {
    bool MeanForward_Active = false;
    bool MeanBackward_Active = false;
};

// The main chart's flags for a standard: the mean and band groups of its
// family; the measured-point flags are left as they are.
void WykresPozycjonowanieRaportNorma(TPositioningReportVisibility& f, TNorma norma);
// The transverse charts: the forward and the reverse mean, whatever the standard.
void PositioningReportStandardXY(TTransverseVisibility& f);

// Band factor: 2 for ISO 230-2:2014, 3 for every other standard.
int BandFactor(TNorma norma);

// Everything one drawing reads.
struct TReportDrawing {
    int cykl = 0;                 // run shown in the browse view
    TTyp_Wykres widok = _przegladanie;
    TNorma norma = _ISO_2014;
    bool jednokierunkowy = false; // Pozycjonowanie_Pomiar_Jednokierunkowy
    bool poprzeczne = false;      // the runs carry the transverse components
    bool rotary = false;          // Is_Rotary_Pomiar
    bool pointNumber = true;      // x axis by point number, else by target
    bool allCycles = true;   // WszystkieCykleMenuItem
    int statisticsKind = 0;     // Prostoliniowosc_Rodzaj_Statystyki
    int pointX0 = 0, pointX1 = -1, pointY0 = 0, pointY1 = -1;
    bool noref = true;
    TDystans_Unit positionUnit = _mm;
    TDystans_Unit deviationUnit = _um;
    int digitsMm = 4;              // decimals of a target in mm
    TPositioningReportVisibility flagi;
    TTransverseVisibility flagsX, flagsY;
    bool yMinAuto = true, yMaxAuto = true;
};

// What a drawing leaves besides the charts.
struct TReportDrawingResult {
    // Plotted extremes of the main chart (display units); 1e12 / -1e12
    // when nothing was plotted.
    double min = 1e12;
    double max = -1e12;
};

// The three charts and grids of the page.
struct TReportViews {
    TReportChart* glowny = nullptr;
    TReportChart* x = nullptr;
    TReportChart* y = nullptr;
    TExtStringGrid* odchylka = nullptr;
    TExtStringGrid* deviationX = nullptr;
    TExtStringGrid* deviationY = nullptr;
};

// Draws the runs `W` (already in the sign to be shown) into the charts and
// grids, and fills the statistics lists of `stores` (Srednia, SredniaX,
// SredniaY, Sigma, SigmaX, SigmaY, SredniaXx, SredniaYy) from them.
TReportDrawingResult WykresPozycjonowanieRaportWyswietl(const TCykl& W, const TReportDrawing& r,
                                                        const TReportViews& v, TMainStores& stores);

// Column headers and widths of the three deviation grids.
void PositioningReportDeviationHeaders(const TReportViews& v, const TReportDrawing& r);
void PozycjonowanieRaportOdchylkaStringGridSzerokosc(const TReportViews& v, bool jednokierunkowy,
                                                     int szerokoscScrollbar);

// Column 0 text of a target in the browse grids.
QString TargetText(double dystans, const TReportDrawing& r, bool glowny);

// The levelled transverse runs of the report's statistics preparation: per
// run, Punkt copied, Punkt_X and Punkt_Y with their slope removed by the
// statistic kind (over the main targets as abscissa).
void PozycjonowaniePrzygotujStatystyke(const TCykl& runs, TCykl& wynik, int rodzaj, int x0, int x1,
                                       int y0, int y1);

} // namespace zyl

#pragma once
// The flatness map: the store of its lines, the levelling of the three
// patterns (envelope, grid, extended envelope) into one common surface, the
// points to draw, the report table and the map's figures.
//
// Everything here is headless and works in mm. A line is a run of Cykl
// (Dystans: position along the line, Xa: height). Positions need not start at
// 0 nor rise: a line's length is |last - first| and a point lies |D - D0|
// from the line's start. Plotted points carry x along the horizontal lines,
// z along the vertical lines and the levelled height in y, unrounded; the
// drawing converts them to display units.
//
// Main thread only.

#include "core/datamodel.h"
#include "core/enums.h"
#include "core/geometry_types.h"
#include "measure/straightness/straightstore.h"

#include <optional>
#include <string>
#include <vector>

namespace zyl {

// The store holds this many lines in flatness, parallelism and squareness.
inline constexpr int kFlatnessStoreLines = 100;

// ---------------------------------------------------------------- store

// numer_cyklu < 0: empties the three lists and gives each 100 empty runs.
// Otherwise empties that run's points in all three lists; false, nothing
// changed, when any list lacks the run.
bool PomiarMapaPlaskosciKasuj(TStraightnessStores& stores, int numer_cyklu);

// Some line holds a point.
bool Is_PomiarMapaPlaskosci_OK(const TCykl& Cykl);

// ---------------------------------------------------------------- pattern

struct TFlatnessMapLayout {
    TMapa_Plaskosci_Metoda metoda = _mapa_koperta;
    int H = 3;  // horizontal lines
    int V = 3;  // vertical lines
};

// Lines the pattern needs: 8 for the envelope, H + V for the grid,
// H + V + 2 for the extended envelope.
int FlatnessMapLineCount(const TFlatnessMapLayout& uklad);

// Why the configuration window must refuse the layout, or empty when it is
// usable: counts outside 3..50, or more lines than the store holds (an
// extended envelope of more than 98 grid lines).
std::string FlatnessMapLayoutError(const TFlatnessMapLayout& uklad);

// ---------------------------------------------------------------- levelling

struct TFlatnessMapInput {
    TFlatnessMapLayout uklad;
    // The envelope levels the true values of its lines; without options it
    // takes the lines as measured.
    std::optional<TTrueValueOptions> trueValues;
};

// One line of the map as drawn: x, z on the surface, y the height, all mm.
struct TFlatnessMapPlotLine {
    int linia = 0;  // index in Cykl
    std::vector<TPoint3d> points;
    // Whether the line stands out (drawn in the selected colour, taken last
    // into the report table) when it is the selected one. The extended
    // envelope marks a selected vertical line only: its diagonals and
    // horizontal lines keep their own colour whatever is selected.
    bool marksSelection = true;
};

// The line of `plot` is the selected one and stands out as such.
inline bool FlatnessLineMarked(const TFlatnessMapPlotLine& l, int selectedLine)
{
    return l.marksSelection && l.linia == selectedLine;
}

// Why a map could not be levelled, for the operator. Lines are indexes
// into Cykl (the line selector's buttons).
enum class TFlatnessMapFault {
    None,
    Layout,      // the pattern's line counts are not usable
    FewPoints,   // `linia` has `punkty` points, fewer than `wymagane`
    PointCount,  // `linia` has `punkty` points, the first line of its direction (`wzorzec`) `wymagane`
    NoLength,    // `linia` has no length: its points lie at one position
    NotPlaced,   // `linia` cannot be hung between the lines it joins
    Diagonal,    // diagonal `linia` does not reach the corner the sides give
    Other,
};

struct TFlatnessMapFaultInfo {
    TFlatnessMapFault kind = TFlatnessMapFault::None;
    int linia = -1;
    int wzorzec = -1;
    int punkty = 0;
    int wymagane = 0;
    bool operator==(const TFlatnessMapFaultInfo&) const = default;
};

struct TFlatnessMapLevelling {
    // False for a new or incomplete map, an unusable layout or data that
    // cannot be levelled: the map has no figures and nothing is drawn.
    bool ok = false;
    std::string why;  // what was missing, when not ok (for the log)
    TFlatnessMapFaultInfo fault;  // the same for the operator
    // A copy of Cykl with the pattern's lines levelled (same positions, new
    // heights). A diagonal of an envelope may gain a centre point and have
    // its last point moved onto the corner.
    TCykl mapa;
    std::vector<TFlatnessMapPlotLine> plot;  // the pattern's lines in index order
};

TFlatnessMapLevelling LevelFlatnessMap(const TCykl& Cykl, const TFlatnessMapInput& input);

// The three methods (LevelFlatnessMap picks one by the layout).
TFlatnessMapLevelling LevelFlatnessGrid(const TCykl& Cykl, int H, int V);
TFlatnessMapLevelling LevelFlatnessEnvelope(const TCykl& Cykl, const std::optional<TTrueValueOptions>& trueValues);
TFlatnessMapLevelling LevelFlatnessExtendedEnvelope(const TCykl& Cykl, int H, int V);

// ---------------------------------------------------------------- helpers

// Centre of a line: for an odd count its middle point; for an even count
// the mean of the two middle points, which with `dodaj_punkt_srodka` is
// inserted between them. x = position, y = height. False for an empty line.
bool WyznaczSrodekPomiaru(TPunkt& zrodlo, TPoint3d& srodek, bool dodaj_punkt_srodka);

// Height at the centre of a line (0 for an empty line).
double ObliczSrodek(const TPunkt& tmp);

// The levelled height of a line at `s` mm from its first point, linear
// between the two points around it. Empty when s lies outside the line.
std::optional<double> FlatnessHeightAt(const TPunkt& linia, double s);

// ---------------------------------------------------------------- figures

struct TFlatnessFigures {
    double elewacja = 0.0;                // highest minus lowest height of the pattern's lines
    std::optional<double> sigma;          // centre closure: envelope only
    std::optional<double> minimumZone;    // exact zone of the drawn points; empty when no zone exists
};

// Figures of a levelled map, all mm; empty when the levelling failed (the
// page then shows "---").
std::optional<TFlatnessFigures> FlatnessMapFigures(const TFlatnessMapLevelling& mapa, TMapa_Plaskosci_Metoda metoda);

// Elevation over the plotted (pattern) lines only.
double Elewacja(const TFlatnessMapLevelling& mapa);
// Spread of the centre heights of envelope lines 1, 3, 6 and 7; empty when
// the map lacks one of them.
std::optional<double> MapaPlaskosciSigma(const TCykl& mapa);
// Width of the minimum zone of the plotted points in mm (0 for a flat map);
// empty when the points admit no zone (none, or all on one vertical line).
std::optional<double> FlatnessMinimumZone(const TFlatnessMapLevelling& mapa);

// ---------------------------------------------------------------- report table

// A cell no point reaches.
inline constexpr double kFlatnessTableNoPoint = 2147483647.0;

// Heights by X and Z of the plotted points (mm, unrounded). Positions within
// 1 nm count as one.
struct TFlatnessReportTable {
    std::vector<double> xs;  // ascending
    std::vector<double> zs;  // ascending
    std::vector<double> cells;  // xs.size() x zs.size(), row by X

    double at(int xi, int zi) const { return cells[static_cast<std::size_t>(xi) * zs.size() + static_cast<std::size_t>(zi)]; }
};

// Where lines cross, the later line's height stays; the selected line is
// taken last so it wins.
TFlatnessReportTable PrepareFlatnessTable(const TFlatnessMapLevelling& mapa, int selectedLine);

} // namespace zyl

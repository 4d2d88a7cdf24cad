#pragma once
// Geometry of the flatness page's sketch of its measurement pattern: the
// straightness lines that make up the surface map, each with a direction
// arrow and a name, and the line nearest to a click.
//
// Two coordinate systems:
//  - unit coordinates: the pattern on the unit square, x to the right,
//    y upwards (FlatnessMapBuildLines);
//  - picture pixels: whole pixels of a picture of a given size, with a
//    20-pixel margin, x to the right and y upwards from the bottom-left
//    pixel, so pixel (x, y) is column x and row (height - 1 - y) of an image.
//    Everything in TFlatnessMapDrawing is in this system; the renderer flips rows.
//
// Headless: the renderer (ui/controls/flatnesspicture.h) only measures text.

#include "core/enums.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <array>
#include <vector>

namespace zyl {

// A map has at most this many lines.
inline constexpr int kFlatnessMapLineCount = 100;
// Allowed numbers of horizontal and of vertical grid lines.
inline constexpr int kFlatnessMapAxisCountMin = 3;
inline constexpr int kFlatnessMapAxisCountMax = 50;
// Blank border around the pattern, in pixels, on every side.
inline constexpr int kFlatnessMapMargin = 20;

// What selects the pattern. Counts outside 3..50 are taken as the nearest
// allowed count (a 50 x 50 grid fills the map's 100 lines); a method value
// other than grid or extended envelope is taken as the envelope.
struct TFlatnessMapPattern {
    TMapa_Plaskosci_Metoda Method = _mapa_koperta;
    int HorizontalCount = 3;  // NH
    int VerticalCount = 3;  // NV
    TTyp_Pomiar_Rownoleglosc Typ = _plaskosc;

    // The same pattern with the counts and the method brought into range.
    TFlatnessMapPattern Normalised() const;
};

// Parallelism and squareness measure a frame of lines, not a map.
constexpr bool IsFrameMode(int typ) { return typ == _rownoleglosc || typ == _prostopadlosc; }

// The pattern of the program state now: Mapa_Plaskosci_Metoda and the two
// line counts of the settings store, typ_pomiaru_rownoleglosc.
TFlatnessMapPattern FlatnessMapPatternFromProgramState();

// One line of the pattern, from (x1, y1) to (x2, y2) in unit coordinates.
struct TFlatnessMapLine {
    double x1 = -1.0;
    double y1 = -1.0;
    double x2 = -1.0;
    double y2 = -1.0;

    bool operator==(const TFlatnessMapLine&) const = default;
};

// The pattern in unit coordinates; the index of a line is its measurement
// number minus one.
//  - extended envelope (whatever the mode): 10 lines, the two diagonals, four
//    horizontal lines at 0, 1/3, 2/3, 1 and four vertical lines likewise;
//  - parallelism, squareness or none: the bottom edge, then the top edge
//    (parallelism) or the left edge;
//  - grid: NH horizontal lines bottom to top, then NV vertical lines left to
//    right, all across the whole square;
//  - envelope: bottom edge, rising diagonal, left edge, falling diagonal,
//    top edge, right edge, middle horizontal, middle vertical.
std::vector<TFlatnessMapLine> FlatnessMapBuildLines(const TFlatnessMapPattern& wzorzec);
// The extended envelope alone (10 lines).
std::vector<TFlatnessMapLine> FlatnessMapBuildExtendedEnvelopeLines();

// The name written at a line: its number for the envelope, "H<n>" / "V<n>"
// for the grid, and "1", "2", "H1", "H2", "...", "H<NH>", "V1", "V2", "...",
// "V<NV>" for the ten lines of the extended envelope.
QString FlatnessMapLineName(const TFlatnessMapPattern& wzorzec, int indeks);
// Whether a line carries its arrow: every line of the envelope and of the
// extended envelope; on the grid only the first horizontal and the first
// vertical line (indices 0 and NH).
bool FlatnessMapArrowVisible(const TFlatnessMapPattern& wzorzec, int indeks);

// Arrow of a line from p1 to p2 in picture pixels.
struct TFlatnessMapArrow {
    QPoint kotwica;  // one sixth along the line (whole-pixel sixths, toward zero)
    double kat = 0.0;  // radians: atan(dy / dx), pi/2 when the sixth of dx is 0
    // Shaft 20 px and head 10 px long, 9..11 px (head 6..14 px) to the right
    // of the line's direction, starting at the anchor.
    std::array<QPoint, 7> polygon;
};
TFlatnessMapArrow FlatnessMapArrowOf(QPoint p1, QPoint p2);

// One line as drawn.
struct TFlatnessMapElement {
    int indeks = 0;
    QPoint p1;  // picture pixels
    QPoint p2;
    bool zaznaczona = false;  // red, 3 px wide
    bool strzalka = false;    // arrow drawn (the name always is)
    TFlatnessMapArrow arrowGeometry;
    QString nazwa;
};

// A whole picture. No lines when the picture leaves no room inside its
// margins (width or height of 40 pixels or less).
struct TFlatnessMapDrawing {
    QSize rozmiar;
    std::vector<TFlatnessMapElement> linie;

    // Pixels of the lines, for the nearest-line query.
    std::vector<TFlatnessMapLine> PixelLines() const;
};

// Unit coordinate to picture pixel along an axis `rozmiar` pixels long:
// round(u x (rozmiar - 40)) + 20, halves to even.
int FlatnessMapPixel(double u, int rozmiar);

// The sketch as the flatness page shows it: the pattern of `wzorzec` with
// line `zaznaczona` in red (-1 or an index without a line: none). The
// extended envelope never shows a line in red.
TFlatnessMapDrawing FlatnessMapDrawingOf(const TFlatnessMapPattern& wzorzec, QSize rozmiar, int zaznaczona);
// The extended envelope with line `zaznaczona` in red; the names take the
// line counts of `wzorzec`.
TFlatnessMapDrawing FlatnessMapExtendedEnvelopeDrawing(const TFlatnessMapPattern& wzorzec, QSize rozmiar,
                                          int zaznaczona);

// Index of the line nearest to (x, y): distance to the infinite line through
// each line's two points; on a tie the lower index wins. Lines of zero length
// have no direction and are passed over. 0 when no line is left.
int MapaNajblizszaOs(const std::vector<TFlatnessMapLine>& linie, double x, double y);
// The same over a picture, (x, y) in its pixels.
int MapaNajblizszaOs(const TFlatnessMapDrawing& rysunek, double x, double y);

} // namespace zyl

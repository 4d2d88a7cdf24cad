#pragma once
// Geometry of the flatness page's sketch of its measurement pattern: the
// straightness lines that make up the surface map, each with a direction
// arrow and a name, and the line nearest to a click.
//
// Two coordinate systems:
//  - unit coordinates: the pattern on the unit square, x to the right,
//    y upwards (MapaBudujLinie);
//  - picture pixels: whole pixels of a picture of a given size, with a
//    20-pixel margin, x to the right and y upwards from the bottom-left
//    pixel, so pixel (x, y) is column x and row (height - 1 - y) of an image.
//    Everything in TMapaRysunek is in this system; the renderer flips rows.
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
inline constexpr int kMapaLiczbaLinii = 100;
// Allowed numbers of horizontal and of vertical grid lines.
inline constexpr int kMapaLiczbaOsiMin = 3;
inline constexpr int kMapaLiczbaOsiMax = 50;
// Blank border around the pattern, in pixels, on every side.
inline constexpr int kMapaMargines = 20;

// What selects the pattern. Counts outside 3..50 are taken as the nearest
// allowed count (a 50 x 50 grid fills the map's 100 lines); a method value
// other than grid or extended envelope is taken as the envelope.
struct TMapaWzorzec {
    TMapa_Plaskosci_Metoda Metoda = _mapa_koperta;
    int LiczbaPoziomych = 3;  // NH
    int LiczbaPionowych = 3;  // NV
    TTyp_Pomiar_Rownoleglosc Typ = _plaskosc;

    // The same pattern with the counts and the method brought into range.
    TMapaWzorzec Znormalizowany() const;
};

// The pattern of the program state now: Mapa_Plaskosci_Metoda and the two
// line counts of the settings store, typ_pomiaru_rownoleglosc.
TMapaWzorzec MapaWzorzecZeStanuProgramu();

// One line of the pattern (an entry of the original's Mapa_Linia table).
struct TMapaLinia {
    double x1 = -1.0;
    double y1 = -1.0;
    double x2 = -1.0;
    double y2 = -1.0;

    bool operator==(const TMapaLinia&) const = default;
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
std::vector<TMapaLinia> MapaBudujLinie(const TMapaWzorzec& wzorzec);
// The extended envelope alone (10 lines).
std::vector<TMapaLinia> MapaBudujLinieKopertaRozszerzona();

// The name written at a line: its number for the envelope, "H<n>" / "V<n>"
// for the grid, and "1", "2", "H1", "H2", "...", "H<NH>", "V1", "V2", "...",
// "V<NV>" for the ten lines of the extended envelope.
QString MapaNazwaLinii(const TMapaWzorzec& wzorzec, int indeks);
// Whether a line carries its arrow: every line of the envelope and of the
// extended envelope; on the grid only the first horizontal and the first
// vertical line (indices 0 and NH).
bool MapaStrzalkaWidoczna(const TMapaWzorzec& wzorzec, int indeks);

// Arrow of a line from p1 to p2 in picture pixels.
struct TMapaStrzalka {
    QPoint kotwica;  // one sixth along the line (whole-pixel sixths, toward zero)
    double kat = 0.0;  // radians: atan(dy / dx), pi/2 when the sixth of dx is 0
    // Shaft 20 px and head 10 px long, 9..11 px (head 6..14 px) to the right
    // of the line's direction, starting at the anchor.
    std::array<QPoint, 7> wielokat;
};
TMapaStrzalka MapaStrzalka(QPoint p1, QPoint p2);

// One line as drawn.
struct TMapaElement {
    int indeks = 0;
    QPoint p1;  // picture pixels
    QPoint p2;
    bool zaznaczona = false;  // red, 3 px wide
    bool strzalka = false;    // arrow drawn (the name always is)
    TMapaStrzalka geometriaStrzalki;
    QString nazwa;
};

// A whole picture. No lines when the picture leaves no room inside its
// margins (width or height of 40 pixels or less).
struct TMapaRysunek {
    QSize rozmiar;
    std::vector<TMapaElement> linie;

    // Pixels of the lines, for the nearest-line query.
    std::vector<TMapaLinia> LiniePikseli() const;
};

// Unit coordinate to picture pixel along an axis `rozmiar` pixels long:
// round(u x (rozmiar - 40)) + 20, halves to even.
int MapaPiksel(double u, int rozmiar);

// The sketch as the flatness page shows it: the pattern of `wzorzec` with
// line `zaznaczona` in red (-1 or an index without a line: none). The
// extended envelope never shows a line in red.
TMapaRysunek MapaRysunek(const TMapaWzorzec& wzorzec, QSize rozmiar, int zaznaczona);
// The extended envelope with line `zaznaczona` in red; the names take the
// line counts of `wzorzec`.
TMapaRysunek MapaRysunekKopertaRozszerzona(const TMapaWzorzec& wzorzec, QSize rozmiar,
                                          int zaznaczona);

// Index of the line nearest to (x, y): distance to the infinite line through
// each line's two points; on a tie the lower index wins. Lines of zero length
// have no direction and are passed over. 0 when no line is left.
int MapaNajblizszaOs(const std::vector<TMapaLinia>& linie, double x, double y);
// The same over a picture, (x, y) in its pixels.
int MapaNajblizszaOs(const TMapaRysunek& rysunek, double x, double y);

} // namespace zyl

#pragma once
// The main window's fit to the screen and the geometry of the menu page.
//
// The decisions are pure functions of sizes and stored fields so they can be
// checked without a window; the routines at the end apply them to widgets.

#include <QtCore/QRect>
#include <QtCore/QSize>

#include <array>

class QWidget;

namespace zyl {

class TMainForm;
struct TMainStores;

// ---------------------------------------------------------------- screen fit

// Width kept free for a grid's vertical scroll bar.
inline constexpr int kSzerokoscScrollbar = 22;

struct TDopasowanieEkranu {
    bool maksymalizuj = false;  // maximise the window
    bool ustawFlage = false;    // Display_Auto_Rozdzielczosc becomes true
    int width = 0;              // window size when not maximised
    int height = 0;
};

// What the window does on a screen whose usable area is `ekran`: maximise
// when asked to, keep the stored size when it fits, otherwise maximise and
// remember that (so the settings then store the maximised state).
TDopasowanieEkranu DopasowanieEkranuDecyzja(QSize ekran, bool autoRozdzielczosc, int displayWidth,
                                            int displayHeight);

// Applies the fit to `window` for a screen area `ekran` and updates the
// stores' Szerokosc_Scrollbar and Display_Auto_Rozdzielczosc. The window is
// only given its state and size; it is not shown.
void ZastosujDopasowanieEkranu(QWidget& window, TMainStores& stores, QSize ekran);

// The main window on its own screen (the usable area of the screen it is on,
// else the primary screen), then lays out the menu page. Any failure leaves
// the window as it is.
void DopasowanieEkranu(TMainForm& form);

// ---------------------------------------------------------------- menu page

inline constexpr int kMenuDolneKlawisze = 11;   // buttons of the lower row
inline constexpr int kMenuWidoczneKlawisze = 3; // shown at a time
inline constexpr int kMenuOstatniKlawisz = kMenuDolneKlawisze - kMenuWidoczneKlawisze;  // 8

// Index of the first visible lower-row button, kept inside 0..8 (a stored
// value outside that range would show fewer than three buttons).
int MenuKlawiszWZakresie(int wyswietlanyKlawisz);

// Horizontal layout of the menu page for client width C (integer divisions).
struct TMenuPoziomo {
    int klawisz = 0;            // first visible lower-row button, 0..8
    int a = 0;                  // upper-row button width: (C - 80) / 4
    int b = 0;                  // lower-row button width: (3a - 2a/3) / 3
    int pasLeft = 16;           // MenuGoraPanel, MenuDolPanel
    int pasWidth = 0;           // C - 32
    std::array<int, 4> goraLeft{};  // MenuLinioweBitBtn .. DP3DBitBtn
    int strzalkaWidth = 0;      // both arrows: a / 3
    int strzalkaLewoLeft = 16;
    int strzalkaPrawoLeft = 0;
    std::array<int, kMenuDolneKlawisze> dolLeft{};
    std::array<bool, kMenuDolneKlawisze> dolVisible{};
    int koniecLeft = 0;         // MenuKoniecBitBtn and MenuKonfiguracjaBitBtn
    int koniecWidth = 0;
};
TMenuPoziomo MenuPanelResizeGeometria(int clientWidth, int wyswietlanyKlawisz);

// Vertical layout of the menu page for its client height: the page's design
// (613 pixels high) scaled by height / 613.
struct TMenuPionowo {
    int obrazTop = 0, obrazHeight = 0;          // MenuImage
    int polaczenieTop = 0, polaczenieHeight = 0;  // TypPolaczeniaLabel
    int goraPanelTop = 0, goraPanelHeight = 0;  // MenuGoraPanel
    int goraTop = 0, goraHeight = 0;            // upper row
    int dolPanelTop = 0, dolPanelHeight = 0;    // MenuDolPanel
    int dolTop = 0, dolHeight = 0;              // lower row and arrows
    int konfiguracjaTop = 0, konfiguracjaHeight = 0;
    int koniecTop = 0, koniecHeight = 0;
    int dodatkoweTop = 0, dodatkoweHeight = 0;  // velocity and straightness analysis
    int wersjaTop = 0, wersjaHeight = 0;        // version and notice labels
};
inline constexpr int kMenuProjektWysokosc = 613;
TMenuPionowo MenuPanelGeometriaPionowa(int clientHeight);

struct TStrzalki {
    bool lewo = false;
    bool prawo = false;
};
// Arrow states for the first visible button: left while it is above 0,
// right while the row can still slide on.
TStrzalki MenuAktywujStrzalki(int wyswietlanyKlawisz);

// ---------------------------------------------------------------- after the resizer
// W, H: width and height ratio of the window against its design size.

// Font size of every string grid of the window.
int PoResizeCzcionkaSiatki(double H);
// Height of the linear status bar.
int PoResizeWysokoscStatusBar(double H);
// The DP and DP3D parameter grids, already scaled by W, are narrowed back.
int PoResizeSzerokoscDPParametry(int width, double W);
// The circular test's parameter grid.
int PoResizeSzerokoscDCParametry(int width, double W);

// The update notice panel on the menu page and its two buttons.
QRect PoResizeUpdatePanel(QRect panel, int menuDolBottom, int menuPanelWidth);
struct TUpdateButtons {
    QRect yes;
    QRect no;
};
TUpdateButtons PoResizeUpdateButtons(QSize updatePanel, double W, double H);

// Runs the post-resize corrections for one control the window's resizer has
// just placed (`control` may be null for a widget destroyed since).
void FormResizerPostResize(TMainForm& form, QWidget* control, double W, double H);

} // namespace zyl

#pragma once
// The main window's fit to the screen and the geometry of the menu page.
//
// The decisions are pure functions of sizes and stored fields so they can be
// checked without a window; the routines at the end apply them to widgets.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <array>

class QWidget;

namespace zyl {

class TMainForm;
struct TMainStores;

// ---------------------------------------------------------------- screen fit

// Width kept free for a grid's vertical scroll bar.
inline constexpr int kScrollbarWidth = 22;

struct TScreenFitDecision {
    bool shouldMaximise = false;  // maximise the window
    bool setFlag = false;    // Display_Auto_Rozdzielczosc becomes true
    int width = 0;              // window size when not maximised
    int height = 0;
};

// What the window does on a screen whose usable area is `ekran`: maximise
// when asked to, keep the stored size when it fits, otherwise maximise and
// remember that (so the settings then store the maximised state).
TScreenFitDecision ScreenFitDecision(QSize ekran, bool autoRozdzielczosc, int displayWidth,
                                            int displayHeight);

// Applies the fit to `window` for a screen area `ekran` and updates the
// stores' Szerokosc_Scrollbar and Display_Auto_Rozdzielczosc. The window is
// only given its state and size; it is not shown.
void ApplyScreenFit(QWidget& window, TMainStores& stores, QSize ekran);

// The main window on its own screen (the usable area of the screen it is on,
// else the primary screen), then lays out the menu page. Any failure leaves
// the window as it is.
void DopasowanieEkranu(TMainForm& form);

// ---------------------------------------------------------------- menu page

inline constexpr int kMenuBottomKeys = 11;   // buttons of the lower row
inline constexpr int kMenuVisibleKeys = 3; // shown at a time
inline constexpr int kMenuLastKey = kMenuBottomKeys - kMenuVisibleKeys;  // 8

// Index of the first visible lower-row button, kept inside 0..8 (a stored
// value outside that range would show fewer than three buttons).
int MenuKeyInRange(int wyswietlanyKlawisz);

// Horizontal layout of the menu page for client width C (integer divisions).
struct TMenuHorizontalLayout {
    int klawisz = 0;            // first visible lower-row button, 0..8
    int a = 0;                  // upper-row button width: (C - 80) / 4
    int b = 0;                  // lower-row button width: (3a - 2a/3) / 3
    int pasLeft = 16;           // MenuGoraPanel, MenuDolPanel
    int pasWidth = 0;           // C - 32
    std::array<int, 4> goraLeft{};  // MenuLinioweBitBtn .. DP3DBitBtn
    int arrowWidth = 0;      // both arrows: a / 3
    int leftArrowLeft = 16;
    int rightArrowLeft = 0;
    std::array<int, kMenuBottomKeys> bottomLeft{};
    std::array<bool, kMenuBottomKeys> bottomVisible{};
    int exitLeft = 0;         // MenuKoniecBitBtn and MenuKonfiguracjaBitBtn
    int exitWidth = 0;
};
TMenuHorizontalLayout MenuPanelResizeGeometry(int clientWidth, int wyswietlanyKlawisz);

// Vertical layout of the menu page for its client height: the page's design
// (613 pixels high) scaled by height / 613.
struct TMenuVerticalLayout {
    int pictureTop = 0, pictureHeight = 0;          // MenuImage
    int connectionTop = 0, connectionHeight = 0;  // TypPolaczeniaLabel
    int topPanelTop = 0, topPanelHeight = 0;  // MenuGoraPanel
    int topTop = 0, topHeight = 0;            // upper row
    int bottomPanelTop = 0, bottomPanelHeight = 0;    // MenuDolPanel
    int bottomTop = 0, bottomHeight = 0;              // lower row and arrows
    int configurationTop = 0, configurationHeight = 0;
    int exitTop = 0, exitHeight = 0;
    int extraTop = 0, extraHeight = 0;  // velocity and straightness analysis
    int versionTop = 0, versionHeight = 0;        // version and notice labels
};
inline constexpr int kMenuDesignHeight = 613;
TMenuVerticalLayout MenuPanelVerticalGeometry(int clientHeight);

struct TMenuArrows {
    bool lewo = false;
    bool prawo = false;
};
// Arrow states for the first visible button: left while it is above 0,
// right while the row can still slide on.
TMenuArrows MenuAktywujStrzalki(int wyswietlanyKlawisz);

// ---------------------------------------------------------------- after the resizer
// W, H: width and height ratio of the window against its design size.

// Font size of every string grid of the window.
int AfterResizeGridFont(double H);
// Height of the linear status bar.
int AfterResizeStatusBarHeight(double H);
// The DP and DP3D parameter grids, already scaled by W, are narrowed back.
int AfterResizeDPParametersWidth(int width, double W);
// The circular test's parameter grid.
int AfterResizeDCParametersWidth(int width, double W);

// The update notice panel on the menu page and its two buttons.
QRect PoResizeUpdatePanel(QRect panel, int menuDolBottom, int menuPanelWidth);
struct TUpdateButtons {
    QRect yes;
    QRect no;
};
TUpdateButtons AfterResizeUpdateButtons(QSize updatePanel, double W, double H);

// Runs the post-resize corrections for one control the window's resizer has
// just placed (`control` may be null for a widget destroyed since).
void FormResizerPostResize(TMainForm& form, QWidget* control, double W, double H);

} // namespace zyl

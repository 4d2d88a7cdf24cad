/*
 * Decides whether the window is maximised or sized from stored values, and computes the menu
 * page's layout and the corrections needed after a window resize. DopasowanieEkranu finds the
 * usable screen area, ApplyScreenFit turns the pure decision into window state, and the menu page
 * is laid out last so that it follows the new size. FormResizerPostResize works per control: first
 * corrections chosen by the control's type or object name, then those of the active page. The
 * geometry functions touch no widgets, so their arithmetic can be checked with plain numbers.
 */
#include "app/screenfit.h"
#include "app/log.h"

#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "core/global.h"
#include "ui/controls/extstringgrid.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace zyl {

namespace {

// Cuts toward zero rather than rounding, so 82.5 gives 82 and -0.9 gives 0.
int obetnij(double v) { return static_cast<int>(std::trunc(v)); }

} // namespace

// ---------------------------------------------------------------- screen fit

TScreenFitDecision ScreenFitDecision(QSize ekran, bool autoRozdzielczosc, int displayWidth,
                                            int displayHeight)
{
    TScreenFitDecision d;
    d.width = displayWidth;
    d.height = displayHeight;
    if (autoRozdzielczosc) {
        d.shouldMaximise = true;
        return d;
    }
    // Both dimensions must fit, and an exact match counts. A stored 1280 x 800 on a usable area of
    // 1280 x 760 fails on height alone and maximises.
    if (ekran.width() >= displayWidth && ekran.height() >= displayHeight)
        return d;
    d.shouldMaximise = true;
    // Only this path sets the flag: the first one is entered with it already true, and a window
    // that fits leaves it as it was.
    d.setFlag = true;
    return d;
}

void ApplyScreenFit(QWidget& window, TMainStores& s, QSize ekran)
{
    s.Szerokosc_Scrollbar = kScrollbarWidth;
    const TScreenFitDecision d =
        ScreenFitDecision(ekran, s.Display_Auto_Rozdzielczosc, s.Display_Width, s.Display_Height);
    if (d.setFlag)
        s.Display_Auto_Rozdzielczosc = true;
    // Clears the three size states and keeps the other bits of windowState(), such as the active
    // bit. Without this a minimised window would stay minimised with the maximised bit added.
    const Qt::WindowStates bez = window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized
                                                          | Qt::WindowFullScreen);
    if (d.shouldMaximise) {
        // The state alone: a hidden window opens maximised when it is shown.
        window.setWindowState(bez | Qt::WindowMaximized);
    } else {
        window.setWindowState(bez);
        window.resize(d.width, d.height);
    }
}

void DopasowanieEkranu(TMainForm& form)
{
    try {
        QScreen* screen = form.screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // The form is passed twice, as the widget to size and as the stores to update. With no
        // screen at all only the scroll bar width is set, which the grids need in either case.
        if (screen)
            ApplyScreenFit(form, form, screen->availableGeometry().size());
        else
            form.Szerokosc_Scrollbar = kScrollbarWidth;
        if (auto* menu = form.pageOf<TMenuPage>())
            menu->MenuPanelResize();
    } catch (const std::exception& e) {
        // The window keeps the size it has.
        logCaught(zylApp(), "fitting the window to the screen", e);
    } catch (...) {
        logCaught(zylApp(), "fitting the window to the screen");
    }
}

// ---------------------------------------------------------------- menu page

int MenuKeyInRange(int wyswietlanyKlawisz)
{
    return std::clamp(wyswietlanyKlawisz, 0, kMenuLastKey);
}

// For C = 1000 and button 0, a = 920 / 4 = 230, so the upper row starts at 16, 262, 508 and 754
// and ends at 984, 16 short of the edge. Then b = (690 - 153) / 3 = 179 and the arrows are 76
// wide. The lower row shows buttons at 100, 287 and 474, ending at 653, just before the right
// arrow at 662.
TMenuHorizontalLayout MenuPanelResizeGeometry(int C, int wyswietlanyKlawisz)
{
    TMenuHorizontalLayout g;
    g.klawisz = MenuKeyInRange(wyswietlanyKlawisz);
    g.pasLeft = 16;
    g.pasWidth = C - 32;

    g.a = (C - 80) / 4;
    const int a = g.a;
    g.goraLeft = {16, a + 32, 2 * a + 48, 3 * a + 64};

    g.b = (3 * a - (2 * a / 3)) / 3;
    g.arrowWidth = a / 3;
    g.leftArrowLeft = 16;
    // The row starts so that button `klawisz` sits 8 pixels right of the left
    // arrow; every button then follows the previous one 8 pixels apart.
    int left = g.leftArrowLeft + g.arrowWidth - g.klawisz * (g.b + 8) + 8;
    for (int i = 0; i < kMenuBottomKeys; ++i) {
        g.bottomLeft[std::size_t(i)] = left;
        // Hidden buttons get a position too; those left of the first visible one may lie at
        // negative coordinates.
        g.bottomVisible[std::size_t(i)] = i >= g.klawisz && i <= g.klawisz + kMenuVisibleKeys - 1;
        left += g.b + 8;
    }
    g.rightArrowLeft = g.goraLeft[3] - g.arrowWidth - 16;

    const int w = a;  // DP3DBitBtn's width
    // Insets the button by a twelfth of the column on each side: for a = 230 it starts 19 in and
    // is 230 - 38 = 192 wide.
    g.exitLeft = g.goraLeft[3] + w / 12;
    g.exitWidth = w - (2 * w / 12);
    return g;
}

TMenuVerticalLayout MenuPanelVerticalGeometry(int clientHeight)
{
    const double H = double(clientHeight) / kMenuDesignHeight;
    // Each edge and height is rounded on its own, so the gap between two scaled controls can
    // differ by a pixel from the scaled design gap.
    auto s = [H](int design) { return static_cast<int>(std::lround(design * H)); };
    TMenuVerticalLayout v;
    v.connectionTop = s(8);
    v.connectionHeight = s(20);
    v.pictureTop = s(30);
    v.pictureHeight = s(130);
    v.topPanelTop = s(168);
    v.topPanelHeight = s(196);
    v.topTop = s(176);
    v.topHeight = s(180);
    v.bottomPanelTop = s(372);
    v.bottomPanelHeight = s(150);
    v.bottomTop = s(380);
    v.bottomHeight = s(134);
    v.configurationTop = s(380);
    v.configurationHeight = s(63);
    v.exitTop = s(451);
    v.exitHeight = s(63);
    v.extraTop = s(530);
    v.extraHeight = s(32);
    v.versionTop = s(575);
    v.versionHeight = s(22);
    return v;
}

TMenuArrows MenuAktywujStrzalki(int k)
{
    // The key is not clamped here. At 0 only the right arrow is on, at 8 only the left one,
    // between them both.
    return TMenuArrows{k > 0, k < kMenuLastKey};
}

// ---------------------------------------------------------------- after the resizer

int AfterResizeGridFont(double H) { return obetnij(H * 10); }

int AfterResizeStatusBarHeight(double H) { return obetnij(H * 19); }

int AfterResizeDPParametersWidth(int width, double W)
{
    // Tested from the largest ratio down, since W = 1.8 would also pass the later tests. A width
    // of 600 then gives 600 / 1.1, cut to 545.
    if (W > 1.7)
        return obetnij(width / (W - 0.7));
    if (W > 1.4)
        return obetnij(width / (W - 0.5));
    if (W > 1.2)
        return obetnij(width / (W - 0.2));
    return width;
}

int AfterResizeDCParametersWidth(int width, double W)
{
    if (W > 1.2)
        return obetnij(width / (W - 0.2));
    return width;
}

QRect PoResizeUpdatePanel(QRect panel, int menuDolBottom, int menuPanelWidth)
{
    // A 405 x 101 panel becomes 283 x 80; in a menu panel 1000 wide its left edge is 1000 - 283 -
    // 16 = 701.
    const int w = obetnij(panel.width() * 0.7);
    const int h = obetnij(panel.height() * 0.8);
    return QRect(menuPanelWidth - w - 16, menuDolBottom + 5, w, h);
}

TUpdateButtons AfterResizeUpdateButtons(QSize updatePanel, double W, double H)
{
    const int h = obetnij(H * 25);
    const int w = obetnij((W - 0.4) * 75);
    // Both buttons are placed from the bottom right corner. For a 300 x 120 panel with W = H = 1.5
    // they are 82 x 37 at top 78, No at 213 and Yes at 126, leaving 5 pixels between them.
    const int top = updatePanel.height() - h - 5;
    TUpdateButtons b;
    b.no = QRect(updatePanel.width() - w - 5, top, w, h);
    b.yes = QRect(updatePanel.width() - w - w - 10, top, w, h);
    return b;
}

void FormResizerPostResize(TMainForm& form, QWidget* control, double W, double H)
{
    if (control) {
        const QString name = control->objectName();
        if (qobject_cast<TExtStringGrid*>(control)) {
            // QFont needs a point size above zero, so a ratio that cuts to 0 keeps the old font.
            if (const int size = AfterResizeGridFont(H); size > 0) {
                QFont f = control->font();
                f.setPointSize(size);
                control->setFont(f);
            }
        } else if (name == QLatin1String("LinioweStatusBar")) {
            control->setFixedHeight(AfterResizeStatusBarHeight(H));
        } else if (name == QLatin1String("LinioweZoomPngBitBtn")) {
            control->setFixedSize(32, 32);
        } else if (name == QLatin1String("UpdatePanel")) {
            QWidget* dol = form.findChild<QWidget*>(QStringLiteral("MenuDolPanel"));
            QWidget* panel = form.findChild<QWidget*>(QStringLiteral("MenuPanel"));
            // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the first
            // row below it.
            if (dol && panel)
                control->setGeometry(PoResizeUpdatePanel(control->geometry(), dol->geometry().bottom() + 1,
                                                         panel->width()));
        } else if (name == QLatin1String("UpdateYesButton") || name == QLatin1String("UpdateNoButton")) {
            QWidget* parent = control->parentWidget();
            if (parent && parent->objectName() == QLatin1String("UpdatePanel")) {
                // Either button places both from the panel's size, so it does not matter which the
                // resizer reaches first.
                const TUpdateButtons b = AfterResizeUpdateButtons(parent->size(), W, H);
                if (auto* yes = parent->findChild<QWidget*>(QStringLiteral("UpdateYesButton")))
                    yes->setGeometry(b.yes);
                if (auto* no = parent->findChild<QWidget*>(QStringLiteral("UpdateNoButton")))
                    no->setGeometry(b.no);
            }
        }
    }

    // Runs for a null control too; the cases that use the control test it themselves.
    switch (activePageMeasurementIndex.load()) {
    case TPage::Intro:
        if (auto* label = qobject_cast<QLabel*>(control); label && label->objectName() == QLatin1String("WstepLabel"))
            form.WyswietlWstep(label->text());
        break;
    case TPage::Menu:
        if (auto* menu = form.pageOf<TMenuPage>())
            menu->MenuPanelResize();
        break;
    case TPage::Service:
        if (control && control->objectName() == QLatin1String("SerwisZYLChart"))
            control->resize(control->height(), control->height());
        break;
    case TPage::DP:
    case TPage::DP3D:
        // Works from the control's current width, so it must follow a fresh placement by the
        // resizer; repeating it alone would scale the width again.
        if (control
            && (control->objectName() == QLatin1String("DPParametersStringGrid")
                || control->objectName() == QLatin1String("DP3DParametersStringGrid")))
            control->resize(AfterResizeDPParametersWidth(control->width(), W), control->height());
        break;
    case TPage::DC:
        if (control && control->objectName() == QLatin1String("DCParametersStringGrid"))
            control->resize(AfterResizeDCParametersWidth(control->width(), W), control->height());
        break;
    default:
        break;
    }
}

} // namespace zyl

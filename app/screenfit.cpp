#include "app/screenfit.h"
#include "app/log.h"

#include "app/mainform.h"
#include "app/pages/menupage.h"
#include "core/global.h"
#include "ui/controls/extstringgrid.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

int obetnij(double v) { return static_cast<int>(std::trunc(v)); }

} // namespace

// ---------------------------------------------------------------- screen fit

TDopasowanieEkranu DopasowanieEkranuDecyzja(QSize ekran, bool autoRozdzielczosc, int displayWidth,
                                            int displayHeight)
{
    TDopasowanieEkranu d;
    d.width = displayWidth;
    d.height = displayHeight;
    if (autoRozdzielczosc) {
        d.maksymalizuj = true;
        return d;
    }
    if (ekran.width() >= displayWidth && ekran.height() >= displayHeight)
        return d;
    d.maksymalizuj = true;
    d.ustawFlage = true;
    return d;
}

void ZastosujDopasowanieEkranu(QWidget& window, TMainStores& s, QSize ekran)
{
    s.Szerokosc_Scrollbar = kSzerokoscScrollbar;
    const TDopasowanieEkranu d =
        DopasowanieEkranuDecyzja(ekran, s.Display_Auto_Rozdzielczosc, s.Display_Width, s.Display_Height);
    if (d.ustawFlage)
        s.Display_Auto_Rozdzielczosc = true;
    const Qt::WindowStates bez = window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized
                                                          | Qt::WindowFullScreen);
    if (d.maksymalizuj) {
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
        if (screen)
            ZastosujDopasowanieEkranu(form, form, screen->availableGeometry().size());
        else
            form.Szerokosc_Scrollbar = kSzerokoscScrollbar;
        if (auto* menu = dynamic_cast<TMenuPage*>(form.page(1)))
            menu->MenuPanelResize();
    } catch (const std::exception& e) {
        // The window keeps the size it has.
        logCaught(zylApp(), "fitting the window to the screen", e);
    } catch (...) {
        logCaught(zylApp(), "fitting the window to the screen");
    }
}

// ---------------------------------------------------------------- menu page

int MenuKlawiszWZakresie(int wyswietlanyKlawisz)
{
    return std::clamp(wyswietlanyKlawisz, 0, kMenuOstatniKlawisz);
}

TMenuPoziomo MenuPanelResizeGeometria(int C, int wyswietlanyKlawisz)
{
    TMenuPoziomo g;
    g.klawisz = MenuKlawiszWZakresie(wyswietlanyKlawisz);
    g.pasLeft = 16;
    g.pasWidth = C - 32;

    g.a = (C - 80) / 4;
    const int a = g.a;
    g.goraLeft = {16, a + 32, 2 * a + 48, 3 * a + 64};

    g.b = (3 * a - (2 * a / 3)) / 3;
    g.strzalkaWidth = a / 3;
    g.strzalkaLewoLeft = 16;
    // The row starts so that button `klawisz` sits 8 pixels right of the left
    // arrow; every button then follows the previous one 8 pixels apart.
    int left = g.strzalkaLewoLeft + g.strzalkaWidth - g.klawisz * (g.b + 8) + 8;
    for (int i = 0; i < kMenuDolneKlawisze; ++i) {
        g.dolLeft[std::size_t(i)] = left;
        g.dolVisible[std::size_t(i)] = i >= g.klawisz && i <= g.klawisz + kMenuWidoczneKlawisze - 1;
        left += g.b + 8;
    }
    g.strzalkaPrawoLeft = g.goraLeft[3] - g.strzalkaWidth - 16;

    const int w = a;  // DP3DBitBtn's width
    g.koniecLeft = g.goraLeft[3] + w / 12;
    g.koniecWidth = w - (2 * w / 12);
    return g;
}

TMenuPionowo MenuPanelGeometriaPionowa(int clientHeight)
{
    const double H = double(clientHeight) / kMenuProjektWysokosc;
    auto s = [H](int design) { return static_cast<int>(std::lround(design * H)); };
    TMenuPionowo v;
    v.polaczenieTop = s(8);
    v.polaczenieHeight = s(20);
    v.obrazTop = s(30);
    v.obrazHeight = s(130);
    v.goraPanelTop = s(168);
    v.goraPanelHeight = s(196);
    v.goraTop = s(176);
    v.goraHeight = s(180);
    v.dolPanelTop = s(372);
    v.dolPanelHeight = s(150);
    v.dolTop = s(380);
    v.dolHeight = s(134);
    v.konfiguracjaTop = s(380);
    v.konfiguracjaHeight = s(63);
    v.koniecTop = s(451);
    v.koniecHeight = s(63);
    v.dodatkoweTop = s(530);
    v.dodatkoweHeight = s(32);
    v.wersjaTop = s(575);
    v.wersjaHeight = s(22);
    return v;
}

TStrzalki MenuAktywujStrzalki(int k)
{
    return TStrzalki{k > 0, k < kMenuOstatniKlawisz};
}

// ---------------------------------------------------------------- after the resizer

int PoResizeCzcionkaSiatki(double H) { return obetnij(H * 10); }

int PoResizeWysokoscStatusBar(double H) { return obetnij(H * 19); }

int PoResizeSzerokoscDPParametry(int width, double W)
{
    if (W > 1.7)
        return obetnij(width / (W - 0.7));
    if (W > 1.4)
        return obetnij(width / (W - 0.5));
    if (W > 1.2)
        return obetnij(width / (W - 0.2));
    return width;
}

int PoResizeSzerokoscDCParametry(int width, double W)
{
    if (W > 1.2)
        return obetnij(width / (W - 0.2));
    return width;
}

QRect PoResizeUpdatePanel(QRect panel, int menuDolBottom, int menuPanelWidth)
{
    const int w = obetnij(panel.width() * 0.7);
    const int h = obetnij(panel.height() * 0.8);
    return QRect(menuPanelWidth - w - 16, menuDolBottom + 5, w, h);
}

TUpdateButtons PoResizeUpdateButtons(QSize updatePanel, double W, double H)
{
    const int h = obetnij(H * 25);
    const int w = obetnij((W - 0.4) * 75);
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
            if (const int size = PoResizeCzcionkaSiatki(H); size > 0) {
                QFont f = control->font();
                f.setPointSize(size);
                control->setFont(f);
            }
        } else if (name == QLatin1String("LinioweStatusBar")) {
            control->setFixedHeight(PoResizeWysokoscStatusBar(H));
        } else if (name == QLatin1String("LinioweZoomPngBitBtn")) {
            control->setFixedSize(32, 32);
        } else if (name == QLatin1String("UpdatePanel")) {
            QWidget* dol = form.findChild<QWidget*>(QStringLiteral("MenuDolPanel"));
            QWidget* panel = form.findChild<QWidget*>(QStringLiteral("MenuPanel"));
            if (dol && panel)
                control->setGeometry(PoResizeUpdatePanel(control->geometry(), dol->geometry().bottom() + 1,
                                                         panel->width()));
        } else if (name == QLatin1String("UpdateYesButton") || name == QLatin1String("UpdateNoButton")) {
            QWidget* parent = control->parentWidget();
            if (parent && parent->objectName() == QLatin1String("UpdatePanel")) {
                const TUpdateButtons b = PoResizeUpdateButtons(parent->size(), W, H);
                if (auto* yes = parent->findChild<QWidget*>(QStringLiteral("UpdateYesButton")))
                    yes->setGeometry(b.yes);
                if (auto* no = parent->findChild<QWidget*>(QStringLiteral("UpdateNoButton")))
                    no->setGeometry(b.no);
            }
        }
    }

    switch (activePageMeasurementIndex.load()) {
    case 0:
        if (auto* label = qobject_cast<QLabel*>(control); label && label->objectName() == QLatin1String("WstepLabel"))
            form.WyswietlWstep(label->text());
        break;
    case 1:
        if (auto* menu = dynamic_cast<TMenuPage*>(form.page(1)))
            menu->MenuPanelResize();
        break;
    case 12:
        if (control && control->objectName() == QLatin1String("SerwisZYLChart"))
            control->resize(control->height(), control->height());
        break;
    case 16:
    case 18:
        if (control
            && (control->objectName() == QLatin1String("DPParametersStringGrid")
                || control->objectName() == QLatin1String("DP3DParametersStringGrid")))
            control->resize(PoResizeSzerokoscDPParametry(control->width(), W), control->height());
        break;
    case 17:
        if (control && control->objectName() == QLatin1String("DCParametersStringGrid"))
            control->resize(PoResizeSzerokoscDCParametry(control->width(), W), control->height());
        break;
    default:
        break;
    }
}

} // namespace zyl

#include "app/screenfit.h"
#include "app/toolwindowroom.h"
#include "app/log.h"

#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "core/global.h"
#include "ui/controls/display.h"
#include "ui/controls/extstringgrid.h"

#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace zyl {

namespace {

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
    if (ekran.width() >= displayWidth && ekran.height() >= displayHeight)
        return d;
    d.shouldMaximise = true;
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

// ---------------------------------------------------------------- a tool window's first place

namespace {

long long area(const QRect& r) { return r.isEmpty() ? 0 : (long long)r.width() * r.height(); }

// A rectangle of `size` with its top left at `p`, moved inside `screen`
// (its top left edge kept when it is larger).
QRect inside(QRect screen, QPoint p, QSize size)
{
    const int x = std::max(screen.left(), std::min(p.x(), screen.right() + 1 - size.width()));
    const int y = std::max(screen.top(), std::min(p.y(), screen.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

} // namespace

std::optional<QPoint> ToolWindowBeside(QRect screen, QRect owner, QSize size)
{
    // Level with the main window's top (or its left edge), when that fits
    // on the screen without touching the window.
    const QPoint beside[] = {
        {owner.right() + 1, owner.top()},
        {owner.left() - size.width(), owner.top()},
        {owner.left(), owner.bottom() + 1},
        {owner.left(), owner.top() - size.height()},
    };
    for (const QPoint& p : beside) {
        const QRect r = inside(screen, p, size);
        if (screen.contains(r) && !r.intersects(owner))
            return r.topLeft();
    }
    return std::nullopt;
}

std::optional<TToolWindowRoom> RoomForToolWindow(QRect screen, QSize ownerMinimum, QSize tool,
                                                 QSize toolMinimum)
{
    const int szerokosc = std::min(tool.width(), screen.width() - ownerMinimum.width());
    const int wysokosc = std::min(tool.height(), screen.height());
    if (szerokosc < toolMinimum.width() || wysokosc < toolMinimum.height()
        || ownerMinimum.height() > screen.height())
        return std::nullopt;
    TToolWindowRoom r;
    r.owner = QRect(screen.topLeft(), QSize(screen.width() - szerokosc, screen.height()));
    r.tool = QRect(QPoint(r.owner.right() + 1, screen.top()), QSize(szerokosc, wysokosc));
    return r;
}

namespace {

const char* const kLentLayout = "zylLentLayout";

} // namespace

void SetLentLayout(QWidget& window, const std::optional<TLentLayout>& layout)
{
    if (!layout) {
        window.setProperty(kLentLayout, QVariant());
        return;
    }
    window.setProperty(kLentLayout, QVariantList{layout->maximised, layout->normalSize, layout->given});
}

std::optional<TLentLayout> LentLayout(const QWidget& window)
{
    const QVariantList v = window.property(kLentLayout).toList();
    if (v.size() != 3)
        return std::nullopt;
    return TLentLayout{v[0].toBool(), v[1].toSize(), v[2].toRect()};
}

QPoint ToolWindowFirstPlace(QRect screen, QRect owner, QSize size, const QList<QRect>& first,
                            const QList<QList<QRect>>& others)
{
    if (const std::optional<QPoint> p = ToolWindowBeside(screen, owner, size))
        return *p;

    // Otherwise the best place. The area the window covers of the first
    // controls changes its slope only where an edge of the window meets an
    // edge of a control or of the screen, so the least of it is at such a
    // place.
    QList<int> xs{screen.left(), screen.right() + 1 - size.width()};
    QList<int> ys{screen.top(), screen.bottom() + 1 - size.height()};
    for (const QRect& c : first) {
        xs << c.left() << c.right() + 1 << c.left() - size.width() << c.right() + 1 - size.width();
        ys << c.top() << c.bottom() + 1 << c.top() - size.height() << c.bottom() + 1 - size.height();
    }
    auto unique = [](QList<int>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(xs);
    unique(ys);
    auto covers = [](const QRect& r, const QList<QRect>& lista) {
        long long suma = 0;
        for (const QRect& c : lista)
            suma += area(r.intersected(c));
        return suma;
    };
    // What a place covers, the first difference deciding: the first
    // controls, how many of the other lists it touches, their controls,
    // the main window.
    auto cost = [&](const QRect& r) {
        long long dotkniete = 0;
        long long inne = 0;
        for (const QList<QRect>& lista : others) {
            const long long a = covers(r, lista);
            dotkniete += a > 0 ? 1 : 0;
            inne += a;
        }
        return std::array<long long, 4>{covers(r, first), dotkniete, inne, area(r.intersected(owner))};
    };
    QRect best;
    std::array<long long, 4> bestCost{};
    bool any = false;
    for (int x : xs) {
        for (int y : ys) {
            const QRect r = inside(screen, {x, y}, size);
            const std::array<long long, 4> k = cost(r);
            // Ties go to the place further right and down, away from where
            // the pages start their rows.
            if (!any || k < bestCost || (k == bestCost && r.x() + r.y() > best.x() + best.y())) {
                best = r;
                bestCost = k;
                any = true;
            }
        }
    }
    return best.topLeft();
}

namespace {

bool isOperatorControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w)
           || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QMenuBar*>(w)
           || qobject_cast<const TDisplay*>(w);
}

// The controls under `w` shown while `top` is, each once: the parts of a
// control (a spin box's edit) are not counted again.
void collectControls(const QWidget* w, const QWidget* top, const QWidget* skip, QList<QRect>& out)
{
    for (const QObject* o : w->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (!c || c == skip || c->isWindow() || !c->isVisibleTo(top))
            continue;
        if (isOperatorControl(c))
            out << QRect(c->mapToGlobal(QPoint(0, 0)), c->size());
        else
            collectControls(c, top, skip, out);
    }
}

} // namespace

QList<QRect> OperatorControls(const QWidget& window, const QWidget* page)
{
    QList<QRect> out;
    // The pages' stack: only the page asked for counts.
    const QWidget* stos = page ? page->parentWidget() : nullptr;
    collectControls(&window, &window, stos, out);
    if (page)
        collectControls(page, page, nullptr, out);
    return out;
}

// ---------------------------------------------------------------- menu page

int MenuKeyInRange(int wyswietlanyKlawisz)
{
    return std::clamp(wyswietlanyKlawisz, 0, kMenuLastKey);
}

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
        g.bottomVisible[std::size_t(i)] = i >= g.klawisz && i <= g.klawisz + kMenuVisibleKeys - 1;
        left += g.b + 8;
    }
    g.rightArrowLeft = g.goraLeft[3] - g.arrowWidth - 16;

    const int w = a;  // DP3DBitBtn's width
    g.exitLeft = g.goraLeft[3] + w / 12;
    g.exitWidth = w - (2 * w / 12);
    return g;
}

TMenuVerticalLayout MenuPanelVerticalGeometry(int clientHeight)
{
    const double H = double(clientHeight) / kMenuDesignHeight;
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
    return TMenuArrows{k > 0, k < kMenuLastKey};
}

// ---------------------------------------------------------------- after the resizer

int AfterResizeGridFont(double H) { return obetnij(H * 10); }

int AfterResizeStatusBarHeight(double H) { return obetnij(H * 19); }

int AfterResizeDPParametersWidth(int width, double W)
{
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
    const int w = obetnij(panel.width() * 0.7);
    const int h = obetnij(panel.height() * 0.8);
    return QRect(menuPanelWidth - w - 16, menuDolBottom + 5, w, h);
}

TUpdateButtons AfterResizeUpdateButtons(QSize updatePanel, double W, double H)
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
            if (dol && panel)
                control->setGeometry(PoResizeUpdatePanel(control->geometry(), dol->geometry().bottom() + 1,
                                                         panel->width()));
        } else if (name == QLatin1String("UpdateYesButton") || name == QLatin1String("UpdateNoButton")) {
            QWidget* parent = control->parentWidget();
            if (parent && parent->objectName() == QLatin1String("UpdatePanel")) {
                const TUpdateButtons b = AfterResizeUpdateButtons(parent->size(), W, H);
                if (auto* yes = parent->findChild<QWidget*>(QStringLiteral("UpdateYesButton")))
                    yes->setGeometry(b.yes);
                if (auto* no = parent->findChild<QWidget*>(QStringLiteral("UpdateNoButton")))
                    no->setGeometry(b.no);
            }
        }
    }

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

#include "app/toolwindowroom.h"

#include "ui/controls/display.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>

namespace zyl {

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

} // namespace zyl

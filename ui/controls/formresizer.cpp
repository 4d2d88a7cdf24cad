/*
 * Scales the widgets of a window in proportion to the window's size. InitializeForm records the
 * starting geometry and font size of the widgets, and ResizeAll then derives the ratios W and H
 * and has each TSingleResizer apply them. Results are always computed from the recorded values,
 * not from the present ones, so rounding errors do not add up over repeated resizes. ResizeAll
 * does nothing before InitializeForm; AddControls brings in widgets created later.
 */
#include "ui/controls/formresizer.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBox>
#include <QtWidgets/QLayout>

#include <cmath>

namespace zyl {

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A widget a layout places: scaling it would only fight the layout.
// QLayout::indexOf looks at the layout's own items only: a widget in a
// nested layout is placed by the parent's layout all the same.
bool inLayout(const QLayout* l, const QWidget* w)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (item->widget() == w)
            return true;
        if (const QLayout* inner = item->layout(); inner && inLayout(inner, w))
            return true;
    }
    return false;
}

bool placedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    // Looking at the direct parent is enough, as a layout manages only children of the widget it
    // is installed on.
    return parent && parent->layout() && inLayout(parent->layout(), w);
}

// A part its parent places itself: the inner widgets of Qt's composite
// controls (viewports, scroll bars, tab bars, spin box editors) and the
// main window's menu bar.
bool placedByParent(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    const QWidget* parent = w->parentWidget();
    // The last test looks one level higher, because the contents of a scroll area are children of
    // its viewport, not of the area itself.
    return parent
        && (qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QTabWidget*>(parent)
            || qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
            || qobject_cast<const QMainWindow*>(parent) || qobject_cast<const QSplitter*>(parent)
            || qobject_cast<const QToolBox*>(parent) || qobject_cast<const QAbstractScrollArea*>(
                                                             parent->parentWidget()));
}

bool isLabelOnChart(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    // Testing by class name avoids a dependency on Qt Charts; both spellings cover builds with and
    // without its namespace.
    return qobject_cast<const QLabel*>(w) && parent
        && (parent->inherits("QChartView") || parent->inherits("QtCharts::QChartView"));
}

} // namespace

bool HasFontProperty(const QObject* component) { return qobject_cast<const QWidget*>(component) != nullptr; }

int GetCompFontSize(const QObject* component)
{
    const auto* w = qobject_cast<const QWidget*>(component);
    if (!w)
        return 0;
    const QFont f = w->font();
    // A QFont is sized either in pixels or in points, and the unused unit reads as -1. The number
    // returned is in whichever unit the font uses, and SetCompFontSize writes it back in that same
    // unit.
    return f.pixelSize() > 0 ? f.pixelSize() : qMax(0, f.pointSize());
}

void SetCompFontSize(QObject* component, int size)
{
    auto* w = qobject_cast<QWidget*>(component);
    if (!w || size <= 0)
        return;
    if (GetCompFontSize(w) == size)
        return;  // setting a font again would lay the widget out again
    QFont f = w->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(size);
    else
        f.setPointSize(size);
    w->setFont(f);
}

bool GetAutoSizeProperty(const QObject* component)
{
    if (!component)
        return false;
    const QVariant v = component->property("AutoSize");
    return v.isValid() && v.toBool();
}

TSingleResizer::TSingleResizer(QWidget* control, int maxFontSize, int minFontSize, bool resizeFonts, QWidget* owner)
    : SglResizeFonts(resizeFonts)
    , SglMinFontSize(minFontSize)
    , SglMaxFontSize(maxFontSize)
{
    if (!control)
        throw EResizerException("TSingleResizer created without a component link");
    if (!owner)
        throw EResizerException("TSingleResizer created without a parent form link");
    FComponent = control;
    Owner = owner;
    const QRect g = control->geometry();
    InitHeight = g.height();
    InitLeft = g.x();
    InitTop = g.y();
    InitWidth = g.width();
    FHasFontProp = HasFontProperty(control);
    // A size of 0 switches font scaling off for this widget in Resize.
    InitFontSize = FHasFontProp ? GetCompFontSize(control) : 0;
    InitHeightOwner = owner->height();
    InitWidthOwner = owner->width();
}

void TSingleResizer::Resize(double W, double H, double ownerWidth, double ownerHeight)
{
    QWidget* c = FComponent.data();
    if (!c || isLabelOnChart(c))
        return;
    // Fonts scale everywhere; the place and size only of a widget that
    // nothing else places (a layout or its composite parent).
    const bool placed = placedByLayout(c) || placedByParent(c);
    // Starting from the present geometry means that a side whose Flex flag is off keeps its
    // current value.
    QRect g = c->geometry();
    int left = g.x(), top = g.y(), width = g.width(), height = g.height();
    const bool fonts = SglResizeFonts && FHasFontProp && InitFontSize > 0;
    // At the starting size the recorded values are restored without the font limits: a font of 20
    // with a maximum of 16 returns to 20, where the other branch would give 16.
    if (roundEven(ownerWidth) == InitWidthOwner && roundEven(ownerHeight) == InitHeightOwner) {
        if (FlexHeight)
            height = InitHeight;
        if (FlexHorizPos)
            left = InitLeft;
        if (FlexVertPos)
            top = InitTop;
        if (FlexWidth)
            width = InitWidth;
        if (fonts)
            SetCompFontSize(c, InitFontSize);
    } else {
        // Example: an owner widened from 800 to 1000 gives W = 1.25, so a starting width of 75
        // becomes 93.75, rounded to 94.
        if (FlexHeight)
            height = roundEven(InitHeight * H);
        if (FlexWidth)
            width = roundEven(InitWidth * W);
        if (FlexHorizPos)
            left = roundEven(InitLeft * W);
        if (FlexVertPos)
            top = roundEven(InitTop * H);
        if (fonts) {
            // Fonts follow the height ratio only and are cut, not rounded, with one more taken off
            // above 1.5: size 11 at H = 1.6 gives 17.6, then 17, then 16. The minimum is applied
            // last, so it wins if the two limits conflict.
            int size = static_cast<int>(std::trunc(InitFontSize * H));
            if (H > 1.5)
                --size;
            size = qMin(size, SglMaxFontSize);
            size = qMax(size, SglMinFontSize);
            SetCompFontSize(c, size);
        }
    }
    if (placed)
        return;
    c->setGeometry(left, top, width, height);
    // Must follow the font change, since the text is measured in the new font; the measured width
    // replaces the scaled one.
    if (GetAutoSizeProperty(c))
        if (auto* label = qobject_cast<QLabel*>(c))
            label->resize(label->fontMetrics().horizontalAdvance(label->text()), label->height());
}

TFormResizer::TFormResizer(QObject* owner)
    : QObject(owner)
{
    if (!owner)
        throw EResizerException("TFormResizer created without an owner");
    FOwner = qobject_cast<QWidget*>(owner);
    // Past this test FOwner is not null, which the other methods rely on.
    if (!FOwner)
        throw EResizerException("TFormResizer owner must be a panel or form");
}

TFormResizer::~TFormResizer() = default;

void TFormResizer::InitializeForm()
{
    // A second call must not record again, or an already scaled window would become the new
    // reference size.
    if (AlreadyInitialized)
        return;
    AlreadyInitialized = true;
    FInitHeightOwner = FOwner->height();
    FInitWidthOwner = FOwner->width();
    // Every widget inside the owner, parents before their children.
    const auto widgets = FOwner->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->isWindow())
            continue; // a dialog parented to the window is not part of its layout
        // The font limits are handed over by value, so changing them later does not affect
        // resizers already created.
        ResizerList.push_back(std::make_unique<TSingleResizer>(w, MaxFontSize, MinFontSize, ResizeFonts, FOwner));
    }
}

void TFormResizer::ResizeAll()
{
    // A starting size of zero would make the ratios below divide by zero.
    if (!AlreadyInitialized || FInitHeightOwner <= 0 || FInitWidthOwner <= 0)
        return;
    // Each side is raised separately and before the ratios are taken: with a start of 800 x 600, a
    // window of 700 x 900 becomes 800 x 900, so neither ratio is below 1 unless something else
    // limits the size.
    if (EnforceMinSize && (FOwner->height() < FInitHeightOwner || FOwner->width() < FInitWidthOwner))
        FOwner->resize(qMax(FOwner->width(), FInitWidthOwner), qMax(FOwner->height(), FInitHeightOwner));
    const double H = static_cast<double>(FOwner->height()) / FInitHeightOwner;
    const double W = static_cast<double>(FOwner->width()) / FInitWidthOwner;
    for (const auto& r : ResizerList) {
        r->Resize(W, H, FOwner->width(), FOwner->height());
        PostResize(this, r->Component(), W, H);
    }
}

// The widgets' geometry is recorded first, then `place` runs, then they are scaled. Recording
// before `place` keeps the intended sizes from being replaced by what a layout assigns, and
// scaling after it lets Resize see whether a layout now holds them.
void TFormResizer::AddControls(QWidget* root, const std::function<void()>& place)
{
    if (!root || !AlreadyInitialized) {
        if (place)
            place();
        return;
    }
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    const std::size_t first = ResizerList.size();
    for (QWidget* w : widgets) {
        // A root without a parent still counts as a window until `place` puts it somewhere, so it
        // is accepted here.
        if (w->isWindow() && w != root)
            continue;
        auto r = std::make_unique<TSingleResizer>(w, MaxFontSize, MinFontSize, ResizeFonts, FOwner);
        // The constructor took the owner's present size, but the new widgets are measured for the
        // starting size. With a start of 800 and a present width of 1000, a width of 100 must
        // become 125; without this the present size would pass for the starting one and leave it
        // at 100.
        r->InitHeightOwner = FInitHeightOwner;
        r->InitWidthOwner = FInitWidthOwner;
        ResizerList.push_back(std::move(r));
    }
    if (place)
        place();
    if (FInitHeightOwner <= 0 || FInitWidthOwner <= 0)
        return;
    const double H = static_cast<double>(FOwner->height()) / FInitHeightOwner;
    const double W = static_cast<double>(FOwner->width()) / FInitWidthOwner;
    // Only the new entries are scaled; the earlier ones are left to ResizeAll.
    for (std::size_t i = first; i < ResizerList.size(); ++i) {
        ResizerList[i]->Resize(W, H, FOwner->width(), FOwner->height());
        PostResize(this, ResizerList[i]->Component(), W, H);
    }
}

void TFormResizer::PostResize(QObject* sender, QWidget* control, double W, double H)
{
    if (OnPostResize)
        OnPostResize(qobject_cast<TFormResizer*>(sender), control, W, H);
}

// The list keeps ownership of the resizer returned; the result is null for a widget that was not
// registered.
TSingleResizer* TFormResizer::ResizerOf(const QWidget* w) const
{
    for (const auto& r : ResizerList)
        if (r->Component() == w)
            return r.get();
    return nullptr;
}

} // namespace zyl

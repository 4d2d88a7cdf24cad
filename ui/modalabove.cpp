#include "ui/modalabove.h"

#include <QtCore/QEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace zyl {

bool KeepModalAbove(QWidget* modal)
{
    if (!modal || !modal->isWindow() || !modal->isModal())
        return false;
    QWidget* onTop = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != modal && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint) && w->windowHandle())
            onTop = w;
    if (!onTop)
        return false;
    // On the platform window: the widget's own flags stay as they were made,
    // and nothing is re-created while it is being shown.
    QWindow* handle = modal->windowHandle();
    if (!handle)
        return false;
    handle->setFlag(Qt::WindowStaysOnTopHint, true);
    // Both on top, a window manager may still keep the modal with the window
    // it belongs to (the main window) under the one on top; one made for the
    // window on top stays above that one. Set before it is mapped.
    if (handle->transientParent() != onTop->windowHandle() && !onTop->isAncestorOf(modal))
        handle->setTransientParent(onTop->windowHandle());
    return true;
}

bool TModalAboveFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        KeepModalAbove(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

void InstallModalAboveFilter()
{
    static TModalAboveFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TModalAboveFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace zyl

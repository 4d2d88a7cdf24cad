#pragma once
// Small helpers the program's windows share: named child widgets (the
// language files and tests find them by objectName) and centring a dialog
// on the screen.

#include "core/global.h"
#include "ui/log.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class QLabel;
class QPushButton;
class QWidget;

namespace zyl {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text);
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text);
// Sizes the window to its contents and centres it on the primary screen.
void CentreOnScreen(QWidget* w);
// The width a window needs for its whole title beside the title bar's icon
// and buttons (the window manager draws them; their room is estimated from
// the title bar's height).
int TitleWidth(const QWidget* w);

// Runs the window kept in `slot`, one at a time: creates it, runs `body` on
// it and frees it whatever happens. `nieUdane` when the window is open
// already (no second modal loop over it) or when anything throws.
template <class F, class R, class Body>
R UruchomOkno(QPointer<F>& slot, R nieUdane, Body&& body)
{
    if (Is_Form(slot))
        return nieUdane;
    R wynik = nieUdane;
    try {
        slot = new F;
        wynik = body(*slot);
    } catch (const std::exception& e) {
        logCaught(zylUi(), "a single-instance window", e);
        wynik = nieUdane;
    } catch (...) {
        logCaught(zylUi(), "a single-instance window");
        wynik = nieUdane;
    }
    delete slot.data();
    slot.clear();
    return wynik;
}

} // namespace zyl

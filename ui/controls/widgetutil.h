#pragma once
// Small helpers the program's windows share: named child widgets (the
// language files and tests find them by objectName), centring a dialog on
// the screen and keeping a window within its screen.

#include "core/global.h"
#include "ui/log.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QAbstractSpinBox;
class QScrollArea;
class QWidget;

namespace zyl {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text);
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text);

// A dialog's closing row: its confirming button and Cancel, at the right end.
struct TClosingRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr; // for the caller to place in its layout
};
struct TClosingRowOptions {
    // The confirming button takes Enter wherever the focus is.
    bool okIsDefault = true;
    // Cancel acts at once and drops a number being typed (SetDropsNumbers);
    // otherwise the number is settled first, as for any other button.
    bool cancelDropsNumbers = true;
    // Off where Enter in an edit or a table must press no button at all.
    bool autoDefault = true;
};
// Builds the row in `dialog`: `okName`/`okText`, then "AnulujButton" with
// `cancelText`, which rejects the dialog. The caller connects the confirming
// button (what it does differs from dialog to dialog).
TClosingRow NewClosingRow(QDialog* dialog, const char* okName, const QString& okText, const QString& cancelText,
                          const TClosingRowOptions& options = {});
// Sizes the window to its contents and centres it on the primary screen.
void CentreOnScreen(QWidget* w);
// What a window manager's frame adds to a window not shown yet (Qt knows
// the real frame only once the window is): a title bar and the borders.
inline constexpr QSize kFrameAllowance{16, 40};
// The usable area (less panels) of the screen a window opens on: its
// parent's, else its own, else the primary screen's; empty without one.
QRect WindowScreenArea(const QWidget* w);
// `wanted`, at most `area` less the frame `frame`.
QSize SizeWithinArea(QSize wanted, QSize area, QSize frame = kFrameAllowance);
// Gives the window the size `wanted`, or as much of it as its screen's area
// holds with the frame.
void ResizeWithinScreen(QWidget* w, QSize wanted);
// `content` in a frameless scroll area: shown whole where the window has
// room for it, scrolled where the window is smaller, so that what is laid
// out below the area (a window's buttons) stays on the screen.
QScrollArea* ScrollWhenTaller(QWidget* content, QWidget* parent);
// The width a window needs for its whole title beside the title bar's icon
// and buttons (the window manager draws them; their room is estimated from
// the title bar's height).
int TitleWidth(const QWidget* w);
// A spin box that steps only (a digit selector): its text takes no typing,
// so no typed number is cut to another one ("1e9" to 1).
void StepsOnly(QAbstractSpinBox* box);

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

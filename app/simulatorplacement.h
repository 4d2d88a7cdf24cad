#pragma once
// The simulator's window beside the main window.
//
// The simulator's window is a tool window of the main window: it stays above
// it, so wherever it lies over the main window it hides something of a page.
// Its place is beside the main window; where the main window leaves no room
// (maximised, or in the middle of a small screen) the main window gives it
// room: it leaves its maximised state and takes the screen's left part, the
// simulator the strip on the right. While the simulator keeps its strip the
// main window is no wider than its part (its size hints say so), so the
// operator's maximise and restore are the window manager's own: maximised,
// it fills what the strip leaves. Once the simulator is gone the main
// window gets the operator's own layout back (the settings keep that layout
// meanwhile). Only a screen too
// narrow for both minimums leaves the simulator over the main window, where
// it covers the fewest of the menu page's and then of the other pages'
// controls. Until the operator moves it, it follows the main window.
//
// A window manager frames a window after it is mapped: the frames are known
// only then, so every frame is checked again when the windows settle, and a
// window whose frame does not lie where it was meant to is put right.
//
// The placement's states:
// - not placed: the simulator was not shown yet while the main window was
//   (shown first, at the splash, the main window makes its room before it
//   is mapped);
// - beside: the simulator put where the screen leaves room beside the main
//   window; nothing is lent;
// - room lent: the main window left its maximised state for the screen's
//   left part and is held to that width (m_ownerFrame, m_lent, m_capped),
//   the simulator in the strip on the right;
// - maximised by the operator in the lent part (m_operatorMaximised): the
//   window manager maximises it within the width held; restored by the
//   operator (m_restoredFrom) the simulator stays put till the manager has
//   moved and sized the main window back;
// - settling (settling()): after the program placed a window, till the
//   manager has left both windows alone for a short time, up to a few
//   corrections put a frame the manager laid elsewhere right, and a move
//   meanwhile is the manager's; afterwards a move of the simulator is the
//   operator's;
// - moved by the operator: the simulator stays where it was put and the
//   main window is no longer held;
// - over the main window: a screen too narrow for both minimums;
// - given back: the simulator is gone, the main window gets the layout the
//   operator had before room was lent.

#include "app/toolwindowroom.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace zyl {

class TMainForm;

class TSimulatorPlacement final : public QObject {
    Q_OBJECT

public:
    // A child of `form`; `simulator` is the simulator's window.
    TSimulatorPlacement(TMainForm& form, QWidget* simulator);

    // The layout the operator had before the main window made room for the
    // simulator, with the client area it was given then; none while no room
    // is lent.
    std::optional<TLentLayout> lentLayout() const { return m_lent; }

    // What the window system adds around a window (the toolkit's frame by
    // default). A window without a frame yet is taken to get the other
    // window's, which the same manager frames alike.
    using FrameMargins = std::function<QMargins(const QWidget&)>;
    void setFrameMargins(FrameMargins margins);

    // Still putting the windows right after a placement; a window moved
    // elsewhere meanwhile was moved by the window manager.
    bool settling() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QMargins frameMargins(const QWidget* w) const;
    QRect frameOf(const QWidget* w) const;
    QRect available() const;
    QSize simulatorFrame() const;
    std::optional<TToolWindowRoom> room(QRect screen) const;
    bool movedByOperator() const;
    void startSettling();
    void managerBusy();
    void placeSimulator(QRect frame);
    void giveRoom(const TToolWindowRoom& r);
    void fitOwner();
    void capOwner();
    void uncapOwner();
    void makeRoomBeforeMap();
    void place(bool mayMakeRoom);
    void settleLater();
    void settle();
    void giveBack();

    QPointer<TMainForm> m_form;
    QPointer<QWidget> m_symulator;
    FrameMargins m_frameMargins;
    std::optional<TLentLayout> m_lent;
    std::optional<QRect> m_ownerFrame;  // the main window's part of the screen, while room is lent
    QRect m_placedClient;               // where the simulator was put (client area)
    bool m_mainShown = false;
    bool m_placed = false;
    bool m_settlePending = false;
    bool m_reshowing = false;
    bool m_changingState = false;      // the placement itself changes the main window's state
    bool m_operatorMaximised = false;  // maximised by the operator while the simulator was placed
    bool m_capped = false;             // the main window's size hints hold it to its part
    std::optional<QRect> m_restoredFrom;  // its maximised place, till the manager moves it on a restore
    int m_corrections = 0;
    std::optional<QMargins> m_stateFrame;  // the main window's frame when its state changed, till it is framed anew
    QDeadlineTimer m_settling;  // till then a window moved elsewhere was moved by the manager
};

// The layout lent by `window` (the main window) to the simulator; none
// without a placement or with no room lent.
std::optional<TLentLayout> LentLayoutOf(const QWidget& window);

// The simulator's window of `window` (the main window; the shell makes it a
// tool window of it), or null.
QWidget* SimulatorWindowOf(const QWidget& window);

} // namespace zyl

#pragma once
// A modal window is above the window it blocks. The interval recorder stays
// on top of the other windows; a message, question or file dialog opened
// while it (or any window that stays on top) is up would open behind it and
// block it unseen. The filter puts every modal window that is shown while
// such a window is up on top as well.

#include <QtCore/QObject>

class QWidget;

namespace zyl {

class TModalAboveFilter final : public QObject {
public:
    explicit TModalAboveFilter(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts `modal` on top when a visible window other than it stays on top;
// true when it did.
bool KeepModalAbove(QWidget* modal);

// Installs the filter on the application (once; main thread).
void InstallModalAboveFilter();

} // namespace zyl

#pragma once
// The main window's two connection timers: the link indicator's 500 ms tick
// (`TypPolaczeniaTimer`, running for the life of the window) and the
// reconnect (`PolaczenieTimer`, 500 ms, off until the configuration window
// asks for a reconnect; its first tick switches it off again and connects).

#include <QtCore/QObject>

#include <functional>

class QTimer;

namespace zyl {

class TLinkIndicator : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 500;

    // Created with the main window, as its child.
    explicit TLinkIndicator(QObject* parent = nullptr);

    QTimer* TypPolaczeniaTimer = nullptr;
    QTimer* PolaczenieTimer = nullptr;

    // The configuration window's Connect: one reconnect 500 ms from now.
    void StartPolaczenieTimer();

    // The ticks (public so tests can run them without waiting).
    void TypPolaczeniaTimerTimer();
    void PolaczenieTimerTimer();

    // The routines behind the ticks; empty restores the connection routines.
    void setLinkTypeTick(std::function<void()> tick);
    void setConnectionTick(std::function<void()> tick);

private:
    std::function<void()> m_linkType;
    std::function<void()> m_polaczenie;
};

} // namespace zyl

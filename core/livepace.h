#pragma once
// The pace of a live run's screen: samples come many times a second, and
// drawing the chart, the grid and the figures anew for each one costs the
// program a good part of a core. A TLivePace shows the first change after a
// quiet spell at the next pass of the event loop and the changes that follow
// it at most once per LivePaceMs(), so a stream of samples is drawn a few
// times a second while a single change (an operator's) shows at once. What
// is drawn stays whole: the owner keeps its data current and draws all of it
// that waits when shown.
//
// Main thread only.

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>

namespace zyl {

// The least time (ms) between two showings of a live change.
inline constexpr int kLivePaceMs = 200;
int LivePaceMs();
// Tests set a pace no run reaches, so what waits is seen without a clock.
void SetLivePaceMs(int ms);

class TLivePace : public QObject {
public:
    TLivePace(QObject* parent, std::function<void()> show);

    // Something changed: shown at the next pass of the event loop, or once
    // the pace allows after the last showing.
    void request();
    // What waits is shown now (before a full redraw replaces it, or a stop).
    void flush();
    // What waits is dropped: a full redraw shows it anyway.
    void cancel();
    bool pending() const { return m_timer.isActive(); }

private:
    void show();

    std::function<void()> m_show;
    QTimer m_timer;
    QElapsedTimer m_last;  // the last showing
};

} // namespace zyl

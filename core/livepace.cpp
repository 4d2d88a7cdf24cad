/*
 * Joins bursts of change requests into single calls of a callback through a one-shot timer; the
 * running timer is itself the mark that something waits.
 */
#include "core/livepace.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zyl {

namespace {
int g_paceMs = kLivePaceMs;
}

int LivePaceMs() { return g_paceMs; }
void SetLivePaceMs(int ms) { g_paceMs = std::max(0, ms); }

TLivePace::TLivePace(QObject* parent, std::function<void()> show) : QObject(parent), m_show(std::move(show))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { this->show(); });
}

void TLivePace::request()
{
    if (m_timer.isActive())
        return;
    // Before the first showing the wait is 0. At a pace of 200 ms, a showing 150 ms ago gives 50;
    // one 500 ms ago gives -300, clamped to 0.
    const qint64 since = m_last.isValid() ? m_last.elapsed() : qint64(LivePaceMs());
    m_timer.start(int(std::clamp<qint64>(qint64(LivePaceMs()) - since, 0, std::numeric_limits<int>::max())));
}

void TLivePace::flush()
{
    if (m_timer.isActive())
        show();
}

void TLivePace::cancel() { m_timer.stop(); }

void TLivePace::show()
{
    m_timer.stop();
    // Restarted before the callback, so a request made inside it already waits for the pace.
    m_last.start();
    m_show();
}

} // namespace zyl

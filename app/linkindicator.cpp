/*
 * Runs two timers whose ticks call replaceable routines, by default the connection module's free
 * functions. The link type timer repeats from construction on, while the reconnect timer waits for
 * StartPolaczenieTimer() and stops itself at its tick.
 */
#include "app/linkindicator.h"

#include "link/connection.h"

#include <QtCore/QTimer>

namespace zyl {

TLinkIndicator::TLinkIndicator(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("LinkIndicator"));
    // Both routines are set before a timer starts, so no tick meets an empty function.
    setLinkTypeTick({});
    setConnectionTick({});

    TypPolaczeniaTimer = new QTimer(this);
    TypPolaczeniaTimer->setObjectName(QStringLiteral("TypPolaczeniaTimer"));
    TypPolaczeniaTimer->setInterval(IntervalMs);
    connect(TypPolaczeniaTimer, &QTimer::timeout, this, &TLinkIndicator::TypPolaczeniaTimerTimer);
    TypPolaczeniaTimer->start();

    PolaczenieTimer = new QTimer(this);
    PolaczenieTimer->setObjectName(QStringLiteral("PolaczenieTimer"));
    PolaczenieTimer->setInterval(IntervalMs);
    connect(PolaczenieTimer, &QTimer::timeout, this, &TLinkIndicator::PolaczenieTimerTimer);
}

void TLinkIndicator::setLinkTypeTick(std::function<void()> tick)
{
    // The zyl:: prefix selects the free function, not this class's member of the same name.
    m_linkType = tick ? std::move(tick) : [] { zyl::TypPolaczeniaTimerTimer(); };
}

void TLinkIndicator::setConnectionTick(std::function<void()> tick)
{
    m_polaczenie = tick ? std::move(tick) : [] { zyl::PolaczenieTimerTimer(); };
}

void TLinkIndicator::StartPolaczenieTimer()
{
    // Starting a running timer restarts its 500 ms, so quick repeats give one reconnect.
    PolaczenieTimer->start();
}

void TLinkIndicator::TypPolaczeniaTimerTimer()
{
    m_linkType();
}

void TLinkIndicator::PolaczenieTimerTimer()
{
    // Off before the connect: its waits run events, and a second tick must
    // not start a second reconnect.
    PolaczenieTimer->stop();
    m_polaczenie();
}

} // namespace zyl

#pragma once
// "Nothing more happens" without a clock: a sentinel started now runs after
// everything already queued on the main thread (zero-time timers, then queued
// calls and posted events), so once it has run, whatever those would have
// done is done. Waits on a timer with a time or on another thread are not
// covered: a test waits for that state itself.

#include "tests/support/waits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <memory>

namespace zyl::testsupport {

// Starts the sentinel without waiting for it: `done` turns true once it
// ran, for a test whose own loop (a driver's tick) looks at it.
inline void PostSentinel(const std::shared_ptr<bool>& done)
{
    *done = false;
    QObject* app = QCoreApplication::instance();
    // A zero-time timer fires after those started before it; the call it
    // queues then runs after everything posted until then.
    QTimer::singleShot(0, app, [app, done] {
        QMetaObject::invokeMethod(app, [done] { *done = true; }, Qt::QueuedConnection);
    });
}

// True once the sentinel ran; `boundMs` only bounds a failure.
inline bool RunPostedBefore(int boundMs = kTestWaitMs)
{
    auto done = std::make_shared<bool>(false);
    PostSentinel(done);
    const bool ok = QTest::qWaitFor([&] { return *done; }, boundMs);
    // Objects whose deletion was posted before go too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

} // namespace zyl::testsupport

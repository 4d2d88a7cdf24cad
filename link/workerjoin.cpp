#include "link/workerjoin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <chrono>

namespace zyl {

bool OnMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void JoinWorker(std::jthread& t, const std::atomic<bool>& running)
{
    if (!t.joinable() || t.get_id() == std::this_thread::get_id())
        return;
    const bool mainThread = OnMainThread();
    while (running.load()) {
        if (mainThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    t.join();
}

} // namespace zyl

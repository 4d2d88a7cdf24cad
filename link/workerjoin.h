#pragma once
// Ending a worker thread from any thread, the main one included.

#include <atomic>
#include <thread>

namespace zyl {

// Waits until `running` is false, then joins `t`. On the main thread Qt's
// events keep flowing meanwhile, so a worker blocked in a call to the main
// thread can finish; elsewhere it polls. Called on `t` itself it returns at
// once (a thread cannot wait for itself; its loop ends after this cycle).
void JoinWorker(std::jthread& t, const std::atomic<bool>& running);

// True on the Qt application's main thread.
bool OnMainThread();

} // namespace zyl

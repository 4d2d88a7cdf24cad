/*
 * Keeps the current progress sink and falls back to a silent static one, so callers use the
 * reference without a null test.
 */
#include "core/progress.h"

namespace zyl {

namespace {
class NullProgressSink final : public IProgressSink {
public:
    void open(int, bool) override {}
    void step() override {}
    void processEvents() override {}
    void close() override {}
};

NullProgressSink g_null;
IProgressSink* g_sink = &g_null;
} // namespace

IProgressSink& progressSink() { return *g_sink; }

void setProgressSink(IProgressSink* sink) { g_sink = sink ? sink : &g_null; }

} // namespace zyl

#pragma once
// The progress window seen from the computation layer. The shell's progress
// window implements it; until one is installed a sink that does nothing is used.

namespace zyl {

class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    // KomunikatOn(count, marquee): a marquee bar shows activity, not steps.
    virtual void open(int count, bool marquee) = 0;
    // Dodaj: one step further.
    virtual void step() = 0;
    // Let the application process its event queue.
    virtual void processEvents() = 0;
    // KomunikatOff
    virtual void close() = 0;
};

// The sink used by the data model; never null.
IProgressSink& progressSink();
// Installs a sink (nullptr restores the silent one). Main thread only.
void setProgressSink(IProgressSink* sink);

} // namespace zyl

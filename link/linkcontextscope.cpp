#include "link/linkcontext.h"

namespace zyl {

TLinkContextScope::TLinkContextScope()
    : m_context(std::make_unique<TLinkContext>()), m_previous(installedLinkContext())
{
    installLinkContext(m_context.get());
}

TLinkContextScope::~TLinkContextScope()
{
    // The threads end while their own context is still current, the way the
    // program ends them: the start-up first (it drives the others), the frame
    // sender last.
    LoadProgramOff();
    SignalThreadFinish();
    WeatherReaderStop();
    OdczytRamkaOff();
    WysylanieRamkaOff();
    installLinkContext(m_previous);
}

} // namespace zyl

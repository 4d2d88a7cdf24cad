#pragma once
// A run the status check has stopped (Is_Pomiar_Start cleared while the
// page still shows Stop), met first by one of the three things that can:
// the check's own report to the page, the operator's Stop, or the page's
// restart when the head is back.
//
//   for (TCutRunEnd end : kCutRunEnds) {
//       ... start a run, then Is_Pomiar_Start.store(false);
//       meetCutRun(*fx.page, end, [&] { fx.c().StartButtonClick(); });
//   }

#include "app/page.h"
#include "core/enums.h"

#include <functional>

namespace zyl::testsupport {

enum class TCutRunEnd { StatusCheck, StopButton, Restart };

inline constexpr TCutRunEnd kCutRunEnds[] = {TCutRunEnd::StatusCheck, TCutRunEnd::StopButton, TCutRunEnd::Restart};

// `stop` presses the page's Start/Stop button.
inline void meetCutRun(TPage& page, TCutRunEnd end, const std::function<void()>& stop)
{
    if (end == TCutRunEnd::StatusCheck)
        page.PokazKomunikatGlowicy(_error_sygnal);
    else if (end == TCutRunEnd::Restart)
        page.Restart();
    else
        stop();
}

} // namespace zyl::testsupport

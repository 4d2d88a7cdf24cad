#pragma once
// The service page's side of the head link's displays and sinks.
//
// The shell's own sinks (app/shellwiring.cpp) serve the live display, the
// menu page and the configuration window; the wrappers here add what the
// service page shows and hand everything else on to them. They run on the
// link's threads: each takes the values it is given (or reads them there
// and then) and posts the work to the main thread, so the reader and the
// sender never wait for a window. The sniffer and circle lines go into
// their buffered files straight away.

#include "app/filedispatch.h"
#include "link/decoder_adcdsp.h"
#include "link/decoder_sys.h"
#include "link/headio.h"
#include "link/meteothread.h"
#include "link/receiver.h"

#include <QtCore/QPointer>

#include <memory>

namespace zyl {

class TMainForm;
class TServicePage;

// The service page of `form` (null when it has none, or the window is gone).
TServicePage* ServicePageOf(const QPointer<TMainForm>& form);

std::shared_ptr<IAdcDspDisplay> WithServiceDisplays(std::shared_ptr<IAdcDspDisplay> inner, TMainForm& form);
std::shared_ptr<IWeatherSink> WithServiceDisplays(std::shared_ptr<IWeatherSink> inner, TMainForm& form);
std::shared_ptr<IReceiverSink> WithServiceDisplays(std::shared_ptr<IReceiverSink> inner, TMainForm& form);
// Not owned: `inner` must outlive the result.
std::unique_ptr<ISysDisplay> WithServiceDisplays(ISysDisplay* inner, TMainForm& form);
// The sent-frame sniffer file.
std::shared_ptr<ISentFrameSink> ServiceSentFrameSink();

// The save dialog of the program's text log: "Log File (*.txt)", the name
// "Log_", no extension added to what the operator types.
TFileRequest LogFileSaveRequest();

// The settings hooks of the service tabs and the log file's save dialog.
void InstallServiceSettingsHooks(TMainForm& form);
// The program-wide DSP EEPROM image, fed by the DSP decoder; taken back by
// UninstallServiceLinks.
void InstallEeprom2D();
void UninstallServiceLinks();

} // namespace zyl

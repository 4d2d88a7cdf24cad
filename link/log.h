#pragma once
// Logging categories of the head link. logCaught() comes from core/log.h.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylLinkReceiver)   // zyl.link.receiver: frames read and decoded
Q_DECLARE_LOGGING_CATEGORY(zylLinkSender)     // zyl.link.sender: commands to the head
Q_DECLARE_LOGGING_CATEGORY(zylLinkSignal)     // zyl.link.signal: signal reading and capture
Q_DECLARE_LOGGING_CATEGORY(zylLinkWeather)    // zyl.link.weather: weather station
Q_DECLARE_LOGGING_CATEGORY(zylLinkStartup)    // zyl.link.startup: start-up after a connect
Q_DECLARE_LOGGING_CATEGORY(zylLinkTransport)  // zyl.link.transport: USB, serial, Bluetooth, simulator

} // namespace zyl

/*
 * Defines the six logging categories the link code writes to; each string is the name Qt's filter
 * rules match.
 */
#include "link/log.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylLinkReceiver, "zyl.link.receiver")
Q_LOGGING_CATEGORY(zylLinkSender, "zyl.link.sender")
Q_LOGGING_CATEGORY(zylLinkSignal, "zyl.link.signal")
Q_LOGGING_CATEGORY(zylLinkWeather, "zyl.link.weather")
Q_LOGGING_CATEGORY(zylLinkStartup, "zyl.link.startup")
Q_LOGGING_CATEGORY(zylLinkTransport, "zyl.link.transport")

} // namespace zyl

#pragma once
// What the connection routines tell the program about the head's link. The
// routines report, the program decides where it shows: app/ maps every event
// onto the windows that exist (splash, intro page, the service page's
// connection tab, the configuration window, the link indicator and the
// status bars). Events come on the main thread, except ConnectionLogChanged,
// which a worker may report.

#include <QtCore/QString>

#include <utility>

namespace zyl {

// The link a connect opened, as the service page's radio buttons show it.
enum class TLinkRadio { USB, Bluetooth, Symulator };

enum class TLinkEventKind {
    ConnectStarted,        // a connect begins: device lists take no new choice
    Attempt,               // one try; text: its caption, "usb (0)", "BT (1)"...
    AttemptsEnded,         // the tries are over, whatever they gave
    Connected,             // the link is open; link: the kind it was opened as
    Disconnecting,         // a disconnect begins: the head's transmissions stop
    Disconnected,          // the link is closed
    StatusText,            // text: the connection's status
    Reconnecting,          // text: the notice of a reconnect
    SearchAvailable,       // flag: a device search may start
    ConnectionLogChanged,  // the connection log (WyswietlPolaczenieTerminalSL) changed
    LinkIndicator,         // text: the indicator's (empty: none); flag: highlighted blink phase
    HeadStatusChanged,     // what the head status bars show changed
    LinkLost,              // the link was lost; text: what the operator is told;
                           // flag: a measurement run was ended with it
};

struct TLinkEvent {
    TLinkEvent(TLinkEventKind k, QString t = {}, bool f = false) : kind(k), text(std::move(t)), flag(f) {}

    TLinkEventKind kind;
    QString text;
    bool flag = false;
    TLinkRadio link = TLinkRadio::USB;
};

class ILinkEventSink {
public:
    virtual ~ILinkEventSink() = default;
    virtual void linkEvent(const TLinkEvent& event) = 0;
};

} // namespace zyl

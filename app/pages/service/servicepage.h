#pragma once
// Page 12: the hidden service page for the maker's technicians. The view
// (app/pages/service/serviceview.h) holds its notebooks, the controller
// (app/pages/service/servicecontroller.h) the head's service commands, the frame
// tools and the displays. The connection tab's buttons run the connection
// routines of link/connection.h; what those routines show comes back through
// the program's connection host (app/connectionwindow.h).

#include "app/page.h"
#include "app/pages/service/servicecontroller.h"
#include "link/connection.h"
#include "service/alignment.h"

#include <cstdint>
#include <vector>

namespace zyl {

class TServiceView;
class TAlignmentView;
class TServiceOpticsController;
struct TWeatherLabel;
enum class TServiceVersionField;

// Whether a box of the service page is ticked; false while the window has
// no service page.
bool ServiceCheckTicked(const TMainForm& form, TServiceCheck c);

class TServicePage : public TPage {
    Q_OBJECT
public:
    explicit TServicePage(TMainForm& form, TServicePageHooks hooks = {});

    TServiceController& controller() const { return *m_controller; }
    // The detector and optics tabs ("XY", "new XY", "XYZ", "Optyka").
    TServiceOpticsController& optics() const { return *m_optics; }

    void AfterPagesCreated() override;
    void Shown() override;

    // The page has no menu (the default hides every item); the head's status
    // bar shows below it as on every page past the menu, its own status bar
    // says what its commands did.

    // A five-digit version d1 d2 d3 d4 d5 as "d1.d2d3.d4d5" (10203 is
    // "1.02.03"); a four-digit one d1 d2 d3 d4 as "d1.d2.d3d4" (1203 is
    // "1.2.03"). 0 is "0".
    static QString VersionText5(std::int32_t wersja);
    static QString VersionText4(std::int32_t wersja);

    // ---- button handlers (public so the shell and tests run them as the
    // operator would)
    void SerwisPolaczeniePolaczButtonClick();
    void SerwisPolaczenieRozlaczButtonClick();
    void SerwisPolaczenieResetButtonClick();
    void SerwisPolaczenieLoadButtonClick();
    void SerwisPolaczenieSzukajButtonClick();
    void SerwisUSBResetButtonClick();
    void SerwisPolaczenieUSBRadioButtonClick();

    // ---- what the connection routines show
    // Fills the device list from `lista` and selects its selected line.
    void SetDeviceItems(const TDeviceList& lista);
    TSelectedDevice WybraneUrzadzenie() const;
    TLinkRadio CheckedRadio() const;
    // Checks `radio` (the other two go off); runs no handler.
    void CheckRadio(TLinkRadio radio);
    // The remembered link of the settings: its radio button checked (1
    // Bluetooth, else USB), then the link choice.
    void ChooseLink(TTyp_Polaczenie typ);
    // Connected: connect, search and the link radio buttons off, disconnect
    // on, `radio` checked.
    void ShowConnected(TLinkRadio radio);
    // Disconnected: disconnect off, connect and the link radio buttons on.
    void ShowDisconnected();
    void EnableSearch(bool wlacz);
    void SetStatus(const QString& tekst);
    QString Status() const;
    // The connection log (WyswietlPolaczenieTerminalSL) copied into the
    // list, its last line selected. Main thread only.
    void WyswietlPolaczenieTerminal();
    // Start-up progress, 0..100.
    void WyswietlaniePostep(int pozycja);
    // A read-out of the version tab.
    void PokazWersje(TServiceVersionField pole, const QString& tekst);
    QString Wersja(TServiceVersionField pole) const;

    // ---- the link's displays that draw on the view itself
    void WyswietlMeteoSerwis(const std::vector<TWeatherLabel>& etykiety);
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    // The signal circle of the "ZYL" tab.
    void AddZYLSeriesPoint(double x, double y);
    void RemoveOldestZYLSeriesPoint(int n);
    int ZYLSeriesCount() const;
    // The decoder's repaint of the circle (every ZYLOdzwiezWykresStep frames).
    void RefreshServiceZYLChart();
    // The tab on screen of the main notebook.
    TServiceTab currentTab() const;

    // ---- the beams on the "3D" chart
    // Written by the XY display routine before it calls XYUpdate.
    TSignalReader SignalReader;
    void XYUpdate();
    TAlignmentView* alignmentView() const;

private:
    TServiceView* m_view = nullptr;
    TServiceController* m_controller = nullptr;
    TServiceOpticsController* m_optics = nullptr;
    TDeviceList m_deviceItems;
};

} // namespace zyl

#pragma once
// The head status bar at the bottom of the main window: six coloured fields
// (link, laser, signal, velocity, weather sensors, rotary link) painted from
// the current device message kind, a table hint per field and a repair action
// on a click.

#include "core/enums.h"
#include "core/units.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace zyl {

// Everything one paint of the bar reads.
struct TStatusBarState {
    TTyp_Komunikat Typ_Komunikat = _error_polaczenie;
    bool Stabilizacja_warning = false;
    bool superSpeedAvailable = false;
    bool superSpeedEnabled = false;
    bool SkyvaneTempOn = false;
    bool TempInRange = true;
    std::uint32_t skyvane_reconnect_time = 0;
    bool skyvane_reconnect_status = false;
    bool Is_Rotary_Present = false;
    bool Is_Rotary_Link = false;
    bool Is_Rotary_Pomiar = false;
};

// The current program-wide values.
TStatusBarState StatusBarStateFromGlobals();

inline constexpr int StatusPanelCount = 6;
// Drawn text key and hint key prefix of each field.
inline constexpr std::array<const char*, StatusPanelCount> StatusPanelKey = {
    "StatusBarConn", "StatusBarLaser", "StatusBarSignal",
    "StatusBarVel",  "StatusBarSensors", "StatusBarRotLink"};
inline constexpr std::array<const char*, StatusPanelCount> StatusPanelHint = {
    "StatusCon", "StatusLas", "StatusSig", "StatusVel", "StatusSen", "StatusRot"};

// Field colours; grey is the palette's button face.
inline const QColor StatusRed{255, 0, 0};
inline const QColor StatusGreen{0, 128, 0};
inline const QColor StatusYellow{255, 255, 0};
inline const QColor StatusOrange{255, 165, 0};
inline const QColor StatusDisplayOrange{255, 153, 0};

// Fill colour of field `panel` (0..5; other numbers give grey).
QColor PanelColour(int panel, const TStatusBarState& s, const QColor& szary);
// Font colour of the two large readings: display orange while a rotary
// measurement waits for an unlinked rotary device, yellow otherwise.
QColor ReadingColour(const TStatusBarState& s);

// Field under x for fields of the given widths: the first whose right edge
// lies beyond x; past the last field the last one.
int PanelUnderX(int x, const std::array<int, StatusPanelCount>& szerokosci);

// Hint table of one field. `texts` are the header and the five rows; each
// holds two columns split at the first "|". Lines are joined by CR LF.
QString TableFromTexts(const std::array<QString, 6>& texts);
// The header line of the table (title line, CR LF, rule line) and one row.
QString HeaderT(const QString& txt, int maxCol1, int maxCol2);
QString RowT(const QString& txt, int maxCol1, int maxCol2);
// The language texts of field `nr_panelu`. For the sensors field, rows 4 and
// 5 come from the captions of the linear page's weather labels: T1, T2, T3,
// air temperature, pressure, humidity (missing ones count as empty).
QString tabelka(int nr_panelu, const QStringList& pogodaEtykiety = {});

// What a click on a field may do beyond queueing frames; the main window
// and the linear page fill these in.
struct TStatusBarActions {
    std::function<void()> KonfiguracjaOn;
    std::function<void()> RestartOknaPomiarowego;
    std::function<void(const QString&)> LinearMessage;  // LinioweKomunikatLabel
    std::function<void()> RotaryLinkClick;                  // RotaryLinkSpeedButton
    // Queues a frame; empty: WysylanieRamka.
    std::function<bool(int, int, int, int)> SendFrame;
    // A pause that keeps the window alive; empty: 50 ms sleep and event processing.
    std::function<void(int)> WaitAction;
    // Millisecond tick for the weather-station reconnect; empty: monotonic clock.
    std::function<std::uint32_t()> Tick;
};

class TLinearStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TLinearStatusBar(QWidget* parent = nullptr);

    // Source of the state painted; empty restores the program-wide values.
    void setStateSource(std::function<TStatusBarState()> zrodlo);
    void setActions(TStatusBarActions akcje) { m_actions = std::move(akcje); }
    // Called with the reading colour whenever the rotary field is painted.
    void setReadingColourHook(std::function<void(const QColor&)> hook) { m_readingColour = std::move(hook); }
    // Captions for the sensors field's hint rows (see tabelka).
    void setWeatherLabels(std::function<QStringList()> f) { m_weather = std::move(f); }

    std::array<int, StatusPanelCount> panelWidths() const;
    QRect panelRect(int panel) const;

    // Repaint now when visible and something shown has changed (colours,
    // texts, the reading colour, a finished reconnect); otherwise nothing.
    void StatusBarRepaint();
    // Paints so far (for the repaint rate).
    int PaintCount() const { return m_paints; }
    // The repair action of a field.
    void Repair(int panel);

    // The hint shown for a field: the table with LF line ends.
    QString podpowiedz(int panel) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    TStatusBarState stan() const;
    // One field: its colour, its text, and what painting it settles.
    void LinioweStatusBarDrawPanel(QPainter& p, int panel, const QRect& r, const TStatusBarState& s,
                                   const QColor& szary);
    void czekaj(int ms);
    bool wyslij(int cel, int rozkaz, int h, int l);

    std::function<TStatusBarState()> m_source;
    TStatusBarActions m_actions;
    std::function<void(const QColor&)> m_readingColour;
    std::function<QStringList()> m_weather;

    // What a paint shows; a repaint that would show the same is skipped.
    struct TLook {
        std::array<QRgb, StatusPanelCount> kolory{};
        QRgb odczyt = 0;
        bool reconnectEnding = false;  // the paint clears the reconnect time
        QStringList teksty;
        QSize rozmiar;
        QRgb szary = 0;
        bool operator==(const TLook&) const = default;
    };
    TLook appearance(const TStatusBarState& s) const;
    TLook m_painted;
    bool m_isPainted = false;
    int m_paints = 0;
};

// ---------------------------------------------------------------- page status bars

// What the status bar of a measurement page shows; the page on screen fills
// it in (its run store, menus and settings) and applies the result.
struct TPageStatusState {
    int strona = 0;          // activePageMeasurementIndex
    int runs = 0;            // runs in the run store
    int last = 0;            // points of the last run (when runs > 0)
    // positioning
    QString pointSource;   // caption of the checked target-source menu item
    int Pozycjonowanie_Liczba_Cykl = 0;
    int Pozycjonowanie_Metoda = 0;
    bool stopCycle = false;   // StopCyklMenuItem checked
    QString stopCycleCaption;
    // straightness
    int Prostoliniowosc_Metoda = 0;
    int Prostoliniowosc_Rodzaj_Statystyki = 0;
    bool Is_PomiarProstoliniowosc_OK = false;
    double Dlugosc_Podstawka = 0.0;          // base unit
    TDystans_Unit positionUnit = _mm;    // TypDystansUnit(_typ_dystans, ...)
    // flatness
    int Mapa_Plaskosci_Metoda = 0;
    int Cykl_Wyswietlany = 0;  // also the run the positioning table lists
    int Mapa_Plaskosci_Liczba_Poziomych = 0;
    int Mapa_Plaskosci_Liczba_Pionowych = 0;
    // FFT
    int FFT_Metoda = 0;
    int FFT_Ciagly_Liczba_Probek = 0;
    int FFT_Pojedynczy_Liczba_Probek = 0;
    TTyp_Polaczenie Typ_Polaczenie = _brak_polaczenia;
};

struct TPageStatusPanels {
    QString nazwa;            // objectName of the page's status bar
    QStringList teksty;       // panel texts
    QList<int> szerokosci;    // panel widths; empty: leave them as they are
};

// The status bar texts and widths of the page in `s.strona` for a bar of
// client width `cw`; nothing for pages without a status line.
std::optional<TPageStatusPanels> WyswietlanieStatus(const TPageStatusState& s, int cw);

} // namespace zyl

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

namespace zyl {

// Everything one paint of the bar reads.
struct TStatusBarStan {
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
TStatusBarStan StatusBarStanZGlobali();

inline constexpr int LiczbaPaneliStatusu = 6;
// Drawn text key and hint key prefix of each field.
inline constexpr std::array<const char*, LiczbaPaneliStatusu> StatusPanelKlucz = {
    "StatusBarConn", "StatusBarLaser", "StatusBarSignal",
    "StatusBarVel",  "StatusBarSensors", "StatusBarRotLink"};
inline constexpr std::array<const char*, LiczbaPaneliStatusu> StatusPanelPodpowiedz = {
    "StatusCon", "StatusLas", "StatusSig", "StatusVel", "StatusSen", "StatusRot"};

// Field colours; grey is the palette's button face.
inline const QColor StatusCzerwony{255, 0, 0};
inline const QColor StatusZielony{0, 128, 0};
inline const QColor StatusZolty{255, 255, 0};
inline const QColor StatusPomaranczowy{255, 165, 0};
inline const QColor StatusWyswietlaczPomaranczowy{255, 153, 0};

// Fill colour of field `panel` (0..5; other numbers give grey).
QColor KolorPanelu(int panel, const TStatusBarStan& s, const QColor& szary);
// Font colour of the two large readings: display orange while a rotary
// measurement waits for an unlinked rotary device, yellow otherwise.
QColor KolorOdczytu(const TStatusBarStan& s);

// Field under x for fields of the given widths: the first whose right edge
// lies beyond x; past the last field the last one.
int PanelPodX(int x, const std::array<int, LiczbaPaneliStatusu>& szerokosci);

// Hint table of one field. `texts` are the header and the five rows; each
// holds two columns split at the first "|". Lines are joined by CR LF.
QString TabelkaZTekstow(const std::array<QString, 6>& texts);
// The header line of the table (title line, CR LF, rule line) and one row.
QString HeaderT(const QString& txt, int maxCol1, int maxCol2);
QString RowT(const QString& txt, int maxCol1, int maxCol2);
// The language texts of field `nr_panelu`. For the sensors field, rows 4 and
// 5 come from the captions of the linear page's weather labels: T1, T2, T3,
// air temperature, pressure, humidity (missing ones count as empty).
QString tabelka(int nr_panelu, const QStringList& pogodaEtykiety = {});

// What a click on a field may do beyond queueing frames; the main window
// and the linear page fill these in.
struct TStatusBarAkcje {
    std::function<void()> KonfiguracjaOn;
    std::function<void()> RestartOknaPomiarowego;
    std::function<void(const QString&)> LinioweKomunikat;  // LinioweKomunikatLabel
    std::function<void()> RotaryLinkKlik;                  // RotaryLinkSpeedButton
    // Queues a frame; empty: WysylanieRamka.
    std::function<bool(int, int, int, int)> WyslijRamke;
    // A pause that keeps the window alive; empty: 50 ms sleep and event processing.
    std::function<void(int)> Czekaj;
    // Millisecond tick for the weather-station reconnect; empty: monotonic clock.
    std::function<std::uint32_t()> Tick;
};

class TLinioweStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TLinioweStatusBar(QWidget* parent = nullptr);

    // Source of the state painted; empty restores the program-wide values.
    void setZrodloStanu(std::function<TStatusBarStan()> zrodlo);
    void setAkcje(TStatusBarAkcje akcje) { m_akcje = std::move(akcje); }
    // Called with the reading colour whenever the rotary field is painted.
    void setKolorOdczytuHook(std::function<void(const QColor&)> hook) { m_kolorOdczytu = std::move(hook); }
    // Captions for the sensors field's hint rows (see tabelka).
    void setPogodaEtykiety(std::function<QStringList()> f) { m_pogoda = std::move(f); }

    std::array<int, LiczbaPaneliStatusu> szerokosciPaneli() const;
    QRect prostokatPanelu(int panel) const;

    // Repaint now when visible and something shown has changed (colours,
    // texts, the reading colour, a finished reconnect); otherwise nothing.
    void StatusBarRepaint();
    // Paints so far (for the repaint rate).
    int PaintCount() const { return m_malowania; }
    // The repair action of a field.
    void Napraw(int panel);

    // The hint shown for a field: the table with LF line ends.
    QString podpowiedz(int panel) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    TStatusBarStan stan() const;
    void czekaj(int ms);
    bool wyslij(int cel, int rozkaz, int h, int l);

    std::function<TStatusBarStan()> m_zrodlo;
    TStatusBarAkcje m_akcje;
    std::function<void(const QColor&)> m_kolorOdczytu;
    std::function<QStringList()> m_pogoda;

    // What a paint shows; a repaint that would show the same is skipped.
    struct TWyglad {
        std::array<QRgb, LiczbaPaneliStatusu> kolory{};
        QRgb odczyt = 0;
        bool koniecPonownegoLaczenia = false;  // the paint clears the reconnect time
        QStringList teksty;
        QSize rozmiar;
        QRgb szary = 0;
        bool operator==(const TWyglad&) const = default;
    };
    TWyglad wyglad(const TStatusBarStan& s) const;
    TWyglad m_namalowany;
    bool m_jestNamalowany = false;
    int m_malowania = 0;
};

// ---------------------------------------------------------------- page status bars

// What the status bar of a measurement page shows; the page on screen fills
// it in (its run store, menus and settings) and applies the result.
struct TStatusStronyStan {
    int strona = 0;          // activePageMeasurementIndex
    int runs = 0;            // runs in the run store
    int last = 0;            // points of the last run (when runs > 0)
    // positioning
    QString zrodloPunktow;   // caption of the checked target-source menu item
    int Pozycjonowanie_Liczba_Cykl = 0;
    int Pozycjonowanie_Metoda = 0;
    bool stopCykl = false;   // StopCyklMenuItem checked
    QString stopCyklCaption;
    // straightness
    int Prostoliniowosc_Metoda = 0;
    int Prostoliniowosc_Rodzaj_Statystyki = 0;
    bool Is_PomiarProstoliniowosc_OK = false;
    double Dlugosc_Podstawka = 0.0;          // base unit
    TDystans_Unit jednostkaPozycji = _mm;    // TypDystansUnit(_typ_dystans, ...)
    // flatness
    int Mapa_Plaskosci_Metoda = 0;
    int Cykl_Wyswietlany = 0;
    int Mapa_Plaskosci_Liczba_Poziomych = 0;
    int Mapa_Plaskosci_Liczba_Pionowych = 0;
    // FFT
    int FFT_Metoda = 0;
    int FFT_Ciagly_Liczba_Probek = 0;
    int FFT_Pojedynczy_Liczba_Probek = 0;
    TTyp_Polaczenie Typ_Polaczenie = _brak_polaczenia;
};

struct TPasekStronyStatus {
    QString nazwa;            // objectName of the page's status bar
    QStringList teksty;       // panel texts
    QList<int> szerokosci;    // panel widths; empty: leave them as they are
};

// The status bar texts and widths of the page in `s.strona` for a bar of
// client width `cw`; nothing for pages without a status line.
std::optional<TPasekStronyStatus> WyswietlanieStatus(const TStatusStronyStan& s, int cw);

} // namespace zyl

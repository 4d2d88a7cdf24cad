#pragma once
// The main menu's widgets: the panel (this widget, "MenuPanel") with its two
// bands, the picture, the measurement buttons in an upper row of four and a
// lower row of eleven, the arrows, configuration and exit, the version and
// notice labels, the link indicator and the update panel (hidden until a
// newer version is found). The view places them from the
// geometry the page computes and reports clicks as a signal.
//
// Main thread only.

#include "app/screenfit.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace zyl {

// The buttons of the menu page.
enum class TMenuKlawisz : int {
    // Upper row.
    Liniowe,
    Pozycjonowanie,
    Prostoliniowosc,
    DP3D,
    // Lower row, in order.
    Rotary,
    DP,
    DS,
    Pitch,
    FFT,
    Dynamic,
    MapaPlaskosci,
    Rownoleglosc,
    Prostopadlosc,
    SquarenessDiagonal,
    DC,
    // Arrows, configuration and exit.
    StrzalkaLewo,
    StrzalkaPrawo,
    Konfiguracja,
    LastPosition,
    // Below the rows.
    Predkosc,
    StraightnessAnalysis,
    Cyrkulacja,  // the vibration page's circularity mode
    Liczba
};

class TMenuView : public QWidget {
    Q_OBJECT
public:
    explicit TMenuView(QWidget* parent = nullptr);

    // Places every widget for the panel's size; the lower row shows the
    // buttons `g.bottomVisible` says.
    void rozmiesc(const TMenuHorizontalLayout& g, const TMenuVerticalLayout& v);
    void pokazStrzalki(const TMenuArrows& s);
    void pokazWersje(const QString& wersja, const QString& nota);
    QString wersja() const;
    QString nota() const;
    void pokazNumerSystemu(const QString& tekst);
    QString numerSystemu() const;
    // The panel's own background colour.
    QColor kolorTla() const;
    // A click on a button as the operator makes it (its handlers run).
    void kliknij(TMenuKlawisz k);
    // The update panel.
    void pokazAktualizacje(bool widoczny);
    bool aktualizacjaWidoczna() const;
    // A click on its Yes (true) or No button as the operator makes it.
    void odpowiedzAktualizacji(bool tak);

Q_SIGNALS:
    void klikniety(zyl::TMenuKlawisz k);
    void aktualizacjaOdpowiedziana(bool tak);

private:
    QPushButton* dodaj(TMenuKlawisz k, const QString& name, const QString& caption);
    // The logo in the picture area, sized to it.
    void pokazLogo();
    QPushButton* klawisz(TMenuKlawisz k) const { return m_klawisze[std::size_t(k)]; }

    QFrame* MenuGoraPanel = nullptr;
    QFrame* MenuDolPanel = nullptr;
    QLabel* MenuImage = nullptr;
    QLabel* MenuWersjaLabel = nullptr;
    QLabel* MenuWersjaSNSystemLabel = nullptr;
    QLabel* MenuNotaLabel = nullptr;       // the maker's notice
    QLabel* TypPolaczeniaLabel = nullptr;  // link indicator, driven by the connection timer
    std::array<QPushButton*, std::size_t(TMenuKlawisz::Liczba)> m_klawisze{};
    QFrame* UpdatePanel = nullptr;
    QLabel* UpdateTitleLabel = nullptr;
    QLabel* UpdateMessageLabel = nullptr;
    QPushButton* UpdateYesButton = nullptr;
    QPushButton* UpdateNoButton = nullptr;
};

} // namespace zyl

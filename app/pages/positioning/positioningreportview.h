#pragma once
// The positioning report's widgets: the three charts with their grids and
// labels, the result panel with the standard and machine choices, the browse
// and report button rows, the chart pop-up menu and the status line. The
// view draws what the controller hands it and reports the operator's
// actions as signals; it reads no store and decides nothing.
//
// Main thread only.

#include "app/pages/positioning/positioningreportcontroller.h"

#include <QtWidgets/QWidget>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zyl {

class TChart;
class TChartAxis;
class TExtStringGrid;
struct TPageStatusPanels;

class TPozycjonowanieRaportView : public QWidget, public IPositioningReportCharts {
    Q_OBJECT
public:
    explicit TPozycjonowanieRaportView(QWidget* parent = nullptr);
    ~TPozycjonowanieRaportView() override;

    // ------------------------------------------------ IPositioningReportCharts
    TReportDrawingResult rysuj(const TCykl& W, const TReportDrawing& r, TMainStores& stores) override;

    // ------------------------------------------------ display
    void pokazStan(const TRaportStanWidoku& s);
    void pokazWyniki(const std::vector<TResultRow>& wiersze);
    // The main chart the report prints, and the print and preview buttons.
    TChart* raportChart() const { return PozycjonowanieRaportWykresChart; }
    // The main chart and the horizontal and vertical straightness charts.
    std::array<TChart*, 3> raportCharts() const
    {
        return {PozycjonowanieRaportWykresChart, PozycjonowanieRaportWykresXChart, PozycjonowanieRaportWykresYChart};
    }
    QList<QPushButton*> przyciskiDruku() const { return {PozycjonowanieRaportPodgladButton, PozycjonowanieRaportDrukujButton}; }
    void pokazLuz(const QString& tekst, bool widoczny);
    // The runs left out of the evaluation; empty: the line is hidden.
    void pokazPominiete(const QString& tekst);
    void pokazDs(const QString& xPrzod, const QString& xTyl, const QString& yPrzod, const QString& yTyl);
    void pokazTabeleOdchylek(bool widoczna);
    void pokazPierwszaZakladke();
    void pokazStatus(const TPageStatusPanels& pasek);
    // Column widths of the deviation grids for the view's current size.
    void dopasujSiatki(bool jednokierunkowy, int szerokoscScrollbar);
    // Refills the machine list (the name shown stays chosen); false when the
    // list could not be loaded. Gives the index now chosen.
    int wypelnijMaszyny(bool dostepne);
    // The chart of the pop-up menu's Y-axis item (or the main chart).
    TChartAxis* osYMenu() const;
    bool kopiujDoSchowka() const;
    int szerokoscStatusu() const;

    // The standard and the abscissa shown, without signals.
    void ustawWybory(int norma, bool pointNumber);
    void ustawNumerPunktu(bool pointNumber);
    // The choices on screen.
    int norma() const;
    int maszyna() const;
    bool pointNumber() const;

Q_SIGNALS:
    void normaWybrana(int indeks);
    void maszynaWybrana(int indeks);
    void pierwszyKlik();
    void poprzedniKlik();
    void nastepnyKlik();
    void ostatniKlik();
    void raportKlik();
    void usunKlik();
    void dodajKlik();
    void wrocZPrzegladaniaKlik();
    void menuKlik();
    void wrocZRaportuKlik();
    void parametryKlik();
    void podgladKlik();
    void drukujKlik();
    void numerPunktuKlik();
    void dystansKlik();
    // The abscissa mark moved (from code or from a click).
    void numerPunktuZaznaczony(bool zaznaczony);
    void osYKlik();
    void kopiujKlik();
    // A point of a run line of the X (osX) or Y chart at abscissa `x`.
    void liniaCykluKliknieta(bool osX, double x);
    // Mouse up in a deviation grid in column `kolumna`.
    void siatkaKliknieta(int kolumna);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void assembleCharts(QWidget* zakladkaX, QWidget* zakladkaY, QWidget* zakladkaZ);
    void buildButtons();
    void buildChartMenu();
    void connectGrid(TExtStringGrid* grid);
    TReportViews widoki() const;
    void odswiezWykresZakladki();

    std::unique_ptr<TReportChart> MainChart, ChartX, ChartY;
    // The chart whose pop-up menu is open.
    TChart* m_chartMenu = nullptr;
    // The scroll bar's width the grids were last fitted with.
    int m_szerokoscScrollbar = 0;

    QTabWidget* PozycjonowanieRaportPageControl = nullptr;
    QWidget* PozycjonowanieRaportXTabSheet = nullptr;
    QWidget* PozycjonowanieRaportYTabSheet = nullptr;
    QWidget* PozycjonowanieRaportZTabSheet = nullptr;
    TChart* PozycjonowanieRaportWykresChart = nullptr;
    TChart* PozycjonowanieRaportWykresXChart = nullptr;
    TChart* PozycjonowanieRaportWykresYChart = nullptr;
    QLabel* PozycjonowanieRaportLuzLabel = nullptr;
    QLabel* PozycjonowanieRaportPominieteLabel = nullptr;
    QFrame* PozycjonowanieRaportWynikiPanel = nullptr;
    QLabel* PozycjonowanieRaportNormaLabel = nullptr;
    QLabel* PozycjonowanieRaportWynikiLabel = nullptr;
    QLabel* PozycjonowanieRaportMaszynaLabel = nullptr;
    QComboBox* PozycjonowanieRaportNormaComboBox = nullptr;
    QComboBox* PozycjonowanieRaportMaszynaComboBox = nullptr;
    TExtStringGrid* PozycjonowanieRaportWynikiStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieRaportOdchylkaStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieRaportOdchylkaXStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieRaportOdchylkaYStringGrid = nullptr;
    QFrame* PozycjonowanieRaportDsXPanel = nullptr;
    QLabel* PozycjonowanieRaportDsXLabel = nullptr;
    QLabel* PozycjonowanieRaportDsXBackwardLabel = nullptr;
    QFrame* PozycjonowanieRaportDsYPanel = nullptr;
    QLabel* PozycjonowanieRaportDsYLabel = nullptr;
    QLabel* PozycjonowanieRaportDsYBackwardLabel = nullptr;

    QTabWidget* PozycjonowanieMenuRaportPageControl = nullptr;
    QWidget* PozycjonowanieRaportPrzegladanieTabSheet = nullptr;
    QWidget* PozycjonowanieRaportDrukowanieTabSheet = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladaniePierwszySpeedButton = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladanieNastepnySpeedButton = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladanieOstatniSpeedButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieButton = nullptr;  // "&Raport"
    QPushButton* PozycjonowanieRaportPrzegladanieUsunButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieWrocButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieMenuButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieDodajButton = nullptr;
    QPushButton* PozycjonowanieRaportPodgladButton = nullptr;
    QPushButton* PozycjonowanieRaportDrukujButton = nullptr;
    QPushButton* PozycjonowanieRaportWrocButton = nullptr;
    QPushButton* PozycjonowanieRaportParametryButton = nullptr;

    QMenu* PozycjonowanieRaportPopupMenu = nullptr;
    QMenu* PozycjonowanieRaportOsXMenuItem = nullptr;
    QAction* PozycjonowanieRaportNumerPunktuMenuItem = nullptr;
    QAction* PozycjonowanieRaportDystansMenuItem = nullptr;
    QAction* PozycjonowanieRaportOsYMenuItem = nullptr;
    QAction* PozycjonowanieRaportParametryWyswietlaniaMenuItem = nullptr;
    QAction* PozycjonowanieRaportKopiujDoSchowkaMenuItem = nullptr;

    QWidget* PozycjonowanieRaportStatusBar = nullptr;
    QLabel* PozycjonowanieRaportStatusPanel[3] = {nullptr, nullptr, nullptr};
};

} // namespace zyl

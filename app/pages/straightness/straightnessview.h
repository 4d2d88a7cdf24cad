#pragma once
// The widgets of page 7 (the straightness run): method list, Start, zero,
// accept and Menu buttons, the optics buttons, the cycle panel, the browse
// buttons, the head message, the prompt over the vertical chart, the
// vertical and horizontal charts with their range texts and end-point
// arrows, and the deviation grid. It shows what it is handed and reports
// what the operator does; no logic, no store.
//
// Main thread only.

#include "app/pages/straightness/straightnesscontroller.h"

#include "platform/chart/chartlegend.h"

#include <QtWidgets/QWidget>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace zyl {

class TALProgressBar;

class TChart;
class TChartSeries;
class TDisplay;
class TLineSeries;
class TPointSeries;
class TMPKArrow;
class TMPKArrowLayer;
class TStraightnessLinePanel;
class TStraightnessStatusBar;

class TProstoliniowoscView : public QWidget {
    Q_OBJECT
public:
    explicit TProstoliniowoscView(QWidget* parent = nullptr);
    ~TProstoliniowoscView() override;

    TChart* verticalChart() const { return m_pionowy; }
    TChart* horizontalChart() const { return m_poziomy; }
    int statusBarWidth() const;
    // Around a preview or print: the charts print as they are shown, the run
    // with the mean and the marks of every run, named on the legend (the run
    // as `run`); both arrows are hidden, and the end puts them back.
    void beginReport(const QString& run);
    void endReport();
    // The end-point arrows (0, 1) and how many of them stand on a point
    // and are shown.
    const TMPKArrow& arrow(int k) const;
    int shownArrows() const;
    // The top of the digits selector (its "maximum", set by the unit routine).
    int digitsMaximum() const;
    // The angular methods' mark at (5, 5) of the vertical chart is shown.
    bool arrowErrorShown() const;

public Q_SLOTS:
    void showControl(zyl::TStraightnessControl k, bool widoczna);
    void enableControl(zyl::TStraightnessControl k, bool dostepna);
    void setControlText(zyl::TStraightnessControl k, const QString& tekst);
    void showMethodItem(int item);
    void showOptics(int typKorekty);
    void showPrompt(const QString& tekst);
    void showDwell(int maksimum, int pozycja);
    // The signal level of the head's latest sample, and its range.
    void showSignalLevel(int poziom);
    void showSignalLevelRange(int min, int max);
    void addChartPoint(const zyl::TStraightnessChartData& dane);
    void showChartTitle(const QString& pionowy, const QString& poziomy);
    void redrawCharts(const zyl::TStraightnessChartData& dane, bool zachowajZoom);
    void showRangeTexts(const QString& pionowy, const QString& poziomy);
    void showStatus(const QStringList& teksty, const QList<int>& szerokosci, bool pogrubiony);
    void showStatisticMenu(QPoint globalna, int rodzaj);
    void showLineItems(const QStringList& pozycje, int wybrana);
    void showMap(int wybrana);
    void lockLineOptics(bool zablokowane);
    // The check picture in place of the caption of the optics button that
    // is down (none down: nothing shown).
    void showOpticsCheck(bool widoczny);
    // The level picture beside the optics buttons: picture `obraz` of the
    // level's list (0 connected, 1 lost).
    void showTiltorImage(bool widoczny, int obraz);
    void showRemeasure(bool widoczny, bool punktWybrany);
    // The main reading with its decimals, and the 3D run's vertical and
    // horizontal deviations, each in its display unit.
    void showReading(double glowny, int precyzja, double pionowy, double poziomy);
    // The main display's decimals (the selector's tag).
    void showDigits(int cyfry);
    // The main display's sign pair: "+" down, or "-".
    void showSign(bool plus);
    // The sign calibration button's state picture ("StatusError", "StatusOK",
    // "StatusUndefined").
    void showSignCalibrationStatus(const QString& obrazek);
    void showArrowError(bool widoczny);

Q_SIGNALS:
    void startClicked();
    void zeroClicked();
    void acceptClicked();
    void menuClicked();
    void nextCycleClicked();
    void repeatClicked();
    void reportClicked();
    void previewClicked();
    void printClicked();
    void methodChosen(int item);
    void opticsClicked(int typKorekty);
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();
    void deleteFirstPointClicked();
    void deleteLastPointClicked();
    void pointClicked(int indeks);
    // A click on the deviation grid (its first column changes what it shows).
    void gridClicked();
    // An end-point arrow was dragged: the point indices of both arrows.
    void arrowsDragged(int p1, int p2);
    // Zoom, scroll or undo-zoom changed what the charts show: the x ranges
    // of the vertical and the horizontal chart.
    void visibleRangeChanged(double pionowyOd, double pionowyDo, double poziomyOd, double poziomyDo);
    // Chart menus: the x axis by point number (true) or position; the value
    // axis dialog of the vertical (true) or horizontal chart.
    void xAxisChosen(bool numerPunktu);
    void valueAxisClicked(bool pionowy);
    // Status bar: a click on a panel, a statistic chosen, a new width.
    void statusBarClicked(int panel, QPoint globalna);
    void statisticChosen(int rodzaj);
    void statusBarResized(int szerokosc);
    // Line mode.
    void backClicked();
    void newLineClicked();
    void measureLineClicked();
    void lineChosen(int indeks);
    void mapLineClicked(int linia);
    // 3D re-measure: a grid row, a chart pick (-1: no point there), the item.
    void gridRowPicked(int wiersz);
    void remeasurePicked(int punkt);
    void remeasureClicked();
    // The optics configuration and the sign calibration buttons.
    void opticsConfigClicked();
    void signCalibrationClicked();
    // The main display: its digits one step up (+1) or down (-1), its sign.
    void digitsStepped(int kierunek);
    void signPlusClicked();
    void signMinusClicked();
    // A chart display's zero button went down or up (vertical: Y, else X).
    void chartZeroToggled(bool pionowy, bool wcisniety);
    void quickAcceptToggled(bool szybko);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control(TStraightnessControl k) const;
    void drawArrows();
    // The deviation grid's columns: thirds for 3D, else two halves and the
    // horizontal column left out (ProstoliniowoscOdchylkaStringGridSzerokosc).
    void ProstoliniowoscOdchylkaStringGridSzerokosc();
    void reportVisibleRange();
    // The point of the clicked chart within 7 pixels of `px` (nearest), or -1.
    int pickPoint(bool pionowy, QPointF px) const;
    // A click on the vertical run's series picks its nearest point.
    void ProstoliniowoscWykresPionowyChartClickSeries(TChartSeries* s, int indeks, QPoint px);

    QComboBox* m_metoda = nullptr;
    QWidget* m_druk = nullptr;
    QPushButton* m_wroc = nullptr;
    QWidget* m_liniaPrzyciski = nullptr;  // line mode: New and Measure
    QToolButton* m_domierz = nullptr;
    QAction* m_domierzPozycja = nullptr;
    TStraightnessLinePanel* m_liniaPanel = nullptr;
    TStraightnessStatusBar* m_status = nullptr;
    std::array<std::pair<QAction*, QAction*>, 2> m_osXPozycje{};  // [vertical, horizontal]: number, distance
    QPushButton* m_start = nullptr;
    QPushButton* m_zero = nullptr;
    QPushButton* m_zalicz = nullptr;
    QPushButton* m_menu = nullptr;
    QWidget* m_optyka = nullptr;
    std::array<QToolButton*, 3> m_optykaPrzyciski{};
    QWidget* m_cykle = nullptr;
    QPushButton* m_nastepny = nullptr;
    QWidget* m_przegladanie = nullptr;
    QLabel* m_komunikat = nullptr;
    void placeOpticsCheck();
    QLabel* m_optykaCheck = nullptr;
    QLabel* m_poziomica = nullptr;  // TiltorImage
    QWidget* m_wyswietlaczPanel = nullptr;  // the main reading and its unit
    TDisplay* m_wyswietlacz = nullptr;
    QWidget* m_pionowyOdczytPanel = nullptr;  // the 3D read-outs under both charts
    QWidget* m_poziomyOdczytPanel = nullptr;
    std::array<QToolButton*, 2> m_zeroXY{};   // their zero buttons: vertical, horizontal
    QWidget* m_cyfry = nullptr;     // ProstoliniowoscWyswietlaczCyfryUpDown
    QWidget* m_znaki = nullptr;     // the sign pair
    QToolButton* m_znakPlus = nullptr;
    QToolButton* m_znakMinus = nullptr;
    QPushButton* m_optykaKonf = nullptr;   // StraightnessOpticsConfigPngBitBtn
    QPushButton* m_kalibracja = nullptr;   // StraightnessSignCalibrationPngBitBtn
    QLabel* m_usrednianie = nullptr;       // ProstoliniowoscUserdnianieProgressBarLabel
    QLabel* m_bladStrzalki = nullptr;      // "strArrowError" at (5, 5) of the vertical chart
    TALProgressBar* m_poziom = nullptr;
    TDisplay* m_pionowyOdczyt = nullptr;
    TDisplay* m_poziomyOdczyt = nullptr;
    QLabel* m_podpowiedz = nullptr;
    QProgressBar* m_postoj = nullptr;
    QWidget* m_poziomyPanel = nullptr;
    // The printed charts' legends, while a report is made.
    std::unique_ptr<TPrintLegend> m_legenda;
    TChart* m_pionowy = nullptr;
    TChart* m_poziomy = nullptr;
    TLineSeries* m_pionowyPomiar = nullptr;
    TLineSeries* m_pionowyZero = nullptr;
    TPointSeries* m_pionowyPunkty = nullptr;
    TLineSeries* m_pionowySrednia = nullptr;
    std::array<std::unique_ptr<TMPKArrow>, 2> m_strzalki;
    TMPKArrowLayer* m_strzalkiWarstwa = nullptr;
    TLineSeries* m_poziomyPomiar = nullptr;
    TLineSeries* m_poziomyZero = nullptr;
    TPointSeries* m_poziomyPunkty = nullptr;
    TLineSeries* m_poziomySrednia = nullptr;
    QLabel* m_dsPionowy = nullptr;
    QLabel* m_dsPoziomy = nullptr;
    QTableView* m_siatka = nullptr;
    class TGridModel;
    TGridModel* m_model = nullptr;
    TStraightnessChartData m_dane;
    bool m_metodaZmiana = false;
    bool m_raportStrzalki = false;  // arrows shown before the report
};

} // namespace zyl

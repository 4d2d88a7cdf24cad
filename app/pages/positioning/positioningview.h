#pragma once
// The widgets of page 3 (the step positioning test): the measured and target
// displays with the digit selector, the start and second point, 1D/3D and
// the sign, the target state labels, the averaging bar, the live charts and
// deviation grids (TPositioningLiveCharts), the pictogram, the measuring
// buttons and the cycle panel, and the status bar. Every objectName is the
// component's name, so language files and tests find the widgets; the
// pointers stay private. The view tells what the operator did through its
// signals and shows what the controller tells it through its slots; it
// holds no logic and no store.
//
// Main thread only.

#include "app/pages/positioning/positioningcharts.h"
#include "app/pages/positioning/positioningcontroller.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <utility>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace zyl {

class TALProgressBar;
class TDirectionArrow;
class TDisplay;
class TOldRealSpinEdit;

class TPozycjonowanieView : public QWidget {
    Q_OBJECT
public:
    explicit TPozycjonowanieView(QWidget* parent = nullptr);

    // Draws a picture of the picture library into a label; empty: the
    // library's own.
    void setPictureDrawer(std::function<void(QLabel*, const QString&)> rysuj);
    // The start and second point as their edits hold them (display unit).
    std::pair<double, double> startPoints() const;
    // The same in base units: a point still as shown is the base value it
    // was shown from, one the operator changed is `toBase` of it.
    std::pair<double, double> startPointsInBase(const std::function<double(double)>& toBase) const;
    // The digit selector as the window's unit routine left it.
    int digitsTag() const;
    int digitsMaximum() const;
    // Width kept for a grid's scroll bar.
    void setScrollbarWidth(int szerokosc);
    // The Y-axis dialog of the live chart over the two automatic flags;
    // true when the operator applied a range.
    bool askYAxisRange(bool& autoMax, bool& autoMin);
    // The live chart to the clipboard; false when it failed.
    bool copyChartToClipboard();
    // The chart editor over live chart `i`; the main chart's vertical
    // automatic ends come back in the two flags. True when applied.
    bool editChart(int i, bool& yMinAuto, bool& yMaxAuto);

public Q_SLOTS:
    void showControl(zyl::TPositioningControl k, bool widoczna);
    void enableControl(zyl::TPositioningControl k, bool dostepna);
    void setControlText(zyl::TPositioningControl k, const QString& tekst);
    void setControlToolTip(zyl::TPositioningControl k, const QString& tekst);
    void showMeasuredValue(double wartosc);
    void showTargetValue(double wartosc);
    void showDigits(int cyfry);
    // The signal level of the head's latest sample, and its range.
    void showSignalLevel(int poziom);
    void showSignalLevelRange(int min, int max);
    // The points in the display unit, and the base values they come from.
    void showStartPoints(double start, double drugi, double startBase, double drugiBase);
    // The sign pair as the live display's sign (true: "+").
    void showSign(bool plus);
    void showUnits(const QString& jednostka, bool katSekundy, const QString& nazwaOsi);
    void showMeasurementType(int indeks);
    void showTransverseTabs(bool widoczne);
    void showCyclePanel(bool cykle);
    void showChartTab();
    void showPictogram(bool widoczny);
    void showPicture(const QString& nazwa);
    void showBatteryPicture(const QString& nazwa);
    void showDirection(zyl::TKierunek_Pomiar k);
    void startAveraging(int maksimum);
    void setAveragingPosition(int pozycja);
    void showStatus(const QStringList& panele);
    void setValueCorrectionMenu(bool wlaczona);
    void showAxisKind(bool pointNumber);
    void addChartPoint(const zyl::TCykl& cykl, int c, int p, zyl::TKierunek_Pomiar k);
    void removeChartPoint(int p, zyl::TKierunek_Pomiar k);
    void redrawCharts(const zyl::TCykl& cykl, bool automatyczny, bool yMinAuto, bool yMaxAuto);
    void showChartTitle(int c, int n);
    void setChartDate(const QString& data);
    void showChartAxes();
    void setGridWidths(int szerokoscScrollbar);

Q_SIGNALS:
    void startClicked();
    void zeroClicked();
    void acceptClicked();
    void menuClicked();
    void mpsClicked();
    void nextClicked();
    void repeatClicked();
    void newClicked();
    void reportClicked();
    void browseClicked();
    void digitsStepped(int kierunek);
    // The start point edit changed (arrows, leaving it, Enter).
    void startPointEdited();
    void measurementTypeChosen(int indeks);
    void signPlusClicked();
    void signMinusClicked();
    void pointNumberAxisChosen();
    void distanceAxisChosen();
    void yAxisChosen();
    void copyChosen();
    void correctValueChosen();
    void gridColumnReleased(int kolumna);
    // A double click on live chart `i` (0 main axis, 1 X, 2 Y).
    void chartDoubleClicked(int i);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTop();
    void buildCharts();
    void buildBottom();
    void statusBarResize();
    QWidget* widgetOf(TPositioningControl k) const;

    std::function<void(QLabel*, const QString&)> m_rysuj;
    TPositioningLiveCharts m_wykresy;
    int m_scrollbar = 0;

    QFrame* m_panel = nullptr;  // PozycjonowanieWyswietlaczPanel
    QLabel* m_mierzonaLabel = nullptr;
    TDisplay* m_mierzona = nullptr;
    QLabel* m_zadanaLabel = nullptr;
    TDisplay* m_zadana = nullptr;
    QPushButton* m_menuCyklButton = nullptr;
    QWidget* m_cyfry = nullptr;  // digit selector (properties "minimum", "maximum", "Tag")
    QLabel* m_startLabel = nullptr;
    TOldRealSpinEdit* m_start = nullptr;
    QLabel* m_drugiLabel = nullptr;
    TOldRealSpinEdit* m_drugi = nullptr;
    QLabel* m_typLabel = nullptr;
    QComboBox* m_typ = nullptr;
    QToolButton* m_znakPlus = nullptr;
    QToolButton* m_znakMinus = nullptr;
    QLabel* m_okno = nullptr;
    QLabel* m_zaliczony = nullptr;
    QLabel* m_szukanie = nullptr;
    TDirectionArrow* m_kierunek = nullptr;
    QLabel* m_luz = nullptr;
    QLabel* m_komunikat = nullptr;
    TALProgressBar* m_usrednianie = nullptr;
    TALProgressBar* m_poziom = nullptr;
    QLabel* m_usrednianieLabel = nullptr;
    QLabel* m_bateria = nullptr;
    QLabel* m_bateriaWartosc = nullptr;

    QTabWidget* m_glowne = nullptr;  // chart or pictogram
    QWidget* m_wykresTab = nullptr;
    QWidget* m_piktogramTab = nullptr;
    QLabel* m_piktogram = nullptr;
    QTabWidget* m_wykresyTabs = nullptr;

    QMenu* m_popup = nullptr;
    QAction* m_numerPunktu = nullptr;
    QAction* m_dystans = nullptr;
    QMenu* m_korekcjaPopup = nullptr;

    QStackedWidget* m_menu = nullptr;
    QWidget* m_menuPomiar = nullptr;
    QWidget* m_menuCykl = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_zerowanie = nullptr;
    QPushButton* m_zaliczenie = nullptr;
    QPushButton* m_menuButton = nullptr;
    QPushButton* m_mps = nullptr;
    QPushButton* m_nastepny = nullptr;
    QPushButton* m_powtorz = nullptr;

    QFrame* m_statusBar = nullptr;
    std::array<QLabel*, 4> m_statusPanele{};
};

} // namespace zyl

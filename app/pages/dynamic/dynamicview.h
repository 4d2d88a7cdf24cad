#pragma once
// The widgets of page 15 (the dynamic recording): the quantity choice, the
// run's parameters, the frame-check indicator, the sample counter, the chart
// (one fast line drawn from its per-pixel reduction) with its pop-up menu,
// mean / minimum / maximum under it, and the measuring and report panels.
//
// Main thread only.

#include "app/pages/dynamic/dynamiccontroller.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace zyl {

class TALProgressBar;

class TChart;
class TFastLineSeries;
class TLineSeries;
class TOldRealSpinEdit;

class TDynamicView : public QWidget {
    Q_OBJECT
public:
    // The report sheet's preview and print buttons.
    QList<QPushButton*> printButtons() const { return m_druk; }
    explicit TDynamicView(QWidget* parent = nullptr);
    ~TDynamicView() override;

    TChart* chart() const { return m_chart; }

public Q_SLOTS:
    void showControl(zyl::TDynamicControl k, bool on);
    void setControlText(zyl::TDynamicControl k, const QString& tekst);
    void showRateList(int liczba, int wybrany);
    void showTime(int sekundy, int maksimum);
    void showDeadTime(double sekundy);
    void showAveraging(int item);
    void showItem(int item);
    void showCrc(bool ok, const QString& tekst);
    void showSampleBar(int maksimum, int pozycja);
    // The signal level of the head's latest sample, and its range.
    void showSignalLevel(int poziom);
    void showSignalLevelRange(int min, int max);
    void redrawChart(zyl::TDynamicChartData* dane, bool zachowajZoom);
    void showParameters(const QStringList& teksty);
    void addTiming(const QString& linia);

Q_SIGNALS:
    void startClicked();
    void menuClicked();
    void newClicked();
    void previewClicked();
    void printClicked();
    void itemChosen(int item);
    void rateChosen(int index);
    void timeChanged(int sekundy);
    void deadTimeChanged(double sekundy);
    void thresholdChanged(int nm);
    void dcClicked(bool on);
    void averagingChosen(int index);
    // The vibrometer clock list's item, as the operator picked it.
    void vibrometerClockChosen(int index);
    void pointNumberAxisChosen();
    void timeAxisChosen();
    void yAxisDialogRequested();
    void copyRequested();
    void visibleRangeChanged(double od, double do_);

private:
    void reportVisibleRange();

    QButtonGroup* m_grupa = nullptr;
    QGroupBox* m_parametry = nullptr;
    QGroupBox* m_wibrometr = nullptr;
    QWidget* m_radio = nullptr;
    QComboBox* m_rate = nullptr;
    TOldRealSpinEdit* m_czas = nullptr;
    TOldRealSpinEdit* m_martwy = nullptr;
    TOldRealSpinEdit* m_prog = nullptr;
    QCheckBox* m_dc = nullptr;
    QComboBox* m_usrednianie = nullptr;
    QLabel* m_crcObraz = nullptr;
    QLabel* m_crcTekst = nullptr;
    QWidget* m_wyswietlacz = nullptr;
    QLabel* m_liczba = nullptr;
    QProgressBar* m_pasek = nullptr;
    TALProgressBar* m_poziom = nullptr;
    TChart* m_chart = nullptr;
    TFastLineSeries* m_linia = nullptr;
    TLineSeries* m_zero = nullptr;
    QWidget* m_parametry2 = nullptr;
    QLabel* m_srednia = nullptr;
    QLabel* m_min = nullptr;
    QLabel* m_max = nullptr;
    QStackedWidget* m_panele = nullptr;
    QLabel* m_komunikat = nullptr;
    QPushButton* m_start = nullptr;
    QList<QPushButton*> m_druk;  // preview, print
    QPlainTextEdit* m_memo = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_numer = nullptr;
    QAction* m_czasOs = nullptr;
    bool m_pokazuje = false;  // a slot is setting a control: no signal back
};

} // namespace zyl

#pragma once
// The widgets of page 11 (vibration): the read-out panel with the sample
// count, the time chart and the frequency chart with their parameter panels
// on sheet 0, the circularity sheet, the status bar and the lower sheets
// with the measuring and report buttons. It shows what the controller
// hands it and reports what the operator does; no store, no file.
//
// Main thread only.

#include "app/pages/dynamic/fftcontroller.h"
#include "app/pages/positioninggrid.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace zyl {

class TALProgressBar;

class TChart;
class TFastLineSeries;
class TFftCircularityView;

class TFftView : public QWidget {
    Q_OBJECT
public:
    // The report sheet's preview and print buttons.
    QList<QPushButton*> printButtons() const { return m_druk; }
    explicit TFftView(QWidget* parent = nullptr);
    ~TFftView() override;

    TChart* timeChart() const { return m_czas; }
    // The time chart's left-axis flags of the axis dialog: a redraw sets
    // only the automatic ends.
    void setAxisFlags(bool* minAuto, bool* maxAuto)
    {
        m_yMinAuto = minAuto;
        m_yMaxAuto = maxAuto;
    }
    // The time chart's left-axis range after the axis dialog applied it.
    void takeFixedAxisEnds();
    TChart* frequencyChart() const { return m_czestotliwosc; }
    TFftCircularityView* circularityView() const { return m_kolo; }
    // The charts of the report: frequency, time.
    QList<TChart*> reportCharts() const;
    QString timingText() const;

public Q_SLOTS:
    void showControl(zyl::TFftControl k, bool widoczna);
    void setControlText(zyl::TFftControl k, const QString& tekst);
    void showMenuSheet(int arkusz);
    void showChartSheet(int arkusz);
    void showSampleBar(int maksimum, int pozycja);
    // The signal level of the head's latest sample, and its range.
    void showSignalLevel(int poziom);
    void showSignalLevelRange(int min, int max);
    void showTimings(const QStringList& czasy, int wybrany);
    void showAveraging(int item);
    void showMethod(zyl::TFFT_Metoda metoda);
    void showChoices(zyl::TFFT_Typ wielkosc, zyl::TFftLinia linia, bool logX, bool logY, bool stala);
    void redrawCharts(const zyl::TFftChartData& dane, bool zachowajZoom);
    void addLivePoint(int strona, QPointF punkt);
    void showCircularity(const zyl::TFftCircularityData& dane);
    void addTimingLine(const QString& linia);
    void showStatus(const QStringList& teksty);

Q_SIGNALS:
    void startClicked();
    void menuClicked();
    void newClicked();
    void previewClicked();
    void printClicked();
    void timeQuantityChosen(zyl::TFFT_Typ typ);
    void frequencyLineChosen(zyl::TFftLinia linia);
    void logXToggled(bool on);
    void logYToggled(bool on);
    void constantToggled(bool on);
    void pointNumberAxisChosen(bool numerPunktu);
    void timeAxisDialogRequested();
    void singleMethodClicked();      // RadioButton1
    void continuousMethodClicked();  // RadioButton2
    void timingChosen(int item);
    void averagingChosen(int item);

private:
    bool* m_yMinAuto = nullptr;
    bool* m_yMaxAuto = nullptr;
    TFixedAxisEnds m_stale;
    void buildCharts(QWidget* arkusz);
    void buildParameters(QWidget* czasPanel, QWidget* czestPanel);
    void buildButtons();
    void timeChartMenu(const QPoint& pos);

    QWidget* m_wyswietlacz = nullptr;  // FFTWyswietlaczPanel
    QLabel* m_liczbaLabel = nullptr;
    QProgressBar* m_liczbaBar = nullptr;
    TALProgressBar* m_poziom = nullptr;
    QTabWidget* m_strony = nullptr;     // FFTPageControl
    QWidget* m_czasPanel = nullptr;     // FFTCzasPanel
    QWidget* m_czasParametry = nullptr;
    QWidget* m_czestPanel = nullptr;
    QWidget* m_czestParametry = nullptr;
    TChart* m_czas = nullptr;
    TChart* m_czestotliwosc = nullptr;
    TFastLineSeries* m_seria = nullptr;    // FFTCzasPomiarLineSeries
    TFastLineSeries* m_seria2 = nullptr;   // FFTCzasPomiarLine2Series
    TFastLineSeries* m_zero = nullptr;     // FFTCzasLiniaZeraLineSeries
    TFastLineSeries* m_bladA = nullptr;    // CyrkulacjaBladwPrzod
    TFastLineSeries* m_bladB = nullptr;    // CyrkulacjaBladwTyl
    TFastLineSeries* m_widmo = nullptr;    // the spectrum
    QLabel* m_statystyka = nullptr;
    QButtonGroup* m_wielkosc = nullptr;
    QButtonGroup* m_linia = nullptr;
    QCheckBox* m_logY = nullptr;
    QCheckBox* m_stala = nullptr;
    QCheckBox* m_logX = nullptr;
    QRadioButton* m_pojedynczy = nullptr;  // RadioButton1
    QRadioButton* m_ciagly = nullptr;      // RadioButton2
    QComboBox* m_czasPomiaru = nullptr;
    QComboBox* m_usrednianie = nullptr;
    QPlainTextEdit* m_memo = nullptr;      // Memo2
    QLabel* m_status0 = nullptr;
    QLabel* m_status1 = nullptr;
    QWidget* m_statusBar = nullptr;
    QStackedWidget* m_menu = nullptr;      // FFTMenuPageControl
    QLabel* m_komunikat = nullptr;
    QLabel* m_wynik = nullptr;  // FFTRaportKomunikatLabel
    QPushButton* m_start = nullptr;
    QPushButton* m_ciaglyButton = nullptr;
    QPushButton* m_pomiarMenu = nullptr;
    QList<QPushButton*> m_druk;  // preview, print
    TFftCircularityView* m_kolo = nullptr;
    QAction* m_numerPunktu = nullptr;
    QAction* m_czasOs = nullptr;
    bool m_menuCzasu = true;
};

} // namespace zyl

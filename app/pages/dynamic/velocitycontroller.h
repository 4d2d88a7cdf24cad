#pragma once
// The logic of page 6 (the velocity run): opening the page, start and stop,
// the live chart and value grid, the redraw with its mean line, the four
// parameters of the part of the record the chart shows, the unsaved-data
// question and the .dt3 files. It holds no widget: the view shows what the
// signals say. It is the capture view of the signal thread's velocity step:
// one sample (mm/s) per measurement sample into cycle 0 of the window's Cykl.
//
// Main thread only.

#include "app/pages/pagerun.h"
#include "core/enums.h"
#include "core/units.h"
#include "link/capture_other.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zyl {

class TMainForm;
class TPage;
class TRecentFileList;
struct TFileKind;
struct TExportKind;
struct TMeasuredValue;

struct TVelocityPageHooks {
    std::function<bool()> signalOn;       // OdczytSygnaluOn
    std::function<void()> signalOff;      // OdczytSygnaluOff
    std::function<void()> zeroing;        // the reading's zero
    std::function<void()> weatherOn;      // the weather station on
    std::function<void()> weatherReset;   // ZerujMeteoMinMax
    std::function<void()> weatherFinish;  // ZakonczPomiarMeteoMinMax
    std::function<void()> menu;           // back to the menu page
    std::function<void(int ms)> wait;     // the pause after the head frames
};

enum class TVelocityControl {
    Display,        // the read-out panel
    SignButtons,
    StartButton,
    AcceptButton,
    MeasureSheet,   // measuring sheet active, else the report sheet
    Parameters,     // the panel under the chart
    Grid,
    MessageLabel,   // the measuring message
    ChartMenu,      // the chart's pop-up menu
    Count
};

// What the chart and the grid show after a full redraw.
struct TVelocityChartData {
    QString tytul, osY, osX;
    QStringList naglowek;             // grid header
    std::vector<QPointF> probki;      // display units
    std::vector<QPointF> srednia;     // the flat mean of the visible part
    std::vector<double> wartosci;     // mm/s, for the grid
    TDystans_Unit unit = _mm_s;
    bool osCzasu = false;
    bool zakres = false;              // the extremes below hold data
    double minimum = 1e12, maksimum = -1e12;
};

// The grid's texts of sample i: number (from 1), time, velocity.
QString VelocityGridText(const std::vector<double>& v, TDystans_Unit unit, int i, int kolumna);

class TVelocityController : public QObject, public IVelocityCaptureView {
    Q_OBJECT
public:
    // The name of the data file in force changed (a failed open gives the
    // previous one back): the window title names it again.
    void ShowFileName() { showWindowTitle(); }
    explicit TVelocityController(TMainForm& form, QObject* parent = nullptr);
    ~TVelocityController() override;

    void setHooks(TVelocityPageHooks hooks);
    std::shared_ptr<ICaptureStep> CaptureStep() const { return m_step; }

    // ------------------------------------------------ the run
    void AfterPagesCreated(TPage& strona);
    void MenuPredkoscBitBtnClick();
    void PredkoscStart();
    void PredkoscPomiarStartButtonClick();
    void PredkoscCyklNowyButtonClick();
    void PredkoscCyklMenuButtonClick();
    void PredkoscPrzegladanie();
    // After the configuration window: entered again from the menu when
    // `reset` asks for it or the measuring view is on screen, else the
    // browse view is drawn again.
    void PredkoscKoniecKonfiguracja(bool reset);
    bool Is_PredkoscZapis_OK();
    void Restart() { PredkoscStart(); }
    // After every status check of the signal thread: a run the check ended
    // (signal, head) ends here as a stop ends it.
    // The page's run (the main window ends it for the page: status check, restart, leaving).
    TPageRun& pageRun() { return m_pageRun; }
    void UstawMenu();
    // The page's status bar: the number of samples of the record.
    void WyswietlanieStatus();
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w);
    // The display's digits up-down: one decimal more or less, kept within
    // the up-down's limits (its maximum follows the velocity unit).
    void PredkoscWyswietlaczCyfryUpDownChangingEx(int kierunek, int minimum, int maksimum);
    int digits() const { return m_cyfry; }
    const QStringList& statusTexts() const { return m_statusy; }

    // ------------------------------------------------ chart
    void PredkoscNumerPunktuMenuItemClick();
    void PredkoscCzasMenuItemClick();
    bool timeAxis() const { return m_osCzasu; }
    bool meanShown() const;
    bool gridShown() const;
    void WykresPredkoscWyswietl(bool zachowajZoom);
    // The units changed: the read-out, the chart and the grid show what they
    // showed in the new unit.
    void UstawJednostki();
    // The chart's bottom axis shows [osMin, osMax]: the parameters of that part.
    void PredkoscWyswietlParametry(double osMin, double osMax);
    const TVelocityChartData& chartData() const { return m_wykres; }
    const QStringList& parameterTexts() const { return m_parametry; }
    // The samples (first, last) the chart showed last; (-1, -1): the whole record.
    std::pair<int, int> visibleRange() const { return m_zakres; }
    QString reportTitle() const;
    bool& yMinAuto() { return m_yMinAuto; }
    bool& yMaxAuto() { return m_yMaxAuto; }

    // ------------------------------------------------ files
    const TFileKind* FileKind() const;
    const TExportKind* ExportKind() const;
    TRecentFileList* RecentList();
    bool PredkoscOdczytDanych(const QString& path);
    bool SaveDataFile(const QString& path);
    bool ExportData(const QString& path);

    // ------------------------------------------------ state read back
    bool isShown(TVelocityControl k) const { return m_widoczna[std::size_t(k)]; }
    bool browsing() const { return m_przegladanie; }
    int sampleCount() const;

    // ------------------------------------------------ IVelocityCaptureView
    void PomiarPredkoscDodajPunkt(int n, double wartosc) override;
    void WykresPredkoscDodajPunkt(int n) override;
    void PredkoscStop() override;

Q_SIGNALS:
    void controlVisible(zyl::TVelocityControl k, bool widoczna);
    void controlText(zyl::TVelocityControl k, const QString& tekst);
    void windowTitleShown(const QString& tytul);
    void chartMessageShown(const QString& tekst);  // empty: hidden
    void chartTitleShown(const QString& tytul);
    void chartRedrawn(const zyl::TVelocityChartData& dane, bool zachowajZoom);
    // A live sample: its point, the running mean's point when the mean is on
    // (NaN y otherwise) and its velocity in mm/s for the grid.
    void chartPointAdded(QPointF probka, QPointF srednia, double wartosc);
    void parametersShown(const QStringList& teksty);  // mean, min/max, distance, acceleration
    // The flat mean line of the part of the record the chart shows (empty:
    // none).
    void meanLineShown(const std::vector<QPointF>& punkty);
    void digitsChanged(int cyfry);
    void statusShown(const QStringList& teksty);
    void readingShown(double wartosc, TDystans_Unit unit);

private:
    void setShown(TVelocityControl k, bool on);
    bool wyslij(int rozkaz, int h, int l);
    void PomiarPredkoscKasuj();
    QString title(int n) const;
    void showWindowTitle();
    // The page's own end of a run: the head's frames, the record view.
    void runStopped();

    TMainForm& m_form;
    TVelocityPageHooks m_hooks;
    TPageRun m_pageRun;
    std::shared_ptr<TVelocityCapture> m_step;
    std::array<bool, std::size_t(TVelocityControl::Count)> m_widoczna{};
    TVelocityChartData m_wykres;
    QStringList m_parametry;
    QStringList m_statusy;
    int m_cyfry = 2;  // decimals of the read-out
    std::pair<int, int> m_zakres{-1, -1};
    bool m_osCzasu = false;
    bool m_przegladanie = false;
    bool m_yMinAuto = true, m_yMaxAuto = true;
    double m_sredniaBiezaca = 0.0;  // the live running mean (display units)
    std::optional<double> m_ostatniOdczyt;  // the read-out's last velocity (mm/s)
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TVelocityControl)
Q_DECLARE_METATYPE(zyl::TVelocityChartData)

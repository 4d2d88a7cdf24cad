#pragma once
// The logic of page 11 (vibration): entering the page, single and continuous
// blocks, the browse view, the circularity mode, the files and the charts'
// content. It holds no widget: the view shows what the signals say, and the
// charts are worked out here as plain data (TFftChartData,
// TFftCircularityData) so they can be checked without a chart.
//
// It is the capture view of the signal thread's FFT step: a block becomes
// run 0 of the main window's Cykl, and its spectrum the window's FFT lines.
//
// The record's sample rate belongs to the record: a block takes the rate of
// its capture, a file the rate of its length. The page draws lengths in its
// own unit and leaves the operator's unit alone. Main thread only.

#include "app/pages/pagerun.h"
#include "core/enums.h"
#include "core/units.h"
#include "link/capture_other.h"
#include "link/fftspectrum.h"
#include "measure/dynamic/fftcircularity.h"
#include "measure/dynamic/fftstats.h"
#include "platform/chart/chartsource.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace zyl {

class TMainForm;
class TPage;
class TRecentFileList;
struct TFileKind;
struct TExportKind;

struct TFftPageHooks {
    std::function<bool()> signalOn;       // OdczytSygnaluOn
    std::function<void()> signalOff;      // OdczytSygnaluOff
    std::function<void()> zeroing;        // IO_Zerowanie
    std::function<void()> weatherOn;      // SerwisMeteoOnButtonClick
    std::function<void()> weatherReset;   // ZerujMeteoMinMax
    std::function<void()> weatherFinish;  // ZakonczPomiarMeteoMinMax
    std::function<void(int ms)> wait;     // the pause after the start frames
    std::function<void()> menu;           // leaving to the menu page
};

enum class TFftControl {
    StartButton,
    ContinuousButton,
    MessageLabel,
    Display,         // FFTWyswietlaczPanel
    CountBar,        // sample-count label and bar
    StatusBar,
    TimePanel,       // FFTCzasPanel
    ParameterPanels, // time and frequency parameter panels
    FrequencyChart,
    SheetTabs,       // the tabs of FFTPageControl (circularity mode)
    TimeChartMenu,   // the time chart's pop-up menu
    ResultNotice,    // why a stopped run left nothing, beside New
    Count
};

// What the time chart's radio buttons pick; the spectrum transforms it too.
using TFftWielkoscCzasu = TFFT_Typ;

// What the two charts show after a full redraw. The lines read the window's
// record and spectrum when drawn (a copy of the data holds their points).
struct TFftChartData {
    bool cyrkulacja = false;
    TChartPoints czas;             // side A, or the record (blue)
    TChartPoints czas2;            // side B (red), circularity only
    std::vector<QPointF> zero;     // the zero line: two points or none
    TChartPoints widmo;            // the spectrum (red)
    QString tytulCzas, tytulCzestotliwosc;
    QString osCzasY, osCzasX, osCzestotliwoscY, osCzestotliwoscX;
    bool czasWidoczny = true;      // WykresCzasowyMenuItem
    bool probki = false;           // some run holds samples
    double minCzas = 1e12, maxCzas = -1e12;
    double minCzestotliwosc = 1e12, maxCzestotliwosc = -1e12;
    bool logX = false, logY = false;  // in force (log Y only for the amplitude)
    double czestotliwoscProbkowania = 1000.0;
    QString statystyka;            // mean and extremes under the time chart
};

// The time chart's line of run 0 of `cykl` (its first `n` samples): sample i
// at x i + 1 (point numbers) or i / rate, its value the quantity `typ` in
// the units `u`, or its distance, or (side B) its Xa as a distance.
enum class TFftTimeValue { Quantity, Distance, SideB };
std::shared_ptr<const TChartSource> FftTimeSource(const TCykl& cykl, int n, bool pointNumbers, double rate,
                                                  TFftTimeValue what, TFFT_Typ typ, const TFftUnits& u);
// The frequency chart's line: bins firstBin .. bins - 1 of `fft` at k x
// binWidth, the value of `linia` of the bin's parts times `skala`.
std::shared_ptr<const TChartSource> FftSpectrumSource(const TPunkt& fft, int firstBin, int bins, double binWidth,
                                                      TFftLinia linia, double skala);

// The circularity mode's comparison as the charts show it.
struct TFftCircularityData {
    bool ok = false;
    std::vector<QPointF> bladA, bladB, zeroLine;  // time chart
    std::vector<QPointF> polarA, polarIdeal, polarB;  // polar chart (degrees, mm)
    double minimum = 0, maximum = 0;              // deviations (mm)
    QString tytul;
};

class TFftController : public QObject, public IFftCaptureView {
    Q_OBJECT
public:
    // The name of the data file in force changed (a failed open gives the
    // previous one back): the window title names it again.
    void ShowFileName() { showWindowTitle(); }
    explicit TFftController(TMainForm& form, QObject* parent = nullptr);
    ~TFftController() override;

    void setHooks(TFftPageHooks hooks);
    std::shared_ptr<ICaptureStep> CaptureStep() const { return m_step; }
    TMainForm& form() const { return m_form; }

    // ------------------------------------------------ entering and the run
    void AfterPagesCreated(TPage& strona);
    void MenuFFTBitBtnClick();
    void CyrkulacjaBitBtnClick();
    void FFTStart();
    void FFTPomiarStartButtonClick();
    void FFTStop() override;
    void FFTPrzegladanie();
    // The head's message kind after each status check: an overheated head
    // is said in the measuring message while the measuring sheet shows.
    void PokazKomunikatGlowicy(TTyp_Komunikat typ);
    // The page's run (the main window ends it for the page: status check, restart, leaving).
    TPageRun& pageRun() { return m_pageRun; }
    void FFTCyklNowyButtonClick();
    void FFTCyklMenuButtonClick();
    void FFTKoniecKonfiguracja(bool is_reset);
    void Restart();
    bool Is_FFTZapis_OK();
    void UstawMenu();
    void WyswietlanieStatus();

    // ------------------------------------------------ operator choices
    void setTimeQuantity(TFFT_Typ typ);       // the time radio buttons
    void setFrequencyLine(TFftLinia linia);   // the frequency radio buttons
    void setLogX(bool on);
    void setLogY(bool on);
    void setConstantComponent(bool on);
    void setPointNumberAxis(bool numerPunktu); // the pop-up menu's bottom-axis mode
    void FFTCzasPomiaruComboBoxChange(int item);
    void FFTUsrednianieComboBoxChange(int item);
    void SetFftMethod(TFFT_Metoda metoda);
    void UstawCzasyFFT(const QStringList& timings, int wybrany);
    void WykresCzasowy(bool widoczny);

    // ------------------------------------------------ store and charts
    void WykresFFTWyswietl(bool zachowajZoom, bool oblicz) override;
    void StartSinFitting();
    bool Is_PomiarFFT_OK() const;

    // ------------------------------------------------ files
    const TFileKind* FileKind() const;
    const TExportKind* ExportKind() const;
    TRecentFileList* RecentList();
    bool FFTOdczytDanych(const QString& path);
    bool SaveDataFile(const QString& path);
    bool ExportData(const QString& path);
    // The two-chart report's titles: frequency chart, time chart.
    QStringList reportTitles(bool drukuj) const;

    // ------------------------------------------------ state read back
    bool isShown(TFftControl k) const { return m_widoczna[std::size_t(k)]; }
    bool browsing() const { return m_przegladanie; }
    const TFftChartData& chartData() const { return m_wykres; }
    const TFftCircularityData& circularityData() const { return m_kolo; }
    double sampleRate() const { return m_rate; }
    TFftUnits units() const;
    TFFT_Typ timeQuantity() const { return m_wielkosc; }
    // The quantity of the mean and extremes under the time chart (distance
    // in circularity mode).
    TFFT_Typ statisticsQuantity() const;
    TFftLinia frequencyLine() const { return m_linia; }
    TFFT_Metoda method() const { return m_metoda; }
    const QStringList& timings() const { return m_czasy; }
    QStringList statusTexts() const { return m_statusy; }

    // ------------------------------------------------ IFftCaptureView
    TFFT_Metoda FFT_Metoda() const override { return m_metoda; }
    int FFT_Pojedynczy_Liczba_Probek() const override;
    int FFT_Ciagly_Liczba_Probek() const override;
    bool Is_cyrkulacja() const override;
    void SampleCountBar(int maksimum, int pozycja) override;
    void SampleCountBarPosition(int pozycja) override;
    void PomiarFFTKasuj() override;
    // The capture passes (n, distance, velocity, acceleration).
    void PomiarFFTDodajPunkt(int n, double dystans, double predkosc, double przyspieszenie) override;
    void PomiarFFTUsunPunktyOdKonca(int liczba) override;
    void WykresFFTDodajPunkt(int n) override;

Q_SIGNALS:
    void controlVisible(zyl::TFftControl k, bool widoczna);
    void controlText(zyl::TFftControl k, const QString& tekst);
    void menuSheetShown(int arkusz);       // 0 measuring, 1 report
    void chartSheetShown(int arkusz);      // 0 time and frequency, 1 polar
    void sampleBarShown(int maksimum, int pozycja);
    void timingsShown(const QStringList& czasy, int wybrany);
    void averagingShown(int item);
    void methodShown(zyl::TFFT_Metoda metoda);
    void choicesShown(zyl::TFFT_Typ wielkosc, zyl::TFftLinia linia, bool logX, bool logY, bool stala);
    void chartsRedrawn(const zyl::TFftChartData& dane, bool zachowajZoom);
    // One live circularity sample: side 0 (A) or 1 (B), point-number x.
    void livePointAdded(int strona, QPointF punkt);
    void circularityShown(const zyl::TFftCircularityData& dane);
    void timingLine(const QString& linia);  // Memo2
    void statusShown(const QStringList& teksty);
    void windowTitleShown(const QString& tytul);

private:
    void setShown(TFftControl k, bool on);
    void setText(TFftControl k, const QString& t);
    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l);
    void Zerowanie();
    void layout();
    void showTimings();
    void showWindowTitle();
    // The page's own end of a run: the head leaves block sampling, the
    // record view.
    void runStopped();
    TFftChartData buildChartData(bool oblicz);
    bool zaznaczone(const char* pozycja) const;
    QString quantityAxisTitle() const;
    // What a started run waits for until its first block.
    QString waitingText() const;
    // The first block of a run came: the waiting message goes.
    void probkiPrzyszly();

    TMainForm& m_form;
    TFftPageHooks m_hooks;
    TPageRun m_pageRun;
    std::shared_ptr<TFftCapture> m_step;
    std::array<bool, std::size_t(TFftControl::Count)> m_widoczna{};
    TFftChartData m_wykres;
    TFftCircularityData m_kolo;
    TFFT_Metoda m_metoda = _fft_pojedynczy;
    TFFT_Typ m_wielkosc = _fft_dystans;
    TFftLinia m_linia = TFftLinia::Amplituda;
    bool m_logX = false, m_logY = false, m_stala = false;
    bool m_numerPunktu = false;
    bool m_przegladanie = false;
    bool m_measuringSheet = true;
    bool m_przegrzanie = false;  // the measuring message says the overheat
    bool m_czekaNaProbki = false;  // a run started and no block of it came yet
    double m_rate = 1000.0;  // of the record in the store
    int m_barMax = 0;
    QStringList m_czasy;
    QStringList m_statusy;
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TFftControl)
Q_DECLARE_METATYPE(zyl::TFftChartData)
Q_DECLARE_METATYPE(zyl::TFftCircularityData)

#pragma once
// The logic of page 15 (the dynamic recording): opening the page, the run's
// parameters (rate, time, dead time, threshold, DC block, averaging), start
// and stop with their head frames, the dead-time countdown, the frame-check
// indicator, the derived-quantity chart with its trend removal, the mean and
// extremes of the visible part, the unsaved-data question and the .dt10
// files. It holds no widget. It is the capture view of the signal thread's
// dynamic step: samples (metres) into cycle 0 of the window's Cykl.
//
// A record keeps its own sample rate and link: a run takes them when it
// starts, a file from its machine data; the rate combo changes only the
// next run.
//
// Main thread only.

#include "app/pages/pagerun.h"
#include "core/enums.h"
#include "link/capture_other.h"
#include "measure/dynamic/velocitystats.h"
#include "platform/chart/chartsource.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace zyl {

class TMainForm;
class TPage;
class TRecentFileList;
struct TFileKind;
struct TExportKind;

struct TDynamicPageHooks {
    std::function<bool()> signalOn;
    std::function<void()> signalOff;
    std::function<void()> zeroing;
    std::function<void()> weatherOn;
    std::function<void()> weatherReset;
    std::function<void()> weatherFinish;
    std::function<void()> menu;
    std::function<void(int ms)> wait;
    std::function<bool()> usbLink;       // the head link is USB now
    std::function<bool()> angularOptics; // the angular optics dialog; true when accepted
};

enum class TDynamicControl {
    Display,        // read-out panel (sample count and bar)
    StartButton,
    MeasurePanel,   // measuring panel, else the report panel
    Parameters2,    // mean / min / max under the chart
    ParameterGroup, // rate, time, dead time, threshold, DC, averaging (enabled)
    ParameterGroupVisible,
    RadioGroup,     // enabled
    Vibrometer,     // the vibrometer group shown and enabled
    MessageLabel,
    Count
};

// The radio group's items: the five quantities and the vibrometer mode.
inline constexpr int kDynamicItemVibrometer = 5;
inline constexpr int kDynamicVibrometerSamples = 8000;

// What the chart shows after a redraw (the points are handed over once).
struct TDynamicChartData {
    QString tytul, osY, osX;
    TChartPoints* punkty = nullptr;  // after trend removal, read from the record; the chart takes them over
    bool osCzasu = true;
    bool zero = false;            // the zero line is drawn
    double xPierwszy = 0, xOstatni = 0;
    bool dane = false;            // the record holds samples
    bool yMinAuto = true, yMaxAuto = true;
};

// The x of sample i on the chart.
inline double DynamicSampleX(int i, bool osCzasu, int sampleRate)
{
    return osCzasu ? double(i) / double(sampleRate > 0 ? sampleRate : 1) : double(i);
}
// The chart line of a record whose derived values DynamicDerivedTrendInto
// wrote into Xa (`line`): sample first + j at x (first + j) * xScale, read
// from run 0 of `cykl` when drawn, as the record is then. `cykl` must
// outlive the line.
std::shared_ptr<const TChartSource> DynamicLineSource(const TCykl& cykl, const TDynamicLine& line, double xScale);

// The samples whose x lies in [od, do_], clamped into [pierwszy, count - 1];
// (1, 0) when none does.
std::pair<int, int> DynamicVisibleSamples(double od, double do_, bool osCzasu, int sampleRate, int pierwszy,
                                          int count);

class TDynamicController : public QObject, public IDynamicCaptureView {
    Q_OBJECT
public:
    // The name of the data file in force changed (a failed open gives the
    // previous one back): the window title names it again.
    void ShowFileName() { showWindowTitle(); }
    explicit TDynamicController(TMainForm& form, QObject* parent = nullptr);
    ~TDynamicController() override;

    void setHooks(TDynamicPageHooks hooks);
    std::shared_ptr<ICaptureStep> CaptureStep() const { return m_step; }

    // ------------------------------------------------ the run
    void AfterPagesCreated(TPage& strona);
    void DynamicBitBtnClick(bool zMenu);
    void DynamicStart();
    void DynamicPomiarStartButtonClick();
    void DynamicPomiarMenuButtonClick();
    void DynamicNowyPomiarButtonClick();
    void DynamicPrzegladanie();
    // The head's message kind after each status check: an overheated head
    // is said in the measuring message while the measuring panel shows.
    void PokazKomunikatGlowicy(TTyp_Komunikat typ);
    // The page's run (the main window ends it for the page: status check, restart, leaving).
    TPageRun& pageRun() { return m_pageRun; }
    bool Is_DynamicZapis_OK();
    void Restart() { DynamicStart(); }
    void UstawMenu();
    // The run's parameters as the operator sets them.
    void DynamicParametryWyswietlaniaRadioGroupClick(int item);
    void DynamicSampleRateComboBoxClick(int index);
    void DynamicCzasPomiaruChange(int sekundy);
    void DynamicMartwyCzasChange(double sekundy);
    void DynamicProgChange(int nm);
    void DynamicUstawDCCheckBoxClick(bool zaznaczony);
    void DynamicUsrednianieChange(int index);
    void DynamicMartwyCzasTimerTimer();
    // The frame reader's verdict on a dynamic data frame.
    void DynamicUstawCRC(bool ok);

    // ------------------------------------------------ chart
    void DynamicNumerPunktuMenuItemClick();
    void DynamicCzasMenuItemClick();
    void WykresDynamicWyswietlChart(bool zachowajZoom);
    // The chart shows [od, do_] on its bottom axis: mean and extremes of that part.
    void DynamicWyswietlParametry(double od, double do_);
    bool& yMinAuto() { return m_yMinAuto; }
    bool& yMaxAuto() { return m_yMaxAuto; }
    TTyp_Pomiar axisQuantity() const;
    QString reportTitle() const;
    const QStringList& parameterTexts() const { return m_parametry; }
    // The line of the last redraw with its values, made from the record on
    // the call (the chart reads the record itself).
    TDynamicLine line() const;

    // ------------------------------------------------ files
    const TFileKind* FileKind() const;
    const TExportKind* ExportKind() const;
    TRecentFileList* RecentList();
    bool DynamicOdczytDanych(const QString& path);
    bool SaveDataFile(const QString& path);
    bool ExportData(const QString& path);

    // ------------------------------------------------ state read back
    bool isShown(TDynamicControl k) const { return m_widoczna[std::size_t(k)]; }
    bool browsing() const { return m_przegladanie; }
    int sampleCount() const;
    int recordRate() const { return m_rate; }
    bool recordUsb() const { return m_usb; }
    int rateIndex() const { return m_rateIndex; }
    int measurementTime() const { return m_czas; }
    int measurementTimeMaximum() const { return kDynamicMaxSamples / DynamicSampleRates()[std::size_t(m_rateIndex)]; }
    double deadTime() const { return m_martwyCzas; }
    int item() const { return m_item; }
    bool crcOk() const { return m_crc; }
    bool timeAxis() const { return m_osCzasu; }
    bool deadTimeRunning() const;
    TDynamicSettings settings() const;

    // ------------------------------------------------ IDynamicCaptureView
    int Dynamic_Liczba_Probek() const override { return m_liczbaProbek; }
    void SampleCountBar(int maksimum, int pozycja) override;
    void SampleCountBarPosition(int pozycja) override;
    void PomiarDynamicKasuj() override;
    void PomiarDynamicDodajPunkt(int n, double wartosc) override;
    void WykresDynamicWyswietl(bool flag) override { WykresDynamicWyswietlChart(flag); }
    void DynamicStop() override;

Q_SIGNALS:
    void controlVisible(zyl::TDynamicControl k, bool on);
    void controlText(zyl::TDynamicControl k, const QString& tekst);
    void windowTitleShown(const QString& tytul);
    // The rate list (5 or 11 items) and the item selected (-1: none).
    void rateListShown(int liczba, int wybrany);
    void timeShown(int sekundy, int maksimum);
    void deadTimeShown(double sekundy);
    // The averaging item the head is given (0 to 5).
    void averagingShown(int item);
    void itemShown(int item);
    void crcShown(bool ok, const QString& tekst);
    void sampleBarShown(int maksimum, int pozycja);
    // The chart data; the points stay the controller's.
    void chartRedrawn(zyl::TDynamicChartData* dane, bool zachowajZoom);
    void parametersShown(const QStringList& teksty);  // mean, min, max
    void timingShown(const QString& linia);

private:
    void setShown(TDynamicControl k, bool on);
    bool wyslij(int rozkaz, int h, int l);
    void showRateList(bool usb);
    void showWindowTitle();
    // The page's own end of a run: the head leaves high-rate sampling, the
    // record view.
    void runStopped();
    void enableParameters(bool on);
    // The chosen item's samples are a stream the simulator does not send.
    bool simulatorSendsNothing() const;
    QString unitText() const;

    TMainForm& m_form;
    TDynamicPageHooks m_hooks;
    TPageRun m_pageRun;
    std::shared_ptr<TDynamicCapture> m_step;
    std::array<bool, std::size_t(TDynamicControl::Count)> m_widoczna{};
    QTimer* m_martwyTimer = nullptr;
    TDynamicLine m_linia;   // its values stay in the record (Xa)
    TChartPoints m_punkty;  // handed to the chart at each redraw
    QStringList m_parametry;
    int m_rateIndex = 4;    // the combo: 1 kHz
    int m_czas = 1;         // s
    double m_martwyCzas = 0.0;
    double m_martwyCzasStary = 0.0;
    int m_prog = 0;         // nm
    bool m_dc = false;
    int m_usrednianie = 0;
    int m_item = 0;
    int m_liczbaProbek = 1000;
    int m_rate = 1000;      // the record's
    bool m_usb = false;     // the record's
    bool m_crc = true;
    bool m_osCzasu = true;
    bool m_przegladanie = false;
    bool m_przegrzanie = false;  // the measuring message says the overheat
    bool m_yMinAuto = true, m_yMaxAuto = true;
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TDynamicControl)

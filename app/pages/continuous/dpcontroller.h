#pragma once
// The logic of the continuous positioning tests: page 16 (DP, distance only)
// and page 18 (DP3D, with the transverse deviations of the 3D head). The two
// pages are twins that differ in a few frames, their stores and the
// straightness part, so one controller serves both, told which it is.
//
// It holds no widget: what the charts and the report grid show is worked out
// here as plain data (TDPPassChart, TDPReport, ...) and handed to the view
// through signals, so a test checks the numbers without a chart. It is the
// capture view of the signal thread's continuous step.
//
// Frames to the head go through the main window's sender; everything else
// outside is in TDPPageHooks. Main thread only.

#include "app/page.h"
#include "app/pages/pagerun.h"
#include "link/capture_other.h"
#include "measure/dynamic/dp3danalysis.h"
#include "measure/dynamic/dpconfig.h"
#include "measure/dynamic/dpdata.h"
#include "measure/dynamic/dpspliter.h"
#include "platform/chart/chartsource.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QColor>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zyl {

class TMainForm;
class TRecentFileList;
struct TFileKind;
struct TExportKind;
struct TMeasuredValue;

enum class TDPKind { DP, DP3D };

struct TDPPageHooks {
    std::function<bool()> signalOn;       // OdczytSygnaluOn
    std::function<void()> zeroing;        // IO_Zerowanie
    std::function<void()> weatherOn;      // SerwisMeteoOnButtonClick
    std::function<void()> weatherReset;   // ZerujMeteoMinMax
    std::function<void()> weatherFinish;  // ZakonczPomiarMeteoMinMax
    std::function<void(int)> waitMs;      // the settle pause after the set-up frames
    // May the page be left while a run is on (Is_Pomiar_OK)?
    std::function<bool()> mayLeave;
    // Leaving to the menu page.
    std::function<void()> menu;
    // Are the tab headers with the service chart's tab shown? Empty: the
    // service page's DPShowServiceTabCheckBox (both pages share it).
    std::function<bool()> serviceTab;
};

enum class TDPControl {
    StartButton,
    ZeroButton,
    StatusLabel,
    MenuPanel,
    PreviewPanel,
    BacklashLabel,
    ReportButton,
    Gauge,
    Count
};

// Pictogram: the picture of the set-up the View menu puts in front of the
// measurement.
enum class TDPTab { Measurement, Report, Service, XY, Velocity, Pictogram };

// One line or point series of a chart.
struct TDPSeries {
    QString name;             // the chart series' object name; empty: "Series<index>"
    QString title;
    QColor color;
    int penWidth = 1;
    bool points = false;      // a point series (the report's measurements)
    bool onLegend = true;
    int group = -1;           // pass chart: 0 forward, 1 backward, 2 means; report: the entry's own
    QVector<QPointF> pts;     // x in mm, y in µm, in insertion order
    int pairedWith = -1;      // a minus line: index of its plus line
};

// What the pass chart shows after DPShowChart.
struct TDPPassChart {
    // The names of the series groups 0 (forward passes), 1 (backward
    // passes) and 2 (the means): one legend entry each, which switches the
    // group.
    QStringList groupNames;
    QVector<TDPSeries> series;
    bool errorTooHigh = false;  // the notice instead of passes
    bool legend = true;
};

// The standard report: grid rows (label, value, limit) and the chart.
struct TDPReport {
    int standard = 0;           // 0 ISO 230-2:2014, 1 VDI 3441
    QStringList header;
    QList<QStringList> rows;    // rows 1 ..; header apart
    QString feedRate;
    QVector<TDPSeries> series;
    double backlashUm = 0.0;    // mean reversal, for tests and the printed text
};

// The service chart: the speed of every step, the threshold and the ids the
// splitter found.
struct TDPServiceChart {
    TChartPoints speed;  // (step, mm/min), worked out from the recording when read
    QVector<QPointF> threshold;
    std::vector<int> splitIds, calcIds, viewIds;
};

// DP3D: the straightness charts and the speed charts. A chart's result:
// the lowest and highest point of its passes and the band between them.
struct TDP3DStraightness {
    QVector<TDPSeries> x, y;
    QString xResult, yResult;
};
// "Min: .. µm  Max: .. µm  Ds: .. µm" over every point of `passes` (µm);
// empty without a point.
QString DP3DRangeText(const QVector<TDPSeries>& passes);
struct TDP3DVelocity {
    QVector<TDPSeries> forward, backward;
};

// The notice above the pass chart: what a run waits for or does, or why it
// gave no result. An empty text: no notice.
struct TDPNotice {
    QString text, detail;
    bool error = false;
    // The text as the DP 3D result tabs show it, where neither New nor Start
    // is shown; empty: `text`, which names no button.
    QString tabsText;
    bool operator==(const TDPNotice&) const = default;
};

// Where a run of the page is: started and waiting for the machine to move,
// or recording its motion.
enum class TDPRun { None, WaitingForMotion, Recording };

// Whether a grid value is drawn red: a non-empty value (0 when it is not a
// number) greater than its limit, when the limit is a number.
bool DPValueOverLimit(const QString& value, const QString& limit);

// The report's grid and chart of the passes (pairs of forward and backward
// passes, errors in mm) under a standard (0 ISO, 1 VDI), with the limits of
// the first machine of the tolerance-limit list (all 0 without one). The
// series carry the DP page's names, or the DP 3D page's with `dp3d`.
TDPReport DPStandardReport(const std::vector<TDPData>& passes, const QString& feedRate, int standard,
                           bool dp3d = false);

// The plausibility of an analysis: the spread of the pass errors (mm) lies
// within 0 .. 2 mm; a spread that is not a number fails.
bool DPSpreadPlausible(double minError, double maxError);

// The service chart of a recording and its analysis. The speed line reads
// the recording whenever it is drawn or read (a recording of hours would
// give hundreds of megabytes of points): the recording must outlive it. It
// is read as it is then; steps past its end read as not a number.
TDPServiceChart DPServiceChart(const std::vector<double>& recording, const TDPSpliter& spliter);
TDPServiceChart DPServiceChart(std::vector<double>&&, const TDPSpliter&) = delete;
// The same into `c`.
void DPServiceChartInto(const std::vector<double>& recording, const TDPSpliter& spliter, TDPServiceChart& c);
void DPServiceChartInto(std::vector<double>&&, const TDPSpliter&, TDPServiceChart&) = delete;

// The DP3D speed charts: every `w` steps the mean speed (mm/min) against the
// time into the pass (s).
TDP3DVelocity DP3DVelocityCharts(std::span<const double> recording, const TDPSpliter& spliter, int w);

class TDPController : public QObject, public IContinuousCaptureView {
    Q_OBJECT
public:
    TDPController(TMainForm& form, TDPKind kind, QObject* parent = nullptr);
    ~TDPController() override;

    void setHooks(TDPPageHooks hooks);
    std::shared_ptr<ICaptureStep> CaptureStep() const { return m_step; }
    TMainForm& form() const { return m_form; }
    TDPKind kind() const { return m_kind; }
    bool is3D() const { return m_kind == TDPKind::DP3D; }
    TPage::Id pageNumber() const { return is3D() ? TPage::DP3D : TPage::DP; }

    // Wires the menu page's button (AfterPagesCreated).
    void AfterPagesCreated(TPage& page);

    // ------------------------------------------------ the run
    void DPBitBtnClick();       // the menu page's button
    void DPStart();             // also the page restart
    void DPStartButtonClick();  // Start, or Stop during a run
    void DPStop();
    // The units changed: the read-out shows its last reading in the new one.
    void UstawJednostki();
    void DPShowResult();
    // The head's message kind after each status check: an overheated head
    // is said in the status label while the measuring panel shows.
    void PokazKomunikatGlowicy(TTyp_Komunikat typ);
    void DPMenuButtonClick();
    void DPNewMeasurementButtonClick();
    void DPClearValueButtonClick();
    void DPDisplayDigitsStep(bool up);
    void DPDisplaySignPngBitBtnClick();
    void DPFirstPointExit(double value);
    void DPLastPointExit(double value);
    // The path dialog's start and end: shown in the edits and taken for the axis.
    void ShowPathPoints(double start, double end);
    // Unsaved run: ask, and Yes saves; false keeps the run.
    bool IsDPMeasurementSaved();
    // A run is on (begun at Start, not ended).
    bool running() const { return m_pageRun.active(); }
    // The page's run (the main window ends it for the page: status check, restart, leaving).
    TPageRun& pageRun() { return m_pageRun; }

    // ------------------------------------------------ results
    // Analyses the run and shows its passes and results, on the DP page and
    // on the DP 3D page alike.
    void DPShowChart();
    void DPShowReportButtonClick();
    void DPBackToPreviewButtonClick();
    void DPTabControlChange(int standard);
    void DPPrepareStandardReport();
    // The service tab shown: its chart drawn from the run's raw data (on both
    // pages); hidden: the chart emptied.
    void DPServiceTabShown(bool shown);
    // DP3D
    void DP3D3DButtonClick();
    void DP3DBackButtonClick() { DPBackToPreviewButtonClick(); }
    void DP3DStatisticsChosen(int item);
    void DP3DAvgLevelChosen(int level);
    void DP3DShowChart3D();
    void DP3DShowVelocityChart(int trackBar);
    void DP3DVelocityTabClick();

    // ------------------------------------------------ state read back
    bool isShown(TDPControl k) const { return m_shown[std::size_t(k)]; }
    bool isEnabled(TDPControl k) const { return m_enabled[std::size_t(k)]; }
    QString text(TDPControl k) const { return m_text[std::size_t(k)]; }
    TDPTab tab() const { return m_tab; }
    // The View menu's pictogram item: the set-up picture in front, or the
    // measurement again.
    void PokazPiktogram(bool piktogram);
    int digits() const { return m_digits; }
    int standard() const { return m_standard; }
    int statistics() const { return m_statistics; }
    int avgLevel() const { return m_avgLevel; }
    const TDPConfig& config() const { return m_config; }
    TDPConfig& config() { return m_config; }
    const TDPRawData& distances() const { return m_store.DPRawData; }
    const TDP3DRawData& store() const { return m_store; }
    TDP3DRawData& store() { return m_store; }
    const TDPSpliter& spliter() const { return m_spliter; }
    const TDP3DSpliter& spliter3D() const { return m_spliter3D; }
    const TDPPassChart& passChart() const { return m_passChart; }
    const TDPReport& report() const { return m_report; }
    const TDP3DStraightness& straightness3D() const { return m_straightness3D; }
    bool errorTooHigh() const;
    const TDPNotice& notice() const { return m_notice; }
    QString windowTitle() const { return m_windowTitle; }

    // ------------------------------------------------ files
    const TFileKind* FileKind() const;
    const TExportKind* ExportKind() const;
    TRecentFileList* RecentList();
    bool OdczytDanych(const QString& path);
    bool SaveDataFile(const QString& path);
    bool CompanionSave(const QString& path);
    bool ExportData(const QString& path);
    void UstawMenu();
    void ShowFileName();

    // ------------------------------------------------ live display
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w);

    // ------------------------------------------------ IContinuousCaptureView
    void Clear() override;
    void AddPoint(double wartosc) override;
    void AddXYPoint(double x, double y) override;
    void Stop() override { DPStop(); }

Q_SIGNALS:
    void controlVisible(TDPControl k, bool on);
    void controlEnabled(TDPControl k, bool on);
    void controlText(TDPControl k, const QString& text);
    void tabShown(TDPTab tab);
    void tabHeadersVisible(bool on);
    void runningChanged(bool on);
    void passChartChanged(const TDPPassChart& chart);
    void reportChanged(const TDPReport& report);
    // The view may take the speed points over (swapping in a buffer of its own).
    void serviceChartChanged(zyl::TDPServiceChart* chart);
    void serviceChartCleared();
    void straightnessChanged(const TDP3DStraightness& charts);
    void velocityChanged(const TDP3DVelocity& charts);
    void pointsShown(double start, double end);
    void digitsShown(int digits);
    void choicesShown(int statistics, int avgLevel);
    void hintShown(const QString& text);
    void noticeChanged(const zyl::TDPNotice& notice);
    // The position in the distance unit (distanceUnitShown names it).
    void liveValue(double position, double speedMmMin, double x, double y);
    void distanceUnitShown(const QString& unit);

private:
    // Clears the note about equal start and end points once they differ.
    void pointsTaken();
    void setShown(TDPControl k, bool on);
    void setEnabledState(TDPControl k, bool on);
    void setText(TDPControl k, const QString& t);
    void showTab(TDPTab t);
    bool send(int cel, int rozkaz, int h, int l);
    void zero();
    void clearStore();
    void clearCharts();
    void publishAxis();
    void stopFrames();
    // The window's title: the program, the page and `tail` (" - file" or nothing).
    void showWindowTitle(const QString& tail);
    void setNotice(const TDPNotice& n);
    // Why the analysis of the store gave no passes.
    TDPNotice noResultNotice() const;
    // The recorded distances span a micrometre or more.
    bool recordingMoved() const;
    // The store holds a recording of the axis that moved: what a run that
    // took something leaves, and what Save and the saved check are about.
    // Nothing came, the simulator's samples, or a machine that stood still
    // is nothing (the page says so and to measure again).
    bool holdsRecording() const;
    // The page's own end of a run: the head leaves high-rate sampling, the
    // result.
    void runStopped();

    TMainForm& m_form;
    TDPKind m_kind;
    TDPPageHooks m_hooks;
    TPageRun m_pageRun;
    std::shared_ptr<TContinuousCapture> m_step;
    TDPConfig m_config;
    TDP3DRawData m_store;  // DP: the distance samples only
    TDPSpliter m_spliter;
    TDPServiceChart m_service;  // refilled each time the service tab shows
    TDP3DSpliter m_spliter3D;
    TDPPassChart m_passChart;
    TDPReport m_report;
    bool m_simulatorRun = false;  // the run on screen was made on the simulator
    TDPRun m_run = TDPRun::None;
    // The last live reading: position (mm), speed (mm/min), X and Y.
    std::optional<std::array<double, 4>> m_ostatniOdczyt;
    TDPNotice m_notice;
    bool m_przegrzanie = false;  // the status label says the overheat
    int m_digits = 3;
    int m_standard = 0;
    int m_statistics = 2;
    TDP3DStraightness m_straightness3D;  // as the XY tab last showed it
    int m_avgLevel = 1;
    TDPTab m_tab = TDPTab::Measurement;
    QString m_windowTitle;
    std::array<bool, std::size_t(TDPControl::Count)> m_shown{};
    std::array<bool, std::size_t(TDPControl::Count)> m_enabled{};
    std::array<QString, std::size_t(TDPControl::Count)> m_text{};
};

// What the signal thread reads of the continuous test on screen: the
// movement sign and start point of its axis 1 (kept in atomics the pages
// update). Any thread.
TContinuousTestAxis ContinuousTestAxis(bool dp3d);

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TDPControl)
Q_DECLARE_METATYPE(zyl::TDPTab)
Q_DECLARE_METATYPE(zyl::TDPPassChart)
Q_DECLARE_METATYPE(zyl::TDPReport)
Q_DECLARE_METATYPE(zyl::TDPServiceChart)
Q_DECLARE_METATYPE(zyl::TDP3DStraightness)
Q_DECLARE_METATYPE(zyl::TDP3DVelocity)

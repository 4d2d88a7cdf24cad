#pragma once
// The logic of page 17, the circular test: the operator enters the nominal
// radius, starts the recording, the machine runs its circles and the run
// ends by the Stop button or when the machine, having moved, stands still for
// five seconds. The recording is then split into the forward and the
// backward circle (measure/dynamic/dcspliter.h), drawn as radial deviations on
// the polar chart and summed up in the ISO 230 table. Files are .dt13.
//
// It holds no widget: the view shows what the signals below say. The capture
// step of the signal thread fills the record through TContinuousCaptureStore
// and ends the run through DCStop. Main thread only.

#include "app/pages/pagerun.h"
#include "core/enums.h"
#include "measure/dynamic/dcspliter.h"
#include "measure/dynamic/dpconfig.h"
#include "measure/dynamic/dpdata.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zyl {

class ICaptureStep;
class TContinuousCaptureStore;
class TMainForm;
class TPage;
class TRecentFileList;
struct TFileKind;
struct TExportKind;
struct TMeasuredValue;

struct TDCPageHooks {
    std::function<bool()> signalOn;       // OdczytSygnaluOn
    std::function<void()> weatherReset;   // ZerujMeteoMinMax
    std::function<void()> weatherFinish;  // ZakonczPomiarMeteoMinMax
    std::function<bool()> weatherOn;      // the service page's "Meteo ON"
    std::function<void()> zeroing;        // LinioweZerowanieButtonClick
    std::function<void(int ms)> pause;    // a short wait for the head
    std::function<void()> menu;           // leaving to the menu page
    // May the running measurement be left (Is_Pomiar_OK)?
    std::function<bool()> mayLeave;
    // Are the tab headers with the service tab shown? Empty: the service
    // page's DCShowServiceTabCheckBox.
    std::function<bool()> serviceTab;
};

enum class TDCControl { StartButton, ClearButton, StatusLabel, Count };

// Where a run started by Start stands: waiting for the machine's first
// motion, or recording until its standstill.
enum class TDCRun { None, WaitingForMotion, Recording };

// What the report sheet shows for the analysis on screen.
struct TDCResultView {
    std::vector<TDoublePoint> forward, backward; // (angle deg, deviation um)
    double axisMinimum = -0.05;                  // radial minimum of the polar chart
    bool values = false;                         // the table holds values
    QStringList captions;                        // column 0, 12 rows
    QStringList texts;                           // column 1, 12 rows
};

// The polar chart's minimum for a deviation spread `scale`: -scale, at least
// 0.05 away from zero.
double DCAxisMinimum(double scale);
// The chart and the table of an analysis.
TDCResultView DCResultOf(const TDCSpliter& spliter);
// The fewest readings of the beam position the circle search starts on.
inline constexpr int DCLeastTransverseReadings = 2 * TDCSpliter::ThresholdWindow + 1;
// Why a stopped run shows no circle, and that its recording is kept:
// `moved` whether the machine passed the motion speed, `transverse` the
// readings of the beam position recorded, `samples` the distance samples
// (none of either: nothing was recorded, nothing is kept).
QString DCNoCircleText(bool moved, const TDCSpliter& spliter, int transverse, int samples);

class TDCController : public QObject {
    Q_OBJECT
public:
    explicit TDCController(TMainForm& form, QObject* parent = nullptr);
    ~TDCController() override;

    void setHooks(TDCPageHooks hooks);
    const TDCPageHooks& hooks() const { return m_hooks; }
    std::shared_ptr<ICaptureStep> CaptureStep() const { return m_step; }

    // ---- the data on screen
    TDP3DRawData& DCData() { return m_data; }
    const TDP3DRawData& DCData() const { return m_data; }
    TDCConfig& DCConfig() { return m_config; }
    const TDCSpliter& DCSpliter() const { return m_spliter; }
    const TDCResultView& result() const { return m_result; }
    bool IsDCDataOK() const;

    // ---- state the view reflects
    bool isShown(TDCControl k) const { return m_shown[std::size_t(k)]; }
    QString text(TDCControl k) const { return m_texts[std::size_t(k)]; }
    bool ringTurning() const { return m_ring; }
    TDCRun run() const { return m_run; }
    int sheet() const { return m_sheet; } // 0 measurement, 1 report
    double radius() const { return m_radius; }
    void setRadius(double mm) { m_radius = mm; }
    // A radius from elsewhere (the circular-test program window): kept and shown.
    void ShowRadius(double mm)
    {
        m_radius = mm;
        Q_EMIT radiusShown(mm);
    }

    // ---- routines
    void AfterPagesCreated(TPage& strona);
    void DCBitBtnClick();
    void DCStart();
    // The units changed: the distance read-out shows its last reading in the new one.
    void UstawJednostki();
    void DCStartButtonClick();
    // After every status check of the signal thread: a run the check ended
    // (signal, head) ends here as a stop ends it.
    // The page's run (the main window ends it for the page: status check, restart, leaving).
    TPageRun& pageRun() { return m_pageRun; }
    void DCStop();
    void DCShowResult();
    void DCShowChart();
    void DCMenuButtonClick();
    void DCNewMeasurementButtonClick();
    void DCBackToPreviewButtonClick();
    void DCClearValueButtonClick();
    bool IsDCMeasurementSaved();
    void ClearDCData();
    void UstawMenu();
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w);

    // ---- files
    const TFileKind* FileKind() const;
    const TExportKind* ExportKind() const;
    TRecentFileList* RecentList();
    bool OdczytDanych(const QString& path);
    bool SaveDataFile(const QString& path);
    bool ExportData(const QString& path);
    QString reportTitle() const;

Q_SIGNALS:
    void controlVisible(TDCControl k, bool on);
    void controlText(TDCControl k, const QString& text);
    void sheetShown(int sheet);
    // The headers of the measurement and the service sheets (the report
    // sheet is reached by its buttons only); none when false.
    void tabHeadersVisible(bool on);
    void ringShown(bool turning);
    // The names of DCChart's series groups 0, 1 and 2.
    void chartGroupsNamed(const QStringList& names);
    // DCChart's legend hidden and its series list emptied.
    void chartCleared();
    void radiusShown(double mm);
    void resultShown(const TDCResultView& result);
    // The distance in the distance unit, the velocity in mm/min.
    void valueShown(double distance, double velocity);
    void windowTitleShown(const QString& title);

private:
    void setShown(TDCControl k, bool on);
    void setText(TDCControl k, const QString& t);
    void setRing(bool on);
    void showSheet(int s);
    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l);
    void Zerowanie();
    // The page's own end of a run: the head leaves high-rate sampling, the
    // result or why there is none.
    void runStopped();

    TMainForm& m_form;
    TDCPageHooks m_hooks;
    TPageRun m_pageRun;
    TDP3DRawData m_data;
    TDCConfig m_config;
    TDCSpliter m_spliter;
    TDCResultView m_result;
    std::unique_ptr<TContinuousCaptureStore> m_store;
    std::shared_ptr<ICaptureStep> m_step;
    std::array<bool, std::size_t(TDCControl::Count)> m_shown{};
    std::array<QString, std::size_t(TDCControl::Count)> m_texts{};
    bool m_ring = false;
    TDCRun m_run = TDCRun::None;  // what the run on does: waits for the machine, records
    // The last reading: distance (mm) and velocity (mm/min).
    std::optional<std::pair<double, double>> m_ostatniOdczyt;
    int m_sheet = 0;
    double m_radius = 100.0;
    QStringList m_groupNames;
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TDCControl)
Q_DECLARE_METATYPE(zyl::TDCResultView)

#pragma once
// Page 7: the straightness run. The operator chooses the method and the
// optics in the parameters dialog, starts a run, accepts points (by hand,
// after a dwell, or on the dynamic timer), and after the run browses the
// evaluated cycles on the vertical (and, for 3D, horizontal) chart with the
// deviation grid and the two end points of the fit.
//
// Three parts (docs/architecture.md): TProstoliniowoscView shows the
// widgets, TProstoliniowoscController holds the logic and is the capture's
// view, and this page joins them and answers the main window.
//
// Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/reports/reportentry.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>

namespace zyl {

class TChart;
class TChartAxis;
class TProstoliniowoscView;

struct TReportSource;

// The chart report of the run shown: print or preview, the charts (vertical,
// and horizontal for 3D), one title and one range text per chart, and the
// page's report record. Empty: the report entry routines.
using TStraightnessChartReport =
    std::function<TReportOutcome(bool drukuj, const QList<TChart*>& wykresy, const QStringList& tytuly,
                                 const QStringList& parametry, const TReportSource& zrodlo)>;

// The value-axis dialog over a chart axis with its two automatic-end flags;
// true when applied. The default is ChartAxisScaling.
using TStraightnessAxisDialog = std::function<bool(TChartAxis* os, bool& autoMax, bool& autoMin)>;

class TStraightnessPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TStraightnessPage(TMainForm& form);
    ~TStraightnessPage() override;

    TProstoliniowoscController& controller() { return *m_controller; }
    const TProstoliniowoscController& controller() const { return *m_controller; }
    TProstoliniowoscView& view() { return *m_view; }
    void setHooks(TStraightnessPageHooks hooks) { m_controller->setHooks(std::move(hooks)); }
    // Replaces the report entry routines.
    void setChartReport(TStraightnessChartReport raport) { m_raport = std::move(raport); }
    void setAxisDialog(TStraightnessAxisDialog dialog) { m_osDialog = std::move(dialog); }

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override;
    void RestartPage() override;
    TPageRun* Run() override { return &m_controller->pageRun(); }
    bool SavedCheck() override;
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    bool OpenDataFile(const QString& path) override { return OdczytDanych(path, false); }
    void SpaceKey() override;
    void Enter() override;
    // The signal-level bar: its range.
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    TConfigurationTopic ConfigurationTopic() const override { return TConfigurationTopic::Straightness; }
    void ConfigurationApplied(const TConfigurationChange& change) override;
    bool ConfigurationMayApply(const TConfigurationChange& change) override
    {
        return m_controller->ConfigurationMayApply(change.straightness);
    }
    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override;
    bool ExportData(const QString& path) override;
    bool HasPrint() const override { return m_controller->browsing(); }
    void PrintPreview() override { ProstoliniowoscCyklPodgladButtonClick(); }
    void PrintPage() override { ProstoliniowoscCyklDrukujButtonClick(); }
    void WyswietlanieStatus() override;
    void UstawJednostki() override;
    void PokazZnak(bool plus) override;

    // ------------------------------------------------ IPageCommands
    void ProstoliniowoscUstawTypKorekty() override;
    void AcceptanceChosen(int metoda) override { m_controller->AcceptanceChosen(metoda); }
    void ProstoliniowoscPrzegladanie() override;
    void WykresProstoliniowoscWyswietl(int cykl, bool zachowajZoom) override;
    void MeasureMapLine(int methodItem) override { m_controller->MeasureMapLine(methodItem); }
    void SetStraightnessOpticsButton(int typKorekty) override { m_controller->SetStraightnessOpticsButton(typKorekty); }
    void EnableStraightnessMethodChoice(bool on) override { m_controller->EnableStraightnessMethodChoice(on); }
    void TabelaOdchylek(bool widoczna) override { m_controller->TabelaOdchylek(widoczna); }
    void PokazStatusKalibracjiZnaku(const QString& obrazek) override;
    // The table page evaluates the run it shows with this page's arrows.
    Q_INVOKABLE void ProstoliniowoscStatystyka(int cykl);

    // ------------------------------------------------ operator actions
    void MenuProstoliniowoscBitBtnClick();
    void ProstoliniowoscPomiarStartButtonClick();
    // The display's sign on every page (the linear page's pair); while a
    // map holds measured lines they keep the sign they were measured with.
    void setDisplaySign(bool plus, bool klik);
    void ProstoliniowoscCyklPodgladButtonClick() { raport(false); }
    void ProstoliniowoscCyklDrukujButtonClick() { raport(true); }

private:
    void raport(bool drukuj);
    void osY(bool pionowy);

    TProstoliniowoscController* m_controller = nullptr;
    TProstoliniowoscView* m_view = nullptr;
    TStraightnessChartReport m_raport;
    TStraightnessAxisDialog m_osDialog;
};

} // namespace zyl

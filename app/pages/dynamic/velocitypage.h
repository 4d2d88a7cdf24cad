#pragma once
// Page 6: the velocity run. The operator starts a run, watches the velocity
// live on the chart and in the grid, stops it, and browses the record with
// the mean, extremes, distance and mean acceleration of the part the chart
// shows; the record is saved as .dt3, exported as text and printed.
//
// Three parts (docs/architecture.md): TVelocityView shows the widgets,
// TVelocityController holds the logic and is the capture's view, and this
// page joins them and answers the main window. Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"

#include <functional>

namespace zyl {

class TChart;
class TVelocityView;

class TVelocityPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TVelocityPage(TMainForm& form);
    ~TVelocityPage() override;

    TVelocityController& controller() { return *m_controller; }
    TVelocityView& view() { return *m_view; }
    void setHooks(TVelocityPageHooks hooks) { m_controller->setHooks(std::move(hooks)); }
    // The axis dialog; empty: the program's dialog.
    void setAxisDialog(std::function<bool(bool& autoMax, bool& autoMin)> dialog) { m_osDialog = std::move(dialog); }

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override;
    void RestartPage() override { m_controller->Restart(); }
    TPageRun* Run() override { return &m_controller->pageRun(); }
    bool SavedCheck() override { return m_controller->Is_PredkoscZapis_OK(); }
    void UstawMenu() override { m_controller->UstawMenu(); }
    TRecentFileList* RecentList() override { return m_controller->RecentList(); }
    bool OpenDataFile(const QString& path) override { return m_controller->PredkoscOdczytDanych(path); }
    void ShowFileName() override { m_controller->ShowFileName(); }
    bool OdczytDanych(const QString& path, bool dodaj) override
    {
        return !dodaj && m_controller->PredkoscOdczytDanych(path);
    }
    const TFileKind* FileKind() const override { return m_controller->FileKind(); }
    const TExportKind* ExportKind() const override { return m_controller->ExportKind(); }
    bool SaveDataFile(const QString& path) override { return m_controller->SaveDataFile(path); }
    bool ExportData(const QString& path) override { return m_controller->ExportData(path); }
    bool HasPrint() const override { return m_controller->browsing() && m_controller->sampleCount() > 0; }
    void PrintPreview() override { raport(false); }
    void PrintPage() override { raport(true); }
    void PokazZnak(bool plus) override;
    void WyswietlanieStatus() override { m_controller->WyswietlanieStatus(); }
    void UstawJednostki() override { m_controller->UstawJednostki(); }
    // The signal-level bar: its range.
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    void ConfigurationApplied(const TConfigurationChange&) override { m_controller->PredkoscKoniecKonfiguracja(false); }

    // ------------------------------------------------ IPageCommands
    void WykresPredkoscWyswietl(bool zachowajZoom) override { m_controller->WykresPredkoscWyswietl(zachowajZoom); }
    void ZaliczenieWidoczne(bool przycisk, bool postepCzasu) override;
    void TabelaWartosci(bool widoczna) override;

    // ------------------------------------------------ operator actions
    void PredkoscOsYMenuItemClick();
    void PredkoscKopiujDoSchowkaMenuItemClick();

    // What the report prints: the results of the part of the record the
    // chart shows.
    TReportSource reportSource() const;
    // Preview or print through the chart report; nothing without a record
    // (Cancelled).
    TReportOutcome raport(bool drukuj);

private:

    TVelocityController* m_controller = nullptr;
    TVelocityView* m_view = nullptr;
    std::function<bool(bool&, bool&)> m_osDialog;
};

} // namespace zyl

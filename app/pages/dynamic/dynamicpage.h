#pragma once
// Page 15: the dynamic recording. The operator chooses the quantity, the
// sample rate (50 Hz to 100 kHz), the time, a dead time, a threshold and the
// DC block, records up to 6,000,000 samples and browses them on one chart
// with the mean and extremes of the part shown; the record is saved as
// .dt10, exported as text and printed.
//
// TDynamicView shows the widgets, TDynamicController holds the logic and is
// the capture's view, and this page joins them. Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"

#include <functional>

namespace zyl {

class TChart;
class TDynamicView;

class TDynamicPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TDynamicPage(TMainForm& form);
    ~TDynamicPage() override;

    TDynamicController& controller() { return *m_controller; }
    TDynamicView& view() { return *m_view; }
    void setHooks(TDynamicPageHooks hooks) { m_controller->setHooks(std::move(hooks)); }
    void setAxisDialog(std::function<bool(bool& autoMax, bool& autoMin)> dialog) { m_osDialog = std::move(dialog); }

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override;
    void RestartPage() override { m_controller->Restart(); }
    bool SavedCheck() override { return m_controller->Is_DynamicZapis_OK(); }
    void UstawMenu() override { m_controller->UstawMenu(); }
    void UstawJednostki() override;
    TPageRun* Run() override { return &m_controller->pageRun(); }
    void HeadMessage(TTyp_Komunikat typ) override { m_controller->PokazKomunikatGlowicy(typ); }
    // The signal-level bar: its range.
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    TRecentFileList* RecentList() override { return m_controller->RecentList(); }
    bool OpenDataFile(const QString& path) override { return m_controller->DynamicOdczytDanych(path); }
    void ShowFileName() override { m_controller->ShowFileName(); }
    bool OdczytDanych(const QString& path, bool dodaj) override
    {
        return !dodaj && m_controller->DynamicOdczytDanych(path);
    }
    const TFileKind* FileKind() const override { return m_controller->FileKind(); }
    const TExportKind* ExportKind() const override { return m_controller->ExportKind(); }
    bool SaveDataFile(const QString& path) override { return m_controller->SaveDataFile(path); }
    bool ExportData(const QString& path) override { return m_controller->ExportData(path); }
    bool HasPrint() const override { return m_controller->browsing() && m_controller->sampleCount() > 0; }
    void PrintPreview() override { raport(false); }
    void PrintPage() override { raport(true); }
    void ConfigurationApplied(const TConfigurationChange&) override { m_controller->DynamicStart(); }

    // ------------------------------------------------ IPageCommands
    void DynamicPrzegladanie() override { m_controller->DynamicPrzegladanie(); }

    // ------------------------------------------------ operator actions
    void DynamicOsYMenuItemClick();
    void DynamicKopiujDoSchowkaClick();

    // What the report prints: the statistics of the whole record in the
    // quantity the page shows.
    TReportSource reportSource() const;
    // Preview or print through the chart report; nothing without a record
    // (Cancelled).
    TReportOutcome raport(bool drukuj);

private:

    TDynamicController* m_controller = nullptr;
    TDynamicView* m_view = nullptr;
    std::function<bool(bool&, bool&)> m_osDialog;
};

} // namespace zyl

#pragma once
// Page 16: the continuous positioning test (DP). The operator sets the start
// and end point, starts, lets the machine travel back and forth at a steady
// feed; the run ends when the machine has stood still for five seconds and
// the passes, their means and the backlash are shown, with the ISO 230-2 or
// VDI 3441 report, the service chart and the files. Page 18 (DP3D,
// app/pages/continuous/dp3dpage.h) is the same page with the transverse channel.
//
// Three parts (docs/architecture.md): TDPView shows the widgets,
// TDPController holds the logic and is the capture's view, and this page
// joins them and answers the main window. Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/continuous/dpcontroller.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"

namespace zyl {

class TDPView;

class TDPPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TDPPage(TMainForm& form) : TDPPage(form, TDPKind::DP) {}
    ~TDPPage() override;

    TDPController& controller() { return *m_controller; }
    const TDPController& controller() const { return *m_controller; }
    TDPView& view() { return *m_view; }
    void setHooks(TDPPageHooks hooks) { m_controller->setHooks(std::move(hooks)); }

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override;
    void Shown() override;
    void RestartPage() override;
    void UstawJednostki() override;
    TPageRun* Run() override { return &m_controller->pageRun(); }
    void HeadMessage(TTyp_Komunikat typ) override { m_controller->PokazKomunikatGlowicy(typ); }
    // The signal-level bar: its range.
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    bool SavedCheck() override;
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    bool OpenDataFile(const QString& path) override { return OdczytDanych(path, false); }
    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override;
    bool CompanionSave(const QString& path) override;
    bool ExportData(const QString& path) override;
    void ShowFileName() override;
    bool HasPrint() const override;
    void PrintPreview() override { raport(false); }
    void PrintPage() override { raport(true); }

    // ------------------------------------------------ IPageCommands
    void PokazPiktogram(bool piktogram) override;

    // What the report prints: the parameter grid and the feed rate; on the
    // DP page the chosen standard, on the DP3D page the statistics choice.
    TReportSource reportSource() const;
    // Preview or print: the one-page report (DP), the three-chart report
    // (DP3D); nothing without an analysis (Cancelled).
    TReportOutcome raport(bool drukuj);

protected:
    TDPPage(TMainForm& form, TDPKind kind);

private:
    TDPController* m_controller = nullptr;
    TDPView* m_view = nullptr;
};

} // namespace zyl

#pragma once
// Page 17: the circular test. TDCView shows, TDCController decides, this page
// joins them and answers the main window. Other code reaches the page through
// controller().

#include "app/page.h"
#include "app/pages/continuous/dccontroller.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>

namespace zyl {

class TDCView;
class TPolarChart;

class TDCPage : public TPage {
    Q_OBJECT
public:
    explicit TDCPage(TMainForm& form);
    ~TDCPage() override;

    TDCController& controller() { return *m_controller; }
    const TDCController& controller() const { return *m_controller; }
    void setHooks(TDCPageHooks hooks) { m_controller->setHooks(std::move(hooks)); }

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override { m_controller->AfterPagesCreated(*this); }
    // The signal-level bar: its range.
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    void RestartPage() override { m_controller->DCStart(); }
    void UstawJednostki() override { m_controller->UstawJednostki(); }
    TPageRun* Run() override { return &m_controller->pageRun(); }
    bool SavedCheck() override { return m_controller->IsDCMeasurementSaved(); }
    void UstawMenu() override { m_controller->UstawMenu(); }
    TRecentFileList* RecentList() override { return m_controller->RecentList(); }
    bool OpenDataFile(const QString& path) override { return m_controller->OdczytDanych(path); }
    const TFileKind* FileKind() const override { return m_controller->FileKind(); }
    const TExportKind* ExportKind() const override { return m_controller->ExportKind(); }
    bool OdczytDanych(const QString& path, bool dodaj) override
    {
        return !dodaj && m_controller->OdczytDanych(path);
    }
    bool SaveDataFile(const QString& path) override { return m_controller->SaveDataFile(path); }
    bool ExportData(const QString& path) override { return m_controller->ExportData(path); }
    // A report needs the analysis of a forward and a backward circle.
    bool HasPrint() const override { return !m_controller->result().forward.empty(); }
    void PrintPreview() override { DCViewReportButtonClick(); }
    void PrintPage() override { DCPrintReportButtonClick(); }

    // ------------------------------------------------ operator actions
    void DCBitBtnClick() { m_controller->DCBitBtnClick(); }
    void DCStartButtonClick() { m_controller->DCStartButtonClick(); }
    void DCMenuButtonClick() { m_controller->DCMenuButtonClick(); }
    void DCViewReportButtonClick() { raport(false); }
    void DCPrintReportButtonClick() { raport(true); }

    // What the report prints: the result grid, never a standard line.
    TReportSource reportSource() const;
    // Preview or print of the one-page report; nothing without an analysis
    // (Cancelled).
    TReportOutcome raport(bool drukuj);

private:

    TDCController* m_controller = nullptr;
    TDCView* m_view = nullptr;
};

} // namespace zyl

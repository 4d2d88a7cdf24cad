#pragma once
// Page 11: vibration. The operator records a block of distance samples
// once or block after block, sees it over time and as a spectrum (amplitude,
// phase, real or imaginary part, logarithmic axes, the constant component),
// and saves, opens, exports and prints it; in circularity mode the page
// records the two sides of a circular path and compares them with the
// reference curve on the time chart and a polar chart.
//
// Three parts (docs/architecture.md): TFftView shows the widgets,
// TFftController holds the logic and is the capture's view, and this page
// joins them and answers the main window.
//
// Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>

namespace zyl {

class TChart;
class TFftView;

class TFftPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TFftPage(TMainForm& form);
    ~TFftPage() override;

    TFftController& controller() { return *m_controller; }
    const TFftController& controller() const { return *m_controller; }
    TFftView& view() { return *m_view; }
    void setHooks(TFftPageHooks hooks) { m_controller->setHooks(std::move(hooks)); }

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override;
    void RestartPage() override;
    bool SavedCheck() override;
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    bool OpenDataFile(const QString& path) override { return OdczytDanych(path, false); }
    void UstawJednostki() override;
    void WyswietlanieStatus() override;
    // The signal-level bar: its range.
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    TPageRun* Run() override { return &m_controller->pageRun(); }
    void HeadMessage(TTyp_Komunikat typ) override { m_controller->PokazKomunikatGlowicy(typ); }
    void ConfigurationApplied(const TConfigurationChange& change) override;
    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    void ShowFileName() override { m_controller->ShowFileName(); }
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override;
    bool ExportData(const QString& path) override;
    bool HasPrint() const override { return m_controller->browsing() && m_controller->Is_PomiarFFT_OK(); }
    void PrintPreview() override { FFTCyklPodgladButtonClick(); }
    void PrintPage() override { FFTCyklDrukujButtonClick(); }

    // ------------------------------------------------ IPageCommands
    void SetFftMethod(TFFT_Metoda metoda) override;
    void WykresFFTWyswietl(bool zachowajZoom, bool oblicz) override;
    void FFTPrzegladanie() override;
    void UstawCzasyFFT(const QStringList& timings, int wybrany) override;
    void WykresCzasowy(bool widoczny) override;

    // ------------------------------------------------ operator actions
    void MenuFFTBitBtnClick();
    void CyrkulacjaBitBtnClick();
    void FFTPomiarStartButtonClick();
    void FFTCyklPodgladButtonClick() { raport(false); }
    void FFTCyklDrukujButtonClick() { raport(true); }

    // What the report prints: the mean and extremes of the record.
    TReportSource reportSource() const;
    // Preview or print of the frequency and time charts; nothing without a
    // record (Cancelled).
    TReportOutcome raport(bool drukuj);

    // The time chart's Y axis dialog (its pop-up menu item).
    void FFTCzasOsYMenuItemClick();
    // The axis dialog; empty: the program's dialog.
    void setAxisDialog(std::function<bool(bool& autoMax, bool& autoMin)> dialog) { m_osDialog = std::move(dialog); }

private:
    TFftController* m_controller = nullptr;
    TFftView* m_view = nullptr;
    std::function<bool(bool&, bool&)> m_osDialog;
    // Whether the time chart's left axis follows the data at either end.
    bool FFTWykresCzas_Y_Max_Auto = true, FFTWykresCzas_Y_Min_Auto = true;
};

} // namespace zyl

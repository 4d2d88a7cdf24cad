#pragma once
// Page 4: the positioning report. Two views of the runs of a step
// positioning test:
//   - report: the statistics chart of the standard chosen in the standard
//     combo, the result table of that standard against the limits of the
//     machine chosen in the machine combo;
//   - browse: one run at a time with its deviation grids and its mean
//     reversal, stepping through the runs, deleting one, adding runs.
//
// The page joins its view (positioningreportview.h) and its controller
// (positioningreportcontroller.h, the logic) and answers the main window.
// Print and Preview (and the File menu's) make the report through the
// report entry routines.
//
// Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/positioning/positioningreportcontroller.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"

#include <memory>

namespace zyl {

class TPozycjonowanieRaportView;

class TPositioningReportPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TPositioningReportPage(TMainForm& form);
    ~TPositioningReportPage() override;

    TPozycjonowanieRaportController& controller() { return *m_controller; }
    const TPozycjonowanieRaportController& controller() const { return *m_controller; }
    TPositioningReportHooks& hooks();
    void setHooks(TPositioningReportHooks hooks);

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override;
    void RestartPage() override;
    bool SavedCheck() override;
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    bool OpenDataFile(const QString& path) override { return OdczytDanych(path, false); }
    void UstawJednostki() override;
    void WyswietlanieStatus() override;
    TConfigurationTopic ConfigurationTopic() const override { return TConfigurationTopic::Positioning; }
    // Starts again in the view on screen (report or browse).
    void ConfigurationApplied(const TConfigurationChange& change) override;
    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override;
    void ShowFileName() override;
    bool ExportData(const QString& path) override;
    // A report needs evaluated runs.
    bool HasPrint() const override;
    void PrintPreview() override { raport(false); }
    // Printing is of the report view: the browse view shows one cycle, not
    // the report's results. The preview works from either view.
    void PrintPage() override
    {
        if (ReportView())
            raport(true);
    }
    // The report of the runs evaluated; what happened.
    TReportOutcome raport(bool drukuj);
    // What the report prints of this page.
    TReportSource reportSource() const;

    // ------------------------------------------------ IPageCommands
    void PozycjonowanieRaportWyswietlWyniki() override;
    int PozycjonowanieRaportNorma() const override;
    // Chooses the standard as its combo would (other windows: the
    // compensation table works under ISO 230-2:2014 while it is open).
    void WybierzNorme(int indeks);
    void WyswietlListeMaszyn() override;
    // The runs evaluated into the main window's means (other windows read
    // them), the page staying as it is.
    void EvaluateRuns() { m_controller->EvaluateRuns(); }
    void TabelaOdchylek(bool widoczna) override;

    // ------------------------------------------------ button handlers
    void PozycjonowanieRaportStart(bool raport);
    void PozycjonowanieRaportNormaComboBoxChange();
    void PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
    void PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick();
    void PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
    void PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick();
    void PozycjonowanieRaportPrzegladanieButtonClick();
    void PozycjonowanieRaportPrzegladanieUsunButtonClick();
    void PozycjonowanieRaportPrzegladanieDodajButtonClick();
    void PozycjonowanieRaportPrzegladanieWrocButtonClick();
    void PozycjonowanieRaportPrzegladanieMenuButtonClick();
    void PozycjonowanieRaportWrocButtonClick() { PozycjonowanieRaportStart(false); }
    void PozycjonowanieRaportParametryButtonClick();
    void PozycjonowanieRaportOsYMenuItemClick();
    bool PozycjonowanieRaportKopiujDoSchowkaMenuItemClick();
    // A click on point `indeks` of a run line of the X (osX) or Y chart.
    void PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(bool osX, int indeks);
    // Mouse up in a deviation grid in column `kolumna`.
    void PozycjonowanieRaportOdchylkaStringGridMouseUp(int kolumna);
    // The unsaved-data question; false: the operator cancelled.
    bool Is_PozycjonowanieZapis_OK();

    // ------------------------------------------------ state for other pages
    const TCykl& RunsEvaluated() const;
    // The runs evaluated are a one-way test's: no reverse value shows.
    bool RunsForwardOnly() const;
    // What the evaluation leaves out of the stored runs ("Left out of the
    // evaluation: run 2 ..."), empty when nothing.
    const QString& RunsLeftOut() const;
    int LiczbaCykli() const;
    bool ReportView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void podlaczWidok();
    void wypelnijShell();

    TPozycjonowanieRaportView* m_view = nullptr;
    std::unique_ptr<TPozycjonowanieRaportController> m_controller;
};

} // namespace zyl

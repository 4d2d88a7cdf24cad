#pragma once
// Page 10: the flatness map, and the parallelism and squareness of two
// axes. The operator enters it from the menu page in one of the three
// modes, measures the map's lines one by one on the straightness page (or
// loads one straightness file per axis), reads the map and its figures or
// the angle, saves, reopens, exports, previews and prints.
//
// TFlatnessView shows, TFlatnessController decides, this page joins them and
// answers the main window. Other code reaches the page through controller()
// or IPageCommands.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/reports/reportentry.h"
#include "ui/dialogs/skalowanieosi.h"

#include <QtGui/QImage>

#include <functional>


namespace zyl {

class TFlatnessView;

// The page's report (preview or print) of `zrodlo`. Empty: the report entry
// routines.
using TFlatnessReport = std::function<TReportOutcome(bool drukuj, const TReportSource& zrodlo)>;

// The axis-range dialog for one axis of the map chart (`nazwa` and `typ` as
// SkalowanieOsiOn takes them). Empty: SkalowanieOsiOn.
using TFlatnessAxisDialog =
    std::function<bool(IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool& autoMax, bool& autoMin)>;

class TFlatnessPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TFlatnessPage(TMainForm& form);
    ~TFlatnessPage() override;

    TFlatnessController& controller() { return *m_controller; }
    const TFlatnessController& controller() const { return *m_controller; }
    TFlatnessView& view() { return *m_view; }
    void setHooks(TFlatnessPageHooks hooks);
    void setReport(TFlatnessReport raport) { m_raport = std::move(raport); }
    // The picture of the report's chart `indeks` that no chart draws: the
    // flatness map (0) with its scales, or for a map not levelled its
    // pattern and why there is no map, as the screen says it; the
    // squareness sketch (2); null otherwise. Drawings, kept as painting
    // commands.
    TReportPicture reportPicture(int indeks, QSize rozmiar) const;

    // ------------------------------------------------ TPage
    void AfterPagesCreated() override;
    void RestartPage() override { m_controller->MapaPlaskosciStart(true); }
    bool SavedCheck() override { return m_controller->Is_MapaPlaskosciZapis_OK(); }
    // The status bar of the flatness map: the line on screen, the method and
    // the pattern's size.
    void WyswietlanieStatus() override;
    void UstawMenu() override { m_controller->UstawMenu(); }
    void UstawJednostki() override { m_controller->UstawJednostki(); }
    TRecentFileList* RecentList() override { return m_controller->RecentList(); }
    bool OpenDataFile(const QString& path) override;
    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override { return m_controller->MapaPlaskosciZapisDanych(path); }
    bool ExportData(const QString& path) override { return m_controller->MapaPlaskosciZapisTekst(path); }
    bool HasPrint() const override { return true; }
    void PrintPreview() override { raport(false); }
    void PrintPage() override { raport(true); }
    TConfigurationTopic ConfigurationTopic() const override { return TConfigurationTopic::Flatness; }
    void ConfigurationApplied(const TConfigurationChange& change) override
    {
        m_controller->MapaPlaskosciKoniecKonfiguracja(change.flatnessMethod);
    }

    // ------------------------------------------------ IPageCommands
    void MapaPlaskosciStart(bool restart) override { m_controller->MapaPlaskosciStart(restart); }
    void PomiarMapaPlaskosciKasuj(int linia) override { m_controller->PomiarMapaPlaskosciKasuj(linia); }
    bool Is_PomiarMapaPlaskosci_OK() const override { return m_controller->Is_PomiarMapaPlaskosci_OK(); }
    void SquarenessStart() override { m_controller->SquarenessStart(); }
    void UstawMetodyProstopadlosci(const QStringList& metody, int wybrana) override
    {
        m_controller->UstawMetodyProstopadlosci(metody, wybrana);
    }
    void UkladProstopadlosci() override { m_controller->UkladProstopadlosci(); }
    void UstawOsiePionowe(bool pionowe) override { m_controller->UstawOsiePionowe(pionowe); }

    // ------------------------------------------------ operator actions
    Q_INVOKABLE void MenuMapaPlaskosciBitBtnClick() { m_controller->MenuMapaPlaskosciBitBtnClick(); }
    Q_INVOKABLE void RownolegloscBitBtnClick() { m_controller->RownolegloscBitBtnClick(); }
    void MapaPlaskosciPodgladButtonClick() { raport(false); }
    void MapaPlaskosciDrukujButtonClick() { raport(true); }
    void setAxisDialog(TFlatnessAxisDialog d) { m_osDialog = std::move(d); }

private:
    void raport(bool drukuj);
    bool osWykresu(int os);

    TFlatnessController* m_controller = nullptr;
    TFlatnessView* m_view = nullptr;
    TFlatnessReport m_raport;
    TFlatnessAxisDialog m_osDialog;
};

} // namespace zyl

#pragma once
// Page 9: the straightness table. The view shows the table, the controller
// builds it from the evaluated runs and prints it; the file commands and
// the unsaved-data question are the straightness page's (7), whose data the
// table shows.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/straightness/straightnesstablecontroller.h"

namespace zyl {

class TStraightnessTableView;

class TStraightnessTablePage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TStraightnessTablePage(TMainForm& form);
    ~TStraightnessTablePage() override;

    TStraightnessTableController& controller() { return *m_controller; }

    // ------------------------------------------------ IPageCommands
    void ProstoliniowoscTabelaPomiarStart() override { m_controller->ProstoliniowoscTabelaPomiarStart(); }

    // ------------------------------------------------ buttons
    void ProstoliniowoscTabelaPodgladButtonClick() { raport(false); }
    void ProstoliniowoscTabelaDrukujButtonClick() { raport(true); }
    void ProstoliniowoscTabelaWrocButtonClick() { m_controller->ProstoliniowoscTabelaWrocButtonClick(); }

    // ------------------------------------------------ TPage
    void Shown() override;
    void RestartPage() override { ProstoliniowoscTabelaPomiarStart(); }
    TConfigurationTopic ConfigurationTopic() const override { return TConfigurationTopic::Straightness; }
    void ConfigurationApplied(const TConfigurationChange&) override { ProstoliniowoscTabelaPomiarStart(); }
    bool SavedCheck() override;
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    bool OpenDataFile(const QString& path) override;
    void UstawJednostki() override;
    void WyswietlanieStatus() override;

    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override;
    bool ExportData(const QString& path) override;
    void ShowFileName() override;
    bool HasPrint() const override { return true; }
    void PrintPreview() override { ProstoliniowoscTabelaPodgladButtonClick(); }
    void PrintPage() override { ProstoliniowoscTabelaDrukujButtonClick(); }

private:
    void raport(bool drukuj);
    // The straightness page when it handles the straightness files.
    TPage* straightnessPage() const;

    TStraightnessTableView* m_view = nullptr;
    TStraightnessTableController* m_controller = nullptr;
};

} // namespace zyl

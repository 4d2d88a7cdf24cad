#pragma once
// Page 3: the step positioning test of a linear or rotary axis. The operator
// sets a start point and a second point (the second below the start runs the
// test mirrored), chooses 1D or 3D (with the transverse components of the 3D
// head), and starts; the positioning capture of the signal thread takes the
// points (linear, pendulum and both pilgrim-step methods; one-way or
// bidirectional; automatic or manual acceptance; targets from the list or
// learnt during the first run), and the page stores them, draws them on the
// live charts and the deviation grids, and ends cycles and the test. After a
// test the cycle panel offers the next cycle, a repeat, a new test, the
// report and the browse view.
//
// Three parts (docs/architecture.md): TPozycjonowanieView builds and shows
// the widgets, TPozycjonowanieController holds the logic and is the
// capture's view, and this page joins them and answers the main window.
// Other code reaches the page through controller().
//
// Main thread only.

#include "app/page.h"
#include "app/pages/positioning/positioningcontroller.h"

namespace zyl {

class TPozycjonowanieView;

class TPositioningPage : public TPage {
    Q_OBJECT
public:
    explicit TPositioningPage(TMainForm& form);
    ~TPositioningPage() override;

    TPozycjonowanieController& controller() { return *m_controller; }
    const TPozycjonowanieController& controller() const { return *m_controller; }
    void setHooks(TPositioningPageHooks hooks);
    const TPositioningPageHooks& hooks() const { return m_controller->hooks(); }

    // ------------------------------------------------ TPage
    // The menu page's positioning and rotary buttons open this page.
    void AfterPagesCreated() override;
    void RestartPage() override;
    TPageRun* Run() override { return &m_controller->pageRun(); }
    void Shown() override;
    bool SavedCheck() override;
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    bool OpenDataFile(const QString& path) override { return OdczytDanych(path, false); }
    void UstawJednostki() override;
    void WyswietlanieStatus() override;
    void SpaceKey() override;
    void Enter() override;
    void PokazZnak(bool plus) override;
    // The signal-level bar: its range.
    void ShowSignalLevelRange(int min, int max) override;
    // The signal thread's level of each sample while the page is on screen.
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga);
    TConfigurationTopic ConfigurationTopic() const override { return TConfigurationTopic::Positioning; }
    void ConfigurationApplied(const TConfigurationChange& change) override;
    // A new method starts the page over: its unsaved runs are asked about.
    bool ConfigurationMayApply(const TConfigurationChange& change) override;
    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override;
    bool ExportData(const QString& path) override;

    // ------------------------------------------------ operator actions
    void MenuPozycjonowanieBitBtnClick();
    void RotaryBitBtnClick();
    void PozycjonowaniePomiarStartButtonClick();
    void PozycjonowaniePomiarZaliczenieButtonClick();
    // `przycisk`: the operator pressed Next (the capture's automatic next
    // cycle passes false).
    void PozycjonowanieCyklNastepnyButtonClick(bool przycisk = true);
    void PozycjonowanieCyklPowtorzButtonClick();
    void PozycjonowanieCyklNowyButtonClick();
    void PozycjonowaniePomiarMenuButtonClick();
    // Enters the MPS three-axis test (page 14 asks about unsaved data).
    void MPSBitBtnClick();
    void PozycjonowanieCyklRaportButtonClick();
    void PozycjonowanieCyklPrzegladajButtonClick();
    void PozycjonowanieNumerPunktuMenuItemClick();
    void PozycjonowanieDystansMenuItemClick();
    void PozycjonowanieOsYMenuItemClick();
    bool PozycjonowanieKopiujDoSchowkaMenuItemClick();
    // A double click on live chart `wykres` (0 main axis, 1 X, 2 Y): the
    // chart editor. True when the operator applied.
    bool PozycjonowanieWykresChartDblClick(int wykres);

private:
    void connectHead();

    TPozycjonowanieController* m_controller = nullptr;
    TPozycjonowanieView* m_view = nullptr;
};

} // namespace zyl

#pragma once
// Page 14: the MPS three-axis test. The operator enters it from the
// positioning page, measures the three machine axes one after another
// (linear page, then the positioning page fixed to 3D, then back here), sees
// the measured volume with its six faces, reads coordinates under the mouse,
// gets the three squareness angles, and saves and reopens the whole test.
//
// TMPSView shows, TMPSController decides, this page joins them and answers
// the main window. Other code reaches the page through controller().

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/positioning/mpscontroller.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"

#include <functional>

namespace zyl {

class TMPSView;
class View3D;

class TMPSPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TMPSPage(TMainForm& form);
    ~TMPSPage() override;

    TMPSController& controller() { return *m_controller; }
    const TMPSController& controller() const { return *m_controller; }
    void setHooks(TMPSPageHooks hooks) { m_controller->setHooks(std::move(hooks)); }
    // The 3D chart as the report receives it.
    const View3D& chart() const;

    // ------------------------------------------------ TPage
    // The hooks of the positioning, report and linear pages that lead here.
    void AfterPagesCreated() override;
    void RestartPage() override { m_controller->MPSStart(true); }
    bool SavedCheck() override { return m_controller->Is_MPSZapis_OK(); }
    void UstawJednostki() override { m_controller->UstawJednostki(); }
    void UstawMenu() override { m_controller->UstawMenu(); }
    TRecentFileList* RecentList() override { return m_controller->RecentList(); }
    bool OpenDataFile(const QString& path) override { return m_controller->MPSOdczytajPlik(path); }
    const TFileKind* FileKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override { return m_controller->MPSZapisPlik(path); }
    bool HasPrint() const override { return m_controller->printEnabled(); }
    void PrintPreview() override { MPSPodgladButtonClick(); }
    void PrintPage() override { MPSDrukujButtonClick(); }

    // ------------------------------------------------ IPageCommands
    bool Is_PomiarMPS_OK(int os) override { return m_controller->Is_PomiarMPS_OK(os); }
    void WykresMPSWyswietl(bool doPrzodu, bool doTylu) override { m_controller->WykresMPSWyswietl(doPrzodu, doTylu); }
    bool WyswietlDoPrzodu() const override { return m_controller->doPrzodu(); }
    bool WyswietlDoTylu() const override { return m_controller->doTylu(); }

    // ------------------------------------------------ operator actions
    Q_INVOKABLE void MPSBitBtnClick() { m_controller->MPSBitBtnClick(); }
    Q_INVOKABLE void MPSStart(bool is_reset) { m_controller->MPSStart(is_reset); }
    void MPSPomiarButtonClick() { m_controller->MPSPomiarButtonClick(); }
    void MPSMenuButtonClick() { m_controller->MPSMenuButtonClick(); }
    void MPSPodgladButtonClick();
    void MPSDrukujButtonClick();
    void WyswietlDoPrzoduCheckBoxClick();

    // What the report prints: the 3D chart, drawn by itself.
    TReportSource reportSource() const;
    // Preview or print of the chart report; nothing before the three axes
    // are measured (Cancelled).
    TReportOutcome raport(bool drukuj);

private:

    TMPSController* m_controller = nullptr;
    TMPSView* m_view = nullptr;
};

} // namespace zyl

#pragma once
// Page 19: the straightness analysis. The view shows the files, series,
// panels and chart; the controller reads, fits and removes; the page wires
// the two and answers the main window.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/straightness/straightnessanalysiscontroller.h"

namespace zyl {

class TStraightnessAnalysisView;

class TStraightnessAnalysisPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TStraightnessAnalysisPage(TMainForm& form);
    ~TStraightnessAnalysisPage() override;

    TStraightnessAnalysisController& controller() { return *m_controller; }
    TStraightnessAnalysisView& view() { return *m_view; }

    // ------------------------------------------------ IPageCommands
    void ReleaseStraightnessAnalysis() override { m_controller->Release(); }

    // ------------------------------------------------ TPage
    void Shown() override;
    const TFileKind* FileKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool HasPrint() const override { return m_controller->canPrint(); }
    void PrintPreview() override { m_controller->PreviewClick(); }
    void PrintPage() override { m_controller->PrintClick(); }

private:
    TStraightnessAnalysisView* m_view = nullptr;
    TStraightnessAnalysisController* m_controller = nullptr;
};

} // namespace zyl

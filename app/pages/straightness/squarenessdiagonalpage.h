#pragma once
// Page 20: squareness by diagonals. The view shows the entries, the file
// manager and the sketch; the controller loads and evaluates; the page
// wires the two, the menu page's button and the main window.

#include "app/page.h"
#include "app/pages/straightness/squarenessdiagonalcontroller.h"
#include "app/reports/reportentry.h"

#include <functional>

namespace zyl {

class TSquarenessDiagonalView;

// The page's report of the four charts with the three measurements' machine
// data. Empty: RaportDrukowanieSqrDiagonal.
using TSquarenessDiagonalReport =
    std::function<TReportOutcome(bool drukuj, const std::array<TChart*, 4>& wykresy, const std::array<QString, 4>& tytuly,
                                 const std::array<TDane_Maszyna, 4>& dane, const TReportSource& zrodlo)>;

class TSquarenessDiagonalPage : public TPage {
    Q_OBJECT
public:
    explicit TSquarenessDiagonalPage(TMainForm& form);
    ~TSquarenessDiagonalPage() override;

    TSquarenessDiagonalController& controller() { return *m_controller; }
    TSquarenessDiagonalView& view() { return *m_view; }

    void setReport(TSquarenessDiagonalReport raport) { m_raport = std::move(raport); }
    // Preview (false) or print of the report; what the routine said.
    TReportOutcome raport(bool drukuj);

    // The menu page's button: a fresh page.
    void MenuSquarenessDiagonalBitBtnClick();

    // ------------------------------------------------ TPage
    // No File menu: the page previews and prints through its own buttons.
    void AfterPagesCreated() override;
    void Shown() override;

private:
    TSquarenessDiagonalView* m_view = nullptr;
    TSquarenessDiagonalController* m_controller = nullptr;
    TSquarenessDiagonalReport m_raport;
};

} // namespace zyl

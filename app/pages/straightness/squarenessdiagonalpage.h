#pragma once
// Page 20: squareness by diagonals. The view shows the entries, the file
// manager and the sketch; the controller loads and evaluates; the page
// wires the two, the menu page's button and the main window.

#include "app/page.h"
#include "app/pages/straightness/squarenessdiagonalcontroller.h"

namespace zyl {

class TSquarenessDiagonalView;

class TSquarenessDiagonalPage : public TPage {
    Q_OBJECT
public:
    explicit TSquarenessDiagonalPage(TMainForm& form);
    ~TSquarenessDiagonalPage() override;

    TSquarenessDiagonalController& controller() { return *m_controller; }
    TSquarenessDiagonalView& view() { return *m_view; }

    // The menu page's button: a fresh page.
    void MenuSquarenessDiagonalBitBtnClick();

    // ------------------------------------------------ TPage
    // No File menu: the page previews and prints through its own buttons.
    void AfterPagesCreated() override;
    void Shown() override;

private:
    TSquarenessDiagonalView* m_view = nullptr;
    TSquarenessDiagonalController* m_controller = nullptr;
};

} // namespace zyl

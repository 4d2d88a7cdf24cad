#pragma once
// Page 1: the main menu page. Selecting it stops every transmission of the
// head and hides the main menu.
//
// The buttons are placed by MenuPanelResize from the page's width (the upper
// row of four, the lower row of eleven of which three show between the two
// arrows, exit and configuration under the last upper button); heights follow
// the page's height. The widgets are the view's (menuview.h); other code
// reaches them through the page's methods.

#include "app/page.h"

#include <QtGui/QColor>

#include <functional>

namespace zyl {

class TFormResizer;
class TMenuView;
enum class TMenuKlawisz : int;

// The program's version as the menu page shows it.
inline constexpr char kProgramVersion[] = "2022.10.1";

class TMenuPage : public TPage {
    Q_OBJECT
public:
    explicit TMenuPage(TMainForm& form);

    void Shown() override;
    bool ShowsStatusBar() const override { return false; }

    // Lays the page out for its current size and the form's
    // Wyswietlany_Klawisz (kept inside 0..8).
    void MenuPanelResize();
    // Arrow states for the first visible button of the lower row.
    void MenuAktywujStrzalki(int wyswietlanyKlawisz);
    // Shows the lower row from button `klawisz` (the settings' stored group).
    void ShowKey(int klawisz);
    void StrzalkaLewoBitBtnClick();
    void StrzalkaPrawoBitBtnClick();
    // Version label and the maker's notice with the current year.
    void SetVersion();
    QString Wersja() const;
    QString Nota() const;
    // The system number under the version.
    void PokazNumerSystemu(const QString& tekst);
    QString NumerSystemu() const;
    // The panel's background colour (the link indicator blinks in it).
    QColor BackgroundColour() const;

    // Runs `akcja` on every click of button `k`, while `kontekst` lives.
    void PodlaczKlawisz(TMenuKlawisz k, QObject* kontekst, std::function<void()> akcja);
    // A click on button `k` as the operator makes it.
    void Kliknij(TMenuKlawisz k);
    // The update panel (shown when a newer version was found) and the
    // operator's answer to it as a click on Yes or No.
    void ShowUpdatePanel(bool visible);
    bool UpdatePanelVisible() const;
    void AnswerUpdate(bool yes);
    // The page places its panel and buttons itself: the window's resizer
    // leaves them alone.
    void ZwolnijZeSkalowania(TFormResizer& resizer) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMenuView* m_view = nullptr;
};

} // namespace zyl

#pragma once
// Page 1: the main menu page. Selecting it stops every transmission of the
// head and hides the main menu.
//
// The buttons are placed by MenuPanelResize from the page's width (the upper
// row of four, the lower row of eleven of which three show between the two
// arrows, exit and configuration under the last upper button); heights follow
// the page's height.

#include "app/page.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace zyl {

// The program's version as the menu page shows it.
inline constexpr char kWersjaProgramu[] = "2022.10.1";

class TMenuPage : public TPage {
    Q_OBJECT
public:
    explicit TMenuPage(TMainForm& form);

    QWidget* MenuPanel = nullptr;
    QFrame* MenuGoraPanel = nullptr;
    QFrame* MenuDolPanel = nullptr;
    QLabel* MenuImage = nullptr;
    QLabel* MenuWersjaLabel = nullptr;
    QLabel* MenuWersjaSNSystemLabel = nullptr;
    QLabel* MenuNotaLabel = nullptr;       // the maker's notice
    QLabel* TypPolaczeniaLabel = nullptr;  // link indicator, driven by the connection timer

    // Upper row.
    QPushButton* MenuLinioweBitBtn = nullptr;
    QPushButton* MenuPozycjonowanieBitBtn = nullptr;
    QPushButton* MenuProstoliniowoscBitBtn = nullptr;
    QPushButton* DP3DBitBtn = nullptr;
    // Lower row, in order.
    QPushButton* RotaryBitBtn = nullptr;
    QPushButton* DPBitBtn = nullptr;
    QPushButton* DSBitBtn = nullptr;
    QPushButton* MenuPitchBitBtn = nullptr;
    QPushButton* MenuFFTBitBtn = nullptr;
    QPushButton* DynamicBitBtn = nullptr;
    QPushButton* MenuMapaPlaskosciBitBtn = nullptr;
    QPushButton* RownolegloscBitBtn = nullptr;
    QPushButton* ProstopadloscBitBtn = nullptr;
    QPushButton* MenuSquarenessDiagonalBitBtn = nullptr;
    QPushButton* DCBitBtn = nullptr;
    QPushButton* StrzalkaLewoBitBtn = nullptr;
    QPushButton* StrzalkaPrawoBitBtn = nullptr;
    QPushButton* MenuKonfiguracjaBitBtn = nullptr;
    QPushButton* MenuKoniecBitBtn = nullptr;
    // Below the rows.
    QPushButton* MenuPredkoscBitBtn = nullptr;
    QPushButton* MenuStraightnessAnalysisBitBtn = nullptr;

    // The lower row in its order (index = position in the row).
    const std::array<QPushButton*, 11>& DolneKlawisze() const { return m_dol; }

    void Shown() override;
    bool ShowsStatusBar() const override { return false; }

    // Lays the page out for its current size and the form's
    // Wyswietlany_Klawisz (kept inside 0..8).
    void MenuPanelResize();
    // Arrow states for the first visible button of the lower row.
    void MenuAktywujStrzalki(int wyswietlanyKlawisz);
    // Shows the lower row from button `klawisz` (the settings' stored group).
    void PokazKlawisz(int klawisz);
    void StrzalkaLewoBitBtnClick();
    void StrzalkaPrawoBitBtnClick();
    // Version label and the maker's notice with the current year.
    void UstawWersje();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(const QString& name, const QString& caption);

    std::array<QPushButton*, 11> m_dol{};
};

} // namespace zyl

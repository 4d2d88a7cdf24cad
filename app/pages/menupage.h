#pragma once
// Page 1: the main menu page. Selecting it stops every transmission of the
// head and hides the main menu.

#include "app/page.h"

class QLabel;
class QPushButton;

namespace zyl {

class TMenuPage : public TPage {
    Q_OBJECT
public:
    explicit TMenuPage(TMainForm& form);

    QWidget* MenuPanel = nullptr;
    QWidget* MenuGoraPanel = nullptr;
    QWidget* MenuDolPanel = nullptr;
    QLabel* MenuImage = nullptr;
    QLabel* MenuWersjaLabel = nullptr;
    QLabel* MenuWersjaSNSystemLabel = nullptr;
    QPushButton* MenuLinioweBitBtn = nullptr;
    QPushButton* MenuPozycjonowanieBitBtn = nullptr;
    QPushButton* MenuPredkoscBitBtn = nullptr;
    QPushButton* MenuProstoliniowoscBitBtn = nullptr;
    QPushButton* MenuMapaPlaskosciBitBtn = nullptr;
    QPushButton* MenuFFTBitBtn = nullptr;
    QPushButton* MenuPitchBitBtn = nullptr;
    QPushButton* MenuSquarenessDiagonalBitBtn = nullptr;
    QPushButton* MenuStraightnessAnalysisBitBtn = nullptr;
    QPushButton* MenuKonfiguracjaBitBtn = nullptr;
    QPushButton* MenuKoniecBitBtn = nullptr;

    void Shown() override;
    bool ShowsStatusBar() const override { return false; }

private:
    QPushButton* addButton(QWidget* row, const QString& name, const QString& caption);
};

} // namespace zyl

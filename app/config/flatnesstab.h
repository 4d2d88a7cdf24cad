#pragma once
// The flatness page of the configuration window: the flatness map's method
// (envelope, grid, extended envelope) and its numbers of lines. Changing them
// under a map with measured lines asks first.

#include "app/config/configtab.h"
#include "core/enums.h"

class QLabel;
class QToolButton;

namespace zyl {

class TRealSpinEdit;

class TFlatnessTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TFlatnessTab(TMainConfigForm& window);

    void Prepare() override;
    void Apply() override;

    // A method button was pressed (the counts mean nothing to the envelope).
    void FlatnessMethodMoodySpeedButtonClick(TMapa_Plaskosci_Metoda metoda);
    TMapa_Plaskosci_Metoda method() const;

private:
    // Whether the main window holds a flatness map with measured lines.
    bool mapHasMeasuredLines() const;
    void updateCountsState();

    QToolButton* m_methodButtons[3] = {};
    QLabel* m_verticalLabel = nullptr;
    QLabel* m_horizontalLabel = nullptr;
    TRealSpinEdit* m_vertical = nullptr;
    TRealSpinEdit* m_horizontal = nullptr;
};

} // namespace zyl

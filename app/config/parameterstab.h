#pragma once
// Advanced > Parameters: the optics coefficients, the error of the angle
// standard, the reference temperature and the head's high-speed mode. Nothing
// goes to the head until Apply; Apply writes them on every Apply of the
// window, whether the page was visited or not.

#include "app/config/configtab.h"

class QCheckBox;
class QPushButton;

namespace zyl {

class TRealSpinEdit;

class TParametersTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TParametersTab(TMainConfigForm& window);

    void Prepare() override;
    void Apply() override;

    // The check box follows the head's offer and use of its high-speed mode.
    void ShowSuperSpeedMode();
    // "Default": the factory values into the edits (written on Apply).
    void ParametersDefaultButtonClick();

private:
    TRealSpinEdit* AngularOpticCoeffRealSpinEdit = nullptr;
    TRealSpinEdit* WollastonCoeffRealSpinEdit = nullptr;
    TRealSpinEdit* EtalonRealSpinEdit = nullptr;
    TRealSpinEdit* ReferenceTemperatureRealSpinEdit = nullptr;
    QCheckBox* SuperSpeedEnabledCheckBox = nullptr;
    QPushButton* ParametersDefaultButton = nullptr;
};

} // namespace zyl

#pragma once
// The straightness compensation window: writes the compensation table of a
// straightness measurement (Absolute, Heidenhain 3D or SIEMENS-CEC), shows
// it for editing and saves it. Opened from the compensation-table command on
// the straightness pages; modal, built anew on every opening.

#include "app/compensation/straightnesscompensationcontroller.h"

#include <QtWidgets/QDialog>

namespace zyl {

class TMainForm;
class TStraightnessCompensationView;

class TTabelaKompensacjiProstoliniowoscForm : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its opening steps on the runs the hooks
    // (or the straightness page) give.
    explicit TTabelaKompensacjiProstoliniowoscForm(TMainForm& form, TStraightnessCompensationHooks hooks = {},
                                                   QWidget* parent = nullptr);
    ~TTabelaKompensacjiProstoliniowoscForm() override;

    TStraightnessCompensationController& controller() { return *m_controller; }

private:
    TStraightnessCompensationView* m_view = nullptr;
    TStraightnessCompensationController* m_controller = nullptr;
};

// Shows the window modally over the main window. False, with the window
// gone, when building or showing it failed.
bool TabelaKompensacjiProstoliniowoscOn(TMainForm& form, TStraightnessCompensationHooks hooks = {});

} // namespace zyl

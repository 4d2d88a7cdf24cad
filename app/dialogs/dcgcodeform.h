#pragma once
// The circular-test program window (caption "g code generator"): creates
// its view and controller and connects them. Built for one opening by
// DCGcodeOn, which GcodesOn calls on the circular-test page.

#include "app/dialogs/dcgcodecontroller.h"

#include <QtWidgets/QDialog>

namespace zyl {

class TDCGcodeView;
class TMainForm;

class TDCGcodeForm : public QDialog {
    Q_OBJECT
public:
    TDCGcodeForm(TMainForm& form, TPathDialogHooks hooks = {}, QWidget* parent = nullptr);
    ~TDCGcodeForm() override;

    TDCGcodeController& controller() { return *m_controller; }

private:
    TDCGcodeView* m_view = nullptr;
    TDCGcodeController* m_controller = nullptr;
};

// Shows the window modally, then hands its radius to the circular-test
// page. False when the window failed (the failure is shown).
bool DCGcodeOn(TMainForm& form, TPathDialogHooks hooks = {});

} // namespace zyl

#pragma once
// The compensation on/off dialog: writes the short Siemens part program
// that switches an axis's encoder error compensation on or off, shows it for
// editing and saves it. Opened from the CNC menu; modal, built anew on every
// opening.

#include "app/dialogs/onoffprogramcontroller.h"

#include <QtWidgets/QDialog>

namespace zyl {

class TMainForm;
class TOnOffCompensationView;

class TOnOffCompensationForm : public QDialog {
    Q_OBJECT
public:
    explicit TOnOffCompensationForm(TMainForm& form, TOnOffCompensationHooks hooks = {}, QWidget* parent = nullptr);
    ~TOnOffCompensationForm() override;

    TOnOffCompensationController& controller() { return *m_controller; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TOnOffCompensationView* m_view = nullptr;
    TOnOffCompensationController* m_controller = nullptr;
};

// Shows the dialog modally over the main window. False, with the dialog
// gone, when building or showing it failed.
bool OnOffCompensationFormOn(TMainForm& form, TOnOffCompensationHooks hooks = {});

} // namespace zyl

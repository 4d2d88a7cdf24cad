#pragma once
// The compensation-table window: the view and its controller in a modal
// dialog, built for one opening and freed after it. TabelaKompensacjiOn is
// the entry of the CNC menu's compensation item.
//
// Main thread only.

#include "app/compensation/compensationcontroller.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

namespace zyl {

class TMainForm;
class TTabelaKompensacjiView;

class TTabelaKompensacjiForm : public QDialog {
    Q_OBJECT
public:
    // Builds, localises and opens the window on the main window's curves;
    // empty hooks get the program's dialogs over this window.
    explicit TTabelaKompensacjiForm(TMainForm& form, TCompensationHooks hooks = {}, QWidget* parent = nullptr);
    // Gives the curves back (FormDestroy).
    ~TTabelaKompensacjiForm() override;

    TTabelaKompensacjiController& controller() { return *m_controller; }

private:
    TTabelaKompensacjiView* m_view = nullptr;
    TTabelaKompensacjiController* m_controller = nullptr;
};

// The window while it exists (null otherwise).
QPointer<TTabelaKompensacjiForm>& TabelaKompensacjiForm();

// Opens the window modally on the page on screen: the report standard is
// ISO 230-2:2014 while it is open (the backlash of signed differences) and
// the one chosen before afterwards. False when the window could not run;
// on the straightness pages 7 to 9, whose compensation window is not built
// yet, nothing opens.
bool TabelaKompensacjiOn(TMainForm& form, TCompensationHooks hooks = {});

} // namespace zyl

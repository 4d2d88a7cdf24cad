#pragma once
// The continuous-test path dialog: creates its view and controller and
// connects them. Built for one opening by DPGcodesOn (pathdialogs.h).

#include "app/dialogs/dpgcodescontroller.h"

#include <QtWidgets/QDialog>

namespace zyl {

class TDPGcodesView;
class TMainForm;

class TDPGcodesForm : public QDialog {
    Q_OBJECT
public:
    TDPGcodesForm(TMainForm& form, TPathDialogHooks hooks = {}, QWidget* parent = nullptr);
    ~TDPGcodesForm() override;

    TDPGcodesController& controller() { return *m_controller; }

private:
    TDPGcodesView* m_view = nullptr;
    TDPGcodesController* m_controller = nullptr;
};

} // namespace zyl

#pragma once
// The path dialog of the step tests: creates its view and controller and
// connects them. Built for one opening by GcodesOn (pathdialogs.h).

#include "app/dialogs/gcodescontroller.h"

#include <QtWidgets/QDialog>

namespace zyl {

class TGcodesView;
class TMainForm;

class TGcodesForm : public QDialog {
    Q_OBJECT
public:
    TGcodesForm(TMainForm& form, TPathDialogHooks hooks = {}, QWidget* parent = nullptr);
    ~TGcodesForm() override;

    TGcodesController& controller() { return *m_controller; }

private:
    TGcodesView* m_view = nullptr;
    TGcodesController* m_controller = nullptr;
};

} // namespace zyl

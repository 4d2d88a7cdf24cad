#include "app/dialogs/dpgcodesform.h"

#include "app/dialogs/dpgcodesview.h"
#include "app/dialogs/pathdialogshared.h"
#include "app/mainform.h"
#include "app/pages/continuous/dppage.h"
#include "ui/controls/widgetutil.h"
#include "ui/localize.h"

#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zyl {

TDPGcodesForm::TDPGcodesForm(TMainForm& form, TPathDialogHooks hooks, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DPGcodesForm"));
    setWindowTitle(QStringLiteral("g code generator"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    m_view = new TDPGcodesView(this);
    lay->addWidget(m_view);
    m_controller = new TDPGcodesController(form, std::move(hooks), this);

    using C = TDPGcodesController;
    using V = TDPGcodesView;
    C* c = m_controller;
    V* v = m_view;
    connect(c, &C::setupShown, v, &V::showSetup);
    connect(c, &C::fileNumberMaximumShown, v, &V::showFileNumberMaximum);
    connect(c, &C::programShown, v, &V::showProgram);
    connect(c, &C::reportAvailable, v, &V::showReportAvailable);
    connect(c, &C::printEnabled, v, &V::enablePrint);
    connect(c, &C::closeRequested, this, &QDialog::done);
    connect(v, &V::generateClicked, c, &C::GenerateButtonClick);
    connect(v, &V::printClicked, c, &C::PrintButtonClick);
    connect(v, &V::previewClicked, c, &C::ShowReportButtonClick);
    connect(v, &V::saveClicked, c, &C::SaveButtonClick);
    connect(v, &V::closeClicked, c, &C::CloseButtonClick);
    connect(v, &V::controlChosen, c, &C::CNCTypeRadioGroupClick);
    c->setValueSource([v] { return v->values(); });
    c->setProgramSource([v] { return v->program(); });

    WczytajJezyk(this);
    c->FormCreate();
    ResizeWithinScreen(this, {900, 720});
}

TDPGcodesForm::~TDPGcodesForm() = default;

bool DPGcodesOn(TMainForm& form, TPathDialogHooks hooks)
{
    try {
        auto w = std::make_unique<TDPGcodesForm>(form, hooks, &form);
        RunPathDialog(*w, hooks);
        if (w->controller().failed())
            return false;
        const auto [start, end] = w->controller().handBack();
        // Both continuous pages show the path and take it for their axis.
        for (TPage::Id n : {TPage::DP, TPage::DP3D}) {
            if (auto* p = qobject_cast<TDPPage*>(form.page(n)))
                p->controller().ShowPathPoints(start, end);
        }
        return true;
    } catch (const std::exception& e) {
        ShowPathFailure("the continuous-test path dialog", &e);
    } catch (...) {
        ShowPathFailure("the continuous-test path dialog", nullptr);
    }
    return false;
}

} // namespace zyl

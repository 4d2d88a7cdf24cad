#include "app/dialogs/onoffprogram.h"

#include "app/dialogs/onoffprogramview.h"
#include "app/log.h"
#include "app/mainform.h"
#include "ui/localize.h"

#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>

namespace zyl {

TOnOffCompensationForm::TOnOffCompensationForm(TMainForm& form, TOnOffCompensationHooks hooks, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OnOffCompensationForm"));
    setWindowTitle(tr("Compensation on/off"));
    resize(640, 360);
    m_view = new TOnOffCompensationView(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_view);
    m_controller = new TOnOffCompensationController(form, hooks, this);

    TOnOffCompensationView* v = m_view;
    TOnOffCompensationController* c = m_controller;
    c->setCodeSource([v] { return v->codeText(); });
    connect(c, &TOnOffCompensationController::codeShown, v, &TOnOffCompensationView::showCode);
    connect(v, &TOnOffCompensationView::controllerTypeChosen, c, &TOnOffCompensationController::ControllerTypeChosen);
    connect(v, &TOnOffCompensationView::controllerSubtypeChosen, c,
            &TOnOffCompensationController::ControllerSubtypeChosen);
    connect(v, &TOnOffCompensationView::measurementSystemChosen, c,
            &TOnOffCompensationController::MeasurementSystemChosen);
    connect(v, &TOnOffCompensationView::axisEdited, c, &TOnOffCompensationController::AxisEdited);
    connect(v, &TOnOffCompensationView::onOffChosen, c, &TOnOffCompensationController::OnOffChosen);
    connect(v, &TOnOffCompensationView::generateClicked, c, &TOnOffCompensationController::GenerateButtonClick);
    connect(v, &TOnOffCompensationView::saveClicked, c, &TOnOffCompensationController::SaveButtonClick);
    connect(v, &TOnOffCompensationView::closeClicked, this, &QDialog::accept);
}

TOnOffCompensationForm::~TOnOffCompensationForm() = default;

void TOnOffCompensationForm::showEvent(QShowEvent* e)
{
    // The captions of the language chosen now.
    WczytajJezyk(this);
    QDialog::showEvent(e);
}

bool OnOffCompensationFormOn(TMainForm& form, TOnOffCompensationHooks hooks)
{
    try {
        const auto okno = std::make_unique<TOnOffCompensationForm>(form, hooks, &form);
        okno->exec();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylApp(), "OnOffCompensationFormOn", e);
    } catch (...) {
        logCaught(zylApp(), "OnOffCompensationFormOn");
    }
    return false;
}

} // namespace zyl

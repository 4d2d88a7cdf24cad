#include "app/compensation/straightnesscompensation.h"

#include "app/compensation/straightnesscompensationview.h"
#include "app/log.h"
#include "app/mainform.h"
#include "ui/controls/widgetutil.h"
#include "ui/localize.h"

#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>

namespace zyl {

TTabelaKompensacjiProstoliniowoscForm::TTabelaKompensacjiProstoliniowoscForm(TMainForm& form,
                                                                             TStraightnessCompensationHooks hooks,
                                                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TabelaKompensacjiProstoliniowoscForm"));
    setWindowTitle(tr("Straightness compensation table"));
    ResizeWithinScreen(this, {1000, 640});
    m_view = new TStraightnessCompensationView(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_view);
    m_controller = new TStraightnessCompensationController(form, std::move(hooks), this);

    TStraightnessCompensationView* v = m_view;
    TStraightnessCompensationController* c = m_controller;
    c->setRangeSource([v] { return v->rangeValues(); });
    c->setTableSource([v] { return v->tableText(); });
    connect(c, &TStraightnessCompensationController::formatsShown, v, &TStraightnessCompensationView::showFormats);
    connect(c, &TStraightnessCompensationController::sheetShown, v, &TStraightnessCompensationView::showSheet);
    connect(c, &TStraightnessCompensationController::tabsShown, v, &TStraightnessCompensationView::showTabs);
    connect(c, &TStraightnessCompensationController::itemsShown, v, &TStraightnessCompensationView::showItems);
    connect(c, &TStraightnessCompensationController::choiceShown, v, &TStraightnessCompensationView::showChoice);
    connect(c, &TStraightnessCompensationController::checkShown, v, &TStraightnessCompensationView::showCheck);
    connect(c, &TStraightnessCompensationController::rangeShown, v, &TStraightnessCompensationView::showRange);
    connect(c, &TStraightnessCompensationController::resampleFieldsShown, v,
            &TStraightnessCompensationView::showResampleFields);
    connect(v, &TStraightnessCompensationView::rangeEdited, c, &TStraightnessCompensationController::rangeEdited);
    connect(c, &TStraightnessCompensationController::rangePanelShown, v,
            &TStraightnessCompensationView::showRangePanel);
    connect(c, &TStraightnessCompensationController::tableShown, v, &TStraightnessCompensationView::showTable);
    connect(c, &TStraightnessCompensationController::printShown, v, &TStraightnessCompensationView::showPrint);
    connect(c, &TStraightnessCompensationController::saveShown, v, &TStraightnessCompensationView::showSave);
    connect(c, &TStraightnessCompensationController::printEnabled, v, &TStraightnessCompensationView::enablePrint);
    connect(v, &TStraightnessCompensationView::choiceChanged, c, &TStraightnessCompensationController::choiceChanged);
    connect(v, &TStraightnessCompensationView::checkChanged, c, &TStraightnessCompensationController::checkChanged);
    connect(v, &TStraightnessCompensationView::updateClicked, c,
            &TStraightnessCompensationController::UpdateDataButtonClick);
    connect(v, &TStraightnessCompensationView::saveClicked, c, &TStraightnessCompensationController::ZapisButtonClick);
    connect(v, &TStraightnessCompensationView::printClicked, c, &TStraightnessCompensationController::DrukujButtonClick);
    connect(v, &TStraightnessCompensationView::previewClicked, c,
            &TStraightnessCompensationController::PodgladButtonClick);
    connect(v, &TStraightnessCompensationView::closeClicked, this, &QDialog::accept);

    WczytajJezyk(this);
    c->FormCreate();
}

TTabelaKompensacjiProstoliniowoscForm::~TTabelaKompensacjiProstoliniowoscForm() = default;

bool TabelaKompensacjiProstoliniowoscOn(TMainForm& form, TStraightnessCompensationHooks hooks)
{
    try {
        const auto okno = std::make_unique<TTabelaKompensacjiProstoliniowoscForm>(form, std::move(hooks), &form);
        okno->exec();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylApp(), "TabelaKompensacjiProstoliniowoscOn", e);
    } catch (...) {
        logCaught(zylApp(), "TabelaKompensacjiProstoliniowoscOn");
    }
    return false;
}

} // namespace zyl

#include "app/dialogs/gcodesform.h"

#include "app/dialogs/dcgcodeform.h"
#include "app/dialogs/gcodesview.h"
#include "app/dialogs/pathdialogshared.h"
#include "app/mainform.h"
#include "app/pages/continuous/dcpage.h"
#include "core/global.h"
#include "core/units.h"
#include "ui/controls/widgetutil.h"
#include "ui/dialogs/punkty.h"
#include "ui/localize.h"

#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zyl {

TGcodesForm::TGcodesForm(TMainForm& form, TPathDialogHooks hooks, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GcodesForm"));
    setWindowTitle(QStringLiteral("g code generator"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    m_view = new TGcodesView(this);
    lay->addWidget(m_view);
    m_controller = new TGcodesController(form, std::move(hooks), this);

    using C = TGcodesController;
    using V = TGcodesView;
    C* c = m_controller;
    V* v = m_view;
    connect(c, &C::setupShown, v, &V::showSetup);
    connect(c, &C::fileNumberMaximumShown, v, &V::showFileNumberMaximum);
    connect(c, &C::dwellMinimumShown, v, &V::showDwellMinimum);
    connect(c, &C::programShown, v, &V::showProgram);
    connect(c, &C::totalDistanceShown, v, &V::showTotalDistance);
    connect(c, &C::offAxisSummaryShown, v, &V::showOffAxisSummary);
    connect(c, &C::reportAvailable, v, &V::showReportAvailable);
    connect(c, &C::printEnabled, v, &V::enablePrint);
    connect(c, &C::closeRequested, this, &QDialog::done);
    connect(v, &V::generateClicked, c, &C::GenerujButtonClick);
    connect(v, &V::printClicked, c, &C::DrukujButtonClick);
    connect(v, &V::previewClicked, c, &C::PodgladButtonClick);
    connect(v, &V::saveClicked, c, &C::ZapisButtonClick);
    connect(v, &V::closeClicked, c, &C::ZamknijButtonClick);
    connect(v, &V::controlChosen, c, &C::ParametryTypRadioGroupClick);
    connect(v, &V::offAxisClicked, c, &C::OffAxisCheckBoxClick);
    connect(v, &V::measurement3DClicked, c, &C::ParametryPomiar3DCheckBoxClick);
    c->setValueSource([v] { return v->values(); });
    c->setProgramSource([v] { return v->program(); });

    WczytajJezyk(this);
    c->FormCreate();
    ResizeWithinScreen(this, {900, 860});
}

TGcodesForm::~TGcodesForm() = default;

namespace {

// A value of the dialog (deg on a rotary axis, else mm or inch) in the
// positioning page's unit.
double positioningUnit(double v, bool rotary)
{
    const TDystans_Unit from = rotary ? _dyst_deg : TypDystansUnit(_typ_dystans, false);
    return DystToDystUnit(TypDystansUnit(_typ_dystans, rotary), DystUnitToDyst(from, v));
}

bool runGcodesForm(TMainForm& form, const TPathDialogHooks& hooks)
{
    std::unique_ptr<TGcodesForm> w;
    try {
        w = std::make_unique<TGcodesForm>(form, hooks, &form);
        RunPathDialog(*w, hooks);
        if (w->controller().failed())
            return false;
        const auto [start, second] = w->controller().handBack();
        if (IPositioningStartPoint* p = positioningStartPoint()) {
            const bool rotary = w->controller().rotary();
            p->SetStartPoints(positioningUnit(start, rotary), positioningUnit(second, rotary));
            p->PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange();
        }
        return true;
    } catch (const std::exception& e) {
        ShowPathFailure("the path dialog", &e);
    } catch (...) {
        ShowPathFailure("the path dialog", nullptr);
    }
    return false;
}

} // namespace

bool GcodesOn(TMainForm& form, TPathDialogHooks hooks)
{
    if (activePageMeasurementIndex.load() == TPage::DC)
        return DCGcodeOn(form, std::move(hooks));
    return runGcodesForm(form, hooks);
}

} // namespace zyl

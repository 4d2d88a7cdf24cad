#include "app/dialogs/dcgcodeform.h"

#include "app/dialogs/dcgcodeview.h"
#include "app/dialogs/pathdialogshared.h"
#include "app/mainform.h"
#include "app/pages/continuous/dcpage.h"
#include "ui/localize.h"

#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zyl {

TDCGcodeForm::TDCGcodeForm(TMainForm& form, TPathDialogHooks hooks, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DCGcodeForm"));
    setWindowTitle(QStringLiteral("g code generator"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    m_view = new TDCGcodeView(this);
    lay->addWidget(m_view);
    m_controller = new TDCGcodeController(form, std::move(hooks), this);

    using C = TDCGcodeController;
    using V = TDCGcodeView;
    C* c = m_controller;
    V* v = m_view;
    connect(c, &C::radiusShown, v, &V::showRadius);
    connect(c, &C::programShown, v, &V::showProgram);
    connect(c, &C::reportAvailable, v, &V::showReportAvailable);
    connect(c, &C::printEnabled, v, &V::enablePrint);
    connect(c, &C::closeRequested, this, &QDialog::done);
    connect(v, &V::generateClicked, c, &C::DCGenerateButtonClick);
    connect(v, &V::printClicked, c, &C::DCPrintButtonClick);
    connect(v, &V::previewClicked, c, &C::DCPreviewButtonClick);
    connect(v, &V::saveClicked, c, &C::DCSaveButtonClick);
    connect(v, &V::closeClicked, c, &C::DCCloseButtonClick);
    c->setValueSource([v] { return v->values(); });
    c->setProgramSource([v] { return v->program(); });

    WczytajJezyk(this);
    // Opening and closing the window leaves the page's radius as it was.
    auto* page = form.pageOf<TDCPage>();
    c->FormCreate(page ? page->controller().radius() : 0.0);
    resize(620, 560);
}

TDCGcodeForm::~TDCGcodeForm() = default;

bool DCGcodeOn(TMainForm& form, TPathDialogHooks hooks)
{
    try {
        auto w = std::make_unique<TDCGcodeForm>(form, hooks, &form);
        RunPathDialog(*w, hooks);
        if (w->controller().failed())
            return false;
        if (auto* p = form.pageOf<TDCPage>())
            p->controller().ShowRadius(w->controller().radius());
        return true;
    } catch (const std::exception& e) {
        ShowPathFailure("the circular-test program window", &e);
    } catch (...) {
        ShowPathFailure("the circular-test program window", nullptr);
    }
    return false;
}

} // namespace zyl

#include "app/compensation/compensationform.h"
#include "platform/filedialog/filedialog.h"

#include "app/compensation/compensationview.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "core/global.h"
#include "ui/controls/widgetutil.h"
#include "ui/localize.h"

#include <QtWidgets/QVBoxLayout>

namespace zyl {

QPointer<TTabelaKompensacjiForm>& TabelaKompensacjiForm()
{
    static QPointer<TTabelaKompensacjiForm> okno;
    return okno;
}

TTabelaKompensacjiForm::TTabelaKompensacjiForm(TMainForm& form, TCompensationHooks hooks, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TabelaKompensacjiForm"));
    setWindowTitle(tr("Compensation table"));
    TabelaKompensacjiForm() = this;
    if (!hooks.saveFile)
        hooks.saveFile = [this](const TFileRequest& z) { return TQtFileDialogs(this).Save(z); };
    if (!hooks.chooseFolder)
        hooks.chooseFolder = [this](const QString& caption, const QString& start) {
            return AskExistingFolder(this, caption, start);
        };

    auto* lay = new QVBoxLayout(this);
    m_view = new TTabelaKompensacjiView(this);
    lay->addWidget(m_view);
    WczytajJezyk(this);
    ResizeWithinScreen(this, {1100, 720});

    m_controller = new TTabelaKompensacjiController(form, std::move(hooks), this);
    using V = TTabelaKompensacjiView;
    using C = TTabelaKompensacjiController;
    TTabelaKompensacjiView* v = m_view;
    C* c = m_controller;
    connect(c, &C::itemsShown, v, &V::showItems);
    connect(c, &C::indexShown, v, &V::showIndex);
    connect(c, &C::checkedShown, v, &V::showChecked);
    connect(c, &C::valueShown, v, &V::showValue);
    connect(c, &C::boundsShown, v, &V::showBounds);
    connect(c, &C::textShown, v, &V::showText);
    connect(c, &C::controlVisible, v, &V::showControl);
    connect(c, &C::controlEnabled, v, &V::enableControl);
    connect(c, &C::hintShown, v, &V::showHint);
    connect(c, &C::fanucNumbersShown, v, &V::showFanucNumbers);
    connect(c, &C::formatsShown, v, &V::showFormats);
    connect(c, &C::errorUnitsShown, v, &V::showErrorUnits);
    connect(c, &C::pageShown, v, &V::showPage);
    connect(c, &C::tabsShown, v, &V::showTabs);
    connect(c, &C::memoShown, v, &V::showMemo);
    connect(c, &C::closeRequested, this, &QDialog::accept);
    connect(v, &V::chosen, c, &C::chosen);
    connect(v, &V::checked, c, &C::checked);
    connect(v, &V::confirmed, c, &C::confirmed);
    connect(v, &V::textEdited, c, &C::textEdited);
    connect(v, &V::clicked, c, &C::clicked);
    connect(v, &V::errorUnitChosen, c, &C::ErrorUnitRadioGroupClick);
    connect(v, &V::tabChosen, c, &C::TabelaKompensacjiTabControlChange);
    connect(v, &V::memoEdited, c, &C::TabelaKompensacjiMemoChange);
    m_controller->FormCreate();
}

TTabelaKompensacjiForm::~TTabelaKompensacjiForm()
{
    m_controller->FormDestroy();
}

namespace {

// The report standard chosen on the positioning report page, put on the
// first entry for the window's time and back afterwards.
class TNormaScope {
public:
    explicit TNormaScope(TMainForm& form) : m_raport(form.pageOf<TPositioningReportPage>())
    {
        if (!m_raport)
            return;
        m_norma = m_raport->PozycjonowanieRaportNorma();
        if (m_norma > 0)
            m_raport->WybierzNorme(0);
    }
    ~TNormaScope()
    {
        if (m_raport && m_norma > 0)
            m_raport->WybierzNorme(m_norma);
    }
    TNormaScope(const TNormaScope&) = delete;
    TNormaScope& operator=(const TNormaScope&) = delete;

private:
    QPointer<TPositioningReportPage> m_raport;
    int m_norma = -1;
};

} // namespace

bool TabelaKompensacjiOn(TMainForm& form, TCompensationHooks hooks)
{
    const int strona = activePageMeasurementIndex.load();
    if (strona == TPage::Straightness || strona == TPage::Straightness3D || strona == TPage::StraightnessTable)
        return false;
    try {
        const TNormaScope norma(form);
        // A step test's means are the report's evaluation of its runs, also
        // when the report has not been shown since the runs were taken.
        if (strona == TPage::Positioning || strona == TPage::PositioningReport || strona == TPage::PositioningTable)
            if (auto* raport = form.pageOf<TPositioningReportPage>())
                raport->EvaluateRuns();
        TTabelaKompensacjiForm okno(form, std::move(hooks), &form);
        okno.exec();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylApp(), "compensation table window", e);
    } catch (...) {
        logCaught(zylApp(), "compensation table window");
    }
    return false;
}

} // namespace zyl

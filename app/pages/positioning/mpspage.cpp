/*
 * Builds the three-axis test page from a view and a controller and carries signals between them:
 * controller results go to the view, operator actions come back through the page or straight to
 * the controller. Once the pages exist, it fills the empty hooks of the positioning, report and
 * linear pages, so that a test can start from there and move from one measuring step to the next.
 * For printing it gathers the controller's figures and the view's chart into one report source.
 * Whether printing is possible is the controller's decision; the view's buttons follow it.
 */
#include "app/pages/positioning/mpspage.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/mpsprint.h"
#include "app/pages/positioning/mpsview.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/pagereport.h"
#include "core/global.h"
#include "core/language.h"
#include "platform/chart/view3d.h"
#include "platform/report/reportpaint.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace zyl {

TMPSPage::TMPSPage(TMainForm& form) : TPage(form, TPage::Mps, QStringLiteral("MPSMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TMPSView(this);
    lay->addWidget(m_view);
    m_controller = new TMPSController(form, this);

    TMPSView* v = m_view;
    TMPSController* c = m_controller;
    // The controller takes its starting directions from the view's check boxes, so both agree
    // before the first click.
    c->setDirections(v->doPrzodu(), v->doTylu());

    connect(c, &TMPSController::axisShown, v, &TMPSView::showAxis);
    connect(c, &TMPSController::sketchReset, v, &TMPSView::resetSketch);
    connect(c, &TMPSController::chartCleared, v, &TMPSView::clearChart);
    connect(c, &TMPSController::pictureShown, v, &TMPSView::showPicture);
    connect(c, &TMPSController::seriesVisible, v, &TMPSView::showSeries);
    connect(c, &TMPSController::anglesShown, v, &TMPSView::showAngles);
    connect(c, &TMPSController::memoAppended, v, &TMPSView::appendMemo);
    connect(c, &TMPSController::printButtonsEnabled, v, &TMPSView::enablePrint);

    // Preview and print end at the page because a report needs the view's chart as well as the
    // controller's picture.
    connect(v, &TMPSView::pomiarClicked, this, &TMPSPage::MPSPomiarButtonClick);
    connect(v, &TMPSView::menuClicked, this, &TMPSPage::MPSMenuButtonClick);
    connect(v, &TMPSView::podgladClicked, this, &TMPSPage::MPSPodgladButtonClick);
    connect(v, &TMPSView::drukujClicked, this, &TMPSPage::MPSDrukujButtonClick);
    connect(v, &TMPSView::axisChosen, c, &TMPSController::WybierzOs);
    connect(v, &TMPSView::sketchClicked, c, &TMPSController::MPSWyborOsiChartClick);
    // The new directions must be stored first: the handler called next reads them back from the
    // controller.
    connect(v, &TMPSView::directionsToggled, this, [this](bool przod, bool tyl) {
        m_controller->setDirections(przod, tyl);
        WyswietlDoPrzoduCheckBoxClick();
    });
    // An empty read-out hides the label, so the text of the last point does not stay on screen.
    connect(v, &TMPSView::pointHovered, this, [this](int seria, int punkt, QPointF at) {
        const std::optional<TMpsReadOut> r = m_controller->ReadOut(seria, punkt);
        if (r)
            m_view->showReadOut(r->text, r->colour, at);
        else
            m_view->hideReadOut();
    });
}

// Nothing is deleted by hand: the view and the controller have this page as their QObject parent.
TMPSPage::~TMPSPage() = default;

const View3D& TMPSPage::chart() const
{
    return m_view->chart();
}

const TFileKind* TMPSPage::FileKind() const
{
    return &FileKinds::MPS;
}

bool TMPSPage::OdczytDanych(const QString& path, bool dodaj)
{
    // An MPS file is always read whole.
    if (dodaj)
        return false;
    return m_controller->MPSOdczytajPlik(path);
}

void TMPSPage::AfterPagesCreated()
{
    TMainForm& f = form();
    // The hooks live in other pages and may be called after this one is gone; the guarded pointer
    // is then null and the call does nothing.
    QPointer<TMPSPage> ja(this);
    if (auto* poz = f.pageOf<TPositioningPage>()) {
        // A hook that is already set is kept. The whole set is copied and handed back with one
        // member changed, so the other hooks survive.
        if (!poz->hooks().threeAxisStart) {
            TPositioningPageHooks h = poz->hooks();
            h.threeAxisStart = [ja](bool reset) {
                if (ja)
                    ja->MPSStart(reset);
            };
            poz->setHooks(std::move(h));
        }
    }
    if (auto* raport = f.pageOf<TPositioningReportPage>()) {
        if (!raport->hooks().MPSStart)
            raport->hooks().MPSStart = [ja] {
                if (ja)
                    ja->MPSStart(false);
            };
    }
    if (auto* lin = f.pageOf<TLinearPage>()) {
        if (!lin->hooks().positioningMenuHook) {
            TLinearPageHooks h = lin->hooks();
            QPointer<TMainForm> okno(&f);
            // The next step of an axis: the positioning page opens as its
            // menu button opens it.
            h.positioningMenuHook = [okno] {
                if (!okno)
                    return;
                if (auto* p = okno->pageOf<TPositioningPage>())
                    p->MenuPozycjonowanieBitBtnClick();
            };
            lin->setHooks(std::move(h));
        }
    }
}

void TMPSPage::WyswietlDoPrzoduCheckBoxClick()
{
    // On the active page the click goes through the main window's commands, otherwise straight to
    // the controller. The axes are checked as 0 to 2, unlike the 1 to 3 of axis(): with only 0 and
    // 1 measured, the check of 2 fails and just the visibility is updated.
    if (TMenuCommands* m = PoleceniaMenu(form()); m && form().activePage() == this)
        m->WyswietlDoPrzoduCheckBoxClick();
    else
        m_controller->WyswietlDoPrzoduCheckBoxClick();
    // Without three axes nothing is redrawn; the series still follow the boxes.
    if (!m_controller->Is_PomiarMPS_OK(0) || !m_controller->Is_PomiarMPS_OK(1) || !m_controller->Is_PomiarMPS_OK(2))
        m_view->showSeries(m_controller->doPrzodu(), m_controller->doTylu());
}

// ---------------------------------------------------------------- report

void TMPSPage::MPSPodgladButtonClick() { raport(false); }
void TMPSPage::MPSDrukujButtonClick() { raport(true); }

TReportSource TMPSPage::reportSource() const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    const View3D* wykres = &m_view->chart();
    TMpsPrintFacts fakty;
    // Without a picture the angles and travel stay unset, and the painter leaves out those text
    // blocks.
    if (const TMpsPicture* obraz = m_controller->picture()) {
        fakty.angles = obraz->angles;
        fakty.travel = MpsTravel(*obraz);
        fakty.magnification = MpsDeviationMagnification();
        s.results[0] = MpsAngleResults(obraz->angles);
    }
    fakty.lattices = m_view->lattices();
    // The closure owns a copy of the facts but only points to the chart, so it must not be run
    // after the view is destroyed. The index is ignored: each request gets the same drawing,
    // recorded at the size asked for.
    s.chartPicture = [wykres, fakty = std::move(fakty)](int, QSize size) -> TReportPicture {
        return RecordReportDrawing(size, [&](QPainter& p, const QRectF& r) { PaintMpsReportPicture(p, r, *wykres, fakty); });
    };
    return s;
}

TReportOutcome TMPSPage::raport(bool drukuj)
{
    // This also covers calls that do not come from the page's own buttons, such as the main
    // window's print commands.
    if (!HasPrint())
        return NothingToPrint();
    const TReportSource zrodlo = reportSource();
    const QString tytul = WyswietlString(QStringLiteral("InfoWykMPS"), QStringLiteral("MPS chart"));
    const TReportOutcome wynik =
        RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
            return RaportDrukowanieWykresOn(drukuj, nullptr, tytul, QString(), zrodlo, &form());
        });
    // The buttons follow the data again, not just the end of the report.
    m_view->enablePrint(m_controller->printEnabled());
    return wynik;
}

} // namespace zyl

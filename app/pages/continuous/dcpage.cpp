#include "app/pages/continuous/dcpage.h"

#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/continuous/dcview.h"
#include "app/pages/pagereport.h"
#include "app/report/reportrun.h"
#include "core/language.h"
#include "core/log.h"
#include "core/messenger.h"
#include "link/signalthread.h"
#include "platform/chart/polarchart.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TDCPage::TDCPage(TMainForm& form) : TPage(form, TDCController::Page, QStringLiteral("CircularityMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TDCView(this);
    lay->addWidget(m_view);
    m_controller = new TDCController(form, this);
    TDCView* v = m_view;
    TDCController* c = m_controller;
    using C = TDCController;
    using V = TDCView;

    connect(c, &C::controlVisible, v, &V::showControl);
    connect(c, &C::controlText, v, &V::setControlText);
    connect(c, &C::sheetShown, v, &V::showSheet);
    connect(c, &C::tabHeadersVisible, v, &V::showTabHeaders);
    connect(c, &C::ringShown, v, &V::showRing);
    connect(c, &C::radiusShown, v, &V::showRadius);
    connect(c, &C::resultShown, v, &V::showResult);
    connect(c, &C::valueShown, v, &V::showValue);
    connect(c, &C::windowTitleShown, this, [this](const QString& t) { this->form().setWindowTitle(t); });

    connect(v, &V::startClicked, this, &TDCPage::DCStartButtonClick);
    connect(v, &V::menuClicked, this, &TDCPage::DCMenuButtonClick);
    connect(v, &V::clearClicked, c, &C::DCClearValueButtonClick);
    connect(v, &V::backClicked, c, &C::DCBackToPreviewButtonClick);
    connect(v, &V::newClicked, c, &C::DCNewMeasurementButtonClick);
    connect(v, &V::previewClicked, this, &TDCPage::DCViewReportButtonClick);
    connect(v, &V::printClicked, this, &TDCPage::DCPrintReportButtonClick);
    connect(v, &V::radiusEdited, c, &C::setRadius);
    c->setRadius(v->radiusValue());

    setCaptureStep(TDCController::Page, c->CaptureStep());
}

TDCPage::~TDCPage()
{
    if (captureStep(TDCController::Page) == m_controller->CaptureStep())
        setCaptureStep(TDCController::Page, nullptr);
}

bool TDCPage::raport(bool drukuj)
{
    const QString tytul = m_controller->reportTitle();
    const QList<QStringList> tabela = m_view->tableRows();
    return RunPageReport(drukuj, nullptr, "the circular test report", [&] {
        return m_raport ? m_raport(drukuj, tytul, m_view->resultChart(), tabela)
                        : PrintDCReport(drukuj, tytul, m_view->resultChart(), tabela, &form());
    });
}

bool PrintDCReport(bool drukuj, const QString& tytul, const TPolarChart& wykres, const QList<QStringList>& tabela,
                   QWidget* okno)
{
    return RunReport(drukuj, tytul, okno, [&](QPrinter& printer, QPainter& p) {
        const QRectF obszar = ReportPageArea(printer);
        PaintReportChartPage(p, obszar, tytul, [&wykres](QPainter& pp, const QRectF& r) {
            // Square, centred: a circle stays a circle on paper.
            const double side = std::min(r.width(), r.height());
            const QRectF kw(r.center().x() - side / 2, r.top(), side, side);
            wykres.paintChart(pp, kw);
        });
        const qreal y = obszar.top() + obszar.height() * 0.68;
        PaintReportTable(printer, p, y, QString(), tabela, {2.0, 1.0});
    });
}

} // namespace zyl

#include "app/pages/continuous/dcpage.h"

#include "app/borrowedsettings.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/continuous/dcview.h"
#include "app/pages/pagereport.h"
#include "app/reports/reportresults_dynamic.h"
#include "core/global.h"
#include "core/language.h"
#include "core/log.h"
#include "core/messenger.h"
#include "link/signalthread.h"
#include "platform/chart/polarchart.h"
#include "platform/report/reportpaint.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

TDCPage::TDCPage(TMainForm& form) : TPage(form, TPage::DC, QStringLiteral("CircularityMainTabSheet"))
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
    connect(c, &C::chartGroupsNamed, v, &V::nameChartGroups);
    connect(c, &C::chartCleared, v, &V::clearChart);
    connect(c, &C::radiusShown, v, &V::showRadius);
    connect(c, &C::resultShown, v, &V::showResult);
    connect(c, &C::valueShown, v, &V::showValue);
    connect(c, &C::windowTitleShown, this, [this](const QString& t) { SetPageTitle(this->form(), number(), t); });

    connect(v, &V::startClicked, this, &TDCPage::DCStartButtonClick);
    connect(v, &V::menuClicked, this, &TDCPage::DCMenuButtonClick);
    connect(v, &V::clearClicked, c, &C::DCClearValueButtonClick);
    connect(v, &V::backClicked, c, &C::DCBackToPreviewButtonClick);
    connect(v, &V::newClicked, c, &C::DCNewMeasurementButtonClick);
    connect(v, &V::previewClicked, this, &TDCPage::DCViewReportButtonClick);
    connect(v, &V::printClicked, this, &TDCPage::DCPrintReportButtonClick);
    connect(v, &V::radiusEdited, c, &C::setRadius);
    c->setRadius(v->radiusValue());

    setCaptureStep(TPage::DC, c->CaptureStep());
}

TDCPage::~TDCPage()
{
    if (captureStep(TPage::DC) == m_controller->CaptureStep())
        setCaptureStep(TPage::DC, nullptr);
}

TReportSource TDCPage::reportSource() const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    const TDCResultView& r = m_controller->result();
    QList<QStringList> siatka;
    for (int i = 0; i < r.captions.size(); ++i)
        siatka.append({r.captions[i], r.texts.value(i)});
    s.results[0] = ContinuousReportResults(siatka, false, QString());
    const TPolarChart* wykres = &m_view->resultChart();
    s.chartPicture = [wykres](int, QSize size) -> TReportPicture {
        return RecordReportDrawing(size, [wykres](QPainter& p, const QRectF& r) {
            // Square and centred: a circle stays a circle on paper.
            const double bok = std::min(r.width(), r.height());
            wykres->paintChart(p, QRectF(r.center().x() - bok / 2, r.center().y() - bok / 2, bok, bok));
        });
    };
    return s;
}

TReportOutcome TDCPage::raport(bool drukuj)
{
    if (!HasPrint())
        return NothingToPrint();
    const TReportSource zrodlo = reportSource();
    const QString tytul = WyswietlString(QStringLiteral("InfoWykPoz"), QStringLiteral("Positioning chart"));
    return RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
        return RaportDrukowanieWykresOn(drukuj, nullptr, tytul, QString(), zrodlo, &form());
    });
}

void TDCPage::ShowSignalLevelRange(int min, int max)
{
    m_view->showSignalLevelRange(min, max);
}

void TDCPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    Q_UNUSED(flaga);
    m_view->showSignalLevel(poziom);
}

} // namespace zyl

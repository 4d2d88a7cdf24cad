// The straightness page's charts as the operator works them: a click on a
// point, the picking of a point to measure again, the dragged end-point
// arrows, and the look of the charts on paper.

#include "app/pages/straightness/straightnessview.h"

#include "app/pages/straightness/mpkarrow.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartlegend.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <cmath>

namespace zyl {

void TProstoliniowoscView::ProstoliniowoscWykresPionowyChartClickSeries(TChartSeries* s, int, QPoint px)
{
    // The series keeps its points sorted by x: the point clicked is found by
    // its position, which also holds for a run measured backwards.
    if (s == m_pionowyPomiar && !m_dane.pionowy.isEmpty())
        Q_EMIT pointClicked(NearestPointIndex(m_dane.pionowy, m_pionowy->valueAt(QPointF(px)).x()));
}

int TProstoliniowoscView::pickPoint(bool pionowy, QPointF px) const
{
    const TChart* w = pionowy ? m_pionowy : m_poziomy;
    const QVector<QPointF>& v = pionowy ? m_dane.pionowy : m_dane.poziomy;
    int najblizszy = -1;
    double odleglosc = 0.0;
    for (int i = 0; i < v.size(); ++i) {
        const QPointF p = w->pixelOf(v[i]);
        const double dx = std::abs(p.x() - px.x()), dy = std::abs(p.y() - px.y());
        if (dx > 7.0 || dy > 7.0)
            continue;
        if (najblizszy < 0 || dx + dy < odleglosc) {
            najblizszy = i;
            odleglosc = dx + dy;
        }
    }
    return najblizszy;
}

void TProstoliniowoscView::showChartTitle(const QString& pionowy, const QString& poziomy)
{
    m_pionowy->setTitle(pionowy);
    m_poziomy->setTitle(poziomy);
}

bool TProstoliniowoscView::eventFilter(QObject* watched, QEvent* event)
{
    // The buttons move with their panel: the check picture follows.
    if (watched == m_optyka) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            placeOpticsCheck();
        return QWidget::eventFilter(watched, event);
    }
    // Re-measure mode: a press picks a point of the chart clicked (or none).
    if (m_domierz && m_domierz->isChecked() && event->type() == QEvent::MouseButtonPress
        && (watched == m_pionowy->viewport() || watched == m_poziomy->viewport())) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            Q_EMIT remeasurePicked(pickPoint(watched == m_pionowy->viewport(), e->position()));
            return true;
        }
    }
    if (watched == m_pionowy->viewport() && event->type() == QEvent::Resize)
        m_strzalkiWarstwa->setGeometry(m_pionowy->viewport()->rect());
    if (m_siatka && watched == m_siatka->viewport()) {
        if (event->type() == QEvent::Resize)
            ProstoliniowoscOdchylkaStringGridSzerokosc();
        return QWidget::eventFilter(watched, event);
    }
    const auto t = event->type();
    if (watched != m_pionowy->viewport()
        || (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    const auto* e = static_cast<QMouseEvent*>(event);
    const QPoint px = e->position().toPoint();
    bool ciagnie = false;
    for (const auto& a : m_strzalki)
        ciagnie = ciagnie || a->Dragging();
    // A release ends a drag even when the arrows went away meanwhile.
    if (t == QEvent::MouseButtonRelease && ciagnie) {
        for (auto& a : m_strzalki)
            a->MouseUp(px.x(), px.y());
        return true;
    }
    if (!m_dane.strzalkiWidoczne || m_dane.pionowy.isEmpty())
        return QWidget::eventFilter(watched, event);
    if (t == QEvent::MouseButtonPress) {
        if (e->button() != Qt::LeftButton)
            return QWidget::eventFilter(watched, event);
        // A press on an arrow starts its drag (and no zoom).
        ciagnie = false;
        for (auto& a : m_strzalki) {
            a->MouseDown(px.x(), px.y());
            ciagnie = ciagnie || a->Dragging();
        }
        return ciagnie || QWidget::eventFilter(watched, event);
    }
    if (!ciagnie || t != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    bool ruch = false;
    for (auto& a : m_strzalki)
        ruch = a->MouseMove(px.x(), px.y()) || ruch;
    if (ruch) {
        m_dane.strzalka1 = m_strzalki[0]->PointId();
        m_dane.strzalka2 = m_strzalki[1]->PointId();
        m_strzalkiWarstwa->update();
    }
    // The chart still sees the move: its read-out follows the arrow. The
    // press was kept from it, so no zoom starts.
    return QWidget::eventFilter(watched, event);
}

void TProstoliniowoscView::drawArrows()
{
    const TStraightnessChartData& d = m_dane;
    const bool widoczne = d.strzalkiWidoczne && !d.pionowy.isEmpty();
    const int punkty[] = {d.strzalka1, d.strzalka2};
    for (int k = 0; k < 2; ++k) {
        m_strzalki[k]->SetVisible(widoczne);
        // An index with no point behind it leaves the arrow where it stood.
        m_strzalki[k]->SetPointId(punkty[k] >= 0 && punkty[k] < d.pionowy.size() ? punkty[k] : -1);
    }
    m_strzalkiWarstwa->update();
}

int TProstoliniowoscView::shownArrows() const
{
    int n = 0;
    for (const auto& a : m_strzalki)
        n += a->Visible() && a->PointId() >= 0 ? 1 : 0;
    return n;
}

const TMPKArrow& TProstoliniowoscView::arrow(int k) const { return *m_strzalki[std::size_t(k)]; }

void TProstoliniowoscView::beginReport(const QString& run)
{
    m_raportStrzalki = m_dane.strzalkiWidoczne;
    m_dane.strzalkiWidoczne = false;
    drawArrows();
    // The mean stands for the runs on paper: the run shown gives way to it
    // (on each chart that shows a mean).
    m_pionowyPomiar->setActive(!(m_pionowySrednia->active() && m_pionowySrednia->count() > 0));
    m_poziomyPomiar->setActive(!(m_poziomySrednia->active() && m_poziomySrednia->count() > 0));
    // The printed charts say what their lines are.
    m_legenda = std::make_unique<TPrintLegend>();
    const QString wszystkie = L("InfoWszystkieSerie", "All runs");
    const QString srednia = L("InfoSredni", "Mean");
    const QString pomiar = run.isEmpty() ? L("InfoPomiar", "Measurement") : run;
    auto nazwy = [&](TXYSeries* punkty, TXYSeries* sred, TXYSeries* pom) {
        QList<QPair<TChartSeries*, QString>> n;
        if (punkty->count() > 0)
            n.append({punkty, wszystkie});
        if (sred->count() > 0)
            n.append({sred, srednia});
        if (pom->count() > 0 && pom->active())
            n.append({pom, pomiar});
        return n;
    };
    m_legenda->add(*m_pionowy, nazwy(m_pionowyPunkty, m_pionowySrednia, m_pionowyPomiar));
    m_legenda->add(*m_poziomy, nazwy(m_poziomyPunkty, m_poziomySrednia, m_poziomyPomiar));
}

void TProstoliniowoscView::endReport()
{
    m_legenda.reset();
    m_pionowyPomiar->setActive(true);
    m_poziomyPomiar->setActive(true);
    m_dane.strzalkiWidoczne = m_raportStrzalki;
    drawArrows();
}

void TProstoliniowoscView::showRangeTexts(const QString& pionowy, const QString& poziomy)
{
    m_dsPionowy->setText(pionowy);
    m_dsPoziomy->setText(poziomy);
}

void TProstoliniowoscView::reportVisibleRange()
{
    if (m_dane.pionowy.isEmpty())
        return;
    Q_EMIT visibleRangeChanged(m_pionowy->bottomAxis()->minimum(), m_pionowy->bottomAxis()->maximum(),
                               m_poziomy->bottomAxis()->minimum(), m_poziomy->bottomAxis()->maximum());
}

} // namespace zyl

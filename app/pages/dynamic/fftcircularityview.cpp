#include "app/pages/dynamic/fftcircularityview.h"

#include "platform/chart/polarchart.h"

#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

std::vector<TPolarPoint> polar(const std::vector<QPointF>& punkty)
{
    std::vector<TPolarPoint> w;
    w.reserve(punkty.size());
    for (const QPointF& p : punkty)
        w.push_back({p.x(), p.y()});
    return w;
}

} // namespace

TFftCircularityView::TFftCircularityView(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_chart = new TPolarChart(this);
    m_chart->setObjectName(QStringLiteral("WykresKolowoscChart"));
    lay->addWidget(m_chart);
    m_a = m_chart->addSeries(QStringLiteral("WykresKolowoscWPrzodSeries"), Qt::blue);
    m_ideal = m_chart->addSeries(QStringLiteral("WykresKolowoscIdealneSeries"), Qt::darkGreen);
    m_b = m_chart->addSeries(QStringLiteral("WykresKolowoscWTylSeries"), Qt::red);
    m_chart->setLegendVisible(false);
    m_chart->setRadialLimits(0.0, 0.25);
    m_chart->setLabelFormat(QStringLiteral("%.3f"));
}

void TFftCircularityView::showData(const TFftCircularityData& dane)
{
    m_chart->setTitle(dane.tytul);
    m_a->setPoints(dane.ok ? polar(dane.polarA) : std::vector<TPolarPoint>{});
    m_ideal->setPoints(dane.ok ? polar(dane.polarIdeal) : std::vector<TPolarPoint>{});
    m_b->setPoints(dane.ok ? polar(dane.polarB) : std::vector<TPolarPoint>{});
    m_chart->setRadialLimits(0.0, 0.25);
}

} // namespace zyl

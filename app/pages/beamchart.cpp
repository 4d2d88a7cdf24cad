/*
 * Shows a measurement beam and a reference beam on a chart, each with a cross, an arrow, a point
 * and a remembered earlier point. The constructor creates the series, LoadViewConstraints titles
 * the axes and parks the marks out of view, and ShowBeam then moves them to the places BeamMarks
 * computes. Every update keeps a single point or arrow per series. Full screen enlarges the marks
 * and lets a click store the current points for comparison; leaving it drops the stored ones.
 */
#include "app/pages/beamchart.h"

#include "platform/chart/chart.h"

#include <QtGui/QPen>

namespace zyl {

namespace {

QColor beamColour(const TAlignmentPoint& p)
{
    // QColor built from a QRgb ignores the alpha byte, so the beam colour is opaque whatever the
    // top eight bits hold.
    return QColor(QRgb(std::uint32_t(p.Color())));
}

// A cross as one line: across at the centre's height, back to the centre,
// then up and down; every segment lies on one of the two lines.
void setCross(TLineSeries* s, const TCrossRect& c)
{
    const QPointF m = c.centre();
    s->setPoints(std::vector<QPointF>{{c.x0, m.y()}, {c.x1, m.y()}, m, {m.x(), c.y1}, {m.x(), c.y0}});
}

// Keeps the series at one point: the first call adds it, later calls move it.
void setSingle(TPointSeries* s, QPointF p)
{
    if (s->count() == 0)
        s->add(p.x(), p.y());
    else
        s->setPoint(0, p.x(), p.y());
}

} // namespace

TBeamChart::TBeamChart(TChart* chart, TAlignmentRange range, bool setLimits, QObject* parent)
    : QObject(parent), m_chart(chart), m_range(range), m_setLimits(setLimits)
{
    chart->setLegendVisible(false);
    // The series of one beam: cross, arrow, point, remembered point.
    struct TNames {
        const char* cross;
        const char* arrow;
        const char* point;
        const char* old;
    };
    auto build = [chart](Series& s, const TNames& n, const QString& title) {
        s.cross = chart->addLineSeries(QLatin1String(n.cross));
        // The cross line doubles back in x, so its points must stay in the order given; sorting
        // them by x would break the shape.
        s.cross->setXOrder(TValueOrder::None);
        s.cross->setTitle(title);
        s.arrow = chart->addArrowSeries(QLatin1String(n.arrow));
        s.point = chart->addPointSeries(QLatin1String(n.point));
        s.point->setXOrder(TValueOrder::None);
        s.old = chart->addPointSeries(QLatin1String(n.old));
        s.old->setXOrder(TValueOrder::None);
        s.old->setPointerStyle(TPointerStyle::Rectangle);
    };
    build(m_measurement,
          {"MeasurementCrossSeries", "MeasurementArrowSeries", "MeasurementPointSeries", "MeasurementOldPointSeries"},
          QStringLiteral("Measurement Beam"));
    build(m_reference,
          {"ReferenceCrossSeries", "ReferenceArrowSeries", "ReferencePointSeries", "ReferenceOldPointSeries"},
          QStringLiteral("Reference Beam"));
    // Remembered points keep these pale colours, since ShowPoint recolours only the live point.
    m_measurement.old->setColor(QColor(160, 160, 255));
    m_reference.old->setColor(QColor(160, 208, 160));

    FullScreenChartTool = chart->addFullScreenTool(QStringLiteral("FullScreenChartTool"));
    FullScreenChartTool->setActive(false);
    // Escape leaves full screen without our button: tidy up the same way.
    FullScreenChartTool->OnReset = [this] { TurnOFFFullScreen(); };
    // The click position is ignored: a click stores where the beams are, not where the mouse was.
    chart->OnClick = [this](QPoint) { RememberPointPosition(); };
    ScaleChart(1);
}

void TBeamChart::LoadViewConstraints()
{
    const QString um = QString(QChar(0x03BC)) + QLatin1Char('m');
    for (TChartAxis* a : {m_chart->bottomAxis(), m_chart->leftAxis()}) {
        a->setTitle(um);
        // Without m_setLimits the axes keep the range they already have, and only the titles
        // change.
        if (m_setLimits)
            a->setMinMax(-m_range.R, m_range.R);
    }
    const double h = m_range.hidden();
    for (Series* s : {&m_measurement, &m_reference}) {
        s->cross->clear();
        s->arrow->clear();
        s->point->clear();
        s->old->clear();
        // Point, old point and arrow each get one parked item to move later. The cross stays empty
        // because setCross replaces its whole point list.
        s->point->add(h, h);
        s->old->add(h, h);
        s->arrow->addArrow(h, h, h, h);
    }
    m_chart->refresh();
}

void TBeamChart::ShowBeam(TBeamKind beam, const TAlignmentPoint& p)
{
    // Computed once and shared, so point, arrow and cross describe the same position.
    const TBeamMarks m = BeamMarks(p, m_range);
    ShowPoint(beam, p, m);
    ShowArrow(beam, p, m);
    ShowCross(beam, p, m);
}

void TBeamChart::ShowPoint(TBeamKind beam, const TAlignmentPoint& p, const TBeamMarks& m)
{
    TPointSeries* s = of(beam).point;
    s->setColor(beamColour(p));
    setSingle(s, m.point);
}

void TBeamChart::ShowArrow(TBeamKind beam, const TAlignmentPoint& p, const TBeamMarks& m)
{
    TArrowSeries* s = of(beam).arrow;
    s->setColor(beamColour(p));
    if (s->count() == 0)
        s->addArrow(m.arrow.from.x(), m.arrow.from.y(), m.arrow.to.x(), m.arrow.to.y());
    else
        s->setArrow(0, m.arrow.from.x(), m.arrow.from.y(), m.arrow.to.x(), m.arrow.to.y());
}

void TBeamChart::ShowCross(TBeamKind beam, const TAlignmentPoint& p, const TBeamMarks& m)
{
    TLineSeries* s = of(beam).cross;
    s->setColor(beamColour(p));
    setCross(s, m.cross);
}

void TBeamChart::ScaleChart(int scale)
{
    m_scale = scale;
    const TAlignmentScale z = AlignmentScale(scale);
    for (Series* s : {&m_measurement, &m_reference}) {
        s->point->setPointerSize(z.pointSize);
        s->old->setPointerSize(z.pointSize);
        s->arrow->setPenWidth(z.penWidth);
        // Only the width changes; the colour set by ShowCross stays in the pen.
        QPen pen = s->cross->pen();
        pen.setWidth(z.penWidth);
        s->cross->setPen(pen);
    }
    // Points to pixels at the usual 96 dpi.
    const int px = (z.fontSize * 4 + 1) / 3;
    // The added 1 makes the integer division round to the nearest pixel: size 11 gives 45 / 3 =
    // 15, where plain 44 / 3 would cut 14.67 down to 14.
    m_chart->leftAxis()->setLabelFontPixelHeight(px);
    m_chart->bottomAxis()->setLabelFontPixelHeight(px);
}

void TBeamChart::hideOld(TPointSeries* s)
{
    s->clear();
    s->add(m_range.hidden(), m_range.hidden());
}

void TBeamChart::TurnONFullScreen()
{
    // Returning early here keeps a repeated call from wiping the points remembered since full
    // screen began.
    if (FullScreenChartTool->active())
        return;
    ScaleChart(2);
    hideOld(m_measurement.old);
    hideOld(m_reference.old);
    FullScreenChartTool->setActive(true);
}

void TBeamChart::TurnOFFFullScreen()
{
    // Has no such early return, because the tool's reset handler also calls it and the marks must
    // be restored then too.
    ScaleChart(1);
    m_measurement.old->clear();
    m_reference.old->clear();
    FullScreenChartTool->setActive(false);
}

void TBeamChart::ToggleFullScreen()
{
    if (FullScreenChartTool->active())
        TurnOFFFullScreen();
    else
        TurnONFullScreen();
}

bool TBeamChart::fullScreen() const
{
    return FullScreenChartTool->active();
}

void TBeamChart::RememberPointPosition()
{
    if (!FullScreenChartTool->active())
        return;
    // A beam without a live point is skipped and keeps its old mark. Each click overwrites the
    // previous one.
    for (Series* s : {&m_measurement, &m_reference})
        if (s->point->count() > 0)
            setSingle(s->old, s->point->point(0));
}

} // namespace zyl

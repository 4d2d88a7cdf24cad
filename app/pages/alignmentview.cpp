/*
 * Turns raw XY detector values into two beam positions and draws each as a point, two crossing
 * lines and, if the beam falls outside the axes, an arrow from the origin. Values pass through
 * BeamPositions into Wyswietl, which calls rysuj once per beam; rysuj takes the shade from
 * BeamColour and the arrow tip from ArrowEnd. The constructor creates the series once, and later
 * drawing rewrites item 0 instead of adding more. Full screen uses double-size marks and is the
 * only state in which Mark copies the present points into the old-position series.
 */
#include "app/pages/alignmentview.h"

#include "core/global.h"
#include "link/headstate.h"
#include "platform/chart/chart.h"

#include <cmath>
#include <limits>

namespace zyl {

// ---------------------------------------------------------------- geometry

TDetectorXY LatestDetectorXY()
{
    // The values are copied into one struct first, so both beams are worked out from the same
    // numbers even if the sources change during the drawing.
    TDetectorXY d;
    d.x = XY_X.load();
    d.y = XY_Y.load();
    d.deltaX = XY_Delta_X.load();
    d.deltaY = XY_Delta_Y.load();
    d.kx = headState().XY_Kalibracja_X.load();
    d.ky = headState().XY_Kalibracja_Y.load();
    // For the powers the suffix tells the beam, not the axis: X goes to the measurement beam and Y
    // to the reference beam.
    d.powerMeasurement = XY_Moc_X.load();
    d.powerReference = XY_Moc_Y.load();
    return d;
}

TBeamPositions BeamPositions(int XY_X, int XY_Y, int XY_Delta_X, int XY_Delta_Y, double kx, double ky)
{
    // Default points are (0, 0), so each early return below puts both beams at the origin.
    TBeamPositions p;
    if (kx == 0.0 || ky == 0.0 || !std::isfinite(kx) || !std::isfinite(ky))
        return p;
    const QPointF m(XY_X / kx, XY_Y / ky);
    // The reference beam is stored as an offset from the measurement beam. With kx = 2, XY_X = 300
    // and XY_Delta_X = -100, m.x is 150 and r.x is 150 - 50 = 100.
    const QPointF r = m + QPointF(XY_Delta_X / kx, XY_Delta_Y / ky);
    // A tiny factor could throw the beams to infinity; the chart cannot show that.
    if (!std::isfinite(m.x()) || !std::isfinite(m.y()) || !std::isfinite(r.x()) || !std::isfinite(r.y()))
        return p;
    // Assigned only once all four coordinates are finite, so a caller never gets one real beam
    // paired with one reset to the origin.
    p.pomiarowa = m;
    p.odniesienia = r;
    return p;
}

namespace {

double udzial(double v, double spanWidth)
{
    if (spanWidth > 0.0)
        return std::fabs(v) / spanWidth;
    // On an axis without width, a non-zero value counts as infinitely far out, which makes that
    // axis dominant without dividing by zero.
    return v != 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// The end of the axis the arrow heads for: the one the value lies beyond, or
// for a value inside its own range the one on its side of the origin, so the
// arrow never points away from the beam.
double koniecOsi(double v, const TAlignmentAxisRange& z)
{
    // The range test comes before the sign test because a range need not contain the origin: for
    // 100..500 a value of 50 gives 100, although its sign alone would pick 500.
    if (v < z.min)
        return z.min;
    if (v > z.max)
        return z.max;
    return v < 0.0 ? z.min : z.max;
}

} // namespace

std::optional<QPointF> ArrowEnd(QPointF wiazka, TAlignmentAxisRange dolna, TAlignmentAxisRange lewa, double f)
{
    const double x = wiazka.x();
    const double y = wiazka.y();
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    // Both limits are inclusive, so a beam exactly on the edge gets no arrow.
    if (dolna.containsValue(x) && lewa.containsValue(y))
        return std::nullopt;
    // Equal shares go to the left axis. The test for y != 0 protects the division by y below.
    if (udzial(y, lewa.spanWidth()) >= udzial(x, dolna.spanWidth()) && y != 0.0) {
        const double ye = f * koniecOsi(y, lewa);
        return QPointF(x * ye / y, ye);
    }
    // With both ranges -2000..2000, f = 0.75 and a beam at (3000, 1000), the shares are 0.75 for x
    // and 0.25 for y, so x dominates: xe = 1500 and the other coordinate is 1000 * 1500 / 3000 =
    // 500.
    if (x != 0.0) {
        const double xe = f * koniecOsi(x, dolna);
        return QPointF(xe, y * xe / x);
    }
    // Reached by a beam exactly at the origin when the ranges leave the origin out: there is no
    // direction to point in.
    return std::nullopt;
}

QColor BeamColour(TBeam w, int moc, const QColor& slaby)
{
    // Upper limits are inclusive: 20 is still weak, 21 to 50 is the palest shade, 51 to 75 the
    // middle one, and 76 upwards the full colour.
    if (moc <= 20)
        return slaby;
    const bool pomiarowa = w == TBeam::BeamMeasurement;
    if (moc <= 50)
        return pomiarowa ? QColor(140, 140, 255) : QColor(140, 192, 140);
    if (moc <= 75)
        return pomiarowa ? QColor(70, 70, 255) : QColor(70, 176, 70);
    return pomiarowa ? QColor(0, 0, 255) : QColor(0, 128, 0);
}

TMarkerScale MarkerScale(int s)
{
    TMarkerScale z;
    z.arrowPen = 2 * s;
    z.punkt = 5 * s;
    z.linePen = s;
    z.axisFont = 11 * s;
    return z;
}

// ---------------------------------------------------------------- the chart

namespace {

// Off the chart: an old position not marked yet.
constexpr double kOffChart = -10000.0;

QColor kolorPaska()
{
    // The light grey of a system scroll bar.
    return QColor(200, 200, 200);
}

} // namespace

TBeamAlignmentView::TBeamAlignmentView(TChart* chart, QObject* parent) : QObject(parent), m_chart(chart)
{
    const QString um = QString(QChar(0x03BC)) + QLatin1Char('m');
    for (TChartAxis* a : {chart->bottomAxis(), chart->leftAxis()}) {
        a->setMinMax(-AxisRange, AxisRange);
        a->setTitle(um);
    }
    chart->setLegendVisible(false);

    // Seeds one item at the origin, which later drawings move.
    auto punkt = [chart](const char* name, const QColor& c) {
        TPointSeries* s = chart->addPointSeries(QString::fromLatin1(name));
        s->setXOrder(TValueOrder::None);
        s->setColor(c);
        s->add(0.0, 0.0);
        return s;
    };
    // A horizontal line belongs to the left axis because its value is a y, and a vertical one to
    // the bottom axis.
    auto linia = [chart](const char* name, TAxisKind os) {
        TColorLineTool* t = chart->addColorLine(QString::fromLatin1(name));
        t->setAxis(os);
        return t;
    };
    // The seeded arrow is required: rysuj calls setArrow(0, ...) without checking the count. It
    // starts inactive until a beam leaves the axes.
    auto strzalka = [chart](const char* name) {
        TArrowSeries* s = chart->addArrowSeries(QString::fromLatin1(name));
        s->addArrow(0.0, 0.0, 0.0, 0.0);
        s->setActive(false);
        return s;
    };
    // Left empty on purpose; Mark adds the first item when there is none.
    auto stara = [chart](const char* name, const QColor& c) {
        TPointSeries* s = chart->addPointSeries(QString::fromLatin1(name));
        s->setXOrder(TValueOrder::None);
        s->setColor(c);
        return s;
    };

    RedOld = stara("LinioweJustowanieRedOldSeries", QColor(255, 160, 160));
    BlueOld = stara("LinioweJustowanieBlueOldSeries", QColor(160, 160, 255));
    BlueHorizontal = linia("LinioweJustowanieHorizontalBlueLineChartShape", TAxisKind::Left);
    BlueVertical = linia("LinioweJustowanieVerticalBlueLineChartShape", TAxisKind::Bottom);
    RedHorizontal = linia("LinioweJustowanieHorizontalRedLineChartShape", TAxisKind::Left);
    RedVertical = linia("LinioweJustowanieVerticalRedLineChartShape", TAxisKind::Bottom);
    BlueArrow = strzalka("LinioweJustowanieBlueArrowSeries");
    RedArrow = strzalka("LinioweJustowanieRedArrowSeries");
    // Despite its name, RedPoint shows the reference beam, in green.
    BluePoint = punkt("LinioweJustowanieBluePointSeries", QColor(0, 0, 255));
    RedPoint = punkt("LinioweJustowanieRedPointSeries", QColor(0, 128, 0));

    FullScreen = chart->addFullScreenTool(QStringLiteral("FullScreenChartTool"));
    FullScreen->setActive(false);
    // The handler captures this view, and ButtonPicture is optional, so it is tested before the
    // call.
    FullScreen->OnReset = [this] {
        const int obrazek = FullScreenChartToolReset();
        if (ButtonPicture)
            ButtonPicture(obrazek);
    };
    // Comes last because scaling touches the arrows, points and lines created above.
    LinioweJustowanieSkalujWykres(1);
}

TBeamXY TBeamAlignmentView::rysuj(TBeam w, QPointF pos, int moc, TPointSeries* punkt, TColorLineTool* pozioma,
                                    TColorLineTool* pionowa, TArrowSeries* strzalka)
{
    TBeamXY r;
    r.x = pos.x();
    r.y = pos.y();
    r.moc = moc;
    r.kolor = BeamColour(w, moc, kolorPaska());

    if (punkt->count() == 0)
        punkt->add(r.x, r.y);
    else
        punkt->setPoint(0, r.x, r.y);
    // The horizontal line sits at the beam's y and the vertical one at its x; swapping them would
    // move the cross off the point.
    pozioma->setValue(r.y);
    pionowa->setValue(r.x);

    // The limits are read from the chart at each drawing instead of using AxisRange, so the arrow
    // follows whatever range the axes have then.
    const TChartAxis* dol = m_chart->bottomAxis();
    const TChartAxis* lewa = m_chart->leftAxis();
    r.strzalka = ArrowEnd(pos, {dol->minimum(), dol->maximum()}, {lewa->minimum(), lewa->maximum()},
                                ArrowFraction(w));
    if (r.strzalka) {
        strzalka->setArrow(0, 0.0, 0.0, r.strzalka->x(), r.strzalka->y());
        strzalka->setActive(true);
    } else {
        strzalka->setActive(false);
    }

    punkt->setColor(r.kolor);
    // The pen is read, recoloured and set back, which keeps the width given by
    // LinioweJustowanieSkalujWykres.
    for (TColorLineTool* t : {pozioma, pionowa}) {
        QPen p = t->pen();
        p.setColor(r.kolor);
        t->setPen(p);
    }
    strzalka->setColor(r.kolor);
    return r;
}

std::pair<TBeamXY, TBeamXY> TBeamAlignmentView::Wyswietl(int XY_X, int XY_Y, int XY_Delta_X, int XY_Delta_Y,
                                                              double kx, double ky, int mocPomiarowa,
                                                              int mocOdniesienia)
{
    const TBeamPositions p = BeamPositions(XY_X, XY_Y, XY_Delta_X, XY_Delta_Y, kx, ky);
    const TBeamXY m = rysuj(TBeam::BeamMeasurement, p.pomiarowa, mocPomiarowa, BluePoint, BlueHorizontal,
                              BlueVertical, BlueArrow);
    const TBeamXY r = rysuj(TBeam::BeamReference, p.odniesienia, mocOdniesienia, RedPoint, RedHorizontal,
                              RedVertical, RedArrow);
    // Repainting is requested once, after both beams are in place.
    m_chart->refresh();
    m_chart->viewport()->update();
    return {m, r};
}

std::pair<TBeamXY, TBeamXY> TBeamAlignmentView::Wyswietl(const TDetectorXY& d)
{
    return Wyswietl(d.x, d.y, d.deltaX, d.deltaY, d.kx, d.ky, d.powerMeasurement, d.powerReference);
}

void TBeamAlignmentView::LinioweJustowanieSkalujWykres(int skala)
{
    // Sizes are computed from the scale itself, not from the present sizes, so repeating a call
    // does not enlarge the marks further.
    m_scale = skala;
    const TMarkerScale z = MarkerScale(skala);
    for (TArrowSeries* a : {BlueArrow, RedArrow})
        a->setPenWidth(z.arrowPen);
    for (TPointSeries* p : {BluePoint, RedPoint})
        p->setPointerSize(z.punkt);
    for (TColorLineTool* t : {BlueHorizontal, BlueVertical, RedHorizontal, RedVertical}) {
        QPen p = t->pen();
        p.setWidth(z.linePen);
        t->setPen(p);
    }
    m_chart->leftAxis()->setLabelFontPixelHeight(z.axisFont);
    m_chart->bottomAxis()->setLabelFontPixelHeight(z.axisFont);
}

bool TBeamAlignmentView::fullScreen() const
{
    return FullScreen->active();
}

// Leaves the tool's active flag alone; ToggleFullScreen clears it itself after calling this.
int TBeamAlignmentView::FullScreenChartToolReset()
{
    LinioweJustowanieSkalujWykres(1);
    RedOld->clear();
    BlueOld->clear();
    m_chart->undoZoom();
    return 0;
}

int TBeamAlignmentView::ToggleFullScreen()
{
    if (FullScreen->active()) {
        // Leaving by the button tidies up as leaving by Escape does: the
        // marks drawn for the big screen would be too heavy on the page.
        const int obrazek = FullScreenChartToolReset();
        FullScreen->setActive(false);
        return obrazek;
    }
    m_chart->undoZoom();
    LinioweJustowanieSkalujWykres(2);
    RedOld->clear();
    BlueOld->clear();
    // The seeds lie far outside the -2000..2000 axes, so each old series holds an item 0 that
    // stays out of view until Mark moves it.
    RedOld->add(kOffChart, kOffChart);
    BlueOld->add(kOffChart, kOffChart);
    FullScreen->setActive(true);
    return 1;
}

void TBeamAlignmentView::Mark()
{
    if (!FullScreen->active())
        return;
    // Only item 0 is written, so a new click replaces the previous mark and no trail builds up.
    auto kopiuj = [](TPointSeries* z, TPointSeries* do_) {
        if (z->count() == 0)
            return;
        if (do_->count() == 0)
            do_->add(z->x(0), z->y(0));
        else
            do_->setPoint(0, z->x(0), z->y(0));
    };
    kopiuj(RedPoint, RedOld);
    kopiuj(BluePoint, BlueOld);
}

} // namespace zyl

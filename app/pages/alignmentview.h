#pragma once
// The beam-alignment chart of the live linear display's XY tab: where the
// measurement beam and the reference beam of the 3D head fall on the XY
// detector, each as a point with a cross of lines through it, and an arrow
// from the origin towards a beam that lies off the chart. The geometry and
// colour rules are free functions, so they are tested without widgets.

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtGui/QColor>

#include <functional>
#include <optional>
#include <utility>

namespace zyl {

class TChart;
class TPointSeries;
class TArrowSeries;
class TColorLineTool;
class TFullScreenTool;

// ---------------------------------------------------------------- geometry

enum class TBeam { BeamMeasurement, BeamReference };  // measurement / reference beam

// Arrow length as a fraction of the way to the chart edge.
inline constexpr double MeasurementArrow = 0.75;
inline constexpr double ReferenceArrow = 0.5;
inline double ArrowFraction(TBeam w)
{
    return w == TBeam::BeamMeasurement ? MeasurementArrow : ReferenceArrow;
}

struct TAlignmentAxisRange {
    double min = 0.0;
    double max = 0.0;
    bool containsValue(double v) const { return v >= min && v <= max; }
    double spanWidth() const { return max - min; }
};

// Beam positions in chart units (micrometres).
struct TBeamPositions {
    QPointF pomiarowa;    // m = (XY_X / kx, XY_Y / ky)
    QPointF odniesienia;  // r = m + (XY_Delta_X / kx, XY_Delta_Y / ky)
};

// Both beams from the detector values; both at the origin when either
// calibration factor is 0 (or not a number, or a position comes out
// infinite).
TBeamPositions BeamPositions(int XY_X, int XY_Y, int XY_Delta_X, int XY_Delta_Y, double kx, double ky);

// End point of the arrow that starts at the origin and points towards a beam
// lying outside the chart (bottom axis x, left axis y); nothing when the beam
// lies inside both ranges. The dominant axis (the larger share of its span)
// takes the fraction `f` of the distance to its end on the beam's side; the
// other coordinate follows the line from the origin through the beam.
std::optional<QPointF> ArrowEnd(QPointF wiazka, TAlignmentAxisRange dolna, TAlignmentAxisRange lewa, double f);

// Colour of a beam by its signal strength (0..255): up to 20 the scroll-bar
// colour `slaby`, then three shades up to full blue (measurement) or green
// (reference).
QColor BeamColour(TBeam w, int moc, const QColor& slaby);

// Sizes of the chart's marks at scale s (1 normal, 2 full screen).
struct TMarkerScale {
    int arrowPen = 2;   // arrow pen width: 2s
    int punkt = 5;          // point width and height: 5s
    int linePen = 1;      // line pen width: s
    int axisFont = 11;   // axis label character height in pixels: 11s
};
TMarkerScale MarkerScale(int s);

// One beam as drawn: position, strength and colour (what the off-axis window
// and the service page's signal reader take over).
struct TBeamXY {
    double x = 0.0;
    double y = 0.0;
    int moc = 0;
    QColor kolor;
    std::optional<QPointF> strzalka;  // arrow end, when off the chart
};

// The XY detector's values one drawing takes (XY_X, XY_Y, XY_Delta_*,
// XY_Kalibracja_*, XY_Moc_*).
struct TDetectorXY {
    int x = 0;
    int y = 0;
    int deltaX = 0;
    int deltaY = 0;
    double kx = 1.0;
    double ky = 1.0;
    int powerMeasurement = 0;
    int powerReference = 0;
};

// The detector's latest values as the DSP decoder left them.
TDetectorXY LatestDetectorXY();

// ---------------------------------------------------------------- the chart

// Builds the alignment chart's series on `chart` (LiniowePomiarXYChart) and
// draws the beams on it. The chart owns the series (found under it by their
// objectNames); this object only keeps pointers to them.
class TBeamAlignmentView : public QObject {
    Q_OBJECT
public:
    // Half the width of the detector area the chart shows, micrometres.
    static constexpr double AxisRange = 2000.0;

    explicit TBeamAlignmentView(TChart* chart, QObject* parent = nullptr);

    // WyswietlXY: both beams from the given detector values; returns what
    // was drawn (measurement beam first).
    std::pair<TBeamXY, TBeamXY> Wyswietl(int XY_X, int XY_Y, int XY_Delta_X, int XY_Delta_Y, double kx,
                                             double ky, int mocPomiarowa, int mocOdniesienia);
    std::pair<TBeamXY, TBeamXY> Wyswietl(const TDetectorXY& d);

    // Scales the chart's marks, line widths and axis label fonts by skala.
    void LinioweJustowanieSkalujWykres(int skala);
    int skala() const { return m_scale; }
    // Full screen on or off. Returns the zoom button's picture index (0
    // normal, 1 full screen).
    int ToggleFullScreen();
    // Marks back to scale 1, the old-position series cleared, zoom undone;
    // returns the picture index 0.
    int FullScreenChartToolReset();
    bool fullScreen() const;
    // A click on the chart: only in full screen, the old-position series
    // take the current positions of the two points.
    void Mark();

    // Called after Escape left full screen (the button takes picture 0).
    std::function<void(int obrazek)> ButtonPicture;

private:
    TPointSeries* BluePoint = nullptr;       // LinioweJustowanieBluePointSeries
    TPointSeries* RedPoint = nullptr;        // LinioweJustowanieRedPointSeries
    TPointSeries* BlueOld = nullptr;         // LinioweJustowanieBlueOldSeries
    TPointSeries* RedOld = nullptr;          // LinioweJustowanieRedOldSeries
    TArrowSeries* BlueArrow = nullptr;       // LinioweJustowanieBlueArrowSeries
    TArrowSeries* RedArrow = nullptr;        // LinioweJustowanieRedArrowSeries
    TColorLineTool* BlueHorizontal = nullptr;  // LinioweJustowanieHorizontalBlueLineChartShape
    TColorLineTool* BlueVertical = nullptr;    // LinioweJustowanieVerticalBlueLineChartShape
    TColorLineTool* RedHorizontal = nullptr;   // LinioweJustowanieHorizontalRedLineChartShape
    TColorLineTool* RedVertical = nullptr;     // LinioweJustowanieVerticalRedLineChartShape
    TFullScreenTool* FullScreen = nullptr;     // FullScreenChartTool

    TBeamXY rysuj(TBeam w, QPointF pos, int moc, TPointSeries* punkt, TColorLineTool* pozioma,
                    TColorLineTool* pionowa, TArrowSeries* strzalka);

    TChart* m_chart;
    int m_scale = 1;
};

} // namespace zyl

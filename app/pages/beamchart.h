#pragma once
// The series of a beam chart: both beams of the XY detector, each as a point,
// a cross through it and an arrow towards it when it lies off the chart
// (service/alignment.h decides which). The service page's "3D" chart and the
// off-axis wizard's chart both draw through one of these, each with its own
// range. The chart owns the series; this object keeps pointers to them.

#include "service/alignment.h"

#include <QtCore/QObject>

namespace zyl {

class TChart;
class TPointSeries;
class TLineSeries;
class TArrowSeries;
class TFullScreenTool;

enum class TBeamKind { Measurement, Reference };

class TBeamChart : public QObject {
    Q_OBJECT
public:
    // `setLimits`: the axes take -R..R (the service page's chart); the
    // wizard's chart keeps the limits it was built with. The chart's click
    // and full-screen handlers call this object: give it the chart (or a
    // child of it) as parent.
    TBeamChart(TChart* chart, TAlignmentRange range, bool setLimits, QObject* parent = nullptr);

    TChart* chart() const { return m_chart; }
    TAlignmentRange range() const { return m_range; }

    // Axis titles, limits, every series cleared and given one hidden mark.
    void LoadViewConstraints();

    // The beam's point, arrow and cross, in its colour.
    void ShowBeam(TBeamKind beam, const TAlignmentPoint& p);
    void ShowPoint(TBeamKind beam, const TAlignmentPoint& p, const TBeamMarks& m);
    void ShowArrow(TBeamKind beam, const TAlignmentPoint& p, const TBeamMarks& m);
    void ShowCross(TBeamKind beam, const TAlignmentPoint& p, const TBeamMarks& m);

    void ScaleChart(int scale);
    int scale() const { return m_scale; }
    void TurnONFullScreen();
    void TurnOFFFullScreen();
    void ToggleFullScreen();
    bool fullScreen() const;
    // In full screen: each beam's point is remembered in its old-point series.
    void RememberPointPosition();

private:
    struct Series {
        TLineSeries* cross = nullptr;
        TArrowSeries* arrow = nullptr;
        TPointSeries* point = nullptr;
        TPointSeries* old = nullptr;
    };
    Series& of(TBeamKind beam) { return beam == TBeamKind::Measurement ? m_measurement : m_reference; }
    void hideOld(TPointSeries* s);

    TChart* m_chart;
    TAlignmentRange m_range;
    bool m_setLimits;
    Series m_measurement;
    Series m_reference;
    TFullScreenTool* FullScreenChartTool = nullptr;
    int m_scale = 1;
};

} // namespace zyl

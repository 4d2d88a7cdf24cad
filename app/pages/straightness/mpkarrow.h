#pragma once
// An end-point arrow of the straightness page's vertical chart: a small
// picture along the bottom of the chart, under the point of the measurement
// series it stands for. The operator drags it sideways; it snaps to the
// nearest visible point while dragged and reports the end of the drag once.
//
// Coordinates are pixels of the chart's viewport. The arrow keeps no chart
// of its own: it reads the chart's axes and the points it is handed when it
// is painted or dragged. Main thread only.

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QVector>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

class QPainter;

namespace zyl {

class TChart;

class TMPKArrow {
public:
    using TMPKArrowProc = std::function<void()>;

    // `points`: the measurement series as drawn (x: position or point
    // number); neither it nor the chart is owned.
    TMPKArrow(const QPixmap& picture, TMPKArrowProc proc, TChart* chart, const QVector<QPointF>* points);

    // A press inside the picture (left and top edges in, right and bottom
    // edges out) starts a drag.
    void MouseDown(int x, int y);
    // While dragging: the point nearest to the value at column x, and true
    // (the caller repaints); otherwise false and nothing changes.
    bool MouseMove(int x, int y);
    // Ends a drag; a drag that was in progress calls the callback once.
    void MouseUp(int x, int y);
    // Places the picture under its point (top: chart height - 25) and draws
    // it when visible. Without a point (-1, or none at that index) it keeps
    // its last place.
    void Paint(QPainter* painter);

    // The point with the smallest distance to `xValue` among the visible
    // ones (the lower index on a tie); 0 when there is none.
    int GetNearestPointId(double xValue) const;

    void ResetPointId() { FPointId = -1; }
    int PointId() const { return FPointId; }
    void SetPointId(int id) { FPointId = id; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool on) { FVisible = on; }
    bool Dragging() const { return FIsDrag; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    void SetLeft(int left);
    void SetTop(int top);
    QRect PosRect() const { return FPosRect; }
    const QPixmap& Picture() const { return FPNG; }

    // The picture the page gives both arrows: a red arrow pointing up.
    static QPixmap DefaultPicture();

private:
    void updateRect();

    int FTop = 0;
    int FLeft = 0;
    QRect FPosRect;
    bool FVisible = true;
    QPixmap FPNG;
    TChart* FChart = nullptr;
    // The points of the line series the arrow belongs to (as drawn).
    const QVector<QPointF>* FLineSeries = nullptr;
    TMPKArrowProc FMPKArrowProc;
    bool FIsDrag = false;
    int FPointId = 0;
};

// A transparent layer over the chart's viewport on which the arrows paint
// themselves after every repaint of the chart. It takes no mouse input.
class TMPKArrowLayer : public QWidget {
public:
    explicit TMPKArrowLayer(QWidget* viewport);
    void addArrow(TMPKArrow* arrow) { m_arrows.append(arrow); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<TMPKArrow*> m_arrows;
};

} // namespace zyl

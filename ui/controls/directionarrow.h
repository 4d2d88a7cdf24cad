#pragma once
// The direction of travel beside the target display: the whole area black
// with a yellow arrowhead pointing right (forward run) or left (reverse run).
// Nothing is drawn but black until a direction is set.

#include <QtGui/QPolygon>
#include <QtWidgets/QWidget>

#include <optional>

namespace zyl {

// The arrowhead on an area of w x h: forward (w/2, 0), (w, h/2), (w/2, h),
// (5w/8, h/2); reverse its mirror, (w/2, 0), (0, h/2), (w/2, h), (3w/8, h/2);
// rounded to whole pixels.
QPolygon DirectionArrowPolygon(int w, int h, bool forward);

class TDirectionArrow : public QWidget {
    Q_OBJECT
    // -1 none, 0 forward, 1 reverse (the values of the run's direction).
    Q_PROPERTY(int Kierunek READ kierunek)
public:
    explicit TDirectionArrow(QWidget* parent = nullptr);
    void setForward(bool forward);
    void clearDirection();
    int kierunek() const { return m_forward ? (*m_forward ? 0 : 1) : -1; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<bool> m_forward;
};

} // namespace zyl

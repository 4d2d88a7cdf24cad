#pragma once
// The MPS page's axis-choice sketch: three arrows from one origin (axes 1, 2
// and 3), three arcs for the angles between them, the axis numbers and the
// angle labels. Painted in the sketch's value coordinates (see
// mpscontroller.h); a click reports its value coordinates, a click on an
// axis number reports that axis.

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <array>

class QLabel;

namespace zyl {

class TMpsAxisSketch : public QWidget {
    Q_OBJECT
public:
    explicit TMpsAxisSketch(QWidget* parent = nullptr);

    // The arrow of axis `nrosi` (1 to 3) and its number red, the others black.
    void showAxis(int nrosi);
    // The angle labels (2,3), (2,1), (3,1).
    QLabel* angleLabel(int i) const { return m_katy[std::size_t(i)]; }
    // Places the labels for the sketch's size (after their texts changed).
    void layoutLabels();
    // Widget pixels to value coordinates and back.
    QPointF toValue(QPointF pixel) const;
    QPointF toPixel(QPointF value) const;

Q_SIGNALS:
    void clickedAt(double x, double y);
    void axisLabelClicked(int nrosi);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLabel*, 3> m_osie{};
    std::array<QLabel*, 3> m_katy{};
    int m_os = 1;
};

} // namespace zyl

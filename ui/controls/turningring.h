#pragma once
// The turning ring shown while a run is recorded: a ring of two blue and two
// background-coloured arcs that turns clockwise while the recording goes on.

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace zyl {

class TTurningRing : public QWidget
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 30;
    static constexpr double StepDeg = -8.0;

    explicit TTurningRing(QWidget* parent = nullptr);

    // Shows the ring and turns it; stop hides it and puts it back to 0.
    void start();
    void stop();
    bool isTurning() const { return timer_.isActive(); }
    // The timer that turns it (a page names it as its own).
    QTimer& turnTimer() { return timer_; }
    // Rotation of the first blue arc, degrees in [0, 360).
    double rotation() const { return rotation_; }
    // One timer step (public for tests and for a caller with its own clock).
    void advance();

    // Inner radius as a part of the outer one.
    static constexpr double Hole = 0.70;

    void setRingColor(const QColor& c);
    QColor ringColor() const { return colour_; }

    QSize sizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    double rotation_ = 0.0;
    QColor colour_ = QColor(0, 0, 255);
};

} // namespace zyl

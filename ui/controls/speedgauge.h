#pragma once
// A round speed gauge (knob gauge): a 270° scale from 0 to its maximum with
// coloured ranges, a needle, a centre knob and the value as text. The
// continuous-test pages lay it over their pass chart during a run.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <vector>

namespace zyl {

struct TGaugeRange {
    double from = 0.0;
    double to = 0.0;
    // Colours along the range; an invalid middle or end colour repeats the
    // one before it.
    QColor start, middle, end;
};

class TSpeedGauge : public QWidget {
    Q_OBJECT
public:
    explicit TSpeedGauge(QWidget* parent = nullptr);

    // Maximum of the scale (> 0; anything else is ignored); the value is
    // clamped to the new scale.
    void setMaximum(double maximum);
    double maximum() const { return m_maximum; }
    // The needle's value is clamped to [0, maximum]; a NaN reads as 0. The
    // number under the needle is the reading itself (not below 0), so a
    // speed past the scale's end reads as what it is, as beside the gauge.
    void setValue(double value);
    double value() const { return m_value; }
    double reading() const { return m_reading; }
    // The number the gauge shows: the reading with no decimals and the unit.
    QString readingText() const;
    void setCenterColor(const QColor& c);
    void setUnit(const QString& unit);
    QString unit() const { return m_unit; }
    // Ranges are clipped to the scale when drawn; an empty or inverted one
    // is not added.
    void addRange(const TGaugeRange& range);
    void clearRanges();
    const std::vector<TGaugeRange>& ranges() const { return m_ranges; }

    // Angle of the needle for a value, degrees counter-clockwise from the
    // 3 o'clock direction: 225 at 0, -45 at the maximum.
    double angleOf(double value) const;
    // The colour the scale shows at a value (the range it falls in, or an
    // invalid colour outside every range).
    QColor colourAt(double value) const;

    QSize sizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double m_maximum = 3000.0;
    double m_value = 0.0;
    double m_reading = 0.0;
    QColor m_center{61, 146, 214};
    QString m_unit;
    std::vector<TGaugeRange> m_ranges;
};

} // namespace zyl

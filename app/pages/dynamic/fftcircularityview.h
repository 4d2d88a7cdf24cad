#pragma once
// Sheet 1 of the vibration page in circularity mode: the polar chart of the
// two sides' deviations around the reference circle.
//
// Main thread only.

#include "app/pages/dynamic/fftcontroller.h"

#include <QtWidgets/QWidget>

namespace zyl {

class TPolarChart;
class TPolarSeries;

class TFftCircularityView : public QWidget {
    Q_OBJECT
public:
    explicit TFftCircularityView(QWidget* parent = nullptr);

    TPolarChart* chart() const { return m_chart; }
    TPolarSeries* sideA() const { return m_a; }
    TPolarSeries* reference() const { return m_ideal; }
    TPolarSeries* sideB() const { return m_b; }

public Q_SLOTS:
    // Empties the three curves, then draws those of a comparison that found
    // its turn; the radial axis stays at 0 .. 0.25 mm.
    void showData(const zyl::TFftCircularityData& dane);

private:
    TPolarChart* m_chart = nullptr;   // WykresKolowoscChart
    TPolarSeries* m_a = nullptr;      // WykresKolowoscWPrzodSeries
    TPolarSeries* m_ideal = nullptr;  // WykresKolowoscIdealneSeries
    TPolarSeries* m_b = nullptr;      // WykresKolowoscWTylSeries
};

} // namespace zyl

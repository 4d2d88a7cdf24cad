#pragma once
// The widgets of page 14, the MPS three-axis test: the 3D chart of the
// measured volume (MPSChart) with its coordinate read-out, the axis-choice
// sketch with the angle labels, the axis radios, the direction check boxes,
// the text box of raw angle values and the buttons. Shows what it is handed;
// signals what the operator does.

#include "app/pages/positioning/mpsprint.h"
#include "measure/positioning/mpstest.h"
#include "platform/chart/view3d.h"
#include "platform/chart/view3dscene.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zyl {

class TMpsAxisSketch;

// How the mouse turns, zooms and pans the MPS chart, and its limits: the
// view turns between the front and the right side and between level and
// straight above.
View3DMouseRules MpsChartMouseRules();
// The chart's view when the page is built.
inline constexpr View3DCamera kMpsChartStartCamera{-60.0, 0.0, 0.7, QPointF()};

class TMPSView : public QWidget {
    Q_OBJECT
public:
    explicit TMPSView(QWidget* parent = nullptr);

    View3D& chart() const { return *m_chart; }
    bool doPrzodu() const;
    bool doTylu() const;
    // The series and point of a chart point index; (-1, -1) for none.
    std::pair<int, int> seriesPoint(int index) const;

    // The lattices the chart shows (forward, reverse), named as the
    // display check boxes name them.
    std::vector<TMpsLattice> lattices() const;

    // The preview and print buttons.
    QList<QPushButton*> printButtons() const { return {m_podglad, m_drukuj}; }

public Q_SLOTS:
    void showAxis(int nrosi);
    void resetSketch();
    void clearChart();
    void showPicture(const zyl::TMpsPicture& picture);
    void showSeries(bool doPrzodu, bool doTylu);
    void showAngles(const zyl::MpsAngles& angles);
    void appendMemo(const QString& line);
    void enablePrint(bool on);
    // The read-out label near `at` (chart pixels), or hidden.
    void showReadOut(const QString& text, const QColor& colour, QPointF at);
    void hideReadOut();

Q_SIGNALS:
    void pomiarClicked();
    void menuClicked();
    void podgladClicked();
    void drukujClicked();
    void axisChosen(int nrosi);
    void sketchClicked(double x, double y);
    void directionsToggled(bool doPrzodu, bool doTylu);
    // The chart point under the mouse: series and point, or -1 for none; `at`
    // its place in the chart.
    void pointHovered(int seria, int punkt, QPointF at);

private:
    void rebuildScene();

    View3D* m_chart = nullptr;
    QLabel* m_readOut = nullptr;
    TMpsAxisSketch* m_sketch = nullptr;
    std::array<QRadioButton*, 3> m_radio{};
    QCheckBox* m_przod = nullptr;
    QCheckBox* m_tyl = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_podglad = nullptr;
    QPushButton* m_drukuj = nullptr;

    // The series as last handed over (their lines); shown by the check boxes.
    std::array<std::vector<Vec3>, 4> m_series;
    // Each face point once per series (a face's line passes every point
    // twice): the index of its first place in the series.
    std::array<std::vector<int>, 4> m_marks;
    bool m_seriesShown[4] = {true, true, true, true};
    // Series and point of every scene point.
    std::vector<std::pair<int, int>> m_scenePoints;
};

} // namespace zyl

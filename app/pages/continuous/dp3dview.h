#pragma once
// The DP3D page's own tabs: the XY straightness charts with their fitting
// and averaging choices, and the speed charts of the passes.

#include "app/pages/continuous/dpcontroller.h"

#include <QtCore/QObject>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace zyl {

class TChart;

class TDP3DTabs : public QObject {
    Q_OBJECT
public:
    explicit TDP3DTabs(QWidget* parent);

    QWidget* xyTab() const { return m_xy; }
    QWidget* velocityTab() const { return m_velocity; }
    TChart* xChart() const { return m_xChart; }
    TChart* yChart() const { return m_yChart; }
    int trackBar() const;
    // The result line under the vertical or the horizontal chart.
    QString resultText(bool vertical) const;
    void setReportEnabled(bool on);

public Q_SLOTS:
    void showStraightness(const TDP3DStraightness& charts);
    void showVelocity(const TDP3DVelocity& charts);
    void showChoices(int statistics, int avgLevel);
    // Why a run gave no result, on each tab as on the measurement tab.
    void showNotice(const zyl::TDPNotice& notice);

Q_SIGNALS:
    void backClicked();
    void reportClicked();
    void statisticsChosen(int item);
    void avgLevelChosen(int level);
    void redrawClicked(int trackBar);

private:
    QWidget* m_xy = nullptr;
    QWidget* m_velocity = nullptr;
    TChart* m_xChart = nullptr;
    TChart* m_yChart = nullptr;
    QLabel* m_xResult = nullptr;
    QLabel* m_yResult = nullptr;
    QLabel* m_xyNotice = nullptr;
    QLabel* m_velocityNotice = nullptr;
    TChart* m_forward = nullptr;
    TChart* m_backward = nullptr;
    QButtonGroup* m_statistics = nullptr;
    QComboBox* m_avg = nullptr;
    QSlider* m_track = nullptr;
    QPushButton* m_reportXY = nullptr;
};

} // namespace zyl

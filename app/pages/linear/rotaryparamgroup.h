#pragma once
// The linear page's rotary group: link the device with the laser (after its
// self-calibration), rotate it by an angle, search the laser's signal, and
// the optics' r and beta the last self-calibration found. The controls act
// through the program's rotary controls (app/rotarycontrols.h).

#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;

namespace zyl {

class TOldRealSpinEdit;

class TRotaryParamGroup : public QWidget {
    Q_OBJECT
public:
    explicit TRotaryParamGroup(QWidget* parent = nullptr);

private:
    void showLinkState(bool linked);

    QToolButton* RotaryLinkSpeedButton = nullptr;
    QToolButton* RotateByAnglePngSpeedButton = nullptr;
    TOldRealSpinEdit* RotateByAngleRealSpinEdit = nullptr;
    QToolButton* RotarySearchSignalPngSpeedButton = nullptr;
    QLabel* RotaryWartoscRLabel = nullptr;
    QLabel* RotaryWartoscBetaLabel = nullptr;
};

} // namespace zyl

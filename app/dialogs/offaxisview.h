#pragma once
// The logic of the off-axis wizard (app/dialogs/offaxisform.h): its phases and
// titles, the rotations it asks of the rotary device, the captions that
// follow the axis and the step, the summary, and the beams on its chart
// (half the service page's range).

#include "app/pages/beamchart.h"
#include "service/alignment.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

namespace zyl {

class TOffaxisForm;

// The step in arcseconds: 5° or 45°.
inline constexpr double kOffaxisSmallStep = 18000.0;
inline constexpr double kOffaxisLargeStep = 162000.0;

class TOffaxisView : public QObject {
    Q_OBJECT
public:
    // Switches the head's XY data on; the destructor switches them off.
    explicit TOffaxisView(TOffaxisForm& form);
    ~TOffaxisView() override;

    // Binds the view to the window's chart and shows the first page.
    void Init(TOffaxisForm& form);
    void LoadViewConstraints();

    // Any thread; draws on the main thread while the window is visible.
    void Notify(const TSignalReader& reader);
    void UpdateAdjustmentData(const TSignalReader& reader);

    void NextPage();
    void PreviousPage();
    void ChangeTitle();
    void UpdateAxis1Captions();
    void RotateBriskByPositiveAngle();
    void RotateBriskByNegativeAngle();
    void ShowSummary();

    bool smallAngleRotationMode() const { return FSmallAngleRotationMode; }
    // The step in degrees: 5 or 45.
    int stepDegrees() const { return FSmallAngleRotationMode ? 5 : 45; }
    TBeamChart* beams() const { return m_beams.data(); }
    const TAlignmentPoint& measurementPoint() const { return FMeasurementPoint; }
    const TAlignmentPoint& referencePoint() const { return FReferencePoint; }

private:
    void showPage(int index);
    void rotate(double arcseconds);

    QPointer<TOffaxisForm> FForm;
    TAlignmentPoint FReferencePoint;
    TAlignmentPoint FMeasurementPoint;
    bool FSmallAngleRotationMode = false;
    QPointer<TBeamChart> m_beams;  // lives with the window's chart
    std::function<void()> m_xyOff;  // copied: the window may be going when this goes
};

} // namespace zyl

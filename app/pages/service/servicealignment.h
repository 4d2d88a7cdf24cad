#pragma once
// The beams on the service page's "3D" chart (AdjustmentChart), and the head
// link's XY display routine that feeds it and the off-axis wizard.
//
// The DSP decoder hands the routine over at most every 31 ms (the service
// wiring posts it to the main thread, one pending call at a time); the routine
// reads the detector's latest values, fills the signal readers and notifies
// the views that exist at that moment.

#include "app/pages/beamchart.h"
#include "service/alignment.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

namespace zyl {

class TChart;
class TMainForm;
struct TDetectorXY;

class TAlignmentView : public QObject {
    Q_OBJECT
public:
    // `onScreen`: whether the page is showing; empty: always.
    TAlignmentView(TChart* chart, std::function<bool()> onScreen, QObject* parent = nullptr);

    void Init();
    void LoadViewConstraints();

    // Any thread: the drawing runs on the main thread, at once when called
    // there. The reader is copied: the caller may write it again meanwhile.
    void Notify(const TSignalReader& reader);
    void UpdateAdjustmentData(const TSignalReader& reader);

    TBeamChart& beams() { return *m_beams; }
    const TAlignmentPoint& measurementPoint() const { return FMeasurementPoint; }
    const TAlignmentPoint& referencePoint() const { return FReferencePoint; }

private:
    TAlignmentPoint FReferencePoint;
    TAlignmentPoint FMeasurementPoint;
    TBeamChart* m_beams;
    std::function<bool()> m_onScreen;
};

// Both beams from the detector's values: positions in micrometres (both at
// the centre when a calibration factor is 0), signal levels, and colours by
// signal level (blue shades for the measurement beam, green for the
// reference beam).
void FillSignalReader(TSignalReader& reader, const TDetectorXY& d);

// The XY display routine, main thread: the off-axis wizard while it exists,
// then the service page while it is the active page.
void ShowServiceBeams(TMainForm* form);
// From the link's thread: queues ShowServiceBeams unless a call is already
// waiting; a window gone by then gets nothing.
void PostServiceBeams(const QPointer<TMainForm>& form);

} // namespace zyl

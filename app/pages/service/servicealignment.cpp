/*
 * Carries the detector's latest beam values to the views that draw them. PostServiceBeams queues
 * one call for the main thread, ShowServiceBeams takes a snapshot there, and FillSignalReader
 * turns it into the positions, levels and colours that each view's own reader holds.
 * TAlignmentView then takes such a reader from any thread and draws both beams on its chart.
 */
#include "app/pages/service/servicealignment.h"

#include "app/dialogs/offaxisform.h"
#include "app/mainform.h"
#include "app/pages/alignmentview.h"
#include "app/pages/service/servicepage.h"
#include "core/global.h"
#include "core/mainthread.h"
#include "link/headstate.h"

#include <atomic>

namespace zyl {

TAlignmentView::TAlignmentView(TChart* chart, std::function<bool()> onScreen, QObject* parent)
    : QObject(parent),
      m_beams(new TBeamChart(chart, TAlignmentRange{kAlignmentViewRange}, true, this)),
      m_onScreen(std::move(onScreen))
{
}

void TAlignmentView::Init()
{
    LoadViewConstraints();
}

void TAlignmentView::LoadViewConstraints()
{
    m_beams->LoadViewConstraints();
}

void TAlignmentView::Notify(const TSignalReader& reader)
{
    // A posted call may run after the view is destroyed; the QPointer is null by then and the call
    // does nothing.
    QPointer<TAlignmentView> self(this);
    runOnMainThread([self, reader] {
        if (self)
            self->UpdateAdjustmentData(reader);
    }, MainThreadCall::NowOrPost);
}

void TAlignmentView::UpdateAdjustmentData(const TSignalReader& reader)
{
    // Leaves before the points are assigned, so while the page is hidden measurementPoint and
    // referencePoint keep the values last drawn.
    if (m_onScreen && !m_onScreen())
        return;
    FMeasurementPoint.Assign(reader.MeasurementBeamCoordinates());
    FReferencePoint.Assign(reader.ReferenceBeamCoordinates());
    m_beams->ShowBeam(TBeamKind::Measurement, FMeasurementPoint);
    m_beams->ShowBeam(TBeamKind::Reference, FReferencePoint);
}

// ---------------------------------------------------------------- the display routine

void FillSignalReader(TSignalReader& reader, const TDetectorXY& d)
{
    // The colour below the lowest band, as the live display draws it.
    const QColor weak(200, 200, 200);
    const TBeamPositions p = BeamPositions(d.x, d.y, d.deltaX, d.deltaY, d.kx, d.ky);
    auto fill = [&weak](TAlignmentPoint& a, QPointF pos, int level, TBeam beam) {
        a.setX(pos.x());
        a.setY(pos.y());
        a.setSignalStrength(level);
        // The mask drops the alpha byte, which would otherwise make the int negative: 200, 200,
        // 200 is stored as 0xC8C8C8.
        a.setColor(int(BeamColour(beam, level, weak).rgb() & 0xFFFFFFu));
    };
    fill(reader.MeasurementBeamCoordinates(), p.pomiarowa, d.powerMeasurement, TBeam::BeamMeasurement);
    fill(reader.ReferenceBeamCoordinates(), p.odniesienia, d.powerReference, TBeam::BeamReference);
}

void ShowServiceBeams(TMainForm* form)
{
    const TDetectorXY d = LatestDetectorXY();
    if (QPointer<TOffaxisForm> w = OffaxisForm()) {
        FillSignalReader(w->SignalReader, d);
        w->XYUpdate();
    }
    if (!form)
        return;
    auto* s = form->pageOf<TServicePage>();
    if (s && form->activePage() == s) {
        FillSignalReader(s->SignalReader, d);
        s->XYUpdate();
    }
}

namespace {

std::atomic<bool>& beamsPending()
{
    static std::atomic<bool> pending{false};
    return pending;
}

} // namespace

void PostServiceBeams(const QPointer<TMainForm>& form)
{
    if (beamsPending().exchange(true))
        return;
    runOnMainThread([form] {
        // Cleared before the drawing, so that a request arriving during it queues another call and
        // newer values are not lost.
        beamsPending().store(false);
        ShowServiceBeams(form.data());
    }, MainThreadCall::Post);
}

} // namespace zyl

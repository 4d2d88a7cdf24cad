/*
 * Passes the calls of a running capture to the store routines of the test kind fixed at
 * construction. The kind decides which of the two record pointers is set, and each switch relies
 * on that pairing.
 */
#include "measure/dynamic/dpcapturestore.h"

#include <stdexcept>

namespace zyl {

TContinuousCaptureStore::TContinuousCaptureStore(TContinuousTestKind kind, TDP3DRawData& record,
                                                 std::function<void()> stop)
    : m_kind(kind), m_record(&record), m_stop(std::move(stop))
{
    // A DP kind here would leave m_dp null, and Clear and AddPoint would dereference it.
    if (kind == TContinuousTestKind::DP)
        throw std::invalid_argument("a DP run has no transverse record");
}

// Clearing for DP and DP3D also resets the shared DPErrorIsToHigh flag; clearing for DC does not.
void TContinuousCaptureStore::Clear()
{
    switch (m_kind) {
    case TContinuousTestKind::DP:
        ClearDPData(*m_dp);
        break;
    case TContinuousTestKind::DC:
        ClearDCData(*m_record);
        break;
    case TContinuousTestKind::DP3D:
        ClearDP3DData(*m_record);
        break;
    }
}

void TContinuousCaptureStore::AddPoint(double metres)
{
    switch (m_kind) {
    case TContinuousTestKind::DP:
        DPAddPoint(*m_dp, metres);
        break;
    case TContinuousTestKind::DC:
        DCAddPoint(*m_record, metres);
        break;
    case TContinuousTestKind::DP3D:
        DP3DAddPoint(*m_record, metres);
        break;
    }
}

void TContinuousCaptureStore::AddXYPoint(double x, double y)
{
    switch (m_kind) {
    case TContinuousTestKind::DP:
        break;
    case TContinuousTestKind::DC:
        DCAddXYPoint(*m_record, x, y);
        break;
    case TContinuousTestKind::DP3D:
        DP3DAddXYPoint(*m_record, x, y);
        break;
    }
}

void TContinuousCaptureStore::Stop()
{
    // Calling an empty std::function throws, so a store without a callback just ignores the end.
    if (m_stop)
        m_stop();
}

} // namespace zyl

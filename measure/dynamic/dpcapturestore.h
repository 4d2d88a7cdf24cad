#pragma once
// The store side of the continuous capture step (link/capture_other.h): the
// step's clear and add calls go to the store of the test being recorded; the
// end of the run goes to the page.

#include "link/capture_other.h"
#include "measure/dynamic/dpdata.h"

#include <functional>
#include <utility>

namespace zyl {

class TContinuousCaptureStore : public IContinuousCaptureView {
public:
    // DP records distance samples only; a transverse point handed to it is
    // dropped.
    TContinuousCaptureStore(TDPRawData& dp, std::function<void()> stop)
        : m_kind(TContinuousTestKind::DP), m_dp(&dp), m_stop(std::move(stop))
    {
    }
    // DC or DP3D: distance samples and transverse points.
    TContinuousCaptureStore(TContinuousTestKind kind, TDP3DRawData& record, std::function<void()> stop);

    void Clear() override;
    void AddPoint(double metres) override;
    void AddXYPoint(double x, double y) override;
    void Stop() override;

    TContinuousTestKind kind() const { return m_kind; }

private:
    TContinuousTestKind m_kind;
    TDPRawData* m_dp = nullptr;
    TDP3DRawData* m_record = nullptr;
    std::function<void()> m_stop;
};

} // namespace zyl

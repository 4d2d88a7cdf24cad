#pragma once
// The entries of the re-sampling panel that lay no grid, each with its fault
// and the message the operator reads: a step of 0, one point, the end on the
// start. Each is a grid the panel accepts with one entry changed, so every
// window types entries in its own range.

#include "core/language.h"
#include "measure/compensation/resampling.h"

#include <QtCore/QString>

#include <array>

namespace zyl::testsupport {

struct TGridFaultCase {
    const char* name;
    TResamplingGrid grid;
    TGridFault fault;
    QString text;
};

inline std::array<TGridFaultCase, 3> gridFaultCases(const TResamplingGrid& accepted)
{
    TResamplingGrid zeroStep = accepted;
    zeroStep.byStep = true;
    zeroStep.step = 0;
    TResamplingGrid onePoint = accepted;
    onePoint.byStep = false;
    onePoint.pointCount = 1;
    TResamplingGrid noLength = accepted;
    noLength.byStep = false;
    noLength.start = noLength.end = (accepted.start + accepted.end) / 2;
    return {{
        {"step 0", zeroStep, TGridFault::StepNotPositive, L("ErrOdstWiekZero", "The step must be greater than zero.")},
        {"one point", onePoint, TGridFault::TooFewPoints,
         L("ErrTabKompLiczbaPunktow", "The point count must be at least 2.")},
        {"end equal to start", noLength, TGridFault::EndEqualsStart,
         L("ErrEndEqStartPoint", "The end point must differ from the start point.")},
    }};
}

} // namespace zyl::testsupport

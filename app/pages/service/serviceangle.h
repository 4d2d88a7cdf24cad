#pragma once

namespace zyl {

// The measurement with the rotary device that the service page's rotary
// functions take (the rotary flag, and with `angle` the measured angle):
// lent to the service page, so the page it returns to, or any page after
// it, measures as it did before.
void ServiceAngleMeasurement(bool angle = true);

} // namespace zyl

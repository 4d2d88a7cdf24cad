#pragma once
// The program's detector calibration controller: made at start-up and
// handed to the DSP decoder, which feeds it the beam positions (while the
// service page shows its XY or Calibration3D tab) and the table entries.

namespace zyl {

void InstallDetectorCalibration();
void UninstallDetectorCalibration();

} // namespace zyl

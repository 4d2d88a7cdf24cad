#pragma once
// The vibration record's text export: the machine data, the notes and one
// line per sample with its time, distance, velocity and acceleration.

#include "core/datamodel.h"
#include "core/machinedata.h"
#include "measure/dynamic/fftstats.h"

#include <QtCore/QStringList>

namespace zyl {

// The lines of the export of `rekord` taken at `czestotliwosc` samples per
// second, in the units `u`.
QStringList FFTExportLines(const TPunkt& rekord, const TDane_Maszyna& dane, double czestotliwosc, const TFftUnits& u);

} // namespace zyl

#pragma once
// The untagged 646-byte machine-data block of the oldest files
// (TDane_Maszyna_V1): what tells it from random bytes or from a newer header
// whose first bytes are damaged.

#include "core/machinedata.h"

namespace zyl {

// Whether the block holds what the old writers put there: every length byte
// within its field's capacity, and no control character other than a tab in
// the text it counts (the bytes after the text are ignored). WczytajDaneMaszyny
// takes a version-1 block only when this holds.
bool IsMachineDataV1Text(const TDane_Maszyna_V1& block);

} // namespace zyl

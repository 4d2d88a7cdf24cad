#pragma once
// Files of the velocity record (.dt3 and its text export) and of the dynamic
// record (.dt10, the sample rate in the machine data's Dane, and its text
// export). Readers build into temporaries and hand over only a complete,
// valid record; nothing here shows a message.

#include "core/datamodel.h"
#include "core/machinedata.h"
#include "core/units.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// The machine-data lines that open a text export: one "caption: value" per
// field, the notes caption and each non-empty note.
QStringList MachineDataExportLines(const TDane_Maszyna& dane);

// Velocity samples (mm/s, Dystans of cycle 0) behind the machine data.
bool VelocitySaveFile(const QString& path, const TCykl& cykl, const TDane_Maszyna& dane);
// On success `cykl` holds one cycle with the file's samples and `dane` the
// file's machine data; on failure both are untouched.
bool VelocityLoadFile(const QString& path, TCykl& cykl, TDane_Maszyna& dane);
// Machine data, header, one line per sample: "i.", time (2 decimals),
// velocity in `unit`.
bool VelocityExportText(const QString& path, const TCykl& cykl, const TDane_Maszyna& dane, TDystans_Unit unit);

// A dynamic record as read from a file.
struct TDynamicFileRecord {
    TCykl cykl;              // one cycle
    TDane_Maszyna dane;
    int sampleRate = 1000;   // Hz
    bool usb = false;        // taken over USB
};
// Writes cycle 0 with Dane set to the rate (and the USB mark); `dane` is
// the record's machine data, changed only in Dane.
bool DynamicSaveFile(const QString& path, const TCykl& cykl, TDane_Maszyna& dane, int sampleRate, bool usb);
// False for an unreadable file and for a Dane that is not one of the rates.
bool DynamicLoadFile(const QString& path, TDynamicFileRecord& wynik);
// Machine data, header, one line per sample: "i.", time (4 decimals),
// distance in metres (12 decimals).
bool DynamicExportText(const QString& path, const TCykl& cykl, const TDane_Maszyna& dane, int sampleRate);

} // namespace zyl

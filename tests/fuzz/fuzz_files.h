#pragma once
// The file fuzzer's input: the first byte chooses the reader, the rest is
// the file. Shared with the seed generator so that seeds reach each reader.

#include <cstdint>

namespace zyl::fuzz {

enum class TFileReader : std::uint8_t {
    Container,       // measurement-file container, one or two streams
    Stream,          // little-endian stream primitives
    MachineRecord,   // binary machine identification record
    Xml,             // XML document with a machine record and limits
    PointText,       // point file under a .txt name
    PointBinary,     // point file under another name
    OldMachines,     // old machine list machines.dat
    Limits,          // machine tolerance-limit file
    Ini,             // ini document
    CycleFile,       // step positioning cycle file
    PointFile,       // step point file with its header
    VelocityFile,    // velocity file with its header
    FlatnessCycle,   // older flatness cycle layout
    Count
};

} // namespace zyl::fuzz

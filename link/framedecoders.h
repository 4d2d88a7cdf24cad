#pragma once
// The three reply decoders of the head link, as the frame assembler sees them.
// The assembler calls them on the reader thread with each complete frame; the
// pointer is valid only for the duration of the call. A decoder must not wait
// for the main thread (queue display updates instead): the main thread stops
// the reader and waits for it.

#include <cstdint>

namespace zyl {

// Start bytes and whole lengths (start byte included) of what the head sends.
inline constexpr uint8_t FrameStartAA = 0xAA;  // 16-byte reply, CRC-8 in byte 15
inline constexpr uint8_t FrameStartAB = 0xAB;  // 117-byte block of the main processor, no check
inline constexpr uint8_t FrameStartAC = 0xAC;  // 26-byte data frame, sum in bytes 24-25
inline constexpr uint8_t FrameStartAD = 0xAD;  // 30-byte data frame, sum in bytes 28-29
inline constexpr int FrameLengthAA = 16;
inline constexpr int FrameLengthAB = 117;
inline constexpr int FrameLengthAC = 26;
inline constexpr int FrameLengthAD = 30;

// Targets carried in byte 1 of a 0xAA frame (TargetADC 173, TargetSYS 176 and
// TargetDSP 213) are declared with the command frames in link/sendtable.h.

// Size of the assembler's frame buffer (indices 0..150).
inline constexpr int FrameBufferSize = 151;

class IFrameDecoders {
public:
    virtual ~IFrameDecoders() = default;

    // Main processor. data[0] tells the kind: 0xAA (len 16, target 176),
    // 0xAB (len 117), 0xAC (len 26) or 0xAD (len 30). 0xAC/0xAD frames arrive
    // here whether their checksum passed or not, unchanged.
    virtual void OdczytDanychSYS(const uint8_t* data, int len) = 0;
    // ADC board: a 16-byte 0xAA frame of target 173 whose CRC passed.
    virtual void OdczytDanychADC(const uint8_t* data) = 0;
    // DSP: a 16-byte 0xAA frame of target 213 whose CRC passed.
    virtual void OdczytDanychDSP(const uint8_t* data) = 0;
};

} // namespace zyl

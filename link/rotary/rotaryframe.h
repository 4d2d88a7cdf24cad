#pragma once
// The rotary device's 16-byte frame (both directions) and the decoder that
// finds frames in what the link delivers.
//
//   0     0xAA start marker
//   1     type (0xC1 for everything to and from the rotary device)
//   2     command
//   3..14 data: int32 at 3, 7, 11 and 16-bit values at 3, 4 or 9, little-endian
//   15    CRC-8 of bytes 0..14 (poly 0x31, preset 0xFF, MSB first); a frame
//         read back is whole when the CRC over all 16 bytes is 0.
//
// The decoder has no thread: the reader thread feeds it, tests and benchmarks
// feed it directly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zyl::rotary {

inline constexpr std::uint8_t ZnacznikPoczatku = 0xAA;
inline constexpr std::uint8_t TypRotary = 0xC1;
inline constexpr int RamkaRozmiar = 16;
inline constexpr int RamkaDaneMax = 12;

using TSimFrame = std::array<std::uint8_t, RamkaRozmiar>;

// The two bytes that put the device into its normal mode; sent raw.
inline constexpr std::array<std::uint8_t, 2> NormalModeBytes{0xB1, 0x24};

// CRC-8 of the frame format over `data`, from the preset 0xFF.
std::uint8_t RotaryCrc(const std::uint8_t* data, std::size_t n, std::uint8_t crc = 0xFF);

// A frame with up to 12 data bytes from byte 3 on; bytes after them are 0.
// Data beyond 12 bytes is cut off.
TSimFrame BuildRotaryFrame(std::uint8_t typ, std::uint8_t rozkaz, std::span<const std::uint8_t> dane = {});
// The command-96 frame with zero data (its CRC is 0x0D), written raw by the lag test.
TSimFrame LagTestFrame();
// The CRC over all 16 bytes is 0.
bool IsWholeFrame(const std::uint8_t* frame);

// Little-endian fields of a frame.
std::int32_t FrameInt32(const std::uint8_t* frame, int at);
std::uint16_t FrameWord(const std::uint8_t* frame, int at);
void PutInt32(std::uint8_t* dst, std::int32_t v);

// Receives every whole frame the decoder finds, of any type.
class IRotaryFrameHandler {
public:
    virtual ~IRotaryFrameHandler() = default;
    virtual void RamkaSTDDekoduj(const std::uint8_t* frame) = 0;
};

// Decodes one frame at the start of a buffer.
class TReadFrame {
public:
    virtual ~TReadFrame() = default;
    // False: fewer than 16 bytes are there (nothing consumed). True: `consumed`
    // bytes are done with (16 for a whole frame, 1 for a bad CRC).
    virtual bool Dekoduj(const std::uint8_t* buf, std::size_t size, std::size_t& consumed) = 0;
};

class TOdczytRamkaSTD final : public TReadFrame {
public:
    explicit TOdczytRamkaSTD(IRotaryFrameHandler& handler) : m_handler(handler) {}
    bool Dekoduj(const std::uint8_t* buf, std::size_t size, std::size_t& consumed) override;

    std::uint64_t crcErrors() const { return m_crcErrors; }

private:
    IRotaryFrameHandler& m_handler;
    std::uint64_t m_crcErrors = 0;
};

// The reader's buffer: bytes are appended, every whole frame is handed on,
// bytes before a start marker are dropped, a bad CRC costs one byte of
// resynchronisation, and a frame cut off at the end (at most 15 bytes) is
// carried over to the next append.
class TRotaryFrameAssembler {
public:
    explicit TRotaryFrameAssembler(IRotaryFrameHandler& handler);

    // Decodes what came. When the handler throws, the carried bytes are
    // dropped (the stream starts clean) and the exception goes on.
    void Feed(const std::uint8_t* data, std::size_t n);
    void Reset() { m_carried = 0; }

    std::size_t carried() const { return m_carried; }
    std::uint64_t frames() const { return m_frames; }
    std::uint64_t crcErrors() const { return m_decoder.crcErrors(); }
    std::uint64_t skippedBytes() const { return m_skipped; }

private:
    // Walks buf[0..n): the number of bytes left over at its end.
    std::size_t OdczytDanych(const std::uint8_t* buf, std::size_t n);

    TOdczytRamkaSTD m_decoder;
    std::array<std::uint8_t, RamkaRozmiar> m_carry{};
    std::size_t m_carried = 0;
    std::uint64_t m_frames = 0;
    std::uint64_t m_skipped = 0;
};

} // namespace zyl::rotary

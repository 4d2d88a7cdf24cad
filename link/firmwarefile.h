#pragma once
// Firmware files of the head and its programmer devices, read and checked
// whole before anything is sent: DSP files (".x00", ".x03") in Extended
// Tektronix hex, FPGA, AVR and ZigBee files (".mcs", ".hex", ".zig") in Intel
// hex. The result is the list of frames the boot loader takes, back to back:
//
//   0xDF, n, 32-bit address (most significant byte first), n data bytes
//
// The last frame closes the upload (the Tektronix closing record, or the
// Intel end frame 0xDF 0x00 0x2F 0xFF 0xFF 0xFF); every frame before it is
// a data record the device acknowledges.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <span>
#include <vector>

namespace zyl {

// The values are the window's FileTypeFlag.
enum class TFirmwareKind : int {
    None = 0,
    Dsp = 1,     // ".x00", the older DSP
    Fpga = 2,    // ".mcs"
    Avr = 3,     // ".hex"
    ZigBee = 4,  // ".zig"
    Dsp3D = 5,   // ".x03", the newer DSP
};

bool IsDspFirmware(TFirmwareKind kind);
// Tektronix for the DSP kinds, Intel for the others.
bool IsTektronixFirmware(TFirmwareKind kind);

// The kind the file name's own suffix names (letter case ignored); None for
// any other name. Only the suffix counts, not a folder that looks like one.
TFirmwareKind FirmwareKindFromName(const QString& path);
// The kind of an existing file: its suffix, confirmed by its first byte ("%"
// for DSP files, ":" for the others). None when the file cannot be read or
// either does not fit.
TFirmwareKind FirmwareFileKind(const QString& path);
// The start button's caption for the kind: "Program DSP", "Program DSP 3D",
// "Program FPGA", "Program AVR", "Program ZigBee"; "Program" for None.
QString FirmwareStartCaption(TFirmwareKind kind);
// The file dialog's filter, in Qt's form: DSP, old DSP, AVR, MCS, ZigBee files.
QString FirmwareFileDialogFilter();
// "x00" or "x03": the suffix of the kind's DSP generation; empty otherwise.
QString FirmwareDspSuffix(TFirmwareKind kind);

inline constexpr std::uint8_t kFirmwareFrameMark = 0xDF;
// Largest data records: the characters after a record's length digits, line
// end included, must fit the boot loader's 255-byte line.
inline constexpr int kIntelMaxDataBytes = 122;
inline constexpr int kTektronixMaxDataBytes = 120;
// Larger files are refused before they are read.
inline constexpr std::int64_t kFirmwareMaxFileBytes = std::int64_t(64) << 20;

class TFirmwareImage {
public:
    TFirmwareKind kind = TFirmwareKind::None;

    int frameCount() const { return m_starts.empty() ? 0 : int(m_starts.size()) - 1; }
    // Data records: every frame but the closing one.
    int dataRecords() const { return frameCount() > 0 ? frameCount() - 1 : 0; }
    std::span<const std::uint8_t> frame(int i) const
    {
        return {m_bytes.data() + m_starts[std::size_t(i)],
                m_bytes.data() + m_starts[std::size_t(i) + 1]};
    }
    // All frames back to back.
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

    void clear();
    void reserve(std::size_t bytes, std::size_t frames);
    // Appends one frame: mark, n, address, data.
    void addFrame(std::uint32_t address, const std::uint8_t* data, int n);
    // Appends the 6 raw bytes of the Intel end frame.
    void addIntelEndFrame();

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::uint32_t> m_starts;
};

// Why a file was refused: the line (1-based; 0 for the file as a whole) and
// what is wrong with it, in English.
struct TFirmwareFileFault {
    int line = 0;
    QString what;
    // "line 12: ..." or just what.
    QString text() const;
};

// Reads the text of a firmware file of the given kind into frames. On any
// fault it returns false, `fault` says where and `image` is left empty.
// Checked: every record starts at a line and is followed only by its line
// end; all digits are hexadecimal; record lengths match the line and the
// limits above; Intel checksums; the Tektronix address-length digit is 8; an
// Intel extended linear address carries 2 bytes; the file has data and an
// end record, and nothing but blank lines after it.
bool ParseFirmware(const QByteArray& text, TFirmwareKind kind, TFirmwareImage& image, TFirmwareFileFault& fault);

// Reads the file (kind from its suffix and first byte) and parses it. The file
// is closed before this returns, whatever happened.
bool LoadFirmwareFile(const QString& path, TFirmwareImage& image, TFirmwareFileFault& fault);

} // namespace zyl

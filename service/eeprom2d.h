#pragma once
// The image of the head DSP's EEPROM (the XY detector's own settings): read
// from the head into a file, written from a file into the head.
//
// Reading: the request (213, 171) makes the head answer with DSP frames 168,
// handed in by the DSP decoder on the frame-reader thread: a header (id
// 0xFFFF) with the size, then blocks of eight bytes in order (any other id;
// its value is not used). The file is written once the blocks hold the
// size. A read that stops getting answers times out and names the missing
// bytes.
//
// Writing: the whole file is checked before anything is sent (an invalid
// file leaves the image as it was); then the header, the data words and the
// end go out through the acknowledged transfer runner, and the image is read
// back and compared.
//
// The page polls status() on a timer of its own and calls poll() with it, so
// nothing here calls into the windows.

#include "link/acksender.h"
#include "link/decoder_adcdsp.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zyl {

enum class TEepromState {
    Idle,
    Reading,        // waiting for the head's blocks
    Saved,          // read whole and written to the file
    SaveFailed,     // read whole, the file could not be written
    ReadTimedOut,   // the head stopped answering; `missing` says what is absent
    Writing,        // frames going out
    WriteFailed,    // the sender refused frame `failedFrame`
    WriteTimedOut,  // the head did not acknowledge frame `failedFrame`
    Verifying,      // written; reading it back
    Verified,       // read back equal
    Mismatch,       // read back different (`mismatchAt`) or with another size
    Cancelled,
};

struct TEepromStatus {
    TEepromState state = TEepromState::Idle;
    int done = 0;   // blocks read, or frames acknowledged
    int total = 0;  // blocks expected (0 before the header), or frames to send
    int failedFrame = -1;
    int mismatchAt = -1;  // first byte that differs; the size when only the size does
    std::vector<std::pair<int, int>> missing;  // byte ranges [first, last] not received
};

// What is wrong with an image file: the line (1-based, 0: the file itself)
// and why, in plain words for the log and the operator's message.
struct TEepromFileError {
    int line = 0;
    QString reason;
};

class TEeprom2D final : public IEeprom2D {
public:
    static constexpr int kMaxSize = 65535;   // the header's 16-bit size
    static constexpr std::int64_t kReadTimeoutMs = 3000;  // silence that ends a read
    // Low half of an odd image's last word, and the fill of a file's last
    // line when the size is not a multiple of eight (an erased cell).
    static constexpr std::uint8_t kOddFill = 0xFF;
    static constexpr std::int64_t kMaxFileBytes = 1 << 20;

    // Empty link members and a null clock: the program's sender and clock.
    explicit TEeprom2D(TAckLink link = {}, std::shared_ptr<IClock> clock = nullptr, TAckOptions options = {});
    ~TEeprom2D() override;

    // Starts a read into `filepath`; false (nothing sent) while a read or a
    // write is under way or when the request cannot be queued.
    bool GetEeprom(const QString& filepath);
    // Checks `filepath` whole, then writes it into the head and reads it
    // back. An invalid file: the error, nothing sent, the image unchanged.
    // Busy: an error on line 0.
    std::optional<TEepromFileError> SendEeprom(const QString& filepath);
    // Waits until a write's frames are done (the read-back may go on).
    // Not from the main thread.
    void WaitForWrite();
    // Ends a read or a write (after the frame under way).
    void Cancel();
    // Ends a read that has been silent for kReadTimeoutMs.
    void poll();

    // From the DSP decoder (frame-reader thread).
    void AddEepromValues(std::uint16_t id, const std::array<std::uint8_t, 8>& values) override;

    TEepromStatus status() const;
    bool busy() const;
    std::vector<std::uint8_t> image() const;
    QString filePath() const;

    // ---- the file format, usable on their own
    // The image as the file's lines (no line ends): the size, then eight
    // bytes a line, the last one filled up with kOddFill.
    static QStringList ImageLines(const std::vector<std::uint8_t>& image);
    // Writes the file (CR LF line ends) through a save file: all or nothing.
    // An image the reader refuses (empty, larger than kMaxSize) writes nothing.
    static bool SaveToFile(const QString& path, const std::vector<std::uint8_t>& image);
    // Reads and checks a whole file; the image only when every line is valid
    // and the lines hold at least the size (bytes beyond it are dropped).
    static std::optional<std::vector<std::uint8_t>> LoadFromFile(const QString& path, TEepromFileError* error);
    static std::optional<std::vector<std::uint8_t>> ParseLines(const QStringList& lines, TEepromFileError* error);
    // The header, the data words and the end frame of an image.
    static std::vector<TAckFrame> WriteFrames(const std::vector<std::uint8_t>& image);

private:
    enum class TPurpose { Save, Verify };

    bool startReadLocked(TPurpose purpose);
    void finishReadLocked();
    void writeFinished(const TTransferResult& r);
    std::vector<std::pair<int, int>> missingLocked() const;

    TAckLink m_link;
    std::shared_ptr<IClock> m_clock;

    mutable std::mutex m_mx;
    std::vector<std::uint8_t> FEeprom;     // the last complete image
    QString FFilePath;                     // the file of the current read or write
    TEepromStatus m_status;
    TPurpose m_purpose = TPurpose::Save;
    bool m_headerSeen = false;
    int FEepromSize = 0;                   // the size the read under way announced
    std::vector<std::uint8_t> m_incoming;  // the read under way, in the order received
    std::vector<std::uint8_t> m_written;   // the image last written, for the comparison
    std::int64_t m_lastAnswerMs = 0;

    TAckTransfer m_writer;  // last: its thread ends before the members above go
};

// The program-wide image (null before start-up and after shutdown).
std::shared_ptr<TEeprom2D> Eeprom2D();
void setEeprom2D(std::shared_ptr<TEeprom2D> eeprom);

} // namespace zyl

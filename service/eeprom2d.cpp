/*
 * Moves an EEPROM image between a text file and the head, and keeps the progress in m_status. A
 * read starts in GetEeprom, gathers blocks in AddEepromValues and ends in finishReadLocked or,
 * after a silence, in poll. A write starts in SendEeprom, which parses the file and hands the
 * frames to m_writer; writeFinished then starts a second read, which is compared with m_written.
 * The mutex m_mx guards the state these paths share, and a method whose name ends in Locked
 * expects its caller to hold it.
 */
#include "service/eeprom2d.h"

#include "core/language.h"
#include "core/log.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "link/log.h"

#include <QtCore/QFile>

#include <algorithm>

namespace zyl {

namespace {

// The same eight is the number of bytes on a file line and in a received block; AddEepromValues
// takes an array of that length, so they change together.
constexpr int kBlock = 8;
// An image of kMaxSize, 65535 bytes, makes 32768 words with ids 0 to 32767, so neither marker can
// be taken for a word number.
constexpr int kHeaderId = 0xFFFF;
constexpr int kEndId = 0xFFFE;
constexpr int kReadCommand = 171;
constexpr int kWriteCommand = 172;

bool isHexByte(const QString& s)
{
    if (s.size() != 2)
        return false;
    for (QChar c : s) {
        // toLatin1 gives 0 for a character outside Latin-1, which lies in none of the three ranges
        // and is refused.
        const char a = c.toLatin1();
        if (!((a >= '0' && a <= '9') || (a >= 'A' && a <= 'F') || (a >= 'a' && a <= 'f')))
            return false;
    }
    return true;
}

bool isDecimal(const QString& s)
{
    // Five digits reach 99999 at most, so the toInt in ParseLines cannot overflow.
    if (s.isEmpty() || s.size() > 5)
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void fail(TEepromFileError* error, int line, const QString& reason)
{
    if (error)
        *error = {line, reason};
}

// Guards the pointer below, not the object behind it, which has its own m_mx.
std::mutex g_programMx;
std::shared_ptr<TEeprom2D> g_program;

} // namespace

// Members are initialised in the order the class declares them: m_link copies link before m_writer
// moves it away, and m_clock is set when m_writer takes it. Declaring m_writer earlier would break
// both.
TEeprom2D::TEeprom2D(TAckLink link, std::shared_ptr<IClock> clock, TAckOptions options)
    : m_link(link),
      m_clock(clock ? clock : std::make_shared<TSystemClock>()),
      m_writer(std::move(link), m_clock, options)
{
}

TEeprom2D::~TEeprom2D()
{
    // The writer's callbacks use this object and lock m_mx, so they must be over before the
    // members go.
    m_writer.cancel();
    m_writer.wait();
}

// ---------------------------------------------------------------- file format

QStringList TEeprom2D::ImageLines(const std::vector<std::uint8_t>& image)
{
    // Ten bytes give three lines: "10", a line of eight bytes, and a line with the last two bytes
    // and six times FF.
    QStringList lines{QString::number(image.size())};
    for (std::size_t i = 0; i < image.size(); i += kBlock) {
        QStringList pola;
        // Every line holds eight bytes, as every reader of the format takes
        // them: a last short group is filled up with kOddFill, and the size
        // line says where the image ends.
        for (std::size_t k = i; k < i + kBlock; ++k)
            pola << QStringLiteral("%1").arg(k < image.size() ? image[k] : kOddFill, 2, 16, QLatin1Char('0')).toUpper();
        lines << pola.join(QLatin1Char(','));
    }
    return lines;
}

bool TEeprom2D::SaveToFile(const QString& path, const std::vector<std::uint8_t>& image)
{
    // What the reader refuses: a size outside 1..kMaxSize.
    if (image.empty() || image.size() > std::size_t(kMaxSize))
        return RefuseSave(path, FormatTextV(L("Eeprom2DObrazPusty",
                                               "There is nothing to save: the image holds %d bytes, not 1 to %d."),
                                             qlonglong(image.size()), kMaxSize));
    QByteArray out;
    for (const QString& l : ImageLines(image))
        out += l.toLatin1() + "\r\n";
    return SaveFileWhole(path, out).ok;
}

std::optional<std::vector<std::uint8_t>> TEeprom2D::ParseLines(const QStringList& input, TEepromFileError* error)
{
    QStringList lines = input;
    // The file ends with a line end: empty lines at the end only.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        fail(error, 0, L("Eeprom2DPlikPusty", "the file is empty"));
        return std::nullopt;
    }
    const QString first = lines.first().trimmed();
    if (!isDecimal(first)) {
        fail(error, 1, L("Eeprom2DRozmiarNieLiczba", "the size is not a decimal number"));
        return std::nullopt;
    }
    const int size = first.toInt();
    if (size < 1 || size > kMaxSize) {
        fail(error, 1, FormatTextV(L("Eeprom2DRozmiarPozaZakresem", "the size %d is outside 1..%d"), size, kMaxSize));
        return std::nullopt;
    }
    // Full lines of eight bytes; only the last line may be shorter (files
    // of earlier versions of this program end so). Lines may hold more than
    // the size (the last group's fill): the image is cut to it.
    std::vector<std::uint8_t> image;
    const int dataLines = int(lines.size()) - 1;
    for (int r = 0; r < dataLines; ++r) {
        const QString text = lines[r + 1].trimmed();
        if (text.isEmpty()) {
            fail(error, r + 2, L("Eeprom2DPustaLinia", "empty line"));
            return std::nullopt;
        }
        const QStringList pola = text.split(QLatin1Char(','));
        // A short row before the last is refused, since it would shift the bytes after it. With
        // rows of 8 and 2 fields, r = 1 is the last and passes.
        const bool last = r + 1 == dataLines;
        if (pola.size() > kBlock || (!last && pola.size() != kBlock)) {
            fail(error, r + 2,
                 FormatTextV(L("Eeprom2DLiczbaPol", "%d fields instead of %d"), qlonglong(pola.size()), kBlock));
            return std::nullopt;
        }
        for (const QString& p : pola) {
            if (!isHexByte(p)) {
                fail(error, r + 2, FormatTextV(L("Eeprom2DZlyBajt", "not a two-digit hexadecimal byte: \"%s\""), p));
                return std::nullopt;
            }
            image.push_back(std::uint8_t(p.toUInt(nullptr, 16)));
        }
    }
    if (int(image.size()) < size) {
        fail(error, 0, FormatTextV(L("Eeprom2DZaMaloBajtow", "the size is %d bytes, the lines hold only %d"), size,
                                   qlonglong(image.size())));
        return std::nullopt;
    }
    // There are enough bytes by now, so this can only cut: size 10 with two full rows drops six
    // bytes.
    image.resize(std::size_t(size));
    return image;
}

std::optional<std::vector<std::uint8_t>> TEeprom2D::LoadFromFile(const QString& path, TEepromFileError* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, 0, f.errorString());
        return std::nullopt;
    }
    // Tested before readAll, so an oversized file is refused without being loaded.
    if (f.size() > kMaxFileBytes) {
        fail(error, 0, FileTooLargeText(f.size(), kMaxFileBytes));
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // Latin-1 maps each byte to one character, so decoding cannot fail and odd bytes reach the
    // field checks. Splitting at LF and dropping one CR accepts both kinds of line end.
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return ParseLines(lines, error);
}

// The bytes 01 02 03 give the header value 0x0300, word 0 as 0x0102, word 1 as 0x03FF, and then
// the end frame. The size must fit in 16 bits, which LoadFromFile ensures for SendEeprom.
std::vector<TAckFrame> TEeprom2D::WriteFrames(const std::vector<std::uint8_t>& image)
{
    std::vector<TAckFrame> f;
    const int size = int(image.size());
    // The size goes low byte first in bytes 5 and 6, as in the head's own header.
    f.push_back({TargetDSP, kWriteCommand, kHeaderId, ((size & 0xFF) << 8) | ((size >> 8) & 0xFF)});
    for (int k = 0; 2 * k < size; ++k) {
        const int hi = image[std::size_t(2 * k)];
        const int lo = 2 * k + 1 < size ? image[std::size_t(2 * k + 1)] : kOddFill;
        f.push_back({TargetDSP, kWriteCommand, k, hi * 256 + lo});
    }
    f.push_back({TargetDSP, kWriteCommand, kEndId, 0});
    return f;
}

// ---------------------------------------------------------------- reading

bool TEeprom2D::busy() const
{
    std::lock_guard lk(m_mx);
    const auto s = m_status.state;
    return s == TEepromState::Reading || s == TEepromState::Writing || s == TEepromState::Verifying;
}

// Clears what the last read left and sets the new state before the request goes out. The caller's
// lock makes an early answer wait in AddEepromValues until all of it is in place.
bool TEeprom2D::startReadLocked(TPurpose purpose)
{
    m_purpose = purpose;
    m_headerSeen = false;
    FEepromSize = 0;
    m_incoming.clear();
    // A Save read that cannot be queued puts this state back; the other status fields stay
    // cleared.
    const TEepromState was = m_status.state;
    m_status = {};
    m_status.state = purpose == TPurpose::Save ? TEepromState::Reading : TEepromState::Verifying;
    // The silence counts from the request, so a head that never answers times out too.
    m_lastAnswerMs = m_clock->nowMs();
    const TAckFrame request{TargetDSP, kReadCommand, 0, 0};
    const bool queued = m_link.send ? m_link.send(request) : WysylanieRamka(TargetDSP, kReadCommand, 0, 0);
    if (!queued) {
        m_status.state = purpose == TPurpose::Save ? was : TEepromState::Mismatch;
        qCWarning(zylLinkSender) << "EEPROM read request not queued";
    }
    return queued;
}

bool TEeprom2D::GetEeprom(const QString& filepath)
{
    std::lock_guard lk(m_mx);
    // Does not call busy(), which locks m_mx itself: a std::mutex must not be locked twice by one
    // thread. Test and start share one lock, so two callers cannot both start a read.
    const auto s = m_status.state;
    if (s == TEepromState::Reading || s == TEepromState::Writing || s == TEepromState::Verifying)
        return false;
    FFilePath = filepath;
    return startReadLocked(TPurpose::Save);
}

void TEeprom2D::AddEepromValues(std::uint16_t id, const std::array<std::uint8_t, 8>& values)
{
    std::lock_guard lk(m_mx);
    // Answers nobody asked for change nothing.
    if (m_status.state != TEepromState::Reading && m_status.state != TEepromState::Verifying)
        return;
    m_lastAnswerMs = m_clock->nowMs();
    if (id == kHeaderId) {
        // Low byte first: 0x2C and 0x01 give 300. A further header during a read starts the image
        // over.
        const int size = values[1] * 256 + values[0];
        FEepromSize = size;
        m_incoming.clear();
        m_status.done = 0;
        // Rounded up: 20 bytes are 3 blocks.
        m_status.total = (size + kBlock - 1) / kBlock;
        // An empty image is no image: the read runs out as a time-out.
        m_headerSeen = size > 0;
        return;
    }
    if (!m_headerSeen)
        return;
    // The head sends the blocks in order; its identifier is no block
    // number to rely on, so the bytes go on in the order they come.
    (void)id;
    // Cuts the last block to the size: with 20 bytes announced and 16 held, n is 4. The
    // subtraction cannot go below zero, since the read is finished as soon as the size is reached.
    const std::size_t n = std::min<std::size_t>(kBlock, std::size_t(FEepromSize) - m_incoming.size());
    m_incoming.insert(m_incoming.end(), values.begin(), values.begin() + std::ptrdiff_t(n));
    ++m_status.done;
    if (int(m_incoming.size()) >= FEepromSize)
        finishReadLocked();
}

// Each branch leaves Reading or Verifying, so blocks that come later are ignored.
void TEeprom2D::finishReadLocked()
{
    if (m_purpose == TPurpose::Save) {
        FEeprom = m_incoming;
        // Small file, written once per read: here on the reader thread.
        m_status.state = SaveToFile(FFilePath, FEeprom) ? TEepromState::Saved : TEepromState::SaveFailed;
        return;
    }
    // The form with four iterators stops at the end of the shorter range, so images of unequal
    // size are not read past their end.
    const auto diff = std::mismatch(m_incoming.begin(), m_incoming.end(), m_written.begin(), m_written.end());
    if (m_incoming.size() != m_written.size()) {
        m_status.mismatchAt = int(std::min(m_incoming.size(), m_written.size()));
        m_status.state = TEepromState::Mismatch;
    } else if (diff.first != m_incoming.end()) {
        m_status.mismatchAt = int(diff.first - m_incoming.begin());
        m_status.state = TEepromState::Mismatch;
    } else {
        m_status.state = TEepromState::Verified;
    }
}

std::vector<std::pair<int, int>> TEeprom2D::missingLocked() const
{
    // Bytes come in order: what is missing is the end of the image.
    if (!m_headerSeen || int(m_incoming.size()) >= FEepromSize)
        return {};
    // Both ends are inclusive: 20 bytes announced and 16 received give {16, 19}.
    return {{int(m_incoming.size()), FEepromSize - 1}};
}

void TEeprom2D::poll()
{
    std::lock_guard lk(m_mx);
    if (m_status.state != TEepromState::Reading && m_status.state != TEepromState::Verifying)
        return;
    if (m_clock->nowMs() - m_lastAnswerMs < kReadTimeoutMs)
        return;
    // Without a header the size is unknown, and the list stays empty.
    m_status.missing = missingLocked();
    m_status.state = TEepromState::ReadTimedOut;
}

// ---------------------------------------------------------------- writing

std::optional<TEepromFileError> TEeprom2D::SendEeprom(const QString& filepath)
{
    if (busy())
        return TEepromFileError{0, L("Eeprom2DZajety", "a read or write of the EEPROM is under way")};
    TEepromFileError error;
    const auto image = LoadFromFile(filepath, &error);
    if (!image) {
        qCWarning(zylCoreFiles) << "EEPROM image" << filepath << "refused, line" << error.line << error.reason;
        return error;
    }
    std::vector<TAckFrame> frames = WriteFrames(*image);
    {
        std::lock_guard lk(m_mx);
        FFilePath = filepath;
        FEeprom = *image;
        m_written = *image;
        m_status = {};
        m_status.state = TEepromState::Writing;
        m_status.total = int(frames.size());
    }
    // The lock is released by now because both callbacks take m_mx. m_written is already set, as
    // the comparison after the read-back needs it.
    const bool started = m_writer.start(
        std::move(frames),
        [this](int acked, int) {
            std::lock_guard lk(m_mx);
            m_status.done = acked;
        },
        [this](const TTransferResult& r) { writeFinished(r); });
    // The return value speaks for the file alone; a start that fails shows up in status().
    if (!started) {
        std::lock_guard lk(m_mx);
        m_status.state = TEepromState::WriteFailed;
        m_status.failedFrame = 0;
    }
    return std::nullopt;
}

void TEeprom2D::writeFinished(const TTransferResult& r)
{
    std::lock_guard lk(m_mx);
    // These two values last in the failure branches; on Done, startReadLocked clears the whole
    // status for the read-back.
    m_status.done = r.acked;
    m_status.failedFrame = r.frame;
    switch (r.status) {
    case TTransferResult::TStatus::Done:
        // Every frame acknowledged: read it back to be sure it is there.
        startReadLocked(TPurpose::Verify);
        break;
    case TTransferResult::TStatus::Failed: m_status.state = TEepromState::WriteFailed; break;
    case TTransferResult::TStatus::TimedOut: m_status.state = TEepromState::WriteTimedOut; break;
    case TTransferResult::TStatus::Cancelled: m_status.state = TEepromState::Cancelled; break;
    }
}

void TEeprom2D::WaitForWrite()
{
    m_writer.wait();
}

void TEeprom2D::Cancel()
{
    // Called without m_mx, which writeFinished needs to record the outcome. The state Writing is
    // left to writeFinished, which sets Cancelled when the writer reports it.
    m_writer.cancel();
    std::lock_guard lk(m_mx);
    if (m_status.state == TEepromState::Reading || m_status.state == TEepromState::Verifying)
        m_status.state = TEepromState::Cancelled;
}

// Returns a copy, so the fields belong together even if a callback changes the status right after.
TEepromStatus TEeprom2D::status() const
{
    std::lock_guard lk(m_mx);
    return m_status;
}

std::vector<std::uint8_t> TEeprom2D::image() const
{
    std::lock_guard lk(m_mx);
    return FEeprom;
}

QString TEeprom2D::filePath() const
{
    std::lock_guard lk(m_mx);
    return FFilePath;
}

// The caller becomes a co-owner, so the object outlives a setEeprom2D that replaces it meanwhile.
std::shared_ptr<TEeprom2D> Eeprom2D()
{
    std::lock_guard lk(g_programMx);
    return g_program;
}

// If this drops the last owner, the old object's destructor runs here and waits for its writer.
void setEeprom2D(std::shared_ptr<TEeprom2D> eeprom)
{
    std::lock_guard lk(g_programMx);
    g_program = std::move(eeprom);
}

} // namespace zyl

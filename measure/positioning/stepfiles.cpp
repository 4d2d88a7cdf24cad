/*
 * Moves step measurements between files and the in-memory lists. Saving refuses empty content
 * first, then runs a write callback through one helper; loading runs a read callback through
 * another, which turns exceptions into a false result with a recorded reason. The readers fill
 * locals and a copy of the state, and hand them to the caller only after the whole file was
 * accepted. In a cycle file the machine header has to be read before the runs, because its Dane
 * field decides their layout. Overloads without a state argument take the program state and write
 * it back only on success.
 */
#include "measure/positioning/stepfiles.h"
#include "measure/log.h"

#include "core/global.h"
#include "core/machinedatav1.h"
#include "core/inidoc.h"
#include "core/readrefusal.h"
#include "core/savefile.h"
#include "core/lestream.h"

#include <QtCore/QFile>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace zyl {

namespace {

// Runs `write` on the file being saved; false on any failure, and the
// file that was there stays untouched.
template <class F>
bool saveFile(const QString& fileName, F&& write)
{
    // The callback's own result is true whenever `write` comes back, so a writer cannot report a
    // failure by a return value.
    return SaveFileWhole(fileName, [&write](QIODevice& dev) {
               write(dev);
               return true;
           })
        .ok;
}

// Runs `read` on the opened file; false on any failure, with its reason
// recorded for the message (core/readrefusal.h).
template <class F>
bool readFile(const QString& fileName, F&& read)
{
    BeginFileRead();
    try {
        // The file object lives inside the try block, so its destructor closes it on each way out,
        // also when `read` throws.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return RefuseFileRead(fileName, file.errorString());
        // Also the older layouts, which read no header of ours.
        if (file.size() == 0)
            return RefuseFileRead(fileName, QStringLiteral("the file is empty"));
        // `read` reports a bad file by throwing. Its targets may then be half filled, which is why
        // the callers below pass locals and take them over only on true.
        read(static_cast<QIODevice&>(file));
        return true;
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "reading a step file", e);
        return RefuseFileRead(fileName, e);
    }
}

// Header field Dane -> the straightness flag and, for a rotary axis, the
// angle unit.
void stateFromDane(const QString& dane, TStepFileState& state)
{
    if (dane.isEmpty() || dane == u"0")
        state.straightness = false;
    else if (dane == u"1")
        state.straightness = true;

    if (state.rotary) {
        // The size test keeps at(1) within the string. A shorter Dane gives a null QChar that
        // matches neither digit: "01" ends as _aurad, "0" as _dyst_deg.
        const QChar c = dane.size() >= 2 ? dane.at(1) : QChar();
        state.katUnit = c == u'0' ? _asec : c == u'1' ? _aurad : _dyst_deg;
    }
}

// No writer stores an empty list or a file without runs: such a file is
// zeros or a header alone, not a measurement.
void requireSome(qsizetype count, const char* what)
{
    // Called after the list was loaded; the throw ends in readFile as a refused read, before the
    // caller's list is replaced.
    if (count <= 0)
        throw StreamError(std::string("the file holds no ") + what);
}

// For the layouts that end with their list: anything after it means the
// bytes are not such a file.
void requireEnd(LEReader& r, const char* what)
{
    // Has to be the last check of a reader, once the list has taken its bytes. Three bytes left
    // over would give "3 bytes after the points".
    if (r.remaining() != 0)
        throw StreamError(std::to_string(r.remaining()) + " bytes after the " + what);
}

QString kNothingToSaveRuns()
{
    return QStringLiteral("There is nothing to save: the measurement holds no runs.");
}

// Decides by the number of bytes left behind the runs: 0 means no block, 1 to 255 a cut block, 256
// or more a block to read. It makes its own reader on the device, so it must be called with the
// device standing right behind the runs.
QString readComment(QIODevice& dev, TCommentBlock block)
{
    LEReader r(dev);
    const qint64 left = r.remaining();
    if (left == 0) {
        // A kind whose writer always writes the block was cut where it begins.
        if (block == TCommentBlock::Required)
            throw StreamError("the file ends where its comment block begins");
        return {};
    }
    // The block is written whole: a file that ends inside it was cut short.
    if (left < kCommentBlockSize)
        throw StreamError("the file ends inside its comment block (" + std::to_string(left) + " of "
                          + std::to_string(kCommentBlockSize) + " bytes)");
    // Only the stored length says where the text ends: what follows it in
    // the block is padding without meaning (blanks, or the old text of a
    // comment shortened in place), and a length of 0 is an empty comment.
    const int stored = r.readU8();
    // At most 101 of the 256 bytes are consumed. A stored length of 180 gives the first 100 bytes
    // of text, a length of 20 gives 20.
    const QByteArray text = r.readBytes(std::min(stored, kCommentReadLength));
    if (text.contains('\0'))
        throw StreamError("the comment holds a zero byte");
    // Surplus bytes are only logged and do not refuse the file, unlike in the layouts checked by
    // requireEnd.
    if (left > kCommentBlockSize)
        qCInfo(zylMeasure) << left - kCommentBlockSize << "bytes after the comment block are not read";
    return DecodeWindows1250(text);
}

} // namespace

// ---------------------------------------------------------------- state

TStepFileState TStepFileState::current()
{
    // The four values are loaded one after another, not as one step, so the snapshot is consistent
    // only while nothing else changes them in between.
    TStepFileState s;
    s.mode = activeCaptureMode.load();
    s.straightness = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    s.rotary = Is_Rotary_Pomiar.load();
    s.katUnit = Kat_Unit.load();
    return s;
}

void TStepFileState::apply() const
{
    // mode and rotary are not written back: they are inputs to a read, and no reader changes them.
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(straightness);
    Kat_Unit.store(katUnit);
}

// ---------------------------------------------------------------- streams

QByteArray CommentBlock(const QString& comment)
{
    // No bytes at all, not a block of zeros: the file then ends with its runs, which readComment
    // accepts for an Optional block.
    if (comment.isEmpty())
        return {};
    // The cut to 255 keeps the length within the one byte that stores it. It is made on the
    // encoded text, where each character is one byte, so none is split. Of a 300-character comment
    // 255 bytes are stored, and readComment gives back the first 100.
    const QByteArray text = EncodeWindows1250(comment).left(kCommentBlockSize - 1);
    QByteArray block(kCommentBlockSize, '\0');
    block[0] = static_cast<char>(static_cast<unsigned char>(text.size()));
    std::copy(text.begin(), text.end(), block.begin() + 1);
    return block;
}

void WriteCycleStream(QIODevice& dev, const TCykl& runs, const TDane_Maszyna& header,
                      const QString& comment, const RunLayout& layout)
{
    // Header, runs and comment share one device and follow each other without gaps, so this order
    // is the file format; ReadCycleStream reads in the same order.
    ZapiszDaneMaszyny(dev, header);
    LEWriter w(dev);
    runs.SaveToStream(w, layout);
    w.writeBytes(CommentBlock(comment));
}

TCycleFileContent ReadCycleStream(QIODevice& dev, TStepFileState& state, TCommentBlock block)
{
    TCycleFileContent c;
    c.header = WczytajDaneMaszyny(dev);
    // Must come before the runs are loaded, since layout() depends on the straightness flag set
    // here. `state` is already changed if a later step throws, so a caller that needs the old one
    // passes a copy.
    stateFromDane(c.header.Dane, state);
    LEReader r(dev);
    c.runs.LoadFromStream(r, state.layout());
    requireSome(c.runs.Count(), "runs");
    c.comment = readComment(dev, block);
    return c;
}

// ---------------------------------------------------------------- cycle file

bool ZapisDaneCykl(const TCykl& runs, const QString& fileName, const QString& comment,
                   const TDane_Maszyna& daneMaszyna, const RunLayout& layout)
{
    // Refused before saveFile is entered, so an existing file is never opened for this.
    if (runs.Count() == 0)
        return RefuseSave(fileName, kNothingToSaveRuns());
    return saveFile(fileName, [&](QIODevice& dev) {
        WriteCycleStream(dev, runs, daneMaszyna, comment, layout);
    });
}

bool ZapisDaneCykl(const TCykl& runs, const QString& fileName, const QString& comment,
                   const TDane_Maszyna& daneMaszyna)
{
    return ZapisDaneCykl(runs, fileName, comment, daneMaszyna, RunLayout::current());
}

bool OdczytDaneCykl(TCykl& runs, const QString& fileName, TDane_Maszyna* rejestracja,
                    QString& comment, TStepFileState& state, TCommentBlock block)
{
    // ReadCycleStream may change this copy before it fails; the caller's state is assigned only
    // after success.
    TStepFileState after = state;
    TCycleFileContent content;
    if (!readFile(fileName, [&](QIODevice& dev) { content = ReadCycleStream(dev, after, block); }))
        return false;
    runs = std::move(content.runs);
    comment = content.comment;
    state = after;
    // A null `rejestracja` means the caller wants the runs but not the file's machine data, as
    // when runs are appended to a measurement.
    if (rejestracja)
        DaneMaszynaDodaj(*rejestracja, content.header);
    return true;
}

bool OdczytDaneCykl(TCykl& runs, const QString& fileName, TDane_Maszyna* rejestracja,
                    QString& comment)
{
    TStepFileState state = TStepFileState::current();
    if (!OdczytDaneCykl(runs, fileName, rejestracja, comment, state))
        return false;
    state.apply();
    return true;
}

bool OdczytDaneCykl_MapaPlaskosci(TCykl& runs, const QString& fileName, int& metoda, int& h,
                                  int& v, TDane_Maszyna& rejestracja, TStepFileState& state)
{
    TStepFileState after = state;
    TCykl read;
    TDane_Maszyna header;
    int m = 0, hh = 0, vv = 0;
    const bool ok = readFile(fileName, [&](QIODevice& dev) {
        LEReader r(dev);
        TDane_Maszyna_V1 block;
        // The V1 block is taken as raw bytes and checked for machine texts before it is converted,
        // since no magic number tells this layout apart.
        r.readRaw(block.Bytes.data(), TDane_Maszyna_V1::Size);
        if (!IsMachineDataV1Text(block))
            throw StreamError("old flatness file: the header holds no machine texts");
        DaneMaszynaDostosuj(header, block);
        // Outside the positioning views the caller's straightness flag stays as it is, and the
        // runs are still read under it.
        if (isPositioningView(after.mode)) {
            if (header.Dane == u"0")
                after.straightness = false;
            else if (header.Dane == u"1")
                after.straightness = true;
        }
        // One byte and two int32 take 9 bytes, so behind the 646-byte header the runs start at
        // offset 655. The three reads must keep this order.
        m = r.readU8();
        hh = r.readI32();
        vv = r.readI32();
        read.LoadFromStream(r, after.layout());
        requireSome(read.Count(), "runs");
        requireEnd(r, "runs");
    });
    if (!ok)
        return false;
    // From here on nothing is refused: all outputs are taken over together.
    runs = std::move(read);
    metoda = m;
    h = hh;
    v = vv;
    state = after;
    DaneMaszynaDodaj(rejestracja, header);
    return true;
}

bool OdczytDaneCykl_MapaPlaskosci(TCykl& runs, const QString& fileName, int& metoda, int& h,
                                  int& v, TDane_Maszyna& rejestracja)
{
    TStepFileState state = TStepFileState::current();
    if (!OdczytDaneCykl_MapaPlaskosci(runs, fileName, metoda, h, v, rejestracja, state))
        return false;
    state.apply();
    return true;
}

// ---------------------------------------------------------------- point and velocity files

bool ZapisDanePunkt(const TPunkt& list, const QString& fileName, const TDane_Maszyna& daneMaszyna)
{
    if (list.Count() == 0)
        return RefuseSave(fileName, QStringLiteral("There is nothing to save: the measurement holds no points."));
    return saveFile(fileName, [&](QIODevice& dev) {
        ZapiszDaneMaszyny(dev, daneMaszyna);
        LEWriter w(dev);
        list.SaveToStream(w);
    });
}

bool OdczytDanePunkt(TPunkt& list, const QString& fileName, TDane_Maszyna* rejestracja)
{
    TPunkt read;
    TDane_Maszyna header;
    if (!readFile(fileName, [&](QIODevice& dev) {
            // The header is read straight from the device; the reader is made afterwards and
            // continues behind it.
            header = WczytajDaneMaszyny(dev);
            LEReader r(dev);
            read.LoadFromStream(r);
            requireSome(read.Count(), "points");
            requireEnd(r, "points");
        }))
        return false;
    list = std::move(read);
    if (rejestracja)
        DaneMaszynaDodaj(*rejestracja, header);
    return true;
}

bool ZapisDanePredkosc(const TVelValue& values, const QString& fileName,
                       const TDane_Maszyna& daneMaszyna)
{
    if (values.Count() == 0)
        return RefuseSave(fileName, QStringLiteral("There is nothing to save: the measurement holds no values."));
    return saveFile(fileName, [&](QIODevice& dev) {
        ZapiszDaneMaszyny(dev, daneMaszyna);
        LEWriter w(dev);
        values.SaveToStream(w);
    });
}

bool OdczytDanePredkosc(TVelValue& values, const QString& fileName, TDane_Maszyna& rejestracja)
{
    TVelValue read;
    TDane_Maszyna header;
    if (!readFile(fileName, [&](QIODevice& dev) {
            header = WczytajDaneMaszyny(dev);
            LEReader r(dev);
            read.LoadFromStream(r);
            requireSome(read.Count(), "values");
            requireEnd(r, "values");
        }))
        return false;
    // Reached only when header, list and end of file were all accepted, so the caller's values are
    // never half replaced.
    values = std::move(read);
    DaneMaszynaDodaj(rejestracja, header);
    return true;
}

} // namespace zyl

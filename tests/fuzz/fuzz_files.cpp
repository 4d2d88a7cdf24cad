// libFuzzer target over every file reader: the first byte picks the reader,
// the rest is the file's content. A reader may refuse a file (false, an empty
// result, or a std::exception, which is how the stream readers report a
// broken file); it must not crash, hang, leak or allocate without bound.
#include "tests/fuzz/fuzz_files.h"

#include "core/container.h"
#include "core/inidoc.h"
#include "core/lestream.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/oldmachines.h"
#include "core/pointlist.h"
#include "core/xmlhelper.h"
#include "measure/positioning/stepfiles.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace zyl;
using zyl::fuzz::TFileReader;

// Keeps the values read alive so that no read is optimised away.
std::size_t zylFuzzSink = 0;

namespace {

// Folder for the readers that take a file name. LLVMFuzzerInitialize sets it before the first
// input, and its exit handler deletes it.
QString g_dir;

// Names are reused from input to input, so the old content must be cut off first, or a short input
// would keep the tail of a longer one. f closes on return, which flushes the bytes before a reader
// opens the path.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = g_dir + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// The input serves both as data and as the list of reads. With a first byte of 0x0B, 0x0B & 7 is
// 3, so the first read takes that same byte as a length of 11 and then asks for 11 bytes.
void readStreamPrimitives(const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    LEReader r(b);
    // The first bytes choose the reads, the same choice over and over.
    for (int i = 0; r.remaining() > 0 && i < 64; ++i) {
        // Unread bytes remain here, so bytes is not empty and the modulo has no zero divisor. The
        // index wraps on short input: with 5 bytes, round 7 looks at byte 2.
        switch (bytes.at(i % bytes.size()) & 7) {
        case 0: zylFuzzSink += r.readString().size(); break;
        // The length is a signed 32-bit value straight from the input, so readUtf16 also meets
        // negative and very large lengths.
        case 1: zylFuzzSink += r.readUtf16(r.readI32()).size(); break;
        case 2: zylFuzzSink += std::size_t(r.readCount(24)); break;
        case 3: zylFuzzSink += r.readBytes(r.readU8()).size(); break;
        // Compared with 0, not cast: turning a NaN or an out-of-range double into an integer is
        // undefined behaviour.
        case 4: zylFuzzSink += std::size_t(r.readF64() != 0); break;
        case 5: zylFuzzSink += std::size_t(r.readI64()); break;
        case 6: zylFuzzSink += r.readU32(); break;
        default: zylFuzzSink += r.readU8(); break;
        }
    }
}

void readXml(const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    TXMLFileHelper h;
    const QDomElement root = h.LoadFromStream(&b, QStringLiteral("File"));
    if (root.isNull())
        return;
    zylFuzzSink += LoadMachineDataFromXML(root).Nazwa.size();
    TMachine m;
    // Without a Machine child, firstChildElement returns a null element, so LoadFromXML has to
    // cope with that too.
    m.LoadFromXML(root.firstChildElement(QStringLiteral("Machine")));
    zylFuzzSink += m.FName.size();
    zylFuzzSink += std::size_t(TXMLHelper::ReadIntegerAttribute(root, QStringLiteral("MachineCount")));
    zylFuzzSink += std::size_t(TXMLHelper::ReadDateTimeValue(root, QStringLiteral("Date")).isValid());
}

// Asks only for sections and keys the document itself lists, and reads each value as text, integer
// and float, so plain text also goes through the number parsing.
void readIni(const QByteArray& bytes)
{
    TIniDocument ini;
    ini.LoadFromBytes(bytes);
    for (const QString& s : ini.ReadSections()) {
        for (const QString& k : ini.ReadSection(s)) {
            zylFuzzSink += ini.ReadString(s, k, QString()).size();
            zylFuzzSink += std::size_t(ini.ReadInteger(s, k, 0));
            zylFuzzSink += std::size_t(ini.ReadFloat(s, k, 0.0) != 0.0);
        }
    }
    // Writing the document back runs the writer on whatever the parser accepted.
    zylFuzzSink += ini.ToBytes().size();
}

// flag selects a second variant in Container, CycleFile and FlatnessCycle; the other readers
// ignore it.
void read(TFileReader which, const QByteArray& bytes, bool flag)
{
    switch (which) {
    case TFileReader::Container: {
        // Declared before f, which is given their addresses: locals are destroyed in reverse
        // order, so the buffers outlive it.
        QBuffer a, c;
        TZYLMeasurementFile f;
        f.Add(&a);
        if (flag)
            f.Add(&c);
        zylFuzzSink += std::size_t(f.LoadFromBytes(bytes)) + a.data().size() + c.data().size();
        break;
    }
    case TFileReader::Stream:
        readStreamPrimitives(bytes);
        break;
    case TFileReader::MachineRecord: {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        zylFuzzSink += WczytajDaneMaszyny(b).Nazwa.size();
        break;
    }
    case TFileReader::Xml:
        readXml(bytes);
        break;
    case TFileReader::PointText:
    case TFileReader::PointBinary: {
        TPunkt p;
        // OdczytPunkty gets only the list and the path, so the name ending is the one difference
        // between these two readers.
        const bool text = which == TFileReader::PointText;
        zylFuzzSink += std::size_t(OdczytPunkty(p, writeFile(text ? QStringLiteral("p.txt") : QStringLiteral("p.pkt"), bytes)));
        zylFuzzSink += std::size_t(p.Count());
        break;
    }
    case TFileReader::OldMachines: {
        // Must come before ReadFromFile, which takes no path: the file is placed in g_dir under
        // the class's own FileName.
        writeFile(QString::fromLatin1(TDaneMaszynaDataModule::FileName), bytes);
        TDaneMaszynaDataModule old;
        old.FWorkingFolder = g_dir;
        zylFuzzSink += std::size_t(old.ReadFromFile());
        TMachineList list;
        // Runs even when ReadFromFile returned false, so the conversion must also accept whatever
        // a refused file left in old.
        zylFuzzSink += std::size_t(ConvertDBMachineToMachineList(old, list));
        break;
    }
    case TFileReader::Limits: {
        TMachineList list;
        zylFuzzSink += std::size_t(list.LoadFromFile(writeFile(QStringLiteral("limits.dat"), bytes)));
        zylFuzzSink += std::size_t(list.Count());
        break;
    }
    case TFileReader::Ini:
        readIni(bytes);
        break;
    case TFileReader::CycleFile: {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        TStepFileState state;
        state.mode = flag ? TCaptureMode::positioning : TCaptureMode::straightness;
        zylFuzzSink += std::size_t(ReadCycleStream(b, state).runs.Count());
        break;
    }
    case TFileReader::PointFile: {
        TPunkt p;
        TDane_Maszyna header;
        zylFuzzSink += std::size_t(OdczytDanePunkt(p, writeFile(QStringLiteral("point.dat"), bytes), &header));
        break;
    }
    case TFileReader::VelocityFile: {
        TVelValue v;
        TDane_Maszyna header;
        zylFuzzSink += std::size_t(OdczytDanePredkosc(v, writeFile(QStringLiteral("vel.dat"), bytes), header));
        break;
    }
    case TFileReader::FlatnessCycle: {
        TCykl runs;
        TDane_Maszyna header;
        TStepFileState state;
        state.mode = flag ? TCaptureMode::positioningResults : TCaptureMode::straightnessResults;
        int metoda = 0, h = 0, v = 0;
        zylFuzzSink += std::size_t(OdczytDaneCykl_MapaPlaskosci(runs, writeFile(QStringLiteral("flat.dat"), bytes),
                                                           metoda, h, v, header, state));
        break;
    }
    case TFileReader::Count:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Files the readers take by name live in a folder of this run only.
    char tmpl[] = "/tmp/zyl_fuzz_files_XXXXXX";
    // mkdtemp fills in the X characters in place, which is why tmpl is a writable array and not a
    // pointer to a literal.
    if (!mkdtemp(tmpl))
        std::abort();
    g_dir = QString::fromLocal8Bit(tmpl);
    SetMachineDataFolder(g_dir);
    // atexit takes a plain function pointer, so the lambda cannot capture. g_dir was constructed
    // before this registration and is therefore destroyed after the handler has run.
    std::atexit([] { QDir(g_dir).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The remainder is 0 to 12, so a byte of 20 gives 7, Limits, and the Count case in read is not
    // reached.
    const auto which = TFileReader(data[0] % std::uint8_t(TFileReader::Count));
    const bool flag = data[0] & 0x80;
    // Copies the bytes, since libFuzzer lends data only for this call. An input of one byte gives
    // the reader an empty file.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        read(which, bytes, flag);
    } catch (const std::exception& e) {
        // The stream readers' way of refusing a broken file.
        if (std::getenv("ZYL_FUZZ_VERBOSE"))
            std::fprintf(stderr, "refused: %s\n", e.what());
    }
    return 0;
}

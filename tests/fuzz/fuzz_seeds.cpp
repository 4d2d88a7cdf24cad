// Writes the seed corpora of the fuzz targets: valid head frames for the
// receiver and small valid files of every kind, made by the program's own
// writers, for the file readers. Usage: fuzz_seeds <folder>; makes
// <folder>/receiver and <folder>/files.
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
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

using namespace zyl;
using zyl::fuzz::TFileReader;

namespace {

using Bytes = std::vector<std::uint8_t>;

// True only when the whole array was accepted; a failed open or a short write gives false, and the
// callers then do not count the seed.
bool save(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both come back as an empty array.
QByteArray load(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ------------------------------------------------------------ head frames

std::uint8_t crc8(const Bytes& p, std::size_t n)
{
    // The start value is 0xFF, so leading zero bytes still change the result.
    std::uint8_t crc = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Eight shifts, highest bit first. When the bit shifted out is set, 0x31 is mixed in: a
        // crc of 0x80 becomes 0x31 after one step.
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x31) : std::uint8_t(crc << 1);
    }
    // Returned without a final XOR, so the same sum over the data and its checksum byte is 0. The
    // receiver target relies on this when it checks crc8 over all 16 bytes of a frame.
    return crc;
}

// A 16-byte frame: start, target, command, twelve filler bytes, checksum. With fill 0x10 the
// filler runs from 0x13 to 0x1E, so different fill values tell the seeds' frames apart.
Bytes shortFrame(std::uint8_t target, std::uint8_t command, std::uint8_t fill)
{
    Bytes f(16);
    f[0] = 0xAA;
    f[1] = target;
    f[2] = command;
    for (int i = 3; i < 15; ++i)
        f[std::size_t(i)] = std::uint8_t(fill + i);
    // Set last, because it covers the 15 bytes before it; changing one of them afterwards makes
    // the frame invalid.
    f[15] = crc8(f, 15);
    return f;
}

// 0xAC (26 bytes) and 0xAD (30 bytes): a 16-bit sum of the bytes before it.
Bytes summedFrame(std::uint8_t start, std::size_t length, std::uint8_t command)
{
    // The vector starts zeroed, so byte 1, which is not set below, stays 0.
    Bytes f(length);
    f[0] = start;
    f[2] = command;
    for (std::size_t i = 3; i < length - 2; ++i)
        f[i] = std::uint8_t(i * 7);
    // Wider than 16 bits, but the total fits in two bytes: at most 28 bytes are added, and 28 *
    // 255 is 7140.
    unsigned sum = 0;
    for (std::size_t i = 0; i < length - 2; ++i)
        sum += f[i];
    // High byte first. For start 0xAC, length 26 and command 9 the sum is 172 + 9 + 1911 = 2092,
    // or 0x082C, stored as 0x08 and then 0x2C.
    f[length - 2] = std::uint8_t(sum >> 8);
    f[length - 1] = std::uint8_t(sum);
    return f;
}

// A block of 117 bytes without a checksum, unlike the other two builders. Bytes 3 to 116 hold
// their own index, so a shifted or lost byte is easy to spot in a dump.
Bytes longBlock(std::uint8_t command)
{
    Bytes f(117);
    f[0] = 0xAB;
    f[2] = command;
    for (std::size_t i = 3; i < f.size(); ++i)
        f[i] = std::uint8_t(i);
    return f;
}

// Four text lines, each closed by CR LF, then nine raw bytes: 17 characters, 8 line-end bytes and
// 9 more, 34 bytes in all. The strings' terminating zeros are not copied.
Bytes greeting()
{
    Bytes g;
    for (const char* line : {"ZYL BIOS", "v1", "ok", "ready"}) {
        for (const char* c = line; *c; ++c)
            g.push_back(std::uint8_t(*c));
        g.push_back(13);
        g.push_back(10);
    }
    for (std::uint8_t b : {1, 2, 3, 4, 0xC9, 0x00, 0x00, 0x30, 0x39})
        g.push_back(b);
    return g;
}

// The receiver's input: first read size, greeting switches, then the bytes.
QByteArray receiverInput(std::uint8_t step, std::uint8_t modes, const std::vector<Bytes>& parts)
{
    // The first byte is one less than the first read size, so step 15 means 16 bytes. Bit 7 of
    // modes multiplies that size by 64, and its low seven bits switch greeting mode before the
    // matching reads.
    QByteArray out;
    out.append(char(step));
    out.append(char(modes));
    for (const Bytes& p : parts)
        out.append(reinterpret_cast<const char*>(p.data()), qsizetype(p.size()));
    return out;
}

// Returns the number of seeds saved, 16 when all succeed, named frames-00 to frames-15.
int writeReceiverSeeds(const QString& dir)
{
    // The order matters: entries are picked by index below, and index 6 has to stay the 0xAC
    // frame. Together they are 253 bytes, well within a single read of 16384.
    const std::vector<Bytes> frames = {
        shortFrame(176, 7, 0x10),  shortFrame(176, 97, 0x20), shortFrame(173, 1, 0x30),
        shortFrame(213, 2, 0x40),  shortFrame(176, 20, 0x50), longBlock(3),
        summedFrame(0xAC, 26, 9),  summedFrame(0xAD, 30, 9),
    };
    Bytes bad = shortFrame(176, 7, 0x60);
    // XOR with a nonzero value is certain to change the checksum, so the assembler must not pass
    // this frame on, or the target traps.
    bad[15] ^= 0x55;
    int n = 0;
    // n is both the file number and the count of saved seeds. After a failed save it stays the
    // same, and the next input takes that number.
    auto put = [&](const QByteArray& input) {
        n += save(QStringLiteral("%1/frames-%2").arg(dir).arg(n, 2, 10, QLatin1Char('0')), input) ? 1 : 0;
    };
    // All frames in one read, then split in reads of 1, 16 and 3 bytes.
    put(receiverInput(255, 0x80, frames));
    // Only the first read has the size given here. The target then moves on to size * 5 % 70001 +
    // 1, so a start of 1 continues with 6, 31 and 156.
    put(receiverInput(0, 0, frames));
    put(receiverInput(15, 0, frames));
    put(receiverInput(2, 0, frames));
    for (const Bytes& f : frames)
        put(receiverInput(255, 0x80, {f}));
    // A broken frame directly before a good one in the same read, so the assembler has to find its
    // place again.
    put(receiverInput(255, 0x80, {bad, frames[0]}));
    // Stray bytes come first, among them a 0xAA that looks like the start of a short frame. The
    // closing block carries 0xAA as its command, a start value inside a frame.
    put(receiverInput(255, 0x80, {{0x01, 0xAA, 0x00}, frames[1], longBlock(0xAA)}));
    // A greeting (greeting mode on before the first read) and then frames.
    put(receiverInput(255, 0x81, {greeting(), frames[0], frames[6]}));
    // The 50 bytes arrive in reads of 5, 26 and 19, so the greeting is split in the middle of its
    // first line.
    put(receiverInput(4, 0x01, {greeting(), frames[1]}));
    return n;
}

// ------------------------------------------------------------ files

TDane_Maszyna sampleRecord()
{
    // One filled record shared by the machine record, XML, cycle, flatness, point and velocity
    // seeds. The values are text, numbers and date included.
    TDane_Maszyna r;
    r.Wersja = QStringLiteral("MACHINE_DATA_NEW_VERSION_V3");
    r.Dane = QStringLiteral("1");
    r.Nazwa = QStringLiteral("Lathe 7");
    r.Nr_Seryjny = QStringLiteral("SN-42");
    r.Operator = QStringLiteral("op");
    r.Firma = QStringLiteral("firm");
    r.Data = QStringLiteral("5/03/2024 14:07:09");
    r.Os = QStringLiteral("X");
    r.Temperatura_Powietrza = QStringLiteral("20.00");
    r.Temperatura_Materialu = QStringLiteral("20.10");
    r.Wilgotnosc = QStringLiteral("50");
    r.Cisnienie = QStringLiteral("1013.2");
    r.Temperatura_Odniesienia = QStringLiteral("20");
    r.Informacje[0] = QStringLiteral("note");
    return r;
}

// Point i lies at 10 * i with small values of opposite sign: for i = 2 they are 20, 0.002 and
// -0.004. Zero gives an empty list.
TPunkt samplePoints(int n)
{
    TPunkt p;
    for (int i = 0; i < n; ++i) {
        // The reference is used only until the next Add, so it does not matter whether the list
        // moves its elements when it grows.
        TP& t = p.Add();
        t.Dystans = 10.0 * i;
        t.Xa = 0.001 * i;
        t.Xr = -0.002 * i;
    }
    return p;
}

// Appends to c without clearing it. The three lists of a run get the same number of points.
void fillCycle(TCykl& c, int runs, int points)
{
    for (int r = 0; r < runs; ++r) {
        TC& run = c.Add();
        run.Punkt = samplePoints(points);
        run.Punkt_X = samplePoints(points);
        run.Punkt_Y = samplePoints(points);
    }
}

int writeFileSeeds(const QString& dir, const QString& work)
{
    int n = 0;
    // The enum value is below Count, so the target's modulo gives back the same reader. The file
    // name joins the number and what, as in 08-utf16, so what must differ between seeds of one
    // reader or the later overwrites the earlier.
    auto put = [&](TFileReader which, const QByteArray& file, const char* what) {
        QByteArray input;
        input.append(char(which));
        input.append(file);
        const QString path = QStringLiteral("%1/%2-%3").arg(dir).arg(int(which), 2, 10, QLatin1Char('0')).arg(QLatin1String(what));
        n += save(path, input) ? 1 : 0;
    };
    auto viaFile = [&](const QString& name, auto&& writer) {
        const QString path = work + QLatin1Char('/') + name;
        // Removes any earlier file of this name, so a writer that produces nothing cannot pass off
        // old content as its own.
        QFile::remove(path);
        writer(path);
        return load(path);
    };
    const TDane_Maszyna record = sampleRecord();

    {
        QBuffer s1, s2;
        s1.open(QIODevice::ReadWrite);
        s1.write("first stream");
        s2.open(QIODevice::ReadWrite);
        s2.write(QByteArray(40, 'z'));
        // The containers only borrow the streams: s1 lives on the stack and is added again to two
        // below.
        TZYLMeasurementFile one;
        one.Add(&s1);
        put(TFileReader::Container, one.SaveToBytes(), "one");
        TZYLMeasurementFile two;
        two.Add(&s1);
        two.Add(&s2);
        QByteArray b = two.SaveToBytes();
        QByteArray input;
        input.append(char(std::uint8_t(TFileReader::Container) | 0x80)); // two streams
        input.append(b);
        n += save(dir + QStringLiteral("/00-two"), input) ? 1 : 0;
    }
    {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        // The target does not replay these calls in order; it picks its reads from the low bits of
        // the bytes. The seed supplies well-formed strings and numbers to start from.
        LEWriter w(b);
        w.writeString(QStringLiteral("text"));
        w.writeI32(3);
        w.writeF64(2.5);
        w.writeI64(-7);
        w.writeString(QString());
        put(TFileReader::Stream, b.data(), "mixed");
    }
    {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        ZapiszDaneMaszyny(b, record);
        put(TFileReader::MachineRecord, b.data(), "v3");
    }
    {
        TXMLFileHelper h;
        QDomElement root = h.BeginSaveToFile();
        // MachineCount and Date must keep the names that readXml asks for, or the seed would not
        // reach those reads with a value.
        TXMLHelper::AddIntegerAttribute(root, QStringLiteral("MachineCount"), 1);
        TXMLHelper::AddNewDateTimeValue(root, QStringLiteral("Date"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        SaveMachineDataToXML(root, record);
        TMachine m;
        // The blanks put white space at both ends of the name into the XML.
        m.FName = QStringLiteral("  M  ");
        m.FPositioningParameters.FISO2014.AccuracyForward = 1.5;
        m.FPositioningParameters.FBSI.Bsi_lzm = 2.5;
        m.SaveToXML(root);
        // Ends the document, so it has to follow the last addition to root.
        put(TFileReader::Xml, h.EndSaveToStream()->data(), "record-and-machine");
    }
    {
        const TPunkt p = samplePoints(4);
        const QByteArray text = viaFile(QStringLiteral("p.txt"), [&](const QString& path) { ZapisPunkty(p, path); });
        put(TFileReader::PointText, text, "text");
        // The same text under the other name, so OdczytPunkty also meets text in a file that does
        // not end in .txt.
        put(TFileReader::PointBinary, text, "text");
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        p.SaveToStream(b);
        put(TFileReader::PointBinary, b.data(), "binary");
    }
    {
        // WriteToFile takes no path, so the folder is set first; load below then looks for the
        // file in work.
        SetMachineDataFolder(work);
        TDaneMaszynaDataModule old;
        old.MachineDB[0].Machine_name = QStringLiteral("Old mill");
        old.MachineDB[0].Notes = QStringLiteral("notes");
        old.MachineDB[1].Machine_name = QStringLiteral("Old lathe");
        if (old.WriteToFile())
            put(TFileReader::OldMachines, load(work + QLatin1Char('/') + QString::fromLatin1(TDaneMaszynaDataModule::FileName)), "two");
    }
    {
        TMachineList list;
        TMachine* a = list.Add();
        a->FName = QStringLiteral("A");
        a->FNotes = QStringLiteral("n");
        a->FDPParameters.FPN.Pn_mar = 3.0;
        // The first machine is complete before this second Add, and a is not used afterwards, so
        // it may move.
        list.Add()->FName = QStringLiteral("B");
        put(TFileReader::Limits, viaFile(QStringLiteral("limits.dat"), [&](const QString& path) { list.SaveToFile(path); }), "two");
    }
    {
        TIniDocument ini;
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("value"));
        ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Count"), -12);
        ini.WriteFloat(QStringLiteral("Other"), QStringLiteral("Scale"), 0.25);
        ini.WriteBool(QStringLiteral("Other"), QStringLiteral("On"), true);
        put(TFileReader::Ini, ini.ToBytes(), "utf16");
        // Written by hand instead of by ToBytes, to bring in a comment line, a plus sign and
        // single-byte text.
        put(TFileReader::Ini, QByteArray("[A]\r\nx=1\r\ny=+2.5\r\n; note\r\n[B]\r\nz=text\r\n"), "ansi");
    }
    {
        TCykl runs;
        fillCycle(runs, 2, 3);
        // Both rounds write the same runs in positioning mode; only the second sets straightness
        // and carries a comment.
        for (bool transverse : {false, true}) {
            QBuffer b;
            b.open(QIODevice::ReadWrite);
            RunLayout layout;
            layout.mode = TCaptureMode::positioning;
            layout.straightness = transverse;
            WriteCycleStream(b, runs, record, transverse ? QStringLiteral("comment") : QString(), layout);
            QByteArray input;
            input.append(char(std::uint8_t(TFileReader::CycleFile) | (transverse ? 0x80 : 0)));
            input.append(b.data());
            n += save(QStringLiteral("%1/09-cycle-%2").arg(dir).arg(int(transverse)), input) ? 1 : 0;
        }
        // put writes 12 as the first byte, whose top bit is clear, so the target reads with
        // straightnessResults, the mode used for writing here.
        put(TFileReader::FlatnessCycle,
            viaFile(QStringLiteral("flat.dat"), [&](const QString& path) { ZapisDaneCykl(runs, path, QString(), record, RunLayout{TCaptureMode::straightnessResults, false}); }),
            "cycle");
    }
    put(TFileReader::PointFile,
        viaFile(QStringLiteral("point.dat"), [&](const QString& path) { ZapisDanePunkt(samplePoints(3), path, record); }),
        "three");
    {
        TVelValue v;
        v.Add(1.0);
        v.Add(2.5);
        put(TFileReader::VelocityFile,
            viaFile(QStringLiteral("vel.dat"), [&](const QString& path) { ZapisDanePredkosc(v, path, record); }), "two");
    }
    return n;
}

} // namespace

// Exit status 2 means wrong usage, 1 a failure and 0 success, so a build script can stop on it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString receiver = root + QStringLiteral("/receiver");
    const QString files = root + QStringLiteral("/files");
    // The fuzzers add what they find to these folders: start afresh.
    QDir(receiver).removeRecursively();
    // Both folders are deleted with all they hold, so nothing worth keeping belongs under these
    // two names.
    QDir(files).removeRecursively();
    if (!QDir().mkpath(receiver) || !QDir().mkpath(files)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // Deletes itself with its content when main returns; it stands outside the try block so that
    // it outlives both writers.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    try {
        const int frames = writeReceiverSeeds(receiver);
        const int inputs = writeFileSeeds(files, work.path());
        std::printf("%d receiver seeds, %d file seeds\n", frames, inputs);
        // Totals are compared, not the seeds of each reader: a full run saves 17 file seeds, and
        // the limit is 13, the number of readers.
        return frames > 0 && inputs >= int(TFileReader::Count) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seed generation failed: %s\n", e.what());
        return 1;
    }
}

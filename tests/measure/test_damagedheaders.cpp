// Every reader of a file that starts with the machine-data header, fed bytes
// that are no such file: random bytes, a file cut short, a file whose first
// four bytes are damaged, counts beyond the file's end, zeros (an empty old
// header and no runs), a header without runs, and bytes after the list of a
// layout that ends with it. Each must refuse the file and leave what it was
// given exactly as it was; a file with a genuine old 646-byte header still
// opens.

#include "measure/dynamic/velocityfiles.h"
#include "measure/dynamic/velocitystats.h"
#include "measure/positioning/mpstest.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/lestream.h"
#include "core/readrefusal.h"
#include "tests/support/filebytes.h"
#include "tests/support/globalstate.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace zyl;

namespace {

// ---------------------------------------------------------------- byte fixtures

using Bytes = testsupport::TFileBytes;

// A 646-byte header as the old writers left it: each field a length byte and
// its text, the rest of the field holding whatever was in memory.
QByteArray genuineOldHeader()
{
    QByteArray b(646, '\xCC');
    auto put = [&b](int offset, int capacity, const QByteArray& text) {
        ASSERT_LE(text.size(), capacity);
        b[offset] = char(text.size());
        std::memcpy(b.data() + offset + 1, text.constData(), size_t(text.size()));
    };
    put(0, 20, "Centrum VMC 1000 XL");
    put(21, 20, QByteArray(20, '7'));  // full to capacity
    put(42, 20, "Ewa \xA3\xF3" "d\x9F");  // Windows-1250 letters
    put(63, 20, "");
    put(84, 17, "01-02-98 10:00:00");
    put(102, 3, "Y");
    put(106, 7, "20.5\xB0" "C");  // degree sign
    put(114, 7, "20.2");
    put(122, 4, "55%");
    put(127, 8, "1013.25");
    put(136, 4, "20");
    put(141, 100, "note\twith a tab");
    put(242, 100, "");
    put(343, 100, QByteArray(100, 'n'));
    put(444, 100, "x");
    put(545, 100, "");
    return b;
}

QByteArray randomBytes(unsigned seed, int size)
{
    std::mt19937 gen(seed);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = char(gen() & 0xFF);
    return b;
}

QByteArray withHead(QByteArray bytes, const QByteArray& head)
{
    std::memcpy(bytes.data(), head.constData(), size_t(head.size()));
    return bytes;
}

// ---------------------------------------------------------------- the readers

struct GlobalsGuard {
    GlobalsGuard()
    {
        globals.keep(activeCaptureMode);
        globals.keep(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc);
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(Kat_Unit);
    }
    testsupport::TGlobalState globals;
};

TCykl markerRuns()
{
    TCykl r;
    r.Add().Punkt.Add({7, 8, 9});
    return r;
}

TDane_Maszyna markerHeader()
{
    TDane_Maszyna d;
    d.Nazwa = QStringLiteral("on screen");
    d.Informacje[4] = QStringLiteral("kept");
    return d;
}

void expectMarkerRuns(const TCykl& runs)
{
    ASSERT_EQ(runs.Count(), 1);
    EXPECT_EQ(runs[0].Punkt, markerRuns()[0].Punkt);
}

// One reader: the body its files carry after the header, and a read that
// gets stores holding a measurement. The read returns whether the file was
// taken; when it was not, it checks the stores are as they were.
struct Reader {
    const char* name;
    const char* extension;
    std::function<void(Bytes&)> body;
    std::function<bool(const QString& path, const QTemporaryDir& dir)> read;
    QString dane = QStringLiteral("0");
    bool oldHeaderKnown = true;  // the kind existed when the 646-byte header was written
    bool endsWithList = false;   // nothing may follow the list (a cycle file may carry a comment)
};

bool readCycle(const QString& path, TCaptureMode mode)
{
    TCykl runs = markerRuns();
    TDane_Maszyna reg = markerHeader();
    QString comment = QStringLiteral("kept");
    TStepFileState state{mode, true, false, _aurad};
    if (OdczytDaneCykl(runs, path, &reg, comment, state))
        return true;
    expectMarkerRuns(runs);
    EXPECT_EQ(reg, markerHeader());
    EXPECT_EQ(comment, QStringLiteral("kept"));
    EXPECT_TRUE(state.straightness);
    EXPECT_EQ(state.katUnit, _aurad);
    return false;
}

std::vector<Reader> readers()
{
    std::vector<Reader> r;
    r.push_back({"positioning .dt2", "dt2", [](Bytes& b) { b.runs(2, 3); },
                 [](const QString& p, const QTemporaryDir&) { return readCycle(p, TCaptureMode::positioning); }});
    r.push_back({"straightness .dt4", "dt4", [](Bytes& b) { b.runs(2, 4); },
                 [](const QString& p, const QTemporaryDir&) {
                     TStraightnessFileContent out;
                     out.runs = markerRuns();
                     out.header = markerHeader();
                     out.runsInFile = 42;
                     if (ProstoliniowoscOdczytPlik(p, 1.0, out))
                         return true;
                     expectMarkerRuns(out.runs);
                     EXPECT_EQ(out.header, markerHeader());
                     EXPECT_EQ(out.runsInFile, 42);
                     return false;
                 },
                 QStringLiteral("3")});
    // The flatness page tries the current layout, then the older one.
    r.push_back({"flatness .dt5 (.dt6, .dt8)", "dt5", [](Bytes& b) { b.runs(2, 3); },
                 [](const QString& p, const QTemporaryDir&) {
                     if (readCycle(p, TCaptureMode::none))
                         return true;
                     TCykl runs = markerRuns();
                     TDane_Maszyna reg = markerHeader();
                     int metoda = -1, h = -1, v = -1;
                     TStepFileState state{TCaptureMode::none, true, false, _aurad};
                     if (OdczytDaneCykl_MapaPlaskosci(runs, p, metoda, h, v, reg, state))
                         return true;
                     expectMarkerRuns(runs);
                     EXPECT_EQ(reg, markerHeader());
                     EXPECT_EQ(metoda, -1);
                     EXPECT_EQ(h, -1);
                     EXPECT_EQ(v, -1);
                     EXPECT_TRUE(state.straightness);
                     return false;
                 }});
    r.push_back({"velocity .dt3", "dt3", [](Bytes& b) { b.doubles(5); },
                 [](const QString& p, const QTemporaryDir&) {
                     TCykl runs = markerRuns();
                     TDane_Maszyna dane = markerHeader();
                     if (VelocityLoadFile(p, runs, dane))
                         return true;
                     expectMarkerRuns(runs);
                     EXPECT_EQ(dane, markerHeader());
                     return false;
                 },
                 QString(), true, true});
    r.push_back({"vibration .dt7", "dt7", [](Bytes& b) { b.pass(6, 0.001); },
                 [](const QString& p, const QTemporaryDir&) {
                     TPunkt list = markerRuns()[0].Punkt;
                     TDane_Maszyna reg = markerHeader();
                     if (OdczytDanePunkt(list, p, &reg))
                         return true;
                     EXPECT_EQ(list, markerRuns()[0].Punkt);
                     EXPECT_EQ(reg, markerHeader());
                     return false;
                 },
                 QStringLiteral("0"), true, true});
    r.push_back({"dynamic .dt10", "dt10", [](Bytes& b) { b.pass(6, 0.001); },
                 [](const QString& p, const QTemporaryDir&) {
                     TDynamicFileRecord rec;
                     rec.cykl = markerRuns();
                     rec.dane = markerHeader();
                     rec.sampleRate = 77;
                     if (DynamicLoadFile(p, rec))
                         return true;
                     expectMarkerRuns(rec.cykl);
                     EXPECT_EQ(rec.dane, markerHeader());
                     EXPECT_EQ(rec.sampleRate, 77);
                     return false;
                 },
                 EncodeDynamicDane(1000, false), false, true});
    // The MPS index names three axis files; the first one is the file under test.
    r.push_back({"MPS axis file", "dt2", [](Bytes& b) { b.runs(1, 3); },
                 [](const QString& p, const QTemporaryDir& dir) {
                     Bytes good;
                     good.header(QStringLiteral("0")).runs(1, 3);
                     for (const char* n : {"y.dt2", "z.dt2"}) {
                         QFile f(dir.filePath(QString::fromLatin1(n)));
                         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                         f.write(good.data());
                     }
                     const QString index = dir.filePath(QStringLiteral("set.dt9"));
                     QFile f(index);
                     EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                     f.write((p + QStringLiteral("\r\n") + dir.filePath(QStringLiteral("y.dt2"))
                              + QStringLiteral("\r\n") + dir.filePath(QStringLiteral("z.dt2")) + QStringLiteral("\r\n"))
                                 .toUtf8());
                     f.close();
                     return MpsOdczytaj(index).has_value();
                 }});
    return r;
}

struct Damage {
    std::string name;
    QByteArray bytes;
};

// The files a reader must refuse, made from one of its valid files.
std::vector<Damage> damagedFiles(const Reader& reader, const QByteArray& valid, int headerSize)
{
    std::vector<Damage> d;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
        for (int size : {700, 5000})
            d.push_back({"random bytes, seed " + std::to_string(seed) + ", " + std::to_string(size), randomBytes(seed, size)});
    // What a mail program or a text editor leaves.
    d.push_back({"a text file", QByteArray("No.\tDistance [mm]\tDeviation\r\n").repeated(40)});

    for (int cut : {4, 40, headerSize - 1, headerSize + 2, int(valid.size()) - 1})
        d.push_back({"cut at " + std::to_string(cut), valid.left(cut)});

    for (const QByteArray& head : {QByteArray("????"), QByteArray(4, '\0'), QByteArray("\xFF\xFF\xFF\xFF", 4),
                                   QByteArray("\x37\x00\x00\x00", 4), QByteArray("\x36\x00\x00\x01", 4)})
        d.push_back({"first four bytes " + head.toHex().toStdString(), withHead(valid, head)});

    {
        Bytes b;
        b.string(QStringLiteral("MACHINE_DATA_NEW_VERSION_V3")).i32(0x7FFFFFF0).raw(QByteArray(900, 'a'));
        d.push_back({"header text longer than the file", b.data()});
    }
    {
        Bytes b;
        b.string(QStringLiteral("MACHINE_DATA_NEW_VERSION_V3")).i32(-6).raw(QByteArray(900, 'a'));
        d.push_back({"negative header text length", b.data()});
    }
    {
        Bytes b;
        b.header(reader.dane).i32(0x7FFFFFFF).pass(3, 1.0);
        d.push_back({"count beyond the file after the header", b.data()});
    }
    // An old header whose length bytes are all 0, then a count of 0.
    for (int size : {650, 4096})
        d.push_back({std::to_string(size) + " zero bytes", QByteArray(size, '\0')});
    // No writer stores a file without runs or points.
    {
        Bytes b;
        b.header(reader.dane).i32(0);
        d.push_back({"a header and nothing in it", b.data()});
    }
    if (reader.endsWithList) {
        d.push_back({"a byte after the list", valid + QByteArray(1, '\0')});
        d.push_back({"an empty list after the list", valid + QByteArray(4, '\0')});
        d.push_back({"a comment block after the list", valid + CommentBlock(QStringLiteral("x"))});
    }
    return d;
}

} // namespace

TEST(DamagedHeaders, EveryHeaderReaderRefusesWhatIsNoFileAndKeepsItsStores)
{
    GlobalsGuard guard;
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("file.") + QString::fromLatin1(reader.extension));
        auto write = [&path](const QByteArray& bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        };

        Bytes headerOnly;
        headerOnly.header(reader.dane);
        Bytes valid;
        valid.header(reader.dane);
        reader.body(valid);

        // The fixture is a file the reader takes.
        write(valid.data());
        ASSERT_TRUE(reader.read(path, dir));

        for (const Damage& d : damagedFiles(reader, valid.data(), int(headerOnly.data().size()))) {
            SCOPED_TRACE(d.name);
            write(d.bytes);
            EXPECT_FALSE(reader.read(path, dir));
        }
    }
}

// A file of no bytes is told as such, not as a header of no known version.
TEST(DamagedHeaders, AnEmptyFileIsToldEmpty)
{
    GlobalsGuard guard;
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("empty.") + QString::fromLatin1(reader.extension));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_FALSE(reader.read(path, dir));
        const TReadRefusal r = TakeReadRefusal();
        EXPECT_EQ(r.path, path);
        EXPECT_EQ(r.reason, QStringLiteral("the file is empty"));
    }
    QTemporaryDir dir;
    const QString index = dir.filePath(QStringLiteral("empty.dt9"));
    QFile f(index);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(MpsOdczytaj(index).has_value());
    EXPECT_EQ(TakeReadRefusal().reason, QStringLiteral("the file is empty"));
}

TEST(DamagedHeaders, FilesWithTheOld646ByteHeaderStillOpen)
{
    GlobalsGuard guard;
    for (const Reader& reader : readers()) {
        if (!reader.oldHeaderKnown)
            continue;
        SCOPED_TRACE(reader.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("old.") + QString::fromLatin1(reader.extension));
        Bytes b;
        b.raw(genuineOldHeader());
        reader.body(b);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data());
        f.close();
        EXPECT_TRUE(reader.read(path, dir));
    }

    // The older flatness layout: the old header, a method byte, two line counts, the runs.
    QTemporaryDir dir;
    Bytes b;
    b.raw(genuineOldHeader()).u8(1).i32(5).i32(7).runs(2, 3);
    const QString path = dir.filePath(QStringLiteral("oldmap.dt5"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.data());
    f.close();
    TCykl runs;
    int metoda = -1, h = -1, v = -1;
    TDane_Maszyna reg;
    TStepFileState state{TCaptureMode::none, false, false, _asec};
    ASSERT_TRUE(OdczytDaneCykl_MapaPlaskosci(runs, path, metoda, h, v, reg, state));
    EXPECT_EQ(runs.Count(), 2);
    EXPECT_EQ(reg.Nazwa, QStringLiteral("Centrum VMC 1000 XL"));
    EXPECT_EQ(reg.Operator, QStringLiteral("Ewa Łódź"));
    EXPECT_EQ(reg.Temperatura_Powietrza, QStringLiteral("20.5°C"));
    EXPECT_EQ(reg.Informacje[0], QStringLiteral("note\twith a tab"));
    EXPECT_EQ(reg.Informacje[2], QString(100, u'n'));
}

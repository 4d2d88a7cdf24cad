/*
 * Checks how the three kinds of continuous measurement, DP, DP3D and DC, are saved, loaded and
 * exported as text. A file image is a container with two streams, first the XML with file info,
 * machine data and configuration, then the raw store. Helpers build repeatable data, split an
 * image into its streams, or assemble a container by hand for layouts the writers do not produce.
 * Loads are checked against targets that already hold other data, which shows both that a good
 * file replaces it and that a bad one leaves it alone. Text exports are compared byte for byte,
 * including rounding and line ends.
 */
#include "measure/dynamic/dpfiles.h"

#include "core/container.h"
#include "core/xmlhelper.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtXml/QDomDocument>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace zyl;

// gtest finds this printer by argument-dependent lookup, so it has to stand in the global
// namespace, where QString lives, and not in the unnamed one below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A fixed moment keeps the image predictable. Day, month, hour, minute and second have one digit
// each, so the expected text 09-03-2026 07:05:04 also shows the zero padding.
const QDateTime kSavedAt(QDate(2026, 3, 9), QTime(7, 5, 4));

// The name holds letters outside Latin-1, so a round trip fails if the text passes through a
// narrower encoding.
TDane_Maszyna machine()
{
    TDane_Maszyna m;
    m.Wersja = QString::fromLatin1(kMachineDataTagV3);
    m.Nazwa = QStringLiteral("Frezarka łoże");
    m.Os = QStringLiteral("X");
    m.Operator = QStringLiteral("Op");
    m.Informacje[4] = QStringLiteral("uwaga");
    return m;
}

// Builds the configuration through its own XML reader, so these tests rely on LoadFromXML working.
// The mode is inserted as text; "2" is read as _dpm_linear_3D. Axis 1 runs from 250 down to -10.5,
// so start and end cannot be swapped or sorted unnoticed.
TDPConfig dpConfig(const char* mode = "0")
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<File><DPConfig><DPMode>%1</DPMode>"
                                  "<DPAxisConfigAxis1><Name>Y</Name><StartPoint>250</StartPoint>"
                                  "<EndPoint>-10.5</EndPoint></DPAxisConfigAxis1>"
                                  "<DPAxisConfigAxis2><Name>Z</Name><StartPoint>1</StartPoint>"
                                  "<EndPoint>2</EndPoint></DPAxisConfigAxis2></DPConfig></File>")
                       .arg(QLatin1String(mode)));
    TDPConfig c;
    c.LoadFromXML(doc.documentElement());
    return c;
}

// The same arguments give the same values, so tests call it again instead of keeping a copy. The
// small term makes the steps uneven: with offset 0, i = 7 gives 0.007 but i = 8 gives 0.008 -
// 0.0000001 = 0.0079999.
TDPRawData distances(int n, double offset = 0.0)
{
    TDPRawData d;
    for (int i = 0; i < n; ++i)
        d.Add(offset + i * 0.001 - (i % 7) * 1e-7);
    return d;
}

// n and m are independent, and m = 0 gives a record without points. Point 2, for example, is
// (-2.0, -0.5).
TDP3DRawData transverse(int n, int m)
{
    TDP3DRawData r;
    r.DPRawData = distances(n, 5.0);
    for (int i = 0; i < m; ++i)
        r.XYRawData.Add(i * 0.5 - 3.0, -i * 0.25);
    return r;
}

// The two streams of a file image.
struct Parts {
    // True if the image loaded and its header lists exactly two streams; xml and raw mean
    // something only then.
    bool ok = false;
    QByteArray xml, raw;
};

Parts split(const QByteArray& image)
{
    // The container fills the buffers in the order they were added, which is what makes the first
    // one the XML. They are declared before the container that points to them and so are destroyed
    // after it.
    QBuffer a, b;
    TZYLMeasurementFile f;
    f.Add(&a);
    f.Add(&b);
    Parts p;
    p.ok = f.LoadFromBytes(image) && f.DataContainer().SizeHeader().Count() == 2;
    p.xml = a.data();
    p.raw = b.data();
    return p;
}

// A container holding the given streams (empty ones are not stored).
QByteArray container(const std::vector<QByteArray>& streams)
{
    // The container keeps plain pointers, so the buffers live on the heap: growth of the vector
    // moves the unique_ptrs, not the buffers. Being declared first, they also outlive the
    // container.
    std::vector<std::unique_ptr<QBuffer>> buffers;
    TZYLMeasurementFile f;
    for (const QByteArray& s : streams) {
        buffers.push_back(std::make_unique<QBuffer>());
        // Has to come before open(), since QBuffer ignores setData() while it is open.
        buffers.back()->setData(s);
        buffers.back()->open(QIODevice::ReadOnly);
        f.Add(buffers.back().get());
    }
    return f.SaveToBytes();
}

QByteArray xmlOf(const QString& body)
{
    QDomDocument doc;
    // The cast suits both forms of setContent(), the one returning bool and the one in newer Qt
    // returning a result object.
    EXPECT_TRUE(bool(doc.setContent(body)));
    return TXMLFileHelper::Serialise(doc);
}

QStringList childNames(const QDomElement& e)
{
    QStringList out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out << c.tagName();
    return out;
}

// Opened without the Text flag, so "\r\n" reaches the comparison unchanged on each platform. A
// file that does not open is recorded as a failure and gives an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ---------------------------------------------------------------- layout

TEST(DPFiles, ImageIsAnXmlStreamAndTheRawStream)
{
    const TDPRawData d = distances(5);
    const QByteArray image = DPFileImage(d, dpConfig(), machine(), kSavedAt);
    const Parts p = split(image);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.raw, d.SaveToStream()->data());

    EXPECT_TRUE(p.xml.startsWith("\xff\xfe")); // UTF-16LE with its mark
    QBuffer xb;
    xb.setData(p.xml);
    xb.open(QIODevice::ReadOnly);
    TXMLFileHelper h;
    const QDomElement root = h.LoadFromStream(&xb, QStringLiteral("File"));
    ASSERT_FALSE(root.isNull());
    // The order of the elements is part of the check, not just their presence.
    EXPECT_EQ(childNames(root), (QStringList{"FileInfo", "MachineData", "DPConfig"}));
    const QDomElement info = root.firstChildElement("FileInfo");
    EXPECT_EQ(info.attribute("version"), QStringLiteral("1"));
    EXPECT_EQ(childNames(info), (QStringList{"CreateDateTime", "SoftwareVersion"}));
    EXPECT_EQ(info.firstChildElement("CreateDateTime").text(), QStringLiteral("09-03-2026 07:05:04"));
    EXPECT_EQ(info.firstChildElement("SoftwareVersion").text(), QStringLiteral("2022.10.1"));
    EXPECT_EQ(root.firstChildElement("DPConfig").firstChildElement("DPMode").text(), QStringLiteral("0"));

    // The DC image shares the layout and differs in its last element, DCConfig in place of
    // DPConfig.
    const Parts dc = split(DCFileImage(transverse(2, 1), TDCConfig{}, machine(), kSavedAt));
    ASSERT_TRUE(dc.ok);
    EXPECT_EQ(dc.raw, transverse(2, 1).SaveToStream()->data());
    QBuffer db;
    db.setData(dc.xml);
    db.open(QIODevice::ReadOnly);
    EXPECT_EQ(childNames(h.LoadFromStream(&db, "File")),
              (QStringList{"FileInfo", "MachineData", "DCConfig"}));
}

// An empty store still writes its count, so the raw stream is not empty and the container, which
// drops empty streams, keeps two of them. On loading, the three old distances must go.
TEST(DPFiles, EmptyDPStoreIsFourZeroBytesAndLoadsEmpty)
{
    const QByteArray image = DPFileImage(TDPRawData(), TDPConfig(), machine(), kSavedAt);
    EXPECT_EQ(split(image).raw, QByteArray(4, '\0'));
    TDPRawData d = distances(3);
    TDPConfig c;
    TDane_Maszyna m;
    ASSERT_TRUE(DPReadFileImage(image, d, c, m));
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(m, machine());
}

// ---------------------------------------------------------------- round trips

TEST(DPFiles, RoundTripsOfTheThreeKinds)
{
    const TDane_Maszyna mm = machine();
    {
        const TDPRawData d = distances(1000);
        const TDPConfig c = dpConfig("0");
        TDPRawData d2;
        TDPConfig c2;
        TDane_Maszyna m2;
        ASSERT_TRUE(DPReadFileImage(DPFileImage(d, c, mm, kSavedAt), d2, c2, m2));
        EXPECT_EQ(d2, d);
        EXPECT_EQ(c2, c);
        EXPECT_EQ(m2, mm);
    }
    {
        const TDP3DRawData d = transverse(400, 100);
        const TDPConfig c = dpConfig("2");
        TDP3DRawData d2;
        TDPConfig c2;
        TDane_Maszyna m2;
        ASSERT_TRUE(DP3DReadFileImage(DP3DFileImage(d, c, mm, kSavedAt), d2, c2, m2));
        EXPECT_EQ(d2, d);
        EXPECT_EQ(c2, c);
        EXPECT_EQ(c2.Mode(), _dpm_linear_3D);
        EXPECT_EQ(m2, mm);
    }
    {
        const TDP3DRawData d = transverse(10, 0);
        TDCConfig c;
        c.Radius = 75.5;
        // The target starts with one distance and one point, so the load has to clear the point
        // list although the file brings no points.
        TDP3DRawData d2 = transverse(1, 1);
        TDCConfig c2;
        TDane_Maszyna m2;
        ASSERT_TRUE(DCReadFileImage(DCFileImage(d, c, mm, kSavedAt), d2, c2, m2));
        EXPECT_EQ(d2, d);
        EXPECT_TRUE(d2.XYRawData.isEmpty());
        EXPECT_EQ(c2, c);
    }
}

// A continuous record has no code of its own in the machine record's code
// field: the code the record kept from the file before (a map's optics, a
// DP3D companion's "3") stays out of the file; every other field goes in.
TEST(DPFiles, TheCodeOfAnotherFileStaysOutOfTheMachineData)
{
    TDane_Maszyna mm = machine();
    mm.Dane = QStringLiteral("F11");
    // Comparing the whole record covers both halves of the rule: the code is gone and the other
    // fields are unchanged.
    TDane_Maszyna expected = mm;
    expected.Dane.clear();
    TDPRawData d;
    TDPConfig c;
    TDane_Maszyna m;
    ASSERT_TRUE(DPReadFileImage(DPFileImage(distances(20), dpConfig(), mm, kSavedAt), d, c, m));
    EXPECT_EQ(m, expected);
    TDP3DRawData d3;
    ASSERT_TRUE(DP3DReadFileImage(DP3DFileImage(transverse(40, 10), dpConfig("2"), mm, kSavedAt), d3, c, m));
    EXPECT_EQ(m, expected);
    TDCConfig dc;
    ASSERT_TRUE(DCReadFileImage(DCFileImage(transverse(10, 0), TDCConfig(), mm, kSavedAt), d3, dc, m));
    EXPECT_EQ(m, expected);
}

TEST(DPFiles, SaveAndLoadThroughFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dp = dir.filePath("run.dt12");
    const QString dc = dir.filePath("run.dt13");
    const QString dp3d = dir.filePath("run.dt14");
    TDCConfig dcc;
    dcc.Radius = 12.0;
    ASSERT_TRUE(DPSaveFile(dp, distances(50), dpConfig(), machine()));
    ASSERT_TRUE(DCSaveFile(dc, transverse(5, 5), dcc, machine()));
    ASSERT_TRUE(DP3DSaveFile(dp3d, transverse(8, 2), dpConfig("1"), machine()));

    TDPRawData d;
    TDPConfig c;
    TDane_Maszyna m;
    ASSERT_TRUE(DPLoadFile(dp, d, c, m));
    EXPECT_EQ(d, distances(50));
    EXPECT_EQ(m, machine());
    TDP3DRawData r;
    TDCConfig dcc2;
    ASSERT_TRUE(DCLoadFile(dc, r, dcc2, m));
    EXPECT_EQ(r, transverse(5, 5));
    EXPECT_EQ(dcc2.Radius, 12.0);
    // r still holds the DC record with 5 distances and 5 points; the load must replace both lists,
    // giving 8 and 2.
    ASSERT_TRUE(DP3DLoadFile(dp3d, r, c, m));
    EXPECT_EQ(r, transverse(8, 2));
    EXPECT_EQ(c, dpConfig("1"));

    // The saved moment is now.
    const Parts p = split(readAll(dp));
    QBuffer xb;
    xb.setData(p.xml);
    xb.open(QIODevice::ReadOnly);
    TXMLFileHelper h;
    const QDateTime when = TXMLHelper::ReadDateTimeValue(
        h.LoadFromStream(&xb, "File").firstChildElement("FileInfo"), "CreateDateTime");
    // secsTo() is signed, hence the abs. The two minutes leave room for a slow run between saving
    // and checking.
    EXPECT_LE(std::abs(when.secsTo(QDateTime::currentDateTime())), 120);
}

TEST(DPFiles, OlderDPFileReadsFirstAndSecondPoint)
{
    // Assembled by hand because DPFileImage writes the axis elements instead of these two points.
    // On reading, FirstPoint and SecondPoint become start and end of axis 1, which gets the name
    // X.
    const QByteArray image = container(
        {xmlOf("<File><FileInfo version=\"1\"/><MachineData><Name>M</Name></MachineData>"
               "<DPConfig><FirstPoint>-5.5</FirstPoint><SecondPoint>300</SecondPoint></DPConfig></File>"),
         distances(3).SaveToStream()->data()});
    TDPRawData d;
    // Starts as a 3D configuration with both axes named, so values left over from it would show in
    // the checks below.
    TDPConfig c = dpConfig("2");
    TDane_Maszyna m;
    ASSERT_TRUE(DPReadFileImage(image, d, c, m));
    EXPECT_EQ(c.Mode(), _dpm_linear_1D);
    EXPECT_EQ(c.Axis1().Name, QStringLiteral("X"));
    EXPECT_EQ(c.Axis1().StartPoint, -5.5);
    EXPECT_EQ(c.Axis1().EndPoint, 300.0);
    EXPECT_TRUE(c.Axis2().Name.isEmpty()); // nothing of the file before
    EXPECT_EQ(m.Nazwa, QStringLiteral("M"));
    EXPECT_EQ(d, distances(3));
}

// ---------------------------------------------------------------- damaged files

TEST(DPFiles, DamagedFilesFailAndChangeNothing)
{
    const QByteArray good = DPFileImage(distances(20), dpConfig(), machine(), kSavedAt);
    const QByteArray goodXml = split(good).xml;
    const QByteArray raw = distances(20).SaveToStream()->data();
    QByteArray flipped = good;
    // Changes one bit in the middle and keeps the length, so the image can only be refused by its
    // content, not by its size.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);

    struct Case {
        const char* what;
        QByteArray image;
    };
    // The raw stream has 4 + 20 * 8 = 164 bytes, and the count must match that length exactly.
    // Eight extra bytes, room for one more distance, are refused like missing ones. The DP3D
    // record begins with a valid list of 3 distances in 28 bytes, but 52 more bytes follow, so it
    // does not pass as a DP store.
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"truncated end", good.left(good.size() - 1)},
        {"truncated half", good.left(good.size() / 2)},
        {"flipped byte", flipped},
        {"not a container", QByteArray("plain text that is no file")},
        {"foreign container: one stream", container({goodXml})},
        {"foreign container: other root", container({xmlOf("<Machines/>"), raw})},
        {"foreign container: no XML", container({raw, raw})},
        {"three streams", container({goodXml, raw, raw})},
        {"raw stream truncated", container({goodXml, raw.left(raw.size() - 3)})},
        {"negative count", container({goodXml, QByteArray::fromHex("ffffffff") + raw.mid(4)})},
        {"huge count", container({goodXml, QByteArray::fromHex("ffffff7f") + raw.mid(4)})},
        {"bytes left over", container({goodXml, raw + QByteArray(8, '\0')})},
        {"a DP3D record", container({goodXml, transverse(3, 3).SaveToStream()->data()})},
    };
    // Store, configuration mode and machine name all differ from those in the images, so a load
    // that fails halfway after writing one of them is noticed.
    const TDPRawData before = distances(2, 99.0);
    const TDPConfig beforeConfig = dpConfig("1");
    TDane_Maszyna beforeMachine = machine();
    beforeMachine.Nazwa = QStringLiteral("poprzednia");
    for (const Case& k : cases) {
        TDPRawData d = before;
        TDPConfig c = beforeConfig;
        TDane_Maszyna m = beforeMachine;
        EXPECT_FALSE(DPReadFileImage(k.image, d, c, m)) << k.what;
        EXPECT_EQ(d, before) << k.what;
        EXPECT_EQ(c, beforeConfig) << k.what;
        EXPECT_EQ(m, beforeMachine) << k.what;
    }
}

TEST(DPFiles, DamagedTransverseFilesFailAndChangeNothing)
{
    const QByteArray good = DP3DFileImage(transverse(8, 2), dpConfig(), machine(), kSavedAt);
    const QByteArray xml = split(good).xml;
    const QByteArray distancesOnly = distances(8).SaveToStream()->data();
    // The first image is cut at its end; the others are complete containers whose raw stream is
    // bad behind the distances. In the last one the count 10000000 means 16 points, or 256 bytes,
    // but 16 bytes follow.
    const std::vector<QByteArray> images = {
        good.left(good.size() - 7),
        container({xml, distancesOnly}),                                       // no point count
        container({xml, distancesOnly + QByteArray::fromHex("ffffffff")}),    // negative
        container({xml, distancesOnly + QByteArray::fromHex("10000000") + QByteArray(16, 0)}),
    };
    const TDP3DRawData before = transverse(1, 1);
    TDCConfig dc;
    dc.Radius = 3.0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        TDP3DRawData r = before;
        TDPConfig c = dpConfig("2");
        TDane_Maszyna m;
        EXPECT_FALSE(DP3DReadFileImage(images[i], r, c, m)) << i;
        EXPECT_EQ(r, before) << i;
        EXPECT_EQ(c, dpConfig("2")) << i;
        TDCConfig dc2 = dc;
        // The DC reader gets the same images and the same r, which the failed DP3D load must have
        // left intact.
        EXPECT_FALSE(DCReadFileImage(images[i], r, dc2, m)) << i;
        EXPECT_EQ(r, before) << i;
        EXPECT_EQ(dc2.Radius, 3.0) << i;
    }
}

TEST(DPFiles, MissingFileAndFailedSaveReturnFalse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDPRawData d = distances(2);
    TDPConfig c;
    TDane_Maszyna m;
    EXPECT_FALSE(DPLoadFile(dir.filePath("missing.dt12"), d, c, m));
    EXPECT_FALSE(DPLoadFile(QString(), d, c, m));
    EXPECT_EQ(d, distances(2));

    // Saving does not create folders that are missing on the way to the file.
    EXPECT_FALSE(DPSaveFile(dir.filePath("no/such/folder/run.dt12"), d, c, m));
    EXPECT_FALSE(DPSaveFile(dir.path(), d, c, m)); // a folder
    EXPECT_FALSE(DP3DSaveFile(QString(), transverse(1, 1), c, m));
}

// ---------------------------------------------------------------- text exports

TEST(DPExports, DPLinesInGeneralFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dp.txt");
    TDPRawData d;
    // The values sit around the limits of the format. Plain digits hold down to 0.00001 and up to
    // 15 digits before the point; 0.000001 and 1e15 switch to an exponent. Longer numbers are
    // rounded to 15 significant digits, so 123456789012345678 ends in ...346E17.
    for (double v : {0.0, 1.5, -0.00001, 0.000001, 1e15, 999999999999999.0, 123456789012345678.0, -2.25})
        d.Add(v);
    ASSERT_TRUE(DPExportToTXTFile(path, d, QLatin1Char(',')));
    EXPECT_EQ(readAll(path), QByteArray("0\r\n1,5\r\n-0,00001\r\n1E-6\r\n1E15\r\n999999999999999\r\n"
                                        "1,23456789012346E17\r\n-2,25\r\n"));
    // No distances give an empty file, without even a line end, and the call still counts as a
    // success.
    ASSERT_TRUE(DPExportToTXTFile(path, TDPRawData(), QLatin1Char('.')));
    EXPECT_EQ(readAll(path), QByteArray());
}

TEST(DPExports, DP3DWritesTwoFilesBesideTheChosenName)
{
    QTemporaryDir dir;
    TDP3DRawData r;
    r.DPRawData.Add(1.0);
    // Rounds to zero at six decimals and must be written without a minus sign, as 0,000000.
    r.DPRawData.Add(-0.0000004);
    r.DPRawData.Add(12.3456789);
    r.XYRawData.Add(1.25, -3.04);
    r.XYRawData.Add(0.0, 100.0);
    ASSERT_TRUE(DP3DExportToTXTFile(dir.filePath("run.txt"), r, QLatin1Char(',')));
    EXPECT_FALSE(QFile::exists(dir.filePath("run.txt")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"run_3D.txt", "run_Distance.txt"}));
    EXPECT_EQ(readAll(dir.filePath("run_Distance.txt")),
              QByteArray("1,000000\r\n0,000000\r\n12,345679\r\n"));
    // One decimal per coordinate, with a semicolon between them so that a decimal comma stays
    // unambiguous. 1.25 lies exactly halfway in binary and comes out as 1,2.
    EXPECT_EQ(readAll(dir.filePath("run_3D.txt")), QByteArray("1,2;-3,0\r\n0,0;100,0\r\n"));

    struct Names {
        const char* path;
        const char* distance;
        const char* transverse;
    } const names[] = {
        {"/d/run.txt", "/d/run_Distance.txt", "/d/run_3D.txt"},
        {"/d/run", "/d/run_Distance", "/d/run_3D"},
        {"/d.x/run", "/d.x/run_Distance", "/d.x/run_3D"},
        {"/d/run.1.csv", "/d/run.1_Distance.csv", "/d/run.1_3D.csv"},
        {"/d/.txt", "/d/.txt_Distance", "/d/.txt_3D"},
    };
    for (const Names& n : names) {
        const TDP3DExportNames got = DP3DExportFileNames(QString::fromLatin1(n.path));
        EXPECT_EQ(got.distance, QString::fromLatin1(n.distance)) << n.path;
        EXPECT_EQ(got.transverse, QString::fromLatin1(n.transverse)) << n.path;
    }
}

TEST(DPExports, DCWritesTheTransversePointsOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dc.txt");
    TDP3DRawData r;
    r.DPRawData.Add(5.0);
    // Two decimals, rounded from the stored binary value: 1.005 is held slightly below that and
    // gives 1.00, while -0.125 is an exact half and gives -0.12. The distance 5.0 must not appear
    // in the file.
    r.XYRawData.Add(1.005, -2.5);
    r.XYRawData.Add(-0.125, 1234.5678);
    ASSERT_TRUE(DCExportToTXTFile(path, r, QLatin1Char('.')));
    EXPECT_EQ(readAll(path), QByteArray("1.00;-2.50\r\n-0.12;1234.57\r\n"));
}

TEST(DPExports, FailedWritesReturnFalse)
{
    QTemporaryDir dir;
    const TDP3DRawData r = transverse(2, 2);
    EXPECT_FALSE(DPExportToTXTFile(dir.path(), r.DPRawData, QLatin1Char('.')));
    EXPECT_FALSE(DCExportToTXTFile(dir.filePath("no/such/dc.txt"), r, QLatin1Char('.')));
    // One of the two files cannot be written: the other still is.
    ASSERT_TRUE(QDir(dir.path()).mkdir("run_3D.txt"));
    EXPECT_FALSE(DP3DExportToTXTFile(dir.filePath("run.txt"), r, QLatin1Char('.')));
    EXPECT_TRUE(QFile::exists(dir.filePath("run_Distance.txt")));
}

} // namespace

/*
 * Checks how straightness measurements travel between memory and files: the short settings text
 * called Dane, the binary .dt4 layout, the text import from an angular device and the text export.
 * Expected files are put together byte by byte with small append helpers, so the writer is held to
 * the layout and not merely to what the reader accepts. Errors are millimetres in memory and
 * thousandths in the file, while distances are not scaled. Reading fills a content object first,
 * and a separate call moves its runs into the measurement stores. The fixture supplies a temporary
 * directory and registers the global settings that tests change.
 */
#include "measure/dynamic/dpfiles.h"
#include "measure/straightness/straightfile.h"
#include "measure/straightness/straightstore.h"

#include "core/numberformat.h"
#include "core/units.h"
#include "tests/support/bytesread.h"
#include "tests/support/globalstate.h"
#include "tests/support/straightnessinfo.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

using namespace zyl;

// Stands in the global namespace because gtest looks for it beside the type it prints, QString.
// Without it a failed comparison would show the text in gtest's generic form, hard to read.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// ---------------------------------------------------------------- byte fixtures
// Little-endian values appended by hand, from the file layout.

void i32(QByteArray& b, qint32 v)
{
    // The byte order is set explicitly, so the fixture is the same on a host of either endianness.
    char raw[4];
    qToLittleEndian<qint32>(v, raw);
    b.append(raw, 4);
}

void f64(QByteArray& b, double v)
{
    // The bits are copied with memcpy because reading a double through an integer pointer is
    // undefined in C++. As an integer the value can then be put into little-endian order.
    quint64 bits = 0;
    std::memcpy(&bits, &v, 8);
    char raw[8];
    qToLittleEndian<quint64>(bits, raw);
    b.append(raw, 8);
}

// Version-3 header: 18 strings, each an int32 byte count and UTF-16LE text.
void header(QByteArray& b, const QString& dane)
{
    // The texts repeat those of machineData() in the file's order, with only the marker and Dane
    // added in front. The two must be changed together, since whole files are compared byte for
    // byte.
    const QString fields[18] = {QStringLiteral("MACHINE_DATA_NEW_VERSION_V3"), dane, QStringLiteral("Frezarka"),
                                QStringLiteral("SN-7"), QStringLiteral("Jan"), QStringLiteral("Firma"),
                                QStringLiteral("2026/12/14 05:00:00"), QStringLiteral("Y"), QStringLiteral("20.1"),
                                QStringLiteral("20.3"), QStringLiteral("45%"), QStringLiteral("1013.2"),
                                QStringLiteral("20"), QStringLiteral("uwaga"), QString(), QString(), QString(),
                                QString()};
    for (const QString& f : fields) {
        // The length counts bytes, not characters: "SN-7" is written as 8 followed by 8 bytes, and
        // an empty string as 0 with nothing after it.
        i32(b, qint32(f.size() * 2));
        for (QChar c : f) {
            // The low byte goes first, so 'Y' becomes 59 00 in hexadecimal.
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
    }
}

void run(QByteArray& b, const std::vector<TP>& points)
{
    // A point count and then 24 bytes for each point. The values go out as given, so callers pass
    // file units: an error of 0.5 mm is 500.0 here.
    i32(b, qint32(points.size()));
    for (const TP& p : points) {
        f64(b, p.Dystans);
        f64(b, p.Xa);
        f64(b, p.Xr);
    }
}

// The comment block of a single space: length 1, the space, zero padding.
void spaceComment(QByteArray& b)
{
    // The block is 256 bytes long whatever the comment, which lets the tests of cut files find the
    // end of the runs by counting back from the end.
    QByteArray block(256, '\0');
    block[0] = 1;
    block[1] = ' ';
    b.append(block);
}

TDane_Maszyna machineData()
{
    TDane_Maszyna d;
    // The writer has to replace this with the text composed from the file info. If it were written
    // as it stands, the golden comparison would fail.
    d.Dane = QStringLiteral("stale");
    d.Nazwa = QStringLiteral("Frezarka");
    d.Nr_Seryjny = QStringLiteral("SN-7");
    d.Operator = QStringLiteral("Jan");
    d.Firma = QStringLiteral("Firma");
    d.Data = QStringLiteral("2026/12/14 05:00:00");
    d.Os = QStringLiteral("Y");
    d.Temperatura_Powietrza = QStringLiteral("20.1");
    d.Temperatura_Materialu = QStringLiteral("20.3");
    d.Wilgotnosc = QStringLiteral("45%");
    d.Cisnienie = QStringLiteral("1013.2");
    d.Temperatura_Odniesienia = QStringLiteral("20");
    // Only the first note is set; the other four strings at the end of the header stay empty, as
    // header() writes them.
    d.Informacje[0] = QStringLiteral("uwaga");
    return d;
}

// A file that cannot be opened reads as no bytes, so a comparison with an expected file fails in
// the ordinary way.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when every byte was taken. The file closes on return, so its content is flushed before
// a test reads it.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using testsupport::StraightnessInfo;

// Each test gets its own object of this class, hence its own empty directory, which QTemporaryDir
// removes again at the end.
class StraightnessFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test works with paths in a
        // directory that was not created.
        ASSERT_TRUE(dir.isValid());
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        globals.keep(Dystans_Unit);
        globals.keep(Kat_Unit);
        // A QLocale built without arguments is the current default, so this keeps whatever was in
        // force before the test.
        savedLocale = QLocale();
    }
    // The default locale belongs to the whole process and would otherwise carry over into the
    // tests run after this one.
    void TearDown() override { QLocale::setDefault(savedLocale); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void commaLocale()
    {
        // Qt's default locale and the program's own decimal separator are two settings. Both are
        // switched, so a number formatted through either would show a comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setDecimalSeparator(u',');
    }

    QTemporaryDir dir;
    testsupport::TGlobalState globals;
    QLocale savedLocale;
};

} // namespace

// ---------------------------------------------------------------- Dane

TEST_F(StraightnessFile, DaneRoundTrips)
{
    commaLocale();
    struct Case {
        TStraightnessFileInfo in;
        const char* text;
    };
    // The digits are the method, then the correction type, then the sign with 0 for minus: 121 is
    // angular, type 2, plus. Pitch has a unit digit after the method, so 4230 is pitch, _dyst_deg,
    // type 3, minus. The coefficient takes two decimals and a point even under the comma locale.
    // 3D uses "3" with the interferometer and "5" without.
    const std::vector<Case> cases = {
        {StraightnessInfo(_prost_katowa, 2, 1, 50.85), "121;50.85;"},
        {StraightnessInfo(_prost_katowa, 0, -1, 30.0), "100;30.00;"},
        {StraightnessInfo(_prost_pitch, 1, 1, 30.0, _aurad), "4111;30.00;"},
        {StraightnessInfo(_prost_pitch, 3, -1, 25.4, _dyst_deg), "4230;25.40;"},
        {StraightnessInfo(_prost_wollaston, 0, 1, 30.0), "2"},
        {StraightnessInfo(_prost_3d, 0, 1, 30.0, _asec, true), "3"},
        {StraightnessInfo(_prost_3d, 0, 1, 30.0, _asec, false), "5"},
    };
    for (const Case& c : cases) {
        const QString text = ProstoliniowoscDaneTekst(c.in);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // No case uses 99.0, so finding it in the result proves that the coefficient came from the
        // fallback and not from the text.
        const TStraightnessDane d = ProstoliniowoscDaneOdczyt(text, 99.0);
        ASSERT_TRUE(d.metoda.has_value()) << c.text;
        EXPECT_EQ(*d.metoda, c.in.metoda) << c.text;
        const bool optics = c.in.metoda == _prost_katowa || c.in.metoda == _prost_pitch;
        EXPECT_EQ(d.wspOptyki, optics ? c.in.wspOptyki : 99.0) << c.text;
        EXPECT_EQ(d.wspOptykiZPliku, optics) << c.text;
        // Type and sign are compared only for the two methods whose text carries them.
        if (optics) {
            EXPECT_EQ(d.typKorekty, c.in.typKorekty) << c.text;
            EXPECT_EQ(d.znakKorekty, c.in.znakKorekty) << c.text;
        }
        if (c.in.metoda == _prost_pitch) {
            EXPECT_EQ(d.katUnit, c.in.katUnit) << c.text;
        }
        if (c.in.metoda == _prost_3d) {
            EXPECT_EQ(d.withInterferometer, c.in.withInterferometer) << c.text;
        }
    }
}

TEST_F(StraightnessFile, DaneReadingKeepsTheConfiguredCoefficientWhenItMust)
{
    struct Case {
        const char* text;
        double w;
        bool fromFile;
    };
    // A coefficient from the file counts only if it is a number above zero; anything else keeps
    // the configured 42.0 and leaves the flag false, so a caller can tell the two sources apart.
    const std::vector<Case> cases = {
        {"4021", 42.0, false},        // no coefficient
        {"121;50,85;", 50.85, true},  // written under a "," locale
        {"121;50.85", 50.85, true},   // no closing ";"
        {"121;abc;", 42.0, false},
        {"121;0.00;", 42.0, false},
        {"121;-3;", 42.0, false},
        {"121;nan;", 42.0, false},
        {"12;50.85;", 42.0, false},  // ";" neither 4th nor 5th character
        {"", 42.0, false},
    };
    for (const Case& c : cases) {
        const TStraightnessDane d = ProstoliniowoscDaneOdczyt(QString::fromLatin1(c.text), 42.0);
        EXPECT_EQ(d.wspOptyki, c.w) << c.text;
        EXPECT_EQ(d.wspOptykiZPliku, c.fromFile) << c.text;
    }
    // Here the digits after the 4 are unit 0, type 2 and sign 1. The missing coefficient does not
    // stop them from being read.
    const TStraightnessDane pitch = ProstoliniowoscDaneOdczyt(QStringLiteral("4021"), 42.0);
    EXPECT_EQ(pitch.metoda, _prost_pitch);
    EXPECT_EQ(pitch.katUnit, _asec);
    EXPECT_EQ(pitch.typKorekty, 2);
    EXPECT_EQ(pitch.znakKorekty, 1);

    const TStraightnessDane other = ProstoliniowoscDaneOdczyt(QStringLiteral("9"), 42.0);
    EXPECT_FALSE(other.metoda.has_value());
    const TStraightnessDane bare = ProstoliniowoscDaneOdczyt(QStringLiteral("1"), 42.0);
    EXPECT_EQ(bare.metoda, _prost_katowa);
    // Digits that are not there stay unset instead of becoming 0, because 0 is a type of its own
    // and, in the sign's place, means minus.
    EXPECT_FALSE(bare.typKorekty.has_value());
    EXPECT_FALSE(bare.znakKorekty.has_value());
}

// A file opened into a line of a flatness map is compared with the optics
// all the map's lines are evaluated with (the map's optics type, sign and
// coefficient), as its Dane gives them; what the Dane does not say agrees.
// Into a map without another measured line nothing differs: that file
// gives the map its optics.
TEST_F(StraightnessFile, AFilesOpticsAreComparedWithTheMapsLines)
{
    // Type 3, plus sign, coefficient 30.0: what the map's lines are evaluated with.
    const TMapLineOptics mapa{3, 1, 30.0};
    struct Case {
        const char* dane;
        bool pierwsza;  // the map holds no other measured line
        std::optional<int> typ, znak;
        std::optional<double> wsp;
    };
    // Each expected value is the file's own where it differs from the map and empty where it
    // agrees. "110;50.85;" against 3, plus and 30.0 differs in all three and gives 1, -1 and
    // 50.85; the same text as the map's first line gives nothing.
    const std::vector<Case> cases = {
        {"131;30.00;", false, {}, {}, {}},
        {"131;30.004;", false, {}, {}, {}},          // the same to two decimals
        {"131;30,00;", false, {}, {}, {}},           // written under a "," locale
        {"111;30.00;", false, 1, {}, {}},            // QV1
        {"121;30.00;", false, 2, {}, {}},            // VX2 left
        {"101;30.00;", false, 0, {}, {}},            // automatic
        {"130;30.00;", false, {}, -1, {}},           // minus sign
        {"131;30.01;", false, {}, {}, 30.01},
        {"131", false, {}, {}, 42.0},                // no coefficient: the configured one
        {"1", false, {}, {}, 42.0},                  // nor optics nor sign
        {"110;50.85;", false, 1, -1, 50.85},
        {"130;50.85;", true, {}, {}, {}},            // the first line gives the map its sign and coefficient
        {"110;50.85;", true, {}, {}, {}},            // and its optics, a QV1's too
        {"4031;30.00;", false, {}, {}, {}},          // pitch/yaw: type and sign one place later
        {"4011;30.00;", false, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dane);
        // The configured 42.0 differs from the map's 30.0 on purpose, so a file without a
        // coefficient is reported as different.
        const TStraightnessDane d = ProstoliniowoscDaneOdczyt(QString::fromLatin1(c.dane), 42.0);
        const TMapLineOpticsDifference r = MapLineOpticsDifference(d, mapa, c.pierwsza);
        EXPECT_EQ(r.typKorekty, c.typ);
        EXPECT_EQ(r.znakKorekty, c.znak);
        EXPECT_EQ(r.wspOptyki, c.wsp);
        // The optionals are tested for holding a value, not for what they hold, so a reported type
        // 0 still counts as a difference.
        EXPECT_EQ(r.any(), c.typ || c.znak || c.wsp);
    }
    // A map whose sign is minus takes files of the minus sign.
    const TStraightnessDane minus = ProstoliniowoscDaneOdczyt(QStringLiteral("130;30.00;"), 42.0);
    // The last digit 0 is read as -1, which equals the map's sign; comparing the raw digit would
    // report a difference.
    EXPECT_FALSE(MapLineOpticsDifference(minus, {3, -1, 30.0}, false).any());
    EXPECT_EQ(MapLineOpticsDifference(ProstoliniowoscDaneOdczyt(QStringLiteral("131;30.00;"), 42.0), {3, -1, 30.0}, false).znakKorekty,
              1);
    // A map of QV1 lines takes QV1 files and refuses a right VX2's.
    EXPECT_FALSE(MapLineOpticsDifference(ProstoliniowoscDaneOdczyt(QStringLiteral("111;30.00;"), 42.0), {1, 1, 30.0}, false).any());
    EXPECT_EQ(MapLineOpticsDifference(ProstoliniowoscDaneOdczyt(QStringLiteral("131;30.00;"), 42.0), {1, 1, 30.0}, false).typKorekty,
              3);
}

// ---------------------------------------------------------------- .dt4

TEST_F(StraightnessFile, GoldenFileUnderACommaLocale)
{
    // The golden bytes hold "50.85" with a point, so a writer that followed the locale would fail
    // here.
    commaLocale();
    TCykl cykl;
    cykl.Add().Punkt = [] {
        TPunkt p;
        p.Add({0.0, 0.0, 0.0});
        p.Add({50.0, 0.5, -0.25});
        p.Add({100.0, -0.125, 0.0});
        return p;
    }();
    cykl.Add().Punkt.Add({0.0, 0.25, 0.0});
    cykl.Add().Punkt.Add({100.0, 1.5, 0.0});
    // Transverse lists are never written.
    cykl[0].Punkt_X.Add({1, 2, 3});

    ASSERT_TRUE(ProstoliniowoscZapiszPlik(path("golden.dt4"), cykl, machineData(),
                                          StraightnessInfo(_prost_katowa, 2, 1, 50.85)));

    // The runs of one point are written and counted too; only the reader drops them. All errors
    // are sums of powers of two and come out exact when multiplied by 1000, which is what makes a
    // comparison of bytes possible.
    QByteArray expected;
    header(expected, QStringLiteral("121;50.85;"));
    i32(expected, 3);
    run(expected, {{0.0, 0.0, 0.0}, {50.0, 500.0, -250.0}, {100.0, -125.0, 0.0}});
    run(expected, {{0.0, 250.0, 0.0}});
    run(expected, {{100.0, 1500.0, 0.0}});
    spaceComment(expected);
    EXPECT_EQ(readAll(path("golden.dt4")), expected);

    // A flatness line writes its own run only.
    ASSERT_TRUE(ProstoliniowoscZapiszPlik(path("line.dt4"), cykl, machineData(),
                                          StraightnessInfo(_prost_wollaston, 0, 1, 30.0), 0));
    QByteArray line;
    header(line, QStringLiteral("2"));
    // The last argument chose run 0, and the count becomes 1 although the list holds three runs.
    i32(line, 1);
    run(line, {{0.0, 0.0, 0.0}, {50.0, 500.0, -250.0}, {100.0, -125.0, 0.0}});
    spaceComment(line);
    EXPECT_EQ(readAll(path("line.dt4")), line);
    // A line of one point is no profile the reader would keep: not written.
    EXPECT_FALSE(ProstoliniowoscZapiszPlik(path("short.dt4"), cykl, machineData(),
                                           StraightnessInfo(_prost_wollaston, 0, 1, 30.0), 2));
    // The refusal comes before the file is created, so no empty or partial file stays behind.
    EXPECT_FALSE(QFile::exists(path("short.dt4")));
    // Index 3 is one beyond the last run, 2, and is refused in the same way.
    EXPECT_FALSE(ProstoliniowoscZapiszPlik(path("none.dt4"), cykl, machineData(),
                                           StraightnessInfo(_prost_wollaston, 0, 1, 30.0), 3));
    EXPECT_FALSE(QFile::exists(path("none.dt4")));
}

// The file beside a DP3D test is a straightness file of its mean profiles
// (micrometres), stored as every straightness file stores millimetres, and
// refused by the same rule when it holds no profile.
TEST_F(StraightnessFile, TheFileBesideADP3DTestIsAStraightnessFileOfItsProfile)
{
    TDPData xs, ys;
    xs.Add(0.0, 500.0);
    xs.Add(50.0, -250.0);
    xs.Add(100.0, 125.0);
    // The second profile has one point fewer than the first, to show what is written where it has
    // no partner.
    ys.Add(0.0, -0.5);
    ys.Add(50.0, 1500.0);
    ASSERT_TRUE(DP3DStraightnessFileSave(path("beside.dt4"), xs, ys, machineData()));

    QByteArray expected;
    header(expected, QStringLiteral("3"));
    i32(expected, 1);
    // Micrometres are thousandths of a millimetre, so the figures appear in the file unchanged.
    // The third point has no second value and gets 0.0.
    run(expected, {{0.0, 500.0, -0.5}, {50.0, -250.0, 1500.0}, {100.0, 125.0, 0.0}});
    spaceComment(expected);
    EXPECT_EQ(readAll(path("beside.dt4")), expected);

    TStraightnessFileContent back;
    ASSERT_TRUE(ProstoliniowoscOdczytPlik(path("beside.dt4"), 30.0, back));
    EXPECT_EQ(back.dane.metoda, _prost_3d);
    EXPECT_EQ(back.dane.withInterferometer, true);
    ASSERT_EQ(back.runs.Count(), 1);
    // Reading divides by 1000: -250 and 1500 micrometres become -0.25 and 1.5 mm. The distance
    // stays 50.
    EXPECT_EQ(back.runs[0].Punkt[1], (TP{50.0, -0.25, 1.5}));

    struct Case {
        const char* what;
        int points;
    };
    // Two points are the least that make a profile, so both counts below that are tried.
    for (const Case& c : {Case{"no point", 0}, Case{"one point", 1}}) {
        SCOPED_TRACE(c.what);
        TDPData few;
        for (int i = 0; i < c.points; ++i)
            few.Add(i, 1.0);
        // The check and the save must agree, so that a caller can ask beforehand whether a file
        // will be written.
        EXPECT_FALSE(HasStraightnessProfile(DP3DStraightnessRuns(few, few)));
        EXPECT_FALSE(DP3DStraightnessFileSave(path("few.dt4"), few, few, machineData()));
        EXPECT_FALSE(QFile::exists(path("few.dt4")));
    }
    EXPECT_TRUE(HasStraightnessProfile(DP3DStraightnessRuns(xs, ys)));
}

TEST_F(StraightnessFile, ReadingKeepsRunsOfTwoPointsOrMore)
{
    QByteArray bytes;
    header(bytes, QStringLiteral("4111;30,00;"));
    // The count covers all the runs that follow, including the two the reader will drop; it has to
    // step over those to reach the fourth.
    i32(bytes, 4);
    run(bytes, {{10.0, 500.0, 0.0}, {35.0, 1500.0, -250.0}, {60.0, 0.0, 0.0}});
    run(bytes, {{10.0, 1.0, 0.0}});  // one point: dropped
    run(bytes, {});                  // empty: dropped
    run(bytes, {{10.0, 250.0, 125.0}, {35.0, -125.0, 0.0}});
    spaceComment(bytes);
    ASSERT_TRUE(writeAll(path("read.dt4"), bytes));

    TStraightnessFileContent c;
    ASSERT_TRUE(ProstoliniowoscOdczytPlik(path("read.dt4"), 42.0, c));
    // The number written in the file is kept beside the number of runs kept, so the difference
    // tells how many were dropped.
    EXPECT_EQ(c.runsInFile, 4);
    EXPECT_EQ(c.liczbaCykli(), 2);
    ASSERT_EQ(c.runs.Count(), 2);
    EXPECT_EQ(c.runs[0].Punkt[1], (TP{35.0, 1.5, -0.25}));
    // This is the fourth run of the file; the kept runs close up without gaps.
    EXPECT_EQ(c.runs[1].Punkt[0], (TP{10.0, 0.25, 0.125}));
    // The base length is the spacing of the points, 35 - 10 = 25, and not the distance of the
    // first point, 10.
    EXPECT_EQ(c.dlugoscPodstawki, 25.0);
    EXPECT_EQ(c.dane.metoda, _prost_pitch);
    EXPECT_EQ(c.dane.katUnit, _aurad);
    // The file's 30,00 wins over the configured 42.0 passed to the reader.
    EXPECT_EQ(c.dane.wspOptyki, 30.0);
    EXPECT_EQ(c.header.Nazwa, QStringLiteral("Frezarka"));

    // Taken over: the stores are re-dimensioned to the runs kept.
    TCykl Cykl, Prost, Nr;
    TStraightnessStores stores{Cykl, Prost, Nr};
    PomiarProstoliniowoscKasuj(stores, -1, 7);
    EXPECT_EQ(ProstoliniowoscPrzyjmijPlik(stores, c), 2);
    EXPECT_EQ(Cykl.Count(), 2);
    EXPECT_EQ(Prost.Count(), 2);
    ASSERT_EQ(Nr.Count(), 2);
    // After the file is taken over, the list by point number holds the same points as the run
    // itself.
    EXPECT_EQ(Nr[1].Punkt, Cykl[1].Punkt);
}

TEST_F(StraightnessFile, ThreeDFileIsReDimensionedToo)
{
    // The stores hold 12 empty runs before; the file brings three.
    TCykl cykl;
    for (int r = 0; r < 12; ++r)
        cykl.Add();
    TCykl runs;
    for (int r = 0; r < 3; ++r) {
        TPunkt& p = runs.Add().Punkt;
        // The distances are shifted by the run's number, so runs stored in the wrong order would
        // not compare equal.
        for (int i = 0; i < 5; ++i)
            p.Add({i * 10.0 + r, 0.001 * i, -0.002 * i});
    }
    ASSERT_TRUE(ProstoliniowoscZapiszPlik(path("3d.dt4"), runs, machineData(),
                                          StraightnessInfo(_prost_3d, 0, 1, 30.0, _asec, false)));
    TStraightnessFileContent c;
    ASSERT_TRUE(ProstoliniowoscOdczytPlik(path("3d.dt4"), 30.0, c));
    EXPECT_EQ(c.dane.metoda, _prost_3d);
    EXPECT_EQ(c.dane.withInterferometer, false);

    // These two lists are empty while the first holds 12 runs, so one call has to shrink one list
    // and grow another to three.
    TCykl Prost, Nr;
    TStraightnessStores stores{cykl, Prost, Nr};
    EXPECT_EQ(ProstoliniowoscPrzyjmijPlik(stores, c), 3);
    ASSERT_EQ(cykl.Count(), 3);
    EXPECT_EQ(Prost.Count(), 3);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 5; ++i) {
            // Distances are compared exactly because they are stored as they are. Errors are
            // multiplied by 1000 and divided again, which may change the last bit, hence the
            // tolerance below.
            EXPECT_EQ(cykl[r].Punkt[i].Dystans, runs[r].Punkt[i].Dystans);
            EXPECT_NEAR(cykl[r].Punkt[i].Xa, runs[r].Punkt[i].Xa, 1e-15);
            EXPECT_NEAR(cykl[r].Punkt[i].Xr, runs[r].Punkt[i].Xr, 1e-15);
        }
}

TEST_F(StraightnessFile, BrokenFilesFailAndChangeNothing)
{
    QByteArray full;
    header(full, QStringLiteral("2"));
    i32(full, 1);
    run(full, {{0, 1, 2}, {1, 2, 3}});
    spaceComment(full);

    TStraightnessFileContent c;
    // A mark that no file here could produce. Finding it afterwards shows that a failed read left
    // the caller's object alone.
    c.runsInFile = 77;
    // The second case loses 10 of the last point's 24 bytes. The third announces 100,000,000
    // points, which would fill 2.4 GB, and ends right there.
    const std::vector<QByteArray> broken = {
        QByteArray(),
        full.left(full.size() - 256 - 10),  // cut inside the points
        [&] {                               // a run count far beyond the bytes
            QByteArray b;
            header(b, QStringLiteral("2"));
            i32(b, 1);
            i32(b, 100000000);
            return b;
        }(),
    };
    for (std::size_t k = 0; k < broken.size(); ++k) {
        ASSERT_TRUE(writeAll(path("broken.dt4"), broken[k]));
        EXPECT_FALSE(ProstoliniowoscOdczytPlik(path("broken.dt4"), 30.0, c)) << k;
        EXPECT_EQ(c.runsInFile, 77) << k;
    }
    EXPECT_FALSE(ProstoliniowoscOdczytPlik(path("missing.dt4"), 30.0, c));

    // Runs, but none of two points: nothing to show, refused.
    QByteArray shortRuns;
    header(shortRuns, QStringLiteral("2"));
    // The layout is complete and the count is right, so this file is refused for its content, not
    // for damage.
    i32(shortRuns, 2);
    run(shortRuns, {{0, 1, 2}});
    run(shortRuns, {});
    spaceComment(shortRuns);
    ASSERT_TRUE(writeAll(path("short.dt4"), shortRuns));
    EXPECT_FALSE(ProstoliniowoscOdczytPlik(path("short.dt4"), 30.0, c));
    EXPECT_EQ(c.runsInFile, 77);
}

// ---------------------------------------------------------------- text import

TEST_F(StraightnessFile, AngularDeviceTextImport)
{
    commaLocale();  // the file's "." holds whatever the settings
    // Empty lines and lines of blanks are passed over and take no number, so the second reading
    // gets distance 1 and not 3.
    ASSERT_TRUE(writeAll(path("dev.txt"), "12.5;-3.0\r\n\r\n  \r\n-1;2.25\r\n\r\n"));
    const TAngularDeviceImport r = LoadDataFromAngularDevice(path("dev.txt"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.runs.Count(), 1);
    const TPunkt& p = r.runs[0].Punkt;
    ASSERT_EQ(p.Count(), 2);
    // The distance is the reading's index from 0. The first number on the line goes to Xr and the
    // second to Xa, both divided by 1000: 12.5;-3.0 gives Xr 0.0125 and Xa -0.003.
    EXPECT_EQ(p[0], (TP{0.0, -0.003, 0.0125}));
    EXPECT_EQ(p[1], (TP{1.0, 0.00225, -0.001}));

    struct Bad {
        QStringList lines;
        int badLine, pointsBefore;
    };
    const std::vector<Bad> bad = {
        {{QStringLiteral("1;2"), QStringLiteral("3;x")}, 2, 1},
        {{QStringLiteral("5")}, 1, 0},
        {{QStringLiteral("1;2"), QString(), QStringLiteral("1,5;2")}, 3, 1},
        {{QStringLiteral("inf;2")}, 1, 0},
    };
    for (const Bad& b : bad) {
        const TAngularDeviceImport f = LoadDataFromAngularDeviceLines(b.lines);
        EXPECT_FALSE(f.ok) << b.lines.join(u'|').toStdString();
        EXPECT_EQ(f.badLine, b.badLine) << b.lines.join(u'|').toStdString();
        // The single run is there even after a failure and holds the readings before the bad line;
        // callers have to look at ok before using it.
        ASSERT_EQ(f.runs.Count(), 1);
        EXPECT_EQ(f.runs[0].Punkt.Count(), b.pointsBefore);
    }
    const TAngularDeviceImport missing = LoadDataFromAngularDevice(path("none.txt"));
    EXPECT_FALSE(missing.ok);
    // Zero means that no line is to blame, since real line numbers start at 1; the fault gives the
    // reason.
    EXPECT_EQ(missing.badLine, 0);
    EXPECT_EQ(missing.fault, TAngularImportFault::Unreadable);
}

// A file without a reading is no import, and a file beyond the size limit is
// refused before it is read; a file at the limit still reads.
TEST_F(StraightnessFile, AngularDeviceTextWithoutReadingsOrTooLargeIsRefused)
{
    const QByteArray line("12.5;-3.0\r\n");
    const qint64 limit = kAngularDeviceMaxFileSize;
    // Lines up to the limit, the last one padded with blanks to end exactly there.
    QByteArray atLimit = line.repeated(int(limit / line.size()));
    // The blanks go in before the closing line break, so they trail the last number and add no
    // line: the number of readings stays limit / 11.
    atLimit.insert(atLimit.size() - 2, QByteArray(int(limit - atLimit.size()), ' '));
    // If the length were off by even one byte, the cases below would no longer lie on the two
    // sides of the limit.
    ASSERT_EQ(atLimit.size(), limit);

    struct Case {
        const char* name;
        QByteArray bytes;
        TAngularImportFault fault;
        int points;
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray(), TAngularImportFault::NoReading, 0},
        {"blank lines only", QByteArray("\r\n  \r\n\t\r\n"), TAngularImportFault::NoReading, 0},
        {"one byte beyond the limit", atLimit + "1", TAngularImportFault::TooLarge, 0},
        {"readings beyond the limit", atLimit + line.repeated(1000), TAngularImportFault::TooLarge, 0},
        {"at the limit", atLimit, TAngularImportFault::None, int(limit / line.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path("dev.txt"), c.bytes));
        const TAngularDeviceImport r = LoadDataFromAngularDevice(path("dev.txt"));
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.ok, c.fault == TAngularImportFault::None);
        EXPECT_EQ(r.badLine, 0);
        // A file beyond the limit yields no points at all, even though its first lines could have
        // been read.
        EXPECT_EQ(r.points(), c.points);
        // The size is reported only when it is the reason for the refusal; for the other results
        // it stays 0.
        EXPECT_EQ(r.fileSize, c.fault == TAngularImportFault::TooLarge ? qint64(c.bytes.size()) : 0);
    }

    // A file far beyond the limit takes no time: it is never read. Its tail
    // is a hole of zeros, no disk space.
    {
        // The inner block closes the file before it is imported, so its full length is on disk by
        // then.
        QFile f(path("huge.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(line), line.size());
        ASSERT_TRUE(f.resize(qint64(100) * 1024 * 1024));
    }
    // The counter covers the whole process, so only the difference around the call tells anything.
    // The 4 MiB allowed leave room for small reads but lie far below the 100 MiB of the file.
    const qint64 readBefore = testsupport::BytesReadByProcess();
    const TAngularDeviceImport huge = LoadDataFromAngularDevice(path("huge.txt"));
    EXPECT_LT(testsupport::BytesReadByProcess() - readBefore, qint64(4) * 1024 * 1024) << "read before it was refused";
    EXPECT_EQ(huge.fault, TAngularImportFault::TooLarge);
    EXPECT_EQ(huge.fileSize, qint64(100) * 1024 * 1024);
    EXPECT_EQ(huge.points(), 0);

    // Lines handed over: no line, or blank ones, is no reading either.
    for (const QStringList& lines : {QStringList{}, QStringList{QString(), QStringLiteral("  ")}}) {
        const TAngularDeviceImport r = LoadDataFromAngularDeviceLines(lines);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fault, TAngularImportFault::NoReading);
    }
}

// ---------------------------------------------------------------- text export

TEST_F(StraightnessFile, ExportOfRunsOfDifferentLength)
{
    // The exported texts depend on these two globals, so they are set to known values; SetUp has
    // registered both already.
    setDecimalSeparator(u'.');
    Dystans_Unit = _mm;
    TCykl runs;
    // The short run comes last, so its missing tenth point falls at the end of a row. Every point
    // of a run has the same error, which makes the mean the same in each row.
    for (int n : {10, 10, 9}) {
        TPunkt& p = runs.Add().Punkt;
        for (int i = 0; i < n; ++i)
            p.Add({i * 10.0, 0.001 * n, 0.0});
    }
    const QStringList lines = ProstoliniowoscExportLines(runs, machineData(), false);
    // 11 machine lines, notes caption, one note, run numbers, columns, 10 point lines,
    // mean caption, mean columns, 9 mean lines.
    ASSERT_EQ(lines.size(), 11 + 2 + 2 + 10 + 2 + 9);
    // Fifteen lines come before the points and these are numbered from 0, so this is the tenth
    // row, beginning with "9.". The run of nine points has nothing there and shows dashes.
    const QString last = lines.at(11 + 2 + 2 + 9);
    EXPECT_TRUE(last.startsWith(u"9.\t")) << last.toStdString();
    EXPECT_TRUE(last.endsWith(u"\t\t--\t--")) << last.toStdString();
    // One row earlier all three runs still have a point, so no dashes may appear.
    EXPECT_EQ(lines.at(11 + 2 + 2 + 8).count(u"--"), 0);
    EXPECT_EQ(lines.at(11 + 2).count(u'\t'), 1 + 3 * 2 + 2 * 2);  // run numbers
    // Mean of 0.010, 0.010, 0.009 at every common point.
    const QStringList mean = lines.last().split(u'\t');
    ASSERT_EQ(mean.size(), 4);
    // The mean is formed only where every run has a point: nine rows, the last with index 8 at
    // distance 80.
    EXPECT_EQ(mean.at(0), QStringLiteral("8."));
    EXPECT_EQ(mean.at(1), DystToStr(_mm, 80.0));
    // The expected mean is added up run by run and then divided, about 0.00967 mm, and goes
    // through the same unit conversion as the export so that the texts can be compared.
    EXPECT_EQ(mean.at(2), DystToStr(TypDystansUnit(_typ_odchylka, false), (0.001 * 10 + 0.001 * 10 + 0.001 * 9) / 3));

    ASSERT_TRUE(ProstoliniowoscZapiszTekst(path("export.txt"), runs, machineData(), false));
    const QByteArray bytes = readAll(path("export.txt"));
    // The last line is closed with a line break too, so there are as many breaks as lines.
    EXPECT_EQ(bytes.count("\r\n"), lines.size());
}

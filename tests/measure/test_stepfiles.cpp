/*
 * Checks, down to single bytes, how measurement files are read, refused and written: cycle files,
 * the older flatness layout, point and velocity files, and the positioning page's open, append,
 * save and text export. Helper functions build file bytes by hand; a test feeds them to a reader
 * or compares them with a writer's output, then looks at the values and at the state left behind.
 * Where a refusal is expected, the outputs usually start with marker values, so a partial change
 * shows. Readers and page functions take mode, flags and angle unit from a TStepFileState or, when
 * none is passed, from program globals, which the StepFiles fixture saves and restores.
 */
#include "measure/positioning/pointstore.h"
#include "measure/positioning/stepfiles.h"
#include "core/readrefusal.h"
#include "measure/straightness/flatnessmapheader.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "tests/support/filebytes.h"
#include "tests/support/globalstate.h"
#include "tests/support/refusingfolder.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/lestream.h"
#include "core/messenger.h"
#include "core/numberformat.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace zyl;

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Stands for a value that was not measured. The page functions store deviations times 1000, so the
// same mark is 1e15 in a positioning file and 1e12 again after opening. OdczytDaneCykl and
// ZapisDaneCykl do not scale, which is why tests of those two meet 1e15 in memory as well.
constexpr double kUnmeasured = 1e12;

// ---------------------------------------------------------------- byte fixtures

using Bytes = testsupport::TFileBytes;

// The old 646-byte header block: fixed short strings (length byte + text).
QByteArray oldHeaderBlock(const QByteArray& nazwa, const QByteArray& operatorName)
{
    // Filled with zeros first, so each field not set below reads as a short string of length 0.
    QByteArray b(646, '\0');
    // The name's length byte is at 0 and its text starts at 1; the operator's length byte is at
    // 42. A name may therefore have at most 41 bytes before it would run into the next field.
    // "Frezarka" puts 8 at offset 0 and fills offsets 1 to 8.
    b[0] = char(nazwa.size());
    std::memcpy(b.data() + 1, nazwa.constData(), size_t(nazwa.size()));
    b[42] = char(operatorName.size());
    std::memcpy(b.data() + 43, operatorName.constData(), size_t(operatorName.size()));
    return b;
}

// The 1187-byte header block with its tag.
QByteArray v2HeaderBlock(const QByteArray& dane, const QByteArray& nazwa)
{
    QByteArray b(1187, '\0');
    const QByteArray tag("MACHINE_DATA_NEW_VERSION");
    // The tag is 24 characters long, so offset 0 holds 24 and the text ends at offset 24; the
    // bytes up to 90 stay zero.
    b[0] = char(tag.size());
    std::memcpy(b.data() + 1, tag.constData(), size_t(tag.size()));
    // Dane has its length at 91 and its text from 92, and the name's length byte follows at 101,
    // which leaves Dane 9 bytes at most. The copies do not check this, so callers must pass texts
    // that fit.
    b[91] = char(dane.size());
    std::memcpy(b.data() + 92, dane.constData(), size_t(dane.size()));
    b[101] = char(nazwa.size());
    std::memcpy(b.data() + 102, nazwa.constData(), size_t(nazwa.size()));
    return b;
}

// Builds a list in one expression through Add, so that expected and measured lists can be written
// inline in the order their points have in the file.
TPunkt pass(std::initializer_list<TP> points)
{
    TPunkt p;
    for (const TP& x : points)
        p.Add(x);
    return p;
}

// Copies a list into a plain vector, which lets a test compare all points at once with a literal,
// including their number and order.
std::vector<TP> points(const TPunkt& p) { return {p.begin(), p.end()}; }

// Gives the machine data that the writers store. Its values have to match what Bytes::header puts
// into the hand-built files, because several tests compare a file written from this header with
// those bytes. Change one side and the byte comparisons fail.
TDane_Maszyna sampleHeader(const QString& dane)
{
    TDane_Maszyna d;
    d.Wersja = QStringLiteral("MACHINE_DATA_NEW_VERSION_V3");
    d.Dane = dane;
    // The ł lies outside ASCII, so a wrong text encoding shows up in the name: the text export
    // test expects it as the single Windows-1250 byte 0xB3.
    d.Nazwa = QStringLiteral("Maszyna ł");
    d.Nr_Seryjny = QStringLiteral("SN-1");
    d.Operator = QStringLiteral("Op");
    d.Firma = QStringLiteral("Firma");
    d.Data = QStringLiteral("2024/01/02 10:11:12");
    d.Os = QStringLiteral("X");
    d.Temperatura_Powietrza = QStringLiteral("20.1 °C");
    d.Temperatura_Materialu = QStringLiteral("20.2 °C");
    d.Wilgotnosc = QStringLiteral("45%");
    d.Cisnienie = QStringLiteral("1013.2 hPa");
    d.Temperatura_Odniesienia = QStringLiteral("20.00 °C");
    // Five remarks with gaps in between: the round trip must bring back the empty ones in their
    // places, while the text export is expected to print only "uwaga 1" and "uwaga 3".
    d.Informacje = {QStringLiteral("uwaga 1"), QString(), QStringLiteral("uwaga 3"), QString(), QString()};
    return d;
}

// Returns an empty array when the file cannot be opened, so a file that was not written fails the
// comparison with its expected bytes and needs no check of its own.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Program state the readers consult and set, restored after each test.
struct GlobalsGuard {
    // Each value a test or SetUp may change has to be registered here, before the change, or it
    // leaks into the tests that run later in the same process.
    GlobalsGuard()
    {
        globals.keep(activeCaptureMode);
        globals.keep(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc);
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(Kat_Unit);
        globals.keep(Dystans_Unit);
        globals.keep(Rozszerzona_Precyzja);
        globals.keep(PozycjonowanieWyswietlaczMierzonaCyfry);
        // The separator is reached through a getter and a setter rather than as a variable, so it
        // is kept by passing both.
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
    }
    testsupport::TGlobalState globals;
};

// Common ground of the tests: a temporary folder, a messenger that records what would have been
// shown, known caption texts and fixed number settings. File names may be used again within a
// test, since each write replaces the previous content.
class StepFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT ends SetUp at once, and GoogleTest then skips the test body, so no test runs
        // against a folder that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        setMessenger(&m_msg);
        // Known texts, so a test tells which message or caption was used.
        TLista_Jezyk texts;
        // Each key gets the text "T:" plus the key itself, so ErrInfo shows as "T:ErrInfo". An
        // expected message can then be written down without depending on the program's language. A
        // test that checks another caption needs its key added to this list.
        for (const char* key : {"ErrInfo", "ErrBladOdczPlikDane", "ErrBladZapPlikDane",
                                "ErrLiczPunktCyklRoz", "InfoNazwMasz", "InfoNrSer", "InfoOper",
                                "InfoFirm", "InfoDataPom", "InfoOs", "InfoTempPow", "InfoTempMat",
                                "InfoWilg", "InfoCis", "InfoTempRef", "InfoUwag", "TabPomPoz",
                                "TabPomPoz2", "TabPomPoz3", "InfoNrCykl", "InfoNr", "InfoDyst"})
            texts.Add(QString::fromLatin1(key), QStringLiteral("T:") + QString::fromLatin1(key));
        Lista_Jezyk().Merge(texts);
        // Unit, precision and digit count influence how numbers are shown, so they are pinned
        // here; the export tests compare whole lines of formatted numbers.
        Dystans_Unit = _mm;
        Rozszerzona_Precyzja = false;
        PozycjonowanieWyswietlaczMierzonaCyfry = 4;
    }
    // The messenger is a member of the fixture, so its pointer has to be withdrawn before the
    // fixture is destroyed, or the program would be left pointing at a dead object.
    void TearDown() override { setMessenger(nullptr); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes the content and returns its full path, ready to be passed to a reader. The QFile
    // closes when the function returns, so the bytes are on disk before the caller uses the path.
    QString file(const QString& name, const QByteArray& content) const
    {
        const QString p = path(name);
        QFile f(p);
        // EXPECT instead of ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }
    // Joins caption and text with a bar, in the order the messages came, so that one comparison
    // covers their number, their order and both parts.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& a : m_msg.asked)
            out << a.caption + u'|' + a.text;
        return out;
    }

    // Declared first, so it is constructed before SetUp changes any global and destroyed after the
    // other members are gone.
    GlobalsGuard m_guard;
    QTemporaryDir m_dir;
    TScriptedMessenger m_msg;
};

// The runs of a positioning file with straightness, stored values (x1000).
QByteArray transverseFixture()
{
    Bytes b;
    // Dane "1" announces three lists per run: Punkt, then Punkt_X, then Punkt_Y. Each list takes 4
    // bytes for its count and 24 for each point, here 52 bytes; six lists and the 4-byte run count
    // make 316 bytes after the header.
    b.header(QStringLiteral("1")).i32(2);
    b.list({{0, 1.5, -2.5}, {10, 3.0, 1e15}});
    b.list({{0, 0.001, 0.002}, {10, 0.003, 0.004}});
    b.list({{0, -0.001, -0.002}, {10, -0.003, -0.004}});
    b.list({{0, 4.0, 5.0}, {10, 6.0, 7.0}});
    b.list({{0, 0.1, 0.2}, {10, 0.3, 0.4}});
    b.list({{0, 0.5, 0.6}, {10, 0.7, 0.8}});
    return b.data();
}

// ---------------------------------------------------------------- cycle file: reading

TEST_F(StepFiles, CycleFileReadsEachLayoutAndSetsTheStateFromDane)
{
    // The comment starts with Polish letters and is filled up to exactly 100 characters, the
    // longest comment the reader gives back whole.
    QString longComment = QStringLiteral("Zażółć ");
    while (longComment.size() < 100)
        longComment += u'x';
    // Makes sure that each character takes one byte in Windows-1250. With an encoding of more
    // bytes per letter the text would pass the 100-byte limit and the case below would test
    // something else.
    ASSERT_EQ(EncodeWindows1250(longComment).size(), 100);

    // One file together with the state before and the state expected after it. Where neither
    // transverse flag is set, Punkt_X and Punkt_Y must come out empty.
    struct Case {
        const char* name;
        QByteArray bytes;
        TStepFileState before;
        TStepFileState after;
        int runs;
        bool transverseRead;   // Punkt_X of run 0 holds the file's own list
        bool transverseCopies; // Punkt_X of run 0 is a copy of Punkt
        QString comment;
    };
    // The straightness flag starts on here although the file has Dane "0", so the test shows that
    // the file, and not the earlier state, decides. The unit is expected to stay, as this is no
    // rotary file.
    const TStepFileState page3{TCaptureMode::positioning, true, false, _aurad};
    std::vector<Case> cases;
    {
        Bytes b;
        b.header(QStringLiteral("0")).i32(1).list({{0, 1, 2}, {5, 3, 4}});
        cases.push_back({"1D positioning, no comment", b.data(), page3, {TCaptureMode::positioning, false, false, _aurad}, 1,
                         false, true, QString()});
    }
    // Starts with the flag off, and Dane "1" has to turn it on before the runs are read: read as
    // plain lists, the two runs would take only the first two of the six lists.
    cases.push_back({"positioning with straightness", transverseFixture(), {TCaptureMode::positioning, false, false, _asec},
                     {TCaptureMode::positioning, true, false, _asec}, 2, true, false, QString()});
    cases.push_back({"MPS axis file", transverseFixture(), {TCaptureMode::multiAxisPositioning, false, false, _asec},
                     {TCaptureMode::multiAxisPositioning, true, false, _asec}, 2, true, false, QString()});
    {
        Bytes b;
        // On the straightness page Dane "3" leaves the flag as it was, here on, and still only the
        // main list is read: the transverse lists stay empty. The comment of one blank comes back
        // as a blank, not as an empty text.
        b.header(QStringLiteral("3")).i32(1).list({{0, 1, 2}}).comment(" ");
        cases.push_back({"DP3D companion on the straightness page: flag kept", b.data(),
                         {TCaptureMode::straightness, true, false, _asec}, {TCaptureMode::straightness, true, false, _asec}, 1, false, false,
                         QStringLiteral(" ")});
    }
    {
        Bytes b;
        // An empty Dane turns the flag off, in contrast to "3" in the case before, even though the
        // mode is the same.
        b.header(QString()).i32(1).list({{0, 1, 2}}).comment(EncodeWindows1250(longComment));
        cases.push_back({"empty Dane, comment of 100 characters", b.data(), {TCaptureMode::straightness, true, false, _asec},
                         {TCaptureMode::straightness, false, false, _asec}, 1, false, false, longComment});
    }
    {
        Bytes b;
        // The stored length is 255, yet only the first 100 characters are expected back. The limit
        // lies in the reader: the writer test further down fills a block with 255 bytes of text.
        b.header(QStringLiteral("5")).i32(1).list({{0, 1, 2}}).comment(QByteArray(255, 'c'), 255);
        cases.push_back({"comment longer than 100 bytes reads its first 100", b.data(),
                         {TCaptureMode::none, false, false, _asec}, {TCaptureMode::none, false, false, _asec}, 1, false, false,
                         QString(100, u'c')});
    }
    // Second character '0' means arcseconds and '1' microradians; '2', a character not known such
    // as 'x', or no second character at all gives degrees. The state starts with _mm, a unit none
    // of these files can give, so a reader that leaves the unit alone is noticed.
    for (const auto& [dane, unit] : {std::pair{"00", _asec}, std::pair{"01", _aurad},
                                     std::pair{"02", _dyst_deg}, std::pair{"0", _dyst_deg},
                                     std::pair{"0x", _dyst_deg}}) {
        Bytes b;
        b.header(QString::fromLatin1(dane)).i32(1).list({{0, 1, 2}});
        // The rotary reader starts with the flag off (a rotary test has no
        // transverse lists); the second character gives the angle unit.
        cases.push_back({dane, b.data(), {TCaptureMode::positioning, false, true, _mm}, {TCaptureMode::positioning, false, true, unit}, 1, false,
                         true, QString()});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = file(QStringLiteral("case.dt2"), c.bytes);
        TCykl runs;
        // A run from an earlier measurement. If the reader appended instead of replacing, the
        // count would be one too high and run 0 would still hold the 99s.
        runs.Add().Punkt.Add({99, 99, 99});
        TStepFileState state = c.before;
        // Has to be overwritten even when the file has no comment, in which case an empty text is
        // expected and not the old one.
        QString comment = QStringLiteral("old");
        TDane_Maszyna reg;
        ASSERT_TRUE(OdczytDaneCykl(runs, p, &reg, comment, state));
        EXPECT_EQ(runs.Count(), c.runs);
        EXPECT_EQ(comment, c.comment);
        EXPECT_EQ(state.straightness, c.after.straightness);
        EXPECT_EQ(state.katUnit, c.after.katUnit);
        EXPECT_EQ(reg.Nazwa, QStringLiteral("Maszyna ł"));
        // The fixture with six lists starts with other values than the remaining files, so it gets
        // its own checks. Its very last list must arrive as Punkt_Y of run 1, which proves that
        // the lists are dealt out in the right order.
        if (c.transverseRead) {
            EXPECT_EQ(points(runs[0].Punkt), (std::vector<TP>{{0, 1.5, -2.5}, {10, 3.0, 1e15}}));
            EXPECT_EQ(points(runs[0].Punkt_X), (std::vector<TP>{{0, 0.001, 0.002}, {10, 0.003, 0.004}}));
            EXPECT_EQ(points(runs[1].Punkt_Y), (std::vector<TP>{{0, 0.5, 0.6}, {10, 0.7, 0.8}}));
            continue;
        }
        EXPECT_EQ(runs[0].Punkt[0], (TP{0, 1, 2}));
        // In a positioning file without transverse lists both extra lists are filled with the main
        // one; in the other modes tested here they stay empty.
        if (c.transverseCopies) {
            EXPECT_EQ(runs[0].Punkt_X, runs[0].Punkt);
            EXPECT_EQ(runs[0].Punkt_Y, runs[0].Punkt);
        } else {
            EXPECT_TRUE(runs[0].Punkt_X.isEmpty());
            EXPECT_TRUE(runs[0].Punkt_Y.isEmpty());
        }
    }
}

TEST_F(StepFiles, CycleFileWithOlderHeaderLayoutsReads)
{
    // A flatness file of the new layout whose header is the 1187-byte block.
    const QByteArray aoc("methode: 1; axis number (h/v): 5 / 7; AOC: 30.00");
    Bytes b;
    b.raw(v2HeaderBlock("0", "Stara"));
    // The second run has a point count of 0. Within a cycle file this is a valid run and has to be
    // kept as an empty one, so two runs are expected and the comment block is still found behind
    // them.
    b.i32(2).list({{0, 1, 2}}).list({}).comment(aoc);
    TCykl runs;
    QString comment;
    // The flag starts on, and Dane "0" from the 1187-byte block must turn it off, just as a Dane
    // from the newer header does.
    TStepFileState state{TCaptureMode::none, true, false, _asec};
    TDane_Maszyna reg;
    ASSERT_TRUE(OdczytDaneCykl(runs, file(QStringLiteral("v2.dt5"), b.data()), &reg, comment, state));
    EXPECT_EQ(comment, QString::fromLatin1(aoc));
    EXPECT_EQ(reg.Nazwa, QStringLiteral("Stara"));
    EXPECT_EQ(reg.Dane, QStringLiteral("0"));
    EXPECT_FALSE(state.straightness);
    ASSERT_EQ(runs.Count(), 2);
    EXPECT_EQ(points(runs[0].Punkt), (std::vector<TP>{{0, 1, 2}}));
    EXPECT_TRUE(runs[1].Punkt.isEmpty());
}

// ---------------------------------------------------------------- cycle file: faults

TEST_F(StepFiles, EveryCutOfACycleFileBeforeTheEndOfItsRunsFailsAndChangesNothing)
{
    const QByteArray full = transverseFixture();
    Bytes headerOnly;
    headerOnly.header(QStringLiteral("1"));
    // Only used to say in a failure message whether the cut fell in the header or in the runs; the
    // expected result is the same for both.
    const int runsStart = headerOnly.size();

    // This test calls the reader without a state, so mode, flag and unit come from these globals.
    // The flag is off while the file's Dane "1" would turn it on, which makes a flag set too early
    // visible.
    activeCaptureMode = TCaptureMode::positioning;
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
    Is_Rotary_Pomiar = false;
    Kat_Unit = _aurad;

    // Starts with the empty file and stops one byte short of the whole. The fixture has no comment
    // block, so each of these lengths ends in the header or in the runs, and none of them is a
    // valid file.
    for (int len = 0; len < full.size(); ++len) {
        SCOPED_TRACE(len);
        const QString p = file(QStringLiteral("cut.dt2"), full.left(len));
        TCykl runs;
        runs.Add().Punkt.Add({7, 8, 9});
        QString comment = QStringLiteral("kept");
        TDane_Maszyna reg = sampleHeader(QStringLiteral("kept"));
        const TDane_Maszyna regBefore = reg;
        // Cut in the header or in the runs: either way the read fails.
        ASSERT_FALSE(OdczytDaneCykl(runs, p, &reg, comment)) << (len < runsStart ? "header" : "runs");
        ASSERT_EQ(runs.Count(), 1);
        EXPECT_EQ(points(runs[0].Punkt), (std::vector<TP>{{7, 8, 9}}));
        EXPECT_EQ(comment, QStringLiteral("kept"));
        EXPECT_EQ(reg, regBefore);
        // The file's Dane is already readable when the cut lies in the runs, so the flag may only
        // be handed over once everything behind it has been read.
        EXPECT_FALSE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
        EXPECT_EQ(Kat_Unit.load(), _aurad);
    }
    // The whole file reads and sets the program state.
    TCykl runs;
    QString comment;
    // A null pointer for the machine data is allowed: the caller then just does not get them,
    // while runs, comment and program state are still set.
    ASSERT_TRUE(OdczytDaneCykl(runs, file(QStringLiteral("full.dt2"), full), nullptr, comment));
    EXPECT_EQ(runs.Count(), 2);
    EXPECT_TRUE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
}

// The comment block of a flatness, parallelism or squareness file names its
// pattern of lines: a file that ends inside the block was cut short and is
// refused, rather than read as a file without comment (another measurement).
// A file that ends where its runs end has no comment and reads.
TEST_F(StepFiles, ACycleFileCutInsideItsCommentBlockIsRefused)
{
    // The layout names 3 and 3 lines, so six runs are written below.
    const QString header = FormatFlatnessMapHeader(_mapa_siatka, 3, 3, 30.0);
    TCykl lines;
    for (int i = 0; i < 6; ++i)
        lines.Add().Punkt.Assign(pass({{0, 1, 2}, {10, 3, 4}}));
    const QString written = path(QStringLiteral("grid.dt5"));
    ASSERT_TRUE(ZapisDaneCykl(lines, written, header, sampleHeader(QStringLiteral("0")), {TCaptureMode::none, false}));
    const QByteArray full = readAll(written);
    // The writer puts the comment block last and always in full size, so subtracting that size
    // from the file's end gives the place where the runs stop.
    const qsizetype runsEnd = full.size() - kCommentBlockSize;

    struct Case {
        qsizetype blockBytes;  // of the comment block still there
        bool reads;
        QString comment;
    };
    // The block has 256 bytes. With 0 left there is no comment and the file reads. 1 leaves just
    // the length byte; 101 would hold the length and all 100 characters the reader uses, but is
    // refused as well, since the block must be complete. One byte short is refused, the full size
    // reads.
    const Case cases[] = {
        {0, true, QString()},
        {1, false, {}},
        {100, false, {}},
        {101, false, {}},
        {kCommentBlockSize - 1, false, {}},
        {kCommentBlockSize, true, header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockBytes);
        const QString p = file(QStringLiteral("cut.dt5"), full.left(runsEnd + c.blockBytes));
        TCykl runs;
        runs.Add().Punkt.Add({7, 8, 9});
        QString comment = QStringLiteral("kept");
        TDane_Maszyna reg = sampleHeader(QStringLiteral("kept"));
        const TDane_Maszyna regBefore = reg;
        // Flag and unit differ from what a successful read would leave at least in the flag, as
        // the file's Dane is "0". A refused read has to hand the state back exactly as it was.
        TStepFileState state{TCaptureMode::none, true, false, _aurad};
        const TStepFileState stateBefore = state;
        ASSERT_EQ(OdczytDaneCykl(runs, p, &reg, comment, state), c.reads);
        if (c.reads) {
            EXPECT_EQ(runs.Count(), lines.Count());
            EXPECT_EQ(comment, c.comment);
            continue;
        }
        EXPECT_EQ(points(runs[0].Punkt), (std::vector<TP>{{7, 8, 9}}));
        EXPECT_EQ(comment, QStringLiteral("kept"));
        EXPECT_EQ(reg, regBefore);
        EXPECT_EQ(state.straightness, stateBefore.straightness);
        EXPECT_EQ(state.katUnit, stateBefore.katUnit);
    }
}

// Only the length byte says where the comment ends: the rest of the block
// is padding without meaning. A peer that pads with blanks, or a comment
// shortened in place over its old text, writes a valid file that reads
// with the stored comment, whatever the padding holds.
TEST_F(StepFiles, TheCommentBlockIsReadToItsStoredLengthWhateverItsPaddingHolds)
{
    const QByteArray layout = FormatFlatnessMapHeader(_mapa_siatka, 5, 4, 50.85).toLatin1();
    const QByteArray older = FormatFlatnessMapHeader(_mapa_koperta_rozszerzona, 12, 11, 30.0).toLatin1();
    // The cases below take the tail of the longer text as padding and lower its length byte to the
    // shorter size. Both need the second text to be longer, or they would test nothing.
    ASSERT_GT(older.size(), layout.size());
    struct Case {
        const char* what;
        QByteArray text;     // the bytes after the length byte that are text
        int lengthByte;      // -1: the text's length
        QByteArray padding;  // repeated to the block's end after the text
        QString comment;
    };
    // The padding with a zero byte is given with its size of 4, because a QByteArray made from a
    // bare literal would stop at that zero. In the case beyond the stored length the same bytes
    // stay in place and just the length byte goes down, so the expected comment is the front part
    // of the longer text.
    const Case cases[] = {
        {"blanks after the text", layout, -1, " ", QString::fromLatin1(layout)},
        {"older, longer text after the text", layout, -1, older.mid(layout.size()), QString::fromLatin1(layout)},
        {"any bytes after the text", layout, -1, QByteArray("\xFF\x01x\0", 4), QString::fromLatin1(layout)},
        // The length lowered over the same bytes: the comment is what it says.
        {"text beyond the stored length", older, int(layout.size()), QByteArray(), QString::fromLatin1(older.left(layout.size()))},
        {"length 0 before old text", older, 0, QByteArray(), QString()},
        {"length 0, zeros", QByteArray(), 0, QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b;
        b.header(QStringLiteral("0")).i32(2).list({{0, 1, 2}, {10, 3, 4}}).list({});
        b.comment(c.text, c.lengthByte, c.padding);
        // The content of the padding must not matter for either setting: a block is there in full,
        // so Required is met too, even with a length of 0.
        for (TCommentBlock block : {TCommentBlock::Optional, TCommentBlock::Required}) {
            TCykl runs;
            QString comment = QStringLiteral("kept");
            TStepFileState state{TCaptureMode::none, false, false, _asec};
            // Starts a new read for the refusal record. The reason is taken only when the
            // assertion fails, as GoogleTest evaluates the streamed text in that case alone.
            BeginFileRead();
            ASSERT_TRUE(OdczytDaneCykl(runs, file(QStringLiteral("padded.dt5"), b.data()), nullptr, comment, state, block))
                << TakeReadRefusal().reason.toStdString();
            EXPECT_EQ(comment, c.comment);
            ASSERT_EQ(runs.Count(), 2);
            EXPECT_EQ(points(runs[0].Punkt), (std::vector<TP>{{0, 1, 2}, {10, 3, 4}}));
            EXPECT_TRUE(runs[1].Punkt.isEmpty());
        }
    }
    // A stored comment read back from blanks after it names the map's layout.
    Bytes b;
    b.header(QStringLiteral("0")).i32(1).list({{0, 1, 2}}).comment(layout, -1, " ");
    TCykl runs;
    QString comment;
    ASSERT_TRUE(OdczytDaneCykl(runs, file(QStringLiteral("blanks.dt5"), b.data()), nullptr, comment));
    // The 30.0 passed to the parser differs from the 50.85 in the text, so the last check shows
    // that the value came from the file's comment.
    const TFlatnessMapHeader h = ParseFlatnessMapHeader(comment, 30.0);
    EXPECT_EQ(h.metoda, _mapa_siatka);
    EXPECT_EQ(h.H, 5);
    EXPECT_EQ(h.V, 4);
    EXPECT_DOUBLE_EQ(h.wspOptyki, 50.85);
}

// Every cycle-file kind, damaged one byte at a time (each byte zeroed) and
// cut at every length: the reader either refuses the bytes or takes exactly
// what they hold (the runs as their writer writes them, the comment as the
// block's length byte says). A flatness file cut where its layout block
// begins once read as one without a layout.
TEST_F(StepFiles, DamagedCycleFilesOfEveryKindAreReadAsWrittenOrRefused)
{
    // One sort of cycle file: its content, the layout its writer uses, the state its reader starts
    // with and whether the comment block may be left out.
    struct Kind {
        const char* name;
        TCykl runs;
        QString dane;
        QString comment;
        RunLayout layout;
        TStepFileState before;
        TCommentBlock block;
    };
    std::vector<Kind> kinds;
    {
        // Two lines with points and four still empty, six in all as the 3 and 3 layout needs. Its
        // writer always stores the layout text, hence Required.
        Kind k{"flatness lines", {}, QStringLiteral("0"), FormatFlatnessMapHeader(_mapa_siatka, 3, 3, 30.0),
               {TCaptureMode::none, false}, {TCaptureMode::none, false, false, _asec}, TCommentBlock::Required};
        k.runs.Add().Punkt.Assign(pass({{0, 1, 2}, {10, -3, 4}, {20, 5, -6}}));
        k.runs.Add().Punkt.Assign(pass({{0, 7, 8}, {10, 9, 10}, {20, -11, 12}}));
        for (int i = 0; i < 4; ++i)
            k.runs.Add();
        kinds.push_back(std::move(k));
    }
    {
        Kind k{"straightness", {}, QStringLiteral("3"), QStringLiteral(" "), {TCaptureMode::straightness, false},
               {TCaptureMode::straightness, false, false, _asec}, TCommentBlock::Optional};
        k.runs.Add().Punkt.Assign(pass({{0, 1, 2}, {50, -3, 4}, {100, 5, -6}}));
        k.runs.Add();
        kinds.push_back(std::move(k));
    }
    {
        // The file has no comment block, so the runs go right up to its end. The reader starts
        // with the flag off while the layout written has it on; Dane "1" closes that gap.
        Kind k{"positioning with straightness", {}, QStringLiteral("1"), QString(), {TCaptureMode::positioning, true},
               {TCaptureMode::positioning, false, false, _asec}, TCommentBlock::Optional};
        TC& c = k.runs.Add();
        c.Punkt.Assign(pass({{0, 1500, -2500}, {10, 3000, 1e15}}));
        c.Punkt_X.Assign(pass({{0, 0.001, 0.002}, {10, 0.003, 0.004}}));
        c.Punkt_Y.Assign(pass({{0, -0.001, -0.002}, {10, -0.003, -0.004}}));
        kinds.push_back(std::move(k));
    }

    const auto write = [](const TCykl& runs, const TDane_Maszyna& header, const QString& comment, const RunLayout& l) {
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        WriteCycleStream(b, runs, header, comment, l);
        return out;
    };
    // The content the reader takes from `bytes`, or none.
    const auto read = [](const QByteArray& bytes, const Kind& k) -> std::optional<std::pair<TCycleFileContent, RunLayout>> {
        // QBuffer wants a pointer to an array it may change, and the argument is const, so the
        // bytes are copied. The state is a copy too, which lets each damaged file start from the
        // same conditions.
        QByteArray copy = bytes;
        QBuffer b(&copy);
        b.open(QIODevice::ReadOnly);
        TStepFileState state = k.before;
        try {
            TCycleFileContent c = ReadCycleStream(b, state, k.block);
            // The layout is taken after the read. Damage in Dane can make the reader choose
            // another layout than the kind's own, and the runs have to be written back under the
            // one that was really used.
            return std::pair{std::move(c), state.layout()};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };

    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QByteArray full = write(k.runs, sampleHeader(k.dane), k.comment, k.layout);
        {
            // The undamaged bytes must read completely first; otherwise a reader that refuses
            // everything would pass the whole loop below.
            const auto whole = read(full, k);
            ASSERT_TRUE(whole);
            EXPECT_EQ(whole->first.comment, k.comment);
            EXPECT_EQ(whole->first.runs.Count(), k.runs.Count());
        }
        // For a kind with a comment the last 256 bytes are the block. Without one the runs end
        // where the file ends, so this equals the full size.
        const qsizetype runsEnd = k.comment.isEmpty() ? full.size() : full.size() - kCommentBlockSize;
        int taken = 0;
        for (qsizetype at = 0; at < full.size(); ++at) {
            // Zeroing a byte that is already zero changes nothing, so such a place would only
            // repeat the whole file.
            if (full[at] == '\0')
                continue;
            QByteArray damaged = full;
            damaged[at] = '\0';
            const auto got = read(damaged, k);
            if (!got)
                continue;
            ++taken;
            SCOPED_TRACE(at);
            // What is read is what the bytes hold: the header and the runs
            // as their writer writes them, then nothing or a whole block
            // whose stored text is the comment.
            const QByteArray runsBytes = write(got->first.runs, got->first.header, QString(), got->second);
            ASSERT_TRUE(damaged.startsWith(runsBytes));
            const QByteArray rest = damaged.mid(runsBytes.size());
            // Nothing is left behind the runs. Such a result is allowed only with an empty comment
            // and for a kind whose block is optional.
            if (rest.isEmpty()) {
                EXPECT_TRUE(got->first.comment.isEmpty());
                EXPECT_EQ(k.block, TCommentBlock::Optional);
            } else {
                ASSERT_GE(rest.size(), kCommentBlockSize);
                // Through unsigned char, because plain char may be signed: a stored length above
                // 127, such as 255, would otherwise turn negative.
                const int stored = static_cast<unsigned char>(rest[0]);
                EXPECT_EQ(got->first.comment, DecodeWindows1250(rest.mid(1, std::min(stored, kCommentReadLength))));
            }
            // A value changed in place keeps the rest of the file where its
            // writer put it.
            if (rest.size() == full.size() - runsEnd && at != runsEnd) {
                EXPECT_EQ(got->first.comment, k.comment);
            }
        }
        // Only a value changed in place can be read: no check sum tells it.
        EXPECT_LT(taken, full.size() / 2);
        // Cut anywhere: refused, unless the cut took exactly a comment
        // block the kind may go without.
        for (qsizetype len = 0; len < full.size(); ++len) {
            SCOPED_TRACE(len);
            const auto got = read(full.left(len), k);
            // For straightness exactly one length reads, the one that drops the whole block. For
            // flatness none does, since the block is required. For positioning runsEnd is the full
            // size, which the loop does not reach, so each cut is refused.
            EXPECT_EQ(bool(got), len == runsEnd && k.block == TCommentBlock::Optional);
        }
    }
}

// A flatness file cut where its layout block begins is refused: its writer
// always writes the layout. Other cycle files without a comment still read,
// and a block with the length 0 is an empty comment in either kind.
TEST_F(StepFiles, TheCommentBlockIsRequiredWhereTheWriterAlwaysWritesIt)
{
    TCykl lines;
    for (int i = 0; i < 6; ++i)
        lines.Add().Punkt.Assign(pass({{0, 1, 2}, {10, 3, 4}}));
    const QString written = path(QStringLiteral("grid.dt5"));
    ASSERT_TRUE(ZapisDaneCykl(lines, written, FormatFlatnessMapHeader(_mapa_siatka, 3, 3, 30.0),
                              sampleHeader(QStringLiteral("0")), {TCaptureMode::none, false}));
    const QByteArray full = readAll(written);
    const QByteArray runsOnly = full.left(full.size() - kCommentBlockSize);
    QByteArray zeroedLength = full;
    // runsOnly ends where the block starts, so its size is the offset of the block's length byte.
    zeroedLength[runsOnly.size()] = '\0';
    QByteArray zeroedText = full;
    // Offset 0 of the block is the length and the text starts at offset 1, so this clears the
    // third character of the comment. Zeros are accepted as padding, but not inside the stored
    // text.
    zeroedText[runsOnly.size() + 3] = '\0';

    struct Case {
        const char* name;
        QByteArray bytes;
        TCommentBlock block;
        bool reads;
        QString comment;
    };
    const QString layout = FormatFlatnessMapHeader(_mapa_siatka, 3, 3, 30.0);
    // The same bytes, ending where the runs end, appear twice: refused when the block is required,
    // read with an empty comment when it is optional. The last two cases carry extra bytes behind
    // a whole block, and the comment still comes from the first block.
    const Case cases[] = {
        {"whole, required", full, TCommentBlock::Required, true, layout},
        {"cut where the block begins, required", runsOnly, TCommentBlock::Required, false, {}},
        {"cut where the block begins, optional", runsOnly, TCommentBlock::Optional, true, QString()},
        // A length of 0 is an empty comment, whatever the block holds after it.
        {"length byte zeroed, optional", zeroedLength, TCommentBlock::Optional, true, QString()},
        {"length byte zeroed, required", zeroedLength, TCommentBlock::Required, true, QString()},
        {"a zero byte in the comment", zeroedText, TCommentBlock::Optional, false, {}},
        {"cut inside the block", full.left(full.size() - 1), TCommentBlock::Optional, false, {}},
        // What follows a whole block is not read.
        {"a byte after the block", full + QByteArray(1, 'x'), TCommentBlock::Required, true, layout},
        {"two blocks", full + full.right(kCommentBlockSize), TCommentBlock::Optional, true, layout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCykl runs;
        runs.Add().Punkt.Add({7, 8, 9});
        QString comment = QStringLiteral("kept");
        TStepFileState state{TCaptureMode::none, false, false, _asec};
        EXPECT_EQ(OdczytDaneCykl(runs, file(QStringLiteral("case.dt5"), c.bytes), nullptr, comment, state, c.block),
                  c.reads);
        if (!c.reads) {
            EXPECT_EQ(points(runs[0].Punkt), (std::vector<TP>{{7, 8, 9}}));
            EXPECT_EQ(comment, QStringLiteral("kept"));
            continue;
        }
        EXPECT_EQ(runs.Count(), lines.Count());
        EXPECT_EQ(comment, c.comment);
    }
}

TEST_F(StepFiles, LyingCountsAndMissingFilesFail)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        // The count promises over two thousand million runs while the file holds one. The reader
        // has to measure a count against the bytes that are really there.
        b.header(QStringLiteral("0")).i32(0x7FFFFFFF).list({{0, 1, 2}});
        cases.push_back({"run count far beyond the file", b.data()});
    }
    {
        Bytes b;
        // 48 bytes are room for two points of 24 bytes each, far from the number the list claims
        // to have.
        b.header(QStringLiteral("0")).i32(1).i32(0x7FFFFFFF).raw(QByteArray(48, '\0'));
        cases.push_back({"point count far beyond the file", b.data()});
    }
    {
        Bytes b;
        // Built with the writer directly, since a proper header would store the right lengths. The
        // version text is valid; the length that follows it for Dane goes beyond the 800 bytes
        // left.
        b.w().writeString(QStringLiteral("MACHINE_DATA_NEW_VERSION_V3"));
        b.w().writeI32(0x7FFFFFF0);  // Dane longer than the file
        b.raw(QByteArray(800, 'a'));
        cases.push_back({"header string too long", b.data()});
    }
    // A negative count of points is no count: read as none, the bytes
    // after it became the next pass.
    {
        Bytes b;
        b.header(QStringLiteral("0")).i32(2).i32(-1).list({{0, 1, 2}});
        cases.push_back({"negative point count of a run", b.data()});
    }
    {
        Bytes b;
        // Dane "1" makes the reader expect transverse lists, so the -2 lands where the count of
        // Punkt_X is read, behind a correct main list.
        b.header(QStringLiteral("1")).i32(1).list({{0, 1, 2}}).i32(-2).list({{0, 3, 4}});
        cases.push_back({"negative point count of a transverse pass", b.data()});
    }
    cases.push_back({"empty file", QByteArray()});
    // No writer makes a file without runs: a header alone, or zeros, is none.
    for (const auto& [name, count] : {std::pair{"no runs", 0}, std::pair{"negative run count", -3}}) {
        Bytes b;
        // The same builder gives two files: first the header and the count alone, then the same
        // with a comment block behind it. The block must not rescue a file without runs.
        b.header(QStringLiteral("0")).i32(count);
        cases.push_back({name, b.data()});
        b.comment(" ");
        cases.push_back({name, b.data()});
    }
    {
        Bytes b;
        b.raw(QByteArray(646, '\0')).i32(0);
        cases.push_back({"zeros: an empty old header, no runs", b.data()});
        cases.push_back({"4096 zero bytes", QByteArray(4096, '\0')});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCykl runs;
        QString comment;
        // Flag on, so that the files with Dane "0" would turn it off if any of them were taken. It
        // must still be on after each refusal.
        TStepFileState state{TCaptureMode::positioning, true, false, _asec};
        EXPECT_FALSE(OdczytDaneCykl(runs, file(QStringLiteral("lie.dt2"), c.bytes), nullptr, comment, state));
        EXPECT_EQ(runs.Count(), 0);
        EXPECT_TRUE(state.straightness);
    }
    TCykl runs;
    QString comment;
    EXPECT_FALSE(OdczytDaneCykl(runs, path(QStringLiteral("missing.dt2")), nullptr, comment));
}

// ---------------------------------------------------------------- cycle file: writing

TEST_F(StepFiles, CycleFileWriterProducesTheLayoutByteForByte)
{
    TCykl runs;
    TC& r0 = runs.Add();
    // These values go to the file as they are. The stored 1e15 is equal to the 1e15 given here,
    // which shows that ZapisDaneCykl does no scaling; this is the business of the page's save.
    r0.Punkt = pass({{0, 1.5, -2.5}, {10, 3.0, 1e15}});
    r0.Punkt_X = pass({{0, 0.001, 0.002}, {10, 0.003, 0.004}});
    r0.Punkt_Y = pass({{0, -0.001, -0.002}, {10, -0.003, -0.004}});
    TC& r1 = runs.Add();
    r1.Punkt = pass({{0, 4.0, 5.0}, {10, 6.0, 7.0}});
    r1.Punkt_X = pass({{0, 0.1, 0.2}, {10, 0.3, 0.4}});
    r1.Punkt_Y = pass({{0, 0.5, 0.6}, {10, 0.7, 0.8}});
    const TDane_Maszyna header = sampleHeader(QStringLiteral("1"));

    // Transverse layout, no comment: exactly the hand-built file.
    const QString p = path(QStringLiteral("w.dt2"));
    ASSERT_TRUE(ZapisDaneCykl(runs, p, QString(), header, RunLayout{TCaptureMode::positioning, true}));
    EXPECT_EQ(readAll(p), transverseFixture());

    // Straightness page: the main lists only, and the comment block.
    ASSERT_TRUE(ZapisDaneCykl(runs, p, QStringLiteral("Zażółć"), header, RunLayout{TCaptureMode::straightness, true}));
    Bytes b;
    b.header(QStringLiteral("1"));
    b.i32(2).list({{0, 1.5, -2.5}, {10, 3.0, 1e15}}).list({{0, 4.0, 5.0}, {10, 6.0, 7.0}});
    const QByteArray got = readAll(p);
    // An addition of 256 bytes: the length byte and 255 bytes for text and padding. "Zażółć" is
    // six characters and, in Windows-1250, six bytes, so the length byte is 6.
    ASSERT_EQ(got.size(), b.size() + 256);
    EXPECT_EQ(got.left(b.size()), b.data());
    const QByteArray block = got.mid(b.size());
    const QByteArray text = EncodeWindows1250(QStringLiteral("Zażółć"));
    EXPECT_EQ(uint8_t(block[0]), text.size());
    EXPECT_EQ(block.mid(1, text.size()), text);

    // A comment beyond 255 bytes is cut to the block.
    const QByteArray longBlock = CommentBlock(QString(300, u'q'));
    ASSERT_EQ(longBlock.size(), 256);
    EXPECT_EQ(uint8_t(longBlock[0]), 255);
    EXPECT_TRUE(CommentBlock(QString()).isEmpty());
}

TEST_F(StepFiles, CycleFileRoundTripsUnderEachLayout)
{
    for (const TStepFileState& st :
         {TStepFileState{TCaptureMode::positioning, true, false, _asec}, TStepFileState{TCaptureMode::multiAxisPositioning, true, false, _asec},
          TStepFileState{TCaptureMode::positioning, false, false, _asec}, TStepFileState{TCaptureMode::straightness, false, false, _asec}}) {
        // Puts mode and flag into one number for the failure message, because two of the states
        // share the same mode.
        SCOPED_TRACE(int(st.mode) * 10 + st.straightness);
        TCykl runs;
        for (int i = 0; i < 3; ++i) {
            TC& r = runs.Add();
            // Run i gets i + 1 points, so the three runs have 1, 2 and 3 points. Lists of
            // different length show that each is stored with a count of its own.
            for (int k = 0; k <= i; ++k) {
                r.Punkt.Add({k * 1.25, i + 0.5, kUnmeasured});
                r.Punkt_X.Add({k * 1.25, -0.25 * k, 0.125});
                r.Punkt_Y.Add({k * 1.25, 0.75, -0.5 * i});
            }
        }
        const TDane_Maszyna header = sampleHeader(st.straightness ? QStringLiteral("1") : QStringLiteral("0"));
        const QString p = path(QStringLiteral("rt.dt2"));
        ASSERT_TRUE(ZapisDaneCykl(runs, p, QStringLiteral(" "), header, st.layout()));

        TCykl back;
        QString comment;
        TStepFileState state = st;
        state.straightness = !st.straightness;  // the file's Dane decides
        TDane_Maszyna reg;
        ASSERT_TRUE(OdczytDaneCykl(back, p, &reg, comment, state));
        EXPECT_EQ(state.straightness, st.straightness);
        EXPECT_EQ(comment, QStringLiteral(" "));
        EXPECT_EQ(reg.Nazwa, header.Nazwa);
        EXPECT_EQ(reg.Informacje, header.Informacje);
        ASSERT_EQ(back.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(back[i].Punkt, runs[i].Punkt);
            // In the other layouts the transverse lists are not in the file, so the lists set up
            // above cannot come back and are not compared.
            if (st.layout().transverse()) {
                EXPECT_EQ(back[i].Punkt_X, runs[i].Punkt_X);
                EXPECT_EQ(back[i].Punkt_Y, runs[i].Punkt_Y);
            }
        }
    }
}

TEST_F(StepFiles, WritesThatCannotBeMadeFail)
{
    TCykl runs;
    runs.Add().Punkt.Add({1, 2, 3});
    TVelValue v;
    v.Add(1.0);
    const TDane_Maszyna header = sampleHeader(QStringLiteral("0"));
    // The folders in this path do not exist. The writers must report failure and not create them,
    // which the last check confirms.
    const QString missingDir = path(QStringLiteral("no/such/dir/x.bin"));
    EXPECT_FALSE(ZapisDaneCykl(runs, missingDir, QString(), header, RunLayout{TCaptureMode::positioning, false}));
    EXPECT_FALSE(ZapisDanePunkt(runs[0].Punkt, missingDir, header));
    EXPECT_FALSE(ZapisDanePredkosc(v, missingDir, header));
    EXPECT_FALSE(ZapisDanePunkt(runs[0].Punkt, m_dir.path(), header));  // a folder, not a file
    EXPECT_FALSE(QFile::exists(missingDir));
}

// ---------------------------------------------------------------- older flatness layout

TEST_F(StepFiles, OlderFlatnessLayoutReadsAndTheCycleReaderRejectsIt)
{
    Bytes b;
    b.raw(oldHeaderBlock("Frezarka", "Jan"));
    // The older layout goes on behind its 646-byte header with one byte for the method at 646, two
    // 32-bit numbers at 647 and 651, the run count at 655 and the first list at 659.
    b.u8(1).i32(5).i32(7);
    b.i32(2).list({{0, 10, 20}, {50, 30, 40}}).list({{0, -1, -2}});
    const QString p = file(QStringLiteral("old.dt5"), b.data());

    // The flatness page tries the current reader first; it must not accept this.
    {
        TCykl runs;
        QString comment;
        TStepFileState st{TCaptureMode::none, false, false, _asec};
        EXPECT_FALSE(OdczytDaneCykl(runs, p, nullptr, comment, st));
    }

    struct Case {
        TStepFileState before;
        bool flagAfter;
    };
    // Only the mode differs between the two cases. In mode none the flag keeps its value, while in
    // positioning mode reading this file turns it off.
    for (const Case& c : {Case{{TCaptureMode::none, true, false, _asec}, true}, Case{{TCaptureMode::positioning, true, false, _asec}, false}}) {
        SCOPED_TRACE(int(c.before.mode));
        TCykl runs;
        // Starting values that none of the results expected below has, so each number must really
        // have been set by the reader.
        int metoda = -1, h = -1, v = -1;
        TDane_Maszyna reg;
        TStepFileState st = c.before;
        ASSERT_TRUE(OdczytDaneCykl_MapaPlaskosci(runs, p, metoda, h, v, reg, st));
        EXPECT_EQ(metoda, 1);
        EXPECT_EQ(h, 5);
        EXPECT_EQ(v, 7);
        EXPECT_EQ(st.straightness, c.flagAfter);
        EXPECT_EQ(reg.Nazwa, QStringLiteral("Frezarka"));
        EXPECT_EQ(reg.Operator, QStringLiteral("Jan"));
        // The hand-built block fills just the name and the operator, so this "0" is supplied by
        // the reader and not by the bytes.
        EXPECT_EQ(reg.Dane, QStringLiteral("0"));
        EXPECT_EQ(reg.Firma, QStringLiteral("--"));  // registered: empty fields shown as "--"
        ASSERT_EQ(runs.Count(), 2);
        EXPECT_EQ(points(runs[0].Punkt), (std::vector<TP>{{0, 10, 20}, {50, 30, 40}}));
        EXPECT_EQ(points(runs[1].Punkt), (std::vector<TP>{{0, -1, -2}}));
    }

    // The layout ends with its runs; a file with none is no measurement; a
    // file cut inside the runs or the counts is none either. Nothing changes.
    struct Refused {
        std::string name;
        QByteArray bytes;
    };
    std::vector<Refused> refused{{"one byte after the runs", b.data() + QByteArray(1, '\0')},
                                 {"a comment block after the runs", b.data() + CommentBlock(QStringLiteral("x"))}};
    {
        Bytes none;
        none.raw(oldHeaderBlock("Frezarka", "Jan")).u8(1).i32(5).i32(7).i32(0);
        refused.push_back({"no runs", none.data()});
    }
    refused.push_back({"4096 zero bytes", QByteArray(4096, '\0')});
    // 645 lacks one byte of the header; 646 ends before the method byte; 650 ends inside the first
    // 32-bit number; 655 ends before the run count. The file has 659 + 52 + 28 = 739 bytes, so the
    // last cut, at 738, takes one byte of the last value.
    for (int cut : {645, 646, 650, 655, int(b.size()) - 1})
        refused.push_back({"cut at " + std::to_string(cut), b.data().left(cut)});
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        TCykl runs;
        // One empty run is enough as a marker, because each refusal must leave the count at 1.
        runs.Add();
        int metoda = -1, h = -1, v = -1;
        TDane_Maszyna reg = sampleHeader(QStringLiteral("x"));
        const TDane_Maszyna before = reg;
        TStepFileState st{TCaptureMode::positioning, true, false, _asec};
        EXPECT_FALSE(OdczytDaneCykl_MapaPlaskosci(runs, file(QStringLiteral("oldrefused.dt5"), r.bytes), metoda, h, v,
                                                  reg, st));
        EXPECT_EQ(runs.Count(), 1);
        EXPECT_EQ(metoda, -1);
        EXPECT_EQ(reg, before);
        EXPECT_TRUE(st.straightness);
    }
}

// ---------------------------------------------------------------- point and velocity files

TEST_F(StepFiles, PointAndVelocityFilesReadTheirLayoutsAndRoundTrip)
{
    Bytes pts;
    // No run count here: the single list follows the header directly. The velocity file has the
    // same form, with one double per entry in place of three.
    pts.header(QStringLiteral("11")).list({{0.001, 1.5, -1.5}, {0.002, 2.5, -2.5}});
    Bytes vel;
    vel.header(QStringLiteral("0")).doubles({12.5, -3.25, 1e-9});

    // The old point, and the old velocity value further down, must be gone after the read; the
    // comparison of the whole list would show it if it stayed.
    TPunkt list;
    list.Add({5, 5, 5});
    TDane_Maszyna reg;
    ASSERT_TRUE(OdczytDanePunkt(list, file(QStringLiteral("p.dt10"), pts.data()), &reg));
    EXPECT_EQ(points(list), (std::vector<TP>{{0.001, 1.5, -1.5}, {0.002, 2.5, -2.5}}));
    EXPECT_EQ(reg.Dane, QStringLiteral("11"));

    const TDane_Maszyna untouched = sampleHeader(QStringLiteral("keep"));

    TVelValue values;
    values.Add(9);
    ASSERT_TRUE(OdczytDanePredkosc(values, file(QStringLiteral("v.dt3"), vel.data()), reg));
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()), (std::vector<double>{12.5, -3.25, 1e-9}));
    EXPECT_EQ(reg.Dane, QStringLiteral("0"));

    // Writers produce the same bytes.
    const TDane_Maszyna h11 = sampleHeader(QStringLiteral("11"));
    // Writes the list that was just read, so reading and writing are checked against the same
    // hand-built bytes.
    ASSERT_TRUE(ZapisDanePunkt(list, path(QStringLiteral("w.dt7")), h11));
    EXPECT_EQ(readAll(path(QStringLiteral("w.dt7"))), pts.data());
    ASSERT_TRUE(ZapisDanePredkosc(values, path(QStringLiteral("w.dt3")), sampleHeader(QStringLiteral("0"))));
    EXPECT_EQ(readAll(path(QStringLiteral("w.dt3"))), vel.data());

    // Cuts, an empty list and bytes after the list fail and keep list and
    // machine data: the layouts end with their list, and no writer stores an
    // empty one.
    Bytes noPoints;
    noPoints.header(QStringLiteral("11")).i32(0);
    Bytes noValues;
    noValues.header(QStringLiteral("0")).i32(0);
    for (const auto& [name, data, empty] : {std::tuple{"point", pts.data(), noPoints.data()},
                                            std::tuple{"velocity", vel.data(), noValues.data()}}) {
        std::vector<std::pair<std::string, QByteArray>> refused;
        // 10 ends in the header and size - 1 splits the last double. size - 8 removes the last
        // double exactly, so the file ends between two values and only the stored count tells that
        // something is gone.
        for (int cut : {10, int(data.size()) - 1, int(data.size()) - 8})
            refused.push_back({"cut " + std::to_string(cut), data.left(cut)});
        refused.push_back({"empty list", empty});
        refused.push_back({"one byte after the list", data + QByteArray(1, '\0')});
        // Four zero bytes have the form of another list with the count 0. They are refused too, so
        // the end of the file must be where the list ends.
        refused.push_back({"a second list after the list", data + QByteArray(4, '\0')});
        for (const auto& [what, bytes] : refused) {
            SCOPED_TRACE(std::string(name) + ": " + what);
            const QString p = file(QStringLiteral("cut.bin"), bytes);
            TPunkt l;
            l.Add({1, 1, 1});
            TVelValue vv;
            vv.Add(1);
            TDane_Maszyna r = untouched;
            // Only the reader that fits the file runs. The other list is not touched, so both
            // counts can be checked without a distinction. The name is made a std::string because
            // comparing two const char* would compare addresses.
            EXPECT_FALSE(std::string(name) == "point" ? OdczytDanePunkt(l, p, &r)
                                                      : OdczytDanePredkosc(vv, p, r));
            EXPECT_EQ(l.Count(), 1);
            EXPECT_EQ(vv.Count(), 1);
            EXPECT_EQ(r, untouched);
        }
    }
}

// ---------------------------------------------------------------- positioning page: open

struct PageStores {
    TCykl Cykl;
    TPunkt Punkty;
    TDane_Maszyna Dane_Maszyna = sampleHeader(QStringLiteral("screen"));
    bool Is_Zapisane = false;
    std::int32_t Cykl_Wyswietlany = 0;
    bool IsReversedErrorSign = false;
    bool minAuto = false;
    bool maxAuto = false;
    TRecentFileList pos;
    TRecentFileList rot;
    // Ties the members above together for the functions under test, and what those functions
    // change is then read from the members. For this reason a PageStores should stay where it was
    // created: the s of a copy would still lead to the members of the first one.
    TPositioningFileStores s{Cykl, Punkty, Dane_Maszyna, Is_Zapisane, Cykl_Wyswietlany,
                                IsReversedErrorSign, minAuto, maxAuto, pos, rot};

    // Puts runs on the screen with positions 0, 10, 20 and so on, and values that depend on run
    // and point. Needs at least one run, since Punkty is taken from run 0.
    void measure(int runs, int pointsPerRun)
    {
        for (int i = 0; i < runs; ++i) {
            TC& r = Cykl.Add();
            for (int k = 0; k < pointsPerRun; ++k)
                r.Punkt.Add({k * 10.0, 0.001 * (i + 1), -0.002 * k});
        }
        Punkty.Assign(Cykl[0].Punkt);
    }
};

// A positioning file: stored deviations in thousandths of the base unit.
QByteArray positioningFile(const QString& dane, int runs, int pointsPerRun)
{
    Bytes b;
    b.header(dane).i32(runs);
    for (int i = 0; i < runs; ++i) {
        // Writes the count and the doubles one by one. Point k of run i holds 100 + 25k, then
        // 1.5(i + 1) + k, then -2k, with the unmeasured mark 1e15 as the third value of the last
        // point. A run takes 4 + 24 bytes per point.
        b.i32(pointsPerRun);
        for (int k = 0; k < pointsPerRun; ++k) {
            b.w().writeF64(100.0 + k * 25.0);
            b.w().writeF64(1.5 * (i + 1) + k);
            b.w().writeF64(k == pointsPerRun - 1 ? 1e15 : -2.0 * k);
        }
    }
    return b.data();
}

TEST_F(StepFiles, OpeningAPositioningFileReplacesTheMeasurement)
{
    struct Case {
        const char* name;
        QString dane;
        bool rotary;
        TDystans_Unit unitAfter;
    };
    // For a linear file the unit stays as it was, _aurad, while each rotary file sets the unit
    // named by the second character of its Dane.
    for (const Case& c : {Case{"linear 1D", QStringLiteral("0"), false, _aurad},
                          Case{"rotary in degrees", QStringLiteral("02"), true, _dyst_deg},
                          Case{"rotary in arcseconds", QStringLiteral("00"), true, _asec}}) {
        SCOPED_TRACE(c.name);
        m_msg.asked.clear();
        PageStores st;
        st.measure(1, 3);
        st.IsReversedErrorSign = true;
        const QString p = file(QStringLiteral("open.dt2"), positioningFile(c.dane, 2, 4));
        // The flag starts on and the file has none of the transverse lists, so both the state and
        // the 3D selector must say so afterwards.
        TStepFileState state{TCaptureMode::positioning, true, c.rotary, _aurad};

        const TPositioningReadResult res = PozycjonowanieOdczytDanych(st.s, p, false, state);
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(res.wynik, TPositioningReadOutcome::WasReplaced);
        EXPECT_FALSE(res.selector3D);
        EXPECT_FALSE(state.straightness);
        EXPECT_EQ(state.katUnit, c.unitAfter);
        ASSERT_EQ(st.Cykl.Count(), 2);
        // Run 1 is stored with the second values 3, 4, 5, 6 and the third values 0, -2, -4, 1e15.
        // Divided by 1000 they give the numbers here, and the mark turns back into 1e12. The
        // positions are not scaled.
        EXPECT_EQ(points(st.Cykl[1].Punkt),
                  (std::vector<TP>{{100, 0.003, 0}, {125, 0.004, -0.002}, {150, 0.005, -0.004},
                                   {175, 0.006, kUnmeasured}}));
        EXPECT_EQ(st.Punkty, st.Cykl[0].Punkt);
        ASSERT_TRUE(res.punktStartowy.has_value());
        // The start point of the page is the first position in the file, here 100.
        EXPECT_EQ(*res.punktStartowy, 100.0);
        EXPECT_TRUE(st.Is_Zapisane);
        EXPECT_FALSE(st.IsReversedErrorSign);
        EXPECT_TRUE(st.minAuto && st.maxAuto);
        EXPECT_EQ(st.Dane_Maszyna.Dane, c.dane);
        // Linear and rotary files have separate lists of recent files. The opened path must be on
        // top of the right one, and the other list must stay empty.
        EXPECT_EQ((c.rotary ? st.rot : st.pos).At(0), p);
        EXPECT_TRUE((c.rotary ? st.pos : st.rot).Files().isEmpty());
    }
}

TEST_F(StepFiles, FailedOpenLeavesStoresAndProgramStateAlone)
{
    Bytes noRuns;
    noRuns.header(QStringLiteral("0")).i32(0);
    Bytes emptyFirst;
    // One run with a count of 0. The cycle reader allows empty runs, but the page refuses a file
    // whose first run has no points.
    emptyFirst.header(QStringLiteral("0")).i32(1).i32(0);
    const QByteArray good = positioningFile(QStringLiteral("0"), 2, 3);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool add;
    };
    for (const Case& c : {Case{"cut inside a run", good.left(good.size() - 5), false},
                          Case{"cut inside a run, adding", good.left(good.size() - 5), true},
                          Case{"no runs", noRuns.data(), false},
                          Case{"no runs, adding", noRuns.data(), true},
                          Case{"first run without points", emptyFirst.data(), false}}) {
        SCOPED_TRACE(c.name);
        m_msg.asked.clear();
        // Set anew for each case, because these calls pass no state and work on the globals. The
        // flag is on, whereas Dane "0" would turn it off, so a state taken over too early is seen
        // below.
        activeCaptureMode = TCaptureMode::positioningResults;
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = true;
        Is_Rotary_Pomiar = false;
        Kat_Unit = _aurad;
        PageStores st;
        st.measure(2, 3);
        st.IsReversedErrorSign = true;
        st.Is_Zapisane = false;
        // The second run is on display. A failed open must not move the display either.
        st.Cykl_Wyswietlany = 1;
        TCykl before;
        before.Assign(st.Cykl);
        const TDane_Maszyna dmBefore = st.Dane_Maszyna;

        const auto res = PozycjonowanieOdczytDanych(st.s, file(QStringLiteral("bad.dt2"), c.bytes), c.add);
        EXPECT_EQ(res.wynik, TPositioningReadOutcome::Blad);
        // The message, then the refused file with its reason on a line of its own.
        const QStringList msgs = messages();
        ASSERT_EQ(msgs.size(), 1);
        const QStringList lines = msgs[0].split(u'\n');
        ASSERT_EQ(lines.size(), 2) << msgs[0].toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("T:ErrInfo|T:ErrBladOdczPlikDane"));
        EXPECT_TRUE(lines[1].startsWith(QDir::toNativeSeparators(path(QStringLiteral("bad.dt2"))) + QStringLiteral(": ")))
            << lines[1].toStdString();
        ASSERT_EQ(st.Cykl.Count(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(st.Cykl[i].Punkt, before[i].Punkt);
        EXPECT_EQ(st.Punkty, before[0].Punkt);
        EXPECT_EQ(st.Dane_Maszyna, dmBefore);
        EXPECT_FALSE(st.Is_Zapisane);
        EXPECT_TRUE(st.IsReversedErrorSign);
        EXPECT_EQ(st.Cykl_Wyswietlany, 1);
        EXPECT_TRUE(st.pos.Files().isEmpty());
        EXPECT_TRUE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
        EXPECT_EQ(Kat_Unit.load(), _aurad);
    }
}

TEST_F(StepFiles, AppendingCyclesChecksTheirLengthAndKeepsOneSign)
{
    // Different length: refused with its message, nothing changes.
    {
        PageStores st;
        // Ten points per run on the screen against eleven in the file. The result is WasRejected
        // and not Blad: the file was readable, it just does not fit the runs already there.
        st.measure(2, 10);
        TCykl before;
        before.Assign(st.Cykl);
        TStepFileState state{TCaptureMode::positioningResults, false, false, _asec};
        const auto res = PozycjonowanieOdczytDanych(
            st.s, file(QStringLiteral("eleven.dt2"), positioningFile(QStringLiteral("0"), 1, 11)), true, state);
        EXPECT_EQ(res.wynik, TPositioningReadOutcome::WasRejected);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("T:ErrInfo|T:ErrLiczPunktCyklRoz")});
        ASSERT_EQ(st.Cykl.Count(), 2);
        EXPECT_EQ(st.Cykl[1].Punkt, before[1].Punkt);
        EXPECT_FALSE(state.straightness);
        EXPECT_TRUE(st.pos.Files().isEmpty());
    }
    // Same length: appended; the runs shown before had the reversed sign.
    {
        m_msg.asked.clear();
        PageStores st;
        st.measure(2, 4);
        TCykl measured;
        measured.Assign(st.Cykl);
        // Turns the sign of the second and third value by hand, as a page with the reversed sign
        // would hold them. The copy taken before serves as the expected result.
        for (int i = 0; i < st.Cykl.Count(); ++i)
            for (TP& p : st.Cykl[i].Punkt) {
                p.Xa = -p.Xa;
                p.Xr = -p.Xr;
            }
        st.IsReversedErrorSign = true;
        st.Is_Zapisane = true;
        const TDane_Maszyna dmBefore = st.Dane_Maszyna;
        TStepFileState state{TCaptureMode::positioningResults, false, false, _asec};
        const auto res = PozycjonowanieOdczytDanych(
            st.s, file(QStringLiteral("four.dt2"), positioningFile(QStringLiteral("0"), 3, 4)), true, state);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(res.wynik, TPositioningReadOutcome::WasAdded);
        EXPECT_FALSE(res.punktStartowy.has_value());
        // Two runs plus three. The positions in the file, 100, 125 and so on, differ from the 0,
        // 10 on the screen, and the file is still accepted: what has to agree is the number of
        // points.
        ASSERT_EQ(st.Cykl.Count(), 5);
        // The runs on the screen are turned back to the measured sign, and the flag goes off with
        // them, so old and new runs share one sign.
        EXPECT_EQ(st.Cykl[0].Punkt, measured[0].Punkt);
        EXPECT_EQ(st.Cykl[1].Punkt, measured[1].Punkt);
        // The last appended run has i = 2, so its first point is stored with 1.5 * 3 = 4.5 and
        // reads as 0.0045.
        EXPECT_EQ(st.Cykl[4].Punkt[0], (TP{100, 0.0045, -0.0}));
        EXPECT_FALSE(st.IsReversedErrorSign);
        // The display moves to the last run, index 4 of 5, while Punkty follows run 0.
        EXPECT_EQ(st.Cykl_Wyswietlany, 4);
        EXPECT_EQ(st.Punkty, measured[0].Punkt);
        EXPECT_EQ(st.Dane_Maszyna, dmBefore);  // appending does not take the file's header
        // The combined runs are in no file yet, so the saved mark has to go, although it was set
        // before.
        EXPECT_FALSE(st.Is_Zapisane);
        EXPECT_EQ(st.pos.Files().size(), 1);
    }
    // Nothing on screen: any length is appended.
    {
        PageStores st;
        TStepFileState state{TCaptureMode::positioningResults, false, false, _asec};
        const auto res = PozycjonowanieOdczytDanych(
            st.s, file(QStringLiteral("any.dt2"), positioningFile(QStringLiteral("0"), 2, 7)), true, state);
        EXPECT_EQ(res.wynik, TPositioningReadOutcome::WasAdded);
        EXPECT_EQ(st.Cykl.Count(), 2);
        // With two runs the last index is 1. There is no run to compare the seven points with, so
        // the length check does not apply.
        EXPECT_EQ(st.Cykl_Wyswietlany, 1);
    }
}

// Runs appended join the measurement on screen under its layout and angle
// unit: a file of the other layout is refused with its reason and nothing
// changes; a rotary file in another unit is appended and the unit on screen
// stays.
TEST_F(StepFiles, AppendedRunsKeepTheMeasurementsLayoutAndUnit)
{
    {
        PageStores st;
        st.measure(2, 4);
        TCykl before;
        before.Assign(st.Cykl);
        // The measurement on screen counts as one with straightness, and the file's Dane "0" says
        // there is none. The number of points agrees, so the refusal can come only from the
        // layout.
        TStepFileState state{TCaptureMode::positioningResults, true, false, _asec};
        const auto res = PozycjonowanieOdczytDanych(
            st.s, file(QStringLiteral("plain.dt2"), positioningFile(QStringLiteral("0"), 1, 4)), true, state);
        EXPECT_EQ(res.wynik, TPositioningReadOutcome::WasRejected);
        ASSERT_EQ(m_msg.asked.size(), 1);
        EXPECT_TRUE(m_msg.asked[0].text.contains(QStringLiteral("without straightness, the measurement on screen with")))
            << m_msg.asked[0].text.toStdString();
        ASSERT_EQ(st.Cykl.Count(), 2);
        EXPECT_EQ(st.Cykl[1].Punkt, before[1].Punkt);
        EXPECT_TRUE(state.straightness);
        EXPECT_TRUE(st.pos.Files().isEmpty());
    }
    {
        m_msg.asked.clear();
        PageStores st;
        st.measure(2, 4);
        // The screen shows arcseconds and the file's "02" means degrees. Opening it would switch
        // the unit, as the test above shows, but appending must leave it alone.
        TStepFileState state{TCaptureMode::positioningResults, false, true, _asec};
        const auto res = PozycjonowanieOdczytDanych(
            st.s, file(QStringLiteral("degrees.dt11"), positioningFile(QStringLiteral("02"), 1, 4)), true, state);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(res.wynik, TPositioningReadOutcome::WasAdded);
        EXPECT_EQ(st.Cykl.Count(), 3);
        EXPECT_EQ(state.katUnit, _asec);
        EXPECT_FALSE(state.straightness);
    }
}

// ---------------------------------------------------------------- positioning page: save

TEST_F(StepFiles, SavingWritesThePositioningLayoutAndReopensTheSameRuns)
{
    // The expected Dane follows from the state alone: "1" with straightness, "0" for a linear test
    // without it, and "0" plus the unit's character for a rotary one, so microradians give "01".
    struct Case {
        const char* name;
        TStepFileState state;
        QString dane;
        bool reversedOnScreen;
    };
    for (const Case& c : {Case{"linear 1D", {TCaptureMode::positioning, false, false, _asec}, QStringLiteral("0"), false},
                          Case{"linear 1D, report shows reversed signs", {TCaptureMode::positioningResults, false, false, _asec},
                               QStringLiteral("0"), true},
                          Case{"rotary in µrad", {TCaptureMode::positioning, false, true, _aurad}, QStringLiteral("01"), false},
                          Case{"linear 3D", {TCaptureMode::positioningResults, true, false, _asec}, QStringLiteral("1"), false}}) {
        SCOPED_TRACE(c.name);
        m_msg.asked.clear();
        PageStores st;
        for (int i = 0; i < 2; ++i) {
            TC& r = st.Cykl.Add();
            // Binary fractions: x1000 and back are exact.
            r.Punkt = pass({{0, 0.001953125, -0.00390625}, {10, 0.0078125, kUnmeasured}});
            // The last value depends on the run, 0 in the first and 0.004 in the second, so that
            // lists swapped between the runs would be noticed.
            r.Punkt_X = pass({{0, 0.001, 0.002}, {10, 0.003, 0.004 * i}});
            r.Punkt_Y = pass({{0, -0.001, -0.002}, {10, -0.003, -0.004}});
        }
        TCykl measured;
        measured.Assign(st.Cykl);
        if (c.reversedOnScreen) {
            // As the report shows the opposite sign.
            ReverseErrorSign(st.Cykl);
            st.IsReversedErrorSign = true;
        }
        const QString p = path(QStringLiteral("save.dt2"));
        ASSERT_TRUE(PozycjonowanieZapisDanych(st.s, p, false, {}, c.state));
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_TRUE(st.Is_Zapisane);
        // PageStores starts with "screen" as Dane. The save replaces it in the page's own data and
        // not just in the file.
        EXPECT_EQ(st.Dane_Maszyna.Dane, c.dane);
        EXPECT_EQ((c.state.rotary ? st.rot : st.pos).At(0), p);

        // The expected file, by hand.
        Bytes b;
        b.header(c.dane, st.Dane_Maszyna.Nazwa);
        b.i32(2);
        for (int i = 0; i < 2; ++i) {
            // 0.001953125 is stored as 1.953125 and 0.0078125 as 7.8125, each times 1000, and the
            // mark becomes 1e15. The transverse lists below are stored without this factor.
            b.list({{0, 1.953125, -3.90625}, {10, 7.8125, 1e15}});
            if (c.state.straightness) {
                b.list({{0, 0.001, 0.002}, {10, 0.003, 0.004 * i}});
                b.list({{0, -0.001, -0.002}, {10, -0.003, -0.004}});
            }
        }
        EXPECT_EQ(readAll(p), b.data());

        // Reopening gives the measured values back.
        PageStores back;
        TStepFileState rs = c.state;
        // Flag and unit are set to something else than at saving, so that what comes back must
        // have been taken from the file. A linear file names no unit, hence _mm is expected to
        // stay for it.
        rs.straightness = !c.state.straightness;
        rs.katUnit = _mm;
        const auto res = PozycjonowanieOdczytDanych(back.s, p, false, rs);
        ASSERT_EQ(res.wynik, TPositioningReadOutcome::WasReplaced);
        EXPECT_EQ(res.selector3D, c.state.straightness);
        EXPECT_EQ(rs.katUnit, c.state.rotary ? c.state.katUnit : _mm);
        ASSERT_EQ(back.Cykl.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(back.Cykl[i].Punkt.Count(), 2);
            EXPECT_EQ(back.Cykl[i].Punkt, measured[i].Punkt);
            if (c.state.straightness) {
                EXPECT_EQ(back.Cykl[i].Punkt_X, measured[i].Punkt_X);
                EXPECT_EQ(back.Cykl[i].Punkt_Y, measured[i].Punkt_Y);
            }
        }
        EXPECT_EQ(back.Cykl[0].Punkt[1].Xr, kUnmeasured);
    }
}

TEST_F(StepFiles, FailedSaveShowsItsMessageAndLeavesTheSavedFlag)
{
    PageStores st;
    st.measure(1, 2);
    st.Is_Zapisane = false;
    const TStepFileState state{TCaptureMode::positioning, false, false, _asec};
    // The folder "none" does not exist. The binary save and, with true as third argument, the text
    // export both have to fail, each with a message of its own.
    EXPECT_FALSE(PozycjonowanieZapisDanych(st.s, path(QStringLiteral("none/x.dt2")), false, {}, state));
    EXPECT_FALSE(PozycjonowanieZapisDanych(st.s, path(QStringLiteral("none/x.txt")), true, {}, state));
    // The message gives the system's reason on its second line.
    const QString shown = QStringLiteral("T:ErrInfo|T:ErrBladZapPlikDane\nNo such file or directory");
    EXPECT_EQ(messages(), (QStringList{shown, shown}));
    EXPECT_FALSE(st.Is_Zapisane);
    EXPECT_TRUE(st.pos.Files().isEmpty());
}

// On a device that refuses writes the save fails with the reason, the file
// that was there keeps its content and the measurement is not marked saved,
// so the page still asks before it is lost.
TEST_F(StepFiles, SaveOnARefusingDeviceKeepsTheOldFileAndTheUnsavedMark)
{
    using testsupport::TRefusingFolder;
    // More than one reason is accepted for the read-only kind, since the wording of the refusal
    // depends on how the system turns the write down.
    const struct {
        TRefusingFolder::Kind kind;
        QStringList reasons;
    } cases[] = {
        {TRefusingFolder::Kind::Full, {QStringLiteral("No space left on device")}},
        {TRefusingFolder::Kind::ReadOnly, {QStringLiteral("Read-only file system"), QStringLiteral("Permission denied")}},
    };
    int tried = 0;
    for (const auto& c : cases) {
        TRefusingFolder folder(c.kind);
        // Not each machine can provide such a folder. A kind that is not available is passed over,
        // and the test counts as skipped only if none could be tried.
        if (!folder.available())
            continue;
        ++tried;
        const QByteArray old("the measurement saved before");
        // The old files must be in place before refuse() is called, because after that nothing can
        // be written there.
        ASSERT_TRUE(folder.put(QStringLiteral("x.dt2"), old));
        ASSERT_TRUE(folder.put(QStringLiteral("x.txt"), old));
        ASSERT_TRUE(folder.refuse());
        m_msg.asked.clear();

        PageStores st;
        st.measure(1, 2);
        st.Is_Zapisane = false;
        const TStepFileState state{TCaptureMode::positioning, false, false, _asec};
        EXPECT_FALSE(PozycjonowanieZapisDanych(st.s, folder.path(QStringLiteral("x.dt2")), false, {}, state));
        EXPECT_FALSE(PozycjonowanieZapisDanych(st.s, folder.path(QStringLiteral("x.txt")), true, {}, state));
        const QStringList shown = messages();
        ASSERT_EQ(shown.size(), 2);
        for (const QString& m : shown) {
            const QStringList lines = m.split(u'\n');
            ASSERT_EQ(lines.size(), 2) << m.toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("T:ErrInfo|T:ErrBladZapPlikDane"));
            EXPECT_TRUE(c.reasons.contains(lines[1])) << lines[1].toStdString();
        }
        EXPECT_FALSE(st.Is_Zapisane);
        EXPECT_TRUE(st.pos.Files().isEmpty());
        // The old content must still be complete, so a failed save may not have emptied or
        // shortened the file on its way.
        EXPECT_EQ(folder.contents(QStringLiteral("x.dt2")), old);
        EXPECT_EQ(folder.contents(QStringLiteral("x.txt")), old);
    }
    if (tried == 0)
        GTEST_SKIP() << "no device that refuses writes could be made here";
}

// ---------------------------------------------------------------- positioning page: text export

TEST_F(StepFiles, TextExportWritesTabSeparatedWindows1250WithTheUsersSeparator)
{
    activeCaptureMode = TCaptureMode::positioningResults;
    // The program's separator is a point while the options ask for a comma. The expected lines
    // have commas, so the option must win.
    setDecimalSeparator(u'.');
    PageStores st;
    // Three points in the first run and two in the second: the third row has to fill the second
    // run's columns with "--". Deviations are shown in micrometres with one digit, so 0.0012
    // becomes "1,2" and -0.0034 becomes "-3,4".
    st.Cykl.Add().Punkt = pass({{0, 0.0012, -0.0034}, {10.5, 0.002, 0.001}, {21, 0, 0}});
    st.Cykl.Add().Punkt = pass({{0, 0.0001, 0.0002}, {10.5, -0.001, 0.0005}});
    st.Is_Zapisane = false;
    TPositioningSaveOptions opt;
    opt.separator = u',';
    const QString p = path(QStringLiteral("export.txt"));
    ASSERT_TRUE(PozycjonowanieZapisDanych(st.s, p, true, opt, TStepFileState{TCaptureMode::positioningResults, false, false, _asec}));
    EXPECT_FALSE(st.Is_Zapisane);  // an export is no save

    const QByteArray bytes = readAll(p);
    // Each line, the last one too, ends with CR LF. Splitting therefore leaves an empty string at
    // the end, which the expected list contains.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("\r\n\n"));
    EXPECT_TRUE(bytes.contains("\xB5m"));  // micro sign as its Windows-1250 byte
    EXPECT_TRUE(bytes.contains("Maszyna \xB3"));  // ł
    const QStringList lines = DecodeWindows1250(bytes).split(QStringLiteral("\r\n"));
    const QStringList expected = {
        QStringLiteral("T:InfoNazwMasz: Maszyna ł"),
        QStringLiteral("T:InfoNrSer: SN-1"),
        QStringLiteral("T:InfoOper: Op"),
        QStringLiteral("T:InfoFirm: Firma"),
        QStringLiteral("T:InfoDataPom: 2024/01/02 10:11:12"),
        QStringLiteral("T:InfoOs: X"),
        QStringLiteral("T:InfoTempPow: 20.1 °C"),
        QStringLiteral("T:InfoTempMat: 20.2 °C"),
        QStringLiteral("T:InfoWilg: 45%"),
        QStringLiteral("T:InfoCis: 1013.2 hPa"),
        QStringLiteral("T:InfoTempRef: 20.00 °C"),
        QStringLiteral("T:InfoUwag: "),
        QStringLiteral("uwaga 1"),
        QStringLiteral("uwaga 3"),
        QString(),
        QStringLiteral("T:TabPomPoz\t"),
        QStringLiteral("T:InfoNrCykl\t1\t\t\t\t2\t\t"),
        QStringLiteral("T:InfoNr\tT:InfoDyst [mm]\tXa [µm]\tXr [µm]\t\tT:InfoDyst [mm]\tXa [µm]\tXr [µm]"),
        QStringLiteral("0.\t0,0000\t1,2\t-3,4\t\t0,0000\t0,1\t0,2"),
        QStringLiteral("1.\t10,5000\t2,0\t1,0\t\t10,5000\t-1,0\t0,5"),
        QStringLiteral("2.\t21,0000\t0,0\t0,0\t\t--\t--\t--"),
        QString(),  // after the last CR LF
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(StepFiles, TextExportOfA3DTestAddsTheLevelledTransverseTables)
{
    activeCaptureMode = TCaptureMode::positioningResults;
    // The reverse of the test before: a comma in the program and a point as argument, and again
    // the argument decides.
    setDecimalSeparator(u',');
    TCykl runs;
    TC& r = runs.Add();
    r.Punkt = pass({{0, 0.001, 0.002}, {10, 0.003, 0.004}});
    // Constant values that must not appear in the output: the transverse tables are expected to
    // take their numbers from the levelled runs.
    r.Punkt_X = pass({{0, 0.5, 0.5}, {10, 0.5, 0.5}});
    r.Punkt_Y = pass({{0, 0.7, 0.7}, {10, 0.7, 0.7}});
    // The levelled X list has one point only: the missing one shows "--".
    TCykl levelled;
    TC& l = levelled.Add();
    l.Punkt_X = pass({{0, 0.010, -0.020}});
    l.Punkt_Y = pass({{0, 0.030, 0.040}, {10, -0.0051, 0}});

    const QStringList lines = PositioningExportLines(runs, sampleHeader(QStringLiteral("1")),
                                                         &levelled, false, u'.');
    // Finds the two tables by their captions, which works because SetUp gave each key a text of
    // its own.
    const int x = int(lines.indexOf(QStringLiteral("T:TabPomPoz3\t")));
    const int y = int(lines.indexOf(QStringLiteral("T:TabPomPoz2\t")));
    ASSERT_GT(x, 0);
    // The X table has five lines: caption, cycle number, column heads and two rows. One empty line
    // follows, so the Y table begins six lines further down.
    ASSERT_EQ(y, x + 6);
    EXPECT_EQ(lines[x - 1], QString());
    EXPECT_EQ(lines[x + 3], QStringLiteral("0.\t0.0000\t10.0\t-20.0"));
    // The levelled X list has no second point, yet the row is there with its position 10. Number
    // of rows and positions thus come from the measured runs, and only the values from the
    // levelled ones.
    EXPECT_EQ(lines[x + 4], QStringLiteral("1.\t10.0000\t--\t--"));
    EXPECT_EQ(lines[y + 3], QStringLiteral("0.\t0.0000\t30.0\t40.0"));
    EXPECT_EQ(lines[y + 4], QStringLiteral("1.\t10.0000\t-5.1\t0.0"));
    // Caption, two head lines and two rows make five, so the text ends with the last row and no
    // empty line behind it.
    EXPECT_EQ(lines.size(), y + 5);

    // Through the page: the 3D selector asks for the tables, built by the hook.
    PageStores st;
    st.Cykl.Assign(runs);
    TPositioningSaveOptions opt;
    opt.separator = u',';
    // The state passed below has the straightness flag off. The tables must still be written, so
    // it is this option that asks for them.
    opt.selector3D = true;
    int calls = 0;
    // Receives the measured runs and fills the levelled ones. The counter makes sure that one
    // export calls it just once; the lambda refers to local variables, so it may not outlive this
    // test.
    opt.prepareStatistics = [&](const TCykl& in, TCykl& out) {
        ++calls;
        EXPECT_EQ(in.Count(), 1);
        out.Assign(levelled);
    };
    const QString p = path(QStringLiteral("export3d.txt"));
    ASSERT_TRUE(PozycjonowanieZapisDanych(st.s, p, true, opt, TStepFileState{TCaptureMode::positioningResults, false, false, _asec}));
    EXPECT_EQ(calls, 1);
    // The second row of the Y table, now with the comma from the options: -0.0051 is shown as
    // -5,1.
    EXPECT_TRUE(readAll(p).contains("1.\t10,0000\t-5,1\t0,0\r\n"));
}

} // namespace

// The kind of a measurement file, told by its header's code where that
// names one and else by its name, and the refusal of a file of another kind
// with the reason the operator reads.

#include "core/filekind.h"
#include "core/readrefusal.h"
#include "tests/support/filebytes.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace zyl;

namespace {

using K = TMeasurementFileKind;

// Only what follows the last dot of the file name counts, and it must match as a whole. In
// /m.dt2/a the dot belongs to the folder, so the kind is Unknown, while /m.dt2/a.dt11 is Rotary;
// a.dt2.bak ends in bak and a.dt2x is longer than dt2, so neither is Positioning.
TEST(FileKind, eachExtensionNamesItsKindInAnyCase)
{
    const struct {
        const char* path;
        K kind;
    } cases[] = {
        {"/m/a.dt2", K::Positioning}, {"/m/a.DT3", K::Velocity},   {"/m/a.dt4", K::Straightness},
        {"/m/a.dt5", K::Flatness},    {"/m/a.Dt6", K::Squareness}, {"/m/a.dt7", K::Vibration},
        {"/m/a.dt8", K::Parallelism}, {"/m/a.dt9", K::MPS},        {"/m/a.dt10", K::Dynamic},
        {"/m/a.dt11", K::Rotary},     {"/m/a.dt12", K::DP},        {"/m/a.dt13", K::DC},
        {"/m/a.dt14", K::DP3D},       {"/m/a.dt1", K::Unknown},    {"/m/a.dt", K::Unknown},
        {"/m/a.txt", K::Unknown},     {"/m/a", K::Unknown},        {"/m.dt2/a", K::Unknown},
        {"/m.dt2/a.dt11", K::Rotary}, {"/m/a.dt2.bak", K::Unknown}, {"/m/a.dt2x", K::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasurementFileKindOf(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST(FileKind, aKindsExtensionNamesItBack)
{
    // The kinds are listed by hand, so one added to the enumeration is checked only once it is
    // added here. Unknown has no extension to look up and is checked after the loop.
    for (K k : {K::Positioning, K::Velocity, K::Straightness, K::Flatness, K::Squareness, K::Vibration, K::Parallelism,
                K::MPS, K::Dynamic, K::Rotary, K::DP, K::DC, K::DP3D}) {
        const QString ext = MeasurementFileExtension(k);
        EXPECT_FALSE(ext.isEmpty());
        EXPECT_EQ(MeasurementFileKindOfExtension(ext), k) << ext.toStdString();
        EXPECT_TRUE(MeasurementFileKindText(k).contains(QStringLiteral("*.") + ext)) << ext.toStdString();
    }
    EXPECT_TRUE(MeasurementFileExtension(K::Unknown).isEmpty());
}

// Nothing here creates /m/run.dt2, so there is no header to go by and the extension alone makes it
// Positioning.
TEST(FileKind, aFileOfAnotherKindIsRefusedWithBothKindsNamed)
{
    // The check returns only yes or no; the path and the reason are fetched with TakeReadRefusal
    // afterwards. BeginFileRead starts each attempt, so that the refusal taken belongs to this
    // file.
    BeginFileRead();
    EXPECT_FALSE(FileOfAcceptedKind(QStringLiteral("/m/run.dt2"), {K::Rotary}));
    const TReadRefusal r = TakeReadRefusal();
    EXPECT_EQ(r.path, QStringLiteral("/m/run.dt2"));
    // Compared as a whole, so a change to the sentence or to the text of either kind must be made
    // here too.
    EXPECT_EQ(r.reason, QStringLiteral("The file holds Positioning data (*.dt2); this page opens Rotary positioning "
                                       "data (*.dt11)."));
}

TEST(FileKind, aFileOfAnAcceptedOrUnknownKindIsLeftToItsReader)
{
    const struct {
        const char* path;
        // An initializer_list only refers to its elements. The arrays behind these lists live as
        // long as cases because the braces initialise the members in place; a list copied from a
        // temporary would not keep its elements alive.
        std::initializer_list<K> accepted;
    } cases[] = {
        {"/m/a.dt11", {K::Rotary}},
        {"/m/a.dt12", {K::DP, K::DP3D}},
        {"/m/a.dt14", {K::DP, K::DP3D}},
        {"/m/a.txt", {K::Straightness}},
        {"/m/a", {K::Positioning}},
    };
    for (const auto& c : cases) {
        BeginFileRead();
        EXPECT_TRUE(FileOfAcceptedKind(QString::fromLatin1(c.path), c.accepted)) << c.path;
        EXPECT_TRUE(TakeReadRefusal().reason.isEmpty()) << c.path;
    }
    // DC is not among the accepted kinds, so the file is refused. The text looked for is that of
    // the second accepted kind, which shows that the reason goes beyond the first.
    BeginFileRead();
    EXPECT_FALSE(FileOfAcceptedKind(QStringLiteral("/m/a.dt13"), {K::DP, K::DP3D}));
    EXPECT_TRUE(TakeReadRefusal().reason.contains(QStringLiteral("DP3D data (*.dt14)")));
}

using Kinds = std::vector<K>;

// For each code, named holds the kinds the code itself stands for, and older the kinds whose
// earlier records may merely carry it. No row has a kind in both lists.
TEST(FileKind, eachWritersCodeNamesItsKind)
{
    // Maps, pairs, velocity and vibration records of earlier versions carry
    // whatever code the machine record held before them.
    const Kinds leftover{K::Flatness, K::Parallelism, K::Squareness, K::Velocity, K::Vibration};
    // The first list is taken by value, so it can grow without changing the caller's. Order
    // matters because vectors compare element by element: plus({K::Rotary}, leftover) is Rotary
    // first, then the five kinds of leftover in their own order.
    const auto plus = [](Kinds a, const Kinds& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Codes 2, 3 and 5 are shared by these three kinds. Parallelism and Squareness are also in
    // leftover, so notPairs is leftover without them: five kinds less two leaves Flatness,
    // Velocity and Vibration.
    const Kinds pairs{K::Straightness, K::Parallelism, K::Squareness};
    const Kinds notPairs{K::Flatness, K::Velocity, K::Vibration};
    const struct {
        const char* code;
        Kinds named;
        Kinds older;
    } cases[] = {
        // linear positioning; also a rotary file of a version without its unit
        {"0", {K::Positioning}, plus({K::Rotary}, leftover)},
        {"1", {K::Positioning}, plus({K::Rotary}, leftover)},
        {"00", {K::Rotary}, leftover},
        {"02", {K::Rotary}, leftover},
        {"12", {K::Rotary}, leftover},
        {"121;50.85;", {K::Straightness}, leftover},
        {"101;50,85;", {K::Straightness}, leftover},
        {"111", {K::Straightness}, leftover},
        {"4011;30.00;", {K::Straightness}, leftover},
        {"4021", {K::Straightness}, leftover},
        {"2", pairs, notPairs},
        {"3", pairs, notPairs},
        {"5", pairs, notPairs},
        {"F31", {K::Flatness}, {K::Parallelism, K::Squareness, K::Velocity, K::Vibration}},
        {"F00", {K::Flatness}, {K::Parallelism, K::Squareness, K::Velocity, K::Vibration}},
        {"1000", {K::Dynamic}, leftover},
        {"10001", {K::Dynamic}, leftover},
        {"50", {K::Dynamic}, leftover},
        // an angular line without its coefficient reads as a rate of 100 too
        {"100", {K::Straightness, K::Dynamic}, leftover},
        // no writer gives these: the name decides
        {"", {}, {}},
        {"03", {}, {}},
        {"6", {}, {}},
        {"1;30.00;", {}, {}},
        {"F4", {}, {}},
        {"F41", {}, {}},
        {"20", {}, {}},
        {"1002", {}, {}},
        {"abc", {}, {}},
    };
    for (const auto& c : cases) {
        const TMeasurementFileKindsOfCode k = MeasurementFileKindsOfCode(QString::fromLatin1(c.code));
        EXPECT_EQ(k.named, c.named) << c.code;
        EXPECT_EQ(k.older, c.older) << c.code;
    }
}

// Files as the writers leave them, byte by byte: the header's code decides
// where it names a kind, whatever the name says; the name where it does not.
TEST(FileKind, theHeaderCodeDecidesWhereItNamesAKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Several cases use the same name, such as lin.dt4. Opening with WriteOnly truncates, so a
    // file holds only the bytes of its own case; the QFile closes on return, which writes them out
    // before the path is checked.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const auto cycleFile = [](const char* code) {
        testsupport::TFileBytes b;
        b.header(QString::fromLatin1(code)).runs(2, 3);
        return b.data();
    };
    // The oldest header has no code: its conversion says "0".
    QByteArray oldHeader(646, '\0');
    // A length byte, then that many characters: byte 0 says 5 and bytes 1 to 5 hold Mill7.
    // Replacing five bytes with five keeps the header at 646, and the rest stays zero.
    oldHeader[0] = 5;
    oldHeader.replace(1, 5, "Mill7");
    testsupport::TFileBytes old;
    old.raw(oldHeader).runs(2, 3);

    // One file can get three answers. With code 0, lin.dt4 is taken for Positioning, the kind the
    // code names. For Straightness it is refused as Positioning, since 0 neither names that kind
    // nor lists it as older. For Flatness, which is on the older list of 0, the name decides, and
    // dt4 makes it Straightness.
    const struct {
        const char* name;
        QByteArray bytes;
        std::initializer_list<K> accepted;
        // Where a code names several kinds, the name picks among them: code 3 under dt8 counts as
        // Parallelism. Under dt2, which is none of its kinds, the file is refused as the first of
        // them, Straightness.
        K refusedAs;  // Unknown: taken
    } cases[] = {
        // a linear positioning file under other names
        {"lin.dt4", cycleFile("0"), {K::Straightness}, K::Positioning},
        {"lin.dat", cycleFile("0"), {K::Straightness}, K::Positioning},
        {"lin", cycleFile("0"), {K::Straightness}, K::Positioning},
        {"lin3d.dt4", cycleFile("1"), {K::Straightness}, K::Positioning},
        {"lin.dt12", cycleFile("0"), {K::DP, K::DP3D}, K::Positioning},
        {"lin.dt2", cycleFile("0"), {K::Positioning}, K::Unknown},
        {"lin.dt4", cycleFile("0"), {K::Positioning}, K::Unknown},
        // one character on the rotary page: the name decides
        {"lin.dt11", cycleFile("0"), {K::Rotary}, K::Unknown},
        {"lin.dt2", cycleFile("0"), {K::Rotary}, K::Positioning},
        {"lin.dt4", cycleFile("0"), {K::Rotary}, K::Straightness},
        {"lin", cycleFile("0"), {K::Rotary}, K::Unknown},
        // a rotary file carries its unit
        {"rot.dt2", cycleFile("02"), {K::Positioning}, K::Rotary},
        {"rot.dt11", cycleFile("01"), {K::Rotary}, K::Unknown},
        {"rot.dt4", cycleFile("00"), {K::Straightness}, K::Rotary},
        // straightness lines and the kinds that share their codes
        {"line.dt2", cycleFile("3"), {K::Positioning}, K::Straightness},
        {"line.dt11", cycleFile("4011;30.00;"), {K::Rotary}, K::Straightness},
        {"line.dt2", cycleFile("121;50.85;"), {K::Straightness}, K::Unknown},
        {"line.dt8", cycleFile("3"), {K::Parallelism}, K::Unknown},
        {"line.dt8", cycleFile("3"), {K::Straightness}, K::Parallelism},
        {"map.dt4", cycleFile("F31"), {K::Straightness}, K::Flatness},
        {"map.dt5", cycleFile("F31"), {K::Flatness}, K::Unknown},
        {"map.dt5", cycleFile("F31"), {K::Squareness}, K::Flatness},
        // maps, pairs, velocity and vibration records of earlier versions
        // carry the code of the file before them: their name decides
        {"map.dt5", cycleFile("0"), {K::Flatness}, K::Unknown},
        {"map.dt5", cycleFile("130;30.00;"), {K::Flatness}, K::Unknown},
        {"map", cycleFile("1"), {K::Flatness}, K::Unknown},
        {"lin.dt4", cycleFile("0"), {K::Flatness}, K::Straightness},
        {"pair.dt8", cycleFile("F31"), {K::Parallelism}, K::Unknown},
        {"pair.dt6", cycleFile("F11"), {K::Squareness}, K::Unknown},
        {"vel.dt3", cycleFile("0"), {K::Velocity}, K::Unknown},
        {"vib.dt7", cycleFile("1000"), {K::Vibration}, K::Unknown},
        {"lin.dt7", cycleFile("0"), {K::Positioning}, K::Vibration},
        // a dynamic record's rate
        {"dyn.dt4", cycleFile("1000"), {K::Straightness}, K::Dynamic},
        {"dyn.dt10", cycleFile("10001"), {K::Dynamic}, K::Unknown},
        {"dyn.dt2", cycleFile("5000"), {K::Positioning}, K::Dynamic},
        {"lin.dt10", cycleFile("1"), {K::Dynamic}, K::Positioning},
        // no code: the name
        {"vel.dt3", cycleFile(""), {K::Velocity}, K::Unknown},
        {"vel.dt2", cycleFile(""), {K::Straightness}, K::Positioning},
        {"vel.txt", cycleFile(""), {K::Straightness}, K::Unknown},
        {"odd.dt4", cycleFile("7"), {K::Positioning}, K::Straightness},
        {"old.dt4", old.data(), {K::Straightness}, K::Unknown},
        {"old.dt2", old.data(), {K::Straightness}, K::Positioning},
        {"empty.dt4", QByteArray(), {K::Straightness}, K::Unknown},
        {"text.dt4", QByteArray("0\r\n1\r\n"), {K::Positioning}, K::Straightness},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        BeginFileRead();
        EXPECT_EQ(FileOfAcceptedKind(path, c.accepted), c.refusedAs == K::Unknown);
        const TReadRefusal r = TakeReadRefusal();
        if (c.refusedAs == K::Unknown) {
            EXPECT_TRUE(r.reason.isEmpty()) << r.reason.toStdString();
            continue;
        }
        EXPECT_EQ(r.path, path);
        EXPECT_TRUE(r.reason.contains(MeasurementFileKindText(c.refusedAs))) << r.reason.toStdString();
        // The reason names both sides, what the file holds and what the page opens. Only the first
        // accepted kind is looked for, so each refused case must list at least one: an empty list
        // has no first element to read.
        EXPECT_TRUE(r.reason.contains(MeasurementFileKindText(*c.accepted.begin()))) << r.reason.toStdString();
    }
}

} // namespace

// The kind of a measurement file, told by its name, and the refusal of a
// file of another kind with the reason the operator reads.

#include "core/filekind.h"
#include "core/readrefusal.h"

#include <gtest/gtest.h>

using namespace zyl;

namespace {

using K = TMeasurementFileKind;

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
    for (K k : {K::Positioning, K::Velocity, K::Straightness, K::Flatness, K::Squareness, K::Vibration, K::Parallelism,
                K::MPS, K::Dynamic, K::Rotary, K::DP, K::DC, K::DP3D}) {
        const QString ext = MeasurementFileExtension(k);
        EXPECT_FALSE(ext.isEmpty());
        EXPECT_EQ(MeasurementFileKindOfExtension(ext), k) << ext.toStdString();
        EXPECT_TRUE(MeasurementFileKindText(k).contains(QStringLiteral("*.") + ext)) << ext.toStdString();
    }
    EXPECT_TRUE(MeasurementFileExtension(K::Unknown).isEmpty());
}

TEST(FileKind, aFileOfAnotherKindIsRefusedWithBothKindsNamed)
{
    BeginFileRead();
    EXPECT_FALSE(FileOfAcceptedKind(QStringLiteral("/m/run.dt2"), {K::Rotary}));
    const TReadRefusal r = TakeReadRefusal();
    EXPECT_EQ(r.path, QStringLiteral("/m/run.dt2"));
    EXPECT_EQ(r.reason, QStringLiteral("The file holds Positioning data (*.dt2); this page opens Rotary positioning "
                                       "data (*.dt11)."));
}

TEST(FileKind, aFileOfAnAcceptedOrUnknownKindIsLeftToItsReader)
{
    const struct {
        const char* path;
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
    BeginFileRead();
    EXPECT_FALSE(FileOfAcceptedKind(QStringLiteral("/m/a.dt13"), {K::DP, K::DP3D}));
    EXPECT_TRUE(TakeReadRefusal().reason.contains(QStringLiteral("DP3D data (*.dt14)")));
}

} // namespace

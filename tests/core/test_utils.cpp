/*
 * Exercises the general helpers: tolerant comparison of doubles, decimal rounding, free file
 * names, time texts, interpolation and the program's data folder. Most are tables of input and
 * expected result. The file name tests use real files in a temporary folder, because the answer
 * depends on what is on disk. The last test changes environment variables of the whole process and
 * puts them back before it checks its results.
 */
#include "core/utils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zyl;
using R = TDoubleRelationship;
using zyl::UtilsUnit::TDoublePoint;

namespace {

// Expected results for the five relationships given the comparison c.
std::vector<bool> expectedFor(int c)
{
    // The order must match kAll, since both are read with the same index. For c = -1 the first two
    // hold, for 0 the second, third and fifth.
    return {c < 0, c <= 0, c == 0, c > 0, c >= 0};
}

constexpr R kAll[] = {R::LessThanValue, R::LessOrEqualValue, R::EqualsValue,
                      R::GreaterThanValue, R::GreaterOrEqual};

bool touch(const QString& path)
{
    // Leaves an empty file behind; the destructor of f closes it. False means it could not be
    // created, so callers assert on the result.
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

TEST(CompareDoubleValues, ToleranceAndRelationships)
{
    const double inf = std::numeric_limits<double>::infinity();
    // c is the expected order of a and b: -1, 0 or +1.
    struct Case { double a, b; int c; };
    // The tolerance grows with the operands but not below 1e-12. At 1e6 it is about 1e-6, so a gap
    // of 5e-7 is equal and 2e-6 is not. Infinities need care: inf - inf is NaN, and a tolerance
    // scaled by infinity would make everything equal to it.
    const std::vector<Case> cases = {
        {1.0, 1.0 + 1e-13, 0},     // within 1e-12: equal
        {1.0, 1.0 + 1e-11, -1},
        {1.0 + 1e-11, 1.0, +1},
        {0.0, 1e-12, 0},           // absolute floor of the tolerance
        {0.0, 3e-12, -1},
        {1e6, 1e6 + 5e-7, 0},      // relative: 1e-12 x 1e6 = 1e-6
        {1e6, 1e6 + 2e-6, -1},
        {-1e6, -1e6 - 2e-6, +1},
        {-5.0, 5.0, -1},
        {inf, inf, 0},
        {-inf, inf, -1},           // not "equal within an infinite tolerance"
        {inf, 1e300, +1},
    };
    for (const Case& c : cases) {
        const auto want = expectedFor(c.c);
        // Each pair is tried with all five relationships, so they cannot contradict one another
        // near the tolerance.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(TUtils::CompareDoubleValues(c.a, c.b, kAll[r]), want[r])
                << c.a << " vs " << c.b << " relationship " << r;
    }
}

TEST(CompareDoubleValues, NothingHoldsForNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Even equality of NaN with itself is false. A caller must therefore not read a false "less
    // than" as "greater or equal".
    for (R r : kAll) {
        EXPECT_FALSE(TUtils::CompareDoubleValues(nan, 1.0, r));
        EXPECT_FALSE(TUtils::CompareDoubleValues(1.0, nan, r));
        EXPECT_FALSE(TUtils::CompareDoubleValues(nan, nan, r));
    }
}

TEST(RoundHalfEven, DecidesOnTheDecimalValue)
{
    struct Case { double v; int decimals; double want; };
    // Halfway cases go to the even last digit: 1.015 becomes 1.02 but 1.005 becomes 1.0. Just
    // beside the half the nearer value wins, so 0.0049999 gives 0 and 0.0050001 gives 0.01. Very
    // small and very large values must come through without upsetting the digit handling.
    const std::vector<Case> cases = {
        {0.000075, 4, 0.0001},
        {0.00015, 4, 0.0002},  // halfway: even
        {0.00025, 4, 0.0002},  // halfway: even
        {0.00005, 4, 0.0},     // halfway: even (zero)
        {-0.00015, 4, -0.0002},
        // Binary just below the decimal half; the decimal value decides.
        {1.015, 2, 1.02},
        {2.675, 2, 2.68},
        {1.005, 2, 1.0},
        {0.125, 2, 0.12},
        {0.135, 2, 0.14},
        {1234.5678, 2, 1234.57},
        {1800.0, 2, 1800.0},
        {0.5, 0, 0.0},
        {1.5, 0, 2.0},
        {2.5, 0, 2.0},
        {0.0049999, 2, 0.0},
        {0.0050001, 2, 0.01},
        {1e-300, 4, 0.0},
        {1e20, 2, 1e20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUtils::RoundHalfEven(c.v, c.decimals), c.want) << c.v << " to " << c.decimals;
    // NaN does not compare equal to itself, so it is tested with isnan. Infinity does, and keeps
    // its sign.
    EXPECT_TRUE(std::isnan(TUtils::RoundHalfEven(std::nan(""), 2)));
    EXPECT_EQ(TUtils::RoundHalfEven(-std::numeric_limits<double>::infinity(), 2),
              -std::numeric_limits<double>::infinity());
}

class IncrementedFileName : public testing::Test {
protected:
    // googletest creates a new fixture for each test, so each starts in an empty folder. A fatal
    // failure here skips the test body.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString at(const QString& name) const { return tmp.path() + u'/' + name; }
    QTemporaryDir tmp;
};

TEST_F(IncrementedFileName, AbsentPathIsItself)
{
    EXPECT_EQ(TUtils::GetIncrementedFileName(at("run.dt2")), at("run.dt2"));
}

TEST_F(IncrementedFileName, NextFreeNumberInTheSameFolder)
{
    ASSERT_TRUE(touch(at("run.dt2")));
    ASSERT_TRUE(touch(at("run_1.dt2")));
    // Numbers are tried upwards from 1 and the first free one is taken, not one more than the
    // highest.
    EXPECT_EQ(TUtils::GetIncrementedFileName(at("run.dt2")), at("run_2.dt2"));

    // A gap is filled.
    ASSERT_TRUE(touch(at("run_3.dt2")));
    EXPECT_EQ(TUtils::GetIncrementedFileName(at("run.dt2")), at("run_2.dt2"));
}

TEST_F(IncrementedFileName, NameShapes)
{
    // touch() does not create folders, so the one with a dot in its name has to exist first.
    ASSERT_TRUE(QDir(tmp.path()).mkpath("d.x"));
    struct Case { QString existing; QString want; };
    // The number goes in front of the extension, which begins at the last dot of the file name:
    // arch.tar.gz gives arch.tar_1.gz.
    const std::vector<Case> cases = {
        {"plain", "plain_1"},                 // no extension
        {"d.x/run", "d.x/run_1"},             // a dot in the folder is not an extension
        {".profile", ".profile_1"},           // a leading dot is not an extension
        {"arch.tar.gz", "arch.tar_1.gz"},     // the last dot starts the extension
        {"name.", "name_1."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(touch(at(c.existing))) << c.existing.toStdString();
        EXPECT_EQ(TUtils::GetIncrementedFileName(at(c.existing)), at(c.want))
            << c.existing.toStdString();
    }
}

TEST_F(IncrementedFileName, FoldersAndDanglingLinksCountAsTaken)
{
    ASSERT_TRUE(touch(at("m.dt2")));
    ASSERT_TRUE(QDir(tmp.path()).mkdir("m_1.dt2"));
    // The target does not exist, so an ordinary existence test follows the link and reports
    // nothing there, although the name is in use.
    ASSERT_TRUE(QFile::link(at("nowhere/x"), at("m_2.dt2")));
    ASSERT_TRUE(QFileInfo(at("m_2.dt2")).isSymLink());
    EXPECT_EQ(TUtils::GetIncrementedFileName(at("m.dt2")), at("m_3.dt2"));
}

TEST_F(IncrementedFileName, RelativePathStaysRelative)
{
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    ASSERT_TRUE(touch("rel.dt2"));
    // The result is kept and the old working folder restored before the comparison, since the
    // working folder belongs to the whole process.
    const QString got = TUtils::GetIncrementedFileName("rel.dt2");
    QDir::setCurrent(old);
    EXPECT_EQ(got, QStringLiteral("rel_1.dt2"));
}

TEST_F(IncrementedFileName, FailsWhenEveryNumberIsTaken)
{
    ASSERT_TRUE(touch(at("full.dt2")));
    // The search stops at 1000, so with all of these present no name is left.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_TRUE(touch(at(QStringLiteral("full_%1.dt2").arg(i))));
    // Failure is reported as an empty string, which a caller has to test before using the result
    // as a path.
    EXPECT_TRUE(TUtils::GetIncrementedFileName(at("full.dt2")).isEmpty());

    // Freeing the last number makes it the answer.
    ASSERT_TRUE(QFile::remove(at("full_1000.dt2")));
    EXPECT_EQ(TUtils::GetIncrementedFileName(at("full.dt2")), at("full_1000.dt2"));
}

TEST_F(IncrementedFileName, NoFileNameIsAFailure)
{
    EXPECT_TRUE(TUtils::GetIncrementedFileName(QString()).isEmpty());
    // A path that ends in a slash or in ".." names a folder, so there is nothing to put a number
    // on.
    EXPECT_TRUE(TUtils::GetIncrementedFileName(tmp.path() + u'/').isEmpty());
    EXPECT_TRUE(TUtils::GetIncrementedFileName(tmp.path() + u"/..").isEmpty());
}

TEST(MsTimeToStr, HoursMinutesSecondsMilliseconds)
{
    struct Case { std::uint32_t ms; const char* want; };
    // 3723004 is 3600000 + 2 x 60000 + 3 x 1000 + 4. Hours take at least two digits and do not
    // wrap at a day: the largest 32-bit value gives 1193 hours.
    for (const Case& c : {Case{3723004, "01:02:03.004"}, Case{0, "00:00:00.000"},
                          Case{59999, "00:00:59.999"}, Case{360000000, "100:00:00.000"},
                          Case{4294967295u, "1193:02:47.295"}})
        EXPECT_EQ(TUtils::MsTimeToStr(c.ms), QString::fromLatin1(c.want)) << c.ms;
}

TEST(RunningAsAdmin, IsTheEffectiveRootUser)
{
    // Compared with the system's own answer and not with a fixed value, so the test passes for
    // root and for ordinary users.
    EXPECT_EQ(TUtils::RunningAsAdmin(), ::geteuid() == 0);
}

TEST(LinearInterpolation, LineThroughTwoPoints)
{
    struct Case { TDoublePoint p0, p1; double x, want; };
    // In the first row 0 + 5 x 20 / 10 gives 10, and beyond the points the line simply continues.
    // When the two X are within 1e-16 the slope would need a division by almost nothing, so the
    // result is 0 and neither Y is used.
    const std::vector<Case> cases = {
        {{0, 0}, {10, 20}, 5, 10},
        {{0, 0}, {10, 20}, 15, 30},        // beyond the points
        {{10, 20}, {0, 0}, 5, 10},         // points in either order
        {{5, 1}, {5, 99}, 7, 0},           // same X: 0 whatever the Y
        {{1, 1}, {1 + 1e-17, 2}, 1, 0},    // within 1e-16
        {{0, 0}, {1e-15, 1}, 1e-15, 1},    // just outside
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TInterpolator::LinearInterpolation(c.p0, c.p1, c.x), c.want)
            << c.p0.X << "," << c.p0.Y << " " << c.p1.X << "," << c.p1.Y << " at " << c.x;
}

TEST(AppDataHelper, ProgramFolderInsideTheUsersDataFolder)
{
    const QString base = TAppDataHelper::GetAppDataFolderPath();
    ASSERT_FALSE(base.isEmpty());
    // Without a trailing slash, callers can append "/" and a name, as the check of the program
    // folder does.
    EXPECT_FALSE(base.endsWith(u'/'));
    EXPECT_EQ(base, QDir::cleanPath(
                        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_EQ(TAppDataHelper::programDataFolder(), base + u"/ZYL_Software");
    EXPECT_FALSE(base.contains(u"ERROR"));
}

TEST(AppDataHelper, EnsureCreatesTheFolderOrReportsFailure)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Saved before the first change, for the restore near the end.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // Where it is set, XDG_DATA_HOME takes precedence over HOME, and the temporary home would have
    // no effect.
    qunsetenv("XDG_DATA_HOME");

    qputenv("HOME", QFile::encodeName(home.path()));
    // Asked for after HOME has changed. The helper has to look up the location at each call,
    // because a remembered path would still point to the real home.
    const QString folder = TAppDataHelper::programDataFolder();
    const bool madeUnderHome = folder.startsWith(home.path());
    const bool ok = TAppDataHelper::ensureProgramDataFolder();
    const bool exists = QFileInfo(folder).isDir();

    // A home that is a file: nothing can be created below it.
    ASSERT_TRUE(touch(home.path() + u"/file"));
    // A path below a regular file cannot be created, even by root, so this failure does not depend
    // on permissions.
    qputenv("HOME", QFile::encodeName(home.path() + u"/file"));
    const bool okUnderFile = TAppDataHelper::ensureProgramDataFolder();

    qputenv("HOME", oldHome);
    // A variable that was not set reads as empty. Writing that back would leave it set but empty,
    // so it stays removed.
    if (!oldXdg.isEmpty())
        qputenv("XDG_DATA_HOME", oldXdg);

    // The outcomes were kept in locals so that the environment is back in place before these
    // checks can end the test.
    ASSERT_TRUE(madeUnderHome) << folder.toStdString();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(okUnderFile);
}

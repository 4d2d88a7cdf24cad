/*
 * Exercises RepeatLimitedLog, which counts each failure reported to it but writes a line just for
 * those whose number is a power of two. The tests raise failures through failOnce, which throws
 * and reports from inside the catch handler, and then compare the log's count with the lines
 * TLogCapture collected. Each log object holds one count, shared by the threads that report
 * through it.
 */
#include "core/log.h"
#include "tests/support/logcapture.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

Q_LOGGING_CATEGORY(repeatCat, "zyl.test.repeat")

// Throws `what` (a std::exception) or an int, and reports it through `log`.
bool failOnce(RepeatLimitedLog& log, const char* what, bool typedCatch)
{
    try {
        if (what)
            throw std::runtime_error(what);
        // An int does not derive from std::exception, so this lands in the catch-all handler,
        // where there is no what() to find.
        throw 7;
    } catch (const std::exception& e) {
        // The form without an exception argument has to be called inside the handler, while the
        // exception is still the current one.
        return typedCatch ? log.caught(repeatCat(), "a pass", e) : log.caught(repeatCat(), "a pass");
    } catch (...) {
        return log.caught(repeatCat(), "a pass");
    }
}

} // namespace

TEST(RepeatLimitedLog, WritesPowersOfTwoWithTheCountSoFar)
{
    struct Case { const char* what; bool typedCatch; const char* text; };
    const std::vector<Case> cases = {
        {"read timed out", true, "read timed out"},
        {"bad checksum", false, "bad checksum"},  // what() found from the catch-all form
        {nullptr, false, "unknown exception"},
    };
    for (const Case& c : cases) {
        test::TLogCapture capture;
        RepeatLimitedLog log;
        std::vector<int> written;
        // 70 lies between 64 and 128, so seven lines are due, 1 << 0 up to 1 << 6.
        for (int i = 1; i <= 70; ++i)
            if (failOnce(log, c.what, c.typedCatch))
                written.push_back(i);
        EXPECT_EQ(written, (std::vector<int>{1, 2, 4, 8, 16, 32, 64})) << c.text;
        EXPECT_EQ(log.count(), 70u);
        const QStringList lines = capture.warnings();
        ASSERT_EQ(lines.size(), 7) << c.text;
        for (int k = 0; k < lines.size(); ++k)
            EXPECT_EQ(lines[k], QStringLiteral("zyl.test.repeat: a pass: %1 (failure %2 so far)")
                                    .arg(QString::fromLatin1(c.text))
                                    .arg(1 << k));
    }
}

TEST(RepeatLimitedLog, EachPlaceCountsOnItsOwn)
{
    test::TLogCapture capture;
    RepeatLimitedLog decode, send;
    for (int i = 0; i < 5; ++i)
        failOnce(decode, "decode", true);
    EXPECT_TRUE(failOnce(send, "send", true));  // first failure of another place is written
    EXPECT_EQ(decode.count(), 5u);
    EXPECT_EQ(send.count(), 1u);
    EXPECT_EQ(capture.warnings().size(), 4);  // decode 1, 2, 4 and send 1
}

TEST(RepeatLimitedLog, ThreadsShareOneCountAndWriteEachPowerOnce)
{
    test::TLogCapture capture;
    RepeatLimitedLog log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                failOnce(log, "busy", true);
        });
    // Joining first makes the count final, and destroying a joinable std::thread would end the
    // program.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(log.count(), 4000u);
    QStringList counts;
    const QRegularExpression re(QStringLiteral("failure (\\d+) so far"));
    for (const QString& line : capture.warnings())
        counts << re.match(line).captured(1);
    // Threads may write their lines in any order, so the numbers are sorted, as text: "1024" comes
    // before "128". The largest power within 4000 is 2048, which makes twelve lines.
    counts.sort();
    EXPECT_EQ(counts, (QStringList{u"1"_qs, u"1024"_qs, u"128"_qs, u"16"_qs, u"2"_qs, u"2048"_qs,
                                   u"256"_qs, u"32"_qs, u"4"_qs, u"512"_qs, u"64"_qs, u"8"_qs}));
}

#include "tests/support/test_file_key.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// gtest's filter syntax: positive patterns, then '-' and negative ones, each
// list split by ':', with '*' and '?' as wildcards.
bool globMatches(std::string_view pattern, std::string_view name)
{
    if (pattern.empty())
        return name.empty();
    if (pattern.front() == '*')
        return globMatches(pattern.substr(1), name)
               || (!name.empty() && globMatches(pattern, name.substr(1)));
    if (name.empty())
        return false;
    if (pattern.front() != '?' && pattern.front() != name.front())
        return false;
    return globMatches(pattern.substr(1), name.substr(1));
}

bool anyMatches(std::string_view patterns, std::string_view name)
{
    while (true) {
        const auto colon = patterns.find(':');
        if (globMatches(patterns.substr(0, colon), name))
            return true;
        if (colon == std::string_view::npos)
            return false;
        patterns.remove_prefix(colon + 1);
    }
}

bool filterMatches(std::string_view filter, std::string_view name)
{
    const auto dash = filter.find('-');
    const std::string_view positive = filter.substr(0, dash);
    const bool included = positive.empty() ? true : anyMatches(positive, name);
    if (!included)
        return false;
    return dash == std::string_view::npos || !anyMatches(filter.substr(dash + 1), name);
}

// Every test file of a layer is linked into one program; ctest names the file
// whose tests one run executes. The choice goes through gtest's own filter, as
// the full names of that file's tests, within any filter already given.
bool restrictToFile(const std::string& fileKey)
{
    const std::string given = GTEST_FLAG_GET(filter);
    const auto& unit = *::testing::UnitTest::GetInstance();
    std::string filter;
    bool known = false;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const auto& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const auto& info = *suite.GetTestInfo(t);
            if (zyl::testsupport::testFileKey(info.file()) != fileKey)
                continue;
            known = true;
            const std::string name = std::string(info.test_suite_name()) + '.' + info.name();
            if (!filterMatches(given, name))
                continue;
            if (!filter.empty())
                filter += ':';
            filter += name;
        }
    }
    if (!known)
        return false;
    // No test of the file is left: a filter that matches no name at all.
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    return true;
}

} // namespace

// Tests run with a QCoreApplication so that Qt's text codecs, paths and
// locales behave as in the program, and with Qt's test paths so that nothing
// is written into the user's real folders.
int main(int argc, char** argv)
{
    const std::string fileKey = zyl::testsupport::takeTestFileArgument(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZYL_Software"));
    ::testing::InitGoogleTest(&argc, argv);
    if (!fileKey.empty() && !restrictToFile(fileKey)) {
        std::fprintf(stderr, "No tests of test file %s in %s\n", fileKey.c_str(), argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}

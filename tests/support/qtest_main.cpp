// main() of a grouped QtTest program: runs the QTEST_MAIN of the one test
// file named as the first argument (see qtest_registry.h).
#include "tests/support/qtest_registry.h"
#include "tests/support/test_file_key.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace zyl::testsupport {
namespace {

// The map is a local static because registerQtTest() runs from static initialisers in other files,
// whose order is unspecified; the first call builds it.
std::map<std::string, QtTestMain>& registry()
{
    static std::map<std::string, QtTestMain> entries;
    return entries;
}

} // namespace

bool registerQtTest(const char* sourceFile, QtTestMain main)
{
    const std::string key = testFileKey(sourceFile);
    // emplace() leaves an existing entry alone and reports false, so a second test file with the
    // same key aborts before main() starts.
    if (!registry().emplace(key, main).second) {
        std::fprintf(stderr, "Two QTEST_MAIN for test file %s\n", key.c_str());
        std::abort();
    }
    // The value only gives QTEST_MAIN's namespace-scope constant an initialiser, which makes the
    // call happen.
    return true;
}

} // namespace zyl::testsupport

int main(int argc, char* argv[])
{
    using namespace zyl::testsupport;
    const auto& entries = registry();
    std::string key = takeTestFileArgument(argc, argv);
    // With one registered file its name may be omitted; with several, the lookup decides.
    if (key.empty() && entries.size() == 1)
        key = entries.begin()->first;
    const auto it = entries.find(key);
    if (it == entries.end()) {
        std::fprintf(stderr, "usage: %s TEST_FILE [QtTest options]\ntest files:\n", argv[0]);
        for (const auto& entry : entries)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    return it->second(argc, argv);
}

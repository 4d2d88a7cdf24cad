#pragma once
// The key of a test file in a grouped test program: its file name without
// folder and extension ("test_splash" for ".../tests/app/test_splash.cpp").

#include <string>
#include <string_view>

namespace zyl::testsupport {

inline std::string testFileKey(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const auto dot = path.find('.');
    if (dot != std::string_view::npos)
        path = path.substr(0, dot);
    return std::string(path);
}

// Takes the test file key from argv[1] when it names one (not an option), so
// that the rest reaches the test framework as if the file had its own program.
inline std::string takeTestFileArgument(int& argc, char** argv)
{
    if (argc < 2 || argv[1] == nullptr || argv[1][0] == '-')
        return {};
    std::string key = testFileKey(argv[1]);
    for (int i = 1; i + 1 < argc; ++i)
        argv[i] = argv[i + 1];
    --argc;
    argv[argc] = nullptr;
    return key;
}

} // namespace zyl::testsupport

#pragma once
// Logging categories of the computation core, and the one way a catch block
// reports what it caught. Every layer has its own header like this one.

#include <QtCore/QLoggingCategory>

#include <atomic>
#include <cstdint>
#include <exception>

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylCore)       // zyl.core
Q_DECLARE_LOGGING_CATEGORY(zylCoreFiles)  // zyl.core.files: settings, lists and data files

// Logs a caught exception as a warning in `category`: the place, then what()
// for a std::exception. Use as
//   catch (const std::exception& e) { logCaught(zylCore(), "place", e); ... }
//   catch (...) { logCaught(zylCore(), "place"); ... }
// The second form still finds what() when the exception being handled is a
// std::exception after all; otherwise it says "unknown exception". Neither
// form throws.
void logCaught(const QLoggingCategory& category, const char* place,
               const std::exception& e) noexcept;
void logCaught(const QLoggingCategory& category, const char* place) noexcept;

// For a loop that catches and keeps going: a failure that repeats on every
// pass would otherwise fill the size-capped log with one line and push out
// what came before it. Counts every failure and writes only the 1st, 2nd,
// 4th, 8th ... one, with the count so far ("place: what (failure 8 so far)").
// One object per place; any thread may use it.
class RepeatLimitedLog {
public:
    // Counts one failure and logs it when its number is a power of two.
    // True when this one was written.
    bool caught(const QLoggingCategory& category, const char* place,
                const std::exception& e) noexcept;
    bool caught(const QLoggingCategory& category, const char* place) noexcept;

    std::uint64_t count() const noexcept { return m_count.load(); }

    // Whether failure number `n` (counted from 1) is written.
    static bool isWritten(std::uint64_t n) noexcept { return n != 0 && (n & (n - 1)) == 0; }

private:
    std::atomic<std::uint64_t> m_count{0};
};

} // namespace zyl

#include "core/log.h"

#include <cstdio>

namespace zyl {

Q_LOGGING_CATEGORY(zylCore, "zyl.core")
Q_LOGGING_CATEGORY(zylCoreFiles, "zyl.core.files")

namespace {

// `count` 0 leaves the count out of the line.
void writeCaught(const QLoggingCategory& category, const char* place, const char* what,
                 std::uint64_t count = 0) noexcept
{
    if (!category.isWarningEnabled())
        return;
    try {
        QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
        if (count == 0)
            logger.warning("%s: %s", place ? place : "?", what ? what : "(no message)");
        else
            logger.warning("%s: %s (failure %llu so far)", place ? place : "?",
                           what ? what : "(no message)", static_cast<unsigned long long>(count));
    } catch (...) {
        // The logger itself failed (out of memory): stderr is all that is left.
        std::fprintf(stderr, "zyl: failed to log an exception caught in %s\n",
                     place ? place : "?");
    }
}

} // namespace

void logCaught(const QLoggingCategory& category, const char* place,
               const std::exception& e) noexcept
{
    writeCaught(category, place, e.what());
}

namespace {

// what() of the exception being handled, when it is a std::exception.
void writeCurrent(const QLoggingCategory& category, const char* place, std::uint64_t count) noexcept
{
    const char* what = "unknown exception";
    // Rethrowing is the only way to look inside the exception being handled.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            writeCaught(category, place, e.what(), count);
            return;
        } catch (...) {
            what = "unknown exception";
        }
    }
    writeCaught(category, place, what, count);
}

} // namespace

void logCaught(const QLoggingCategory& category, const char* place) noexcept
{
    writeCurrent(category, place, 0);
}

bool RepeatLimitedLog::caught(const QLoggingCategory& category, const char* place,
                              const std::exception& e) noexcept
{
    const std::uint64_t n = m_count.fetch_add(1) + 1;
    if (!isWritten(n))
        return false;
    writeCaught(category, place, e.what(), n);
    return true;
}

bool RepeatLimitedLog::caught(const QLoggingCategory& category, const char* place) noexcept
{
    const std::uint64_t n = m_count.fetch_add(1) + 1;
    if (!isWritten(n))
        return false;
    writeCurrent(category, place, n);
    return true;
}

} // namespace zyl

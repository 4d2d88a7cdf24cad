#include "core/log.h"

#include <cstdio>

namespace zyl {

Q_LOGGING_CATEGORY(zylCore, "zyl.core")
Q_LOGGING_CATEGORY(zylCoreFiles, "zyl.core.files")

namespace {

void writeCaught(const QLoggingCategory& category, const char* place, const char* what) noexcept
{
    if (!category.isWarningEnabled())
        return;
    try {
        QMessageLogger(nullptr, 0, nullptr, category.categoryName())
            .warning("%s: %s", place ? place : "?", what ? what : "(no message)");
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

void logCaught(const QLoggingCategory& category, const char* place) noexcept
{
    const char* what = "unknown exception";
    // Rethrowing is the only way to look inside the exception being handled.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            writeCaught(category, place, e.what());
            return;
        } catch (...) {
            what = "unknown exception";
        }
    }
    writeCaught(category, place, what);
}

} // namespace zyl

#pragma once
// Logging categories of the computation core, and the one way a catch block
// reports what it caught. Every layer has its own header like this one.

#include <QtCore/QLoggingCategory>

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

} // namespace zyl

#pragma once
// What a measurement page says of the head in its message label.
//
// Main thread only.

#include <QtCore/QString>

#include <optional>

namespace zyl {

// The head is not ready: warming up, or switched off.
QString HeadNotReadyText();

// After a status check: the overheat text, the not-ready text, or nothing
// when the head is ready (the label hides).
std::optional<QString> HeadStatusMessage(bool overheat);

} // namespace zyl

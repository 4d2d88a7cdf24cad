#pragma once
// The operator's manual (F1): "Documents/Instruction_ZYL_3D.pdf" in the
// program file's own folder (not the working folder), the same file for
// every language, opened with the desktop's PDF viewer.

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

namespace zyl {

class IMessenger;

// Hands a URL to the desktop (QDesktopServices::openUrl unless replaced;
// tests record the URL instead). True when the desktop took it.
using TUrlOpenerFn = std::function<bool(const QUrl&)>;

// <folderProgramu>/Documents/Instruction_ZYL_3D.pdf; an empty folder means
// QCoreApplication::applicationDirPath().
QString ManualPath(const QString& folderProgramu = QString());

// Opens the manual. Only that local file is ever handed on, as a file: URL.
// A missing file, or one the desktop cannot open, is reported to the
// operator through `m` (a warning naming the path) instead of nothing
// happening. True when the desktop took the file.
bool OpenManual(IMessenger& m, const TUrlOpenerFn& otworz = {},
                      const QString& folderProgramu = QString());

} // namespace zyl

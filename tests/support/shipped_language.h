#pragma once
// The language files shipped with the program, for tests that localise
// windows with the real English texts.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

namespace zyl::testsupport {

inline QString shippedLanguageFolder()
{
    return QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                           + QStringLiteral("/../../resources/Languages"));
}

inline QString shippedEnglishPath()
{
    return shippedLanguageFolder() + QStringLiteral("/ZYL_Software_English.lng");
}

} // namespace zyl::testsupport

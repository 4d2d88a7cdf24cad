#pragma once
// The language files shipped with the program, for tests that localise
// windows with the real English texts.

#include "core/language.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace zyl::testsupport {

// The source tree: ctest passes it in ZYL_SOURCE_DIR.
inline QString sourceRoot()
{
    const QString env = qEnvironmentVariable("ZYL_SOURCE_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                           + QStringLiteral("/../.."));
}

inline QString shippedLanguageFolder()
{
    return sourceRoot() + QStringLiteral("/resources/Languages");
}

inline QString shippedEnglishPath()
{
    return shippedLanguageFolder() + QStringLiteral("/ZYL_Software_English.lng");
}

// The shipped language folder with English loaded; false when it did not load.
inline bool useShippedEnglish()
{
    SetLanguageFolders({shippedLanguageFolder()});
    return WczytajJezykKomunikat(QStringLiteral("en"));
}

} // namespace zyl::testsupport

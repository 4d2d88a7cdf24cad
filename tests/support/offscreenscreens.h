#pragma once
// Screens for the offscreen platform: written to its configuration file and
// named in QT_QPA_PLATFORM, before the application object reads them (from
// a test's initMain).

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <span>

namespace zyl::testsupport {

// The screens `rects` into the file `path`, named by `names` (where a name
// is missing: "s" and its place in the list). `noFrameMargins`: windows get
// no frame around them (the platform otherwise draws one).
inline void UseOffscreenScreens(const QString& path, std::span<const QRect> rects, bool noFrameMargins = false,
                                const QStringList& names = {})
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QStringList ekrany;
        int n = 0;
        for (const QRect& r : rects) {
            const QString name = n < names.size() ? names[n] : QStringLiteral("s%1").arg(n);
            ++n;
            ekrany << QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5,)"
                                     R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                          .arg(name)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
        }
        const QString margins = noFrameMargins ? QStringLiteral(R"("windowFrameMargins": false, )") : QString();
        f.write(QStringLiteral(R"({%1"screens": [%2]})").arg(margins, ekrany.join(QLatin1String(", "))).toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
}

} // namespace zyl::testsupport

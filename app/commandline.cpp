/*
 * Takes the program's own option out of the argument list and keeps the list the rest of the
 * program reads, under a mutex so that threads can share it.
 */
#include "app/commandline.h"

#include <QtCore/QCoreApplication>

#include <mutex>

namespace zyl {

namespace {

const QString kHeadTty = QStringLiteral("--head-tty");

std::mutex g_mx;
bool g_ustawione = false;
QStringList g_argumenty;

} // namespace

TCommandLineOptions ReadCommandLineOptions(const QStringList& argumenty)
{
    TCommandLineOptions o;
    for (int i = 0; i < argumenty.size(); ++i) {
        const QString& a = argumenty[i];
        // Index 0 is the program's path and is never read as an option.
        if (i > 0 && a == kHeadTty) {
            // A missing or empty value is noted in bledy; when the option is repeated, the last
            // value given wins.
            if (i + 1 < argumenty.size() && !argumenty[i + 1].isEmpty()) {
                o.headTty = argumenty[++i];
            } else {
                o.bledy << kHeadTty;
            }
            continue;
        }
        if (i > 0 && a.startsWith(kHeadTty + QLatin1Char('='))) {
            // The extra 1 skips the equals sign.
            const QString wartosc = a.mid(kHeadTty.size() + 1);
            if (wartosc.isEmpty())
                o.bledy << kHeadTty;
            else
                o.headTty = wartosc;
            continue;
        }
        o.argumenty << a;
    }
    return o;
}

void SetProgramArguments(const QStringList& argumenty)
{
    std::lock_guard lk(g_mx);
    g_argumenty = argumenty;
    g_ustawione = true;
}

QStringList ProgramArguments()
{
    {
        std::lock_guard lk(g_mx);
        if (g_ustawione)
            return g_argumenty;
    }
    return QCoreApplication::arguments();
}

} // namespace zyl

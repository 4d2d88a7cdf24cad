// A head behind a pty, for trying the program's --head-tty start-up by hand:
// prints the serial device to name on the program's command line, then
// answers as the simulator does until SIGINT or SIGTERM (the head is then
// unplugged).
//
//   pty_head [--silent-at TARGET/COMMAND] [--hang-up-at TARGET/COMMAND]
//
// --silent-at: the head stops answering when it receives that command (the
// line stays open), e.g. 173/15 for a head that answers its identity and
// versions and then falls silent. --hang-up-at: it closes the line then.

#include "tests/support/scriptedhead.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

std::optional<zyl::testsupport::TScriptedHead::Klucz> command(const char* text)
{
    int cel = 0, rozkaz = 0;
    if (!text || std::sscanf(text, "%d/%d", &cel, &rozkaz) != 2)
        return std::nullopt;
    return zyl::testsupport::TScriptedHead::Klucz{cel, rozkaz};
}

int usage()
{
    std::fprintf(stderr, "usage: pty_head [--silent-at TARGET/COMMAND] [--hang-up-at TARGET/COMMAND]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    zyl::testsupport::TScriptedHead head;
    for (int i = 1; i < argc; ++i) {
        const bool silent = std::strcmp(argv[i], "--silent-at") == 0;
        const bool hangUp = std::strcmp(argv[i], "--hang-up-at") == 0;
        if (!silent && !hangUp)
            return usage();
        const auto k = command(i + 1 < argc ? argv[++i] : nullptr);
        if (!k)
            return usage();
        if (silent)
            head.fallSilentAt(*k);
        else
            head.breakAt(*k);
    }
    if (!head.openPty()) {
        std::perror("pty_head: no pty");
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    head.start();
    std::printf("%s\n", head.slave().toLocal8Bit().constData());
    std::fflush(stdout);
    while (!g_stop)
        ::pause();
    head.stop();
    return 0;
}

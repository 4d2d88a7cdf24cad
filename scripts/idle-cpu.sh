#!/usr/bin/env bash
# Idle CPU of the program with the simulator: runs it under its own Xvfb,
# starts the simulator (F5 on the splash), then reads the process's CPU time
# from /proc/<pid>/stat over a quiet stretch on the menu page and another on
# the live linear page, and prints each as a share of one core together with
# each thread's share and how often it woke up.
#
#   scripts/idle-cpu.sh [program] [seconds]
#
# program: default build/app/zylsoftware; seconds per page: default 20.
# IDLE_CPU_DISPLAY picks the X display (default :99); it must be free.
# Needs Xvfb and xdotool. The limits are 2 % (menu) and 4 % (linear); the
# exit status is 0 either way, 1 when the program could not be driven.
set -euo pipefail

PROGRAM=${1:-build/app/zylsoftware}
SECONDS_PER_PAGE=${2:-20}
DISPLAY_NAME=${IDLE_CPU_DISPLAY:-:99}
SETTLE=3

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is missing" >&2; exit 1; }
done
[ -x "$PROGRAM" ] || { echo "idle-cpu: no program at $PROGRAM" >&2; exit 1; }

WORK=$(mktemp -d)
XVFB_PID=
APP_PID=
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb "$DISPLAY_NAME" -screen 0 1600x1000x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=$DISPLAY_NAME
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# A fresh home: no settings of an earlier run, no connection remembered.
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK" \
    "$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!

# The visible window whose title contains $1, or nothing.
window_titled() {
    local w
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        echo "$w"
        return
    done
}

wait_for_title() {
    local i
    for i in $(seq 300); do
        [ -n "$(window_titled "$1")" ] && return 0
        kill -0 "$APP_PID" 2>/dev/null || { echo "idle-cpu: the program ended" >&2; exit 1; }
        sleep 0.1
    done
    echo "idle-cpu: no window titled \"$1\"" >&2
    exit 1
}

# CPU ticks of the process, then per thread "tid:ticks:switches:name"
# (switches: how often the thread went to sleep or was put off the CPU).
ticks() {
    local total t s sw name
    s=$(cat "/proc/$APP_PID/stat")
    s=${s##*) }
    set -- $s
    total=$(( ${12} + ${13} ))
    echo -n "$total"
    for t in /proc/"$APP_PID"/task/*; do
        s=$(cat "$t/stat" 2>/dev/null) || continue
        sw=$(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$t/status" 2>/dev/null)
        name=$(tr ' ' '_' <"$t/comm" 2>/dev/null)
        s=${s##*) }
        set -- $s
        echo -n " ${t##*/}:$(( ${12} + ${13} )):${sw:-0}:${name:-?}"
    done
    echo
}

measure() {
    local name=$1 before after hz start end
    hz=$(getconf CLK_TCK)
    sleep "$SETTLE"
    before=$(ticks)
    start=$(date +%s.%N)
    sleep "$SECONDS_PER_PAGE"
    after=$(ticks)
    end=$(date +%s.%N)
    awk -v name="$name" -v hz="$hz" -v t0="$start" -v t1="$end" -v main="$APP_PID" \
        -v a="$before" -v b="$after" 'BEGIN {
        n = split(a, x, " "); for (i = 2; i <= n; ++i) { split(x[i], p, ":"); was[p[1]] = p[2]; wsw[p[1]] = p[3] }
        m = split(b, y, " "); dt = t1 - t0
        printf "%-12s %6.2f %% of a core over %.1f s\n", name, 100 * (y[1] - x[1]) / hz / dt, dt
        for (i = 2; i <= m; ++i) {
            split(y[i], p, ":"); d = p[2] - was[p[1]]; w = p[3] - wsw[p[1]]
            label = (p[1] == main) ? "main" : p[4]
            if (d > 0 || w / dt >= 1)
                printf "    %-16s %6.2f %%  %7.0f wake-ups/s\n", label, 100 * d / hz / dt, w / dt
        }
    }'
}

# The splash offers the simulator on F5; the keyboard follows the pointer.
for _ in $(seq 300); do
    grep -q . <(xdotool search --onlyvisible --name "." 2>/dev/null) && break
    sleep 0.1
done
sleep 2
xdotool mousemove 800 500
sleep 0.3
xdotool key F5
wait_for_title "Main menu"
measure "menu page"

# The simulator's window opens over the main window's corner: move it away,
# then press the menu page's first key (the live linear display).
SIMULATOR=$(window_titled "^Simulator$")
[ -n "$SIMULATOR" ] && xdotool windowmove "$SIMULATOR" 1200 400
MAIN=$(window_titled "Main menu")
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove $((X + WIDTH * 13 / 100)) $((Y + HEIGHT * 43 / 100)) click 1
wait_for_title "Linear measurement"
measure "linear page"

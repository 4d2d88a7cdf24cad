#!/usr/bin/env bash
# Times the program's start as an operator sees it: launch -> splash on screen
# -> the simulator's window -> the main window titled "... Main menu". F5 (the simulator) is pressed as
# soon as the splash shows. Runs under its own Xvfb with a fresh home folder,
# RUNS times (default 5), and prints each run and the median.
#   scripts/startup-trace.sh [program]
set -euo pipefail
program=${1:-build/app/zylsoftware}
runs=${RUNS:-5}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
home=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT
export DISPLAY="$display" HOME="$home"
sleep 1

now() { date +%s%N; }
ms() { echo $(( ($2 - $1) / 1000000 )); }

menus=()
for run in $(seq 1 "$runs"); do
  t0=$(now)
  "$program" DBG >/dev/null 2>&1 &
  pid=$!
  splash="" sim="" menu=""
  for _ in $(seq 1 3000); do
    if [ -z "$splash" ]; then
      if w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [ -n "$w" ]; then
        splash=$(now)
        xdotool key --window "$w" F5 2>/dev/null || true
      fi
    else
      if [ -z "$sim" ] && xdotool search --all --onlyvisible --pid "$pid" --name "^Simulator$" >/dev/null 2>&1; then
        sim=$(now)
      fi
      if xdotool search --all --onlyvisible --pid "$pid" --name "Main menu" >/dev/null 2>&1; then
        menu=$(now)
        break
      fi
    fi
    sleep 0.005
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$menu" ]; then
    echo "run $run: no menu within the time" >&2
    continue
  fi
  echo "run $run: splash $(ms "$t0" "$splash") ms, simulator ${sim:+$(ms "$t0" "$sim")} ms, menu $(ms "$t0" "$menu") ms"
  menus+=("$(ms "$t0" "$menu")")
done
if [ "${#menus[@]}" -gt 0 ]; then
  median=$(printf '%s\n' "${menus[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "median launch -> menu: $median ms"
fi

#!/bin/sh
# Start-up of the desktop game against an empty SDL2 + GLES2 window (bench/sdl_peer/empty_window.cpp), in
# lockstep on one Xvfb display: each round launches the empty window, then gemwall from launch (the welcome
# screen), and takes for each the time from the launch to its first present. Prints every round and the
# medians, and gemwall's median over the empty window's.
# Usage: bench/startup_ratio.sh BUILD_DIR [ROUNDS]   (a Release build; ROUNDS 9 when not given)
#   CPUS=10-13   pin every launch to these cores (taskset -c)
# The empty window is built into a temporary folder; gemwall runs with a store of its own there. The display
# is the first of :90-:99 that no X server holds.
set -eu
build=$(cd "${1:?usage: startup_ratio.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$build/bin/gemwall" ] || { echo "startup_ratio: no $build/bin/gemwall" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-ratio-XXXXXX")
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
c++ -O2 -std=c++17 "$here/sdl_peer/empty_window.cpp" $(pkg-config --cflags --libs sdl2 glesv2) -o "$work/empty_window"

. "$here/free_display.sh"
start_free_display startup_ratio
pin=""
if [ -n "${CPUS:-}" ]; then pin="taskset -c $CPUS"; fi

now() { date +%s.%N; }
for r in $(seq "$rounds"); do
    t0=$(now)
    e=$($pin "$work/empty_window" | awk -v t0="$t0" '/^first-present/ { printf "%.3f", $2 - t0 }')
    t0=$(now)
    $pin "$build/bin/gemwall" --quiet --assets "$build/assets" --store "$work/store.db" --frames 1 \
        --frame-times "$work/frames.txt" >/dev/null 2>&1
    g=$(awk -v t0="$t0" '/first present at/ { printf "%.3f", $(NF - 1) - t0 }' "$work/frames.txt")
    echo "round $r: empty window $e s, gemwall $g s"
    echo "$e $g" >>"$work/rounds.txt"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
e=$(awk '{ print $1 }' "$work/rounds.txt" | median)
g=$(awk '{ print $2 }' "$work/rounds.txt" | median)
echo "median: empty window $e s, gemwall $g s; ratio $(awk "BEGIN { printf \"%.2f\", $g / $e }")"

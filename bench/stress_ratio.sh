#!/bin/sh
# Finds, on one Xvfb display in one run, the largest sprite count that holds 60 frames a second with vsync
# off for gemwall's desktop host (`gemwall --scene stress N`), for the "limit" (bench/sdl_peer/limit_peer.cpp:
# the cheapest renderer of the same scene on this machine's GL) and for the SDL_Renderer peer on each SDL
# backend (opengl, opengles2, software); then prints gemwall's count over each other's.
#
# The searches run in lockstep: every step probes each program once (in an order that turns with the steps),
# so a load on the machine that rises or falls during the run moves every figure alike instead of the last
# program's alone.
#
# Usage: bench/stress_ratio.sh BUILD_DIR   (a Release build with the desktop host)
#   CPUS=10-13     pin every probe to these cores (taskset -c), which steadies the figures on a shared machine
#   PEER_SCALE=linear   the SDL peer filters bilinear instead of nearest (gemwall samples nearest the sprites
#                  it shows one texel per pixel, all of the stress scene's on a 960 x 640 window)
# The peers are built into a temporary folder (nothing is written into the build tree); the display is the
# first of :90-:99 that no X server holds.
set -eu
build=$(cd "${1:?usage: stress_ratio.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
assets="$build/assets"
[ -x "$build/bin/gemwall" ] || { echo "stress_ratio: no $build/bin/gemwall" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/stress-ratio-XXXXXX")
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

c++ -O2 -std=c++17 "$here/sdl_peer/stress_peer.cpp" $(pkg-config --cflags --libs sdl2) -o "$work/stress_peer"
c++ -O2 -std=c++17 "$here/sdl_peer/limit_peer.cpp" $(pkg-config --cflags --libs sdl2 glesv2) -o "$work/limit_peer"

. "$here/free_display.sh"
start_free_display stress_ratio
export vblank_mode=0

pin=""
if [ -n "${CPUS:-}" ]; then pin="taskset -c $CPUS"; fi
scale=${PEER_SCALE:-nearest}

# Frames a second of one program at N sprites (0 when it fails).
# gemwall: its frame-time record of 150 unpaced frames, over the last 120 (start-up and warm-up drop out).
fps_gemwall() {
    $pin "$build/bin/gemwall" --quiet --assets "$assets" --unpaced --frames 150 \
        --frame-times "$work/frames.txt" --scene stress "$1" >/dev/null 2>&1 || { echo 0; return; }
    awk '!/^#/ && $1 > 30 { ms += $3; n++ } END { print (ms > 0 ? n * 1000 / ms : 0) }' "$work/frames.txt"
}
fps_limit() { $pin "$work/limit_peer" "$assets" "$1" 1.5 2>/dev/null | awk '/^fps/ { print $2 }'; }
fps_sdl() { $pin "$work/stress_peer" "$assets" "$2" "$1" 1.5 "$scale" 2>/dev/null | awk '/^fps/ { print $2 }'; }

names="gemwall limit opengl opengles2 software"
probe() { # NAME N
    case "$1" in
    gemwall) fps_gemwall "$2" ;;
    limit) fps_limit "$2" ;;
    *) fps_sdl "$2" "$1" ;;
    esac
}

# Each program's search: the largest N in 100-16000 (to within 5 %) whose rate stays at 60 or more, kept as
# lo_NAME and hi_NAME.
for p in $names; do eval "lo_$p=100 hi_$p=16000"; done
searching() { eval "l=\$lo_$1 h=\$hi_$1"; [ $((h - l)) -gt $((l / 20 + 1)) ]; }
step=0
while :; do
    pending=""
    for p in $names; do if searching "$p"; then pending="$pending $p"; fi; done
    [ -n "$pending" ] || break
    step=$((step + 1))
    # The order turns with the step, so no program is always probed first (or last) in a step.
    order=$(echo $pending | awk -v s="$step" '{ k = s % NF; for (i = 0; i < NF; i++) printf "%s ", $((i + k) % NF + 1) }')
    line="step $step:"
    for p in $order; do
        eval "l=\$lo_$p h=\$hi_$p"
        mid=$(((l + h) / 2))
        fps=$(probe "$p" "$mid")
        if awk "BEGIN { exit !(${fps:-0} >= 60) }"; then eval "lo_$p=$mid"; else eval "hi_$p=$mid"; fi
        line="$line $p $mid=${fps:-0}"
    done
    echo "$line"
done

eval "g=\$lo_gemwall"
echo "gemwall: $g sprites at 60 fps"
for p in limit opengl opengles2 software; do
    eval "c=\$lo_$p"
    what="peer $p ($scale)"
    if [ "$p" = limit ]; then what="limit"; fi
    echo "$what: $c sprites at 60 fps; gemwall / $p $(awk "BEGIN { printf \"%.2f\", $g / $c }")"
done

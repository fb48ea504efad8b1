#!/bin/sh
# Finds, on one Xvfb display in one run, the largest sprite count that holds 60 frames a second with vsync
# off for gemwall's desktop host (`gemwall --scene stress N`) and for the SDL_Renderer peer on each SDL
# backend (opengl, opengles2, software), then prints gemwall's count over each peer's.
# Usage: bench/stress_ratio.sh BUILD_DIR   (a Release build with the desktop host)
# The peer samples its sheet nearest, as gemwall does for sprites shown one texel per pixel (all of the stress
# scene's on a 960 x 640 window); PEER_SCALE=linear makes it filter bilinear instead.
set -eu
build=${1:?usage: stress_ratio.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
assets="$build/assets"
peer="$build/stress_peer"
c++ -O2 -std=c++17 "$here/sdl_peer/stress_peer.cpp" $(pkg-config --cflags --libs sdl2) -o "$peer"

display=:$((90 + $$ % 9))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY="$display" vblank_mode=0

now() { date +%s.%N; }
# Frames a second of gemwall at N sprites: the time of 240 frames minus that of 60, so start-up drops out.
gemwall_fps() {
    t0=$(now); "$build/bin/gemwall" --quiet --assets "$assets" --unpaced --frames 60 --scene stress "$1" >/dev/null 2>&1; t1=$(now)
    "$build/bin/gemwall" --quiet --assets "$assets" --unpaced --frames 240 --scene stress "$1" >/dev/null 2>&1; t2=$(now)
    echo "$t0 $t1 $t2" | awk '{ d = ($3 - $2) - ($2 - $1); print (d > 0 ? 180 / d : 0) }'
}
scale=${PEER_SCALE:-nearest}
peer_fps() { "$peer" "$assets" "$1" "$2" 1.5 "$scale" | awk '/^fps/ { print $2 }'; }

# Largest N (to within 5 %) whose rate stays at 60 or more; $@ is the command printing the rate for N.
largest() {
    lo=100; hi=40000
    while [ $((hi - lo)) -gt $((lo / 20 + 1)) ]; do
        mid=$(((lo + hi) / 2))
        fps=$("$@" "$mid")
        if awk "BEGIN { exit !(${fps:-0} >= 60) }"; then lo=$mid; else hi=$mid; fi
    done
    echo "$lo"
}

g=$(largest gemwall_fps)
echo "gemwall: $g sprites at 60 fps"
for driver in opengl opengles2 software; do
    p=$(largest peer_fps "$driver")
    echo "peer $driver ($scale): $p sprites at 60 fps; ratio $(awk "BEGIN { printf \"%.2f\", $g / $p }")"
done

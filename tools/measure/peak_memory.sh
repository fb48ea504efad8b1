#!/usr/bin/env bash
# Peak resident memory and wall time of the headless runner for a few fixed runs, measured with
# /usr/bin/time -v on a build (the release build gives the figures worth quoting).
#   tools/measure/peak_memory.sh [BUILD_DIR]      (default: build/release)
# Each run gets its own temporary work folder and key-value store; nothing is left behind.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
runner="$build/bin/gemwall"
if [[ ! -x "$runner" ]]; then
    echo "peak_memory: no runner at $runner (build the gemwall target first)" >&2
    exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "peak_memory: /usr/bin/time is missing (Debian package: time)" >&2
    exit 2
fi

work="$(mktemp -d /tmp/gemwall-measure-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# measure NAME SCRIPT_TEXT|"" : an empty script runs the built-in headless demo.
measure() {
    local name="$1" script="$2" report="$work/$1.time"
    local args=(--headless --quiet --store "$work/$name.db")
    if [[ -n "$script" ]]; then
        printf '%s\n' "$script" > "$work/$name.txt"
        args+=(--script "$work/$name.txt")
    fi
    if ! (cd "$work" && /usr/bin/time -v -o "$report" "$runner" "${args[@]}" > /dev/null 2> "$work/$name.err"); then
        echo "peak_memory: run '$name' failed:" >&2
        cat "$work/$name.err" >&2
        return 1
    fi
    local kb wall
    kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")"
    wall="$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$report")"
    printf '%-28s peak %7s MB   wall %s\n' "$name" "$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')" "$wall"
}

measure demo ""
measure first-frame-shot $'scene engine-demo\nframes 1\nscreenshot first.png'
measure sheets-loaded $'scene sheets\nframes 60'
measure sheets-rendered $'scene sheets\nframes 1\nscreenshot sheets.png'
measure stress-8000 $'scene stress 8000\nframes 60'

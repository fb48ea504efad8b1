#!/usr/bin/env bash
# Peak resident memory of a long endless fight: the battlefield sandbox of copy 25 played headless, every
# monster killed as it appears (`hit all`), for each given number of minutes of game time (default 5 and 60).
# Prints the peak (VmHWM, from /usr/bin/time -v) and the records the monster layer keeps at the end.
#   tools/measure/endless_memory.sh [BUILD_DIR] [MINUTES...]      (default: build/release 5 60)
# Each run gets its own temporary work folder and key-value store; nothing is left behind.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
shift || true
minutes=("$@")
if [[ ${#minutes[@]} -eq 0 ]]; then
    minutes=(5 60)
fi
runner="$build/bin/gemwall"
if [[ ! -x "$runner" ]]; then
    echo "endless_memory: no runner at $runner (build the gemwall target first)" >&2
    exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "endless_memory: /usr/bin/time is missing (Debian package: time)" >&2
    exit 2
fi

work="$(mktemp -d /tmp/gemwall-endless-XXXXXX)"
trap 'rm -rf "$work"' EXIT

for m in "${minutes[@]}"; do
    script="$work/endless-$m.txt"
    {
        echo "seed 7"
        echo "scene field 25"
        # Ten steps a second: 0.1 s of frames, then every monster on the field is hit. A dump every minute
        # empties the runner's own records of what happened (events, sounds, log lines), so that what grows
        # between two dumps is not mistaken for the game's memory.
        for ((i = 1; i <= m * 600; ++i)); do
            echo "frames 6"
            echo "hit all 100000 0"
            if ((i % 600 == 0)); then
                echo "dump"
            fi
        done
    } > "$script"
    report="$work/endless-$m.time"
    if ! (cd "$work" && /usr/bin/time -v -o "$report" "$runner" --headless --quiet --store "$work/$m.db" \
        --script "$script" > "$work/$m.out" 2> "$work/$m.err"); then
        echo "endless_memory: the $m-minute run failed:" >&2
        cat "$work/$m.err" >&2
        exit 1
    fi
    kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")"
    wall="$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$report")"
    kept="$(grep -o '"keptRecords":[0-9]*' "$work/$m.out" | tail -1 | cut -d: -f2)"
    wave="$(grep -o '"waveIndex":[0-9]*' "$work/$m.out" | tail -1 | cut -d: -f2)"
    printf 'endless %3d min game time   peak %7s kB (%.1f MB)   kept records %s   wave index %s   wall %s\n' \
        "$m" "$kb" "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "${kept:-?}" "${wave:-?}" "$wall"
done

#!/usr/bin/env bash
# Builds every libFuzzer harness (clang, -DGEMWALL_FUZZ=ON) and runs them all in parallel for MINUTES each
# (default 10). Each harness grows its corpus in build/fuzz/corpus/NAME, starting from tests/fuzz/seeds/NAME
# and tests/fuzz/regressions/NAME. A crash, leak or timeout is minimised into tests/fuzz/regressions/NAME/,
# where the normal build's fuzz_replay.NAME test runs it from then on. A summary of executions and findings per
# harness is printed at the end (and kept in build/fuzz/fuzz-summary.txt).
#   tools/fuzz.sh [MINUTES]       JOBS=N limits the build's parallelism (default 6)
set -euo pipefail

minutes="${1:-10}"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || (( minutes < 1 || minutes > 1440 )); then
    echo "usage: tools/fuzz.sh [MINUTES]   (MINUTES from 1 to 1440)" >&2
    exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
cd "$root"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang is missing; installing it from Debian" >&2
    sudo_cmd=()
    [[ "$(id -u)" -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" apt-get install -y clang
fi
scripts/install-deps >/dev/null

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEMWALL_FUZZ=ON \
    -DGEMWALL_TESTS=OFF -DGEMWALL_BENCH=OFF -DGEMWALL_JNI=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-6}"

# Per harness: extra libFuzzer options (the README says why).
declare -A options=(
    [plist]="-timeout=10"
    [descriptors]="-timeout=10"
    [datapool]="-timeout=10 -max_len=12000"
    [script]="-timeout=30"
    [board]="-timeout=20"
    [image]="-timeout=10 -malloc_limit_mb=4096"
    [lines]="-timeout=10 -max_len=256"
)
seconds=$(( minutes * 60 ))
pids=()
names=()
for exe in "$build"/bin/fuzz_*; do
    name="$(basename "$exe")"
    short="${name#fuzz_}"
    corpus="$build/corpus/$short"
    artifacts="$build/artifacts/$short"
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts" "tests/fuzz/seeds/$short" "tests/fuzz/regressions/$short"
    # shellcheck disable=SC2086
    "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 ${options[$short]:-} \
        -artifact_prefix="$artifacts/" "$corpus" "tests/fuzz/seeds/$short" "tests/fuzz/regressions/$short" \
        >"$build/$short.log" 2>&1 &
    pids+=("$!")
    names+=("$short")
done
echo "fuzz: ${#names[@]} harnesses running for $minutes minute(s): ${names[*]}"
for pid in "${pids[@]}"; do
    wait "$pid" || true
done

summary="$build/fuzz-summary.txt"
: >"$summary"
for short in "${names[@]}"; do
    exe="$build/bin/fuzz_$short"
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$short.log" | grep -o '[0-9]*$' | tail -1)"
    found=0
    for artifact in "$build/artifacts/$short"/crash-* "$build/artifacts/$short"/leak-* \
                    "$build/artifacts/$short"/timeout-* "$build/artifacts/$short"/oom-*; do
        [[ -e "$artifact" ]] || continue
        found=$(( found + 1 ))
        kind="$(basename "$artifact" | cut -d- -f1)"
        out="tests/fuzz/regressions/$short/$(basename "$artifact")"
        # A minimised crash keeps the fault and drops the rest; a timeout or leak is kept as found.
        if [[ "$kind" == crash ]]; then
            "$exe" -minimize_crash=1 -max_total_time=60 -exact_artifact_path="$out.min" "$artifact" \
                >>"$build/$short.minimize.log" 2>&1 || true
        fi
        if [[ -s "$out.min" ]]; then mv "$out.min" "$out"; else rm -f "$out.min"; cp "$artifact" "$out"; fi
        echo "fuzz: $short: $kind kept as $out" >&2
    done
    printf '%-12s %12s executions  %d finding(s)\n' "$short" "${runs:-?}" "$found" | tee -a "$summary"
done

#!/usr/bin/env bash
# Builds gemwall with the address and undefined-behaviour sanitizers and runs every test.
# Arguments pass through to ctest (for example: ./test.sh -R script).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
jobs=$(nproc)
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=use_tls=0:suppressions=$PWD/tests/lsan.supp:print_suppressions=0
# Mesa's software renderer draws on the calling thread: no rasteriser threads left running when the leak checker
# stops the process at exit (it can crash while walking them).
export LP_NUM_THREADS=0
# Nor the thread that writes its on-disk shader cache: the leak checker crashed once at exit with it running. The
# tests then also write nothing under the home folder.
export MESA_SHADER_CACHE_DISABLE=true
ctest --preset dev -j "$jobs" "$@"

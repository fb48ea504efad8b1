#!/usr/bin/env bash
# Builds gemwall with the address and undefined-behaviour sanitizers and runs every test.
# Arguments pass through to ctest (for example: ./test.sh -R script).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
jobs=$(nproc)
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
# The dev test preset (CMakePresets.json) sets the tests' environment, so `ctest --preset dev` alone runs them
# as this script does: the sanitizers stop at the first fault and check for leaks (tests/lsan.supp lists the
# known leaks of the system libraries; thread-local storage is not walked, since walking the dynamic part of
# the GL driver's crashed the checker at exit); Mesa's software renderer draws on the calling thread, so no rasteriser
# threads are left running when the leak checker stops the process at exit (it can crash while walking them),
# and writes no on-disk shader cache (the leak checker crashed once at exit with its writer thread running; the
# tests then also write nothing under the home folder).
ctest --preset dev -j "$jobs" "$@"

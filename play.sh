#!/usr/bin/env bash
# Builds and plays gemwall: a window when a display is there, the headless demo otherwise.
# Arguments pass through to the game (for example: ./play.sh --scene board 5).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/bin/gemwall "$@"

#!/usr/bin/env bash
# Builds and plays gemwall: a window when a display is there, the headless demo otherwise.
# Arguments pass through to the game (for example: ./play.sh --scene board 5); ./play.sh --web [PORT] builds the
# browser version and serves it on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")"
# ./play.sh --web [PORT]: builds the browser version and serves it on this machine only.
if [ "${1:-}" = "--web" ]; then
  port=${2:-8960}
  if ! [[ $port =~ ^[0-9]+$ ]]; then
    echo "play.sh: --web takes a port number, not '$port'" >&2
    exit 2
  fi
  scripts/web-build
  echo "play.sh: the game is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/bin/gemwall "$@"

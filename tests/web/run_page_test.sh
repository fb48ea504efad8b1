#!/usr/bin/env bash
# The browser build's test (see page_test.mjs). Exits 77 (skipped) when there is nothing to test here: no web
# build, one older than the sources, or no emscripten, chromium or node with WebSocket on this machine.
# Usage: run_page_test.sh WEB_DIR NATIVE_RUNNER CROSS_SCRIPTS WORK_DIR   (GEMWALL_CHROMIUM names the browser)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$1 runner=$2 scripts=$3 work=$4

skip() {
  echo "web.page skipped: $1"
  exit 77
}
command -v emcc >/dev/null 2>&1 || skip "Debian's emscripten is not installed (scripts/web-deps)"
chromium=${GEMWALL_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] && [ -x "$chromium" ] || skip "no chromium on PATH (scripts/web-deps, or set GEMWALL_CHROMIUM)"
command -v node >/dev/null 2>&1 || skip "no node"
node --experimental-websocket -e 'if (typeof WebSocket !== "function") process.exit(1)' >/dev/null 2>&1 ||
  skip "this node has no WebSocket (node 20.10 or later is needed)"
[ -f "$web/gemwall.wasm" ] && [ -f "$web/source-stamp" ] || skip "no web build at $web (run scripts/web-build)"
[ "$(cat "$web/source-stamp")" = "$("$here/../../scripts/web-stamp")" ] ||
  skip "the web build at $web is older than the sources (run scripts/web-build)"
exec node --experimental-websocket --no-warnings "$here/page_test.mjs" "$web" "$chromium" "$runner" "$scripts" "$work"

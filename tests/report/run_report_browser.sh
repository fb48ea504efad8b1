#!/usr/bin/env bash
# The balance report in a real browser: a small balance run writes the page, headless Chromium takes a
# screenshot of it, and plotfind finds the four plots in the picture. Skipped (exit 77) without Debian's
# chromium.  Usage: run_report_browser.sh BALANCE PLOTFIND WORKDIR
set -euo pipefail
balance=$1 plotfind=$2 work=$3
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "chromium is not installed: skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work"
"$balance" --copies 1-3 --seeds 2 --mineral-seeds 1 --jobs 2 --bots beginner,casual,expert --out "$work" >/dev/null
# The browser's sandbox cannot start as root; only then is it turned off.
sandbox=()
if [ "$(id -u)" = 0 ]; then
  sandbox=(--no-sandbox)
fi
"$browser" --headless "${sandbox[@]}" --disable-gpu --disable-background-networking --disable-component-update \
  --disable-sync --no-first-run --hide-scrollbars --window-size=1300,1150 \
  --user-data-dir="$work/profile" --screenshot="$work/page.png" "file://$work/balance.html" >/dev/null 2>&1
"$plotfind" "$work/page.png"

#!/usr/bin/env bash
# The balance tool's command line on small runs: bad copy ranges and unwritable outputs are refused before
# any fight is played, a failed write of the report is a failure, and the endless copy is played once a
# start clock.  Usage: run_balance_cli.sh BALANCE WORKDIR
set -uo pipefail
balance=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect_refused WHAT EXIT_STATUS MESSAGE ARGS...: the run stops with that status and message, before a fight.
expect_refused() {
  local what=$1 status=$2 message=$3
  shift 3
  "$balance" "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" = "$status" ] || fail "$what: exit status $got, expected $status"
  grep -qF -- "$message" err.txt || fail "$what: no '$message' in: $(cat err.txt)"
  if grep -q "fights" err.txt out.txt; then fail "$what: fights were played"; fi
}
expect_refused "copies beyond the data" 2 "copy 23 of --copies 1-99999 is not in the game data" \
  --copies 1-99999 --seeds 1
expect_refused "a copy the data lacks" 2 "copy 24 of --copies 24-25 is not in the game data" --copies 24-25
expect_refused "an out folder that cannot be made" 1 "cannot make the report folder '/nonexistent/dir'" \
  --copies 1 --seeds 1 --out /nonexistent/dir
expect_refused "a records file that cannot be written" 1 "cannot write the records file '/nonexistent/r.jsonl'" \
  --copies 1 --seeds 1 --records /nonexistent/r.jsonl

# A report file that cannot be written after the sweep: a failure, and no "wrote" line.
mkdir -p blocked/balance.json
"$balance" --copies 1 --seeds 1 --mineral-seeds 0 --bots casual --jobs 1 --out blocked >out.txt 2>err.txt
status=$?
[ "$status" != 0 ] || fail "an unwritable balance.json: exit status 0"
if grep -q "wrote" out.txt; then fail "an unwritable balance.json: 'wrote' printed"; fi

# The endless copy alone: one fight per start clock and bot.
"$balance" --copies 25 --endless-seeds 3 --bots beginner,casual --endless-max-seconds 20 --jobs 2 \
  --records endless.jsonl --out endless >/dev/null 2>err.txt || fail "endless run: $(cat err.txt)"
fights=$(grep -c '"copy":25' endless.jsonl)
[ "$fights" = 6 ] || fail "endless run: $fights fights of copy 25, expected 6 (3 start clocks x 2 bots)"
distinct=$(sort -u endless.jsonl | wc -l)
[ "$distinct" = 6 ] || fail "endless run: $distinct distinct fights, expected 6"

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "balance command line: all checks passed"

#!/usr/bin/env bash
# The balance tool's command line on small runs: bad copy ranges and unwritable outputs are refused before
# any fight is played, a failed write of the report is a failure, the endless copy is played once a start
# clock, and the shards of a run merged give the report of the whole run, byte for byte, while a missing,
# repeated or cut-short shard is refused.  Usage: run_balance_cli.sh BALANCE WORKDIR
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
  if grep -qE "[0-9]+ fights" err.txt out.txt; then fail "$what: fights were played"; fi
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
distinct=$(grep '"copy":25' endless.jsonl | sort -u | wc -l)
[ "$distinct" = 6 ] || fail "endless run: $distinct distinct fights, expected 6"

# Shards: one run, and the same run in three shards merged.
run=(--copies 1-2 --seeds 2 --mineral-seeds 1 --bots beginner,expert --jobs 2)
"$balance" "${run[@]}" --records whole.jsonl --out whole >/dev/null 2>err.txt || fail "whole run: $(cat err.txt)"
for k in 1 2 3; do
  "$balance" "${run[@]}" --shard "$k/3" --records "shard$k.jsonl" >/dev/null 2>err.txt ||
    fail "shard $k/3: $(cat err.txt)"
done
[ ! -e balance-report ] || fail "a shard wrote a report of its own"
"$balance" merge --out merged shard3.jsonl shard1.jsonl shard2.jsonl >/dev/null 2>err.txt ||
  fail "merge: $(cat err.txt)"
for file in balance.json balance.html; do
  cmp -s "whole/$file" "merged/$file" || fail "merged shards: $file differs from the whole run's"
done
"$balance" merge --out remerged whole.jsonl >/dev/null 2>err.txt || fail "merge of a whole run: $(cat err.txt)"
cmp -s whole/balance.json remerged/balance.json || fail "a whole run's records merged: balance.json differs"
fights=$(cat shard1.jsonl shard2.jsonl shard3.jsonl | grep -c '"copy"')
[ "$fights" = 12 ] || fail "shards: $fights fights, expected 12 (2 copies x 2 bots x 3 start clocks)"

# expect_merge_refused WHAT MESSAGE FILES...
expect_merge_refused() {
  local what=$1 message=$2
  shift 2
  if "$balance" merge --out refused "$@" >out.txt 2>err.txt; then fail "$what: merged"; fi
  grep -qF -- "$message" err.txt || fail "$what: no '$message' in: $(cat err.txt)"
}
expect_merge_refused "a missing shard" "shards missing of 3: 2" shard1.jsonl shard3.jsonl
expect_merge_refused "a repeated shard" "are both shard 1/3" shard1.jsonl shard1.jsonl shard2.jsonl
head -n 2 shard2.jsonl >cut.jsonl
expect_merge_refused "a cut-short shard" "cut.jsonl' holds 1 of the 4 fights of shard 2/3" \
  shard1.jsonl cut.jsonl shard3.jsonl
expect_merge_refused "shards of two runs" "belongs to another run" shard1.jsonl whole.jsonl
expect_merge_refused "a file that is no records file" "is not a records file" err.txt
expect_refused "a shard without a records file" 2 "writes its fights to --records FILE" --shard 1/2

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "balance command line: all checks passed"

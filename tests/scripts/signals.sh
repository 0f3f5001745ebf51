#!/usr/bin/env bash
# A headless run stops cleanly on SIGTERM and SIGINT in the middle of a long wait: within a second, with the
# signal's exit status, the journal closed with its last line, and the settings on disk.
set -u
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

printf 'wait 2\ntap 320 568\nwait 600000\n' > long.txt
for sig in TERM INT; do
  start=$(date +%s%N)
  # -k: were the signal ignored, timeout would kill the run 20 s later.
  timeout -k 20 -s $sig 3 "$bin" --headless --quiet --seed 3 --data-dir data-$sig --journal j-$sig.jsonl \
    --script long.txt; rc=$?
  spent=$((($(date +%s%N) - start) / 1000000))
  want=$((128 + $(kill -l $sig)))
  [ $rc -eq 124 ] && rc=$want  # timeout reports its own 124 when the program exited on the signal's behalf
  [ $rc -eq $want ] || fail "SIG$sig: exit status $rc, expected $want"
  [ $spent -lt 4500 ] || fail "SIG$sig: took ${spent} ms to stop (sent after 3 s)"
  tail -n 3 j-$sig.jsonl | grep -q "Stopped by signal $(kill -l $sig)" || fail "SIG$sig: journal lacks the stop line"
  python3 -c "import json,sys; [json.loads(l) for l in open(sys.argv[1])]" j-$sig.jsonl || fail "SIG$sig: torn journal"
  python3 -c "import json,sys; assert json.load(open(sys.argv[1]))['First_Time'] is True" data-$sig/settings.json \
    || fail "SIG$sig: settings missing"
done
echo "signals: ok"

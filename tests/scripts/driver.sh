#!/usr/bin/env bash
# The scripted driver through the real program: errors name their line, runs replay exactly.
set -u
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# Errors: exit status 2 and a message naming the line.
printf 'wait 0.1\nfly 1 2\n' > bad.txt
out=$("$bin" --headless --quiet --data-dir d0 --script bad.txt 2>&1); rc=$?
[ $rc -eq 2 ] || fail "unknown command gave status $rc"
echo "$out" | grep -q "line 2: unknown command 'fly'" || fail "unknown command message: $out"
printf 'tap 10\n' > bad2.txt
out=$("$bin" --headless --quiet --data-dir d0 --script bad2.txt 2>&1); rc=$?
[ $rc -eq 2 ] && echo "$out" | grep -q "line 1" || fail "missing number: $rc $out"
out=$("$bin" --headless --quiet --data-dir d0 --script does-not-exist.txt 2>&1); rc=$?
[ $rc -eq 2 ] && echo "$out" | grep -q "cannot read the script" || fail "unreadable script: $rc $out"
"$bin" --headless --bogus >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown option accepted"

# Numbers past the driver's bounds are refused with a message naming the bound.
while IFS='|' read -r line message; do
    printf '%s\n' "$line" > bound.txt
    out=$("$bin" --headless --quiet --data-dir d0 --script bound.txt 2>&1); rc=$?
    [ $rc -eq 2 ] && echo "$out" | grep -q "line 1: $message" || fail "'$line' gave $rc: $out"
done <<'B'
wait 604801|wait needs a time from 0 to 604800 seconds
wait -1|wait needs a time from 0 to 604800 seconds
monkey 1000001|monkey needs a whole number of events from 0 to 1000000
monkey 2.5|monkey needs a whole number of events from 0 to 1000000
level 0|level needs a level number from 1 to 27
level 28|level needs a level number from 1 to 27
resize 0 100|resize needs a width and a height of 1 to 8192 pixels
B

# Two runs of one script with one seed give byte-identical dumps, screenshots and journals.
cat > replay.txt <<'S'
# a little of everything
wait 2.5
tap 320 568
wait 1.5
down 100 300
move 200 320
move 300 340
up 300 340
wait 1
monkey 25
dump state.json
shot frame.png
S
for run in a b; do
  mkdir -p $run && (cd $run && "$bin" --headless --quiet --seed 7 --data-dir data --journal journal.jsonl \
    --script ../replay.txt) || fail "replay run $run failed"
done
cmp -s a/state.json b/state.json || fail "dumps differ"
cmp -s a/frame.png b/frame.png || fail "screenshots differ"
cmp -s a/journal.jsonl b/journal.jsonl || fail "journals differ"
python3 - a/state.json <<'P' || fail "dump lacks members"
import json, sys
d = json.load(open(sys.argv[1]))
for k in ("time", "scene", "layer", "globals", "store", "nodes"):
    assert k in d, k
assert abs(d["time"] - 5.0) > 0
P
echo "driver: ok"

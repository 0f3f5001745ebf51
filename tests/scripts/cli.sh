#!/usr/bin/env bash
# The command line: --help lists every option the program parses and exits 0, --version prints the
# version, a bad option exits 2 with the usage; the man page comes from the same source.
set -u
bin=$1
work=$2
src=${GK_SOURCE_DIR:?}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --help >help.txt 2>err.txt; rc=$?
[ $rc -eq 0 ] || fail "--help exit status $rc"
[ -s err.txt ] && fail "--help wrote to stderr: $(cat err.txt)"
parsed=$(grep -o 'a == "--[a-z-]*"' "$src/engine/Runtime.cpp" | grep -o -- '--[a-z-]*' | sort -u)
listed=$(grep -o '^  --[a-z-]*' help.txt | sed 's/^ *//' | sort -u)
[ -n "$parsed" ] || fail "found no parsed options in engine/Runtime.cpp"
[ "$parsed" = "$listed" ] || fail "options parsed and options in --help differ: $(diff <(echo "$parsed") <(echo "$listed"))"

version=$(sed -n 's/^project(Glimmerkin VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ "$("$bin" --version)" = "glimmerkin $version" ] || fail "--version: $("$bin" --version)"
# --help wins over everything else on the line and starts nothing.
"$bin" --headless --script does-not-exist.txt --help >/dev/null 2>&1 || fail "--help after other options"

for bad in "--bogus" "--size" "--size 3" "--seed x"; do
  # shellcheck disable=SC2086
  "$bin" $bad >out.txt 2>err.txt; rc=$?
  [ $rc -eq 2 ] || fail "'$bad' exit status $rc"
  grep -q "^usage: glimmerkin " err.txt && grep -q -- "--version" err.txt || fail "'$bad' usage: $(cat err.txt)"
  [ -s out.txt ] && fail "'$bad' wrote to stdout"
done

man=$(dirname "$bin")/generated/glimmerkin.6.gz
[ -s "$man" ] || fail "no man page at $man"
MANWIDTH=100 man -l "$man" >man.txt 2>/dev/null || fail "man page does not render"
head -1 man.txt | grep -q "GLIMMERKIN(6)" || fail "man page is not section 6"
for o in $listed; do grep -q -- "$o" man.txt || fail "man page lacks $o"; done
echo "cli: ok"

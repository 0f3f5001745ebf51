#!/usr/bin/env bash
# Builds the Debian package (lintian must find no errors), checks its file list and that its
# dependencies are exactly the packages of the libraries the program links, unpacks it into a
# temporary root and runs the unpacked program headless with the build and source trees out of reach.
#   tests/install/package.sh BUILD_DIR WORK_DIR
set -u
build=$(cd "$1" && pwd)
src=${GK_SOURCE_DIR:?}
. "$src/tests/install/common.bash"
rm -rf "$2" && mkdir -p "$2" && work=$(cd "$2" && pwd) || exit 1
tmp=$(mktemp -d /tmp/gk-package-XXXXXX) || exit 1
trap 'rm -rf "$tmp"' EXIT
id=org.example.Glimmerkin

"$src/tools/make-deb.sh" "$build" "$work" >"$work/make-deb.log" 2>&1 || fail "make-deb: $(tail -5 "$work/make-deb.log")"
deb=$(ls "$work"/glimmerkin_*.deb) || fail "no package written"
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "${GK_VERSION:?}" ] || fail "package version $version, build $GK_VERSION"

# File list: everything under /usr, owned by root, the program in /usr/games.
dpkg-deb -c "$deb" >"$work/contents.txt" || fail "dpkg-deb -c"
awk '{print $6}' "$work/contents.txt" | sed 's|^\./||; s|/$||' | grep . | sort >"$work/files.txt"
for f in usr/games/glimmerkin usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/man/man6/glimmerkin.6.gz usr/share/doc/glimmerkin/copyright usr/share/doc/glimmerkin/changelog.gz \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/glimmerkin/Glimmerkin_Icon.png; do
  grep -qx "$f" "$work/files.txt" || fail "package lacks $f"
done
for n in 16 22 24 32 48 64 128 256 512; do
  grep -qx "usr/share/icons/hicolor/${n}x${n}/apps/$id.png" "$work/files.txt" || fail "package lacks the $n px icon"
done
stray=$(grep -v -e '^usr$' -e '^usr/games' -e '^usr/share' "$work/files.txt")
[ -z "$stray" ] || fail "files outside /usr/games and /usr/share: $stray"
grep -q -e '\.stamps\.json' -e 'usr/share/glimmerkin/hicolor' "$work/files.txt" && fail "build bookkeeping packaged"
awk '$2 != "root/root" {print}' "$work/contents.txt" | grep . && fail "files not owned by root"
[ "$(grep -c '^usr/share/glimmerkin/' "$work/files.txt")" -eq "$(find "$build/content" -maxdepth 1 -type f ! -name '.*' | wc -l)" ] \
  || fail "the packaged content differs from the built content"

# Dependencies: one per library the program needs, found from the binary (never a hand list).
dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x"
bin=$tmp/root/usr/games/glimmerkin
depends=$(dpkg-deb -f "$deb" Depends)
want=$(for so in $(objdump -p "$bin" | awk '/NEEDED/ {print $2}'); do
         lib=$(ldconfig -p | awk -v so="$so" '$1 == so {print $NF; exit}')
         # dpkg knows a library by the path its package put it at: as linked, or with links resolved
         real=$(readlink -f "$lib")
         { dpkg -S "$lib" || dpkg -S "$real" || dpkg -S "${real#/usr}"; } 2>/dev/null | head -1 | cut -d: -f1
       done | sort -u)
have=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
[ "$want" = "$have" ] || fail "Depends ($have) is not the libraries' packages ($want)"
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d2; do
  echo "$have" | grep -qx "$p" || fail "Depends lacks $p"
done
file "$bin" | grep -q "not stripped" && fail "the packaged program is not stripped"

# The unpacked tree as a software centre reads it: metadata, menu entry and icon together.
appstreamcli validate-tree --no-net "$tmp/root" >"$work/validate-tree.txt" 2>&1 \
  || fail "appstreamcli validate-tree: $(cat "$work/validate-tree.txt")"

# The unpacked program plays by itself: the menu entry's command, the home screen, a level, a dump.
exec_cmd=$(sed -n 's/^Exec=//p' "$tmp/root/usr/share/applications/$id.desktop")
[ "$exec_cmd" = /usr/games/glimmerkin ] || fail "menu entry runs '$exec_cmd'"
desktop-file-validate "$tmp/root/usr/share/applications/$id.desktop" 2>&1 | grep -v "hint:" | grep . \
  && fail "the packaged menu entry does not validate"
"$bin" --version | grep -qx "glimmerkin $version" || fail "unpacked --version"
printf 'wait 12\nshot home.png\nlevel 12\nwait 3\ndump level.json\nshot level.png\n' >"$tmp/run.txt"
mkdir -p "$tmp/run"
(cd "$tmp/run" && without_trees "$build" "$src" -- "$tmp/root$exec_cmd" --headless --seed 3 --data-dir data --script "$tmp/run.txt" \
  2>"$work/run.log") || fail "unpacked program: $(tail -3 "$work/run.log")"
grep -i -e "missing" -e "unreadable" "$work/run.log" && fail "content not found by the unpacked program"
python3 - "$tmp/run/level.json" <<'P' || fail "the unpacked program did not reach the level"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["layer"] == "Memory_Match_View", d["layer"]
P
cp "$tmp/run/home.png" "$work/home.png"
echo "package: ok ($(du -k "$deb" | cut -f1) kB, Depends: $depends)"

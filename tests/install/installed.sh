#!/usr/bin/env bash
# Installs into a temporary prefix with make, moves the prefix, and plays the headless tour with the installed
# program alone (build and source trees out of reach): its screenshots must equal the build tree's.
# The installed menu entry, metadata, icons and man page pass their validators; make uninstall
# removes every file again.
#   tests/install/installed.sh BUILD_DIR WORK_DIR
set -u
build=$(cd "$1" && pwd)
src=${GK_SOURCE_DIR:?}
. "$src/tests/install/common.bash"
rm -rf "$2" && mkdir -p "$2" && work=$(cd "$2" && pwd) || exit 1
tmp=$(mktemp -d /tmp/gk-install-XXXXXX) || exit 1
trap 'rm -rf "$tmp"' EXIT
id=org.example.Glimmerkin

make -s -C "$src" install-files BUILD="$build" PREFIX="$tmp/prefix" >/dev/null || fail "make install failed"
mv "$tmp/prefix" "$tmp/moved" || exit 1
p=$tmp/moved

# What lands where.
for f in bin/glimmerkin share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/man/man6/glimmerkin.6.gz share/icons/hicolor/scalable/apps/$id.svg \
         share/glimmerkin/Glimmerkin_Icon.png share/glimmerkin/Glimmerkin_Icon.svg share/glimmerkin/MS_BG.png; do
  [ -s "$p/$f" ] || fail "not installed: $f"
done
[ -x "$p/bin/glimmerkin" ] || fail "the program is not executable"
[ ! -e "$p/share/glimmerkin/.stamps.json" ] && [ ! -e "$p/share/glimmerkin/hicolor" ] \
  || fail "build bookkeeping or theme icons among the content"
for n in 16 22 24 32 48 64 128 256 512; do
  f=$p/share/icons/hicolor/${n}x${n}/apps/$id.png
  [ "$(png_size "$f")" = "$n $n" ] || fail "$f is not $n x $n"
done
[ "$(png_size "$p/share/glimmerkin/Glimmerkin_Icon.png")" = "512 512" ] || fail "window icon is not 512 x 512"

# Validators.
out=$(desktop-file-validate "$p/share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate: $out"
echo "$out" | grep -v "hint:" | grep -q . && fail "desktop-file-validate: $out"
grep -q "^Categories=Game;KidsGame;Education;$" "$p/share/applications/$id.desktop" || fail "categories"
grep -q "^Icon=$id$" "$p/share/applications/$id.desktop" || fail "the menu entry names another icon"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 \
  || fail "appstreamcli validate: $(cat "$work/appstream.txt")"
version=$("$p/bin/glimmerkin" --version | awk '{print $2}')
[ "$version" = "${GK_VERSION:?}" ] || fail "--version says '$version', the build says $GK_VERSION"
grep -q "<release version=\"$version\"" "$p/share/metainfo/$id.metainfo.xml" || fail "no release $version in the metadata"
# The metadata's screenshots are shots the tour takes.
for shot in $(grep -o 'screenshots/[^<]*\.png' "$p/share/metainfo/$id.metainfo.xml" | sed 's|screenshots/||'); do
  grep -q "^shot $shot$" "$src/tools/tour.txt" || fail "screenshot $shot is not taken by the tour"
done
warn=$(man --warnings -E UTF-8 -l "$p/share/man/man6/glimmerkin.6.gz" 2>&1 >"$work/man.txt") || fail "man: $warn"
[ -z "$warn" ] || fail "man page warnings: $warn"
for o in $("$p/bin/glimmerkin" --help | grep -o '^  --[a-z-]*'); do
  grep -q -- "$o" "$work/man.txt" || fail "man page lacks $o"
done

# The tour, from the build tree and from the moved prefix with both trees covered.
cp "$src/tools/tour.txt" "$tmp/tour.txt"
mkdir -p "$work/built" "$tmp/installed"
(cd "$work/built" && "$build/glimmerkin" --headless --quiet --seed 1 --data-dir data --script "$tmp/tour.txt") \
  || fail "tour from the build tree"
(cd "$tmp/installed" && without_trees "$build" "$src" -- "$p/bin/glimmerkin" --headless --seed 1 \
  --data-dir data --journal journal.jsonl --script "$tmp/tour.txt" 2>"$work/installed.log") \
  || fail "tour from the installed program: $(tail -3 "$work/installed.log")"
shots=$(grep -c '^shot ' "$tmp/tour.txt")
[ "$(ls "$tmp/installed"/*.png | wc -l)" -eq "$shots" ] || fail "the installed tour took too few screenshots"
for f in "$work/built"/*.png; do
  cmp -s "$f" "$tmp/installed/$(basename "$f")" || fail "$(basename "$f") differs from the build tree's"
done

# make uninstall takes back every file it put there.
mv "$tmp/moved" "$tmp/prefix" || exit 1
make -s -C "$src" uninstall BUILD="$build" >/dev/null || fail "make uninstall failed"
left=$(find "$tmp/prefix" -type f)
[ -z "$left" ] || fail "make uninstall left: $left"
[ ! -e "$tmp/prefix/share/glimmerkin" ] || fail "make uninstall left the content folder"
echo "installed: ok ($shots screenshots equal, uninstalled)"

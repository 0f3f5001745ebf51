#!/usr/bin/env bash
# Builds the Debian package of the game from a finished build tree:
#   tools/make-deb.sh BUILD_DIR OUT_DIR
# Installs into a staging root under /usr (the program in /usr/games), strips the program, works the dependencies out from the
# binary with dpkg-shlibdeps, writes control, md5sums, copyright and changelog, and builds
# OUT_DIR/glimmerkin_VERSION_ARCH.deb with root-owned files. Then lintian must find no errors.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
dist=$src/dist/debian
version=$("$build/glimmerkin" --version | awk '{print $2}')
arch=$(dpkg --print-architecture)
work=$out/work
root=$work/root
rm -rf "$work" && mkdir -p "$root/DEBIAN"

# Changelog, control and the program's version must agree.
changelog_version=$(dpkg-parsechangelog -l "$dist/changelog" -S Version)
if [ "$changelog_version" != "$version" ]; then
  echo "make-deb: the program is $version but dist/debian/changelog says $changelog_version" >&2
  exit 1
fi
# Files get the changelog's time, so two builds of one tree give the same package.
export SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$dist/changelog" -S Timestamp)

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
# Debian keeps games in /usr/games; ../share/glimmerkin from there is the same content folder.
mkdir -p "$root/usr/games"
mv "$root/usr/bin/glimmerkin" "$root/usr/games/glimmerkin"
rmdir "$root/usr/bin"
# The menu entry names the program by its path: /usr/games is not on every PATH (root's, some sessions').
sed -i 's|^Exec=glimmerkin|Exec=/usr/games/glimmerkin|' "$root/usr/share/applications/org.example.Glimmerkin.desktop"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/games/glimmerkin"

doc=$root/usr/share/doc/glimmerkin
mkdir -p "$doc"
gzip -9n < "$dist/changelog" > "$doc/changelog.gz"
{ cat "$dist/copyright"; echo; sed -n '/^License: OFL-1.1$/,/^$/p' /usr/share/doc/fonts-comfortaa/copyright; } \
  | sed -e '${/^$/d}' > "$doc/copyright"

# dpkg-shlibdeps reads the package list from debian/control in its working folder.
mkdir -p "$work/src/debian"
printf 'Source: glimmerkin\n\nPackage: glimmerkin\nArchitecture: any\n' > "$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O "$root/usr/games/glimmerkin" 2>"$work/shlibdeps.log" \
          | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { cat "$work/shlibdeps.log" >&2; echo "make-deb: no dependencies found" >&2; exit 1; }

size=$(du -sk --exclude=DEBIAN "$root/usr" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$dist/control.in" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
find "$root" -type d -exec chmod 0755 {} +
find "$root/usr" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/games/glimmerkin"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

deb=$out/glimmerkin_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "make-deb: $deb"
echo "make-deb: Depends: $depends"
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb"
  echo "make-deb: lintian found no errors"
  rm -rf "$work"
else
  echo "make-deb: lintian is not installed (tools/install-deps.sh installs it); not checked" >&2
fi

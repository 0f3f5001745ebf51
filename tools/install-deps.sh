#!/usr/bin/env bash
# Installs the Debian packages the build needs, if any is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pkgs=(build-essential cmake pkg-config python3 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libbox2d-dev nlohmann-json3-dev libpugixml-dev zlib1g-dev libgtest-dev googletest)
# Installing and packaging: validators for the menu entry and the metadata, man, the Debian package tools.
pkgs+=(desktop-file-utils appstream man-db dpkg-dev fakeroot lintian binutils file util-linux)
# The style check of `make test`.
pkgs+=(clang-format)
# The real-window test: a virtual X server, a window manager, and tools that drive and read windows.
pkgs+=(xvfb openbox xdotool x11-utils x11-apps)
# --web: also what the browser build and its test need (the compiler, a headless browser, node and npm).
web=0
[ "${1:-}" = "--web" ] && web=1
if [ $web -eq 1 ]; then
  pkgs+=(emscripten chromium dpkg-dev)
  command -v npm >/dev/null 2>&1 || pkgs+=(npm)
  command -v node >/dev/null 2>&1 || pkgs+=(nodejs)
fi
if [ -f "$here/content/DEPENDS" ]; then
  while read -r p; do [ -n "$p" ] && [ "${p#\#}" = "$p" ] && pkgs+=("$p"); done < "$here/content/DEPENDS"
fi
# `make fuzz` needs clang with its fuzzer runtime as well.
if [ "${1:-}" = fuzz ]; then pkgs+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The web build compiles its libraries from Debian's source packages: apt needs a deb-src line for each
# archive it already uses.
src_list=/etc/apt/sources.list.d/glimmerkin-deb-src.sources
need_src=0
if [ $web -eq 1 ] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi
[ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1; then
  runner=(sudo)
else
  echo "Cannot install ${missing[*]}: not root and no sudo. Install them with apt-get and run again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ $need_src -eq 1 ]; then
  echo "Adding deb-src entries for the archives in use ($src_list)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${runner[@]}" tee "$src_list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${runner[@]}" tee "${src_list%.sources}.list" >/dev/null
  fi
fi
"${runner[@]}" apt-get update -qq || { echo "apt-get update failed; check the network or install: ${missing[*]}" >&2; exit 1; }
[ ${#missing[@]} -eq 0 ] && exit 0
"${runner[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
  echo "apt-get install failed for: ${missing[*]}" >&2; exit 1; }

#!/usr/bin/env bash
# Installs the Debian packages the build needs, if any is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pkgs=(build-essential cmake pkg-config python3 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libbox2d-dev nlohmann-json3-dev libpugixml-dev zlib1g-dev libgtest-dev googletest)
# Installing and packaging: validators for the menu entry and the metadata, man, the Debian package tools.
pkgs+=(desktop-file-utils appstream man-db dpkg-dev fakeroot lintian binutils file util-linux)
# The real-window test: a virtual X server, a window manager, and tools that drive and read windows.
pkgs+=(xvfb openbox xdotool x11-utils x11-apps)
if [ -f "$here/content/DEPENDS" ]; then
  while read -r p; do [ -n "$p" ] && [ "${p#\#}" = "$p" ] && pkgs+=("$p"); done < "$here/content/DEPENDS"
fi
# `make fuzz` needs clang with its fuzzer runtime as well.
if [ "${1:-}" = fuzz ]; then pkgs+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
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
"${runner[@]}" apt-get update -qq || { echo "apt-get update failed; check the network or install: ${missing[*]}" >&2; exit 1; }
"${runner[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
  echo "apt-get install failed for: ${missing[*]}" >&2; exit 1; }

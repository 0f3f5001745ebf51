#!/usr/bin/env bash
# Compiles the libraries the game links for the browser (SDL2 and its image, font and sound libraries,
# FreeType, Box2D, zlib, pugixml) with emscripten, from Debian's own source packages, into one static prefix.
# Each library is fetched with apt-get source once and built once; a stamp per library keeps the result, so a
# second run costs nothing. nlohmann-json is header-only: the distribution's headers are copied.
#
#   tools/web/build-deps.sh DEPS_DIR      (the prefix is DEPS_DIR/prefix)
set -euo pipefail
deps=$(mkdir -p "${1:?usage: build-deps.sh DEPS_DIR}" && cd "$1" && pwd)
jobs=${JOBS:-2}
src=$deps/src
bld=$deps/build
prefix=$deps/prefix
mkdir -p "$src" "$bld" "$prefix/include" "$prefix/lib"
log=$deps/build.log

stamp() { echo "$prefix/.built-$1"; }

# Downloads and unpacks a source package (with the distribution's patches applied) into $src/NAME. apt checks
# every file against the archive's signed index. A version whose files the mirror no longer has is skipped
# for the next one the index lists.
fetch() {
  local pkg=$1 dir=$src/$1
  [ -f "$dir/.unpacked" ] && return 0
  rm -rf "$dir" "$src/dl-$pkg" && mkdir -p "$src/dl-$pkg"
  (
    cd "$src/dl-$pkg"
    if ! apt-get source --download-only "$pkg" >>"$log" 2>&1; then
      local ok=0
      for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u -r); do
        rm -f ./*
        if apt-get source --download-only "$pkg=$v" >>"$log" 2>&1; then ok=1; break; fi
      done
      [ $ok -eq 1 ] || { echo "cannot fetch the source package $pkg (see $log)" >&2; exit 1; }
    fi
    dpkg-source -x ./*.dsc "$dir" >>"$log" 2>&1
  )
  rm -rf "$src/dl-$pkg"
  touch "$dir/.unpacked"
}

# emcmake's toolchain confines find_package to emscripten's sysroot; the prefix is added to that root.
cmake_lib() {
  local name=$1 dir=$2
  shift 2
  rm -rf "$bld/$name" && mkdir -p "$bld/$name"
  emcmake cmake -S "$dir" -B "$bld/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1
  cmake --build "$bld/$name" -j"$jobs" >>"$log" 2>&1
  cmake --install "$bld/$name" >>"$log" 2>&1
}

build() {
  local name=$1
  shift
  [ -f "$(stamp "$name")" ] && return 0
  echo "web deps: $name"
  local t0=$SECONDS
  fetch "$name"
  "build_$name" "$src/$name" || { echo "web deps: $name failed; the end of $log:" >&2; tail -30 "$log" >&2; exit 1; }
  echo "web deps: $name built in $((SECONDS - t0)) s"
  touch "$(stamp "$name")"
}

build_zlib() {
  rm -rf "$bld/zlib" && cp -a "$1" "$bld/zlib"
  (cd "$bld/zlib" && emconfigure ./configure --static --prefix="$prefix" >>"$log" 2>&1 &&
    emmake make -j"$jobs" libz.a >>"$log" 2>&1 && emmake make install >>"$log" 2>&1)
}
# SDL's configuration runs some 300 checks, each of which would link a program for the web (about a second
# apiece); compiling them only halves the time and yields the same SDL_config.h with this toolchain.
build_libsdl2() {
  cmake_lib sdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
}
# FreeType reads compressed fonts with the zlib above (left alone, it would compile in a copy of its own
# whose symbols clash with it).
build_freetype() {
  cmake_lib freetype "$1" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_libsdl2-ttf() {
  cmake_lib sdl2-ttf "$1" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
build_libsdl2-image() {
  cmake_lib sdl2-image "$1" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
build_libsdl2-mixer() {
  cmake_lib sdl2-mixer "$1" -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
build_box2d() { cmake_lib box2d "$1" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF; }
build_pugixml() { cmake_lib pugixml "$1" -DPUGIXML_BUILD_TESTS=OFF; }

command -v emcc >/dev/null || { echo "emcc not found: run tools/install-deps.sh --web" >&2; exit 1; }
t_all=$SECONDS
for lib in zlib libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d pugixml; do build "$lib"; done
if [ ! -d "$prefix/include/nlohmann" ]; then
  [ -d /usr/include/nlohmann ] || { echo "nlohmann-json headers missing: install nlohmann-json3-dev" >&2; exit 1; }
  cp -a /usr/include/nlohmann "$prefix/include/"
fi
[ $((SECONDS - t_all)) -gt 1 ] && echo "web deps ready in $((SECONDS - t_all)) s ($prefix)"
exit 0

#!/usr/bin/env bash
# Fuzzes the file parsers (property lists for particles and shapes; skeleton JSON with its atlas) with
# clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, each for a bounded time.
#
#   tools/fuzz.sh                 # every target, FUZZ_SECONDS (default 60) each
#   FUZZ_SECONDS=600 tools/fuzz.sh skeleton
#
# Objects are kept in build-fuzz/ and rebuilt only when their source changed. Seeds come from
# tests/fuzz/corpus/<target>/; new finds go to build-fuzz/corpus/<target>/ (copy good ones into the seed
# folder by hand). A crash leaves its input in build-fuzz/ and makes the script fail.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_BUILD:-$ROOT/build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-2}
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(plist skeleton)

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is needed (apt-get install clang)" >&2
    exit 2
fi

FLAGS=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$ROOT" $(pkg-config --cflags sdl2 SDL2_image SDL2_ttf SDL2_mixer) -DGK_FUZZING)
LIBS=($(pkg-config --libs sdl2 SDL2_image SDL2_ttf SDL2_mixer) -lbox2d -lpugixml -lz)

mkdir -p "$OUT/obj"
# The engine, instrumented, as one archive; an object is rebuilt when its source or any engine header is newer.
# A file clang cannot build is left out (with a note): the targets link only what they use.
newest_header=$(ls -t "$ROOT"/engine/*.h | head -1)
running=0
for src in "$ROOT"/engine/*.cpp; do
    obj="$OUT/obj/$(basename "${src%.cpp}").o"
    if [ -f "$obj" ] && [ "$obj" -nt "$src" ] && [ "$obj" -nt "$newest_header" ]; then continue; fi
    (clang++ "${FLAGS[@]}" -c "$src" -o "$obj" 2>"$obj.log" || { rm -f "$obj"; echo "fuzz: left out $(basename "$src") (see $obj.log)"; }) &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
rm -f "$OUT/libgk_fuzz.a"
ar rcs "$OUT/libgk_fuzz.a" "$OUT"/obj/*.o

status=0
for t in "${TARGETS[@]}"; do
    src="$ROOT/tests/fuzz/fuzz_$t.cpp"
    if [ ! -f "$src" ]; then
        echo "fuzz: no target '$t' (tests/fuzz/fuzz_$t.cpp)" >&2
        exit 2
    fi
    bin="$OUT/fuzz_$t"
    clang++ "${FLAGS[@]}" -fsanitize=fuzzer "$src" "$OUT/libgk_fuzz.a" "${LIBS[@]}" -o "$bin"
    mkdir -p "$OUT/corpus/$t"
    echo "fuzz: $t for ${SECONDS_EACH}s"
    if ! (cd "$OUT" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
          ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
          "$bin" -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
                 -print_final_stats=1 "$OUT/corpus/$t" "$ROOT/tests/fuzz/corpus/$t" 2>&1 | tail -n 12); then
        status=1
    fi
    if ls "$OUT"/crash-* "$OUT"/timeout-* "$OUT"/oom-* >/dev/null 2>&1; then
        echo "fuzz: $t found a problem; inputs in $OUT" >&2
        status=1
    fi
done
exit $status

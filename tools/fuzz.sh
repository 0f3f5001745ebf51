#!/usr/bin/env bash
# Fuzzes the file parsers (property lists for particles and shapes; skeleton JSON with its atlas; the settings
# file; desktop.json and config.json; the remote configuration texts; the driver's script; pictures through
# their structure check) with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, each for
# a bounded time, and prints the runs and crashes of each.
#
#   tools/fuzz.sh                 # every target (tests/fuzz/fuzz_*.cpp), FUZZ_SECONDS (default 60) each
#   FUZZ_SECONDS=600 tools/fuzz.sh skeleton      # a nightly-length run is the same with a larger number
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
if [ ${#TARGETS[@]} -eq 0 ]; then
    for f in "$ROOT"/tests/fuzz/fuzz_*.cpp; do TARGETS+=("$(basename "${f%.cpp}" | sed 's/^fuzz_//')"); done
fi

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is needed (apt-get install clang)" >&2
    exit 2
fi

FLAGS=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$ROOT" $(pkg-config --cflags sdl2 SDL2_image SDL2_ttf SDL2_mixer) -DGK_FUZZING)
LIBS=($(pkg-config --libs sdl2 SDL2_image SDL2_ttf SDL2_mixer) -lbox2d -lpugixml -lz)

mkdir -p "$OUT/obj" "$OUT/game"
# The engine, instrumented, as one archive, and the game's sources (for the targets that read its files) as
# another; an object is rebuilt when its source or any header of its part is newer. A file clang cannot build
# is left out (with a note): the targets link only what they use.
build_archive() {  # archive object-folder header-newest sources...
    local archive=$1 objdir=$2 newest=$3 running=0
    shift 3
    for src in "$@"; do
        obj="$objdir/$(basename "${src%.cpp}").o"
        if [ -f "$obj" ] && [ "$obj" -nt "$src" ] && [ "$obj" -nt "$newest" ]; then continue; fi
        (clang++ "${FLAGS[@]}" -c "$src" -o "$obj" 2>"$obj.log" || { rm -f "$obj"; echo "fuzz: left out ${src#$ROOT/} (see $obj.log)"; }) &
        running=$((running + 1))
        if [ "$running" -ge "$JOBS" ]; then
            wait -n
            running=$((running - 1))
        fi
    done
    wait
    rm -f "$archive"
    ar rcs "$archive" "$objdir"/*.o
}
build_archive "$OUT/libgk_fuzz.a" "$OUT/obj" "$(ls -t "$ROOT"/engine/*.h | head -1)" "$ROOT"/engine/*.cpp
GAME_SOURCES=$(ls "$ROOT"/{app,kit,bridge,phone,music,desktop}/*.cpp "$ROOT"/games/*/*.cpp | grep -v '/app/main.cpp$')
build_archive "$OUT/libgk_game_fuzz.a" "$OUT/game" \
    "$(ls -t "$ROOT"/engine/*.h "$ROOT"/{app,kit,bridge,phone,music,desktop}/*.h "$ROOT"/games/*/*.h | head -1)" $GAME_SOURCES

status=0
SUMMARY=()
for t in "${TARGETS[@]}"; do
    src="$ROOT/tests/fuzz/fuzz_$t.cpp"
    if [ ! -f "$src" ]; then
        echo "fuzz: no target '$t' (tests/fuzz/fuzz_$t.cpp)" >&2
        exit 2
    fi
    bin="$OUT/fuzz_$t"
    clang++ "${FLAGS[@]}" -fsanitize=fuzzer "$src" "$OUT/libgk_game_fuzz.a" "$OUT/libgk_fuzz.a" "${LIBS[@]}" -o "$bin"
    mkdir -p "$OUT/corpus/$t"
    mkdir -p "$OUT/crashes/$t"
    echo "fuzz: $t for ${SECONDS_EACH}s"
    (cd "$OUT" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GK_STORE_NO_FSYNC=1 \
          ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
          "$bin" -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
                 -artifact_prefix="$OUT/crashes/$t/" -print_final_stats=1 \
                 "$OUT/corpus/$t" "$ROOT/tests/fuzz/corpus/$t" >"$OUT/$t.log" 2>&1) || true
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$OUT/$t.log" | tail -1 | grep -o '[0-9]*$' || true)
    crashes=$(find "$OUT/crashes/$t" -type f | wc -l)
    echo "fuzz: $t: ${runs:-0} runs, $crashes crashes"
    SUMMARY+=("$t: ${runs:-0} runs, $crashes crashes")
    if [ "$crashes" -gt 0 ] || [ -z "$runs" ]; then
        tail -n 30 "$OUT/$t.log"
        echo "fuzz: $t found a problem; inputs in $OUT/crashes/$t" >&2
        status=1
    fi
done
printf 'fuzz summary: %s\n' "${SUMMARY[@]}"
exit $status

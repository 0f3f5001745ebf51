#!/usr/bin/env bash
# Share of one core that a game window left alone uses: at the home screen, at the level screen (whose phone
# thumbnails wobble for ever) and in a still level (the shape fitting, level 7, between its entrance and the
# done button's pulse five seconds in), in a real window on a virtual X server. Several programs (say today's build
# and an older one) are measured in alternating rounds; the median of the rounds is printed with its range.
#
#     bench/window-cpu.sh [--rounds N] [--seconds S] [--screen WxH] PROGRAM [PROGRAM...]
#
# The game opens as the largest portrait window the screen holds, so the screen size sets the window's:
# 1280x1184 gives the design's own 640 x 1136 window (what builds from before remembered windows opened at).
#
# Needs Xvfb and xdotool (tools/install-deps.sh installs them).
set -u
rounds=3
seconds=8
screen=1280x1600
progs=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    *) progs+=("$1"); shift ;;
  esac
done
[ ${#progs[@]} -gt 0 ] || { echo "usage: $0 [--rounds N] [--seconds S] [--screen WxH] PROGRAM..." >&2; exit 2; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 2; }

work=$(mktemp -d /tmp/gk-window-cpu-XXXXXX)
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy
sleep 1

# Nanoseconds on a processor so far, all threads of process $1 (the scheduler's own count: the clock ticks of
# /proc/PID/stat are too coarse for a window that uses a per cent or less).
cpuns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
# Per cent of one core used by process $1 over the next $2 seconds (default $seconds).
share() {
  local a b s=${2:-$seconds}
  a=$(cpuns "$1")
  sleep "$s"
  b=$(cpuns "$1")
  echo "$a $b $s" | awk '{printf "%.2f", ($2 - $1) / 1e9 / $3 * 100}'
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; printf "%.2f (%.2f..%.2f)", m, v[1], v[NR]}'; }

declare -A home levels still
for ((r = 0; r < rounds; r++)); do
  for i in "${!progs[@]}"; do
    rm -rf "$work/data"
    "${progs[$i]}" --data-dir "$work/data" >/dev/null 2>&1 &
    game=$!
    sleep 14  # loading screen, then the home screen's entrance
    home[$i]+="$(share "$game") "
    win=$(xdotool search --sync --pid "$game" 2>/dev/null | head -1)
    # The play button (design 450, 109 of 640 x 1136), then the level screen's entrance.
    geo=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
    w=${geo%x*} h=${geo#*x}
    xdotool mousemove --window "$win" $((450 * w / 640)) $((h - 109 * h / 1136)) click 1
    sleep 6
    levels[$i]+="$(share "$game") "
    # Level 7's thumbnail, the last of the second row on the first page.
    xdotool mousemove --window "$win" $((520 * w / 640)) $((515 * h / 1136)) click 1
    sleep 2.2
    still[$i]+="$(share "$game" 2.5) "
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    game=
  done
done
for i in "${!progs[@]}"; do
  printf '%s\n  home screen  %s %% of a core\n  level screen %s %% of a core\n  still level  %s %% of a core\n' \
    "${progs[$i]}" "$(echo "${home[$i]}" | median)" "$(echo "${levels[$i]}" | median)" "$(echo "${still[$i]}" | median)"
done

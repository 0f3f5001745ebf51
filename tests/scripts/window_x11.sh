#!/usr/bin/env bash
# The game in a real window on a virtual X server with a window manager, driven by real mouse and key events:
# resizing and full screen keep the frame's shape, clicks land where the child sees the button, the window has
# the game's icon, and it opens again at the size it was left at. Skips (status 77) only when no X server can
# be started.
set -u
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() {
    echo "FAIL: $*"
    echo "--- game log"; cat game.log 2>/dev/null | tail -20
    exit 1
}
skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb xdotool xprop xwd openbox python3; do
    command -v $tool >/dev/null 2>&1 || skip "$tool is not installed (tools/install-deps.sh installs it)"
done

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT

# A display number of the server's own choosing, so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>display 2>xvfb.log &
pids+=($!)
for _ in $(seq 50); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || skip "the virtual X server did not start: $(tail -1 xvfb.log)"
export DISPLAY=:$(cat display)
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
openbox >openbox.log 2>&1 &
pids+=($!)
sleep 0.5

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
until_ok() {
    local limit=$1; shift
    for _ in $(seq $((limit * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}
game_window() { xdotool search --name '^Glimmerkin$' | head -1; }
has_window() { [ -n "$(game_window)" ]; }
# The latest "Window WxH pixels: frame FWxFH at X,Y" line as "W H FW FH X Y".
frame() { grep -o 'Window [0-9]*x[0-9]* pixels: frame [0-9]*x[0-9]* at -\?[0-9]*,-\?[0-9]*' game.log | tail -1 |
    sed 's/Window \([0-9]*\)x\([0-9]*\) pixels: frame \([0-9]*\)x\([0-9]*\) at \(-\?[0-9]*\),\(-\?[0-9]*\)/\1 \2 \3 \4 \5 \6/'; }
has_frame_for() { frame | grep -q "^$1 $2 "; }
# The frame keeps the shape of launch (within a pixel of rounding) and is centred in the window.
check_shape() {
    python3 - "$(frame)" "$first_aspect" <<'P' || fail "$1: frame $(frame) lost its shape"
import sys
w, h, fw, fh, x, y = map(float, sys.argv[1].split())
aspect = float(sys.argv[2])
assert abs(fw / fh - aspect) < 1.5 / fh, (fw / fh, aspect)
assert abs(x * 2 + fw - w) <= 1.5 and abs(y * 2 + fh - h) <= 1.5
assert abs(fw - w) <= 1 or abs(fh - h) <= 1
P
}
# Clicks the point (design units) through the latest frame, with the real pointer.
click_design() {
    read -r w h fw fh fx fy <<<"$(frame)"
    local px=$(python3 -c "print(round($fx + $1 * $fw / 640))") py=$(python3 -c "print(round($fy + (1136 - $2) * $fh / 1136))")
    xdotool mousemove --window "$win" "$px" "$py" click 1
}
sound_on() { python3 -c "import json,sys; sys.exit(0 if json.load(open('data/settings.json')).get('SoundOn') == $1 else 1)"; }
start_game() {
    "$bin" --data-dir data --journal journal.jsonl "$@" >game.log 2>&1 &
    game=$!
    pids+=($game)
    # The first frame line comes once the renderer is made, which may replace the first system window.
    until_ok 30 grep -q 'pixels: frame' game.log || fail "the window never drew a frame"
    until_ok 20 has_window || fail "no window appeared"
    win=$(game_window)
}

start_game
until_ok 10 has_frame_for '[0-9]*' '[0-9]*' || fail "no frame line"
read -r w0 h0 fw0 fh0 _ _ <<<"$(frame)"
first_aspect=$(python3 -c "print($fw0 / $fh0)")
[ "$h0" -gt "$w0" ] || fail "the window opened ${w0}x${h0}, not portrait"
[ "$h0" -ge 600 ] || fail "the window opened small (${w0}x${h0}) on a 1366x768 screen"

# The icon: the window manager's icon property when the content has the icon picture, else a log line.
if [ -f "$(dirname "$bin")/content/Glimmerkin_Icon.png" ]; then
    xprop -id "$win" -f _NET_WM_ICON 32c ' = $0 x $1' _NET_WM_ICON | grep -q '= [1-9][0-9]* x [1-9]' ||
        fail "the window has no icon"
else
    grep -q 'Window icon "Glimmerkin_Icon.png" is missing' game.log || fail "no log line for the missing icon"
    echo "note: no Glimmerkin_Icon.png in the content folder; checked the log line instead of the icon"
fi

# The home screen answers a real click on its sound button (a store write in the journal).
until_ok 60 grep -q '"op":"replace"' journal.jsonl || fail "the loading screen never ended"
for _ in $(seq 30); do
    click_design 590 940
    until_ok 1 sound_on False && break
done
sound_on False || fail "a click on the sound button did not turn the sound off"

# Resizing to landscape, small and back: the frame keeps its shape, and clicks still land on the button.
for size in "1000 600" "300 520" "500 700"; do
    set -- $size
    xdotool windowsize "$win" "$1" "$2"
    until_ok 5 has_frame_for "$1" "$2" || fail "no frame for ${1}x${2}: $(frame)"
    check_shape "resize to ${1}x${2}"
done
xdotool windowsize "$win" 1000 600
until_ok 5 has_frame_for 1000 600 || fail "no frame for 1000x600"
sleep 0.3
click_design 590 940
until_ok 5 sound_on True || fail "after a resize a click on the sound button missed"
# The backdrop beside the frame is not black.
xwd -root -silent >root.xwd
python3 - "$(frame)" "$(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')" <<'P' || fail "the backdrop is black"
import struct, sys
w, h, fw, fh, x, y = map(float, sys.argv[1].split())
wx, wy = map(int, sys.argv[2].split())
d = open("root.xwd", "rb").read()
hd = struct.unpack(">25I", d[:100])
bpp, bpl, ncolors = hd[11] // 8, hd[12], hd[19]
off = hd[0] + ncolors * 12
px, py = wx + int(x / 2), wy + int(h / 2)
p = d[off + py * bpl + px * bpp: off + py * bpl + px * bpp + 3]
assert sum(p) > 150, list(p)
P

# Full screen and back, with the real key.
xdotool windowactivate --sync "$win"
xdotool key F11
until_ok 5 has_frame_for 1366 768 || fail "F11 did not go full screen: $(frame)"
check_shape "full screen"
xdotool key F11
until_ok 5 has_frame_for 1000 600 || fail "F11 again did not restore the window: $(frame)"
check_shape "back from full screen"

# Closing through the window manager remembers the window; the next run opens as it was left.
xdotool key alt+F4
until_ok 10 bash -c "! kill -0 $game" || fail "the game did not close with the window"
python3 - <<'P' || fail "the window was not remembered: $(grep Window_ data/settings.json)"
import json
s = json.load(open("data/settings.json"))
assert (s["Window_Width"], s["Window_Height"], s["Window_Fullscreen"]) == (1000, 600, False), s
P
start_game
first_aspect=0.75  # a landscape window at launch gives the widest portrait device area
until_ok 10 has_frame_for 1000 600 || fail "the second run opened at $(frame), not 1000x600"
check_shape "second run"
echo "window: ok"

#!/bin/bash
# The real window under a virtual X server: it opens at an integer scale
# (or the one --scale asks for), a move typed on its keyboard is played and
# the computer answers, its picture shows the game as the program draws it,
# a drag and two mouse clicks make a move, Alt+Enter switches to the full screen and back, and it closes
# on Ctrl+X, on the close button (WM_DELETE_WINDOW) and when the window is
# destroyed from outside, each time ending the program with status 0.
#
# Usage: script_window.sh TARNOLIS_BINARY SOURCE_DIR
# The screenshot goes to $TARNOLIS_SCREENSHOT_DIR/window.png when that is set.
set -u

binary=$(readlink -f "$1")
# A window test that cannot run is a failure, never a pass: the Makefile's
# deps install every tool named here.
for tool in Xvfb xdotool import identify convert compare evilwm; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is missing (apt-get install xvfb xdotool imagemagick evilwm)"
        exit 1
    fi
done

# In a sanitizer build, the system libraries a window needs (D-Bus, the GL
# driver) keep a few allocations until exit; those are not the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d /tmp/tarnolis-window-XXXXXX)
xvfb_pid=""
program_pid=""
wm_pid=""

# Step 1. Whatever happens, stop what this script started and tidy up.
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/program.err" ] && sed 's/^/  program: /' "$work/program.err"
    [ -s "$work/xvfb.log" ] && sed 's/^/  Xvfb: /' "$work/xvfb.log"
    exit 1
}

# Step 2. A virtual screen of 1600 x 1200 on a display number Xvfb chooses
# itself, so that parallel runs never collide.
# -noreset: without it the server resets whenever its last client leaves,
# and the polls below are such clients; a program that connects during a
# reset fails to open its window or box.
source "$(readlink -f "$2")/tools/start_xvfb.sh"
start_xvfb "$work" 1600x1200x24 -noreset || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
echo "display $DISPLAY"

# start_program(n, options...) runs the program in a fresh folder and waits
# for its window; window_id is set to it, folder to the folder.
start_program() {
    folder="$work/run$1"
    shift
    mkdir -p "$folder"
    (cd "$folder" && exec "$binary" "$@" >"$work/program.out" 2>"$work/program.err") &
    program_pid=$!
    window_id=""
    for _ in $(seq 300); do
        window_id=$(xdotool search --name '^tarnolis$' 2>/dev/null | head -n1)
        [ -n "$window_id" ] && break
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window opened"
        sleep 0.2
    done
    [ -n "$window_id" ] || fail "no window titled tarnolis appeared"
}

# expect_end(how, seconds) waits for the program to end and checks status 0;
# a command in $retry is repeated meanwhile (keys sent before the first
# prompt are discarded by the program, as typed-ahead keys are).
expect_end() {
    local how=$1 limit=$2 status
    for _ in $(seq $((limit * 4))); do
        kill -0 "$program_pid" 2>/dev/null || break
        [ -n "${retry:-}" ] && eval "$retry" >/dev/null 2>&1
        sleep 0.25
    done
    if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end on $how within $limit s"; fi
    wait "$program_pid"
    status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status on $how"
    echo "ok: ended with status 0 on $how"
}

# Step 3. The window opens at twice 640 x 480 (the largest whole scale that
# fits 1600 x 1200) and its picture can be taken.
start_program 1
geometry=$(xdotool getwindowgeometry "$window_id" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1280x960" ] || fail "window is $geometry, expected 1280x960"
echo "ok: window $geometry"
sleep 1
shot_dir=${TARNOLIS_SCREENSHOT_DIR:-$work}
mkdir -p "$shot_dir"
import -window root "$shot_dir/window.png" || fail "no screenshot"
size=$(identify -format '%wx%h' "$shot_dir/window.png")
[ "$size" = "1600x1200" ] || fail "screenshot is $size"
echo "ok: screenshot $shot_dir/window.png"

# game_record(n) prints record n of the game record file (0 when missing).
game_record() {
    local value
    value=$(od -An -t d2 -j $((2 * ($1 - 1))) -N 2 "$folder/aktuagam.tnl" 2>/dev/null | tr -d ' ')
    echo "${value:-0}"
}

# window_size() prints the window's size as WIDTHxHEIGHT.
window_size() { xdotool getwindowgeometry "$window_id" | sed -n 's/.*Geometry: //p'; }

# Step 4. A move typed on the keyboard, E2E4 and Enter, and the computer's
# answer at its default level: the game record then holds two half-moves.
# Keys typed before the first prompt are dropped (as typed-ahead keys
# are), so the move is typed again until the game record holds it. A move
# only partly dropped is a wrong entry, whose error signal lasts six seconds
# and drops what is typed meanwhile: each try waits out that signal.
for _ in $(seq 15); do
    xdotool mousemove --window "$window_id" 640 480 type --delay 40 e2e4
    xdotool key Return
    for _ in $(seq 32); do
        [ "$(game_record 1)" -ge 1 ] && break 2
        sleep 0.25
    done
done
[ "$(game_record 3)" = 3555 ] || fail "the typed move e2-e4 was not played (record 3 is $(game_record 3))"
for _ in $(seq 240); do
    [ "$(game_record 1)" -ge 2 ] && break
    sleep 0.25
done
[ "$(game_record 1)" = 2 ] || fail "the computer did not answer e2-e4 (the game record holds $(game_record 1) half-moves)"
echo "ok: e2e4 typed, the computer answered $(game_record 6)"

# Step 5. The window's picture, halved back to 640 x 480, shows what the
# program draws for that game: the headless program resumed on a copy of
# the folder draws the same board, pieces and cursor, top bar and status,
# move list and prompt (the clocks and the search information differ). The
# position is also read from the files: the pawn stands on e4.
# The window is drawn a little after the game record is written, so its
# picture is taken again until it matches (or a minute has gone by).
# headless_picture() draws the game of the folder as the headless program
# resumes it, into $work/headless.png.
headless_picture() {
    rm -rf "$work/replay"
    mkdir -p "$work/replay"
    cp "$folder"/*.tnl "$folder"/*.ini "$folder"/*.dat "$folder"/*.teo "$work/replay/"
    echo "<shot:$work/headless.png>" >"$work/shot.keys"
    (cd "$work/replay" && "$binary" --headless --keys "$work/shot.keys") || fail "the headless program did not resume the game"
}
headless_picture
# window_shows_game [AREA] sets mismatch to the first region that differs
# (empty when the window shows the game); AREA is where the picture sits in
# the window, the whole window when it is not given.
window_shows_game() {
    import -window "$window_id" "$work/window_game.png" || { mismatch="no screenshot of the window"; return 1; }
    if [ -n "${1:-}" ]; then
        convert "$work/window_game.png" -crop "$1" +repage -filter point -resize 640x480 "$work/window_small.png"
    else
        convert "$work/window_game.png" -filter point -resize 640x480 "$work/window_small.png"
    fi
    mismatch=""
    for region in 416x480+0+0 224x112+416+0 224x128+416+144 224x32+416+448; do
        convert "$work/window_small.png" -crop "$region" +repage "$work/a.png"
        convert "$work/headless.png" -crop "$region" +repage "$work/b.png"
        differing=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)
        [ "$differing" = 0 ] || { mismatch="in $region ($differing pixels)"; return 1; }
    done
}
deadline=$((SECONDS + 60))
until window_shows_game; do
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.5
done
[ "$shot_dir" = "$work" ] || cp "$work/window_game.png" "$shot_dir/window_game.png"
[ -z "$mismatch" ] || fail "the window differs from the program's own picture $mismatch"
fen=$(cd "$work/replay" && "$binary" fen)
case "$fen" in
*/4P3/*) ;;
*) fail "the position after the game is $fen" ;;
esac
echo "ok: the window shows the game as the program draws it ($fen)"

# Step 6. A drag from d2 to d4 makes the move D2D4: the press puts the
# cursor on d2 and takes it as the from-square, the release on d4 adds d4
# and submits. At scale 2 the centre of d2 is (376, 752), of d4 (376, 560).
xdotool mousemove --window "$window_id" 376 752 mousedown 1 sleep 0.2 mousemove --window "$window_id" 376 660 \
    sleep 0.1 mousemove --window "$window_id" 376 560 sleep 0.2 mouseup 1
for _ in $(seq 240); do
    [ "$(game_record 1)" -ge 3 ] && break
    sleep 0.25
done
[ "$(game_record 9)" = 3454 ] || fail "a drag did not play d2-d4 (record 9 is $(game_record 9))"
echo "ok: a drag from d2 to d4 played the move"
for _ in $(seq 240); do
    [ "$(game_record 1)" -ge 4 ] && break
    sleep 0.25
done

# Step 7. Alt+Enter fills the screen, a second Alt+Enter brings the window
# back to its size. The full screen is the window manager's to give, so a
# small one runs for this step.
# The X server's built-in font: evilwm's default font needs a font package.
evilwm -fn fixed >"$work/wm.log" 2>&1 &
wm_pid=$!
# The window manager has taken the window once it is no longer a child of
# the root window (it sits in the manager's frame).
for _ in $(seq 240); do
    [ -z "$(xdotool search --maxdepth 1 --name '^tarnolis$' 2>/dev/null)" ] && break
    kill -0 "$wm_pid" 2>/dev/null || fail "the window manager ended: $(cat "$work/wm.log")"
    sleep 0.25
done
[ -z "$(xdotool search --maxdepth 1 --name '^tarnolis$' 2>/dev/null)" ] || fail "the window manager did not take the window"
expect_size() {
    for _ in $(seq 40); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.25
    done
    fail "window is $(window_size) after $2, expected $1"
}
xdotool key --window "$window_id" alt+Return
expect_size 1600x1200 "Alt+Enter"
echo "ok: Alt+Enter gives the full screen"
# The full screen shows the picture at twice its size in the middle, with
# black bars above and below it and at its sides.
headless_picture
deadline=$((SECONDS + 60))
until window_shows_game 1280x960+160+120; do
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.5
done
[ -z "$mismatch" ] || fail "the full screen differs from the program's own picture $mismatch"
for bar in 160x1200+0+0 160x1200+1440+0 1280x120+160+0 1280x120+160+1080; do
    colours=$(convert "$work/window_game.png" -crop "$bar" +repage -format '%k %[fx:maxima]' info:)
    [ "$colours" = "1 0" ] || fail "the bar $bar around the full-screen picture is not black ($colours)"
done
echo "ok: the full screen shows the game at twice its size between black bars"
# Two clicks on the full screen play a legal move of the position (the
# first the move generator lists): square centres lie 48 pixels apart from
# a1 at (44, 424) of the picture, here doubled and moved by the bars.
fen=$(cd "$work/replay" && "$binary" fen)
move=$("$binary" perft 1 "$fen" | head -n1 | cut -d' ' -f1)
square_x() { echo $((160 + 2 * (44 + 48 * ($(printf '%d' "'${1:0:1}") - 97)))); }
square_y() { echo $((120 + 2 * (424 - 48 * (${1:1:1} - 1)))); }
square_code() { echo $((10 * (${1:1:1} + 1) + $(printf '%d' "'${1:0:1}") - 96)); }
from=${move:0:2}
to=${move:2:2}
xdotool mousemove --window "$window_id" "$(square_x "$from")" "$(square_y "$from")" click 1 sleep 0.3 \
    mousemove --window "$window_id" "$(square_x "$to")" "$(square_y "$to")" click 1
for _ in $(seq 240); do
    [ "$(game_record 1)" -ge 5 ] && break
    sleep 0.25
done
expected=$((100 * $(square_code "$from") + $(square_code "$to")))
[ "$(game_record 15)" = "$expected" ] || fail "two clicks on the full screen did not play $move (record 15 is $(game_record 15))"
echo "ok: clicks on the full screen played $move"
for _ in $(seq 240); do
    [ "$(game_record 1)" -ge 6 ] && break
    sleep 0.25
done
xdotool key --window "$window_id" alt+Return
expect_size 1280x960 "a second Alt+Enter"
echo "ok: a second Alt+Enter gives the window back"
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
wm_pid=""

# Step 8. Ctrl+X at the prompt ends the program (the command EN).
xdotool mousemove --window "$window_id" 640 480
retry="xdotool mousemove --window $window_id 640 480 key ctrl+x"
expect_end "Ctrl+X" 30

# Step 9. --scale 1 opens the window at 640 x 480 whatever fits; the close
# button (the window manager's WM_DELETE_WINDOW message) ends it.
if command -v python3 >/dev/null 2>&1; then
    start_program 2 --scale 1
    [ "$(window_size)" = "640x480" ] || fail "window is $(window_size) with --scale 1, expected 640x480"
    echo "ok: --scale 1 gives 640x480"
    cat >"$work/close.py" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
EOF
    python3 "$work/close.py" "$window_id" || fail "could not send WM_DELETE_WINDOW"
    retry=""
    expect_end "the close button" 30
else
    echo "note: python3 missing, close button not tried"
fi

# Step 10. A window destroyed from outside ends the program as well.
start_program 3
xdotool windowclose "$window_id" 2>/dev/null
retry=""
expect_end "the window being destroyed" 30

echo "PASS"
exit 0

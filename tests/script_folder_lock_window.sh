#!/bin/bash
# A second program started as a window in a folder that another program
# holds: no game window opens, a notice box names the folder instead (a
# start from a desktop menu has no terminal), its text wrapped to fit the
# screen even for a long folder name, and it stays above a game window
# opened after it on a screen with no window manager; when it is closed
# the program ends with status 1, having said the same on standard error.
# A committed new game that cannot be finished gets the same box.
#
# Usage: script_folder_lock_window.sh TARNOLIS_BINARY SOURCE_DIR
set -u

binary=$(readlink -f "$1")
for tool in Xvfb xdotool xwininfo xprop flock; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is missing"
        exit 1
    fi
done
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d /tmp/tarnolis-lock-window-XXXXXX)
xvfb_pid=""
program_pid=""
game_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    cd / && rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/program.err" ] && sed 's/^/  program: /' "$work/program.err"
    exit 1
}

# Step 1. A virtual screen, and the folder's lock held by this script.
# -noreset: without it the server resets whenever its last client leaves,
# and the polls below are such clients; a program that connects during a
# reset fails to open its window or box.
source "$(readlink -f "$2")/tools/start_xvfb.sh"
start_xvfb "$work" 1024x768x24 -noreset || fail "Xvfb did not start"
folder="$work/a-folder-with-a-rather-long-name-for-the-games-of-this-user/and-another-below-it/chess"
mkdir -p "$folder" "$work/other"
cd "$folder" || fail "no folder"
exec 4<.
flock --nonblock 4 || fail "the lock could not be taken"

# Step 2. The second program shows a message box and waits for it.
"$binary" >"$work/program.out" 2>"$work/program.err" 4>&- &
program_pid=$!
# The box is a dialog window named tarnolis (its name is UTF-8, which
# xdotool's search does not match, so the window tree is read).
box=""
for _ in $(seq 150); do
    box=$(xwininfo -root -tree 2>/dev/null | awk '/"tarnolis"/ {print $1; exit}')
    [ -n "$box" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box"
# The window exists before it is shown and given its type: they count
# once it is.
type=""
for _ in $(seq 100); do
    if xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        type=$(xprop -id "$box" _NET_WM_WINDOW_TYPE 2>/dev/null)
        grep -q _NET_WM_WINDOW_TYPE_DIALOG <<< "$type" && break
    fi
    sleep 0.1
done
grep -q _NET_WM_WINDOW_TYPE_DIALOG <<< "$type" || fail "the window is no message box: $type"
width=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
[ -n "$width" ] && [ "$width" -le 1024 ] || fail "the box is $width pixels wide, wider than the screen"

# Step 3. A game window of another folder opens over the box; the box comes
# back on top within a second: the middle of its text line is the box's,
# light grey or black, not the game's.
(cd "$work/other" && exec "$binary" >"$work/game.out" 2>&1 4>&-) &
game_pid=$!
for _ in $(seq 50); do
    [ "$(xwininfo -root -tree 2>/dev/null | grep -c '"tarnolis"')" -ge 2 ] && break
    sleep 0.1
done
sleep 2
read -r x y < <(xwininfo -id "$box" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
pixel=$(import -window root -crop "1x1+$((x + 4))+$((y + 4))" txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1)
[ "$pixel" = "#AAAAAA" ] || fail "the box is hidden: its corner shows $pixel, not its own grey"

# Step 4. Enter closes the box; the program ends with status 1 and has
# named the folder on standard error as well.
xdotool windowfocus "$box" 2>/dev/null
xdotool key Return
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    xdotool windowclose "$box" 2>/dev/null
    sleep 1
fi
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -qF "Another tarnolis is using the folder $folder." "$work/program.err" || fail "stderr does not name the folder"
[ ! -e aktuagam.tnl ] || fail "the second program wrote the game record"

# Step 5. The folder free again, but with a committed new game that cannot
# be finished (a folder stands where the game record goes): the same box
# names the file, and the program ends with status 1 without a game.
kill "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
game_pid=""
exec 4<&-
mkdir -p aktuagam.tnl/inside
printf 'x\0' >aktuagam.tnl.tmp-abc123
printf 'tarnolis game replacement 1\nrename aktuagam.tnl.tmp-abc123 aktuagam.tnl\nclocks 0 0\nend\n' >tarnolis.jnl
"$binary" >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
box=""
for _ in $(seq 150); do
    box=$(xwininfo -root -tree 2>/dev/null | awk '/"tarnolis"/ {print $1; exit}')
    [ -n "$box" ] && xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable' && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box for the game that is not stored whole"
xdotool windowfocus "$box" 2>/dev/null
xdotool key Return
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    xdotool windowclose "$box" 2>/dev/null
    sleep 1
fi
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 1 ] || fail "status $status, not 1, for the game that is not stored whole"
grep -qF "aktuagam.tnl cannot be replaced (Is a directory)" "$work/program.err" || fail "stderr does not name the file"
[ -e tarnolis.jnl ] || fail "the journal is gone"
echo "PASS: the second window program, and one whose folder's new game cannot be finished, showed a message box and ended with status 1"

#!/bin/bash
# The Windows program under Wine, against the native program built beside
# it (build-windows/native): the unit tests; every key script of
# tests/keys/ played by both, leaving the same files byte for byte (the
# records, the printer's file and the screenshots); tarnolis uci, bench,
# perft, load, pgn and fen; the kill points of a load, AN and the
# editor's exit; a data folder named outside ASCII and --user-data in
# %APPDATA%; the window under Xvfb, whose first picture is the headless
# program's, which answers a typed move and F10, waits without CPU and
# fills the screen on Alt+Enter; and the installer, silent, in a fresh Wine
# prefix, with its uninstaller.
#
# Usage: test_windows.sh BUILD_WINDOWS
# The window's picture goes to $TARNOLIS_SCREENSHOT_DIR/windows_window.png
# when that is set.
set -u

build=$(readlink -f "$1")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
exe="$build/tarnolis.exe"
native="$build/native/tarnolis"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
version=$(sed -n 's/^project(tarnolis VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

for tool in "$wine" Xvfb xdotool xwininfo import compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (make windows-test installs it)"; exit 1; }
done

work=$(mktemp -d /tmp/tarnolis-windows-XXXXXX)
xvfb_pid=""
program_pid=""
failures=0
passes=0
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    WINEPREFIX="$work/prefix" "$wineserver" -k 2>/dev/null
    WINEPREFIX="$work/install-prefix" "$wineserver" -k 2>/dev/null
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

# Wine without a display (the window's part starts one), without its
# dialogs for .NET and HTML, quiet, in a prefix of its own; paths and
# arguments in UTF-8.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
win() { "$wine" "$@"; }

# Step 1. The prefix, made once, and the version.
start=$(date +%s)
out=$(win "$exe" --version 2>/dev/null | head -n1)
[ "$out" = "tarnolis $version" ] && pass "--version says tarnolis $version" || fail "--version said \"$out\""
echo "  (a new Wine prefix and the first run: $(($(date +%s) - start)) s)"

# Step 2. The unit tests built for Windows (windows/windows_tests.cmake
# names the files that need a POSIX system). These cases run programs of
# the build machine, or ask for what only Linux has:
#   the user's data folder of the XDG rules, and the sleep program;
#   the data builder of the native build (an ELF program);
#   node, which reads the stored game back with chess.js.
posix_only_cases="RunProgram.GivesTheProgramItsArgumentsInputFolderAndEnvironment"
posix_only_cases+=":RunProgram.AProgramThatDoesNotEndIsStoppedAtItsTimeOut"
posix_only_cases+=":BuilderTest.*:StoredGameTest.ChessJsReadsThePgnBackToTheSamePosition"
for test in "$build"/tests/test_*.exe; do
    [ -e "$test" ] || { fail "no unit tests were built in $build/tests"; break; }
    name=$(basename "$test" .exe)
    mkdir -p "$work/unit/$name"
    if (cd "$work/unit/$name" && win "$test" --gtest_brief=1 --gtest_filter="-$posix_only_cases" \
            >"$work/unit/$name.log" 2>&1); then
        pass "$name: $(sed -n 's/.*\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$work/unit/$name.log") tests passed under Wine"
    else
        fail "$name under Wine:"; tail -30 "$work/unit/$name.log" | sed 's/^/  /'
    fi
done

# Step 3. Every key script, played by both programs from the same start
# time and seed: the same files in the folder, byte for byte.
for keys in "$source_dir"/tests/keys/*.keys; do
    name=$(basename "$keys" .keys)
    mkdir -p "$work/keys/$name/linux" "$work/keys/$name/windows"
    (cd "$work/keys/$name/linux" && TARNOLIS_START_TIME=36000 "$native" --headless --keys "$keys" --seed 7 \
        --screenshot end.png >out.txt 2>&1; echo "status $?" >>out.txt)
    (cd "$work/keys/$name/windows" && TARNOLIS_START_TIME=36000 win "$exe" --headless --keys "$keys" --seed 7 \
        --screenshot end.png >out.txt 2>&1; echo "status $?" >>out.txt)
    # Windows locks the folder through a file of its own, tarnolis.lock,
    # where Linux locks the folder itself.
    if diff -r -x tarnolis.lock "$work/keys/$name/linux" "$work/keys/$name/windows" >"$work/keys/$name.diff"; then
        pass "$name.keys: the same $(ls "$work/keys/$name/linux" | wc -l) files on both systems"
    else
        fail "$name.keys leaves other files on Windows:"; head -20 "$work/keys/$name.diff" | sed 's/^/  /'
    fi
done

# Step 4. The commands on standard input and output.
# compare_command(name, input, arguments...): the same output and status on
# both systems; the input stays open for $hold seconds after its last line
# (the end of the input would end a search at once).
hold=0
compare_command() {
    local name=$1 input=$2
    shift 2
    mkdir -p "$work/cmd/$name/linux" "$work/cmd/$name/windows"
    (cd "$work/cmd/$name/linux" && { printf '%b' "$input"; sleep "$hold"; } | "$native" "$@" >out.txt 2>err.txt
     echo "status $?" >>out.txt)
    (cd "$work/cmd/$name/windows" && { printf '%b' "$input"; sleep "$hold"; } | win "$exe" "$@" >out.txt 2>err.txt
     echo "status $?" >>out.txt)
    cp "$work/cmd/$name/linux/out.txt" "$work/cmd/$name/linux/timed.txt"
    cp "$work/cmd/$name/windows/out.txt" "$work/cmd/$name/windows/timed.txt"
    sed -i -E 's/ (time|nps) [0-9.]+//g' "$work/cmd/$name"/*/out.txt
    if diff "$work/cmd/$name/linux/out.txt" "$work/cmd/$name/windows/out.txt" >/dev/null; then
        pass "$name: the same output ($(wc -l <"$work/cmd/$name/linux/out.txt") lines)"
    else
        fail "$name gives another output on Windows:"
        diff "$work/cmd/$name/linux/out.txt" "$work/cmd/$name/windows/out.txt" | head -10 | sed 's/^/  /'
    fi
}
# A position out of the book, whose choices follow the clock.
hold=3 compare_command uci 'uci\nisready\nposition fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1 moves b4f4\ngo depth 5\n' uci
if grep -q $'\r' "$work/cmd/uci/windows/out.txt"; then fail "UCI lines end in a carriage return"; fi
# The end of the input ends a search as "stop" does; how far the search
# got by then is the machine's business.
mkdir -p "$work/cmd/uci-end"
(cd "$work/cmd/uci-end" && printf 'position startpos\ngo infinite\n' | timeout 60 "$wine" "$exe" uci >out.txt 2>&1
 echo "status $?" >>out.txt)
tail -2 "$work/cmd/uci-end/out.txt" | head -1 | grep -q '^bestmove ' && grep -q '^status 0$' "$work/cmd/uci-end/out.txt" &&
    pass "uci: the end of the input ends the search with its best move" ||
    fail "uci: the end of the input did not end the search: $(tail -3 "$work/cmd/uci-end/out.txt" | tr '\n' ' ')"
compare_command bench '' bench
native_nodes=$(sed -n 's/^nodes \([0-9]*\).*/\1/p' "$work/cmd/bench/linux/out.txt")
echo "  bench: nodes $native_nodes on both; Linux: $(grep '^nodes' "$work/cmd/bench/linux/timed.txt"); Windows under Wine: $(grep '^nodes' "$work/cmd/bench/windows/timed.txt")"
compare_command perft '' perft 4
compare_command search '' search 5 startpos moves d2d4
printf '[Event "x"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n' >"$work/game.pgn"
compare_command load '' load "$work/game.pgn"
for name in pgn fen; do  # read from the loaded game's folder
    mkdir -p "$work/cmd/$name"
    cp -r "$work/cmd/load/linux" "$work/cmd/load/windows" "$work/cmd/$name/"
    compare_command "$name" '' "$name"
done
diff -r -x out.txt -x err.txt -x 'tarnolis.lock' "$work/cmd/load/linux" "$work/cmd/load/windows" >/dev/null &&
    pass "load: the same record files on both systems" || fail "load leaves other record files on Windows"

# Step 5. Kill points: tarnolis load, a new game (AN) and leaving the
# editor, each ended by TerminateProcess before each of its writes in
# turn, leave the old game or the new one, as the next start finds and
# replays it; never a mixture.
stopped="$build/tests/stopped_program.exe"
kills="$work/kills"
mkdir -p "$kills/old"
printf '[Event "old"]\n\n1. e4 e5 2. Nf3 *\n' >"$kills/a.pgn"
printf '[SetUp "1"]\n[FEN "4k3/8/8/8/8/8/8/4K2R w K - 0 1"]\n\n1. Kd2 Kd7 2. Rh7+ *\n' >"$kills/b.pgn"
printf '' >"$kills/none.keys"
printf '<wait>AN<Enter><wait>\n' >"$kills/new_game.keys"
printf '<wait><F4><F10><Enter><Enter><Enter><Enter><Enter><wait>\n' >"$kills/leave_editor.keys"
(cd "$kills/old" && win "$exe" load "$kills/a.pgn" >/dev/null 2>&1)
(cd "$kills/old" && win "$exe" pgn >"$kills/old.pgn" 2>/dev/null)
# kill_points(what, arguments...): the old game's folder, the arguments run
# whole and stopped before each write; the game the next start finds.
kill_points() {
    local what=$1 writes stop mixed=0 olds=0 news=0 unstopped=0
    shift
    rm -rf "$kills/new"; cp -r "$kills/old" "$kills/new"
    (cd "$kills/new" && TARNOLIS_STOP_AT=0 TARNOLIS_START_TIME=36000 win "$stopped" "$@" >/dev/null 2>"$kills/count.err")
    writes=$(sed -n 's/^writes \([0-9]*\)$/\1/p' "$kills/count.err" | tail -1)
    (cd "$kills/new" && win "$exe" pgn >"$kills/new.pgn" 2>/dev/null)
    if [ -z "$writes" ] || [ "$writes" -lt 1 ] || cmp -s "$kills/old.pgn" "$kills/new.pgn"; then
        fail "kill points of $what: no writes to stop at, or no new game ($(tail -2 "$kills/count.err" | tr '\n' ' '))"
        return
    fi
    for stop in $(seq 1 "$writes"); do
        rm -rf "$kills/k"; cp -r "$kills/old" "$kills/k"
        (cd "$kills/k" && TARNOLIS_STOP_AT=$stop TARNOLIS_START_TIME=36000 win "$stopped" "$@" >/dev/null 2>&1)
        [ $? = 9 ] || unstopped=$((unstopped + 1))
        (cd "$kills/k" && win "$exe" --headless --keys "$kills/none.keys" >/dev/null 2>&1
         win "$exe" pgn >"$kills/k.pgn" 2>/dev/null)
        if cmp -s "$kills/k.pgn" "$kills/old.pgn"; then
            olds=$((olds + 1))
        elif cmp -s "$kills/k.pgn" "$kills/new.pgn"; then
            news=$((news + 1))
        else
            mixed=$((mixed + 1))
            echo "  $what stopped before write $stop of $writes: neither game"; sed 's/^/    /' "$kills/k.pgn"
        fi
    done
    if [ "$mixed" = 0 ] && [ "$unstopped" = 0 ] && [ "$olds" -gt 0 ] && [ "$news" -gt 0 ]; then
        pass "kill points: $what stopped before each of its $writes writes leaves the old game ($olds) or the new one ($news)"
    else
        fail "kill points of $what: of $writes stops $mixed left neither game, $unstopped were not stopped; old $olds, new $news"
    fi
}
kill_points "tarnolis load" load "$kills/b.pgn"
kill_points "a new game (AN)" --headless --keys "$kills/new_game.keys"
kill_points "leaving the editor" --headless --keys "$kills/leave_editor.keys"

# Step 6. A data folder named with letters outside ASCII, and the user's
# data folder in %APPDATA%.
folder="$work/Jiří/šachy"
mkdir -p "$work/Jiří"
mkdir -p "$folder"
(cd "$work" && win "$exe" --dir "Jiří/šachy" load "$work/game.pgn" >/dev/null 2>"$work/utf8.err")
if [ -f "$folder/aktuagam.tnl" ] && cmp -s "$folder/aktuagam.tnl" "$work/cmd/load/linux/aktuagam.tnl"; then
    pass "a data folder named Jiří/šachy holds the game"
else
    fail "no game in the folder Jiří/šachy: $(cat "$work/utf8.err")"
fi
# Wine sets APPDATA itself, from the user's profile in the prefix.
(cd "$work" && win "$exe" --user-data load "$work/game.pgn" >/dev/null 2>"$work/appdata.err")
appdata=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/tarnolis' -type d 2>/dev/null | head -n1)
[ -n "$appdata" ] && [ -f "$appdata/aktuagam.tnl" ] && pass "--user-data keeps the game in %APPDATA%\\tarnolis" ||
    fail "--user-data: no game in %APPDATA%\\tarnolis: $(cat "$work/appdata.err")"

# Step 7. The window under Xvfb: its first picture is the headless
# program's, and a move typed on its keyboard is answered by the computer.
source "$source_dir/tools/start_xvfb.sh"
"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null  # Wine's desktop starts again, on the display
if start_xvfb "$work" 1600x1200x24 -noreset; then
    mkdir -p "$work/window" "$work/headless"
    printf '<wait><shot:first.png>' >"$work/first.keys"
    (cd "$work/headless" && TARNOLIS_START_TIME=36000 "$native" --headless --keys "$work/first.keys" >/dev/null 2>&1)
    (cd "$work/window" && exec "$wine" "$exe" --scale 1 >"$work/window.out" 2>"$work/window.err") &
    program_pid=$!
    window_id=""
    for _ in $(seq 300); do
        window_id=$(xdotool search --name '^tarnolis$' 2>/dev/null | head -n1)
        [ -n "$window_id" ] && break
        sleep 0.2
    done
    if [ -z "$window_id" ]; then
        fail "no window titled tarnolis appeared under Wine: $(cat "$work/window.err")"
    else
        # Without a window manager the client area's place on the screen is
        # Wine's own; it is read from X, not assumed.
        # The window's outer size holds the frame Wine draws itself: the
        # client area is found as the 640x480 part that matches. A machine
        # under load may take a while to draw: the picture is taken again
        # until it matches, for up to 20 s.
        best=""
        for _ in $(seq 20); do
            sleep 1
            geometry=$(xwininfo -id "$window_id")
            x=$(sed -n 's/.*Absolute upper-left X: *\([0-9-]*\).*/\1/p' <<<"$geometry")
            y=$(sed -n 's/.*Absolute upper-left Y: *\([0-9-]*\).*/\1/p' <<<"$geometry")
            w=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$geometry")
            h=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$geometry")
            import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/window.png" 2>/dev/null
            best=$(compare -metric AE -subimage-search "$work/window.png" "$work/headless/first.png" \
                   null: 2>&1 | awk '{print $1}')
            [ "$best" = "0" ] && break
        done
        [ -n "${TARNOLIS_SCREENSHOT_DIR:-}" ] && cp "$work/window.png" "$TARNOLIS_SCREENSHOT_DIR/windows_window.png"
        if [ "$best" = "0" ]; then
            pass "the window shows the headless program's first picture, pixel for pixel"
        else
            fail "the window's picture differs from the headless one in $best pixels (window ${w}x${h}+${x}+${y})"
        fi
        xdotool windowactivate --sync "$window_id" 2>/dev/null || xdotool windowfocus "$window_id" 2>/dev/null
        xdotool type --delay 80 "e2e4"
        xdotool key Return
        answered=""
        for _ in $(seq 300); do
            count=$(od -An -td2 -j0 -N2 "$work/window/aktuagam.tnl" 2>/dev/null | tr -d ' ')
            [ "${count:-0}" -ge 2 ] && { answered=yes; break; }
            sleep 0.2
        done
        [ -n "$answered" ] && pass "a move typed in the window is played and answered" ||
            fail "the window did not play e2e4 and answer it (record count ${count:-none})"
        # F10, which Windows sends as a system key, has the computer play
        # the side to move (SP).
        xdotool key F10
        played=""
        for _ in $(seq 300); do
            count=$(od -An -td2 -j0 -N2 "$work/window/aktuagam.tnl" 2>/dev/null | tr -d ' ')
            [ "${count:-0}" -ge 3 ] && { played=yes; break; }
            sleep 0.2
        done
        [ -n "$played" ] && pass "F10 in the window has the computer play the side to move" ||
            fail "F10 in the window played nothing (record count ${count:-none})"
        # Waiting for a key costs nothing: the window blocks on its
        # messages. The process's CPU time over 3 idle seconds stays far
        # below a busy loop's 3 s.
        sleep 1
        cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat" 2>/dev/null; }
        before=$(cpu_ticks); sleep 3; after=$(cpu_ticks)
        if [ -n "$before" ] && [ -n "$after" ] && [ $((after - before)) -le 15 ]; then
            pass "the waiting window took $((after - before)) of 300 CPU ticks in 3 s"
        else
            fail "the waiting window took ${before:+$((after - before))} of 300 CPU ticks in 3 s"
        fi
        # Alt+Enter: the whole screen, and back.
        width() { xwininfo -id "$window_id" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p'; }
        xdotool key alt+Return
        for _ in $(seq 25); do full=$(width); [ "$full" = 1600 ] && break; sleep 0.2; done
        xdotool key alt+Return
        for _ in $(seq 25); do back=$(width); [ "$back" = "$w" ] && break; sleep 0.2; done
        [ "$full" = 1600 ] && [ "$back" = "$w" ] && pass "Alt+Enter fills the screen and gives the window back" ||
            fail "Alt+Enter: width $full on the whole screen (1600 wanted), then $back ($w wanted)"
        # A second program in the same folder says in a message box that the
        # folder is in use, and ends with status 1 once it is answered.
        (cd "$work/window" && exec "$wine" "$exe" >"$work/second.out" 2>"$work/second.err") &
        second_pid=$!
        box=""
        for _ in $(seq 150); do
            box=$(xdotool search --name '^tarnolis$' 2>/dev/null | grep -vx "$window_id" | head -n1)
            [ -n "$box" ] && break
            kill -0 "$second_pid" 2>/dev/null || break
            sleep 0.2
        done
        if [ -n "$box" ]; then
            sleep 1
            xdotool windowfocus "$box" 2>/dev/null; xdotool key --window "$box" Return 2>/dev/null
            xdotool key Return 2>/dev/null
        fi
        for _ in $(seq 50); do kill -0 "$second_pid" 2>/dev/null || break; sleep 0.2; done
        if kill -0 "$second_pid" 2>/dev/null; then
            kill "$second_pid" 2>/dev/null
            fail "the second program's message box did not end it"
        else
            wait "$second_pid"; second_status=$?
            [ -n "$box" ] && [ "$second_status" = 1 ] && grep -q "Another tarnolis" "$work/second.err" &&
                pass "a second program in the folder says so in a message box and ends with status 1" ||
                fail "the second program: box ${box:-none}, status $second_status, $(tr '\n' ' ' <"$work/second.err")"
        fi
        xdotool windowfocus "$window_id" 2>/dev/null
        xdotool key ctrl+x 2>/dev/null
        for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
        if kill -0 "$program_pid" 2>/dev/null; then fail "the window did not close on Ctrl+X"; fi
    fi
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    program_pid=""
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
    unset DISPLAY
else
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
fi

# Step 8. The installer in a fresh prefix: silent, into Program Files, a
# Start-menu entry and an entry in the list of programs; the installed
# program plays a headless game; the uninstaller removes it all.
setup="$build/tarnolis-$version-win64-setup.exe"
export WINEPREFIX="$work/install-prefix"
win wineboot -i >/dev/null 2>&1
programs="$WINEPREFIX/drive_c/Program Files/tarnolis"
win "$setup" /S >"$work/setup.log" 2>&1
"$wineserver" -w 2>/dev/null  # the registry reaches system.reg when the server ends
if [ -f "$programs/tarnolis.exe" ] && [ -f "$programs/uninstall.exe" ]; then
    pass "the installer put tarnolis.exe into Program Files\\tarnolis"
else
    fail "the installer left no tarnolis.exe in Program Files\\tarnolis: $(ls "$WINEPREFIX/drive_c/" "$WINEPREFIX/drive_c/Program Files" 2>&1 | tr '\n' ' ')"
fi
menu=$(find "$WINEPREFIX/drive_c" -iname 'tarnolis.lnk' 2>/dev/null | head -n1)
[ -n "$menu" ] && pass "a Start-menu entry" || fail "no Start-menu entry tarnolis.lnk"
grep -qi 'Uninstall\\\\tarnolis' "$WINEPREFIX/system.reg" && pass "an entry in the list of programs" ||
    fail "no uninstall entry in the registry"
out=$(win "C:\\Program Files\\tarnolis\\tarnolis.exe" --version 2>/dev/null | head -n1)
[ "$out" = "tarnolis $version" ] && pass "the installed program says tarnolis $version" ||
    fail "the installed program said \"$out\""
mkdir -p "$work/installed-game"
(cd "$work/installed-game" && TARNOLIS_START_TIME=36000 win "C:\\Program Files\\tarnolis\\tarnolis.exe" --headless \
    --keys "$source_dir/tests/keys/full_game.keys" --seed 7 >/dev/null 2>&1)
cmp -s "$work/installed-game/aktuagam.tnl" "$work/keys/full_game/linux/aktuagam.tnl" &&
    pass "the installed program plays a headless game" || fail "the installed program's game differs"
win "C:\\Program Files\\tarnolis\\uninstall.exe" /S >/dev/null 2>&1
# The uninstaller copies itself away and runs from there: wait for it.
for _ in $(seq 50); do [ -e "$programs" ] || break; sleep 0.2; done
"$wineserver" -w 2>/dev/null
[ ! -e "$programs" ] && [ -z "$(find "$WINEPREFIX/drive_c" -iname 'tarnolis.lnk' 2>/dev/null)" ] &&
    ! grep -qi 'Uninstall\\\\tarnolis' "$WINEPREFIX/system.reg" && pass "the uninstaller removes it all" ||
    fail "the uninstaller left $(ls "$programs" 2>/dev/null | tr '\n' ' ') behind"

echo "windows: $(($(date +%s) - start)) s"
echo "$passes passed, $failures failed"
[ "$failures" = 0 ]

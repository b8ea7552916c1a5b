#!/bin/bash
# The program ends at once when it is told to (SIGTERM, SIGHUP, SIGINT) and
# when its display goes away, also when both come together, as they do at
# the end of a desktop session: a window under a virtual X server gets each
# signal alone, the loss of its X server alone, and each signal together
# with that loss, several times each, since the two race. Each time the
# program must have ended within two seconds, the game stored before must
# be there as it was, and the folder's lock must be free. The headless
# program playing against itself and `tarnolis uci` in an endless search
# get each signal too and must end as quickly, the game kept.
#
# Usage: script_signals.sh TARNOLIS_BINARY SOURCE_DIR
# Environment: SIGNAL_REPEATS (3): the runs of each window case.
set -u

binary=$(readlink -f "$1")
source_dir=$(readlink -f "$2")
repeats=${SIGNAL_REPEATS:-3}
for tool in Xvfb xdotool flock env; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is missing"
        exit 1
    fi
done
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
source "$source_dir/tools/start_xvfb.sh"

work=$(mktemp -d /tmp/tarnolis-signals-XXXXXX)
cleanup() {
    # Whatever a failed run left behind; every run stops its own.
    jobs -p | xargs -r kill -9 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A program started in the background by a script that has no job control
# finds SIGINT ignored; it is given back its default for these runs, as a
# program started from a terminal or a desktop has it.
run_program() { env --default-signal=INT "$binary" "$@"; }

# ended_within PID SECONDS: true when the process has ended within the time
# (checked every 50 ms); a process still there is killed.
ended_within() {
    local pid=$1 polls=$(($2 * 20))
    for _ in $(seq "$polls"); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}

# check_folder FOLDER WHAT: the game in the folder reads back without a
# complaint and holds at least the half-moves of the stored game, in the
# same order, and the folder's lock is free.
check_folder() {
    local folder=$1 what=$2 moves
    if ! (cd "$folder" && "$binary" pgn >game.pgn 2>pgn.err) || [ -s "$folder/pgn.err" ]; then
        echo "FAIL: $what: the stored game does not read back: $(cat "$folder/pgn.err")"
        return 1
    fi
    moves=$(sed '1,/^$/d' "$folder/game.pgn" | tr -s ' \n' '  ')
    case "$moves" in
    "$stored_moves"*) ;;
    *)
        echo "FAIL: $what: the stored game lost moves: before [$stored_moves], after [$moves]"
        return 1
        ;;
    esac
    if ! flock --nonblock "$folder" true; then
        echo "FAIL: $what: the folder's lock is still held"
        return 1
    fi
}

# Step 1. A stored game of four half-moves at level A4, played by the
# headless program: the folder every run starts from.
template="$work/template"
mkdir -p "$template"
printf '<wait>TI<Enter>A4<Enter><wait>e2e4<Enter><wait>d2d4<Enter><wait>\n' >"$work/game.keys"
(cd "$template" && run_program --headless --keys "$work/game.keys" --seed 1 >/dev/null 2>"$work/game.err") ||
    { echo "FAIL: the stored game could not be played: $(cat "$work/game.err")"; exit 1; }
(cd "$template" && "$binary" pgn >game.pgn) || { echo "FAIL: no stored game"; exit 1; }
stored_moves=$(sed '1,/^$/d' "$template/game.pgn" | tr -s ' \n' '  ')
stored_moves=${stored_moves%\* }
case "$stored_moves" in
*d4*) ;;
*) echo "FAIL: the stored game is [$stored_moves]"; exit 1 ;;
esac
cp "$template/aktuagam.tnl" "$work/stored.tnl"

# window_run NAME SIGNAL DISPLAY_LOST ORDER: a window on its own virtual X
# server, in a copy of the stored game's folder, gets the signal (none:
# no signal) and, when DISPLAY_LOST is 1, loses its X server in the same
# moment (an odd ORDER sends the signal first). It prints one line, "ok" or
# the failure.
window_run() {
    local name=$1 signal=$2 lost=$3 order=$4 run="$work/$1" pid xvfb_pid targets=""
    mkdir -p "$run"
    cp -r "$template" "$run/folder"
    start_xvfb "$run" 1024x768x24 -noreset || { echo "FAIL: $name: Xvfb did not start"; return; }
    (cd "$run/folder" && exec env --default-signal=INT "$binary" >"$run/out" 2>"$run/err") &
    pid=$!
    # The window is up and the program waits for a key.
    local window=""
    for _ in $(seq 300); do
        window=$(xdotool search --name '^tarnolis$' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$window" ]; then
        echo "FAIL: $name: no window ($(cat "$run/err"))"
        kill -9 "$pid" "$xvfb_pid" 2>/dev/null
        return
    fi
    sleep 0.$((RANDOM % 4))
    [ "$signal" != none ] && targets="-$signal $pid"
    if [ "$lost" = 1 ] && [ -n "$targets" ]; then
        # Both at once, as a session's end sends them: the signal first in
        # one run, the X server's end first in the next.
        if [ $((order % 2)) = 1 ]; then
            kill $targets; kill -TERM "$xvfb_pid"
        else
            kill -TERM "$xvfb_pid"; kill $targets
        fi
    elif [ "$lost" = 1 ]; then
        kill -TERM "$xvfb_pid"
    else
        kill $targets
    fi
    if ! ended_within "$pid" 2; then
        echo "FAIL: $name: the program did not end within 2 s ($(tr '\n' ' ' <"$run/err"))"
        kill -9 "$xvfb_pid" 2>/dev/null
        return
    fi
    kill -9 "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    if ! cmp -s "$run/folder/aktuagam.tnl" "$work/stored.tnl"; then
        echo "FAIL: $name: the game record changed"
        return
    fi
    check_folder "$run/folder" "$name" || return
    echo "ok"
}

# Step 2. The window cases, several runs at a time.
failures=0
cases=""
for signal in TERM HUP INT none; do
    for lost in 0 1; do
        [ "$signal" = none ] && [ "$lost" = 0 ] && continue
        for n in $(seq "$repeats"); do cases+=" $signal:$lost:$n"; done
    done
done
running=0
for c in $cases; do
    IFS=: read -r signal lost n <<<"$c"
    name="window-$signal-$([ "$lost" = 1 ] && echo lost || echo kept)-$n"
    window_run "$name" "$signal" "$lost" "$n" >"$work/$name.result" 2>/dev/null &
    running=$((running + 1))
    if [ "$running" -ge 6 ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
runs=0
for c in $cases; do
    IFS=: read -r signal lost n <<<"$c"
    name="window-$signal-$([ "$lost" = 1 ] && echo lost || echo kept)-$n"
    runs=$((runs + 1))
    result=$(cat "$work/$name.result")
    if [ "$result" != ok ]; then
        echo "${result:-FAIL: $name: no result}"
        failures=$((failures + 1))
    fi
done
echo "window: $runs runs (each signal alone, the display lost alone, each signal with the display lost; $repeats of each)"

# Step 3. The headless program playing against itself at level A9 (every
# move a search of several seconds) gets each signal in the middle of a
# search.
for signal in TERM HUP INT; do
    folder="$work/headless-$signal"
    cp -r "$template" "$folder"
    printf '<wait>TI<Enter>A9<Enter><wait>MZ<Enter><wait>MZ<Enter><wait>SP<Enter><wait>\n' >"$folder/play.keys"
    (cd "$folder" && exec env --default-signal=INT "$binary" --headless --keys play.keys >out 2>err) &
    pid=$!
    sleep 1
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: headless $signal: the program ended early: $(cat "$folder/err")"; failures=$((failures + 1)); continue; }
    kill "-$signal" "$pid"
    if ! ended_within "$pid" 2; then
        echo "FAIL: headless $signal: the program did not end within 2 s"
        failures=$((failures + 1))
        continue
    fi
    check_folder "$folder" "headless $signal" || failures=$((failures + 1))
done

# Step 4. tarnolis uci in an endless search gets each signal.
for signal in TERM HUP INT; do
    folder="$work/uci-$signal"
    cp -r "$template" "$folder"
    mkfifo "$folder/input"
    (cd "$folder" && exec env --default-signal=INT "$binary" uci <input >out 2>err) &
    pid=$!
    exec 5>"$folder/input"
    printf 'uci\nisready\nposition startpos\ngo infinite\n' >&5
    for _ in $(seq 100); do
        grep -q '^info depth' "$folder/out" 2>/dev/null && break
        sleep 0.05
    done
    if ! grep -q '^info depth' "$folder/out"; then
        echo "FAIL: uci $signal: no search began: $(cat "$folder/err")"
        failures=$((failures + 1))
    fi
    kill "-$signal" "$pid"
    if ! ended_within "$pid" 2; then
        echo "FAIL: uci $signal: the program did not end within 2 s"
        failures=$((failures + 1))
    fi
    exec 5>&-
    check_folder "$folder" "uci $signal" || failures=$((failures + 1))
done
echo "headless and uci: each signal during a search"

[ "$failures" = 0 ] || { echo "FAIL: $failures failures"; exit 1; }
echo "PASS: every program ended within 2 s of its signal or the loss of its display, its game kept and its lock free"

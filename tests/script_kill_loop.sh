#!/bin/bash
# The program killed (SIGKILL) at random moments of games the computer plays
# against itself, and started again each time in the same folder: every move
# stored before a kill is still there afterwards, in the same order, the
# files never read as damaged (by the next start or by "tarnolis pgn"), and
# the games go on. The first starts are killed too, while the data files are
# being written.
#
# Usage: script_kill_loop.sh TARNOLIS_BINARY SOURCE_DIR [KILLS]
# KILLS (default 30, or $TARNOLIS_KILLS) kills are made; the delays are
# random, and printed, so that a failing run can be repeated by hand.
set -u

binary=$(readlink -f "$1")
kills=${3:-${TARNOLIS_KILLS:-30}}
work=$(mktemp -d /tmp/tarnolis-kill-XXXXXX)
game="$work/game"
mkdir -p "$game"
program_pid=""

cleanup() {
    if [ -n "$program_pid" ]; then kill -9 "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in start.err pgn.err; do [ -s "$work/$f" ] && sed "s/^/  $f: /" "$work/$f"; done
    exit 1
}

# moves() prints the moves of the stored game, one a line, from "tarnolis pgn".
moves() {
    (cd "$game" && "$binary" pgn 2>"$work/pgn.err") >"$work/game.pgn" || fail "tarnolis pgn failed"
    [ -s "$work/pgn.err" ] && fail "tarnolis pgn reports a damaged file after a kill"
    sed -n '/^$/,$p' "$work/game.pgn" | tr ' ' '\n' | grep -vE '^[0-9]+\.+$|^(\*|1-0|0-1|1/2-1/2)?$'
}
result() { sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$work/game.pgn"; }

# Step 1. The computer plays both sides at a quick level (A2): "SP" starts
# it, and the <wait> after it keeps the program at work until the game ends
# (then the script is used up and the program ends by itself). A game that
# has ended is followed by a new one ("AN").
echo 'SP<Enter><wait>' >"$work/play.keys"
echo 'AN<Enter><wait>SP<Enter><wait>' >"$work/new_game.keys"
(cd "$game" && "$binary" --headless --keys /dev/null >/dev/null 2>&1)  # the default files, once, to set the level
printf '\x04\x00' | dd of="$game/tarnolis.ini" bs=1 seek=6 conv=notrunc 2>/dev/null      # record 4: level A2
printf '\x00\x00' | dd of="$game/tarnolis.ini" bs=1 seek=10 conv=notrunc 2>/dev/null     # record 6: play mode 0
rm -f "$game"/*.tnl "$game"/*.dat "$game"/*.teo                                           # a first start again

# Step 2. Kill, restart, compare.
previous=""
total=0
games=1
delays=""
for n in $(seq "$kills"); do
    keys="$work/play.keys"
    [ -n "$previous" ] && [ "$(result)" != "*" ] && { keys="$work/new_game.keys"; previous=""; games=$((games + 1)); }
    # Most kills fall in the game; one in four within the first milliseconds,
    # while the program starts (writing files, replaying the game).
    if [ $((RANDOM % 4)) = 0 ]; then delay=$(printf '0.%04d' $((RANDOM % 100 + 1))); else delay=$(printf '0.%03d' $((RANDOM % 600 + 5))); fi
    delays="$delays $delay"
    (cd "$game" && exec "$binary" --headless --keys "$keys" >/dev/null 2>"$work/start.err") &
    program_pid=$!
    sleep "$delay"
    kill -9 "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
    # A start must never find a file damaged by an earlier kill.
    grep -q 'damaged\|cannot' "$work/start.err" && fail "kill $n (after ${delay}s): a start found a damaged file"
    now=$(moves)
    # Every move stored before is still there, in its place.
    if [ -n "$previous" ] && [[ "$now"$'\n' != "$previous"$'\n'* ]]; then
        fail "kill $n (after ${delay}s): stored moves were lost or changed"
    fi
    previous=$now
    total=$(echo "$now" | grep -c . || true)
done
ls "$game"/*.tmp >/dev/null 2>&1 && echo "note: a temporary file of a kill is left (it is replaced next time)"

# Step 3. The games went on: moves were stored across the kills.
[ "$games" -gt 1 ] || [ "$total" -ge 10 ] || fail "only $total half-moves were played in $kills starts"
echo "delays:$delays"
echo "PASS: $kills kills, $games game(s), the last one $total half-moves long, no stored move lost"
exit 0

#!/bin/bash
# A game the computer plays against itself (play mode 0, level A4), killed
# with SIGKILL at random moments and started again in the same folder each
# time. After every kill the data files are read back with `tarnolis pgn`:
# nothing may be reported damaged or unreadable, every half-move stored
# before the kill must still be there in the same order (the game is never
# shortened), and the game read back must be legal chess (chess.js replays
# it). A game that has ended is followed by a new one (AN); every few kills
# a fresh folder is taken, so that kills also land while a first start
# writes the data files. At the end one run goes on without a kill and
# must play on from the stored game; so must one after a mate whose end of
# automatic play a kill kept from the settings.
#
# Usage: script_kill_loop.sh TARNOLIS_BINARY SOURCE_DIR [KILLS]
# Environment: KILLS (40, when not given), KILL_SEED (1: the same seed
# gives the same delays and games' seeds), FOLDER_KILLS (kills per folder,
# 10), MAX_DELAY_MS (longest time before a kill, 700), KEEP_WORK (keep the
# folders of a failed run).
set -u

tarnolis=$(readlink -f "$1")
source_dir=$(readlink -f "$2")
kills=${3:-${KILLS:-40}}
folder_kills=${FOLDER_KILLS:-10}
max_delay_ms=${MAX_DELAY_MS:-700}
RANDOM=${KILL_SEED:-1}  # the delays and the game seeds repeat for a seed

chess_js="$source_dir/tools/node_modules/chess.js"
replay_js="$source_dir/tests/js/replay_pgn.js"
if [ ! -f "$chess_js/package.json" ]; then
    echo "FAIL: chess.js is missing from tools/node_modules (make node-deps installs it)"
    exit 1
fi

work=$(mktemp -d /tmp/tarnolis-kill-XXXXXX)
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    if [ "$failures" -gt 0 ] && [ -n "${KEEP_WORK:-}" ]; then
        echo "folders kept in $work"
    else
        rm -rf "$work"
    fi
}
trap finish EXIT

LEVEL_A4=10  # the level record of A4

# setting RECORD: a record of tarnolis.ini, empty when the file lacks it.
setting() {
    od -An -td2 -j $((2 * ($1 - 1))) -N2 tarnolis.ini 2>/dev/null | tr -d ' '
}

# stored_moves: the SAN moves of the stored game, one line, into $moves;
# $result is its Result tag. Anything `tarnolis pgn` says on standard
# error, a failure, or a game chess.js refuses is a fault of the files.
stored_moves() {
    local what=$1
    if ! "$tarnolis" pgn >game.pgn 2>pgn.err; then
        fail "$what: tarnolis pgn failed: $(cat pgn.err)"
    elif [ -s pgn.err ]; then
        fail "$what: the files were misread: $(cat pgn.err)"
    fi
    if ! node "$replay_js" "$chess_js" game.pgn >/dev/null 2>replay.err; then
        fail "$what: chess.js refuses the stored game: $(cat replay.err)"
        cp game.pgn "bad-$what.pgn"
    fi
    result=$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' game.pgn)
    moves=$(sed '1,/^$/d' game.pgn | tr -s ' \n' '\n\n' |
        grep -Ev '^$|^[0-9]+\.(\.\.)?$|^(\*|1-0|0-1|1/2-1/2)$' | tr '\n' ' ')
    moves=${moves% }
}

# starts_with MOVES BEFORE: the half-moves BEFORE are the first of MOVES.
starts_with() {
    [ -z "$2" ] && return 0
    case "$1 " in
        "$2 "*) return 0 ;;
        *) return 1 ;;
    esac
}

# write_keys: the keys of one sitting, from the settings as the last one
# left them: a new game when the stored one has ended, level A4, play mode
# 0 (MZ goes 1 -> 2 -> 0), then SP; the computer plays on until the game
# ends, and the script's end stops the program.
write_keys() {
    local keys=""
    new_game=0
    if [ -n "$result" ] && [ "$result" != "*" ]; then
        keys+="<wait>AN<Enter>"
        new_game=1
    fi
    [ "$(setting 4)" = "$LEVEL_A4" ] || keys+="<wait>TI<Enter>A4<Enter>"
    # The start announces a game that has ended again, and that ends
    # automatic play: the program comes up in play mode 1 even when a kill
    # came before the game's end stored it.
    local mode
    mode=$(setting 6)
    [ "$new_game" = 1 ] && [ "$mode" = 0 ] && mode=1
    case "$mode" in
        0) ;;
        2) keys+="<wait>MZ<Enter>" ;;
        *) keys+="<wait>MZ<Enter><wait>MZ<Enter>" ;;
    esac
    printf '%s<wait>SP<Enter><wait>\n' "$keys" >sitting.keys
}

# Step 1. The kills.
killed=0
ended=0
games=0
short_kills=0
folder=0
grown=0
for ((n = 1; n <= kills; ++n)); do
    if (( (n - 1) % folder_kills == 0 )); then
        folder=$((folder + 1))
        mkdir -p "$work/$folder"
        cd "$work/$folder" || exit 1
        moves=""
        result=""
        games=$((games + 1))
    fi
    before=$moves
    write_keys
    [ "$new_game" = 1 ] && games=$((games + 1))

    # One kill in five comes within 20 ms, while the program starts.
    if (( RANDOM % 5 == 0 )); then
        delay_ms=$((RANDOM % 20))
        short_kills=$((short_kills + 1))
    else
        delay_ms=$((RANDOM % max_delay_ms))
    fi
    "$tarnolis" --headless --keys sitting.keys --seed $RANDOM >run.out 2>run.err &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    if kill -KILL "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null
        killed=$((killed + 1))
    else
        wait "$pid"
        status=$?
        ended=$((ended + 1))
        [ "$status" = 0 ] || fail "kill $n: the program ended with status $status: $(cat run.err)"
    fi
    [ -s run.err ] && fail "kill $n: the program reported: $(cat run.err)"

    stored_moves "kill-$n"
    if [ "$new_game" = 0 ] && ! starts_with "$moves" "$before"; then
        fail "kill $n (after ${delay_ms} ms): the stored game lost moves: before [$before], after [$moves]"
    fi
    [ "$moves" != "$before" ] && grown=$((grown + 1))
done

# play_to_end WHAT: one sitting without a kill plays on from the stored
# game, keeps its half-moves and plays its game to an end.
play_to_end() {
    local what=$1
    before=$moves
    write_keys
    if ! "$tarnolis" --headless --keys sitting.keys --seed 1 >run.out 2>run.err; then
        fail "$what failed: $(cat run.err)"
    fi
    stored_moves "$what"
    if [ "$new_game" = 0 ] && ! starts_with "$moves" "$before"; then
        fail "$what lost moves: before [$before], after [$moves]"
    fi
    [ "$result" = "*" ] &&
        fail "$what did not play its game to an end: [$moves] (keys $(tr -d '\n' <sitting.keys);" \
            "settings $(od -An -td2 tarnolis.ini 2>/dev/null | tr -s ' \n' ' '); the program said: $(cat run.err))"
}

# Step 2. A last sitting without a kill plays on from the stored game.
play_to_end "the last sitting"

# Step 3. A kill between the last move of an automatic game and the store
# of play mode 1 that the game's end brings leaves an ended game with
# play mode 0 in the settings. A fixture of that: a fool's mate played by
# hand (play mode 2), then mode 0 written as that kill leaves it.
mkdir -p "$work/ended"
cd "$work/ended" || exit 1
printf '<wait>MZ<Enter><wait>f2f3<Enter><wait>e7e5<Enter><wait>g2g4<Enter><wait>d8h4<Enter><wait>\n' >mate.keys
"$tarnolis" --headless --keys mate.keys >run.out 2>run.err || fail "the mate fixture failed: $(cat run.err)"
printf '\0\0' | dd of=tarnolis.ini bs=1 seek=10 conv=notrunc 2>/dev/null
stored_moves "mate"
if [ "$result" != "0-1" ] || [ "$(setting 6)" != 0 ]; then
    fail "the mate fixture holds [$moves] $result, play mode $(setting 6)"
fi
play_to_end "a sitting after a mate whose end of automatic play was not stored"

leftover=$(find "$work" -name '*.tmp' | wc -l)
echo "kills: $kills ($killed killed, $short_kills of them within 20 ms of the start; $ended sittings ended before their kill)"
echo "games: $games in $folder folders; sittings that added half-moves: $grown"
echo "temporary files left by kills (replaced on the next write): $leftover"
echo "failures: $failures"
[ "$failures" = 0 ]

#!/usr/bin/env bash
# A soak of the computer playing itself (play mode 0) at a quick level,
# headless. Two parts:
#  1. One program plays GAMES games in a row (AN, SP, the game to its end by
#     mate, stalemate or a draw, then the next); its memory is sampled as it
#     goes: the resident size must not grow from the first games to the
#     last.
#  2. REFEREED games, each its own run with its own seed, are read back by
#     "tarnolis pgn" and refereed by chess.js (every move legal and written
#     as chess.js writes it, the result what chess.js sees).
#
# Usage: tools/soak.sh [GAMES] [REFEREED] [LEVEL] [TARNOLIS_BINARY]
#   LEVEL is the settings value (1 = A1, 4 = A2, 7 = A3, ...); default 4.
set -uo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-200}
refereed=${2:-50}
level=${3:-4}
binary=$(readlink -f "${4:-$source/build/tarnolis}")
chess_js="$source/tools/match/node_modules/chess.js"
work=$(mktemp -d /tmp/tarnolis-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT

# prepare(folder) writes the default files with the level (and play mode
# 1, the default).
prepare() {
    mkdir -p "$1"
    (cd "$1" && "$binary" --headless --keys /dev/null >/dev/null 2>&1)
    printf "\\x$(printf %02x "$level")\\x00" | dd of="$1/tarnolis.ini" bs=1 seek=6 conv=notrunc 2>/dev/null
}

# A game: a new one, play mode 0 (MZ twice from 1: the end of each game sets
# 1 again), then SP; the <wait> holds the next keys until the game has ended.
GAME_KEYS='AN<Enter><wait>MZ<Enter><wait>MZ<Enter><wait>SP<Enter><wait>'

# Part 1. Many games in one program, its memory sampled every 0.2 s.
prepare "$work/long"
: >"$work/long.keys"
for _ in $(seq "$games"); do echo "$GAME_KEYS" >>"$work/long.keys"; done
start=$(date +%s.%N)
(cd "$work/long" && exec "$binary" --headless --keys "$work/long.keys" --seed 1 2>"$work/long.err") &
pid=$!
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    [ -n "$rss" ] && echo "$rss" >>"$work/rss"
    sleep 0.2
done
wait "$pid"
status=$?
seconds=$(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $start }")
samples=$(wc -l <"$work/rss")
echo "part 1: $games games in one run, status $status, $seconds s, $samples memory samples"
[ -s "$work/long.err" ] && { echo "FAIL: the program wrote on standard error:"; head "$work/long.err"; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status"; exit 1; }
if [ "$samples" -ge 10 ]; then
    tenth=$((samples / 10))
    early=$(head -n "$tenth" "$work/rss" | sort -n | tail -n1)
    late=$(tail -n "$tenth" "$work/rss" | sort -n | tail -n1)
    most=$(sort -n "$work/rss" | tail -n1)
    echo "  resident size (kB): first tenth of the run at most $early, last tenth at most $late, whole run at most $most"
    [ "$late" -le $((early + 1024)) ] || { echo "FAIL: memory grew by more than 1 MB"; exit 1; }
fi

# Part 2. Refereed games.
results=""
for seed in $(seq "$refereed"); do
    folder="$work/game$seed"
    prepare "$folder"
    echo "$GAME_KEYS" >"$work/one.keys"
    (cd "$folder" && "$binary" --headless --keys "$work/one.keys" --seed "$seed" 2>"$work/one.err") ||
        { echo "FAIL: game $seed: the program failed"; exit 1; }
    [ -s "$work/one.err" ] && { echo "FAIL: game $seed: $(head -c 300 "$work/one.err")"; exit 1; }
    (cd "$folder" && "$binary" pgn >"$work/game.pgn" 2>"$work/pgn.err")
    [ -s "$work/pgn.err" ] && { echo "FAIL: game $seed: tarnolis pgn: $(cat "$work/pgn.err")"; exit 1; }
    referee=$(node "$source/tests/js/replay_pgn.js" "$chess_js" "$work/game.pgn" 2>&1) ||
        { echo "FAIL: game $seed refused by the referee: $referee"; cat "$work/game.pgn"; exit 1; }
    [ "$referee" = "$(cd "$folder" && "$binary" fen)" ] || { echo "FAIL: game $seed ends elsewhere than the program's board"; exit 1; }
    results="$results${results:+ }$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$work/game.pgn")"
    rm -rf "$folder"
done
echo "part 2: $refereed games refereed by chess.js, results: $(echo "$results" | tr ' ' '\n' | sort | uniq -c | awk '{ printf "%s x %s  ", $1, $2 }')"
echo "PASS"

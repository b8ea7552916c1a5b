#!/bin/sh
# Plays one or more builds of tarnolis, one after the other, against
# stockfish held to a rating, with the same openings and the same time per
# move, and prints their results side by side: the score, the Elo
# difference with its 95% interval and the rating it gives.
#
#   tools/strength.sh [-e ELO] [-g GAMES] [-t MS] [-l LEVEL] [-j JOBS] [-o DIR] BINARY...
#
#   -e ELO    stockfish's UCI_Elo (default 1800)
#   -g GAMES  games per build (default 200; 200 give about +-45 Elo)
#   -t MS     stockfish's time per move in milliseconds (default 200), and
#             tarnolis's unless -l is given
#   -l LEVEL  tarnolis plays at a level of the game (A1 .. D9) on a clock of
#             two hours of its own, so that the level decides its moves
#   -j JOBS   games played at once (default 6)
#   -o DIR    where the games and the reports go (default a new folder in /tmp)
#
# Every build plays the openings of the match runner in the same order,
# each twice with the colours exchanged. A build is named by its path; to
# compare two states of the program, build both and copy the binaries
# elsewhere first. This is a measurement that takes a while (at 200 ms a
# move a game takes about half a minute), not a test.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
elo=1800
games=200
movetime=200
jobs=6
out=
level=

while getopts e:g:t:l:j:o: flag; do
    case $flag in
    e) elo=$OPTARG ;;
    g) games=$OPTARG ;;
    t) movetime=$OPTARG ;;
    l) level=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    sed -n '2,22p' "$0" >&2
    exit 2
fi
[ -n "$out" ] || out=$(mktemp -d /tmp/strength-XXXXXX)
mkdir -p "$out"

level_options=
[ -z "$level" ] || level_options="--first-option Level=$level --first-tc 7200 --max-plies 200"
n=0
for binary in "$@"; do
    n=$((n + 1))
    if [ ! -x "$binary" ]; then
        echo "strength: $binary is no program" >&2
        exit 2
    fi
    # The engines run in a folder of their own: the program by its full path.
    binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
    echo "== $n: $binary${level:+ at level $level} against stockfish at $elo, $games games, $movetime ms a move"
    # shellcheck disable=SC2086 # the level's options are words
    node "$here/match/match.js" --first "$binary uci" $level_options --elo "$elo" --games "$games" \
        --movetime "$movetime" --concurrency "$jobs" --pgn "$out/$n.pgn" --quiet \
        | tee "$out/$n.txt"
done

echo
echo "== side by side (stockfish at UCI_Elo $elo, $movetime ms a move)"
n=0
for binary in "$@"; do
    n=$((n + 1))
    score=$(sed -n 's/^Score of .*: \(.*\)$/\1/p' "$out/$n.txt")
    diff=$(sed -n 's/^Elo difference: //p' "$out/$n.txt")
    rating=$(sed -n 's/^Estimated rating of [^:]*: \([0-9-]*\).*/\1/p' "$out/$n.txt")
    forfeits=$(sed -n 's/^Forfeits: //p' "$out/$n.txt")
    printf '%s\n   score %s; Elo %s; rating about %s; forfeits %s\n' "$binary" "$score" "$diff" "${rating:-?}" "$forfeits"
done
echo "games and reports: $out"

#!/usr/bin/env bash
# A soak of the whole program: sessions of many games that the computer
# plays against itself (play mode 0) at the quick levels A1..A4, one
# program per session, for about SECONDS seconds. Each game is begun with
# AN and played until the rules end it (mate, stalemate, repetition, fifty
# moves, too little material), which ends automatic play; the printed game
# record is switched on and afterwards refereed move by move with the match
# runner's referee (tools/soak_referee.js). Each session's peak memory is
# taken by /usr/bin/time and its resident size is sampled from /proc five
# times a second: the first session of each level plays one game, and no
# later session, of GAMES games, may peak more than 1 MB above the highest
# of those, nor end more than 1 MB above where it began; memory must not
# grow from game to game.
#
# Usage: tools/soak.sh [SECONDS] [TARNOLIS_BINARY]
# Environment: GAMES (games per session, 20), SOAK_SEED (1).
set -u
source=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
tarnolis=$(readlink -f "${2:-$source/build/tarnolis}")
games=${GAMES:-20}
RANDOM=${SOAK_SEED:-1}
[ -f "$source/tools/node_modules/chess.js/package.json" ] ||
    { echo "chess.js is missing: make node-deps installs it"; exit 1; }
work=$(mktemp -d /tmp/tarnolis-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
sessions=0
total_games=0
total_half_moves=0
levels=(A1 A2 A3 A4)
one_game_peak=0  # the highest peak of the one-game sessions
end=$((SECONDS + seconds))
printf '%-8s %-5s %-6s %-6s %-9s %-13s %-9s %s\n' session level games moves "peak KB" "rss KB first-last" seconds result
while [ "$SECONDS" -lt "$end" ]; do
    sessions=$((sessions + 1))
    level=${levels[$(((sessions - 1) % 4))]}
    folder="$work/$sessions"
    mkdir -p "$folder"
    cd "$folder" || exit 1

    # Step 1. The keys: the level, printing on, then the games. The first
    # session of each level plays one game, so that its peak shows what
    # one game needs.
    count=$games
    [ "$sessions" -le 4 ] && count=1
    {
        printf '<wait>TI<Enter>%s<Enter><wait>DR<Enter>\n' "$level"
        for ((g = 1; g <= count; ++g)); do
            printf '<wait>AN<Enter><wait>MZ<Enter><wait>MZ<Enter><wait>SP<Enter><wait>\n'
        done
    } >session.keys

    # Step 2. The session, its resident size sampled twice a second.
    /usr/bin/time -f '%M %e' -o time.txt "$tarnolis" --headless --keys session.keys --seed $RANDOM \
        >run.out 2>run.err &
    timer=$!
    : >rss.txt
    while kill -0 "$timer" 2>/dev/null; do
        pid=$(pgrep -P "$timer" | head -1)
        [ -n "$pid" ] && awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null >>rss.txt
        sleep 0.2
    done
    wait "$timer"
    status=$?
    read -r peak elapsed <time.txt

    # Step 3. The verdict: status 0, nothing on standard error, every move
    # legal, every game ended by the rules, and the ending where it stops.
    verdict=$(node "$source/tools/soak_referee.js" tarnolis.prn 2>&1)
    referee=$?
    played=$(echo "$verdict" | sed -n 's/.*"games":\([0-9]*\).*/\1/p')
    moves=$(echo "$verdict" | sed -n 's/.*"halfMoves":\([0-9]*\).*/\1/p')
    rss=$(sed -n '1p;$p' rss.txt | tr '\n' '-' | sed 's/-$//')
    result=ok
    [ "$sessions" -le 4 ] && [ "$peak" -gt "$one_game_peak" ] && one_game_peak=$peak
    growth=""
    if [ "$peak" -gt $((one_game_peak + 1024)) ]; then
        growth="peak $peak KB against $one_game_peak KB for one game"
    elif [ -s rss.txt ] && [ "$(tail -n1 rss.txt)" -gt $(($(head -n1 rss.txt) + 1024)) ]; then
        growth="resident size grew from $(head -n1 rss.txt) KB to $(tail -n1 rss.txt) KB"
    fi
    if [ "$status" != 0 ] || [ -s run.err ] || [ "$referee" != 0 ] || [ "${played:-0}" != "$count" ] ||
        ! echo "$verdict" | grep -q '"pastEnd":0,"unended":0' || [ -n "$growth" ]; then
        result="FAIL status $status $(head -c 300 run.err) $verdict $growth"
        failures=$((failures + 1))
    fi
    printf '%-8s %-5s %-6s %-6s %-9s %-13s %-9s %s\n' "$sessions" "$level" "${played:-?}" "${moves:-?}" "$peak" \
        "${rss:--}" "$elapsed" "$result"
    echo "$verdict" >>"$work/verdicts.txt"
    total_games=$((total_games + ${played:-0}))
    total_half_moves=$((total_half_moves + ${moves:-0}))
done
echo "sessions: $sessions, games: $total_games, half-moves: $total_half_moves, failures: $failures"
node -e '
const endings = {};
for (const line of require("fs").readFileSync(process.argv[1], "utf8").split("\n")) {
  if (!line.startsWith("{")) continue;
  for (const [reason, n] of Object.entries(JSON.parse(line).endings)) endings[reason] = (endings[reason] || 0) + n;
}
console.log("endings: " + Object.entries(endings).map(([r, n]) => `${n} ${r}`).join(", "));
' "$work/verdicts.txt"
[ "$failures" = 0 ]

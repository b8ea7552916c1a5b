#!/bin/bash
# A real chess interface: xboard, with polyglot as the adapter of both UCI
# engines, plays a game between "tarnolis uci" and stockfish in its
# two-engine mode under a virtual X server, at a quick time control. The
# game must end in a result (xboard adjudicates a draw after 20 moves, the
# clean stop of a long game), every move must be legal (chess.js reads the
# saved game), the interface's debug log must show no illegal move and no
# engine that died, and tarnolis must end with status 0.
#
# Usage: script_xboard.sh TARNOLIS_BINARY SOURCE_DIR
set -u

binary=$(readlink -f "$1")
source=$(readlink -f "$2")
PATH="$PATH:/usr/games"
for tool in Xvfb xboard polyglot stockfish node; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is missing (apt-get install xvfb xboard polyglot stockfish nodejs)"
        exit 1
    fi
done
chess_js="$source/tools/node_modules/chess.js"
[ -f "$chess_js/package.json" ] || { echo "FAIL: chess.js is missing (make node-deps installs it)"; exit 1; }

# In a sanitizer build the X libraries keep a few allocations until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d /tmp/tarnolis-xboard-XXXXXX)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for f in xboard.out game.pgn polyglot-tarnolis.log; do
        [ -s "$work/$f" ] && { echo "--- $f (end)"; tail -n 25 "$work/$f"; }
    done
    exit 1
}

# Step 1. A virtual screen, on a display number Xvfb chooses.
source "$source/tools/start_xvfb.sh"
start_xvfb "$work" 1280x1024x24 || fail "Xvfb did not start"
export HOME="$work"

# Step 2. One polyglot configuration per engine; tarnolis runs with a
# wrapper that records its exit status.
cat >"$work/tarnolis-uci.sh" <<EOF
#!/bin/bash
"$binary" uci 2>>"$work/tarnolis.err"
echo \$? >>"$work/tarnolis.status"
EOF
chmod +x "$work/tarnolis-uci.sh"
polyglot_ini() {  # name, command, [engine options]
    printf '[PolyGlot]\nEngineDir = %s\nEngineCommand = %s\nEngineName = %s\nLog = true\nLogFile = %s\nBook = false\n\n[Engine]\n%s\n' \
        "$work" "$2" "$1" "$work/polyglot-$1.log" "${3:-}" >"$work/polyglot-$1.ini"
}
polyglot_ini tarnolis "$work/tarnolis-uci.sh"
polyglot_ini stockfish "$(command -v stockfish)" "Threads = 1
Hash = 16"

# Step 3. One game, 15 seconds a side, tarnolis with white.
(cd "$work" && timeout 180 xboard -xncp -fcp "polyglot $work/polyglot-tarnolis.ini" \
    -scp "polyglot $work/polyglot-stockfish.ini" -matchGames 1 -tc 0:15 -inc 0 -xponder \
    -adjudicateDrawMoves 20 -debug -nameOfDebugFile "$work/xboard.debug" -saveGameFile "$work/game.pgn" \
    -popupExitMessage false -soundProgram "" -settingsFile "$work/xboardrc" -saveSettingsOnExit false \
    >"$work/xboard.out" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "xboard ended with status $status"

# Step 4. The game: a result, legal moves.
[ -s "$work/game.pgn" ] || fail "xboard saved no game"
result=$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$work/game.pgn")
case "$result" in
1-0 | 0-1 | 1/2-1/2) ;;
*) fail "the game has no result ($result)" ;;
esac
moves=$(node -e '
const { Chess } = require(process.argv[1]);
const chess = new Chess();
// The comments of the engines and of the adjudication are left out.
chess.loadPgn(require("fs").readFileSync(process.argv[2], "utf8").replace(/\{[^}]*\}/g, ""));
console.log(chess.history().length);
' "$chess_js" "$work/game.pgn") || fail "chess.js cannot read the game"
[ "$moves" -ge 10 ] || fail "only $moves half-moves were played"

# Step 5. The interface saw no illegal move and no engine that died; the
# tarnolis process ended by itself with status 0.
grep -qi 'illegal move' "$work/xboard.debug" && fail "xboard's debug log reports an illegal move"
grep -qiE 'exited unexpectedly|terminated|crashed' "$work/xboard.debug" "$work/xboard.out" &&
    fail "xboard's log reports an engine that died"
[ -s "$work/tarnolis.err" ] && fail "tarnolis wrote on standard error: $(head -c 300 "$work/tarnolis.err")"
[ "$(cat "$work/tarnolis.status" 2>/dev/null)" = 0 ] || fail "tarnolis uci ended with status $(cat "$work/tarnolis.status" 2>/dev/null)"

echo "PASS: xboard game tarnolis-stockfish, $moves half-moves, result $result"
exit 0

#!/usr/bin/env bash
# A long run of the kill test: the program killed KILLS times at random
# moments of the computer's games and restarted (tests/script_kill_loop.sh),
# a fresh folder every FOLDER_KILLS kills.
# Usage: tools/kill_loop.sh KILLS [TARNOLIS_BINARY]
# Environment: KILL_SEED (1), FOLDER_KILLS (25), MAX_DELAY_MS (700).
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
export FOLDER_KILLS=${FOLDER_KILLS:-25}
exec bash "$source/tests/script_kill_loop.sh" "${2:-$source/build/tarnolis}" "$source" "${1:?usage: tools/kill_loop.sh KILLS [TARNOLIS_BINARY]}"
